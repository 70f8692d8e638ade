#pragma once
// Small value types of the interface toolkit. Interface coordinates are canvas pixels: the
// canvas is laid out at a reference resolution (540 x 960, portrait) and scaled to the
// window, origin at the top left, y growing downward.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace pw {

struct Rect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}

    constexpr float xMax() const { return x + w; }
    constexpr float yMax() const { return y + h; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + w, y + h}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Half-open on the far edges, so two rects that touch never both take a point.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A list of callbacks with add and remove. Add returns a handle for Remove; RemoveAll
// drops every listener (panels clear their buttons when hidden, so a pooled panel starts
// clean). Invoking is safe while listeners add or remove listeners: removed ones are
// skipped, added ones run from the next invocation.
template <class... Args>
class UiEvent {
public:
    using Handle = std::uint32_t;
    using Callback = std::function<void(Args...)>;

    Handle AddListener(Callback cb) {
        const Handle h = ++lastHandle_;
        listeners_.push_back({h, std::move(cb)});
        return h;
    }
    void RemoveListener(Handle h) {
        for (auto& l : listeners_)
            if (l.handle == h) l.handle = 0;
        if (depth_ == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.handle = 0;
        if (depth_ == 0) listeners_.clear();
    }
    size_t listenerCount() const {
        return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                 [](const Entry& e) { return e.handle != 0; }));
    }
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();  // listeners added meanwhile wait for the next call
        for (size_t i = 0; i < n; ++i) {
            if (listeners_[i].handle == 0) continue;
            // Copy: the callback may remove itself, which must not destroy the running lambda.
            Callback cb = listeners_[i].callback;
            cb(args...);
        }
        if (--depth_ == 0) Compact();
    }

private:
    struct Entry {
        Handle handle;
        Callback callback;
    };
    void Compact() {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [](const Entry& e) { return e.handle == 0; }),
                         listeners_.end());
    }
    std::vector<Entry> listeners_;
    Handle lastHandle_ = 0;
    int depth_ = 0;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

}  // namespace pw
