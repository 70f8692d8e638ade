#include "simulation/SimulationStrategy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "balance/ElementHelper.h"
#include "balance/ExternalMultipliers.h"
#include "balance/GeneralUpgradeTable.h"
#include "balance/GeneralUpgradeType.h"
#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "notices/AdController.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Time.h"
#include "playfield/MaterialController.h"
#include "progression/FurnanceController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"
#include "progression/OverDriveController.h"
#include "progression/UpgradeOptionPrefab.h"

namespace sim {
namespace {

using game::ElementType;
using game::GeneralUpgradeType;
using game::SaveFileModel;

// The income model. A Size5 block breaks into 3 Size4 pieces, and so on down to 243 of the
// smallest size; every piece that reaches the collector pays the block's cash value. A tooth
// contact takes the tooth damage x the physics step off one piece, and a piece splits on the
// contact that takes its health below 0, so even teeth far stronger than the material need one
// contact per piece: 121 for a whole block.
//
// What the field passes is fitted to its measured sweeps (bench/field_sweep_bench.cpp: Mercury
// on Diamonds teeth, every contact splitting a piece, 40 s to fill, 120 s counted). With one
// tooth at the highest spin (125 deg/s) and fall speed (19.81 m/s^2) the grinders pass 70
// pieces a second; more teeth add cutting edge as the count's 0.8th power (7 teeth: 214, 14: 239
// against the 243 the timer offers at a 1 s spawn time); spin speed adds as its 0.44th power
// (one tooth: 47 at 50 deg/s, 70 at 125) and fall speed as its 0.23th (one tooth: 60 at 9.81,
// 70 at 19.81). Past ~7 teeth the field passes what the spawn timer offers (243 pieces per
// spawn interval; 12.4 of 12.8 at 19 s, 235 of 243 at 1 s), so the two combine as a smooth
// minimum (the inverse cube root of the sum of inverse cubes: within 4 % of every sweep point).
// Tooth damage short of a piece's health takes more contacts per piece (ContactsToGrind),
// which divides the grinders' share.
constexpr double kPiecesOfAGroundBlock = 243.0;
constexpr double kContactsOfAGroundBlock = 121.0;  // 1 + 3 + 9 + 27 + 81 pieces split
constexpr double kOneToothPiecesPerSecond = 70.6;
constexpr double kTeethCountExponent = 0.8;
constexpr double kSweepSpin = 125.0;  // deg/s
constexpr double kSpinExponent = 0.44;
constexpr double kSweepFallSpeed = 19.81;  // m/s^2
constexpr double kFallSpeedExponent = 0.23;
constexpr double kSmoothMinimumPower = 3.0;
// A gem purchase that earns gems (gem chance, passive gems) is made once it pays its price back
// within this long: the gems it adds then buy the upgrades that add income.
constexpr double kGemPaybackSeconds = 24 * 3600.0;
// Gems per second the field's gem pieces bring, as the simulator last measured them.
double measuredGemDrops = 0.0;
// An unlock is worth at least this share of the current income per second: it opens a new
// element's upgrades, which the one-step preview cannot see.
constexpr double kUnlockMinimumGainShare = 0.25;

// Reading a furnace bonus sums every element's feedings. While a preview tries levels of one
// material or teeth nothing is fed and no furnace upgrade bought, so the bonuses are read once
// and held for it (the same figures, without the sum at each of its thousands of estimates).
class HeldFurnaceBonuses {
public:
    HeldFurnaceBonuses() {
        if (depth++ > 0) return;
        material = !!game::GeneralUpgradeController::MaterialFurnanceUpgrade().calculateEffect;
        grinder = !!game::GeneralUpgradeController::GrinderFurnanceUpgrade().calculateEffect;
        if (material) {
            heldMaterial = game::ExternalMultipliers::MaterialFurnanceAppliedEffect();
            game::ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource([] { return heldMaterial; });
        }
        if (grinder) {
            heldGrinder = game::ExternalMultipliers::GrinderFurnanceAppliedEffect();
            game::ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource([] { return heldGrinder; });
        }
    }
    ~HeldFurnaceBonuses() {
        if (--depth > 0) return;
        if (material)
            game::ExternalMultipliers::SetMaterialFurnanceAppliedEffectSource(
                &game::MaterialFurnanceController::AppliedEffect);
        if (grinder)
            game::ExternalMultipliers::SetGrinderFurnanceAppliedEffectSource(
                &game::GrinderFurnanceController::AppliedEffect);
    }
    HeldFurnaceBonuses(const HeldFurnaceBonuses&) = delete;
    HeldFurnaceBonuses& operator=(const HeldFurnaceBonuses&) = delete;

private:
    static inline int depth = 0;
    static inline bool material = false, grinder = false;
    static inline double heldMaterial = 1.0, heldGrinder = 1.0;
};

// The tooth damage without a running overdrive: the model estimates the lasting income.
double LastingToothDamage() {
    const double overdrive = std::max(1.0, game::ExternalMultipliers::OverDriveDamageMultiplier());
    return game::GrinderCalculations::ToothDamage() / overdrive;
}

// The saved level of the upgrade's table row in `r`; nullptr for a type without a row.
float* GeneralLevel(SaveFileModel& r, GeneralUpgradeType t) {
    const game::GeneralUpgradeRow* row = game::GeneralUpgradeTable::Find(t);
    if (row == nullptr) return nullptr;
    if (!r.GeneralUpgradeModel) r.GeneralUpgradeModel = game::GeneralUpgradeModel{};
    return &((*r.GeneralUpgradeModel).*(row->level));
}

// Runs an upgrade operation that returns nothing and tells whether it took the money.
bool Spent(void (*upgrade)()) {
    const double before = game::SaveGameController::GetCurrentCash();
    upgrade();
    return game::SaveGameController::GetCurrentCash() != before;
}

std::optional<ElementType> NextLocked(bool material) {
    const SaveFileModel* r = game::SaveGameController::GetSaveFile();
    if (!r) return std::nullopt;
    for (ElementType e : game::ElementHelper::GetElementsInOrder()) {
        const bool unlocked = material ? (r->MaterialData.count(e) && r->MaterialData.at(e).Unlocked)
                                       : (r->GrinderData.count(e) && r->GrinderData.at(e).Unlocked);
        if (!unlocked) return e;
    }
    return std::nullopt;
}

void AddElementUpgrades(std::vector<Purchase>& out) {
    using MC = game::MaterialController;
    using M = game::MaterialCalculations;
    using GC = game::GrinderController;
    using G = game::GrinderCalculations;
    const ElementType material = game::SaveGameController::GetSelectedMaterialType();
    const ElementType teeth = game::SaveGameController::GetSelctedTeethType();
    if (!MC::IsCashValueDone())
        out.push_back({"material cash value", Currency::Cash, M::CashValueCost(),
                       [material](SaveFileModel& r) { r.MaterialData[material].CashValueLevel += 1; },
                       [] { return Spent(&MC::UpgradeCashValue); }});
    if (!MC::IsSpawnSpeedDone())
        out.push_back({"material spawn time", Currency::Cash, M::SpawnSpeedCost(),
                       [material](SaveFileModel& r) { r.MaterialData[material].SpawnTimeLevel += 1; },
                       [] { return Spent(&MC::UpgradeSpawnSpeed); }});
    if (!MC::IsGravityDone())
        out.push_back({"material fall speed", Currency::Cash, M::GravityCost(),
                       [material](SaveFileModel& r) { r.MaterialData[material].GravityLevel += 1; },
                       [] { return Spent(&MC::UpgradeGravity); }});
    if (!GC::IsTeethFinished())
        out.push_back({"grinder teeth", Currency::Cash, G::TeethCost(),
                       [teeth](SaveFileModel& r) { r.GrinderData[teeth].CurrentTeethCountLevel += 1; },
                       [] { return Spent(&GC::UpgradeTeeth); }});
    if (!GC::IsDamageFinished())
        out.push_back({"grinder damage", Currency::Cash, G::DamageCost(),
                       [teeth](SaveFileModel& r) { r.GrinderData[teeth].CurrentTeethDamageLevel += 1; },
                       [] { return Spent(&GC::UpgradeDamage); }});
    if (!GC::IsSpinFinished())
        out.push_back({"grinder spin speed", Currency::Cash, G::SpinSpeedCost(),
                       [teeth](SaveFileModel& r) { r.GrinderData[teeth].SpinLevel += 1; },
                       [] { return Spent(&GC::UpgradeSpin); }});
    if (GC::CanGiveCompletionReward())
        out.push_back({"grinder completion reward", Currency::Free, 0.0, {}, [] {
                           return GC::GiveCompletionReward();
                       }});
}

void AddUnlocks(std::vector<Purchase>& out) {
    if (const std::optional<ElementType> e = NextLocked(true)) {
        if (const game::MaterialModel* m = game::MaterialData::GetMaterialData(*e)) {
            Purchase p{"unlock material " + std::string(game::ElementHelper::String(*e)), Currency::Cash,
                       m->UnlockCost,
                       [e = *e](SaveFileModel& r) {
                           r.MaterialData[e].Unlocked = true;
                           r.SelectedMaterialType = e;
                       },
                       [e = *e] {
                           if (!game::MaterialController::BuyElement(e)) return false;
                           game::MaterialController::SetElement(e);
                           return true;
                       }};
            p.unlock = true;
            p.materialElement = static_cast<int>(*e);
            out.push_back(std::move(p));
        }
    }
    if (const std::optional<ElementType> e = NextLocked(false)) {
        if (const game::GrinderModel* g = game::GrinderData::GetMaterialData(*e)) {
            Purchase p{"unlock teeth " + std::string(game::ElementHelper::String(*e)), Currency::Cash,
                       g->UnlockCost,
                       [e = *e](SaveFileModel& r) {
                           r.GrinderData[e].Unlocked = true;
                           r.SelectedTeethType = e;
                       },
                       [e = *e] {
                           if (!game::GrinderController::BuyElement(e)) return false;
                           game::GrinderController::SetElement(e);
                           return true;
                       }};
            p.unlock = true;
            p.teethElement = static_cast<int>(*e);
            out.push_back(std::move(p));
        }
    }
}

// What a purchase of `t` adds to the gems earned a second: gem chance raises the drop rate in
// proportion to its effect, passive gems pay their gems an hour (online and away alike).
double GemsPerSecondAdded(GeneralUpgradeType t) {
    if (t == GeneralUpgradeType::IncreaseGemChance) {
        const double now = game::IncreaseGemChanceCalculations::Effect();
        return now > 0.0
                   ? measuredGemDrops * (game::IncreaseGemChanceCalculations::EffectNextLevel() / now - 1.0)
                   : 0.0;
    }
    if (t == GeneralUpgradeType::IncreaseOfflineGems)
        return (game::IncreaseOfflineGemsCalculations::EffectNextLevel() -
                game::IncreaseOfflineGemsCalculations::Effect()) /
               3600.0;
    return 0.0;
}

void AddGeneralUpgrades(std::vector<Purchase>& out) {
    using GUC = game::GeneralUpgradeController;
    for (int i = 0; i < game::kGeneralUpgradeTypeCount; ++i) {
        const auto t = static_cast<GeneralUpgradeType>(i);
        if (!game::HasGeneralUpgradeCalculations(t) || !GUC::HasMoreLevels(t, 0.f)) continue;
        out.push_back({"general " + std::string(game::GeneralUpgradeTypeName(t)),
                       GUC::PaidInCash(t) ? Currency::Cash : Currency::Gems,
                       GUC::GetCostForCurrentPlusLevel(t, 0.f),
                       [t](SaveFileModel& r) {
                           if (float* level = GeneralLevel(r, t)) *level += 1.f;
                       },
                       [t] { return GUC::UpgradeGeneralOption(t); }});
        out.back().gemsPerSecond = GemsPerSecondAdded(t);
        out.back().generalUpgrade = i;
    }
}

// What a player does between purchases, free of charge: claims the gem bonus when it is ready,
// starts the overdrive as soon as its cooldown has run out, and feeds the furnaces whenever an
// element's collected pieces reach the requirement, into the furnace whose bonus adds more
// estimated income (the grinder furnace while the teeth hold the field back, else the material
// furnace).
void AddActions(std::vector<Purchase>& out) {
    if (game::AdController* ad = game::AdController::Instance; ad && ad->CanWatchGemAd())
        out.push_back({"claim gem bonus", Currency::Free, 0.0, {}, [] {
                           game::AdController* a = game::AdController::Instance;
                           if (!a || !a->CanWatchGemAd()) return false;
                           a->WatchBonusGemsAd();
                           return true;
                       }});
    if (game::OverDriveController* od = game::OverDriveController::Instance;
        od && od->CanStartOverDrive() && !od->IsOverDriveRunning())
        out.push_back({"start overdrive", Currency::Free, 0.0, {}, [] {
                           game::OverDriveController* o = game::OverDriveController::Instance;
                           if (!o || !o->CanStartOverDrive()) return false;
                           o->StartOverDrive();
                           return o->IsOverDriveRunning();
                       }});
    using MF = game::MaterialFurnanceController;
    using GF = game::GrinderFurnanceController;
    for (ElementType e : game::ElementHelper::GetElementsInOrder()) {
        const bool material = MF::CanRedeemMaterial(e), grinder = GF::CanRedeemMaterial(e);
        if (!material && !grinder) continue;
        // The income with one more feeding of `e` in a furnace, previewed on the record.
        auto incomeWith = [e](bool materialFurnance) {
            Purchase feed;
            feed.preview = [e, materialFurnance](SaveFileModel& r) {
                (materialFurnance ? r.MaterialFurnanceTimesUpgraded : r.GrinderFurnanceTimesUpgraded)[e] +=
                    1.0;
            };
            return EstimatedIncomeAfter(feed);
        };
        const double withMaterial = material ? incomeWith(true) : -1.0;
        const double withGrinder = grinder ? incomeWith(false) : -1.0;
        const std::string name(game::ElementHelper::String(e));
        if (withMaterial >= withGrinder)
            out.push_back({"feed material furnace " + name, Currency::Free, 0.0, {}, [e] {
                               return MF::RedeemMaterial(e);
                           }});
        else
            out.push_back({"feed grinder furnace " + name, Currency::Free, 0.0, {}, [e] {
                               return GF::RedeemGrinder(e);
                           }});
        break;  // one at a time: the next look at the shop sees the new counts
    }
}

}  // namespace

bool ParseStrategy(std::string_view name, Strategy& out) {
    if (name == "cheapest")
        out = Strategy::Cheapest;
    else if (name == "balanced")
        out = Strategy::Balanced;
    else if (name == "idle")
        out = Strategy::Idle;
    else
        return false;
    return true;
}

const char* StrategyName(Strategy s) {
    switch (s) {
        case Strategy::Cheapest:
            return "cheapest";
        case Strategy::Balanced:
            return "balanced";
        case Strategy::Idle:
            return "idle";
    }
    return "?";
}

void SetMeasuredGemDrops(double gemsPerSecond) {
    measuredGemDrops = std::isfinite(gemsPerSecond) ? std::max(0.0, gemsPerSecond) : 0.0;
}

std::vector<PurchaseSource>& PurchaseSources() {
    static std::vector<PurchaseSource> sources;
    return sources;
}

std::vector<Purchase> OpenPurchases() {
    std::vector<Purchase> out;
    if (!game::SaveGameController::GetSaveFile()) return out;
    AddElementUpgrades(out);
    AddUnlocks(out);
    AddGeneralUpgrades(out);
    AddActions(out);
    for (const PurchaseSource& source : PurchaseSources())
        if (source) source(out);
    return out;
}

double ContactsToGrind(double health5, double damagePerContact) {
    const double d = std::max(damagePerContact, 1e-300);
    double contacts = 0, pieces = 1;
    for (int size = 5; size >= 1; --size) {
        // A piece splits on the contact that takes its health below 0: health over damage,
        // rounded down, plus one. Counted without the rounding, so that every bit of damage
        // shows as a little gain (a player's sense of "harder" is not a staircase either).
        contacts += pieces * (health5 / (6 - size) / d + 1.0);
        pieces *= 3;
    }
    return contacts;
}

double DamagePerContact() {
    return LastingToothDamage() * static_cast<double>(pw::Time::fixedDeltaTime());
}

double EstimatedIncome() {
    using M = game::MaterialCalculations;
    using G = game::GrinderCalculations;
    const double offered = kPiecesOfAGroundBlock / std::max(0.05, static_cast<double>(M::SpawnSpeed()));
    const double health = std::max(1e-12, M::GetMaterialHealth(M::ElementType(), game::MaterialSize::Size5));
    const double passed =
        kOneToothPiecesPerSecond *
        std::pow(std::max(1.0, static_cast<double>(G::CurrentToothCount())), kTeethCountExponent) *
        std::pow(std::max(1e-6, static_cast<double>(G::SpinSpeed())) / kSweepSpin, kSpinExponent) *
        std::pow(std::max(1e-6, static_cast<double>(M::Gravity())) / kSweepFallSpeed, kFallSpeedExponent) *
        kContactsOfAGroundBlock / ContactsToGrind(health, DamagePerContact());
    const double piecesPerSecond = std::pow(std::pow(std::max(1e-300, offered), -kSmoothMinimumPower) +
                                                std::pow(std::max(1e-300, passed), -kSmoothMinimumPower),
                                            -1.0 / kSmoothMinimumPower);
    return piecesPerSecond * M::CashValue();
}

double EstimatedIncomeWithMaterial(game::ElementType material, double budget) {
    const HeldFurnaceBonuses held;
    Purchase p;
    p.preview = [material, budget](SaveFileModel& r) {
        game::MaterialSaveData& m = r.MaterialData[material];
        m.Unlocked = true;
        r.SelectedMaterialType = material;
        if (!game::MaterialData::GetMaterialData(material)) return;
        // The budget goes where the player would put it: level by level into whichever of cash
        // value, spawn time and fall speed adds most estimated income for its price, at the
        // game's prices. The preview runs on the live record, so the game's cost functions
        // read the levels bought so far.
        using MC = game::MaterialController;
        using M = game::MaterialCalculations;
        struct Level {
            bool open;
            double price;
            float* level;  // nullptr: the cash value level (a double)
        };
        // One level more (`by` 1) or less (-1) of `l`.
        auto add = [&m](const Level& l, int by) {
            if (l.level)
                *l.level += static_cast<float>(by);
            else
                m.CashValueLevel += by;
        };
        double left = budget;
        for (int i = 0; i < 600; ++i) {
            const double base = EstimatedIncome();
            const Level levels[] = {{!MC::IsCashValueDone(), M::CashValueCost(), nullptr},
                                    {!MC::IsSpawnSpeedDone(), M::SpawnSpeedCost(), &m.SpawnTimeLevel},
                                    {!MC::IsGravityDone(), M::GravityCost(), &m.GravityLevel}};
            int best = -1;
            double bestGain = 0;
            for (int k = 0; k < 3; ++k) {
                const Level& l = levels[k];
                if (!l.open || !(l.price <= left) || !(l.price > 0)) continue;
                add(l, 1);
                const double gain = (EstimatedIncome() - base) / l.price;
                add(l, -1);
                if (gain > bestGain) best = k, bestGain = gain;
            }
            if (best < 0) break;
            left -= levels[best].price;
            add(levels[best], 1);
        }
    };
    return MeasureAfter(p, &EstimatedIncome);
}

double EstimatedIncomeWithTeeth(game::ElementType teeth, double budget) {
    const HeldFurnaceBonuses held;
    Purchase p;
    p.preview = [teeth, budget](SaveFileModel& r) {
        game::GrinderSaveData& g = r.GrinderData[teeth];
        g.Unlocked = true;
        r.SelectedTeethType = teeth;
        const game::GrinderModel* t = game::GrinderData::GetMaterialData(teeth);
        if (!t) return;
        // The three upgrades cost alike (the game's price per level): the budget buys the
        // lowest of them, level by level.
        double left = budget;
        for (int i = 0; i < 3000; ++i) {
            double* levels[3] = {nullptr, nullptr, nullptr};
            double damage = g.CurrentTeethDamageLevel, count = g.CurrentTeethCountLevel, spin = g.SpinLevel;
            if (damage < t->MaxDamageLevel) levels[0] = &damage;
            if (count < t->MaxTeethLevel) levels[1] = &count;
            if (spin < t->MaxSpinLevel) levels[2] = &spin;
            double* lowest = nullptr;
            for (double* l : levels)
                if (l && (!lowest || *l < *lowest)) lowest = l;
            if (!lowest) break;
            const double price =
                game::GrinderCalculations::kUpgradePriceFactor * t->UnlockCost * (*lowest + 1.0);
            if (price > left) break;
            left -= price;
            *lowest += 1.0;
            g.CurrentTeethDamageLevel = static_cast<float>(damage);
            g.CurrentTeethCountLevel = static_cast<std::int32_t>(count);
            g.SpinLevel = static_cast<float>(spin);
        }
    };
    return MeasureAfter(p, &EstimatedIncome);
}

double MeasureAfter(const Purchase& p, const std::function<double()>& measure) {
    SaveFileModel* live = game::SaveGameController::GetSaveFile();
    if (!live || !p.preview) return measure();
    // The copy of the record lives on between calls, one per depth of nesting: assigning into it
    // reuses its map nodes, where a fresh copy allocates every entry of every map, and a step of
    // the formulas late in the game previews thousands of purchases.
    static std::vector<std::unique_ptr<SaveFileModel>> copies;
    static size_t depth = 0;
    if (copies.size() <= depth) copies.push_back(std::make_unique<SaveFileModel>());
    SaveFileModel& saved = *copies[depth];
    saved = *live;
    ++depth;
    p.preview(*live);
    const double after = measure();
    *live = saved;
    --depth;
    return after;
}

double EstimatedIncomeAfter(const Purchase& p) {
    return MeasureAfter(p, &EstimatedIncome);
}

double GrindingPower() {
    using G = game::GrinderCalculations;
    return LastingToothDamage() * static_cast<double>(G::CurrentToothCount()) *
           static_cast<double>(G::SpinSpeed());
}

bool MaterialOption::Blocked(double grindingPower, double now) const {
    return jammedAtPower > 0 && grindingPower < kMaterialRetryPowerFactor * jammedAtPower &&
           now - jammedAt < kMaterialRetrySeconds;
}

int ChooseMaterial(const std::vector<MaterialOption>& options, int current, double grindingPower,
                   double now) {
    int best = -1;
    for (size_t i = 0; i < options.size(); ++i) {
        const MaterialOption& o = options[i];
        if (o.Blocked(grindingPower, now) || !(o.income > 0)) continue;
        if (best < 0 || o.income > options[static_cast<size_t>(best)].income) best = static_cast<int>(i);
    }
    const bool currentUsable = current >= 0 && static_cast<size_t>(current) < options.size() &&
                               !options[static_cast<size_t>(current)].Blocked(grindingPower, now);
    if (!currentUsable) return best;
    if (best < 0 || best == current) return current;
    // Changing costs the blocks in the field and the time to upgrade the new one: only for a
    // clear gain.
    return options[static_cast<size_t>(best)].income >
                   kMaterialSwitchMargin * options[static_cast<size_t>(current)].income
               ? best
               : current;
}

namespace {

// The cash purchase of a strategy (gems and free actions aside).
Choice ChooseCash(Strategy s, const std::vector<Purchase>& purchases, const std::vector<double>& gains,
                  double cash, double income) {
    Choice best;

    if (s == Strategy::Cheapest) {
        double cheapest = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < purchases.size(); ++i) {
            const Purchase& p = purchases[i];
            if (p.currency == Currency::Cash && p.cost <= cash && p.cost < cheapest) {
                cheapest = p.cost;
                best.index = static_cast<int>(i);
            }
        }
        return best;
    }

