// Cached pictures of RenderDevice: layers (output-sized pictures drawn once and composited
// every frame), sprites (pictures of one look kept at evenly spaced turns and copied) and
// coverage masks of upright rounded rects and of circles.
//
// Why: the software renderer draws every blended triangle through a temporary surface the
// size of the triangle's bounding box, so a full-screen layer of translucent shapes costs
// milliseconds and hundreds of heap calls per frame, while copying a texture costs one pass
// over its pixels and no heap call.
//
// Layers are drawn with the usual calls into a transparent target texture. Blending a shape
// of colour c and alpha a over that texture leaves c·a + dst·(1 − a) in its colour channels
// and a + A·(1 − a) in alpha: the picture with premultiplied alpha. The renderers' common
// blend mode expects straight alpha, so the picture is read back once, divided by its alpha
// and kept in a static texture; composited with ordinary blending it then gives the same
// result as drawing the shapes into the frame, to within rounding. A picture that covers
// every pixel (a background) is copied without blending.
//
// Sprites are drawn the same way into the top left of the shared drawing surface and kept,
// one texture per look, turn step and scale; the oldest go first beyond a pixel budget.
//
// Masks are white with the coverage in alpha (drawn into a texture cleared to transparent
// white, so blending keeps the colour white); the texture's colour and alpha modulation give
// the shape its colour.
#include <algorithm>
#include <cmath>

#include "platform/render/RenderDeviceImpl.h"

namespace pw {

namespace {
constexpr float kMaskMinPixels = 400.f;  // smaller shapes are cheap as triangles
constexpr size_t kMaxMasks = 192;
// Mask pixels kept: so many canvas pixels' worth at the output's scale, never more than the
// ceiling (4 bytes a pixel; with the sprites' and text lines' ceilings it keeps a 1440 x 2560
// window within 250 MB).
constexpr long long kMaskCanvasPixels = 1024 * 1024;
constexpr long long kMaskPixelCeiling = 5 * 1024 * 1024;
constexpr float kMaskGrid = 16.f;  // masks are keyed to 1/16 of a pixel

std::int32_t Quantise(float v) {
    return static_cast<std::int32_t>(std::lround(v * kMaskGrid));
}
}  // namespace

int LayerStore::Acquire() {
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].used) {
            slots[i] = Slot{};
            slots[i].used = true;
            return static_cast<int>(i);
        }
    slots.emplace_back();
    slots.back().used = true;
    return static_cast<int>(slots.size()) - 1;
}

void LayerStore::Release(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
    if (slots[static_cast<size_t>(slot)].texture)
        SDL_DestroyTexture(slots[static_cast<size_t>(slot)].texture);
    slots[static_cast<size_t>(slot)] = Slot{};
}

void LayerStore::DestroyTextures() {
    for (Slot& s : slots) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
        s.valid = false;
    }
}

RenderLayer::~RenderLayer() {
    if (auto store = store_.lock()) store->Release(slot_);
}

void RenderDevice::Impl::DestroyCaches() {
    if (layers) layers->DestroyTextures();
    layers.reset();  // handles still holding a slot find the store gone
    if (layerTarget) SDL_DestroyTexture(layerTarget);
    layerTarget = nullptr;
    layerTargetW = layerTargetH = 0;
    recordingSlot = -1;
    sprites.clear();
    spritePixels = 0;
    for (ShapeMask& m : masks)
        if (m.texture) SDL_DestroyTexture(m.texture);
    masks.clear();
    maskPixels = 0;
}

void RenderDevice::Impl::RestoreDrawTarget() {
    SDL_SetRenderTarget(renderer, DrawTarget());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ApplyClip();
}

void RenderDevice::SetCaching(bool on) {
    Impl& d = *impl_;
    d.Flush();
    d.cachingOn = on;
}

bool RenderDevice::caching() const {
    return impl_->cachingOn;
}

std::uint64_t RenderDevice::cacheRenderCount() const {
    return impl_->cacheRenders;
}

std::size_t RenderDevice::cacheBytes() const {
    const Impl& d = *impl_;
    long long pixels =
        static_cast<long long>(d.layerTargetW) * d.layerTargetH + d.maskPixels + d.texts.pixels();
    if (d.layers)
        for (const LayerStore::Slot& s : d.layers->slots)
            if (s.texture) pixels += static_cast<long long>(s.textureW) * s.textureH;  // sprites among them
    // Text lines' coverage: a byte a pixel.
    const long long coverage = d.tintIntoTexts ? d.texts.pixels() : 0;
    return static_cast<std::size_t>(pixels) * 4 + static_cast<std::size_t>(coverage);
}

