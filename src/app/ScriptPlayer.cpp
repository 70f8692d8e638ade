#include "app/ScriptPlayer.h"

#include <thread>

#include "platform/engine/Engine.h"

namespace app {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, Hooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

ScriptPlayer::Requests ScriptPlayer::BeforeFrame(pw::Engine& engine, float dt) {
    Requests out;
    auto send = [&](pw::PointerEvent::Type type) {
        pw::PointerEvent e;
        e.type = type;
        e.screen = pointer_;
        engine.DispatchPointer(e);
    };
    // A tap is a press in one frame and a release in the next, as a finger gives.
    if (releasePending_) {
        send(pw::PointerEvent::Type::Up);
        releasePending_ = false;
        return out;
    }
    if (holding_) {
        holdLeft_ -= dt;
        if (holdLeft_ > 0.f) return out;
        send(pw::PointerEvent::Type::Up);
        holding_ = false;
        return out;
    }
    if (waitLeft_ > 0.f) {
        waitLeft_ -= dt;
        if (waitLeft_ > 0.f) return out;
    }
    if (std::chrono::steady_clock::now() < waitRealUntil_) {
        // Frames at their own pace meanwhile, so real time and game time stay in step.
        std::this_thread::sleep_for(std::chrono::duration<float>(dt));
        return out;
    }
    while (next_ < commands_.size()) {
        const ScriptCommand& c = commands_[next_++];
        auto where = [&](pw::Vec2& p) -> bool {
            switch (c.kind) {
                case ScriptCommand::Kind::TapWorld:
                    if (!hooks_.worldToCanvas) {
                        out.error = "line " + std::to_string(c.line) + ": no camera to aim a world tap";
                        return false;
                    }
                    p = hooks_.worldToCanvas({c.x, c.y});
                    return true;
                case ScriptCommand::Kind::TapName:
                case ScriptCommand::Kind::HoldName: {
                    auto found = hooks_.findWidget ? hooks_.findWidget(c.text) : std::nullopt;
                    if (!found) {
                        out.error = "line " + std::to_string(c.line) + ": no widget named \"" + c.text +
                                    "\" is on screen";
                        return false;
                    }
                    p = *found;
                    return true;
                }
                default:
                    p = {c.x, c.y};
                    return true;
            }
        };
        switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                waitLeft_ = c.seconds;
                if (waitLeft_ > 0.f) return out;
                break;
            case ScriptCommand::Kind::WaitReal:
                waitRealUntil_ = std::chrono::steady_clock::now() +
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(c.seconds));
                return out;
            case ScriptCommand::Kind::Tap:
            case ScriptCommand::Kind::TapWorld:
            case ScriptCommand::Kind::TapName:
                if (!where(pointer_)) return out;
                send(pw::PointerEvent::Type::Down);
                releasePending_ = true;
                return out;
            case ScriptCommand::Kind::Hold:
            case ScriptCommand::Kind::HoldName:
                if (!where(pointer_)) return out;
                send(pw::PointerEvent::Type::Down);
                holding_ = true;
                holdLeft_ = c.seconds;
                return out;
            case ScriptCommand::Kind::Key: {
                pw::KeyEvent k;
                ParseKeyName(c.text, k);  // checked when the script was read
                k.down = true;
                engine.DispatchKey(k);
                k.down = false;
                engine.DispatchKey(k);
                break;
            }
            case ScriptCommand::Kind::Type:
                engine.DispatchText(c.text.c_str());
                break;
            case ScriptCommand::Kind::Locate: {
                auto found = hooks_.findWidget ? hooks_.findWidget(c.text) : std::nullopt;
                if (!found) {
                    out.error = "line " + std::to_string(c.line) + ": no widget named \"" + c.text +
                                "\" is on screen";
                    return out;
                }
                out.printed.push_back("locate " + c.text + " " +
                                      std::to_string(static_cast<int>(found->x + 0.5f)) + " " +
                                      std::to_string(static_cast<int>(found->y + 0.5f)));
                break;
            }
            case ScriptCommand::Kind::Screenshot:
                out.screenshots.push_back(c.text);
                return out;  // one frame per screenshot, so each shows its own moment
            case ScriptCommand::Kind::Quit:
                out.quit = true;
                return out;
        }
    }
    return out;
}

}  // namespace app
