#pragma once
// Fixture of the progression and interface tests: a fresh data folder per test holding a new game
// (only Graphite owned, Graphite selected in both roles), every multiplier at 1, no hooks wired, a
// seeded random source, and a listener that counts the purchase and upgrade events.

#include <gtest/gtest.h>

#include <cstdint>

#include "balance/ExternalMultipliers.h"
#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"
#include "platform/services/Random.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"
#include "widgets/TextController.h"

namespace game::testing {

// Subscribe registers this object's address, so an instance must not be moved or copied in place
// of the subscribed one: the events keep raising the counters of the original.
struct EventCounts {
    int cashChanged = 0;
    int gemsChanged = 0;
    int materialUpgraded = 0;
    int materialSpawnSpeedUpgraded = 0;
    int materialElementPurchased = 0;
    int materialElementChanged = 0;
    int grinderUpgraded = 0;
    int grinderElementPurchased = 0;
    int grinderElementChanged = 0;

    void OnCash() { ++cashChanged; }
    void OnGems() { ++gemsChanged; }
    void OnMaterialUpgraded() { ++materialUpgraded; }
    void OnSpawnSpeed() { ++materialSpawnSpeedUpgraded; }
    void OnMaterialPurchased() { ++materialElementPurchased; }
    void OnMaterialChanged() { ++materialElementChanged; }
    void OnGrinderUpgraded() { ++grinderUpgraded; }
    void OnGrinderPurchased() { ++grinderElementPurchased; }
    void OnGrinderChanged() { ++grinderElementChanged; }

    // Call this once per instance. An event list accepts the same listener twice, so a second call
    // would make every firing count as two.
    void Subscribe() {
        EventsController::SubscribeCurrentCashChanged(this, &EventCounts::OnCash);
        EventsController::SubscribeCurrentGemsChanged(this, &EventCounts::OnGems);
        EventsController::SubscribeMaterialUpgraded(this, &EventCounts::OnMaterialUpgraded);
        EventsController::SubscribeMaterialSpawnSpeedUpgraded(this, &EventCounts::OnSpawnSpeed);
        EventsController::SubscribeMaterialElementPurchased(this, &EventCounts::OnMaterialPurchased);
        EventsController::SubscribeMaterialElementChanged(this, &EventCounts::OnMaterialChanged);
        EventsController::SubscribeGrinderUpgraded(this, &EventCounts::OnGrinderUpgraded);
        EventsController::SubscribeGrinderElementPurchased(this, &EventCounts::OnGrinderPurchased);
        EventsController::SubscribeGrinderElementChanged(this, &EventCounts::OnGrinderChanged);
    }
};

class NewGameTest : public SaveFolderTest {
protected:
    static constexpr std::uint64_t kSeed = 20240501;

    void SetUp() override {
        SaveFolderTest::SetUp();  // multipliers at 1, no hooks
        pw::Random::Seed(kSeed);
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        ASSERT_NE(SaveGameController::GetSaveFile(), nullptr);
        events.Subscribe();
    }

    // Asks for the pointer on every call, so a test that loads again does not keep a stale record.
    static SaveFileModel& Record() { return *SaveGameController::GetSaveFile(); }

    // Sets the wallet without touching the lifetime statistics or firing events.
    static void SetWallet(double cash, double gems) {
        Record().CurrentCash = cash;
        Record().CurrentGems = gems;
    }

    EventCounts events;
};

}  // namespace game::testing
