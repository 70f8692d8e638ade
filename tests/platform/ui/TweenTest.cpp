// Eases, tweens of position and scale, and window transitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Tween.h"
#include "platform/ui/WindowToggle.h"

namespace {

using pw::Ease;

// The test below loops over this table, so an ease missing from it is not covered there.
const Ease kAllEases[] = {Ease::Linear, Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad,  Ease::OutBack,
                          Ease::InBack, Ease::OutCubic, Ease::InOutSine, Ease::OutElastic, Ease::OutBounce};

// Samples each ease at both ends and once past the end, where t = 2 has to give the same 1 as t =
// 1. The tolerance leaves room for float rounding in the curves. The shape checks after the loop
// tell the eases apart, since the end points alone are the same for all of them.
TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndHasAName) {
    for (Ease e : kAllEases) {
        EXPECT_NEAR(pw::EaseValue(e, 0.f), 0.f, 1e-5f) << pw::EaseName(e);
        EXPECT_NEAR(pw::EaseValue(e, 1.f), 1.f, 1e-5f) << pw::EaseName(e);
        EXPECT_NEAR(pw::EaseValue(e, 2.f), 1.f, 1e-5f) << "clamped: " << pw::EaseName(e);
        Ease back = Ease::Linear;
        // The name has to lead back to the same ease. ASSERT stops the test on a failed lookup, so
        // back is compared only once the lookup has reported success.
        ASSERT_TRUE(pw::EaseFromName(pw::EaseName(e), back));
        EXPECT_EQ(back, e);
    }
    float peak = 0.f, dip = 0.f;
    // 101 samples from 0 to 1 in steps of 0.01. Both extremes start at 0, so only a value above or
    // below that moves them.
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, pw::EaseValue(Ease::OutBack, i / 100.f));
        dip = std::min(dip, pw::EaseValue(Ease::InBack, i / 100.f));
    }
    EXPECT_GT(peak, 1.05f) << "OutBack overshoots before settling";
    EXPECT_LT(dip, -0.05f) << "InBack pulls back first";
    EXPECT_NEAR(pw::EaseValue(Ease::InOutQuad, 0.5f), 0.5f, 1e-5f);
    EXPECT_LT(pw::EaseValue(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(pw::EaseValue(Ease::OutQuad, 0.5f), 0.5f);
    // Left uninitialised because only the return value is looked at.
    Ease unknown;
    EXPECT_FALSE(pw::EaseFromName("Wobbly", unknown));
}

class TweenTest : public uitest::UiFixture {};

TEST_F(TweenTest, MoveAndScaleReachTheEndAndCompleteOnce) {
    auto* rt = pw::ui::CreateRect(root(), "Coin");
    rt->Place({0, 0}, {0, 0}, {10, 10});
    int done = 0;
    // The move and the scale run side by side on one object, as they drive different properties.
    // Nobody keeps the handle of the move, and it still has to run to its end.
    pw::Tween::Move(*rt, {100, 50}, 0.5f, Ease::OutBack).OnComplete([&] { ++done; });
    auto scale = pw::Tween::Scale(*rt, {2, 2}, 0.5f, Ease::Linear);
    // 15 frames of 1/60 s are 0.25 s of the 0.5 s, so the linear scale from 1 to 2 stands at 1.5.
    Frames(15, 1 / 60.f);  // a quarter second: under way
    EXPECT_GT(rt->anchoredPosition.x, 0.f);
    EXPECT_NEAR(rt->transform().localScale().x, 1.5f, 1e-3f);
    float maxX = 0.f;
    // The overshoot shows only in frames before the end, so the largest x is gathered frame by
    // frame. The tweens finish about halfway through these 30 frames, and the rest show that the
    // position then stays at exactly 100.
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1 / 60.f);
        maxX = std::max(maxX, rt->anchoredPosition.x);
    }
    EXPECT_GT(maxX, 100.f) << "OutBack overshoots";
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 100.f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 50.f);
    EXPECT_FLOAT_EQ(rt->transform().localScale().x, 2.f);
    EXPECT_FALSE(scale.IsRunning());
    // Further frames after the end would expose a completion that fires again.
    Frames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ScaledTweensHoldWhilePausedAndCancelStopsThem) {
    auto* rt = pw::ui::CreateRect(root(), "Panel");
    auto scaled = pw::Tween::Move(*rt, {100, 0}, 1.f, Ease::Linear);
    auto* other = pw::ui::CreateRect(root(), "Other");
    // Same distance and duration as the first move, so the time source is the only difference
    // between the two.
    auto unscaled = pw::Tween::Move(*other, {100, 0}, 1.f, Ease::Linear).SetUnscaled();
    pw::Time::setTimeScale(0.f);
    // 30 frames are 0.5 s of real time: half of the unscaled 1 s move, so x = 50, and nothing for
    // the scaled one.
    Frames(30);
    pw::Time::setTimeScale(1.f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 0.f);
    EXPECT_NEAR(other->anchoredPosition.x, 50.f, 1e-3f);

    bool completed = false;
    // The callback is attached to a tween that is already running. Cancel without an argument must
    // drop it uncalled, and the 120 frames (2 s) outlast the 1 s the move would have needed.
    scaled.OnComplete([&] { completed = true; });
    scaled.Cancel();
    Frames(120);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 0.f);

    // Cancel with completion jumps to the end; a new move of the same object replaces the old.
    unscaled.Cancel(true);
    EXPECT_FLOAT_EQ(other->anchoredPosition.x, 100.f);
    pw::Tween::Move(*rt, {40, 0}, 1.f, Ease::Linear);
    pw::Tween::Move(*rt, {-40, 0}, 1.f, Ease::Linear);
    // One frame more than the 60 that make up 1 s, so rounding in the summed frame times cannot
    // leave the move just short of its end.
    Frames(61);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -40.f);
}

