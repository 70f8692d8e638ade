/*
 * Connects to the backend at start-up and keeps the sign-in fresh from Update. StartAndConnect
 * logs in, reads the account flag and the existing logs, then fills the cloud save cache; a failed
 * login or an exception on the way plans a retry, which Update counts down and starts. Update also
 * logs in again on a repeating timer and when PlayFabLogin holds a relogin request. The
 * AccountLinked event reloads the cloud cache.
 */
#include "online/PlayfabIntegrationController.h"

#include <algorithm>
#include <exception>

#include "online/PlayFabLogging.h"
#include "online/PlayFabLogin.h"
#include "online/PlayfabCloudSave.h"
#include "platform/services/Log.h"
#include "shell/EventsController.h"

namespace game {

PlayfabIntegrationController::PlayfabIntegrationController() {
    currentloginExpirationTimer = loginExpirationTimer;
    Instance = this;
    EventsController::SubscribeAccountLinked(this, &PlayfabIntegrationController::LoadCloudSaves);
}

PlayfabIntegrationController::~PlayfabIntegrationController() {
    EventsController::UnsubscribeAccountLinked(this, &PlayfabIntegrationController::LoadCloudSaves);
    // A newer controller may already have taken Instance over; it must then stay set.
    if (Instance == this) Instance = nullptr;
}

pw::Task<PlayfabConnectionStateEnum> PlayfabIntegrationController::StartAndConnect() {
    connecting_ = true;
    retryIn_ = 0.f;
    auto loginTask = PlayFabLogin::Login();
    co_await loginTask;
    // The stored identity decides, not Login's result, so a sign-in from earlier in the run still
    // counts.
    if (!PlayFabLogin::IsConnectedToPlayfab()) {
        connecting_ = false;
        ScheduleRetry();
        co_return PlayfabConnectionStateEnum::ConnectionFailed;
    }
    try {
        auto isLoggedIntoPlayfabAccountTask = PlayFabLogin::IsLoggedIntoPlayfabAccount();
        if (co_await isLoggedIntoPlayfabAccountTask) PlayFabLogin::SetAccountCreated(true);
        auto loadExistingLogFilesTask = PlayFabLogging::LoadExistingLogFiles();
        co_await loadExistingLogFilesTask;
        auto startCloudSaveTask = PlayfabCloudSave::StartCloudSave();
        PlayfabCloudSave::SetCloudSaveFiles(co_await startCloudSaveTask);
    } catch (const std::exception& e) {
        pw::Log::Error(std::string("the start-up connection to the backend failed: ") + e.what());
        connecting_ = false;
        ScheduleRetry();
        co_return PlayfabConnectionStateEnum::ConnectionFailed;
    }
    connecting_ = false;
    nextRetryDelay_ = 0.f;
    co_return PlayfabCloudSave::GetSelectedDefaultSave() ? PlayfabConnectionStateEnum::ConnectedDefaultLoaded
                                                         : PlayfabConnectionStateEnum::ConnectedNoDefaultFileSelected;
}

void PlayfabIntegrationController::ScheduleRetry() {
    // With a first delay f the waits are f, 2f, 4f and so on, capped at maxRetrySeconds. A
    // successful start sets the delay back to 0, so the next failure begins at f again.
    nextRetryDelay_ = nextRetryDelay_ <= 0.f ? firstRetrySeconds : std::min(maxRetrySeconds, nextRetryDelay_ * 2.f);
    retryIn_ = nextRetryDelay_;
}

pw::Task<bool> PlayfabIntegrationController::ReloadCloudSaves() {
    auto startCloudSaveTask = PlayfabCloudSave::StartCloudSave();
    PlayfabCloudSave::SetCloudSaveFiles(co_await startCloudSaveTask);
    co_return true;
}

void PlayfabIntegrationController::LoadCloudSaves() {
    ReloadCloudSaves();
}

void PlayfabIntegrationController::Update(float deltaTime) {
    currentloginExpirationTimer -= deltaTime;
    if (currentloginExpirationTimer < 0.f) {
        currentloginExpirationTimer = loginExpirationTimer;
        PlayFabLogin::Login();
    }
    if (PlayFabLogin::TakeReloginRequest() && !connecting_) PlayFabLogin::Login();
    // Zero means no retry is planned: StartAndConnect clears the countdown on entry and
    // ScheduleRetry arms it. The connecting_ test keeps a second attempt from starting while one
    // is under way.
    if (retryIn_ > 0.f && !connecting_) {
        retryIn_ -= deltaTime;
        if (retryIn_ <= 0.f) {
            retryIn_ = 0.f;
            StartAndConnect();
        }
    }
}

}  // namespace game
