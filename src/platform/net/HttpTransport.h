#pragma once
// HTTP requests through libcurl's multi interface, driven by Poll() once per frame on the
// main thread. Nothing here waits on the network: Send() only queues the transfer, Poll()
// moves every transfer as far as it can without blocking and runs the callbacks of the
// finished ones.
//
// Security rules, for every request and not switchable: TLS peers and host names are always
// verified; plain http:// is accepted only for a loopback host (127.0.0.0/8, ::1, localhost),
// so a development backend can run on this machine without a certificate; redirects are
// never followed; answers above kMaxResponseBytes are cut off as errors.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pw::net {

struct HttpRequest {
    std::string method = "POST";  // POST, PUT or GET
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int connectTimeoutMs = 5000;
    int totalTimeoutMs = 10000;
};

// Why a transfer produced no HTTP answer. The numbers follow the backend's client-side
// error codes (1 to 4).
enum class TransportError {
    None = 0,
    HostnameNotFound = 1,
    ConnectionTimeout = 2,
    ConnectionRefused = 3,
    SocketError = 4,
};

struct HttpResponse {
    // False when no complete answer arrived (refused, timed out, bad URL, cut off).
    bool transportOk = false;
    TransportError transportError = TransportError::None;
    long status = 0;
    std::string body;
    std::string error;  // readable reason when !transportOk
    // Seconds from a Retry-After header, when one came.
    std::optional<double> retryAfterSeconds;
};

class HttpTransport {
public:
    using Callback = std::function<void(HttpResponse)>;

    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Queues the request. A URL that breaks the rules above is refused: its callback runs at
    // the next Poll() with transportOk false (never from inside Send).
    void Send(HttpRequest request, Callback done);

    // Advances every transfer without blocking and runs the callbacks of those finished.
    // Callbacks may Send() again.
    void Poll();

    // Transfers queued or running.
    std::size_t InFlight() const;

    // Drops every transfer (their callbacks run with transportOk false, error "cancelled")
    // and closes the connections kept open for reuse.
    void CancelAll();

    // True when `url` may be requested; otherwise false with the reason in *why.
    static bool IsAllowedUrl(const std::string& url, std::string* why = nullptr);

    static constexpr std::size_t kMaxResponseBytes = 16u << 20;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pw::net
