#pragma once
// The first scene of the app. While it shows the game's name and a progress bar it hooks the log
// into the backend's error log, connects to the backend, loads the local save, brings up the
// platform services and advertising, and loads "GameScene" in the background with activation held
// back; the game scene becomes active on the frame after the loader has seen the load at 0.9.
//
// Start-up waits for the backend at most `connectTimeoutSeconds` (unscaled time; the setting
// httpConnectTimeoutSeconds, 5 s unless configured): a connection
// that has not answered by then is left to finish in the background and the game starts offline
// with the local save, exactly as when it failed.
#include <functional>
#include <memory>
#include <string_view>

#include "online/PlayfabConnectionStateEnum.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

namespace pw {
class AsyncOperation;
class Label;
class Scene;
class Slider;
}  // namespace pw

namespace game {

// The start-up steps that other subsystems own, wired by their owners; an empty hook is skipped.
struct LoadingScreenHooks {
    std::function<void()> hookLog;                 // PlayFabLogging.SaveToLocalLog as a log receiver
    std::function<void()> disableEngineAnalytics;  // ConsentController.DisableEngineAnalytics
    // PlayfabIntegrationController.StartAndConnect. Empty: no backend is configured, and the
    // connection fails at once.
    std::function<pw::Task<PlayfabConnectionStateEnum>()> startAndConnect;
    std::function<bool()> isMobileRuntimeInitialised;  // the runtime behind game services, ads, consent
    std::function<void()> initialiseMobileRuntime;
    // ConsentController.GetConsentSet. Empty: the preference "consentSet" is read directly.
    std::function<int()> getConsentSet;
    std::function<void()> initialiseAdvertising;  // the advertising service (bonus adverts)
    std::function<void()> revokeAllConsents;      // ConsentController.RevokeAll
};

class LoadingScreen : public pw::Component {
public:
    static constexpr const char* LoadingScene = "LoadingScene";

    static LoadingScreenHooks& Hooks();
    // The connection of a build without a backend: completed at once with ConnectionFailed.
    static pw::Task<PlayfabConnectionStateEnum> NoBackendConfigured();

    // ---- wired where the scene is laid out ----
    pw::Slider* progressBar = nullptr;
    pw::Label* statusText = nullptr;
    float connectTimeoutSeconds = 5.f;

    // ---- state ----
    std::shared_ptr<pw::AsyncOperation> loading;
    bool adReady = false;
    bool loadingIsDone = false;
    bool loadingBegun = false;
    // How the connection ended; the start-up goes on either way.
    PlayfabConnectionStateEnum connectionState = PlayfabConnectionStateEnum::ConnectionFailed;
    bool connectionTimedOut = false;

    void LoadMobile();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    pw::Routine StartUp();
    pw::Routine LoadGameScene();
    void ShowProgress(float fraction, std::string_view status);
};

// Lays the loading scene out: the camera's backdrop, two turning cogs, the name, the bar.
void BuildLoadingScene(pw::Scene& scene);

}  // namespace game
