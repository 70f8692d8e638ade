#include "persistence/SaveFileRepair.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "balance/GrinderData.h"
#include "balance/IncreaseBombSpawnChanceCalculations.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/IncreaseGemTeethDamageCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/MaterialData.h"

namespace game {
namespace {

// Seventeen significant digits tell any two doubles apart, so a value just past a limit does not
// print the same as the limit. The cost is that a float 0.1 shows as 0.10000000149011612.
template <class T>
std::string Text(T value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

class Repairer {
public:
    explicit Repairer(std::vector<std::string>* notes) : notes_(notes) {}

    // Into [low, high]; a non-finite value becomes `fallback`.
    template <class T>
    void Range(T& value, T low, T high, T fallback, const std::string& field) {
        T repaired = value;
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value)) {
                Note(field, Text(value) + " is not a number; set to " + Text(fallback));
                value = fallback;
                return;
            }
        }
        if (value < low) repaired = low;
        if (value > high) repaired = high;
        if (repaired == value) return;
        Note(field, Text(value) + " is " + (value < low ? "below " + Text(low) : "above " + Text(high)) +
                        "; set to " + Text(repaired));
        value = repaired;
    }

    // 0 or more, any size; non-finite becomes the default.
    template <class T>
    void NonNegative(T& value, T fallback, const std::string& field) {
        Range(value, T(0), std::numeric_limits<T>::max(), fallback, field);
    }

    // Any finite value (counters that refunds may lower below 0).
    void Finite(double& value, const std::string& field) {
        // Uses lowest(), since min() for a double is the smallest positive normal value and would
        // push negative counters above 0.
        Range(value, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, field);
    }

    template <class T>
    void Level(T& value, double max, const std::string& field) {
        const T high = max >= static_cast<double>(std::numeric_limits<T>::max())
                           ? std::numeric_limits<T>::max()
                           : static_cast<T>(max);
        Range(value, T(0), high, T(0), field);
    }

private:
    void Note(const std::string& field, const std::string& what) {
        if (notes_) notes_->push_back(field + ": " + what);
    }

    // Not owned; may be null.
    std::vector<std::string>* notes_;
};

std::string Key(ElementType element) {
    return std::string(ElementTypeName(element));
}

}  // namespace

