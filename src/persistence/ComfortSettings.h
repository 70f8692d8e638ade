#pragma once
// Comfort settings of this device: interface scale, reduced motion and the affordability shape
// on buy buttons. They belong to the player's screen and eyes, not to the game, so they live in
// the preferences store rather than the save (an imported or cloud save leaves them alone).
// Every setter stores the value, writes the store and applies it at once.
namespace game {

class ComfortSettings {
public:
    ComfortSettings() = delete;

    // Interface scale in percent, in steps of kScaleStep between kScaleMin and kScaleMax.
    static constexpr int kScaleMin = 75;
    static constexpr int kScaleMax = 150;
    static constexpr int kScaleStep = 5;
    static constexpr int kScaleDefault = 100;

    static constexpr const char* kScaleKey = "comfortInterfaceScale";
    static constexpr const char* kReducedMotionKey = "comfortReducedMotion";
    static constexpr const char* kAffordabilityShapesKey = "comfortAffordabilityShapes";

    // A stored value outside the range (edited by hand) reads as the nearest step inside it.
    static int InterfaceScalePercent();
    static void SetInterfaceScalePercent(int percent);
    // `percent` snapped to the nearest step and clamped to the range.
    static int ClampScale(int percent);

    // No shaking, no moving screen, floating texts fade where they appear, fewer particles.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);

    // Buy buttons show a tick or a lock beside their price, so affordability does not rest on
    // telling green from grey.
    static bool AffordabilityShapes();
    static void SetAffordabilityShapes(bool on);

    // Pushes the stored interface scale to the interface (at start-up and after a change).
    static void ApplyInterfaceScale();
    // Everything that lives outside a single screen (interface scale, window transitions): at
    // start-up and whenever the preferences were loaded again.
    static void ApplyAll();
};

}  // namespace game