TEST_F(TweenTest, WindowOpensAndClosesWithEvents) {
    auto* rt = pw::ui::CreateRect(root(), "ExitPrompt");
    // Starts inactive, so it is Open that has to activate the object.
    rt->gameObject().SetActive(false);
    auto* window = rt->gameObject().AddComponent<pw::WindowToggle>();
    std::vector<std::string> events;
    window->onOpened.AddListener([&] { events.push_back("opened"); });
    window->onClosed.AddListener([&] { events.push_back("closed"); });

    pw::Time::setTimeScale(0.f);  // the game paused behind the prompt: windows still move
    window->Open();
    EXPECT_TRUE(rt->gameObject().activeSelf());
    EXPECT_EQ(window->state(), pw::WindowToggle::State::Opening);
    EXPECT_LT(rt->transform().localScale().x, 1.f);
    Frames(30);
    EXPECT_EQ(window->state(), pw::WindowToggle::State::Open);
    EXPECT_FLOAT_EQ(rt->transform().localScale().x, 1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));

    window->Close();
    EXPECT_TRUE(rt->gameObject().activeSelf()) << "closing plays before the window goes";
    EXPECT_EQ(canvas->Raycast(rt->GetWorldCenter()), nullptr) << "a closing window takes no taps";
    Frames(30);
    EXPECT_FALSE(rt->gameObject().activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));

    // Reopening halfway through a closing turns it around without a closed event.
    window->Open();
    Frames(30);
    window->Close();
    // Three frames are 0.05 s, too short for the closing to finish, so Open meets a window still
    // on its way out. The event list then holds two "opened" in a row with no "closed" between
    // them.
    Frames(3);
    window->Open();
    Frames(30);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed", "opened", "opened"}));
    EXPECT_TRUE(window->IsOpen());
    // The time scale is set through a static call and not on this fixture's engine, so the test
    // puts it back itself.
    pw::Time::setTimeScale(1.f);
}

}  // namespace
