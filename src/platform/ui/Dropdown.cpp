/*
 * Keeps a list of text options with one chosen index, and shows them in a popup that the canvas
 * paints and feeds with input. Show finds the canvas and registers there; the canvas then passes
 * pointers and wheel turns on until Hide unregisters. Painting, hit testing and scrolling all take
 * their geometry from ListRect and RowHeight, so taps land on the row that is drawn. An index of
 * -1 stands for no choice.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pw {

Dropdown::Dropdown() {
    captionStyle.fontSize = 26.f;
    captionStyle.wrap = false;
    captionStyle.autoSize = true;
    captionStyle.richText = false;
    // Copied last to pick up the settings above; later changes to one style do not reach the
    // other.
    itemStyle = captionStyle;
}

int Dropdown::Clamp(int index) const {
    // Must come first, since std::clamp needs a low bound no greater than the high one. With three
    // options, 7 becomes 2 and -4 becomes 0.
    if (options_.empty()) return -1;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::ClearOptions() {
    Hide();
    options_.clear();
    value_ = -1;
}

void Dropdown::AddOption(std::string_view text) {
    options_.emplace_back(text);
    // The first option added becomes the choice, without a notification.
    if (value_ < 0) value_ = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) AddOption(t);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
}

void Dropdown::SetValue(int index) {
    const int next = Clamp(index);
    if (next == value_) return;
    // Stored before the listeners run, so they read the new value; choosing the current option
    // again notifies nobody.
    value_ = next;
    onValueChanged.Invoke(value_);
}

float Dropdown::RowHeight() const {
    if (rowHeight > 0.f) return rowHeight;
    auto* rt = rectTransform();
    return rt ? std::max(24.f, rt->GetFrame().local.h) : 48.f;
}

Rect Dropdown::ListRect() const {
    auto* rt = rectTransform();
    // canvas_ is set only while the list is open, so a closed dropdown has an empty list rect.
    if (!rt || !canvas_) return {};
    const Rect box = rt->GetWorldRect();
    const Vec2 area = canvas_->canvasSize();
    const int rows = std::min(std::max(1, maxVisibleRows), std::max(1, static_cast<int>(options_.size())));
    float h = RowHeight() * static_cast<float>(rows);
    h = std::min(h, area.y);
    const float below = area.y - box.yMax();
    // Opens downward if the list fits or there is at least as much room below as above. On a 960
    // high canvas, a box from 800 to 850 and a list of 300 leave 110 below, so the list opens
    // upward at y 500.
    const float y =
        below >= h || below >= box.y ? std::min(box.yMax(), area.y - h) : std::max(0.f, box.y - h);
    return Rect(box.x, y, box.w, h);
}

int Dropdown::RowAt(Vec2 p) const {
    const Rect list = ListRect();
    if (!list.Contains(p)) return -1;
    // With rows of 50 and a scroll of 30, a point 40 below the top gives 70 / 50, row 1. Space
    // past the last option gives -1.
    const int row = static_cast<int>((p.y - list.y + listScroll_) / RowHeight());
    return row >= 0 && row < static_cast<int>(options_.size()) ? row : -1;
}

void Dropdown::ClampListScroll() {
    const float content = RowHeight() * static_cast<float>(options_.size());
    // A list shorter than its rect would give a negative limit; raising it to 0 keeps the bounds
    // in order and the list unscrolled.
    listScroll_ = std::clamp(listScroll_, 0.f, std::max(0.f, content - ListRect().h));
}

void Dropdown::PopupWheel(Vec2 canvasPoint, float notches) {
    if (!expanded_ || !ListRect().Contains(canvasPoint)) return;
    listScroll_ -= notches * RowHeight();
    ClampListScroll();
}

void Dropdown::Show() {
    if (expanded_ || options_.empty() || !IsInteractable()) return;
    // Needed before ListRect, which measures against this canvas.
    canvas_ = rectTransform() ? rectTransform()->GetCanvas() : nullptr;
    if (!canvas_) return;
    expanded_ = true;
    // The chosen option in the middle of the list where possible.
    const Rect list = ListRect();
    // For option 5, rows of 50 and a list 250 high this is 250 - 100 = 150, which puts the row at
    // 100 to 150, the middle. Near the ends the clamp wins.
    listScroll_ = RowHeight() * static_cast<float>(std::max(0, value_)) - (list.h - RowHeight()) * 0.5f;
    ClampListScroll();
    rows_.resize(options_.size());
    for (size_t i = 0; i < options_.size(); ++i) rows_[i].SetText(options_[i]);
    pressedRow_ = -1;
    canvas_->SetOpenDropdown(this);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    // Cleared before the canvas is told, because SetOpenDropdown calls Hide again on the old list
    // and that call must return at once.
    expanded_ = false;
    pressedRow_ = -1;
    Canvas* c = canvas_;
    canvas_ = nullptr;
    if (c && c->openDropdown() == this) c->SetOpenDropdown(nullptr);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) Show();
}

void Dropdown::PopupPointer(PointerEvent::Type type, const PointerEventData& d) {
    switch (type) {
        case PointerEvent::Type::Down:
            if (!ListRect().Contains(d.position)) {
                Hide();  // a tap outside closes the list and goes no further
                return;
            }
            pressedRow_ = RowAt(d.position);
            listDragged_ = false;
            break;
        case PointerEvent::Type::Move: {
            const Vec2 moved = d.position - d.pressPosition;
            // Once set, the flag lasts until the next Down, so coming back to the starting row
            // after a scroll does not choose it.
            if (moved.x * moved.x + moved.y * moved.y > Canvas::kDragThreshold * Canvas::kDragThreshold)
                listDragged_ = true;
            if (listDragged_) {
                // Subtracting makes the rows follow the pointer: moving down by 10 lowers the
                // scroll by 10.
                listScroll_ -= d.delta.y;
                ClampListScroll();
            }
            break;
        }
        case PointerEvent::Type::Up:
            if (!listDragged_ && pressedRow_ >= 0 && RowAt(d.position) == pressedRow_) {
                // Copied because Hide resets pressedRow_. The list closes before the value
                // changes, so a listener finds it closed and may open it again.
                const int row = pressedRow_;
                Hide();
                SetValue(row);
            }
            pressedRow_ = -1;
            break;
        case PointerEvent::Type::Cancel:
            pressedRow_ = -1;
            break;
    }
}

void Dropdown::Paint(UiPainter& painter, const PaintContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.w <= 0.f || r.h <= 0.f) return;
    painter.FillRect(r, cornerRadius * ctx.scale, ctx.Apply(boxColor));
    // Arrow at the right, pointing down (up while open).
    const float a = std::min(r.h * 0.22f, r.w * 0.1f);
    const float cx = r.xMax() - r.h * 0.5f, cy = r.center().y;
    const Vec2 down[3] = {{cx - a, cy - a * 0.5f}, {cx + a, cy - a * 0.5f}, {cx, cy + a * 0.6f}};
    const Vec2 up[3] = {{cx - a, cy + a * 0.5f}, {cx, cy - a * 0.6f}, {cx + a, cy + a * 0.5f}};
    painter.FillPolygon(expanded_ ? up : down, 3, ctx.Apply(arrowColor));
    // Caption in the rect left of the arrow, with a margin.
    const float margin = 12.f;
    const Vec2 local = ctx.frame.local.size();
    caption_.SetText(value_ >= 0 ? std::string_view(options_[static_cast<size_t>(value_)])
                                 : std::string_view{});
    // Leaves out both margins and the arrow: a 300 x 50 box gives 300 - 24 - 30 = 246. The minimum
    // of 1 keeps the width positive in a narrow box.
    caption_.Layout(captionStyle, {std::max(1.f, local.x - margin * 2.f - local.y * 0.6f), local.y});
    PaintContext inner = ctx;
    inner.frame.local.x += margin;
    caption_.Paint(painter, inner, captionStyle.color);
}

void Dropdown::PaintPopup(UiPainter& painter) {
    if (!expanded_) return;
    const Rect list = ListRect();
    const float rh = RowHeight();
    painter.FillRect(Rect(list.x + 3.f, list.y + 4.f, list.w, list.h), cornerRadius,
                     Color(0.f, 0.f, 0.f, 0.35f));
    painter.FillRect(list, cornerRadius, listColor);
    painter.PushClip(list);
    PaintContext ctx;
    // rows_ gets its texts in Show, so options added while the list is open have no row yet; the
    // second bound stops before them.
    for (size_t i = 0; i < options_.size() && i < rows_.size(); ++i) {
        const float y = list.y + rh * static_cast<float>(i) - listScroll_;
        // Skips rows wholly outside the list; those partly visible are cut by the clip.
        if (y + rh < list.y || y > list.yMax()) continue;
        const Rect row(list.x, y, list.w, rh);
        if (static_cast<int>(i) == value_) painter.FillRect(row, 0.f, highlightColor.WithAlpha(0.55f));
        if (static_cast<int>(i) == pressedRow_) painter.FillRect(row, 0.f, highlightColor);
        // A fresh frame in canvas pixels, so the popup takes no scale or fade from the dropdown's
        // parents.
        ctx.frame = UiFrame{};
        ctx.frame.local = Rect(row.x + 12.f, row.y, row.w - 24.f, row.h);
        ctx.rect = ctx.frame.local;
        rows_[i].Layout(itemStyle, ctx.frame.local.size());
        rows_[i].Paint(painter, ctx, itemStyle.color);
    }
    painter.PopClip();
}

}  // namespace pw
