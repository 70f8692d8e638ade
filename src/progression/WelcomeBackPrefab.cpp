#include "progression/WelcomeBackPrefab.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progression/OfflineEarnings.h"
#include "widgets/TextController.h"

namespace game {

void WelcomeBackPrefab::CloseWindow() {
    scene().pool().Return(&gameObject());
}

void WelcomeBackPrefab::OnEnable() {
    for (pw::Button* b : {closeButton, collectButton})
        if (b) b->onClick.AddListener([this] { CloseWindow(); });
    const OfflinePayment& paid = OfflineEarnings::LastPayment();
    if (welcomeBackText) welcomeBackText->SetText(TextController::GetOfflineTimetotal(paid.awaySeconds));
    if (totalEarnings) totalEarnings->SetText(TextController::GetOfflineEarningsTotal(paid.cash));
    if (totalMaterialEarnings)
        totalMaterialEarnings->SetText(
            TextController::GetOfflineMaterialEarningsTotal(paid.blocks, paid.element));
    const bool gems = paid.gems > 1.0;
    if (gems && totalGemEarnings)
        totalGemEarnings->SetText(TextController::GetOfflineGemEarningsTotal(paid.gems));
    if (gemRow) gemRow->SetActive(gems);
    if (earningsPlate) {
        const float shorter = gems ? 0.f : gemLineHeight;
        earningsPlate->anchoredPosition.y = plateTop + shorter / 2.f;
        earningsPlate->sizeDelta.y = plateHeight - shorter;
    }
    if (cappedNote) cappedNote->SetActive(paid.capped);
}

void WelcomeBackPrefab::OnDisable() {
    // Without this, a reused panel would gain another CloseWindow listener at every opening.
    for (pw::Button* b : {closeButton, collectButton})
        if (b) b->onClick.RemoveAllListeners();
}

}  // namespace game
