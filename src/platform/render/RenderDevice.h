#pragma once
// The picture: a portrait window (or an offscreen surface when headless), a 540 x 960
// logical canvas scaled into it with bars, and immediate drawing of smooth shapes and text.
//
// Coordinates: every drawing call takes user units mapped to canvas pixels by the current
// transform (identity: canvas pixels, origin top left, y down). A camera's world map turns
// the same calls into world-unit drawing (see Camera::WorldToCanvasXform). Rotations are
// degrees, counter-clockwise in the space of the transform's input.
//
// Windowed, the frame is drawn into a texture at the output resolution and copied to the
// window on Present, so a screenshot can read it back at any time. Headless, the software
// renderer draws into an offscreen surface the size of the canvas; nothing is drawn unless
// the game asks for a frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Geometry.h"
#include "platform/render/RenderTypes.h"

namespace pw {

class Engine;
class Font;
struct LayerStore;

// A layer: a picture kept in a texture the size of the output, drawn once and composited
// every frame, drawn again only when its content key or the output size changes (see
// RenderDevice::BeginLayer). Owned by whoever draws it; it may outlive the device.
class RenderLayer {
public:
    RenderLayer() = default;
    ~RenderLayer();
    RenderLayer(const RenderLayer&) = delete;
    RenderLayer& operator=(const RenderLayer&) = delete;

private:
    friend class RenderDevice;
    std::weak_ptr<LayerStore> store_;
    int slot_ = -1;
};

// What happened to the app while events were pumped; the loop forwards these to the
// engine (SendApplicationFocus / Pause / Quit).
struct AppEvents {
    bool quit = false;
    bool focusLost = false;
    bool focusGained = false;
    bool paused = false;   // minimised or sent to the background
    bool resumed = false;  // restored or back in the foreground
    bool resized = false;
    int pointerEvents = 0;  // pointer events dispatched
    void Clear() { *this = AppEvents{}; }
};

class RenderDevice {
public:
    struct Options {
        bool headless = false;
        // Initial window size in window units, never below kMinWindowWidth x kMinWindowHeight;
        // headless, the size of the offscreen output.
        int width = 540;
        int height = 960;
        // Shrinks the initial window to the display's usable area when it is larger (a size
        // remembered from a bigger display); a size the player asked for is kept as it is.
        bool fitToDisplay = false;
        std::string title = "Pebblewick";
        // Regular and bold font files; empty: the build's DejaVu Sans.
        std::string fontPath{};
        std::string fontBoldPath{};
    };

    // The smallest window the player can drag the window down to: a quarter of the canvas.
    static constexpr int kMinWindowWidth = 135;
    static constexpr int kMinWindowHeight = 240;

    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Opens the window or the offscreen surface. False with the reason in `error` when no
    // renderer could be made. Missing fonts are not fatal: text is skipped and logged once.
    bool Open(const Options& options, std::string* error = nullptr);
    void Close();
    bool isOpen() const;
    bool headless() const;
    // The name of the renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    bool fontsLoaded() const;

    // ---- output and input mapping ----
    Vec2 canvasSize() const { return {kCanvasWidth, kCanvasHeight}; }
    // Output (drawable) pixels per canvas pixel.
    float outputScale() const;
    // The canvas in the window, in window units (those of pointer events).
    const Letterbox& windowLetterbox() const;
    // The canvas in the drawable, in output pixels (HiDPI: larger than the window units).
    const Letterbox& outputLetterbox() const;
    Vec2 WindowToCanvas(Vec2 windowPoint) const;
    Vec2 CanvasToWindow(Vec2 canvasPoint) const;
    // Re-reads window and drawable sizes; PumpEvents calls it on a resize.
    void RefreshOutputSize();
    // Asks for a new window size in window units, as a player's drag would; the change
    // arrives through PumpEvents. Nothing headless.
    void ResizeWindow(int width, int height);
    // The window's size in window units while it is neither minimised, maximised nor full
    // screen: the size worth opening with next time. False otherwise, and headless.
    bool GetRestoredWindowSize(int& width, int& height) const;
    // Colour of the bars beside the canvas.
    void SetLetterboxColor(Color c);

    // Polls SDL events: pointer (mouse, touch), key and text events go through the engine's
    // input dispatch in canvas pixels; app events are reported in `out` (cleared first).
    void PumpEvents(Engine& engine, AppEvents& out);

    // Applies Application::sleepTimeout (screen saver on or off) and the vsync choice for
    // Application::targetFrameRate; cheap when nothing changed. Call once per frame.
    void ApplyApplicationSettings();
    // The display's refresh rate in Hz (60 when unknown or headless).
    int displayRefreshRate() const;

    // ---- frame ----
    // Starts a frame: clears the canvas, resets the transform and the clip stack.
    void BeginFrame(Color clear);
    // Shows the frame (windowed); headless it only finishes the drawing.
    void Present();
    std::uint64_t framesPresented() const;

    // ---- transform and clip ----
    void SetTransform(const Xform2D& userToCanvas);
    const Xform2D& transform() const;
    void ResetTransform();
    // Drawing is limited to the intersection of the pushed rects (canvas pixels).
    void PushClip(const RectF& canvasRect);
    void PopClip();

