#include "simulation/Simulator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "balance/ElementHelper.h"
#include "balance/GrinderCalculations.h"
#include "balance/GrinderData.h"
#include "balance/IncreaseGemChanceCalculations.h"
#include "balance/IncreaseOfflineGemsCalculations.h"
#include "balance/MaterialCalculations.h"
#include "balance/MaterialData.h"
#include "interface/NextUnlockRow.h"
#include "interface/StatisticsPrefab.h"
#include "notices/AdController.h"
#include "persistence/SaveGameController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/ui/LineChart.h"
#include "playfield/GameController.h"
#include "playfield/MaterialController.h"
#include "progression/FurnanceController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"
#include "progression/OverDriveController.h"
#include "shell/GameSession.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using game::ElementType;
using game::SaveGameController;

constexpr double kRowSeconds = 60.0;
// A calibrated run longer than this keeps its timeline to kMaxRows rows.
constexpr double kLongRunSeconds = 3 * 86400.0;
constexpr double kMaxRows = 5000.0;
constexpr double kGemAverageSeconds = 600.0;
// Calibrated play: physics before a window's measurement (after a new material or teeth the
// field refills with the new blocks), the longest time between calibrations once something that
// changes the field was bought, the move of the estimated pieces a second that makes a batch of
// purchases a new state, and the longest step of the formulas.
constexpr double kSettleSeconds = 3.0;
constexpr double kSettleNewFieldSeconds = 10.0;
constexpr double kCalibrationEverySeconds = 6 * 3600.0;
constexpr double kCalibrationMove = 1.2;
// A window stops early once its income is steady: after at least kMinWindowSeconds (and two
// spawn intervals), when the cash a second of its first and second halves differ by at most
// kSteadyShare of their mean. A steady field's cash over 12 s strays 15-20 % from its mean (and
// a 6 s window's halves agree by chance more often than they measure the same rate); what a
// window measures stands until the next one, often for hours.
constexpr double kMinWindowSeconds = 12.0;
// The overdrive multiplies the tooth damage by five: the most its thirty seconds pay over the
// steady income, as the formulas count it.
constexpr double kBoostMostFactor = 5.0;
// An overdrive measured on physics stands for the overdrives of other fields this long.
constexpr double kBoostRecentSeconds = 86400.0;
// The longest step of the formulas while the field pays nothing.
constexpr double kZeroStepSeconds = 10.0;
constexpr double kSteadyShare = 0.08;
// The field's state is remembered by the tooth damage in steps of this ratio (below the
// material's Size5 health; at or above it every contact splits any piece, whatever the damage).
constexpr double kDamageStepRatio = 1.05;
// Early on purchases change the field by more than the model sees: a batch of purchases is
// measured after a tenth of the game time so far (at least a minute, at most six hours).
constexpr double kCalibrationShareOfTime = 0.1;
constexpr double kCalibrationMinGapSeconds = 60.0;
constexpr double kMaxFormulaStep = 300.0;
// Calibrated play: the shop is looked at again after this share of the payback time of the
// purchase the player stopped at and after this share of the game time so far (a player looks
// less often as the levels grow many), at most kMaxLookSeconds and at least the decision time:
// for the first hours of a game the decision time.
constexpr double kLookShareOfPayback = 0.01;
constexpr double kLookShareOfTime = 1e-4;
constexpr double kMaxLookSeconds = 60.0;
// An element further off than this at the final income counts as not reached.
constexpr double kEstimateHorizonSeconds = 100 * 365 * 86400.0;
constexpr double kReminderSeconds = 24 * 3600.0;  // the offline reminder is due a day after leaving
constexpr double kOnlineSeconds = 60.0;           // idle: one minute per visit
// Levels bought at one look at most (batches count each level).
constexpr int kPurchasesPerLook = 100000;
constexpr int kMilestones[] = {5, 10, 20, 54};
// A material whose blocks the teeth cannot grind jams the field: after this long without
// income the player clears the field and changes the material.
constexpr double kJamSeconds = 120.0;
// Game seconds between two thoughts about the material to grind.
constexpr double kMaterialChoiceSeconds = 60.0;
// The player judges a material by what it would earn after this long of upgrading it.
constexpr double kPlanSeconds = 600.0;
// A new material earning at most this share of the last one's income after kPlanSeconds has
// half jammed the field.
constexpr double kPartlyJammedShare = 0.25;

// The automatic player's material: every minute it grinds the unlocked material with the best
// estimated income for the teeth it has now (ChooseMaterial), so a harder material that pays
// more is taken up again as soon as the teeth can grind it. A material that jams the field is
// held back until the teeth grind twice as hard or half an hour has passed; the player then
// tries it again. It unlocks a material only when it would grind that one, and teeth only when
// they would earn more than the upgraded old ones after a while of upgrading them.
struct MaterialPlayer {
    struct Jam {
        double power = 0, at = 0;
    };
    std::map<int, Jam> jams;  // element -> the last jam it caused
    int current = -1;
    double selectedAt = 0, quietSince = -1, nextChoice = 0;
    double incomeBefore = 0;  // cash per second measured when the selected material was chosen
    double lastMeasured = 0;
    long long switches = 0, jamCount = 0;
    // Calibrated play: a material unlock is judged once per element, selection and instant of
    // game time. One step of the formulas asks for it at every purchase of a look and at every
    // price it checks; each judgement tries hundreds of levels of two materials.
    bool judgeOncePerInstant = false;
    struct Judged {
        int element = -1, selected = -1;
        double at = -1;
        bool allowed = false;
    };
    mutable Judged judged;

    static double Budget(double income) {
        return SaveGameController::GetCurrentCash() + std::max(0.0, income) * kPlanSeconds;
    }
    MaterialOption Option(int element, double budget) const {
        MaterialOption o;
        o.element = element;
        o.income = EstimatedIncomeWithMaterial(static_cast<ElementType>(element), budget);
        if (const auto j = jams.find(element); j != jams.end())
            o.jammedAtPower = j->second.power, o.jammedAt = j->second.at;
        return o;
    }
    bool Allows(const Purchase& p, double income, double now) const {
        if (p.materialElement >= 0) {
            // Only a material it would change to: one that out-earns the selected one once the
            // budget left after the unlock has gone into it.
            const double budget = Budget(income);
            const int selected = static_cast<int>(SaveGameController::GetSelectedMaterialType());
            if (judgeOncePerInstant && judged.element == p.materialElement && judged.selected == selected &&
                judged.at == now)
                return judged.allowed;
            const std::vector<MaterialOption> options = {Option(selected, budget),
                                                         Option(p.materialElement, budget - p.cost)};
            const bool allowed = ChooseMaterial(options, 0, GrindingPower(), now) == 1;
            if (judgeOncePerInstant) judged = {p.materialElement, selected, now, allowed};
            return allowed;
        }
        // New teeth start at level 0: taken once they would earn more than the upgraded ones
        // after the budget left over has gone into their upgrades, or once the old ones have
        // nothing left to upgrade.
        if (p.teethElement >= 0)
            return EstimatedIncomeWithTeeth(static_cast<ElementType>(p.teethElement),
                                            Budget(income) - p.cost) >= EstimatedIncome() ||
                   (game::GrinderController::IsDamageFinished() &&
                    game::GrinderController::IsTeethFinished() && game::GrinderController::IsSpinFinished());
        return true;
    }
    void Look(double now, double measured, double income) {
        const int selected = static_cast<int>(SaveGameController::GetSelectedMaterialType());
        if (selected != current) {
            current = selected;
            selectedAt = now;
            quietSince = -1;
            incomeBefore = lastMeasured;
        }
        lastMeasured = measured;
        bool jammed = false;
        if (measured > 0) {
            quietSince = -1;
            // Still earning, but a quarter or less of what the last material earned once the new
            // one has had its time to be upgraded: the field is half jammed; back off it.
            if (now - selectedAt >= kPlanSeconds && measured < kPartlyJammedShare * incomeBefore) {
                jams[selected] = {GrindingPower(), now};
                ++jamCount;
                jammed = true;
                incomeBefore = 0;  // once per change of material
            }
        } else {
            if (quietSince < 0) quietSince = now;
            if (now - selectedAt >= kJamSeconds && now - quietSince >= kJamSeconds) {
                jams[selected] = {GrindingPower(), now};
                ++jamCount;
                jammed = true;
                quietSince = now;  // one jam per two minutes without income
            }
        }
        // A choice waits out a running overdrive: its 30 seconds change the field.
        const game::OverDriveController* od = game::OverDriveController::Instance;
        if (od && od->IsOverDriveRunning() && !jammed) return;
        if (!jammed && now < nextChoice) return;
        nextChoice = now + kMaterialChoiceSeconds;
        const game::SaveFileModel* record = SaveGameController::GetSaveFile();
        if (!record) return;
        const double budget = Budget(income);
        // The elements first: estimating an option restores the record, maps and all.
        std::vector<int> unlocked;
        for (const auto& [e, m] : record->MaterialData)
            if (m.Unlocked) unlocked.push_back(static_cast<int>(e));
        std::vector<MaterialOption> options;
        int at = -1;
        for (int e : unlocked) {
            if (e == selected) at = static_cast<int>(options.size());
            options.push_back(Option(e, budget));
        }
        int choice = ChooseMaterial(options, at, GrindingPower(), now);
        if (choice < 0 && jammed) {
            // Nothing is free of a jam (new teeth at level 0): the softest unlocked material.
            double softest = 0;
            for (size_t i = 0; i < options.size(); ++i) {
                const double h = game::MaterialCalculations::GetMaterialHealth(
                    static_cast<ElementType>(options[i].element), game::MaterialSize::Size5);
                if (static_cast<int>(i) != at && (choice < 0 || h < softest))
                    choice = static_cast<int>(i), softest = h;
            }
        }
        if (choice < 0 || choice == at) return;
        // Blocks keep their element, so jammed ones would stay stuck on the teeth: change the
        // way the game's "clear materials on change" setting does, clearing the field.
        if (jammed && game::MaterialController::Instance)
            game::MaterialController::Instance->ClearMaterials();
        game::MaterialController::SetElement(
            static_cast<ElementType>(options[static_cast<size_t>(choice)].element));
        ++switches;
    }
};

