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
    itemStyle = captionStyle;
    noteStyle = captionStyle;
    noteStyle.richText = true;
    noteStyle.alignH = TextAlignH::Right;
    noteStyle.fontSize = 20.f;
}

void PaintPadlock(UiPainter& painter, const Rect& box, Color c) {
    const float w = box.w, h = box.h;
    // The shackle: the top of a tall rounded outline; the body covers its lower part.
    const Rect shackle(box.x + w * 0.2f, box.y, w * 0.6f, h * 0.8f);
    painter.StrokeRect(shackle, shackle.w * 0.5f, std::max(1.5f, w * 0.14f), c);
    const Rect body(box.x, box.y + h * 0.42f, w, h * 0.58f);
    painter.FillRect(body, w * 0.14f, c);
}

void Dropdown::SetOptionMarks(std::vector<OptionMark> marks) {
    marks_ = std::move(marks);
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
    marks_.clear();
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
    // Canvas pixels: the list is laid out and hit in the canvas's own space.
    const float k = Canvas::interfaceScale();
    if (rowHeight > 0.f) return rowHeight * k;
    auto* rt = rectTransform();
    return rt ? std::max(24.f * k, rt->GetWorldRect().h) : 48.f * k;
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
    canvas_ = rectTransform() ? rectTransform()->GetCanvas() : nullptr;
    if (!canvas_) return;
    expanded_ = true;
    // The chosen option in the middle of the list where possible.
    const Rect list = ListRect();
    listScroll_ = RowHeight() * static_cast<float>(std::max(0, value_)) - (list.h - RowHeight()) * 0.5f;
    ClampListScroll();
    rows_.resize(options_.size());
    for (size_t i = 0; i < options_.size(); ++i) rows_[i].SetText(options_[i]);
    notes_.resize(options_.size());
    for (size_t i = 0; i < options_.size(); ++i) notes_[i].SetText(i < marks_.size() ? marks_[i].note : "");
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
    // Texts of the rows are laid out in interface units and drawn at the interface scale.
    const float k = Canvas::interfaceScale();
    ctx.scale = k;
    auto place = [&ctx, k](const Rect& canvasRect) {
        ctx.frame = UiFrame{};
        ctx.frame.scale = {k, k};
        ctx.frame.local = Rect(canvasRect.x / k, canvasRect.y / k, canvasRect.w / k, canvasRect.h / k);
        ctx.rect = canvasRect;
    };
    for (size_t i = 0; i < options_.size() && i < rows_.size(); ++i) {
        const float y = list.y + rh * static_cast<float>(i) - listScroll_;
        if (y + rh < list.y || y > list.yMax()) continue;
        const Rect row(list.x, y, list.w, rh);
        if (static_cast<int>(i) == value_) painter.FillRect(row, 0.f, highlightColor.WithAlpha(0.55f));
        if (static_cast<int>(i) == pressedRow_) painter.FillRect(row, 0.f, highlightColor);
        float left = row.x + 12.f, right = row.xMax() - 12.f;
        const OptionMark* mark = i < marks_.size() ? &marks_[i] : nullptr;
        if (mark && mark->hasSwatch) {
            const float r = rh * 0.2f;
            painter.FillCircle({left + r, row.center().y}, r, mark->swatch);
            painter.StrokeCircle({left + r, row.center().y}, r, 2.f, Color(1.f, 1.f, 1.f, 0.5f));
            if (!mark->swatchLabel.empty()) {
                // Dark letters on a light colour, light ones on a dark colour.
                const Color c = mark->swatch;
                const float light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
                const float size = r * 1.05f;
                TextMeasurer& m = CurrentTextMeasurer();
                const float w = m.Width(mark->swatchLabel, size, true);
                painter.DrawText(
                    mark->swatchLabel, {left + r - w * 0.5f, row.center().y - m.LineHeight(size) * 0.5f},
                    size, true, light > 0.55f ? Color(0.f, 0.f, 0.f, 0.85f) : Color(1.f, 1.f, 1.f, 0.95f));
            }
            left += 2.f * r + 12.f;
        }
        if (mark && !mark->note.empty() && i < notes_.size()) {
            const float noteWidth = std::min(row.w * 0.42f, right - left);
            place(Rect(right - noteWidth, row.y, noteWidth, row.h));
            notes_[i].Layout(noteStyle, ctx.frame.local.size());
            notes_[i].Paint(painter, ctx, noteStyle.color);
            right -= notes_[i].contentSize().x * k + 10.f;
        }
        if (mark && mark->locked) {
            const float lh = rh * 0.36f, lw = lh * 0.78f;
            PaintPadlock(painter, Rect(right - lw, row.center().y - lh * 0.5f, lw, lh), lockColor);
            right -= lw + 10.f;
        }
        place(Rect(left, row.y, std::max(1.f, right - left), row.h));
        rows_[i].Layout(itemStyle, ctx.frame.local.size());
        rows_[i].Paint(painter, ctx, mark && mark->locked ? lockedTextColor : itemStyle.color);
    }
    painter.PopClip();
}

}  // namespace pw