namespace {
// Rows of a layer's covered runs, and the shortest gap between two runs worth a copy of its own
// (output pixels): each copy costs about as much as a few hundred pixels blended.
constexpr int kCoverBand = 16;
// The least alpha of a layer taken as opaque (see FinishPicture).
constexpr unsigned kOpaqueAlpha = 240;
constexpr int kCoverGap = 48;
}  // namespace

void RenderDevice::Impl::CoveredRuns(const std::vector<std::uint8_t>& pixels, int w, int h,
                                     std::vector<SDL_Rect>& out) {
    // A full-screen translucent layer (the vignette) is mostly clear in the middle: blending
    // it costs several times a plain copy a pixel, so only the bands' covered columns are copied.
    out.clear();
    std::vector<std::uint8_t>& shows = coverScratch;
    long long area = 0;
    for (int y0 = 0; y0 < h; y0 += kCoverBand) {
        const int bh = std::min(kCoverBand, h - y0);
        shows.assign(static_cast<size_t>(w), 0);
        for (int y = y0; y < y0 + bh; ++y) {
            const std::uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
            for (int x = 0; x < w; ++x) shows[static_cast<size_t>(x)] |= row[4 * x + 3];
        }
        int x = 0;
        while (x < w) {
            while (x < w && !shows[static_cast<size_t>(x)]) ++x;
            if (x >= w) break;
            const int start = x;
            int end = x;  // one past the last covered column of the run
            while (x < w) {
                if (shows[static_cast<size_t>(x)]) {
                    end = ++x;
                    continue;
                }
                int gap = x;
                while (gap < w && !shows[static_cast<size_t>(gap)]) ++gap;
                if (gap >= w || gap - x >= kCoverGap) break;
                x = gap;
            }
            x = std::max(x, end);
            out.push_back(SDL_Rect{start, y0, end - start, bh});
            area += static_cast<long long>(end - start) * bh;
        }
    }
    // Nearly everything shows: one copy of the whole is cheaper.
    if (area * 10 > static_cast<long long>(w) * h * 9) out.clear();
    if (out.empty() && area == 0) out.push_back(SDL_Rect{0, 0, 0, 0});  // nothing shows
}

int RenderDevice::Impl::PackRuns(const std::vector<std::uint8_t>& pixels, int w, int h,
                                 const std::vector<SDL_Rect>& runs, std::vector<SDL_Point>& at) {
    at.clear();
    if (runs.empty()) return 0;
    // Shelves of one band's height, filled left to right.
    at.reserve(runs.size());
    int x = 0, y = 0;
    for (const SDL_Rect& r : runs) {
        if (x + r.w > w) {
            x = 0;
            y += kCoverBand;
        }
        at.push_back(SDL_Point{x, y});
        x += std::max(r.w, 0);
    }
    const int packedH = y + kCoverBand;
    if (static_cast<long long>(packedH) * 4 > static_cast<long long>(h) * 3) {
        at.clear();
        return 0;
    }
    packScratch.assign(static_cast<size_t>(w) * static_cast<size_t>(packedH) * 4, 0);
    const size_t pitch = static_cast<size_t>(w) * 4;
    for (size_t i = 0; i < runs.size(); ++i) {
        const SDL_Rect& r = runs[i];
        for (int row = 0; row < r.h && r.w > 0; ++row)
            std::copy_n(pixels.data() + static_cast<size_t>(r.y + row) * pitch + static_cast<size_t>(r.x) * 4,
                        static_cast<size_t>(r.w) * 4,
                        packScratch.data() + static_cast<size_t>(at[i].y + row) * pitch +
                            static_cast<size_t>(at[i].x) * 4);
    }
    return packedH;
}

bool RenderDevice::Impl::StartPicture(int slotIndex, int w, int h) {
    // Up to twice the output on a side: a sprite wider than the field (the collector's tray)
    // is kept too.
    const int ow = 2 * static_cast<int>(outputLb.viewport.x), oh = 2 * static_cast<int>(outputLb.viewport.y);
    if (w <= 0 || h <= 0 || w > ow || h > oh) return false;
    Flush();
    // The drawing surface is as large as the largest picture drawn since the last layer:
    // output sized only while a layer is drawn, so the steady state keeps a sprite-sized one.
    if (!layerTarget || layerTargetW < w || layerTargetH < h) {
        if (layerTarget) SDL_DestroyTexture(layerTarget);
        const int tw = std::min(ow, (std::max(w, layerTargetW) + 63) / 64 * 64);
        const int th = std::min(oh, (std::max(h, layerTargetH) + 63) / 64 * 64);
        layerTarget = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, tw, th);
        layerTargetW = tw;
        layerTargetH = th;
        if (!layerTarget) {
            layerTargetW = layerTargetH = 0;
            return false;  // no target textures
        }
    }
    recordingSlot = slotIndex;
    savedClips.swap(clips);
    clips.clear();
    savedOffset = targetOffset;
    savedFull = full;
    targetOffset = Vec2(0.f, 0.f);
    SDL_SetRenderTarget(renderer, layerTarget);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    const SDL_Rect area{0, 0, w, h};
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (!picturesOnDevice) readback.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    pictureW = w;
    pictureH = h;
    return true;
}

