#include "shell/ProgressionScene.h"

#include "interface/Header.h"
#include "interface/InterfaceLayout.h"
#include "interface/SettingsPrefab.h"
#include "interface/StatisticsPrefab.h"
#include "persistence/SaveGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/services/GameService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "playfield/GameController.h"
#include "progression/AchievementController.h"
#include "progression/FurnanceController.h"
#include "progression/GameServiceScreens.h"
#include "progression/GeneralUpgradeController.h"
#include "progression/MobileGameServiceIntegration.h"
#include "progression/OfflineEarnings.h"
#include "progression/OverDriveController.h"
#include "progression/OverDriveCooldownDisplay.h"
#include "progression/ProgressionLayouts.h"
#include "widgets/AdaptiveLayout.h"
#include "widgets/InterfaceStyle.h"
#include "widgets/InterfaceWidgets.h"
#include "widgets/Nudge.h"
#include "widgets/PanelParent.h"

namespace game {
namespace {

using namespace style;

// The game service's notifications reach the running scene through these, wired at each scene
// build. The sign-in listener replaces the one of the previous build, so there is always exactly
// one, also after the service was reset (a new process state, as the tests make).
void WireGameService(pw::Transform* panelParent) {
    static int signInListener = 0;
    if (signInListener != 0) pw::GameService::RemoveSignInListener(signInListener);
    signInListener = pw::GameService::AddSignInListener([] {
        // Only the first sign-in on this device is news; later starts sign in by themselves.
        const bool first = !MobileGameServiceIntegration::IsLoggedIntoGameServices() &&
                           !MobileGameServiceIntegration::kServiceIsLocal;  // nothing to announce
        if (GameController::Instance) GameController::Instance->GameServiceLoginSuccess();
        if (first && AchievementToastHost::Instance) AchievementToastHost::Instance->AnnounceSignIn();
    });
    pw::GameService::SetUnlockListener([](std::string_view name) {
        if (AchievementToastHost::Instance) AchievementToastHost::Instance->Announce(name);
    });
    pw::GameService::SetAchievementsPresenter(
        [panelParent] { SpawnPanel(&AchievementsTemplate(), panelParent); });
    pw::GameService::SetLeaderboardPresenter(
        [panelParent] { SpawnPanel(&LeaderboardTemplate(), panelParent); });

    GameControllerHooks& hooks = GameController::Hooks();
    hooks.isGameServiceInitialised = [] { return MobileGameServiceIntegration::IsLoggedIn(); };
    hooks.logOnToGameServices = [] { MobileGameServiceIntegration::LogOnToGameServices(); };
    hooks.isLoggedIntoGameServices = [] {
        return MobileGameServiceIntegration::kServiceIsLocal ||
               MobileGameServiceIntegration::IsLoggedIntoGameServices();
    };
    hooks.setGameServiceLoginKey = [] { MobileGameServiceIntegration::SetGooglePlayGamesLoginKey(true); };
    hooks.runAllAchievementChecks = [] { AchievementController::RunAllChecks(); };
    SaveGameController::Hooks().reportMostTimePlayed = [](float totalTimePlayed) {
        LeaderboardsController::ReportMostTimePlayed(totalTimePlayed);
    };
}

// The settings screen's achievements and leaderboard buttons open the game service's screens;
// the unlock toast goes over everything.
void BuildGameServiceInterface(pw::Scene& scene, const InterfaceRefs& ui) {
    SettingsPrefab::Hooks().showAchUI = [] { AchievementController::OpenAchUI(); };
    SettingsPrefab::Hooks().openLeaderboardUI = [] { LeaderboardsController::OpenLeaderboardUI(); };
    SettingsPrefab::Hooks().gameServiceSignedIn = [] { return MobileGameServiceIntegration::IsLoggedIn(); };
    if (!ui.canvas || !ui.canvas->safeArea()) return;

    pw::GameObject* hostObject = scene.CreateGameObject("AchievementToastHost");
    auto* host = hostObject->AddComponent<AchievementToastHost>();
    pw::RectTransform* toast = pw::ui::CreateRect(*ui.canvas->rectTransform(), "AchievementToast");
    // Below the overdrive button, and transparent to taps so it never hides one.
    toast->Place({0.5f, 0.f}, {0.f, kHeaderHeight + 150.f}, {420.f, 84.f});
    pw::Image* bg = widgets::Fill(*toast, kPanel, 18.f);
    bg->raycastTarget = false;
    bg->outlineColor = kGold;
    bg->outlineWidth = 2.f;
    pw::RectTransform* star = widgets::Box(*toast, "Star", {14.f, 14.f}, {56.f, 56.f});
    pw::Image* starBg = widgets::Fill(*star, kGold);
    starBg->raycastTarget = false;
    starBg->shape = pw::Image::Shape::Circle;
    widgets::TextIn(*star, "\xE2\x98\x85", 30.f, kPanel, pw::TextAlignH::Center, true);
    host->heading = widgets::Text(*toast, "Heading", "", {84.f, 10.f}, {320.f, 26.f}, kCaptionFont, kTextDim);
    host->title = widgets::Text(*toast, "Title", "", {84.f, 36.f}, {320.f, 36.f}, kRowTitleFont, kGold,
                                pw::TextAlignH::Left, true);
    host->toast = &toast->gameObject();
    toast->gameObject().SetActive(false);
}

// The overdrive's cooldown in the place of its button, under the header.
void BuildOverDriveCooldown(const InterfaceRefs& ui) {
    if (!ui.canvas || !ui.canvas->safeArea() || !ui.header) return;
    pw::RectTransform& safe = *ui.canvas->safeArea();
    pw::RectTransform* rt = pw::ui::CreateRect(safe, "OverDriveCooldownPill");
    rt->Place({0.5f, 0.f}, {0.f, kHeaderHeight + 16.f}, {250.f, 44.f});
    // Between the bonus and settings buttons, as wide as the row leaves room for.
    if (auto* row = safe.gameObject().GetComponent<HeaderRow>()) row->AddMiddle(rt);
    pw::Image* bg = widgets::Fill(*rt, kPill.WithAlpha(0.85f), 22.f);
    bg->outlineColor = pw::Color::Hex(0xE0792B).WithAlpha(0.6f);
    bg->outlineWidth = 2.f;
    pw::RectTransform* text = pw::ui::CreateRect(*rt, "Text");
    text->Stretch(10.f, 2.f, 10.f, 2.f);
    auto* display = ui.header->gameObject().AddComponent<OverDriveCooldownDisplay>();
    display->label = widgets::TextIn(*text, "", kCaptionFont, kTextDim, pw::TextAlignH::Center, true);
    // A tap on it, or the overdrive's key, while it shows: it shakes and glows, so the wait it
    // shows reads as the reason nothing started.
    auto* nudge = rt->gameObject().AddComponent<Nudge>();
    nudge->frame = bg;
    nudge->text = display->label;
    auto* tap = rt->gameObject().AddComponent<pw::Button>();
    tap->onClick.AddListener([nudge] { nudge->Play(); });
    ui.header->overDriveCooldown = &rt->gameObject();
    display->pill = &rt->gameObject();
    if (ui.header->overDriveReadyButton)
        display->overDriveButton = &ui.header->overDriveReadyButton->gameObject();
    if (ui.header->overDriveActiveTimeRemaining)
        display->overDriveBar = &ui.header->overDriveActiveTimeRemaining->gameObject();
    rt->gameObject().SetActive(false);
}

}  // namespace

void BuildProgression(pw::Scene& scene, const InterfaceRefs& ui) {
    OfflineEarnings::Install(ui.safeArea);
    MaterialFurnanceController::Install();
    GrinderFurnanceController::Install();
    // The statistics screen shows the furnaces' own totals.
    StatisticsSourcesHook().materialFurnanceEffect = [] { return MaterialFurnanceController::Effect; };
    StatisticsSourcesHook().grinderFurnanceEffect = [] { return GrinderFurnanceController::Effect; };
    GameControllerHooks& hooks = GameController::Hooks();
    hooks.materialFurnanceSetup = [] { MaterialFurnanceController::Setup(); };
    hooks.grinderFurnanceSetup = [] { GrinderFurnanceController::Setup(); };
    hooks.showOfflinePrefab = [] { GeneralUpgradeController::ShowOfflinePrefab(); };
    WireGameService(ui.safeArea);

    pw::GameObject* root = scene.CreateGameObject("Progression");
    auto* general = root->AddComponent<GeneralUpgradeController>();
    general->welcomeBackPrefab = &WelcomeBackTemplate();
    root->AddComponent<OverDriveController>();
    BuildGameServiceInterface(scene, ui);
    BuildOverDriveCooldown(ui);

    // The first opening of these screens should not build them.
    scene.pool().Prewarm(FurnanceTemplate(), 1);
    scene.pool().Prewarm(AchievementsTemplate(), 1);
}

}  // namespace game
