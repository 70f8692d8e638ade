// Hold-to-repeat on a general upgrade row: one level per step while the speed-up budget lasts, then
// 1, 2, 3 ... levels in successive frames, with one floating text per press that counts the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "interface/InterfaceSceneFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/GeneralUpgradeOptionPrefab.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

using Bomb = IncreaseBombSpawnChanceCalculations;

class GeneralHoldTest : public InterfaceSceneTest {
protected:
    void SetUp() override {
        InterfaceSceneTest::SetUp();
        SetWallet(0, 1e12);
        ASSERT_TRUE(Tap("GeneralUpgradesButton"));
        row = FindComponent<GeneralUpgradeOptionPrefab>("BombChanceOption");
        ASSERT_NE(row, nullptr);
        delayFrames = static_cast<int>(std::ceil(row->waitToLongPress / kFrame));
        // The budget loses one frame per single-level step.
        singleSteps = static_cast<int>(row->currentWaitToSpeedUp / kFrame);
        // Names texts the way the interface does: a reused one keeps its id.
        GeneralUpgradeOptionPrefab::FloatingTexts() = [this](std::uint32_t reuse, std::string_view text,
                                                             pw::Vec2, float) {
            const std::uint32_t id = reuse != 0 ? reuse : ++lastId;
            texts.emplace_back(text);
            ids.push_back(id);
            return id;
        };
    }

    static void SetLevel(float level) {
        SaveGameController::GetGeneralUpgradeModel()->IncreaseBombChanceLevel = level;
    }

    // Holds until the single-level steps have used up the speed-up budget.
    void HoldThroughSingleSteps() {
        for (int f = 0; f < 2000 && row->longPressTimeSpeedUp >= 0.f; ++f) Frames(1);
        ASSERT_LT(row->longPressTimeSpeedUp, 0.f);
    }

    // Levels gained in each of the next `frames` frames.
    std::vector<int> Gains(int frames) {
        std::vector<int> gains;
        for (int f = 0; f < frames; ++f) {
            const float before = Bomb::Level();
            Frames(1);
            gains.push_back(static_cast<int>(Bomb::Level() - before));
        }
        return gains;
    }

    GeneralUpgradeOptionPrefab* row = nullptr;
    int delayFrames = 0;
    int singleSteps = 0;
    // "+ n" for each count in `counts`.
    static std::vector<std::string> Counts(const std::vector<int>& counts) {
        std::vector<std::string> out;
        for (int c : counts) out.push_back("+ " + std::to_string(c));
        return out;
    }
    bool OneText() const {
        return !ids.empty() &&
               std::all_of(ids.begin(), ids.end(), [&](std::uint32_t id) { return id == ids[0]; });
    }

    std::vector<std::string> texts;
    std::vector<std::uint32_t> ids;
    std::uint32_t lastId = 0;
};

TEST_F(GeneralHoldTest, SingleLevelStepsUseUpTheBudgetThenEachFrameBuysOneMore) {
    ASSERT_TRUE(Press("BuyBombChanceButton"));
    Frames(delayFrames - 1);
    ASSERT_EQ(Bomb::Level(), 0.f);
    std::vector<int> gains = Gains(1);
    ASSERT_EQ(gains, std::vector<int>{1}) << "first single step when the delay runs out";
    // The remaining single steps, one level each, a few frames apart.
    int singles = 1, frames = 0;
    while (singles < singleSteps && frames < 1000) {
        const int g = Gains(1)[0];
        ASSERT_LE(g, 1) << "no multi-level purchase inside the budget";
        singles += g;
        ++frames;
    }
    ASSERT_EQ(singles, singleSteps);
    std::vector<int> counts;
    for (int i = 1; i <= singleSteps; ++i) counts.push_back(i);
    EXPECT_EQ(texts, Counts(counts)) << "one text counting the levels up";

    // Speed-up: the next step comes at most a step later, then one more level every frame.
    gains = Gains(12);
    while (!gains.empty() && gains.front() == 0) gains.erase(gains.begin());
    gains.resize(4);
    EXPECT_EQ(gains, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_GE(texts.size(), static_cast<size_t>(singleSteps) + 4u);
    const int s = singleSteps;
    EXPECT_EQ(std::vector<std::string>(texts.begin() + s, texts.begin() + s + 4),
              Counts({s + 1, s + 3, s + 6, s + 10}));
    EXPECT_TRUE(OneText()) << "the whole hold writes into its first text";
}

TEST_F(GeneralHoldTest, NearTheMaximumARefusedPurchaseStartsAgainAtOneAndStopsAtTheTop) {
    const float max = static_cast<float>(Bomb::MaxLevel);
    SetLevel(max - static_cast<float>(singleSteps) - 5.f);  // the single steps end 5 below the top
    Frames(1);
    ASSERT_TRUE(Press("BuyBombChanceButton"));
    HoldThroughSingleSteps();
    Frames(20);
    EXPECT_EQ(Bomb::Level(), max) << "never past the maximum";
    // After the single steps, from 495: 496 (+1), 498 (+2), 501 refused, 499 (+1), 501 refused, 500 (+1).
    ASSERT_EQ(texts.size(), static_cast<size_t>(singleSteps) + 4u);
    const int s = singleSteps;
    EXPECT_EQ(std::vector<std::string>(texts.begin() + s, texts.end()), Counts({s + 1, s + 3, s + 4, s + 5}));
    EXPECT_TRUE(OneText());
    EXPECT_EQ(row->price->text(), TextController::max);
    EXPECT_FALSE(row->upgradeButton->interactable());
}

TEST_F(GeneralHoldTest, AHoldStartedWithoutTheGemsBuysOnceTheyArrive) {
    SetWallet(0, Bomb::GemCost() - 1);
    Frames(1);
    ASSERT_FALSE(row->upgradeButton->interactable());
    ASSERT_TRUE(Press("BuyBombChanceButton"));
    Frames(delayFrames * 2);
    EXPECT_EQ(Bomb::Level(), 0.f);
    EXPECT_TRUE(texts.empty()) << "a refused purchase shows no text";
    EXPECT_TRUE(row->startLongPress) << "the hold counts although the button is dimmed";

    SetWallet(0, 1e12);
    const std::vector<int> gains = Gains(8);
    int total = 0;
    for (int g : gains) total += g;
    EXPECT_GE(total, 1) << "the held row buys as soon as the gems are there";

    Release("BuyBombChanceButton");
    EXPECT_FALSE(row->startLongPress);
}

TEST_F(GeneralHoldTest, ReleasingInTheSpeedUpPhaseStartsOverWithTheDelayAndSingleSteps) {
    ASSERT_TRUE(Press("BuyBombChanceButton"));
    HoldThroughSingleSteps();
    Frames(4);
    ASSERT_GT(row->multBuyAmount, 1.f) << "in the speed-up phase";
    DragAway();  // leaves the button: no click
    Release("BuyBombChanceButton");
    EXPECT_EQ(row->multBuyAmount, 0.f);
    const float level = Bomb::Level();

    ASSERT_TRUE(Press("BuyBombChanceButton"));
    Frames(delayFrames - 1);
    EXPECT_EQ(Bomb::Level(), level) << "the full delay again";
    const std::vector<int> gains = Gains(12);
    int total = 0;
    for (int g : gains) {
        EXPECT_LE(g, 1) << "single steps again: a fresh budget";
        total += g;
    }
    EXPECT_GE(total, 2);
}

}  // namespace
}  // namespace game::testing
