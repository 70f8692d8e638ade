#pragma once
// The browser's side of the platform layer (the browser build only): persistent storage,
// new tabs and the page's life cycle. The desktop files that need them call in under
// PEBBLEWICK_WEB; everything else reaches these through the usual interfaces.
#include <functional>
#include <string>

namespace pw::web {

// Where the page's persistent storage (IndexedDB through emscripten's IDBFS) is mounted; the
// page loads it before main() runs (web/pebblewick-page.js). Data and config folders live
// below it.
inline constexpr const char* kStorageRoot = "/pebblewick";

// A file below the storage root was replaced; the next FlushStorage writes it through.
void NoteStorageWritten();
// Writes pending changes to IndexedDB now (asynchronously; at most one write runs at a time
// and another follows if files changed meanwhile). Cheap when nothing changed.
void FlushStorage();
// For a page being left: the files not yet written through to IndexedDB are also kept in
// localStorage at once, since the page may be gone before the asynchronous write ends; the
// next visit restores them where they are newer (web/pebblewick-page.js).
void StashForDeparture();
// Whether the last write to IndexedDB failed (the page shows why).
bool StorageFailed();

// Opens an http(s) or mailto URL in a new browser tab. False when the browser refused
// (a blocked pop-up).
bool OpenInNewTab(const std::string& url);

// The page's life cycle, from the browser's events: `hidden` true when the tab goes to the
// background (or the window is minimised), false when it is back; `departing` when the page
// is being left (closed, reloaded or navigated away).
struct LifeCycleHandlers {
    std::function<void(bool hidden)> visibility;
    std::function<void()> departing;
};
void SetLifeCycleHandlers(LifeCycleHandlers handlers);

}  // namespace pw::web
