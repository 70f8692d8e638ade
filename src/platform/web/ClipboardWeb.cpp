// The clipboard in a browser: copying writes to the system clipboard through
// navigator.clipboard (allowed while the page has the player's recent tap or key). Reading
// is asynchronous in a browser: ReadText asks navigator.clipboard.readText (WebPlatform);
// GetText, which must answer at once, gives the game's own last copy, or the text of the
// player's last paste into the page (the page script records it).
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/services/Clipboard.h"
#include "platform/web/WebPlatform.h"

namespace pw {
namespace {

std::string gBuffer;

}  // namespace

void Clipboard::SetText(const std::string& text) {
    gBuffer = text;
    // JavaScript: the C++ layout would break it.
    // clang-format off
    EM_ASM(
        {
            var text = UTF8ToString($0);
            Module["pebblewickPastedText"] = text;
            if (navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(text).catch(
                    function(e) { console.warn("Clipboard refused the copy:", e); });
        },
        text.c_str());
    // clang-format on
}

std::string Clipboard::GetText() {
    // The block is JavaScript, and the formatter would split "!==".
    // clang-format off
    char* pasted = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT({
        var text = Module["pebblewickPastedText"];
        if (typeof text !== "string") return 0;
        var size = lengthBytesUTF8(text) + 1;
        var ptr = _malloc(size);
        stringToUTF8(text, ptr, size);
        return ptr;
    })));
    // clang-format on
    if (pasted == nullptr) return gBuffer;
    std::string text(pasted);
    std::free(pasted);
    return text;
}

void Clipboard::ReadText(std::function<void(std::string)> done) {
    web::ReadClipboard(std::move(done));
}

}  // namespace pw
