// Line charts: tick positions and texts on both scales, and charts written offscreen to a
// PNG that is wider and taller than the canvas, drawn in tiles that must meet without seams.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/LineChart.h"
#include "support/PngImage.h"

namespace {

using pw::ChartFormat;
using pw::ChartScale;

TEST(LineChartTicks, LinearAndLogTicksAreRoundAndCoverTheRange) {
    struct Case {
        double lo, hi;
        ChartScale scale;
        std::vector<double> want;
    };
    const Case cases[] = {
        {0, 10, ChartScale::Linear, {0, 2, 4, 6, 8, 10}},
        {0, 1, ChartScale::Linear, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        {3, 47, ChartScale::Linear, {10, 20, 30, 40}},
        {-50, 50, ChartScale::Linear, {-40, -20, 0, 20, 40}},
        {1, 1000, ChartScale::Log, {1, 10, 100, 1000}},
        {0.5, 20, ChartScale::Log, {1, 10}},
        // Twenty decades: every fifth power of ten, so the labels do not crowd.
        {1, 1e20, ChartScale::Log, {1, 1e5, 1e10, 1e15, 1e20}},
        {0, 100, ChartScale::Log, {}},  // no positive lower end: nothing to mark
        {5, 1, ChartScale::Linear, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = pw::ChartTicks(c.lo, c.hi, c.scale, 5);
        ASSERT_EQ(got.size(), c.want.size()) << c.lo << ".." << c.hi;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.want[i], std::fabs(c.want[i]) * 1e-9 + 1e-12);
    }
}

TEST(LineChartTicks, NiceRangesWidenToWholeTicksAndRefuseEmptyData) {
    double lo = 3, hi = 47;
    ASSERT_TRUE(pw::ChartNiceRange(lo, hi, ChartScale::Linear, 5));
    EXPECT_DOUBLE_EQ(lo, 0);  // starts near zero: shown from zero
    EXPECT_DOUBLE_EQ(hi, 50);
    lo = 120, hi = 130;
    ASSERT_TRUE(pw::ChartNiceRange(lo, hi, ChartScale::Linear, 5));
    EXPECT_DOUBLE_EQ(lo, 120);
    EXPECT_DOUBLE_EQ(hi, 130);
    lo = hi = 0;  // a flat zero line
    ASSERT_TRUE(pw::ChartNiceRange(lo, hi, ChartScale::Linear, 5));
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_GT(hi, 0);
    lo = 0.03, hi = 2.5e7;
    ASSERT_TRUE(pw::ChartNiceRange(lo, hi, ChartScale::Log, 5));
    EXPECT_DOUBLE_EQ(lo, 0.01);
    EXPECT_DOUBLE_EQ(hi, 1e8);
    lo = 7, hi = 7;
    ASSERT_TRUE(pw::ChartNiceRange(lo, hi, ChartScale::Log, 5));
    EXPECT_DOUBLE_EQ(lo, 1);
    EXPECT_DOUBLE_EQ(hi, 10);
    lo = -5, hi = 0;
    EXPECT_FALSE(pw::ChartNiceRange(lo, hi, ChartScale::Log, 5));
    lo = NAN, hi = 1;
    EXPECT_FALSE(pw::ChartNiceRange(lo, hi, ChartScale::Linear, 5));
}

TEST(LineChartTicks, TickTextsAreShortAndInTheAxisUnit) {
    struct Case {
        double value;
        ChartFormat format;
        double span;
        const char* want;
    };
    const Case cases[] = {
        {0, ChartFormat::Number, 10, "0"},
        {0.5, ChartFormat::Number, 1, "0.5"},
        {250, ChartFormat::Number, 1000, "250"},
        {1000, ChartFormat::Number, 1e4, "1K"},
        {1500, ChartFormat::Number, 1e4, "1.5K"},
        {2.5e6, ChartFormat::Number, 1e7, "2.5M"},
        {1e9, ChartFormat::Number, 1e10, "1B"},
        {3e12, ChartFormat::Number, 1e13, "3T"},
        {1e18, ChartFormat::Number, 1e19, "1e18"},
        {2.5e21, ChartFormat::Number, 1e22, "2.5e21"},
        {1e-5, ChartFormat::Number, 1, "1e-5"},
        {30, ChartFormat::Duration, 120, "30 s"},
        {1800, ChartFormat::Duration, 3600, "30 min"},
        {7200, ChartFormat::Duration, 86400, "2 h"},
        {5400, ChartFormat::Duration, 4 * 3600, "1.5 h"},
        {3 * 86400, ChartFormat::Duration, 7 * 86400, "3 d"},
    };
    for (const Case& c : cases) EXPECT_EQ(pw::FormatChartValue(c.value, c.format, c.span), c.want) << c.value;
}

using Image = pwtest::RgbaImage;
using pwtest::ReadPng;

bool IsRed(const std::uint8_t* px) {
    return px[0] > 200 && px[1] < 80 && px[2] < 80;
}

// Rows of column x that show the red series.
std::vector<int> RedRows(const Image& img, int x) {
    std::vector<int> rows;
    for (int y = 0; y < img.h; ++y)
        if (IsRed(img.at(x, y))) rows.push_back(y);
    return rows;
}

TEST(LineChartImage, ChartsLargerThanTheCanvasAreDrawnWithoutSeams) {
    char tmpl[] = "/tmp/pw-chart-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;

    pw::LineChartData line;
    line.title = "Cash";
    line.x.format = ChartFormat::Duration;
    line.y.scale = ChartScale::Log;
    pw::ChartSeries rising{"cash", pw::Color::Hex(0xFF0000), {}, {}, 4.f, false};
    for (int i = 0; i <= 1440; ++i) {  // a day of minutes, rising a decade every 4 hours
        rising.x.push_back(i * 60.0);
        rising.y.push_back(i == 0 ? 0.0 : std::pow(10.0, i / 240.0));  // the 0 is a gap on a log axis
    }
    line.series.push_back(rising);
    pw::LineChartData flat;
    flat.title = "Flat";
    flat.series.push_back({"level", pw::Color::Hex(0xFF0000), {0, 1, 2, 3}, {5, 5, 5, 5}, 4.f, true});
    pw::LineChartData empty;
    empty.title = "Nothing yet";

    const std::string path = (dir / "charts.png").string();
    std::string error;
    ASSERT_TRUE(pw::WriteLineChartsPng(path, {line, flat, empty}, pw::ChartStyle{}, 1200, 420, &error, 16))
        << error;
    Image img;
    ASSERT_TRUE(ReadPng(path, img));
    EXPECT_EQ(img.w, 1200 + 32);
    EXPECT_EQ(img.h, 3 * (420 + 16) + 16);

    // The rising line crosses the tile edge at x = 540 and 1080 with no break: it is red in
    // every column around both edges, and lower on screen (higher y) to the left.
    for (int edge : {540, 1080}) {
        int previousTop = -1;
        for (int x = edge - 3; x <= edge + 3; ++x) {
            const std::vector<int> rows = RedRows(img, x);
            ASSERT_FALSE(rows.empty()) << "no line in column " << x;
            EXPECT_LT(rows.front(), 16 + 420) << "the line stays in the first chart";
            if (previousTop >= 0) {
                EXPECT_LE(rows.front(), previousTop + 1);
            }
            previousTop = rows.front();
        }
    }
    // The flat series is one horizontal band in the second chart.
    std::vector<int> flatRows;
    for (int y : RedRows(img, 700))
        if (y > 16 + 420 + 16 && y < 2 * (420 + 16)) flatRows.push_back(y);
    ASSERT_FALSE(flatRows.empty());
    EXPECT_LE(flatRows.back() - flatRows.front(), 6);
    // The empty chart has no line at all.
    for (int x : {200, 700, 1100})
        for (int y : RedRows(img, x)) {
            EXPECT_LT(y, 2 * (420 + 16) + 16) << "red in the empty chart at " << x;
        }

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(LineChartImage, RefusesNothingAndOversizedImages) {
    std::string error;
    EXPECT_FALSE(pw::WriteLineChartsPng("/tmp/unused.png", {}, pw::ChartStyle{}, 800, 400, &error));
    EXPECT_FALSE(error.empty());
    pw::LineChartData one;
    EXPECT_FALSE(pw::WriteLineChartsPng("/tmp/unused.png", {one}, pw::ChartStyle{}, 10000, 400, &error));
    EXPECT_NE(error.find("8192"), std::string::npos);
}

}  // namespace
