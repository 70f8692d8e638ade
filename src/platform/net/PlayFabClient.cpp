#include "platform/net/PlayFabClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace pw::net {

namespace errors {
// The HTTP code is tested beside the error codes because a 429 may arrive without an errorCode,
// and Interpret() then fills in kConnectionError. An edit conflict is included as it too can
// succeed when sent again.
bool IsThrottling(const PlayFabError& e) {
    return e.httpCode == 429 || e.errorCode == kAPIClientRequestRateLimitExceeded ||
           e.errorCode == kAPIConcurrentRequestLimitExceeded || e.errorCode == kDataUpdateRateExceeded ||
           e.errorCode == kConcurrentEditError;
}

// Covers ticket and entity token alike. Send() uses two of these codes for its own refusals, so
// never having signed in looks the same to callers as an expired sign-in.
bool IsSessionLost(const PlayFabError& e) {
    return e.errorCode == kNotAuthenticated || e.errorCode == kInvalidSessionTicket ||
           e.errorCode == kEntityTokenMissing || e.errorCode == kEntityTokenInvalid ||
           e.errorCode == kEntityTokenExpired || e.errorCode == kEntityTokenRevoked;
}
}  // namespace errors

namespace {

// A steady clock, because waits and write times are compared by difference; a change of the
// device's wall clock would stretch or skip them.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keys an UpdateUserData body touches (written, deleted by null, or removed).
std::set<std::string> TouchedKeys(const nlohmann::json& body) {
    std::set<std::string> keys;
    if (auto it = body.find("Data"); it != body.end() && it->is_object())
        for (const auto& [k, v] : it->items()) keys.insert(k);
    if (auto it = body.find("KeysToRemove"); it != body.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_string()) keys.insert(k.get<std::string>());
    return keys;
}

// A missing Permission yields null, so two writes that both leave it out compare equal and can
// merge.
nlohmann::json PermissionOf(const nlohmann::json& body) {
    auto it = body.find("Permission");
    return it == body.end() ? nlohmann::json() : *it;
}

}  // namespace

// With the empty configuration BaseUrl() finds no address, so calls complete with NoBackend until
// Configure() is used.
PlayFabClient::PlayFabClient() : clock_(&SteadySeconds) {}

PlayFabClient::PlayFabClient(ClientConfig config) : config_(std::move(config)), clock_(&SteadySeconds) {}

PlayFabClient::~PlayFabClient() {
    Shutdown();
}

PlayFabClient& PlayFabClient::Instance() {
    // Settings are read once, on the first call; later changes reach this client only through
    // Configure().
    static PlayFabClient client(ConfigFrom(Settings::Current()));
    return client;
}

// Copies just the address and timeouts; retries, back-off and write rate keep the defaults of
// ClientConfig.
ClientConfig PlayFabClient::ConfigFrom(const Settings& settings) {
    ClientConfig c;
    c.titleId = settings.titleId;
    c.backendUrl = settings.backendUrl;
    c.connectTimeoutSeconds = settings.httpConnectTimeoutSeconds;
    c.totalTimeoutSeconds = settings.httpTimeoutSeconds;
    return c;
}

void PlayFabClient::Configure(ClientConfig config) {
    config_ = std::move(config);
    closed_ = false;
}

std::string PlayFabClient::BaseUrl(std::string* why) const {
    std::string base = config_.backendUrl;
    if (base.empty()) {
        if (config_.titleId.empty()) {
            if (why) *why = "no backend configured (the title id and the backend address are empty)";
            return {};
        }
        base = "https://" + config_.titleId + ".playfabapi.com";
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string reason;
    if (!HttpTransport::IsAllowedUrl(base + "/", &reason)) {
        if (why) *why = "backend address " + base + " refused: " + reason;
        return {};
    }
    return base;
}

void PlayFabClient::SetSession(std::string sessionTicket, std::string entityToken, std::string account) {
    sessionTicket_ = std::move(sessionTicket);
    entityToken_ = std::move(entityToken);
    account_ = std::move(account);
}

std::string PlayFabClient::Redacted(std::string text) const {
    for (const std::string* secret : {&sessionTicket_, &entityToken_}) {
        // An empty string is found at each position, so without this skip the loop below would
        // insert the mask without end.
        if (secret->empty()) continue;
        for (auto at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at))
            text.replace(at, secret->size(), "[hidden]");
    }
    return text;
}

