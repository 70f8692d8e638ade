// The gem bonus and its countdown across absences, the consent question and what its answer writes,
// the reminder left by departures, and links inside texts.
#include <gtest/gtest.h>

#include <chrono>

#include "balance/ExternalMultipliers.h"
#include "interface/FooterBadges.h"
#include "interface/Header.h"
#include "notices/AdController.h"
#include "notices/ConsentController.h"
#include "notices/ConsentPrefab.h"
#include "notices/NoticesSceneFixture.h"
#include "notices/OfflineReminder.h"
#include "notices/TMPLinkOpener.h"
#include "notices/WatchAdPrefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "widgets/BoilerPlateTextController.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;

// ---- The gem bonus ----

class GemBonusTest : public NewGameTest {
protected:
    // The scene is unloaded before the base fixture takes down the game state that the controller
    // works on.
    void TearDown() override {
        engine.scenes().UnloadAll();
        NewGameTest::TearDown();
    }
    // A game scene with only the bonus controller, started over the record in memory.
    AdController* Start() {
        AdController* ads = nullptr;
        // The builder writes to this call's local variable, so the scene is registered anew by
        // each Start and should be loaded only through it.
        engine.scenes().RegisterScene("Ads", [&](pw::Scene& s) {
            ads = s.CreateGameObject("AdController")->AddComponent<AdController>();
        });
        engine.scenes().LoadScene("Ads");
        engine.Frame(0.f);  // Start runs; a zero frame keeps the countdown where the start left it
        return ads;
    }
    static AdDataModel& Ad() { return *Record().AdDataModel; }
    pw::Engine engine;
};

TEST_F(GemBonusTest, TheWaitRunsOnWhileAwayButAClockSetBackTakesNothingOff) {
    struct Case {
        const char* what;
        float remaining;                     // seconds left at the last save
        std::chrono::seconds sinceLastSave;  // negative: the clock now reads before that save
        float expected;
    };
    // Time away is taken off the wait and the result stops at zero: 1000 - 400 leaves 600, and
    // 1000 - 2000 leaves 0. A clock set back a day would make the absence negative; it counts as
    // none, so the 1000 stay.
    const Case cases[] = {
        {"400 s away", 1000.f, 400s, 600.f},
        {"2000 s away: ready", 1000.f, 2000s, 0.f},
        {"clock set back a day", 1000.f, -24h, 1000.f},
        {"nothing to wait for", 0.f, 400s, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values must be in the record before Start, because the controller works out the
        // remaining wait as it starts.
        Ad().BonusGemsSecondsRemaining = c.remaining;
        Record().LastTimePlayed = Now() - c.sinceLastSave;
        AdController* ads = Start();
        ASSERT_NE(ads, nullptr);
        // The controller reads the clock a moment after the test did, hence the tolerance of a
        // second.
        EXPECT_NEAR(ads->GetReaminingBonusGemSecondsRemaining(), c.expected, 1.f);
        // The last five seconds are already claimable, so the bonus is ready at 0 but not at 600
        // or 1000.
        EXPECT_EQ(ads->CanWatchGemAd(), c.expected <= 5.f);
        // Unloading gives the next case a controller that starts afresh.
        engine.scenes().UnloadAll();
    }
}

TEST_F(GemBonusTest, TheMeasureOfTheOfflineSideIsUsedWhenInstalledAndNeverCountsBelowZero) {
    // 300 s away leave 700 of the 1000, while a negative measure takes nothing off and must not
    // lengthen the wait to 6000 either.
    for (const double away : {300.0, -5000.0}) {
        SCOPED_TRACE(away);
        GeneralUpgradeController::OfflineHooks().getOfflineTime = [away] {
            return std::chrono::duration<double>(away);
        };
        Ad().BonusGemsSecondsRemaining = 1000.f;
        // A whole day would bring the wait down to 0, so neither expected value can come out by
        // chance if the wrong source is read.
        Record().LastTimePlayed = Now() - 24h;  // not what counts while the offline side measures
        AdController* ads = Start();
        EXPECT_NEAR(ads->GetReaminingBonusGemSecondsRemaining(), away > 0 ? 700.f : 1000.f, 0.01f);
        engine.scenes().UnloadAll();
    }
}

TEST_F(GemBonusTest, ASaveWithTheClockSetBackKeepsTheLatestTimeSoTheSameHoursDoNotCountTwice) {
    const DateTime ahead = Now() + 24h;  // the last save was made with the clock a day later
    // Saving now must not replace the later time with the earlier one. Otherwise, putting the
    // clock forward again would make the same 24 hours count as a new absence.
    Record().LastTimePlayed = ahead;
    ASSERT_TRUE(SaveGameController::SaveGame());
    EXPECT_EQ(SaveGameController::GetLastTimePlayed(), ahead);
    // The last save still lies ahead of the clock, so the absence is exactly zero and not
    // negative.
    EXPECT_EQ(AdController::AwayTimeSeconds(), 0.f);
}

TEST_F(GemBonusTest, TheDamageBonusCountsInEveryToothHitWhileTheControllerLives) {
    Start();
    // 1.5 is the 50% bonus, and it applies as soon as the controller has started, without any ad
    // being watched. The multiplier lives outside the scene, so the controller has to withdraw it
    // when it goes, which the second check covers.
    EXPECT_DOUBLE_EQ(ExternalMultipliers::AdDamageMultiplier(), 1.5);
    engine.scenes().UnloadAll();
    EXPECT_DOUBLE_EQ(ExternalMultipliers::AdDamageMultiplier(), 1.0);
}

class BonusPanelTest : public NoticesSceneTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros cannot leave a function that returns a value. The
    // caller therefore has to check the result for null.
    WatchAdPrefab* Open() {
        EXPECT_TRUE(Tap("WatchAdButton"));
        return FindComponent<WatchAdPrefab>("WatchAdPrefab");
    }
};