void RenderDevice::Impl::FinishPicture() {
    Flush();
    LayerStore::Slot& slot = layers->slots[static_cast<size_t>(recordingSlot)];
    const int w = pictureW, h = pictureH;
    const SDL_Rect area{0, 0, w, h};
    bool ok =
        picturesOnDevice || SDL_RenderReadPixels(renderer, &area, kPixelFormat, readback.data(), w * 4) == 0;
    bool opaque = true;
    if (ok && picturesOnDevice) {
        // Copied on the device into the slot's own texture, as drawn (premultiplied; an
        // opaque picture blends as a copy).
        opaque = false;
        int access = 0, tw = 0, th = 0;
        if (slot.texture && (SDL_QueryTexture(slot.texture, nullptr, &access, &tw, &th) != 0 ||
                             access != SDL_TEXTUREACCESS_TARGET || tw != w || th != h)) {
            SDL_DestroyTexture(slot.texture);
            slot.texture = nullptr;
        }
        if (!slot.texture)
            slot.texture = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        ok = slot.texture && SDL_SetTextureBlendMode(layerTarget, SDL_BLENDMODE_NONE) == 0 &&
             SDL_SetRenderTarget(renderer, slot.texture) == 0 &&
             SDL_RenderCopy(renderer, layerTarget, &area, &area) == 0;
    } else if (ok) {
        // A layer over a background that covers it all is opaque, though the software
        // renderer's blending rounds its alpha down by a few levels under every translucent
        // shape drawn over it (250..254, never 255): such a picture is kept opaque as drawn (its
        // colours are already the final ones), so it is copied, not blended, every frame.
        unsigned least = 255;
        if (!recordingSprite)
            for (size_t i = 3; i < readback.size() && least >= kOpaqueAlpha; i += 4)
                least = std::min<unsigned>(least, readback[i]);
        if (!recordingSprite && least >= kOpaqueAlpha)
            for (size_t i = 3; i < readback.size(); i += 4) readback[i] = 255;
        // Premultiplied to straight alpha.
        for (size_t i = 0; i < readback.size(); i += 4) {
            const unsigned a = readback[i + 3];
            if (a == 255) continue;
            opaque = false;
            if (a == 0) {
                readback[i] = readback[i + 1] = readback[i + 2] = 0;
                continue;
            }
            for (size_t k = 0; k < 3; ++k)
                readback[i + k] =
                    static_cast<std::uint8_t>(std::min(255u, (readback[i + k] * 255u + a / 2) / a));
        }
        // A translucent layer keeps only the runs that show (a vignette's clear middle is
        // most of the output), packed.
        slot.covered.clear();
        slot.packed.clear();
        int tw = w, th = h;
        const std::uint8_t* pixels = readback.data();
        if (!opaque && !recordingSprite) {
            CoveredRuns(readback, w, h, slot.covered);
            if (const int packedH = PackRuns(readback, w, h, slot.covered, slot.packed); packedH > 0) {
                th = packedH;
                pixels = packScratch.data();
            }
        }
        if (slot.texture && (slot.textureW != tw || slot.textureH != th)) {
            SDL_DestroyTexture(slot.texture);
            slot.texture = nullptr;
        }
        if (!slot.texture)
            slot.texture = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, tw, th);
        ok = slot.texture && SDL_UpdateTexture(slot.texture, nullptr, pixels, tw * 4) == 0;
        slot.textureW = tw;
        slot.textureH = th;
    }
    if (picturesOnDevice) {
        slot.covered.clear();
        slot.packed.clear();
        slot.textureW = w;
        slot.textureH = h;
    }
    if (ok) {
        slot.w = w;
        slot.h = h;
        SDL_SetTextureBlendMode(slot.texture, picturesOnDevice ? premultipliedBlend
                                              : opaque         ? SDL_BLENDMODE_NONE
                                                               : SDL_BLENDMODE_BLEND);
        slot.valid = true;
        ++cacheRenders;
    }
    const bool wasLayer = !recordingSprite;
    recordingSlot = -1;
    recordingSprite = false;
    if (wasLayer && layerTarget) {
        // Layers are drawn again only when what they show changes: the output-sized surface
        // is not kept for them, nor the output-sized buffer they were read back through.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(layerTarget);
        layerTarget = nullptr;
        layerTargetW = layerTargetH = 0;
        std::vector<std::uint8_t>().swap(readback);
        std::vector<std::uint8_t>().swap(packScratch);
    }
    clips.swap(savedClips);
    savedClips.clear();
    targetOffset = savedOffset;
    full = savedFull;
    RestoreDrawTarget();
}

