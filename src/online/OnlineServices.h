#pragma once
// Brings the online features up for a run and drives them each frame: the backend client
// from the settings, the error-log receiver, the cloud upload of every save, and the
// integration controller with its start-up connection.
namespace game {

class PlayfabIntegrationController;

class OnlineServices {
public:
    OnlineServices() = delete;

    // Sets the client up and wires the online parts into the loading screen (log receiver,
    // start-up connection), the settings screen (account panel, PlayFab id) and the saves.
    // `connectNow` starts the connection at once, for runs that skip the loading screen; the
    // game plays offline until it succeeds. Without a title id and without a backend address,
    // online play stays off.
    static void Start(bool connectNow);
    // Once per frame, with the frame's real time.
    static void Frame(float unscaledDeltaTime);
    // Gives calls still on their way (the quit save's upload) up to kQuitFlushMilliseconds
    // for their answers. A call the backend throttled (another process on the account has used
    // up its write rate) is retried when the backend's stated wait is over, if that is within
    // kQuitRetryMilliseconds of the quit, and then gets kQuitFlushMilliseconds for its answer,
    // never past that bound; a retry due later is not waited for. Then the client closes:
    // every call still pending is cancelled and the code waiting on it runs to its end before
    // Stop returns, so nothing online is left to run among the statics' destructors. An upload
    // given up here is sent at the next start (PlayfabCloudSave::CatchUpRunningGame).
    static void Stop();
    static constexpr int kQuitFlushMilliseconds = 3000;
    // One window of the backend's player-data write rate (10 writes per 15 s): the longest a
    // throttled write is asked to wait.
    static constexpr int kQuitRetryMilliseconds = 15000;
    static bool IsStarted();
};

}  // namespace game
