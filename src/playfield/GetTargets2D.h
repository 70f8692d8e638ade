#pragma once
// The blast search of bombs: the material colliders within a range of a point, copied into a
// caller's record so that the shared query buffer can be reused before any body splits.
#include <array>

namespace pw {
class Collider2D;
class Transform;
}  // namespace pw

namespace game {

// Result of one search. Its buffer is allocated with the record and reused.
struct Target2DHits {
    static constexpr int kCapacity = 100;
    int Hits = 0;
    std::array<pw::Collider2D*, kCapacity> ValidHits{};
};

class GetTargets2D {
public:
    static constexpr int kCapacity = Target2DHits::kCapacity;

    // Shared query buffer (not reentrant) and the count of the last query.
    static inline std::array<pw::Collider2D*, kCapacity> hits{};
    static inline int getTargetInRangeHits = 0;

    // Fills `target2DHits` with the colliders on the "GrindableMaterial" layer within `range`
    // of the position of `transform`, in the order the physics reports them (at most 100).
    static Target2DHits& GetTarget2DHitsRandomOrder(Target2DHits& target2DHits,
                                                    const pw::Transform& transform, float range);
};

}  // namespace game
