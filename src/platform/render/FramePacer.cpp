/*
 * Sleeps the loop towards a due time that moves on by one interval per frame, all measured in
 * seconds from the first call. The first call only sets the origin.
 */
#include "platform/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace pw {

void FramePacer::Configure(int targetFrameRate, int refreshRate, bool vsyncPaced) {
    const int fps = targetFrameRate > 0 ? targetFrameRate : (refreshRate > 0 ? refreshRate : 60);
    interval_ = 1.0 / static_cast<double>(std::clamp(fps, 1, 1000));
    // Leave the exact timing to the swap; a full interval here could miss every other one.
    if (vsyncPaced) interval_ *= 0.9;
}

FramePacer::Step FramePacer::Plan(double now, double due, double interval) {
    // With due 1.000 and interval 0.010, a frame at 1.004 skips the sleep and keeps the next due
    // time at 1.010, absorbing the delay; one at 1.012 restarts the schedule at 1.022.
    if (now >= due + interval) return Step{0.0, now + interval};  // fell behind: no burst
    const double sleep = std::max(0.0, due - now);
    return Step{sleep, due + interval};
}

double FramePacer::WaitForNextFrame() {
    if (!started_) {
        started_ = true;
        origin_ = Clock::now();
        due_ = interval_;
        last_ = 0.0;
        return 0.0;
    }
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - origin_).count(); };
    const Step step = Plan(seconds(), due_, interval_);
    if (step.sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(step.sleep));
    due_ = step.nextDue;
    const double now = seconds();
    const double dt = now - last_;
    last_ = now;
    return std::max(dt, 0.0);
}

}  // namespace pw
