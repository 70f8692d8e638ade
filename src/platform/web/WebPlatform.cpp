#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/services/Clipboard.h"
#include "platform/services/Log.h"
#include "platform/web/StorageNotice.h"

extern "C" {
// web/pebblewick-library.js
void pw_web_stash_departure(const char* root);
}

namespace pw::web {
namespace {

bool gDirty = false;
bool gSyncing = false;
bool gFailed = false;
bool gClosed = false;
StorageNotice gNotice;
LifeCycleHandlers gHandlers;

// The clipboard read in flight and its answer, once the browser has given it.
std::function<void(std::string)> gClipboardDone;
std::optional<std::string> gClipboardText;
int gClipboardRead = 0;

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

// The page's answer on persistent storage (web/pebblewick-page.js): `kept` when the browser
// granted it, `told` when this browser session has shown the notice already.
extern "C" EMSCRIPTEN_KEEPALIVE void pw_web_storage_kept(int kept, int told) {
    pw::web::gNotice.Answer(kept != 0, told != 0);
}

// The page script's readouts for the hand-over between tabs.
extern "C" EMSCRIPTEN_KEEPALIVE int pw_web_storage_settled() {
    return pw::web::StorageSettled() ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void pw_web_hand_over(int save) {
    if (pw::web::gHandlers.handOver) pw::web::gHandlers.handOver(save != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void pw_web_page_hide() {
    if (pw::web::gHandlers.departing) pw::web::gHandlers.departing();
}

// The answer to ReadClipboard's read `read` (0 from the browser: refused).
extern "C" EMSCRIPTEN_KEEPALIVE void pw_web_clipboard_text(int read, int ok, const char* text) {
    if (read != pw::web::gClipboardRead || !pw::web::gClipboardDone) return;
    pw::web::gClipboardText = ok ? std::string(text) : pw::Clipboard::GetText();
}

namespace pw::web {

void NoteStorageWritten() {
    if (!gClosed) gDirty = true;
}

void FlushStorage() {
    if (!gDirty || gSyncing) return;
    gDirty = false;
    gSyncing = true;
    // The block is JavaScript.
    // clang-format off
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
    if (!gClosed) pw_web_stash_departure(kStorageRoot);
}

bool StorageFailed() {
    return gFailed;
}

bool StorageSettled() {
    return !gDirty && !gSyncing;
}

void CloseStorage(bool writePending) {
    gClosed = true;
    if (!writePending) gDirty = false;
}

std::string StorageWarning() {
    return gNotice.Text(gFailed);
}

void AdvanceStorageNotice(double seconds, bool placeFree) {
    if (!gNotice.Advance(seconds, placeFree)) return;
    // Shown: not again in this browser session. A session cookie (no expiry) is shared by
    // the address's tabs and ends with the private window, or with the browser unless it
    // restores its last session.
    // JavaScript: the C++ layout would break it.
    // clang-format off
    EM_ASM({
        document.cookie = "pebblewick-storage-notice=shown; SameSite=Strict";
        console.log("Told the player that this browser may not keep the save.");
    });
    // clang-format on
}

void ReadClipboard(std::function<void(std::string)> done) {
    gClipboardDone = std::move(done);
    gClipboardText.reset();
    const int read = ++gClipboardRead;
    // The block is JavaScript.
    // clang-format off
    EM_ASM({
        var read = $0;
        var answer = function(ok, text) {
            var size = lengthBytesUTF8(text) + 1;
            var ptr = _malloc(size);
            stringToUTF8(text, ptr, size);
            Module["_pw_web_clipboard_text"](read, ok, ptr);
            _free(ptr);
        };
        if (!navigator.clipboard || !navigator.clipboard.readText) { setTimeout(function() { answer(0, ""); }, 0); return; }
        navigator.clipboard.readText().then(function(text) {
            // The text just read is also the page's last paste, for a later read.
            Module["pebblewickPastedText"] = text;
            answer(1, text);
        }, function(e) {
            console.warn("The browser did not let the game read the clipboard:", e);
            answer(0, "");
        });
    }, read);
    // clang-format on
}

void DeliverClipboard() {
    if (!gClipboardText || !gClipboardDone) return;
    auto done = std::move(gClipboardDone);
    std::string text = std::move(*gClipboardText);
    gClipboardDone = nullptr;
    gClipboardText.reset();
    done(std::move(text));
}

bool OpenInNewTab(const std::string& url) {
    // noopener: the opened page gets no handle on this one.
    // JavaScript: the C++ layout would break it.
    // clang-format off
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
    // clang-format on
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
    // emscripten has no pagehide callback of its own.
    // JavaScript: the C++ layout would break it.
    // clang-format off
    EM_ASM({ window.addEventListener("pagehide", function() { Module["_pw_web_page_hide"](); }); });
    // clang-format on
}

}  // namespace pw::web
