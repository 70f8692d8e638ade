// The balance simulator: each strategy's purchase choice for a table of wallets, purchases made
// through the game's operations on a live record, the CSV columns and units, and two runs with
// one seed writing identical files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "persistence/DateTime.h"
#include "persistence/SaveGameController.h"
#include "platform/storage/Paths.h"
#include "progression/FurnanceController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/OfflineEarnings.h"
#include "progression/ProgressionTestSupport.h"
#include "simulation/SimulationStrategy.h"
#include "simulation/Simulator.h"

namespace sim {
namespace {

// Exercises the simulator in layers. The choice functions are first given hand-built purchases,
// gains and estimates, with no save set up. The purchase tests then read and change a live game
// record through OpenPurchases and MakePurchases, so a purchase made by one step is seen by the
// next. The run tests play whole simulations into a temporary folder and judge them by the files
// read back and the last offline payment. The game's record and paths are global state that
// outlives a run, so that fixture resets both after each test.
Purchase P(const char* name, Currency c, double cost, bool unlock = false) {
    Purchase p;
    p.name = name;
    p.currency = c;
    p.cost = cost;
    p.unlock = unlock;
    return p;
}

// An expected index of -1 means that nothing is to be bought. With wait set, the index names a
// purchase the wallet can't pay yet, and the cash is kept for it.
TEST(SimulationStrategyTest, EachStrategyChoosesAsDescribedForATableOfWallets) {
    struct Case {
        const char* what;
        Strategy strategy;
        std::vector<Purchase> purchases;
        std::vector<double> gains;  // cash per second each adds
        double cash, gems, income;
        int want;
        bool wait;
    };
    using C = Currency;
    // In the saving-up case, a pays back in 50 / 1 = 50 s and b in 80 / 2 = 40 s. c costs 300
    // against 100 in hand, so it takes (300 - 100) / 10 = 20 s of saving plus 300 / 100 = 3 s of
    // payback. Its 23 s wins although b could be bought now.
    const Case cases[] = {
        {"cheapest takes the cheapest affordable",
         Strategy::Cheapest,
         {P("a", C::Cash, 50), P("b", C::Cash, 20), P("c", C::Cash, 200)},
         {},
         100,
         0,
         1,
         1,
         false},
        {"cheapest buys nothing it cannot pay",
         Strategy::Cheapest,
         {P("a", C::Cash, 50)},
         {},
         10,
         0,
         1,
         -1,
         false},
        {"a reward comes first",
         Strategy::Balanced,
         {P("a", C::Cash, 1), P("r", C::Free, 0)},
         {1, 0},
         100,
         0,
         1,
         1,
         false},
        {"gems go to the cheapest affordable gem purchase",
         Strategy::Cheapest,
         {P("a", C::Cash, 5), P("g1", C::Gems, 50), P("g2", C::Gems, 20), P("g3", C::Gems, 10)},
         {},
         100,
         30,
         1,
         3,
         false},
        {"gems short: back to cash",
         Strategy::Cheapest,
         {P("a", C::Cash, 5), P("g", C::Gems, 50)},
         {},
         100,
         30,
         1,
         0,
         false},
        // Payback: cost over gain, plus the time to save up at 10 per second.
        {"balanced takes the soonest payback",
         Strategy::Balanced,
         {P("a", C::Cash, 50), P("b", C::Cash, 80)},
         {1, 4},
         100,
         0,
         10,
         1,
         false},
        {"balanced saves up for a far better one",
         Strategy::Balanced,
         {P("a", C::Cash, 50), P("b", C::Cash, 80), P("c", C::Cash, 300)},
         {1, 2, 100},
         100,
         0,
         10,
         2,
         true},
        {"balanced skips what adds nothing",
         Strategy::Balanced,
         {P("fall", C::Cash, 5)},
         {0},
         100,
         0,
         10,
         -1,
         false},
        {"an unlock is worth a share of the income",
         Strategy::Balanced,
         {P("fall", C::Cash, 5), P("unlock", C::Cash, 50, true)},
         {0, -3},
         100,
         0,
         10,
         1,
         false},
        {"idle chooses as balanced",
         Strategy::Idle,
         {P("a", C::Cash, 50), P("b", C::Cash, 80)},
         {1, 4},
         100,
         0,
         10,
         1,
         false},
    };
    for (const Case& c : cases) {
        std::vector<double> gains = c.gains;
        // Cases for the cheapest strategy leave their gains empty. Padding with zeros gives each
        // purchase a gain at its own index.
        gains.resize(c.purchases.size(), 0.0);
        const Choice got = ChoosePurchase(c.strategy, c.purchases, gains, c.cash, c.gems, c.income);
        EXPECT_EQ(got.index, c.want) << c.what;
        EXPECT_EQ(got.wait, c.wait) << c.what;
    }
}

TEST(SimulationStrategyTest, BalancedSpendsGemsOnWhatAddsIncomeAndSavesForIt) {
    using C = Currency;
    const std::vector<Purchase> purchases = {P("bomb chance", C::Gems, 20),
                                             P("gem teeth damage", C::Gems, 150), P("cash", C::Cash, 1e9)};
    // 150 gems buy the damage, which adds income; the bomb chance adds none.
    EXPECT_EQ(ChoosePurchase(Strategy::Balanced, purchases, {0, 5, 0}, 0, 200, 10).index, 1);
    // Short of it: the gems wait for it rather than going to the bomb chance.
    EXPECT_EQ(ChoosePurchase(Strategy::Balanced, purchases, {0, 5, 0}, 0, 100, 10).index, -1);
    // Cheapest spends them on the cheapest.
    EXPECT_EQ(ChoosePurchase(Strategy::Cheapest, purchases, {}, 0, 100, 10).index, 0);

    // A purchase that earns gems and pays its price back within a day comes first, and is saved
    // for; one that would take longer is passed over.
    std::vector<Purchase> withChance = purchases;
    withChance.push_back(P("gem chance", C::Gems, 40));
    withChance.back().gemsPerSecond = 0.01;  // back in 4000 s
    const std::vector<double> gains = {0, 5, 0, 0};
    EXPECT_EQ(ChoosePurchase(Strategy::Balanced, withChance, gains, 0, 200, 10).index, 3);
    const Choice saving = ChoosePurchase(Strategy::Balanced, withChance, gains, 0, 30, 10);
    EXPECT_NE(saving.index, 1) << "the gems wait for the gem chance";
    withChance.back().gemsPerSecond = 40.0 / (2 * 86400.0);  // back in two days
    EXPECT_EQ(ChoosePurchase(Strategy::Balanced, withChance, gains, 0, 200, 10).index, 1);
}

// Element numbers match positions in the options, so the wanted value can be read as either. -1
// stands for no material, both as the current one and as the answer.
TEST(SimulationStrategyTest, TheMaterialToGrindForATableOfEstimatesJamsAndTeeth) {
    // Three materials; the hardest (2) pays most but jammed the field at grinding power 100 at
    // game second 1000.
    auto options = [](double soft, double mid, double hard) {
        // Only the hardest material gets a jam record. The other two keep the defaults of
        // MaterialOption, which must therefore count as never jammed for the table to hold.
        std::vector<MaterialOption> o(3);
        o[0].element = 0, o[0].income = soft;
        o[1].element = 1, o[1].income = mid;
        o[2].element = 2, o[2].income = hard, o[2].jammedAtPower = 100, o[2].jammedAt = 1000;
        return o;
    };
    struct Case {
        const char* what;
        std::vector<MaterialOption> options;
        int current;
        double power, now;
        int want;
    };
    // The cases sit on both sides of each threshold. Going from 45 to 50 is a gain of about 11 %
    // and doesn't justify a switch, while 40 to 50 is 25 % and does. The jam happened at power
    // 100, so 199 still holds the material back and 200 releases it. The retry case keeps the
    // power at 100 and moves only the clock, to exactly kMaterialRetrySeconds after the jam.
    const Case cases[] = {
        {"the best estimate that has not jammed", options(10, 50, 500), 0, 100, 1100, 1},
        {"a small gain does not change a working material", options(45, 50, 500), 0, 100, 1100, 0},
        {"a clear gain does", options(40, 50, 500), 0, 100, 1100, 1},
        {"teeth not yet twice as strong: the jammed one stays held back", options(10, 50, 500), 1, 199, 1100,
         1},
        {"after the teeth reach twice the power of the jam, the harder material is chosen again",
         options(10, 50, 500), 1, 200, 1100, 2},
        {"after half an hour it is tried again with the same teeth", options(10, 50, 500), 1, 100,
         1000 + kMaterialRetrySeconds, 2},
        {"retried, it must still pay best", options(10, 50, 40), 1, 200, 1100, 1},
        {"the jammed current one is left even for a worse one", options(10, 5, 500), 2, 100, 1100, 0},
        {"nothing estimated to earn: none", options(0, 0, 0), -1, 100, 1100, -1},
        {"no current one yet: the best", options(10, 50, 5), -1, 100, 1100, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMaterial(c.options, c.current, c.power, c.now), c.want) << c.what;
}

// The 121 contacts are 1 + 3 + 9 + 27 + 81: each piece splits into three, over five generations,
// and strong teeth need a single contact for each.
TEST(SimulationStrategyTest, GrindingABlockTakesAContactPerPieceAndMoreForHarderOnes) {
    // Teeth far stronger than the material: one contact per piece that splits, 1 + 3 + ... + 81.
    EXPECT_NEAR(ContactsToGrind(1.0, 1e9), 121.0, 1e-3);
    // Ten times the health takes more contacts, but not ten times as many while the teeth still
    // split the small pieces at once.
    const double soft = ContactsToGrind(1.0, 1.0), hard = ContactsToGrind(10.0, 1.0);
    // The lower bound shows that health matters at all. The upper one would fail if contacts
    // simply grew in proportion to health, because pieces that split at once still cost one whole
    // contact each.
    EXPECT_GT(hard, 2 * soft);
    EXPECT_LT(hard, 10 * soft);
}

// Adds nothing to the new-game fixture. It only gives these tests a suite name of their own.
class SimulationPurchaseTest : public game::testing::NewGameTest {};

TEST_F(SimulationPurchaseTest, PurchasesGoThroughTheGameAndStopWhenNothingIsAffordable) {
    // A new game: the six Graphite upgrades, the next two elements and the general upgrades.
    const std::vector<Purchase> open = OpenPurchases();
    int unlocks = 0;
    for (const Purchase& p : open) unlocks += p.unlock ? 1 : 0;
    EXPECT_EQ(unlocks, 2);
    // Must stop the test here, since calling front() on an empty vector is undefined.
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.front().name, "material cash value");
    // The price is compared with the game's own formula rather than a number, so a change of
    // balance doesn't break the test, but a separate price in the simulator would.
    EXPECT_DOUBLE_EQ(open.front().cost, game::MaterialCalculations::CashValueCost());

    struct Wallet {
        double cash;
        Strategy strategy;
    };
    // The record isn't reset between wallets. Levels bought in one pass remain for the next, so
    // the two wallets of 60 don't start from the same prices.
    for (const Wallet w : {Wallet{0.0, Strategy::Cheapest}, Wallet{1.0, Strategy::Cheapest},
                           Wallet{60.0, Strategy::Cheapest}, Wallet{60.0, Strategy::Balanced}}) {
        SetWallet(w.cash, 0);
        // The total spent is cumulative over the record, so each pass needs its own starting value
        // to measure what it spent itself.
        const double spentBefore = game::SaveGameController::GetStatsModel()->TotalMoneySpent;
        const int made = MakePurchases(w.strategy, 1000, 1.0);
        const double spent = game::SaveGameController::GetStatsModel()->TotalMoneySpent - spentBefore;
        EXPECT_NEAR(w.cash - spent, game::SaveGameController::GetCurrentCash(), 1e-9)
            << "money goes only to purchases";
        EXPECT_GE(game::SaveGameController::GetCurrentCash(), 0.0);
        if (w.cash == 0.0) {
            // A free purchase would be possible even with no cash, so a count of 0 also shows that
            // a new game has none open.
            EXPECT_EQ(made, 0);
        }
        // Only the cheapest strategy has to spend until nothing is affordable. Balanced may stop
        // earlier, to save up or because what is left adds no income, so it is only required to
        // have bought something.
        if (w.strategy == Strategy::Cheapest) {
            // Whatever is left cannot pay for anything open.
            for (const Purchase& p : OpenPurchases()) {
                // The wallet was given no gems, and a gem price can't be compared with a cash
                // balance.
                if (p.currency == Currency::Cash) {
                    EXPECT_GT(p.cost, game::SaveGameController::GetCurrentCash()) << p.name;
                }
            }
        } else {
            EXPECT_GT(made, 0);
        }
    }
}

TEST_F(SimulationPurchaseTest, LevelsDecideWhatIsOpen) {
    // The list is built anew on each call, so has() reflects edits made to the record in between.
    auto names = [] {
        std::vector<std::string> out;
        for (const Purchase& p : OpenPurchases()) out.push_back(p.name);
        return out;
    };
    auto has = [&](const std::string& name) {
        const std::vector<std::string> n = names();
        return std::find(n.begin(), n.end(), name) != n.end();
    };
    // This is a reference into the live record, so the assignment below takes effect at once,
    // without a purchase.
    game::MaterialSaveData& graphite = Record().MaterialData[game::ElementType::Graphite];
    graphite.CashValueLevel = game::MaterialCalculations::MaxCashValueLevel();
    EXPECT_FALSE(has("material cash value")) << "a maxed upgrade is not offered";
    EXPECT_TRUE(has("material spawn time"));

    // Teeth at their maximum in all three: the one-time gem reward is open, free, and taken first.
    game::GrinderSaveData& teeth = Record().GrinderData[game::ElementType::Graphite];
    teeth.CurrentTeethDamageLevel = game::GrinderCalculations::MaxToothDamageLevel();
    teeth.CurrentTeethCountLevel = game::GrinderCalculations::MaxToothLevel();
    teeth.SpinLevel = game::GrinderCalculations::MaxSpinLevel();
    EXPECT_FALSE(has("grinder damage"));
    ASSERT_TRUE(has("grinder completion reward"));
    // Gems start at 0 here, so a higher balance after the purchase shows that the reward was paid
    // out.
    SetWallet(1e6, 0);
    const double gems = game::SaveGameController::GetCurrentGems();
    EXPECT_GE(MakePurchases(Strategy::Balanced, 1, 1.0), 1);
    EXPECT_GT(game::SaveGameController::GetCurrentGems(), gems) << "the reward was paid";
    EXPECT_FALSE(has("grinder completion reward"));

    // Sodium unlocked: the next material to unlock is Lithium.
    Record().MaterialData[game::ElementType::Sodium].Unlocked = true;
    EXPECT_TRUE(has("unlock material Lithium"));
}

TEST_F(SimulationPurchaseTest, AFurnaceIsFedOnceAnElementsPiecesReachTheRequirement) {
    game::MaterialFurnanceController::Setup();
    game::GrinderFurnanceController::Setup();
    auto feeds = [] {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Feedings for either furnace are counted, provided they are free.
        for (const Purchase& p : OpenPurchases())
            n += p.name.rfind("feed ", 0) == 0 && p.currency == Currency::Free ? 1 : 0;
        return n;
    };
    // The two adjustments add up to 99 + 51 = 150 pieces. One feeding takes 100 and leaves 50,
    // which is short of the 140 the next one needs.
    game::SaveGameController::AdjustElementCollected(game::ElementType::Graphite, 99);
    EXPECT_EQ(feeds(), 0) << "99 of the 100 pieces a first feeding needs";
    game::SaveGameController::AdjustElementCollected(game::ElementType::Graphite, 51);
    EXPECT_EQ(feeds(), 1);
    // With no cash or gems, only free purchases remain possible, so the count returned below is
    // the number of feedings.
    SetWallet(0, 0);
    EXPECT_EQ(MakePurchases(Strategy::Cheapest, 10, 1.0), 1) << "one feeding; the 50 left need 140";
    EXPECT_DOUBLE_EQ(game::SaveGameController::GetElementCollected(game::ElementType::Graphite), 50.0);
    // The sum over both furnaces is checked because the test doesn't care which one was fed, only
    // that a single feeding was recorded.
    EXPECT_DOUBLE_EQ(game::MaterialFurnanceController::TimesFed(game::ElementType::Graphite) +
                         game::GrinderFurnanceController::TimesFed(game::ElementType::Graphite),
                     1.0);
}

// Levels of the cash general upgrades are bought in batches, the plan ahead of the shop's next
// look: the same levels, in the same order, at the same price as choosing them one at a time.
TEST_F(SimulationPurchaseTest, GeneralLevelsInBatchesBuyWhatOneAtATimeBuys) {
    int looks = 0;
    PurchaseSources().push_back([&looks](std::vector<Purchase>&) { ++looks; });
    struct Case {
        const char* what;
        float materialValue, teethDamage;
        double cash, income;
    };
    const Case cases[] = {
        {"a new game's wallet", 0, 0, 3e3, 50},
        {"general upgrades far ahead of the element's", 300, 250, 4e9, 2e6},
        {"teeth damage behind material value", 900, 40, 2e10, 1e7},
    };
    // The element's own upgrades at their maximum, as late in a material's stage: the general
    // upgrades and the unlocks are what is left to buy.
    game::MaterialSaveData& graphite = Record().MaterialData[game::ElementType::Graphite];
    graphite.CashValueLevel = game::MaterialCalculations::MaxCashValueLevel();
    graphite.SpawnTimeLevel = game::MaterialCalculations::MaxSpawnTimeLevel();
    graphite.GravityLevel = game::MaterialCalculations::MaxGravityLevel();
    // Only the general upgrades (each other's competition, exactly) or everything open.
    const std::function<bool(const Purchase&)> onlyGeneral = [](const Purchase& p) {
        return p.generalUpgrade >= 0;
    };
    for (const Case& c : cases) {
        for (const bool everything : {false, true}) {
            auto start = [&] {
                Record().GeneralUpgradeModel = game::GeneralUpgradeModel{};
                Record().GeneralUpgradeModel->IncreaseMaterialValueLevel = c.materialValue;
                Record().GeneralUpgradeModel->IncreaseTeethDamageLevel = c.teethDamage;
                SetWallet(c.cash, 0);
            };
            const std::function<bool(const Purchase&)> allow = everything ? nullptr : onlyGeneral;
            const game::SaveFileModel before = Record();
            start();
            looks = 0;
            int oneByOne = 0;
            while (const int made = MakePurchases(Strategy::Balanced, 1, c.income, allow)) oneByOne += made;
            const int looksOneByOne = looks;
            const game::SaveFileModel single = Record();

            Record() = before;
            start();
            looks = 0;
            int batched = 0;
            while (const int made = MakePurchases(Strategy::Balanced, 1000, c.income, allow)) batched += made;
            SCOPED_TRACE(std::string(c.what) +
                         (everything ? ", everything open" : ", general upgrades only"));
            EXPECT_EQ(batched, oneByOne);
            EXPECT_GT(oneByOne, 3);
            EXPECT_EQ(Record().GeneralUpgradeModel->IncreaseMaterialValueLevel,
                      single.GeneralUpgradeModel->IncreaseMaterialValueLevel);
            EXPECT_EQ(Record().GeneralUpgradeModel->IncreaseTeethDamageLevel,
                      single.GeneralUpgradeModel->IncreaseTeethDamageLevel);
            EXPECT_EQ(Record().SelectedMaterialType, single.SelectedMaterialType);
            EXPECT_EQ(Record().SelectedTeethType, single.SelectedTeethType);
            for (const auto& [e, m1] : single.MaterialData) {
                const game::MaterialSaveData& m = Record().MaterialData[e];
                EXPECT_EQ(m.CashValueLevel, m1.CashValueLevel);
                EXPECT_EQ(m.SpawnTimeLevel, m1.SpawnTimeLevel);
                EXPECT_EQ(m.GravityLevel, m1.GravityLevel);
            }
            for (const auto& [e, g1] : single.GrinderData) {
                const game::GrinderSaveData& g = Record().GrinderData[e];
                EXPECT_EQ(g.CurrentTeethDamageLevel, g1.CurrentTeethDamageLevel);
                EXPECT_EQ(g.CurrentTeethCountLevel, g1.CurrentTeethCountLevel);
                EXPECT_EQ(g.SpinLevel, g1.SpinLevel);
            }
            EXPECT_NEAR(Record().CurrentCash, single.CurrentCash, 1e-9 * c.cash)
                << "the batches cost what the levels cost";
            if (!everything && c.materialValue > 0) {
                EXPECT_LT(looks * 4, looksOneByOne) << "levels bought " << oneByOne;
            }
            Record() = before;
        }
    }
    PurchaseSources().pop_back();
}

// The gem purchases that earn gems and the furnace upgrades show what they add on a live record:
// gem chance its share of the measured drops, passive gems their gems an hour, a furnace level
// more cash or damage once a feeding has given the furnace a bonus.
TEST_F(SimulationPurchaseTest, GemAndFurnaceUpgradesShowWhatTheyAdd) {
    auto find = [](const std::string& name) {
        for (const Purchase& p : OpenPurchases())
            if (p.name == name) return p;
        ADD_FAILURE() << name << " is not open";
        return Purchase{};
    };
    SetMeasuredGemDrops(0.5);
    EXPECT_GT(find("general IncreaseGemChance").gemsPerSecond, 0.0);
    EXPECT_DOUBLE_EQ(find("general IncreaseOfflineGems").gemsPerSecond, 50.0 / 3600.0);
    SetMeasuredGemDrops(0.0);
    EXPECT_EQ(find("general IncreaseGemChance").gemsPerSecond, 0.0);

    game::MaterialFurnanceController::Install();
    game::MaterialFurnanceController::Setup();
    game::SaveGameController::AdjustElementCollected(game::ElementType::Graphite, 100);
    ASSERT_TRUE(game::MaterialFurnanceController::RedeemMaterial(game::ElementType::Graphite));
    const double income = EstimatedIncome();
    EXPECT_GT(EstimatedIncomeAfter(find("general IncreaseMaterialFurnaceValue")), income);
    EXPECT_DOUBLE_EQ(EstimatedIncome(), income) << "the preview leaves the record as it was";
    game::MaterialFurnanceController::Uninstall();
}

// The income model against the field's measured sweeps (bench/field_sweep_bench.cpp: Mercury
// on Diamonds, every contact splitting a piece, the other levels at their maximum unless named):
// pieces a second within 6 % at every point, so a throughput upgrade's preview shows what the
// field does with it: teeth past ~7 and fall speed and spin at many teeth add nothing once the
// spawn timer is the limit, and the spawn time then adds in proportion.
TEST_F(SimulationPurchaseTest, TheIncomeModelPassesWhatTheMeasuredFieldPasses) {
    using game::ElementType;
    game::SaveFileModel& r = *game::SaveGameController::GetSaveFile();
    game::MaterialSaveData& m = r.MaterialData[ElementType::Mercury];
    game::GrinderSaveData& g = r.GrinderData[ElementType::Diamonds];
    m.Unlocked = g.Unlocked = true;
    r.SelectedMaterialType = ElementType::Mercury;
    r.SelectedTeethType = ElementType::Diamonds;
    struct Point {
        int teeth, spawn, fall, spin;  // levels; -1: the maximum
        double piecesPerSecond;        // measured
    };
    const Point points[] = {
        {0, -1, -1, -1, 70.0},  {6, -1, -1, -1, 214.0}, {13, -1, -1, -1, 239.0}, {54, -1, -1, -1, 235.0},
        {-1, 0, -1, -1, 12.4},  {-1, 10, -1, -1, 26.7}, {-1, 16, -1, -1, 80.2},  {-1, 18, -1, -1, 234.6},
        {-1, -1, 0, -1, 234.0}, {-1, -1, -1, 0, 234.0}, {0, -1, 0, -1, 59.8},    {0, -1, -1, 0, 47.2},
    };
    const game::MaterialModel& mm = *game::MaterialData::GetMaterialData(ElementType::Mercury);
    const game::GrinderModel& gm = *game::GrinderData::GetMaterialData(ElementType::Diamonds);
    for (const Point& p : points) {
        g.CurrentTeethCountLevel = p.teeth < 0 ? gm.MaxTeethLevel : p.teeth;
        g.SpinLevel = p.spin < 0 ? gm.MaxSpinLevel : static_cast<float>(p.spin);
        g.CurrentTeethDamageLevel = 0;
        m.SpawnTimeLevel = p.spawn < 0 ? mm.MaxSpawnTimeReductionLevel : static_cast<float>(p.spawn);
        m.GravityLevel = p.fall < 0 ? mm.GravityMaxLevel : static_cast<float>(p.fall);
        const double pieces = EstimatedIncome() / game::MaterialCalculations::CashValue();
        EXPECT_NEAR(pieces / p.piecesPerSecond, 1.0, 0.06)
            << "teeth " << p.teeth << ", spawn " << p.spawn << ", fall " << p.fall << ", spin " << p.spin
            << ": " << pieces << " pieces/s";
    }
}

// Opened in binary so that comparisons see the exact bytes, with no newline translation. A file
// that can't be opened yields an empty string instead of an error.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimulatorRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // Removing the folder first clears what an aborted run with the same id may have left.
        dir = std::filesystem::temp_directory_path() / ("pw-sim-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        game::SaveGameController::ResetForTests();
        pw::Paths::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    SimulationResult Run(const std::string& name, Strategy s, std::uint64_t seed, double seconds) {
        SimulationOptions o;
        o.strategy = s;
        o.seed = seed;
        o.gameSeconds = seconds;
        // 0.05 h is 180 s, which gives visits at 0, 180, 360 and 540 s in a run of 600 s.
        o.idleHours = 0.05;  // three minutes between visits
        o.out = dir / name;
        return RunSimulation(o);
    }
    std::filesystem::path dir;
};

TEST_F(SimulatorRunTest, TheTimelineHasOneRowAMinuteInItsColumnsAndUnits) {
    const SimulationResult r = Run("cols", Strategy::Idle, 5, 600);
    ASSERT_TRUE(r.ok) << r.error;
    std::istringstream csv(Read(dir / "cols" / "timeline.csv"));
    std::string header;
    std::getline(csv, header);
    std::string want;
    for (const std::string& c : TimelineColumns()) want += (want.empty() ? "" : ",") + c;
    EXPECT_EQ(header, want);
    EXPECT_NE(header.find("time_s,cash,gems,cash_per_s,bodies,material,teeth"), std::string::npos);
    std::string line;
    int rows = 0, online = 0;
    while (std::getline(csv, line)) {
        std::vector<std::string> cells;
        std::stringstream ls(line);
        // Splitting this way drops an empty cell at the end of a line, so a row whose last column
        // is blank fails the count below.
        for (std::string cell; std::getline(ls, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), TimelineColumns().size()) << line;
        // rows is raised only at the end of the loop, so it is still the zero-based index here:
        // the fourth row must read 180.
        EXPECT_DOUBLE_EQ(std::stod(cells[0]), 60.0 * rows) << "seconds, a row a minute";
        EXPECT_GE(std::stod(cells[1]), 0.0);
        EXPECT_GE(std::stod(cells[3]), 0.0);
        EXPECT_EQ(cells[5].find_first_of("0123456789"), std::string::npos)
            << "elements by name: " << cells[5];
        online += cells.back() == "1";
        if (cells.back() == "0") {
            EXPECT_EQ(std::stod(cells[3]), 0.0) << "no income while away";
        }
        ++rows;
    }
    // 600 s at one row a minute gives 10 intervals, and the row at time 0 makes 11.
    EXPECT_EQ(rows, 11);  // 0 to 10 minutes
    EXPECT_LT(online, rows) << "the idle player is away most of the time";
    EXPECT_GT(online, 0);
    const std::string unlocks = Read(dir / "cols" / "unlocks.csv");
    EXPECT_EQ(unlocks.substr(0, unlocks.find('\n')),
              "element_index,element,material_unlocked_s,teeth_unlocked_s");
    // The newlines on both sides make this match a whole row, with Graphite and its teeth open
    // from second 0.
    EXPECT_NE(unlocks.find("\n1,Graphite,0,0\n"), std::string::npos);
    for (const char* file : {"summary.txt", "summary.json", "timeline.png", "unlocks.png", "run.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir / "cols" / file)) << file;
}

double Figure(const SimulationResult& r, const std::string& name) {
    for (const SummaryFigure& f : r.figures)
        if (f.name == name) return f.value;
    ADD_FAILURE() << name << " is not in the summary";
    return NAN;
}

// Calibrated play with the formulas taking over at once: most of the time is advanced by them,
// and what they pay stays near what full physics earns over the same minutes.
TEST_F(SimulatorRunTest, CalibratedPlayAdvancesByTheFormulasAtTheMeasuredIncome) {
    const SimulationResult full = Run("full", Strategy::Balanced, 7, 300);
    ASSERT_TRUE(full.ok) << full.error;
    SimulationOptions o;
    o.seed = 7;
    o.gameSeconds = 300;
    o.calibrated = true;
    o.calibrationSeconds = 5;
    o.formulaFromWaitSeconds = 0;
    o.out = dir / "calibrated";
    const SimulationResult cal = RunSimulation(o);
    ASSERT_TRUE(cal.ok) << cal.error;
    EXPECT_LT(Figure(cal, "game time on real physics"), 0.8 * 300);
    EXPECT_GE(Figure(cal, "calibrations"), 2);
    EXPECT_GT(Figure(cal, "purchases"), 0);
    EXPECT_DOUBLE_EQ(Figure(cal, "game time simulated"), 300);
    // The cash saved up: what the field paid over the five minutes less what the same kind of
    // player spent (the income at the end is a minute's average on full physics, and both
    // players take up new teeth in the last minute).
    const double ratio = Figure(cal, "cash at the end") / Figure(full, "cash at the end");
    EXPECT_GT(ratio, 0.5);
    EXPECT_LT(ratio, 2.0);
    const std::string timeline = Read(o.out / "timeline.csv");
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), '\n'), 7)
        << "the header and a row a minute, 0 to 5 min";
}

// The timeline's rows only record: calibrated play with rows every 10 s plays what it plays with
// a row a minute (a long run's rows are hours apart; a formula step that ended at a row gave
// the player a look it would not have had).
TEST_F(SimulatorRunTest, CalibratedPlayIsTheSameWhateverTheRowSpacing) {
    std::string unlocks[2];
    double cash[2] = {0, 0}, looks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SimulationOptions o;
        o.seed = 7;
        o.gameSeconds = 300;
        o.calibrated = true;
        o.calibrationSeconds = 5;
        o.rowSeconds = i == 0 ? 60 : 10;
        o.out = dir / ("rows-" + std::to_string(i));
        const SimulationResult r = RunSimulation(o);
        ASSERT_TRUE(r.ok) << r.error;
        unlocks[i] = Read(o.out / "unlocks.csv");
        cash[i] = Figure(r, "cash at the end");
        looks[i] = Figure(r, "purchases");
        game::SaveGameController::ResetForTests();
        pw::Paths::ResetForTests();
    }
    EXPECT_EQ(unlocks[0], unlocks[1]);
    EXPECT_DOUBLE_EQ(looks[0], looks[1]);
    EXPECT_NEAR(cash[0], cash[1], 1e-9 * std::max(1.0, cash[0]));
    const std::string timeline = Read(dir / "rows-1" / "timeline.csv");
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), '\n'), 1 + 300 / 10 + 1)
        << "the header, 0 to 300 s, a row every 10 s";
}

