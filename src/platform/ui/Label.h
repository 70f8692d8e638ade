#pragma once
// A text label over the object's rect, with the markup of RichText: inline cash and gem
// icons, colours, bold, links and line breaks. Labels refreshed every frame from shared
// text buffers cost a comparison while the text stays the same.
//
// A label with links takes taps: a tap on linked text runs onLinkClicked with the link id.
#include <string>
#include <string_view>

#include "platform/ui/TextBlock.h"
#include "platform/ui/UiPainter.h"

namespace pw {

class Label : public UiBehaviour {
public:
    TextFormat style;
    bool raycastTarget = false;  // blocks taps even without links
    UiEvent<std::string_view> onLinkClicked;

    void SetText(std::string_view text) {
        if (block_.SetText(text)) block_.EnsureParsed(style.richText);
    }
    const std::string& text() const { return block_.text(); }

    // Style shorthands.
    void SetFontSize(float size) { style.fontSize = size; }
    void SetColor(Color c) { style.color = c; }
    void SetAlignment(TextAlignH h, TextAlignV v = TextAlignV::Middle) {
        style.alignH = h;
        style.alignV = v;
    }

    // The link id under a point in canvas pixels, or empty.
    std::string_view LinkAt(Vec2 canvasPoint);
    // Lays the text out for the current rect now (normally done when drawn).
    const TextBlock& Layout();

    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    bool RaycastHit(Vec2 point, const Rect& rect) const override;
    bool TakesPress() const override { return block_.hasLinks(); }
    void OnPointerClick(const PointerEventData& d) override;

private:
    TextBlock block_;
};

}  // namespace pw
