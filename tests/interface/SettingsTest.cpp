// The settings panel, the support e-mail it composes and the review prompt's rule for asking again.
#include <gtest/gtest.h>

#include <tuple>

#include "interface/AskForReviewPrefab.h"
#include "interface/SettingsPrefab.h"
#include "notices/NoticesSceneFixture.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WindowToggle.h"

namespace game::testing {
namespace {

// Checks the support mail as plain text functions first, then drives the settings panel and the
// review prompt in a running scene. The mail goes from body to escaped `mailto:` URL to
// `pw::UrlOpener`, whose last opened URL is what the scene tests read back. The settings tests
// start the scene and tap the consent button in their setup, while the review tests mark the
// consent finished in the record and start the scene anew for each step, so what one start hands
// to the next is the save record.
TEST(SupportMailTest, EscapingKeepsTheUnreservedMarksAndTurnsBlanksIntoPercentTwenty) {
    // Letters, digits and the marks - . _ ~ pass through; other bytes become a percent sign and
    // two capital hex digits. The ü is two bytes in UTF-8, C3 and BC, hence %C3%BC.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a b+c", "a%20b%2Bc"},  // the blank is %20, the plus sign keeps its percent form
        {"Az09-._~", "Az09-._~"},
        {"support@pebblewick.games", "support%40pebblewick.games"},
        {"\r\n*?&=#%", "%0D%0A%2A%3F%26%3D%23%25"},
        {"Zürich", "Z%C3%BCrich"},  // UTF-8 bytes
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(SettingsPrefab::EscapeUrl(text), escaped) << text;
}

TEST(SupportMailTest, TheMailCarriesTheDetailsInItsBodyAndCanBeOpened) {
    // The details come in as arguments, so the whole body can be compared without depending on the
    // machine or the clock.
    const std::string body = SettingsPrefab::SupportBody("0.1.0", "Not logged in", "2026-12-24 10:00:00",
                                                         "Laptop X", "Debian GNU/Linux 12");
    EXPECT_EQ(body,
              "App Name: Pebblewick, App Version: 0.1.0, Playfab ID: Not logged in Local Time: 2026-12-24 "
              "10:00:00, "
              "Device: Laptop X, Operating System: Debian GNU/Linux 12 \r\n \r\n *Please write your message "
              "here. If "
              "you are reporting a bug, please explain your issue as best you can.*");
    const std::string url = SettingsPrefab::SupportMailUrl("support@pebblewick.games", body);
    EXPECT_TRUE(url.starts_with(
        "mailto:support%40pebblewick.games?subject=Pebblewick%20Support%20Email&body="
        "App%20Name%3A%20Pebblewick%2C%20App%20Version%3A%200.1.0%2C%20Playfab%20ID%3A%20Not%20"
        "logged%20in%20Local%20Time"))
        << url;
    // The body's blank, line break, blank, line break, blank and asterisk, each in escaped form:
    // the line breaks survive as %0D%0A.
    EXPECT_NE(url.find("%20%0D%0A%20%0D%0A%20%2APlease"), std::string::npos) << url;
    // An empty reason means that the opener accepts the URL.
    EXPECT_EQ(pw::UrlOpener::RejectionReason(url), "");
}

class SettingsPanelTest : public NoticesSceneTest {
protected:
    // Returns null when the panel is not found, so callers that use the result assert on it first.
    SettingsPrefab* Open() {
        EXPECT_TRUE(Tap("SettingsButton"));
        return FindComponent<SettingsPrefab>("SettingsPrefab");
    }
    void SetUp() override {
        NoticesSceneTest::SetUp();
        // The base setup leaves the scene unstarted, which lets a test prepare the record first,
        // as the review tests do.
        StartScene();
        Tap("FinishConsentButton");
    }
};

TEST_F(SettingsPanelTest, OpeningChangesNothingAndEachControlStoresItsSetting) {
    // Written after the scene has started, so the panel has to read the record when it opens. The
    // two volumes differ, so mixing up the sliders would show.
    Record().SoundVolume = 0.25f;
    Record().MusicVolume = 0.75f;
    Record().UseScientificNotation = true;
    // `std::make_tuple` copies the values, so `before` does not follow later changes to the
    // record.
    auto settings = [] {
        const SaveFileModel& r = Record();
        return std::make_tuple(r.SoundVolume, r.MusicVolume, r.KeepScreenAwake, r.BatterySaver,
                               r.HideParticles, r.ClearMaterialsOnChange, r.UseScientificNotation);
    };
    const auto before = settings();
    SettingsPrefab* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Filling the controls on opening can run their change handlers, and a handler that stored a
    // half-filled panel would show up here.
    EXPECT_TRUE(settings() == before) << "opening the panel changed a setting";
    EXPECT_TRUE(panel->scientificNotation->isOn());
    EXPECT_FALSE(panel->batterySaver->isOn());
    EXPECT_FLOAT_EQ(panel->soundSlider->value(), 0.25f);
    EXPECT_EQ(panel->appVersion->text(), "Version: " + pw::DeviceInfo::AppVersion());

    // The battery saver takes the particle effects with it, both ways.
    for (const bool on : {true, false}) {
        // The first tap has to switch on and the second off, which relies on the battery saver
        // being off at the start, as checked above.
        ASSERT_TRUE(Tap("BatterySaverToggle"));
        EXPECT_EQ(SaveGameController::GetBatterySaver(), on);
        EXPECT_EQ(SaveGameController::GetHideParticles(), on);
    }
    ASSERT_TRUE(Tap("KeepAwakeToggle"));
    EXPECT_TRUE(SaveGameController::GetKeepScreenAwake());
    ASSERT_TRUE(Tap("ClearOnChangeToggle"));
    EXPECT_TRUE(SaveGameController::GetClearMaterialsOnChange());
    ASSERT_TRUE(Tap("ScientificNotationToggle"));
    // This setting was on from the start of the test, so a single tap turns it off.
    EXPECT_FALSE(SaveGameController::GetUseScientificNotation());
    panel->musicSlider->SetValue(0.1f);
    EXPECT_FLOAT_EQ(SaveGameController::GetMusicVolume(), 0.1f);

    // Doors to screens this build does not have are hidden; Escape closes the panel.
    EXPECT_EQ(Find("AccountButton"), nullptr);
    EXPECT_EQ(Find("AchievementsButton"), nullptr);
    Key(pw::Key::Escape);
    EXPECT_EQ(Find("SettingsPrefab"), nullptr);
    int opened = 0;
    // The button appears on the next opening because this hook now exists; the account button and
    // this one were hidden without hooks.
    SettingsPrefab::Hooks().showAchUI = [&] { ++opened; };
    Open();
    ASSERT_TRUE(Tap("AchievementsButton"));
    EXPECT_EQ(opened, 1);
}

TEST_F(SettingsPanelTest, AScreenThatTookTheSettingsPlaceGivesItBackWhenItCloses) {
    // Escape from the statistics returns to the settings, as from the account screens.
    Open();
    ASSERT_TRUE(Tap("StatisticsButton"));
    Frames(16);
    EXPECT_EQ(Find("SettingsPrefab"), nullptr);
    ASSERT_NE(Find("CloseStatisticsButton"), nullptr);
    Key(pw::Key::Escape);
    Frames(16);
    EXPECT_EQ(Find("CloseStatisticsButton"), nullptr);
    EXPECT_NE(Find("SettingsPrefab"), nullptr) << "back in the settings";
    Key(pw::Key::Escape);
    Frames(16);
    EXPECT_EQ(Find("SettingsPrefab"), nullptr) << "a second Escape leaves them";

    // A screen opened in its stead meanwhile keeps the settings closed.
    Open();
    ASSERT_TRUE(Tap("StatisticsButton"));
    Frames(16);
    ASSERT_TRUE(Tap("MaterialButton"));
    Frames(16);
    if (Find("CloseStatisticsButton")) Key(pw::Key::Escape);
    Frames(16);
    EXPECT_EQ(Find("SettingsPrefab"), nullptr);
}

TEST_F(SettingsPanelTest, TheSupportMailOfAPlayerNotSignedInSaysSoAndHoldsNoSecret) {
    Open();
    ASSERT_TRUE(Tap("SupportButton"));
    const std::string url = pw::UrlOpener::LastOpenedUrl();
    EXPECT_TRUE(url.starts_with("mailto:" + SettingsPrefab::EscapeUrl(pw::Settings::Current().supportEmail)));
    // The fragment runs on to the next label, so extra text after "Not logged in" would break the
    // match.
    EXPECT_NE(url.find(SettingsPrefab::EscapeUrl("Playfab ID: Not logged in Local Time: ")),
              std::string::npos)
        << url;
    EXPECT_EQ(url.find(SettingsPrefab::EscapeUrl(pw::DeviceInfo::UniqueIdentifier())), std::string::npos);
    EXPECT_EQ(url.find(pw::Settings::Current().savePassword), std::string::npos);

    // The panel stays open: the id is asked for when the mail is composed, so the next tap already
    // carries it.
    SettingsPrefab::Hooks().playFabId = [] { return std::string("7F3A21B9C04D"); };
    ASSERT_TRUE(Tap("SupportButton"));
    EXPECT_NE(pw::UrlOpener::LastOpenedUrl().find("Playfab%20ID%3A%207F3A21B9C04D"), std::string::npos);

    ASSERT_TRUE(Tap("CommunityButton"));
    EXPECT_EQ(pw::UrlOpener::LastOpenedUrl(), pw::Settings::Current().communityUrl);
}

TEST_F(SettingsPanelTest, ReplayingTheTutorialClearsTheTourAndRestartsTheSceneButKeepsTheRewardPaid) {
    // Registers a bare scene under the game scene's name, so the restart can be recognised without
    // building the whole game.
    engine.scenes().RegisterScene(GameController::GameScene,
                                  [](pw::Scene& s) { s.CreateGameObject("Reloaded"); });
    // The state after a finished first tour. The reset has to clear `MainTutorialDone` and leave
    // `FirstTimeRun` false.
    SaveGameController::GetTutorialModel()->MainTutorialDone = true;
    SaveGameController::GetTutorialModel()->FirstTimeRun = false;
    Open();
    ASSERT_TRUE(Tap("ResetTutorialButton"));
    Frames(1);
    // Read from the engine, since the fixture's scene pointer was taken before the restart.
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), GameController::GameScene);
    SaveFileModel onDisk;
    std::string error;
    // Reading the file shows that the reset was saved and not just made in memory.
    ASSERT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << error;
    ASSERT_TRUE(onDisk.TutorialModel.has_value());
    EXPECT_FALSE(onDisk.TutorialModel->MainTutorialDone);
    EXPECT_FALSE(onDisk.TutorialModel->FirstTimeRun) << "the first-tour reward is not paid twice";
}

