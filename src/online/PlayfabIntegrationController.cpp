#include "online/PlayfabIntegrationController.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "core/EventsController.h"
#include "online/PlayFabLogging.h"
#include "online/PlayFabLogin.h"
#include "online/PlayfabCloudSave.h"
#include "platform/services/Log.h"

namespace game {

PlayfabIntegrationController::PlayfabIntegrationController() {
    currentloginExpirationTimer = loginExpirationTimer;
    Instance = this;
    EventsController::SubscribeAccountLinked(this, &PlayfabIntegrationController::LoadCloudSaves);
}

PlayfabIntegrationController::~PlayfabIntegrationController() {
    EventsController::UnsubscribeAccountLinked(this, &PlayfabIntegrationController::LoadCloudSaves);
    if (Instance == this) Instance = nullptr;
}

pw::Task<PlayfabConnectionStateEnum> PlayfabIntegrationController::StartAndConnect() {
    connecting_ = true;
    retryIn_ = 0.f;
    auto loginTask = PlayFabLogin::Login();
    co_await loginTask;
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
        const auto loaded = co_await startCloudSaveTask;
        // Signed in, but the slots are unknown: the game plays on, uploads wait for a read.
        if (!loaded) PlayfabCloudSave::MarkUnknown();
        TakeCloudRead(loaded);
    } catch (const std::exception& e) {
        pw::Log::Error(std::string("the start-up connection to the backend failed: ") + e.what());
        connecting_ = false;
        ScheduleRetry();
        co_return PlayfabConnectionStateEnum::ConnectionFailed;
    }
    connecting_ = false;
    nextRetryDelay_ = 0.f;
    co_return PlayfabCloudSave::GetSelectedDefaultSave()
        ? PlayfabConnectionStateEnum::ConnectedDefaultLoaded
        : PlayfabConnectionStateEnum::ConnectedNoDefaultFileSelected;
}

void PlayfabIntegrationController::ScheduleCloudRetry() {
    cloudRetryDelay_ = cloudRetryDelay_ <= 0.f ? firstCloudRetrySeconds
                                               : std::min(maxCloudRetrySeconds, cloudRetryDelay_ * 2.f);
    cloudRetryIn_ = cloudRetryDelay_;
    pw::Log::Warning("the cloud saves could not be read; trying again in " +
                     std::to_string(static_cast<int>(cloudRetryDelay_)) + " s");
}

void PlayfabIntegrationController::ScheduleRetry() {
    nextRetryDelay_ =
        nextRetryDelay_ <= 0.f ? firstRetrySeconds : std::min(maxRetrySeconds, nextRetryDelay_ * 2.f);
    retryIn_ = nextRetryDelay_;
}

pw::Task<bool> PlayfabIntegrationController::ReloadCloudSaves() {
    if (!PlayFabLogin::IsConnectedToPlayfab()) co_return false;
    reloading_ = true;
    std::optional<std::map<std::string, std::string>> loaded;
    try {
        auto startCloudSaveTask = PlayfabCloudSave::StartCloudSave();
        loaded = co_await startCloudSaveTask;
    } catch (const std::exception& e) {
        pw::Log::Error(std::string("reading the cloud saves failed: ") + e.what());
    }
    reloading_ = false;
    co_return TakeCloudRead(loaded);
}

bool PlayfabIntegrationController::TakeCloudRead(
    const std::optional<std::map<std::string, std::string>>& loaded) {
    if (!loaded) {
        ScheduleCloudRetry();
        return false;
    }
    PlayfabCloudSave::SetCloudSaveFiles(*loaded);
    PlayfabCloudSave::CatchUpRunningGame();
    cloudRetryDelay_ = 0.f;
    cloudRetryIn_ = 0.f;
    return true;
}

void PlayfabIntegrationController::LoadCloudSaves() {
    // Another account (or the same one, linked anew): what the cache held says nothing about
    // its slots until they are read.
    PlayfabCloudSave::MarkUnknown();
    ReloadCloudSaves();
}

void PlayfabIntegrationController::Update(float deltaTime) {
    currentloginExpirationTimer -= deltaTime;
    if (currentloginExpirationTimer < 0.f) {
        currentloginExpirationTimer = loginExpirationTimer;
        PlayFabLogin::Login();
    }
    if (PlayFabLogin::TakeReloginRequest() && !connecting_) PlayFabLogin::Login();
    if (cloudRetryIn_ > 0.f && !connecting_ && !reloading_) {
        cloudRetryIn_ -= deltaTime;
        if (cloudRetryIn_ <= 0.f) {
            cloudRetryIn_ = 0.f;
            ReloadCloudSaves();
        }
    }
    if (retryIn_ > 0.f && !connecting_) {
        retryIn_ -= deltaTime;
        if (retryIn_ <= 0.f) {
            retryIn_ = 0.f;
            StartAndConnect();
        }
    }
}

}  // namespace game
