#pragma once
// The bonus panel: what the damage bonus and the gem bonus give, the time left on each and the claim
// button of the gem bonus. The damage bonus is permanent, so its button never takes a tap.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Button;
class Image;
class Label;
}  // namespace pw

namespace game {

class WatchAdPrefab : public pw::Component {
public:
    // The game has no advertising service on any platform: the panel says so, and that both
    // bonuses come without one.
    static constexpr const char* kNoAdvertsNote =
        "There is no advertising service here: no adverts are shown, and both bonuses are free.";
    static constexpr const char* kAlwaysOnCaption = "Bonus";
    static constexpr const char* kAlwaysOnText = "Always on";

    // ---- wired where the panel is laid out ----
    pw::Label* damageexplanationText = nullptr;
    pw::Label* damagetimeRemaining = nullptr;
    pw::Label* damagewatchAdButtonText = nullptr;
    pw::Label* damageTimeCaption = nullptr;  // optional: "Time left" over the damage bonus's time
    pw::Label* noAdvertsNote = nullptr;      // optional: kNoAdvertsNote
    pw::Label* gemexplanationText = nullptr;
    pw::Label* gemtimeRemaining = nullptr;
    pw::Label* gemwatchAdButtonText = nullptr;
    pw::Button* closeButton = nullptr;
    pw::Button* watchAdDamgeButton = nullptr;
    pw::Button* watchAdGemButton = nullptr;
    pw::Image* damageButtonImage = nullptr;  // backgrounds of the two buttons
    pw::Image* gemButtonImage = nullptr;
    pw::Color readyButtonColor = pw::Color::White();
    pw::Color notReadyButtonColor = pw::Color::White();

    void CloseWindow();
    void WatchGemBonusAd();
    void WatchDamageBonusAd();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace game
