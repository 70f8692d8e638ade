#include "platform/render/RenderDevice.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "BuildSettings.h"
#include "platform/engine/Time.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderDeviceImpl.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pw {

namespace {
// Whether an accelerated renderer runs on a graphics library that rasterises on the processor
// (Mesa's llvmpipe or softpipe when there is no graphics driver, as under a virtual display).
// Those are slower for this picture than SDL's own software renderer.
bool RasterisesOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string_view n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (n.find(soft) != std::string_view::npos) return true;
    return false;
}

// Whether the machine has a graphics device a driver could render with. Linux: a render node
// (/dev/dri/renderD*) or the proprietary driver's device; elsewhere assumed.
bool HasGraphicsDevice() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
    struct Device {
        const char* dir;
        std::string_view prefix;
    };
    for (const Device d : {Device{"/dev/dri", "renderD"}, Device{"/dev", "nvidia"}}) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(d.dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().starts_with(d.prefix)) return true;
    }
    return false;
#else
    return true;
#endif
}
}  // namespace

// The listener holds a raw pointer to the text cache. That works because Impl lives on the heap
// and its address stays the same for the life of the device. The reserved sizes are only a start;
// the vectors can still grow.
RenderDevice::RenderDevice() : impl_(std::make_unique<Impl>()) {
    impl_->fonts.SetEvictionListener([t = &impl_->texts](Font* f) { t->PurgeFont(f); });
    impl_->verts.reserve(8192);
    impl_->indices.reserve(16384);
    impl_->scratch.reserve(512);
}

RenderDevice::~RenderDevice() {
    Close();
}

bool RenderDevice::Open(const Options& options, std::string* error) {
    Close();
    Impl& d = *impl_;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Close();
        return false;
    };
    d.headless = options.headless;
