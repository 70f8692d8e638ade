#pragma once
// The system clipboard while a window (SDL video) is up; otherwise, headless, an in-process
// buffer with the same behaviour.
#include <string>

namespace pw {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace pw
