// Buying material and grinder upgrades and elements, and the grinder completion reward.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "balance/GrinderCalculations.h"
#include "balance/MaterialCalculations.h"
#include "playfield/MaterialController.h"
#include "progression/GrinderController.h"
#include "progression/ProgressionTestSupport.h"

namespace game::testing {
namespace {

// One of the six upgrades, seen through its level, its maximum, its price and its operations.
struct UpgradeCase {
    // Goes to SCOPED_TRACE, so a failure inside the shared loop says which upgrade it belongs to.
    std::string name;
    // Writes the save data directly, so a test can start at a chosen level without paying. Levels
    // are stored as double, float or int32 depending on the upgrade, and double carries them here
    // without loss.
    std::function<void(double)> setLevel;
    std::function<double()> level;
    std::function<double()> maxLevel;
    std::function<double()> price;
    // False for two different reasons, too little cash or the maximum reached, while isDone below
    // looks at the maximum even when the wallet is full.
    std::function<bool()> canUpgrade;
    std::function<bool()> isDone;
    std::function<void()> upgrade;
    bool grinder;          // fires GrinderUpgraded, else MaterialUpgraded
    bool spawnSpeedEvent;  // also fires MaterialSpawnSpeedUpgraded
};

// Looks the record up again at every call, so the lambdas in the tables below follow whatever save
// is current, also after LoadLocalGame. The pointer is not checked, so the element must have save
// data.
MaterialSaveData& Material(ElementType e) {
    return *SaveGameController::GetMaterialSaveData(e);
}
GrinderSaveData& Grinder(ElementType e) {
    return *SaveGameController::GetGrinderSaveData(e);
}

// The setters write to Sodium by name, but the getters and operations take no element and work on
// the selected one. The two sides therefore meet only while Sodium is selected in both roles,
// which UpgradeTest::SetUp arranges.
std::vector<UpgradeCase> AllUpgrades() {
    using MC = MaterialController;
    using MCalc = MaterialCalculations;
    using GC = GrinderController;
    using GCalc = GrinderCalculations;
    const ElementType e = ElementType::Sodium;
    return {
        {"CashValue", [=](double l) { Material(e).CashValueLevel = l; },
         [] { return MCalc::CurrentCashValueLevel(); }, [] { return MCalc::MaxCashValueLevel(); },
         [] { return MCalc::CashValueCost(); }, &MC::CanUpgradeCashValue, &MC::IsCashValueDone,
         &MC::UpgradeCashValue, false, false},
        {"SpawnTime", [=](double l) { Material(e).SpawnTimeLevel = static_cast<float>(l); },
         [] { return double{MCalc::CurrentSpawnTimeLevel()}; },
         [] { return double{MCalc::MaxSpawnTimeLevel()}; }, [] { return MCalc::SpawnSpeedCost(); },
         &MC::CanUpgradeSpawnSpeed, &MC::IsSpawnSpeedDone, &MC::UpgradeSpawnSpeed, false, true},
        {"Gravity", [=](double l) { Material(e).GravityLevel = static_cast<float>(l); },
         [] { return double{MCalc::CurrentGravityLevel()}; }, [] { return double{MCalc::MaxGravityLevel()}; },
         [] { return MCalc::GravityCost(); }, &MC::CanUpgradeGravity, &MC::IsGravityDone, &MC::UpgradeGravity,
         false, false},
        {"Damage", [=](double l) { Grinder(e).CurrentTeethDamageLevel = static_cast<float>(l); },
         [] { return double{GCalc::CurrentToothDamageLevel()}; },
         [] { return double{GCalc::MaxToothDamageLevel()}; }, [] { return GCalc::DamageCost(); },
         &GC::CanUpgradeDamage, &GC::IsDamageFinished, &GC::UpgradeDamage, true, false},
        {"Spin", [=](double l) { Grinder(e).SpinLevel = static_cast<float>(l); },
         [] { return double{GCalc::SpinLevel()}; }, [] { return double{GCalc::MaxSpinLevel()}; },
         [] { return GCalc::SpinSpeedCost(); }, &GC::CanUpgradeSpin, &GC::IsSpinFinished, &GC::UpgradeSpin,
         true, false},
        {"Teeth", [=](double l) { Grinder(e).CurrentTeethCountLevel = static_cast<std::int32_t>(l); },
         [] { return double(GCalc::CurrentToothCountLevel()); },
         [] { return double(GCalc::MaxToothLevel()); }, [] { return GCalc::TeethCost(); },
         &GC::CanUpgradeTeeth, &GC::IsTeethFinished, &GC::UpgradeTeeth, true, false},
    };
}

class UpgradeTest : public NewGameTest {
protected:
    void SetUp() override {
        NewGameTest::SetUp();
        // Sodium owned and selected in both roles: its prices are 0.3 * 5 * (L + 1).
        Material(ElementType::Sodium).Unlocked = true;
        Grinder(ElementType::Sodium).Unlocked = true;
        // Material and teeth are selected separately. Leaving either at Graphite would make half
        // of the table set levels on one element and read them from the other.
        Record().SelectedMaterialType = ElementType::Sodium;
        Record().SelectedTeethType = ElementType::Sodium;
    }
};

// Runs one case twice, a cent short and then with the exact price. At level 2 the price is 0.3 * 5
// * 3 = 4.5, so 4.49 is refused and 4.5 buys level 3 and leaves 0.
TEST_F(UpgradeTest, EachUpgradeTakesExactlyItsPriceAndRaisesItsLevelByOne) {
    for (const UpgradeCase& u : AllUpgrades()) {
        SCOPED_TRACE(u.name);
        // Listeners are dropped before subscribing again, because a second subscription next to an
        // earlier one would count an event twice.
        EventsController::RemoveAllListeners();
        events = {};
        events.Subscribe();
        u.setLevel(2);  // below every Sodium maximum (teeth: 3)
        // Read before buying, since the price follows the level: after the purchase the same call
        // would give the price of level 3, which is 6.
        const double price = u.price();
        EXPECT_DOUBLE_EQ(price, 0.3 * 5 * 3);
        // The save is kept from case to case, so the total already holds the earlier purchases and
        // only its growth is compared.
        const double spentBefore = Record().StatsModel->TotalMoneySpent;

        SetWallet(price - 0.01, 0);
        EXPECT_FALSE(u.canUpgrade());
        // Called although canUpgrade said no, to show that the operation checks the cash itself
        // and leaves level and wallet alone.
        u.upgrade();
        EXPECT_EQ(u.level(), 2);
        EXPECT_EQ(SaveGameController::GetCurrentCash(), price - 0.01);

        SetWallet(price, 0);
        EXPECT_TRUE(u.canUpgrade());
        u.upgrade();
        EXPECT_EQ(u.level(), 3);
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 0);
        EXPECT_DOUBLE_EQ(Record().StatsModel->TotalMoneySpent, spentBefore + price);
        // The counters have run since before the refused attempt, so exactly one event also shows
        // that neither the refusal nor SetWallet raised it.
        EXPECT_EQ(events.cashChanged, 1);
        EXPECT_EQ(events.grinderUpgraded, u.grinder ? 1 : 0);
        EXPECT_EQ(events.materialUpgraded, u.grinder ? 0 : 1);
        EXPECT_EQ(events.materialSpawnSpeedUpgraded, u.spawnSpeedEvent ? 1 : 0);
    }
}

TEST_F(UpgradeTest, AtTheMaximumNothingIsBoughtWhateverTheCash) {
    for (const UpgradeCase& u : AllUpgrades()) {
        SCOPED_TRACE(u.name);
        const double max = u.maxLevel();
        ASSERT_GT(max, 1);
        // One below the top, so a single purchase has to reach the maximum and the next one has to
        // be refused.
        u.setLevel(max - 1);
        SetWallet(1e12, 0);
        EXPECT_FALSE(u.isDone());
        u.upgrade();
        EXPECT_EQ(u.level(), max);
        EXPECT_TRUE(u.isDone());
        EXPECT_FALSE(u.canUpgrade());
        // Taken after the last paid level, so the comparison below sees only what the refused call
        // does.
        const double cash = SaveGameController::GetCurrentCash();
        u.upgrade();
        EXPECT_EQ(u.level(), max);
        EXPECT_EQ(SaveGameController::GetCurrentCash(), cash);
    }
}

// One material and one grinder upgrade are bought with cash for both. Graphite must stay at level
// 0 in both roles although the calls never name an element.
TEST_F(UpgradeTest, UpgradesActOnTheSelectedElementOnly) {
    SetWallet(1e6, 0);
    MaterialController::UpgradeCashValue();
    GrinderController::UpgradeDamage();
    EXPECT_EQ(Material(ElementType::Sodium).CashValueLevel, 1);
    EXPECT_EQ(Material(ElementType::Graphite).CashValueLevel, 0);
    EXPECT_EQ(Grinder(ElementType::Sodium).CurrentTeethDamageLevel, 1);
    EXPECT_EQ(Grinder(ElementType::Graphite).CurrentTeethDamageLevel, 0);
}

// ---- Elements ----

struct RoleCase {
    std::string name;
    std::function<bool(ElementType)> canBuy;
    std::function<bool(ElementType)> buy;
    std::function<void(ElementType)> select;
    std::function<bool(ElementType)> unlocked;
    std::function<ElementType()> selected;
    // Pointers to members rather than to counters: they are applied to the fixture's events object
    // when checked, so resetting that object between roles does not disturb them.
    int EventCounts::*purchased;
    int EventCounts::*changed;
};

std::vector<RoleCase> Roles() {
    return {
        {"Material", &MaterialController::CanBuyElement, &MaterialController::BuyElement,
         &MaterialController::SetElement, [](ElementType e) { return Material(e).Unlocked; },
         &SaveGameController::GetSelectedMaterialType, &EventCounts::materialElementPurchased,
         &EventCounts::materialElementChanged},
        {"Grinder", &GrinderController::CanBuyElement, &GrinderController::BuyElement,
         &GrinderController::SetElement, [](ElementType e) { return Grinder(e).Unlocked; },
         &SaveGameController::GetSelctedTeethType, &EventCounts::grinderElementPurchased,
         &EventCounts::grinderElementChanged},
    };
}

TEST_F(NewGameTest, BuyingAnElementTakesItsUnlockCostOnceAndDoesNotSelectIt) {
    for (const RoleCase& r : Roles()) {
        SCOPED_TRACE(r.name);
        SaveGameController::LoadLocalGame();  // a fresh new game for each role
        // Cleared after loading, so nothing raised by the load is counted for this role.
        events = {};
        EventsController::RemoveAllListeners();
        events.Subscribe();

        SetWallet(4.99, 0);  // Sodium costs 5 in both roles
        EXPECT_FALSE(r.canBuy(ElementType::Sodium));
        EXPECT_FALSE(r.buy(ElementType::Sodium));
        EXPECT_FALSE(r.unlocked(ElementType::Sodium));

        SetWallet(5, 0);
        EXPECT_TRUE(r.canBuy(ElementType::Sodium));
        EXPECT_TRUE(r.buy(ElementType::Sodium));
        EXPECT_TRUE(r.unlocked(ElementType::Sodium));
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 0);
        EXPECT_EQ(events.*r.purchased, 1);
        // Buying and selecting are separate steps: the purchase raises no change event, and
        // Graphite stays selected until select is called below.
        EXPECT_EQ(events.*r.changed, 0);
        EXPECT_EQ(r.selected(), ElementType::Graphite);

        // Already unlocked: refused, nothing taken, even with the cash for it.
        SetWallet(100, 0);
        EXPECT_FALSE(r.buy(ElementType::Sodium));
        // Graphite is the starting element and was never bought here, yet it counts as unlocked
        // and is refused as well.
        EXPECT_FALSE(r.buy(ElementType::Graphite));
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 100);
        EXPECT_EQ(events.*r.purchased, 1);

