#pragma once
// The window's size between runs. The last size the player gave the window is kept in the
// preferences store of the data folder (window units) and the next start opens with it;
// --size wins over it. Stored values outside the sane range are pulled back into it, and
// a missing or broken pair gives the default.

#include "platform/render/RenderDevice.h"

namespace app {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

inline constexpr WindowSize kDefaultWindowSize{540, 960};
// A quarter of the canvas's width and height at least (the window cannot be dragged smaller),
// and no larger than --size accepts.
inline constexpr WindowSize kSmallestWindowSize{pw::RenderDevice::kMinWindowWidth,
                                                pw::RenderDevice::kMinWindowHeight};
inline constexpr WindowSize kLargestWindowSize{8192, 8192};

inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";

// Pulled into [kSmallestWindowSize, kLargestWindowSize]; a side of 0 or less: the default.
WindowSize SaneWindowSize(WindowSize size);

// The remembered size, or the default when none is stored.
WindowSize RememberedWindowSize();
// Keeps `size` in the preferences (in memory; written with the next Preferences::Save).
void RememberWindowSize(WindowSize size);

}  // namespace app