void RepairLoadedValues(SaveFileModel& r, std::vector<std::string>* notes) {
    Repairer fix(notes);
    const SaveFileModel defaults;

    fix.NonNegative(r.TotalTimePlayed, 0.0f, "TotalTimePlayed");
    fix.Range(r.SoundVolume, 0.0f, 1.0f, defaults.SoundVolume, "SoundVolume");
    fix.Range(r.MusicVolume, 0.0f, 1.0f, defaults.MusicVolume, "MusicVolume");
    fix.NonNegative(r.TimeTillAskForReviewInSeconds, defaults.TimeTillAskForReviewInSeconds,
                    "TimeTillAskForReviewInSeconds");
    fix.NonNegative(r.CurrentCash, 0.0, "CurrentCash");
    fix.NonNegative(r.CurrentGems, 0.0, "CurrentGems");

    if (r.StatsModel) {
        StatsModel& s = *r.StatsModel;
        fix.NonNegative(s.TotalMaterialsCrushed, 0.0, "StatsModel.TotalMaterialsCrushed");
        fix.NonNegative(s.TotalMoneyMade, 0.0, "StatsModel.TotalMoneyMade");
        fix.Finite(s.TotalMoneySpent, "StatsModel.TotalMoneySpent");
        fix.NonNegative(s.TotalGemsEarned, 0.0, "StatsModel.TotalGemsEarned");
        fix.Finite(s.TotalGemsSpent, "StatsModel.TotalGemsSpent");
        fix.NonNegative(s.TotalMaterialsFurnaced, 0.0, "StatsModel.TotalMaterialsFurnaced");
        fix.NonNegative(s.TotalBombsUsed, 0.0, "StatsModel.TotalBombsUsed");
        fix.NonNegative(s.TotalOverDriveUsed, 0.0, "StatsModel.TotalOverDriveUsed");
    }
    if (r.OverDriveModel) {
        OverDriveModel& o = *r.OverDriveModel;
        const OverDriveModel d;
        fix.NonNegative(o.CooldownSecondReductionLevel, 0.0f, "OverDriveModel.CooldownSecondReductionLevel");
        fix.NonNegative(o.TeethDamageMultiplierLevel, 0.0f, "OverDriveModel.TeethDamageMultiplierLevel");
        fix.NonNegative(o.OverdriveCooldownTime, d.OverdriveCooldownTime,
                        "OverDriveModel.OverdriveCooldownTime");
    }
    if (r.GeneralUpgradeModel) {
        GeneralUpgradeModel& g = *r.GeneralUpgradeModel;
        constexpr double kNoLimit = std::numeric_limits<double>::max();
        fix.Level(g.OfflineGemsLevel, IncreaseOfflineGemsCalculations::MaxLevel,
                  "GeneralUpgradeModel.OfflineGemsLevel");
        fix.Level(g.IncreaseBombChanceLevel, IncreaseBombSpawnChanceCalculations::MaxLevel,
                  "GeneralUpgradeModel.IncreaseBombChanceLevel");
        fix.Level(g.IncreaseGemChanceLevel, IncreaseGemChanceCalculations::MaxLevel,
                  "GeneralUpgradeModel.IncreaseGemChanceLevel");
        fix.Level(g.IncreaseTeethDamageLevel, kNoLimit, "GeneralUpgradeModel.IncreaseTeethDamageLevel");
        fix.Level(g.IncreaseGemTeethDamageLevel, IncreaseGemTeethDamageCalculations::MaxLevel,
                  "GeneralUpgradeModel.IncreaseGemTeethDamageLevel");
        fix.Level(g.IncreaseMaterialValueLevel, kNoLimit, "GeneralUpgradeModel.IncreaseMaterialValueLevel");
        // The furnace limits are set up by the furnaces at run time; only the sign is known here.
        fix.Level(g.IncreaseMaterialFurnanceValueLevel, kNoLimit,
                  "GeneralUpgradeModel.IncreaseMaterialFurnanceValueLevel");
        fix.Level(g.IncreaseGrinderFurnanceValueLevel, kNoLimit,
                  "GeneralUpgradeModel.IncreaseGrinderFurnanceValueLevel");
    }
    if (r.AdDataModel) {
        fix.NonNegative(r.AdDataModel->BonusDamageSecondsRemaining, 0.0f,
                        "AdDataModel.BonusDamageSecondsRemaining");
        fix.NonNegative(r.AdDataModel->BonusGemsSecondsRemaining, 0.0f,
                        "AdDataModel.BonusGemsSecondsRemaining");
    }

    for (auto& [element, m] : r.MaterialData) {
        const std::string at = "MaterialData." + Key(element) + ".";
        const MaterialModel* row = MaterialData::GetMaterialData(element);
        if (!row) continue;
        fix.Level(m.CashValueLevel, row->MaxCashValueLevel, at + "CashValueLevel");
        fix.Level(m.SpawnTimeLevel, row->MaxSpawnTimeReductionLevel, at + "SpawnTimeLevel");
        fix.Level(m.GravityLevel, row->GravityMaxLevel, at + "GravityLevel");
    }
    for (auto& [element, g] : r.GrinderData) {
        const std::string at = "GrinderData." + Key(element) + ".";
        const GrinderModel* row = GrinderData::GetMaterialData(element);
        if (!row) continue;
        fix.Level(g.CurrentTeethDamageLevel, row->MaxDamageLevel, at + "CurrentTeethDamageLevel");
        fix.Level(g.CurrentTeethCountLevel, row->MaxTeethLevel, at + "CurrentTeethCountLevel");
        fix.Level(g.SpinLevel, row->MaxSpinLevel, at + "SpinLevel");
    }
    for (auto* map :
         {&r.ElementsCollected, &r.MaterialFurnanceTimesUpgraded, &r.GrinderFurnanceTimesUpgraded}) {
        const char* name = map == &r.ElementsCollected               ? "ElementsCollected."
                           : map == &r.MaterialFurnanceTimesUpgraded ? "MaterialFurnanceTimesUpgraded."
                                                                     : "GrinderFurnanceTimesUpgraded.";
        for (auto& [element, amount] : *map) fix.NonNegative(amount, 0.0, name + Key(element));
    }
}

}  // namespace game
