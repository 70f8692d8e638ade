#pragma once
// Shows a rising, fading text over the field (after a general upgrade, for instance).
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
struct PoolTemplate;
}

namespace game {

class FloatingTextController : public pw::Component {
public:
    static inline FloatingTextController* Instance = nullptr;

    const pw::PoolTemplate* fadeText = nullptr;  // template of a FadeTextMesh

    void CreateFloatingText(std::string_view text, pw::Vec2 spawnPoint);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
