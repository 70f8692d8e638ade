// The composed screen texts: formats, number forms, the two time forms and the shared buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "balance/ElementHelper.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/ProgressionTestSupport.h"
#include "support/AllocationCounter.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

using TC = TextController;

struct TextCase {
    std::string expected;
    std::function<const std::string&()> text;
};

void ExpectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) EXPECT_EQ(c.text(), c.expected);
}

TEST_F(NewGameTest, FormatsWithOneNumber) {
    SetWallet(1500, 12.5);
    ExpectTexts({
        {"<sprite=0> 1.5K", []() -> const std::string& { return TC::GetCurrentCash(); }},
        {"<sprite=0> 250", []() -> const std::string& { return TC::GetCurrentCash(250.0); }},
        {"<sprite=1> 12.5", []() -> const std::string& { return TC::GetCurrentGem(); }},
        {"<sprite=1> 0.5", []() -> const std::string& { return TC::GetCurrentGem(0.5f); }},
        {"<sprite=1> 2K", []() -> const std::string& { return TC::GetCurrentGem(2000.0); }},
        {"Have: 12", []() -> const std::string& { return TC::GetMaterialsHave(12); }},
        {"+2.5%", []() -> const std::string& { return TC::GetFurnanceBonus(2.5); }},
        {"Req: 140", []() -> const std::string& { return TC::GetFurnanceRequired(140); }},
        {"+ 3", []() -> const std::string& { return TC::GetGeneralUpgradePurchase(3); }},
        {"Version: 1.2.3 (beta)", []() -> const std::string& { return TC::GetAppVersion("1.2.3 (beta)"); }},
        {"Watch an ad to get a 50% bonus to damage for 30 minutes!",
         []() -> const std::string& { return TC::GetAdDescription(); }},
        {"Watch an ad to get 500 gems!", []() -> const std::string& { return TC::GetGemAdDescription(); }},
        // No scene: the averages read 0.
        {"Average <sprite=0> 0", []() -> const std::string& { return TC::GetAverageEarnings(); }},
        {"Average damage dealt: 0", []() -> const std::string& { return TC::GetAverageDamage(); }},
    });
}

TEST_F(NewGameTest, TwoNumberFormatsKeepBothNumbers) {
    ExpectTexts({
        {"3 / 10", []() -> const std::string& { return TC::GetCurrentAndMax(3.0f, 10.0f); }},
        {"3 / 10", []() -> const std::string& { return TC::GetCurrentAndMax(3.0, 10.0); }},
        {"1.5K / 25K", []() -> const std::string& { return TC::GetCurrentAndMax(1500.0, 25000.0); }},
        {"Increase bomb spawn chance \n 1% -> 1.01%",
         []() -> const std::string& { return TC::GetIncreaseBombSpawnChance(); }},
        {"Increase gem spawn chance \n 1% -> 1.01%",
         []() -> const std::string& { return TC::GetIncreaseGemSpawnChance(); }},
        {"Increase material value \n 0% -> 1%",
         []() -> const std::string& { return TC::GetMaterialValue(); }},
        // One wording for both tooth-damage upgrades; only the numbers differ.
        {"Increase teeth damage \n 0% -> 1%", []() -> const std::string& { return TC::GetTeethDamage(); }},
        {"Increase teeth damage \n 0% -> 2%", []() -> const std::string& { return TC::GetTeethGemDamage(); }},
        {"Increase gems \n <sprite=1> 0 -> <sprite=1> 50 per hour",
         []() -> const std::string& { return TC::GetOfflineGems(); }},
        // No furnace wired yet.
        {"Increase material furnace value \n + 0% -> 0%",
         []() -> const std::string& { return TC::GetIncreaseMaterialFurnanceValue(); }},
    });

    SaveGameController::GetGeneralUpgradeModel()->IncreaseBombChanceLevel = 250;
    SaveGameController::GetGeneralUpgradeModel()->OfflineGemsLevel = 2;
    FurnanceUpgradeSource& grinder = GeneralUpgradeController::GrinderFurnanceUpgrade();
    grinder.generalUpgradeAppliedValue = [] { return 0.5f; };
    grinder.generalUpgradeAppliedValueNextLevel = [] { return 0.51f; };
    ExpectTexts({
        {"Increase bomb spawn chance \n 3.5% -> 3.51%",
         []() -> const std::string& { return TC::GetIncreaseBombSpawnChance(); }},
        {"Increase gems \n <sprite=1> 100 -> <sprite=1> 150 per hour",
         []() -> const std::string& { return TC::GetOfflineGems(); }},
        {"Increase grinder furnace value \n + 0.5% -> 0.51%",
         []() -> const std::string& { return TC::GetIncreaseGrinderFurnanceValue(); }},
    });
}

TEST_F(NewGameTest, ScientificNotationReachesBothNumbers) {
    SaveGameController::SetUseScientificNotation(true);
    EXPECT_EQ(TC::GetCurrentAndMax(1500.0, 25000.0), "1.5E03 / 2.5E04");
    EXPECT_EQ(TC::GetCurrentAndMax(3.0f, 10.0f), "3 / 10");
    EXPECT_EQ(TC::GetCurrentCash(123456.0), "<sprite=0> 1.23E05");
}

