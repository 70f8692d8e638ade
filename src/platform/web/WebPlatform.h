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
// Whether the last write to IndexedDB failed (the game's status line says so).
bool StorageFailed();
// Whether every change has reached IndexedDB (nothing pending, no write running).
bool StorageSettled();
// After this no change reaches the page's storage, neither IndexedDB nor the departure's
// copy: the game has moved to another tab, which owns the files now. With `writePending`
// the changes noted so far are still written (the hand-over's save); without, they are
// dropped.
void CloseStorage(bool writePending);
// What the player must know about the save in this browser, or empty (StorageNotice): the
// last write to IndexedDB was refused, or, for a while once a session, the browser did not
// grant persistent storage and may delete the save.
std::string StorageWarning();
// One frame of `seconds` on screen has passed (the storage notice's time); `placeFree` when
// nothing of the interface lies where the status line shows (StorageNotice::Advance).
void AdvanceStorageNotice(double seconds, bool placeFree);

// The clipboard's text, read with the browser's asynchronous clipboard call (its permission
// is asked on the first use, from the player's tap). The answer comes through
// DeliverClipboard, on a later frame; when the browser refuses, the game's own last copy or
// the player's last paste into the page stands in.
void ReadClipboard(std::function<void(std::string)> done);
// Runs the callback of a finished read; once per frame.
void DeliverClipboard();

// Opens an http(s) or mailto URL in a new browser tab. False when the browser refused
// (a blocked pop-up).
bool OpenInNewTab(const std::string& url);

// The page's life cycle, from the browser's events: `hidden` true when the tab goes to the
// background (or the window is minimised), false when it is back; `departing` when the page
// is being left (closed, reloaded or navigated away: beforeunload, and pagehide, which is
// the one mobile browsers send); `handOver` when another tab takes the game (the page's
// script, web/pebblewick-page.js): with `save` the game saves and stops, without it (the
// lock was taken while this tab was frozen) it stops and writes nothing.
struct LifeCycleHandlers {
    std::function<void(bool hidden)> visibility;
    std::function<void()> departing;
    std::function<void(bool save)> handOver;
};
void SetLifeCycleHandlers(LifeCycleHandlers handlers);

}  // namespace pw::web
