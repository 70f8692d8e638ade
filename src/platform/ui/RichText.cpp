#include "platform/ui/RichText.h"

#include "platform/engine/NoCase.h"

namespace pw {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // Both ends must hold the same quote character. The size test keeps a lone quote from counting
    // as its own partner.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct NamedColor {
    const char* name;
    unsigned rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000},    {"green", 0x00FF00},  {"blue", 0x0000FF},  {"yellow", 0xFFFF00},
    {"orange", 0xFF8000}, {"white", 0xFFFFFF},  {"black", 0x000000}, {"grey", 0x808080},
    {"gray", 0x808080},   {"purple", 0xA020F0}, {"cyan", 0x00FFFF},  {"magenta", 0xFF00FF},
};

}  // namespace

// `out` is written only on success. A name is matched in any letter case; after '#', only 3, 4, 6
// or 8 digits are accepted, the 4 and 8 forms ending in alpha.
bool RichText::ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        const std::string_view hex = v.substr(1);
        int d[8];
        // Stops at 8 to stay inside `d`; longer input falls through to the length checks and is
        // refused.
        for (size_t i = 0; i < hex.size() && i < 8; ++i)
            if ((d[i] = HexDigit(hex[i])) < 0) return false;
        if (hex.size() == 3 || hex.size() == 4) {
            // Multiplying by 17 doubles a digit: 8 becomes 136, which is 0x88, and F becomes 255.
            out = Color(d[0] * 17 / 255.f, d[1] * 17 / 255.f, d[2] * 17 / 255.f,
                        hex.size() == 4 ? d[3] * 17 / 255.f : 1.f);
            return true;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            out = Color((d[0] * 16 + d[1]) / 255.f, (d[2] * 16 + d[3]) / 255.f, (d[4] * 16 + d[5]) / 255.f,
                        hex.size() == 8 ? (d[6] * 16 + d[7]) / 255.f : 1.f);
            return true;
        }
        return false;
    }
    for (const auto& n : kNamedColors)
        if (EqualsNoCase(v, n.name)) {
            out = Color::Hex(n.rgb);
            return true;
        }
    return false;
}

std::string_view RichText::linkId(int index) const {
    if (index < 0 || index >= linkCount()) return {};
    const auto& r = links_[static_cast<size_t>(index)];
    // The view points into linkChars_, so the next Parse invalidates it.
    return std::string_view(linkChars_).substr(r.first, r.second);
}

void RichText::Append(std::string_view visible, const Style& st) {
    if (visible.empty()) return;
    const bool bold = st.bold > 0;
    if (!runs_.empty()) {
        TextRun& last = runs_.back();
        // Text that looks the same as the last run extends it. Colour is compared only when one is
        // set, because st.color can hold a leftover value otherwise.
        if (last.kind == TextRun::Kind::Text && last.bold == bold && last.hasColor == st.hasColor &&
            (!st.hasColor || last.color == st.color) && last.link == st.link &&
            last.begin + last.length == text_.size()) {
            text_.append(visible);
            last.length += static_cast<std::uint32_t>(visible.size());
            return;
        }
    }
    TextRun run;
    run.begin = static_cast<std::uint32_t>(text_.size());
    run.length = static_cast<std::uint32_t>(visible.size());
    run.bold = bold;
    run.hasColor = st.hasColor;
    run.color = st.color;
    run.link = st.link;
    text_.append(visible);
    runs_.push_back(run);
}

void RichText::AppendBreak(const Style& st) {
    TextRun run;
    run.kind = TextRun::Kind::LineBreak;
    run.begin = static_cast<std::uint32_t>(text_.size());
    run.link = st.link;
    runs_.push_back(run);
}

