// The browser build's HTTP: the same HttpTransport as the desktop's libcurl one, over the
// browser's fetch() (web/pebblewick-library.js holds the JavaScript half). Send() starts the
// fetch at once; the browser runs it on its own and reports the outcome to
// pw_web_http_done, which only records it. Callbacks run from Poll() alone, on the frame
// loop, as on the desktop; nothing here waits.
//
// What the browser decides differently from libcurl:
// - Redirects: fetch runs with redirect "manual", so a redirect is never followed; the page
//   cannot see where it pointed nor its status, and reports it as a failed transfer.
// - Time-outs: fetch has no separate connect phase to time, so totalTimeoutMs bounds the
//   whole transfer and connectTimeoutMs is not used.
// - Failures: the browser does not tell a refused connection from an unknown host or a CORS
//   refusal; all of them are ConnectionRefused, a time-out is ConnectionTimeout.
// - Retry-After is read only when the backend's CORS answer exposes it
//   (Access-Control-Expose-Headers).
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/HttpTransport.h"

extern "C" {
// web/pebblewick-library.js. Starts the transfer `id`; its outcome comes to pw_web_http_done.
void pw_web_http_send(int id, const char* method, const char* url, const char* headersJson, const char* body,
                      int bodyLength, int timeoutMs, int maxBytes);
// Stops the transfer `id`; pw_web_http_done is not called for it.
void pw_web_http_abort(int id);
// The address rules, read by the browser's URL parser: 0 allowed, 1 not a valid address,
// 2 plain http to a host other than this machine, 3 another scheme.
int pw_web_http_url_verdict(const char* url);
}

namespace pw::net {
namespace {

// How a transfer ended, as pw_web_http_done reports it.
enum Outcome {
    kAnswered = 0,
    kUnreachable = 1,
    kTimedOut = 2,
    kTooLarge = 3,
    kRedirected = 4,
    kNotSent = 5,
};

std::optional<double> ParseRetryAfter(std::string value) {
    value.erase(0, value.find_first_not_of(" \t"));
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    double seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !(seconds >= 0))
        return std::nullopt;
    return seconds;
}

// Every transfer still owned by a transport, by id (unique across the page's transports),
// with its answer once the browser has reported it.
std::map<int, std::optional<HttpResponse>>& Transfers() {
    static std::map<int, std::optional<HttpResponse>> transfers;
    return transfers;
}

int gNextId = 1;

void Forget(int id) {
    const auto it = Transfers().find(id);
    if (it == Transfers().end()) return;
    if (!it->second) pw_web_http_abort(id);
    Transfers().erase(it);
}

}  // namespace

struct HttpTransport::Impl {
    // By id, so finished transfers are answered in the order they were sent.
    std::map<int, Callback> running;
    // Refused before they started; answered at the next Poll.
    std::vector<std::pair<Callback, HttpResponse>> refused;
};

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {}

HttpTransport::~HttpTransport() {
    for (const auto& [id, done] : impl_->running) Forget(id);
}

bool HttpTransport::IsAllowedUrl(const std::string& url, std::string* why) {
    const int verdict = pw_web_http_url_verdict(url.c_str());
    if (verdict == 0) return true;
    if (why) {
        switch (verdict) {
            case 2:
                *why = "plain http is only allowed for a loopback address; use https";
                break;
            case 3:
                *why = "only https (or http to a loopback address) is allowed";
                break;
            default:
                *why = "not a valid address";
        }
    }
    return false;
}

void HttpTransport::Send(HttpRequest request, Callback done) {
    std::string why;
    if (!IsAllowedUrl(request.url, &why)) {
        HttpResponse refusedAnswer;
        refusedAnswer.transportError = TransportError::SocketError;
        refusedAnswer.error = "refused address: " + why;
        impl_->refused.emplace_back(std::move(done), std::move(refusedAnswer));
        return;
    }
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    const int id = gNextId++;
    impl_->running[id] = std::move(done);
    Transfers()[id] = std::nullopt;
    const int bodyLength = static_cast<int>(std::min<std::size_t>(request.body.size(), INT_MAX));
    pw_web_http_send(id, request.method.c_str(), request.url.c_str(), headers.dump().c_str(),
                     request.body.data(), bodyLength, std::max(1, request.totalTimeoutMs),
                     static_cast<int>(kMaxResponseBytes));
}

void HttpTransport::Poll() {
    Impl& s = *impl_;
    std::vector<std::pair<Callback, HttpResponse>> finished = std::move(s.refused);
    s.refused.clear();
    for (auto it = s.running.begin(); it != s.running.end();) {
        const auto answer = Transfers().find(it->first);
        if (answer != Transfers().end() && !answer->second) {
            ++it;
            continue;
        }
        HttpResponse response;
        if (answer != Transfers().end()) {
            response = std::move(*answer->second);
            Transfers().erase(answer);
        }
        finished.emplace_back(std::move(it->second), std::move(response));
        it = s.running.erase(it);
    }
    for (auto& [done, response] : finished)
        if (done) done(std::move(response));
}

std::size_t HttpTransport::InFlight() const {
    return impl_->running.size() + impl_->refused.size();
}

void HttpTransport::CancelAll() {
    Impl& s = *impl_;
    std::vector<std::pair<Callback, HttpResponse>> dropped = std::move(s.refused);
    s.refused.clear();
    for (auto& [id, done] : s.running) {
        Forget(id);
        HttpResponse r;
        r.transportError = TransportError::SocketError;
        r.error = "cancelled";
        dropped.emplace_back(std::move(done), std::move(r));
    }
    s.running.clear();
    for (auto& [done, response] : dropped)
        if (done) done(std::move(response));
}

namespace {

// Called by the browser when a transfer ends; records the outcome for the next Poll().
void RecordWebTransfer(int id, int outcome, int status, const char* body, int bodyLength,
                       const char* retryAfter, int retryAfterLength) {
    const auto it = Transfers().find(id);
    if (it == Transfers().end() || it->second) return;  // cancelled meanwhile
    HttpResponse& r = it->second.emplace();
    r.status = status;
    if (retryAfterLength > 0)
        r.retryAfterSeconds = ParseRetryAfter(std::string(retryAfter, retryAfterLength));
    switch (outcome) {
        case kAnswered:
            r.transportOk = true;
            r.body.assign(body, static_cast<std::size_t>(std::max(0, bodyLength)));
            return;
        case kTimedOut:
            r.transportError = TransportError::ConnectionTimeout;
            r.error = "no complete answer within the time limit";
            return;
        case kTooLarge:
            r.transportError = TransportError::SocketError;
            r.error = "answer too large";
            return;
        case kRedirected:
            r.transportError = TransportError::SocketError;
            r.error = "the backend answered with a redirect, which is never followed";
            return;
        case kNotSent:
            r.transportError = TransportError::SocketError;
            r.error = "the browser refused to send the request";
            return;
        default:
            // The browser hides the cause: refused, unknown host, no network, or a CORS answer
            // that does not admit this page.
            r.transportError = TransportError::ConnectionRefused;
            r.error = "the browser could not reach the backend";
            return;
    }
}

}  // namespace
}  // namespace pw::net

extern "C" EMSCRIPTEN_KEEPALIVE void pw_web_http_done(int id, int outcome, int status, const char* body,
                                                      int bodyLength, const char* retryAfter,
                                                      int retryAfterLength) {
    pw::net::RecordWebTransfer(id, outcome, status, body, bodyLength, retryAfter, retryAfterLength);
}
