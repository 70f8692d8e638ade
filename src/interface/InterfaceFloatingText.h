#pragma once
// Rising, fading texts over the interface ("+ 5" beside a general upgrade row that was bought). Drawn
// on the canvas above the panels, where the field's own floating texts would be hidden. The host
// installs itself as the general upgrade rows' text sink while it is enabled.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Label;
class RectTransform;
struct PoolTemplate;
}  // namespace pw

namespace game {

// One pooled text: rises `riseSpeed` canvas pixels per second and fades out over `lifetime` seconds
// of unscaled time, then goes back to the pool.
class InterfaceFloatingText : public pw::Component {
public:
    float lifetime = 0.9f;
    float riseSpeed = 70.f;
    pw::Label* label = nullptr;

    void Show(std::string_view text, pw::Vec2 canvasPoint);

    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0.f;
    pw::Color color_ = pw::Color::White();
};

class InterfaceFloatingTextHost : public pw::Component {
public:
    const pw::PoolTemplate* floatingTextPrefab = nullptr;
    pw::RectTransform* container = nullptr;  // covers the canvas; texts go under it

    void Spawn(std::string_view text, pw::Vec2 canvasPoint);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
