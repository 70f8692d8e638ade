/*
 * Turns source text into positioned pieces and draws them. Layout parses if needed, cuts the runs
 * into measured words, spaces, icons and breaks, flows these into lines, repeats that at smaller
 * sizes when auto-sizing, and finally shifts the lines into alignment. Painting and link tests
 * read only the stored result. Pieces refer to the parsed text and runs by index, so a fresh parse
 * must be followed by a Layout before either is used.
 */
#include "platform/ui/TextBlock.h"

#include <algorithm>
#include <limits>

namespace pw {
namespace {

// Length of the UTF-8 sequence that starts with byte `c` (1 for stray continuation bytes).
size_t CodePointLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Share of the free space that goes before the content: with 100 to spare, centring puts 50 in
// front.
float AlignFactor(TextAlignH a) {
    return a == TextAlignH::Left ? 0.f : a == TextAlignH::Center ? 0.5f : 1.f;
}
float AlignFactor(TextAlignV a) {
    return a == TextAlignV::Top ? 0.f : a == TextAlignV::Middle ? 0.5f : 1.f;
}

}  // namespace

// Only marks the text as changed. The old parse and pieces stay usable together until the next
// parse.
bool TextBlock::SetText(std::string_view text) {
    if (text == source_) return false;
    source_.assign(text.data(), text.size());  // keeps the capacity it has
    parseDirty_ = true;
    return true;
}

void TextBlock::EnsureParsed(bool richText) {
    // The markup switch counts as a change too, since the same source gives different runs with
    // and without it.
    if (!parseDirty_ && richText == parsedRich_) return;
    parsed_.Parse(source_, richText);
    parseDirty_ = false;
    parsedRich_ = richText;
    layoutDirty_ = true;
}

void TextBlock::Layout(const TextFormat& style, Vec2 rectSize) {
    const unsigned generation = TextMeasurerGeneration();
    // Has to come before the check below, because a new parse is what sets layoutDirty_.
    EnsureParsed(style.richText);
    if (!layoutDirty_ && style == laidStyle_ && rectSize == laidSize_ && generation == laidGeneration_)
        return;
    layoutDirty_ = false;
    // Stored before the passes below run, as they read the label's bold flag from laidStyle_.
    laidStyle_ = style;
    laidSize_ = rectSize;
    laidGeneration_ = generation;

    TextMeasurer& m = CurrentTextMeasurer();
    // Infinity makes every width comparison in Flow succeed, so without wrapping only explicit
    // breaks start a line.
    const float maxWidth = style.wrap ? std::max(rectSize.x, 1.f) : std::numeric_limits<float>::infinity();
    float size = std::max(style.fontSize, 1.f);
    // Capped at the starting size, so a minimum of 12 never enlarges a 10 pixel font.
    const float minSize = std::min(std::max(style.minFontSize, 1.f), size);
    for (;;) {
        // Atom widths depend on the font size, so each attempt measures again.
        BuildAtoms(size, m);
        splitWord_ = false;
        content_ = Flow(size, maxWidth, m);
        if (!style.autoSize || size <= minSize) break;
        // Shrinking goes on while a word had to be split, as long as it may: "Mate / rial" reads
        // worse than a smaller "Material".
        if (content_.y <= rectSize.y + 0.5f && content_.x <= rectSize.x + 0.5f && !splitWord_) break;
        // Steps by 5%, but by at least 1: 40 goes to 38, then 36.1. Clamping to the minimum lets
        // the check above end the loop.
        size = std::max(minSize, size - std::max(1.f, size * 0.05f));
    }
    usedSize_ = size;
    Align(style, rectSize);
}

void TextBlock::BuildAtoms(float size, TextMeasurer& m) {
    atoms_.clear();
    const std::string& text = parsed_.text();
    const auto& runs = parsed_.runs();
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        const int ri = static_cast<int>(r);
        if (run.kind == TextRun::Kind::LineBreak) {
            atoms_.push_back({Atom::Kind::Break, ri, run.begin, 0, 0.f});
            continue;
        }
        if (run.kind == TextRun::Kind::Sprite) {
            atoms_.push_back({Atom::Kind::Sprite, ri, run.begin, 0, size * kSpriteWidth});
            continue;
        }
        const bool bold = run.bold || laidStyle_.bold;
        std::uint32_t i = run.begin;
        const std::uint32_t end = run.begin + run.length;
        // Cuts the run into alternating stretches of spaces and other characters: "Hi  there"
        // gives a word of 2 bytes, a space of 2 and a word of 5. A word that changes style midway
        // becomes two Word atoms with no Space between, which Flow uses to keep them together.
        while (i < end) {
            const bool space = text[i] == ' ';
            std::uint32_t j = i;
            while (j < end && (text[j] == ' ') == space) ++j;
            const std::string_view part(text.data() + i, j - i);
            atoms_.push_back(
                {space ? Atom::Kind::Space : Atom::Kind::Word, ri, i, j - i, m.Width(part, size, bold)});
            i = j;
        }
    }
}