namespace {
// The device's slot for a picture handle, taken on first use (again after the device was
// reopened).
int SlotOf(std::weak_ptr<LayerStore>& handleStore, int& handleSlot,
           std::shared_ptr<LayerStore>& deviceStore) {
    if (!deviceStore) deviceStore = std::make_shared<LayerStore>();
    if (handleStore.lock() != deviceStore) {
        handleStore = deviceStore;
        handleSlot = deviceStore->Acquire();
    }
    return handleSlot;
}
}  // namespace

bool RenderDevice::BeginLayer(RenderLayer& layer, std::uint64_t contentKey) {
    Impl& d = *impl_;
    if (!d.open || !d.cachingOn || d.recordingSlot >= 0) return true;
    const int index = SlotOf(layer.store_, layer.slot_, d.layers);
    LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(index)];
    if (slot.valid && slot.key == contentKey && slot.generation == d.outputGeneration) return false;
    slot.valid = false;
    if (!d.StartPicture(index, static_cast<int>(d.outputLb.viewport.x),
                        static_cast<int>(d.outputLb.viewport.y)))
        return true;  // drawn straight into the frame
    slot.key = contentKey;
    slot.generation = d.outputGeneration;
    d.UpdateFull();
    return true;
}

void RenderDevice::EndLayer(RenderLayer& layer) {
    Impl& d = *impl_;
    if (!d.open || d.recordingSlot < 0 || d.recordingSprite || d.recordingSlot != layer.slot_ || !d.layers)
        return;
    d.FinishPicture();
    d.UpdateFull();
}

void RenderDevice::DrawLayer(RenderLayer& layer) {
    Impl& d = *impl_;
    if (!d.open || !d.cachingOn || !d.layers || layer.store_.lock() != d.layers) return;
    const LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(layer.slot_)];
    if (!slot.valid || !slot.texture || slot.generation != d.outputGeneration) return;
    d.Flush();
    const int ox = static_cast<int>(d.targetOffset.x), oy = static_cast<int>(d.targetOffset.y);
    if (slot.covered.empty()) {
        const SDL_Rect dst{ox, oy, slot.w, slot.h};
        SDL_RenderCopy(d.renderer, slot.texture, nullptr, &dst);
        return;
    }
    const bool packed = slot.packed.size() == slot.covered.size();
    for (size_t i = 0; i < slot.covered.size(); ++i) {
        const SDL_Rect& run = slot.covered[i];
        if (run.w <= 0) continue;
        const SDL_Rect src = packed ? SDL_Rect{slot.packed[i].x, slot.packed[i].y, run.w, run.h} : run;
        const SDL_Rect dst{ox + run.x, oy + run.y, run.w, run.h};
        SDL_RenderCopy(d.renderer, slot.texture, &src, &dst);
    }
}

void RenderDevice::DropLayer(RenderLayer& layer) {
    Impl& d = *impl_;
    if (!d.layers || layer.store_.lock() != d.layers || layer.slot_ < 0) return;
    LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(layer.slot_)];
    if (!slot.texture) return;
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.valid = false;
    slot.covered.clear();
    slot.packed.clear();
    slot.textureW = slot.textureH = 0;
}