    // Balanced (and idle): the soonest payback, counting the time to save up.
    const double rate = std::max(income, 1e-9);
    double bestScore = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < purchases.size(); ++i) {
        const Purchase& p = purchases[i];
        if (p.currency != Currency::Cash || !std::isfinite(p.cost)) continue;
        double gain = i < gains.size() ? gains[i] : 0.0;
        if (p.unlock) gain = std::max(gain, kUnlockMinimumGainShare * rate);
        if (!(gain > 0.0)) continue;
        const double score = std::max(0.0, p.cost - cash) / rate + p.cost / gain;
        if (score < bestScore) {
            bestScore = score;
            best.index = static_cast<int>(i);
        }
    }
    if (best.index >= 0) {
        const size_t i = static_cast<size_t>(best.index);
        best.wait = purchases[i].cost > cash;
        best.payback = bestScore - std::max(0.0, purchases[i].cost - cash) / rate;
    }
    return best;
}

// The score ChooseCash gives a cash purchase: seconds to save up for it plus seconds to pay its
// price back; infinite for one it would pass over.
// `cost`: the price of the level scored (the purchase's own by default).
double PaybackScore(const Purchase& p, double gain, double cash, double rate, double cost = NAN) {
    if (std::isnan(cost)) cost = p.cost;
    if (p.currency != Currency::Cash || !std::isfinite(cost)) return std::numeric_limits<double>::infinity();
    if (p.unlock) gain = std::max(gain, kUnlockMinimumGainShare * rate);
    if (!(gain > 0.0)) return std::numeric_limits<double>::infinity();
    return std::max(0.0, cost - cash) / rate + cost / gain;
}