        // A value outside the elements is never for sale.
        EXPECT_FALSE(r.canBuy(static_cast<ElementType>(kElementTypeCount)));
        // The other side of the range, this time through buy itself, which must refuse without
        // relying on a canBuy call beforehand.
        EXPECT_FALSE(r.buy(static_cast<ElementType>(-1)));
        EXPECT_EQ(SaveGameController::GetCurrentCash(), 100);

        r.select(ElementType::Sodium);
        EXPECT_EQ(r.selected(), ElementType::Sodium);
        EXPECT_EQ(events.*r.changed, 1);
    }
}

// ---- Completion reward ----

TEST_F(NewGameTest, CompletionRewardIsPaidOnceWhenTheLastLevelIsMaxed) {
    int bursts = 0;
    // Replaces the visual effect with a counter, so the test can tell how often a payment asks for
    // a burst.
    GrinderController::Hooks().playGemExplosion = [&] { ++bursts; };
    GrinderSaveData& g = Grinder(ElementType::Graphite);  // maxima: damage 6, spin 10, teeth 2, reward 50
    g.CurrentTeethDamageLevel = 6;
    g.SpinLevel = 10;
    // One level short of the teeth maximum, so two finished upgrades out of three must not be
    // enough for the reward.
    g.CurrentTeethCountLevel = 1;
    EXPECT_FALSE(GrinderController::CanGiveCompletionReward());
    EXPECT_FALSE(GrinderController::GiveCompletionReward());

    // Starting with 3 gems shows that the reward is added to the wallet: 3 + 50 = 53. The earned
    // total below is 50, because gems set by the test are not earnings.
    SetWallet(1000, 3);
    GrinderController::UpgradeTeeth();
    ASSERT_EQ(g.CurrentTeethCountLevel, 2);
    // Maxing the last level only makes the reward available. It is paid by the separate
    // GiveCompletionReward call.
    EXPECT_TRUE(GrinderController::CanGiveCompletionReward());
    EXPECT_TRUE(GrinderController::GiveCompletionReward());
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 53);
    EXPECT_EQ(Record().StatsModel->TotalGemsEarned, 50);
    EXPECT_TRUE(g.GemCompletedRewardGiven);
    EXPECT_EQ(bursts, 1);

    // The levels are still at their maxima, so GemCompletedRewardGiven is what stops a second
    // payment.
    for (int refresh = 0; refresh < 3; ++refresh) {
        EXPECT_FALSE(GrinderController::CanGiveCompletionReward());
        EXPECT_FALSE(GrinderController::GiveCompletionReward());
    }
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 53);
    EXPECT_EQ(bursts, 1);

    // Another element keeps its own flag.
    GrinderSaveData& s = Grinder(ElementType::Sodium);
    s.Unlocked = true;
    // The Sodium maxima are one higher than those of Graphite: 7, 11 and 3.
    s.CurrentTeethDamageLevel = 7;
    s.SpinLevel = 11;
    s.CurrentTeethCountLevel = 3;
    // GiveCompletionReward takes no element and judges the selected one, so Sodium must be
    // selected first. Its reward is 100, which brings 53 to 153.
    GrinderController::SetElement(ElementType::Sodium);
    EXPECT_TRUE(GrinderController::GiveCompletionReward());
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 153);
}

// Leaves playGemExplosion unset, so the payment must not depend on the effect being there.
TEST_F(NewGameTest, CompletionRewardPaysWithoutABurstWhenNoFieldIsWired) {
    GrinderSaveData& g = Grinder(ElementType::Graphite);
    g.CurrentTeethDamageLevel = 6;
    g.SpinLevel = 10;
    g.CurrentTeethCountLevel = 2;
    EXPECT_TRUE(GrinderController::GiveCompletionReward());
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 50);
}

}  // namespace
}  // namespace game::testing
