// The page around the game: checks what the browser must offer, keeps the game to one tab
// at a time, downloads the game's files with one progress bar over all of them, loads the
// saved files from IndexedDB before the game starts, tells the game when the browser will
// not keep its save, and passes the query string's test options (seed, script, backend) to
// the game's command line.
"use strict";
(function () {
  var cover = document.getElementById("cover");
  var fill = document.getElementById("fill");
  var message = document.getElementById("message");
  var detail = document.getElementById("detail");
  var action = document.getElementById("action");
  var canvas = document.getElementById("canvas");
  message.textContent = "Loading…";

  // The page's state, read by the browser test: "loading", "running", "waiting" (another
  // tab has the game), "left" (the game moved to another tab) or "failed".
  function setState(state) { window.pebblewickState = state; }
  setState("loading");

  // A message over the game. A canvas in full screen would hide it, so full screen ends.
  function showCover(kind, text, more, actionLabel, onAction) {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
    cover.classList.remove("failed", "waiting");
    if (kind) cover.classList.add(kind);
    cover.style.display = "flex";
    message.textContent = text;
    detail.textContent = more || "";
    action.hidden = !actionLabel;
    action.textContent = actionLabel || "";
    action.onclick = onAction || null;
  }
  function fail(text) {
    showCover("failed", text);
    setState("failed");
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("Pebblewick needs WebAssembly, which this browser does not offer or has switched off. " +
         "Please use a current browser with WebAssembly enabled.");
    return;
  }

  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  // ---- The browser's own keys ----
  // SDL takes every key it sees and cancels what the browser would do with it. The game's
  // keys are plain letters, digits, Esc, Enter, Tab, the arrows, F1, F11 and Ctrl+S; every
  // other chord with Ctrl, Cmd or Alt (reload, find, zoom, the address bar, print, paste)
  // and the other function keys (F5, F12) go to the browser and never reach SDL. The
  // modifier keys alone still reach SDL, which needs them to see Ctrl+S.
  function browserKey(e) {
    var key = e.key || "";
    if (key === "Control" || key === "Shift" || key === "Alt" || key === "Meta" || key === "AltGraph") return false;
    var fn = /^F([0-9]+)$/.exec(key);
    if (fn) return key !== "F1" && key !== "F11";
    if (e.ctrlKey || e.metaKey) return !(e.ctrlKey && !e.metaKey && !e.altKey && key.toLowerCase() === "s");
    return e.altKey;
  }
  ["keydown", "keyup", "keypress"].forEach(function (type) {
    window.addEventListener(type, function (e) { if (browserKey(e)) e.stopImmediatePropagation(); }, true);
  });

  // The text of the player's last paste (Ctrl+V reaches the page), for the game's clipboard
  // where the browser does not let the game read it.
  document.addEventListener("paste", function (e) {
    var text = e.clipboardData && e.clipboardData.getData("text/plain");
    if (text) Module.pebblewickPastedText = text;
  });
  // A page brought back from the browser's page cache after the game quit reloads.
  window.addEventListener("pageshow", function (e) { if (e.persisted) window.location.reload(); });

  // ---- Storage ----
  // IndexedDB holds the save. Without it (switched off, or a private window that refuses it)
  // the game cannot keep progress, so it does not start.
  function checkStorage(done) {
    var idb;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) { done(false); return; }
    var request;
    try { request = idb.open("pebblewick-storage-check"); } catch (e) { done(false); return; }
    request.onsuccess = function () { request.result.close(); done(true); };
    request.onerror = function () { done(false); };
    request.onblocked = function () { done(true); };
  }

  // Once the game runs: asks the browser to keep the site's storage under pressure (granted
  // or not, the browser's choice; an installed or often played game usually gets it) and
  // tells the game the answer. Where it is not granted, or the browser cannot be asked, the
  // save may go with the window (a private one) or when the disk runs short, and the game
  // says so once a browser session: the session cookie below marks that it did
  // (src/platform/web/StorageNotice.h). A write the browser refuses is shown in the game's
  // status line too (src/platform/web/WebPlatform.cpp).
  function watchStorage() {
    var told = /(^|;\s*)pebblewick-storage-notice=shown(;|$)/.test(document.cookie || "");
    var answer = function (kept) {
      console.log("Persistent storage " + (kept ? "granted" : "not granted (the browser may clear the save when the window closes or the disk runs short)"));
      Module._pw_web_storage_kept(kept ? 1 : 0, told ? 1 : 0);
    };
    var storage = navigator.storage;
    if (!storage || !storage.persisted || !storage.persist) { answer(false); return; }
    storage.persisted().then(function (kept) { return kept || storage.persist(); })
      .then(function (kept) { answer(!!kept); }, function () { answer(false); });
  }

  // ---- Test options ----
  var params = new URLSearchParams(window.location.search);
  var args = [];
  // The query string's test options are the command line of a developer's machine: they are
  // read only on a page served from this machine. Elsewhere a link could otherwise play
  // scripted taps on a player's save or send the game to another backend.
  var host = window.location.hostname;
  var servedLocally = host === "localhost" || host === "[::1]" || /^127\.[0-9]+\.[0-9]+\.[0-9]+$/.test(host);
  var scriptText = null;
  if (servedLocally) {
    if (params.has("seed")) args.push("--seed", params.get("seed"));
    // The backend's address, e.g. http://127.0.0.1:8090 for tools/playfab-devserver.
    if (params.has("backend")) args.push("--backend", params.get("backend"));
    scriptText = params.get("script");  // the input script, lines split by ";"
    if (scriptText !== null) args.push("--script", "/tmp/input-script.txt");
  }

  // The files the last visit kept in localStorage as it left (its IndexedDB write may not
  // have finished): each one newer than IndexedDB's copy is put back and written through
  // before the game starts; then the copy in localStorage goes.
  function restoreDeparture(done) {
    var kept = null;
    try { kept = JSON.parse(localStorage.getItem("pebblewick-departure") || "null"); } catch (e) { kept = null; }
    if (!kept || typeof kept !== "object") { done(); return; }
    var restored = 0;
    Object.keys(kept).forEach(function (path) {
      var file = kept[path];
      if (path.indexOf("/pebblewick/") !== 0 || path.indexOf("/../") >= 0 || !file || typeof file.data !== "string") return;
      var current = null;
      try { current = FS.stat(path); } catch (e) { current = null; }
      if (current && current.mtime.getTime() >= file.mtime) return;
      try {
        var text = atob(file.data);
        var bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        var dir = path.substring(0, path.lastIndexOf("/"));
        if (dir !== "/pebblewick") FS.mkdirTree(dir);
        FS.writeFile(path, bytes);
        FS.utime(path, file.mtime, file.mtime);
        ++restored;
      } catch (e) {
        console.warn("A file kept at the last departure could not be restored:", path, e);
      }
    });
    if (!restored) { localStorage.removeItem("pebblewick-departure"); done(); return; }
    FS.syncfs(false, function (err) {
      if (err) console.error("Saving to IndexedDB failed:", err);
      else localStorage.removeItem("pebblewick-departure");
      done();
    });
  }

  var Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    preRun: [function () {
      // ?renderer=software draws with SDL's software renderer instead of WebGL (frame-time
      // comparisons with the desktop's software renderer).
      if (params.get("renderer") === "software") ENV.SDL_RENDER_DRIVER = "software";
      if (scriptText !== null) FS.writeFile("/tmp/input-script.txt", scriptText.split(";").join("\n") + "\n");
      FS.mkdir("/pebblewick");
      FS.mount(IDBFS, {}, "/pebblewick");
      Module.addRunDependency("pebblewick-storage");
      FS.syncfs(true, function (err) {
        if (err) {
          fail("Pebblewick cannot read this browser's storage (IndexedDB), so it could not keep your progress. " +
               "Allow site data for this page, or leave private browsing, and reload.");
          return;
        }
        restoreDeparture(function () { Module.removeRunDependency("pebblewick-storage"); });
      });
    }],
    onRuntimeInitialized: function () {
      fill.style.width = "100%";
      cover.style.display = "none";
      canvas.focus();
      setState("running");
      watchStorage();
      // A request for the game that came while it loaded is answered now that it runs.
      if (handOverAsked) setTimeout(handOver, 0);
    },
    onGameStopped: function () {
      if (window.pebblewickState === "left") return;
      showCover("failed", "Pebblewick has stopped and your progress is saved.", "", "Play again",
                function () { window.location.reload(); });
      setState("failed");
    },
    onAbort: function (what) {
      fail("Pebblewick stopped with an error: " + what + ". Reload the page to try again.");
    }
  };
  window.Module = Module;

  // ---- Downloads ----
  // The module (pebblewick.wasm) and the fonts (pebblewick.data) are fetched here, so that
  // one bar follows every byte; pebblewick.js then takes them from Module instead of
  // fetching them again. pebblewick-files.json, written with the build, gives each file's
  // size (a compressed answer's Content-Length is not the size the body reads to).
  function download(files, sizes, done) {
    var total = 0, got = {};
    files.forEach(function (f) { total += sizes[f] || 0; got[f] = 0; });
    var show = function () {
      var sum = 0;
      files.forEach(function (f) { sum += got[f]; });
      if (total > 0) fill.style.width = Math.min(100, 100 * sum / total).toFixed(1) + "%";
      message.textContent = "Loading… " + (sum / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB";
    };
    var results = {};
    var left = files.length;
    var failed = false;
    files.forEach(function (f) {
      fetch(f).then(function (response) {
        if (!response.ok) throw new Error(f + ": HTTP " + response.status);
        if (!response.body || !response.body.getReader) return response.arrayBuffer();
        var reader = response.body.getReader();
        var chunks = [];
        var pump = function () {
          return reader.read().then(function (part) {
            if (part.done) return;
            chunks.push(part.value);
            got[f] += part.value.length;
            show();
            return pump();
          });
        };
        return pump().then(function () {
          var bytes = new Uint8Array(got[f]);
          var at = 0;
          chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
          return bytes.buffer;
        });
      }).then(function (buffer) {
        results[f] = buffer;
        got[f] = buffer.byteLength;
        show();
        if (--left === 0 && !failed) done(results);
      }).catch(function (e) {
        if (failed) return;
        failed = true;
        console.warn("Download failed:", e);
        fail("Pebblewick could not be downloaded. Check the connection and reload.");
      });
    });
  }

  var started = false;
  function start() {
    if (started) return;
    started = true;
    showCover(null, "Loading…");
    setState("loading");
    fetch("pebblewick-files.json").then(function (r) { return r.ok ? r.json() : {}; })
      .catch(function () { return {}; })
      .then(function (list) {
        var sizes = (list && list.sizes) || {};
        download(["pebblewick.wasm", "pebblewick.data"], sizes, function (buffers) {
          Module.wasmBinary = buffers["pebblewick.wasm"];
          Module.getPreloadedPackage = function (name) {
            var data = buffers["pebblewick.data"];
            buffers["pebblewick.data"] = null;  // handed over once; the game keeps its own copy
            return name.indexOf("pebblewick.data") >= 0 ? data : null;
          };
          var script = document.createElement("script");
          script.src = "pebblewick.js";
          script.onerror = function () { fail("Pebblewick could not be downloaded. Check the connection and reload."); };
          document.body.appendChild(script);
        });
      });
  }

  // ---- One tab at a time ----
  // The game's files live in this address's storage, shared by its tabs; two games on them
  // would overwrite each other's progress. The tab playing holds a Web Lock for as long as
  // the game runs. Another tab says so and offers to play there: asked on the broadcast
  // channel, the playing tab saves, waits for the save to be in IndexedDB and only then lets
  // the lock go, so the new tab loads what was played. A tab that does not answer within
  // kHandOverWait (frozen in the background) loses the lock by force, and on waking stops
  // without writing anything.
  var kLock = "pebblewick-game";
  var kHandOverWait = 10000;
  var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("pebblewick") : null;
  var releaseLock = null;
  var handOverAsked = false;

  function acquire(options, onRefused) {
    return navigator.locks.request(kLock, options, function (lock) {
      if (!lock) { onRefused(); return; }
      if (started) return;  // a second grant (a forced one raced a waiting one): let it go
      return new Promise(function (resolve) { releaseLock = resolve; start(); });
    }).catch(function (e) {
      if (e && e.name === "AbortError" && releaseLock) lockTaken();
    });
  }

  function offerToPlayHere() {
    setState("waiting");
    showCover("waiting", "Pebblewick is open in another tab.",
              "Play here to move the game to this tab: the other tab saves and stops first, so nothing is lost.",
              "Play here", playHere);
  }

  function playHere() {
    showCover("waiting", "Moving the game to this tab…");
    if (channel) channel.postMessage({ type: "hand-over" });
    var waiting = new AbortController();
    var timer = setTimeout(function () {
      waiting.abort();
      console.warn("The other tab did not hand the game over; taking it.");
      acquire({ steal: true }, function () {});
    }, kHandOverWait);
    acquire({ signal: waiting.signal }, function () {}).then(function () { clearTimeout(timer); });
    // The lock's grant runs start(), which clears the timer through the flag below.
    var check = setInterval(function () { if (started) { clearTimeout(timer); clearInterval(check); } }, 100);
  }

  function showLeft() {
    setState("left");
    showCover("waiting", "Pebblewick is now playing in another tab.",
              "Your progress went with it. Play here to bring the game back to this tab.", "Play here",
              function () {
                try { sessionStorage.setItem("pebblewick-play-here", "1"); } catch (e) {}
                window.location.reload();
              });
  }

  // Asked by another tab: save, wait until IndexedDB has it, stop, let the lock go.
  function handOver() {
    if (window.pebblewickState !== "running") { handOverAsked = true; return; }
    handOverAsked = false;
    Module._pw_web_hand_over(1);
    var until = Date.now() + 8000;
    var poll = setInterval(function () {
      if (!Module._pw_web_storage_settled() && Date.now() < until) return;
      clearInterval(poll);
      showLeft();
      if (releaseLock) { releaseLock(); releaseLock = null; }
    }, 50);
  }

  // The lock was taken by force while this tab slept: the other tab plays on what IndexedDB
  // held then, and nothing from here may overwrite it.
  function lockTaken() {
    releaseLock = null;
    if (window.pebblewickState === "running" && Module._pw_web_hand_over) Module._pw_web_hand_over(0);
    showLeft();
  }

  if (channel) {
    channel.onmessage = function (e) {
      if (e.data && e.data.type === "hand-over" && releaseLock) handOver();
    };
  }

  // ---- Installed and offline ----
  // The service worker (sw.js) keeps the game's files for starts without a network.
  function registerWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("No offline copy:", e); });
  }

  checkStorage(function (ok) {
    if (!ok) {
      fail("Pebblewick needs this browser's storage (IndexedDB) to keep your progress, and it is not available. " +
           "Allow site data for this page, or leave private browsing, and reload.");
      return;
    }
    registerWorker();
    if (!navigator.locks) { start(); return; }  // an older browser: no guard between tabs
    var playHereNow = false;
    try {
      playHereNow = sessionStorage.getItem("pebblewick-play-here") === "1";
      sessionStorage.removeItem("pebblewick-play-here");
    } catch (e) { playHereNow = false; }
    acquire({ ifAvailable: true }, playHereNow ? playHere : offerToPlayHere);
  });
})();
