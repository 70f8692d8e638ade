// The page around the game: checks what the browser must offer, shows the download's
// progress, loads the saved files from IndexedDB before the game starts, and passes the
// query string's test options (seed, script, backend) to the game's command line.
"use strict";
(function () {
  var cover = document.getElementById("cover");
  var fill = document.getElementById("fill");
  var message = document.getElementById("message");
  var canvas = document.getElementById("canvas");

  function fail(text) {
    cover.classList.add("failed");
    cover.style.display = "flex";
    message.textContent = text;
    window.pebblewickState = "failed";
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("Pebblewick needs WebAssembly, which this browser does not offer or has switched off. " +
         "Please use a current browser with WebAssembly enabled.");
    return;
  }

  // Storage: IndexedDB holds the save. Without it (switched off, or a private window that
  // refuses it) the game cannot keep progress, so it does not start.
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
    setStatus: function (text) {
      // "Downloading data... (loaded/total)" while the files arrive.
      var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[3])) + "%";
    },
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
      window.pebblewickState = "running";
    },
    onGameStopped: function () {
      fail("Pebblewick has stopped and your progress is saved. Reload the page to play again.");
    },
    onAbort: function (what) {
      fail("Pebblewick stopped with an error: " + what + ". Reload the page to try again.");
    }
  };
  window.Module = Module;

  // The text of the player's last paste, for the game's clipboard.
  document.addEventListener("paste", function (e) {
    var text = e.clipboardData && e.clipboardData.getData("text/plain");
    if (text) Module.pebblewickPastedText = text;
  });
  // A page brought back from the browser's page cache after the game quit reloads.
  window.addEventListener("pageshow", function (e) { if (e.persisted) window.location.reload(); });

  checkStorage(function (ok) {
    if (!ok) {
      fail("Pebblewick needs this browser's storage (IndexedDB) to keep your progress, and it is not available. " +
           "Allow site data for this page, or leave private browsing, and reload.");
      return;
    }
    message.textContent = "Loading…";
    var script = document.createElement("script");
    script.src = "pebblewick.js";
    script.onerror = function () { fail("Pebblewick could not be downloaded. Check the connection and reload."); };
    document.body.appendChild(script);
  });
})();
