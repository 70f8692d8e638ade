#pragma once
// A chain of the field's machinery that moves up and down, reversing every `time` seconds.
#include "platform/engine/Component.h"
#include "playfield/LocalMove.h"

namespace pw {
class Transform;
}

namespace game {

class MovingChain : public pw::Component {
public:
    pw::Transform* chain = nullptr;  // the moved transform
    float speed = 1.f;               // seconds of one move
    float moveYDistance = 0.3f;      // m above or below
    float time = 2.f;                // seconds between reversals
    float currentTime = 0.f;
    bool reverse = false;

    void Start() override;
    void Update() override;

private:
    LocalMove move_;
};

}  // namespace game
