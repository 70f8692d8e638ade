#include "core/EventsController.h"

namespace game {
namespace {

// One list per event, created on first use so that objects created during static initialisation
// may already subscribe.
#define PW_HUB_LIST(Name, Listener)      \
    EventList<Listener>& Name##List() {  \
        static EventList<Listener> list; \
        return list;                     \
    }

PW_HUB_LIST(CurrentCashChanged, GameEvent)
PW_HUB_LIST(CurrentGemsChanged, GameEvent)
PW_HUB_LIST(GrinderUpgraded, GameEvent)
PW_HUB_LIST(GrinderElementPurchased, GameEvent)
PW_HUB_LIST(GrinderElementChanged, GameEvent)
PW_HUB_LIST(MaterialUpgraded, GameEvent)
PW_HUB_LIST(MaterialElementPurchased, GameEvent)
PW_HUB_LIST(MaterialElementChanged, GameEvent)
PW_HUB_LIST(MaterialSpawnSpeedUpgraded, GameEvent)
PW_HUB_LIST(OverDriveStarted, GameEvent)
PW_HUB_LIST(OverDriveEnded, GameEvent)
PW_HUB_LIST(OverDriveReady, GameEvent)
PW_HUB_LIST(FurnanceMaterialUpgraded, GameEvent)
PW_HUB_LIST(FurnanceGrinderUpgraded, GameEvent)
PW_HUB_LIST(NextSlide, BoilerPlateTutorial)
PW_HUB_LIST(DefaultCloudSavePicked, BoilerPlateCloudSaveSelected)
PW_HUB_LIST(CloudSaveDeleted, BoilerPlateCloudSaveSelected)
PW_HUB_LIST(AccountLinked, BoilerPlateStandardEvents)

#undef PW_HUB_LIST

}  // namespace

#define PW_HUB_SUBSCRIPTION(Name, Listener)                              \
    void EventsController::Subscribe##Name(const Listener& listener) {   \
        Name##List().Subscribe(listener);                                \
    }                                                                    \
    void EventsController::Unsubscribe##Name(const Listener& listener) { \
        Name##List().Unsubscribe(listener);                              \
    }                                                                    \
    std::size_t EventsController::Name##ListenerCount() {                \
        return Name##List().Count();                                     \
    }

#define PW_HUB_EVENT(Name, Listener)      \
    PW_HUB_SUBSCRIPTION(Name, Listener)   \
    void EventsController::Fire##Name() { \
        Name##List().Fire();              \
    }

#define PW_HUB_STRING_EVENT(Name, Listener)                      \
    PW_HUB_SUBSCRIPTION(Name, Listener)                          \
    void EventsController::Fire##Name(const std::string& text) { \
        Name##List().Fire(text);                                 \
    }

PW_HUB_EVENT(CurrentCashChanged, GameEvent)
PW_HUB_EVENT(CurrentGemsChanged, GameEvent)
PW_HUB_EVENT(GrinderUpgraded, GameEvent)
PW_HUB_EVENT(GrinderElementPurchased, GameEvent)
PW_HUB_EVENT(GrinderElementChanged, GameEvent)
PW_HUB_EVENT(MaterialUpgraded, GameEvent)
PW_HUB_EVENT(MaterialElementPurchased, GameEvent)
PW_HUB_EVENT(MaterialElementChanged, GameEvent)
PW_HUB_EVENT(MaterialSpawnSpeedUpgraded, GameEvent)
PW_HUB_EVENT(OverDriveStarted, GameEvent)
PW_HUB_EVENT(OverDriveEnded, GameEvent)
PW_HUB_EVENT(OverDriveReady, GameEvent)
PW_HUB_EVENT(FurnanceMaterialUpgraded, GameEvent)
PW_HUB_EVENT(FurnanceGrinderUpgraded, GameEvent)
PW_HUB_STRING_EVENT(NextSlide, BoilerPlateTutorial)
PW_HUB_STRING_EVENT(DefaultCloudSavePicked, BoilerPlateCloudSaveSelected)
PW_HUB_STRING_EVENT(CloudSaveDeleted, BoilerPlateCloudSaveSelected)
PW_HUB_EVENT(AccountLinked, BoilerPlateStandardEvents)

#undef PW_HUB_EVENT
#undef PW_HUB_STRING_EVENT
#undef PW_HUB_SUBSCRIPTION

void EventsController::RemoveAllListeners() {
    CurrentCashChangedList().Clear();
    CurrentGemsChangedList().Clear();
    GrinderUpgradedList().Clear();
    GrinderElementPurchasedList().Clear();
    GrinderElementChangedList().Clear();
    MaterialUpgradedList().Clear();
    MaterialElementPurchasedList().Clear();
    MaterialElementChangedList().Clear();
    MaterialSpawnSpeedUpgradedList().Clear();
    OverDriveStartedList().Clear();
    OverDriveEndedList().Clear();
    OverDriveReadyList().Clear();
    FurnanceMaterialUpgradedList().Clear();
    FurnanceGrinderUpgradedList().Clear();
    NextSlideList().Clear();
    DefaultCloudSavePickedList().Clear();
    CloudSaveDeletedList().Clear();
    AccountLinkedList().Clear();
}

}  // namespace game
