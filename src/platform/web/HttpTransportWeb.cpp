// The browser build's stand-in for the libcurl transport: the page has no network path for
// the backend yet, so every request fails at the next Poll() the way an unreachable host does
// on the desktop. The backend client above it then behaves exactly as when offline: sign-in
// fails, the game plays on, and nothing waits.
#include <deque>
#include <utility>

#include "platform/net/HttpTransport.h"

namespace pw::net {

struct HttpTransport::Impl {
    std::deque<std::pair<HttpRequest, Callback>> queued;
};

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {}
HttpTransport::~HttpTransport() = default;

void HttpTransport::Send(HttpRequest request, Callback done) {
    impl_->queued.emplace_back(std::move(request), std::move(done));
}

void HttpTransport::Poll() {
    std::deque<std::pair<HttpRequest, Callback>> due;
    due.swap(impl_->queued);
    for (auto& [request, done] : due) {
        HttpResponse r;
        r.transportOk = false;
        r.transportError = TransportError::HostnameNotFound;
        r.error = "the browser build has no network path to the backend";
        if (done) done(std::move(r));
    }
}

std::size_t HttpTransport::InFlight() const { return impl_->queued.size(); }

void HttpTransport::CancelAll() {
    std::deque<std::pair<HttpRequest, Callback>> dropped;
    dropped.swap(impl_->queued);
    for (auto& [request, done] : dropped) {
        HttpResponse r;
        r.error = "cancelled";
        if (done) done(std::move(r));
    }
}

bool HttpTransport::IsAllowedUrl(const std::string&, std::string* why) {
    if (why) *why = "the browser build has no network path to the backend";
    return false;
}

}  // namespace pw::net
