#pragma once
// The game scene as the game builds it, headless: the game controller first (its Awake loads
// a new game from a fresh data folder), then the play field wired into it. Stepped one fixed
// physics step per frame, with a seeded random source.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "balance/ExternalMultipliers.h"
#include "persistence/SaveTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/Random.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "playfield/MaterialPrefab.h"
#include "playfield/PlayFieldLayout.h"
#include "playfield/SpawnController.h"
#include "shell/GameScene.h"

namespace game::testing {

class PlayFieldTest : public SaveFolderTest {
protected:
    static constexpr std::uint64_t kSeed = 424242;
    // A quiet corner far off the field where tests put their own bodies and teeth.
    static constexpr float kBenchX = 60.f;

    void SetUp() override {
        SaveFolderTest::SetUp();
        pw::Random::Seed(kSeed);
        engine_.scenes().RegisterScene(GameController::GameScene,
                                       [this](pw::Scene& scene) { refs = BuildGameField(scene).field; });
        engine_.scenes().LoadScene(GameController::GameScene);
        ASSERT_NE(MaterialController::Instance, nullptr);
        ASSERT_NE(SaveGameController::GetSaveFile(), nullptr);
    }

    // The game scene built again, its game controller loading the save on disk, so that a test
    // can run several fields one after the other.
    void ReloadScene() {
        engine_.scenes().UnloadAll();
        pw::Time::Reset();
        engine_.scenes().LoadScene(GameController::GameScene);
        ASSERT_NE(MaterialController::Instance, nullptr);
    }

    void TearDown() override {
        engine_.scenes().UnloadAll();
        SaveFolderTest::TearDown();
    }

    pw::Scene& scene() { return *engine_.activeScene(); }
    pw::ObjectPool& pool() { return scene().pool(); }
    MaterialController& materials() { return *MaterialController::Instance; }
    SpawnController& spawner() { return *scene().Find("SpawnController")->GetComponent<SpawnController>(); }

    // Frames of exactly one physics step each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.Frame(pw::Time::fixedDeltaTime());
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / pw::Time::fixedDeltaTime() + 0.5f)); }

    // Stops new blocks from falling in, for tests that place their own.
    void StopSpawning() { spawner().setEnabled(false); }

    // A block of `size` of the selected material taken from the pool and registered, as a split
    // would make it.
    MaterialPrefab* Block(MaterialSize size, pw::Vec2 at) {
        pw::GameObject* go = pool().Take(*materials().GetMaterialSize(size), at);
        go->transform().setRotation(0.f);
        auto* block = go->GetComponent<MaterialPrefab>();
        block->SetupLargest(size);
        materials().AddMaterialToList(block);
        return block;
    }

    // A static object with the given tag, `size` metres, e.g. a lone tooth for a block to land on.
    pw::GameObject* StaticBox(const std::string& name, const std::string& tag, pw::Vec2 at, pw::Vec2 size) {
        pw::GameObject* go = scene().CreateGameObject(name);
        go->setTag(tag);
        go->transform().setPosition(at);
        go->AddComponent<pw::BoxCollider2D>(size);
        return go;
    }

    // Active registered bodies of `size`.
    int CountActive(MaterialSize size) {
        int n = 0;
        for (const auto& [id, body] : materials().instantiatedObject)
            if (body->gameObject().activeInHierarchy() && body->materialSize == size) ++n;
        return n;
    }

    PlayFieldRefs refs;

private:
    pw::Engine engine_;
};

}  // namespace game::testing
