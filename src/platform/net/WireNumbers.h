#pragma once
// Numbers read from the backend's answers. An answer can carry any JSON number (1e300, -1e12,
// 3e9, 2.5) where the wire description has a 32-bit integer; converting such a value straight
// to the integer type is undefined behaviour. These readers take only whole numbers the
// target type can hold.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace pw::net {

template <class Int>
std::optional<Int> WholeNumberAs(const nlohmann::json& j) {
    static_assert(std::numeric_limits<Int>::is_integer);
    using Limits = std::numeric_limits<Int>;
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
        return static_cast<Int>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(Limits::min())) return std::nullopt;
        if (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
            return std::nullopt;
        return static_cast<Int>(v);
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // Both bounds are exact in a double for the 32-bit types the answers use; the upper
        // one is compared as "below max + 1".
        if (!std::isfinite(v) || v != std::trunc(v) || v < static_cast<double>(Limits::min()) ||
            v >= static_cast<double>(Limits::max()) + 1.0)
            return std::nullopt;
        return static_cast<Int>(v);
    }
    return std::nullopt;
}

}  // namespace pw::net
