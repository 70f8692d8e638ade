#pragma once
// The note that follows an element bought in the element panels (or from the next-unlock row). The
// new element is equipped at once; this says what that changed with today's levels and offers the
// way back in one tap:
//
//   material  the new block health against the old, the cash a piece pays against the old, and how
//             long the teeth take over one block at the damage the grinders deal now (or that the
//             block is too hard for them); "Clear the field" while old pieces still fill it, so the
//             new material shows at once;
//   teeth     the new damage per second of contact against the old.
//
// "Switch back" equips the element used before. The note closes by itself after kShowSeconds, with
// its close button, or with Escape. It sits over the footer, so it never covers the field or a panel.
#include <string>

#include "balance/ElementType.h"
#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Label;
class RectTransform;
}  // namespace pw

namespace game {

class UnlockNotice : public pw::Component {
public:
    static inline UnlockNotice* Instance = nullptr;
    static constexpr float kShowSeconds = 12.f;
    // A block the teeth need longer than this for is "too hard for your teeth".
    static constexpr double kTooHardSeconds = 120.0;

    // ---- wired where the interface is laid out ----
    pw::GameObject* box = nullptr;
    pw::Label* title = nullptr;
    pw::Label* body = nullptr;
    pw::Button* switchBack = nullptr;
    pw::Button* clearField = nullptr;
    pw::Button* close = nullptr;

    bool IsShown() const;
    // What the note says for a change of material or teeth (for tests and the log).
    // `other` names the element compared with: "was" after the change, "now" before a purchase.
    static std::string MaterialText(ElementType before, ElementType now, double damagePerSecond,
                                    const char* other = "was");
    static std::string TeethText(double damageBefore, double damageNow, const char* other = "was");
    // Before a purchase: what the element would do with today's levels, against what is used now.
    static std::string MaterialPreview(ElementType candidate);
    static std::string TeethPreview(ElementType candidate);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void MaterialPurchased();
    void MaterialChanged();
    void GrinderPurchased();
    void GrinderChanged();
    // Shows the note of a material (else of teeth), with "Clear the field" when `offerClear`.
    void Show(bool material, const std::string& heading, const std::string& text, bool offerClear);
    void Hide();
    void SwitchBack();
    void ClearTheField();

    enum class Pending { None, Material, Grinder };
    Pending pending_ = Pending::None;
    bool materialShown_ = true;  // the note shown is of a material (else of teeth)
    ElementType previous_ = ElementType::Graphite;
    double damageBefore_ = 0.0;
    float shownFor_ = -1.f;
};

// Builds the note under the canvas root, above the panels.
UnlockNotice* BuildUnlockNotice(pw::RectTransform& canvasRoot);

}  // namespace game