void PlayFabClient::ClearSession() {
    sessionTicket_.clear();
    entityToken_.clear();
    account_.clear();
}

void PlayFabClient::SetClock(std::function<double()> clock) {
    // An empty function restores the default, so Now() does not call an empty std::function.
    clock_ = clock ? std::move(clock) : std::function<double()>(&SteadySeconds);
}

std::size_t PlayFabClient::Pending() const {
    std::size_t waiting = 0;
    // Counts waiters rather than requests, since a merged write stands for several calls. Raw()
    // requests are part of inFlightCalls_.
    for (const auto& c : delayed_) waiting += c->waiters.size();
    for (const auto& c : writes_) waiting += c->waiters.size();
    return waiting + inFlightCalls_;
}

std::optional<double> PlayFabClient::NextAttemptAt() const {
    std::optional<double> next;
    auto consider = [&](double at) { next = next ? std::min(*next, at) : at; };
    for (const auto& c : delayed_) consider(c->notBefore);
    if (!writes_.empty()) {
        // The first queued write goes once it is due and the window has room again.
        double at = writes_.front()->notBefore;
        const auto limit = static_cast<std::size_t>(std::max(1, config_.writesPerWindow));
        if (writeTimes_.size() >= limit)
            at = std::max(at, writeTimes_[writeTimes_.size() - limit] + config_.writeWindowSeconds);
        consider(at);
    }
    return next;
}

Task<PlayFabResult> PlayFabClient::Call(const std::string& path, nlohmann::json body, AuthKind auth) {
    auto call = std::make_shared<PendingCall>();
    call->path = path;
    call->body = body.is_null() ? nlohmann::json::object() : std::move(body);
    call->auth = auth;
    if (auth != AuthKind::None) call->account = account_;
    call->notBefore = Now();
    call->waiters.emplace_back();
    Task<PlayFabResult> task = call->waiters.back().GetTask();
    if (closed_) {
        // Shutting down: nothing pumps any more, so the call ends here and now.
        Complete(*call, ClientSideError(errors::kConnectionError, "Closed", "the online session has ended"));
        return task;
    }
    // Through the delay queue, so even a call refused at once completes from Pump() and never
    // inside the caller's own frame code.
    delayed_.push_back(std::move(call));
    return task;
}

Task<HttpResponse> PlayFabClient::Raw(std::string method, std::string url, std::string body,
                                      std::vector<std::pair<std::string, std::string>> headers) {
    TaskCompletionSource<HttpResponse> done;
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.connectTimeoutMs = config_.connectTimeoutSeconds * 1000;
    request.totalTimeoutMs = config_.totalTimeoutSeconds * 1000;
    if (closed_) {
        HttpResponse closed;
        closed.transportError = TransportError::SocketError;
        closed.error = "the online session has ended";
        done.SetResult(std::move(closed));
        return done.GetTask();
    }
    ++inFlightCalls_;
    transport_.Send(std::move(request), [this, done](HttpResponse response) mutable {
        --inFlightCalls_;
        NoteTransfer(response);
        done.SetResult(std::move(response));
    });
    return done.GetTask();
}

bool PlayFabClient::WriteSlotFree() {
    const double now = Now();
    while (!writeTimes_.empty() && writeTimes_.front() <= now - config_.writeWindowSeconds)
        writeTimes_.pop_front();
    return writeTimes_.size() < static_cast<std::size_t>(std::max(1, config_.writesPerWindow));
}

