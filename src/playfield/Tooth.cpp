/*
 * Keeps the tooth's sprite in the colour of the selected teeth element, listening for changes only
 * while enabled. OnEnable also colours it at once, which catches a change made while it was
 * disabled.
 */
#include "playfield/Tooth.h"

#include "balance/ElementHelper.h"
#include "persistence/SaveGameController.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/EventsController.h"

namespace game {

void Tooth::OnEnable() {
    EventsController::SubscribeGrinderElementChanged(this, &Tooth::UpdateColor);
    UpdateColor();
}

void Tooth::OnDisable() {
    EventsController::UnsubscribeGrinderElementChanged(this, &Tooth::UpdateColor);
}

void Tooth::UpdateColor() {
    if (spriteRenderer)
        spriteRenderer->color = ElementHelper::GetElementColor(SaveGameController::GetSelctedTeethType());
}

}  // namespace game
