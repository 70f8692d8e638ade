#pragma once
// The first row of an element panel once the chosen element's three upgrades are all at their
// maximum: the next element to unlock in the panel's role, its colour, a padlock and its price on a
// price button. The panel grows by the row's height and its option rows move down under it; the row
// hides again (and the panel shrinks back) when an upgrade is no longer at its maximum, when the buy
// panel covers the options, or when every element is owned. A tap on the price unlocks the element
// and hands it to `onUnlocked` (the panel chooses it); a tap the wallet cannot pay shakes the price.
// The component sits on the panel's root, which stays active, and switches the row object.
//
// Under the name, a line of its own says when the price is paid at today's income (the field's
// cash a second over the last minute) and what holds that income back now: the tooth damage
// while most tooth contacts only wear pieces down, else the field's throughput (spawning,
// falling, the way out). The component adds that line to the row when the layout has none.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/Guidance.h"
#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiPainter.h"
#include "widgets/ShortfallFeedback.h"

namespace pw {
class GameObject;
class Image;
class Label;
class RectTransform;
}  // namespace pw

namespace game {

// A padlock over the object's rect.
class PadlockIcon : public pw::UiBehaviour {
public:
    pw::Color color = pw::Color::Hex(0xA3ADC2);
    void Paint(pw::UiPainter& painter, const pw::PaintContext& ctx) override;
};

class NextUnlockRow : public pw::Component, public pw::ButtonPointerHandler {
public:
    // ---- wired where the panel is laid out ----
    UnlockRole role = UnlockRole::Material;
    pw::GameObject* row = nullptr;              // the row itself, shown and hidden
    pw::RectTransform* panel = nullptr;         // grows while the row shows
    std::vector<pw::RectTransform*> belowRows;  // move down while the row shows
    float shift = 0.f;                          // the row's height and its spacing
    pw::GameObject* buyPanel = nullptr;         // while shown, the row is not
    pw::Image* swatch = nullptr;
    pw::Label* elementName = nullptr;
    pw::Button* unlockButton = nullptr;
    pw::Image* buttonBackground = nullptr;
    pw::Label* price = nullptr;
    pw::Label* timeToAfford = nullptr;  // "Affordable in 3 min 20 s"; added in Awake when unset
    pw::Label* incomeLimit = nullptr;   // "Limit: tooth damage"
    pw::Color affordableColor = pw::Color::Hex(0x3FAE5A);
    pw::Color unaffordableColor = pw::Color::Hex(0x4A5060);
    pw::Color affordableCostColor = pw::Color::White();
    pw::Color unaffordableCostColor = pw::Color::Hex(0xFF9C9C);
    std::function<void(ElementType)> onUnlocked;

    bool IsShown() const { return shown_; }
    const std::optional<NextUnlock>& next() const { return next_; }

    // Shows or hides the row for the save as it is now (Update does this every frame).
    void Refresh();
    void Unlock();

    void OnPointerDown(const pw::PointerEventData& d) override;
    void OnPointerUp(const pw::PointerEventData& d) override;
    void OnPointerExit(const pw::PointerEventData&) override {}

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The texts of the two lines for a price, a wallet and an income (cash a second).
    static std::string TimeToAffordText(double price, double cash, double income);
    static std::string IncomeLimitText(bool toothDamage);
    // True when more than half of the contacts that grind the selected material's block into
    // its smallest pieces are spent wearing pieces down rather than splitting them.
    static bool ToothDamageLimits();

private:
    void SetShown(bool shown);
    void AddDetailLine();

    bool shown_ = false;
    float restHeight_ = 0.f;  // the panel's height without the row
    std::optional<NextUnlock> next_;
    UnaffordableTap tap_;
};

}  // namespace game
