#include "widgets/TextController.h"

#include <cmath>
#include <cstdint>

#include "balance/BaseCalculations.h"
#include "balance/ElementHelper.h"
#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/IncreaseGemTeethDamageCalculations.h"
#include "balance/IncreaseMaterialValueCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/IncreaseTeethDamageCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "persistence/AdDataModel.h"
#include "persistence/SaveGameController.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"

namespace game {

namespace {

std::string& StringBuilder() {
    static std::string buffer = [] {
        std::string b;
        b.reserve(TextController::kInitialCapacity);
        return b;
    }();
    return buffer;
}

// Where the first number of a two-number text is kept while the second is formatted: NumberCache
// writes both through one shared buffer, so the first must be copied out before the second is asked
// for. Reused, so the copy allocates nothing once it has grown to the longest number.
std::string& FirstNumber() {
    static std::string buffer = [] {
        std::string b;
        b.reserve(32);
        return b;
    }();
    return buffer;
}

// Clears the shared buffer and writes `format` with {0} and {1} replaced by the arguments.
const std::string& Compose(std::string_view format, std::string_view arg0, std::string_view arg1 = {}) {
    std::string& out = StringBuilder();
    out.clear();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
            (format[i + 1] == '0' || format[i + 1] == '1')) {
            out.append(format[i + 1] == '0' ? arg0 : arg1);
            i += 3;
        } else {
            out.push_back(format[i]);
            ++i;
        }
    }
    return out;
}

template <class N>
const std::string& Number(N value) {
    return NumberCache::GetTwoDecimalNumberFormatStringBuilder(value);
}

template <class N>
const std::string& One(std::string_view format, N value) {
    return Compose(format, Number(value));
}

template <class N>
const std::string& Two(std::string_view format, N first, N second) {
    std::string& copy = FirstNumber();
    copy.assign(Number(first));
    return Compose(format, copy, Number(second));
}

// Whole milliseconds of `seconds`, rounded to the nearest; its magnitude, saturated far beyond any
// timer of the game so that a wild value cannot overflow.
std::int64_t Milliseconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    const double ms = std::round(std::fabs(seconds) * 1000.0);
    constexpr double kLimit = 9.0e15;
    return static_cast<std::int64_t>(ms < kLimit ? ms : kLimit);
}

void AppendUnpadded(std::string& out, std::int64_t value) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out.push_back(digits[--n]);
}

void AppendTwoDigits(std::string& out, std::int64_t value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

const std::string& BonusTime(float seconds) {
    std::string& out = StringBuilder();
    out.clear();
    TextController::AppendMinutesSeconds(out, seconds);
    return out;
}

}  // namespace

TextSources& TextController::Sources() {
    static TextSources sources;
    return sources;
}

void TextController::AppendHoursMinutesSeconds(std::string& out, double seconds) {
    const std::int64_t totalSeconds = Milliseconds(seconds) / 1000;
    AppendUnpadded(out, (totalSeconds / 3600) % 24);
    out.push_back(':');
    AppendTwoDigits(out, (totalSeconds / 60) % 60);
    out.push_back(':');
    AppendTwoDigits(out, totalSeconds % 60);
}

void TextController::AppendMinutesSeconds(std::string& out, double seconds) {
    const std::int64_t totalSeconds = Milliseconds(seconds) / 1000;
    AppendUnpadded(out, (totalSeconds / 60) % 60);
    out.push_back(':');
    AppendTwoDigits(out, totalSeconds % 60);
}

// ---- Wallet and counters ----

const std::string& TextController::GetCurrentCash() {
    return One(currentCash, SaveGameController::GetCurrentCash());
}
const std::string& TextController::GetCurrentCash(double cashAmount) {
    return One(currentCash, cashAmount);
}
const std::string& TextController::GetCurrentGem() {
    return One(currentGem, SaveGameController::GetCurrentGems());
}
const std::string& TextController::GetCurrentGem(float gemAmount) {
    return One(currentGem, gemAmount);
}
const std::string& TextController::GetCurrentGem(double gemAmount) {
    return One(currentGem, gemAmount);
}

const std::string& TextController::GetCurrentAndMax(float current, float max) {
    return Two(currentMax, current, max);
}

const std::string& TextController::GetCurrentAndMax(double current, double max) {
    return Two(currentMax, current, max);
}

const std::string& TextController::GetAverageEarnings() {
    MaterialController* controller = MaterialController::Instance;
    return One(averageEarnings, controller != nullptr ? controller->GetAverageEarnings() : 0.0);
}

const std::string& TextController::GetAverageDamage() {
    // The game controller's running window of damage per second, the figure it reports as its average.
    GameController* controller = GameController::Instance;
    return One(averageDamage,
               controller != nullptr ? controller->averageDamageFromGrinders.GetAverage() : 0.0);
}