Vec2 TextBlock::Flow(float size, float maxWidth, TextMeasurer& m) {
    pieces_.clear();
    lineWidths_.clear();
    lineStarts_.clear();
    lineHeight_ = m.LineHeight(size);
    const std::string& text = parsed_.text();
    // x is where the next atom goes, including spaces passed so far; ink is the right end of the
    // last visible piece. Lines are measured by ink, so trailing spaces do not shift centred or
    // right-aligned text.
    float x = 0.f, ink = 0.f;
    int line = 0;
    bool wrappedStart = false;  // the line began by wrapping: leading spaces vanish
    lineStarts_.push_back(0);

    auto newLine = [&](bool wrapped) {
        lineWidths_.push_back(ink);
        ++line;
        x = ink = 0.f;
        wrappedStart = wrapped;
        // The next piece to be added will be this line's first. An empty line gets the same start
        // as the line after it.
        lineStarts_.push_back(static_cast<std::uint32_t>(pieces_.size()));
    };
    auto place = [&](const Atom& a, std::uint32_t begin, std::uint32_t length, float width) {
        const float y = static_cast<float>(line) * lineHeight_;
        const bool onLine = pieces_.size() > lineStarts_.back();
        if (a.kind == Atom::Kind::Word && onLine && pieces_.back().run == a.run &&
            parsed_.runs()[static_cast<size_t>(a.run)].kind == TextRun::Kind::Text) {
            // Same run on the same line: one piece, spaces included, fewer text draws. It is
            // measured whole, as it will be drawn: word widths rounded one by one add up short.
            TextPiece& last = pieces_.back();
            const auto& run = parsed_.runs()[static_cast<size_t>(a.run)];
            // Covers the spaces skipped in between: a piece starting at byte 0 joined by a 5 byte
            // word at byte 3 becomes 8 bytes long.
            last.length = begin + length - last.begin;
            last.box.w = m.Width(std::string_view(text.data() + last.begin, last.length), size,
                                 run.bold || laidStyle_.bold);
            x = last.box.x + last.box.w;
            ink = x;
            wrappedStart = false;
            return;
        } else {
            pieces_.push_back({Rect(x, y, width, lineHeight_), begin, length, a.run});
        }
        x += width;
        ink = x;
        wrappedStart = false;
    };

    for (size_t i = 0; i < atoms_.size(); ++i) {
        const Atom& a = atoms_[i];
        if (a.kind == Atom::Kind::Break) {
            newLine(false);
            continue;
        }
        if (a.kind == Atom::Kind::Space) {
            // Spaces are dropped only at the start of a wrapped line; after an explicit break or
            // at the start of the text they indent. They never cause a wrap themselves.
            if (!(wrappedStart && x == 0.f)) x += a.width;
            continue;
        }
        // Words and icons not separated by a space stay together when they fit on a line.
        const bool groupStart =
            i == 0 || atoms_[i - 1].kind == Atom::Kind::Space || atoms_[i - 1].kind == Atom::Kind::Break;
        // At x = 0 a wrap would only leave an empty line. With a limit of 100 and x at 80, a 15
        // wide word followed directly by a 10 wide icon needs 105, so both move down.
        if (groupStart && x > 0.f) {
            float group = 0.f;
            for (size_t j = i; j < atoms_.size(); ++j) {
                if (atoms_[j].kind == Atom::Kind::Space || atoms_[j].kind == Atom::Kind::Break) break;
                group += atoms_[j].width;
            }
            if (x + group > maxWidth) newLine(true);
        }
        // Reached with too little room when the group as a whole is wider than a line; it then
        // breaks between its atoms.
        if (x > 0.f && x + a.width > maxWidth) newLine(true);
        // An icon cannot be divided, so it is placed even when wider than the line.
        if (a.kind == Atom::Kind::Sprite || a.width <= maxWidth - x) {
            place(a, a.begin, a.length, a.width);
            continue;
        }
        // A word longer than a whole line breaks between characters: after the last '.', '-',
        // '_' or '/' that fits where there is one (file names, addresses), which reads as a
        // deliberate break; only a cut elsewhere counts as a split word for the shrinking above.
        const bool bold = parsed_.runs()[static_cast<size_t>(a.run)].bold || laidStyle_.bold;
        std::uint32_t start = a.begin;
        const std::uint32_t end = a.begin + a.length;
        while (start < end) {
            std::uint32_t cut = start;
            float fitWidth = 0.f;
            std::uint32_t softCut = start;
            float softWidth = 0.f;
            // Grows the cut one whole character at a time, measuring from start each time. The
            // first character is accepted even if too wide, so every pass makes progress. With
            // room for 8 equal characters, "item_longname" fits up to "item_lon", goes back to the
            // mark and gives "item_" and "longname".
            while (cut < end) {
                const std::uint32_t next = std::min<std::uint32_t>(
                    end,
                    cut + static_cast<std::uint32_t>(CodePointLength(static_cast<unsigned char>(text[cut]))));
                const float w = m.Width(std::string_view(text.data() + start, next - start), size, bold);
                if (w > maxWidth - x && cut > start) break;
                cut = next;
                fitWidth = w;
                if (w > maxWidth - x) break;  // a single character wider than the line
                const char c = text[next - 1];
                if (next < end && (c == '.' || c == '-' || c == '_' || c == '/')) {
                    softCut = next;
                    softWidth = w;
                }
            }
            // When cut reached the end, the rest of the word fits and no break is chosen.
            if (cut < end) {
                if (softCut > start) {
                    cut = softCut;
                    fitWidth = softWidth;
                } else {
                    splitWord_ = true;
                }
            }
            place(a, start, cut - start, fitWidth);
            start = cut;
            // No new line after the last part, so whatever follows the word continues beside it.
            if (start < end) newLine(true);
        }
    }
    // The last line is not closed by newLine. Empty text therefore still counts as one line.
    lineWidths_.push_back(ink);
    lines_ = line + 1;
    float widest = 0.f;
    for (float w : lineWidths_) widest = std::max(widest, w);
    return {widest, static_cast<float>(lines_) * lineHeight_};
}

