#pragma once
// Shared parts of the account and cloud-save windows: a pooled window that opens when taken
// from the pool and goes back to it once its closing transition has played, and a guard for
// backend answers that arrive after the window was closed or reused.
#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

namespace pw {
class WindowToggle;
}

namespace game {

class OnlineWindow : public pw::Component {
public:
    // Time for the closing transition before the object returns to the pool.
    static constexpr float kReturnDelay = 0.4f;

    pw::WindowToggle* window = nullptr;

    // Plays the closing and returns the window to the pool; nothing when already closing.
    void CloseWindow();
    bool IsShown() const { return shown_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Runs `f(result)` when `task` completes, if this window is still showing the same
    // opening; an error of the task runs nothing (the window stays as it is).
    template <class T>
    void WhenDone(const pw::Task<T>& task, std::function<void(const T&)> f) {
        std::weak_ptr<int> opening = opening_;
        task.Then([opening, f = std::move(f)](const T& result) {
            if (opening.lock()) f(result);
        });
    }

private:
    std::shared_ptr<int> opening_;
    bool shown_ = false;
};

}  // namespace game
