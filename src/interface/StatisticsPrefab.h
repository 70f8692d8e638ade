#pragma once
// The statistics screen: every lifetime counter of the save, play time, the elements
// unlocked in both roles, the income online against what time away would pay, both furnace
// bonuses, and a chart of cash per second over the last
// hours of play (StatisticsRecorder). A pooled window inside the safe area, between the bars.
//
// Opened with OpenStatistics() (the hotkey and the settings entry call it) or
// ToggleStatistics(); Escape or the close button closes it.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace pw {
class Button;
class GameObject;
class Label;
class LineChart;
class Scene;
struct PoolTemplate;
}  // namespace pw

namespace game {

// Where the screen reads the two furnace bonuses (percent). Until the furnace side installs
// its own (MaterialFurnanceController's and GrinderFurnanceController's Effect), they are
// computed from the save's times-fed counters and the furnace general upgrade levels.
struct StatisticsSources {
    std::function<double()> materialFurnanceEffect;
    std::function<double()> grinderFurnanceEffect;
};
StatisticsSources& StatisticsSourcesHook();
double MaterialFurnanceBonusPercent();
double GrinderFurnanceBonusPercent();
// Σ over the elements of furnace value × (1 + 0.01 × general upgrade level) × times fed.
double FurnanceBonusFromSave(bool materialFurnance);

class StatisticsPrefab : public pw::Component {
public:
    static inline StatisticsPrefab* Instance = nullptr;  // while open

    // Seconds between two refreshes of the figures.
    static constexpr float kRefreshSeconds = 0.5f;

    pw::Button* closeButton = nullptr;
    // One value label per figure, in the order of Figures().
    std::vector<pw::Label*> values;
    pw::LineChart* chart = nullptr;

    // The caption of every figure, in screen order.
    static const std::vector<const char*>& Figures();
    // The texts of the figures for the live record, in the order of Figures().
    static std::vector<std::string> FigureTexts();

    void Close();
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float refreshIn_ = 0.f;
    unsigned chartVersion_ = ~0u;
};

const pw::PoolTemplate& StatisticsTemplate();

// Opens the screen under the game's safe area (once: an open screen stays as it is) and
// returns it; nullptr without an active scene.
pw::GameObject* OpenStatistics();
// Closes the screen when it is open, opens it otherwise.
void ToggleStatistics();

// Cash a second: the field's average over the last minute, and what time away pays (the
// offline earnings of an hour away, a second).
double OnlineIncome();
double AwayIncome();

// "3 d 4 h", "2 h 05 min", "4 min 12 s": a play time for people.
std::string FormatPlayTime(double seconds);

}  // namespace game
