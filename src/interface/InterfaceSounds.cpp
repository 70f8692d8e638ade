#include "interface/InterfaceSounds.h"

#include <algorithm>

#include "core/EventsController.h"
#include "persistence/SaveGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"

namespace game {

float SoundThinner::Ask(double now) {
    const double since = now - last_;
    constexpr double kEpsilon = 1e-6;  // asks exactly one interval apart play
    if (since + kEpsilon < minInterval) return 0.f;
    run_ = since + kEpsilon < runGap ? run_ + 1 : 0;
    last_ = now;
    return std::max(floor, 1.f - runStep * static_cast<float>(run_));
}

void InterfaceSounds::Awake() {
    source_ = gameObject().AddComponent<pw::AudioSource>(nullptr, "Sound");
    thinners_[Click].minInterval = 0.05f;
    thinners_[Purchase].minInterval = 0.09f;  // a held buy button repeats faster than this
    thinners_[Coin].minInterval = 0.25f;      // a shower of pieces becomes a soft patter of chimes
    thinners_[Coin].runGap = 0.6f;
    thinners_[Coin].floor = 0.3f;
}

void InterfaceSounds::OnEnable() {
    Instance = this;
    if (const SaveFileModel* save = SaveGameController::GetSaveFile()) {
        lastCash_ = save->CurrentCash;
        lastGems_ = save->CurrentGems;
    }
    EventsController::SubscribeCurrentCashChanged(this, &InterfaceSounds::CashChanged);
    EventsController::SubscribeCurrentGemsChanged(this, &InterfaceSounds::GemsChanged);
    pw::Button::clickObserver = [this](pw::Button& b) { Clicked(b); };
}

void InterfaceSounds::OnDisable() {
    EventsController::UnsubscribeCurrentCashChanged(this, &InterfaceSounds::CashChanged);
    EventsController::UnsubscribeCurrentGemsChanged(this, &InterfaceSounds::GemsChanged);
    // A newer interface (the next scene's) may have taken the clicks over already.
    if (Instance == this) {
        pw::Button::clickObserver = nullptr;
        Instance = nullptr;
    }
}

void InterfaceSounds::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void InterfaceSounds::Play(Kind kind) {
    const double now = pw::Time::unscaledTime();
    const float volume = thinners_[kind].Ask(now);
    if (volume <= 0.f) return;
    ++plays[kind];
    static constexpr pw::Sound kSounds[kKinds] = {pw::Sound::ButtonClick, pw::Sound::UpgradePurchased,
                                                  pw::Sound::CoinPickup};
    if (source_) source_->PlayOneShot(pw::SoundBank::Get(kSounds[kind]), volume);
}

// Money going down is something bought (every price is paid from the wallet); cash coming in is
// the field paying out, or a collection.
void InterfaceSounds::CashChanged() {
    const SaveFileModel* save = SaveGameController::GetSaveFile();
    if (!save) return;
    const double cash = save->CurrentCash;
    if (cash < lastCash_) {
        lastPurchase_ = pw::Time::unscaledTime();
        Play(Purchase);
    } else if (cash > lastCash_) {
        Play(Coin);
    }
    lastCash_ = cash;
}

void InterfaceSounds::GemsChanged() {
    const SaveFileModel* save = SaveGameController::GetSaveFile();
    if (!save) return;
    if (save->CurrentGems < lastGems_) {
        lastPurchase_ = pw::Time::unscaledTime();
        Play(Purchase);
    }
    lastGems_ = save->CurrentGems;
}

// A tap that bought something is heard as the purchase alone.
void InterfaceSounds::Clicked(pw::Button&) {
    if (lastPurchase_ == pw::Time::unscaledTime()) return;
    Play(Click);
}

}  // namespace game
