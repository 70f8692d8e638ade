#pragma once
// The backend client: JSON calls to the PlayFab REST interface over HttpTransport, pumped
// once per frame; every result arrives on the main thread as a Task.
//
// Wire rules:
// - POST {base}/Client/<Call> or /File/<Call> with a JSON body; the base address is
//   https://{TitleId}.playfabapi.com unless a backend address is configured.
// - Success is the envelope {"code":200,"status":"OK","data":{...}}; anything carrying an
//   errorCode is the error envelope, whatever the HTTP status says (the client asks for
//   X-ReportErrorAsSuccess, so the real status is the body's "code").
// - X-Authorization carries the session ticket, X-EntityToken the entity token; neither is
//   ever written to the log, and no request or answer body is either.
// - A ticket or token the backend refuses as expired or unknown is dropped at once: the calls
//   after it fail without a request (NotAuthenticated, EntityTokenMissing) until a new login.
// - Throttling answers (HTTP 429 or a rate-limit errorCode) are sent again after the
//   answer's retryAfterSeconds, at least the back-off of that attempt, up to kMaxRetries
//   times; after that the call completes with the throttling error and a warning in the log.
// - Player-data writes (UpdateUserData) keep under the backend's write rate (10 per 15 s,
//   ClientConfig): a write that would exceed it waits, and writes waiting together
//   are merged into one request when their keys fit one request (kMaxKeysPerUpdate); every
//   merged call completes with the merged request's result.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Task.h"
#include "platform/net/HttpTransport.h"

namespace pw {
struct Settings;
}

namespace pw::net {

enum class AuthKind { None, SessionTicket, EntityToken };

struct PlayFabError {
    int httpCode = 0;             // the envelope's "code" (or the HTTP status when none)
    std::string error;            // error name, e.g. "InvalidEmailOrPassword"
    int errorCode = 0;            // e.g. 1142; 1-4 are client-side (no answer)
    std::string errorMessage;     // the backend's text
    nlohmann::json errorDetails;  // field name -> list of texts, or null
    double retryAfterSeconds = 0;
};

struct PlayFabResult {
    bool ok = false;
    nlohmann::json data;  // the envelope's "data" on success
    PlayFabError error;
};

// A result for a call that got no (usable) answer: errorCode 1-4, or the code of a refusal
// the client makes itself.
PlayFabResult ClientSideError(int errorCode, std::string name, std::string message, int httpCode = 0);

// Error codes the client acts on.
namespace errors {
inline constexpr int kConnectionError = 2;  // no (readable) answer
inline constexpr int kInvalidParams = 1000;
inline constexpr int kAccountNotFound = 1001;
inline constexpr int kInvalidEmailAddress = 1005;
inline constexpr int kEmailAddressNotAvailable = 1006;
inline constexpr int kInvalidUsername = 1007;
inline constexpr int kInvalidPassword = 1008;
inline constexpr int kUsernameNotAvailable = 1009;
inline constexpr int kAccountAlreadyLinked = 1011;
inline constexpr int kCouponCodeNotFound = 1016;
inline constexpr int kNotAuthenticated = 1074;
inline constexpr int kInvalidSessionTicket = 1100;
inline constexpr int kConcurrentEditError = 1133;
inline constexpr int kInvalidEmailOrPassword = 1142;
inline constexpr int kDataLengthExceeded = 1146;
inline constexpr int kTooManyKeys = 1147;
inline constexpr int kAPIClientRequestRateLimitExceeded = 1199;
inline constexpr int kCouponAlreadyRedeemed = 1226;
inline constexpr int kDataUpdateRateExceeded = 1287;
inline constexpr int kEntityTokenMissing = 1334;
inline constexpr int kEntityTokenInvalid = 1335;
inline constexpr int kEntityTokenExpired = 1336;
inline constexpr int kEntityTokenRevoked = 1337;
inline constexpr int kAPIConcurrentRequestLimitExceeded = 1342;
inline constexpr int kEntityFileOperationPending = 1350;

// Throttling: sent again later.
bool IsThrottling(const PlayFabError& e);
// The sign-in is gone (ticket or entity token expired or unknown): sign in again.
bool IsSessionLost(const PlayFabError& e);
}  // namespace errors

struct ClientConfig {
    std::string titleId;
    std::string backendUrl;  // empty: https://{titleId}.playfabapi.com
    int connectTimeoutSeconds = 5;
    int totalTimeoutSeconds = 10;
    int maxRetries = 5;
    double firstBackoffSeconds = 1.0;  // doubles per attempt
    double maxBackoffSeconds = 30.0;
    // The backend's player-data write rate; only tests against a faster dev server change it.
    int writesPerWindow = 10;
    double writeWindowSeconds = 15.0;
};

class PlayFabClient {
public:
    static constexpr std::size_t kMaxKeysPerUpdate = 10;
    static constexpr const char* kUpdateUserDataPath = "/Client/UpdateUserData";
    static constexpr const char* kSdkName = "PebblewickCpp-0.1";
    // Answers nested deeper are refused unread (the save reader's limit).
    static constexpr int kMaxAnswerDepth = 64;
    // A throttled call waits at most this long for its next attempt, whatever the answer asks.
    static constexpr double kMaxRetryAfterSeconds = 300.0;

