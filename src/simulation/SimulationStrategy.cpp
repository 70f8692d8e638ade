#include "simulation/SimulationStrategy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "balance/ElementHelper.h"
#include "balance/GeneralUpgradeType.h"
#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "persistence/SaveGameController.h"
#include "playfield/MaterialController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"

namespace sim {
namespace {

using game::ElementType;
using game::GeneralUpgradeType;
using game::SaveFileModel;

// The income model. A Size5 block breaks into 3 Size4 pieces, and so on down to 243 of the
// smallest size; every piece that reaches the collector pays the block's cash value. Only the
// ratios of the model's results are used (a purchase's share of the income), so its constants
// shape the choice between spawning and grinding upgrades rather than the figures.
constexpr double kPiecesOfAGroundBlock = 243.0;
// Health of all generations of a block over the health of the block itself:
// 1 + 3/2 + 9/3 + 27/4 + 81/5.
constexpr double kHealthOfAllPieces = 28.45;
constexpr double kGrinders = 2.0;
constexpr double kPhysicsStep = 0.02;     // seconds; a tooth contact takes damage x step
constexpr double kBlocksInContact = 3.0;  // pieces a grinder works on at once, roughly
// An unlock is worth at least this share of the current income per second: it opens a new
// element's upgrades, which the one-step preview cannot see.
constexpr double kUnlockMinimumGainShare = 0.25;

float* GeneralLevel(SaveFileModel& r, GeneralUpgradeType t) {
    if (!r.GeneralUpgradeModel) r.GeneralUpgradeModel = game::GeneralUpgradeModel{};
    game::GeneralUpgradeModel& g = *r.GeneralUpgradeModel;
    switch (t) {
        case GeneralUpgradeType::IncreaseBombChance:
            return &g.IncreaseBombChanceLevel;
        case GeneralUpgradeType::IncreaseGemChance:
            return &g.IncreaseGemChanceLevel;
        case GeneralUpgradeType::IncreaseTeethDamage:
            return &g.IncreaseTeethDamageLevel;
        case GeneralUpgradeType::IncreaseMaterialValue:
            return &g.IncreaseMaterialValueLevel;
        case GeneralUpgradeType::IncreaseTeethDamageGemCost:
            return &g.IncreaseGemTeethDamageLevel;
        case GeneralUpgradeType::IncreaseMaterialFurnaceValue:
            return &g.IncreaseMaterialFurnanceValueLevel;
        case GeneralUpgradeType::IncreaseGrinderFurnaceValue:
            return &g.IncreaseGrinderFurnanceValueLevel;
        case GeneralUpgradeType::IncreaseOfflineGems:
            return &g.OfflineGemsLevel;
        default:
            return nullptr;
    }
}

bool PaidInCash(GeneralUpgradeType t) {
    return t == GeneralUpgradeType::IncreaseTeethDamage || t == GeneralUpgradeType::IncreaseMaterialValue;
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

void AddGeneralUpgrades(std::vector<Purchase>& out) {
    using GUC = game::GeneralUpgradeController;
    for (int i = 0; i < game::kGeneralUpgradeTypeCount; ++i) {
        const auto t = static_cast<GeneralUpgradeType>(i);
        if (!game::HasGeneralUpgradeCalculations(t) || !GUC::HasMoreLevels(t, 0.f)) continue;
        out.push_back({"general " + std::string(game::GeneralUpgradeTypeName(t)),
                       PaidInCash(t) ? Currency::Cash : Currency::Gems,
                       GUC::GetCostForCurrentPlusLevel(t, 0.f),
                       [t](SaveFileModel& r) {
                           if (float* level = GeneralLevel(r, t)) *level += 1.f;
                       },
                       [t] { return GUC::UpgradeGeneralOption(t); }});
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
    for (const PurchaseSource& source : PurchaseSources())
        if (source) source(out);
    return out;
}

double EstimatedIncome() {
    using M = game::MaterialCalculations;
    using G = game::GrinderCalculations;
    const double spawnRate = 1.0 / std::max(0.05, static_cast<double>(M::SpawnSpeed()));
    const double health = std::max(1e-12, M::GetMaterialHealth(M::ElementType(), game::MaterialSize::Size5));
    const double contactsPerSecond = static_cast<double>(G::CurrentToothCount()) *
                                     std::max(0.0, static_cast<double>(G::SpinSpeed())) / 360.0;
    const double damagePerSecond =
        G::ToothDamage() * kPhysicsStep * contactsPerSecond * kGrinders * kBlocksInContact;
    const double grindRate =
        damagePerSecond / (kHealthOfAllPieces * health);  // blocks ground fully per second
    // Blocks reach the collector only as pieces: the field pays at the pace of the slower of
    // spawning and grinding (a smooth minimum of the two).
    const double blocksPerSecond = spawnRate * grindRate / std::max(1e-300, spawnRate + grindRate);
    return blocksPerSecond * M::CashValue() * kPiecesOfAGroundBlock;
}

double MeasureAfter(const Purchase& p, const std::function<double()>& measure) {
    SaveFileModel* live = game::SaveGameController::GetSaveFile();
    if (!live || !p.preview) return measure();
    const SaveFileModel saved = *live;
    p.preview(*live);
    const double after = measure();
    *live = saved;
    return after;
}

double EstimatedIncomeAfter(const Purchase& p) {
    return MeasureAfter(p, &EstimatedIncome);
}

double GrindingPower() {
    using G = game::GrinderCalculations;
    return G::ToothDamage() * static_cast<double>(G::CurrentToothCount()) *
           static_cast<double>(G::SpinSpeed());
}

Choice ChoosePurchase(Strategy s, const std::vector<Purchase>& purchases, const std::vector<double>& gains,
                      double cash, double gems, double income) {
    Choice best;
    // Rewards first, then gems on the cheapest gem purchase.
    double bestGemCost = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < purchases.size(); ++i) {
        const Purchase& p = purchases[i];
        if (p.currency == Currency::Free) return {static_cast<int>(i), false};
        if (p.currency == Currency::Gems && p.cost <= gems && p.cost < bestGemCost) {
            bestGemCost = p.cost;
            best.index = static_cast<int>(i);
        }
    }
    if (best.index >= 0) return best;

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
    if (best.index >= 0) best.wait = purchases[static_cast<size_t>(best.index)].cost > cash;
    return best;
}

int MakePurchases(Strategy s, int limit, double measuredIncome,
                  const std::function<bool(const Purchase&)>& allow) {
    int made = 0;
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
        if (c.index < 0 || c.wait) break;
        if (!purchases[static_cast<size_t>(c.index)].buy()) break;
        ++made;
    }
    return made;
}

}  // namespace sim
