// Markup parsing into runs, line layout, and links under a tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextBlock.h"

namespace {

using pw::RichText;
using pw::TextRun;

// Runs written compactly: "T:text", "S:n" (sprite), "BR"; with "+b" for bold, "#rrggbb" for a
// colour and "@id" for a link.
std::vector<std::string> Describe(const RichText& rt) {
    std::vector<std::string> out;
    for (const TextRun& r : rt.runs()) {
        std::string s;
        if (r.kind == TextRun::Kind::Text) s = "T:" + std::string(rt.RunText(r));
        if (r.kind == TextRun::Kind::Sprite) s = "S:" + std::to_string(r.sprite);
        if (r.kind == TextRun::Kind::LineBreak) s = "BR";
        if (r.bold) s += "+b";
        if (r.hasColor) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(r.color.r * 255 + .5f),
                          static_cast<int>(r.color.g * 255 + .5f), static_cast<int>(r.color.b * 255 + .5f));
            s += hex;
        }
        if (r.link >= 0) s += "@" + std::string(rt.linkId(r.link));
        out.push_back(s);
    }
    return out;
}

TEST(RichTextTest, ParsesSpritesColoursBoldLinksAndBreaks) {
    struct Case {
        const char* source;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"<sprite=0>1.5K", {"S:0", "T:1.5K"}},
        {"Gems <sprite=1> 20", {"T:Gems ", "S:1", "T: 20"}},
        {"<color=#FF8000>hot</color> cold", {"T:hot#ff8000", "T: cold"}},
        {"<color=red>a<color=#00ff00>b</color>c</color>", {"T:a#ff0000", "T:b#00ff00", "T:c#ff0000"}},
        {"<b>bold <color=blue>both</color></b>", {"T:bold +b", "T:both+b#0000ff"}},
        {"read the <link=privacy><color=#0000FF>Policy</color></link>.",
         {"T:read the ", "T:Policy#0000ff@privacy", "T:."}},
        {"<link=\"https://x.test/a b\">go</link>", {"T:go@https://x.test/a b"}},
        {"one<br>two\nthree", {"T:one", "BR", "T:two", "BR", "T:three"}},
        {"\tAccept", {"T:    Accept"}},
        {"<link=a><sprite=0></link>", {"S:0@a"}},
        // Unknown, malformed and unmatched tags stay as written.
        {"a <i>b</i>", {"T:a <i>b</i>"}},
        {"<color=#GGHHII>x</color>", {"T:<color=#GGHHII>x</color>"}},
        {"<sprite=7>", {"T:<sprite=7>"}},
        {"<sprite=>", {"T:<sprite=>"}},
        {"</b>x", {"T:</b>x"}},
        {"<link=>x", {"T:<link=>x"}},
        {"2 < 3 and 5 > 4", {"T:2 < 3 and 5 > 4"}},
        {"<<b>x</b>", {"T:<", "T:x+b"}},
        {"unclosed <b", {"T:unclosed <b"}},
        {"<b>runs to the end", {"T:runs to the end+b"}},
    };
    RichText rt;
    for (const Case& c : cases) {
        rt.Parse(c.source);
        EXPECT_EQ(Describe(rt), c.runs) << c.source;
    }
    rt.Parse("<b>plain</b>", false);
    EXPECT_EQ(Describe(rt), (std::vector<std::string>{"T:<b>plain</b>"})) << "markup off";
}

