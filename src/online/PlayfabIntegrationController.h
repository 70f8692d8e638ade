#pragma once
// Runs the start-up connection to the backend and keeps the sign-in fresh: a silent device
// login every loginExpirationTimer seconds, a new one soon after the backend reports the
// sign-in lost, and, while offline after a failed start, further attempts with growing
// pauses. One object for the whole run (it outlives scene loads), reachable through
// Instance; its Update runs once per frame.
#include <map>
#include <optional>
#include <string>

#include "online/PlayfabConnectionStateEnum.h"
#include "platform/engine/Task.h"

namespace game {

class PlayfabIntegrationController {
public:
    static inline PlayfabIntegrationController* Instance = nullptr;

    PlayfabIntegrationController();
    ~PlayfabIntegrationController();
    PlayfabIntegrationController(const PlayfabIntegrationController&) = delete;
    PlayfabIntegrationController& operator=(const PlayfabIntegrationController&) = delete;

    // Seconds between silent re-logins (ten hours).
    float loginExpirationTimer = 36000.f;
    float currentloginExpirationTimer = 36000.f;
    // Pauses between connection attempts after a failed start: doubling from the first, up to
    // the last.
    float firstRetrySeconds = 30.f;
    float maxRetrySeconds = 1800.f;
    // Pauses between reads of the cloud slots after a failed one (signed in, slots unknown):
    // doubling from the first, up to the last.
    float firstCloudRetrySeconds = 2.f;
    float maxCloudRetrySeconds = 120.f;
    // Pause from an upload whose outcome is unknown to reading its slot back; 0: twice the
    // client's time-out (a backend that carries out a request that late is rare).
    float unconfirmedRecheckSeconds = 0.f;

    // Device login, account check, error log, cloud slot cache. A failed step ends it as
    // ConnectionFailed (the game plays offline) and schedules another attempt.
    pw::Task<PlayfabConnectionStateEnum> StartAndConnect();
    // Reloads the cloud slot cache (on every AccountLinked); until it is read, the slots are
    // unknown and nothing uploads.
    void LoadCloudSaves();
    void Update(float deltaTime);

    bool IsConnecting() const { return connecting_; }
    // Seconds to the next connection attempt; 0 when none is scheduled.
    float RetryIn() const { return retryIn_; }
    // Seconds to the next read of the cloud slots; 0 when none is scheduled.
    float CloudRetryIn() const { return cloudRetryIn_; }
    // Seconds to the read-back of the running game's slot after an upload whose outcome is
    // unknown (PlayfabCloudSave::RecheckRunningGamesSlot); 0 when none is due.
    float UnconfirmedRecheckIn() const { return unconfirmedRecheckIn_; }

private:
    pw::Task<bool> ReloadCloudSaves();
    pw::Task<bool> RecheckAfterUnconfirmedUpload();
    // The outcome of a read of the cloud slots: a read becomes the cache (and the running
    // game catches up its slot), a failed one schedules the next read. True for a read.
    bool TakeCloudRead(const std::optional<std::map<std::string, std::string>>& loaded);
    void ScheduleRetry();
    void ScheduleCloudRetry();

    bool connecting_ = false;
    bool reloading_ = false;
    float unconfirmedRecheckIn_ = 0.f;
    float cloudRetryIn_ = 0.f;
    float cloudRetryDelay_ = 0.f;
    float retryIn_ = 0.f;
    float nextRetryDelay_ = 0.f;
};

}  // namespace game
