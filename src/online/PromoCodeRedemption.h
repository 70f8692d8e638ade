#pragma once
// Promo-code redemption: the coupon call and what its granted items give.
#include <functional>
#include <string>

#include "platform/engine/Task.h"

namespace game {

class PromoCodeRedemption {
public:
    PromoCodeRedemption() = delete;

    static constexpr const char* kCatalogVersion = "IAP";

    // RedeemCoupon with the code as typed. On success each granted item adds its gems (a
    // promo item) and plays the gem explosion (every item); true. False when refused.
    static pw::Task<bool> ValidatePromoCode(std::string promoCode);
    // Gems a granted item is worth; 0 for items that are not promo items.
    static double GemsFor(const std::string& itemId);

    // Plays the gem explosion; the game controller's by default.
    static std::function<void()>& PlayGemExplosionHook();
};

}  // namespace game