bool PlayFabClient::TryMerge(PendingCall& into, const PendingCall& from) const {
    if (into.account != from.account) return false;
    if (PermissionOf(into.body) != PermissionOf(from.body)) return false;
    std::set<std::string> keys = TouchedKeys(into.body);
    for (const auto& k : TouchedKeys(from.body)) keys.insert(k);
    if (keys.size() > kMaxKeysPerUpdate) return false;

    nlohmann::json data = into.body.contains("Data") && into.body["Data"].is_object()
                              ? into.body["Data"]
                              : nlohmann::json::object();
    std::set<std::string> removed;
    if (auto it = into.body.find("KeysToRemove"); it != into.body.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_string()) removed.insert(k.get<std::string>());
    // The later call wins key by key.
    if (auto it = from.body.find("Data"); it != from.body.end() && it->is_object()) {
        for (const auto& [k, v] : it->items()) {
            data[k] = v;
            removed.erase(k);
        }
    }
    if (auto it = from.body.find("KeysToRemove"); it != from.body.end() && it->is_array()) {
        for (const auto& k : *it) {
            if (!k.is_string()) continue;
            data.erase(k.get<std::string>());
            removed.insert(k.get<std::string>());
        }
    }
    into.body["Data"] = data;
    if (removed.empty()) {
        into.body.erase("KeysToRemove");
    } else {
        into.body["KeysToRemove"] = nlohmann::json(std::vector<std::string>(removed.begin(), removed.end()));
    }
    return true;
}

void PlayFabClient::Dispatch(std::shared_ptr<PendingCall> call) {
    if (call->path != kUpdateUserDataPath) {
        Send(std::move(call));
        return;
    }
    // Once something waits, a new write joins the queue even if a slot has just opened; otherwise
    // it could overtake an older value for the same key. Merging looks only at the last entry for
    // the same reason.
    if (!writes_.empty()) {
        // Only a first attempt merges: a retried write keeps its place and its own body.
        if (call->attempt == 0 && writes_.back()->attempt == 0 && TryMerge(*writes_.back(), *call)) {
            // The waiters move to the queued call, whose single answer completes them all; this
            // call is then dropped.
            for (auto& w : call->waiters) writes_.back()->waiters.push_back(std::move(w));
            return;
        }
        writes_.push_back(std::move(call));
        return;
    }
    if (WriteSlotFree()) {
        Send(std::move(call));
    } else {
        writes_.push_back(std::move(call));
    }
}

void PlayFabClient::Send(std::shared_ptr<PendingCall> call) {
    std::string why;
    const std::string base = BaseUrl(&why);
    if (base.empty()) {
        Complete(*call, ClientSideError(errors::kConnectionError, "NoBackend", why));
        return;
    }
    if (call->auth != AuthKind::None && !call->account.empty() && call->account != account_) {
        // Made for another account than the one signed in now (a login came while it waited):
        // its data is not this account's.
        Complete(*call, ClientSideError(errors::kConnectionError, "SignInChanged",
                                        "the sign-in changed before the call was sent"));
        return;
    }
    HttpRequest request;
    request.url = base + call->path;
    request.body = call->body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.connectTimeoutMs = config_.connectTimeoutSeconds * 1000;
    request.totalTimeoutMs = config_.totalTimeoutSeconds * 1000;
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"Accept", "application/json"},
                       {"X-PlayFabSDK", kSdkName},
                       {"X-ReportErrorAsSuccess", "true"}};
    if (call->auth == AuthKind::SessionTicket) {
        if (sessionTicket_.empty()) {
            Complete(*call,
                     ClientSideError(errors::kNotAuthenticated, "NotAuthenticated", "not signed in", 401));
            return;
        }
        request.headers.emplace_back("X-Authorization", sessionTicket_);
        call->credential = sessionTicket_;
    } else if (call->auth == AuthKind::EntityToken) {
        if (entityToken_.empty()) {
            Complete(*call, ClientSideError(errors::kEntityTokenMissing, "EntityTokenMissing",
                                            "not signed in", 401));
            return;
        }
        request.headers.emplace_back("X-EntityToken", entityToken_);
        call->credential = entityToken_;
    }
    if (call->path == kUpdateUserDataPath) writeTimes_.push_back(Now());
    inFlightCalls_ += call->waiters.size();
    transport_.Send(std::move(request), [this, call](HttpResponse response) {
        inFlightCalls_ -= call->waiters.size();
        OnAnswer(call, response);
    });
}

