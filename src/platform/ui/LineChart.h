#pragma once
// Line charts drawn by the game's own renderer: a title, a legend with each series' latest
// value, axes with tick labels, linear or logarithmic scales and any number of series.
//
// The same drawing serves the screen and files:
//   LineChart          an interface element; draws `data` over its rect every frame;
//   DrawLineChart      the drawing itself, over any UiPainter (canvas pixels);
//   WriteLineChartsPng charts stacked into one PNG, drawn offscreen.
//
// Values are doubles in the series' own units. On a log axis values <= 0 are gaps in the
// line (an amount of 0 has no place on it). Non-finite values are gaps on either scale.
// Long series are thinned to a few points per pixel column, keeping each column's lowest
// and highest value, so a chart of days of minutes costs about as much as one of an hour.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/UiPainter.h"

namespace pw {

enum class ChartScale { Linear, Log };
// How tick values are written: plain amounts (1.5K, 2M, 1e18), or seconds written as s,
// min, h or d by the axis' range.
enum class ChartFormat { Number, Duration };

struct ChartAxis {
    std::string title;  // unit caption, e.g. "cash per second"
    ChartScale scale = ChartScale::Linear;
    ChartFormat format = ChartFormat::Number;
    std::optional<double> min, max;  // fixed ends; from the data when unset
    // Replaces the built-in tick text (the game's own number texts); the built-in one when empty.
    std::function<std::string(double)> label;
    // Tick positions to use instead of the computed ones (those inside the shown range), e.g.
    // round durations on a log axis of time.
    std::vector<double> ticks;
};

struct ChartSeries {
    std::string name;
    Color color = Color::White();
    std::vector<double> x, y;  // the same length; x ascending
    float width = 2.5f;        // line width, canvas pixels at scale 1
    bool steps = false;        // hold each value until the next point (levels, counts)
};

struct LineChartData {
    std::string title;
    ChartAxis x, y;
    std::vector<ChartSeries> series;
    std::string emptyText = "No data yet";
};

// Colours and measures; the defaults match the game's panels.
struct ChartStyle {
    Color background = Color::Hex(0x1A2133);
    Color frame = Color::Hex(0x3C4A73);
    Color plot = Color::Hex(0x121829);
    Color grid = Color::Hex(0x2B3550);
    Color axis = Color::Hex(0x56648F);
    Color text = Color::Hex(0xF2F4F8);
    Color dimText = Color::Hex(0xA3ADC2);
    float titleSize = 22.f;
    float fontSize = 16.f;
    float padding = 14.f;
    float corner = 14.f;
    float frameWidth = 2.f;
    bool showLegend = true;
    bool showBackground = true;
};

// ---- the pieces, exposed for tests ----

// Tick positions covering [lo, hi] in data units, ascending: on a linear axis 1, 2 or 5
// times a power of ten apart, at most about `maxTicks`; on a log axis whole powers of ten
// (every k-th one when there are too many). Empty for an empty or invalid range.
std::vector<double> ChartTicks(double lo, double hi, ChartScale scale, int maxTicks);
// The axis range a chart shows for values in [lo, hi]: widened to whole ticks, a single
// value given room around it, a log range to whole powers of ten. False when there is no
// value to show (lo > hi, or a log range without a positive value).
bool ChartNiceRange(double& lo, double& hi, ChartScale scale, int maxTicks);
// The built-in tick text. `span` is the width of the axis' range (it decides the unit of a
// duration and the decimals of a number).
std::string FormatChartValue(double value, ChartFormat format, double span);

// Draws `data` into `rect` (canvas pixels). `scale` multiplies every measure of the style
// (fonts, widths, padding); `alpha` fades everything (window transitions).
void DrawLineChart(UiPainter& painter, TextMeasurer& measurer, const Rect& rect, const LineChartData& data,
                   const ChartStyle& style, float scale = 1.f, float alpha = 1.f);

// An interface element drawing its chart over its rect.
class LineChart : public UiBehaviour {
public:
    LineChartData data;
    ChartStyle style;

    void Paint(UiPainter& painter, const PaintContext& ctx) override;
};

// Draws the charts one above the other, each `width` x `chartHeight` pixels with `gap`
// pixels between them on `background`, offscreen with the game's renderer and fonts, and
// writes them as one PNG (atomically). False with the reason in `error`.
bool WriteLineChartsPng(const std::string& path, const std::vector<LineChartData>& charts,
                        const ChartStyle& style, int width, int chartHeight, std::string* error, int gap = 16,
                        Color background = Color::Hex(0x0B101C));

}  // namespace pw