// Element counts and levels of the live record for a row.
struct Row {
    double time = 0, cash = 0, gems = 0, cashPerSecond = 0;
    long long bodies = 0;
    int material = 0, teeth = 0, materialsUnlocked = 0, teethUnlocked = 0;
    double cashValueLevel = 0, spawnTimeLevel = 0, fallSpeedLevel = 0;
    double teethLevel = 0, damageLevel = 0, spinLevel = 0;
    double generalMaterialValue = 0, generalTeethDamage = 0, generalGemTeethDamage = 0, generalGemChance = 0,
           generalBombChance = 0;
    double materialFurnance = 0, grinderFurnance = 0;
    int damageLimited = 0;  // 1: tooth damage holds the income back, 0: the field's throughput
    int online = 1;
};

std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

template <class Map>
int Unlocked(const Map& m) {
    int n = 0;
    for (const auto& [e, entry] : m) n += entry.Unlocked ? 1 : 0;
    return n;
}

long long BodiesInField() {
    const game::MaterialController* mc = game::MaterialController::Instance;
    if (!mc) return 0;
    const auto& t = mc->pieces;
    return t.taken - t.collected - t.split - t.cleared - t.lost;
}

// `income`: the cash per second to write; NaN: the field's average of the last minute.
Row TakeRow(double time, bool online, double income = NAN) {
    Row r;
    r.time = time;
    r.online = online ? 1 : 0;
    const game::SaveFileModel* s = SaveGameController::GetSaveFile();
    if (!s) return r;
    r.cash = s->CurrentCash;
    r.gems = s->CurrentGems;
    r.cashPerSecond = !online                 ? 0.0
                      : std::isfinite(income) ? income
                      : game::MaterialController::Instance
                          ? game::MaterialController::Instance->GetAverageEarnings()
                          : 0.0;
    r.bodies = BodiesInField();
    r.material = static_cast<int>(s->SelectedMaterialType);
    r.teeth = static_cast<int>(s->SelectedTeethType);
    r.materialsUnlocked = Unlocked(s->MaterialData);
    r.teethUnlocked = Unlocked(s->GrinderData);
    if (auto m = s->MaterialData.find(s->SelectedMaterialType); m != s->MaterialData.end()) {
        r.cashValueLevel = m->second.CashValueLevel;
        r.spawnTimeLevel = m->second.SpawnTimeLevel;
        r.fallSpeedLevel = m->second.GravityLevel;
    }
    if (auto g = s->GrinderData.find(s->SelectedTeethType); g != s->GrinderData.end()) {
        r.teethLevel = g->second.CurrentTeethCountLevel;
        r.damageLevel = g->second.CurrentTeethDamageLevel;
        r.spinLevel = g->second.SpinLevel;
    }
    const game::GeneralUpgradeModel gu = s->GeneralUpgradeModel.value_or(game::GeneralUpgradeModel{});
    r.generalMaterialValue = gu.IncreaseMaterialValueLevel;
    r.generalTeethDamage = gu.IncreaseTeethDamageLevel;
    r.generalGemTeethDamage = gu.IncreaseGemTeethDamageLevel;
    r.generalGemChance = gu.IncreaseGemChanceLevel;
    r.generalBombChance = gu.IncreaseBombChanceLevel;
    r.materialFurnance = game::MaterialFurnanceBonusPercent();
    r.grinderFurnance = game::GrinderFurnanceBonusPercent();
    r.damageLimited = game::NextUnlockRow::ToothDamageLimits() ? 1 : 0;
    return r;
}

std::string ElementName(int e) {
    return std::string(game::ElementHelper::String(static_cast<ElementType>(e)));
}

std::string RowText(const Row& r) {
    std::string line;
    const std::string fields[] = {
        Num(r.time),
        Num(r.cash),
        Num(r.gems),
        Num(r.cashPerSecond),
        std::to_string(r.bodies),
        ElementName(r.material),
        ElementName(r.teeth),
        std::to_string(r.materialsUnlocked),
        std::to_string(r.teethUnlocked),
        Num(r.cashValueLevel),
        Num(r.spawnTimeLevel),
        Num(r.fallSpeedLevel),
        Num(r.teethLevel),
        Num(r.damageLevel),
        Num(r.spinLevel),
        Num(r.generalMaterialValue),
        Num(r.generalTeethDamage),
        Num(r.generalGemTeethDamage),
        Num(r.generalGemChance),
        Num(r.generalBombChance),
        Num(r.materialFurnance),
        Num(r.grinderFurnance),
        r.damageLimited ? "tooth damage" : "throughput",
        std::to_string(r.online),
    };
    for (const std::string& f : fields) {
        if (!line.empty()) line += ',';
        line += f;
    }
    return line + "\n";
}

struct UnlockTimes {
    std::map<int, double> material, teeth;  // element -> game seconds
    void Note(double time) {
        const game::SaveFileModel* s = SaveGameController::GetSaveFile();
        if (!s) return;
        for (const auto& [e, m] : s->MaterialData)
            if (m.Unlocked) material.emplace(static_cast<int>(e), time);
        for (const auto& [e, g] : s->GrinderData)
            if (g.Unlocked) teeth.emplace(static_cast<int>(e), time);
    }
    // Unlocks of a role per hour over the last `window` seconds before `end`.
    static double PerHour(const std::map<int, double>& times, double end, double window) {
        int n = 0;
        for (const auto& [e, s] : times) n += s > end - window && s <= end ? 1 : 0;
        return n / (window / 3600.0);
    }
    // When the `n`th element of a role would be unlocked, estimated from the formulas and the
    // measured income: the time played, plus the unlock prices of the elements still locked up
    // to the `n`th over the cash a second measured at the end. Income keeps growing with the
    // upgrades that come in between, which also cost, so this is the pace of today's field, not
    // a forecast. NaN ("not reached") past kEstimateHorizonSeconds or without income.
    static double AtFinalIncome(const std::map<int, double>& times, int n, bool material, double played,
                                double income) {
        std::vector<double> t;
        for (const auto& [e, s] : times) t.push_back(s);
        std::sort(t.begin(), t.end());
        if (n >= 1 && static_cast<size_t>(n) <= t.size()) return t[static_cast<size_t>(n) - 1];
        if (!(income > 0)) return NAN;
        double cost = 0;
        int counted = static_cast<int>(t.size());
        for (ElementType e : game::ElementHelper::GetElementsInOrder()) {
            if (counted >= n) break;
            if (times.count(static_cast<int>(e))) continue;
            const game::MaterialModel* m = material ? game::MaterialData::GetMaterialData(e) : nullptr;
            const game::GrinderModel* g = material ? nullptr : game::GrinderData::GetMaterialData(e);
            cost += m ? m->UnlockCost : g ? g->UnlockCost : 0.0;
            ++counted;
        }
        if (counted < n) return NAN;
        const double at = played + cost / income;
        return at <= kEstimateHorizonSeconds ? at : NAN;
    }
    // Game time at which `n` elements of a role were unlocked; NaN when not reached.
    static double Nth(const std::map<int, double>& times, int n) {
        std::vector<double> t;
        for (const auto& [e, s] : times) t.push_back(s);
        std::sort(t.begin(), t.end());
        return n >= 1 && static_cast<size_t>(n) <= t.size() ? t[static_cast<size_t>(n) - 1] : NAN;
    }
};

