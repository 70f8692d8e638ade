// Hold-to-repeat buying on the material and grinder option panels, driven through the real panel and
// the engine's pointer input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "balance/MaterialCalculations.h"
#include "interface/InterfaceSceneFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progression/MaterialSpawnTimeOptionPrefab.h"
#include "widgets/TextController.h"

namespace game::testing {
namespace {

// Opens the material panel and keeps its spawn-time option at hand. Time is counted in whole
// frames, because a purchase can only happen while a frame runs.
class OptionHoldTest : public InterfaceSceneTest {
protected:
    void SetUp() override {
        InterfaceSceneTest::SetUp();
        // Enough cash for all the levels bought below, so the price does not end a hold before the
        // maximum level does.
        SetWallet(1e9, 0);
        ASSERT_TRUE(Tap("MaterialButton"));
        option = FindComponent<MaterialSpawnTimeOptionPrefab>("MaterialSpawnTimeOption");
        ASSERT_NE(option, nullptr);
        // Rounds up to the first whole frame by which the wait is over: a wait of 10.2 frames
        // gives 11.
        delayFrames = static_cast<int>(std::ceil(option->waitToLongPress / kFrame));
    }

    static float Level() { return MaterialCalculations::CurrentSpawnTimeLevel(); }

    // Runs `frames` frames and returns the frame numbers (1-based) at which the level rose.
    std::vector<int> RunAndRecord(int frames) {
        // The level is compared after each frame, so {3} means that it changed during the third
        // one. Two levels gained in a single frame would leave only one entry.
        std::vector<int> at;
        float last = Level();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            if (Level() != last) at.push_back(f);
            last = Level();
        }
        return at;
    }

    // Stays usable after the panel is closed, because the pool hands the same object back on
    // reopening.
    MaterialSpawnTimeOptionPrefab* option = nullptr;
    int delayFrames = 0;
};

TEST_F(OptionHoldTest, HeldButtonBuysAfterTheDelayThenOnceEveryStepUntilTheMaximum) {
    const float maxLevel = MaterialCalculations::MaxSpawnTimeLevel();
    ASSERT_EQ(maxLevel, 9.f) << "Graphite's spawn-time table changed; the counts below assume 9 levels";
    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    // Nine levels are one purchase at the end of the delay and eight repeats. With a step of s
    // frames the last one falls on delayFrames + 8 * s, so the window holds them all for steps of
    // up to 12 frames.
    const std::vector<int> at = RunAndRecord(delayFrames + 12 * 8);

    ASSERT_EQ(at.size(), 9u) << "one purchase per step, and none past the maximum";
    EXPECT_EQ(at.front(), delayFrames) << "nothing before the hold delay has run out";
    // A step is the repeat wait rounded up to whole frames, plus the frame that starts the next one.
    const int step = at[1] - at[0];
    EXPECT_GE(static_cast<float>(step) * kFrame, BaseCalculations::GeneralLongPressCooldown);
    // Rounding up adds less than one frame and the starting frame adds one more, hence the limit
    // of two.
    EXPECT_LE(static_cast<float>(step) * kFrame, BaseCalculations::GeneralLongPressCooldown + 2.f * kFrame);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], step) << "constant rate, step " << i;
    EXPECT_EQ(events.materialUpgraded, 9);
    EXPECT_EQ(events.materialSpawnSpeedUpgraded, 9);

    // Gives the panel a frame to show the maximum before its text and button are read.
    Frames(1);
    EXPECT_EQ(option->cost->text(), TextController::max);
    EXPECT_FALSE(option->upgradeButton->interactable());
    Release("BuySpawnTimeButton");
    Frames(1);
    EXPECT_EQ(Level(), maxLevel) << "the release over a maxed button buys nothing";
}

TEST_F(OptionHoldTest, ReleasingRestartsTheFullHoldDelay) {
    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    // Stops on the very frame of the first held purchase, before a repeat can follow, so the level
    // is exactly 1.
    Frames(delayFrames);
    ASSERT_EQ(Level(), 1.f);
    Release("BuySpawnTimeButton");  // lifting over the button is also a click: one more level
    Frames(1);
    ASSERT_EQ(Level(), 2.f);

    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    std::vector<int> at = RunAndRecord(delayFrames);
    // The single entry also rules out an earlier purchase, which is what time left over from the
    // first hold would cause.
    EXPECT_EQ(at, std::vector<int>{delayFrames}) << "the second hold waits the whole delay again";

    // Sliding off the button ends the hold without a click, and a new press waits the delay again.
    DragAway();
    // Long enough for a hold that was still running to buy again. The level stays at 3: one from
    // the first hold, one from the click and one from the second hold.
    Frames(delayFrames * 2);
    EXPECT_EQ(Level(), 3.f);
    Release("BuySpawnTimeButton");
    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    at = RunAndRecord(delayFrames);
    EXPECT_EQ(at, std::vector<int>{delayFrames});
}

