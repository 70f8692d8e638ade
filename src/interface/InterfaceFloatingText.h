#pragma once
// Rising, fading texts over the interface ("+ 5" at a general upgrade row's price button). Drawn on
// the canvas above the panels, where the field's own floating texts would be hidden, and moving the
// way those do: a rise of `riseUnits` field units over `riseSeconds` with a smooth ease, alpha lost at
// `fadeSpeed` per second, gone after `lifeTime` seconds. The host installs itself as the general
// upgrade rows' text sink while it is enabled.
//
// A row that keeps buying during a hold writes into the text it showed last instead of starting a new
// one, so the player reads one count going up; each new text of that kind starts its rise again from
// the given point.
#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace pw {
class Label;
class RectTransform;
struct PoolTemplate;
}  // namespace pw

namespace game {

// One pooled text.
class InterfaceFloatingText : public pw::Component {
public:
    // Canvas pixels per field unit when no camera is there to ask (20 units on 960 px).
    static constexpr float kDefaultPixelsPerUnit = 48.f;

    float lifeTime = 3.5f;    // seconds until it goes back to the pool
    float riseUnits = 8.f;    // field units it rises, converted with the main camera's scale
    float riseSeconds = 3.f;  // over this long
    float fadeSpeed = 0.28f;  // alpha lost per second
    pw::Label* label = nullptr;

    // Sets the text and (re)starts the rise, the fade and the life at `canvasPoint`; the rise is
    // cut to `maxRise` canvas pixels (the room over the row it belongs to).
    void Show(std::string_view text, pw::Vec2 canvasPoint, float maxRise = 1e9f);
    std::uint32_t serial() const { return serial_; }
    void setSerial(std::uint32_t serial) { serial_ = serial; }
    float currentLifeTime() const { return currentLifeTime_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Place(pw::Vec2 canvasPoint);

    std::uint32_t serial_ = 0;  // the host's name for this showing; 0 while in the pool
    bool running_ = false;
    float currentLifeTime_ = 0.f;
    float elapsed_ = 0.f;
    float alpha_ = 1.f;
    float risePixels_ = 0.f;
    pw::Vec2 from_{0.f, 0.f};
    pw::Color color_ = pw::Color::White();
};

class InterfaceFloatingTextHost : public pw::Component {
public:
    const pw::PoolTemplate* floatingTextPrefab = nullptr;
    pw::RectTransform* container = nullptr;  // covers the canvas; texts go under it

    // Shows `text` at `canvasPoint`: in the text `reuse` names while that one is still showing, else in
    // a new one. The id of the text used (0 when nothing could be shown).
    std::uint32_t Show(std::uint32_t reuse, std::string_view text, pw::Vec2 canvasPoint,
                       float maxRise = 1e9f);
    InterfaceFloatingText* Find(std::uint32_t id) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint32_t lastSerial_ = 0;
};

}  // namespace game