// ---- The review prompt ----

class ReviewPromptTest : public NoticesSceneTest {
protected:
    // A start of the game scene after `played` seconds of play in all; true when it asked.
    bool StartAfter(float played) {
        // Play time is set directly rather than played, so a start at 4000 s costs no frames.
        Record().TotalTimePlayed = played;
        if (!Record().Consent) {
            Record().Consent.emplace();
            Record().Consent->ConsentFinished = true;  // the consent question is not in the way
        }
        // Saved before the start, so the file and the live record agree whichever of them the
        // start reads.
        SaveGameController::SaveGame();
        StartScene();
        return Find("AskForReviewWindow") != nullptr;
    }
};

TEST_F(ReviewPromptTest, LaterAsksAgainOncePlayPassesAnHourYesAndNoNeverAgain) {
    struct Case {
        const char* what;
        float askAfter;    // TimeTillAskForReviewInSeconds before the first prompt
        float firstStart;  // play time at the start that asks
        const char* answer;
        float nextStart;  // play time at the start after the answer
        bool asksAgain;
    };
    // "Later" fits a next threshold of 3600 s of total play: after an answer at 1000 s, a start at
    // 3000 s stays quiet and one at 3700 s asks. Answered at 4000 s the hour is already past, so
    // 4100 s asks again.
    const Case cases[] = {
        {"later, already past the hour", 3600.f, 4000.f, "LaterReviewButton", 4100.f, true},
        {"later before the hour: waits for it", 600.f, 1000.f, "LaterReviewButton", 3000.f, false},
        {"later before the hour: then asks", 600.f, 1000.f, "LaterReviewButton", 3700.f, true},
        {"no", 3600.f, 4000.f, "NoReviewButton", 9000.f, false},
        {"yes", 3600.f, 4000.f, "YesReviewButton", 9000.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's answer may have changed both fields, so each case sets them afresh.
        Record().HasLeftReview = false;
        Record().TimeTillAskForReviewInSeconds = c.askAfter;
        // One second short of the threshold, 3599 or 599 s, must not ask.
        EXPECT_FALSE(StartAfter(c.askAfter - 1.f)) << "asked too early";
        // Set again so that the start under test begins from the case's value, whatever the early
        // start did to it.
        Record().TimeTillAskForReviewInSeconds = c.askAfter;
        ASSERT_TRUE(StartAfter(c.firstStart));
        // The last opened URL outlives a case, so the "later" and "no" answers are compared with
        // its value before the tap.
        const std::string opened = pw::UrlOpener::LastOpenedUrl();
        ASSERT_TRUE(Tap(c.answer));
        // The `string_view` compares the characters; two `const char*` would compare addresses.
        if (std::string_view(c.answer) == "YesReviewButton")
            EXPECT_EQ(pw::UrlOpener::LastOpenedUrl(), pw::Settings::Current().storePageUrl);
        else
            EXPECT_EQ(pw::UrlOpener::LastOpenedUrl(), opened);
        for (int i = 0; i < 32 * 6; ++i) Frames(1);  // the closing and the return to the pool
        EXPECT_EQ(Find("AskForReviewPrefab"), nullptr);
        // The "no" and "yes" cases start at 9000 s, far past the hour, so their silence comes from
        // the answer and not from the clock.
        EXPECT_EQ(StartAfter(c.nextStart), c.asksAgain);
    }
}

}  // namespace
}  // namespace game::testing