// stages.txt: the run cut where a new material was unlocked. For each stage: when it began and
// how long it lasted, the material and teeth ground at its end, the median income online and
// how much of the stage tooth damage held the income back (the rest: the field's throughput).
std::string StagesText(const std::vector<Row>& rows) {
    std::string text =
        "materials  from         lasted       material at the end  teeth at the end  median cash/s  "
        "limited by tooth damage\n";
    size_t i = 0;
    while (i < rows.size()) {
        size_t j = i;
        while (j < rows.size() && rows[j].materialsUnlocked == rows[i].materialsUnlocked) ++j;
        std::vector<double> income;
        int damage = 0, online = 0;
        for (size_t k = i; k < j; ++k) {
            if (!rows[k].online) continue;
            ++online;
            income.push_back(rows[k].cashPerSecond);
            damage += rows[k].damageLimited;
        }
        std::sort(income.begin(), income.end());
        const double end = j < rows.size() ? rows[j].time : rows.back().time;
        char line[256];
        std::snprintf(
            line, sizeof line, "%-10d %-12s %-12s %-20s %-17s %-14.4g %.0f %%\n", rows[i].materialsUnlocked,
            FormatGameTime(rows[i].time).c_str(), FormatGameTime(end - rows[i].time).c_str(),
            ElementName(rows[j - 1].material).c_str(), ElementName(rows[j - 1].teeth).c_str(),
            income.empty() ? 0.0 : income[income.size() / 2], online ? 100.0 * damage / online : 0.0);
        text += line;
        i = j;
    }
    return text;
}

std::string UnlocksCsv(const UnlockTimes& u) {
    std::string text = "element_index,element,material_unlocked_s,teeth_unlocked_s\n";
    for (ElementType e : game::ElementHelper::GetElementsInOrder()) {
        const int i = static_cast<int>(e);
        auto cell = [i](const std::map<int, double>& m) {
            const auto it = m.find(i);
            return it == m.end() ? std::string() : Num(it->second);
        };
        text += std::to_string(i + 1) + "," + ElementName(i) + "," + cell(u.material) + "," + cell(u.teeth) +
                "\n";
    }
    return text;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
    return pw::AtomicFile::Write(path, text, {}, &error);
}

// The game's data folder for the run: fresh, or holding a copy of the given save.
bool PrepareDataDir(const SimulationOptions& o, const fs::path& data, std::string& error) {
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    if (ec) {
        error = "cannot create " + data.string() + ": " + ec.message();
        return false;
    }
    if (o.fromDataDir.empty()) return true;
    const fs::path save = o.fromDataDir / game::SaveGameController::saveFilePath;
    if (!fs::exists(save)) {
        error = "no save in " + o.fromDataDir.string() + " (looked for " + save.filename().string() + ")";
        return false;
    }
    fs::copy_file(save, data / save.filename(), ec);
    // The save's password: beside the save, or in the player's config folder.
    const fs::path key = fs::exists(o.fromDataDir / pw::Settings::kSaveKeyFileName)
                             ? o.fromDataDir / pw::Settings::kSaveKeyFileName
                             : pw::Paths::ConfigDir() / pw::Settings::kSaveKeyFileName;
    if (!ec && fs::exists(key)) fs::copy_file(key, data / pw::Settings::kSaveKeyFileName, ec);
    if (!ec && fs::exists(o.fromDataDir / "config.json"))
        fs::copy_file(o.fromDataDir / "config.json", data / "config.json", ec);
    if (ec) {
        error = "cannot copy the save from " + o.fromDataDir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

pw::LineChartData TimeChart(std::string title, pw::ChartScale scale, double total) {
    pw::LineChartData c;
    c.title = std::move(title);
    c.x.format = pw::ChartFormat::Duration;
    c.x.title = "game time";
    c.x.min = 0.0;
    c.x.max = total;
    c.y.scale = scale;
    return c;
}

bool WriteCharts(const fs::path& out, const std::vector<Row>& rows, const UnlockTimes& unlocks, double total,
                 const std::string& caption, std::string& error) {
    std::vector<double> t;
    pw::ChartSeries cash{"cash", pw::Color::Hex(0xFFD75E), {}, {}, 2.5f, false};
    pw::ChartSeries income{"cash per second", pw::Color::Hex(0x7EE08F), {}, {}, 2.5f, false};
    pw::ChartSeries gems{"gems", pw::Color::Hex(0x8FE3FF), {}, {}, 2.f, false};
    pw::ChartSeries materials{"materials", pw::Color::Hex(0xFFD75E), {}, {}, 2.5f, true};
    pw::ChartSeries teeth{"teeth", pw::Color::Hex(0xE0826A), {}, {}, 2.5f, true};
    pw::ChartSeries bodies{"bodies", pw::Color::Hex(0xA3ADC2), {}, {}, 2.f, false};
    for (const Row& r : rows) {
        for (pw::ChartSeries* s : {&cash, &income, &gems, &materials, &teeth, &bodies})
            s->x.push_back(r.time);
        cash.y.push_back(r.cash);
        income.y.push_back(r.online ? r.cashPerSecond : NAN);
        gems.y.push_back(r.gems);
        materials.y.push_back(r.materialsUnlocked);
        teeth.y.push_back(r.teethUnlocked);
        bodies.y.push_back(r.online ? static_cast<double>(r.bodies) : NAN);
    }
    pw::LineChartData money =
        TimeChart("Wallet and income  \xC2\xB7  " + caption, pw::ChartScale::Log, total);
    money.y.title = "cash, cash per second, gems (log scale)";
    money.series = {cash, income, gems};
    pw::LineChartData elements = TimeChart("Elements unlocked", pw::ChartScale::Linear, total);
    elements.y.title = "elements unlocked (of 54)";
    elements.y.min = 0.0;
    elements.series = {materials, teeth};
    pw::LineChartData field = TimeChart("Bodies in the field", pw::ChartScale::Linear, total);
    field.y.title = "bodies";
    field.series = {bodies};
    const pw::ChartStyle style;
    if (!pw::WriteLineChartsPng((out / "timeline.png").string(), {money, elements, field}, style, 1200, 400,
                                &error))
        return false;

    pw::LineChartData when;
    when.title = "Unlock time per element  \xC2\xB7  " + caption;
    when.x.title = "element (in unlock order)";
    when.x.min = 1.0;
    when.x.max = 54.0;
    when.y.scale = pw::ChartScale::Log;
    when.y.title = "game time (log scale)";
    when.y.label = [](double v) {  // each tick in its own unit: 10 s, 10 min, 6 h, 7 d
        const double unit = v < 60 ? 1 : v < 3600 ? 60 : v < 86400 ? 3600 : 86400;
        const char* name = v < 60 ? " s" : v < 3600 ? " min" : v < 86400 ? " h" : " d";
        return Num(std::round(v / unit * 10) / 10) + name;
    };
    when.y.ticks = {1, 10, 60, 600, 3600, 6 * 3600, 86400, 7 * 86400, 30 * 86400};
    when.emptyText = "No element unlocked after the start";
    pw::ChartSeries m{"material", pw::Color::Hex(0xFFD75E), {}, {}, 2.5f, false};
    pw::ChartSeries g{"teeth", pw::Color::Hex(0xE0826A), {}, {}, 2.5f, false};
    for (const auto& [e, s] : unlocks.material)
        if (s > 0) m.x.push_back(e + 1), m.y.push_back(s);
    for (const auto& [e, s] : unlocks.teeth)
        if (s > 0) g.x.push_back(e + 1), g.y.push_back(s);
    when.series = {m, g};
    return pw::WriteLineChartsPng((out / "unlocks.png").string(), {when}, style, 1200, 560, &error);
}

// Seconds from the start of one idle visit to the next: the player's hours, but the offline
// reminder brings them back a day after they left at the latest.
double IdleCycle(const SimulationOptions& o) {
    return std::clamp(o.idleHours * 3600.0, kOnlineSeconds + kRowSeconds, kReminderSeconds + kOnlineSeconds);
}

std::string FigureText(const SummaryFigure& f) {
    switch (f.kind) {
        case SummaryFigure::Kind::Seconds:
            return FormatGameTime(f.value);
        case SummaryFigure::Kind::Share: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f %%", f.value * 100.0);
            return buf;
        }
        case SummaryFigure::Kind::Count:
            return Num(std::round(f.value));
        case SummaryFigure::Kind::Amount: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.4g", f.value);
            return buf;
        }
    }
    return "";
}