// A run of levels of one general upgrade, bought in one step through the game's batch purchase.
struct Batch {
    GeneralUpgradeType type{};
    int levels = 0;
};

// The levels of the cash general upgrades (material value, teeth damage) that choosing one level
// at a time would buy, in that order, starting with `purchases[chosen]` (the balanced choice,
// affordable): at each level the one that pays back soonest, while that is one of them and
// affordable with what the levels before it left. Their gains are the model's on the live record
// with the levels planned before in place; the other purchases' gains are taken as they are now
// (`gains`: a level of material value scales every piece's cash and leaves their shares alone),
// then previewed afresh at the plan's last level, and the plan is cut back (halving) to the last
// level that still wins where that check fails (teeth damage moves what spawn time or teeth
// count add). An upgrade's levels stop where the game's batch price (at the price curve of the
// level the plan starts from) differs from the price of the level bought alone, so that the
// batches cost what the levels cost one by one. At most `most` levels in all.
std::vector<Batch> PlanGeneralLevels(const std::vector<Purchase>& purchases, const std::vector<double>& gains,
                                     size_t chosen, double measuredIncome, int most) {
    SaveFileModel* live = game::SaveGameController::GetSaveFile();
    struct Upgrade {
        size_t index;  // into purchases
        GeneralUpgradeType type;
        const game::GeneralUpgradeRow* row;
        float* level;
        float start;
        int planned = 0;
    };
    std::vector<Upgrade> ups;
    size_t chosenUp = 0;
    for (size_t i = 0; live && i < purchases.size(); ++i) {
        const Purchase& p = purchases[i];
        if (p.generalUpgrade < 0 || p.currency != Currency::Cash) continue;
        const auto t = static_cast<GeneralUpgradeType>(p.generalUpgrade);
        const game::GeneralUpgradeRow* row = game::GeneralUpgradeTable::Find(t);
        if (!row || row->currency != game::UpgradeCurrency::Cash ||
            row->cost != game::UpgradeCostCurve::CashPower)
            continue;
        float* level = GeneralLevel(*live, t);
        if (!level) continue;
        if (i == chosen) chosenUp = ups.size();
        ups.push_back({i, t, row, level, *level});
    }
    std::vector<Batch> plan;
    if (ups.empty() || ups[chosenUp].index != chosen) return plan;
    // Nothing planned or previewed here feeds a furnace or buys a furnace level.
    const HeldFurnaceBonuses held;
    const double cash = game::SaveGameController::GetCurrentCash();
    const double income0 = measuredIncome > 0.0 ? measuredIncome : EstimatedIncome();
    auto place = [&](const std::vector<int>& counts) {
        for (size_t u = 0; u < ups.size(); ++u) *ups[u].level = ups[u].start + static_cast<float>(counts[u]);
    };
    // Per planned level: which upgrade, the levels planned before it, the estimate before it, the
    // cash left before it, its score.
    struct Step {
        size_t up;
        std::vector<int> counts;
        double estimate, left, score;
    };
    std::vector<Step> steps;
    std::vector<int> counts(ups.size(), 0);
    double estimate = EstimatedIncome(), spent = 0.0;
    // The other purchases' score for `left` cash at `income`, their gains `others` (scaled to it).
    auto bestOther = [&](const std::vector<double>& others, bool scale, double left, double income,
                         size_t& at) {
        const double rate = std::max(income, 1e-9);
        double best = std::numeric_limits<double>::infinity();
        at = purchases.size();
        for (size_t i = 0; i < purchases.size(); ++i) {
            bool general = false;
            for (const Upgrade& u : ups) general = general || u.index == i;
            if (general) continue;
            const double sc =
                PaybackScore(purchases[i], others[i] * (scale ? income / income0 : 1.0), left, rate);
            if (sc < best) best = sc, at = i;
        }
        return best;
    };
    // ChooseCash keeps the first of equal scores.
    auto beats = [](double score, size_t i, double other, size_t j) {
        return score < other || (score == other && i < j);
    };
    for (int k = 0; k < most; ++k) {
        const double left = cash - spent;
        const double income = measuredIncome > 0.0 ? measuredIncome : estimate;
        const double rate = std::max(income, 1e-9);
        size_t best = ups.size();
        double bestScore = std::numeric_limits<double>::infinity(), bestPrice = 0, bestAfter = 0;
        bool bestAffordable = false;
        for (size_t u = 0; u < ups.size(); ++u) {
            const Upgrade& up = ups[u];
            const auto n = static_cast<float>(counts[u]);
            if (!game::GeneralUpgradeController::HasMoreLevels(up.type, n)) continue;
            const double price = game::GeneralUpgradeTable::Cost(*up.row, up.start, n);
            if (price != game::GeneralUpgradeTable::Cost(*up.row, up.start + n, 0.0f)) continue;
            *up.level = up.start + n + 1.0f;
            const double after = EstimatedIncome();
            *up.level = up.start + n;
            const double score =
                PaybackScore(purchases[up.index], estimate > 0.0 ? income * (after / estimate - 1.0) : 0.0,
                             left, rate, price);
            if (best == ups.size() || beats(score, up.index, bestScore, ups[best].index))
                best = u, bestScore = score, bestPrice = price, bestAfter = after,
                bestAffordable = price <= left;
        }
        if (best == ups.size() || !bestAffordable || !std::isfinite(bestScore)) break;
        if (k == 0 && best != chosenUp) break;  // the choice is made with the previews
        if (k > 0) {
            size_t at = 0;
            const double other = bestOther(gains, true, left, income, at);
            if (!beats(bestScore, ups[best].index, other, at)) break;
        }
        steps.push_back({best, counts, estimate, left, bestScore});
        spent += bestPrice;
        estimate = bestAfter;
        ++counts[best];
        *ups[best].level = ups[best].start + static_cast<float>(counts[best]);
    }
    // Step k still wins against the other purchases previewed afresh with the levels before it.
    auto winsAfresh = [&](size_t k) {
        const Step& st = steps[k];
        place(st.counts);
        const double income = measuredIncome > 0.0 ? measuredIncome : st.estimate;
        std::vector<double> others(purchases.size(), 0.0);
        for (size_t i = 0; i < purchases.size(); ++i)
            if (purchases[i].currency == Currency::Cash && st.estimate > 0.0)
                others[i] = income * (EstimatedIncomeAfter(purchases[i]) / st.estimate - 1.0);
        size_t at = 0;
        const double other = bestOther(others, false, st.left, income, at);
        return beats(st.score, ups[st.up].index, other, at);
    };
    size_t n = steps.size();
    if (n > 1 && !winsAfresh(n - 1)) {
        // Step 0 wins (the choice); the last one does not: the last winning step between.
        size_t good = 0, bad = n - 1;
        while (bad - good > 1) {
            const size_t mid = good + (bad - good) / 2;
            (winsAfresh(mid) ? good : bad) = mid;
        }
        n = good + 1;
    }
    place(std::vector<int>(ups.size(), 0));
    for (size_t k = 0; k < n; ++k) {
        if (plan.empty() || plan.back().type != ups[steps[k].up].type)
            plan.push_back({ups[steps[k].up].type, 0});
        ++plan.back().levels;
    }
    return plan;
}

}  // namespace

