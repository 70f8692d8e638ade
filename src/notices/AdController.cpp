#include "notices/AdController.h"

#include <chrono>

#include "balance/BaseCalculations.h"
#include "balance/ExternalMultipliers.h"
#include "interface/Header.h"
#include "persistence/DateTime.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/services/Advertising.h"
#include "playfield/GameController.h"
#include "progression/GeneralUpgradeController.h"

namespace game {
namespace {

double DamageMultiplierSource() {
    return AdController::GetDamageMultiplier();
}

}  // namespace

float AdController::GetDamageMultiplier() {
    // A percentage of 50 gives 1 + 50 / 100 = 1.5.
    return 1.f + static_cast<float>(BaseCalculations::adTeethBonusDamagePercent) / 100.f;
}

bool AdController::CanWatchGemAd() const {
    // False without a record. A countdown slightly below 0 also passes, so Update need not clamp
    // it.
    return adDataModel && adDataModel->BonusGemsSecondsRemaining <= kClaimWindowSeconds;
}

void AdController::WatchBonusGemsAd() {
    GiveGemReward();
}

void AdController::GiveGemReward() {
    // Restarts from the full wait; seconds left over from the claim window are not carried into
    // it.
    if (adDataModel)
        adDataModel->BonusGemsSecondsRemaining = static_cast<float>(BaseCalculations::AdGemBonusTimeSeconds);
    SaveGameController::AddCurrentGems(BaseCalculations::AdGemBonusAmount);
    if (GameController::Instance) GameController::Instance->PlayGemExplosion();
}

float AdController::GetRemainingBonusDamageSecondsRemaining() const {
    return adDataModel ? adDataModel->BonusDamageSecondsRemaining : 0.f;
}

float AdController::GetReaminingBonusGemSecondsRemaining() const {
    return adDataModel ? adDataModel->BonusGemsSecondsRemaining : 0.f;
}

float AdController::GetDamageCircleFill() const {
    return GetRemainingBonusDamageSecondsRemaining() /
           static_cast<float>(BaseCalculations::adTeethBonusDamageTimeSeconds) * 0.5f;
}

// A full countdown fills half the circle: with a wait of 1800 seconds, 900 left gives 0.5 * 0.5 =
// 0.25.
float AdController::GetGemCircleFill() const {
    return GetReaminingBonusGemSecondsRemaining() /
           static_cast<float>(BaseCalculations::AdGemBonusTimeSeconds) * 0.5f;
}

void AdController::SetupAds() {
    if (!pw::Advertising::IsInitialised()) pw::Advertising::Initialise();
    if (!pw::Advertising::IsNetworkClientInitialised()) pw::Advertising::InitialiseNetworkClient();
    isSetup = true;
}

float AdController::AwayTimeSeconds() {
    // The offline-earnings side measures the absence when it is installed; otherwise the time since
    // the last save. Either way a clock set back gives no negative time.
    double seconds = 0.0;
    if (GeneralUpgradeController::OfflineHooks().getOfflineTime) {
        seconds = GeneralUpgradeController::GetOfflineTime().count();
    } else if (SaveGameController::GetSaveFile()) {
        seconds = std::chrono::duration<double>(Now() - SaveGameController::GetLastTimePlayed()).count();
    }
    return seconds > 0.0 ? static_cast<float>(seconds) : 0.f;
}

void AdController::Awake() {
    Instance = this;
    SaveFileModel* record = SaveGameController::GetSaveFile();
    if (record && !record->AdDataModel) record->AdDataModel.emplace();  // a record from before the bonuses
    adDataModel = SaveGameController::GetAdDataModel();
    awayTimeAtStart = AwayTimeSeconds();
    ExternalMultipliers::SetAdDamageMultiplierSource(&DamageMultiplierSource);
    HeaderHooks& header = Header::Hooks();
    header.gemCircleFill = [] { return Instance ? Instance->GetGemCircleFill() : 0.f; };
    header.damageCircleFill = [] { return Instance ? Instance->GetDamageCircleFill() : 0.f; };
    header.damageBonusOn = [] { return Instance && GetDamageMultiplier() > 1.f; };
    header.canWatchGemAd = [] { return Instance && Instance->CanWatchGemAd(); };
}

void AdController::Start() {
    SetupAds();
    if (adDataModel && adDataModel->BonusGemsSecondsRemaining > 0.f) {
        // With 1000 seconds left, 300 away leaves 700, while 1500 away would give -500 and is
        // raised to 0.
        adDataModel->BonusGemsSecondsRemaining -= awayTimeAtStart;
        if (adDataModel->BonusGemsSecondsRemaining < 0.f) adDataModel->BonusGemsSecondsRemaining = 0.f;
    }
}

void AdController::Update() {
    // Not clamped: it may end up one frame below 0 until the next claim resets it.
    if (isSetup && adDataModel && adDataModel->BonusGemsSecondsRemaining > 0.f)
        adDataModel->BonusGemsSecondsRemaining -= pw::Time::deltaTime();
}

void AdController::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    ExternalMultipliers::SetAdDamageMultiplierSource(nullptr);
    Header::Hooks().gemCircleFill = nullptr;
    Header::Hooks().damageCircleFill = nullptr;
    Header::Hooks().damageBonusOn = nullptr;
    Header::Hooks().canWatchGemAd = nullptr;
}

}  // namespace game
