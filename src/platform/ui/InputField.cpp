/*
 * Keeps one line of UTF-8 text with a caret and draws it in a box. Typed text and text set from
 * code both pass through Filter, which applies the content type and the character limit before
 * anything reaches text_. The caret is a byte offset that must stand on a character boundary, so
 * moves and deletions go through PrevBoundary and NextBoundary. Focus is asked for at the canvas,
 * but focused_ changes only in FocusChanged, which also reports the end of an edit.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pw {
namespace {

// Length of a well-formed UTF-8 sequence at s[i], or 0 if it is not one.
size_t SequenceAt(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length. A continuation byte or any other value in the lead
    // place gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the string is refused before its missing bytes are read.
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Steps over continuation bytes (10xxxxxx) to the start of the character before i. In "aé", which
// is 3 bytes, going back from 3 gives 1, not 2.
size_t PrevBoundary(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// The counterpart of PrevBoundary: in "aé" it goes from 1 straight to 3, and at the end it stays
// there.
size_t NextBoundary(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

InputField::InputField() {
    style.wrap = false;
    style.richText = false;
    style.fontSize = 26.f;
}

// Counts the bytes that start a character by leaving out the continuation bytes, so "aé" counts as
// 2.
size_t InputField::CodePoints(std::string_view s) const {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Judges one character against the content type and the text already in the field. `at` is the
// byte offset where it would land, and `cp` must not be empty because its first byte is read at
// once. Characters accepted earlier in the same input are not in text_ yet, so Filter checks those
// itself.
bool InputField::Accepts(std::string_view cp, size_t at) const {
    const char c = cp[0];
    // Refused for every content type, which also keeps line breaks and tabs out of the one-line
    // field.
    if (cp.size() == 1 && static_cast<unsigned char>(c) < 0x20) return false;  // control characters
    if (cp.size() == 1 && c == 0x7F) return false;
    const bool ascii = cp.size() == 1;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return ascii && IsDigit(c);
        case ContentType::IntegerNumber:
            return ascii && (IsDigit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos));
        case ContentType::DecimalNumber:
            return ascii && (IsDigit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos) ||
                             (c == '.' && text_.find('.') == std::string::npos));
        case ContentType::Alphanumeric:
            return ascii && (IsDigit(c) || IsAsciiLetter(c));
        case ContentType::Name:
            // Bytes outside ASCII are let through whole, so accented and non-Latin names can be
            // typed.
            return !ascii || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-';
        case ContentType::EmailAddress:
            return ascii && c != ' ' && c != '<' && c != '>' && c != ',' && c != ';';
    }
    return true;
}

void InputField::Filter(std::string_view in, size_t at, std::string& out) const {
    out.clear();
    // Without a limit, room is the largest size_t, so the loop ends with the input and not with
    // the room.
    size_t room = characterLimit > 0 ? static_cast<size_t>(characterLimit) : static_cast<size_t>(-1);
    const size_t have = CodePoints(text_);
    // With a limit of 5 and 3 characters present there is room for 2. A text already at or over
    // the limit leaves 0, and the test keeps the unsigned difference from wrapping round.
    room = room > have ? room - have : 0;
    for (size_t i = 0; i < in.size() && room > 0;) {
        const size_t n = SequenceAt(in, i);
        if (n == 0) {  // a broken byte sequence is dropped, the rest still typed
            // Moves on by a single byte, so the next intact character is found again.
            ++i;
            continue;
        }
        const std::string_view cp = in.substr(i, n);
        // A minus or point already typed in this same input counts as present.
        const bool dupSign = cp == "-" && (at + out.size() != 0 || out.find('-') != std::string::npos);
        const bool dupPoint = cp == "." && out.find('.') != std::string::npos;
        // The duplicate checks apply to numbers only, since a name or a password may hold several
        // minus signs. For a decimal field, "1.2.3" put into an empty text comes out as "1.23".
        const bool numeric =
            contentType == ContentType::IntegerNumber || contentType == ContentType::DecimalNumber;
        if (Accepts(cp, at + out.size()) && !(numeric && (dupSign || dupPoint))) {
            out.append(cp);
            // Only accepted characters use up room; refused ones cost nothing.
            --room;
        }
        i += n;
    }
}

// Typing needs an interactable field, unlike SetText, which works on any. The caret moves past the
// inserted bytes before Changed runs, so a handler sees text and caret in step.
void InputField::InsertText(std::string_view utf8) {
    if (!IsInteractable()) return;
    caret_ = std::min(caret_, text_.size());
    Filter(utf8, caret_, scratch_);
    if (scratch_.empty()) return;
    text_.insert(caret_, scratch_);
    caret_ += scratch_.size();
    Changed();
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    // The old text must go before Filter runs, or its characters would count against the limit and
    // its minus or point would block a new one.
    text_.clear();
    caret_ = 0;
    Filter(text, 0, scratch_);
    text_ = scratch_;
    caret_ = text_.size();
}

void InputField::SetText(std::string_view text) {
    const std::string before = text_;
    SetTextWithoutNotify(text);
    // Compares the filtered result, so setting a text that filters down to the present one raises
    // no event, though the caret still jumps to the end.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Changed() {
    onValueChanged.Invoke(text_);
}

// The view points into text_ or display_, so it must be used before either changes.
std::string_view InputField::displayText() {
    if (!isMasked()) return text_;
    display_.assign(CodePoints(text_), maskCharacter);
    return display_;
}

// Returns true on every path, so no key is passed on. Caret keys work on a field that is not
// interactable too, while Backspace and Delete then leave the text alone.
bool InputField::HandleKey(const KeyEvent& e) {
    if (!e.down) return true;  // releases of editing keys are ours too
    caret_ = std::min(caret_, text_.size());
    switch (e.key) {
        case Key::Backspace:
            if (caret_ > 0 && IsInteractable()) {
                const size_t from = PrevBoundary(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
                Changed();
            }
            return true;
        case Key::Delete:
            if (caret_ < text_.size() && IsInteractable()) {
                text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
                Changed();
            }
            return true;
        case Key::Left:
            caret_ = PrevBoundary(text_, caret_);
            return true;
        case Key::Right:
            caret_ = NextBoundary(text_, caret_);
            return true;
        case Key::Home:
            caret_ = 0;
            return true;
        case Key::End:
            caret_ = text_.size();
            return true;
        case Key::Enter:
            // Submit comes first; Deactivate then leads to onEndEdit through FocusChanged.
            onSubmit.Invoke(text_);
            Deactivate();
            return true;
        case Key::Escape:
        case Key::Back:
            Deactivate();
            return true;
        case Key::Tab:
        case Key::Other:
            return true;
    }
    return true;
}

void InputField::Select() {
    if (!IsInteractable()) return;
    if (auto* rt = rectTransform())
        if (Canvas* c = rt->GetCanvas()) c->SetFocus(this);
}

void InputField::Deactivate() {
    if (!focused_) return;
    Canvas* c = rectTransform() ? rectTransform()->GetCanvas() : nullptr;
    // If the canvas no longer holds this field as its focus, clearing its focus would hit another
    // element, so the state is changed here directly and onEndEdit still runs.
    if (c && c->focused() == this)
        c->SetFocus(nullptr);
    else
        FocusChanged(false);
}

void InputField::FocusChanged(bool focused) {
    // A repeated call with the same state is ignored, which keeps onEndEdit to once per edit.
    if (focused_ == focused) return;
    focused_ = focused;
    if (focused) {
        caret_ = text_.size();
    } else {
        onEndEdit.Invoke(text_);
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    Select();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A disabled field must not stay focused, so an edit under way ends here with its onEndEdit.
    Deactivate();
}

void InputField::Paint(UiPainter& painter, const PaintContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.w <= 0.f || r.h <= 0.f) return;
    painter.FillRect(r, cornerRadius * ctx.scale, ctx.Apply(boxColor));
    painter.StrokeRect(r, cornerRadius * ctx.scale, (focused_ ? 3.f : 2.f) * ctx.scale,
                       ctx.Apply(focused_ ? focusedOutlineColor : outlineColor));

    const bool empty = text_.empty();
    // The placeholder is shown unmasked, even in a password field.
    block_.SetText(empty ? std::string_view(placeholder) : displayText());
    const Vec2 local = ctx.frame.local.size();
    const float innerW = std::max(1.f, local.x - margin * 2.f);
    // A copy of the style with the layout settings forced, so a caller's wrapping or alignment
    // cannot upset the caret arithmetic below, which assumes one line starting at the left.
    TextFormat st = style;
    st.wrap = false;
    st.autoSize = false;
    st.richText = false;
    st.alignH = TextAlignH::Left;
    block_.Layout(st, {innerW, local.y});

    // Keep the caret in view: the text slides left once it is wider than the box.
    TextMeasurer& m = CurrentTextMeasurer();
    float caretX = 0.f;
    if (!empty) {
        const std::string_view shown = displayText();
        // Masked text has one byte for each character, so the byte caret becomes a character
        // count: after "é1", byte 3 is position 2 in the mask.
        const size_t caretDisplay =
            isMasked() ? CodePoints(std::string_view(text_).substr(0, caret_)) : caret_;
        caretX = m.Width(shown.substr(0, caretDisplay), st.fontSize, st.bold);
    }
    // scrollX_ is kept between frames and moves only when the caret leaves the box. With 200 of
    // inner width, a caret at 260 scrolls to 60; moved back to 40, it scrolls to 40.
    if (caretX - scrollX_ > innerW) scrollX_ = caretX - innerW;
    if (caretX < scrollX_) scrollX_ = caretX;
    if (empty) scrollX_ = 0.f;

    const Vec2 inset = ctx.frame.ToCanvas(ctx.frame.local.min() + Vec2{margin, 0.f});
    // Clips the slid text and the caret to the box between the margins; PopClip at the end must
    // match it.
    painter.PushClip(Rect(inset.x, r.y, innerW * ctx.frame.scale.x, r.h));
    PaintContext inner = ctx;
    inner.frame.local.x += margin - scrollX_;
    block_.Paint(painter, inner, empty ? placeholderColor : style.color);
    // The caret shows for the first 0.55 of each second.
    if (focused_ && std::fmod(Time::unscaledTime(), 1.0) < 0.55) {
        const float lh = m.LineHeight(st.fontSize);
        const Vec2 top = ctx.frame.ToCanvas(ctx.frame.local.min() +
                                            Vec2{margin - scrollX_ + caretX, (local.y - lh) * 0.5f});
        painter.FillRect(Rect(top.x, top.y, 2.f * ctx.scale, lh * ctx.frame.scale.y), 0.f,
                         ctx.Apply(style.color));
    }
    painter.PopClip();
}

}  // namespace pw