const std::string& TextController::GetMaterialsHave(double amount) {
    return One(materialsHave, amount);
}
const std::string& TextController::GetFurnanceBonus(double amount) {
    return One(furnanceBonus, amount);
}
const std::string& TextController::GetFurnanceRequired(double amount) {
    return One(requiredFurnance, amount);
}

const std::string& TextController::GetGeneralUpgradePurchase(double amount) {
    return One(generalUpgradePurchase, amount);
}

const std::string& TextController::GetAppVersion(std::string_view version) {
    return Compose(appVersion, version);
}

// ---- Offline earnings ----

const std::string& TextController::GetOfflineEarningsTotal(double cash) {
    return One(offlineEarningsTotal, cash);
}

const std::string& TextController::GetOfflineGemEarningsTotal(double gems) {
    return One(offlineGemEarningsTotal, gems);
}

const std::string& TextController::GetOfflineMaterialEarningsTotal(double blocks, ElementType element) {
    return Compose(offlineMaterials, Number(blocks), ElementHelper::String(element));
}

const std::string& TextController::GetOfflineTimetotal(double awaySeconds) {
    return One(offlineTimeTotal, awaySeconds / 3600.0);
}

// ---- Timers and bonuses ----

const std::string& TextController::GetOverDriveCooldown() {
    const auto& source = Sources().remainingOverDriveCooldown;
    const float remaining = source ? source() : 0.0f;
    std::string& out = StringBuilder();
    out.clear();
    if (!(remaining > 0.0f)) {
        out.append(readyTest);
        return out;
    }
    // The format's text around {0}, written piecewise so the time needs no buffer of its own.
    constexpr std::string_view placeholder = "{0}";
    const std::size_t at = overDriveCooldown.find(placeholder);
    out.append(overDriveCooldown.substr(0, at));
    AppendHoursMinutesSeconds(out, remaining);
    out.append(overDriveCooldown.substr(at + placeholder.size()));
    return out;
}

const std::string& TextController::GetAdDescription() {
    std::string& copy = FirstNumber();
    copy.assign(Number(BaseCalculations::adTeethBonusDamagePercent));
    return Compose(adDescription, copy, Number(BaseCalculations::adTeethBonusDamageTimeSeconds / 60));
}

const std::string& TextController::GetGemAdDescription() {
    return One(gemAdDeescription, BaseCalculations::AdGemBonusAmount);
}

const std::string& TextController::GetRemainingDamagebonusAdTime() {
    const AdDataModel* ad = SaveGameController::GetAdDataModel();
    return BonusTime(ad != nullptr ? ad->BonusDamageSecondsRemaining : 0.0f);
}

const std::string& TextController::GetRemainingGemBonusAdTime() {
    const AdDataModel* ad = SaveGameController::GetAdDataModel();
    return BonusTime(ad != nullptr ? ad->BonusGemsSecondsRemaining : 0.0f);
}

// ---- General upgrade effects ----

const std::string& TextController::GetMaterialValue() {
    return Two(materialValue, IncreaseMaterialValueCalculations::Effect(),
               IncreaseMaterialValueCalculations::EffectNextLevel());
}

const std::string& TextController::GetTeethDamage() {
    return Two(teethDamage, IncreaseTeethDamageCalculations::Effect(),
               IncreaseTeethDamageCalculations::EffectNextLevel());
}

const std::string& TextController::GetTeethGemDamage() {
    return Two(teethDamage, IncreaseGemTeethDamageCalculations::Effect(),
               IncreaseGemTeethDamageCalculations::EffectNextLevel());
}

const std::string& TextController::GetIncreaseGemSpawnChance() {
    return Two(increaseGemSpawnChance, IncreaseGemChanceCalculations::Effect(),
               IncreaseGemChanceCalculations::EffectNextLevel());
}

const std::string& TextController::GetIncreaseBombSpawnChance() {
    return Two(increaseBombSpawnChance, IncreaseBombSpawnChanceCalculations::Effect(),
               IncreaseBombSpawnChanceCalculations::EffectNextLevel());
}

const std::string& TextController::GetOfflineGems() {
    return Two(offlineGems, IncreaseOfflineGemsCalculations::Effect(),
               IncreaseOfflineGemsCalculations::EffectNextLevel());
}

const std::string& TextController::GetIncreaseMaterialFurnanceValue(float current, float next) {
    return Two(increaseMaterialFurnanceValue, current, next);
}

const std::string& TextController::GetIncreaseGrinderFurnanceValue(float current, float next) {
    return Two(increaseGrinderFurnanceValue, current, next);
}

}  // namespace game