namespace {
// Kept sprite pictures, all steps: so many canvas pixels' worth at the output's scale (the
// pictures of the field at its busiest, 9 M pixels at 540 x 960, with room for every turn of
// the wheels drawn ahead in the first frame), never more than the ceiling (4 bytes a pixel:
// 128 MB, so that a window of 1440 x 2560 stays within 250 MB in all).
constexpr long long kSpriteCanvasPixels = 15LL * 1024 * 1024;
constexpr long long kSpritePixelCeiling = 32LL * 1024 * 1024;
// Where the budget has reached its ceiling (a dense output), pictures at least this large
// (output pixels) that look the same after a half or a quarter turn keep only the half or the
// quarter: the rest is the same pixels turned, copied with the renderer's turned copy.
// Smaller ones, and any where the budget holds the whole pictures, are not worth its extra
// copies.
constexpr long long kPieceMinPixels = 256LL * 256;

// How many pieces a picture of w x h with this symmetry (degrees; 0: any turn) is kept as.
int PiecesFor(float symmetryDegrees, int w, int h) {
    if (static_cast<long long>(w) * h < kPieceMinPixels || symmetryDegrees <= 0.f) return 1;
    auto divides = [&](float whole) {
        const float n = whole / symmetryDegrees;
        return std::fabs(n - std::round(n)) < 1e-3f;
    };
    if (w == h && divides(90.f)) return 4;
    if (divides(180.f)) return 2;
    return 1;
}

float Scale(const Xform2D& m) {
    return std::sqrt(m.ax.x * m.ax.x + m.ax.y * m.ax.y);
}
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

RenderDevice::Stamp RenderDevice::StampSprite(std::uint64_t contentKey, Vec2 localHalfSize,
                                              float symmetryDegrees, int steps) {
    Impl& d = *impl_;
    if (!d.open || !d.cachingOn || d.recordingSlot >= 0) return Stamp::Direct;
    const Xform2D& m = d.full;
    const float scale = Scale(m);
    if (scale <= 0.f || std::fabs(m.Determinant()) <= 0.f) return Stamp::Direct;
    // No shear, the same scale on both axes: a turned, moved, perhaps mirrored picture.
    const float scaleY = std::sqrt(m.ay.x * m.ay.x + m.ay.y * m.ay.y);
    if (std::fabs(scaleY - scale) > 1e-3f * scale ||
        std::fabs(m.ax.x * m.ay.x + m.ax.y * m.ay.y) > 1e-3f * scale * scale)
        return Stamp::Direct;
    const bool flipped = m.Determinant() < 0.f;
    // The nearest of the kept turns, within one period of the picture's symmetry.
    const float angle = std::atan2(m.ax.y, m.ax.x);
    int index = 0;
    float snapped = angle;
    if (symmetryDegrees <= 0.f) {
        snapped = 0.f;  // looks the same at any turn
    } else {
        steps = std::max(steps, 1);
        const float step = symmetryDegrees * 0.017453292f / static_cast<float>(steps);
        const long q = std::lround(angle / step);
        index = static_cast<int>(((q % steps) + steps) % steps);
        snapped = static_cast<float>(index) * step;
    }
    std::uint64_t key = Mix(contentKey, static_cast<std::uint64_t>(index));
    key = Mix(key, static_cast<std::uint64_t>(steps));
    key = Mix(key, static_cast<std::uint64_t>(std::lround(scale * 256.f)));
    key = Mix(key, flipped ? 1u : 0u);
    key = Mix(key, d.outputGeneration);
    if (!d.layers) d.layers = std::make_shared<LayerStore>();
    const std::uint64_t now = ++d.spriteClock;
    const Vec2 whole(std::round(m.origin.x), std::round(m.origin.y));
    if (auto it = d.sprites.find(key); it != d.sprites.end()) {
        LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(it->second)];
        if (slot.valid && slot.texture) {
            slot.generation = now;  // last use
            if (d.warming) return Stamp::Drawn;
            d.Flush();
            const int fw = slot.pieces == 4 ? 2 * slot.w : slot.w;
            const int fh = slot.pieces == 1 ? slot.h : 2 * slot.h;
            d.CopySprite(slot,
                         SDL_Point{static_cast<int>(whole.x) - fw / 2, static_cast<int>(whole.y) - fh / 2});
            return Stamp::Drawn;
        }
    }
    // A new picture: the local box's bounding box at the kept turn, a margin of two pixels
    // for the feathered edges, even sides so the middle is a whole pixel.
    const float c = std::cos(snapped), sn = std::sin(snapped);
    const Vec2 ax = Vec2(c, sn) * scale;
    const Vec2 ay = flipped ? Vec2(sn, -c) * scale : Vec2(-sn, c) * scale;
    const float bw = std::fabs(ax.x) * localHalfSize.x + std::fabs(ay.x) * localHalfSize.y;
    const float bh = std::fabs(ax.y) * localHalfSize.x + std::fabs(ay.y) * localHalfSize.y;
    const int w = 2 * static_cast<int>(std::ceil(bw)) + 4, h = 2 * static_cast<int>(std::ceil(bh)) + 4;
    const long long budget = d.DevicePixelBudget(kSpriteCanvasPixels, kSpritePixelCeiling);
    const bool tight = budget < d.DevicePixelBudget(kSpriteCanvasPixels, kSpriteCanvasPixels * 1024);
    const int pieces = tight ? PiecesFor(symmetryDegrees, w, h) : 1;
    const int kw = pieces == 4 ? w / 2 : w, kh = pieces == 1 ? h : h / 2;
    const long long kept = static_cast<long long>(kw) * kh;
    if (d.warming && d.spritePixels + kept > budget) return Stamp::Drawn;
    if (d.warming && d.warmRecorded > 0 && std::chrono::steady_clock::now() > d.warmUntil) {
        d.warmCutShort = true;
        return Stamp::Drawn;
    }
    while (!d.sprites.empty() && d.spritePixels + kept > budget) {
        auto oldest = d.sprites.begin();
        for (auto it = d.sprites.begin(); it != d.sprites.end(); ++it)
            if (d.layers->slots[static_cast<size_t>(it->second)].generation <
                d.layers->slots[static_cast<size_t>(oldest->second)].generation)
                oldest = it;
        const LayerStore::Slot& gone = d.layers->slots[static_cast<size_t>(oldest->second)];
        d.spritePixels -= static_cast<long long>(gone.w) * gone.h;
        d.layers->Release(oldest->second);
        d.sprites.erase(oldest);
    }
    int slotIndex;
    if (auto it = d.sprites.find(key); it != d.sprites.end()) {
        slotIndex = it->second;
    } else {
        slotIndex = d.layers->Acquire();
        d.sprites.emplace(key, slotIndex);
    }
    if (!d.StartPicture(slotIndex, w, h)) {
        d.layers->Release(slotIndex);
        d.sprites.erase(key);
        return Stamp::Direct;
    }
    d.recordingSprite = true;
    if (d.warming) ++d.warmRecorded;
    LayerStore::Slot& recorded = d.layers->slots[static_cast<size_t>(slotIndex)];
    recorded.generation = now;
    recorded.pieces = pieces;
    // The whole picture is drawn; only the kept piece is read back.
    d.pictureW = kw;
    d.pictureH = kh;
    d.readback.resize(static_cast<size_t>(kept) * 4);
    d.spritePixels += kept;
    d.stampAt = SDL_Rect{static_cast<int>(whole.x) - w / 2, static_cast<int>(whole.y) - h / 2, w, h};
    // Drawn at the kept turn, where the frame would have it less the whole pixels of the
    // stamp's position; a picture kept in pieces exactly in the middle, so that its turned
    // pieces meet.
    const Vec2 middle(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h));
    d.full = Xform2D{ax, ay, pieces == 1 ? m.origin - whole + middle : middle};
    return Stamp::Record;
}

