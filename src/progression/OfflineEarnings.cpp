#include "progression/OfflineEarnings.h"

#include <algorithm>
#include <cmath>

#include "balance/ExternalMultipliers.h"
#include "balance/GrinderCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/MaterialCalculations.h"
#include "persistence/OverDriveModel.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Log.h"
#include "progression/GeneralUpgradeController.h"
#include "widgets/PanelParent.h"

namespace game {
namespace {

// Replaced by each AddOfflineEarnings that finds a save, even when the time away is zero.
OfflinePayment lastPayment;
pw::Transform* fallbackParent = nullptr;

double Capped(double seconds) {
    return std::min(seconds, OfflineEarnings::kMaxOfflineSeconds);
}

// Blocks ground in `seconds` at the current tooth damage, before the per-second cap. An overdrive
// running at the moment of payment lasts 30 seconds, not the whole absence: its factor is left out.
double UncappedBlocks(double seconds) {
    const double health = MaterialCalculations::LocalData().Level5Health;
    const double overDrive = ExternalMultipliers::OverDriveDamageMultiplier();
    const double damage = GrinderCalculations::ToothDamage() / (overDrive > 0.0 ? overDrive : 1.0);
    if (!(damage > 0.0) || !(seconds > 0.0)) return 0.0;
    if (!(health > 0.0)) return HUGE_VAL;  // no health to wear down: only the cap limits
    return seconds / (health / damage);
}

}  // namespace

void OfflineEarnings::Install(pw::Transform* panelParent) {
    fallbackParent = panelParent;
    OfflineEarningsHooks& h = GeneralUpgradeController::OfflineHooks();
    h.showOfflinePrefab = &ShowOfflinePrefab;
    h.addOfflineEarnings = &AddOfflineEarnings;
    h.getOfflineTime = &GetOfflineTime;
    h.getOfflineMaterialsEarnings = &GetOfflineMaterialsEarnings;
    h.getOfflineCashEarnings = &GetOfflineCashEarnings;
    h.getOfflineGems = &GetOfflineGems;
    h.update = &Update;
}

// Resets the whole hook set to its defaults, including hooks that other code may have put there
// since Install.
void OfflineEarnings::Uninstall() {
    GeneralUpgradeController::OfflineHooks() = {};
    fallbackParent = nullptr;
}

std::chrono::duration<double> OfflineEarnings::GetOfflineTime() {
    if (SaveGameController::GetSaveFile() == nullptr) return std::chrono::duration<double>(0.0);
    const std::chrono::duration<double> away = Now() - SaveGameController::GetLastTimePlayed();
    return std::max(away, std::chrono::duration<double>(0.0));
}

// The lower of two limits wins. For 100000 s the time is first cut to 86400, so the cap allows
// 17,280,000 blocks; an infinite uncapped count leaves exactly that figure.
double OfflineEarnings::MaterialsFor(double seconds) {
    const double t = Capped(std::max(seconds, 0.0));
    return std::min(t * kMaxBlocksPerSecond, UncappedBlocks(t));
}

double OfflineEarnings::GemsFor(double seconds) {
    const double t = Capped(std::max(seconds, 0.0));
    // Scaling by 100 around the rounding keeps two decimals: 1800 s at 0.25 gems per hour is
    // 0.125, then 12.5, then 13, so 0.13.
    return std::round(t / 3600.0 * IncreaseOfflineGemsCalculations::Effect() * 100.0) / 100.0;
}

double OfflineEarnings::GetOfflineMaterialsEarnings() {
    return MaterialsFor(GetOfflineTime().count());
}

// This getter and its neighbours read the clock on their own, so figures fetched one after another
// can differ slightly.
double OfflineEarnings::GetOfflineCashEarnings() {
    return MaterialCalculations::CashValue() * GetOfflineMaterialsEarnings();
}

double OfflineEarnings::GetOfflineGems() {
    return GemsFor(GetOfflineTime().count());
}

double OfflineEarnings::GetFullDayOfflineEarnings() {
    const double blocks = UncappedBlocks(kMaxOfflineSeconds);
    // Infinity means blocks without health; the per-second cap then supplies a finite number to
    // show.
    return std::isfinite(blocks) ? blocks : kMaxOfflineSeconds * kMaxBlocksPerSecond;
}

double OfflineEarnings::GetFullDayOfflineGemEarnings() {
    return IncreaseOfflineGemsCalculations::Effect() * 24.0;
}

void OfflineEarnings::AddOfflineEarnings() {
    SaveFileModel* record = SaveGameController::GetSaveFile();
    if (record == nullptr) return;
    // One reading of the clock for the whole payment, so the figures agree with each other.
    const DateTime now = Now();
    const double away = std::max(std::chrono::duration<double>(now - record->LastTimePlayed).count(), 0.0);
    OfflinePayment paid;
    paid.awaySeconds = away;
    paid.capped = away > kMaxOfflineSeconds;
    paid.element = MaterialCalculations::ElementType();
    paid.blocks = MaterialsFor(away);
    paid.cash = MaterialCalculations::CashValue() * paid.blocks;
    paid.gems = GemsFor(away);
    // Stored before the zero test, so that ShowOfflinePrefab sees this absence and not the one of
    // an earlier payment.
    lastPayment = paid;
    if (!(away > 0.0)) return;
    SaveGameController::AddCurrentGems(paid.gems);
    SaveGameController::AddToCash(paid.cash);
    SaveGameController::AdjustElementCollected(paid.element, paid.blocks);
    // Paid up to now: a second call, or a start after a crash, measures from here.
    record->LastTimePlayed = std::max(record->LastTimePlayed, now);
    if (!SaveGameController::SaveGame())
        pw::Log::Warning("Offline earnings paid but the save could not be written; they stay in this run");
}

void OfflineEarnings::ShowOfflinePrefab() {
    const double away = GetOfflineTime().count();
    if (OverDriveModel* overDrive = SaveGameController::GetOverDriveModel())
        overDrive->OverdriveCooldownTime =
            std::max(overDrive->OverdriveCooldownTime - static_cast<float>(away), 0.f);
    AddOfflineEarnings();
    // The payment has moved the last-play time to now; the absence it paid decides about the panel.
    if (lastPayment.awaySeconds > kPanelAfterSeconds && GeneralUpgradeController::Instance != nullptr)
        SpawnPanel(GeneralUpgradeController::Instance->welcomeBackPrefab, fallbackParent);
}

// Income follows the frame time: 36 gems per hour over a 0.5 s frame add 0.005.
void OfflineEarnings::Update(float deltaTime) {
    const double perHour = IncreaseOfflineGemsCalculations::Effect();
    // At level 0 nothing is added; skipping the call also spares the wallet event every frame.
    if (perHour > 0.0 && deltaTime > 0.f) SaveGameController::AddCurrentGems(perHour / 3600.0 * deltaTime);
}

const OfflinePayment& OfflineEarnings::LastPayment() {
    return lastPayment;
}

}  // namespace game
