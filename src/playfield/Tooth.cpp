#include "playfield/Tooth.h"

#include "balance/ElementHelper.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/PlayFieldLayout.h"

namespace game {

void Tooth::OnEnable() {
    EventsController::SubscribeGrinderElementChanged(this, &Tooth::UpdateColor);
    UpdateColor();
}

void Tooth::OnDisable() {
    EventsController::UnsubscribeGrinderElementChanged(this, &Tooth::UpdateColor);
}

void Tooth::FitToRing(int count, float rimRadius) {
    const float base = field::ToothBaseWidth(count, rimRadius);
    if (base == baseWidth_) return;
    baseWidth_ = base;
    pw::Vec2 points[4];
    field::ToothOutline(base, points);
    if (polygon) polygon->SetPoints(points, 4);
    if (spriteRenderer) spriteRenderer->shape = pw::PolygonShape{{points, points + 4}};
}

void Tooth::UpdateColor() {
    if (spriteRenderer)
        spriteRenderer->color = ElementHelper::GetElementColor(SaveGameController::GetSelctedTeethType());
}

}  // namespace game
