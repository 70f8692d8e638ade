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
#include "platform/net/PlayFabApi.h"
#include "platform/services/Log.h"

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
        const std::string account = PlayFabLogin::GetPlayfabId();
        auto startCloudSaveTask = PlayfabCloudSave::StartCloudSave();
        auto loaded = co_await startCloudSaveTask;
        if (PlayFabLogin::GetPlayfabId() != account) loaded.reset();  // read for another account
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
    const std::string account = PlayFabLogin::GetPlayfabId();
    std::optional<std::map<std::string, std::string>> loaded;
    try {
        auto startCloudSaveTask = PlayfabCloudSave::StartCloudSave();
        loaded = co_await startCloudSaveTask;
    } catch (const std::exception& e) {
        pw::Log::Error(std::string("reading the cloud saves failed: ") + e.what());
    }
    reloading_ = false;
    // Signed in to another account meanwhile: these are not its slots.
    if (PlayFabLogin::GetPlayfabId() != account) loaded.reset();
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

pw::Task<bool> PlayfabIntegrationController::RecheckAfterUnconfirmedUpload() {
    try {
        auto recheckTask = PlayfabCloudSave::RecheckRunningGamesSlot();
        co_return co_await recheckTask;
    } catch (const std::exception& e) {
        pw::Log::Error(std::string("reading the cloud slot back failed: ") + e.what());
    }
    co_return false;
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
    if (PlayfabCloudSave::TakeUnconfirmedUpload()) {
        // The backend may carry out an upload we gave up on well after our time-out, over a
        // newer one; twice the time-out later, what it did has almost always landed.
        unconfirmedRecheckIn_ =
            unconfirmedRecheckSeconds > 0.f
                ? unconfirmedRecheckSeconds
                : 2.f * static_cast<float>(std::max(
                            1, pw::net::PlayFabApi::Instance().Client().Config().totalTimeoutSeconds));
    }
    if (unconfirmedRecheckIn_ > 0.f && !connecting_ && !reloading_) {
        unconfirmedRecheckIn_ -= deltaTime;
        if (unconfirmedRecheckIn_ <= 0.f) {
            unconfirmedRecheckIn_ = 0.f;
            RecheckAfterUnconfirmedUpload();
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