Choice ChoosePurchase(Strategy s, const std::vector<Purchase>& purchases, const std::vector<double>& gains,
                      double cash, double gems, double income) {
    // Rewards and free actions first.
    for (size_t i = 0; i < purchases.size(); ++i)
        if (purchases[i].currency == Currency::Free) return {static_cast<int>(i), false};
    // Gems: cheapest takes the cheapest affordable gem purchase; balanced (and idle) one that
    // earns gems when it pays back soon enough, else the one that adds most cash per second per
    // gem, saving gems while the chosen one is beyond the wallet, and spends nothing on gem
    // purchases that add neither.
    double bestGem = s == Strategy::Cheapest ? std::numeric_limits<double>::infinity() : 0.0;
    int gemChoice = -1;
    // Balanced (and idle) first: the gem purchase that earns gems and pays its price back
    // soonest, when that is within kGemPaybackSeconds; saved up for like any gem purchase.
    if (s != Strategy::Cheapest) {
        double soonest = kGemPaybackSeconds;
        for (size_t i = 0; i < purchases.size(); ++i) {
            const Purchase& p = purchases[i];
            if (p.currency != Currency::Gems || !(p.gemsPerSecond > 0.0)) continue;
            const double payback = p.cost / p.gemsPerSecond;
            if (payback <= soonest) soonest = payback, gemChoice = static_cast<int>(i);
        }
        if (gemChoice >= 0)
            return purchases[static_cast<size_t>(gemChoice)].cost <= gems
                       ? Choice{gemChoice, false}
                       : ChooseCash(s, purchases, gains, cash, income);
    }
    for (size_t i = 0; i < purchases.size(); ++i) {
        const Purchase& p = purchases[i];
        if (p.currency != Currency::Gems) continue;
        if (s == Strategy::Cheapest) {
            if (p.cost <= gems && p.cost < bestGem) bestGem = p.cost, gemChoice = static_cast<int>(i);
            continue;
        }
        const double gain = i < gains.size() ? gains[i] : 0.0;
        if (gain > 0.0 && p.cost > 0.0 && gain / p.cost > bestGem)
            bestGem = gain / p.cost, gemChoice = static_cast<int>(i);
    }
    if (gemChoice >= 0 && purchases[static_cast<size_t>(gemChoice)].cost <= gems) return {gemChoice, false};
    return ChooseCash(s, purchases, gains, cash, income);
}

