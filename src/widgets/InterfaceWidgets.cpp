#include "widgets/InterfaceWidgets.h"

#include "widgets/AffordabilityMark.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/ShortfallFeedback.h"

namespace game::widgets {

pw::RectTransform* Box(pw::RectTransform& parent, std::string name, pw::Vec2 topLeft, pw::Vec2 size) {
    pw::RectTransform* rt = pw::ui::CreateRect(parent, std::move(name));
    rt->Place({0.f, 0.f}, topLeft, size);
    return rt;
}

pw::RectTransform* BoxFromRight(pw::RectTransform& parent, std::string name, pw::Vec2 topRight,
                                pw::Vec2 size) {
    pw::RectTransform* rt = pw::ui::CreateRect(parent, std::move(name));
    rt->Place({1.f, 0.f}, topRight, size);
    return rt;
}

pw::RectTransform* Row(pw::RectTransform& parent, std::string name, float top, float height, float inset) {
    pw::RectTransform* rt = pw::ui::CreateRect(parent, std::move(name));
    rt->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    rt->pivot = {0.5f, 0.f};
    rt->anchoredPosition = {0.f, top};
    rt->sizeDelta = {-2.f * inset, height};
    return rt;
}

pw::Image* Fill(pw::RectTransform& rt, pw::Color color, float cornerRadius) {
    auto* image = rt.gameObject().AddComponent<pw::Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

pw::Label* TextIn(pw::RectTransform& rt, std::string_view text, float fontSize, pw::Color color,
                  pw::TextAlignH align, bool bold) {
    auto* label = rt.gameObject().AddComponent<pw::Label>();
    label->style.fontSize = fontSize;
    label->style.color = color;
    label->style.bold = bold;
    label->style.alignH = align;
    label->style.autoSize = true;  // long numbers shrink rather than spill over
    label->style.minFontSize = fontSize * 0.6f;
    label->SetText(text);
    return label;
}

pw::Label* Text(pw::RectTransform& parent, std::string name, std::string_view text, pw::Vec2 topLeft,
                pw::Vec2 size, float fontSize, pw::Color color, pw::TextAlignH align, bool bold) {
    return TextIn(*Box(parent, std::move(name), topLeft, size), text, fontSize, color, align, bold);
}

pw::Button* MakeButton(pw::RectTransform& rt, pw::Color color, std::string_view caption, float fontSize) {
    Fill(rt, color, style::kCorner);
    auto* button = rt.gameObject().AddComponent<pw::Button>();
    pw::RectTransform* text = pw::ui::CreateRect(rt, "Text");
    text->Stretch(8.f, 4.f, 8.f, 4.f);
    TextIn(*text, caption, fontSize, style::kText, pw::TextAlignH::Center, true);
    return button;
}

pw::Button* CloseCross(pw::RectTransform& window, std::string name) {
    pw::RectTransform* rt = BoxFromRight(window, std::move(name), {-style::kMargin, style::kMargin},
                                         {style::kTouch, style::kTouch});
    pw::Button* close =
        MakeButton(*rt, style::kClose, "\xC3\x97", 34.f);  // a multiplication sign as the cross
    close->cancel = true;
    return close;
}

PriceButton MakePriceButton(pw::RectTransform& rt) {
    PriceButton out;
    out.background = Fill(rt, style::kBuy, style::kCorner);
    out.button = rt.gameObject().AddComponent<pw::Button>();
    // A price the wallet cannot pay stays readable: the grey button and red price say "not yet".
    out.button->disabledTint = pw::Color(0.9f, 0.9f, 0.9f, 0.9f);
    pw::RectTransform* text = pw::ui::CreateRect(rt, "Price");
    text->Stretch(8.f, 4.f, 8.f, 4.f);
    out.price = TextIn(*text, "", style::kButtonFont, style::kText, pw::TextAlignH::Center, true);
    out.price->style.wrap = false;  // icon and amount on one line: a long amount shrinks instead
    auto* mark = rt.gameObject().AddComponent<AffordabilityMark>();
    mark->background = out.background;
    mark->affordableColor = style::kBuy;
    // A tap on a price that cannot be paid says how much is missing, in the price's place.
    rt.gameObject().AddComponent<ShortfallFeedback>()->coveredPrice = &text->gameObject();
    return out;
}

}  // namespace game::widgets