    // ---- shapes (user units, alpha blended, edges feathered by one output pixel) ----
    void FillRect(const RectF& r, Color c);
    void FillRoundedRect(const RectF& r, float cornerRadius, Color c);
    void FillRoundedRect(Vec2 centre, Vec2 size, float cornerRadius, float rotationDegrees, Color c);
    // A band of `width` inside the rect's edge.
    void StrokeRoundedRect(const RectF& r, float cornerRadius, float width, Color c);
    void StrokeRoundedRect(Vec2 centre, Vec2 size, float cornerRadius, float rotationDegrees, float width,
                           Color c);
    void FillCircle(Vec2 centre, float radius, Color c);
    // A ring of `width` inside the circle's edge.
    void StrokeCircle(Vec2 centre, float radius, float width, Color c);
    // A disc shading from `inner` at the centre to `outer` at the rim (glows, vignettes).
    void FillRadialGradient(Vec2 centre, float radius, Color inner, Color outer);
    // A capsule (stadium) of `size`, round along its shorter side.
    void FillCapsule(Vec2 centre, Vec2 size, float rotationDegrees, Color c);
    // Convex polygon, points in either winding; placed at `position`, turned and scaled.
    void FillPolygon(const Vec2* points, int count, Color c);
    void FillPolygon(const Vec2* points, int count, Vec2 position, float rotationDegrees, Vec2 scale,
                     Color c);
    // A toothed wheel centred on `centre`; with a hole, the hole is left undrawn.
    void FillGear(Vec2 centre, const GearShape& gear, float rotationDegrees, Color c);
    // A straight line of `width`; round caps add half the width at each end.
    void DrawLine(Vec2 a, Vec2 b, float width, Color c, bool roundCaps = false);
    void DrawPolyline(const Vec2* points, int count, float width, Color c, bool closed = false);
    // Vertical gradient from `top` (smaller y in canvas space) to `bottom`.
    void FillVerticalGradient(const RectF& r, Color top, Color bottom);

    // ---- cached pictures ----
    // Static layers: call BeginLayer with a key that changes whenever what the layer shows
    // changes. True: the layer must be drawn again; draw it with the usual calls (the
    // transform is kept, clips are lifted) and finish with EndLayer. False: the kept picture
    // is still good. Either way, DrawLayer then composites it at the current point of the
    // frame. Layers do not nest.
    bool BeginLayer(RenderLayer& layer, std::uint64_t contentKey);
    void EndLayer(RenderLayer& layer);
    void DrawLayer(RenderLayer& layer);
    // Frees a layer's kept picture (BeginLayer draws it again when next asked).
    void DropLayer(RenderLayer& layer);
    // With caching off, BeginLayer always answers true and the content goes straight into
    // the frame (EndLayer and DrawLayer do nothing), and large upright rounded rects are
    // drawn as triangles instead of from their kept masks: the picture without any cache,
    // to compare against.
    void SetCaching(bool on);
    // Sprites: pictures of one content (shape, colours, touches: `contentKey`) in local
    // units around the current transform's origin, kept at `steps` evenly spaced turns within
    // `symmetryDegrees` (the turn after which it looks the same; 0: any turn) and shared by
    // every sprite with the same key. StampSprite copies the nearest turn's picture to the
    // current transform's origin (Drawn); a picture not kept yet must be drawn now (Record):
    // draw it with the usual calls in local units, within `localHalfSize` of the origin on
    // either axis, then call EndStampSprite, which keeps and copies it. Direct: nothing kept
    // (caching off, a sheared transform); draw it as usual.
    enum class Stamp { Drawn, Record, Direct };
    Stamp StampSprite(std::uint64_t contentKey, Vec2 localHalfSize, float symmetryDegrees, int steps);
    void EndStampSprite();
    // Canvas pixels the farthest point of a sprite that turns freely (a falling block, not a
    // warmed wheel) may move between its kept turns: 1 while the sprite budget holds pictures
    // at the output's scale squared, more where the budget is at its ceiling (1.3 at
    // 1080 x 1920, 1.7 at 1440 x 2560, never above 2), so such a sprite's turns take a share of
    // the ceiling that does not grow with the output.
    float spriteTurnPixels() const;
    // Between these, sprites are only drawn into the cache, ahead of their first use:
    // StampSprite answers Record for a turn not kept yet that fits the budget without
    // dropping another picture, Drawn (nothing to do) otherwise, and nothing reaches the frame.
    // No new picture but the first is begun once `seconds` of wall time have passed since
    // BeginWarming: the frame that warms stays bounded on a slow or dense output (a phone at
    // three device pixels to the point), and what was not warmed is drawn on its first use, as
    // without warming.
    // EndWarming answers whether everything asked for was warmed (or did not fit the budget):
    // false when time ran out first.
    void BeginWarming(double seconds);
    bool EndWarming();
    bool caching() const;
    // Pictures drawn into layers and shape masks so far (cache misses).
    std::uint64_t cacheRenderCount() const;
    // Bytes of the pictures the caches keep now: layers and their drawing surface, sprites,
    // shape masks and text lines.
    std::size_t cacheBytes() const;

    // ---- text (UTF-8, one line) ----
    // Draws at `position` (user units; the size is scaled by the transform). Returns the
    // advance width in user units.
    float DrawText(std::string_view utf8, Vec2 position, const TextStyle& style);
    // Advance width of a line in user units at the current transform's scale.
    float MeasureText(std::string_view utf8, float size, bool bold);
    // Line box height for a font size.
    float LineHeight(float size, bool bold);
    // The font used for a size in canvas pixels (at the output resolution); nullptr without fonts.
    Font* GetFont(bool bold, float canvasPixelSize);
    size_t textCacheSize() const;
    // Lines rasterised so far (cache misses).
    std::uint64_t textRasterCount() const;

    // ---- pixels ----
    // The last drawn frame at canvas resolution, RGBA8 rows top down (resampled when the
    // output is larger). False when nothing can be read.
    bool ReadCanvasPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Writes the last drawn frame as PNG; atomically (temporary file, then rename).
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pw