TEST(RichTextTest, LinesBreakAtSpacesKeepIconsWithTheirNumbersAndAlign) {
    // The estimate measurer: 0.55 * size per character; size 20 -> 11 px a character.
    pw::TextBlock block;
    pw::TextFormat f;
    f.fontSize = 20.f;
    f.alignH = pw::TextAlignH::Left;
    f.alignV = pw::TextAlignV::Top;
    block.SetText("aaaa bbbb cccc");  // 4 chars = 44 px a word
    block.Layout(f, {100, 200});
    EXPECT_EQ(block.lineCount(), 2);  // "aaaa bbbb" is 99 px; "cccc" wraps
    ASSERT_EQ(block.pieces().size(), 2u) << "one piece per run and line";
    EXPECT_FLOAT_EQ(block.pieces()[1].box.x, 0.f);
    EXPECT_FLOAT_EQ(block.pieces()[1].box.y, block.lineHeight());

    // The icon and its amount stay on one line.
    block.SetText("aaaaaa <sprite=0>99");  // 66 px, then 23 + 22 px together
    block.Layout(f, {100, 200});
    EXPECT_EQ(block.lineCount(), 2);
    EXPECT_FLOAT_EQ(block.pieces()[1].box.x, 0.f);
    EXPECT_FLOAT_EQ(block.pieces()[1].box.w, 20.f * pw::TextBlock::kSpriteWidth);

    // A word wider than the line breaks between characters.
    block.SetText("abcdefghijklmnop");  // 176 px
    block.Layout(f, {100, 200});
    EXPECT_EQ(block.lineCount(), 2);

    // A file name breaks after its last '.', '-', '_' or '/' that fits, and such a break does not
    // make a shrinking text smaller: the name stays at the text's size.
    f.autoSize = true;
    f.minFontSize = 8.f;
    block.SetText("save.ws.damaged-2026");  // "save.ws." 88 px, "damaged-" 88 px, "2026" 44 px
    block.Layout(f, {100, 200});
    EXPECT_EQ(block.lineCount(), 3);
    EXPECT_FLOAT_EQ(block.fontSize(), 20.f);
    ASSERT_EQ(block.pieces().size(), 3u);
    EXPECT_FLOAT_EQ(block.pieces()[0].box.w, 88.f);
    EXPECT_FLOAT_EQ(block.pieces()[1].box.w, 88.f);
    f.autoSize = false;

    // Centred lines, and shrinking to fit.
    f.alignH = pw::TextAlignH::Center;
    block.SetText("abcd");
    block.Layout(f, {100, 200});
    EXPECT_FLOAT_EQ(block.pieces()[0].box.x, (100.f - 44.f) * 0.5f);
    f.wrap = false;
    f.autoSize = true;
    f.minFontSize = 8.f;
    block.SetText("abcdefghijklmnop");
    block.Layout(f, {100, 200});
    EXPECT_LE(block.contentSize().x, 100.f);
    EXPECT_LT(block.fontSize(), 20.f);
    EXPECT_GE(block.fontSize(), 8.f);
}

class LabelLinkTest : public uitest::UiFixture {};

TEST_F(LabelLinkTest, TapOnLinkedTextReportsItsId) {
    auto* label = pw::ui::CreateLabel(root(), "Consent", "", 20.f);
    PlaceAt(*label->rectTransform(), {0, 0}, {540, 100});
    label->style.alignH = pw::TextAlignH::Left;
    label->style.alignV = pw::TextAlignV::Top;
    // 11 px a character: "See " is 0..44, "Privacy" 44..121, " or " to 165, "Terms" to 220.
    label->SetText("See <link=privacy>Privacy</link> or <link=terms>Terms</link>");
    const float mid = label->Layout().lineHeight() * 0.5f;
    EXPECT_EQ(label->LinkAt({20, mid}), "");
    EXPECT_EQ(label->LinkAt({60, mid}), "privacy");
    EXPECT_EQ(label->LinkAt({140, mid}), "");
    EXPECT_EQ(label->LinkAt({200, mid}), "terms");
    EXPECT_EQ(label->LinkAt({200, 90}), "") << "below the line";

    std::vector<std::string> clicked;
    label->onLinkClicked.AddListener([&](std::string_view id) { clicked.emplace_back(id); });
    EXPECT_TRUE(Tap({60, mid}));
    EXPECT_TRUE(Tap({140, mid})) << "a label with links covers its rect";
    EXPECT_EQ(clicked, (std::vector<std::string>{"privacy"}));

    // Moved and scaled with its window, the links move along.
    label->rectTransform()->anchoredPosition = {100, 200};
    EXPECT_EQ(label->LinkAt({160, 200 + mid}), "privacy");

    label->SetText("no links here");
    EXPECT_FALSE(Tap({60, 200 + mid})) << "a plain label lets taps through";
}

}  // namespace
