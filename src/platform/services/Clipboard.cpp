#include "platform/services/Clipboard.h"

#include <SDL.h>

#include "platform/services/Log.h"

namespace pw {
namespace {

std::string gBuffer;

bool UseSdl() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

void Clipboard::SetText(const std::string& text) {
    if (UseSdl()) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return;
        Log::Warning(std::string("system clipboard unavailable: ") + SDL_GetError());
    }
    gBuffer = text;
}

std::string Clipboard::GetText() {
    if (UseSdl() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        // SDL gives ownership of the text to the caller, so it is copied first and then released
        // with SDL's own deallocator.
        SDL_free(text);
        return result;
    }
    return gBuffer;
}

void Clipboard::ReadText(std::function<void(std::string)> done) {
    done(GetText());
}

}  // namespace pw
