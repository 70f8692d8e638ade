#include "platform/render/TextCache.h"

#include <SDL.h>

#include <utility>

namespace pw {

TextCache::TextCache() : entries_(kCapacity), buckets_(kBuckets, -1) {
    for (size_t i = 0; i < kCapacity; ++i)
        entries_[i].next = i + 1 < kCapacity ? static_cast<int>(i + 1) : -1;
    freeList_ = 0;
}

TextCache::~TextCache() {
    Clear();
}

std::uint32_t TextCache::Hash(std::string_view text, const Font* font) {
    // FNV-1a over the bytes, then the font's address mixed in.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(font));
    h ^= static_cast<std::uint32_t>(p ^ (p >> 32)) * 2654435761u;
    // Folds high bits into the low ones, since the bucket index uses just the low bits.
    h ^= h >> 15;
    return h;
}

TextCache::Entry* TextCache::Find(std::string_view text, const Font* font) {
    const std::uint32_t h = Hash(text, font);
    for (int i = buckets_[h & (kBuckets - 1)]; i >= 0; i = entries_[static_cast<size_t>(i)].next) {
        Entry& e = entries_[static_cast<size_t>(i)];
        if (e.hash == h && e.font == font && e.text == text) {
            e.lastUse = ++clock_;
            return &e;
        }
    }
    return nullptr;
}

TextCache::Entry* TextCache::Insert(std::string_view text, const Font* font, SDL_Texture* texture, int width,
                                    int height, std::vector<std::uint8_t> coverage) {
    if (freeList_ < 0) ReleaseOldest();
    while (size_ > 0 && pixels_ + static_cast<long long>(width) * height > pixelBudget_) ReleaseOldest();
    const int index = freeList_;
    Entry& e = entries_[static_cast<size_t>(index)];
    freeList_ = e.next;
    e.text.assign(text.data(), text.size());
    e.font = font;
    e.texture = texture;
    e.width = width;
    e.height = height;
    e.coverage = std::move(coverage);
    e.tint = 0xFFFFFFFFu;
    e.hash = Hash(text, font);
    e.lastUse = ++clock_;
    e.used = true;
    pixels_ += static_cast<long long>(width) * height;
    int& head = buckets_[e.hash & (kBuckets - 1)];
    e.next = head;
    head = index;
    ++size_;
    return &e;
}

void TextCache::ReleaseOldest() {
    // The least recently used entry goes. A linear scan, paid only on a miss.
    int oldest = -1;
    for (size_t i = 0; i < kCapacity; ++i)
        if (entries_[i].used &&
            (oldest < 0 || entries_[i].lastUse < entries_[static_cast<size_t>(oldest)].lastUse))
            oldest = static_cast<int>(i);
    if (oldest >= 0) Release(oldest);
}

// Follows the links themselves rather than the entries, so a bucket's head needs no special case.
// Needs the entry's hash and next still unchanged.
void TextCache::Unlink(int index) {
    Entry& e = entries_[static_cast<size_t>(index)];
    int* link = &buckets_[e.hash & (kBuckets - 1)];
    while (*link >= 0 && *link != index) link = &entries_[static_cast<size_t>(*link)].next;
    if (*link == index) *link = e.next;
}

void TextCache::Release(int index) {
    Entry& e = entries_[static_cast<size_t>(index)];
    if (!e.used) return;
    Unlink(index);
    pixels_ -= static_cast<long long>(e.width) * e.height;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    std::vector<std::uint8_t>().swap(e.coverage);
    e.font = nullptr;
    e.used = false;
    e.text.clear();
    e.next = freeList_;
    freeList_ = index;
    --size_;
}

void TextCache::PurgeFont(const Font* font) {
    for (size_t i = 0; i < kCapacity; ++i)
        if (entries_[i].used && entries_[i].font == font) Release(static_cast<int>(i));
}

void TextCache::Clear() {
    for (size_t i = 0; i < kCapacity; ++i) Release(static_cast<int>(i));
}

}  // namespace pw
