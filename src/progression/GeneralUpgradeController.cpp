#include "progression/GeneralUpgradeController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/IncreaseGemTeethDamageCalculations.h"
#include "balance/IncreaseMaterialValueCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/IncreaseTeethDamageCalculations.h"
#include "persistence/GeneralUpgradeModel.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/services/Random.h"

namespace game {

namespace {

using Type = GeneralUpgradeType;

enum class Currency { None, Gems, Cash };

Currency CurrencyOf(Type t) {
    switch (t) {
        case Type::IncreaseTeethDamage:
        case Type::IncreaseMaterialValue:
            return Currency::Cash;
        case Type::IncreaseBombChance:
        case Type::IncreaseGemChance:
        case Type::IncreaseTeethDamageGemCost:
        case Type::IncreaseMaterialFurnanceValue:
        case Type::IncreaseGrinderFurnanceValue:
        case Type::IncreaseOfflineGems:
            return Currency::Gems;
        default:
            return Currency::None;
    }
}

// The furnace source of types 8 and 9; nullptr for every other type.
FurnanceUpgradeSource* FurnanceOf(Type t) {
    if (t == Type::IncreaseMaterialFurnanceValue) return &GeneralUpgradeController::MaterialFurnanceUpgrade();
    if (t == Type::IncreaseGrinderFurnanceValue) return &GeneralUpgradeController::GrinderFurnanceUpgrade();
    return nullptr;
}

// True when the type can be bought at all: it has calculations and, for a furnace, its source is in.
bool ForSale(Type t) {
    if (!HasGeneralUpgradeCalculations(t)) return false;
    const FurnanceUpgradeSource* furnance = FurnanceOf(t);
    return furnance == nullptr || furnance->ForSale();
}

// The saved level field of the type in the live record; nullptr when there is none.
float* LevelField(Type t) {
    GeneralUpgradeModel* m = SaveGameController::GetGeneralUpgradeModel();
    if (m == nullptr) return nullptr;
    switch (t) {
        case Type::IncreaseBombChance:
            return &m->IncreaseBombChanceLevel;
        case Type::IncreaseGemChance:
            return &m->IncreaseGemChanceLevel;
        case Type::IncreaseTeethDamage:
            return &m->IncreaseTeethDamageLevel;
        case Type::IncreaseMaterialValue:
            return &m->IncreaseMaterialValueLevel;
        case Type::IncreaseTeethDamageGemCost:
            return &m->IncreaseGemTeethDamageLevel;
        case Type::IncreaseMaterialFurnanceValue:
            return &m->IncreaseMaterialFurnanceValueLevel;
        case Type::IncreaseGrinderFurnanceValue:
            return &m->IncreaseGrinderFurnanceValueLevel;
        case Type::IncreaseOfflineGems:
            return &m->OfflineGemsLevel;
        default:
            return nullptr;
    }
}

float Level(Type t) {
    const float* level = LevelField(t);
    return level != nullptr ? *level : 0.0f;
}

// Highest level of the type (a level equal to it cannot be exceeded); 0 when not for sale.
double MaxLevel(Type t) {
    switch (t) {
        case Type::IncreaseBombChance:
            return IncreaseBombSpawnChanceCalculations::MaxLevel;
        case Type::IncreaseGemChance:
            return IncreaseGemChanceCalculations::MaxLevel;
        case Type::IncreaseTeethDamage:
            return IncreaseTeethDamageCalculations::MaxLevel;
        case Type::IncreaseMaterialValue:
            return IncreaseMaterialValueCalculations::MaxLevel;
        case Type::IncreaseTeethDamageGemCost:
            return IncreaseGemTeethDamageCalculations::MaxLevel;
        case Type::IncreaseOfflineGems:
            return IncreaseOfflineGemsCalculations::MaxLevel;
        case Type::IncreaseMaterialFurnanceValue:
        case Type::IncreaseGrinderFurnanceValue:
            return FurnanceOf(t)->generalUpgradeMaxLevel();
        default:
            return 0.0;
    }
}

// Price of the next level as each upgrade states it.
double NextLevelCost(Type t) {
    switch (t) {
        case Type::IncreaseBombChance:
            return IncreaseBombSpawnChanceCalculations::GemCost();
        case Type::IncreaseGemChance:
            return IncreaseGemChanceCalculations::GemCost();
        case Type::IncreaseTeethDamage:
            return IncreaseTeethDamageCalculations::CashCost();
        case Type::IncreaseMaterialValue:
            return IncreaseMaterialValueCalculations::CashCost();
        case Type::IncreaseTeethDamageGemCost:
            return IncreaseGemTeethDamageCalculations::GemCost();
        case Type::IncreaseOfflineGems:
            return IncreaseOfflineGemsCalculations::GemCost();
        case Type::IncreaseMaterialFurnanceValue:
        case Type::IncreaseGrinderFurnanceValue:
            return FurnanceOf(t)->getCostForCurrentPlusLevel(0.0f);
        default:
            return 0.0;
    }
}

// Levels are whole numbers in floats. Past 2^24 a float can no longer hold every whole number, and
// adding a level might not change it: refuse such a purchase rather than take the price for nothing.
bool HoldsWholeLevel(float current, double added) {
    const double target = static_cast<double>(current) + added;
    return static_cast<double>(static_cast<float>(target)) == target;
}

bool Affordable(Currency currency, double cost) {
    switch (currency) {
        case Currency::Gems:
            return GeneralUpgradeController::CanAffordGemCost(cost);
        case Currency::Cash:
            return GeneralUpgradeController::CanAffordCashCost(cost);
        default:
            return false;
    }
}

void Spend(Currency currency, double cost) {
    if (currency == Currency::Gems) SaveGameController::AdjustCurrentGems(-cost);
    if (currency == Currency::Cash) SaveGameController::AdjustCurrentCash(-cost);
}

void AfterPurchase(Type t) {
    const FurnanceUpgradeSource* furnance = FurnanceOf(t);
    if (furnance != nullptr && furnance->calculateEffect) furnance->calculateEffect();
}

template <class F, class... A>
void Call(const F& hook, A... args) {
    if (hook) hook(args...);
}

template <class R, class F>
R Read(const F& hook) {
    return hook ? hook() : R{};
}

}  // namespace

bool GeneralUpgradeController::CanAffordGemCost(double gemCost) {
    return gemCost <= SaveGameController::GetCurrentGems();
}

bool GeneralUpgradeController::CanAffordCashCost(double cashCost) {
    return cashCost <= SaveGameController::GetCurrentCash();
}

bool GeneralUpgradeController::CanAffordGeneralUpgrade(GeneralUpgradeType t) {
    if (!ForSale(t)) return false;
    return Affordable(CurrencyOf(t), NextLevelCost(t));
}

bool GeneralUpgradeController::HasMoreLevels(GeneralUpgradeType t, float plusLevel) {
    if (!ForSale(t)) return false;
    return static_cast<double>(Level(t)) + static_cast<double>(plusLevel) < MaxLevel(t);
}

double GeneralUpgradeController::LevelsLeft(GeneralUpgradeType t) {
    if (!ForSale(t)) return 0.0;
    return std::max(0.0, MaxLevel(t) - static_cast<double>(Level(t)));
}

bool GeneralUpgradeController::PaidInCash(GeneralUpgradeType t) {
    return CurrencyOf(t) == Currency::Cash;
}

double GeneralUpgradeController::Funds(GeneralUpgradeType t) {
    switch (CurrencyOf(t)) {
        case Currency::Cash:
            return SaveGameController::GetCurrentCash();
        case Currency::Gems:
            return static_cast<double>(SaveGameController::GetCurrentGems());
        default:
            return 0.0;
    }
}

double GeneralUpgradeController::GetCostForCurrentPlusLevel(GeneralUpgradeType t, float level) {
    if (!ForSale(t)) return 0.0;
    switch (t) {
        case Type::IncreaseBombChance:
            return IncreaseBombSpawnChanceCalculations::GetCostForCurrentPlusLevel(level);
        case Type::IncreaseGemChance:
            return IncreaseGemChanceCalculations::GetCostForCurrentPlusLevel(level);
        case Type::IncreaseTeethDamage:
            return IncreaseTeethDamageCalculations::GetCostForCurrentPlusLevel(level);
        case Type::IncreaseMaterialValue:
            return IncreaseMaterialValueCalculations::GetCostForCurrentPlusLevel(level);
        case Type::IncreaseTeethDamageGemCost:
            return IncreaseGemTeethDamageCalculations::GetCostForCurrentPlusLevel(level);
        case Type::IncreaseOfflineGems:
            return IncreaseOfflineGemsCalculations::GetCostForCurrentPlusLevel(level);
        case Type::IncreaseMaterialFurnanceValue:
        case Type::IncreaseGrinderFurnanceValue:
            return FurnanceOf(t)->getCostForCurrentPlusLevel(level);
        default:
            return 0.0;
    }
}

bool GeneralUpgradeController::UpgradeGeneralOption(GeneralUpgradeType t) {
    if (!CanAffordGeneralUpgrade(t) || !HasMoreLevels(t, 0.0f)) return false;
    float* level = LevelField(t);
    if (level == nullptr || !HoldsWholeLevel(*level, 1.0)) return false;
    Spend(CurrencyOf(t), NextLevelCost(t));
    *level += 1.0f;
    AfterPurchase(t);
    return true;
}

bool GeneralUpgradeController::UpgradeGeneralOption(GeneralUpgradeType t, float level) {
    // A negative, fractional or non-finite count would leave a level that is not a whole number.
    if (!std::isfinite(level) || level < 0.0f || std::floor(level) != level) return false;
    if (!HasMoreLevels(t, level)) return false;
    float* saved = LevelField(t);
    if (saved == nullptr || !HoldsWholeLevel(*saved, static_cast<double>(level) + 1.0)) return false;
    const Currency currency = CurrencyOf(t);
    // Prices are positive, so the sum only grows: stop as soon as it is out of reach.
    double total = 0.0;
    const auto last = static_cast<std::int64_t>(level);
    for (std::int64_t c = 0; c <= last; ++c) {
        total += GetCostForCurrentPlusLevel(t, static_cast<float>(c));
        if (!Affordable(currency, total)) return false;
    }
    Spend(currency, total);
    *saved = *saved + level + 1.0f;
    AfterPurchase(t);
    return true;
}

bool GeneralUpgradeController::RollForGem() {
    return IncreaseGemChanceCalculations::Effect() > static_cast<double>(pw::Random::Range(0, 100));
}

bool GeneralUpgradeController::RollForBomb() {
    return IncreaseBombSpawnChanceCalculations::Effect() > static_cast<double>(pw::Random::Range(0, 100));
}

FurnanceUpgradeSource& GeneralUpgradeController::MaterialFurnanceUpgrade() {
    static FurnanceUpgradeSource source;
    return source;
}

FurnanceUpgradeSource& GeneralUpgradeController::GrinderFurnanceUpgrade() {
    static FurnanceUpgradeSource source;
    return source;
}

OfflineEarningsHooks& GeneralUpgradeController::OfflineHooks() {
    static OfflineEarningsHooks hooks;
    return hooks;
}

void GeneralUpgradeController::ShowOfflinePrefab() {
    Call(OfflineHooks().showOfflinePrefab);
}

void GeneralUpgradeController::AddOfflineEarnings() {
    Call(OfflineHooks().addOfflineEarnings);
}

std::chrono::duration<double> GeneralUpgradeController::GetOfflineTime() {
    return Read<std::chrono::duration<double>>(OfflineHooks().getOfflineTime);
}

double GeneralUpgradeController::GetOfflineMaterialsEarnings() {
    return Read<double>(OfflineHooks().getOfflineMaterialsEarnings);
}

double GeneralUpgradeController::GetOfflineCashEarnings() {
    return Read<double>(OfflineHooks().getOfflineCashEarnings);
}

double GeneralUpgradeController::GetOfflineGems() {
    return Read<double>(OfflineHooks().getOfflineGems);
}

void GeneralUpgradeController::Awake() {
    Instance = this;
}

void GeneralUpgradeController::Start() {
    const auto& tutorialDone = OfflineHooks().mainTutorialDone;
    if (!tutorialDone || tutorialDone()) {
        ShowOfflinePrefab();
    } else {
        AddOfflineEarnings();
    }
}

void GeneralUpgradeController::Update() {
    Call(OfflineHooks().update, pw::Time::deltaTime());
}

void GeneralUpgradeController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