TEST_F(BonusPanelTest, ANewGameClaimsAtOnceThenWaitsHalfAnHourWithTheLastFiveSecondsClaimable) {
    StartScene();
    Tap("FinishConsentButton");
    // The header marks a gem bonus that can be claimed.
    FooterBadges* headerBadges = refs.header->gameObject().GetComponent<FooterBadges>();
    ASSERT_NE(headerBadges, nullptr);
    auto marked = [&] {
        const pw::GameObject* dot = headerBadges->BadgeOf(refs.header->watchAdButton);
        return dot && dot->activeSelf();
    };
    EXPECT_TRUE(marked());
    WatchAdPrefab* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gemwatchAdButtonText->text(), "Get Gems");
    EXPECT_EQ(panel->gemtimeRemaining->text(), "");
    // No advertising service: the panel says so; the permanent damage bonus reads as always on.
    EXPECT_EQ(panel->noAdvertsNote->text(), WatchAdPrefab::kNoAdvertsNote);
    EXPECT_EQ(panel->damagewatchAdButtonText->text(), "Permanent");
    EXPECT_EQ(panel->damagetimeRemaining->text(), WatchAdPrefab::kAlwaysOnText);
    EXPECT_NEAR(refs.header->damageAdTimeRemaining->fillAmount, 0.5f, 0.001f) << "its gauge full";
    EXPECT_EQ(panel->gemexplanationText->text(), "Watch an ad to get 500 gems!");

    ASSERT_TRUE(Tap("GemBonusButton"));
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 500.0);
    AdDataModel& ad = *SaveGameController::GetAdDataModel();
    EXPECT_NEAR(ad.BonusGemsSecondsRemaining, 1800.f, 0.1f);
    EXPECT_EQ(panel->gemwatchAdButtonText->text(), "Not Ready");
    EXPECT_FALSE(panel->watchAdGemButton->interactable());
    EXPECT_NEAR(refs.header->gemTimeAlloc, 0.5f, 0.001f);  // the header's half circle is full
    EXPECT_FALSE(marked()) << "nothing to claim while it waits";
    Tap("GemBonusButton");
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 500.0) << "no second claim while waiting";

    ad.BonusGemsSecondsRemaining = 4.5f;
    Frames(1);
    EXPECT_EQ(panel->gemwatchAdButtonText->text(), "Get Gems");
    EXPECT_EQ(panel->gemtimeRemaining->text(), "0:04");
    Tap("GemBonusButton");
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 1000.0);
    EXPECT_NEAR(ad.BonusGemsSecondsRemaining, 1800.f, 0.1f);

    Tap("DamageBonusButton");
    EXPECT_EQ(SaveGameController::GetCurrentGems(), 1000.0);
    Key(pw::Key::Escape);
    EXPECT_EQ(Find("WatchAdPrefab"), nullptr) << "Escape closes the panel";
    EXPECT_EQ(panel->gemwatchAdButtonText->text(), "") << "a closed panel is emptied";
}