int MakePurchases(Strategy s, int limit, double measuredIncome,
                  const std::function<bool(const Purchase&)>& allow, double* waitCost, double* payback) {
    int made = 0;
    if (waitCost) *waitCost = NAN;
    if (payback) *payback = NAN;
    while (made < limit) {
        std::vector<Purchase> purchases = OpenPurchases();
        if (allow) std::erase_if(purchases, [&](const Purchase& p) { return !allow(p); });
        std::vector<double> gains(purchases.size(), 0.0);
        // The model's shape with the measured scale: a purchase adds the share of today's
        // income that the model says it adds.
        const double estimate = EstimatedIncome();
        const double income = measuredIncome > 0.0 ? measuredIncome : estimate;
        if (s != Strategy::Cheapest && estimate > 0.0)
            for (size_t i = 0; i < purchases.size(); ++i)
                gains[i] = income * (EstimatedIncomeAfter(purchases[i]) / estimate - 1.0);
        const Choice c = ChoosePurchase(s, purchases, gains, game::SaveGameController::GetCurrentCash(),
                                        game::SaveGameController::GetCurrentGems(), income);
        if (payback) *payback = c.payback;
        if (c.index < 0 || c.wait) {
            if (waitCost && c.wait) {
                *waitCost = purchases[static_cast<size_t>(c.index)].cost;
            } else if (waitCost && s == Strategy::Cheapest) {
                for (const Purchase& p : purchases)
                    if (p.currency == Currency::Cash && !(p.cost >= *waitCost)) *waitCost = p.cost;
            }
            break;
        }
        const Purchase& chosen = purchases[static_cast<size_t>(c.index)];
        if (s != Strategy::Cheapest && chosen.generalUpgrade >= 0 && chosen.currency == Currency::Cash) {
            const std::vector<Batch> plan =
                PlanGeneralLevels(purchases, gains, static_cast<size_t>(c.index), measuredIncome,
                                  std::min(limit - made, game::UpgradeOptionPrefab::kMaxBatchLevels));
            if (!plan.empty() && !(plan.size() == 1 && plan[0].levels == 1)) {
                bool refused = false;
                for (const Batch& b : plan) {
                    const bool bought = b.levels == 1
                                            ? game::GeneralUpgradeController::UpgradeGeneralOption(b.type)
                                            : game::GeneralUpgradeController::UpgradeGeneralOption(
                                                  b.type, static_cast<float>(b.levels - 1));
                    if (!bought) {
                        refused = true;
                        break;
                    }
                    made += b.levels;
                }
                if (refused) break;
                continue;
            }
        }
        if (!chosen.buy()) break;
        ++made;
    }
    return made;
}

}  // namespace sim