float RenderDevice::spriteTurnPixels() const {
    const Impl& d = *impl_;
    const double wanted =
        static_cast<double>(d.DevicePixelBudget(kSpriteCanvasPixels, kSpriteCanvasPixels * 1024));
    const double budget = static_cast<double>(d.DevicePixelBudget(kSpriteCanvasPixels, kSpritePixelCeiling));
    return static_cast<float>(std::clamp(std::sqrt(wanted / std::max(budget, 1.0)), 1.0, 2.0));
}

void RenderDevice::Impl::CopySprite(const LayerStore::Slot& slot, SDL_Point at) {
    const SDL_Rect first{at.x, at.y, slot.w, slot.h};
    SDL_RenderCopy(renderer, slot.texture, nullptr, &first);
    if (slot.pieces == 2) {
        const SDL_Rect bottom{at.x, at.y + slot.h, slot.w, slot.h};
        SDL_RenderCopyEx(renderer, slot.texture, nullptr, &bottom, 180.0, nullptr, SDL_FLIP_NONE);
    } else if (slot.pieces == 4) {
        // Clockwise on the screen: top right, bottom right, bottom left.
        const SDL_Rect at90{at.x + slot.w, at.y, slot.w, slot.h};
        const SDL_Rect at180{at.x + slot.w, at.y + slot.h, slot.w, slot.h};
        const SDL_Rect at270{at.x, at.y + slot.h, slot.w, slot.h};
        SDL_RenderCopyEx(renderer, slot.texture, nullptr, &at90, 90.0, nullptr, SDL_FLIP_NONE);
        SDL_RenderCopyEx(renderer, slot.texture, nullptr, &at180, 180.0, nullptr, SDL_FLIP_NONE);
        SDL_RenderCopyEx(renderer, slot.texture, nullptr, &at270, 270.0, nullptr, SDL_FLIP_NONE);
    }
}

void RenderDevice::EndStampSprite() {
    Impl& d = *impl_;
    if (!d.open || d.recordingSlot < 0 || !d.recordingSprite || !d.layers) return;
    const int slot = d.recordingSlot;
    d.FinishPicture();
    const LayerStore::Slot& s = d.layers->slots[static_cast<size_t>(slot)];
    if (s.valid && s.texture && !d.warming) d.CopySprite(s, SDL_Point{d.stampAt.x, d.stampAt.y});
}

void RenderDevice::BeginWarming(double seconds) {
    impl_->warming = true;
    impl_->warmCutShort = false;
    impl_->warmRecorded = 0;
    impl_->warmUntil =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
}