void TextBlock::Align(const TextFormat& style, Vec2 rectSize) {
    // Negative when the text is taller than the rect: 70 in 50 with Middle starts at -10 and
    // overflows evenly at both ends.
    const float dy = (rectSize.y - content_.y) * AlignFactor(style.alignV);
    const float fx = AlignFactor(style.alignH);
    for (size_t l = 0; l < lineWidths_.size(); ++l) {
        const float dx = (rectSize.x - lineWidths_[l]) * fx;
        const size_t end = l + 1 < lineStarts_.size() ? lineStarts_[l + 1] : pieces_.size();
        for (size_t p = lineStarts_[l]; p < end; ++p) {
            pieces_[p].box.x += dx;
            pieces_[p].box.y += dy;
        }
    }
}

void TextBlock::Paint(UiPainter& painter, const PaintContext& ctx, Color base) const {
    const std::string& text = parsed_.text();
    const auto& runs = parsed_.runs();
    const Vec2 origin = ctx.frame.local.min();
    const float size = usedSize_ * ctx.scale;
    for (const TextPiece& p : pieces_) {
        const TextRun& run = runs[static_cast<size_t>(p.run)];
        const Vec2 a = ctx.frame.ToCanvas(origin + p.box.min());
        const Rect box(a.x, a.y, p.box.w * ctx.frame.scale.x, p.box.h * ctx.frame.scale.y);
        if (run.kind == TextRun::Kind::Sprite) {
            PaintSprite(painter, run.sprite, box, ctx);
            continue;
        }
        const Color c = ctx.Apply(run.hasColor ? run.color : base);
        if (c.a <= 0.f) continue;
        painter.DrawText(std::string_view(text.data() + p.begin, p.length), box.min(), size,
                         run.bold || laidStyle_.bold, c);
    }
}

