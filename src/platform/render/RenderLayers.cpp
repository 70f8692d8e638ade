// Cached pictures of RenderDevice: layers (output-sized pictures drawn once and composited
// every frame) and coverage masks of large upright rounded rects.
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
// Masks are white with the coverage in alpha (drawn into a texture cleared to transparent
// white, so blending keeps the colour white); the texture's colour and alpha modulation give
// the shape its colour.
#include <algorithm>
#include <cmath>

#include "platform/render/RenderDeviceImpl.h"

namespace pw {

namespace {
constexpr float kMaskMinPixels = 1600.f;  // smaller shapes are cheap as triangles
constexpr size_t kMaxMasks = 96;
constexpr long long kMaxMaskPixels = 6 * 1024 * 1024;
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
    if (slots[static_cast<size_t>(slot)].texture) SDL_DestroyTexture(slots[static_cast<size_t>(slot)].texture);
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

bool RenderDevice::BeginLayer(RenderLayer& layer, std::uint64_t contentKey) {
    Impl& d = *impl_;
    if (!d.open || !d.cachingOn || d.recordingSlot >= 0) return true;
    if (!d.layers) d.layers = std::make_shared<LayerStore>();
    auto store = layer.store_.lock();
    if (store != d.layers) {
        layer.store_ = d.layers;
        layer.slot_ = d.layers->Acquire();
    }
    LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(layer.slot_)];
    if (slot.valid && slot.key == contentKey && slot.generation == d.outputGeneration) return false;