const char* KindName(SummaryFigure::Kind k) {
    switch (k) {
        case SummaryFigure::Kind::Seconds:
            return "seconds";
        case SummaryFigure::Kind::Share:
            return "share";
        case SummaryFigure::Kind::Count:
            return "count";
        case SummaryFigure::Kind::Amount:
            return "amount";
    }
    return "amount";
}

}  // namespace

const std::vector<std::string>& TimelineColumns() {
    static const std::vector<std::string> columns = {
        "time_s",
        "cash",
        "gems",
        "cash_per_s",
        "bodies",
        "material",
        "teeth",
        "materials_unlocked",
        "teeth_unlocked",
        "material_cash_value_level",
        "material_spawn_time_level",
        "material_fall_speed_level",
        "teeth_count_level",
        "teeth_damage_level",
        "teeth_spin_level",
        "general_material_value_level",
        "general_teeth_damage_level",
        "general_gem_teeth_damage_level",
        "general_gem_chance_level",
        "general_bomb_chance_level",
        "material_furnace_bonus_pct",
        "grinder_furnace_bonus_pct",
        "income_limit",
        "online",
    };
    return columns;
}

std::string FormatGameTime(double seconds) {
    if (!std::isfinite(seconds)) return "not reached";
    if (seconds >= 365 * 86400.0) {
        char buf[40];
        const double years = seconds / (365 * 86400.0);
        std::snprintf(buf, sizeof buf, years < 1.0005 ? "%.3g year" : "%.3g years", years);
        return buf;
    }
    return game::FormatPlayTime(seconds);
}

std::string SummaryText(const std::string& heading, const std::vector<SummaryFigure>& figures) {
    std::string text = heading + "\n\n";
    size_t width = 0;
    for (const SummaryFigure& f : figures) width = std::max(width, f.name.size());
    for (const SummaryFigure& f : figures)
        text += f.name + ":" + std::string(width + 2 - f.name.size(), ' ') + FigureText(f) + "\n";
    return text;
}

std::string SummaryAcrossRuns(const std::string& heading,
                              const std::vector<std::vector<SummaryFigure>>& runs) {
    std::string text = heading + "\n\n";
    if (runs.empty()) return text + "no runs\n";
    size_t width = 0;
    for (const SummaryFigure& f : runs.front()) width = std::max(width, f.name.size());
    for (size_t i = 0; i < runs.front().size(); ++i) {
        const SummaryFigure& first = runs.front()[i];
        std::vector<double> values;
        int missing = 0;
        for (const auto& run : runs) {
            if (i >= run.size() || !std::isfinite(run[i].value))
                ++missing;
            else
                values.push_back(run[i].value);
        }
        std::sort(values.begin(), values.end());
        std::string line = first.name + ":" + std::string(width + 2 - first.name.size(), ' ');
        if (values.empty()) {
            line += "not reached";
        } else {
            const size_t n = values.size();
            const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
            SummaryFigure f = first;
            f.value = median;
            line += "median " + FigureText(f);
            f.value = values.front();
            line += "   spread " + FigureText(f);
            f.value = values.back();
            line += " .. " + FigureText(f);
            if (missing)
                line += "   (not reached in " + std::to_string(missing) + " of " +
                        std::to_string(runs.size()) + ")";
        }
        text += line + "\n";
    }
    return text;
}

bool ReadSummaryJson(const fs::path& path, std::vector<SummaryFigure>& out, std::string* error) {
    std::string why;
    const std::optional<std::string> bytes = pw::AtomicFile::Read(path, &why, 1u << 20);
    if (!bytes) {
        if (error) *error = why;
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (!doc.is_object() || !doc.contains("figures") || !doc["figures"].is_array()) {
        if (error) *error = path.string() + " is not a simulation summary";
        return false;
    }
    out.clear();
    for (const auto& f : doc["figures"]) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) continue;
        SummaryFigure s;
        s.name = f["name"].get<std::string>();
        s.value = f.contains("value") && f["value"].is_number() ? f["value"].get<double>() : NAN;
        const std::string kind = f.value("kind", "amount");
        s.kind = kind == "seconds" ? SummaryFigure::Kind::Seconds
                 : kind == "share" ? SummaryFigure::Kind::Share
                 : kind == "count" ? SummaryFigure::Kind::Count
                                   : SummaryFigure::Kind::Amount;
        out.push_back(s);
    }
    return true;
}

namespace {

// The game's clock follows simulated time from a fixed instant: offline earnings, the bonus
// countdown and the save's stamps read it, so one seed gives the same run on any day.
void SetGameClock(double seconds) {
    const pw::Clock::TimePoint epoch = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
    pw::Clock::Freeze(epoch + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(seconds)));
}

