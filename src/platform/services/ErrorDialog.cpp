#include "platform/services/ErrorDialog.h"

#include <SDL.h>

#include "platform/services/Log.h"

namespace pw {

bool ShowErrorDialog(const std::string& title, const std::string& message) {
    // Works before SDL_Init, which is where the game needs it.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0)
        return true;
    Log::Warning(std::string("cannot show a dialog: ") + SDL_GetError());
    return false;
}

}  // namespace pw
