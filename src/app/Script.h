#pragma once
// Scripted input: a text file of commands, one a line, played against the running game.
//
//   wait SECONDS            game time
//   waitreal SECONDS        real time, frames paced to it (for a backend's answers)
//   tap X Y                 canvas pixels (540x960 canvas, origin top left)
//   tapworld X Y            world point in metres
//   hold X Y SECONDS        press, keep pressed, release
//   tap NAME / hold NAME S  a widget found by its object name (when the interface has one)
//   key NAME                escape, back, enter, tab, backspace, a letter or digit, ?, f1..f12,
//                           each with optional ctrl+ / shift+ in front (key ctrl+s, key f11)
//   type TEXT               typed into the focused input field (rest of the line)
//   screenshot PATH
//   locate NAME             print "locate NAME X Y": the widget's canvas centre, for outside drivers
//   quit
#include <string>
#include <vector>

#include "platform/engine/Input.h"

namespace app {

struct ScriptCommand {
    enum class Kind {
        Wait,
        WaitReal,
        Tap,
        TapWorld,
        TapName,
        Hold,
        HoldName,
        Key,
        Type,
        Screenshot,
        Locate,
        Quit
    };
    Kind kind = Kind::Wait;
    float x = 0.f, y = 0.f;
    float seconds = 0.f;
    std::string text;  // key name, widget name or path
    int line = 0;
};

// The key event a script's key name stands for (the press; its release has down = false).
// False for a name that is not one.
bool ParseKeyName(const std::string& name, pw::KeyEvent& out);

// Parses a script. On an error returns false with "line N: reason" in `error`.
bool ParseScript(const std::string& source, std::vector<ScriptCommand>& out, std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace app
