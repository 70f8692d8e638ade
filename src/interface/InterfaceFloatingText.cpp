#include "interface/InterfaceFloatingText.h"

#include <cmath>

#include "persistence/ComfortSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progression/GeneralUpgradeOptionPrefab.h"

namespace game {

void InterfaceFloatingText::OnEnable() {
    currentLifeTime_ = lifeTime;
    // Full alpha is forced so that a faded colour is never taken as the base for the next fade.
    if (label) color_ = label->style.color.WithAlpha(1.f);
}

void InterfaceFloatingText::Show(std::string_view text, pw::Vec2 canvasPoint, float maxRise) {
    if (label) label->SetText(text);
    const pw::Camera* camera = pw::Camera::main();
    risePixels_ = std::fmin(riseUnits * (camera ? camera->pixelsPerUnit() : kDefaultPixelsPerUnit),
                            std::fmax(0.f, maxRise));
    from_ = canvasPoint;
    elapsed_ = 0.f;
    currentLifeTime_ = lifeTime;
    alpha_ = 1.f;
    running_ = true;
    if (auto* rt = gameObject().GetComponent<pw::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        rt->pivot = {0.5f, 0.5f};
    }
    Place(from_);
    if (label) label->SetColor(color_);
}

void InterfaceFloatingText::Place(pw::Vec2 canvasPoint) {
    // Anchored positions are in interface units, canvasPoint in canvas pixels.
    if (auto* rt = gameObject().GetComponent<pw::RectTransform>())
        rt->anchoredPosition = canvasPoint / pw::Canvas::interfaceScale();
}

void InterfaceFloatingText::Update() {
    if (!running_) return;
    const float dt = pw::Time::deltaTime();
    elapsed_ += dt;
    currentLifeTime_ -= dt;
    if (currentLifeTime_ <= 0.f) {
        scene().pool().Return(&gameObject());
        return;
    }
    // Smooth ease: slow at both ends; canvas y grows downward, so rising lowers it.
    const float k = riseSeconds > 0.f ? std::fmin(elapsed_ / riseSeconds, 1.f) : 1.f;
    const float eased = 0.5f - 0.5f * std::cos(k * 3.14159265f);
    // With reduced motion the text fades where it appeared.
    if (!ComfortSettings::ReducedMotion()) Place({from_.x, from_.y - risePixels_ * eased});
    alpha_ = std::fmax(0.f, alpha_ - dt * fadeSpeed);
    if (label) label->SetColor(color_.WithAlpha(alpha_));
}

void InterfaceFloatingText::OnDisable() {
    running_ = false;
    // Clearing the serial keeps an old id from finding this object once it is reused for another
    // text.
    serial_ = 0;
    alpha_ = 1.f;
    if (label) {
        label->SetText("");
        label->SetColor(color_);
    }
}

InterfaceFloatingText* InterfaceFloatingTextHost::Find(std::uint32_t id) const {
    if (id == 0 || !container) return nullptr;
    for (pw::Transform* child : container->transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto* t = child->gameObject().GetComponent<InterfaceFloatingText>();
        if (t && t->serial() == id) return t;
    }
    return nullptr;
}

std::uint32_t InterfaceFloatingTextHost::Show(std::uint32_t reuse, std::string_view text,
                                              pw::Vec2 canvasPoint, float maxRise) {
    InterfaceFloatingText* t = Find(reuse);
    if (!t) {
        if (!floatingTextPrefab || !container) return 0;
        pw::GameObject* go = scene().pool().TakeUnder(*floatingTextPrefab, &container->transform());
        t = go->GetComponent<InterfaceFloatingText>();
        if (!t) return 0;
        if (++lastSerial_ == 0) ++lastSerial_;  // 0 names no text
        t->setSerial(lastSerial_);
    }
    t->Show(text, canvasPoint, maxRise);
    return t->serial();
}

void InterfaceFloatingTextHost::OnEnable() {
    GeneralUpgradeOptionPrefab::FloatingTexts() = [this](std::uint32_t reuse, std::string_view text,
                                                         pw::Vec2 at, float maxRise) {
        return Show(reuse, text, at, maxRise);
    };
}

void InterfaceFloatingTextHost::OnDisable() {
    // The installed function holds this host's pointer, so it has to go when the host is disabled.
    GeneralUpgradeOptionPrefab::FloatingTexts() = {};
}

}  // namespace game
