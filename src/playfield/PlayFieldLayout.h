#pragma once
// Lays out the play field of the game scene in code: spawn areas, funnel walls, the two
// grinders with their teeth, the collector, decorative cogs, the chain, the motors, the
// camera and the background, and the controllers of the field.
//
// Every tuning value of the field sits below, named, with its unit. World units are metres,
// y up; the camera shows 20 m from top to bottom and 11.25 m across (the 540 x 960 canvas).
#include <cstdint>

#include "balance/MaterialSize.h"

namespace pw {
class Scene;
class Transform;
class HingeJoint2D;
}  // namespace pw

namespace game {

class Spinning;

// What the game controller is wired to.
struct PlayFieldRefs {
    pw::HingeJoint2D* motor1 = nullptr;
    pw::HingeJoint2D* motor2 = nullptr;
    Spinning* spinLeftCog = nullptr;
    Spinning* spinRightCog = nullptr;
    Spinning* backgroundCogLeft = nullptr;
    Spinning* backgroundCogRight = nullptr;
    pw::Transform* gemExplosionArea = nullptr;
};

// Builds the field into `scene`. Called after the game controller has been created (so the
// save is loaded) and before the interface. Also points the game controller's two gem-burst
// hooks at the field's effects.
PlayFieldRefs BuildPlayField(pw::Scene& scene);

namespace field {

// ---- Camera ----
inline constexpr float kCameraHalfHeight = 10.f;  // m shown above and below the centre

// ---- Physics ----
// Solver iterations of the field's world per step. The piles are slow and the blocks rigid
// boxes, so fewer passes than the engine's default hold them as well at a lower cost.
inline constexpr int kVelocityIterations = 6;
inline constexpr int kPositionIterations = 2;
// Sweeping bodies against the walls and the turning teeth. It costs about a fifth of every
// step, but without it a tooth sweeping into a block often meets it without a new contact,
// and the grinders wear blocks down at half the rate the upgrades promise.
inline constexpr bool kContinuousCollision = true;

// ---- Spawn areas (trigger boxes; a block spawns at the centre) ----
inline constexpr float kSpawnAreaX = 2.05f;      // m either side of the centre line
inline constexpr float kSpawnAreaY = 7.1f;       // m
inline constexpr float kSpawnAreaWidth = 2.3f;   // m
inline constexpr float kSpawnAreaHeight = 2.0f;  // m
// How far below the spawn point the area reaches, m. A block anywhere in it holds the next
// spawn on that side, so the heap waiting for the grinders stops growing at about this depth
// below the spawn point instead of filling the field up to the top.
inline constexpr float kSpawnAreaReach = 4.6f;

// ---- Material blocks ----
// Side of a block of each size, m, smallest first. The three pieces of a split are placed a
// parent side apart, so they never overlap. A Size5 or Size4 block is wider than the space
// between the two wheels, so it waits on the teeth; from Size3 down the pieces are
// progressively smaller than a plain three-way cut of the area would give, so that the
// 243 smallest pieces of a block take up about twice its area, not fourteen times.
inline constexpr float kBlockSides[6] = {0.14f, 0.25f, 0.42f, 0.7f, 1.15f, 1.5f};
constexpr float BlockSide(MaterialSize size) {
    const int i = static_cast<int>(size);
    return kBlockSides[i < 0 ? 0 : (i > 5 ? 5 : i)];
}
// The smallest pieces (blocks and gem pieces), ground as far as they go, are grit: on a
// layer of their own that the grinders (wheels and teeth, on the grinder layer) do not
// touch, so grit drops through the wheels to the collector instead of clogging the gap
// between them. Everything else (walls, funnel, collector, other pieces) still holds it. A
// bomb finds no grit, which it could not split anyway.
inline constexpr const char* kGritLayer = "Grit";
inline constexpr const char* kGrinderLayer = "Grinder";
inline constexpr float kBlockCornerShare = 0.18f;  // corner radius as a share of the side
inline constexpr float kBlockMass = 1.f;           // kg, every size: the pull upgrade is an acceleration
inline constexpr float kBlockGravityScale = 0.f;   // the world's gravity is replaced by the body's force
inline constexpr float kBlockDrag = 0.05f;         // 1/s
inline constexpr float kBlockAngularDrag = 0.4f;   // 1/s
inline constexpr float kBlockFriction = 0.2f;
inline constexpr float kBlockRestitution = 0.08f;
// Gem pieces: the same sides as blocks of their size, a touch smaller so they read as cut.
inline constexpr float kGemSideShare = 0.9f;
inline constexpr float kGemMass = 1.f;  // kg
// Bodies kept ready at scene start so the first splits do not build objects.
inline constexpr int kPrewarmSize5 = 12;
inline constexpr int kPrewarmPieces = 24;  // per smaller size
inline constexpr int kPrewarmGems = 9;     // per gem size

// ---- Grinders ----
inline constexpr float kGrinderX = 2.1f;            // m from the centre line to each axle
inline constexpr float kGrinderY = -2.8f;           // m
inline constexpr float kGrinderCoreRadius = 1.55f;  // m, the solid wheel the blocks rest on
// The teeth stand on the rim: `radius` of the grinder, in its local units (scale 1, so m).
inline constexpr float kToothRingRadius = 1.55f;  // m
// A tooth is kToothBaseWidth wide at the rim while the ring has room for it; a fuller ring
// gets narrower teeth, each kToothRingShare of its share of the rim, so there is always room
// between two teeth and each level adds a cutting edge: 1 to 8 teeth are full width, 55 (the
// most the grinder table allows) are 0.11 m at the rim.
inline constexpr float kToothBaseWidth = 0.72f;  // m at the rim, the widest
inline constexpr float kToothTipShare = 0.47f;   // tip width as a share of the base width
inline constexpr float kToothRingShare = 0.62f;  // most of the rim the bases may cover
inline constexpr float kToothHeight = 0.48f;     // m above the rim; tips stop short of the centre line
inline constexpr float kToothSink = 0.1f;        // m the tooth reaches into the wheel, so no seam
// A tooth's local scale is 0.1, so its template is drawn ten times its size.
inline constexpr float kToothLocalScale = 0.1f;
// Base width of a tooth in a ring of `count` on a rim of `rimRadius`, m.
constexpr float ToothBaseWidth(int count, float rimRadius) {
    const float rim = 2.f * 3.14159265f * rimRadius;
    const float share = kToothRingShare * rim / static_cast<float>(count < 1 ? 1 : count);
    return share < kToothBaseWidth ? share : kToothBaseWidth;
}
// The tooth's outline for that base width, in the tooth's own units (ten times its size): a
// trapezoid from kToothSink inside the rim to kToothHeight above it.
template <typename Vec2>
constexpr void ToothOutline(float baseWidth, Vec2 (&points)[4]) {
    const float k = 1.f / kToothLocalScale;
    const float base = 0.5f * baseWidth * k;
    const float tip = base * kToothTipShare;
    const float sink = -kToothSink * k;
    const float height = kToothHeight * k;
    points[0] = {-base, sink};
    points[1] = {base, sink};
    points[2] = {tip, height};
    points[3] = {-tip, height};
}
// The wheel itself is slick, so its turning does not drag a block into the gap with
// unlimited force; the teeth do the work.
inline constexpr float kGrinderFriction = 0.05f;
inline constexpr float kToothFriction = 0.3f;
// The left grinder turns counter-clockwise and the right one clockwise: at the gap the teeth
// rise, so they strike what sits there and lift it instead of forcing a block through that
// is too large to pass; pieces small enough drop through between two strikes.
inline constexpr bool kLeftGrinderRotatesLeft = false;
inline constexpr bool kRightGrinderRotatesLeft = true;

// ---- Funnel and collector ----
inline constexpr float kSideWallX = 5.45f;     // m, inner face of the side rails
inline constexpr float kWallThickness = 0.3f;  // m
inline constexpr float kWallFriction = 0.3f;
// The slopes are slick: blocks that bridge the funnel from slope to slope rest on them with
// their ends, and on a slick slope those ends slide down and the bridge falls onto the teeth.
inline constexpr float kFunnelFriction = 0.05f;
inline constexpr float kFunnelTopX = kSideWallX + 0.1f;  // m, upper end of each slope's centre line
inline constexpr float kFunnelTopY = 1.3f;               // m where the slopes leave the side rails
// m, lower end of each slope over the grinder. It stops 0.5 m short of the teeth's tips: a
// piece that rolls out beyond the teeth's reach drops past the wheel to the collector instead
// of lodging there for good (past the tips a Size2 piece, between two teeth of a sparse ring a
// Size3); Size4 and Size5 cannot pass and are led onto the teeth.
inline constexpr float kFunnelBottomX = 4.3f;
inline constexpr float kFunnelBottomY = -1.55f;  // m
inline constexpr float kCollectorY = -6.55f;     // m, centre of the collector tray
inline constexpr float kCollectorHeight = 0.5f;  // m
inline constexpr float kCollectorWidth = 11.6f;  // m, the whole width of the field
// The side rails run from the collector's top edge to above the camera's view. Pieces that
// pass a grinder on the outside, or are thrown off its teeth, fall beside the funnel's lower
// end; the rails keep them over the collector all the way down.
inline constexpr float kCollectorTopY = kCollectorY + 0.5f * kCollectorHeight;
inline constexpr float kRailTopY = 11.f;  // m

// ---- Field bounds ----
// Every body of the field stays between the inner faces of the rails and above the
// collector. A body found this far below the collector's centre has left the field through a
// gap that should not be there: the safety net returns it to the pool (MaterialController).
// Only depth counts, since everything on the field is pulled down: a body that leaves at the
// sides falls here within a second or two, and one above the rails falls back in.
inline constexpr float kLostBodyDepth = 3.f;  // m
inline constexpr float kLostBodyY = kCollectorY - kLostBodyDepth;
constexpr bool IsFarOutsideField(float y) {
    return y < kLostBodyY;
}

// ---- Bombs ----
inline constexpr float kBombRadius = 0.62f;        // m; wider than the gap between the grinders
inline constexpr float kBombMass = 1.f;            // kg
inline constexpr float kBombFuseTime = 3.f;        // s from lighting to the blast
inline constexpr float kBombRange = 3.2f;          // m, blast radius
inline constexpr std::int32_t kBombToothHits = 3;  // tooth contacts that light the fuse

// ---- Motors, cogs and chain ----
inline constexpr float kMotorWheelX = 4.35f;      // m from the centre line
inline constexpr float kMotorWheelY = -5.05f;     // m
inline constexpr float kMotorWheelRadius = 0.8f;  // m
inline constexpr float kMotorSpeed = 50.f;        // deg/s outside overdrive (the controller sets ±50/±150)
inline constexpr float kMotorMaxTorque = 2000.f;  // N·m
inline constexpr float kCogSpeed = 50.f;          // deg/s of the decorative cogs before any overdrive
inline constexpr float kChainMoveSeconds = 1.2f;  // s, duration of one move of the chain
inline constexpr float kChainMoveY = 0.35f;       // m up and down from its rest height
inline constexpr float kChainReverseSeconds = 2.4f;  // s between reversals

// ---- Effects ----
inline constexpr float kFloatingTextFadeSpeed = 0.28f;  // alpha lost per second
inline constexpr float kFloatingTextLifeTime = 3.5f;    // s
inline constexpr float kGemExplosionX = 0.f;            // m, where granted gems burst
inline constexpr float kGemExplosionY = 6.2f;           // m

}  // namespace field
}  // namespace game
