// The decorative cogs turn for as long as the game runs.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "playfield/Spinning.h"

namespace game::testing {
namespace {

TEST(SpinningTest, ACogStillTurnsAtItsSpeedAfterFourDaysOfFrames) {
    pw::Time::Reset();
    pw::Engine engine;
    Spinning* cog = nullptr;
    engine.scenes().RegisterScene("Cogs", [&](pw::Scene& s) {
        cog = s.CreateGameObject("Cog")->AddComponent<Spinning>();
        cog->speedRot.z = 50.f;
    });
    engine.scenes().LoadScene("Cogs");
    engine.Frame(1.f / 60.f);  // the frame time every Update below reads
    ASSERT_FLOAT_EQ(pw::Time::deltaTime(), 1.f / 60.f);
    pw::Transform& t = cog->transform();
    constexpr int kFramesPerHour = 60 * 60 * 60;
    for (int hour = 6; hour <= 96; hour += 6) {
        SCOPED_TRACE(::testing::Message() << hour << " h");
        for (int i = 0; i < 6 * kFramesPerHour - 60; ++i) cog->Update();
        // One more second of frames turns it by 50 degrees.
        const float before = t.localRotation();
        for (int i = 0; i < 60; ++i) cog->Update();
        EXPECT_NEAR(std::remainder(t.localRotation() - before, 360.f), 50.f, 0.05f);
    }
    engine.scenes().UnloadAll();
}

}  // namespace
}  // namespace game::testing
