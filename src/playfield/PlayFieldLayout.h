#pragma once
// Lays out the play field of the game scene in code: spawn areas, funnel walls, the two
// grinders with their teeth, the collector, decorative cogs, the chain, the motors, the
// camera and the background, and the controllers of the field. Every tuning value of the
// field lives in PlayFieldLayout.cpp, named, with its unit.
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
// save is loaded) and before the interface.
PlayFieldRefs BuildPlayField(pw::Scene& scene);

}  // namespace game