// The first seconds of calibrated play are physics (the first window's settling time), played
// as full play plays them: a look at the shop every second from the last one (not from the frame
// that took it, which came a frame later each second), and the overdrive started at the first
// look, where it is ready (not held back until the window was measured).
TEST_F(SimulatorRunTest, CalibratedPlayPlaysItsFirstSecondsAsFullPlay) {
    const double seconds = 35;
    const SimulationResult full = Run("full", Strategy::Balanced, 7, seconds);
    ASSERT_TRUE(full.ok) << full.error;
    SimulationOptions o;
    o.seed = 7;
    o.gameSeconds = seconds;
    o.calibrated = true;
    o.out = dir / "calibrated";
    const SimulationResult cal = RunSimulation(o);
    ASSERT_TRUE(cal.ok) << cal.error;
    const auto secondElement = [](const std::string& csv) {
        const size_t at = csv.find("\n2,");
        return at == std::string::npos ? std::string() : csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
    };
    const std::string fullRow = secondElement(Read(dir / "full" / "unlocks.csv"));
    ASSERT_FALSE(fullRow.empty());
    EXPECT_EQ(secondElement(Read(o.out / "unlocks.csv")), fullRow) << "the same looks, the same purchases";
    ASSERT_TRUE(std::isfinite(Figure(full, "time to teeth element 5")));
    EXPECT_NEAR(Figure(cal, "time to teeth element 5"), Figure(full, "time to teeth element 5"), 3.0);
}