// ---- Consent ----

TEST_F(NoticesSceneTest, TheFirstAnswerIsRecordedWithItsTextsAndReachesThePreferencesAndTheAdvertising) {
    StartScene();
    ConsentPrefab* panel = FindComponent<ConsentPrefab>("ConsentPrefab");
    ASSERT_NE(panel, nullptr) << "a new game asks at once";
    EXPECT_FALSE(panel->AdmobToggle->isOn());
    EXPECT_EQ(Find("ExitConsentButton"), nullptr) << "a first answer needs the finish button";
    Key(pw::Key::Escape);  // backs out of the game (the exit prompt), not out of the question
    EXPECT_NE(Find("ConsentPrefab"), nullptr);
    Key(pw::Key::Escape);  // keep playing
    // The switch starts off, so the panel shows the wording for "no" before anything has been
    // touched.
    EXPECT_EQ(panel->AdmobToggleText->text(), BoilerPlateTextController::ConsentAdmobBodyNo());

    ASSERT_TRUE(Tap("FinishConsentButton"));
    EXPECT_EQ(Find("ConsentPrefab"), nullptr);
    const ConsentModel* saved = SaveGameController::GetConsentModel();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->ConsentFinished);
    EXPECT_FALSE(saved->AdmobConsent);
    // The record keeps the texts the player saw along with the answer, so the wording stored must
    // be the one that belongs to that answer.
    EXPECT_EQ(saved->ConsentDescription, BoilerPlateTextController::ConsentBody());
    EXPECT_EQ(saved->ConsentFooter, std::string(BoilerPlateTextController::ConsentFooter));
    EXPECT_EQ(saved->AdMobConsentDescription, BoilerPlateTextController::ConsentAdmobBodyNo());
    EXPECT_TRUE(ConsentController::GetConsentSet());
    // The default of -1 tells a stored "no", which is 0, from a key that was never written.
    EXPECT_EQ(pw::Preferences::GetInt("adMobConsent", -1), 0);
    EXPECT_EQ(pw::Advertising::DataPrivacyConsent(), false);

    // Written to disk, not only to memory.
    pw::Preferences::ResetForTests();
    EXPECT_EQ(pw::Preferences::GetInt("consentSet", -1), 1);

    // Reopened from the settings: the exit button is there, the switch flips the text at once, and
    // exit stores the answer as finish does.
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(Tap("PrivacyConsentButton"));
    // The panel is looked up again, since the pointer from the first question need not belong to
    // the one now open.
    panel = FindComponent<ConsentPrefab>("ConsentPrefab");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(Find("ExitConsentButton"), nullptr);
    ASSERT_TRUE(Tap("AdmobToggle"));
    EXPECT_EQ(panel->AdmobToggleText->text(), BoilerPlateTextController::ConsentAdmobBodyYes());
    // Escape leaves the question this time, because the exit button is there. During the first
    // answer the same key had to leave it open.
    Key(pw::Key::Escape);
    EXPECT_EQ(Find("ConsentPrefab"), nullptr);
    EXPECT_TRUE(SaveGameController::GetConsentModel()->AdmobConsent);
    EXPECT_EQ(SaveGameController::GetConsentModel()->AdMobConsentDescription,
              BoilerPlateTextController::ConsentAdmobBodyYes());
    // The new answer must replace the old one everywhere: in the save, in the preferences, where 0
    // becomes 1, and in the advertising service.
    EXPECT_EQ(pw::Preferences::GetInt("adMobConsent", -1), 1);
    EXPECT_EQ(pw::Advertising::DataPrivacyConsent(), true);

    // Answered: the next start does not ask again.
    SaveGameController::SaveGame();
    // Loads the scene again from the save just written, so the answer has to come from disk.
    StartScene();
    EXPECT_EQ(Find("ConsentPrefab"), nullptr);
}

// ---- The reminder ----

