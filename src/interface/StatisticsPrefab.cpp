#include "interface/StatisticsPrefab.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "balance/ElementHelper.h"
#include "balance/MaterialCalculations.h"
#include "balance/NumberCache.h"
#include "interface/StatisticsHistory.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineChart.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiFactory.h"
#include "playfield/MaterialController.h"
#include "progression/OfflineEarnings.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"
#include "widgets/PanelParent.h"
#include "widgets/TextController.h"

namespace game {
namespace {

using namespace style;
using pw::TextAlignH;

constexpr float kPanelInset = 8.f;  // from the screen edges, as the general upgrades
constexpr float kGridTop = 92.f;
constexpr float kCellHeight = 52.f;
constexpr float kCellGap = 6.f;
constexpr int kColumns = 2;
constexpr float kChartHeight = 176.f;
constexpr double kFurnanceGeneralIncreasePerLevel = 0.01;  // per level of a furnace's general upgrade

std::string Cash(double amount) {
    return std::string(TextController::cashSprite) + " " + NumberCache::GetTwoDecimalNumberFormat(amount);
}
std::string Gems(double amount) {
    return std::string(TextController::gemSprite) + " " + NumberCache::GetTwoDecimalNumberFormat(amount);
}
std::string Count(double amount) {
    return NumberCache::GetTwoDecimalNumberFormat(std::floor(amount));
}
std::string Percent(double percent) {
    return "+" + NumberCache::GetTwoDecimalNumberFormat(percent) + "%";
}

std::string PerSecond(double amount) {
    return Cash(amount) + "/s";
}

template <class Map>
int UnlockedCount(const Map& entries) {
    int n = 0;
    for (const auto& [element, entry] : entries) n += entry.Unlocked ? 1 : 0;
    return n;
}

std::string OfAll(int n) {
    return std::to_string(n) + " / " + std::to_string(ElementHelper::GetElementsInOrder().size());
}

void BuildStatistics(pw::GameObject& root) {
    pw::RectTransform* panel = pw::RectTransform::Of(root);
    panel->Stretch(kPanelInset, kHeaderHeight + kPanelGap, kPanelInset, kFooterHeight + kPanelGap);
    pw::Image* bg = widgets::Fill(*panel, kPanel, 18.f);
    bg->outlineColor = kPanelEdge;
    bg->outlineWidth = 2.f;
    auto* p = root.AddComponent<StatisticsPrefab>();
    widgets::Text(*panel, "Title", "Statistics", {kMargin + 6.f, kMargin + 2.f}, {380.f, 38.f}, kTitleFont,
                  kText, TextAlignH::Left, true);
    widgets::Text(*panel, "PlayTimeCaption", "Play time", {kMargin + 6.f, 54.f}, {96.f, 26.f}, kCaptionFont,
                  kTextDim);
    p->values.push_back(widgets::Text(*panel, "PlayTime", "", {kMargin + 102.f, 54.f}, {260.f, 26.f},
                                      kCaptionFont, kText, TextAlignH::Left, true));
    pw::RectTransform* closeRt =
        widgets::BoxFromRight(*panel, "CloseStatisticsButton", {-kMargin, kMargin}, {kTouch, kTouch});
    p->closeButton = widgets::MakeButton(*closeRt, kClose, "\xC3\x97", 34.f);  // a multiplication sign
    p->closeButton->cancel = true;                                             // Escape closes it

    // Everything under the play time scrolls: at a large interface scale it cannot all be shown
    // at once. The figures after the play time come two to a row, each half of the panel's
    // width, and the chart after them.
    pw::RectTransform* listRt = pw::ui::CreateRect(*panel, "StatisticsList");
    listRt->Stretch(0.f, kGridTop - kCellGap, 0.f, kMargin);
    auto* list = listRt->gameObject().AddComponent<pw::ScrollList>();
    list->spacing = kCellGap;
    list->padding = kCellGap;
    pw::RectTransform& content = *list->content();
    const std::vector<const char*>& figures = StatisticsPrefab::Figures();
    pw::RectTransform* gridRow = nullptr;
    for (size_t i = 1; i < figures.size(); ++i) {
        const int index = static_cast<int>(i) - 1;
        const int column = index % kColumns;
        if (column == 0)
            gridRow = widgets::Row(content, "FigureRow" + std::to_string(index / kColumns + 1), 0.f,
                                   kCellHeight, 0.f);
        pw::RectTransform* cell = pw::ui::CreateRect(*gridRow, std::string("Figure") + std::to_string(i));
        const float fraction = 1.f / kColumns;
        cell->SetAnchors({column * fraction, 0.f}, {(column + 1) * fraction, 0.f});
        cell->pivot = {0.f, 0.f};
        const float leftInset = column == 0 ? kMargin : kCellGap * 0.5f;
        const float rightInset = column == kColumns - 1 ? kMargin : kCellGap * 0.5f;
        cell->anchoredPosition = {leftInset, 0.f};
        cell->sizeDelta = {-(leftInset + rightInset), kCellHeight};
        widgets::Fill(*cell, kRow, 10.f);
        // Found by scripts and tests as e.g. "BlocksCrushedCaption" and "BlocksCrushedValue".
        std::string name;
        for (const char* c = figures[i]; *c; ++c)
            if (*c != ' ') name += (name.empty() || c[-1] == ' ') ? static_cast<char>(std::toupper(*c)) : *c;
        widgets::TextIn(*widgets::Row(*cell, name + "Caption", 3.f, 22.f, 12.f), figures[i],
                        kCaptionFont - 1.f, kTextDim, TextAlignH::Left);
        p->values.push_back(widgets::TextIn(*widgets::Row(*cell, name + "Value", 23.f, 27.f, 12.f), "",
                                            kBodyFont, kText, TextAlignH::Left, true));
    }

    pw::RectTransform* chartRt = widgets::Row(content, "CashPerSecondChart", 0.f, kChartHeight, kMargin);
    auto* chart = chartRt->gameObject().AddComponent<pw::LineChart>();
    chart->style.background = kRow;
    chart->style.plot = pw::Color::Hex(0x161C2C);
    chart->style.grid = pw::Color::Hex(0x2F3A57);
    chart->style.axis = pw::Color::Hex(0x56648F);
    chart->style.text = kText;
    chart->style.dimText = kTextDim;
    chart->style.frameWidth = 0.f;
    chart->style.corner = kCorner;
    chart->style.titleSize = kBodyFont;
    chart->style.fontSize = 16.f;
    chart->style.padding = 12.f;
    chart->style.showLegend = false;
    chart->data.title = "Cash per second";
    chart->data.emptyText = "A point every minute of play";
    chart->data.x.format = pw::ChartFormat::Duration;
    chart->data.x.title = "play time";
    chart->data.y.scale = pw::ChartScale::Log;
    chart->data.y.label = [](double v) { return NumberCache::GetTwoDecimalNumberFormat(v); };
    chart->data.series.push_back({"cash per second", kGold, {}, {}, 2.5f, false});
    p->chart = chart;
}

}  // namespace

StatisticsSources& StatisticsSourcesHook() {
    static StatisticsSources sources;
    return sources;
}

// Example: at upgrade level 5 the share is 1.05, so an element with furnace value 2 that was fed 3
// times adds 2 * 1.05 * 3 = 6.3 percent. Without a save the bonus is 0.
double FurnanceBonusFromSave(bool materialFurnance) {
    const SaveFileModel* save = SaveGameController::GetSaveFile();
    if (!save) return 0.0;
    const GeneralUpgradeModel levels = save->GeneralUpgradeModel.value_or(GeneralUpgradeModel{});
    const double level = materialFurnance ? levels.IncreaseMaterialFurnanceValueLevel
                                          : levels.IncreaseGrinderFurnanceValueLevel;
    const double share = 1.0 + level * kFurnanceGeneralIncreasePerLevel;
    const auto& fed =
        materialFurnance ? save->MaterialFurnanceTimesUpgraded : save->GrinderFurnanceTimesUpgraded;
    double effect = 0.0;
    for (const auto& [element, times] : fed)
        effect += ElementHelper::GetFuranceValue(element) * share * times;
    return effect;
}

double MaterialFurnanceBonusPercent() {
    const StatisticsSources& s = StatisticsSourcesHook();
    // The callback is looked up on every call, so one installed while the screen is open takes
    // effect at the next refresh.
    return s.materialFurnanceEffect ? s.materialFurnanceEffect() : FurnanceBonusFromSave(true);
}

double GrinderFurnanceBonusPercent() {
    const StatisticsSources& s = StatisticsSourcesHook();
    return s.grinderFurnanceEffect ? s.grinderFurnanceEffect() : FurnanceBonusFromSave(false);
}

double OnlineIncome() {
    return MaterialController::Instance ? MaterialController::Instance->GetAverageEarnings() : 0.0;
}

double AwayIncome() {
    if (!SaveGameController::GetSaveFile()) return 0.0;
    return MaterialCalculations::CashValue() * OfflineEarnings::MaterialsFor(3600.0) / 3600.0;
}

std::string FormatPlayTime(double seconds) {
    // NaN, infinities and negative times become 0, which also keeps the first two out of the
    // integer cast, where they would be undefined behaviour.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const long long total = static_cast<long long>(seconds);
    // Integer division peels off the units: 7500 s gives h = 2 and m = 125 % 60 = 5, shown as "2 h
    // 05 min". Units smaller than the two shown are dropped, not rounded.
    const long long d = total / 86400, h = total / 3600 % 24, m = total / 60 % 60, s = total % 60;
    char buf[48];
    if (d > 0)
        std::snprintf(buf, sizeof buf, "%lld d %lld h", d, h);
    else if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld h %02lld min", h, m);
    else
        std::snprintf(buf, sizeof buf, "%lld min %02lld s", m, s);
    return buf;
}

const std::vector<const char*>& StatisticsPrefab::Figures() {
    static const std::vector<const char*> figures = {
        "Play time",       "Materials unlocked", "Teeth unlocked", "Blocks crushed",   "Blocks furnaced",
        "Money made",      "Money spent",        "Gems earned",    "Gems spent",       "Bombs exploded",
        "Overdrives used", "Income online",      "Income away",    "Material furnace", "Grinder furnace",
    };
    return figures;
}

std::vector<std::string> StatisticsPrefab::FigureTexts() {
    const StatsModel stats =
        SaveGameController::GetSaveFile() ? *SaveGameController::GetStatsModel() : StatsModel{};
    const SaveFileModel* save = SaveGameController::GetSaveFile();
    return {
        FormatPlayTime(SaveGameController::GetTotalTimePlayed()),
        OfAll(save ? UnlockedCount(save->MaterialData) : 0),
        OfAll(save ? UnlockedCount(save->GrinderData) : 0),
        Count(stats.TotalMaterialsCrushed),
        Count(stats.TotalMaterialsFurnaced),
        Cash(stats.TotalMoneyMade),
        Cash(stats.TotalMoneySpent),
        Gems(stats.TotalGemsEarned),
        Gems(stats.TotalGemsSpent),
        Count(stats.TotalBombsUsed),
        Count(stats.TotalOverDriveUsed),
        PerSecond(OnlineIncome()),
        PerSecond(AwayIncome()),
        Percent(MaterialFurnanceBonusPercent()),
        Percent(GrinderFurnanceBonusPercent()),
    };
}

void StatisticsPrefab::Close() {
    // Instance is not cleared here; OnDisable does that.
    scene().pool().Return(&gameObject());
}

void StatisticsPrefab::Refresh() {
    const std::vector<std::string> texts = FigureTexts();
    for (size_t i = 0; i < values.size() && i < texts.size(); ++i)
        if (values[i]) values[i]->SetText(texts[i]);
    if (!chart) return;
    const StatisticsRecorder* recorder = StatisticsRecorder::Instance;
    // The labels above are set on every refresh, but the history is copied only after it changed:
    // an equal version means the series already holds these points.
    if (recorder && recorder->history.version() == chartVersion_) return;
    CashHistory loaded;
    if (!recorder) StatisticsRecorder::Load(loaded);
    const CashHistory& history = recorder ? recorder->history : loaded;
    // A history loaded from storage has no live version to compare with, so the marker stays at
    // ~0u and a recorder that appears later triggers a rebuild.
    chartVersion_ = recorder ? history.version() : ~0u;
    pw::ChartSeries& series = chart->data.series.front();
    series.x.clear();
    series.y.clear();
    for (const CashHistory::Point& point : history.points()) {
        series.x.push_back(point.playSeconds);
        series.y.push_back(point.cashPerSecond);
    }
}

void StatisticsPrefab::OnEnable() {
    Instance = this;
    // A reused object still has the version of its last opening; resetting it makes the first
    // Refresh rebuild the chart. That Refresh runs right away so the panel does not show old or
    // empty text for the first half second.
    chartVersion_ = ~0u;
    refreshIn_ = kRefreshSeconds;
    Refresh();
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

void StatisticsPrefab::OnDisable() {
    // OnEnable adds a listener at every opening, so without this a reused button would call Close
    // several times per click.
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (Instance == this) Instance = nullptr;
}

void StatisticsPrefab::Update() {
    // Unscaled time keeps the half-second pace when the game's time scale changes.
    refreshIn_ -= pw::Time::unscaledDeltaTime();
    if (refreshIn_ > 0.f) return;
    // Set anew instead of added to, so a 2 s frame leads to one refresh and no catch-up series.
    refreshIn_ = kRefreshSeconds;
    Refresh();
}

const pw::PoolTemplate& StatisticsTemplate() {
    static const pw::PoolTemplate t{"StatisticsPrefab", BuildStatistics};
    return t;
}

pw::GameObject* OpenStatistics() {
    if (StatisticsPrefab::Instance) return &StatisticsPrefab::Instance->gameObject();
    if (!pw::Engine::Instance() || !pw::Engine::Instance()->activeScene()) return nullptr;
    return SpawnPanel(&StatisticsTemplate(),
                      StatisticsRecorder::Instance ? StatisticsRecorder::Instance->panelParent : nullptr);
}

void ToggleStatistics() {
    if (StatisticsPrefab::Instance)
        StatisticsPrefab::Instance->Close();
    else
        OpenStatistics();
}

}  // namespace game
