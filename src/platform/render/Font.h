#pragma once
// Fonts of the game (regular and bold face of one family), opened once per pixel size.
// Sizes here are output pixels: the device asks for the size a text will have on screen, so
// glyphs are rasterised at the output resolution and stay sharp on HiDPI displays.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pw {

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool bold() const { return bold_; }
    int pixelSize() const { return pixelSize_; }
    // Metrics in output pixels.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    int height() const { return height_; }
    int lineSkip() const { return lineSkip_; }
    // The library's font object (opaque outside the render folder).
    void* handle() const { return handle_; }

private:
    friend class FontCache;
    Font(void* handle, bool bold, int pixelSize);
    void* handle_;
    bool bold_;
    int pixelSize_;
    int ascent_ = 0, descent_ = 0, height_ = 0, lineSkip_ = 0;
    std::uint64_t lastUse_ = 0;
};

// Fonts by (bold, pixel size). Holds the font files in memory so a new size opens without
// touching the disk. At most kCapacity sizes stay open; the least recently used is closed
// first, and the eviction listener is told so cached text made with it can go too.
class FontCache {
public:
    static constexpr size_t kCapacity = 96;
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 400;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Reads both faces. A missing bold face falls back to the regular one. False (with the
    // reason) when the regular face cannot be read; text is then not drawn.
    bool Load(const std::string& regularPath, const std::string& boldPath, std::string* error);
    bool loaded() const { return !regular_.empty(); }

    // The font for a size, opened on first use; nullptr without faces. Sizes are clamped
    // to [kMinPixelSize, kMaxPixelSize].
    Font* Get(bool bold, int pixelSize);
    size_t size() const { return fonts_.size(); }
    void Clear();

    // Called with a font just before it is closed.
    void SetEvictionListener(std::function<void(Font*)> listener) { onEvict_ = std::move(listener); }

private:
    std::vector<std::uint8_t> regular_;
    std::vector<std::uint8_t> bold_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::function<void(Font*)> onEvict_;
    std::uint64_t clock_ = 0;
};

}  // namespace pw
