#pragma once
// Rasterised text lines, kept so that labels redrawn every frame cost one lookup: no heap
// allocation and no re-rasterisation on a hit. A fixed table of kCapacity entries chained
// from a fixed bucket array; the least recently used entry makes room for a new one.
// Text is rasterised once per string and font and keeps its coverage: the texture holds it in
// the colour it was last drawn in (see RenderText.cpp), so one entry serves every colour and
// fading alpha of the same string and font.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Texture;

namespace pw {

class Font;

class TextCache {
public:
    static constexpr size_t kCapacity = 512;

    struct Entry {
        std::string text;  // capacity kept when the slot is reused
        const Font* font = nullptr;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // texture size in output pixels
        // The line's coverage, one byte a pixel, and the colour (ARGB) the texture now holds it
        // in; an empty coverage: the texture is white and is tinted when drawn.
        std::vector<std::uint8_t> coverage;
        std::uint32_t tint = 0xFFFFFFFFu;
        std::uint64_t lastUse = 0;
        std::uint32_t hash = 0;
        int next = -1;  // chain within the bucket, or the free list
        bool used = false;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    static std::uint32_t Hash(std::string_view text, const Font* font);

    // The entry for (text, font), refreshed as most recently used; nullptr on a miss.
    Entry* Find(std::string_view text, const Font* font);
    // Stores a texture (the cache owns it from now on) and returns its entry, evicting the
    // least recently used entries when full or beyond the pixel budget.
    Entry* Insert(std::string_view text, const Font* font, SDL_Texture* texture, int width, int height,
                  std::vector<std::uint8_t> coverage = {});
    // Drops every entry made with this font (it is about to close).
    void PurgeFont(const Font* font);
    void Clear();

    // Pixels the kept lines may hold in all (one line more than that is kept whatever its size).
    void SetPixelBudget(long long pixels) { pixelBudget_ = pixels; }
    size_t size() const { return size_; }
    // Pixels of the kept lines' textures (their coverage adds a quarter).
    long long pixels() const { return pixels_; }

private:
    static constexpr size_t kBuckets = 1024;  // power of two, twice the capacity
    void Unlink(int index);
    void Release(int index);
    void ReleaseOldest();

    std::vector<Entry> entries_;
    std::vector<int> buckets_;
    int freeList_ = -1;
    size_t size_ = 0;
    long long pixels_ = 0;
    long long pixelBudget_ = 1LL << 62;
    std::uint64_t clock_ = 0;
};

}  // namespace pw
