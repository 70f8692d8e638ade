#include "platform/services/Settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../storage/TestTempDir.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/storage/Paths.h"

namespace pw {
namespace {

using pw::testing::ReadBytes;
using pw::testing::TempDir;
using pw::testing::WriteBytes;

// Both passwords are 66 characters long, the length the rule accepts: 7 + 59 here and 4 + 62
// below.
const std::string kConfigPassword = "config-" + std::string(59, 'C');
const std::string kCliPassword = "cli_" + std::string(62, '9');

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // The folder has to be redirected before a test calls Load, because Load reads the config
        // there and may write key files.
        Paths::SetDataDir(dir_.path());
        Log::AddReceiver([this](const std::string& text, const std::string& trace, LogKind kind) {
            // Text and trace are stored together so that a search for a leaked password covers
            // both.
            logged_.push_back(text + "\n" + trace);
            if (kind == LogKind::Error) ++errors_;
        });
    }
    void TearDown() override {
        // The receiver holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        Log::RemoveAllReceivers();
        Paths::ResetForTests();
        Log::SetEchoToStderr(true);
    }
    void WriteConfig(const std::string& json) { WriteBytes(dir_ / Settings::kConfigFileName, json); }
    bool LogMentions(const std::string& text) const {
        for (const auto& line : logged_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    TempDir dir_;
    std::vector<std::string> logged_;
    int errors_ = 0;
};

TEST_F(SettingsTest, ConfigFileOverridesBuildAndCommandLineOverridesBoth) {
    WriteConfig(R"({"titleId": "CFG1", "supportEmail": "cfg@example.org", "httpTimeoutSeconds": 25,
                    "savePassword": ")" +
                kConfigPassword + R"("})");
    const Settings defaults = Settings::BuildDefaults();
    // Three outcomes are mixed here: titleId is in both sources and the command line wins,
    // backendUrl comes from the command line alone, and the email and timeout come from the file.
    // Fields named in neither keep their build defaults.
    const Settings s = Settings::Load({{"titleId", "CLI2"}, {"backendUrl", "http://127.0.0.1:8123"}});
    EXPECT_EQ(s.titleId, "CLI2");
    EXPECT_EQ(s.backendUrl, "http://127.0.0.1:8123");
    EXPECT_EQ(s.supportEmail, "cfg@example.org");
    EXPECT_EQ(s.httpTimeoutSeconds, 25);
    EXPECT_EQ(s.privacyUrl, defaults.privacyUrl);
    EXPECT_EQ(s.fontPath, defaults.fontPath);
    EXPECT_EQ(s.savePassword, kConfigPassword);
    EXPECT_EQ(errors_, 0);

    EXPECT_EQ(Settings::Load({{"savePassword", kCliPassword}}).savePassword, kCliPassword);
    // An invalid command-line password is refused; the valid one below it stands.
    EXPECT_EQ(Settings::Load({{"savePassword", "bad password!"}}).savePassword, kConfigPassword);
    EXPECT_FALSE(LogMentions("bad password!"));
    EXPECT_FALSE(LogMentions(kConfigPassword));
}

TEST_F(SettingsTest, MissingPasswordIsGeneratedOnceAndStoredOwnerOnly) {
    // A password built into the program would take the place of the generated one, so the checks
    // below would not apply.
    if (!Settings::BuildDefaults().savePassword.empty())
        GTEST_SKIP() << "this build has a configured password";
    const Settings first = Settings::Load({});
    EXPECT_TRUE(Settings::IsValidSavePassword(first.savePassword));
    const auto keyFile = dir_ / Settings::kSaveKeyFileName;
    EXPECT_EQ(ReadBytes(keyFile), first.savePassword + "\n");
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second Load must return the stored key; a fresh one would not open saves written under the
    // first.
    EXPECT_EQ(Settings::Load({}).savePassword, first.savePassword);
    EXPECT_FALSE(LogMentions(first.savePassword));
}

TEST_F(SettingsTest, InvalidConfiguredPasswordFallsBackToTheStoredKey) {
    if (!Settings::BuildDefaults().savePassword.empty())
        GTEST_SKIP() << "this build has a configured password";
    // The first Load runs without a config file, so it creates the key that the later one has to
    // fall back to.
    const std::string stored = Settings::Load({}).savePassword;
    // The length is right, 12 + 54 = 66, so it is the dollar sign that makes this password
    // invalid.
    const std::string invalid = "Secret$Value" + std::string(54, 'x');
    WriteConfig(R"({"savePassword": ")" + invalid + R"("})");
    const Settings s = Settings::Load({});
    EXPECT_EQ(s.savePassword, stored);
    EXPECT_GE(errors_, 1);
    // The report names the field but must not quote the refused value.
    EXPECT_TRUE(LogMentions("savePassword"));
    EXPECT_FALSE(LogMentions(invalid));
    EXPECT_FALSE(LogMentions(stored));
}

TEST_F(SettingsTest, BadConfigValuesAreReportedAndIgnored) {
    WriteConfig(R"({"titleId": 12, "httpTimeoutSeconds": 0, "unknownThing": true})");
    // The timeout is bad in both layers, 0 in the file and text on the command line, so the
    // default of 10 remains. Unknown names are reported from either source without stopping the
    // load.
    const Settings s = Settings::Load({{"httpTimeoutSeconds", "ten"}, {"nonsense", "1"}});
    EXPECT_EQ(s.titleId, Settings::BuildDefaults().titleId);
    EXPECT_EQ(s.httpTimeoutSeconds, 10);
    EXPECT_TRUE(LogMentions("titleId"));
    EXPECT_TRUE(LogMentions("unknownThing"));
    EXPECT_TRUE(LogMentions("nonsense"));

    WriteConfig("{ broken");
    const Settings fallback = Settings::Load({});
    EXPECT_EQ(fallback.supportEmail, Settings::BuildDefaults().supportEmail);
    EXPECT_EQ(ReadBytes(dir_ / Settings::kConfigFileName), "{ broken") << "the player's file is left alone";
}

TEST_F(SettingsTest, DescribeListsFieldsButMasksThePassword) {
    Settings s = Settings::BuildDefaults();
    s.titleId = "ABC12";
    s.savePassword = kCliPassword;
    const std::string text = s.Describe();
    // The password must not appear in the text, yet the reader can still see that one is set.
    EXPECT_EQ(text.find(kCliPassword), std::string::npos);
    EXPECT_NE(text.find("savePassword=(set, hidden)"), std::string::npos);
    EXPECT_NE(text.find("titleId=ABC12"), std::string::npos);
    EXPECT_NE(text.find("httpTimeoutSeconds=10"), std::string::npos);
}

TEST_F(SettingsTest, PasswordRule) {
    EXPECT_TRUE(Settings::IsValidSavePassword(kConfigPassword));
    // Dropping one character gives 65 and adding one gives 67, so both sides of the exact length
    // are tested.
    EXPECT_FALSE(Settings::IsValidSavePassword(kConfigPassword.substr(1)));
    EXPECT_FALSE(Settings::IsValidSavePassword(kConfigPassword + "a"));
    // This one has the right length of 66 and fails because of the full stop.
    EXPECT_FALSE(Settings::IsValidSavePassword(std::string(65, 'a') + "."));
    EXPECT_FALSE(Settings::IsValidSavePassword(""));
}

TEST_F(SettingsTest, TheClockOffsetMovesTheGameClockAndRejectsWhatIsNotANumber) {
    WriteConfig(R"({"clockOffsetSeconds": 60})");
    EXPECT_DOUBLE_EQ(Settings::Load({}).clockOffsetSeconds, 60.0);
    const Settings s = Settings::Load({{"clockOffsetSeconds", "-3600.5"}});
    EXPECT_DOUBLE_EQ(s.clockOffsetSeconds, -3600.5);
    // A refused command-line value falls back to the 60 from the file, not to the build default.
    EXPECT_DOUBLE_EQ(Settings::Load({{"clockOffsetSeconds", "an hour"}}).clockOffsetSeconds, 60.0);
    // This parses as a number but is refused for its size, so the offset has a limit as well as a
    // format.
    EXPECT_DOUBLE_EQ(Settings::Load({{"clockOffsetSeconds", "1e300"}}).clockOffsetSeconds, 60.0);
    // One error for each of the two refused values; the valid loads above add none.
    EXPECT_EQ(errors_, 2);

    // The current settings are shared by the whole process, so they are saved here and put back
    // below, before the clock is reset.
    const Settings before = Settings::Current();
    Settings::SetCurrent(s);
    const auto system = std::chrono::system_clock::now();
    const std::chrono::duration<double> ahead = Clock::Now() - system;
    // The clock follows the offset in the current settings. The tolerance of one second covers the
    // time that passes between the two clock readings.
    EXPECT_NEAR(ahead.count(), -3600.5, 1.0);
    Settings::SetCurrent(before);
    Clock::ResetForTests();
}

// The key file is the only copy of the key unless it has one beside it: losing it (or a
// damaged one) must not make every save unreadable.
TEST_F(SettingsTest, KeyFileHasACopyThatBringsItBack) {
    if (!Settings::BuildDefaults().savePassword.empty())
        GTEST_SKIP() << "this build has a configured password";
    const std::string key = Settings::Load({}).savePassword;
    const auto keyFile = dir_ / Settings::kSaveKeyFileName;
    const auto copy = dir_ / Settings::kSaveKeyBackupFileName;
    EXPECT_EQ(ReadBytes(copy), key + "\n");
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Present but unreadable counts as damaged too: set aside once, not a new key at every start.
    for (const std::string damage : {"removed", "overwritten", "a directory", "oversize"}) {
        SCOPED_TRACE(damage);
        std::filesystem::remove(keyFile);
        if (damage == "overwritten") WriteBytes(keyFile, "not a key\n");
        if (damage == "a directory") std::filesystem::create_directories(keyFile / "inside");
        if (damage == "oversize") WriteBytes(keyFile, key + std::string(8192, '\n'));
        for (int start = 0; start < 2; ++start) EXPECT_EQ(Settings::Load({}).savePassword, key);
        EXPECT_EQ(ReadBytes(keyFile), key + "\n") << "the key file is put back";
    }
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        keptAside += entry.path().filename().string().rfind(
                         std::string(Settings::kSaveKeyFileName) + ".damaged", 0) == 0;
    }
    EXPECT_EQ(keptAside, 3) << "each bad key file is kept, once";
    EXPECT_FALSE(LogMentions(key));
}

