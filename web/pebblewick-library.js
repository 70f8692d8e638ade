// JavaScript library of the browser build (linked with --js-library). SDL's audio and event
// code calls emscripten's autoResumeAudioContext and dynCall from inline JavaScript, which
// the linker cannot see; depending on them here keeps them in pebblewick.js.
mergeInto(LibraryManager.library, {
  pw_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  pw_web_keep_sdl_helpers: function() {},

  // ---- The departure's files (src/platform/web/WebPlatform.cpp) ----
  // IndexedDB writes are asynchronous, and a page being reloaded or closed may be gone before
  // the write of its last save is through. localStorage is written at once: the files changed
  // since the last completed IndexedDB write go there too, and the next visit puts back those
  // newer than what IndexedDB kept (web/pebblewick-page.js). At most kBudget bytes, newest
  // first; what does not fit waits for IndexedDB alone.
  pw_web_stash_departure: function(rootPtr) {
    var kBudget = 1 << 20;
    var root = UTF8ToString(rootPtr);
    var since = Module['pebblewickStoredAt'] || 0;
    var changed = [];
    var walk = function(dir) {
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) walk(path);
        else if (FS.isFile(stat.mode) && stat.mtime.getTime() >= since) changed.push({path: path, stat: stat});
      });
    };
    try {
      walk(root);
      changed.sort(function(a, b) { return b.stat.mtime.getTime() - a.stat.mtime.getTime(); });
      var files = {};
      var used = 0;
      changed.forEach(function(c) {
        if (used + c.stat.size > kBudget) return;
        used += c.stat.size;
        var bytes = FS.readFile(c.path);
        var text = '';
        for (var at = 0; at < bytes.length; at += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
        files[c.path] = {mtime: c.stat.mtime.getTime(), data: btoa(text)};
      });
      if (used > 0) localStorage.setItem('pebblewick-departure', JSON.stringify(files));
    } catch (e) {
      console.warn('Keeping the departure save outside IndexedDB failed:', e);
    }
  },

  // ---- HTTP through fetch() (src/platform/web/HttpTransportWeb.cpp) ----
  // The transfers running, by id: {controller, why, status, timer}. A transfer leaves when
  // it is reported or aborted; a late promise of an aborted one finds itself gone and stays
  // silent.
  $PwHttp: {
    requests: {},
    // What pw_web_http_done's outcome says: 0 answered, 1 unreachable, 2 timed out,
    // 3 answer too large, 4 redirected, 5 not sent.
    report: function(id, outcome, status, bytes, retryAfter) {
      var request = PwHttp.requests[id];
      if (!request) return;
      delete PwHttp.requests[id];
      clearTimeout(request.timer);
      var body = bytes || new Uint8Array(0);
      var retry = new TextEncoder().encode(retryAfter || '');
      var buffer = _malloc(body.length + retry.length + 1);
      // HEAPU8 is read after _malloc: a grown memory replaces the view.
      HEAPU8.set(body, buffer);
      HEAPU8.set(retry, buffer + body.length);
      Module['_pw_web_http_done'](id, outcome, status, buffer, body.length, buffer + body.length, retry.length);
      _free(buffer);
    },
    // The same rules as the desktop's transport: https to any host, plain http only to this
    // machine (127.0.0.0/8, ::1, localhost). The browser's own URL parser reads the address,
    // so the host checked is the host fetch() contacts; it writes IPv4 hosts as four decimal
    // numbers and IPv6 hosts in brackets.
    verdict: function(text) {
      var url;
      try { url = new URL(text); } catch (e) { return 1; }
      if (!url.hostname) return 1;
      if (url.protocol === 'https:') return 0;
      if (url.protocol !== 'http:') return 3;
      var host = url.hostname.toLowerCase();
      if (host === 'localhost' || host === '[::1]' || /^127\.[0-9]+\.[0-9]+\.[0-9]+$/.test(host)) return 0;
      return 2;
    },
  },

  // The page's tests read the rules as the game applies them.
  $PwHttp__postset: 'Module["pebblewickUrlVerdict"] = function(url) { return PwHttp.verdict(url); };',

  pw_web_http_url_verdict__deps: ['$PwHttp'],
  pw_web_http_url_verdict: function(urlPtr) {
    return PwHttp.verdict(UTF8ToString(urlPtr));
  },

  pw_web_http_send__deps: ['$PwHttp', 'malloc', 'free'],
  pw_web_http_send: function(id, methodPtr, urlPtr, headersPtr, bodyPtr, bodyLength, timeoutMs, maxBytes) {
    var method = UTF8ToString(methodPtr);
    var url = UTF8ToString(urlPtr);
    var headerPairs = JSON.parse(UTF8ToString(headersPtr));
    var body = method === 'GET' ? undefined : HEAPU8.slice(bodyPtr, bodyPtr + bodyLength);
    var controller = new AbortController();
    var request = {controller: controller, why: 0, status: 0, timer: 0};
    PwHttp.requests[id] = request;
    // The whole transfer, answer body included, within the time limit.
    request.timer = setTimeout(function() { request.why = 2; controller.abort(); }, timeoutMs);

    var chunks = [];
    var received = 0;
    var tooLarge = function() { request.why = 3; controller.abort(); throw new Error('answer too large'); };
    var readBody = function(reader) {
      return reader.read().then(function(part) {
        if (part.done) return;
        received += part.value.length;
        if (received > maxBytes) tooLarge();
        chunks.push(part.value);
        return readBody(reader);
      });
    };
    var init;
    try {
      init = {
        method: method,
        headers: new Headers(headerPairs),
        body: body,
        // Never followed; the answer comes back as an opaque redirect.
        redirect: 'manual',
        signal: controller.signal,
        // No cookies, no cache and no referrer: the request carries what the game wrote, as
        // the desktop's does.
        credentials: 'omit',
        cache: 'no-store',
        referrerPolicy: 'no-referrer',
      };
    } catch (e) {
      request.why = 5;
    }
    // The outcome is always reported from a later task, never from inside Send().
    (request.why ? Promise.reject(new Error('bad request')) : fetch(url, init)).then(function(response) {
      if (response.type === 'opaqueredirect') { request.why = 4; throw new Error('redirected'); }
      request.status = response.status;
      var declared = Number(response.headers.get('Content-Length'));
      if (declared > maxBytes) tooLarge();
      var retryAfter = response.headers.get('Retry-After');
      var done = function() {
        var bytes = new Uint8Array(received);
        var at = 0;
        chunks.forEach(function(chunk) { bytes.set(chunk, at); at += chunk.length; });
        PwHttp.report(id, 0, response.status, bytes, retryAfter);
      };
      if (!response.body) return done();
      return readBody(response.body.getReader()).then(done);
    }).catch(function() {
      PwHttp.report(id, request.why || 1, request.status, null, null);
    });
  },

  pw_web_http_abort__deps: ['$PwHttp'],
  pw_web_http_abort: function(id) {
    var request = PwHttp.requests[id];
    if (!request) return;
    delete PwHttp.requests[id];
    clearTimeout(request.timer);
    request.controller.abort();
  },
});
