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
// Side of a Size5 block, m. Each size step down multiplies it by kSizeStepFactor, so the
// three pieces of a split (placed half a parent side apart) fit where the parent was.
inline constexpr float kSize5Side = 1.5f;
inline constexpr float kSizeStepFactor = 0.75f;
constexpr float BlockSide(MaterialSize size) {
    float side = kSize5Side;
    for (int s = static_cast<int>(MaterialSize::Size5); s > static_cast<int>(size) && s > 0; --s)
        side *= kSizeStepFactor;
    return side;
}
inline constexpr float kBlockCornerShare = 0.18f;  // corner radius as a share of the side
inline constexpr float kBlockMass = 1.f;           // kg, every size: the pull upgrade is an acceleration
inline constexpr float kBlockGravityScale = 0.f;   // the world's gravity is replaced by the body's force
inline constexpr float kBlockDrag = 0.05f;         // 1/s
inline constexpr float kBlockAngularDrag = 0.4f;   // 1/s
inline constexpr float kBlockFriction = 0.45f;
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
inline constexpr float kToothBaseWidth = 0.72f;   // m at the rim
inline constexpr float kToothTipWidth = 0.34f;    // m at the tip
inline constexpr float kToothHeight = 0.48f;      // m above the rim; tips stop short of the centre line
inline constexpr float kToothSink = 0.1f;         // m the tooth reaches into the wheel, so no seam
// A tooth's local scale is 0.1, so its template is drawn ten times its size.
inline constexpr float kToothLocalScale = 0.1f;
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
inline constexpr float kSideWallX = 5.45f;       // m, inner face of the side rails
inline constexpr float kWallThickness = 0.3f;    // m
inline constexpr float kFunnelTopY = 1.3f;       // m where the slopes leave the side rails
// m, lower end of each slope over the grinder. It stops 0.8 m short of the wheel: a piece
// that rolls out beyond the teeth's reach (Size2 and smaller) drops past the wheel to the
// collector instead of lodging there for good; Size3 and larger cannot pass and are led
// onto the teeth.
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
