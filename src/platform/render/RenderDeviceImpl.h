#pragma once
// Inside of RenderDevice, shared by its source files (device, shapes, text, events). Not for
// use outside src/platform/render.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextCache.h"

namespace pw {

// The textures of the device's layers. Shared with the RenderLayer handles through weak
// pointers, so a handle that outlives the device (or the renderer) finds it gone.
struct LayerStore {
    struct Slot {
        SDL_Texture* texture = nullptr;  // the finished picture, straight alpha (premultiplied on a device)
        int w = 0, h = 0;
        std::uint64_t key = 0;
        std::uint64_t generation = 0;  // output generation it was drawn for
        bool valid = false;
        // Sprites: the map they were drawn with (local units to target pixels, its origin
        // in the texture), and how long the current map's turn has held.
        Xform2D recorded;
        float lastAngle = 0.f;
        float symmetry = 6.2831853f;  // radians
        int steadyFrames = 0;
        bool used = false;
        // Sprites: the picture is this many turns of what the texture keeps about the
        // picture's middle (1 the whole; 2 the top half and its half turn; 4 the top left
        // quarter and its quarter turns).
        int pieces = 1;
        // Layers with transparent parts: the picture's pixels that show, as bands of rows
        // split into runs of columns (empty: copy the whole picture).
        std::vector<SDL_Rect> covered;
        // Where each covered run lies in the texture when only the runs are kept, packed
        // side by side in rows of bands (empty: the texture is the whole picture).
        std::vector<SDL_Point> packed;
        int textureW = 0, textureH = 0;  // the texture's own size
    };
    std::vector<Slot> slots;
    int Acquire();
    void Release(int slot);
    void DestroyTextures();
};

// Pixel format of the frame and of the device's own textures: the one the software
// renderer's blitters are fastest for (tinted and blended copies included).
inline constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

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
    // Stretches of `indices` whose triangles are all opaque, drawn without blending: the
    // software renderer then writes them straight into the target instead of through a
    // temporary surface per triangle. The rest is blended. Order is kept.
    struct Run {
        size_t first;
        bool opaque;
    };
    std::vector<Run> runs;
    void BeginRun(bool opaque);
    std::vector<Vec2> pts, pts2, normals, normals2;

    FontCache fonts;
    TextCache texts;
    std::string scratch;  // NUL-terminated copy of a line for the font library
    // The software renderer copies a tinted texture several times slower than a plain one: a
    // text line keeps its coverage and its texture holds it in the colour it is drawn in.
    bool tintIntoTexts = false;
    // Text lines kept: so many canvas pixels' worth at the output's scale, never more than the
    // ceiling (a number that changes every few frames is a new line each time).
    static constexpr long long kTextCanvasPixels = 1024 * 1024;
    static constexpr long long kTextPixelCeiling = 2 * 1024 * 1024;
    std::vector<std::uint32_t> tintScratch;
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

    // ---- cached pictures ----
    bool cachingOn = true;
    std::shared_ptr<LayerStore> layers;
    // Bumped whenever the output size (and so every layer's pixel size) changes.
    std::uint64_t outputGeneration = 1;
    std::uint64_t cacheRenders = 0;
    // Shared drawing surface of the layers, output sized, and the layer being drawn into it.
    SDL_Texture* layerTarget = nullptr;
    int layerTargetW = 0, layerTargetH = 0;
    // On a graphics device (the browser's WebGL) a picture is copied on the device from the drawing
    // surface into its slot's own texture and stays there, premultiplied, drawn with
    // `premultipliedBlend`: reading it back to the processor would stall the device for every
    // picture. The software renderer reads it back (its pictures are straight alpha, opaque
    // layers copied, clear runs skipped).
    bool picturesOnDevice = false;
    SDL_BlendMode premultipliedBlend = SDL_BLENDMODE_BLEND;
    int recordingSlot = -1;
    bool recordingSprite = false;
    bool warming = false;                               // BeginWarming: sprites into the cache only
    std::chrono::steady_clock::time_point warmUntil{};  // no new picture is begun after it
    bool warmCutShort = false;  // a picture was left for later because warmUntil had passed
    int warmRecorded = 0;       // pictures begun since BeginWarming (one at least, however late)
    int pictureW = 0, pictureH = 0;
    // Sprite pictures by content, turn step, scale and handedness; their slots' generation
    // holds the last use, for dropping the oldest beyond the pixel budget.
    std::unordered_map<std::uint64_t, int> sprites;
    long long spritePixels = 0;
    std::uint64_t spriteClock = 0;
    SDL_Rect stampAt{0, 0, 0, 0};
    // Copies a kept sprite picture of `pieces` pieces (see Slot) with its top left at `at`.
    void CopySprite(const LayerStore::Slot& slot, SDL_Point at);
    Xform2D savedFull;
    std::vector<SDL_Rect> savedClips;
    Vec2 savedOffset{0.f, 0.f};
    std::vector<std::uint8_t> readback;
    std::vector<std::uint8_t> coverScratch;  // a band's covered columns (CoveredRuns)
    std::vector<std::uint8_t> packScratch;   // a layer's covered runs packed (PackRuns)
    // Coverage masks (white, alpha = coverage) of large upright rounded rects and their
    // outlines: the corners and one row and column of the edges of shapes larger than
    // that, drawn tinted with the texture's colour and alpha modulation, the straight edges
    // stretched, the inside of a fill a plain rect.
    struct ShapeMask {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int32_t sizeX = 0, sizeY = 0, radius = 0, stroke = 0, fracX = 0, fracY = 0;  // 1/16 px
        std::uint64_t lastUsed = 0;
    };
    std::vector<ShapeMask> masks;
    long long maskPixels = 0;
    std::uint64_t maskClock = 0;

