#include "interface/BuyAmountSwitch.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "progression/UpgradeOptionPrefab.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"

namespace game {

using Amount = UpgradeOptionPrefab::BuyAmount;

void BuyAmountSwitch::OnEnable() {
    constexpr Amount kAmounts[] = {Amount::One, Amount::Ten, Amount::Max};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            buttons[i]->onClick.AddListener([a = kAmounts[i]] { UpgradeOptionPrefab::Amount() = a; });
    Update();
}

void BuyAmountSwitch::Update() {
    const auto chosen = static_cast<std::size_t>(UpgradeOptionPrefab::Amount());
    for (std::size_t i = 0; i < backgrounds.size(); ++i)
        if (backgrounds[i]) backgrounds[i]->color = i == chosen ? onColor : offColor;
}

void BuyAmountSwitch::OnDisable() {
    for (pw::Button* b : buttons)
        if (b) b->onClick.RemoveAllListeners();
}

BuyAmountSwitch* BuildBuyAmountSwitch(pw::RectTransform& parent, float top) {
    using namespace style;
    constexpr float kWidth = 58.f, kHeight = 34.f, kGap = 6.f;
    pw::RectTransform* rt = widgets::BoxFromRight(parent, "BuyAmountSwitch", {-kMargin, top},
                                                  {3.f * kWidth + 2.f * kGap, kHeight});
    rt->gameObject().SetActive(false);  // wired before its OnEnable runs
    auto* sw = rt->gameObject().AddComponent<BuyAmountSwitch>();
    sw->onColor = kFooterButtonOpen;
    sw->offColor = kFooterButton;
    const char* names[] = {"BuyOneButton", "BuyTenButton", "BuyMaxButton"};
    const char* captions[] = {
        "\xC3\x97"
        "1",
        "\xC3\x97"
        "10",
        "Max"};
    for (std::size_t i = 0; i < 3; ++i) {
        pw::RectTransform* b =
            widgets::Box(*rt, names[i], {static_cast<float>(i) * (kWidth + kGap), 0.f}, {kWidth, kHeight});
        sw->buttons[i] = widgets::MakeButton(*b, kFooterButton, captions[i], kCaptionFont);
        sw->backgrounds[i] = b->gameObject().GetComponent<pw::Image>();
        if (auto* label = b->gameObject().GetComponentInChildren<pw::Label>()) label->style.wrap = false;
    }
    rt->gameObject().SetActive(true);
    return sw;
}

}  // namespace game
