// The statistics screen: its figures for a record, the furnace bonuses from the save or from
// the furnaces once they provide them, the bounded cash history and its file, and opening and
// closing the screen in the game's interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "interface/InterfaceSceneFixture.h"
#include "interface/StatisticsHistory.h"
#include "interface/StatisticsPrefab.h"
#include "platform/engine/Input.h"
#include "platform/ui/LineChart.h"

namespace game::testing {
namespace {

using Point = CashHistory::Point;

// Tests the cash history from the inside out: the bounded list of points, its text form, the file
// the recorder keeps, and last the chart on the screen. A point pairs play time in seconds with
// cash per second, and the points stay in time order. The figures are computed from the save
// record alone unless `StatisticsSourcesHook()` supplies a source. That hook and the recorder's
// and screen's `Instance` pointers are static, so a hook set by a test is cleared again at its
// end.
TEST(CashHistoryTest, KeepsTheNewestPointsAndDropsThoseOfAReplacedGame) {
    CashHistory h;
    // Five points more than fit, with incomes counting up from 0: 0 to 4 fall out, so the oldest
    // one kept has income 5 and time 60 x 6 = 360 s.
    for (size_t i = 0; i < CashHistory::kMaxPoints + 5; ++i) h.Add({60.0 * (i + 1), static_cast<double>(i)});
    ASSERT_EQ(h.points().size(), CashHistory::kMaxPoints);
    EXPECT_EQ(h.points().front().cashPerSecond, 5.0);
    EXPECT_EQ(h.points().back().cashPerSecond, CashHistory::kMaxPoints + 4.0);

    // Play time went back to 5 minutes, before the oldest point kept (6 minutes): another game
    // was loaded, and its history starts there.
    const unsigned version = h.version();
    h.Add({300.0, 1.5});
    ASSERT_EQ(h.points().size(), 1u);
    EXPECT_EQ(h.points().back(), (Point{300.0, 1.5}));
    // The version marks the change of content; the size could not do so in general, since a full
    // history keeps its size as points are added.
    EXPECT_NE(h.version(), version);
}

TEST(CashHistoryTest, TextFormRoundTripsAndRefusesDamage) {
    CashHistory h;
    // The comparison after the round trip is exact, so the text has to keep small fractions and
    // 1e12 alike without rounding.
    h.Add({60.0, 0.25});
    h.Add({120.5, 1e12});
    CashHistory back;
    std::string error;
    ASSERT_TRUE(back.FromText(h.ToText(), &error)) << error;
    EXPECT_EQ(back.points(), h.points());

    // A valid text has version 1 and a list of points, each a pair of numbers, with times that do
    // not run backwards and no negative income.
    const char* damaged[] = {
        "",
        "not json",
        R"({"version":2,"points":[]})",
        R"({"version":1})",
        R"({"version":1,"points":[[60,1],[30,2]]})",  // out of order
        R"({"version":1,"points":[[60,-1]]})",        // negative income
        R"({"version":1,"points":[[60,"1"]]})",
        R"({"version":1,"points":[[60]]})",
    };
    for (const char* text : damaged) {
        // Cleared so that the message of the previous text cannot satisfy the check for this one.
        error.clear();
        EXPECT_FALSE(back.FromText(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(back.points(), h.points()) << "a refused text changes nothing: " << text;
    }
}

class StatisticsRecordTest : public NewGameTest {
protected:
    // The furnace sources a game scene built by an earlier test would still have installed.
    void SetUp() override {
        NewGameTest::SetUp();
        StatisticsSourcesHook() = {};
    }
};

TEST_F(StatisticsRecordTest, ADamagedHistoryFileIsMovedAsideNotLost) {
    // The folder may not exist yet. The stream below lives in its own braces, so it is closed and
    // its text written out before `Load` reads the file.
    std::filesystem::create_directories(dir_);
    { std::ofstream(StatisticsRecorder::FilePath()) << "{broken"; }
    // The point put in beforehand shows that a failed `Load` empties the history, whereas a
    // refused `FromText` leaves it as it was.
    CashHistory h;
    h.Add({1, 1});
    std::string problem;
    EXPECT_FALSE(StatisticsRecorder::Load(h, &problem));
    EXPECT_TRUE(h.points().empty());
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(StatisticsRecorder::FilePath()));
    int aside = 0;
    // Only the start of the name is compared, as the part after "damaged-" varies.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        aside += entry.path().filename().string().find("cash-history.json.damaged-") == 0 ? 1 : 0;
    EXPECT_EQ(aside, 1);

    // With the damaged file out of the way, saving starts a new one under the usual name.
    h.Add({60, 2});
    ASSERT_TRUE(StatisticsRecorder::Save(h));
    CashHistory read;
    EXPECT_TRUE(StatisticsRecorder::Load(read));
    EXPECT_EQ(read.points(), h.points());
}

TEST_F(StatisticsRecordTest, FiguresShowEveryCounterOfTheSave) {
    StatsModel& s = *SaveGameController::GetStatsModel();
    s.TotalMaterialsCrushed = 6520;
    s.TotalMoneyMade = 13880;
    s.TotalMoneySpent = 621.85;
    s.TotalGemsEarned = 56.9;
    s.TotalGemsSpent = 20;
    s.TotalMaterialsFurnaced = 300;
    s.TotalBombsUsed = 3;
    s.TotalOverDriveUsed = 2;
    Record().TotalTimePlayed = 2 * 3600 + 5 * 60 + 9;
    Record().MaterialData[ElementType::Sodium].Unlocked = true;
    Record().MaterialData[ElementType::Lithium].Unlocked = true;
    // Fed twice with Graphite (0.15 each) and four times with Sodium (0.25 each), the furnace's
    // general upgrade at level 50 (x 1.5): (0.3 + 1.0) x 1.5 = 1.95 percent.
    Record().MaterialFurnanceTimesUpgraded = {{ElementType::Graphite, 2}, {ElementType::Sodium, 4}};
    Record().GeneralUpgradeModel = GeneralUpgradeModel{};
    Record().GeneralUpgradeModel->IncreaseMaterialFurnanceValueLevel = 50;

    const std::vector<std::string> texts = StatisticsPrefab::FigureTexts();
    const std::vector<std::string> want = {
        "2 h 05 min",
        "3 / 54",
        "1 / 54",
        "6.52K",
        "300",
        "<sprite=0> 13.88K",
        "<sprite=0> 621.85",
        "<sprite=1> 56.9",
        "<sprite=1> 20",
        "3",
        "2",
        "<sprite=0> 0/s",     // no field in this fixture: nothing earned online
        "<sprite=0> 0.14/s",  // what an hour away pays with new Graphite teeth on Graphite, a second
        "+1.95%",
        "+0%",
    };
    ASSERT_EQ(texts.size(), StatisticsPrefab::Figures().size());
    EXPECT_EQ(texts, want);

    // Once the furnaces report their own bonus, the screen shows theirs.
    StatisticsSourcesHook().grinderFurnanceEffect = [] { return 12.5; };
    EXPECT_EQ(StatisticsPrefab::FigureTexts().back(), "+12.5%");
    StatisticsSourcesHook() = {};
}

TEST(StatisticsPlayTimeTest, PlayTimeReadsAsPeopleSayIt) {
    EXPECT_EQ(FormatPlayTime(0), "0 min 00 s");
    EXPECT_EQ(FormatPlayTime(252.9), "4 min 12 s");
    EXPECT_EQ(FormatPlayTime(3600), "1 h 00 min");
    EXPECT_EQ(FormatPlayTime(3 * 86400 + 4 * 3600 + 59), "3 d 4 h");
    EXPECT_EQ(FormatPlayTime(-5), "0 min 00 s");
}

class StatisticsScreenTest : public InterfaceSceneTest {};

TEST_F(StatisticsScreenTest, OpensOnceClosesWithEscapeAndChartsTheMinutesOfPlay) {
    ASSERT_NE(StatisticsRecorder::Instance, nullptr);
    pw::GameObject* screen = OpenStatistics();
    ASSERT_NE(screen, nullptr);
    Frames(1);
    EXPECT_EQ(OpenStatistics(), screen) << "a second opening keeps the open screen";
    ASSERT_NE(Find("CloseStatisticsButton"), nullptr) << "drawn inside the interface";
    EXPECT_NE(Find("BlocksCrushedValue"), nullptr);

    Key(pw::Key::Escape);
    Frames(1);
    // `Instance` is null while the screen is closed, so code that reaches the screen through it
    // has to check first.
    EXPECT_EQ(StatisticsPrefab::Instance, nullptr);
    EXPECT_EQ(Find("CloseStatisticsButton"), nullptr);

    // A minute of play adds a point, written to the data folder.
    Record().TotalTimePlayed = 90;
    // Runs one whole interval in frames, plus one frame to be past its end; the few frames run
    // earlier are far too short for a second point.
    Frames(static_cast<int>(CashHistory::kIntervalSeconds / kFrame) + 1);
    ASSERT_EQ(StatisticsRecorder::Instance->history.points().size(), 1u);
    // The point carries the record's play time as set above, not the engine time that the frames
    // used up.
    EXPECT_EQ(StatisticsRecorder::Instance->history.points().front().playSeconds, 90.0);
    EXPECT_TRUE(std::filesystem::exists(StatisticsRecorder::FilePath()));

    // Opens the screen when it is closed; the second call below closes it.
    ToggleStatistics();
    Frames(1);
    ASSERT_NE(StatisticsPrefab::Instance, nullptr);
    const pw::ChartSeries& series = StatisticsPrefab::Instance->chart->data.series.front();
    // The chart's horizontal values are the play times of the recorded points, so the single point
    // gives a single 90.
    EXPECT_EQ(series.x, std::vector<double>{90.0});
    ToggleStatistics();
    Frames(1);
    EXPECT_EQ(StatisticsPrefab::Instance, nullptr);
}

}  // namespace
}  // namespace game::testing
