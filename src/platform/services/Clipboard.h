#pragma once
// The system clipboard while a window (SDL video) is up; otherwise, headless, an in-process
// buffer with the same behaviour.
#include <functional>
#include <string>

namespace pw {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
    // The text, given to `done`: here at once; in a browser, whose clipboard answers
    // asynchronously, on a later frame (a new read replaces one still waiting).
    static void ReadText(std::function<void(std::string)> done);
};

}  // namespace pw