TEST_F(OptionHoldTest, PriceShowsWhetherTheWalletCanPayIt) {
    const double price = MaterialCalculations::SpawnSpeedCost();
    // One cent short here and the exact price further down, which pins the comparison at its edge:
    // a wallet equal to the price can pay.
    SetWallet(price - 0.01, 0);
    Frames(1);
    EXPECT_FALSE(option->upgradeButton->interactable());
    EXPECT_EQ(option->buttonBackground->color, option->unaffordableColor);
    EXPECT_EQ(option->cost->style.color, option->unaffordableCostColor);
    EXPECT_EQ(option->cost->text(), TextController::GetCurrentCash(price));
    Tap("BuySpawnTimeButton");
    EXPECT_EQ(Level(), 0.f);

    SetWallet(price, 0);
    Frames(1);
    EXPECT_TRUE(option->upgradeButton->interactable());
    EXPECT_EQ(option->buttonBackground->color, option->affordableColor);
    Tap("BuySpawnTimeButton");
    EXPECT_EQ(Level(), 1.f);
    // An exact comparison works here, since the wallet held the same double that was subtracted.
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 0.0);
}

TEST_F(OptionHoldTest, AHoldStartedOnADimmedButtonBuysOnceTheCashArrives) {
    const double price = MaterialCalculations::SpawnSpeedCost();
    SetWallet(price - 0.01, 0);
    Frames(1);
    ASSERT_FALSE(option->upgradeButton->interactable());
    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    // Three times the delay, so the wait has long run out and only the price holds the purchase
    // back.
    Frames(delayFrames * 3);
    EXPECT_EQ(Level(), 0.f) << "nothing bought while the price is out of reach";
    EXPECT_TRUE(option->startLongPress) << "the hold counts although the button is dimmed";

    SetWallet(1e9, 0);  // collected pieces paid in while the finger stayed down
    const std::vector<int> at = RunAndRecord(8);
    ASSERT_FALSE(at.empty()) << "the held button repeats as soon as the price can be paid";
    // A hold that began anew when the cash arrived would buy only on frame delayFrames.
    EXPECT_LE(at.front(), 5) << "no second hold delay: the repeat steps were already running";

    DragAway();  // sliding off ends the hold without a click
    // Read after the slide, because the number of purchases made in the eight frames is not fixed
    // by this test.
    const float level = Level();
    Frames(delayFrames * 2);
    EXPECT_EQ(Level(), level);
    EXPECT_FALSE(option->startLongPress);
    Release("BuySpawnTimeButton");
}

TEST_F(OptionHoldTest, APanelClosedDuringAHoldReopensIdle) {
    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    Frames(delayFrames + 1);  // a repeat step is waiting now
    ASSERT_TRUE(option->isLongPressActive);
    Release("BuySpawnTimeButton");
    Tap("CloseMaterialPanelButton");
    // Read after the release, which is itself a click over the button and may have bought a level.
    const float level = Level();

    ASSERT_TRUE(Tap("MaterialButton"));
    auto* reopened = FindComponent<MaterialSpawnTimeOptionPrefab>("MaterialSpawnTimeOption");
    // Being the same object, the panel could carry its hold flags and waiting repeat step over
    // from the last opening, so the checks below look for both.
    ASSERT_EQ(reopened, option) << "the pool hands the same panel back";
    EXPECT_FALSE(option->isLongPressActive);
    EXPECT_FALSE(option->startLongPress);
    Frames(delayFrames * 2);
    EXPECT_EQ(Level(), level);
    // A second listener left by reopening would make one click buy twice.
    EXPECT_EQ(option->upgradeButton->onClick.listenerCount(), 1u);

    ASSERT_TRUE(Press("BuySpawnTimeButton"));
    EXPECT_EQ(RunAndRecord(delayFrames), std::vector<int>{delayFrames}) << "a reused panel still repeats";
}

}  // namespace
}  // namespace game::testing