    PlayFabClient();
    explicit PlayFabClient(ClientConfig config);
    ~PlayFabClient();
    PlayFabClient(const PlayFabClient&) = delete;
    PlayFabClient& operator=(const PlayFabClient&) = delete;

    // The game-wide client; configured from Settings::Current() on first use.
    static PlayFabClient& Instance();
    static ClientConfig ConfigFrom(const Settings& settings);

    void Configure(ClientConfig config);
    const ClientConfig& Config() const { return config_; }
    const std::string& TitleId() const { return config_.titleId; }
    // The base address in use, or empty with *why set when none is usable.
    std::string BaseUrl(std::string* why = nullptr) const;

    // The sign-in used for authenticated calls. Kept out of the log. `account` (the PlayFabId)
    // ties each authenticated call to the sign-in it was made under: one that is still waiting
    // (for the write rate, for a throttled retry) when another account signs in is not sent
    // with that account's credentials but fails ("SignInChanged"). Empty: no such tie.
    void SetSession(std::string sessionTicket, std::string entityToken, std::string account = {});
    void ClearSession();
    bool HasSessionTicket() const { return !sessionTicket_.empty(); }
    bool HasEntityToken() const { return !entityToken_.empty(); }
    // The account of the sign-in held now, as SetSession was given it.
    const std::string& Account() const { return account_; }
    // `text` with the session ticket and entity token (should it contain them) masked, for
    // anything that may be stored or uploaded.
    std::string Redacted(std::string text) const;

    // One call. `path` is "/Client/<Call>" or "/File/<Call>".
    Task<PlayFabResult> Call(const std::string& path, nlohmann::json body, AuthKind auth);

    // A plain request outside the envelope (the file upload and download addresses).
    Task<HttpResponse> Raw(std::string method, std::string url, std::string body,
                           std::vector<std::pair<std::string, std::string>> headers = {});

    // Once per frame: advances the transfers, sends what is due, completes what finished.
    void Pump();

    // Calls not yet completed (in flight, waiting for a retry or for the write rate).
    std::size_t Pending() const;
    // When the earliest call waiting for its turn (a throttled call's retry, a write held back
    // by the write rate) is due, on Now()'s clock; nullopt when none waits (calls on the wire
    // are not counted).
    std::optional<double> NextAttemptAt() const;
    // HTTP transfers running now.
    std::size_t InFlight() const { return transport_.InFlight(); }
    // Completes every pending call with a connection error.
    void CancelAll();
    // The end of the online session: from here on every call fails at once ("Closed"), and
    // every pending call is cancelled, again and again while the code they resume starts new
    // ones, until nothing is pending. Runs before the game's statics are destroyed, so no
    // cancelled call resumes code whose state is already gone. Configure() opens the client
    // again.
    void Shutdown();

    // Seconds on a monotonic clock; tests replace it.
    void SetClock(std::function<double()> clock);
    double Now() const { return clock_(); }

    // Whether the backend answered the last transfer that ended: false once a transfer found
    // no backend (refused, timed out, no network), true again with the next answer of any
    // status. True before the first transfer. The game's status line reads it.
    bool BackendReachable() const { return reachable_; }

    // Turns one HTTP answer into a result (public for tests of the envelope rules).
    static PlayFabResult Interpret(const HttpResponse& response);

private:
    struct PendingCall {
        std::string path;
        nlohmann::json body;
        AuthKind auth = AuthKind::None;
        std::string credential;  // the ticket or token the last attempt carried
        std::string account;     // the account signed in when the call was made (SetSession)
        int attempt = 0;
        double notBefore = 0;
        std::vector<TaskCompletionSource<PlayFabResult>> waiters;
    };

    void Dispatch(std::shared_ptr<PendingCall> call);
    void Send(std::shared_ptr<PendingCall> call);
    void OnAnswer(std::shared_ptr<PendingCall> call, const HttpResponse& response);
    bool WriteSlotFree();
    bool TryMerge(PendingCall& into, const PendingCall& from) const;
    void Complete(PendingCall& call, const PlayFabResult& result);

    ClientConfig config_;
    HttpTransport transport_;
    std::string sessionTicket_;
    std::string entityToken_;
    std::string account_;
    void NoteTransfer(const HttpResponse& response);

    std::function<double()> clock_;
    bool reachable_ = true;
    std::size_t inFlightCalls_ = 0;
    std::deque<std::shared_ptr<PendingCall>> delayed_;  // waiting for notBefore
    std::deque<std::shared_ptr<PendingCall>> writes_;   // waiting for the write rate
    std::deque<double> writeTimes_;                     // send times of recent writes
    bool closed_ = false;
};

}  // namespace pw::net