// The output folder, the data folder with the starting save, and the process-wide services
// set for a run that depends on nothing but its options. False, with `error` set, when the
// folders cannot be made.
bool PrepareRun(const SimulationOptions& o, std::string& error) {
    std::error_code ec;
    fs::create_directories(o.out, ec);
    const fs::path data = o.out / "data";
    if (ec || !PrepareDataDir(o, data, error)) {
        if (error.empty()) error = "cannot create " + o.out.string() + ": " + ec.message();
        return false;
    }
    pw::Paths::SetDataDir(data);
    pw::Paths::SetConfigDir(data);
    pw::Settings::SetCurrent(pw::Settings::Load({}));
    pw::Log::SetEchoToStderr(false);
    pw::Random::Seed(o.seed);
    pw::Time::Reset();
    // Nothing measured yet: an earlier run in this process must not decide the first gem purchase.
    SetMeasuredGemDrops(0.0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pw::AudioSystem::Init();
    return true;
}

// Starts the game scene offline (no backend call may change the run) and checks that it
// loaded a usable save.
bool StartGame(game::GameSession& session, std::string& error) {
    if (!session.Start({game::GameController::GameScene, false}, &error)) return false;
    if (!SaveGameController::GetSaveFile()) {
        error = "the game scene did not load a save";
        return false;
    }
    if (SaveGameController::HasLoadProblem()) {
        error = "the save could not be used: " + SaveGameController::GetLoadProblem();
        return false;
    }
    return true;
}

// What every kind of play shares: the simulated time, the timeline and its rows, the unlock
// times, the counters the summary reports and the look at the shop.
struct RunState {
    RunState(const SimulationOptions& options, const ProgressFn& progressFn,
             const std::function<bool()>& stopFn)
        : o(options), progress(progressFn), stop(stopFn) {
        for (const std::string& c : TimelineColumns()) timeline += (timeline.empty() ? "" : ",") + c;
        timeline += "\n";
        player.judgeOncePerInstant = o.calibrated;
    }

    const SimulationOptions& o;
    const ProgressFn& progress;
    const std::function<bool()>& stop;
    const std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    game::GameSession* session = nullptr;

    std::string timeline;
    std::vector<Row> rows;
    UnlockTimes unlocks;
    double longestWait = 0, lastPurchase = 0;
    long long looks = 0, nothingAffordable = 0, purchases = 0, calibrations = 0, remembered = 0,
              boostsByFormula = 0;
    double physicsSeconds = 0;  // game seconds played on real physics
    double played = 0;          // game seconds simulated: less than given when stopped early
    MaterialPlayer player;

    float dt = 0;
    double now = 0, nextRow = 0, nextLook = 0, sessionStart = 0, nextFlush = 3600;
    double lastProgress = -1;
    double rowSeconds = kRowSeconds;
    // Gems the field brings a second (gem pieces and passive gems; purchases and claims left
    // out), averaged over about ten minutes: what a gem chance level is judged by.
    double gemRate = 0, gemsAfterLook = 0, lastLookAt = 0;

    double RealSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    }

    // Once the game scene runs, before the first row.
    void Begin(game::GameSession& s) {
        session = &s;
        dt = pw::Time::fixedDeltaTime();
        unlocks.Note(0);
        // The furnace bonuses are static and the scene computes them when it starts, in the
        // first frame; the row at 0 s comes before it and must not read the last run's.
        game::MaterialFurnanceController::Setup();
        game::GrinderFurnanceController::Setup();
        // A row a minute; a long calibrated run keeps its timeline to kMaxRows rows.
        rowSeconds = o.rowSeconds > 0                                  ? o.rowSeconds
                     : o.calibrated && o.gameSeconds > kLongRunSeconds ? o.gameSeconds / kMaxRows
                                                                       : kRowSeconds;
        gemsAfterLook = SaveGameController::GetCurrentGems();
    }

    // `cash`: the wallet at the row's time, when the state was taken later (NaN: now).
    void WriteRow(bool online, double income = NAN, double cash = NAN) {
        rows.push_back(TakeRow(nextRow, online, income));
        if (std::isfinite(cash)) rows.back().cash = cash;
        timeline += RowText(rows.back());
        nextRow += rowSeconds;
    }

    void Flush() const {
        std::string e;
        WriteText(o.out / "timeline.csv", timeline, e);
        WriteText(o.out / "unlocks.csv", UnlocksCsv(unlocks), e);
    }

    void NoteGems(double at) {
        const double span = at - lastLookAt;
        if (span <= 0) return;
        const double earned = std::max(0.0, SaveGameController::GetCurrentGems() - gemsAfterLook);
        gemRate += (earned / span - gemRate) * std::min(1.0, span / kGemAverageSeconds);
        lastLookAt = at;
        SetMeasuredGemDrops(gemRate - game::IncreaseOfflineGemsCalculations::Effect() / 3600.0);
    }

    void ReportProgress() {
        if (now >= nextFlush) {
            nextFlush += 3600;
            Flush();
        }
        if (progress && (now - lastProgress >= 60.0 || now >= o.gameSeconds)) {
            lastProgress = now;
            progress(now, o.gameSeconds, RealSeconds());
        }
    }

    // One frame of real physics, after the row that is due.
    void PlayFrame() {
        if (now >= nextRow - 1e-9) WriteRow(true);
        session->Frame(dt);
        now += dt;
        SetGameClock(now);
        physicsSeconds += dt;
        ReportProgress();
    }

    // One look at the shop: counted (and whether anything was affordable; calibrated play
    // starts no overdrive of its own choosing, so that one does not count), the player's
    // look, the purchases `allow` lets through. `measured`: the field's cash a second (0 when
    // not known yet), `income`: what the player takes it to pay. Returns the purchases made.
    int LookAtShop(double measured, double income, const std::function<bool(const Purchase&)>& allow,
                   double* waitCost, double* payback = nullptr) {
        ++looks;
        const std::vector<Purchase> open = OpenPurchases();
        const double cash = SaveGameController::GetCurrentCash(), gems = SaveGameController::GetCurrentGems();
        bool affordable = false;
        for (const Purchase& p : open)
            affordable = affordable || (p.currency == Currency::Cash && p.cost <= cash) ||
                         (p.currency == Currency::Gems && p.cost <= gems) ||
                         (p.currency == Currency::Free && !(o.calibrated && p.name == "start overdrive"));
        if (!affordable) ++nothingAffordable;
        player.Look(now, measured, income);
        const int made = MakePurchases(o.strategy, kPurchasesPerLook, measured, allow, waitCost, payback);
        if (made > 0) {
            longestWait = std::max(longestWait, now - lastPurchase);
            lastPurchase = now;
            purchases += made;
            unlocks.Note(now);
        }
        return made;
    }

    // The last row, the wait still running at the end, and the files written so far.
    void Finish() {
        if (nextRow <= now + 1e-9)
            WriteRow(o.strategy != Strategy::Idle || now - sessionStart < kOnlineSeconds);
        longestWait = std::max(longestWait, now - lastPurchase);
        Flush();
        played = now;
    }
};

// Idle: after a minute of play the player leaves until the next visit. False when the time
// ends while away.
bool StayAway(RunState& s) {
    const SimulationOptions& o = s.o;
    pw::Engine& engine = s.session->engine();
    engine.SendApplicationPause(true);  // the game saves as the player leaves
    const double back = std::min(s.sessionStart + IdleCycle(o), o.gameSeconds);
    while (s.nextRow < back - 1e-9) s.WriteRow(false);  // the row at the return is taken online
    const double away = back - s.now;
    s.now = back;
    SetGameClock(s.now);
    s.sessionStart = back;
    s.nextLook = s.now;
    if (s.now >= o.gameSeconds - 1e-9) {
        if (s.nextRow <= s.now + 1e-9) s.WriteRow(false);  // the time ends while away
        return false;
    }
    // Coming back: the record says the player left `away` seconds ago, so the offline
    // earnings of GeneralUpgradeController pay for that time.
    if (game::SaveFileModel* r = SaveGameController::GetSaveFile())
        r->LastTimePlayed = game::Now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                              std::chrono::duration<double>(away));
    engine.SendApplicationPause(false);
    // What the welcome-back panel pays; nothing while the offline side is not wired.
    game::GeneralUpgradeController::AddOfflineEarnings();
    return true;
}

// Full play: every game second on real physics, a look at the shop every decision time; the
// idle player away between its visits.
void PlayOnPhysics(RunState& s) {
    const SimulationOptions& o = s.o;
    while (s.now < o.gameSeconds - 1e-9) {
        if (s.stop && s.stop()) break;
        if (o.strategy == Strategy::Idle && s.now - s.sessionStart >= kOnlineSeconds - 1e-9 && !StayAway(s))
            break;
        if (s.now >= s.nextLook - 1e-9) {
            s.nextLook += o.decisionSeconds;
            s.NoteGems(s.now);
            const double measured = game::MaterialController::Instance
                                        ? game::MaterialController::Instance->GetAverageEarnings()
                                        : 0.0;
            const double income = measured > 0 ? measured : EstimatedIncome();
            s.LookAtShop(
                measured, income, [&](const Purchase& p) { return s.player.Allows(p, income, s.now); },
                nullptr);
            s.gemsAfterLook = SaveGameController::GetCurrentGems();
        }
        s.PlayFrame();
    }
}

// Calibrated play: real physics in calibration windows, the formulas at the measured rates
// between them (see SimulationOptions::calibrated).
class CalibratedPlay {
public:
    explicit CalibratedPlay(RunState& s) : s_(s), o_(s.o) {}

