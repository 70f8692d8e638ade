// Buying general upgrades one level and several levels at a time, the furnace and offline wiring, and
// the two chance rolls.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/ProgressionTestSupport.h"

namespace game::testing {
namespace {

using Type = GeneralUpgradeType;
using GUC = GeneralUpgradeController;

float& LevelOf(Type t) {
    GeneralUpgradeModel& m = *SaveGameController::GetGeneralUpgradeModel();
    switch (t) {
        case Type::IncreaseBombChance:
            return m.IncreaseBombChanceLevel;
        case Type::IncreaseGemChance:
            return m.IncreaseGemChanceLevel;
        case Type::IncreaseTeethDamage:
            return m.IncreaseTeethDamageLevel;
        case Type::IncreaseMaterialValue:
            return m.IncreaseMaterialValueLevel;
        case Type::IncreaseTeethDamageGemCost:
            return m.IncreaseGemTeethDamageLevel;
        case Type::IncreaseMaterialFurnanceValue:
            return m.IncreaseMaterialFurnanceValueLevel;
        case Type::IncreaseGrinderFurnanceValue:
            return m.IncreaseGrinderFurnanceValueLevel;
        default:
            return m.OfflineGemsLevel;
    }
}

struct SingleCase {
    Type type;
    float level;
    double price;  // of the next level
    bool cash;     // paid in cash, else in gems
};

class GeneralUpgradeTest : public NewGameTest {
protected:
    static double Wallet(bool cash) {
        return cash ? SaveGameController::GetCurrentCash() : SaveGameController::GetCurrentGems();
    }
    // Sets the other currency to 0, so a purchase charged to the wrong one fails or shows up as a
    // balance other than 0.
    static void Fill(bool cash, double amount) { cash ? SetWallet(amount, 0) : SetWallet(0, amount); }
};

TEST_F(GeneralUpgradeTest, OneLevelCostsTheNextPriceInItsCurrency) {
    // The prices grow in a straight line with the level being bought: a bomb chance at level 9
    // costs 20 x 10 = 200, and offline gems at level 2 cost 1500 x 3 = 4500.
    const std::vector<SingleCase> cases = {
        {Type::IncreaseBombChance, 0, 20, false},         {Type::IncreaseBombChance, 9, 200, false},
        {Type::IncreaseGemChance, 0, 20, false},          {Type::IncreaseTeethDamage, 0, 500, true},
        {Type::IncreaseTeethDamage, 1, 1000, true},       {Type::IncreaseMaterialValue, 0, 500, true},
        {Type::IncreaseTeethDamageGemCost, 0, 50, false}, {Type::IncreaseOfflineGems, 2, 4500, false},
    };
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(std::string(GeneralUpgradeTypeName(c.type)) + " at " + std::to_string(c.level));
        LevelOf(c.type) = c.level;
        EXPECT_DOUBLE_EQ(GUC::GetCostForCurrentPlusLevel(c.type, 0), c.price);
        EXPECT_TRUE(GUC::HasMoreLevels(c.type, 0));

        // One unit short: the refusal must change neither level nor wallet.
        Fill(c.cash, c.price - 1);
        EXPECT_FALSE(GUC::CanAffordGeneralUpgrade(c.type));
        EXPECT_FALSE(GUC::UpgradeGeneralOption(c.type));
        EXPECT_EQ(LevelOf(c.type), c.level);
        EXPECT_EQ(Wallet(c.cash), c.price - 1);

        Fill(c.cash, c.price);
        EXPECT_TRUE(GUC::CanAffordGeneralUpgrade(c.type));
        EXPECT_TRUE(GUC::UpgradeGeneralOption(c.type));
        EXPECT_EQ(LevelOf(c.type), c.level + 1);
        EXPECT_EQ(Wallet(c.cash), 0);
        // Only the type's own currency moves.
        EXPECT_EQ(Wallet(!c.cash), 0);
    }
    // All cases share one game, so the totals add up over the loop: 2000 cash and 4790 gems. The
    // refused attempts must not be counted.
    EXPECT_DOUBLE_EQ(Record().StatsModel->TotalMoneySpent, 500 + 1000 + 500);
    EXPECT_DOUBLE_EQ(Record().StatsModel->TotalGemsSpent, 20 + 200 + 20 + 50 + 4500);
}

TEST_F(GeneralUpgradeTest, AtTheMaximumNothingIsSoldWhateverTheWallet) {
    const std::vector<std::pair<Type, float>> maxima = {{Type::IncreaseBombChance, 500},
                                                        {Type::IncreaseGemChance, 500},
                                                        {Type::IncreaseTeethDamageGemCost, 1000},
                                                        {Type::IncreaseOfflineGems, 50}};
    for (const auto& [type, max] : maxima) {
        SCOPED_TRACE(GeneralUpgradeTypeName(type));
        // Starts one below the maximum, so the last level is still sold and the limit itself is
        // tested right after it.
        LevelOf(type) = max - 1;
        // Far more than any of these levels costs, so a later refusal can only come from the
        // maximum.
        SetWallet(0, 1e12);
        EXPECT_TRUE(GUC::UpgradeGeneralOption(type));
        EXPECT_EQ(LevelOf(type), max);
        EXPECT_FALSE(GUC::HasMoreLevels(type, 0));
        const double gems = SaveGameController::GetCurrentGems();
        EXPECT_FALSE(GUC::UpgradeGeneralOption(type));
        // The form with a second argument buys that number plus one levels, so 0 asks for a single
        // level and has to respect the same maximum.
        EXPECT_FALSE(GUC::UpgradeGeneralOption(type, 0));
        EXPECT_EQ(LevelOf(type), max);
        EXPECT_EQ(SaveGameController::GetCurrentGems(), gems);
    }
}

TEST_F(GeneralUpgradeTest, TypesWithoutCalculationsAreNeverSold) {
    SetWallet(1e12, 1e12);
    for (const Type t : {Type::IncreaseOfflineCash, Type::DescreaseOverDriveCooldown,
                         Type::IncreaseOverDriveDamageMult, static_cast<Type>(11), static_cast<Type>(-1),
                         // The furnace upgrades while no furnace is wired.
                         Type::IncreaseMaterialFurnanceValue, Type::IncreaseGrinderFurnanceValue}) {
        SCOPED_TRACE(static_cast<int>(t));
        EXPECT_FALSE(GUC::CanAffordGeneralUpgrade(t));
        EXPECT_FALSE(GUC::HasMoreLevels(t, 0));
        EXPECT_EQ(GUC::GetCostForCurrentPlusLevel(t, 0), 0);
        EXPECT_FALSE(GUC::UpgradeGeneralOption(t));
        EXPECT_FALSE(GUC::UpgradeGeneralOption(t, 3));
    }
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 1e12);
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 1e12);
    EXPECT_EQ(*SaveGameController::GetGeneralUpgradeModel(), GeneralUpgradeModel{});
}