TEST_F(SimulatorRunTest, TheIdlePlayerIsPaidForItsTimeAwayThroughTheOfflineEarnings) {
    const SimulationResult r = Run("idle", Strategy::Idle, 3, 600);
    ASSERT_TRUE(r.ok) << r.error;
    // A visit every three minutes (at 0, 3, 6 and 9 min): each return comes after two minutes
    // away, and the game's own offline earnings paid the last one for exactly that.
    const game::OfflinePayment& paid = game::OfflineEarnings::LastPayment();
    // A visit thus lasts 180 - 120 = 60 s. The last return, at 540 s, follows a departure at 420
    // s.
    EXPECT_NEAR(paid.awaySeconds, 120.0, 1.0);
    EXPECT_GT(paid.blocks, 0.0);
    const std::string timeline = Read(dir / "idle" / "timeline.csv");
    EXPECT_NE(timeline.find("\n180,"), std::string::npos);
}

// Strategy, seed and length are the same, and only the output folder differs, so its name must not
// find its way into the compared files.
TEST_F(SimulatorRunTest, TwoRunsWithOneSeedWriteIdenticalFiles) {
    ASSERT_TRUE(Run("a", Strategy::Balanced, 11, 240).ok);
    ASSERT_TRUE(Run("b", Strategy::Balanced, 11, 240).ok);
    for (const char* file :
         {"timeline.csv", "unlocks.csv", "summary.txt", "summary.json", "timeline.png", "unlocks.png"}) {
        const std::string a = Read(dir / "a" / file), b = Read(dir / "b" / file);
        // Two missing files would both read as empty and compare equal, so this check is what
        // makes the comparison below meaningful.
        EXPECT_FALSE(a.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the full contents, which for
        // the images are binary.
        EXPECT_TRUE(a == b) << file << " differs between two runs of one seed";
    }
}

TEST(SimulationSummaryTest, AcrossRunsGivesMedianAndSpreadAndCountsWhatWasNotReached) {
    using K = SummaryFigure::Kind;
    // NAN marks a figure the run never reached. The reached times to 5 sort to 300, 600 and 1200
    // s, giving a median of 10 min and a spread from 5 to 20 min. The time to 54 was reached in
    // one run, hence 2 of 3 not reached.
    const std::vector<std::vector<SummaryFigure>> runs = {
        {{"time to 5", 600, K::Seconds}, {"time to 54", NAN, K::Seconds}},
        {{"time to 5", 1200, K::Seconds}, {"time to 54", NAN, K::Seconds}},
        {{"time to 5", 300, K::Seconds}, {"time to 54", 7200, K::Seconds}},
    };
    const std::string text = SummaryAcrossRuns("heading", runs);
    EXPECT_NE(text.find("time to 5:   median 10 min 00 s   spread 5 min 00 s .. 20 min 00 s"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("(not reached in 2 of 3)"), std::string::npos) << text;
}

}  // namespace
}  // namespace sim
