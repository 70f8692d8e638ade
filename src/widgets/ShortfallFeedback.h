#pragma once
// What a tap on a price the wallet cannot pay does: the price button shakes briefly and, over it,
// says how much is missing ("Need" above the amount) for a moment before it fades. On the button's
// own object; the cover is made the first time it is needed. A new tap restarts it with the new
// amount.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "widgets/Nudge.h"

namespace pw {
class Button;
class GameObject;
class CanvasGroup;
class Label;
class RectTransform;
struct PointerEventData;
}  // namespace pw

namespace game {

class ShortfallFeedback : public pw::Component {
public:
    static constexpr float kShowSeconds = 1.6f;  // the cover, its fade included
    static constexpr float kFadeSeconds = 0.35f;

    pw::GameObject* coveredPrice = nullptr;  // hidden under the cover (a dimmed button shows through)

    // `missing` is the amount as the price shows it (with its cash or gem icon).
    void Show(std::string_view missing);
    bool IsShowing() const { return left_ > 0.f; }
    const std::string& missingText() const { return missing_; }

    void Update() override;
    void OnDisable() override;

private:
    void Build();
    void Stop();

    pw::RectTransform* cover_ = nullptr;
    pw::CanvasGroup* group_ = nullptr;
    pw::Label* amount_ = nullptr;
    std::string missing_;
    float left_ = 0.f;     // seconds the cover still shows
    float elapsed_ = 0.f;  // since the tap
    SideShake shake_;
    bool tintSaved_ = false;  // the dimmed button's tint, lifted while the cover shows
    pw::Color savedTint_;
};

// Tells a tap on a button that is not interactable (a dimmed price) from a hold or a drag away:
// the pointer went down while the button could not be used and came up over it.
class UnaffordableTap {
public:
    void Down(const pw::Button* button);
    // True once for a tap that began on the dimmed button and ended over it.
    bool Up(const pw::Button* button, const pw::PointerEventData& d);
    void Cancel() { armed_ = false; }

private:
    bool armed_ = false;
};

// For a plain button that sells something (the buy panel's "Unlock"): a tap while it is dimmed
// shows the ShortfallFeedback on the same object with `missing()`, the amount as a price shows it,
// or nothing when it is empty. It is the button's pointer handler while enabled.
class ShortfallOnTap : public pw::Component, public pw::ButtonPointerHandler {
public:
    pw::Button* button = nullptr;
    std::function<std::string()> missing;

    void OnPointerDown(const pw::PointerEventData& d) override;
    void OnPointerUp(const pw::PointerEventData& d) override;
    void OnPointerExit(const pw::PointerEventData&) override {}

    void OnEnable() override;
    void OnDisable() override;

private:
    UnaffordableTap tap_;
};

}  // namespace game
