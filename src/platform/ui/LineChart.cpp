/*
 * Draws line charts through a UiPainter and writes stacks of them to a PNG. DrawLineChart works
 * from the top down: title, legend and axis title push a cursor y down, and the plot takes the
 * height that is left. The data gives the ranges, ChartNiceRange rounds the vertical one,
 * ChartTicks picks grid values and Mapper turns values into pixels. Each series is cut into runs
 * at unusable values, and DrawRun thins, clips and draws them. The widget and the PNG writer share
 * this routine, so both follow the same layout.
 */
#include "platform/ui/LineChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/render/PngWriter.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/UiRenderBridge.h"

namespace pw {
namespace {

constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerDay = 86400.0;

// A log scale has no place for zero or negative values, so they count as missing there, just like
// NaN and infinity.
bool Usable(double v, ChartScale scale) {
    return std::isfinite(v) && (scale == ChartScale::Linear || v > 0.0);
}

// 1, 2 or 5 times a power of ten, the smallest not below `raw`.
double NiceStep(double raw) {
    if (!(raw > 0.0) || !std::isfinite(raw)) return 1.0;
    // Splits raw into a power of ten and a factor from 1 up to 10. For 19.4 that is 10 and 1.94,
    // which gives a step of 20. The small tolerance keeps a factor of 2 with rounding error from
    // jumping to 5.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double nice = norm <= 1.0 + 1e-9 ? 1.0 : norm <= 2.0 + 1e-9 ? 2.0 : norm <= 5.0 + 1e-9 ? 5.0 : 10.0;
    return nice * mag;
}

// The unit a duration axis of this span is written in, in seconds.
double DurationUnit(double span) {
    // Each unit holds up to three of the next one: a span of 180 seconds is still written in
    // seconds, and 181 goes to minutes.
    if (span <= 3.0 * kSecondsPerMinute) return 1.0;
    if (span <= 3.0 * kSecondsPerHour) return kSecondsPerMinute;
    if (span <= 3.0 * kSecondsPerDay) return kSecondsPerHour;
    return kSecondsPerDay;
}

// Exact comparison works here because the units come unchanged from the constants that
// DurationUnit returns.
const char* DurationUnitName(double unit) {
    if (unit == kSecondsPerMinute) return "min";
    if (unit == kSecondsPerHour) return "h";
    if (unit == kSecondsPerDay) return "d";
    return "s";
}

// `v` with `decimals` decimals, trailing zeros (and a bare point) removed.
std::string Trimmed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), v);
    std::string s = buf;
    // Zeros are stripped only behind a point: "12.50" becomes "12.5" and "12.00" becomes "12", but
    // "1200" keeps its zeros.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A small negative value can round to minus zero, which would look odd on an axis.
    if (s == "-0") s = "0";
    return s;
}