// Returns false before touching any state, since the caller then shows the tag as text.
bool RichText::ApplyTag(std::string_view tag, Style& st) {
    if (EqualsNoCase(tag, "b")) {
        // A depth rather than a flag, so in `<b>a<b>b</b>c</b>` the letter c is still bold.
        ++st.bold;
        return true;
    }
    if (EqualsNoCase(tag, "/b")) {
        if (st.bold == 0) return false;
        --st.bold;
        return true;
    }
    if (EqualsNoCase(tag, "br") || EqualsNoCase(tag, "br/") || EqualsNoCase(tag, "br /")) {
        AppendBreak(st);
        return true;
    }
    if (StartsWithNoCase(tag, "color=")) {
        Color c;
        if (!ParseColor(tag.substr(6), c)) return false;
        colorStack_.push_back(st.hasColor ? st.color : Color::Clear());
        // Alpha 0 could not serve as the mark, because `#0000` is a real colour with that alpha.
        if (!st.hasColor) colorStack_.back().a = -1.f;  // marks "no colour" underneath
        st.hasColor = true;
        st.color = c;
        return true;
    }
    if (EqualsNoCase(tag, "/color")) {
        if (colorStack_.empty()) return false;
        const Color prev = colorStack_.back();
        colorStack_.pop_back();
        st.hasColor = prev.a >= 0.f;
        st.color = prev;
        return true;
    }
    if (StartsWithNoCase(tag, "sprite=") || StartsWithNoCase(tag, "sprite index=")) {
        std::string_view v = Unquote(tag.substr(tag.find('=') + 1));
        // Three digits at most keep the index under 1000, so the sum below cannot overflow.
        if (v.empty() || v.size() > 3) return false;
        int index = 0;
        for (char ch : v) {
            if (ch < '0' || ch > '9') return false;
            index = index * 10 + (ch - '0');
        }
        if (index >= kSpriteCount) return false;
        TextRun run;
        run.kind = TextRun::Kind::Sprite;
        run.begin = static_cast<std::uint32_t>(text_.size());
        run.sprite = index;
        run.link = st.link;
        run.hasColor = st.hasColor;
        run.color = st.color;
        runs_.push_back(run);
        return true;
    }
    if (StartsWithNoCase(tag, "link=")) {
        const std::string_view id = Unquote(tag.substr(5));
        if (id.empty()) return false;
        linkStack_.push_back(st.link);
        // Stored as an offset, taken before the append, because linkChars_ may move its buffer as
        // it grows.
        links_.emplace_back(static_cast<std::uint32_t>(linkChars_.size()),
                            static_cast<std::uint32_t>(id.size()));
        linkChars_.append(id);
        st.link = static_cast<int>(links_.size()) - 1;
        return true;
    }
    if (EqualsNoCase(tag, "/link")) {
        if (linkStack_.empty()) return false;
        st.link = linkStack_.back();
        linkStack_.pop_back();
        return true;
    }
    return false;
}

void RichText::Parse(std::string_view src, bool markup) {
    text_.clear();
    runs_.clear();
    linkChars_.clear();
    links_.clear();
    colorStack_.clear();
    linkStack_.clear();
    // Link -1 means no link; linkId gives an empty view for it.
    Style st{false, Color(), 0, -1};
    size_t plainStart = 0;
    auto flush = [&](size_t upTo) {
        if (upTo > plainStart) Append(src.substr(plainStart, upTo - plainStart), st);
    };
    for (size_t i = 0; i < src.size(); ++i) {
        const char ch = src[i];
        // A carriage return is dropped, so "\r\n" makes one break. A tab becomes four spaces.
        if (ch == '\n' || ch == '\r' || ch == '\t') {
            flush(i);
            if (ch == '\n') AppendBreak(st);
            if (ch == '\t') Append("    ", st);
            plainStart = i + 1;
            continue;
        }
        if (!markup || ch != '<') continue;
        const size_t close = src.find('>', i + 1);
        const size_t reopen = src.find('<', i + 1);
        // Another '<' before the '>' makes this one plain text: in `a < b <b>` only the second
        // opens a tag.
        if (close == std::string_view::npos || (reopen != std::string_view::npos && reopen < close)) continue;
        const std::string_view tag = src.substr(i + 1, close - i - 1);
        if (tag.size() > 256 || tag.find('\n') != std::string_view::npos) continue;  // not a tag
        // The text before the tag keeps the style from before it.
        flush(i);
        // A tag that is not understood changes nothing and stays in the text as written.
        plainStart = ApplyTag(tag, st) ? close + 1 : i;
        // The loop's increment then steps past the '>'. For a refused tag plainStart stays at its
        // '<', so the next flush writes it out whole.
        i = close;
    }
    flush(src.size());
}

}  // namespace pw
