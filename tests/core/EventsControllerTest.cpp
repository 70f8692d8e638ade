#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventsController.h"
#include "support/AllocationCounter.h"

namespace game {
namespace {

// Appends "<name>.<operation>" to a shared log on every call.
struct Recorder {
    std::string name;
    std::vector<std::string>* log;
    void A() { log->push_back(name + ".A"); }
    void B() { log->push_back(name + ".B"); }
    void Seen() const { log->push_back(name + ".Seen"); }
    void Slide(const std::string& slide) { log->push_back(name + ".Slide(" + slide + ")"); }
    void Cloud(const std::string& slot) { log->push_back(name + ".Cloud(" + slot + ")"); }
};

struct Base {
    std::vector<std::string>* log;
    void Hit() { log->push_back("Base.Hit"); }
};
struct Derived : Base {};

std::vector<std::string>* freeLog = nullptr;
void FreeListener() {
    freeLog->push_back("free");
}

class EventsControllerTest : public ::testing::Test {
protected:
    void SetUp() override { EventsController::RemoveAllListeners(); }
    void TearDown() override { EventsController::RemoveAllListeners(); }
    std::vector<std::string> log;
};

TEST_F(EventsControllerTest, ListenersRunInSubscriptionOrderAndTwiceWhenAddedTwice) {
    Recorder x{"x", &log}, y{"y", &log};
    EventsController::FireGrinderUpgraded();  // no listeners: nothing happens
    EventsController::SubscribeGrinderUpgraded(&x, &Recorder::A);
    EventsController::SubscribeGrinderUpgraded(&y, &Recorder::A);
    EventsController::SubscribeGrinderUpgraded(&x, &Recorder::A);
    EventsController::FireGrinderUpgraded();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A", "x.A"}));
    EXPECT_EQ(EventsController::GrinderUpgradedListenerCount(), 3u);
    EXPECT_EQ(EventsController::MaterialUpgradedListenerCount(), 0u) << "events keep separate lists";
}

TEST_F(EventsControllerTest, UnsubscribeRemovesTheLastEqualPairOnly) {
    Recorder x{"x", &log}, y{"y", &log};
    EventsController::SubscribeOverDriveStarted(&x, &Recorder::A);
    EventsController::SubscribeOverDriveStarted(&y, &Recorder::A);
    EventsController::SubscribeOverDriveStarted(&x, &Recorder::B);
    EventsController::SubscribeOverDriveStarted(&x, &Recorder::A);
    EventsController::SubscribeOverDriveStarted(&y, &Recorder::B);

    EventsController::UnsubscribeOverDriveStarted(&x, &Recorder::A);
    // Not subscribed: same object with another operation, same operation on another object.
    EventsController::UnsubscribeOverDriveStarted(&y, &Recorder::Seen);
    Recorder z{"z", &log};
    EventsController::UnsubscribeOverDriveStarted(&z, &Recorder::A);
    EventsController::FireOverDriveStarted();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A", "x.B", "y.B"}));
}

TEST_F(EventsControllerTest, ListenerKindsCompareByObjectAndOperation) {
    freeLog = &log;
    Recorder x{"x", &log};
    const Recorder& constX = x;
    Derived d;
    d.log = &log;
    EventsController::SubscribeOverDriveReady(GameEvent(&FreeListener));
    EventsController::SubscribeOverDriveReady(&constX, &Recorder::Seen);
    EventsController::SubscribeOverDriveReady(&d, &Base::Hit);
    EventsController::FireOverDriveReady();
    EXPECT_EQ(log, (std::vector<std::string>{"free", "x.Seen", "Base.Hit"}));

    // Removed through the equal pair made from another pointer type to the same object.
    EventsController::UnsubscribeOverDriveReady(static_cast<Base*>(&d), &Base::Hit);
    EventsController::UnsubscribeOverDriveReady(&x, &Recorder::Seen);
    EventsController::UnsubscribeOverDriveReady(GameEvent(&FreeListener));
    EXPECT_EQ(EventsController::OverDriveReadyListenerCount(), 0u);
}

TEST_F(EventsControllerTest, ChangesDuringAFiringTakeEffectFromTheNextFiring) {
    struct SelfRemover {
        std::vector<std::string>* log;
        Recorder* newcomer;
        void Run() {
            log->push_back("remover");
            EventsController::UnsubscribeMaterialElementChanged(this, &SelfRemover::Run);
            EventsController::UnsubscribeMaterialElementChanged(newcomer, &Recorder::B);  // later in the list
            EventsController::SubscribeMaterialElementChanged(newcomer, &Recorder::A);
        }
    };
    Recorder late{"late", &log};
    SelfRemover remover{&log, &late};
    EventsController::SubscribeMaterialElementChanged(&remover, &SelfRemover::Run);
    EventsController::SubscribeMaterialElementChanged(&late, &Recorder::B);

    EventsController::FireMaterialElementChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "late.B"}))
        << "removed ones still run, added ones wait";
    log.clear();
    EventsController::FireMaterialElementChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"late.A"}));
}

