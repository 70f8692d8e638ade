#pragma once
// A one-line text entry. A tap focuses it (the window's text input starts, the on-screen
// keyboard shows where there is one); typed text arrives through Engine::DispatchText and
// editing keys through Engine::DispatchKey: Backspace, Delete, Left, Right, Home, End;
// Enter submits and ends the edit, Escape or Back ends it, a tap elsewhere ends it.
//
// The content type filters what can be typed; Password and Pin show every character as
// '*'. characterLimit counts characters (code points), not bytes; text set from code is
// filtered and cut the same way.
#include <string>
#include <string_view>

#include "platform/engine/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextBlock.h"

namespace pw {

class InputField : public Selectable {
public:
    enum class ContentType {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };

    UiEvent<std::string_view> onValueChanged;
    UiEvent<std::string_view> onEndEdit;  // focus left (Enter, Escape, a tap elsewhere)
    UiEvent<std::string_view> onSubmit;   // Enter, before onEndEdit

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    char maskCharacter = '*';
    std::string placeholder;
    TextFormat style;
    Color placeholderColor{1.f, 1.f, 1.f, 0.45f};
    Color boxColor = Color::Hex(0x1E222B);
    Color outlineColor = Color::Hex(0x4A5163);
    Color focusedOutlineColor = Color::Hex(0x48B3FF);
    float cornerRadius = 10.f;
    float margin = 12.f;

    InputField();

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    bool isMasked() const { return contentType == ContentType::Password || contentType == ContentType::Pin; }
    // What is drawn: the text, or as many mask characters as it has characters.
    std::string_view displayText();
    // Caret position in bytes of text().
    size_t caret() const { return caret_; }

    // Focus through the canvas (as a tap does) and away from it.
    void Select();
    void Deactivate();
    bool isFocused() const { return focused_; }

    // Canvas: keys and typed text while focused.
    bool HandleKey(const KeyEvent& e);
    void InsertText(std::string_view utf8);
    void FocusChanged(bool focused);

    void OnPointerClick(const PointerEventData& d) override;
    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    void OnDisable() override;

private:
    bool Accepts(std::string_view codePoint, size_t at) const;
    // Filters and cuts `in` as typing it at the caret would; returns what would be inserted.
    void Filter(std::string_view in, size_t at, std::string& out) const;
    size_t CodePoints(std::string_view s) const;
    void Changed();

    std::string text_;
    std::string display_;
    std::string scratch_;
    size_t caret_ = 0;
    bool focused_ = false;
    TextBlock block_;
    float scrollX_ = 0.f;
};

}  // namespace pw
