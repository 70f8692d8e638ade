// The offline copy of the game: every file of one build, kept in a cache named after the
// build's version. make-dist.py writes the version and the file list below. A new build is a
// new worker (its text differs); it fills its own cache while the old one keeps serving, and
// takes over only when no tab runs the old build any more (no skipWaiting), so a page never
// mixes files of two builds. Taking over, it deletes every other build's cache.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "pebblewick-" + VERSION;

self.addEventListener("install", (event) => {
  // cache: "reload" skips the HTTP cache, so the files are this build's.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("pebblewick-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the cache, whatever the query string (the page's test
// options); the page itself for any address in the worker's scope. Anything else (the
// backend) goes to the network untouched.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" || request.mode === "navigate") name = "index.html";
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name).then((hit) => hit || fetch(request))));
});
