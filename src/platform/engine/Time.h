#pragma once
// Frame and physics time, in seconds. One clock for the whole process, advanced by the
// Engine; read anywhere.
namespace pw {

class Time {
public:
    // Scaled time of the current frame; inside FixedUpdate and contact handlers it is the
    // fixed step. 0 while the time scale is 0.
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since the engine started.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    // Physics step, 0.02 s (50 Hz).
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    // Longest frame the simulation will catch up on; longer frames are clipped so a stall
    // does not turn into a burst of physics steps.
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void setMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
    static long long frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }

    // Back to a fresh clock (new engine, tests).
    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime_ = 0.f;
    static inline float unscaledDeltaTime_ = 0.f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float timeScale_ = 1.f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float maximumDeltaTime_ = 1.f / 3.f;
    static inline long long frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

// Frame-rate target, screen sleep and full screen: set by the game, applied by the window each frame.
class Application {
public:
    // Frames per second the loop aims at; -1 is the platform default (the display's rate).
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    // kNeverSleep keeps the screen on; kSystemSetting leaves it to the system.
    static int sleepTimeout() { return sleepTimeout_; }
    static void setSleepTimeout(int value) { sleepTimeout_ = value; }
    // Asks the main loop to leave after this frame (as the player closing the app does).
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuitRequest() { quitRequested_ = false; }
    // The window covers the whole display (desktop resolution) when true.
    static bool fullScreen() { return fullScreen_; }
    static void setFullScreen(bool on) { fullScreen_ = on; }

private:
    static inline int targetFrameRate_ = -1;
    static inline int sleepTimeout_ = kSystemSetting;
    static inline bool quitRequested_ = false;
    static inline bool fullScreen_ = false;
};

}  // namespace pw