bool RenderDevice::EndWarming() {
    impl_->warming = false;
    return !impl_->warmCutShort;
}

bool RenderDevice::Impl::PlainRect(Vec2 topLeft, Vec2 size, SDL_Color c) {
    if (size.x < 1.f || size.y < 1.f) return false;
    const int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
    const int x1 = static_cast<int>(std::lround(topLeft.x + size.x));
    const int y1 = static_cast<int>(std::lround(topLeft.y + size.y));
    Flush();
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer, &r);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
}

namespace {
// One axis of a mask drawn into the frame: where each stretch of the mask's pixels goes.
// Classes: 0 the outer edge band, 1 a corner band (or, on an axis that is not sliced, the
// whole inside), 2 the stretched middle. A cell whose one axis is 2 and the other at least 1
// lies inside the shape's straight edges: nothing of the mask is needed there.
struct AxisPiece {
    int src, srcLen, dst, dstLen, cls;
};

int AxisPieces(bool sliced, int n, int m, int edge, int corner, AxisPiece out[5]) {
    if (sliced) {
        out[0] = {0, edge, 0, edge, 0};
        out[1] = {edge, corner - edge, edge, corner - edge, 1};
        out[2] = {corner, 1, corner, n - 2 * corner, 2};
        out[3] = {corner + 1, m - corner - 1 - edge, n - corner, corner - edge, 1};
        out[4] = {m - edge, edge, n - edge, edge, 0};
        return 5;
    }
    if (n < 2 * edge + 1) {
        out[0] = {0, n, 0, n, 0};
        return 1;
    }
    out[0] = {0, edge, 0, edge, 0};
    out[1] = {edge, n - 2 * edge, edge, n - 2 * edge, 1};
    out[2] = {n - edge, edge, n - edge, edge, 0};
    return 3;
}
}  // namespace

long long RenderDevice::Impl::DevicePixelBudget(long long canvasPixels, long long ceilingPixels) const {
    const double s = std::max(1.0, static_cast<double>(outputLb.scale));
    return std::min(ceilingPixels, static_cast<long long>(static_cast<double>(canvasPixels) * s * s));
}

