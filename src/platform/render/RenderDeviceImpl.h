#pragma once
// Inside of RenderDevice, shared by its source files (device, shapes, text, events). Not for
// use outside src/platform/render.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextCache.h"

namespace pw {

struct RenderDevice::Impl {
    bool open = false;
    bool headless = false;
    Uint32 subsystems = 0;
    bool ttfStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless output
    SDL_Texture* target = nullptr;   // windowed frame texture (viewport sized)
    Vec2 targetOffset{0.f, 0.f};     // viewport origin in the render target (no frame texture)

    Letterbox windowLb;
    Letterbox outputLb;
    Color barColor = Color::Black();

    Xform2D user;  // user units -> canvas pixels
    Xform2D full;  // user units -> render target pixels
    std::vector<SDL_Rect> clips;

    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::vector<Vec2> pts, pts2, normals, normals2;

    FontCache fonts;
    TextCache texts;
    std::string scratch;  // NUL-terminated copy of a line for the font library
    std::uint64_t rasterCount = 0;
    bool fontWarned = false;

    std::uint64_t frames = 0;
    int appliedSleep = -1000;
    int appliedVsync = -1;
    int appliedFullScreen = 0;  // the window opens windowed

    // Touch fingers by slot: the slot index is the pointer id.
    static constexpr int kFingerSlots = 10;
    SDL_FingerID fingers[kFingerSlots] = {};
    bool fingerUsed[kFingerSlots] = {};
    bool minimized = false;
    bool background = false;

    // ---- device ----
    void UpdateFull();
    bool CreateTarget(std::string* error);
    void ApplyClip();

    // ---- triangles (render target pixels) ----
    static SDL_Color ToSdl(Color c);
    int AddVertex(Vec2 p, SDL_Color c);
    void Flush();
    void ReserveBatch(size_t vertices);
    // Transforms pts (user units) into target pixels in place.
    void ToTarget(std::vector<Vec2>& points) const;
    // Outward unit normals of a closed outline times the miter factor.
    static void OutlineNormals(const std::vector<Vec2>& points, std::vector<Vec2>& out);
    // Fan from `centre` over a star-shaped outline, edges feathered outward.
    void FillFan(Vec2 centre, const std::vector<Vec2>& outline, SDL_Color c);
    void FillFan(Vec2 centre, const std::vector<Vec2>& outline, SDL_Color centreColor, SDL_Color rimColor);
    // Band between two outlines with the same number of points, both edges feathered.
    void FillBand(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color c);

    // ---- text ----
    Font* FontForTarget(bool bold, float targetPixels);
    TextCache::Entry* Line(std::string_view utf8, Font* font);
    void WarnNoFonts(const std::string& why);
};

}  // namespace pw