    void Run() {
        Calibrate();
        while (!stopped_ && s_.now < o_.gameSeconds - 1e-9) {
            if (s_.stop && s_.stop()) break;
            if (OverdriveReady()) {
                Overdrive();
                continue;
            }
            double income = IncomeNow();
            const double waitCost = NextPrice(income);
            // A new state, or the next purchase is due within a window: play and measure.
            income = IncomeNow();
            const double wait = std::isfinite(waitCost) && income > 0
                                    ? (waitCost - SaveGameController::GetCurrentCash()) / income
                                    : HUGE_VAL;
            // Nothing measured (a jammed field) is carried by the formulas for kJamSeconds, in
            // short steps, so that the player sees it and gives the material up as it would
            // on physics; then measured again (the jam knock may have freed the field).
            const bool zero = !(income > 0);
            if ((zero && s_.now - cal_.measuredAt >= kJamSeconds) ||
                (!zero && wait < o_.formulaFromWaitSeconds)) {
                Calibrate();
                continue;
            }
            if (FieldChanged()) {
                if (!Recall()) Calibrate();
                continue;
            }
            Advance(income, waitCost, zero);
        }
    }

private:
    // What the field measured in the last calibration window, and the state it measured.
    // What the field does depends on the selected material and teeth, their levels
    // that move blocks (spawn time, fall speed, teeth count, spin), the tooth damage
    // against the material's health and the bomb chance; cash value, the material value
    // and the furnaces only scale what each piece pays, which the formulas carry exactly.
    using FieldKey = std::array<double, 8>;
    static FieldKey FieldKeyNow() {
        using M = game::MaterialCalculations;
        using G = game::GrinderCalculations;
        const game::SaveFileModel* r = SaveGameController::GetSaveFile();
        const double health = M::GetMaterialHealth(r->SelectedMaterialType, game::MaterialSize::Size5);
        const double share = health > 0 ? std::min(1.0, DamagePerContact() / health) : 1.0;
        const game::GeneralUpgradeModel gu = r->GeneralUpgradeModel.value_or(game::GeneralUpgradeModel{});
        return FieldKey{static_cast<double>(r->SelectedMaterialType),
                        static_cast<double>(r->SelectedTeethType),
                        static_cast<double>(M::CurrentSpawnTimeLevel()),
                        static_cast<double>(M::CurrentGravityLevel()),
                        static_cast<double>(G::CurrentToothCountLevel()),
                        static_cast<double>(G::SpinLevel()),
                        share > 0 ? std::round(std::log(share) / std::log(kDamageStepRatio)) : -1e9,
                        static_cast<double>(gu.IncreaseBombChanceLevel)};
    }
    // The estimated pieces a second (the income model without the cash a piece pays).
    static double FieldEstimate() {
        const double value = game::MaterialCalculations::CashValue();
        return value > 0 ? EstimatedIncome() / value : 0.0;
    }
    // The selected material and teeth.
    static std::array<int, 2> State() {
        const game::SaveFileModel* r = SaveGameController::GetSaveFile();
        return std::array<int, 2>{static_cast<int>(r->SelectedMaterialType),
                                  static_cast<int>(r->SelectedTeethType)};
    }
    static bool OverdriveRunning() {
        const game::OverDriveController* od = game::OverDriveController::Instance;
        return od && od->IsOverDriveRunning();
    }
    static bool OverdriveReady() {
        const game::OverDriveController* od = game::OverDriveController::Instance;
        return od && od->CanStartOverDrive() && !od->IsOverDriveRunning();
    }
    // How long a measurement stays recent: a tenth of the time played, at least a minute, at
    // most six game hours.
    double RecentSeconds() const {
        return std::clamp(kCalibrationShareOfTime * s_.now, kCalibrationMinGapSeconds,
                          kCalibrationEverySeconds);
    }

    bool Allowed(const Purchase& p, double income) const {
        return (overdriveAllowed_ || p.name != "start overdrive") && s_.player.Allows(p, income, s_.now);
    }
    // One look at the shop; `income` is what the player takes the field to pay.
    void Look(double income, double* waitCost, double* payback = nullptr) {
        s_.LookAtShop(
            income, income, [&](const Purchase& p) { return Allowed(p, income); }, waitCost, payback);
    }

    // Real physics for `seconds`, the player looking at the shop every decision time as
    // in full play. With `m` set, sums what the field brought: cash earned (whatever was
    // spent), gems between looks (claims and rewards left out), pieces collected, and
    // the model's estimate at each look (the state changes as the player buys).
    struct Measure {
        double cash = 0, gems = 0, pieces = 0, estimates = 0, fieldEstimates = 0, looks = 0;
    };
    void Play(double seconds, Measure* m, bool overdrive = false) {
        const double until = std::min(s_.now + seconds, o_.gameSeconds);
        overdriveAllowed_ = overdrive;
        const game::MaterialController* mc = game::MaterialController::Instance;
        const double made0 = SaveGameController::GetStatsModel()->TotalMoneyMade;
        const std::int64_t pieces0 = mc ? mc->pieces.collected : 0;
        double gemsAfter = SaveGameController::GetCurrentGems();
        while (s_.now < until - 1e-9) {
            if (s_.stop && s_.stop()) {
                stopped_ = true;
                break;
            }
            if (s_.now >= s_.nextLook - 1e-9) {
                // A decision time after the last look, as full play looks: counted from the
                // frame that took it, each look would come a frame later than the one before
                // (every 1.017 s at 60 frames a second). After the formulas the first frame
                // looks at once.
                s_.nextLook += o_.decisionSeconds;
                if (s_.nextLook <= s_.now + 1e-9) s_.nextLook = s_.now + o_.decisionSeconds;
                const double earned = std::max(0.0, SaveGameController::GetCurrentGems() - gemsAfter);
                const double measured = mc ? game::MaterialController::Instance->GetAverageEarnings() : 0.0;
                Look(measured > 0 ? measured : EstimatedIncome(), nullptr);
                gemsAfter = SaveGameController::GetCurrentGems();
                if (m) {
                    m->gems += earned;
                    m->estimates += EstimatedIncome();
                    m->fieldEstimates += FieldEstimate();
                    m->looks += 1;
                }
            }
            s_.PlayFrame();
        }
        if (m) {
            m->cash += SaveGameController::GetStatsModel()->TotalMoneyMade - made0;
            m->gems += std::max(0.0, SaveGameController::GetCurrentGems() - gemsAfter);
            m->pieces += static_cast<double>((mc ? mc->pieces.collected : 0) - pieces0);
        }
    }

    // A calibration window: the field settles, then is measured a second at a time until its
    // income is steady.
    void Calibrate() {
        // A new material or teeth change the field: let it settle before measuring, and again
        // whenever the player changes them while it settles (early in a game new teeth come
        // every few seconds), so that no window measures a field just changed.
        std::array<int, 2> settling = cal_.state;
        do {
            const std::array<int, 2> from = State();
            const bool changed = from != settling;
            settling = from;
            // The player starts the overdrive as soon as it is ready, as in full play (the first
            // one at the game's first look): only the measured part waits for it to end.
            Play(changed ? kSettleNewFieldSeconds : kSettleSeconds, nullptr, true);
            while (OverdriveRunning() && !stopped_ && s_.now < o_.gameSeconds - 1e-9) Play(1.0, nullptr);
        } while (State() != settling && !stopped_ && s_.now < o_.gameSeconds - 1e-9);
        const FieldKey before = FieldKeyNow();
        Measure m;
        const double t0 = s_.now;
        // A second at a time, the cash earned after each, until the income is steady.
        const double spawn = static_cast<double>(game::MaterialCalculations::SpawnSpeed());
        const double shortest = std::min(o_.calibrationSeconds, std::max(kMinWindowSeconds, 2.0 * spawn));
        std::vector<double> earned{0.0};
        while (!stopped_ && s_.now - t0 < o_.calibrationSeconds - 1e-9 && s_.now < o_.gameSeconds - 1e-9) {
            Play(std::min(1.0, o_.calibrationSeconds - (s_.now - t0)), &m);
            earned.push_back(m.cash);
            const size_t n = earned.size() - 1, half = n / 2;
            // Nothing at all in the shortest window: a jammed field, measured as such.
            if (s_.now - t0 >= shortest - 1e-9 && m.cash <= 0) break;
            if (s_.now - t0 < shortest - 1e-9 || half == 0) continue;
            const double first = earned[half] / static_cast<double>(half);
            const double second = (earned[n] - earned[half]) / static_cast<double>(n - half);
            if (first > 0 && second > 0 && std::abs(first - second) <= kSteadyShare * 0.5 * (first + second))
                break;
        }
        const double span = s_.now - t0;
        if (span > 0) {
            cal_.cash = std::max(0.0, m.cash) / span;
            cal_.gemDrops =
                std::max(0.0, m.gems / span - game::IncreaseOfflineGemsCalculations::Effect() / 3600.0);
            cal_.pieces = std::max(0.0, m.pieces) / span;
        }
        cal_.estimate = m.looks > 0 ? m.estimates / m.looks : EstimatedIncome();
        cal_.fieldEstimate = m.looks > 0 ? m.fieldEstimates / m.looks : FieldEstimate();
        cal_.gemChance = game::IncreaseGemChanceCalculations::Effect();
        cal_.at = s_.now;
        cal_.state = State();
        cal_.key = FieldKeyNow();
        ++s_.calibrations;
        SetMeasuredGemDrops(cal_.gemDrops);
        // Remembered only when the window measured one state, and something.
        cal_.measuredAt = s_.now;
        if (cal_.key == before && cal_.cash > 0)
            measuredStates_[cal_.key] = lastOfSelection_[cal_.state] = cal_;
    }