TEST_F(NewGameTest, OfflineTextsReadTheOfflineSide) {
    OfflineEarningsHooks& hooks = GeneralUpgradeController::OfflineHooks();
    hooks.getOfflineTime = [] { return std::chrono::duration<double>(2 * 3600 + 30 * 60); };
    hooks.getOfflineCashEarnings = [] { return 1500.0; };
    hooks.getOfflineGems = [] { return 50.0; };
    hooks.getOfflineMaterialsEarnings = [] { return 1000.0; };
    Record().SelectedMaterialType = ElementType::Calcuim;
    ExpectTexts({
        {"You were offline 2.5 hours.", []() -> const std::string& { return TC::GetOfflineTimetotal(); }},
        {"+ <sprite=0>1.5K", []() -> const std::string& { return TC::GetOfflineEarningsTotal(); }},
        {"+ <sprite=1>50", []() -> const std::string& { return TC::GetOfflineGemEarningsTotal(); }},
        {"+1K " + std::string(ElementHelper::String(ElementType::Calcuim)),
         []() -> const std::string& { return TC::GetOfflineMaterialEarningsTotal(); }},
    });
}

TEST_F(NewGameTest, OverDriveCooldownShowsHoursMinutesSecondsOfTheDay) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "Ready!"},
        {-3.0f, "Ready!"},
        {0.0004f, "Over drive cooldown : 0:00:00 seconds"},
        {299.5f, "Over drive cooldown : 0:04:59 seconds"},
        {59.9996f, "Over drive cooldown : 0:01:00 seconds"},  // rounded to the millisecond first
        {3723.0f, "Over drive cooldown : 1:02:03 seconds"},
        {90000.0f, "Over drive cooldown : 1:00:00 seconds"},  // 25 hours: whole days are not shown
    };
    EXPECT_EQ(TC::GetOverDriveCooldown(), "Ready!");  // no overdrive wired
    for (const auto& [seconds, expected] : cases) {
        TC::Sources().remainingOverDriveCooldown = [s = seconds] { return s; };
        EXPECT_EQ(TC::GetOverDriveCooldown(), expected) << seconds;
    }
}

TEST_F(NewGameTest, BonusTimeShowsMinutesAndSecondsOfTheHour) {
    const std::vector<std::pair<float, std::string>> cases = {
        {1800.0f, "30:00"}, {65.9f, "1:05"},   {0.0f, "0:00"},
        {3600.0f, "0:00"},  {3661.0f, "1:01"}, {9.5f, "0:09"},
    };
    for (const auto& [seconds, expected] : cases) {
        Record().AdDataModel->BonusDamageSecondsRemaining = seconds;
        Record().AdDataModel->BonusGemsSecondsRemaining = seconds;
        EXPECT_EQ(TC::GetRemainingDamagebonusAdTime(), expected) << seconds;
        EXPECT_EQ(TC::GetRemainingGemBonusAdTime(), expected) << seconds;
    }
}

TEST_F(NewGameTest, EveryTextSharesOneBuffer) {
    SetWallet(5, 7);
    const std::string& cash = TC::GetCurrentCash();
    const std::string& gems = TC::GetCurrentGem();
    EXPECT_EQ(&cash, &gems);
    EXPECT_EQ(cash, "<sprite=1> 7");  // the earlier result was overwritten
    EXPECT_EQ(&TC::GetCurrentAndMax(1.0, 2.0), &cash);
    EXPECT_EQ(&TC::GetOverDriveCooldown(), &cash);
    EXPECT_GE(cash.capacity(), TC::kInitialCapacity);
}

TEST_F(NewGameTest, RefreshingLabelsEveryFrameAllocatesNothing) {
    SetWallet(123456789.0, 4321.0);
    SaveGameController::GetGeneralUpgradeModel()->IncreaseBombChanceLevel = 7;
    TC::Sources().remainingOverDriveCooldown = [] { return 1234.5f; };
    Record().AdDataModel->BonusDamageSecondsRemaining = 754.0f;
    const auto frame = [] {
        std::size_t total = 0;
        total += TC::GetCurrentCash().size();
        total += TC::GetCurrentGem().size();
        total += TC::GetCurrentAndMax(3.0, 10.0).size();
        total += TC::GetCurrentAndMax(12345.0f, 99999.0f).size();
        total += TC::GetAverageEarnings().size();
        total += TC::GetOverDriveCooldown().size();
        total += TC::GetRemainingDamagebonusAdTime().size();
        total += TC::GetIncreaseBombSpawnChance().size();
        total += TC::GetOfflineGems().size();
        return total;
    };
    const std::size_t first = frame();  // first sight of each number fills the caches
    StartCountingAllocations();
    std::size_t later = 0;
    for (int i = 0; i < 100; ++i) later = frame();
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_EQ(later, first);

    // The counter does see allocations.
    StartCountingAllocations();
    std::string grown(TC::GetCurrentCash());
    grown.append(200, 'x');
    EXPECT_GT(StopCountingAllocations(), 0);
}

}  // namespace
}  // namespace game::testing
