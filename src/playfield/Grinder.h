#pragma once
// A grinder: a kinematic wheel carrying a ring of teeth. Its speed and tooth count follow the
// upgrades of the selected teeth element; during overdrive it turns faster and shakes about
// its rest position.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "playfield/LocalMove.h"

namespace pw {
class Rigidbody2D;
class WorldText;
struct PoolTemplate;
}  // namespace pw

namespace game {

class Tooth;

class Grinder : public pw::Component {
public:
    static constexpr int kTeethCapacity = 20;
    // Overdrive adds this to the spin speed, degrees per second.
    static constexpr float kOverDriveSpeed = 150.f;
    // The overdrive shake: a new target every frame within this many metres of rest, reached
    // over kShakeSeconds.
    static constexpr float kShakeRange = 1.f / 20.f;
    static constexpr float kShakeSeconds = 0.01f;

    bool rotateLeft = false;  // clockwise when set
    float radius = 1.f;       // distance of the teeth from the centre, local units
    const pw::PoolTemplate* tooth = nullptr;
    pw::WorldText* selectedElement = nullptr;
    pw::Vec2 fixedPosition{0.f, 0.f};  // local position when enabled: the rest of the shake
    std::vector<Tooth*> teethList;
    Tooth* spawnedTooth = nullptr;
    float speed = 0.f;  // degrees per second
    int toothCount = 0;
    bool overDriveEnabled = false;
    // The wheel's body; the teeth's colliders belong to it. Turned by its angular velocity so
    // contacts see the teeth moving.
    pw::Rigidbody2D* rb = nullptr;

    void Setup();
    void UpdateElement();
    void UpdateText();
    void StartOverDrive();
    void EndOverDrive();
    void SetupTeeth();
    void CleanupTeeth();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    LocalMove shake_;
};

}  // namespace game