    // Starts drawing into the top left w x h of the shared layer target for `slot`; Finish
    // reads it back into the slot's own texture with straight alpha.
    bool StartPicture(int slot, int w, int h);
    void FinishPicture();
    // The covered runs of a straight-alpha picture of w x h (LayerStore::Slot::covered).
    void CoveredRuns(const std::vector<std::uint8_t>& pixels, int w, int h, std::vector<SDL_Rect>& out);
    // Packs the covered runs of a picture w pixels wide into packScratch (w wide), their places
    // into `at`; the packed height, or 0 when packing would not save enough to be worth it.
    int PackRuns(const std::vector<std::uint8_t>& pixels, int w, int h, const std::vector<SDL_Rect>& runs,
                 std::vector<SDL_Point>& at);
    // The texture drawing goes to outside a mask: the layer being drawn or the frame.
    SDL_Texture* DrawTarget() const { return recordingSlot >= 0 ? layerTarget : target; }
    void RestoreDrawTarget();
    void DestroyCaches();
    // A cache's pixel budget: `canvasPixels` at the output's scale (so the same pictures fit
    // at any resolution), never more than `ceilingPixels`.
    long long DevicePixelBudget(long long canvasPixels, long long ceilingPixels) const;
    // Draws an upright rounded rect (strokePx 0) or its outline band from a kept mask; false
    // when it is not worth a mask (small) or caching is off. Target pixels.
    bool MaskedRoundedRect(Vec2 topLeft, Vec2 size, float radius, float strokePx, SDL_Color c);
    // Fills an upright rect with the renderer's rectangle fill, edges on whole pixels; false
    // when it is thinner than a pixel. Target pixels.
    bool PlainRect(Vec2 topLeft, Vec2 size, SDL_Color c);

    // ---- device ----
    void UpdateFull();
    bool CreateTarget(std::string* error);
    void ApplyClip();

    // ---- triangles (render target pixels) ----
    static SDL_Color ToSdl(Color c);
    int AddVertex(Vec2 p, SDL_Color c);
    void Flush();
    void ReserveBatch(size_t vertices);
    // Points added along edges longer than a few target pixels, so feathered edges are drawn
    // as short strips: `pieces` per edge (see EdgePieces), the new points' normals those of
    // their edge.
    static void EdgePieces(const std::vector<Vec2>& a, const std::vector<Vec2>* b, std::vector<int>& pieces);
    static void Densify(const std::vector<Vec2>& p, const std::vector<Vec2>& nrm,
                        const std::vector<int>& pieces, std::vector<Vec2>& outP, std::vector<Vec2>& outN);
    std::vector<int> edgePieces;
    std::vector<Vec2> dense, denseNormals, dense2, denseNormals2;
    // Transforms pts (user units) into target pixels in place.
    void ToTarget(std::vector<Vec2>& points) const;
    // Outward unit normals of a closed outline times the miter factor.
    static void OutlineNormals(const std::vector<Vec2>& points, std::vector<Vec2>& out);
    // Fan from `centre` over a star-shaped outline, edges feathered outward.
    void FillFan(Vec2 centre, const std::vector<Vec2>& outline, SDL_Color c);
    void FillFan(Vec2 centre, const std::vector<Vec2>& outline, SDL_Color centreColor, SDL_Color rimColor);
    // The inside of an outline (target pixels) in one colour, row by row, drawn
    // now (after what is batched): the fan's inside without its triangles.
    // With `hole`, a second outline inside the first: the band between them.
    void FillSpans(const std::vector<Vec2>& outline, SDL_Color c, const std::vector<Vec2>* hole = nullptr);
    // Bands at least this wide (target pixels) are filled by FillSpans.
    static constexpr float kSpannedBand = 24.f;
    std::vector<SDL_Rect> spans;
    std::vector<float> crossings;
    // Band between two outlines with the same number of points, both edges feathered.
    void FillBand(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color c);

    // ---- text ----
    Font* FontForTarget(bool bold, float targetPixels);
    TextCache::Entry* Line(std::string_view utf8, Font* font);
    // Makes the line draw in colour c (see tintIntoTexts).
    void TintLine(TextCache::Entry& line, SDL_Color c);
    void WarnNoFonts(const std::string& why);
};

}  // namespace pw