struct MultiCase {
    Type type;
    float start;
    float m;  // buys m + 1 levels
    double wallet;
    bool bought;
    double total;  // taken when bought
};

TEST_F(GeneralUpgradeTest, SeveralLevelsCostTheSumOfTheirPricesAllOrNothing) {
    // A purchase needs start + m below the maximum. From 498, m = 1 gives 499 and buys levels 499
    // and 500 for 9980 + 10000, while m = 2 gives 500 and is refused whole. Negative and
    // fractional counts are refused too. NaN has its own case because each ordered comparison with
    // it is false, so a plain m < 0 test would let it through.
    const std::vector<MultiCase> cases = {
        {Type::IncreaseBombChance, 0, 2, 120, true, 20 + 40 + 60},
        {Type::IncreaseBombChance, 0, 2, 119, false, 0},
        {Type::IncreaseBombChance, 0, 0, 20, true, 20},
        {Type::IncreaseBombChance, 498, 2, 1e9, false, 0},  // 498 + 2 is not below 500
        {Type::IncreaseBombChance, 498, 1, 1e9, true, 9980 + 10000},
        {Type::IncreaseTeethDamage, 0, 1, 1500, true, 500 + 1000},
        {Type::IncreaseTeethDamage, 0, 1, 1499, false, 0},
        {Type::IncreaseOfflineGems, 48, 1, 1e9, true, 1500 * 49 + 1500 * 50},
        {Type::IncreaseGemChance, 0, -1, 1e9, false, 0},
        {Type::IncreaseGemChance, 0, 1.5f, 1e9, false, 0},
        {Type::IncreaseGemChance, 0, std::numeric_limits<float>::quiet_NaN(), 1e9, false, 0},
    };
    for (const MultiCase& c : cases) {
        SCOPED_TRACE(std::string(GeneralUpgradeTypeName(c.type)) + " from " + std::to_string(c.start) +
                     " m=" + std::to_string(c.m));
        // Teeth damage is the one type in this table paid in cash.
        const bool cash = c.type == Type::IncreaseTeethDamage;
        LevelOf(c.type) = c.start;
        Fill(cash, c.wallet);
        EXPECT_EQ(GUC::UpgradeGeneralOption(c.type, c.m), c.bought);
        // With start 0 and m = 2 the level ends at 3. A refusal must leave it at start, with no
        // part of the order carried out.
        EXPECT_EQ(LevelOf(c.type), c.bought ? c.start + c.m + 1 : c.start);
        EXPECT_DOUBLE_EQ(Wallet(cash), c.wallet - (c.bought ? c.total : 0));
    }
}