void PlayFabClient::NoteTransfer(const HttpResponse& response) {
    // A refused address or a cancelled transfer says nothing about the backend.
    if (response.transportOk)
        reachable_ = true;
    else if (response.transportError == TransportError::HostnameNotFound ||
             response.transportError == TransportError::ConnectionTimeout ||
             response.transportError == TransportError::ConnectionRefused)
        reachable_ = false;
}

void PlayFabClient::OnAnswer(std::shared_ptr<PendingCall> call, const HttpResponse& response) {
    NoteTransfer(response);
    PlayFabResult result = Interpret(response);
    if (!result.ok && errors::IsSessionLost(result.error) && !call->credential.empty()) {
        // Unless a new login replaced it meanwhile, the refused credential goes.
        std::string& held = call->auth == AuthKind::SessionTicket ? sessionTicket_ : entityToken_;
        if (held == call->credential) held.clear();
    }
    if (!result.ok && errors::IsThrottling(result.error)) {
        if (call->attempt < config_.maxRetries) {
            const double backoff = std::min(config_.maxBackoffSeconds,
                                            config_.firstBackoffSeconds * std::pow(2.0, call->attempt));
            const double wait = std::max(result.error.retryAfterSeconds, backoff);
            ++call->attempt;
            call->notBefore = Now() + wait;
            delayed_.push_back(std::move(call));
            return;
        }
        Log::Warning("backend call " + call->path + " still throttled after " +
                     std::to_string(call->attempt) + " retries (" + result.error.error +
                     "); giving up on it");
    }
    Complete(*call, result);
}

void PlayFabClient::Complete(PendingCall& call, const PlayFabResult& result) {
    // Moved out first, so a second completion of the same call finds no waiters and sets no result
    // twice.
    auto waiters = std::move(call.waiters);
    call.waiters.clear();
    for (auto& w : waiters) w.SetResult(result);
}

void PlayFabClient::Pump() {
    // Answers are handled first, so what they free or requeue is seen by the steps below in the
    // same frame.
    transport_.Poll();
    if (!delayed_.empty()) {
        const double now = Now();
        // Due calls are taken out before dispatching, because Dispatch() can complete a call and
        // code it resumes may queue another one, which would upset the iteration. Such a new call
        // waits for the next Pump().
        std::vector<std::shared_ptr<PendingCall>> due;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if ((*it)->notBefore <= now) {
                due.push_back(std::move(*it));
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& call : due) Dispatch(std::move(call));
    }
    // Sends in queue order until the window is full; each write sent takes a slot, which is what
    // ends the loop.
    while (!writes_.empty() && writes_.front()->notBefore <= Now() && WriteSlotFree()) {
        auto call = std::move(writes_.front());
        writes_.pop_front();
        Send(std::move(call));
    }
}

void PlayFabClient::CancelAll() {
    auto delayed = std::move(delayed_);
    auto writes = std::move(writes_);
    delayed_.clear();
    writes_.clear();
    const PlayFabResult cancelled = ClientSideError(errors::kConnectionError, "Cancelled", "cancelled");
    for (auto& c : delayed) Complete(*c, cancelled);
    for (auto& c : writes) Complete(*c, cancelled);
    transport_.CancelAll();
}

void PlayFabClient::Shutdown() {
    closed_ = true;
    // Each round completes what is pending; the code it resumes can only start calls that
    // fail at once, so one round normally suffices. The bound is for code that keeps a call
    // pending some other way.
    for (int round = 0; round < 16 && (Pending() > 0 || transport_.InFlight() > 0); ++round) CancelAll();
    if (Pending() > 0)
        Log::Warning("the backend client shut down with " + std::to_string(Pending()) + " calls pending");
}

}  // namespace pw::net
