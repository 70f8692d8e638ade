#pragma once
// The two bonuses of the ad data record: a permanent damage bonus (every tooth hit counts 1.5 times)
// and a gem bonus of 500 gems that can be claimed again 1800 seconds after each claim. Its countdown
// runs while the game plays and, at the start of the scene, by the time the game was away. No advert
// is ever loaded or shown: a claim pays at once.
#include "platform/engine/Component.h"

namespace game {

struct AdDataModel;

class AdController : public pw::Component {
public:
    static inline AdController* Instance = nullptr;

    // A claim is possible from this many seconds before the countdown reaches 0.
    static constexpr float kClaimWindowSeconds = 5.f;

    bool isSetup = false;
    AdDataModel* adDataModel = nullptr;  // the live record, taken when the controller is created
    // Seconds the game was away when the scene was created (never below 0); read before anything
    // of the scene can move the last-play time.
    float awayTimeAtStart = 0.f;

    static float GetDamageMultiplier();  // 1.5, always
    static bool CanWatchBonusDamageAd() { return false; }
    bool CanWatchGemAd() const;
    void WatchBonusGemsAd();
    void GiveGemReward();
    float GetRemainingBonusDamageSecondsRemaining() const;
    float GetReaminingBonusGemSecondsRemaining() const;
    float GetDamageCircleFill() const;
    float GetGemCircleFill() const;
    void SetupAds();

    // Seconds since the game was last saved, 0 when the clock reads earlier than that save.
    static float AwayTimeSeconds();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