TEST_F(GeneralUpgradeTest, AFloatLevelThatCannotGrowIsNotSold) {
    // Past 2^24 adding one to a float level changes nothing; the price must not be taken for it.
    LevelOf(Type::IncreaseTeethDamage) = 16777216.0f;
    // The price at this level is about 8.4e9, well within this wallet, so the refusal has to come
    // from the level that cannot rise.
    SetWallet(std::numeric_limits<double>::max(), 0);
    EXPECT_FALSE(GUC::UpgradeGeneralOption(Type::IncreaseTeethDamage));
    EXPECT_FALSE(GUC::UpgradeGeneralOption(Type::IncreaseTeethDamage, 0));
    EXPECT_EQ(SaveGameController::GetCurrentCash(), std::numeric_limits<double>::max());
}

TEST_F(GeneralUpgradeTest, FurnanceUpgradesUseTheWiredFurnace) {
    int recomputed = 0;
    float max = 2;
    FurnanceUpgradeSource& source = GUC::GrinderFurnanceUpgrade();
    source.generalUpgradeMaxLevel = [&] { return max; };
    source.getCostForCurrentPlusLevel = [](float k) {
        return 50.0 + 50.0 * (LevelOf(Type::IncreaseGrinderFurnanceValue) + k);
    };
    source.calculateEffect = [&] { ++recomputed; };
    const Type t = Type::IncreaseGrinderFurnanceValue;

    SetWallet(0, 49);
    EXPECT_FALSE(GUC::UpgradeGeneralOption(t));
    SetWallet(0, 50 + 100 + 150);
    EXPECT_FALSE(GUC::UpgradeGeneralOption(t, 2));  // 0 + 2 is not below the maximum 2
    max = 3;
    EXPECT_TRUE(GUC::UpgradeGeneralOption(t, 2));  // three levels, the last one reaching the maximum
    EXPECT_EQ(LevelOf(t), 3);
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 0);
    EXPECT_EQ(recomputed, 1);
    SetWallet(0, 200);
    EXPECT_FALSE(GUC::UpgradeGeneralOption(t));
    max = 4;
    EXPECT_TRUE(GUC::CanAffordGeneralUpgrade(t));
    EXPECT_TRUE(GUC::UpgradeGeneralOption(t));
    EXPECT_EQ(LevelOf(t), 4);
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 0);
    EXPECT_EQ(recomputed, 2);
    // The other furnace is still not wired.
    EXPECT_FALSE(GUC::UpgradeGeneralOption(Type::IncreaseMaterialFurnanceValue));
}

// ---- Rolls ----

TEST_F(GeneralUpgradeTest, RollsSucceedWhenTheChanceExceedsTheDraw) {
    struct RollCase {
        const char* name;
        bool (*roll)();
        Type type;
    };
    for (const RollCase& r : {RollCase{"bomb", &GUC::RollForBomb, Type::IncreaseBombChance},
                              RollCase{"gem", &GUC::RollForGem, Type::IncreaseGemChance}}) {
        for (const float level : {0.0f, 50.0f, 100.0f, 500.0f}) {
            SCOPED_TRACE(std::string(r.name) + " at level " + std::to_string(level));
            LevelOf(r.type) = level;
            // Levels 0, 50, 100 and 500 give 1, 1.5, 2 and 6 percent.
            const double chance = 1 + 0.01 * level;  // percent
            // Replay the draws the rolls will make.
            pw::Random::Seed(7);
            std::vector<int> draws(2000);
            for (int& d : draws) d = pw::Random::Range(0, 100);
            // Seeding again with the same number repeats the sequence. The comparison holds only
            // while each roll takes exactly one draw from the same range; an extra draw would
            // shift all the later ones.
            pw::Random::Seed(7);
            int successes = 0;
            for (const int d : draws) {
                const bool won = r.roll();
                // The comparison is strict and the draws are whole numbers: a chance of 1 wins on
                // 0 alone, while 1.5 wins on 0 and 1.
                ASSERT_EQ(won, chance > d) << "draw " << d;
                successes += won ? 1 : 0;
            }
            // The chance in percent is the smallest whole number not below the effect.
            const int wins = static_cast<int>(std::ceil(chance - 1e-9));
            int expected = 0;
            for (const int d : draws) expected += d < wins ? 1 : 0;
            EXPECT_EQ(successes, expected);
            // Rules out a run in which nothing was won and both counts agree at 0. At 1 percent,
            // 2000 draws give about 20 wins.
            EXPECT_GT(successes, 0);
        }
    }
}

