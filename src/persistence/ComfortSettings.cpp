/*
 * Reads and writes the comfort settings straight through the preferences store, with no copy held
 * here. Setters store first and apply afterwards, because applying the scale reads the stored
 * value back.
 */
#include "persistence/ComfortSettings.h"

#include <algorithm>

#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/WindowToggle.h"

namespace game {

int ComfortSettings::ClampScale(int percent) {
    const int clamped = std::clamp(percent, kScaleMin, kScaleMax);
    // Adding half a step before the integer division rounds to the nearest step: 87 gives (12 + 2)
    // / 5 = 2 steps, so 85, while 88 gives 15 / 5 = 3 steps, so 90.
    const int steps = (clamped - kScaleMin + kScaleStep / 2) / kScaleStep;
    return std::min(kScaleMin + steps * kScaleStep, kScaleMax);
}

int ComfortSettings::InterfaceScalePercent() {
    return ClampScale(pw::Preferences::GetInt(kScaleKey, kScaleDefault));
}

void ComfortSettings::SetInterfaceScalePercent(int percent) {
    pw::Preferences::SetInt(kScaleKey, ClampScale(percent));
    pw::Preferences::Save();
    ApplyInterfaceScale();
}

bool ComfortSettings::ReducedMotion() {
    return pw::Preferences::GetInt(kReducedMotionKey, 0) != 0;
}

void ComfortSettings::SetReducedMotion(bool on) {
    pw::Preferences::SetInt(kReducedMotionKey, on ? 1 : 0);
    pw::Preferences::Save();
    // Inverted: reduced motion on means the windows' scale transitions are off.
    pw::WindowToggle::SetScaleTransitions(!on);
}

bool ComfortSettings::AffordabilityShapes() {
    return pw::Preferences::GetInt(kAffordabilityShapesKey, 0) != 0;
}

void ComfortSettings::SetAffordabilityShapes(bool on) {
    pw::Preferences::SetInt(kAffordabilityShapesKey, on ? 1 : 0);
    pw::Preferences::Save();
}

void ComfortSettings::ApplyInterfaceScale() {
    pw::Canvas::SetInterfaceScale(static_cast<float>(InterfaceScalePercent()) / 100.f);
}

void ComfortSettings::ApplyAll() {
    ApplyInterfaceScale();
    pw::WindowToggle::SetScaleTransitions(!ReducedMotion());
}

}  // namespace game
