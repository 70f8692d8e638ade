#include "platform/storage/Preferences.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/TestTempDir.h"

namespace pw {
namespace {

using pw::testing::ReadBytes;
using pw::testing::TempDir;
using pw::testing::WriteBytes;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Paths::SetDataDir(dir_.path());
        // Values cached by an earlier test are dropped once the folder is set, so the first access
        // reads from the new one.
        Preferences::ResetForTests();
    }
    void TearDown() override {
        Paths::ResetForTests();
        Preferences::ResetForTests();
        Log::SetEchoToStderr(true);
    }
    TempDir dir_;
};

TEST_F(PreferencesTest, ValuesSurviveSaveAndReload) {
    EXPECT_FALSE(Preferences::HasKey("consentSet"));
    EXPECT_EQ(Preferences::GetInt("consentSet"), 0);
    EXPECT_EQ(Preferences::GetInt("consentSet", 5), 5);
    Preferences::SetInt("consentSet", 1);
    Preferences::SetInt("adMobConsent", -3);
    Preferences::SetInt("accountCreated", 1);
    Preferences::DeleteKey("accountCreated");
    ASSERT_TRUE(Preferences::Save());
    // The temporary file must not remain after a successful save.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "preferences.json.tmp"));

    // Without this the checks below would be answered from memory and prove nothing about the
    // file.
    Preferences::ResetForTests();
    EXPECT_EQ(Preferences::GetInt("consentSet"), 1);
    EXPECT_EQ(Preferences::GetInt("adMobConsent"), -3);
    EXPECT_FALSE(Preferences::HasKey("accountCreated"));
}

TEST_F(PreferencesTest, UnsavedChangesStayInMemoryAndDataDirChangeReloads) {
    Preferences::SetInt("GooglePlayGamesLogin", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("unsaved", 1);
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(Preferences::FilePath())).count("unsaved"), 0u);

    TempDir other;
    // No reset is called here: the change of folder alone must make the next access load the other
    // file.
    Paths::SetDataDir(other.path());
    EXPECT_FALSE(Preferences::HasKey("GooglePlayGamesLogin"));
    Paths::SetDataDir(dir_.path());
    EXPECT_EQ(Preferences::GetInt("GooglePlayGamesLogin"), 1);
}

TEST_F(PreferencesTest, ForeignMembersAreKeptAndDamagedFileIsMovedAside) {
    // Neither the string nor 9999999999, which is beyond a 32-bit int, can be returned by GetInt,
    // so both give the default of 4. They must still survive the Save that follows.
    WriteBytes(dir_ / "preferences.json", R"({"name": "text", "big": 9999999999, "flag": 1})");
    EXPECT_EQ(Preferences::GetInt("name", 4), 4);
    EXPECT_EQ(Preferences::GetInt("big", 4), 4);
    EXPECT_EQ(Preferences::GetInt("flag"), 1);
    Preferences::SetInt("flag", 0);
    ASSERT_TRUE(Preferences::Save());
    const auto saved = nlohmann::json::parse(ReadBytes(dir_ / "preferences.json"));
    EXPECT_EQ(saved["name"], "text");
    EXPECT_EQ(saved["big"], 9999999999LL);
    EXPECT_EQ(saved["flag"], 0);

    WriteBytes(dir_ / "preferences.json", "{ not json");
    Preferences::ResetForTests();
    EXPECT_FALSE(Preferences::HasKey("flag"));
    int damagedCopies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        // Searching from position 0 makes this a test for the prefix; the rest of the name may
        // vary.
        if (entry.path().filename().string().rfind("preferences.json.damaged-", 0) == 0) {
            ++damagedCopies;
            EXPECT_EQ(ReadBytes(entry.path()), "{ not json");
        }
    }
    EXPECT_EQ(damagedCopies, 1);
}

TEST_F(PreferencesTest, AWriteErrorIsLoggedOnceUntilAWriteSucceeds) {
    int errors = 0;
    const int receiver = Log::AddReceiver([&](const std::string& text, const std::string&, LogKind) {
        errors += text.find("cannot save preferences") != std::string::npos;
    });
    // A full disk makes every write fail.
    Preferences::SetInt("consentSet", 1);
    {
        pw::testing::FileSizeLimit full(0);
        for (int save = 0; save < 5; ++save) EXPECT_FALSE(Preferences::Save());
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(Preferences::Save());
    {
        pw::testing::FileSizeLimit full(0);
        EXPECT_FALSE(Preferences::Save());
    }
    EXPECT_EQ(errors, 2) << "a new failure after a success is logged again";
    Log::RemoveReceiver(receiver);
}

TEST_F(PreferencesTest, DeeplyNestedFileIsSetAsideNotParsed) {
    // The brackets are balanced, so the file is refused for its depth of 100000 and not for a
    // syntax error. Even the valid consentSet value in it is not used.
    WriteBytes(dir_ / Preferences::kFileName,
               R"({"consentSet": 1, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_EQ(Preferences::GetInt("consentSet"), 0);
    // Saving still works after the bad file has been moved aside.
    EXPECT_TRUE(Preferences::Save());
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        keptAside |= entry.path().filename().string().find(".damaged-") != std::string::npos;
    }
    EXPECT_TRUE(keptAside);
}

}  // namespace
}  // namespace pw