// ---- Offline side and the scene component ----

TEST_F(NewGameTest, OfflineOperationsForwardToTheirHooksAndReadZeroWhileUnset) {
    EXPECT_EQ(GUC::GetOfflineTime().count(), 0);
    EXPECT_EQ(GUC::GetOfflineCashEarnings(), 0);
    EXPECT_EQ(GUC::GetOfflineGems(), 0);
    EXPECT_EQ(GUC::GetOfflineMaterialsEarnings(), 0);
    GUC::ShowOfflinePrefab();  // nothing wired: nothing happens
    GUC::AddOfflineEarnings();

    // A reference to the shared hooks, so setting a function here takes effect in the calls below.
    OfflineEarningsHooks& hooks = GUC::OfflineHooks();
    // The half second must come through, so the time is passed on as a fraction and not cut to
    // whole seconds.
    hooks.getOfflineTime = [] { return std::chrono::duration<double>(90.5); };
    hooks.getOfflineCashEarnings = [] { return 12.0; };
    EXPECT_EQ(GUC::GetOfflineTime().count(), 90.5);
    EXPECT_EQ(GUC::GetOfflineCashEarnings(), 12.0);
}

TEST_F(NewGameTest, SceneStartPaysOfflineEarningsWithThePanelOnlyAfterTheTutorial) {
    for (const bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "tutorial done" : "tutorial running");
        GUC::OfflineHooks().mainTutorialDone = [] {
            return SaveGameController::GetTutorialModel()->MainTutorialDone;
        };
        std::vector<std::string> calls;
        GUC::OfflineHooks().showOfflinePrefab = [&] { calls.push_back("show"); };
        GUC::OfflineHooks().addOfflineEarnings = [&] { calls.push_back("add"); };
        GUC::OfflineHooks().update = [&](float) { calls.push_back("update"); };
        SaveGameController::GetTutorialModel()->MainTutorialDone = tutorialDone;

        pw::Engine engine;
        GeneralUpgradeController* controller = nullptr;
        engine.scenes().RegisterScene("Test", [&](pw::Scene& s) {
            controller =
                s.CreateGameObject("GeneralUpgradeController")->AddComponent<GeneralUpgradeController>();
        });
        engine.scenes().LoadScene("Test");
        EXPECT_EQ(GUC::Instance, controller);
        engine.Frame(1 / 60.f);
        EXPECT_EQ(calls, (std::vector<std::string>{tutorialDone ? "show" : "add", "update"}));
        engine.scenes().UnloadAll();
        EXPECT_EQ(GUC::Instance, nullptr);
    }
}

TEST_F(NewGameTest, SceneStartShowsThePanelWhenTheGameHasNoTutorial) {
    std::vector<std::string> calls;
    GUC::OfflineHooks().showOfflinePrefab = [&] { calls.push_back("show"); };
    GUC::OfflineHooks().addOfflineEarnings = [&] { calls.push_back("add"); };
    // The saved flag says not done, yet mainTutorialDone is left unset. The panel still has to
    // appear, which shows that the start asks the hook and not the save.
    SaveGameController::GetTutorialModel()->MainTutorialDone = false;
    pw::Engine engine;
    engine.scenes().RegisterScene("Test", [&](pw::Scene& s) {
        s.CreateGameObject("GeneralUpgradeController")->AddComponent<GeneralUpgradeController>();
    });
    engine.scenes().LoadScene("Test");
    engine.Frame(1 / 60.f);
    // No update hook is set either, so the frame passes without a second entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"show"}));
    engine.scenes().UnloadAll();
}

}  // namespace
}  // namespace game::testing
