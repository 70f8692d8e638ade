#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace game {

// One subscriber of an event: the pair (receiving object, operation). Two listeners are equal
// when both the object and the operation are the same, which is what unsubscribing compares.
//
//   EventListener<Tag> l(this, &Header::UpdateCurrentCash);   // member operation
//   EventListener<Tag> l(&FreeFunction);                      // free function, no object
//
// The operation is kept as its member-function pointer (compared with ==, never by bytes), the
// object as a pointer to the class that declares the operation. Tag keeps listeners of different
// signatures from being mixed up even when their argument lists agree.
template <class Tag, class... Args>
class EventListener {
public:
    template <class T, class C>
    requires std::derived_from<T, C> EventListener(T* object, void (C::*method)(Args...))
        : object_(static_cast<C*>(object)), ops_(&MemberOps<C, void (C::*)(Args...)>::ops) {
        Store(method);
    }

    template <class T, class C>
    requires std::derived_from<T, C> EventListener(const T* object, void (C::*method)(Args...) const)
        : object_(const_cast<C*>(static_cast<const C*>(object))),
          ops_(&MemberOps<C, void (C::*)(Args...) const>::ops) {
        Store(method);
    }

    explicit EventListener(void (*function)(Args...)) : ops_(&FunctionOps::ops) { Store(function); }

    void operator()(Args... args) const { ops_->invoke(object_, method_, args...); }

    bool operator==(const EventListener& other) const {
        return object_ == other.object_ && ops_ == other.ops_ && ops_->equal(method_, other.method_);
    }

    const void* Object() const { return object_; }

private:
    // Large enough for a member-function pointer of any class on the supported ABIs.
    static constexpr std::size_t kMethodSize = 2 * sizeof(void*);

    struct Ops {
        void (*invoke)(void* object, const unsigned char* method, Args... args);
        bool (*equal)(const unsigned char* a, const unsigned char* b);
    };

    template <class M>
    static M Load(const unsigned char* bytes) {
        M value;
        std::memcpy(&value, bytes, sizeof(M));
        return value;
    }

    template <class C, class M>
    struct MemberOps {
        static void Invoke(void* object, const unsigned char* method, Args... args) {
            (static_cast<C*>(object)->*Load<M>(method))(args...);
        }
        static bool Equal(const unsigned char* a, const unsigned char* b) { return Load<M>(a) == Load<M>(b); }
        static constexpr Ops ops{&Invoke, &Equal};
    };

    struct FunctionOps {
        using F = void (*)(Args...);
        static void Invoke(void*, const unsigned char* method, Args... args) { Load<F>(method)(args...); }
        static bool Equal(const unsigned char* a, const unsigned char* b) { return Load<F>(a) == Load<F>(b); }
        static constexpr Ops ops{&Invoke, &Equal};
    };

    template <class M>
    void Store(M method) {
        static_assert(sizeof(M) <= kMethodSize, "member-function pointer larger than expected");
        std::memcpy(method_, &method, sizeof(M));
    }

    void* object_ = nullptr;
    const Ops* ops_ = nullptr;
    alignas(void*) unsigned char method_[kMethodSize]{};
};

// The ordered listener list of one event. The list itself is immutable: subscribing and
// unsubscribing build a new list and swap it in with compare-and-swap, and a firing keeps the
// list it read at its start alive for its whole run. So a listener removed during a firing still
// runs in that firing, one added runs from the next, and a firing with an unchanged list only
// copies a shared pointer (no heap allocation).
template <class Listener>
class EventList {
public:
    using List = std::vector<Listener>;

    // Appends; the same pair added twice runs twice.
    void Subscribe(const Listener& listener) {
        Update([&](List& list) {
            list.push_back(listener);
            return true;
        });
    }

    // Removes the last occurrence of an equal pair; nothing happens when there is none.
    void Unsubscribe(const Listener& listener) {
        Update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it == listener) {
                    list.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        });
    }

    template <class... A>
    void Fire(const A&... args) const {
        const std::shared_ptr<const List> snapshot = list_.load(std::memory_order_acquire);
        if (!snapshot) return;
        for (const Listener& listener : *snapshot) listener(args...);
    }

    std::size_t Count() const {
        const auto snapshot = list_.load(std::memory_order_acquire);
        return snapshot ? snapshot->size() : 0;
    }

    void Clear() { list_.store(nullptr, std::memory_order_release); }

private:
    // change(list) edits a copy of the current list; false means "no change".
    template <class Change>
    void Update(Change change) {
        std::shared_ptr<const List> current = list_.load(std::memory_order_acquire);
        while (true) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            if (!change(*next)) return;
            std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::move(next);
            if (list_.compare_exchange_weak(current, std::move(replacement), std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                return;
            }
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

// The four listener signatures of the hub.
struct GameEventTag {};
struct StandardEventsTag {};
struct TutorialEventTag {};
struct CloudSaveSelectedTag {};

// Every event of the game itself.
using GameEvent = EventListener<GameEventTag>;
// AccountLinked.
using BoilerPlateStandardEvents = EventListener<StandardEventsTag>;
// NextSlide: the name of the slide to show.
using BoilerPlateTutorial = EventListener<TutorialEventTag, const std::string&>;
// DefaultCloudSavePicked, CloudSaveDeleted: a cloud-save slot name.
using BoilerPlateCloudSaveSelected = EventListener<CloudSaveSelectedTag, const std::string&>;

// For each event X:
//   SubscribeX(listener) / SubscribeX(this, &Class::Operation)
//   UnsubscribeX(listener) / UnsubscribeX(this, &Class::Operation)
//   FireX(...)
//   XListenerCount()
#define PW_HUB_SUBSCRIPTION(Name, Listener)                  \
    static void Subscribe##Name(const Listener& listener);   \
    static void Unsubscribe##Name(const Listener& listener); \
    template <class T, class M>                              \
    static void Subscribe##Name(T* object, M method) {       \
        Subscribe##Name(Listener(object, method));           \
    }                                                        \
    template <class T, class M>                              \
    static void Unsubscribe##Name(T* object, M method) {     \
        Unsubscribe##Name(Listener(object, method));         \
    }                                                        \
    static std::size_t Name##ListenerCount();

#define PW_HUB_EVENT(Name, Listener)    \
    PW_HUB_SUBSCRIPTION(Name, Listener) \
    static void Fire##Name();

#define PW_HUB_STRING_EVENT(Name, Listener, argument) \
    PW_HUB_SUBSCRIPTION(Name, Listener)               \
    static void Fire##Name(const std::string& argument);

// The game's static publish-subscribe hub. It has no state besides one listener list per event,
// lives for the whole run and is never reset by a scene load, so every subscriber must remove
// exactly the listener it added when it is disabled or destroyed. Main thread only; a listener
// may subscribe or unsubscribe (itself or others) while an event fires, which takes effect from
// the next firing.
class EventsController {
public:
    EventsController() = delete;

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
    PW_HUB_STRING_EVENT(NextSlide, BoilerPlateTutorial, slideName)
    PW_HUB_STRING_EVENT(DefaultCloudSavePicked, BoilerPlateCloudSaveSelected, name)
    PW_HUB_STRING_EVENT(CloudSaveDeleted, BoilerPlateCloudSaveSelected, name)
    PW_HUB_EVENT(AccountLinked, BoilerPlateStandardEvents)

    // Drops every listener of every event. The game never does this (the hub outlives scenes);
    // tests use it to start from an empty hub.
    static void RemoveAllListeners();
};

#undef PW_HUB_EVENT
#undef PW_HUB_STRING_EVENT
#undef PW_HUB_SUBSCRIPTION

}  // namespace game
