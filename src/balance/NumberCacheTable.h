#pragma once
// The kept texts of the number caches: a fixed table of kSets x kWays entries, each holding its
// text inline, so it never grows and never calls the heap once made. A number maps to one set of
// kWays entries; a new number takes the set's least recently used entry. A game left running for
// weeks shows millions of distinct amounts (a cash counter changes every frame); the table keeps
// the recent ones, which are the ones shown again. Main thread only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {

class NumberCacheTable {
public:
    static constexpr std::size_t kSets = 2048;  // a power of two
    static constexpr std::size_t kWays = 4;
    static constexpr std::size_t kCapacity = kSets * kWays;
    // Longer texts (amounts far past the last suffix) are formatted every time.
    static constexpr std::size_t kMaxText = 22;

    NumberCacheTable() : entries_(std::make_unique<Entry[]>(kCapacity)) {}

    // Appends the kept text of `key` to `out`; false when none is kept.
    bool Find(double key, std::string& out) {
        Entry* set = Set(key);
        for (std::size_t i = 0; i < kWays; ++i) {
            Entry& e = set[i];
            if (e.length > 0 && e.key == key) {
                e.lastUse = ++clock_;
                out.append(e.text, e.length);
                return true;
            }
        }
        return false;
    }

    void Insert(double key, std::string_view text) {
        if (text.empty() || text.size() > kMaxText) return;
        Entry* set = Set(key);
        Entry* victim = nullptr;
        for (std::size_t i = 0; i < kWays && !victim; ++i)
            if (set[i].length > 0 && set[i].key == key) victim = &set[i];
        for (std::size_t i = 0; i < kWays && !victim; ++i)
            if (set[i].length == 0) victim = &set[i];
        if (!victim) {
            victim = &set[0];
            for (std::size_t i = 1; i < kWays; ++i)
                if (set[i].lastUse < victim->lastUse) victim = &set[i];
        }
        if (victim->length == 0) ++size_;
        victim->key = key;
        victim->length = static_cast<std::uint8_t>(text.size());
        std::memcpy(victim->text, text.data(), text.size());
        victim->lastUse = ++clock_;
    }

    std::size_t size() const { return size_; }

private:
    struct Entry {
        double key = 0.0;
        std::uint64_t lastUse = 0;
        std::uint8_t length = 0;  // 0: free
        char text[kMaxText];
    };

    Entry* Set(double key) const {
        // -0.0 and 0.0 are one key, as they compare equal.
        std::uint64_t h = std::hash<double>{}(key == 0.0 ? 0.0 : key);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return &entries_[(h & (kSets - 1)) * kWays];
    }

    std::unique_ptr<Entry[]> entries_;
    std::size_t size_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace game
