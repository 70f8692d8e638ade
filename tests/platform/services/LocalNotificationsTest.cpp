// The pending reminder of the data folder and its hand-over to the desktop session, with a launcher
// that records the programs it is asked to run instead of running them.
#include "platform/services/LocalNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/services/Log.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

using Clock = std::chrono::system_clock;

// Stands in for the process launcher: it keeps each command line in `calls` and starts nothing. A
// test steers it through `runStatus` and `missing`.
class RecordingLauncher : public ProcessLauncher {
public:
    int Run(const std::vector<std::string>& argv) override {
        calls.push_back(argv);
        // Only systemd-run can be made to fail; other programs, such as the systemctl call that
        // stops a timer, report success. An empty command line throws from at().
        return argv.at(0) == "systemd-run" ? runStatus : 0;
    }
    bool Exists(const std::string& program) override {
        // A program counts as installed unless the test lists it as missing.
        return std::find(missing.begin(), missing.end(), program) == missing.end();
    }
    std::vector<std::vector<std::string>> calls;
    int runStatus = 0;
    std::vector<std::string> missing;
};

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // Only a random name is chosen here and no folder is made, so a test that writes the
        // record by hand has to create it first.
        dir = std::filesystem::temp_directory_path() /
              ("pw-reminder-" + std::to_string(std::random_device{}()));
        Paths::SetDataDir(dir);
        LocalNotifications::ResetForTests();
        // The fixture shares the launcher with the service, which lets a test read the calls and
        // change the outcomes afterwards.
        LocalNotifications::SetLauncher(launcher);
        LocalNotifications::SetHandOverEnabled(true);
        Log::AddReceiver([this](const std::string& text, const std::string&, LogKind kind) {
            if (kind == LogKind::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        // Hand-over is switched off and the launcher detached before the reset. The receiver
        // captures this fixture, so it has to be removed before the fixture is destroyed.
        LocalNotifications::SetHandOverEnabled(false);
        LocalNotifications::SetLauncher(nullptr);
        LocalNotifications::ResetForTests();
        Log::RemoveAllReceivers();
        Log::SetEchoToStderr(true);
        Paths::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    // The due time is counted from the moment of this call, slightly before Schedule() sees it.
    static LocalNotification Reminder(std::string body, Clock::duration in) {
        return {"Your offline time has expired",
                std::move(body),
                "ic_stat_em_default",
                "ic_stat_em_default",
                Clock::now() + in,
                ""};
    }
    // Returns what follows the prefix in the first argument that starts with it, so
    // "--on-active=86400s" gives "86400s". With no match the result is an empty string.
    static std::string Arg(const std::vector<std::string>& argv, std::string_view prefix) {
        for (const std::string& a : argv)
            if (a.starts_with(prefix)) return a.substr(prefix.size());
        return {};
    }

    std::filesystem::path dir;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::vector<std::string> warnings;
};

TEST_F(LocalNotificationsTest, AReminderGoesToAUserTimerAsPlainArgumentsAndTheNextOneReplacesIt) {
    // Shell syntax in the text must arrive as text: there is no shell on the way.
    const std::string body = "You have 3 Tin & $(touch /tmp/x) `id` waiting; 'quoted'";
    ASSERT_TRUE(LocalNotifications::Schedule(Reminder(body, std::chrono::hours(24))));
    ASSERT_EQ(launcher->calls.size(), 1u);
    const std::vector<std::string> first = launcher->calls[0];
    EXPECT_EQ(first[0], "systemd-run");
    EXPECT_NE(std::find(first.begin(), first.end(), "--user"), first.end());
    const std::string seconds = Arg(first, "--on-active=");
    // 24 hours are 86400 s. A little time passes between building the reminder and handing it
    // over, so a remainder cut to whole seconds can come out as 86399.
    EXPECT_TRUE(seconds == "86400s" || seconds == "86399s") << seconds;
    ASSERT_GE(first.size(), 3u);
    // Title and body are the last two arguments, each whole and unquoted, so the $( ) and
    // backquotes in the body are never interpreted.
    EXPECT_EQ(first[first.size() - 2], "Your offline time has expired");
    EXPECT_EQ(first.back(), body);
    const std::string unit = Arg(first, "--unit=");
    EXPECT_TRUE(unit.starts_with(LocalNotifications::kUnitPrefix)) << unit;
    ASSERT_TRUE(LocalNotifications::Pending().has_value());
    // The unit name is kept with the pending reminder, because a later Schedule() or CancelAll()
    // needs it to stop the timer.
    EXPECT_EQ(LocalNotifications::Pending()->sessionUnit, unit);

    // The second departure: the first timer is stopped, one reminder is left, due a day after it.
    launcher->calls.clear();
    const auto second = Clock::now();
    ASSERT_TRUE(LocalNotifications::Schedule(Reminder("later", std::chrono::hours(24))));
    ASSERT_EQ(launcher->calls.size(), 2u);
    // The old timer is stopped before the new one is started, and the new one gets a different
    // unit name.
    EXPECT_EQ(launcher->calls[0],
              (std::vector<std::string>{"systemctl", "--user", "--quiet", "stop", unit + ".timer"}));
    EXPECT_EQ(launcher->calls[1][0], "systemd-run");
    EXPECT_NE(Arg(launcher->calls[1], "--unit="), unit);
    const auto pending = LocalNotifications::Pending();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->body, "later");
    // The two seconds of slack cover the time between taking `second` and building the reminder.
    EXPECT_NEAR(std::chrono::duration<double>(pending->fireTime - second).count(), 86400.0, 2.0);

    LocalNotifications::CancelAll();
    EXPECT_FALSE(LocalNotifications::Pending().has_value());
    EXPECT_EQ(launcher->calls.back()[0], "systemctl");
}

TEST_F(LocalNotificationsTest, ASessionWithoutTheServiceGetsNothingAndSaysSoOnce) {
    struct Case {
        const char* what;
        int runStatus;
        std::vector<std::string> missing;
    };
    // In the first case systemd-run is present but fails, so one call is recorded. In the other
    // two a needed program is absent.
    const Case cases[] = {
        {"no user service manager", 1, {}},
        {"no systemd-run", 0, {"systemd-run"}},
        {"no notify-send", 0, {"notify-send"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the outcome of the previous case; otherwise the warning, given once, would not
        // come again for this one.
        LocalNotifications::ResetForTests();
        launcher->calls.clear();
        launcher->runStatus = c.runStatus;
        launcher->missing = c.missing;
        warnings.clear();
        EXPECT_FALSE(LocalNotifications::Schedule(Reminder("a", std::chrono::hours(24))));
        // The second attempt must fail without another warning, yet its reminder still replaces
        // the first as the pending one.
        EXPECT_FALSE(LocalNotifications::Schedule(Reminder("b", std::chrono::hours(24))));
        EXPECT_EQ(warnings.size(), 1u);
        // Tried at most once, and nothing to stop: no timer was ever made.
        EXPECT_LE(launcher->calls.size(), 1u);
        const auto pending = LocalNotifications::Pending();
        ASSERT_TRUE(pending.has_value());  // the game still knows its one reminder
        EXPECT_EQ(pending->body, "b");
        EXPECT_EQ(pending->sessionUnit, "");
    }
}

TEST_F(LocalNotificationsTest, ARecordNamingAForeignUnitOrDamagedIsNeverActedOn) {
    std::filesystem::create_directories(dir);
    // The session unit is read from a file that may hold anything, so a name is used only if it
    // looks like one of the service's own. The first names another service's unit, the second has
    // a ';' in it, and the third is JSON that breaks off.
    const std::pair<const char*, const char*> records[] = {
        {"foreign unit", R"({"title":"t","body":"b","fireTime":1,"sessionUnit":"dbus.service"})"},
        {"odd unit", R"({"title":"t","body":"b","fireTime":1,"sessionUnit":"pebblewick-reminder-x;rm"})"},
        {"damaged", "{\"title\": 3"},
    };
    for (const auto& [what, text] : records) {
        SCOPED_TRACE(what);
        // The temporary stream closes at the end of this statement, so the record is complete on
        // disk before CancelAll() reads it.
        std::ofstream(dir / LocalNotifications::kFileName) << text;
        launcher->calls.clear();
        LocalNotifications::CancelAll();
        // Nothing may be run for such a record, but it is still deleted, so it cannot come up
        // again.
        EXPECT_TRUE(launcher->calls.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / LocalNotifications::kFileName));
    }
}

}  // namespace
}  // namespace pw
