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
    // Gives calls still on their way (the quit save's upload) up to kQuitFlushMilliseconds,
    // then closes the client: every call still pending is cancelled and the code waiting on
    // it runs to its end before Stop returns, so nothing online is left to run among the
    // statics' destructors.
    static void Stop();
    static constexpr int kQuitFlushMilliseconds = 3000;
    static bool IsStarted();
};

}  // namespace game
