/*
 * Sizes are clamped on both ways through the preferences, when stored and again when read back, so
 * a stored value out of range cannot reach the window.
 */
#include "app/WindowSize.h"

#include <algorithm>

#include "platform/storage/Preferences.h"

namespace app {

WindowSize SaneWindowSize(WindowSize size) {
    // One bad side discards the pair: 0 by 700 gives 540 by 960, not a clamped 0 beside the 700.
    if (size.width <= 0 || size.height <= 0) return kDefaultWindowSize;
    return {std::clamp(size.width, kSmallestWindowSize.width, kLargestWindowSize.width),
            std::clamp(size.height, kSmallestWindowSize.height, kLargestWindowSize.height)};
}

WindowSize RememberedWindowSize() {
    if (!pw::Preferences::HasKey(kWindowWidthKey) || !pw::Preferences::HasKey(kWindowHeightKey))
        return kDefaultWindowSize;
    return SaneWindowSize(
        {pw::Preferences::GetInt(kWindowWidthKey), pw::Preferences::GetInt(kWindowHeightKey)});
}

void RememberWindowSize(WindowSize size) {
    const WindowSize sane = SaneWindowSize(size);
    pw::Preferences::SetInt(kWindowWidthKey, sane.width);
    pw::Preferences::SetInt(kWindowHeightKey, sane.height);
}

}  // namespace app
