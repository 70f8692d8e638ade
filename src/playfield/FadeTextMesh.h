#pragma once
// A text that rises and fades over the field, then goes back to the pool.
#include <string_view>

#include "platform/engine/Component.h"
#include "playfield/LocalMove.h"

namespace pw {
class WorldText;
}

namespace game {

class FadeTextMesh : public pw::Component {
public:
    // How far the text rises, m, and over how long, s.
    static constexpr float kRiseDistance = 8.f;
    static constexpr float kRiseSeconds = 3.f;

    float fadeSpeed = 0.3f;  // alpha lost per second
    float lifeTime = 3.5f;   // seconds before it returns to the pool
    pw::WorldText* textMesh = nullptr;
    bool startFade = false;
    float currentLifeTime = 0.f;

    void StartTextFade(std::string_view text);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    LocalMove rise_;
};

}  // namespace game
