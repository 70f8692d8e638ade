#pragma once
// Parsing of the text markup labels understand:
//   <sprite=N>           inline icon N (0 cash coin, 1 gem), as wide as a line is high
//   <color=#RRGGBB>      (also #RRGGBBAA, #RGB, or a name: red, green, blue, yellow, orange,
//   </color>              white, black, grey/gray, purple, cyan, magenta); nests
//   <b> </b>             bold; nests
//   <link=ID> </link>    the enclosed text and icons report ID when tapped; ID may be quoted
//   <br>, "\n"           line break; a tab shows as four spaces
// Anything else between '<' and '>' - an unknown tag, a bad value, a closing tag with nothing
// open - is shown as it is written. Unclosed tags run to the end of the text.
//
// The result is the visible text in one buffer and the runs that style it. Parsing again
// reuses the buffers, so re-parsing text of a similar length allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace pw {

struct TextRun {
    enum class Kind : std::uint8_t { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::uint32_t begin = 0;  // bytes into RichText::text (Text runs)
    std::uint32_t length = 0;
    bool bold = false;
    bool hasColor = false;  // false: the label's own colour
    Color color;
    int link = -1;    // index into the link ids, -1 when not in a link
    int sprite = -1;  // Sprite runs: the icon index
};

class RichText {
public:
    static constexpr int kSpriteCount = 2;  // 0 cash coin, 1 gem

    // With `markup` false the source is shown literally (newlines still break lines).
    void Parse(std::string_view source, bool markup = true);

    const std::string& text() const { return text_; }
    const std::vector<TextRun>& runs() const { return runs_; }
    int linkCount() const { return static_cast<int>(links_.size()); }
    std::string_view linkId(int index) const;
    std::string_view RunText(const TextRun& run) const {
        return std::string_view(text_).substr(run.begin, run.length);
    }

    // A colour value as written in a colour tag; false when it is not one.
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Style {
        bool hasColor;
        Color color;
        int bold;
        int link;
    };
    void Append(std::string_view visible, const Style& style);
    void AppendBreak(const Style& style);
    bool ApplyTag(std::string_view tag, Style& style);

    std::string text_;
    std::vector<TextRun> runs_;
    std::string linkChars_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links_;  // ranges of linkChars_
    std::vector<Color> colorStack_;
    std::vector<int> linkStack_;
};

}  // namespace pw
