// Text of RenderDevice: one line of UTF-8 per call, rasterised white at the size it has on
// screen, cached, and drawn in its colour: tinted by the renderer, or, with the software
// renderer (whose tinted copy costs several times a plain blended one a pixel), kept as its
// coverage and put into the texture in the colour and alpha it is drawn with, again only when
// they change.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/RenderDeviceImpl.h"
#include "platform/services/Log.h"

namespace pw {

namespace {
// Sizes above this are rasterised in steps of 4 pixels and drawn scaled to the exact size,
// so a text that grows in a tween opens a handful of fonts, not one per frame.
constexpr int kExactSizesUpTo = 40;

// Never below 1. Above 40 the size goes to the nearest multiple of 4, halves upwards: 41 gives 40,
// 42 gives 44 and 45 gives 44.
int QuantisedPixels(float pixels) {
    const int px = std::max(1, static_cast<int>(std::lround(pixels)));
    return px <= kExactSizesUpTo ? px : (px + 2) / 4 * 4;
}

// Character count of UTF-8 text (continuation bytes skipped), for the fallback estimate.
int CodePoints(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

// The flag lets only the first call log, so a missing font doesn't fill the log with a warning for
// each text.
void RenderDevice::Impl::WarnNoFonts(const std::string& why) {
    if (fontWarned) return;
    fontWarned = true;
    Log::Warning("Render: text is not drawn (" + why + ")");
}

// The font may be of a slightly different size than asked for. Callers make up for it with the
// ratio of the wanted size to pixelSize().
Font* RenderDevice::Impl::FontForTarget(bool bold, float targetPixels) {
    return fonts.Get(bold, QuantisedPixels(targetPixels));
}

TextCache::Entry* RenderDevice::Impl::Line(std::string_view utf8, Font* font) {
    if (TextCache::Entry* hit = texts.Find(utf8, font)) return hit;
    scratch.assign(utf8.data(), utf8.size());  // the font library wants a NUL-terminated string
    SDL_Surface* s = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font->handle()), scratch.c_str(),
                                            SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
    const int w = s->w, h = s->h;
    std::vector<std::uint8_t> coverage;
    Uint32 format = 0;
    if (tex && tintIntoTexts && s->format->BytesPerPixel == 4 && s->format->Amask &&
        SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) == 0 && format == kPixelFormat &&
        SDL_LockSurface(s) == 0) {
        coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        const Uint32 mask = s->format->Amask;
        const int shift = s->format->Ashift;
        for (int y = 0; y < h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
            for (int x = 0; x < w; ++x)
                coverage[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    static_cast<std::uint8_t>((row[x] & mask) >> shift);
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++rasterCount;
    return texts.Insert(utf8, font, tex, w, h, std::move(coverage));
}

void RenderDevice::Impl::TintLine(TextCache::Entry& line, SDL_Color c) {
    if (line.coverage.empty()) {
        SDL_SetTextureColorMod(line.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(line.texture, c.a);
        return;
    }
    const std::uint32_t tint = static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                               static_cast<std::uint32_t>(c.g) << 8 | c.b;
    if (tint == line.tint) return;
    // What the tinted copy would take from the white line: the colour, and the coverage
    // times the alpha (rounded down as the renderer does).
    const std::uint32_t rgb = tint & 0x00FFFFFFu;
    tintScratch.resize(line.coverage.size());
    for (size_t i = 0; i < line.coverage.size(); ++i)
        tintScratch[i] = (static_cast<std::uint32_t>(line.coverage[i]) * c.a / 255u) << 24 | rgb;
    if (SDL_UpdateTexture(line.texture, nullptr, tintScratch.data(), line.width * 4) != 0) {
        // Keep to the renderer's tint from now on (the texture is as it was).
        std::vector<std::uint8_t>().swap(line.coverage);
        TintLine(line, c);
        return;
    }
    line.tint = tint;
}

Font* RenderDevice::GetFont(bool bold, float canvasPixelSize) {
    return impl_->FontForTarget(bold, canvasPixelSize * impl_->outputLb.scale);
}

float RenderDevice::DrawText(std::string_view utf8, Vec2 position, const TextStyle& style) {
    Impl& d = *impl_;
    const float userScale = d.full.UniformScale();
    if (!d.open || utf8.empty() || style.size <= 0.f || userScale <= 0.f) return 0.f;
    const float wantPixels = style.size * userScale;
    Font* font = d.FontForTarget(style.bold, wantPixels);
    if (!font) {
        d.WarnNoFonts("no font loaded");
        return MeasureText(utf8, style.size, style.bold);
    }
    TextCache::Entry* line = d.Line(utf8, font);
    if (!line) return 0.f;
    // The texture is at the quantised size; draw it at the exact one.
    const float k = wantPixels / static_cast<float>(font->pixelSize());
    const float w = static_cast<float>(line->width) * k, h = static_cast<float>(line->height) * k;
    if (style.color.a > 0.f && wantPixels >= 1.f) {
        float ox = 0.f, oy = 0.f;
        if (style.align == TextAlign::Center) ox = w * 0.5f;
        if (style.align == TextAlign::Right) ox = w;
        switch (style.anchor) {
            case TextAnchor::Top:
                oy = 0.f;
                break;
            case TextAnchor::Middle:
                oy = h * 0.5f;
                break;
            case TextAnchor::Baseline:
                oy = static_cast<float>(font->ascent()) * k;
                break;
            case TextAnchor::Bottom:
                oy = h;
                break;
        }
        const Vec2 anchor = d.full.Apply(position);
        const Vec2 xAxis = d.full.ApplyVector(Vec2(1.f, 0.f));
        const double angle = std::atan2(xAxis.y, xAxis.x) * 57.29577951308232;
        d.Flush();
        d.TintLine(*line, Impl::ToSdl(style.color));
        if (std::fabs(angle) < 0.01) {
            // Whole pixels keep unscaled glyphs crisp.
            const bool exact = std::fabs(k - 1.f) < 1e-4f;
            float x = anchor.x - ox, y = anchor.y - oy;
            if (exact) {
                x = std::round(x);
                y = std::round(y);
            }
            const SDL_FRect dst{x, y, w, h};
            SDL_RenderCopyF(d.renderer, line->texture, nullptr, &dst);
        } else {
            const SDL_FRect dst{anchor.x - ox, anchor.y - oy, w, h};
            const SDL_FPoint pivot{ox, oy};
            SDL_RenderCopyExF(d.renderer, line->texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
        }
    }
    return w / userScale;
}

// Uses the same font and ratio as DrawText, so both give matching widths. Measuring makes no
// texture.
float RenderDevice::MeasureText(std::string_view utf8, float size, bool bold) {
    Impl& d = *impl_;
    if (utf8.empty() || size <= 0.f) return 0.f;
    const float userScale = d.full.UniformScale();
    Font* font = d.open && userScale > 0.f ? d.FontForTarget(bold, size * userScale) : nullptr;
    // Without a font each character counts as a fixed share of the size: five regular characters
    // at size 20 give 55.
    if (!font) return size * (bold ? 0.6f : 0.55f) * static_cast<float>(CodePoints(utf8));
    const float k = size * userScale / static_cast<float>(font->pixelSize());
    if (TextCache::Entry* hit = d.texts.Find(utf8, font))
        return static_cast<float>(hit->width) * k / userScale;
    d.scratch.assign(utf8.data(), utf8.size());
    int w = 0, h = 0;
    if (TTF_SizeUTF8(static_cast<TTF_Font*>(font->handle()), d.scratch.c_str(), &w, &h) != 0) return 0.f;
    return static_cast<float>(w) * k / userScale;
}

float RenderDevice::LineHeight(float size, bool bold) {
    Impl& d = *impl_;
    const float userScale = d.full.UniformScale();
    // The height is taken at the on-screen size and scaled back, as for widths. Without a font it
    // is 1.2 times the size.
    Font* font = d.open && userScale > 0.f ? d.FontForTarget(bold, size * userScale) : nullptr;
    if (!font) return size * 1.2f;
    const float k = size * userScale / static_cast<float>(font->pixelSize());
    return static_cast<float>(font->height()) * k / userScale;
}

size_t RenderDevice::textCacheSize() const {
    return impl_->texts.size();
}
std::uint64_t RenderDevice::textRasterCount() const {
    return impl_->rasterCount;
}

}  // namespace pw