// A link that wraps can be hit on each of its lines, since every piece keeps its run. Boxes are a
// full line high.
std::string_view TextBlock::LinkAt(Vec2 local) const {
    const auto& runs = parsed_.runs();
    for (const TextPiece& p : pieces_) {
        const int link = runs[static_cast<size_t>(p.run)].link;
        if (link >= 0 && p.box.Contains(local)) return parsed_.linkId(link);
    }
    return {};
}

void TextBlock::PaintSprite(UiPainter& painter, int sprite, const Rect& box, const PaintContext& ctx) {
    // Undoes the width factor to get a square: a 46 by 50 box gives 40, then 36.8 after the
    // margin.
    const float side = std::min(box.w / kSpriteWidth, box.h) * 0.92f;
    const Vec2 c = box.center();
    if (sprite == 0) {
        // Cash: a gold coin with a raised rim.
        const float r = side * 0.5f;
        // Drawn from the largest disc to the smallest; each covers the middle of the one before
        // and leaves a ring.
        painter.FillCircle(c, r, ctx.Apply(Color::Hex(0xC98A0E)));
        painter.FillCircle(c, r * 0.82f, ctx.Apply(Color::Hex(0xF5B921)));
        painter.FillCircle(c, r * 0.6f, ctx.Apply(Color::Hex(0xFFD95A)));
        const Vec2 shine[4] = {{c.x - r * 0.35f, c.y - r * 0.1f},
                               {c.x - r * 0.1f, c.y - r * 0.4f},
                               {c.x + r * 0.0f, c.y - r * 0.3f},
                               {c.x - r * 0.25f, c.y + r * 0.0f}};
        painter.FillPolygon(shine, 4, ctx.Apply(Color(1.f, 1.f, 1.f, 0.55f)));
        return;
    }
    // Gem: a cut stone, light crown over a darker pavilion.
    const float s = side, x0 = c.x - s * 0.5f, y0 = c.y - s * 0.5f;
    // Maps 0..1 coordinates of the icon's square to the canvas, with v growing downwards: (0.5,
    // 0.95) is the tip at the bottom.
    auto P = [&](float u, float v) { return Vec2{x0 + u * s, y0 + v * s}; };
    const Vec2 crown[4] = {P(0.27f, 0.12f), P(0.73f, 0.12f), P(0.98f, 0.38f), P(0.02f, 0.38f)};
    const Vec2 pavilion[3] = {P(0.02f, 0.38f), P(0.98f, 0.38f), P(0.5f, 0.95f)};
    const Vec2 facet[3] = {P(0.3f, 0.38f), P(0.7f, 0.38f), P(0.5f, 0.95f)};
    const Vec2 table[4] = {P(0.38f, 0.12f), P(0.62f, 0.12f), P(0.7f, 0.38f), P(0.3f, 0.38f)};
    // Order matters: the facet lies over the pavilion and the table over the crown.
    painter.FillPolygon(pavilion, 3, ctx.Apply(Color::Hex(0x1D9E8A)));
    painter.FillPolygon(facet, 3, ctx.Apply(Color::Hex(0x2FC9AE)));
    painter.FillPolygon(crown, 4, ctx.Apply(Color::Hex(0x63E6CF)));
    painter.FillPolygon(table, 4, ctx.Apply(Color::Hex(0xA8F7E9)));
}

}  // namespace pw
