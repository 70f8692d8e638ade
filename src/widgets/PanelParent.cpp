#include "widgets/PanelParent.h"

#include "platform/engine/ObjectPool.h"
#include "playfield/GameController.h"

namespace game {

pw::Transform* PanelParent(pw::Transform* fallback) {
    if (GameController::Instance && GameController::Instance->GetSafeArea())
        return GameController::Instance->GetSafeArea();
    return fallback;
}

pw::GameObject* SpawnPanel(const pw::PoolTemplate* tmpl, pw::Transform* fallback) {
    if (!tmpl) return nullptr;
    return pw::ObjectPool::Current().TakeUnder(*tmpl, PanelParent(fallback));
}

}  // namespace game
