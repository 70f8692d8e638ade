#pragma once
// The game scene as the game registers it, in a headless engine on a data folder of its own. What
// a run of the game scene leaves in the process (the multipliers, the game service, the
// preferences, the game clock, the controllers' hooks) is reset before and after every test
// (SaveFolderTest's ResetGameProcessState).
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "balance/ExternalMultipliers.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/Clock.h"
#include "platform/services/GameService.h"
#include "platform/services/Random.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/FindWidget.h"
#include "playfield/GameController.h"
#include "shell/GameScene.h"

namespace game::testing {

class GameSceneTest : public SaveFolderTest {
protected:
    explicit GameSceneTest(std::uint64_t seed) : seed_(seed) {}

    void SetUp() override {
        SaveFolderTest::SetUp();
        pw::Random::Seed(seed_);
        RegisterGameScenes(engine.scenes());
    }
    void TearDown() override {
        engine.scenes().UnloadAll();
        SaveFolderTest::TearDown();
    }

    pw::Scene& Scene() { return *engine.activeScene(); }
    bool Visible(std::string_view name) { return pw::ui::FindWidget(Scene(), name).object != nullptr; }

    pw::Engine engine;

private:
    std::uint64_t seed_;
};

}  // namespace game::testing
