#pragma once
// The interface drawn with the render device: a painter and a text measurer over it, and
// the one call that draws every canvas. Everything else in this folder works without it.
//
//   ui::AttachRenderDevice(&device);   // once the device is open: real text metrics
//   ... each frame, after the scene is drawn:
//   ui::PaintCanvases(device);         // every enabled canvas, lowest sorting order first
//   ui::AttachRenderDevice(nullptr);   // before the device closes
#include "platform/ui/UiPainter.h"

namespace pw {

class RenderDevice;

class RenderUiPainter : public UiPainter {
public:
    explicit RenderUiPainter(RenderDevice& device) : device_(device) {}
    void FillRect(const Rect& r, float cornerRadius, Color c) override;
    void StrokeRect(const Rect& r, float cornerRadius, float width, Color c) override;
    void FillCircle(Vec2 centre, float radius, Color c) override;
    void StrokeCircle(Vec2 centre, float radius, float width, Color c) override;
    void FillPolygon(const Vec2* points, int count, Color c) override;
    void DrawText(std::string_view utf8, Vec2 topLeft, float size, bool bold, Color c) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;

private:
    RenderDevice& device_;
};

// Widths and line heights from the device's fonts, in canvas pixels.
class RenderTextMeasurer : public TextMeasurer {
public:
    explicit RenderTextMeasurer(RenderDevice& device) : device_(device) {}
    float Width(std::string_view utf8, float size, bool bold) override;
    float LineHeight(float size) override;

private:
    RenderDevice& device_;
};

namespace ui {
// Installs (or, with nullptr, removes) the device's text measurer for every label.
void AttachRenderDevice(RenderDevice* device);
// Draws every enabled canvas in canvas pixels; the device's transform and clips are left as
// they were.
void PaintCanvases(RenderDevice& device);
}  // namespace ui

}  // namespace pw