    const int w = static_cast<int>(d.outputLb.viewport.x), h = static_cast<int>(d.outputLb.viewport.y);
    d.Flush();
    if (!d.layerTarget || d.layerTargetW != w || d.layerTargetH != h) {
        if (d.layerTarget) SDL_DestroyTexture(d.layerTarget);
        d.layerTarget = SDL_CreateTexture(d.renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        d.layerTargetW = w;
        d.layerTargetH = h;
        if (!d.layerTarget) {
            d.layerTargetW = d.layerTargetH = 0;
            slot.valid = false;
            return true;  // no target textures: drawn straight into the frame
        }
    }
    slot.key = contentKey;
    slot.generation = d.outputGeneration;
    slot.valid = false;
    d.recordingSlot = layer.slot_;
    d.savedClips.swap(d.clips);
    d.clips.clear();
    d.savedOffset = d.targetOffset;
    d.targetOffset = Vec2(0.f, 0.f);
    d.UpdateFull();
    SDL_SetRenderTarget(d.renderer, d.layerTarget);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 0);
    SDL_RenderClear(d.renderer);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void RenderDevice::EndLayer(RenderLayer& layer) {
    Impl& d = *impl_;
    if (!d.open || d.recordingSlot < 0 || d.recordingSlot != layer.slot_ || !d.layers) return;
    d.Flush();
    LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(d.recordingSlot)];
    const int w = d.layerTargetW, h = d.layerTargetH;
    d.readback.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    bool ok = SDL_RenderReadPixels(d.renderer, nullptr, kPixelFormat, d.readback.data(), w * 4) == 0;
    bool opaque = true;
    if (ok) {
        // Premultiplied to straight alpha.
        for (size_t i = 0; i < d.readback.size(); i += 4) {
            const unsigned a = d.readback[i + 3];
            if (a == 255) continue;
            opaque = false;
            if (a == 0) {
                d.readback[i] = d.readback[i + 1] = d.readback[i + 2] = 0;
                continue;
            }
            for (size_t k = 0; k < 3; ++k)
                d.readback[i + k] =
                    static_cast<std::uint8_t>(std::min(255u, (d.readback[i + k] * 255u + a / 2) / a));
        }
        if (slot.texture && (slot.w != w || slot.h != h)) {
            SDL_DestroyTexture(slot.texture);
            slot.texture = nullptr;
        }
        if (!slot.texture)
            slot.texture = SDL_CreateTexture(d.renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        ok = slot.texture && SDL_UpdateTexture(slot.texture, nullptr, d.readback.data(), w * 4) == 0;
    }
    if (ok) {
        slot.w = w;
        slot.h = h;
        SDL_SetTextureBlendMode(slot.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        slot.valid = true;
        ++d.cacheRenders;
    }
    d.recordingSlot = -1;
    d.clips.swap(d.savedClips);
    d.savedClips.clear();
    d.targetOffset = d.savedOffset;
    d.UpdateFull();
    d.RestoreDrawTarget();
}

void RenderDevice::DrawLayer(RenderLayer& layer) {
    Impl& d = *impl_;
    if (!d.open || !d.cachingOn || !d.layers || layer.store_.lock() != d.layers) return;
    const LayerStore::Slot& slot = d.layers->slots[static_cast<size_t>(layer.slot_)];
    if (!slot.valid || !slot.texture || slot.generation != d.outputGeneration) return;
    d.Flush();
    const SDL_Rect dst{static_cast<int>(d.targetOffset.x), static_cast<int>(d.targetOffset.y), slot.w, slot.h};
    SDL_RenderCopy(d.renderer, slot.texture, nullptr, &dst);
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

bool RenderDevice::Impl::MaskedRoundedRect(Vec2 topLeft, Vec2 size, float radius, float strokePx, SDL_Color c) {
    if (!cachingOn || size.x * size.y < kMaskMinPixels) return false;
    const float fx0 = std::floor(topLeft.x), fy0 = std::floor(topLeft.y);
    const std::int32_t qx = Quantise(size.x), qy = Quantise(size.y), qr = Quantise(radius),
                       qs = Quantise(strokePx);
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
    const std::uint64_t useClock = ++maskClock;
    ShapeMask* mask = nullptr;
    for (ShapeMask& m : masks)
        if (m.sizeX == qx && m.sizeY == qy && m.radius == qr && m.stroke == qs && m.fracX == fracX &&
            m.fracY == fracY) {
            mask = &m;
            break;
        }
    if (!mask) {
        // One pixel of margin on every side for the feathered edge.
        const int w = static_cast<int>(std::ceil(static_cast<float>(fracX) / kMaskGrid + size.x)) + 2;
        const int h = static_cast<int>(std::ceil(static_cast<float>(fracY) / kMaskGrid + size.y)) + 2;
        while (!masks.empty() && (masks.size() >= kMaxMasks || maskPixels + static_cast<long long>(w) * h > kMaxMaskPixels)) {
            auto oldest = std::min_element(masks.begin(), masks.end(), [](const ShapeMask& a, const ShapeMask& b) {
                return a.lastUsed < b.lastUsed;
            });
            SDL_DestroyTexture(oldest->texture);
            maskPixels -= static_cast<long long>(oldest->w) * oldest->h;
            masks.erase(oldest);
        }
        SDL_Texture* tex = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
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
        const Vec2 centre = Vec2(1.f + static_cast<float>(fracX) / kMaskGrid, 1.f + static_cast<float>(fracY) / kMaskGrid) + half;
        const float r = static_cast<float>(qr) / kMaskGrid;
        const float stroke = static_cast<float>(qs) / kMaskGrid;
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
        masks.push_back(ShapeMask{tex, w, h, qx, qy, qr, qs, fracX, fracY, useClock});
        maskPixels += static_cast<long long>(w) * h;
        mask = &masks.back();
        ++cacheRenders;
        RestoreDrawTarget();
    }
    mask->lastUsed = useClock;
    Flush();
    SDL_SetTextureColorMod(mask->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(mask->texture, c.a);
    const SDL_Rect dst{static_cast<int>(ox) - 1, static_cast<int>(oy) - 1, mask->w, mask->h};
    SDL_RenderCopy(renderer, mask->texture, nullptr, &dst);
    return true;
}

}  // namespace pw
