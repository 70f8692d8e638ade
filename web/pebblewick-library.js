// JavaScript library of the browser build (linked with --js-library). SDL's audio and event
// code calls emscripten's autoResumeAudioContext and dynCall from inline JavaScript, which
// the linker cannot see; depending on them here keeps them in pebblewick.js.
mergeInto(LibraryManager.library, {
  pw_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  pw_web_keep_sdl_helpers: function() {},
});
