#pragma once
// Plays a parsed script against the running engine, one frame at a time: taps and holds
// become pointer events in canvas pixels, waits count game time, screenshots and quit are
// handed back to the loop.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/engine/Math.h"

namespace pw {
class Engine;
}

namespace app {

class ScriptPlayer {
public:
    struct Hooks {
        // World point (metres) -> canvas pixel; required for tapworld.
        std::function<pw::Vec2(pw::Vec2 world)> worldToCanvas;
        // Canvas centre of the widget with this object name, if there is one.
        std::function<std::optional<pw::Vec2>(const std::string& name)> findWidget;
    };
    struct Requests {
        std::vector<std::string> screenshots;  // paths to write after this frame is drawn
        std::vector<std::string> printed;      // lines for standard output (locate)
        bool quit = false;
        std::string error;  // a command that could not run (e.g. unknown widget)
    };

    ScriptPlayer(std::vector<ScriptCommand> commands, Hooks hooks);

    // Runs the commands due before a frame of `dt` seconds of game time.
    Requests BeforeFrame(pw::Engine& engine, float dt);
    bool finished() const { return next_ >= commands_.size() && !holding_ && !releasePending_; }

private:
    std::vector<ScriptCommand> commands_;
    Hooks hooks_;
    size_t next_ = 0;
    float waitLeft_ = 0.f;
    std::chrono::steady_clock::time_point waitRealUntil_{};
    bool holding_ = false;
    bool releasePending_ = false;
    pw::Vec2 pointer_{0.f, 0.f};
    float holdLeft_ = 0.f;
};

}  // namespace app
