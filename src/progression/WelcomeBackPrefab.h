#pragma once
// The welcome-back panel: how long the player was away and what that time paid (cash, blocks of the
// selected material and, when more than one, gems), with a note when the one-day cap cut the time.
// Pooled; both of its buttons return it to the pool. The texts are filled when it is shown, from the
// payment that was just made.
#include <string_view>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Label;
class RectTransform;
}  // namespace pw

namespace game {

class WelcomeBackPrefab : public pw::Component {
public:
    static constexpr std::string_view cappedText = "Earnings capped at 24 hours";

    pw::Button* closeButton = nullptr;
    pw::Button* collectButton = nullptr;
    pw::Label* welcomeBackText = nullptr;
    pw::Label* totalEarnings = nullptr;
    pw::Label* totalMaterialEarnings = nullptr;
    pw::Label* totalGemEarnings = nullptr;
    pw::GameObject* gemRow = nullptr;      // hidden when the gem line is not filled
    pw::GameObject* cappedNote = nullptr;  // shown only when the cap applied
    // The plate behind the earnings: shorter, and centred in its place, without the gem line.
    pw::RectTransform* earningsPlate = nullptr;
    float plateTop = 0.f;
    float plateHeight = 0.f;
    float gemLineHeight = 0.f;

    void CloseWindow();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