#if defined(__GLIBC__)
    // The caches' pictures are large buffers that come and go (64 KB to megabytes each). With
    // the C library's sliding threshold one freed picture lifts it above the rest, and later
    // pictures are carved from the main heap, which fragments and is never given back (some
    // 30 MB at 1440 x 2560). Fixed, each large buffer is mapped on its own and returned when
    // freed; the renderer's own temporary surfaces then cost their pages' first touch, about
    // 2 ms a frame at 1440 x 2560, which the frame budget holds.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    const int w = std::max(options.width, 16), h = std::max(options.height, 16);
    // Smooth scaling of text lines drawn at a size between two rasterised ones.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");

    if (d.headless) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            return fail(std::string("SDL events: ") + SDL_GetError());
        d.subsystems = SDL_INIT_EVENTS;
        d.outputLb = Letterbox::Fit(canvasSize(), Vec2(w, h));
        d.windowLb = d.outputLb;
        const int sw = static_cast<int>(d.outputLb.viewport.x), sh = static_cast<int>(d.outputLb.viewport.y);
        d.surface = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, kPixelFormat);
        if (!d.surface) return fail(std::string("offscreen surface: ") + SDL_GetError());
        d.renderer = SDL_CreateSoftwareRenderer(d.surface);
        if (!d.renderer) return fail(std::string("software renderer: ") + SDL_GetError());
        // The surface is exactly the canvas: no bars.
        d.outputLb = Letterbox::Fit(canvasSize(), Vec2(sw, sh));
        d.windowLb = d.outputLb;
    } else {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // fingers arrive as touch events only
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return fail(std::string("SDL video: ") + SDL_GetError());
        d.subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        // A size remembered from a larger display must not open a window beyond this one.
        int ww = std::max(w, kMinWindowWidth), wh = std::max(h, kMinWindowHeight);
        SDL_Rect usable;
        if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
            usable.h > 0) {
            ww = std::clamp(ww, kMinWindowWidth, std::max(usable.w, kMinWindowWidth));
            wh = std::clamp(wh, kMinWindowHeight, std::max(usable.h, kMinWindowHeight));
        }
        d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                                    wh, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!d.window) return fail(std::string("window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(d.window, kMinWindowWidth, kMinWindowHeight);
        // Without a graphics device any accelerated renderer would be one of those processor
        // rasterisers: it is not tried, which also keeps its libraries (tens of megabytes
        // resident) out of the process.
        const bool noDevice = !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !HasGraphicsDevice();
        if (noDevice && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!noDevice)
            d.renderer =
                SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // A renderer asked for by name (SDL_RENDER_DRIVER) is kept whatever it runs on.
        if (d.renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && RasterisesOnProcessor(d.renderer)) {
            SDL_DestroyRenderer(d.renderer);
            d.renderer = nullptr;
            // And the software renderer's picture goes to the window the system's own way,
            // not through that library as a texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
        if (!d.renderer) return fail(std::string("renderer: ") + SDL_GetError());
        d.appliedVsync = 1;
    }
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    {
        SDL_RendererInfo info;
        d.tintIntoTexts = SDL_GetRendererInfo(d.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    {
        // Cached pictures stay on the graphics device when it blends premultiplied alpha. The
        // browser's WebGL only for now: a window's OpenGL reads them back until the same path
        // has been looked at on a desktop graphics device.
        SDL_RendererInfo info;
        d.picturesOnDevice = false;
        d.premultipliedBlend = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
#ifdef __EMSCRIPTEN__
        constexpr bool kOnDeviceAllowed = true;
#else
        constexpr bool kOnDeviceAllowed = false;
#endif
        if (kOnDeviceAllowed && SDL_GetRendererInfo(d.renderer, &info) == 0 &&
            !(info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            if (SDL_Texture* probe =
                    SDL_CreateTexture(d.renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, 4, 4)) {
                d.picturesOnDevice = SDL_SetTextureBlendMode(probe, d.premultipliedBlend) == 0;
                SDL_DestroyTexture(probe);
            }
        }
    }
    d.open = true;
    if (!d.headless) RefreshOutputSize();
    if (TTF_Init() == 0) d.ttfStarted = true;
    std::string fontError;
    const std::string regular = options.fontPath.empty() ? pw::build::kFontPath : options.fontPath;
    const std::string bold = options.fontBoldPath.empty() ? pw::build::kFontBoldPath : options.fontBoldPath;
    if (!d.ttfStarted || !d.fonts.Load(regular, bold, &fontError)) {
        if (!d.ttfStarted) fontError = std::string("font library: ") + TTF_GetError();
        d.fontWarned = false;
        d.WarnNoFonts(fontError);
    }
    d.user = Xform2D::Identity();
    d.UpdateFull();
    d.texts.SetPixelBudget(d.DevicePixelBudget(Impl::kTextCanvasPixels, Impl::kTextPixelCeiling));
    BeginFrame(Color::Black());
    return true;
}

// The order matters. Textures go before the renderer that owns them, fonts before TTF_Quit, the
// renderer before the surface or window it draws on, and the subsystems last. Each handle is
// nulled after its release, so a second call does nothing harmful, and Open, its failure path and
// the destructor can all call this.
void RenderDevice::Close() {
    Impl& d = *impl_;
    d.DestroyCaches();
    d.texts.Clear();
    d.fonts.Clear();
    if (d.ttfStarted) TTF_Quit();
    d.ttfStarted = false;
    if (d.target) SDL_DestroyTexture(d.target);
    d.target = nullptr;
    if (d.renderer) SDL_DestroyRenderer(d.renderer);
    d.renderer = nullptr;
    if (d.surface) SDL_FreeSurface(d.surface);
    d.surface = nullptr;
    if (d.window) {
        // ApplyApplicationSettings may have turned the screen saver off for this window.
        SDL_EnableScreenSaver();
        SDL_DestroyWindow(d.window);
    }
    d.window = nullptr;
    if (d.subsystems) SDL_QuitSubSystem(d.subsystems);
    d.subsystems = 0;
    d.open = false;
    d.verts.clear();
    d.indices.clear();
    d.clips.clear();
    // Forgets what was applied to the old window, so that the comparisons in
    // ApplyApplicationSettings do not take a new one as already set up.
    d.appliedSleep = -1000;
    d.appliedVsync = -1;
}

bool RenderDevice::isOpen() const {
    return impl_->open;
}
bool RenderDevice::headless() const {
    return impl_->headless;
}
bool RenderDevice::fontsLoaded() const {
    return impl_->fonts.loaded();
}

std::string RenderDevice::rendererName() const {
    SDL_RendererInfo info;
    if (impl_->renderer && SDL_GetRendererInfo(impl_->renderer, &info) == 0) return info.name;
    return {};
}

float RenderDevice::outputScale() const {
    return impl_->outputLb.scale;
}
const Letterbox& RenderDevice::windowLetterbox() const {
    return impl_->windowLb;
}
const Letterbox& RenderDevice::outputLetterbox() const {
    return impl_->outputLb;
}
Vec2 RenderDevice::WindowToCanvas(Vec2 windowPoint) const {
    return impl_->windowLb.OutputToCanvas(windowPoint);
}
Vec2 RenderDevice::CanvasToWindow(Vec2 canvasPoint) const {
    return impl_->windowLb.CanvasToOutput(canvasPoint);
}
// Shows at the next Present when there is a frame texture, otherwise at the next BeginFrame, as
// those are the places that paint the bars.
void RenderDevice::SetLetterboxColor(Color c) {
    impl_->barColor = c;
}

void RenderDevice::RefreshOutputSize() {
    Impl& d = *impl_;
    if (!d.open || d.headless) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(d.window, &ww, &wh);
    // While a texture is the draw target the renderer reports that texture's size, not the
    // window's: ask with the window as the target, then put the frame texture back.
    SDL_Texture* drawTarget = SDL_GetRenderTarget(d.renderer);
    if (drawTarget) {
        d.Flush();
        SDL_SetRenderTarget(d.renderer, nullptr);
    }
    const int rc = SDL_GetRendererOutputSize(d.renderer, &dw, &dh);
    if (drawTarget) SDL_SetRenderTarget(d.renderer, drawTarget);
    if (rc != 0 || dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    d.windowLb = Letterbox::Fit(canvasSize(), Vec2(ww, wh));
    const Letterbox next = Letterbox::Fit(canvasSize(), Vec2(dw, dh));
    const bool sameTarget = d.target && next.viewport == d.outputLb.viewport;
    if (next.viewport != d.outputLb.viewport) ++d.outputGeneration;  // every layer is drawn again
    d.outputLb = next;
    d.texts.SetPixelBudget(d.DevicePixelBudget(Impl::kTextCanvasPixels, Impl::kTextPixelCeiling));
    if (!sameTarget && !d.CreateTarget(nullptr)) {
        // No frame texture: draw straight into the window's back buffer.
        d.targetOffset = d.outputLb.offset;
    }
    d.UpdateFull();
    d.ApplyClip();
}

// Nothing is recalculated here: the letterboxes keep the old size until RefreshOutputSize runs.
void RenderDevice::ResizeWindow(int width, int height) {
    Impl& d = *impl_;
    if (!d.open || !d.window) return;
    SDL_SetWindowSize(d.window, std::max(width, kMinWindowWidth), std::max(height, kMinWindowHeight));
}

bool RenderDevice::GetRestoredWindowSize(int& width, int& height) const {
    const Impl& d = *impl_;
    if (!d.open || !d.window) return false;
    const Uint32 away = SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN;
    // Returns before writing to width and height, so the caller's last good size survives while
    // the window is minimised, maximised or full screen.
    if (SDL_GetWindowFlags(d.window) & away) return false;
    SDL_GetWindowSize(d.window, &width, &height);
    return width > 0 && height > 0;
}

bool RenderDevice::Impl::CreateTarget(std::string* error) {
    Flush();
    if (target) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(target);
        target = nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    // The software renderer draws into the window's own pixels, which are shown only when
    // presented: a frame texture would be a second output-sized picture (15 MB at
    // 1440 x 2560) and a full copy every frame.
    if (info.flags & SDL_RENDERER_SOFTWARE) return false;
    target = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET,
                               static_cast<int>(outputLb.viewport.x), static_cast<int>(outputLb.viewport.y));
    if (!target) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    targetOffset = Vec2(0.f, 0.f);
    return true;
}

// Combines both steps into one matrix, with the user transform applied first. At scale 2 with an
// offset of (0, 0), canvas point (10, 20) lands on target pixel (20, 40). Needed after any change
// to user, outputLb or targetOffset.
void RenderDevice::Impl::UpdateFull() {
    const float s = outputLb.scale;
    const Xform2D canvasToTarget{Vec2(s, 0.f), Vec2(0.f, s), targetOffset};
    full = canvasToTarget * user;
}

void RenderDevice::Impl::ApplyClip() {
    if (!renderer) return;
    // Shapes queued so far were drawn under the old clip and must go out before it changes.
    Flush();
    if (clips.empty()) {
        if (target || headless) {
            SDL_RenderSetClipRect(renderer, nullptr);
        } else {
            // Drawing straight into the window: keep it off the bars.
            SDL_Rect vp{static_cast<int>(targetOffset.x), static_cast<int>(targetOffset.y),
                        static_cast<int>(outputLb.viewport.x), static_cast<int>(outputLb.viewport.y)};
            SDL_RenderSetClipRect(renderer, &vp);
        }
    } else {
        SDL_RenderSetClipRect(renderer, &clips.back());
    }
}

// 60 is the answer without a window, when a query fails, and when SDL reports a rate of 0, its
// value for unknown.
int RenderDevice::displayRefreshRate() const {
    const Impl& d = *impl_;
    if (!d.window) return 60;
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(d.window);
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void RenderDevice::ApplyApplicationSettings() {
    Impl& d = *impl_;
    if (!d.open || d.headless) return;
    const int sleep = Application::sleepTimeout();
    if (sleep != d.appliedSleep) {
        if (sleep == Application::kNeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
        d.appliedSleep = sleep;
    }
    // Vsync paces the display's own rate; any other target is paced by the FramePacer.
    const int fps = Application::targetFrameRate();
    // On a 60 Hz display a target of 60, 120 or 0 turns vsync on, while 30 turns it off, as vsync
    // would hold the loop to the display's rate rather than the target.
    const int vsync = (fps <= 0 || fps >= displayRefreshRate()) ? 1 : 0;
    if (vsync != d.appliedVsync) {
        SDL_RenderSetVSync(d.renderer, vsync);
        d.appliedVsync = vsync;
    }
    const int full = Application::fullScreen() ? 1 : 0;
    if (full != d.appliedFullScreen && d.window) {
        // Desktop full screen: no mode switch, the letterbox fills the display.
        if (SDL_SetWindowFullscreen(d.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
            RefreshOutputSize();
        d.appliedFullScreen = full;  // a refusal is not retried every frame
    }
}

// Also drops clips left over from the previous frame, so an unmatched PushClip cannot reach into
// this one.
void RenderDevice::BeginFrame(Color clear) {
    Impl& d = *impl_;
    if (!d.open) return;
    d.Flush();
    d.clips.clear();
    d.user = Xform2D::Identity();
    d.UpdateFull();
    if (d.target) SDL_SetRenderTarget(d.renderer, d.target);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    // Drawing straight into the window, the bars are painted first, over everything; the canvas
    // area is filled on top further down.
    if (!d.target && !d.headless) {
        const SDL_Color bar = Impl::ToSdl(d.barColor);
        SDL_SetRenderDrawColor(d.renderer, bar.r, bar.g, bar.b, 255);
        SDL_RenderClear(d.renderer);
    }
    d.ApplyClip();
    const SDL_Color c = Impl::ToSdl(clear.WithAlpha(1.f));
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, c.r, c.g, c.b, 255);
    if (d.target || d.headless) {
        SDL_RenderClear(d.renderer);
    } else {
        // SDL_RenderClear ignores the clip and would wipe the bars just painted, so only the
        // canvas area is filled.
        SDL_Rect vp{static_cast<int>(d.targetOffset.x), static_cast<int>(d.targetOffset.y),
                    static_cast<int>(d.outputLb.viewport.x), static_cast<int>(d.outputLb.viewport.y)};
        SDL_RenderFillRect(d.renderer, &vp);
    }
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
}

void RenderDevice::Present() {
    Impl& d = *impl_;
    if (!d.open) return;
    d.Flush();
    // Headless frames count too.
    ++d.frames;
    if (d.headless) {
        SDL_RenderPresent(d.renderer);
        return;
    }
    if (d.target) {
        // From here the window is the target: bars first, then the frame texture between them.
        SDL_SetRenderTarget(d.renderer, nullptr);
        SDL_RenderSetClipRect(d.renderer, nullptr);
        const SDL_Color bar = Impl::ToSdl(d.barColor);
        SDL_SetRenderDrawColor(d.renderer, bar.r, bar.g, bar.b, 255);
        SDL_RenderClear(d.renderer);
        const SDL_Rect dst{static_cast<int>(d.outputLb.offset.x), static_cast<int>(d.outputLb.offset.y),
                           static_cast<int>(d.outputLb.viewport.x), static_cast<int>(d.outputLb.viewport.y)};
        SDL_RenderCopy(d.renderer, d.target, nullptr, &dst);
        SDL_RenderPresent(d.renderer);
        // The texture becomes the target again, so later drawing and ReadCanvasPixels work on the
        // frame rather than the window. ApplyClip follows because the clip was lifted for the
        // copy.
        SDL_SetRenderTarget(d.renderer, d.target);
        d.ApplyClip();
    } else {
        SDL_RenderPresent(d.renderer);
    }
}

std::uint64_t RenderDevice::framesPresented() const {
    return impl_->frames;
}

void RenderDevice::SetTransform(const Xform2D& userToCanvas) {
    impl_->user = userToCanvas;
    impl_->UpdateFull();
}

const Xform2D& RenderDevice::transform() const {
    return impl_->user;
}

void RenderDevice::ResetTransform() {
    SetTransform(Xform2D::Identity());
}

// Takes canvas pixels and ignores the user transform. Edges round outwards so partly covered
// pixels stay visible: at scale 1.5 without offset, x = 1 and w = 3 cover 1.5 to 6, giving pixels
// 1 up to 6.
void RenderDevice::PushClip(const RectF& r) {
    Impl& d = *impl_;
    const float s = d.outputLb.scale;
    int x0 = static_cast<int>(std::floor(r.x * s + d.targetOffset.x));
    int y0 = static_cast<int>(std::floor(r.y * s + d.targetOffset.y));
    int x1 = static_cast<int>(std::ceil((r.x + r.w) * s + d.targetOffset.x));
    int y1 = static_cast<int>(std::ceil((r.y + r.h) * s + d.targetOffset.y));
    // Each entry is already cut to the one below it, so the top alone is the whole clip and
    // PopClip only has to remove it.
    if (!d.clips.empty()) {
        const SDL_Rect& p = d.clips.back();
        x0 = std::max(x0, p.x);
        y0 = std::max(y0, p.y);
        x1 = std::min(x1, p.x + p.w);
        y1 = std::min(y1, p.y + p.h);
    }
    // An empty clip must still clip everything; SDL treats a 0-size rect as "no clip".
    SDL_Rect rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    // This rect lies wholly outside the output, so no pixel passes.
    if (rect.w == 0 || rect.h == 0) rect = SDL_Rect{-8, -8, 1, 1};
    d.clips.push_back(rect);
    d.ApplyClip();
}

void RenderDevice::PopClip() {
    Impl& d = *impl_;
    if (d.clips.empty()) return;
    d.clips.pop_back();
    d.ApplyClip();
}

// Queued drawing is flushed first so that it is part of the picture. The outputs are written only
// after the read succeeded; on false they keep their values.
bool RenderDevice::ReadCanvasPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    Impl& d = *impl_;
    if (!d.open) return false;
    d.Flush();
    const int vw = static_cast<int>(d.outputLb.viewport.x), vh = static_cast<int>(d.outputLb.viewport.y);
    std::vector<std::uint8_t> raw(static_cast<size_t>(vw) * static_cast<size_t>(vh) * 4);
    const SDL_Rect area{static_cast<int>(d.targetOffset.x), static_cast<int>(d.targetOffset.y), vw, vh};
    SDL_RenderSetClipRect(d.renderer, nullptr);
    // RGBA32 means the bytes lie in the order R, G, B, A on any processor, as the PNG writer
    // expects.
    const int rc = SDL_RenderReadPixels(d.renderer, &area, SDL_PIXELFORMAT_RGBA32, raw.data(), vw * 4);
    d.ApplyClip();
    if (rc != 0) return false;
    width = static_cast<int>(kCanvasWidth);
    height = static_cast<int>(kCanvasHeight);
    if (vw == width && vh == height) {
        rgba.swap(raw);
        return true;
    }
    // Box filter from the output resolution down (or nearest up) to the canvas.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Output pixels per canvas pixel on each axis: 2 for a 1080 wide viewport, 0.5 for a 270 wide
    // one.
    const float fx = static_cast<float>(vw) / static_cast<float>(width);
    const float fy = static_cast<float>(vh) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const int sy0 = std::min(static_cast<int>(y * fy), vh - 1);
        const int sy1 = std::clamp(static_cast<int>((y + 1) * fy), sy0 + 1, vh);
        for (int x = 0; x < width; ++x) {
            const int sx0 = std::min(static_cast<int>(x * fx), vw - 1);
            // Each canvas pixel averages at least one source pixel, so n is never zero. With fx =
            // 2, x = 3 covers columns 6 and 7; with fx = 0.5 it covers just column 1. Since sx0 is
            // at most vw - 1, the clamp's lower limit cannot pass its upper one.
            const int sx1 = std::clamp(static_cast<int>((x + 1) * fx), sx0 + 1, vw);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += raw[(static_cast<size_t>(sy) * static_cast<size_t>(vw) +
                                       static_cast<size_t>(sx)) *
                                          4 +
                                      static_cast<size_t>(k)];
            const unsigned n = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            // Adding n / 2 rounds to nearest instead of down: a sum of 10 over 4 pixels gives 12 /
            // 4 = 3.
            for (int k = 0; k < 4; ++k)
                rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                     static_cast<size_t>(k)] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
        }
    }
    return true;
}

// The image has the canvas size whatever the window's size, since ReadCanvasPixels resamples it.
bool RenderDevice::SaveScreenshot(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!ReadCanvasPixels(pixels, w, h)) {
        if (error)
            *error = impl_->open ? std::string("cannot read the frame: ") + SDL_GetError()
                                 : "no render device open";
        return false;
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the frame is opaque
    return WritePngAtomic(path, pixels.data(), w, h, error);
}

}  // namespace pw
