#pragma once

#include <cstdint>

namespace game {

// Size of a material body. Blocks spawn at Size5; a broken block of size n > 0 gives way to pieces of
// size n - 1, and a broken SizeSmallest block is gone. Stored in the save file as its integer value.
enum class MaterialSize : std::int32_t {
    SizeSmallest = 0,
    Size1 = 1,
    Size2 = 2,
    Size3 = 3,
    Size4 = 4,
    Size5 = 5,
};

inline constexpr std::int32_t kMaterialSizeCount = 6;

constexpr bool IsValidMaterialSize(MaterialSize size) {
    return static_cast<std::int32_t>(size) >= 0 && static_cast<std::int32_t>(size) < kMaterialSizeCount;
}

}  // namespace game
