#pragma once
// Small builders of the game scene's interface: rects placed by their top-left corner, labels,
// buttons and the price button of the option rows. Every object gets the name it is found by in
// scripts and tests.
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/ui/UiTypes.h"

namespace pw {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace pw

namespace game::widgets {

// A child rect of fixed size with its top-left corner at `topLeft` of the parent's rect.
pw::RectTransform* Box(pw::RectTransform& parent, std::string name, pw::Vec2 topLeft, pw::Vec2 size);
// The same measured from the parent's top-right corner (`topRight.x` <= 0 moves left).
pw::RectTransform* BoxFromRight(pw::RectTransform& parent, std::string name, pw::Vec2 topRight,
                                pw::Vec2 size);
// A rect spanning the parent's width less `inset` on each side, `height` tall, its top at `top`.
pw::RectTransform* Row(pw::RectTransform& parent, std::string name, float top, float height, float inset);

pw::Image* Fill(pw::RectTransform& rt, pw::Color color, float cornerRadius = 0.f);
pw::Label* Text(pw::RectTransform& parent, std::string name, std::string_view text, pw::Vec2 topLeft,
                pw::Vec2 size, float fontSize, pw::Color color, pw::TextAlignH align = pw::TextAlignH::Left,
                bool bold = false);
// A label filling `rt`.
pw::Label* TextIn(pw::RectTransform& rt, std::string_view text, float fontSize, pw::Color color,
                  pw::TextAlignH align = pw::TextAlignH::Center, bool bold = false);

pw::Button* MakeButton(pw::RectTransform& rt, pw::Color color, std::string_view caption, float fontSize);

// The red cross in a window's top right corner; it is the window's cancel button, so desktop
// Escape presses it.
pw::Button* CloseCross(pw::RectTransform& window, std::string name);

// A buy button whose caption is the price: the button, its background and its price label. A tap the
// wallet cannot pay is answered by its ShortfallFeedback.
struct PriceButton {
    pw::Button* button = nullptr;
    pw::Image* background = nullptr;
    pw::Label* price = nullptr;
};
PriceButton MakePriceButton(pw::RectTransform& rt);

}  // namespace game::widgets
