#pragma once
// A choice of one option from a list of texts. The closed control shows the chosen option
// with an arrow; a tap opens the list below it (above it when there is no room), scrolled
// so the chosen option shows. A tap on an option chooses it and closes the list; a tap
// outside, Escape or Back closes it unchanged. While open the list takes every tap; it
// scrolls by dragging and with the mouse wheel.
//
// Options may carry marks, drawn in the open list: a colour dot before the text, a padlock, and
// a note (markup, such as a price) at the row's right end.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextBlock.h"

namespace pw {

class Canvas;

// A padlock filling `box` (shackle above, body below), drawn with the painter's shapes.
void PaintPadlock(UiPainter& painter, const Rect& box, Color c);

class Dropdown : public Selectable {
public:
    UiEvent<int> onValueChanged;

    TextFormat captionStyle;
    TextFormat itemStyle;
    Color boxColor = Color::Hex(0x2F3442);
    Color listColor = Color::Hex(0x262A35);
    Color highlightColor = Color::Hex(0x3D6FB8);
    Color arrowColor = Color::White();
    float cornerRadius = 10.f;
    float rowHeight = 0.f;  // 0: the control's own height
    int maxVisibleRows = 6;

    struct OptionMark {
        bool hasSwatch = false;
        Color swatch;
        bool locked = false;
        std::string note;         // markup; empty: none
        std::string swatchLabel;  // a short text in the swatch (colours alike still read apart)
    };
    TextFormat noteStyle;                          // of the notes, right-aligned
    Color lockColor = Color::Hex(0xA3ADC2);        // the padlock
    Color lockedTextColor = Color::Hex(0xA3ADC2);  // the text of a locked option

    Dropdown();

    void ClearOptions();
    void AddOption(std::string_view text);
    void AddOptions(const std::vector<std::string>& texts);
    const std::vector<std::string>& options() const { return options_; }
    int optionCount() const { return static_cast<int>(options_.size()); }
    // Marks by option index; options past the end of the list have none. Cleared with the options.
    void SetOptionMarks(std::vector<OptionMark> marks);
    const std::vector<OptionMark>& optionMarks() const { return marks_; }

    // Index of the chosen option; -1 while there are no options.
    int value() const { return value_; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    void Show();
    void Hide();
    bool IsExpanded() const { return expanded_; }

    // The open list (canvas pixels) and its rows.
    Rect ListRect() const;
    float RowHeight() const;
    int RowAt(Vec2 canvasPoint) const;

    void OnPointerClick(const PointerEventData& d) override;
    void Paint(UiPainter& painter, const PaintContext& ctx) override;
    void OnDisable() override;

    // Canvas: pointer events while the list is open, and its drawing on top of everything.
    void PopupPointer(PointerEvent::Type type, const PointerEventData& d);
    // A wheel turn over the open list scrolls it a row a notch.
    void PopupWheel(Vec2 canvasPoint, float notches);
    // Distance the open list is scrolled from its first row, canvas pixels.
    float listScroll() const { return listScroll_; }
    void PaintPopup(UiPainter& painter);

private:
    int Clamp(int index) const;
    void ClampListScroll();

    std::vector<std::string> options_;
    int value_ = -1;
    TextBlock caption_;
    std::vector<TextBlock> rows_;
    std::vector<OptionMark> marks_;
    std::vector<TextBlock> notes_;
    bool expanded_ = false;
    Canvas* canvas_ = nullptr;
    float listScroll_ = 0.f;
    int pressedRow_ = -1;
    bool listDragged_ = false;
};

}  // namespace pw
