// The buy-amount switch on the general upgrades: ten levels paid whole or not at all, Max as many as
// the upgrade's own currency pays for, and never past an upgrade's maximum.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "interface/InterfaceSceneFixture.h"
#include "persistence/GeneralUpgradeModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GeneralUpgradeOptionPrefab.h"
#include "progression/UpgradeOptionPrefab.h"
#include "widgets/ShortfallFeedback.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

using Amount = UpgradeOptionPrefab::BuyAmount;
using T = GeneralUpgradeType;

class GeneralBuyAmountTest : public InterfaceSceneTest {
protected:
    void SetUp() override {
        InterfaceSceneTest::SetUp();
        ASSERT_TRUE(Tap("GeneralUpgradesButton"));
    }
    void TearDown() override {
        UpgradeOptionPrefab::Amount() = Amount::One;
        InterfaceSceneTest::TearDown();
    }
    static float& LevelOf(T t) {
        GeneralUpgradeModel& m = *SaveGameController::GetGeneralUpgradeModel();
        return t == T::IncreaseOfflineGems ? m.OfflineGemsLevel : m.IncreaseTeethDamageLevel;
    }
    // The price of the next n levels.
    static double PriceOfNext(T t, int n) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += GeneralUpgradeController::GetCostForCurrentPlusLevel(t, static_cast<float>(k));
        return sum;
    }
};

TEST_F(GeneralBuyAmountTest, TenIsBoughtWholeMaxWhatTheCurrencyPaysAndNeitherPassesTheMaximum) {
    // The switch of the screen is the element panels' switch: one choice for all of them.
    ASSERT_TRUE(Tap("BuyTenButton"));
    EXPECT_EQ(UpgradeOptionPrefab::Amount(), Amount::Ten);

    struct Case {
        const char* row;
        T type;  // offline gems: priced in gems, 50 levels at most; teeth damage: cash, no practical maximum
        Amount amount;
        float startLevel;
        int paidLevels;  // the wallet holds the price of this many next levels ...
        double extra;    // ... and this share of the level after them
        float levelAfter;
    };
    const Case cases[] = {
        {"OfflineGemsOption", T::IncreaseOfflineGems, Amount::Ten, 0.f, 9, 0.99, 0.f},  // nothing at all
        {"OfflineGemsOption", T::IncreaseOfflineGems, Amount::Ten, 0.f, 10, 0.0, 10.f},
        {"OfflineGemsOption", T::IncreaseOfflineGems, Amount::Ten, 45.f, 20, 0.0, 50.f},  // the five left
        {"OfflineGemsOption", T::IncreaseOfflineGems, Amount::Max, 3.f, 60, 0.0, 50.f},
        {"TeethDamageOption", T::IncreaseTeethDamage, Amount::Max, 0.f, 3, 0.5, 3.f},
        {"TeethDamageOption", T::IncreaseTeethDamage, Amount::Ten, 7.f, 10, 0.0, 17.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " from level " + std::to_string(c.startLevel));
        auto* row = FindComponent<GeneralUpgradeOptionPrefab>(c.row);
        ASSERT_NE(row, nullptr);
        UpgradeOptionPrefab::Amount() = c.amount;
        LevelOf(c.type) = c.startLevel;
        const int left = static_cast<int>(std::min(GeneralUpgradeController::LevelsLeft(c.type), 1e6));
        const int paid = std::min(c.paidLevels, left);
        const double wallet =
            PriceOfNext(c.type, paid) +
            c.extra * GeneralUpgradeController::GetCostForCurrentPlusLevel(c.type, static_cast<float>(paid));
        const bool cash = c.type == T::IncreaseTeethDamage;
        // The other currency is full: a purchase takes only its own.
        SetWallet(cash ? wallet : 1e30, cash ? 1e30 : wallet);
        Frames(1);
        const int bought = static_cast<int>(c.levelAfter - c.startLevel);
        const double batchPrice = PriceOfNext(c.type, bought > 0 ? bought : std::min(10, left));
        if (bought > 1) {
            const std::string amount =
                cash ? TextController::GetCurrentCash(batchPrice) : TextController::GetCurrentGem(batchPrice);
            EXPECT_EQ(row->price->text(), "\xC3\x97" + std::to_string(bought) + "\n" + amount);
        }
        row->UpgradeOption();
        EXPECT_EQ(LevelOf(c.type), c.levelAfter);
        const double own = cash ? SaveGameController::GetCurrentCash() : SaveGameController::GetCurrentGems();
        const double other =
            cash ? SaveGameController::GetCurrentGems() : SaveGameController::GetCurrentCash();
        EXPECT_NEAR(own, wallet - (bought > 0 ? batchPrice : 0.0), 1e-9 * wallet);
        EXPECT_EQ(other, 1e30) << "the other currency is untouched";
        if (bought == 0) {
            // A tap on the greyed batch says what the whole batch still needs.
            Frames(1);
            EXPECT_FALSE(row->upgradeButton->IsInteractable());
            pw::PointerEventData d;
            d.position = row->upgradeButton->rectTransform()->GetWorldRect().center();
            row->OnPointerDown(d);
            row->OnPointerUp(d);
            auto* feedback = row->upgradeButton->gameObject().GetComponent<ShortfallFeedback>();
            ASSERT_NE(feedback, nullptr);
            EXPECT_EQ(feedback->missingText(), TextController::GetCurrentGem(batchPrice - wallet));
        }
    }
}

}  // namespace
}  // namespace game::testing