bool RenderDevice::Impl::MaskedRoundedRect(Vec2 topLeft, Vec2 size, float radius, float strokePx,
                                           SDL_Color c) {
    // Layers and sprites are drawn once: their shapes go straight in as triangles.
    if (!cachingOn || recordingSlot >= 0 || size.x * size.y < kMaskMinPixels) return false;
    const float fx0 = std::floor(topLeft.x), fy0 = std::floor(topLeft.y);
    std::int32_t qx = Quantise(size.x), qy = Quantise(size.y);
    const std::int32_t qr = Quantise(radius), qs = Quantise(strokePx);
    std::int32_t fracX = Quantise(topLeft.x - fx0), fracY = Quantise(topLeft.y - fy0);
    float ox = fx0, oy = fy0;
    if (fracX >= static_cast<std::int32_t>(kMaskGrid)) {
        fracX = 0;
        ox += 1.f;
    }
    if (fracY >= static_cast<std::int32_t>(kMaskGrid)) {
        fracY = 0;
        oy += 1.f;
    }
    // The picture in the frame: one pixel of margin on every side for the feathered edge.
    const int w = static_cast<int>(std::ceil(static_cast<float>(fracX) / kMaskGrid + size.x)) + 2;
    const int h = static_cast<int>(std::ceil(static_cast<float>(fracY) / kMaskGrid + size.y)) + 2;
    // Beyond `corner` pixels from the picture's sides the edges are straight, and beyond
    // `edge` pixels from a straight side a fill is whole (a band empty): such a shape is kept
    // as its corners and one row and column of its edges, stretched along the sides when
    // drawn, and its inside is filled with a plain rect. So one mask serves every length of
    // the sides with the same radius, band and fractions, and its size does not grow with the
    // shape's.
    const float r = static_cast<float>(qr) / kMaskGrid, stroke = static_cast<float>(qs) / kMaskGrid;
    const int corner = static_cast<int>(std::ceil(std::max(r, stroke))) + 3;
    const int edge = stroke > 0.f ? static_cast<int>(std::ceil(stroke)) + 3 : 3;
    const int kept = 2 * corner + 1;
    const bool slicedX = w > kept, slicedY = h > kept;
    const int mw = slicedX ? kept : w, mh = slicedY ? kept : h;
    if (slicedX) qx -= static_cast<std::int32_t>(w - kept) * static_cast<std::int32_t>(kMaskGrid);
    if (slicedY) qy -= static_cast<std::int32_t>(h - kept) * static_cast<std::int32_t>(kMaskGrid);

    const std::uint64_t useClock = ++maskClock;
    ShapeMask* mask = nullptr;
    for (ShapeMask& m : masks)
        if (m.sizeX == qx && m.sizeY == qy && m.radius == qr && m.stroke == qs && m.fracX == fracX &&
            m.fracY == fracY) {
            mask = &m;
            break;
        }
    if (!mask) {
        const long long budget = DevicePixelBudget(kMaskCanvasPixels, kMaskPixelCeiling);
        while (!masks.empty() &&
               (masks.size() >= kMaxMasks || maskPixels + static_cast<long long>(mw) * mh > budget)) {
            auto oldest = std::min_element(
                masks.begin(), masks.end(),
                [](const ShapeMask& a, const ShapeMask& b) { return a.lastUsed < b.lastUsed; });
            SDL_DestroyTexture(oldest->texture);
            maskPixels -= static_cast<long long>(oldest->w) * oldest->h;
            masks.erase(oldest);
        }
        SDL_Texture* tex = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, mw, mh);
        if (!tex) return false;
        Flush();
        SDL_SetRenderTarget(renderer, tex);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        // The shape exactly as the triangles would draw it, its corner at the kept fraction.
        const Vec2 s(static_cast<float>(qx) / kMaskGrid, static_cast<float>(qy) / kMaskGrid);
        const Vec2 half = s * 0.5f;
        const Vec2 centre =
            Vec2(1.f + static_cast<float>(fracX) / kMaskGrid, 1.f + static_cast<float>(fracY) / kMaskGrid) +
            half;
        const SDL_Color white{255, 255, 255, 255};
        if (stroke <= 0.f) {
            geometry::RoundedRect(pts, centre, half, r, geometry::CornerSegments(r));
            FillFan(centre, pts, white);
        } else {
            const float rr = std::clamp(r, 0.f, std::min(half.x, half.y));
            const int segs = geometry::CornerSegments(rr);
            geometry::RoundedRect(pts, centre, half, rr, segs);
            const float innerRadius = rr > 0.f ? std::max(rr - stroke, rr * 1e-3f) : 0.f;
            geometry::RoundedRect(pts2, centre, half - Vec2(stroke, stroke), innerRadius, segs);
            FillBand(pts, pts2, white);
        }
        Flush();
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        masks.push_back(ShapeMask{tex, mw, mh, qx, qy, qr, qs, fracX, fracY, useClock});
        maskPixels += static_cast<long long>(mw) * mh;
        mask = &masks.back();
        ++cacheRenders;
        RestoreDrawTarget();
    }
    mask->lastUsed = useClock;
    Flush();
    // Tinted copies cost the software renderer several times a plain fill a pixel: only the
    // edges come from the mask.
    SDL_SetTextureColorMod(mask->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(mask->texture, c.a);
    AxisPiece xs[5], ys[5];
    const int nx = AxisPieces(slicedX, w, mw, edge, corner, xs);
    const int ny = AxisPieces(slicedY, h, mh, edge, corner, ys);
    const int x0 = static_cast<int>(ox) - 1, y0 = static_cast<int>(oy) - 1;
    bool filling = false;
    for (int j = 0; j < ny; ++j) {
        const AxisPiece& y = ys[j];
        if (y.dstLen <= 0) continue;
        // Whether the cell of column `k` in this row lies inside the straight edges (AxisPiece).
        auto insideAt = [&](int k) {
            return std::max(xs[k].cls, y.cls) == 2 && std::min(xs[k].cls, y.cls) >= 1;
        };
        for (int i = 0; i < nx;) {
            const bool inside = insideAt(i);
            // Neighbours of the same kind go as one copy or fill when nothing is stretched
            // across them.
            int k = i + 1;
            if (inside) {
                while (k < nx && insideAt(k)) ++k;
            } else if (xs[i].cls != 2) {
                while (k < nx && xs[k].cls != 2 && !insideAt(k)) ++k;
            }
            int dw = 0, sw = 0;
            for (int q = i; q < k; ++q) {
                dw += xs[q].dstLen;
                sw += xs[q].srcLen;
            }
            const SDL_Rect dst{x0 + xs[i].dst, y0 + y.dst, dw, y.dstLen};
            if (dw > 0) {
                if (!inside) {
                    const SDL_Rect src{xs[i].src, y.src, sw, y.srcLen};
                    SDL_RenderCopy(renderer, mask->texture, &src, &dst);
                } else if (stroke <= 0.f) {
                    if (!filling) {
                        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                        SDL_SetRenderDrawBlendMode(renderer,
                                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                        filling = true;
                    }
                    SDL_RenderFillRect(renderer, &dst);
                }
            }
            i = k;
        }
    }
    if (filling) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
}

}  // namespace pw
