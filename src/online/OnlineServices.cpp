#include "online/OnlineServices.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "interface/HelpOverlay.h"
#include "interface/SettingsPrefab.h"
#include "online/OnlineLayouts.h"
#include "online/OnlineTexts.h"
#include "online/PlayFabLogging.h"
#include "online/PlayFabLogin.h"
#include "online/PlayfabCloudSave.h"
#include "online/PlayfabIntegrationController.h"
#include "persistence/SaveGameController.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/Paths.h"
#include "playfield/GameController.h"
#include "shell/LoadingScreen.h"
#include "widgets/PanelParent.h"

namespace game {
namespace {

struct State {
    std::unique_ptr<PlayfabIntegrationController> controller;
    // Negative while no receiver is registered; otherwise the id that Stop hands back to the log.
    int logReceiver = -1;
    bool backendConfigured = false;
    std::string conflictAsked;  // the other device's text the player was last asked about
};

State& S() {
    static State s;
    return s;
}

// Asks the player about a slot another device saved into, once per such save, as soon as the
// game scene can show the question.
void AskAboutConflict() {
    const auto& conflict = PlayfabCloudSave::GetConflict();
    // Tried again on later frames until a GameController exists. The text is stored just before
    // the panel is spawned, so the same conflict does not open a second panel on the next frame.
    if (!conflict || conflict->otherText == S().conflictAsked || !GameController::Instance) return;
    S().conflictAsked = conflict->otherText;
    SpawnPanel(&SlotConflictTemplate(), nullptr);
}

}  // namespace

void OnlineServices::Start(bool connectNow) {
    if (S().controller) return;
    // Before the first scene can write a save: an installation with a save from an earlier
    // run keeps the device login id its account knows.
    {
        std::error_code ignored;
        const bool existing =
            std::filesystem::exists(SaveGameController::GetLocalSavePath(), ignored) ||
            std::filesystem::exists(pw::Paths::DataDir() / pw::DeviceInfo::kInstallIdFileName, ignored);
        pw::DeviceInfo::PrepareIdentifier(existing);
    }
    auto& client = pw::net::PlayFabApi::Instance().Client();
    client.Configure(pw::net::PlayFabClient::ConfigFrom(pw::Settings::Current()));
    S().controller = std::make_unique<PlayfabIntegrationController>();
    SaveGameController::Hooks().saveCloudSave = [] {
        if (const SaveFileModel* record = SaveGameController::GetSaveFile())
            PlayfabCloudSave::SaveCloudSave(*record);
    };
    auto& loading = LoadingScreen::Hooks();
    loading.hookLog = [] {
        if (S().logReceiver < 0) S().logReceiver = pw::Log::AddReceiver(&PlayFabLogging::SaveToLocalLog);
    };
    auto& settings = SettingsPrefab::Hooks();
    settings.accountPanel = &AccountPanelTemplate();
    settings.playFabId = [] {
        return PlayFabLogin::IsConnectedToPlayfab() ? PlayFabLogin::GetPlayfabId() : std::string();
    };
    std::string why;
    if (client.BaseUrl(&why).empty()) {
        pw::Log::Info("online play is off: " + why);
        loading.startAndConnect = nullptr;  // the loading screen then goes on offline at once
        return;
    }
    S().backendConfigured = true;
    loading.startAndConnect = [] { return S().controller->StartAndConnect(); };
    if (connectNow) {
        loading.hookLog();
        S().controller->StartAndConnect();
    }
}

void OnlineServices::Frame(float unscaledDeltaTime) {
    if (!S().controller) return;
    pw::net::PlayFabApi::Instance().Client().Pump();
    if (S().backendConfigured) S().controller->Update(unscaledDeltaTime);
    if (PlayFabLogin::TakeAccountSwitched() && ShortcutToast::Instance)
        ShortcutToast::Instance->Show(kAccountSwitchedText);
    AskAboutConflict();
}

void OnlineServices::Stop() {
    if (!S().controller) return;
    // The quit save's upload gets a short while to finish (no frame is drawn meanwhile), and
    // a throttled one its retry when that is due soon enough.
    auto& client = pw::net::PlayFabApi::Instance().Client();
    const double flush = kQuitFlushMilliseconds / 1000.0;
    const double start = client.Now();
    const double bound = start + kQuitRetryMilliseconds / 1000.0;
    double until = start + flush;
    for (;;) {
        client.Pump();
        if (client.Pending() == 0) break;
        const double now = client.Now();
        const auto next = client.NextAttemptAt();
        const bool retrySoon = next && *next <= bound;
        // Nothing on the wire and nothing due within the bound: waiting would change nothing.
        if (!retrySoon && client.InFlight() == 0) break;
        if (retrySoon) until = std::max(until, std::min(bound, std::max(*next, now) + flush));
        if (now >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Then nothing more goes out: what is still pending is cancelled and the code waiting on
    // it runs to its end now, while every module it touches is alive. The client's own
    // destructor runs among the statics' and must find nothing left to resume.
    SaveGameController::Hooks().saveCloudSave = nullptr;
    client.Shutdown();
    if (S().logReceiver >= 0) pw::Log::RemoveReceiver(S().logReceiver);
    S().logReceiver = -1;
    LoadingScreen::Hooks().hookLog = nullptr;
    LoadingScreen::Hooks().startAndConnect = nullptr;
    SettingsPrefab::Hooks().accountPanel = nullptr;
    SettingsPrefab::Hooks().playFabId = nullptr;
    S().controller.reset();
    S().backendConfigured = false;
}

bool OnlineServices::IsStarted() {
    return S().controller != nullptr;
}

}  // namespace game
