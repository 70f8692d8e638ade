#include "online/PromoCodeRedemption.h"

#include "online/PlayFabLogin.h"
#include "persistence/SaveGameController.h"
#include "platform/net/PlayFabApi.h"
#include "playfield/GameController.h"

namespace game {

double PromoCodeRedemption::GemsFor(const std::string& itemId) {
    if (itemId == "promo1mil") return 1000000;
    if (itemId == "promo5mil") return 5000000;
    if (itemId == "promo10mil") return 10000000;
    return 0;
}

// The static is built on first use and returned by reference, so assigning to the result replaces
// the hook for later redemptions; while it is empty the game controller is used.
std::function<void()>& PromoCodeRedemption::PlayGemExplosionHook() {
    static std::function<void()> hook;
    return hook;
}

pw::Task<bool> PromoCodeRedemption::ValidatePromoCode(std::string promoCode) {
    pw::net::RedeemCouponRequest request{std::move(promoCode), std::string(kCatalogVersion)};
    auto redeemCouponTask = pw::net::PlayFabApi::Instance().RedeemCoupon(std::move(request));
    const auto result = co_await redeemCouponTask;
    // Comes before the ok test so that a refused call is reported to the login as well.
    PlayFabLogin::NoteResult(result.error);
    if (!result.ok) co_return false;
    for (const auto& item : result.value.GrantedItems) {
        if (const double gems = GemsFor(item.ItemId); gems > 0) SaveGameController::AddCurrentGems(gems);
        if (auto& hook = PlayGemExplosionHook()) {
            hook();
        } else if (GameController::Instance) {
            GameController::Instance->PlayGemExplosion();
        }
    }
    co_return true;
}

}  // namespace game
