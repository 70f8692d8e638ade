#pragma once
// A block of (rich) text laid out in a rect: line breaking at spaces, alignment, optional
// shrinking to fit, inline icons, link hit tests and drawing. Labels, dropdowns and input
// fields draw their text with one.
//
// Setting the same text again costs a comparison: parsing and layout are redone only when
// the text, the rect size, a style value or the text measurer changed, and both reuse
// their buffers, so a label refreshed every frame with text of a steady length does not
// allocate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/UiPainter.h"

namespace pw {

struct TextFormat {
    float fontSize = 28.f;  // canvas pixels
    bool bold = false;
    Color color = Color::White();
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Middle;
    bool wrap = true;       // break lines to the rect width
    bool richText = true;   // markup tags apply
    bool autoSize = false;  // shrink down to minFontSize until the text fits the rect
    float minFontSize = 12.f;
    bool operator==(const TextFormat&) const = default;
};

// One laid-out piece: a stretch of one run on one line, or one icon. Positions are relative
// to the top left of the block's rect, in canvas pixels before any scaling.
struct TextPiece {
    Rect box;
    std::uint32_t begin = 0, length = 0;  // bytes of the visible text (text pieces)
    int run = 0;                          // index into the runs
};

class TextBlock {
public:
    // Returns true if the text changed.
    bool SetText(std::string_view text);
    const std::string& text() const { return source_; }

    // Parses the text if it changed (Layout does this too).
    void EnsureParsed(bool richText);
    // Lays out for a rect size (no work if nothing changed since the last call).
    void Layout(const TextFormat& style, Vec2 rectSize);
    // Draws at a frame (the owner's): pieces are mapped through it, so a scaled window
    // scales its text with it. `base` is the colour of text without a colour tag.
    void Paint(UiPainter& painter, const PaintContext& ctx, Color base) const;

    // Link id under a point given relative to the rect's top left; empty when none.
    std::string_view LinkAt(Vec2 local) const;
    bool hasLinks() const { return parsed_.linkCount() > 0; }

    // Results of the last Layout.
    float fontSize() const { return usedSize_; }
    float lineHeight() const { return lineHeight_; }
    Vec2 contentSize() const { return content_; }
    int lineCount() const { return lines_; }
    // The last Layout had to break a word between characters (it did not fit one line).
    bool splitWord() const { return splitWord_; }
    const std::vector<TextPiece>& pieces() const { return pieces_; }
    const RichText& parsed() const { return parsed_; }

    // Width an icon takes, relative to the font size.
    static constexpr float kSpriteWidth = 1.15f;
    // Draws icon 0 (cash coin) or 1 (gem) filling `box` (centred, square).
    static void PaintSprite(UiPainter& painter, int sprite, const Rect& box, const PaintContext& ctx);

private:
    struct Atom {
        enum class Kind : std::uint8_t { Word, Space, Sprite, Break };
        Kind kind;
        int run;
        std::uint32_t begin, length;
        float width;
    };
    void BuildAtoms(float size, TextMeasurer& m);
    // Breaks into lines at `size`; returns the content size.
    Vec2 Flow(float size, float maxWidth, TextMeasurer& m);
    void Align(const TextFormat& style, Vec2 rectSize);

    std::string source_;
    RichText parsed_;
    std::vector<Atom> atoms_;
    std::vector<TextPiece> pieces_;
    std::vector<float> lineWidths_;
    std::vector<std::uint32_t> lineStarts_;  // first piece of each line
    bool parseDirty_ = true;
    bool layoutDirty_ = true;
    bool parsedRich_ = true;
    TextFormat laidStyle_;
    Vec2 laidSize_{-1.f, -1.f};
    unsigned laidGeneration_ = 0;
    float usedSize_ = 0.f;
    float lineHeight_ = 0.f;
    Vec2 content_{0.f, 0.f};
    bool splitWord_ = false;  // the last Flow broke a word between characters
    int lines_ = 0;
};

}  // namespace pw
