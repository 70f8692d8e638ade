#pragma once
// Memory for containers that only ever grow (the number-text caches): handed out from blocks
// that double in size and are freed only with the arena, so a container of n entries costs
// about log2(n) heap calls in all instead of one per entry. Memory a container gives back (an
// old bucket array after a rehash) is not reused; with doubling growth that wastes at most
// as much as is in use. Not thread-safe: one arena per owner, used from one thread.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace game {

class GrowOnlyArena {
public:
    explicit GrowOnlyArena(std::size_t firstBlockBytes) : nextBlockBytes_(firstBlockBytes) {}
    GrowOnlyArena(const GrowOnlyArena&) = delete;
    GrowOnlyArena& operator=(const GrowOnlyArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t alignment) {
        std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
        if (blocks_.empty() || start + bytes > capacity_) {
            capacity_ = std::max(nextBlockBytes_, bytes + alignment);
            nextBlockBytes_ = capacity_ * 2;
            // operator new[] on std::byte is aligned for every fundamental type, which is all a
            // standard container asks for.
            blocks_.push_back(std::make_unique<std::byte[]>(capacity_));
            start = 0;
        }
        used_ = start + bytes;
        return blocks_.back().get() + start;
    }

    std::size_t BlockCount() const { return blocks_.size(); }

private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t nextBlockBytes_;
};

// The standard allocator interface over a GrowOnlyArena; deallocation is a no-op.
template <class T>
class GrowOnlyAllocator {
public:
    using value_type = T;

    explicit GrowOnlyAllocator(GrowOnlyArena* arena) noexcept : arena_(arena) {}
    template <class U>
    GrowOnlyAllocator(const GrowOnlyAllocator<U>& other) noexcept : arena_(other.arena()) {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T*, std::size_t) noexcept {}

    GrowOnlyArena* arena() const noexcept { return arena_; }

    template <class U>
    bool operator==(const GrowOnlyAllocator<U>& other) const noexcept {
        return arena_ == other.arena();
    }

private:
    GrowOnlyArena* arena_;
};

}  // namespace game
