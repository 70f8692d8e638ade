// Routines of components and awaitable tasks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"

namespace {

class Ticker : public pw::Component {
public:
    std::vector<int> marks;
    // Has no end of its own; it runs until its component is disabled or destroyed. Marks count up
    // from 0, so their number tells how often the wait has elapsed.
    pw::Routine Count(float every) {
        for (int i = 0;; ++i) {
            marks.push_back(i);
            co_await pw::WaitForSeconds{every};
        }
    }
    pw::Routine Inner() {
        marks.push_back(100);
        co_await pw::WaitForNextFrame{};
        marks.push_back(101);
    }
    // Mark 102 may only appear once Inner has finished, which makes the nesting order visible in
    // the marks.
    pw::Routine Outer() {
        co_await Inner();
        marks.push_back(102);
    }
    pw::Routine AwaitTask(pw::Task<int> t) {
        const int v = co_await t;
        marks.push_back(v);
    }
    // The coroutine is still executing when it disables its component, and destroying a running
    // coroutine is undefined, so the engine has to put off the stop until the next suspension.
    pw::Routine SelfDisable() {
        marks.push_back(1);
        setEnabled(false);  // stops this very routine once it suspends
        co_await pw::WaitForNextFrame{};
        marks.push_back(2);
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    pw::Engine engine;
    Ticker* t = nullptr;
    void SetUp() override {
        engine.scenes().RegisterScene(
            "T", [&](pw::Scene& s) { t = s.CreateGameObject("t")->AddComponent<Ticker>(); });
        engine.scenes().LoadScene("T");
    }
};

TEST_F(CoroutineTest, WaitForSecondsUsesScaledTimeAndStopsOnDisable) {
    t->StartCoroutine(t->Count(0.1f));
    EXPECT_EQ(t->marks, std::vector<int>{0});  // ran to its first wait at once
    // Each 0.1 s frame completes one 0.1 s wait: marks 1, 2 and 3 join the 0 from the start.
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    EXPECT_EQ(t->marks.size(), 4u);
    pw::Time::setTimeScale(0.f);
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_EQ(t->marks.size(), 4u) << "paused time must hold the wait";
    pw::Time::setTimeScale(1.f);
    t->setEnabled(false);
    EXPECT_FALSE(t->HasRunningCoroutines());
    // Enabling again must not revive the routine; the five frames below would otherwise add marks.
    t->setEnabled(true);
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    EXPECT_EQ(t->marks.size(), 4u) << "a disabled component's routine does not come back";
}

TEST_F(CoroutineTest, NestedRoutineRunsToTheEndBeforeItsCaller) {
    t->StartCoroutine(t->Outer());
    // Starting Outer runs straight into Inner up to its first wait, with no frame in between.
    EXPECT_EQ(t->marks, std::vector<int>{100});
    // Two frames are allowed in case the caller resumes a frame after Inner ends; the test fixes
    // the order, not the exact frame.
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(t->marks, (std::vector<int>{100, 101, 102}));
}

TEST_F(CoroutineTest, RoutineAwaitsATaskCompletedLater) {
    pw::TaskCompletionSource<int> source;
    t->StartCoroutine(t->AwaitTask(source.GetTask()));
    // A frame with the task still open must leave the routine waiting.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(t->marks.empty());
    // The result arrives between frames, and the mark is checked after the next one.
    source.SetResult(42);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(t->marks, std::vector<int>{42});
}

TEST_F(CoroutineTest, RoutineThatDisablesItsComponentIsStoppedSafely) {
    t->StartCoroutine(t->SelfDisable());
    engine.Frame(1 / 60.f);
    // Mark 2 would mean that the routine had been resumed after its component was disabled.
    EXPECT_EQ(t->marks, std::vector<int>{1});
    EXPECT_FALSE(t->HasRunningCoroutines());
}

pw::Task<int> Twice(pw::Task<int> in) {
    co_return 2 * co_await in;
}
pw::Task<int> Fails() {
    throw std::runtime_error("Not connected");
    co_return 0;
}

TEST(TaskTest, ChainsCompleteInOrderAndCarryErrors) {
    pw::TaskCompletionSource<int> source;
    pw::Task<int> doubled = Twice(source.GetTask());
    int seen = 0;
    // Registered before the result exists; seen proves that the callback ran within SetResult, as
    // no engine frame is involved here.
    doubled.Then([&](const int& v) { seen = v; });
    EXPECT_FALSE(doubled.IsReady());
    source.SetResult(21);
    EXPECT_TRUE(doubled.IsReady());
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_EQ(seen, 42);
    source.SetResult(1);  // a second completion changes nothing
    EXPECT_EQ(doubled.Result(), 42);

    pw::Task<int> bad = Fails();
    // Ready means finished, not successful; a failed task is ready as well, and asking for its
    // result throws the stored exception again.
    ASSERT_TRUE(bad.IsReady());
    EXPECT_TRUE(bad.IsFaulted());
    EXPECT_THROW(bad.Result(), std::runtime_error);
}

}  // namespace
