// The interface's sounds: what each action plays, and how repeats are thinned.
#include <gtest/gtest.h>

#include "interface/InterfaceSceneFixture.h"
#include "interface/InterfaceSounds.h"
#include "persistence/SaveGameController.h"

namespace game::testing {
namespace {

TEST(SoundThinnerTest, RepeatsAreDroppedWithinTheIntervalAndARunFadesToTheFloor) {
    SoundThinner t;
    t.minInterval = 0.1f;
    t.runGap = 0.5f;
    t.runStep = 0.25f;
    t.floor = 0.4f;
    struct Ask {
        double at;
        float volume;
    };
    const Ask asks[] = {
        {0.00, 1.f},                  // first: full
        {0.05, 0.f},                  // too soon: dropped
        {0.10, 0.75f},                // a run begins to fade
        {0.20, 0.5f},  {0.30, 0.4f},  // the floor
        {0.40, 0.4f},  {1.00, 1.f},   // after a pause: full again
    };
    for (const Ask& a : asks) EXPECT_FLOAT_EQ(t.Ask(a.at), a.volume) << "at " << a.at;
}

class InterfaceSoundsTest : public InterfaceSceneTest {};

TEST_F(InterfaceSoundsTest, ATapClicksABuyIsHeardAsThePurchaseAndAShowerOfCashAsOneChime) {
    InterfaceSounds* sounds = InterfaceSounds::Instance;
    ASSERT_NE(sounds, nullptr);
    const auto before = sounds->plays;

    ASSERT_TRUE(Tap("MaterialButton"));
    EXPECT_EQ(sounds->plays[InterfaceSounds::Click] - before[InterfaceSounds::Click], 1);

    SaveGameController::AddToCash(1e6);
    Frames(8);
    ASSERT_TRUE(Tap("BuyCashValueButton"));
    EXPECT_EQ(sounds->plays[InterfaceSounds::Purchase] - before[InterfaceSounds::Purchase], 1);
    EXPECT_EQ(sounds->plays[InterfaceSounds::Click] - before[InterfaceSounds::Click], 1)
        << "the buy is not heard twice";

    Frames(16);
    const int coins = sounds->plays[InterfaceSounds::Coin];
    for (int i = 0; i < 20; ++i) SaveGameController::AddToCash(1.0);  // twenty pieces in one frame
    EXPECT_EQ(sounds->plays[InterfaceSounds::Coin] - coins, 1);
}

}  // namespace
}  // namespace game::testing
