#include "interface/InterfaceFloatingText.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progression/GeneralUpgradeOptionPrefab.h"

namespace game {

void InterfaceFloatingText::OnEnable() {
    age_ = 0.f;
    if (label) color_ = label->style.color.WithAlpha(1.f);
}

void InterfaceFloatingText::Show(std::string_view text, pw::Vec2 canvasPoint) {
    if (label) {
        label->SetText(text);
        label->SetColor(color_);
    }
    if (auto* rt = gameObject().GetComponent<pw::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = canvasPoint;
    }
}

void InterfaceFloatingText::Update() {
    const float dt = pw::Time::unscaledDeltaTime();
    age_ += dt;
    if (auto* rt = gameObject().GetComponent<pw::RectTransform>()) rt->anchoredPosition.y -= riseSpeed * dt;
    const float left = lifetime > 0.f ? 1.f - age_ / lifetime : 0.f;
    if (label) label->SetColor(color_.WithAlpha(left < 0.f ? 0.f : left));
    if (age_ >= lifetime) scene().pool().Return(&gameObject());
}

void InterfaceFloatingTextHost::Spawn(std::string_view text, pw::Vec2 canvasPoint) {
    if (!floatingTextPrefab || !container) return;
    pw::GameObject* go = scene().pool().TakeUnder(*floatingTextPrefab, &container->transform());
    if (auto* t = go->GetComponent<InterfaceFloatingText>()) t->Show(text, canvasPoint);
}

void InterfaceFloatingTextHost::OnEnable() {
    GeneralUpgradeOptionPrefab::FloatingTexts() = [this](std::string_view text, pw::Vec2 at) {
        Spawn(text, at);
    };
}

void InterfaceFloatingTextHost::OnDisable() {
    GeneralUpgradeOptionPrefab::FloatingTexts() = {};
}

}  // namespace game