// A configured password does not make the installation key unknown: saves written under it
// still open.
TEST_F(SettingsTest, InstallationKeyStaysKnownBesideAConfiguredPassword) {
    if (!Settings::BuildDefaults().savePassword.empty())
        GTEST_SKIP() << "this build has a configured password";
    const std::string key = Settings::Load({}).savePassword;
    WriteConfig(R"({"savePassword": ")" + kConfigPassword + R"("})");
    ::chmod((dir_ / Settings::kConfigFileName).c_str(), 0600);
    const Settings s = Settings::Load({});
    EXPECT_EQ(s.savePassword, kConfigPassword);
    // The installation key is listed because the configured password is the active one. When the
    // same key is passed on the command line it becomes active and the list is empty; the
    // overridden config password is not listed either.
    EXPECT_EQ(s.otherSavePasswords, std::vector<std::string>{key});
    EXPECT_EQ(Settings::Load({{"savePassword", key}}).otherSavePasswords.size(), 0u) << "no duplicates";
}

TEST_F(SettingsTest, ConfigHoldingThePasswordReadableByOthersIsWarnedAbout) {
    const auto config = dir_ / Settings::kConfigFileName;
    struct Case {
        const char* json;
        bool warned;
    };
    const Case cases[] = {
        {R"({"savePassword": "PASSWORD"})", true},
        {R"({"titleId": "ABC"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Cleared for each case, or the warning from the first would be found again in the second.
        logged_.clear();
        std::string json = c.json;
        const auto at = json.find("PASSWORD");
        // The placeholder is 8 characters long. The second case has none, so its JSON is written
        // unchanged.
        if (at != std::string::npos) json.replace(at, 8, kConfigPassword);
        WriteConfig(json);
        ::chmod(config.c_str(), 0644);
        Settings::Load({});
        EXPECT_EQ(LogMentions("readable by others"), c.warned);
        struct stat st {};
        ASSERT_EQ(stat(config.c_str(), &st), 0);
        // The file starts as 0644, whose group and other bits are 044. They must be cleared in the
        // first case and left as they were in the second.
        EXPECT_EQ((st.st_mode & 077) == 0, c.warned) << "made owner-only when it holds the password";
        EXPECT_FALSE(LogMentions(kConfigPassword));
    }
}

TEST_F(SettingsTest, ReadOnlyRunMakesNoKeyAndNoFolder) {
    const auto missing = dir_ / "absent";
    Paths::SetDataDir(missing);
    Paths::SetReadOnly(true);
    const Settings s = Settings::Load({});
    EXPECT_FALSE(std::filesystem::exists(missing));
    if (Settings::BuildDefaults().savePassword.empty()) {
        // With no configured password and no key written, the password stays empty, and callers of
        // a read-only run must expect that.
        EXPECT_TRUE(s.savePassword.empty());
    }
}

}  // namespace
}  // namespace pw
