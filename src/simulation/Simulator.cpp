#include "simulation/Simulator.h"

#include <algorithm>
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
#include "balance/MaterialCalculations.h"
#include "interface/StatisticsPrefab.h"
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
#include "playfield/MaterialController.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/GrinderController.h"
#include "shell/GameController.h"
#include "shell/GameScene.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using game::ElementType;
using game::SaveGameController;

constexpr double kRowSeconds = 60.0;
constexpr double kReminderSeconds = 24 * 3600.0;  // the offline reminder is due a day after leaving
constexpr double kOnlineSeconds = 60.0;           // idle: one minute per visit
constexpr int kPurchasesPerLook = 200;
constexpr int kMilestones[] = {5, 10, 20, 54};
// A material whose blocks the teeth cannot grind jams the field: after this long without
// income the player clears the field and goes back to the material that earned most so far.
constexpr double kJamSeconds = 120.0;

// How hard a material is for the selected teeth: a block's health over the tooth damage.
double Hardness(ElementType material) {
    return game::MaterialCalculations::GetMaterialHealth(material, game::MaterialSize::Size5) /
           std::max(1e-300, game::GrinderCalculations::ToothDamage());
}

// What the automatic player learns from the field, as a person would: how hard a material the
// teeth grind well (it unlocks no material much harder than that), and which material earned
// most (it goes back to it when a new one jams the field).
struct MaterialWatch {
    static constexpr double kHardnessHeadroom = 2.0;  // a new material at most this much harder
    static constexpr double kWellShare = 0.5;         // income share of the material's best: "well"
    std::map<int, double> bestIncome;                 // element -> highest cash per second seen with it
    int current = -1;
    double selectedAt = 0, quietSince = -1;
    double hardnessGroundWell = 0;
    long long switches = 0;
    bool Allows(const Purchase& p) const {
        if (p.materialElement >= 0)
            return Hardness(static_cast<ElementType>(p.materialElement)) <=
                   kHardnessHeadroom * hardnessGroundWell;
        // New teeth start at level 0: taken once they grind at least as well as the upgraded
        // ones, or once those have nothing left to upgrade.
        if (p.teethElement >= 0)
            return MeasureAfter(p, &GrindingPower) >= GrindingPower() ||
                   (game::GrinderController::IsDamageFinished() &&
                    game::GrinderController::IsTeethFinished() && game::GrinderController::IsSpinFinished());
        return true;
    }
    void Look(double now, double measured) {
        const int selected = static_cast<int>(SaveGameController::GetSelectedMaterialType());
        if (current < 0) hardnessGroundWell = Hardness(static_cast<ElementType>(selected));
        if (selected != current) {
            current = selected;
            selectedAt = now;
            quietSince = -1;
        }
        if (measured > 0) {
            double& best = bestIncome[selected];
            best = std::max(best, measured);
            if (now - selectedAt >= kJamSeconds && measured >= kWellShare * best)
                hardnessGroundWell =
                    std::max(hardnessGroundWell, Hardness(static_cast<ElementType>(selected)));
            quietSince = -1;
            return;
        }
        if (quietSince < 0) quietSince = now;
        if (now - selectedAt < kJamSeconds || now - quietSince < kJamSeconds) return;
        // This material is too hard for these teeth: lower what counts as ground well below it.
        hardnessGroundWell = std::min(
            hardnessGroundWell, Hardness(static_cast<ElementType>(selected)) / (kHardnessHeadroom * 1.01));
        // Back to the material that earned most among those the teeth grind well now; when
        // there is none (new teeth at level 0), to the softest one unlocked.
        int best = -1, softest = -1;
        double bestValue = 0, softestHardness = 0;
        const game::SaveFileModel* record = SaveGameController::GetSaveFile();
        if (!record) return;
        for (const auto& [e, m] : record->MaterialData) {
            const int i = static_cast<int>(e);
            if (!m.Unlocked || i == selected) continue;
            const double h = Hardness(e);
            const auto earned = bestIncome.find(i);
            if (earned != bestIncome.end() && h <= kHardnessHeadroom * hardnessGroundWell &&
                earned->second > bestValue)
                best = i, bestValue = earned->second;
            if (softest < 0 || h < softestHardness) softest = i, softestHardness = h;
        }
        if (best < 0) best = softest;
        if (best < 0) return;
        // Blocks keep their element, so the hard ones would stay stuck on the teeth: switch
        // the way the game's "clear materials on change" setting does, clearing the field.
        if (game::MaterialController::Instance) game::MaterialController::Instance->ClearMaterials();
        game::MaterialController::SetElement(static_cast<ElementType>(best));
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

Row TakeRow(double time, bool online) {
    Row r;
    r.time = time;
    r.online = online ? 1 : 0;
    const game::SaveFileModel* s = SaveGameController::GetSaveFile();
    if (!s) return r;
    r.cash = s->CurrentCash;
    r.gems = s->CurrentGems;
    r.cashPerSecond = online && game::MaterialController::Instance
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
    // Game time at which `n` elements of a role were unlocked; NaN when not reached.
    static double Nth(const std::map<int, double>& times, int n) {
        std::vector<double> t;
        for (const auto& [e, s] : times) t.push_back(s);
        std::sort(t.begin(), t.end());
        return n >= 1 && static_cast<size_t>(n) <= t.size() ? t[static_cast<size_t>(n) - 1] : NAN;
    }
};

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
    money.series = {cash, income, gems};
    pw::LineChartData elements = TimeChart("Elements unlocked", pw::ChartScale::Linear, total);
    elements.y.min = 0.0;
    elements.series = {materials, teeth};
    pw::LineChartData field = TimeChart("Bodies in the field", pw::ChartScale::Linear, total);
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
        "online",
    };
    return columns;
}

