#include "platform/ui/UiRenderBridge.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

// The interface's drawing of a frame, recorded and then played to the device, so that a
// translucent fill can leave out what a later opaque fill covers: a dialog's dimmed backdrop
// is as large as the output, and the software renderer blends it at about 2 ns a pixel, most of
// them under the dialog's own opaque panel. Buffers are kept from frame to frame (no heap call
// once they have grown).
class PaintRecord : public UiPainter {
public:
    void Clear() {
        commands_.clear();
        points_.clear();
        text_.clear();
        covers_.clear();
        clips_.clear();
    }

    void FillRect(const Rect& r, float cornerRadius, Color c) override {
        Add(Kind::Fill, r, cornerRadius, 0.f, c);
        if (c.a >= 1.f) AddCover(r, cornerRadius);
    }
    void StrokeRect(const Rect& r, float cornerRadius, float width, Color c) override {
        Add(Kind::Stroke, r, cornerRadius, width, c);
    }
    void FillCircle(Vec2 centre, float radius, Color c) override {
        Add(Kind::FillCircle, Rect(centre.x, centre.y, 0.f, 0.f), radius, 0.f, c);
    }
    void StrokeCircle(Vec2 centre, float radius, float width, Color c) override {
        Add(Kind::StrokeCircle, Rect(centre.x, centre.y, 0.f, 0.f), radius, width, c);
    }
    void FillPolygon(const Vec2* points, int count, Color c) override {
        Command& cmd = Add(Kind::Polygon, Rect(), 0.f, 0.f, c);
        cmd.first = points_.size();
        cmd.count = static_cast<size_t>(std::max(count, 0));
        points_.insert(points_.end(), points, points + cmd.count);
    }
    void DrawText(std::string_view utf8, Vec2 topLeft, float size, bool bold, Color c) override {
        Command& cmd = Add(Kind::Text, Rect(topLeft.x, topLeft.y, 0.f, 0.f), size, 0.f, c);
        cmd.bold = bold;
        cmd.first = text_.size();
        cmd.count = utf8.size();
        text_.append(utf8);
    }
    void PushClip(const Rect& r) override {
        Add(Kind::Push, r, 0.f, 0.f, Color());
        clips_.push_back(clips_.empty() ? r : Intersect(clips_.back(), r));
    }
    void PopClip() override {
        Add(Kind::Pop, Rect(), 0.f, 0.f, Color());
        if (!clips_.empty()) clips_.pop_back();
    }

    void PlayTo(UiPainter& out) {
        for (size_t i = 0; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            switch (c.kind) {
                case Kind::Fill:
                    if (c.color.a < 1.f && c.a <= 0.f && c.r.w * c.r.h >= kLeastCovered)
                        FillUncovered(out, i);
                    else
                        out.FillRect(c.r, c.a, c.color);
                    break;
                case Kind::Stroke:
                    out.StrokeRect(c.r, c.a, c.b, c.color);
                    break;
                case Kind::FillCircle:
                    out.FillCircle(Vec2(c.r.x, c.r.y), c.a, c.color);
                    break;
                case Kind::StrokeCircle:
                    out.StrokeCircle(Vec2(c.r.x, c.r.y), c.a, c.b, c.color);
                    break;
                case Kind::Polygon:
                    out.FillPolygon(points_.data() + c.first, static_cast<int>(c.count), c.color);
                    break;
                case Kind::Text:
                    out.DrawText(std::string_view(text_).substr(c.first, c.count), Vec2(c.r.x, c.r.y), c.a,
                                 c.bold, c.color);
                    break;
                case Kind::Push:
                    out.PushClip(c.r);
                    break;
                case Kind::Pop:
                    out.PopClip();
                    break;
            }
        }
    }

private:
    enum class Kind { Fill, Stroke, FillCircle, StrokeCircle, Polygon, Text, Push, Pop };
    struct Command {
        Kind kind;
        Rect r;
        float a, b;  // radius, width or text size
        Color color;
        size_t first = 0, count = 0;  // points or text bytes
        bool bold = false;
    };
    // A rect drawn opaque from command `after` on.
    struct Cover {
        size_t after;
        Rect r;
    };
    // Fills smaller than this (canvas pixels) are drawn whole; so are covers.
    static constexpr float kLeastCovered = 64.f * 64.f;
    static constexpr size_t kMostPieces = 32;

    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }

    Command& Add(Kind kind, const Rect& r, float a, float b, Color c) {
        commands_.push_back(Command{kind, r, a, b, c});
        return commands_.back();
    }

    void AddCover(const Rect& r, float radius) {
        // What the fill surely covers: a canvas pixel in from its feathered edges, and of a
        // rounded rect the larger of the two bands between its corners.
        const float k = std::max(radius, 0.f) + 1.f;
        const Rect across(r.x + k, r.y + 1.f, r.w - 2.f * k, r.h - 2.f);
        const Rect down(r.x + 1.f, r.y + k, r.w - 2.f, r.h - 2.f * k);
        Rect inside = across.w * across.h >= down.w * down.h ? across : down;
        if (!clips_.empty()) inside = Intersect(inside, clips_.back());
        if (inside.w >= 1.f && inside.h >= 1.f && inside.w * inside.h >= kLeastCovered)
            covers_.push_back(Cover{commands_.size() - 1, inside});
    }

    // Draws the translucent plain fill of command `index` less what later opaque fills cover,
    // as up to kMostPieces rects. A piece is split only where every part is at least a canvas
    // pixel thick, so each is drawn as a plain rect with the same edges the whole would have.
    void FillUncovered(UiPainter& out, size_t index) {
        const Command& c = commands_[index];
        pieces_.assign(1, c.r);
        for (const Cover& cover : covers_) {
            if (cover.after <= index) continue;
            for (size_t p = 0; p < pieces_.size() && pieces_.size() + 3 < kMostPieces;) {
                const Rect piece = pieces_[p];
                const Rect hole = Intersect(piece, cover.r);
                if (hole.w <= 0.f || hole.h <= 0.f) {
                    ++p;
                    continue;
                }
                const float top = hole.y - piece.y, bottom = piece.yMax() - hole.yMax();
                const float left = hole.x - piece.x, right = piece.xMax() - hole.xMax();
                auto thin = [](float v) { return v > 0.f && v < 1.f; };
                if (thin(top) || thin(bottom) || thin(left) || thin(right)) {
                    ++p;
                    continue;
                }
                pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p));
                if (top > 0.f) pieces_.push_back(Rect(piece.x, piece.y, piece.w, top));
                if (bottom > 0.f) pieces_.push_back(Rect(piece.x, hole.yMax(), piece.w, bottom));
                if (left > 0.f) pieces_.push_back(Rect(piece.x, hole.y, left, hole.h));
                if (right > 0.f) pieces_.push_back(Rect(hole.xMax(), hole.y, right, hole.h));
            }
        }
        for (const Rect& piece : pieces_) out.FillRect(piece, 0.f, c.color);
    }

    std::vector<Command> commands_;
    std::vector<Vec2> points_;
    std::string text_;
    std::vector<Cover> covers_;
    std::vector<Rect> clips_;
    std::vector<Rect> pieces_;
};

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
    IdentityScope identity(device);
    static PaintRecord record;
    record.Clear();
    for (Canvas* c : Canvas::All()) c->Paint(record);
    RenderUiPainter painter(device);
    record.PlayTo(painter);
}

}  // namespace ui
}  // namespace pw