TEST_F(EventsControllerTest, StringEventsPassTheirArgumentToEveryListener) {
    Recorder x{"x", &log}, y{"y", &log};
    EventsController::SubscribeNextSlide(&x, &Recorder::Slide);
    EventsController::SubscribeNextSlide(&y, &Recorder::Slide);
    EventsController::SubscribeDefaultCloudSavePicked(&x, &Recorder::Cloud);
    EventsController::SubscribeCloudSaveDeleted(&y, &Recorder::Cloud);
    EventsController::FireNextSlide("UpgradeGrinders");
    EventsController::FireDefaultCloudSavePicked("Save Two");
    EventsController::FireCloudSaveDeleted("");
    EXPECT_EQ(log, (std::vector<std::string>{"x.Slide(UpgradeGrinders)", "y.Slide(UpgradeGrinders)",
                                             "x.Cloud(Save Two)", "y.Cloud()"}));
}

TEST_F(EventsControllerTest, EverySceneLoadAddsAndRemovesExactlyItsOwnListeners) {
    for (int load = 0; load < 3; ++load) {
        Recorder header{"header", &log};
        EventsController::SubscribeCurrentCashChanged(&header, &Recorder::A);  // enabled
        EventsController::SubscribeAccountLinked(&header, &Recorder::B);
        EventsController::FireCurrentCashChanged();
        EventsController::FireAccountLinked();
        EventsController::UnsubscribeCurrentCashChanged(&header, &Recorder::A);  // disabled
        EventsController::UnsubscribeAccountLinked(&header, &Recorder::B);
    }
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(EventsController::CurrentCashChangedListenerCount(), 0u);
    EXPECT_EQ(EventsController::AccountLinkedListenerCount(), 0u);
}

TEST_F(EventsControllerTest, FiringAnUnchangedListDoesNotAllocate) {
    Recorder x{"x", &log}, y{"y", &log};
    log.reserve(64);
    EventsController::SubscribeCurrentGemsChanged(&x, &Recorder::A);
    EventsController::SubscribeCurrentGemsChanged(&y, &Recorder::B);
    EventsController::SubscribeNextSlide(&x, &Recorder::Slide);
    const std::string slide = "a slide name too long for the small-string buffer";
    log.clear();

    game::testing::StartCountingAllocations();
    for (int i = 0; i < 10; ++i) EventsController::FireCurrentGemsChanged();
    EXPECT_EQ(game::testing::StopCountingAllocations(), 0);
    EXPECT_EQ(log.size(), 20u);

    // The string listener builds its own log text, so only the firing itself is measured here.
    EventsController::UnsubscribeNextSlide(&x, &Recorder::Slide);
    struct Quiet {
        int calls = 0;
        void Take(const std::string&) { ++calls; }
    } quiet;
    EventsController::SubscribeNextSlide(&quiet, &Quiet::Take);
    game::testing::StartCountingAllocations();
    EventsController::FireNextSlide(slide);
    EXPECT_EQ(game::testing::StopCountingAllocations(), 0);
    EXPECT_EQ(quiet.calls, 1);
}

}  // namespace
}  // namespace game