std::string FormatGameTime(double seconds) {
    if (!std::isfinite(seconds)) return "not reached";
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

SimulationResult RunSimulation(const SimulationOptions& o, const ProgressFn& progress,
                               const std::function<bool()>& stop) {
    SimulationResult result;
    const auto realStart = std::chrono::steady_clock::now();
    auto realSeconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    };
    std::error_code ec;
    fs::create_directories(o.out, ec);
    const fs::path data = o.out / "data";
    if (ec || !PrepareDataDir(o, data, result.error)) {
        if (result.error.empty()) result.error = "cannot create " + o.out.string() + ": " + ec.message();
        return result;
    }
    pw::Paths::SetDataDir(data);
    pw::Paths::SetConfigDir(data);
    pw::Settings::SetCurrent(pw::Settings::Load({}));
    pw::Log::SetEchoToStderr(false);
    pw::Random::Seed(o.seed);
    pw::Time::Reset();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pw::AudioSystem::Init();

    std::string timeline;
    for (const std::string& c : TimelineColumns()) timeline += (timeline.empty() ? "" : ",") + c;
    timeline += "\n";
    std::vector<Row> rows;
    UnlockTimes unlocks;
    double longestWait = 0, lastPurchase = 0;
    long long looks = 0, nothingAffordable = 0, purchases = 0;
    MaterialWatch watch;

    // The game's clock follows simulated time from a fixed instant: offline earnings, the bonus
    // countdown and the save's stamps read it, so one seed gives the same run on any day.
    const pw::Clock::TimePoint epoch = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
    auto setClock = [&epoch](double seconds) {
        pw::Clock::Freeze(epoch + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                      std::chrono::duration<double>(seconds)));
    };
    struct Unfreeze {
        ~Unfreeze() { pw::Clock::Unfreeze(); }
    } unfreezeAtEnd;
    setClock(0.0);
    {
        pw::Engine engine;
        game::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene(game::GameController::GameScene);
        if (!SaveGameController::GetSaveFile()) {
            result.error = "the game scene did not load a save";
            return result;
        }
        if (SaveGameController::HasLoadProblem()) {
            result.error = "the save could not be used: " + SaveGameController::GetLoadProblem();
            return result;
        }
        const float dt = pw::Time::fixedDeltaTime();
        const double idleCycle = IdleCycle(o);
        double now = 0, nextRow = 0, nextLook = 0, sessionStart = 0, nextFlush = 3600;
        double lastProgress = -1;
        unlocks.Note(0);
        auto writeRow = [&](bool online) {
            rows.push_back(TakeRow(nextRow, online));
            timeline += RowText(rows.back());
            nextRow += kRowSeconds;
        };
        auto flush = [&] {
            std::string e;
            WriteText(o.out / "timeline.csv", timeline, e);
            WriteText(o.out / "unlocks.csv", UnlocksCsv(unlocks), e);
        };
        while (now < o.gameSeconds - 1e-9) {
            if (stop && stop()) break;
            // Idle: after a minute of play the player leaves until the next visit.
            if (o.strategy == Strategy::Idle && now - sessionStart >= kOnlineSeconds - 1e-9) {
                engine.SendApplicationPause(true);  // the game saves as the player leaves
                const double back = std::min(sessionStart + idleCycle, o.gameSeconds);
                while (nextRow < back - 1e-9) writeRow(false);  // the row at the return is taken online
                const double away = back - now;
                now = back;
                setClock(now);
                sessionStart = back;
                nextLook = now;
                if (now >= o.gameSeconds - 1e-9) {
                    if (nextRow <= now + 1e-9) writeRow(false);  // the time ends while away
                    break;
                }
                // Coming back: the record says the player left `away` seconds ago, so the
                // offline earnings of GeneralUpgradeController pay for that time.
                if (game::SaveFileModel* s = SaveGameController::GetSaveFile())
                    s->LastTimePlayed =
                        game::Now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                          std::chrono::duration<double>(away));
                engine.SendApplicationPause(false);
                // What the welcome-back panel pays; nothing while the offline side is not wired.
                game::GeneralUpgradeController::AddOfflineEarnings();
            }
            if (now >= nextLook - 1e-9) {
                nextLook += o.decisionSeconds;
                ++looks;
                const std::vector<Purchase> open = OpenPurchases();
                const double cash = SaveGameController::GetCurrentCash(),
                             gems = SaveGameController::GetCurrentGems();
                bool affordable = false;
                for (const Purchase& p : open)
                    affordable = affordable || (p.currency == Currency::Cash && p.cost <= cash) ||
                                 (p.currency == Currency::Gems && p.cost <= gems) ||
                                 p.currency == Currency::Free;
                if (!affordable) ++nothingAffordable;
                const double measured = game::MaterialController::Instance
                                            ? game::MaterialController::Instance->GetAverageEarnings()
                                            : 0.0;
                watch.Look(now, measured);
                const int made = MakePurchases(o.strategy, kPurchasesPerLook, measured,
                                               [&watch](const Purchase& p) { return watch.Allows(p); });
                if (made > 0) {
                    longestWait = std::max(longestWait, now - lastPurchase);
                    lastPurchase = now;
                    purchases += made;
                    unlocks.Note(now);
                }
            }
            if (now >= nextRow - 1e-9) writeRow(true);
            engine.Frame(dt, nullptr);
            now += dt;
            setClock(now);
            if (now >= nextFlush) {
                nextFlush += 3600;
                flush();
            }
            if (progress && (now - lastProgress >= 60.0 || now >= o.gameSeconds)) {
                lastProgress = now;
                progress(now, o.gameSeconds, realSeconds());
            }
        }
        if (nextRow <= now + 1e-9)
            writeRow(o.strategy != Strategy::Idle || now - sessionStart < kOnlineSeconds);
        longestWait = std::max(longestWait, now - lastPurchase);
        flush();
        engine.SendApplicationQuit();
        engine.scenes().UnloadAll();
        const double played = now;

        // The summary.
        auto& f = result.figures;
        using K = SummaryFigure::Kind;
        for (int n : kMilestones) {
            f.push_back({"time to material element " + std::to_string(n),
                         UnlockTimes::Nth(unlocks.material, n), K::Seconds});
            f.push_back({"time to teeth element " + std::to_string(n), UnlockTimes::Nth(unlocks.teeth, n),
                         K::Seconds});
        }
        f.push_back({"longest wait between two purchases", longestWait, K::Seconds});
        f.push_back({"share of looks with nothing affordable",
                     looks ? double(nothingAffordable) / looks : 0.0, K::Share});
        f.push_back({"purchases", static_cast<double>(purchases), K::Count});
        f.push_back(
            {"returns to an earlier material after a jam", static_cast<double>(watch.switches), K::Count});
        f.push_back({"materials unlocked", static_cast<double>(unlocks.material.size()), K::Count});
        f.push_back({"teeth unlocked", static_cast<double>(unlocks.teeth.size()), K::Count});
        const Row last = rows.empty() ? Row{} : rows.back();
        double lastIncome = 0;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->online) {
                lastIncome = it->cashPerSecond;
                break;
            }
        f.push_back({"cash at the end", last.cash, K::Amount});
        f.push_back({"cash per second at the end", lastIncome, K::Amount});
        f.push_back({"gems at the end", last.gems, K::Amount});
        f.push_back({"game time simulated", played, K::Seconds});
    }
    pw::AudioSystem::Shutdown();
    result.realSeconds = realSeconds();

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
    std::string error;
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
                  result.realSeconds, o.gameSeconds / std::max(result.realSeconds, 1e-9));
    if (!WriteText(o.out / "summary.txt", SummaryText(heading, result.figures), error) ||
        !WriteText(o.out / "summary.json", summary.dump(2) + "\n", error) ||
        !WriteText(o.out / "run.txt", run, error) ||
        !WriteCharts(o.out, rows, unlocks, o.gameSeconds, caption, error)) {
        result.error = "cannot write the results into " + o.out.string() + ": " + error;
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace sim
