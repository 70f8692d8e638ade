#include "platform/net/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <list>

namespace pw::net {
namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once per process, on the first call, however
// many transports are created. The constructor calls this before it makes its multi handle.
void EnsureCurlGlobal() {
    static CurlGlobal global;
    (void)global;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsLoopbackHost(const std::string& rawHost) {
    std::string host = Lower(rawHost);
    if (host == "localhost") return true;
    if (host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 as a dotted quad of decimal numbers.
    int parts = 0;
    std::size_t pos = 0;
    int first = -1;
    while (pos <= host.size()) {
        const std::size_t dot = host.find('.', pos);
        const std::string part = host.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || end != part.data() + part.size() || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return parts == 4 && first == 127;
}

// The connect limit and the total limit both end as ConnectionTimeout, since libcurl reports one
// code for both. TLS failures and bodies cut off by OnBody fall into SocketError.
TransportError ClassifyCurlError(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransportError::HostnameNotFound;
        case CURLE_OPERATION_TIMEDOUT:
            return TransportError::ConnectionTimeout;
        case CURLE_COULDNT_CONNECT:
            return TransportError::ConnectionRefused;
        default:
            return TransportError::SocketError;
    }
}

}  // namespace

struct HttpTransport::Impl {
    // One request with everything libcurl refers to while it runs: the body, the header list and
    // the error buffer are passed by pointer, not copied.
    struct Transfer {
        HttpRequest request;
        Callback done;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpResponse response;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    // A list, not a vector, because libcurl keeps pointers to the entries, and adding or erasing
    // others must not move them.
    std::list<Transfer> running;
    // Refused before they started; answered at the next Poll.
    std::vector<std::pair<Callback, HttpResponse>> refused;

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Checked before the append, so the body never exceeds the limit; one of exactly
        // 16,777,216 bytes still passes. tooLarge lets Poll tell this stop from other write
        // errors.
        if (t->response.body.size() + bytes > kMaxResponseBytes) {
            t->tooLarge = true;
            return 0;  // makes libcurl stop the transfer with a write error
        }
        t->response.body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string line(data, bytes);
        const auto colon = line.find(':');
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == "retry-after") {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
            double seconds = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // Accepts a non-negative number that fills the whole value: "120" becomes 120.0, while
            // the date form of Retry-After fails to parse and leaves the field unset.
            if (ec == std::errc() && end == value.data() + value.size() && seconds >= 0)
                t->response.retryAfterSeconds = seconds;
        }
        return bytes;
    }

    void Start(Transfer& t) {
        CURL* easy = curl_easy_init();
        t.easy = easy;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_URL, t.request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::max(1, t.request.connectTimeoutMs)));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, t.request.totalTimeoutMs)));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        // A loopback backend is reached directly, never through a proxy from the environment.
        CURLU* parsed = curl_url();
        if (curl_url_set(parsed, CURLUPART_URL, t.request.url.c_str(), 0) == CURLUE_OK) {
            char* host = nullptr;
            if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && IsLoopbackHost(host))
                curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
            curl_free(host);
        }
        curl_url_cleanup(parsed);

        if (t.request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            if (t.request.method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.request.method.c_str());
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t.request.body.size()));
        }
        // No "Expect: 100-continue" round trip on larger bodies.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        for (const auto& [name, value] : t.request.headers) {
            const std::string line = name + ": " + value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
        curl_multi_add_handle(multi, easy);
    }

    // Takes the easy handle off the multi handle, frees it, and only then frees the header list it
    // was using. The nulled pointers make a second call harmless.
    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }
};

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {
    EnsureCurlGlobal();
    impl_->multi = curl_multi_init();
}

// Transfers still in flight are dropped silently: unlike in CancelAll, no callback runs.
HttpTransport::~HttpTransport() {
    for (auto& t : impl_->running) impl_->Release(t);
    curl_multi_cleanup(impl_->multi);
}

bool HttpTransport::IsAllowedUrl(const std::string& url, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    CURLU* parsed = curl_url();
    const bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    std::string schemeText, hostText;
    if (ok && curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme)
        schemeText = Lower(scheme);
    if (ok && curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) hostText = host;
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    if (!ok || hostText.empty()) return fail("not a valid address");
    if (schemeText == "https") return true;
    if (schemeText == "http") {
        if (IsLoopbackHost(hostText)) return true;
        return fail("plain http is only allowed for a loopback address; use https");
    }
    return fail("only https (or http to a loopback address) is allowed");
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
    auto& t = impl_->running.emplace_back();
    t.request = std::move(request);
    t.done = std::move(done);
    impl_->Start(t);
}

void HttpTransport::Poll() {
    Impl& s = *impl_;
    // Taking the refusals out first means that one added by a callback below waits for the next
    // Poll.
    std::vector<std::pair<Callback, HttpResponse>> finished = std::move(s.refused);
    s.refused.clear();
    if (!s.running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(s.multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Impl::Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // The message belongs to libcurl and becomes invalid once Release removes the handle,
            // so the result is copied first.
            const CURLcode code = msg->data.result;
            // CURLE_OK means a complete answer, whatever its status: a 404 or an unfollowed 302
            // also sets transportOk.
            if (code == CURLE_OK) {
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
                t->response.transportOk = true;
            } else {
                t->response.transportOk = false;
                t->response.transportError = ClassifyCurlError(code);
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
                t->response.error = t->tooLarge ? std::string("answer too large")
                                                : (t->errorBuffer[0] ? std::string(t->errorBuffer)
                                                                     : std::string(curl_easy_strerror(code)));
            }
            s.Release(*t);
            finished.emplace_back(std::move(t->done), std::move(t->response));
            for (auto it = s.running.begin(); it != s.running.end(); ++it) {
                if (&*it == t) {
                    s.running.erase(it);
                    break;
                }
            }
        }
    }
    // Callbacks run last and from a local list, because they may call Send or CancelAll and so
    // change the transfer lists and the multi handle.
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
    for (auto& t : s.running) {
        s.Release(t);
        HttpResponse r;
        r.transportError = TransportError::SocketError;
        r.error = "cancelled";
        dropped.emplace_back(std::move(t.done), std::move(r));
    }
    s.running.clear();
    // The old handle is empty by now, as each transfer was released above. The new one is made
    // before the callbacks run, so they may already call Send.
    curl_multi_cleanup(s.multi);
    s.multi = curl_multi_init();
    for (auto& [done, response] : dropped)
        if (done) done(std::move(response));
}

}  // namespace pw::net