    // A state measured before stands in for a new window: its rates, carried to today's
    // cash a piece and gem chance by the formulas.
    // Else the last measurement of the selected material and teeth, while the estimated
    // pieces a second are within kCalibrationMove of it and it is recent enough, as
    // purchases within one selection are carried.
    bool Recall() {
        const Calibration* found = nullptr;
        if (const auto it = measuredStates_.find(FieldKeyNow()); it != measuredStates_.end()) {
            found = &it->second;
        } else if (const auto last = lastOfSelection_.find(State()); last != lastOfSelection_.end()) {
            const double moved =
                last->second.fieldEstimate > 0 ? FieldEstimate() / last->second.fieldEstimate : 0.0;
            if (moved <= kCalibrationMove && moved >= 1.0 / kCalibrationMove &&
                s_.now - last->second.measuredAt < RecentSeconds())
                found = &last->second;
        }
        if (!found) return false;
        const bool exact = found->key == FieldKeyNow();
        cal_ = *found;
        // A measurement of this very state is as good as new; one carried over from
        // other levels counts from when it was taken.
        cal_.at = exact ? s_.now : found->measuredAt;
        cal_.state = State();
        ++s_.remembered;
        SetMeasuredGemDrops(cal_.gemDrops);
        return true;
    }

    // The measured income carried over to the state now by the model's ratio.
    double IncomeNow() const {
        const double e = EstimatedIncome();
        return cal_.estimate > 0 && e > 0 ? cal_.cash * e / cal_.estimate : cal_.cash;
    }

    // The overdrive is started only in a stretch of physics played for it when it is
    // ready (never in a settling time or a window), which measures how many times the
    // steady income its thirty seconds pay. Further overdrives are paid by the formulas
    // at that multiple: the one measured for the selected material and teeth while the
    // estimated pieces a second are within kCalibrationMove of it, else the last one
    // measured, for a day.
    void Overdrive() {
        const auto known = boosts_.find(State());
        const double moved = known != boosts_.end() && known->second.fieldEstimate > 0
                                 ? FieldEstimate() / known->second.fieldEstimate
                                 : 0.0;
        const double steady = IncomeNow();
        game::SaveFileModel* r = SaveGameController::GetSaveFile();
        const bool sameField = moved <= kCalibrationMove && moved >= 1.0 / kCalibrationMove;
        if ((sameField || s_.now - lastBoostAt_ < kBoostRecentSeconds) && steady > 0 && r->OverDriveModel) {
            boost_ = sameField ? known->second : lastBoost_;
            // As the game starts one: the cooldown set, the use counted.
            r->OverDriveModel->OverdriveCooldownTime = game::OverDriveController::CurrentCooldownSeconds;
            SaveGameController::GetStatsModel()->TotalOverDriveUsed += 1;
            boostLeft_ = game::OverDriveController::RunTime;
            ++s_.boostsByFormula;
            return;
        }
        Measure m;
        const double t0 = s_.now;
        Play(game::OverDriveController::RunTime + 1.0, &m, true);
        const double span = s_.now - t0;
        // Measured against a steady income of this selection only (not the first
        // seconds of a field still filling), and at most the damage multiple: what
        // the overdrive grinds beyond it is the waiting pile, which the field would
        // have paid anyway.
        if (span > 0 && steady > 0 && m.cash > 0 && cal_.state == State()) {
            lastBoost_ = boosts_[State()] = {std::clamp(m.cash / span / steady, 1.0, kBoostMostFactor),
                                             FieldEstimate()};
            lastBoostAt_ = s_.now;
        }
    }

    // A look at the shop, then the price the formulas must stop at (NaN: none).
    double NextPrice(double income) {
        double waitCost = NAN;
        payback_ = NAN;
        overdriveAllowed_ = false;
        Look(income, &waitCost, &payback_);
        // The choice can change whenever another purchase becomes affordable (its time to
        // save up is gone): the formulas stop at the first such price, not only at the
        // one the player saves for.
        const double cash = SaveGameController::GetCurrentCash();
        for (const Purchase& p : OpenPurchases())
            if (p.currency == Currency::Cash && p.cost > cash && !(p.cost >= waitCost) && Allowed(p, income))
                waitCost = p.cost;
        return waitCost;
    }

    // Purchases that change the field (not only what a piece pays) make a new
    // state once the estimated pieces a second have moved by kCalibrationMove, or
    // after a while; so does a new material or teeth.
    bool FieldChanged() const {
        const double moved = cal_.fieldEstimate > 0 ? FieldEstimate() / cal_.fieldEstimate : 1.0;
        return State() != cal_.state ||
               (FieldKeyNow() != cal_.key && (s_.now - cal_.at >= RecentSeconds() ||
                                              moved > kCalibrationMove || moved < 1.0 / kCalibrationMove));
    }

    // Advance by the formulas to the next thing that can happen: the purchase saved
    // for becomes affordable, the gem bonus or the overdrive is ready; at most
    // kMaxFormulaStep, so gems and furnace pieces are looked at often enough. The
    // timeline's rows play no part: a run's length (which sets their spacing) must not
    // change how its first hours are played.
    void Advance(double income, double waitCost, bool zero) {
        double step = kMaxFormulaStep;
        if (std::isfinite(waitCost) && income > 0)
            step = std::min(step, (waitCost - SaveGameController::GetCurrentCash()) / income);
        game::SaveFileModel* r = SaveGameController::GetSaveFile();
        if (r->AdDataModel &&
            r->AdDataModel->BonusGemsSecondsRemaining > game::AdController::kClaimWindowSeconds)
            step = std::min(step, r->AdDataModel->BonusGemsSecondsRemaining -
                                      game::AdController::kClaimWindowSeconds + 0.5);
        // The overdrive is started when it is ready, not a step later: a step's length must not
        // decide how many overdrives a run gets (a long run's rows are hours apart).
        if (!(boostLeft_ > 0) && r->OverDriveModel && r->OverDriveModel->OverdriveCooldownTime > 0)
            step = std::min(step, static_cast<double>(r->OverDriveModel->OverdriveCooldownTime));
        // The player looks at the shop again after the decision time, or later while what
        // it buys takes long to pay back: late in the game levels cost a fraction of a
        // second's income and pay back over hours, and a player buys them with the
        // panels' Max every little while rather than each second (the share lost to the
        // wait is at most kLookShareOfPayback of what they add).
        const double next =
            std::isfinite(payback_) && payback_ > 0
                ? std::max(o_.decisionSeconds, std::min({kMaxLookSeconds, kLookShareOfPayback * payback_,
                                                         kLookShareOfTime * s_.now}))
                : o_.decisionSeconds;
        step = std::clamp(step, next, std::max(next, kMaxFormulaStep));
        if (boostLeft_ > 0) step = std::min(step, boostLeft_);
        if (zero) step = std::min(step, kZeroStepSeconds);
        step = std::min(step, o_.gameSeconds - s_.now);
        // Rows only record: a row due within the step neither ends it nor splits it (a split
        // rounds the cash otherwise, and the next purchase is affordable or not by a hair). It
        // records the cash at its time, the formulas being linear within a step.
        const double t0 = s_.now, cash0 = SaveGameController::GetCurrentCash();
        Accrue(income, step);
        const double rate = step > 0 ? (SaveGameController::GetCurrentCash() - cash0) / step : 0.0;
        while (s_.now >= s_.nextRow - 1e-9) s_.WriteRow(true, income, cash0 + rate * (s_.nextRow - t0));
        s_.ReportProgress();
    }

    // The formulas for `step` seconds at `income`.
    void Accrue(double income, double step) {
        game::SaveFileModel* r = SaveGameController::GetSaveFile();
        const double chance = game::IncreaseGemChanceCalculations::Effect();
        const double boosted = boostLeft_ > 0 ? step : 0.0;
        boostLeft_ = std::max(0.0, boostLeft_ - step);
        SaveGameController::AddToCash(income * (step + (boost_.factor - 1.0) * boosted));
        SaveGameController::AddCurrentGems(
            (cal_.gemDrops * (cal_.gemChance > 0 ? chance / cal_.gemChance : 1.0) +
             game::IncreaseOfflineGemsCalculations::Effect() / 3600.0) *
            step);
        SaveGameController::AdjustElementCollected(SaveGameController::GetSelectedMaterialType(),
                                                   cal_.pieces * step);
        if (r->AdDataModel)
            r->AdDataModel->BonusGemsSecondsRemaining =
                std::max(0.f, r->AdDataModel->BonusGemsSecondsRemaining - static_cast<float>(step));
        // The cooldown counts down only while no overdrive runs.
        if (r->OverDriveModel)
            r->OverDriveModel->OverdriveCooldownTime =
                std::max(0.f, r->OverDriveModel->OverdriveCooldownTime - static_cast<float>(step - boosted));
        r->TotalTimePlayed += static_cast<float>(step);
        s_.now += step;
        SetGameClock(s_.now);
        // The formulas have accounted for this stretch: the game must not take it for
        // time away on its next frame and pay it a second time.
        r->LastTimePlayed = std::max(r->LastTimePlayed, game::Now());
    }

