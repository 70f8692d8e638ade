#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/services/Log.h"

extern "C" {
// web/pebblewick-library.js
void pw_web_stash_departure(const char* root);
}

namespace pw::web {
namespace {

bool gDirty = false;
bool gSyncing = false;
bool gFailed = false;
LifeCycleHandlers gHandlers;

}  // namespace

}  // namespace pw::web

// Called by the page script when an IndexedDB write finishes.
extern "C" EMSCRIPTEN_KEEPALIVE void pw_web_storage_synced(int ok) {
    pw::web::gSyncing = false;
    if (!ok && !pw::web::gFailed)
        pw::Log::Error(
            "the browser's storage refused the save; progress is kept only while the page stays open");
    pw::web::gFailed = !ok;
    if (pw::web::gDirty) pw::web::FlushStorage();
}

namespace pw::web {

void NoteStorageWritten() {
    gDirty = true;
}

void FlushStorage() {
    if (!gDirty || gSyncing) return;
    gDirty = false;
    gSyncing = true;
    // clang-format off: the block is JavaScript.
    EM_ASM({
        // Files changed from here on are not yet in IndexedDB (StashForDeparture).
        var started = Date.now();
        FS.syncfs(false, function(err) {
            if (err) console.error("Saving to IndexedDB failed:", err);
            else Module["pebblewickStoredAt"] = started;
            Module["_pw_web_storage_synced"](err ? 0 : 1);
        });
    });
    // clang-format on
}

void StashForDeparture() {
    pw_web_stash_departure(kStorageRoot);
}

bool StorageFailed() {
    return gFailed;
}

bool OpenInNewTab(const std::string& url) {
    // noopener: the opened page gets no handle on this one.
    const int opened = EM_ASM_INT(
        {
            // With noopener the browser returns null even when the tab opened; only an
            // exception means it was refused outright.
            try {
                window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
                return 1;
            } catch (e) {
                console.warn("The browser refused to open a tab:", e);
                return 0;
            }
        },
        url.c_str());
    return opened != 0;
}

namespace {

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (gHandlers.visibility) gHandlers.visibility(event->hidden != 0);
    return EM_FALSE;
}

const char* OnBeforeUnload(int, const void*, void*) {
    if (gHandlers.departing) gHandlers.departing();
    return nullptr;  // never asks the player to stay
}

}  // namespace

void SetLifeCycleHandlers(LifeCycleHandlers handlers) {
    gHandlers = std::move(handlers);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnBeforeUnload);
}

}  // namespace pw::web