// Decimals that tell ticks `step` apart.
int DecimalsFor(double step) {
    if (!(step > 0.0)) return 0;
    // A step of 0.02 gives 2 decimals and a step of 5 gives none. The tolerance keeps 0.1 at one
    // decimal when its logarithm is slightly off.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

std::string FormatNumber(double v, double span) {
    const double a = std::fabs(v);
    if (a >= 1e15 || (a > 0.0 && a < 1e-3)) {
        const int exp = static_cast<int>(std::floor(std::log10(a)));
        const double mantissa = v / std::pow(10.0, exp);
        return Trimmed(mantissa, 1) + "e" + std::to_string(exp);
    }
    static constexpr struct {
        double unit;
        const char* suffix;
    } kSuffixes[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    for (const auto& s : kSuffixes) {
        if (a >= s.unit) {
            // For 2.52 million on a span of 100,000, a fifth of the span is 0.02 M, which needs 2
            // decimals: "2.52M". Below ten units at least one decimal is allowed, so 1500 reads
            // "1.5K".
            const int decimals = std::clamp(DecimalsFor(span / 5.0 / s.unit), 0, 2);
            return Trimmed(v / s.unit, std::max(decimals, a / s.unit < 10.0 ? 1 : 0)) + s.suffix;
        }
    }
    return Trimmed(v, std::clamp(DecimalsFor(span / 5.0), 0, 3));
}

// Linear ticks of `step` inside [lo, hi].
std::vector<double> StepTicks(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (!(step > 0.0)) return ticks;
    // The first multiple of step not below lo: for 3 to 17 with step 5 the ticks are 5, 10 and 15.
    // The tolerance keeps a tick that lies on lo itself.
    const double first = std::ceil(lo / step - 1e-9) * step;
    for (int i = 0; i < 1000; ++i) {
        // Multiplied out from the first tick and not added up, so rounding errors do not build
        // along the axis. The loop's bound of 1000 limits the ticks if the step is tiny against
        // the range.
        const double t = first + step * i;
        if (t > hi + step * 1e-6) break;
        // A tick that should be zero may come out as a tiny remainder, which would be labelled in
        // exponent form.
        ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

// Maps values to pixels in the plot. T gives the position between the ends as 0 to 1, on a log
// scale by exponent: 10 between 1 and 1000 lies at one third. A range without width maps to the
// middle. Values outside the range give positions outside the plot, which the callers clip or
// skip.
struct Mapper {
    Rect plot;
    double xlo, xhi, ylo, yhi;
    ChartScale xs, ys;
    static double T(double v, double lo, double hi, ChartScale s) {
        if (s == ChartScale::Log) {
            const double l = std::log10(lo), h = std::log10(hi);
            return h > l ? (std::log10(v) - l) / (h - l) : 0.5;
        }
        return hi > lo ? (v - lo) / (hi - lo) : 0.5;
    }
    float X(double v) const { return plot.x + static_cast<float>(T(v, xlo, xhi, xs)) * plot.w; }
    // Measured up from the bottom edge, since canvas y grows downward: 25 of 0 to 100 in a plot
    // 200 high lies 50 above the bottom.
    float Y(double v) const { return plot.yMax() - static_cast<float>(T(v, ylo, yhi, ys)) * plot.h; }
};

// Liang-Barsky: clips the segment to the rect; false when nothing of it is inside.
bool ClipSegment(Vec2& a, Vec2& b, const Rect& r) {
    float t0 = 0.f, t1 = 1.f;
    const Vec2 d = b - a;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    // Distances from the start point to the left, right, top and bottom edges; a negative one
    // means the start lies outside that edge.
    const float q[4] = {a.x - r.x, r.xMax() - a.x, a.y - r.y, r.yMax() - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly outside it or not limited
        // by it.
        if (p[i] == 0.f) {
            if (q[i] < 0.f) return false;
            continue;
        }
        const float t = q[i] / p[i];
        // A negative p means the segment comes in across this edge and raises the start t0; a
        // positive one means it goes out and lowers the end t1. Once the two cross, no part lies
        // inside.
        if (p[i] < 0.f) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    // Both ends are computed from the old start, so it has to be saved before a is overwritten.
    const Vec2 a0 = a;
    a = a0 + d * t0;
    b = a0 + d * t1;
    return true;
}

void Segment(UiPainter& p, Vec2 a, Vec2 b, float width, Color c) {
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Too short to have a direction; this also keeps the division by len below away from zero.
    if (len < 1e-4f) return;
    // The normal, scaled to half the width: for a segment of (10, 0) and width 4 it is (0, 2), so
    // the quad reaches 2 to either side.
    const Vec2 n = Vec2(-d.y, d.x) * (0.5f * width / len);
    const Vec2 quad[4] = {a + n, b + n, b - n, a - n};
    p.FillPolygon(quad, 4, c);
}

// Keeps, per pixel column, the first, lowest, highest and last point of a run.
void Thin(std::vector<Vec2>& run) {
    if (run.size() < 8) return;
    std::vector<Vec2> out;
    out.reserve(run.size());
    size_t i = 0;
    while (i < run.size()) {
        const float column = std::floor(run[i].x);
        size_t j = i;
        size_t lowest = i, highest = i;
        while (j < run.size() && std::floor(run[j].x) == column) {
            if (run[j].y < run[lowest].y) lowest = j;
            if (run[j].y > run[highest].y) highest = j;
            ++j;
        }
        const size_t last = j - 1;
        // The extremes are put in index order, so the four indices never go back and the line
        // keeps its course. Equal indices then stand side by side, which is why comparing with the
        // previous one is enough to drop duplicates.
        size_t keep[4] = {i, std::min(lowest, highest), std::max(lowest, highest), last};
        size_t prev = static_cast<size_t>(-1);
        for (size_t k : keep) {
            if (k != prev) out.push_back(run[k]);
            prev = k;
        }
        i = j;
    }
    run.swap(out);
}

// Thins the caller's vector in place, so the run is used up by the call. Clipping comes after
// mapping and thinning, so a line that leaves the plot keeps its slope up to the edge.
void DrawRun(UiPainter& p, std::vector<Vec2>& run, const Rect& plot, float width, Color c) {
    Thin(run);
    // Separate quads leave a notch at each bend, which a dot fills. Lines under 2 pixels wide and
    // runs of 800 points or more go without, which saves a circle per point.
    const bool joins = run.size() < 800 && width >= 2.f;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        Vec2 a = run[i], b = run[i + 1];
        if (!ClipSegment(a, b, plot)) continue;
        Segment(p, a, b, width, c);
        // A dot is drawn only where clipping left the end in place, since a clipped end is a cut
        // at the plot's edge and not a bend.
        if (joins && i + 2 < run.size() && b == run[i + 1]) p.FillCircle(b, width * 0.5f, c);
    }
    // A lone point has no segment and would vanish, so it becomes a dot.
    if (run.size() == 1 && plot.Contains(run[0])) p.FillCircle(run[0], width, c);
}

std::string TickText(const ChartAxis& axis, double v, double span) {
    return axis.label ? axis.label(v) : FormatChartValue(v, axis.format, span);
}

// The latest usable value of a series, if any.
std::optional<double> Latest(const ChartSeries& s, ChartScale ys) {
    // Counts down from the shorter of the two arrays. Testing before decrementing lets the
    // unsigned index handle 0 and an empty series.
    for (size_t i = std::min(s.x.size(), s.y.size()); i-- > 0;)
        if (Usable(s.y[i], ys) && std::isfinite(s.x[i])) return s.y[i];
    return std::nullopt;
}

}  // namespace

std::vector<double> ChartTicks(double lo, double hi, ChartScale scale, int maxTicks) {
    std::vector<double> ticks;
    // Written as a negation so that NaN ends is refused along with a reversed range.
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return ticks;
    maxTicks = std::max(2, maxTicks);
    if (scale == ChartScale::Log) {
        if (!(lo > 0.0)) return ticks;
        // Only whole powers of ten inside the range become ticks. A range such as 2 to 8 holds
        // none and returns an empty list.
        const int a = static_cast<int>(std::ceil(std::log10(lo) - 1e-9));
        const int b = static_cast<int>(std::floor(std::log10(hi) + 1e-9));
        if (b < a) return ticks;
        // Skips decades when there are too many: 1 to 1,000,000 has 7, so with maxTicks 5 every
        // second one is kept: 1, 100, 10,000 and 1,000,000.
        const int every =
            std::max(1, static_cast<int>(std::ceil((b - a + 1) / static_cast<double>(maxTicks))));
        for (int e = a; e <= b; ++e)
            if ((e - a) % every == 0) ticks.push_back(std::pow(10.0, e));
        return ticks;
    }
    if (hi == lo) return {lo};
    return StepTicks(lo, hi, NiceStep((hi - lo) / maxTicks));
}

// Widens lo and hi in place to round numbers. For 3 to 97 with 5 ticks, lo drops to 0, the step
// becomes 20 and the result is 0 to 100. False leaves both ends as they were and means there is no
// range to draw.
bool ChartNiceRange(double& lo, double& hi, ChartScale scale, int maxTicks) {
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return false;
    if (scale == ChartScale::Log) {
        if (!(hi > 0.0)) return false;
        if (!(lo > 0.0)) lo = hi;
        // Out to whole decades: 3 to 700 becomes 1 to 1000. A single power of ten would give no
        // width, so it gets one decade above it.
        lo = std::pow(10.0, std::floor(std::log10(lo) + 1e-9));
        hi = std::pow(10.0, std::ceil(std::log10(hi) - 1e-9));
        if (hi <= lo) hi = lo * 10.0;
        return true;
    }
    // A constant 50 first becomes 45 to 55, which the rounding below takes to 44 to 56 at 5 ticks.
    if (hi == lo) {
        // A flat line gets room around it; a flat zero is shown from zero up.
        const double room = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        if (lo != 0.0) lo -= room;
        hi += room;
    }
    // Amounts that start near zero are shown from zero.
    if (lo > 0.0 && lo <= (hi - lo) * 0.5) lo = 0.0;
    // Taken after the changes above, so the step fits the range that is really shown.
    const double step = NiceStep((hi - lo) / std::max(2, maxTicks));
    lo = std::floor(lo / step + 1e-9) * step;
    hi = std::ceil(hi / step - 1e-9) * step;
    if (hi <= lo) hi = lo + step;
    return true;
}

std::string FormatChartValue(double value, ChartFormat format, double span) {
    if (!std::isfinite(value)) return "-";
    if (format == ChartFormat::Duration) {
        const double unit = DurationUnit(std::fabs(span));
        // For a duration, decimals follow the distance of ticks in the chosen unit: 5400 seconds
        // on a span of 7200 reads "90 min", as a fifth of 120 minutes is 24 and needs none.
        const double step = std::fabs(span) / unit / 5.0;
        return Trimmed(value / unit, std::min(DecimalsFor(step), 1)) + " " + DurationUnitName(unit);
    }
    // With no span to go by, the value's own size sets the decimals.
    return FormatNumber(value, std::fabs(span) > 0.0 ? std::fabs(span) : std::fabs(value));
}

void DrawLineChart(UiPainter& p, TextMeasurer& m, const Rect& rect, const LineChartData& data,
                   const ChartStyle& style, float s, float alpha) {
    auto C = [alpha](Color c) { return c.WithAlpha(c.a * alpha); };
    const float pad = style.padding * s, fs = style.fontSize * s, ts = style.titleSize * s;
    const float lineH = m.LineHeight(fs);
    if (style.showBackground) {
        p.FillRect(rect, style.corner * s, C(style.background));
        if (style.frameWidth > 0.f)
            p.StrokeRect(rect, style.corner * s, style.frameWidth * s, C(style.frame));
    }
    float y = rect.y + pad;
    const float left = rect.x + pad, right = rect.xMax() - pad;
    if (!data.title.empty()) {
        p.DrawText(data.title, {left, y}, ts, true, C(style.text));
        y += m.LineHeight(ts) + 2.f * s;
    }

    // Ranges from the data, then the axes' fixed ends.
    double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
    for (const ChartSeries& series : data.series) {
        const size_t n = std::min(series.x.size(), series.y.size());
        for (size_t i = 0; i < n; ++i) {
            // Both halves of a point must be usable, or one that is never drawn would still
            // stretch the other axis.
            if (!Usable(series.x[i], data.x.scale) || !Usable(series.y[i], data.y.scale)) continue;
            xlo = std::min(xlo, series.x[i]);
            xhi = std::max(xhi, series.x[i]);
            ylo = std::min(ylo, series.y[i]);
            yhi = std::max(yhi, series.y[i]);
        }
    }
    if (data.x.min) xlo = *data.x.min;
    if (data.x.max) xhi = *data.x.max;
    const bool fixedYMin = data.y.min.has_value(), fixedYMax = data.y.max.has_value();
    if (fixedYMin) ylo = *data.y.min;
    if (fixedYMax) yhi = *data.y.max;
    // Without usable points the ends stay infinite unless the axes fix them. Four fixed ends are
    // therefore enough to draw an empty grid in place of emptyText.
    const bool hasData = std::isfinite(xlo) && std::isfinite(xhi) && std::isfinite(ylo) && std::isfinite(yhi);

    // Legend: a swatch, the name and the latest value of every series.
    if (style.showLegend && !data.series.empty()) {
        float x = left;
        const float swatch = 18.f * s;
        for (const ChartSeries& series : data.series) {
            const std::optional<double> last = Latest(series, data.y.scale);
            // The value's own size is passed as the span, so its precision does not depend on the
            // chart's range.
            const std::string value = last ? TickText(data.y, *last, std::fabs(*last)) : std::string("-");
            const float w =
                swatch + 6.f * s + m.Width(series.name, fs, false) + 6.f * s + m.Width(value, fs, true);
            // An entry that would pass the right edge starts a new row. The first in a row stays
            // put even when it is too wide, or it would leave an empty row behind.
            if (x > left && x + w > right) {
                x = left;
                y += lineH + 2.f * s;
            }
            p.FillRect(Rect(x, y + lineH * 0.5f - 2.f * s, swatch, 4.f * s), 2.f * s, C(series.color));
            float tx = x + swatch + 6.f * s;
            p.DrawText(series.name, {tx, y}, fs, false, C(style.dimText));
            tx += m.Width(series.name, fs, false) + 6.f * s;
            p.DrawText(value, {tx, y}, fs, true, C(style.text));
            x += w + 18.f * s;
        }
        y += lineH + 4.f * s;
    }
    if (!data.y.title.empty()) {
        p.DrawText(data.y.title, {left, y}, fs * 0.9f, false, C(style.dimText));
        y += m.LineHeight(fs * 0.9f) + 2.f * s;
    }

    double yl = ylo, yh = yhi;
    const bool yOk = hasData && ChartNiceRange(yl, yh, data.y.scale, 5);
    if (yOk) {
        // Rounding must not move an end that was fixed: a fixed maximum of 95 may be rounded up to
        // 100 and is set back here.
        if (fixedYMin) yl = ylo;
        if (fixedYMax) yh = yhi;
    }
    // The x range is not rounded, so the data runs across the full width. A single x gets room on
    // both sides: 5 becomes 4 to 6, or on a log scale 10 becomes 1 to 100.
    double xl = xlo, xh = xhi;
    if (hasData && xh <= xl) {
        if (data.x.scale == ChartScale::Log) {
            xl /= 10.0;
            xh *= 10.0;
        } else {
            xl -= 1.0;
            xh += 1.0;
        }
    }
    std::vector<double> yTicks;
    // Ticks given with the axis replace the computed ones, and those outside the range are
    // dropped.
    if (yOk && !data.y.ticks.empty()) {
        for (double t : data.y.ticks)
            if (t >= yl * (1 - 1e-9) && t <= yh * (1 + 1e-9)) yTicks.push_back(t);
    } else if (yOk) {
        yTicks = ChartTicks(yl, yh, data.y.scale, 5);
    }
    std::vector<std::string> yLabels;
    float labelW = 0.f;
    // The labels are made before the plot's rect, because the widest one decides where its left
    // edge goes.
    for (double t : yTicks) {
        yLabels.push_back(TickText(data.y, t, yh - yl));
        labelW = std::max(labelW, m.Width(yLabels.back(), fs, false));
    }

    const float bottomText = lineH + (data.x.title.empty() ? 0.f : lineH + 2.f * s);
    Rect plot;
    plot.x = left + (yOk ? labelW + 8.f * s : 0.f);
    // Half a line of space above the plot, since the label of the topmost tick is centred on its
    // grid line.
    plot.y = y + lineH * 0.5f + 4.f * s;
    // At least one pixel each way, so a rect too small for its texts still gives a plot with
    // positive size.
    plot.w = std::max(1.f, right - 10.f * s - plot.x);
    plot.h = std::max(1.f, rect.yMax() - pad - bottomText - 4.f * s - plot.y);
    p.FillRect(plot, 6.f * s, C(style.plot));

    if (!yOk || !(xh > xl)) {
        const float w = m.Width(data.emptyText, fs, false);
        p.DrawText(data.emptyText, {plot.center().x - w * 0.5f, plot.center().y - lineH * 0.5f}, fs, false,
                   C(style.dimText));
        return;
    }
    const Mapper map{plot, xl, xh, yl, yh, data.x.scale, data.y.scale};

    // Grid and tick labels.
    const float hair = std::max(1.f, s);
    for (size_t i = 0; i < yTicks.size(); ++i) {
        const float py = map.Y(yTicks[i]);
        if (py < plot.y - 0.5f || py > plot.yMax() + 0.5f) continue;
        p.FillRect(Rect(plot.x, py - hair * 0.5f, plot.w, hair), 0.f, C(style.grid));
        const float w = m.Width(yLabels[i], fs, false);
        p.DrawText(yLabels[i], {plot.x - 8.f * s - w, py - lineH * 0.5f}, fs, false, C(style.dimText));
    }
    // About one tick for every 90 scaled pixels, so the labels have room: a plot 450 wide at scale
    // 1 aims for 5.
    const int xTickCount = std::clamp(static_cast<int>(plot.w / (90.f * s)), 2, 8);
    std::vector<double> xTicks;
    if (data.x.format == ChartFormat::Duration && data.x.scale == ChartScale::Linear) {
        const double unit = DurationUnit(xh - xl);
        // Ticks are chosen in the display unit and turned back to seconds. Over two hours with 5
        // ticks this gives 0, 50 and 100 minutes, where round numbers of seconds would give steps
        // of 2000, or 33.3 minutes.
        for (double t : ChartTicks(xl / unit, xh / unit, ChartScale::Linear, xTickCount))
            xTicks.push_back(t * unit);
    } else {
        xTicks = ChartTicks(xl, xh, data.x.scale, xTickCount);
    }
    const float labelTop = plot.yMax() + 4.f * s;
    for (double t : xTicks) {
        const float px = map.X(t);
        // Half a pixel of tolerance keeps a tick on the plot's edge that rounding put just
        // outside.
        if (px < plot.x - 0.5f || px > plot.xMax() + 0.5f) continue;
        p.FillRect(Rect(px - hair * 0.5f, plot.y, hair, plot.h), 0.f, C(style.grid));
        const std::string text = TickText(data.x, t, xh - xl);
        const float w = m.Width(text, fs, false);
        const float tx = std::clamp(px - w * 0.5f, rect.x + pad * 0.5f, rect.xMax() - pad * 0.5f - w);
        p.DrawText(text, {tx, labelTop}, fs, false, C(style.dimText));
    }
    p.FillRect(Rect(plot.x, plot.y, 1.5f * s, plot.h), 0.f, C(style.axis));
    p.FillRect(Rect(plot.x, plot.yMax() - 1.5f * s, plot.w, 1.5f * s), 0.f, C(style.axis));
    if (!data.x.title.empty()) {
        const float w = m.Width(data.x.title, fs * 0.9f, false);
        p.DrawText(data.x.title, {plot.center().x - w * 0.5f, labelTop + lineH + 2.f * s}, fs * 0.9f, false,
                   C(style.dimText));
    }

    // The series, in order (the first one lies lowest).
    std::vector<Vec2> run;
    for (const ChartSeries& series : data.series) {
        const float width = series.width * s;
        const Color c = C(series.color);
        const size_t n = std::min(series.x.size(), series.y.size());
        run.clear();
        std::optional<Vec2> lastPoint;
        for (size_t i = 0; i < n; ++i) {
            if (!Usable(series.x[i], data.x.scale) || !Usable(series.y[i], data.y.scale)) {
                // An unusable value ends the run, so the line shows a gap there and is not drawn
                // across it.
                DrawRun(p, run, plot, width, c);
                run.clear();
                continue;
            }
            const Vec2 pt(map.X(series.x[i]), map.Y(series.y[i]));
            // A stepped series holds its old value up to the new x and then jumps, so a corner
            // point goes in first. After a gap the run is empty and no corner is added.
            if (series.steps && !run.empty()) run.emplace_back(pt.x, run.back().y);
            run.push_back(pt);
            lastPoint = pt;
        }
        DrawRun(p, run, plot, width, c);
        // A larger dot marks the newest usable point, if it lies within the plot.
        if (lastPoint && plot.Contains(*lastPoint)) p.FillCircle(*lastPoint, width * 1.4f, c);
    }
}

void LineChart::Paint(UiPainter& painter, const PaintContext& ctx) {
    DrawLineChart(painter, CurrentTextMeasurer(), ctx.rect, data, style, ctx.scale, ctx.alpha);
}

bool WriteLineChartsPng(const std::string& path, const std::vector<LineChartData>& charts,
                        const ChartStyle& style, int width, int chartHeight, std::string* error, int gap,
                        Color background) {
    // Sets the reason when the caller asked for one and returns false, so each early exit is a
    // single statement.
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (charts.empty() || width < 16 || chartHeight < 16 || gap < 0) return fail("nothing to draw");
    const int imageW = width + 2 * gap;
    // One gap above each chart and one below the last: two charts of 300 with a gap of 10 give 2 *
    // 310 + 10 = 630.
    const int imageH = static_cast<int>(charts.size()) * (chartHeight + gap) + gap;
    if (imageW > 8192 || imageH > 8192) return fail("chart image larger than 8192 pixels");

    RenderDevice device;
    RenderDevice::Options options;
    options.headless = true;
    std::string why;
    if (!device.Open(options, &why)) return fail("offscreen surface: " + why);
    // Checked before drawing, so missing fonts are reported as an error.
    if (!device.fontsLoaded()) return fail("no fonts to write the chart's texts with");
    RenderUiPainter painter(device);
    RenderTextMeasurer measurer(device);

    // The canvas is smaller than the image: draw the whole image once per canvas-sized tile,
    // shifted, and copy each tile's pixels into place.
    const int tileW = static_cast<int>(kCanvasWidth), tileH = static_cast<int>(kCanvasHeight);
    std::vector<std::uint8_t> image(static_cast<size_t>(imageW) * static_cast<size_t>(imageH) * 4);
    std::vector<std::uint8_t> tile;
    for (int ty = 0; ty < imageH; ty += tileH) {
        for (int tx = 0; tx < imageW; tx += tileW) {
            device.BeginFrame(background);
            Xform2D shift;
            // Moves the image's point (tx, ty) to the canvas origin, so this tile's part falls on
            // the canvas and the rest outside it.
            shift.origin = Vec2(static_cast<float>(-tx), static_cast<float>(-ty));
            device.SetTransform(shift);
            for (size_t i = 0; i < charts.size(); ++i) {
                const Rect r(static_cast<float>(gap),
                             static_cast<float>(gap + static_cast<int>(i) * (chartHeight + gap)),
                             static_cast<float>(width), static_cast<float>(chartHeight));
                DrawLineChart(painter, measurer, r, charts[i], style);
            }
            device.Present();
            int w = 0, h = 0;
            if (!device.ReadCanvasPixels(tile, w, h)) return fail("cannot read the offscreen frame");
            // The last tile in a row or column may reach past the image, so only the part that
            // fits is copied.
            const int cw = std::min(w, imageW - tx), ch = std::min(h, imageH - ty);
            for (int row = 0; row < ch; ++row) {
                const std::uint8_t* src = tile.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
                // Source rows are w pixels long and image rows imageW, so each row's start is
                // worked out separately, at 4 bytes a pixel.
                std::uint8_t* dst =
                    image.data() +
                    (static_cast<size_t>(ty + row) * static_cast<size_t>(imageW) + static_cast<size_t>(tx)) *
                        4;
                std::copy(src, src + static_cast<size_t>(cw) * 4, dst);
            }
        }
    }
    // Sets the fourth byte of each pixel, the alpha, to full, so the picture is opaque whatever
    // the frame held there.
    for (size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    device.Close();
    return WritePngAtomic(path, image.data(), imageW, imageH, error);
}

}  // namespace pw
