/*
 * Connects the interface to the render device. The painter forwards each drawing call with its
 * types converted, and the measurer asks the device's fonts for text sizes. AttachRenderDevice
 * owns the installed measurer, which keeps a reference to the device, so it must be detached
 * before the device goes away.
 */
#include "platform/ui/UiRenderBridge.h"

#include <memory>

#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"

namespace pw {
namespace {

RectF ToRectF(const Rect& r) {
    return RectF(r.x, r.y, r.w, r.h);
}

// Measures in canvas pixels whatever transform the last drawing left behind.
class IdentityScope {
public:
    // saved_ is read in the initialiser list, before the body resets the transform; the destructor
    // puts it back on every way out.
    explicit IdentityScope(RenderDevice& d) : device_(d), saved_(d.transform()) { d.ResetTransform(); }
    ~IdentityScope() { device_.SetTransform(saved_); }

private:
    RenderDevice& device_;
    Xform2D saved_;
};

// Owns the measurer, while SetTextMeasurer is given only a plain pointer to it.
std::unique_ptr<RenderTextMeasurer>& InstalledMeasurer() {
    static std::unique_ptr<RenderTextMeasurer> m;
    return m;
}

}  // namespace

void RenderUiPainter::FillRect(const Rect& r, float cornerRadius, Color c) {
    if (cornerRadius > 0.f)
        device_.FillRoundedRect(ToRectF(r), cornerRadius, c);
    else
        device_.FillRect(ToRectF(r), c);
}

void RenderUiPainter::StrokeRect(const Rect& r, float cornerRadius, float width, Color c) {
    device_.StrokeRoundedRect(ToRectF(r), cornerRadius, width, c);
}

void RenderUiPainter::FillCircle(Vec2 centre, float radius, Color c) {
    device_.FillCircle(centre, radius, c);
}

void RenderUiPainter::StrokeCircle(Vec2 centre, float radius, float width, Color c) {
    device_.StrokeCircle(centre, radius, width, c);
}

void RenderUiPainter::FillPolygon(const Vec2* points, int count, Color c) {
    device_.FillPolygon(points, count, c);
}

void RenderUiPainter::DrawText(std::string_view utf8, Vec2 topLeft, float size, bool bold, Color c) {
    pw::TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = c;
    style.align = TextAlign::Left;
    style.anchor = TextAnchor::Top;
    device_.DrawText(utf8, topLeft, style);
}

void RenderUiPainter::PushClip(const Rect& r) {
    device_.PushClip(ToRectF(r));
}
void RenderUiPainter::PopClip() {
    device_.PopClip();
}

float RenderTextMeasurer::Width(std::string_view utf8, float size, bool bold) {
    IdentityScope identity(device_);
    return device_.MeasureText(utf8, size, bold);
}

float RenderTextMeasurer::LineHeight(float size) {
    IdentityScope identity(device_);
    // The interface has no bold argument here, so bold text gets the regular line height.
    return device_.LineHeight(size, false);
}

namespace ui {

void AttachRenderDevice(RenderDevice* device) {
    auto& m = InstalledMeasurer();
    // Unhooked before it is destroyed, so CurrentTextMeasurer never refers to a deleted object.
    // Attaching again, even to the same device, also raises the generation, which marks measured
    // text as out of date.
    SetTextMeasurer(nullptr);
    m.reset();
    if (!device) return;
    m = std::make_unique<RenderTextMeasurer>(*device);
    SetTextMeasurer(m.get());
}

void PaintCanvases(RenderDevice& device) {
    // Declared first, so the device's transform is restored after all canvases are painted.
    IdentityScope identity(device);
    RenderUiPainter painter(device);
    for (Canvas* c : Canvas::All()) c->Paint(painter);
}

}  // namespace ui
}  // namespace pw