TEST_F(NoticesSceneTest, TwoDeparturesLeaveOneReminderDueADayAfterTheSecondAndComingBackCancelsIt) {
    StartScene();
    // Losing the focus counts as a departure and sets the reminder; getting it back cancels it.
    engine.SendApplicationFocus(false);
    Frames(1);
    engine.SendApplicationFocus(true);
    Frames(1);
    EXPECT_FALSE(pw::LocalNotifications::Pending().has_value()) << "back in the game: nothing pending";
    engine.SendApplicationFocus(false);
    const auto second = std::chrono::system_clock::now();
    Frames(1);
    // Quitting while a reminder is pending replaces it, so one remains and not two.
    engine.SendApplicationQuit();  // a second departure without coming back

    const auto pending = pw::LocalNotifications::Pending();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->title, "Your offline time has expired");
    // 86400 s is one day. The five seconds cover the frame between losing the focus and quitting,
    // and the time the calls take.
    EXPECT_NEAR(std::chrono::duration<double>(pending->fireTime - second).count(), 86400.0, 5.0);
    // Three timers are started: at the first loss of focus, at the second, and on quitting. Two
    // are stopped: the first on coming back, the second when quitting replaces it.
    EXPECT_EQ(launcher->Count("systemd-run"), 3);
    // Each timer but the last was stopped again.
    EXPECT_EQ(launcher->Count("systemctl"), 2);
}

TEST_F(NoticesSceneTest, TheReminderNamesGemsOnlyWhenTheOfflineGemUpgradeGivesSome) {
    const auto now = std::chrono::system_clock::now();
    // No scene is needed, as the text is composed from the save alone. Only its beginning and end
    // are checked, which leaves the amount of material open.
    const std::string none = OfflineReminder::Compose(now).body;
    EXPECT_TRUE(none.starts_with("You aren't crushing materials anymore. You have ")) << none;
    EXPECT_TRUE(none.ends_with(" Graphite waiting.")) << none;
    EXPECT_EQ(none.find("gems"), std::string::npos);
    SaveGameController::GetGeneralUpgradeModel()->OfflineGemsLevel = 1.f;
    const std::string some = OfflineReminder::Compose(now).body;
    // Level 1 gives 50 gems an hour, and 24 hours of that make 1200, written as 1.2K.
    EXPECT_TRUE(some.ends_with(" Graphite & 1.2K gems waiting.")) << some;
    // The moment is passed in and not read from the clock, so the time can be compared exactly.
    EXPECT_EQ(OfflineReminder::Compose(now).fireTime, now + 24h);
}

// ---- Links ----

TEST_F(NoticesSceneTest, OnlyWebAndMailLinksOpenAnyOtherSchemeIsRefusedAndLogged) {
    std::vector<std::string> warnings;
    // The receiver writes into a local list, so it has to be removed before this test ends, as the
    // last line does.
    pw::Log::AddReceiver([&](const std::string& text, const std::string&, pw::LogKind kind) {
        if (kind == pw::LogKind::Warning) warnings.push_back(text);
    });
    StartScene();
    Tap("FinishConsentButton");
    pw::RectTransform* rt =
        pw::ui::CreateRect(*pw::RectTransform::Of(refs.safeArea->gameObject()), "LinkLabel");
    rt->Place({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 60.f});
    auto* label = rt->gameObject().AddComponent<pw::Label>();
    label->style.fontSize = 30.f;
    // The opener sits on the same object as the label whose links it handles.
    rt->gameObject().AddComponent<TMPLinkOpener>();
    struct Case {
        std::string target;
        bool opens;
    };
    const Case cases[] = {{"https://pebblewick.games/privacy", true},
                          {"mailto:support@pebblewick.games", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Cleared for each case, so warnings from building the scene or from an earlier link do
        // not count.
        warnings.clear();
        // The last opened address stays from case to case, so a refused link must leave the one
        // before it. After the mail link, both refused targets still have to read that mail
        // address.
        const std::string before = pw::UrlOpener::LastOpenedUrl();
        label->SetText("<link=\"" + c.target + "\">Open this page</link>");
        // The label gets a frame with its new text before the tap looks for the link.
        Frames(1);
        // The tap must be taken for refused links as well. Otherwise an unchanged address could
        // simply mean that the label was missed.
        ASSERT_TRUE(Tap("LinkLabel"));
        EXPECT_EQ(pw::UrlOpener::LastOpenedUrl(), c.opens ? c.target : before);
        // A refusal is logged exactly once, and a link that opens logs no warning.
        EXPECT_EQ(warnings.size(), c.opens ? 0u : 1u);
    }
    pw::Log::RemoveAllReceivers();
}

}  // namespace
}  // namespace game::testing