    struct Calibration {
        double cash = 0, gemDrops = 0, pieces = 0;  // a second
        double estimate = 0, fieldEstimate = 0, gemChance = 1;
        double at = 0, measuredAt = 0;  // taken into use, measured (game seconds)
        // The selected material and teeth (State()) and the field's state measured.
        std::array<int, 2> state{-1, -1};
        FieldKey key{};
    };
    struct Boost {
        double factor = 1, fieldEstimate = 0;  // overdrive income over the steady income
    };

    RunState& s_;
    const SimulationOptions& o_;
    Calibration cal_;
    // Every steady state measured, by its field: a state seen before (a material
    // ground again, teeth upgraded back to the same levels, an hour of cash value
    // purchases) is not measured again.
    std::map<FieldKey, Calibration> measuredStates_;
    std::map<std::array<int, 2>, Calibration> lastOfSelection_;
    bool stopped_ = false;
    bool overdriveAllowed_ = false;
    Boost boost_;
    std::map<std::array<int, 2>, Boost> boosts_;  // by selected material and teeth
    Boost lastBoost_;
    double lastBoostAt_ = -HUGE_VAL;
    double boostLeft_ = 0;  // seconds of an overdrive paid by the formulas still to come
    double payback_ = NAN;  // the payback time of the purchase the last look stopped at (NaN: none)
};

// The figures of summary.txt and summary.json.
std::vector<SummaryFigure> SummaryFigures(const RunState& s) {
    std::vector<SummaryFigure> f;
    using K = SummaryFigure::Kind;
    const UnlockTimes& unlocks = s.unlocks;
    const double played = s.played;
    for (int n : kMilestones) {
        f.push_back({"time to material element " + std::to_string(n), UnlockTimes::Nth(unlocks.material, n),
                     K::Seconds});
        f.push_back(
            {"time to teeth element " + std::to_string(n), UnlockTimes::Nth(unlocks.teeth, n), K::Seconds});
    }
    f.push_back({"longest wait between two purchases", s.longestWait, K::Seconds});
    f.push_back({"share of looks with nothing affordable",
                 s.looks ? double(s.nothingAffordable) / s.looks : 0.0, K::Share});
    f.push_back({"purchases", static_cast<double>(s.purchases), K::Count});
    f.push_back({"material changes by the player", static_cast<double>(s.player.switches), K::Count});
    f.push_back({"materials given up as jammed", static_cast<double>(s.player.jamCount), K::Count});
    f.push_back({"materials unlocked", static_cast<double>(unlocks.material.size()), K::Count});
    f.push_back({"teeth unlocked", static_cast<double>(unlocks.teeth.size()), K::Count});
    // How far the run got and at what pace, for the milestones it did not reach.
    const double window = std::min(played, 6 * 3600.0);
    const std::string recent = window >= 3600 ? "last " + FormatGameTime(window) : "whole run";
    f.push_back({"material elements an hour, " + recent,
                 UnlockTimes::PerHour(unlocks.material, played, window), K::Amount});
    f.push_back({"teeth elements an hour, " + recent, UnlockTimes::PerHour(unlocks.teeth, played, window),
                 K::Amount});
    const Row last = s.rows.empty() ? Row{} : s.rows.back();
    double lastIncome = 0;
    for (auto it = s.rows.rbegin(); it != s.rows.rend(); ++it)
        if (it->online) {
            lastIncome = it->cashPerSecond;
            break;
        }
    // The same figures for every run, so that --jobs can set them side by side.
    for (int n : {20, 54}) {
        f.push_back({"material element " + std::to_string(n) + ", reached or at the final income",
                     UnlockTimes::AtFinalIncome(unlocks.material, n, true, played, lastIncome), K::Seconds});
        f.push_back({"teeth element " + std::to_string(n) + ", reached or at the final income",
                     UnlockTimes::AtFinalIncome(unlocks.teeth, n, false, played, lastIncome), K::Seconds});
    }
    f.push_back({"cash at the end", last.cash, K::Amount});
    f.push_back({"cash per second at the end", lastIncome, K::Amount});
    f.push_back({"gems at the end", last.gems, K::Amount});
    f.push_back({"game time simulated", played, K::Seconds});
    f.push_back({"game time on real physics", s.physicsSeconds, K::Seconds});
    f.push_back({"calibrations", static_cast<double>(s.calibrations), K::Count});
    f.push_back({"states taken from an earlier calibration", static_cast<double>(s.remembered), K::Count});
    f.push_back({"overdrives paid by the formulas", static_cast<double>(s.boostsByFormula), K::Count});
    return f;
}

// summary.txt, summary.json, run.txt, stages.txt and the charts. False, with `error` set,
// when one cannot be written.
bool WriteResults(const RunState& s, const SimulationResult& result, std::string& error) {
    const SimulationOptions& o = s.o;
    char captionBuf[160];
    std::snprintf(captionBuf, sizeof captionBuf, "%s, seed %llu", StrategyName(o.strategy),
                  static_cast<unsigned long long>(o.seed));
    const std::string caption = captionBuf;
    std::string heading = "Pebblewick balance simulation: strategy " + std::string(StrategyName(o.strategy)) +
                          ", seed " + std::to_string(o.seed) + ", " + FormatGameTime(o.gameSeconds) +
                          " of game time";
    if (o.strategy == Strategy::Idle)
        heading += ", a minute of play every " + Num(IdleCycle(o) / 3600.0) + " h";
    if (!o.fromDataDir.empty()) heading += ", from the save in " + o.fromDataDir.string();
    nlohmann::json figures = nlohmann::json::array();
    for (const SummaryFigure& fig : result.figures) {
        nlohmann::json j = {{"name", fig.name}, {"kind", KindName(fig.kind)}};
        j["value"] = std::isfinite(fig.value) ? nlohmann::json(fig.value) : nlohmann::json(nullptr);
        figures.push_back(j);
    }
    const nlohmann::json summary = {
        {"strategy", StrategyName(o.strategy)}, {"seed", o.seed}, {"figures", figures}};
    char run[200];
    std::snprintf(run, sizeof run, "real time: %.1f s\nspeed: %.0f simulated seconds per real second\n",
                  result.realSeconds, s.played / std::max(result.realSeconds, 1e-9));
    return WriteText(o.out / "summary.txt", SummaryText(heading, result.figures), error) &&
           WriteText(o.out / "summary.json", summary.dump(2) + "\n", error) &&
           WriteText(o.out / "run.txt", run, error) &&
           WriteText(o.out / "stages.txt", StagesText(s.rows), error) &&
           WriteCharts(o.out, s.rows, s.unlocks, o.gameSeconds, caption, error);
}

}  // namespace

SimulationResult RunSimulation(const SimulationOptions& o, const ProgressFn& progress,
                               const std::function<bool()>& stop) {
    SimulationResult result;
    RunState state(o, progress, stop);
    if (!PrepareRun(o, result.error)) return result;
    struct Unfreeze {
        ~Unfreeze() { pw::Clock::Unfreeze(); }
    } unfreezeAtEnd;
    SetGameClock(0.0);
    {
        game::GameSession session;
        if (!StartGame(session, result.error)) return result;
        state.Begin(session);
        if (o.calibrated)
            CalibratedPlay(state).Run();
        else
            PlayOnPhysics(state);
        state.Finish();
        session.Stop();  // the game saves as the player leaves
        session.engine().scenes().UnloadAll();
    }
    result.figures = SummaryFigures(state);
    pw::AudioSystem::Shutdown();
    result.realSeconds = state.RealSeconds();
    std::string error;
    if (!WriteResults(state, result, error)) {
        result.error = "cannot write the results into " + o.out.string() + ": " + error;
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace sim
