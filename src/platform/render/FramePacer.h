#pragma once
// Paces the main loop to Application::targetFrameRate: sleeps until the next frame is due.
// With vsync on at the display's rate the swap already waits, and the pacer only keeps the
// loop from racing when the driver ignores vsync.
#include <chrono>

namespace pw {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `targetFrameRate` > 0: frames per second; otherwise the display's `refreshRate`.
    // `vsyncPaced`: the swap waits for the display, so the pacer aims a little faster.
    void Configure(int targetFrameRate, int refreshRate, bool vsyncPaced);
    // Seconds between frames currently aimed at.
    double interval() const { return interval_; }

    // Sleeps until the next frame is due and returns the real time since the previous call,
    // in seconds (0 on the first call).
    double WaitForNextFrame();

    // The pacing rule on its own: given the time now and the due time of this frame, how
    // long to sleep, and when the next frame is due. A loop that fell more than one frame
    // behind starts counting afresh instead of rushing to catch up.
    struct Step {
        double sleep;
        double nextDue;
    };
    static Step Plan(double now, double due, double interval);

private:
    double interval_ = 1.0 / 60.0;
    bool started_ = false;
    double due_ = 0.0;
    Clock::time_point origin_;
    double last_ = 0.0;
};

}  // namespace pw
