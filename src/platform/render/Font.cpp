/*
 * Keeps the font files in memory and opens one library font per weight and pixel size on demand. A
 * lookup stamps the font it returns with a rising use counter, and when the cache is full the
 * lowest stamp is closed to make room. The eviction listener hears of a font while its pointer is
 * still valid, both on eviction and on a full clear.
 */
#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pw {

namespace {

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

Font::Font(void* handle, bool bold, int pixelSize) : handle_(handle), bold_(bold), pixelSize_(pixelSize) {
    auto* f = static_cast<TTF_Font*>(handle_);
    ascent_ = TTF_FontAscent(f);
    descent_ = TTF_FontDescent(f);
    height_ = TTF_FontHeight(f);
    lineSkip_ = TTF_FontLineSkip(f);
}

Font::~Font() {
    if (handle_) TTF_CloseFont(static_cast<TTF_Font*>(handle_));
}

FontCache::FontCache() {
    fonts_.reserve(kCapacity);
}

FontCache::~FontCache() {
    Clear();
}

bool FontCache::Load(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    // Must come before the face buffers change: open fonts still read their glyphs from those
    // bytes.
    Clear();
    regular_.clear();
    bold_.clear();
    if (!ReadFile(regularPath, regular_)) {
        regular_.clear();
        if (error) *error = "cannot read font file '" + regularPath + "'";
        return false;
    }
    if (!ReadFile(boldPath, bold_)) bold_.clear();  // drawn with the regular face instead
    return true;
}

Font* FontCache::Get(bool bold, int pixelSize) {
    if (regular_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    ++clock_;
    for (auto& f : fonts_) {
        // The key is the weight asked for, so bold text drawn with the regular face still gets its
        // own entry.
        if (f->bold_ == bold && f->pixelSize_ == pixelSize) {
            f->lastUse_ = clock_;
            return f.get();
        }
    }
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    const std::vector<std::uint8_t>& face = (bold && !bold_.empty()) ? bold_ : regular_;
    // SDL wraps the buffer without copying it, so the face must outlive the font. The 1 passed
    // below hands the stream to the library, which closes it with the font.
    SDL_RWops* rw = SDL_RWFromConstMem(face.data(), static_cast<int>(face.size()));
    TTF_Font* ttf = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!ttf) return nullptr;
    TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
    // Making room only after the open succeeded means a failed open costs no cached font.
    if (fonts_.size() >= kCapacity) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
            return a->lastUse_ < b->lastUse_;
        });
        if (onEvict_) onEvict_(oldest->get());
        fonts_.erase(oldest);
    }
    fonts_.push_back(std::unique_ptr<Font>(new Font(ttf, bold, pixelSize)));
    fonts_.back()->lastUse_ = clock_;
    return fonts_.back().get();
}

void FontCache::Clear() {
    for (auto& f : fonts_)
        if (onEvict_) onEvict_(f.get());
    fonts_.clear();
}

}  // namespace pw
