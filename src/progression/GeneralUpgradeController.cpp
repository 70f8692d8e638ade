#include "progression/GeneralUpgradeController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "balance/GeneralUpgradeTable.h"
#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "persistence/GeneralUpgradeModel.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/services/Random.h"

namespace game {

namespace {

using Type = GeneralUpgradeType;

// The furnace source of a furnace row; nullptr for every other row.
FurnanceUpgradeSource* FurnanceOf(const GeneralUpgradeRow& row) {
    switch (row.furnance) {
        case UpgradeFurnance::Material:
            return &GeneralUpgradeController::MaterialFurnanceUpgrade();
        case UpgradeFurnance::Grinder:
            return &GeneralUpgradeController::GrinderFurnanceUpgrade();
        default:
            return nullptr;
    }
}

// The row of a type that can be bought at all: it has a row and, for a furnace, its source is in.
const GeneralUpgradeRow* RowForSale(Type t) {
    const GeneralUpgradeRow* row = GeneralUpgradeTable::Find(t);
    if (row == nullptr) return nullptr;
    const FurnanceUpgradeSource* furnance = FurnanceOf(*row);
    return furnance == nullptr || furnance->ForSale() ? row : nullptr;
}

// The row's saved level field in the live record; nullptr when no record is loaded.
float* LevelField(const GeneralUpgradeRow& row) {
    GeneralUpgradeModel* m = SaveGameController::GetGeneralUpgradeModel();
    return m != nullptr ? &(m->*row.level) : nullptr;
}

float RowLevel(const GeneralUpgradeRow& row) {
    return GeneralUpgradeTable::Level(row, SaveGameController::GetGeneralUpgradeModel());
}

// Highest level of a row for sale (a level equal to it cannot be exceeded).
double RowMaxLevel(const GeneralUpgradeRow& row) {
    const FurnanceUpgradeSource* furnance = FurnanceOf(row);
    return furnance ? static_cast<double>(furnance->generalUpgradeMaxLevel()) : row.maxLevel;
}

// Price of the level `n` steps above the next one of a row for sale.
double RowCost(const GeneralUpgradeRow& row, float n) {
    const FurnanceUpgradeSource* furnance = FurnanceOf(row);
    return furnance ? furnance->getCostForCurrentPlusLevel(n)
                    : GeneralUpgradeTable::Cost(row, RowLevel(row), n);
}

// Levels are whole numbers in floats. Past 2^24 a float can no longer hold every whole number, and
// adding a level might not change it: refuse such a purchase rather than take the price for nothing.
bool HoldsWholeLevel(float current, double added) {
    // The sum is formed in double, then sent through float and back: 16777216 + 1 returns as
    // 16777216 and is refused, while 16777216 + 2 survives and is accepted.
    const double target = static_cast<double>(current) + added;
    return static_cast<double>(static_cast<float>(target)) == target;
}

bool Affordable(UpgradeCurrency currency, double cost) {
    return currency == UpgradeCurrency::Cash ? GeneralUpgradeController::CanAffordCashCost(cost)
                                             : GeneralUpgradeController::CanAffordGemCost(cost);
}

void Spend(UpgradeCurrency currency, double cost) {
    if (currency == UpgradeCurrency::Gems) SaveGameController::AdjustCurrentGems(-cost);
    if (currency == UpgradeCurrency::Cash) SaveGameController::AdjustCurrentCash(-cost);
}

void AfterPurchase(const GeneralUpgradeRow& row) {
    const FurnanceUpgradeSource* furnance = FurnanceOf(row);
    if (furnance != nullptr && furnance->calculateEffect) furnance->calculateEffect();
}

template <class F, class... A>
void Call(const F& hook, A... args) {
    if (hook) hook(args...);
}

// An empty hook gives a value-initialised result, which is zero for the numbers and durations read
// here.
template <class R, class F>
R Read(const F& hook) {
    return hook ? hook() : R{};
}

}  // namespace

bool GeneralUpgradeController::CanAffordGemCost(double gemCost) {
    // An exact match is enough: 50 gems pay a cost of 50.
    return gemCost <= SaveGameController::GetCurrentGems();
}

bool GeneralUpgradeController::CanAffordCashCost(double cashCost) {
    return cashCost <= SaveGameController::GetCurrentCash();
}

bool GeneralUpgradeController::ForSale(GeneralUpgradeType t) {
    return RowForSale(t) != nullptr;
}

bool GeneralUpgradeController::CanAffordGeneralUpgrade(GeneralUpgradeType t) {
    const GeneralUpgradeRow* row = RowForSale(t);
    return row != nullptr && Affordable(row->currency, RowCost(*row, 0.0f));
}

bool GeneralUpgradeController::HasMoreLevels(GeneralUpgradeType t, float plusLevel) {
    const GeneralUpgradeRow* row = RowForSale(t);
    return row != nullptr &&
           static_cast<double>(RowLevel(*row)) + static_cast<double>(plusLevel) < RowMaxLevel(*row);
}

double GeneralUpgradeController::LevelsLeft(GeneralUpgradeType t) {
    const GeneralUpgradeRow* row = RowForSale(t);
    return row != nullptr ? std::max(0.0, RowMaxLevel(*row) - static_cast<double>(RowLevel(*row))) : 0.0;
}

double GeneralUpgradeController::MaxLevel(GeneralUpgradeType t) {
    const GeneralUpgradeRow* row = RowForSale(t);
    return row != nullptr ? RowMaxLevel(*row) : 0.0;
}

float GeneralUpgradeController::Level(GeneralUpgradeType t) {
    const GeneralUpgradeRow* row = GeneralUpgradeTable::Find(t);
    return row != nullptr ? RowLevel(*row) : 0.0f;
}

bool GeneralUpgradeController::PaidInCash(GeneralUpgradeType t) {
    const GeneralUpgradeRow* row = GeneralUpgradeTable::Find(t);
    return row != nullptr && row->currency == UpgradeCurrency::Cash;
}

double GeneralUpgradeController::Funds(GeneralUpgradeType t) {
    const GeneralUpgradeRow* row = GeneralUpgradeTable::Find(t);
    if (row == nullptr) return 0.0;
    return row->currency == UpgradeCurrency::Cash ? SaveGameController::GetCurrentCash()
                                                  : static_cast<double>(SaveGameController::GetCurrentGems());
}

double GeneralUpgradeController::GetCostForCurrentPlusLevel(GeneralUpgradeType t, float level) {
    const GeneralUpgradeRow* row = RowForSale(t);
    return row != nullptr ? RowCost(*row, level) : 0.0;
}

bool GeneralUpgradeController::UpgradeGeneralOption(GeneralUpgradeType t) {
    if (!CanAffordGeneralUpgrade(t) || !HasMoreLevels(t, 0.0f)) return false;
    const GeneralUpgradeRow& row = *GeneralUpgradeTable::Find(t);
    float* level = LevelField(row);
    if (level == nullptr || !HoldsWholeLevel(*level, 1.0)) return false;
    Spend(row.currency, RowCost(row, 0.0f));
    *level += 1.0f;
    AfterPurchase(row);
    return true;
}

bool GeneralUpgradeController::UpgradeGeneralOption(GeneralUpgradeType t, float level) {
    // A negative, fractional or non-finite count would leave a level that is not a whole number.
    if (!std::isfinite(level) || level < 0.0f || std::floor(level) != level) return false;
    if (!HasMoreLevels(t, level)) return false;
    const GeneralUpgradeRow& row = *GeneralUpgradeTable::Find(t);
    float* saved = LevelField(row);
    if (saved == nullptr || !HoldsWholeLevel(*saved, static_cast<double>(level) + 1.0)) return false;
    // Prices are positive, so the sum only grows: stop as soon as it is out of reach.
    double total = 0.0;
    const auto last = static_cast<std::int64_t>(level);
    for (std::int64_t c = 0; c <= last; ++c) {
        total += RowCost(row, static_cast<float>(c));
        if (!Affordable(row.currency, total)) return false;
    }
    Spend(row.currency, total);
    *saved = *saved + level + 1.0f;
    AfterPurchase(row);
    return true;
}

bool GeneralUpgradeController::RollForGem() {
    // An effect of 5 beats the draws 0 to 4, five in a hundred. A fraction works like the next
    // whole percent: 2.5 beats 0, 1 and 2. An effect of 0 never wins, and one above 99 always
    // does.
    return IncreaseGemChanceCalculations::Effect() > static_cast<double>(pw::Random::Range(0, 100));
}

bool GeneralUpgradeController::RollForBomb() {
    return IncreaseBombSpawnChanceCalculations::Effect() > static_cast<double>(pw::Random::Range(0, 100));
}

FurnanceUpgradeSource& GeneralUpgradeController::MaterialFurnanceUpgrade() {
    // Created on first use and shared by reference, so a subsystem can install its functions at
    // any time and later calls see them.
    static FurnanceUpgradeSource source;
    return source;
}

FurnanceUpgradeSource& GeneralUpgradeController::GrinderFurnanceUpgrade() {
    static FurnanceUpgradeSource source;
    return source;
}

OfflineEarningsHooks& GeneralUpgradeController::OfflineHooks() {
    // One shared set of hooks, empty until filled; the forwarding functions below look it up anew
    // on each call, so hooks may be installed or replaced late.
    static OfflineEarningsHooks hooks;
    return hooks;
}

void GeneralUpgradeController::ShowOfflinePrefab() {
    // Does nothing while the hook is empty.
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
    // The emptiness test must come first, because calling an unset hook would throw. Exactly one
    // of the two payouts is requested per start.
    if (!tutorialDone || tutorialDone()) {
        ShowOfflinePrefab();
    } else {
        AddOfflineEarnings();
    }
}

void GeneralUpgradeController::Update() {
    // Passes the frame's time on, so the income hook can scale with elapsed time instead of frame
    // count.
    Call(OfflineHooks().update, pw::Time::deltaTime());
}

void GeneralUpgradeController::OnDestroy() {
    // A controller created later may already have taken over Instance; destroying the old one must
    // not clear it.
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
