#include "DevServer.h"

#include <dirent.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/engine/NoCase.h"
#include "platform/storage/JsonDepth.h"

namespace devserver {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxKeysPerUpdate = 10;
constexpr std::size_t kMaxValueBytes = 300000;
constexpr int kWritesPerWindow = 10;
constexpr int kTransferUrlSeconds = 300;
constexpr int kPasswordIterations = 20000;
// Request bodies nested deeper are refused unread.
constexpr int kMaxRequestDepth = 64;
// A connection that sends nothing for this long is closed.
constexpr int kReadTimeoutSeconds = 2;
// Connections served at once, each on its own thread; more wait for a free one.
constexpr std::size_t kMaxConnectionThreads = 256;
// The header every development call must carry (with a JSON content type): a web page can
// send neither without a CORS preflight, which this server refuses for /Dev/ calls.
constexpr const char* kDevHeader = "X-Pebblewick-Dev";

// One thread per connection (up to a limit) instead of a fixed pool: a connection that
// trickles its request in, or a request that hangs on purpose, holds only its own thread and
// never keeps the answers of others waiting.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        if (running_ >= limit_) {
            waiting_.push_back(std::move(fn));
            return;
        }
        ++running_;
        std::thread([this, fn = std::move(fn)]() mutable { Run(std::move(fn)); }).detach();
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
    }

private:
    void Run(std::function<void()> fn) {
        for (;;) {
            fn();
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                --running_;
                done_.notify_all();
                return;
            }
            fn = std::move(waiting_.front());
            waiting_.pop_front();
        }
    }

    std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::function<void()>> waiting_;
    std::size_t running_ = 0;
};

// Wall-clock seconds since the Unix epoch, with a fraction. Expiry times are stored in the
// database and compared after a restart, which a steady clock could not support.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Formats UTC with milliseconds: 1.25 becomes 1970-01-01T00:00:01.250Z. The fraction is cut, not
// rounded, so the millisecond part cannot reach 1000.
std::string IsoTime(double seconds) {
    const std::time_t whole = static_cast<std::time_t>(seconds);
    const int millis = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0);
    std::tm tm{};
    // The reentrant form fills the local tm; plain gmtime would share one static buffer between
    // the request threads.
    gmtime_r(&whole, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

// Gives two characters per byte, so RandomHex(8) is 16 characters long. The digits must stay upper
// case: the upload and download routes match nothing but 0-9 and A-F.
std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    // OpenSSL reports success with exactly 1. Anything else throws, so no identifier is built from
    // the zeros that raw starts with.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : raw) {
        // High half first: the byte 0x4F becomes "4F".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// PBKDF2 with HMAC-SHA256, giving 32 raw bytes. The same password, salt and iteration count give
// the same bytes, which is how LoginWithEmailAddress checks a password without storing it.
std::string HashPassword(const std::string& password, const std::string& salt) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      kPasswordIterations, EVP_sha256(), sizeof out, out);
    // The length is passed because the digest may contain zero bytes, where a plain C string would
    // end. For the same reason it is stored with BindBlob.
    return std::string(reinterpret_cast<char*>(out), sizeof out);
}

// The checksum stored and reported for a file: 64 lower-case digits, unlike the upper case of
// RandomHex.
std::string Sha256Hex(const std::string& bytes) {
    // Sized for the largest digest OpenSSL knows; length then receives the bytes really written,
    // 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

bool IsEmailForm(const std::string& email) {
    static const std::regex form(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
    // The length test comes first, so the regex, whose common implementations recurse with the
    // length of the input, does not run on a very long string.
    return email.size() <= 254 && std::regex_match(email, form);
}

bool IsUsernameForm(const std::string& name) {
    if (name.size() < 3 || name.size() > 20) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Accepts 1 to 100 bytes. Slashes, spaces and percent signs are refused; parentheses and dots
// pass, so "save(1).dat" is a valid name.
bool IsFileNameForm(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '(' || c == ')' || c == '_' || c == '-' || c == '.';
    });
}

// Works byte by byte; the unsigned char parameter keeps bytes above 127 from reaching tolower as
// negative numbers.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A null member counts as absent (the official clients send null for unset fields).
std::optional<std::string> OptString(const json& body, const char* name) {
    auto it = body.find(name);
    // A member of another type, such as a number, also counts as absent, so the caller reports it
    // as missing or uses its default.
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Keeps "absent or not a list" (nullopt) apart from "an empty list". GetUserData and OpenTrade
// give the two different meanings, so do not merge them.
std::optional<std::vector<std::string>> OptStrings(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    // Elements of other types are skipped without an error: ["a", 1, "b"] gives two strings.
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// True just for the JSON literal true; an absent member, null or the string "true" all give false.
bool OptBool(const json& body, const char* name) {
    auto it = body.find(name);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// The word for the envelope's "status" member. A code that is not listed still gets a valid
// answer, with "Error".
const char* StatusName(int code) {
    switch (code) {
        case 200:
            return "OK";
        case 400:
            return "BadRequest";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "NotFound";
        case 409:
            return "Conflict";
        case 429:
            return "TooManyRequests";
        case 500:
            return "InternalServerError";
        case 503:
            return "ServiceUnavailable";
        default:
            return "Error";
    }
}

bool IsLoopbackPeer(const std::string& address) {
    // rfind with position 0 is a starts-with test. The last form is how an IPv4 loopback peer
    // appears on a socket that serves both IPv4 and IPv6.
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "::ffff:127.0.0.1";
}

// CORS: the web build's page, served from another port of this machine, calls the game's
// paths from the browser. Only pages from this machine are admitted (http://127.0.0.1:PORT,
// http://localhost:PORT, http://[::1]:PORT). Every other origin gets no CORS answer: its
// scripts cannot send the game's requests (their JSON body and X- headers need a preflight)
// nor read an answer. The development calls other than the file transfers are never
// admitted.
bool IsLoopbackOrigin(const std::string& origin) {
    const std::string scheme = "http://";
    // Plain http alone is admitted; an https origin fails here.
    if (origin.rfind(scheme, 0) != 0) return false;
    std::string rest = origin.substr(scheme.size());
    std::string host;
    // The bracketed IPv6 host contains colons itself, so it has to be recognised before the text
    // is cut at the first colon.
    if (rest.rfind("[::1]", 0) == 0) {
        host = "[::1]";
    } else {
        // Without a colon, find returns npos and substr takes the whole rest.
        host = rest.substr(0, rest.find(':'));
    }
    // The whole host is compared, not its beginning, so "localhost.example" is refused.
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return false;
    rest = rest.substr(host.size());
    if (rest.empty()) return true;
    // What follows the host must be a colon and one to five digits: ":8080" passes, a lone ":" or
    // a trailing path does not.
    if (rest[0] != ':' || rest.size() < 2 || rest.size() > 6) return false;
    return std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Used by both the preflight and the post-routing handler, so that they agree on the paths. A new
// path for the web build must be added here, or the browser blocks it.
bool IsBrowserPath(const std::string& path) {
    for (const char* prefix : {"/Client/", "/File/", "/Dev/Upload/", "/Dev/Download/"})
        if (path.rfind(prefix, 0) == 0) return true;
    return false;
}

// Expects an origin that IsLoopbackOrigin has already admitted, because it is echoed back as it
// came.
void AddCorsHeaders(const std::string& origin, httplib::Response& res) {
    res.set_header("Access-Control-Allow-Origin", origin);
    // The answer names one origin, so a cache must not reuse it for a page from another.
    res.set_header("Vary", "Origin");
    // The throttling answers' wait, which the game reads.
    res.set_header("Access-Control-Expose-Headers", "Retry-After");
}

// "host|port" of a connection's far end, as the handlers see it in remote_addr and remote_port.
std::string PeerKey(const std::string& host, int port) {
    return host + "|" + std::to_string(port);
}

}  // namespace

// cpp-httplib bounds each read of a request (kReadTimeoutSeconds) but not the request as a
// whole: a connection that sends a byte now and then would keep its thread forever. This
// watchdog bounds the whole. httplib hands out no accepted socket, so a few times a second it
// looks through the process's open descriptors, each through a duplicate of its own (a number
// closed and reused meanwhile is then never taken for another connection, and the socket
// cannot go away while it is looked at), for connections to the server's port. One that has
// been sending its request for longer than the deadline is shut down, which ends its pending
// read at once. The handlers say when a request has arrived (the time spent on its answer,
// e.g. a deliberate hang, does not count) and when its answer went out (the connection's next
// request starts then).
class RequestDeadlines {
public:
    explicit RequestDeadlines(double seconds) : seconds_(seconds) {}
    ~RequestDeadlines() { Stop(); }

    void Start(int port) {
        std::lock_guard life(lifeMutex_);
        StopUnderLife();
        std::lock_guard lock(mutex_);
        port_ = port;
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
    }

    // Safe from several threads at once (the signal thread and the destructor): one joins,
    // the others wait for it.
    void Stop() {
        std::lock_guard life(lifeMutex_);
        StopUnderLife();
    }

    void Arrived(const std::string& peer) { Note(peer, true); }
    void Answered(const std::string& peer) { Note(peer, false); }

private:
    static constexpr double kScanSeconds = 0.2;

    void StopUnderLife() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // A note about a connection not (yet) seen is kept this long.
    static constexpr double kNoteSeconds = 2.0;

    struct Note_ {
        double at = 0;
        bool arrived = false;
    };
    struct Connection {
        double since = 0;  // when its current request began (opened, or its last answer went out)
        bool answering = false;
        bool cut = false;
    };

    void Note(const std::string& peer, bool arrived) {
        std::lock_guard lock(mutex_);
        notes_[peer] = {NowSeconds(), arrived};
    }

    void Run() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::duration<double>(kScanSeconds), [this] { return stop_; }))
            Scan();
    }

    static int PortOf(const sockaddr_storage& a) {
        if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
        if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
        return -1;
    }

    // Under mutex_.
    void Scan() {
        std::vector<int> fds;
        if (DIR* dir = opendir("/proc/self/fd")) {
            const int own = dirfd(dir);
            while (const dirent* entry = readdir(dir)) {
                char* end = nullptr;
                const long fd = std::strtol(entry->d_name, &end, 10);
                if (end != entry->d_name && *end == '\0' && fd != own) fds.push_back(static_cast<int>(fd));
            }
            closedir(dir);
        }
        const double now = NowSeconds();
        std::set<ino_t> seen;
        std::set<std::string> peers;
        for (const int fd : fds) {
            const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (copy < 0) continue;
            struct stat info {};
            sockaddr_storage local{}, remote{};
            socklen_t localSize = sizeof local, remoteSize = sizeof remote;
            char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
            // A connected socket on the server's port (the listening one has no far end).
            const bool connection =
                fstat(copy, &info) == 0 && S_ISSOCK(info.st_mode) &&
                getsockname(copy, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
                PortOf(local) == port_ &&
                getpeername(copy, reinterpret_cast<sockaddr*>(&remote), &remoteSize) == 0 &&
                getnameinfo(reinterpret_cast<sockaddr*>(&remote), remoteSize, host, sizeof host, service,
                            sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0;
            if (connection && seen.insert(info.st_ino).second) {
                const std::string peer = PeerKey(host, std::atoi(service));
                peers.insert(peer);
                Connection& c = connections_.try_emplace(info.st_ino, Connection{now}).first->second;
                if (auto note = notes_.find(peer); note != notes_.end()) {
                    c.answering = note->second.arrived;
                    if (!note->second.arrived) c.since = note->second.at;
                    notes_.erase(note);
                }
                if (!c.answering && !c.cut && now - c.since > seconds_) {
                    c.cut = true;
                    shutdown(copy, SHUT_RDWR);
                    std::cerr << "playfab-devserver: cut a connection from " << host
                              << " that sent its request for more than " << seconds_ << " s" << std::endl;
                }
            }
            close(copy);
        }
        for (auto it = connections_.begin(); it != connections_.end();)
            it = seen.count(it->first) ? std::next(it) : connections_.erase(it);
        for (auto it = notes_.begin(); it != notes_.end();)
            it = peers.count(it->first) || now - it->second.at < kNoteSeconds ? std::next(it)
                                                                              : notes_.erase(it);
    }

    double seconds_;
    int port_ = -1;
    std::mutex lifeMutex_;  // Start and Stop, one at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
    std::map<std::string, Note_> notes_;
    std::map<ino_t, Connection> connections_;
};

struct DevServer::Answer {
    int httpCode = 200;
    // An empty object rather than null, so a success without content still sends "data": {}.
    json data = json::object();
    std::string error;
    int errorCode = 0;
    std::string message;
    // Null unless given; Envelope then leaves "errorDetails" out.
    json details;
    // Seconds, possibly a fraction. Zero means that no wait is announced, neither in the body nor
    // in the Retry-After header.
    double retryAfter = 0;

    static Answer Ok(json data) {
        Answer a;
        a.data = std::move(data);
        return a;
    }
    static Answer Fail(int http, std::string error, int code, std::string message, json details = nullptr) {
        Answer a;
        a.httpCode = http;
        a.error = std::move(error);
        a.errorCode = code;
        a.message = std::move(message);
        a.details = std::move(details);
        return a;
    }
    json Envelope() const {
        if (errorCode == 0) return {{"code", 200}, {"status", "OK"}, {"data", data}};
        json e = {{"code", httpCode},
                  {"status", StatusName(httpCode)},
                  {"error", error},
                  {"errorCode", errorCode},
                  {"errorMessage", message}};
        if (!details.is_null()) e["errorDetails"] = details;
        if (retryAfter > 0) e["retryAfterSeconds"] = retryAfter;
        return e;
    }
};

namespace {
// Declared ahead because Handle uses it before its definition. The unnamed namespace blocks of one
// source file are the same namespace, so both refer to one function.
DevServer::Answer InvalidParams(const std::string& field, const std::string& text);
}

DevServer::DevServer(Options options)
    : options_(std::move(options)),
      http_(std::make_unique<httplib::Server>()),
      deadlines_(std::make_unique<RequestDeadlines>(options_.requestDeadlineSeconds)),
      db_(options_.dbPath) {
    CreateSchema();
    LoadCoupons();
    http_->set_payload_max_length(8u << 20);
    http_->set_read_timeout(kReadTimeoutSeconds, 0);
    http_->new_task_queue = [] { return new ConnectionThreads(kMaxConnectionThreads); };
    // Answers go out at once instead of waiting for the client's acknowledgement.
    http_->set_tcp_nodelay(true);
    // Preflights (OPTIONS) are answered before routing; the answers of admitted origins
    // carry the CORS headers.
    // The request deadline: a request has arrived once its handler runs (the body is read
    // after the pre-routing handler, so only a preflight, which has none, counts there); the
    // connection's next request starts when the answer has gone out (the logger's call).
    auto arrived = [this](const httplib::Request& req) {
        deadlines_->Arrived(PeerKey(req.remote_addr, req.remote_port));
    };
    http_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        deadlines_->Answered(PeerKey(req.remote_addr, req.remote_port));
    });
    http_->set_pre_routing_handler([arrived](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
        arrived(req);
        const std::string origin = req.get_header_value("Origin");
        if (!IsLoopbackOrigin(origin) || !IsBrowserPath(req.path)) {
            res.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        AddCorsHeaders(origin, res);
        res.set_header("Access-Control-Allow-Methods", "POST, PUT, GET");
        res.set_header("Access-Control-Allow-Headers",
                       "Content-Type, X-Authorization, X-EntityToken, X-PlayFabSDK, X-ReportErrorAsSuccess, "
                       "x-ms-blob-type");
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
    });
    http_->set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (req.method != "OPTIONS" && IsLoopbackOrigin(origin) && IsBrowserPath(req.path))
            AddCorsHeaders(origin, res);
    });
    http_->Post(R"(/(Client|File)/([A-Za-z]+))",
                [this, arrived](const httplib::Request& req, httplib::Response& res) {
                    arrived(req);
                    Route(req, res);
                });
    http_->Post(R"(/Dev/([A-Za-z]+))", [this, arrived](const httplib::Request& req, httplib::Response& res) {
        arrived(req);
        Admin(req.matches[1], req, res);
    });
    http_->Put(R"(/Dev/Upload/([0-9A-F]+))",
               [this, arrived](const httplib::Request& req, httplib::Response& res) {
                   arrived(req);
                   Upload(req.matches[1], req, res);
               });
    http_->Get(R"(/Dev/Download/([0-9A-F]+))",
               [this, arrived](const httplib::Request& req, httplib::Response& res) {
                   arrived(req);
                   Download(req.matches[1], res);
               });
}

// Covers an owner that never called Stop; a repeated Stop sets the same flag and signals again.
DevServer::~DevServer() {
    Stop();
}

int DevServer::Bind(std::string* error) {
    int port = options_.port;
    if (port == 0) {
        port = http_->bind_to_any_port(options_.bind.c_str());
    } else if (!http_->bind_to_port(options_.bind.c_str(), port)) {
        port = -1;
    }
    if (port < 0 && error) *error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
    if (port >= 0) deadlines_->Start(port);
    return port;
}

void DevServer::Serve() {
    {
        std::lock_guard lock(stopMutex_);
        if (stopping_) return;
        serving_ = true;
    }
    http_->listen_after_bind();
    std::lock_guard lock(stopMutex_);
    serving_ = false;
}

void DevServer::Stop() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    // httplib ignores a stop() that comes before its listening loop has begun, and the loop
    // would then run on for good: a stop signalled right after the bind waits (briefly) for
    // the loop to start, or for Serve to have returned.
    for (;;) {
        {
            std::lock_guard lock(stopMutex_);
            if (!serving_) break;
        }
        if (http_->is_running()) {
            http_->stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (deadlines_) deadlines_->Stop();
}

// Waits on stopMutex_ rather than mutex_, so a hanging request does not hold up the others.
bool DevServer::Sleep(double seconds) {
    std::unique_lock lock(stopMutex_);
    // wait_for returns the predicate's value, true when stopping. Negated, the result is true when
    // the full time passed and false when Stop cut it short.
    return !stopSignal_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

bool DevServer::ParseFaultMode(const std::string& name, Fault::Mode& out) {
    static const std::map<std::string, Fault::Mode> modes = {
        {"none", Fault::Mode::None},
        {"refuse", Fault::Mode::Refuse},
        {"hang", Fault::Mode::Hang},
        {"5xx", Fault::Mode::ServerError},
        {"garbage", Fault::Mode::Garbage},
        {"error-as-success", Fault::Mode::ErrorAsSuccess},
        {"throttle", Fault::Mode::Throttle},
        {"expire", Fault::Mode::Expire},
        {"lost-reply", Fault::Mode::LostReply},
    };
    auto it = modes.find(name);
    if (it == modes.end()) return false;
    out = it->second;
    return true;
}

// Runs at each start. IF NOT EXISTS keeps the data of an earlier run, but it also means that a
// column changed here does not reach a table that already exists in the file.
void DevServer::CreateSchema() {
    // Expiry times are REAL so they compare directly with NowSeconds; other times are ISO text for
    // the answers. NULL carries meaning: username (no login added yet), redeemed_by (unused
    // coupon), allowed (open to anyone) and pending content (nothing uploaded). COLLATE NOCASE
    // makes e-mail lookups and uniqueness ignore ASCII case, while usernames stay case-sensitive.
    db_.Exec(R"SQL(
        PRAGMA foreign_keys = ON;
        PRAGMA journal_mode = WAL;
        PRAGMA synchronous = NORMAL;
        CREATE TABLE IF NOT EXISTS accounts (
            playfab_id TEXT PRIMARY KEY,
            entity_id TEXT NOT NULL UNIQUE,
            username TEXT UNIQUE,
            email TEXT UNIQUE COLLATE NOCASE,
            password_salt BLOB,
            password_hash BLOB,
            created TEXT NOT NULL,
            last_login TEXT,
            data_version INTEGER NOT NULL DEFAULT 0,
            profile_version INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE IF NOT EXISTS devices (
            device_id TEXT PRIMARY KEY,
            playfab_id TEXT NOT NULL REFERENCES accounts(playfab_id));
        CREATE TABLE IF NOT EXISTS tokens (
            token TEXT PRIMARY KEY,
            kind TEXT NOT NULL,
            playfab_id TEXT NOT NULL REFERENCES accounts(playfab_id),
            expires REAL NOT NULL);
        CREATE TABLE IF NOT EXISTS user_data (
            playfab_id TEXT NOT NULL REFERENCES accounts(playfab_id),
            key TEXT NOT NULL,
            value TEXT NOT NULL,
            permission TEXT NOT NULL,
            last_updated TEXT NOT NULL,
            PRIMARY KEY (playfab_id, key));
        CREATE TABLE IF NOT EXISTS recovery_mails (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            email TEXT NOT NULL,
            playfab_id TEXT NOT NULL,
            sent TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS coupons (
            code TEXT PRIMARY KEY,
            items TEXT NOT NULL,
            redeemed_by TEXT);
        CREATE TABLE IF NOT EXISTS inventory (
            instance_id TEXT PRIMARY KEY,
            playfab_id TEXT NOT NULL,
            item_id TEXT NOT NULL,
            catalog TEXT NOT NULL,
            granted TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS trades (
            trade_id TEXT PRIMARY KEY,
            offering_player TEXT NOT NULL,
            offered TEXT NOT NULL,
            requested TEXT NOT NULL,
            allowed TEXT,
            status TEXT NOT NULL,
            accepted_player TEXT,
            accepted TEXT,
            opened_at TEXT NOT NULL,
            filled_at TEXT,
            cancelled_at TEXT);
        CREATE TABLE IF NOT EXISTS files (
            playfab_id TEXT NOT NULL,
            name TEXT NOT NULL,
            content BLOB NOT NULL,
            checksum TEXT NOT NULL,
            last_modified TEXT NOT NULL,
            PRIMARY KEY (playfab_id, name));
        CREATE TABLE IF NOT EXISTS pending_uploads (
            playfab_id TEXT NOT NULL,
            name TEXT NOT NULL,
            token TEXT NOT NULL UNIQUE,
            content BLOB,
            expires REAL NOT NULL,
            PRIMARY KEY (playfab_id, name));
        CREATE TABLE IF NOT EXISTS downloads (
            token TEXT PRIMARY KEY,
            playfab_id TEXT NOT NULL,
            name TEXT NOT NULL,
            expires REAL NOT NULL);
    )SQL");
}

void DevServer::LoadCoupons() {
    // No coupon file is a normal setup; a file that is named but unreadable stops the start with
    // an exception.
    if (options_.couponsFile.empty()) return;
    std::ifstream in(options_.couponsFile);
    if (!in) throw std::runtime_error("cannot read the coupon file " + options_.couponsFile);
    // With exceptions off, broken JSON gives a discarded value, which is not an object, so the
    // next test catches it together with a wrong top-level type.
    const json coupons = json::parse(in, nullptr, false);
    if (!coupons.is_object())
        throw std::runtime_error("the coupon file must hold a JSON object: code -> list of item ids");
    for (const auto& [code, items] : coupons.items()) {
        if (!items.is_array()) throw std::runtime_error("coupon " + code + ": the items must be a list");
        // A code already in the database keeps its items and its redeemed mark, so a restart does
        // not make used coupons valid again. The Coupon development call does reset them.
        auto st = db_.Prepare("INSERT OR IGNORE INTO coupons(code, items) VALUES (?1, ?2)");
        // The list is stored as JSON text and parsed again in RedeemCoupon, which skips elements
        // that are not strings.
        st.Bind(1, code).Bind(2, items.dump()).Run();
    }
}

// Needs mutex_ held by the caller. A fault for the exact path wins over the one for "*".
std::optional<Fault> DevServer::TakeFault(const std::string& path) {
    for (const std::string& key : {path, std::string("*")}) {
        auto it = faults_.find(key);
        if (it == faults_.end() || it->second.mode == Fault::Mode::None) continue;
        // Copied before the count goes down, because the erase below would destroy the entry.
        Fault f = it->second;
        // A positive count is used up: with 2, two requests get the fault and the second removes
        // it. A negative count is not touched, so that fault stays until it is replaced or
        // cleared.
        if (it->second.remaining > 0 && --it->second.remaining == 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

void DevServer::Route(const httplib::Request& req, httplib::Response& res) {
    const std::string path = req.path;
    const std::string call = req.matches[2];
    const bool errorAsSuccess = Lower(req.get_header_value("X-ReportErrorAsSuccess")) == "true";
    auto send = [&](const Answer& a) {
        res.status = (a.errorCode == 0 || errorAsSuccess) ? 200 : a.httpCode;
        if (a.httpCode == 429 && a.retryAfter > 0)
            res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(a.retryAfter))));
        res.set_header("X-RequestId", RandomHex(8));
        res.set_content(a.Envelope().dump(), "application/json; charset=utf-8");
    };

    std::optional<Fault> fault;
    {
        std::lock_guard lock(mutex_);
        ++callCounts_[path];
        fault = TakeFault(path);
    }
    if (fault) {
        switch (fault->mode) {
            case Fault::Mode::Refuse:
                // Cut the connection after the status line, before any body arrives.
                res.set_content_provider(1, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            case Fault::Mode::Hang:
                if (!Sleep(fault->seconds > 0 ? fault->seconds : 30)) return;
                break;  // then answer normally
            case Fault::Mode::ServerError:
                send(Answer::Fail(503, "ServiceUnavailable", 1123, "service unavailable (fault switch)"));
                res.status = 503;
                return;
            case Fault::Mode::Garbage:
                res.status = 200;
                res.set_content("<html><body>this is not the backend</body></html>", "text/html");
                return;
            case Fault::Mode::ErrorAsSuccess: {
                // The worst form: the body claims success in "code" yet carries an error.
                json body = {{"code", 200},
                             {"status", "OK"},
                             {"error", "InternalServerError"},
                             {"errorCode", 1110},
                             {"errorMessage", "internal error (fault switch)"},
                             {"data", json::object()}};
                res.status = 200;
                res.set_content(body.dump(), "application/json");
                return;
            }
            case Fault::Mode::Throttle: {
                Answer a =
                    Answer::Fail(429, "APIClientRequestRateLimitExceeded", 1199, "throttled (fault switch)");
                a.retryAfter = fault->seconds > 0 ? fault->seconds : 1;
                send(a);
                return;
            }
            case Fault::Mode::Expire: {
                std::lock_guard lock(mutex_);
                const std::string ticket = req.get_header_value("X-Authorization");
                const std::string entity = req.get_header_value("X-EntityToken");
                auto st = db_.Prepare("DELETE FROM tokens WHERE token = ?1 OR token = ?2");
                st.Bind(1, ticket).Bind(2, entity).Run();
                break;  // the normal checks now find the ticket gone
            }
            case Fault::Mode::LostReply: {
                // The call is carried out, then the connection is cut before its answer.
                const json body = json::parse(req.body, nullptr, false);
                if (body.is_object()) {
                    std::lock_guard lock(mutex_);
                    try {
                        Handle(call, body, req);
                    } catch (const std::exception&) {
                    }
                }
                res.set_content_provider(1, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            case Fault::Mode::None:
                break;
        }
    }

    if (!pw::JsonDepthAtMost(req.body, kMaxRequestDepth)) {
        send(Answer::Fail(400, "InvalidRequest", 1071, "the body is nested too deeply"));
        return;
    }
    const json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        send(Answer::Fail(400, "InvalidRequest", 1071, "the body is not a JSON object"));
        return;
    }
    std::lock_guard lock(mutex_);
    try {
        send(Handle(call, body, req));
    } catch (const std::exception& e) {
        send(Answer::Fail(500, "InternalServerError", 1110, e.what()));
    }
}

DevServer::Answer DevServer::Handle(const std::string& call, const json& body, const httplib::Request& req) {
    const bool file = req.path.rfind("/File/", 0) == 0;
    const std::string host = req.get_header_value("Host");
    static const std::regex hostForm(R"(^[A-Za-z0-9.\-]+(:[0-9]+)?$|^\[[0-9A-Fa-f:]+\](:[0-9]+)?$)");
    const std::string base = "http://" + (std::regex_match(host, hostForm) ? host : options_.bind);

    if (!file) {
        if (call == "LoginWithAndroidDeviceID") return LoginWithAndroidDeviceID(body);
        if (call == "LoginWithEmailAddress") return LoginWithEmailAddress(body);
        if (call == "SendAccountRecoveryEmail") return SendAccountRecoveryEmail(body);
    }
    // Everything else needs a sign-in: the session ticket for client calls, the entity
    // token for file calls.
    const std::string header = req.get_header_value(file ? "X-EntityToken" : "X-Authorization");
    if (header.empty()) {
        return file ? Answer::Fail(401, "EntityTokenMissing", 1334, "no X-EntityToken")
                    : Answer::Fail(401, "NotAuthenticated", 1074, "no X-Authorization");
    }
    Caller caller;
    {
        auto st = db_.Prepare(
            "SELECT t.playfab_id, a.entity_id, t.expires FROM tokens t JOIN accounts a USING (playfab_id) "
            "WHERE t.token = ?1 AND t.kind = ?2");
        st.Bind(1, header).Bind(2, file ? "entity" : "session");
        if (!st.Step()) {
            return file
                       ? Answer::Fail(401, "EntityTokenInvalid", 1335, "unknown entity token")
                       : Answer::Fail(401, "InvalidSessionTicket", 1100, "unknown or expired session ticket");
        }
        if (st.Real(2) < NowSeconds()) {
            return file ? Answer::Fail(401, "EntityTokenExpired", 1336, "the entity token has expired")
                        : Answer::Fail(401, "InvalidSessionTicket", 1100, "the session ticket has expired");
        }
        caller.playfabId = st.Text(0);
        caller.entityId = st.Text(1);
    }
    if (file) {
        auto entity = body.find("Entity");
        if (entity == body.end() || !entity->is_object() || !entity->contains("Id") ||
            !(*entity)["Id"].is_string())
            return InvalidParams("Entity", "The Entity field is required.");
        if ((*entity)["Id"].get<std::string>() != caller.entityId)
            return Answer::Fail(403, "NotAuthorized", 1089,
                                "the entity token does not belong to this entity");
        if (call == "InitiateFileUploads") return InitiateFileUploads(caller, body, base);
        if (call == "FinalizeFileUploads") return FinalizeFileUploads(caller, body, base);
        if (call == "AbortFileUploads") return AbortFileUploads(caller, body);
        if (call == "GetFiles") return GetFiles(caller, body, base);
        if (call == "DeleteFiles") return DeleteFiles(caller, body);
    } else {
        if (call == "LinkAndroidDeviceID") return LinkAndroidDeviceID(caller, body);
        if (call == "AddUsernamePassword") return AddUsernamePassword(caller, body);
        if (call == "GetUserData") return GetUserData(caller, body);
        if (call == "UpdateUserData") return UpdateUserData(caller, body);
        if (call == "RedeemCoupon") return RedeemCoupon(caller, body);
        if (call == "OpenTrade") return OpenTrade(caller, body);
        if (call == "AcceptTrade") return AcceptTrade(caller, body);
        if (call == "CancelTrade") return CancelTrade(caller, body);
        if (call == "GetTime") return Answer::Ok({{"Time", IsoTime(NowSeconds())}});
    }
    return Answer::Fail(404, "APINotFound", 1125, "this server does not know " + req.path);
}

namespace {
// Wraps the text in a list under the field's name, for example {"Email": ["The Email field is
// required."]}, and sends it as "errorDetails".
DevServer::Answer InvalidParams(const std::string& field, const std::string& text) {
    return DevServer::Answer::Fail(400, "InvalidParams", 1000, "Invalid input parameters",
                                   json{{field, json::array({text})}});
}
}  // namespace

std::optional<DevServer::Answer> DevServer::CheckTitle(const json& body) {
    // Without --title-id any title (even none) is accepted, so a game built without a title
    // id can play against this server.
    if (options_.titleId.empty()) return std::nullopt;
    const auto title = OptString(body, "TitleId");
    if (!title || title->empty()) return InvalidParams("TitleId", "The TitleId field is required.");
    if (*title != options_.titleId) return Answer::Fail(400, "InvalidTitleId", 1004, "Invalid title id");
    return std::nullopt;
}

json DevServer::LoginAnswer(const std::string& playfabId, bool newlyCreated) {
    const double now = NowSeconds();
    std::string entityId, lastLogin;
    {
        auto st = db_.Prepare("SELECT entity_id, last_login FROM accounts WHERE playfab_id = ?1");
        st.Bind(1, playfabId);
        if (!st.Step()) throw std::runtime_error("account vanished");
        entityId = st.Text(0);
        lastLogin = st.Text(1);
    }
    const std::string ticket = playfabId + "-" + RandomHex(24);
    const std::string entityToken = RandomHex(32);
    for (const auto& [token, kind] : {std::pair{ticket, "session"}, std::pair{entityToken, "entity"}}) {
        auto st = db_.Prepare("INSERT INTO tokens(token, kind, playfab_id, expires) VALUES (?1, ?2, ?3, ?4)");
        st.Bind(1, token).Bind(2, kind).Bind(3, playfabId).Bind(4, now + options_.tokenSeconds).Run();
    }
    db_.Prepare("DELETE FROM tokens WHERE expires < ?1").Bind(1, now).Run();
    db_.Prepare("UPDATE accounts SET last_login = ?1 WHERE playfab_id = ?2")
        .Bind(1, IsoTime(now))
        .Bind(2, playfabId)
        .Run();
    json data = {
        {"SessionTicket", ticket},
        {"PlayFabId", playfabId},
        {"NewlyCreated", newlyCreated},
        {"SettingsForUser",
         {{"NeedsAttribution", false}, {"GatherDeviceInfo", true}, {"GatherFocusInfo", true}}},
        {"EntityToken",
         {{"EntityToken", entityToken},
          {"TokenExpiration", IsoTime(now + options_.tokenSeconds)},
          {"Entity",
           {{"Id", entityId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}}}}}};
    if (!lastLogin.empty()) data["LastLoginTime"] = lastLogin;
    return data;
}

DevServer::Answer DevServer::LoginWithAndroidDeviceID(const json& body) {
    if (auto bad = CheckTitle(body)) return *bad;
    const auto device = OptString(body, "AndroidDeviceId");
    if (!device || device->empty())
        return InvalidParams("AndroidDeviceId", "The AndroidDeviceId field is required.");
    std::string playfabId;
    {
        auto st = db_.Prepare("SELECT playfab_id FROM devices WHERE device_id = ?1");
        st.Bind(1, *device);
        if (st.Step()) playfabId = st.Text(0);
    }
    bool created = false;
    if (playfabId.empty()) {
        if (!OptBool(body, "CreateAccount"))
            return Answer::Fail(400, "AccountNotFound", 1001, "User not found");
        playfabId = RandomHex(8);
        db_.Prepare("INSERT INTO accounts(playfab_id, entity_id, created) VALUES (?1, ?2, ?3)")
            .Bind(1, playfabId)
            .Bind(2, RandomHex(8))
            .Bind(3, IsoTime(NowSeconds()))
            .Run();
        db_.Prepare("INSERT INTO devices(device_id, playfab_id) VALUES (?1, ?2)")
            .Bind(1, *device)
            .Bind(2, playfabId)
            .Run();
        created = true;
    }
    return Answer::Ok(LoginAnswer(playfabId, created));
}

DevServer::Answer DevServer::LoginWithEmailAddress(const json& body) {
    if (auto bad = CheckTitle(body)) return *bad;
    const auto email = OptString(body, "Email");
    const auto password = OptString(body, "Password");
    if (!email || email->empty()) return InvalidParams("Email", "The Email field is required.");
    if (!password || password->empty()) return InvalidParams("Password", "The Password field is required.");
    auto st = db_.Prepare("SELECT playfab_id, password_salt, password_hash FROM accounts WHERE email = ?1");
    st.Bind(1, *email);
    // One answer for an unknown address and a wrong password, so the call cannot be used to
    // find out which addresses have accounts.
    Answer refused = Answer::Fail(400, "InvalidEmailOrPassword", 1142, "Invalid email address or password");
    if (!st.Step()) return refused;
    const std::string playfabId = st.Text(0);
    const std::string expected = st.Blob(2);
    const std::string actual = HashPassword(*password, st.Blob(1));
    if (expected.size() != actual.size() || CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) != 0)
        return refused;
    return Answer::Ok(LoginAnswer(playfabId, false));
}

DevServer::Answer DevServer::LinkAndroidDeviceID(const Caller& caller, const json& body) {
    const auto device = OptString(body, "AndroidDeviceId");
    if (!device || device->empty())
        return InvalidParams("AndroidDeviceId", "The AndroidDeviceId field is required.");
    auto st = db_.Prepare("SELECT playfab_id FROM devices WHERE device_id = ?1");
    st.Bind(1, *device);
    if (st.Step() && st.Text(0) != caller.playfabId && !OptBool(body, "ForceLink"))
        return Answer::Fail(400, "LinkedDeviceAlreadyClaimed", 1118,
                            "This device is already linked to another account");
    db_.Prepare(
           "INSERT INTO devices(device_id, playfab_id) VALUES (?1, ?2) "
           "ON CONFLICT(device_id) DO UPDATE SET playfab_id = excluded.playfab_id")
        .Bind(1, *device)
        .Bind(2, caller.playfabId)
        .Run();
    return Answer::Ok(json::object());
}

DevServer::Answer DevServer::AddUsernamePassword(const Caller& caller, const json& body) {
    const std::string username = OptString(body, "Username").value_or("");
    const std::string email = OptString(body, "Email").value_or("");
    const std::string password = OptString(body, "Password").value_or("");
    // The field checks answer with the specific error of the first bad field, or (switched by
    // /Dev/ErrorShape) as one InvalidParams listing every bad field.
    struct FieldCheck {
        bool bad;
        const char* field;
        const char* error;
        int code;
        const char* message;
    };
    const FieldCheck checks[] = {
        {!IsUsernameForm(username), "Username", "InvalidUsername", 1007,
         "Username must be between 3 and 20 characters."},
        {!IsEmailForm(email), "Email", "InvalidEmailAddress", 1005, "Email address is not valid."},
        {password.size() < 6 || password.size() > 100, "Password", "InvalidPassword", 1008,
         "Password must be between 6 and 100 characters."},
    };
    json details = json::object();
    for (const FieldCheck& c : checks) {
        if (!c.bad) continue;
        if (!invalidParamsShape_)
            return Answer::Fail(400, c.error, c.code, c.message, json{{c.field, json::array({c.message})}});
        details[c.field] = json::array({c.message});
    }
    if (!details.empty())
        return Answer::Fail(400, "InvalidParams", 1000, "Invalid input parameters", details);
    {
        auto st = db_.Prepare("SELECT username FROM accounts WHERE playfab_id = ?1");
        st.Bind(1, caller.playfabId);
        if (st.Step() && st.NullableText(0))
            return Answer::Fail(400, "AccountAlreadyLinked", 1011,
                                "This account already has a username and password");
    }
    {
        auto st = db_.Prepare("SELECT 1 FROM accounts WHERE email = ?1");
        st.Bind(1, email);
        if (st.Step())
            return Answer::Fail(400, "EmailAddressNotAvailable", 1006, "Email address not available");
    }
    {
        auto st = db_.Prepare("SELECT 1 FROM accounts WHERE username = ?1");
        st.Bind(1, username);
        if (st.Step()) return Answer::Fail(400, "UsernameNotAvailable", 1009, "Username not available");
    }
    std::string salt(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size()));
    db_.Prepare(
           "UPDATE accounts SET username = ?1, email = ?2, password_salt = ?3, password_hash = ?4 "
           "WHERE playfab_id = ?5")
        .Bind(1, username)
        .Bind(2, email)
        .BindBlob(3, salt)
        .BindBlob(4, HashPassword(password, salt))
        .Bind(5, caller.playfabId)
        .Run();
    return Answer::Ok({{"Username", username}});
}

DevServer::Answer DevServer::SendAccountRecoveryEmail(const json& body) {
    if (auto bad = CheckTitle(body)) return *bad;
    const std::string email = OptString(body, "Email").value_or("");
    if (!IsEmailForm(email))
        return Answer::Fail(400, "InvalidEmailAddress", 1005, "Email address is not valid.");
    auto st = db_.Prepare("SELECT playfab_id FROM accounts WHERE email = ?1");
    st.Bind(1, email);
    if (!st.Step())
        return Answer::Fail(400, "NoContactEmailAddressFound", 1325, "No account has this e-mail address");
    db_.Prepare("INSERT INTO recovery_mails(email, playfab_id, sent) VALUES (?1, ?2, ?3)")
        .Bind(1, email)
        .Bind(2, st.Text(0))
        .Bind(3, IsoTime(NowSeconds()))
        .Run();
    return Answer::Ok(json::object());
}

DevServer::Answer DevServer::GetUserData(const Caller& caller, const json& body) {
    std::string owner = caller.playfabId;
    bool publicOnly = false;
    if (auto other = OptString(body, "PlayFabId"); other && !other->empty() && *other != caller.playfabId) {
        owner = *other;
        publicOnly = true;
    }
    const auto keys = OptStrings(body, "Keys");
    const std::set<std::string> wanted =
        keys ? std::set<std::string>(keys->begin(), keys->end()) : std::set<std::string>();
    json data = json::object();
    auto st = db_.Prepare("SELECT key, value, permission, last_updated FROM user_data WHERE playfab_id = ?1");
    st.Bind(1, owner);
    while (st.Step()) {
        const std::string key = st.Text(0);
        if (keys && !wanted.count(key)) continue;
        if (publicOnly && st.Text(2) != "Public") continue;
        data[key] = {{"Value", st.Text(1)}, {"LastUpdated", st.Text(3)}, {"Permission", st.Text(2)}};
    }
    auto version = db_.Prepare("SELECT data_version FROM accounts WHERE playfab_id = ?1");
    version.Bind(1, owner);
    if (!version.Step()) return Answer::Fail(400, "AccountNotFound", 1001, "User not found");
    return Answer::Ok({{"Data", data}, {"DataVersion", version.Int(0)}});
}

DevServer::Answer DevServer::UpdateUserData(const Caller& caller, const json& body) {
    const json data = body.contains("Data") && body["Data"].is_object() ? body["Data"] : json::object();
    const std::vector<std::string> remove =
        OptStrings(body, "KeysToRemove").value_or(std::vector<std::string>());
    std::set<std::string> touched;
    for (const auto& [k, v] : data.items()) touched.insert(k);
    touched.insert(remove.begin(), remove.end());
    if (touched.size() > kMaxKeysPerUpdate)
        return Answer::Fail(400, "TooManyKeys", 1147, "At most 10 keys can be changed in one update");
    for (const auto& [k, v] : data.items()) {
        if (k.empty() || k.front() == '!' || k.size() > 200)
            return InvalidParams("Data", "Invalid key: " + k);
        if (!v.is_null() && !v.is_string()) return InvalidParams("Data", "Values must be strings: " + k);
        if (v.is_string() && v.get_ref<const std::string&>().size() > kMaxValueBytes)
            return Answer::Fail(400, "DataLengthExceeded", 1146,
                                "The value of " + k + " is longer than 300000 bytes");
    }
    std::string permission = "Private";
    if (auto p = OptString(body, "Permission")) {
        if (*p != "Private" && *p != "Public") return InvalidParams("Permission", "Private or Public");
        permission = *p;
    }
    // The write rate of one player.
    const double now = NowSeconds();
    auto& times = writeTimes_[caller.playfabId];
    const double window = options_.writeWindowSeconds;
    while (!times.empty() && times.front() <= now - window) times.pop_front();
    if (times.size() >= static_cast<std::size_t>(kWritesPerWindow)) {
        Answer a =
            Answer::Fail(429, "DataUpdateRateExceeded", 1287, "Too many player-data updates; wait a little");
        a.retryAfter = std::max(0.001, times.front() + window - now);
        return a;
    }
    times.push_back(now);

    const std::string stamp = IsoTime(now);
    db_.Exec("BEGIN");
    try {
        for (const auto& [k, v] : data.items()) {
            if (v.is_null()) {
                db_.Prepare("DELETE FROM user_data WHERE playfab_id = ?1 AND key = ?2")
                    .Bind(1, caller.playfabId)
                    .Bind(2, k)
                    .Run();
            } else {
                db_.Prepare(
                       "INSERT INTO user_data(playfab_id, key, value, permission, last_updated) "
                       "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(playfab_id, key) DO UPDATE SET "
                       "value = excluded.value, permission = excluded.permission, "
                       "last_updated = excluded.last_updated")
                    .Bind(1, caller.playfabId)
                    .Bind(2, k)
                    .Bind(3, v.get<std::string>())
                    .Bind(4, permission)
                    .Bind(5, stamp)
                    .Run();
            }
        }
        for (const auto& k : remove)
            db_.Prepare("DELETE FROM user_data WHERE playfab_id = ?1 AND key = ?2")
                .Bind(1, caller.playfabId)
                .Bind(2, k)
                .Run();
        db_.Prepare("UPDATE accounts SET data_version = data_version + 1 WHERE playfab_id = ?1")
            .Bind(1, caller.playfabId)
            .Run();
        db_.Exec("COMMIT");
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
    auto version = db_.Prepare("SELECT data_version FROM accounts WHERE playfab_id = ?1");
    version.Bind(1, caller.playfabId);
    version.Step();
    return Answer::Ok({{"DataVersion", version.Int(0)}});
}

DevServer::Answer DevServer::RedeemCoupon(const Caller& caller, const json& body) {
    const std::string code = OptString(body, "CouponCode").value_or("");
    const std::string catalog = OptString(body, "CatalogVersion").value_or("IAP");
    auto st = db_.Prepare("SELECT items, redeemed_by FROM coupons WHERE code = ?1");
    st.Bind(1, code);
    if (code.empty() || !st.Step())
        return Answer::Fail(400, "CouponCodeNotFound", 1016, "Coupon code not found");
    if (st.NullableText(1))
        return Answer::Fail(400, "CouponAlreadyRedeemed", 1226, "Coupon already redeemed");
    const json items = json::parse(st.Text(0), nullptr, false);
    const std::string stamp = IsoTime(NowSeconds());
    json granted = json::array();
    for (const auto& item : items) {
        if (!item.is_string()) continue;
        const std::string instance = RandomHex(8);
        db_.Prepare(
               "INSERT INTO inventory(instance_id, playfab_id, item_id, catalog, granted) VALUES (?1, ?2, "
               "?3, ?4, ?5)")
            .Bind(1, instance)
            .Bind(2, caller.playfabId)
            .Bind(3, item.get<std::string>())
            .Bind(4, catalog)
            .Bind(5, stamp)
            .Run();
        granted.push_back({{"ItemId", item},
                           {"ItemInstanceId", instance},
                           {"CatalogVersion", catalog},
                           {"PurchaseDate", stamp},
                           {"UnitPrice", 0}});
    }
    db_.Prepare("UPDATE coupons SET redeemed_by = ?1 WHERE code = ?2")
        .Bind(1, caller.playfabId)
        .Bind(2, code)
        .Run();
    return Answer::Ok({{"GrantedItems", granted}});
}

namespace {
json TradeJson(Statement& st) {
    // Columns: trade_id, offering_player, offered, requested, allowed, status, accepted_player,
    // accepted, opened_at, filled_at, cancelled_at.
    json t = {{"TradeId", st.Text(0)},
              {"OfferingPlayerId", st.Text(1)},
              {"OfferedInventoryInstanceIds", json::parse(st.Text(2))},
              {"RequestedCatalogItemIds", json::parse(st.Text(3))},
              {"Status", st.Text(5)},
              {"OpenedAt", st.Text(8)}};
    if (auto allowed = st.NullableText(4)) t["AllowedPlayerIds"] = json::parse(*allowed);
    if (auto p = st.NullableText(6)) t["AcceptedPlayerId"] = *p;
    if (auto a = st.NullableText(7)) t["AcceptedInventoryInstanceIds"] = json::parse(*a);
    if (auto f = st.NullableText(9)) t["FilledAt"] = *f;
    if (auto c = st.NullableText(10)) t["CancelledAt"] = *c;
    return t;
}
constexpr const char* kTradeColumns =
    "SELECT trade_id, offering_player, offered, requested, allowed, status, accepted_player, accepted, "
    "opened_at, "
    "filled_at, cancelled_at FROM trades WHERE trade_id = ?1";
}  // namespace

DevServer::Answer DevServer::OpenTrade(const Caller& caller, const json& body) {
    const auto offered = OptStrings(body, "OfferedInventoryInstanceIds").value_or(std::vector<std::string>());
    const auto requested = OptStrings(body, "RequestedCatalogItemIds").value_or(std::vector<std::string>());
    const auto allowed = OptStrings(body, "AllowedPlayerIds");
    if (offered.empty() && requested.empty())
        return Answer::Fail(400, "TradeMissingOfferedAndAcceptedItems", 1166,
                            "Nothing offered and nothing requested");
    for (const auto& id : offered) {
        auto st = db_.Prepare("SELECT 1 FROM inventory WHERE instance_id = ?1 AND playfab_id = ?2");
        st.Bind(1, id).Bind(2, caller.playfabId);
        if (!st.Step())
            return Answer::Fail(400, "TradeInventoryItemDoesNotExist", 1172, "No such item: " + id);
    }
    const std::string tradeId = RandomHex(8);
    db_.Prepare(
           "INSERT INTO trades(trade_id, offering_player, offered, requested, allowed, status, opened_at) "
           "VALUES (?1, ?2, ?3, ?4, ?5, 'Open', ?6)")
        .Bind(1, tradeId)
        .Bind(2, caller.playfabId)
        .Bind(3, json(offered).dump())
        .Bind(4, json(requested).dump())
        .Bind(5, allowed ? std::optional<std::string>(json(*allowed).dump()) : std::nullopt)
        .Bind(6, IsoTime(NowSeconds()))
        .Run();
    auto st = db_.Prepare(kTradeColumns);
    st.Bind(1, tradeId);
    st.Step();
    return Answer::Ok({{"Trade", TradeJson(st)}});
}

DevServer::Answer DevServer::AcceptTrade(const Caller& caller, const json& body) {
    const std::string tradeId = OptString(body, "TradeId").value_or("");
    const std::string offering = OptString(body, "OfferingPlayerId").value_or("");
    const auto accepted =
        OptStrings(body, "AcceptedInventoryInstanceIds").value_or(std::vector<std::string>());
    auto st = db_.Prepare(kTradeColumns);
    st.Bind(1, tradeId);
    if (!st.Step() || st.Text(1) != offering)
        return Answer::Fail(400, "TradeDoesNotExist", 1161, "No such trade");
    const std::string status = st.Text(5);
    if (status == "Cancelled") return Answer::Fail(400, "TradeCancelled", 1162, "The trade was cancelled");
    if (status == "Filled")
        return Answer::Fail(400, "TradeAlreadyFilled", 1163, "The trade is already filled");
    if (auto allowed = st.NullableText(4)) {
        const json ids = json::parse(*allowed);
        if (std::find(ids.begin(), ids.end(), caller.playfabId) == ids.end())
            return Answer::Fail(400, "TradeAcceptingUserNotAllowed", 1156,
                                "This player may not accept the trade");
    }
    const json offered = json::parse(st.Text(2));
    for (const auto& id : accepted) {
        auto own = db_.Prepare("SELECT 1 FROM inventory WHERE instance_id = ?1 AND playfab_id = ?2");
        own.Bind(1, id).Bind(2, caller.playfabId);
        if (!own.Step())
            return Answer::Fail(400, "TradeInventoryItemDoesNotExist", 1172, "No such item: " + id);
    }
    for (const auto& id : offered)
        db_.Prepare("UPDATE inventory SET playfab_id = ?1 WHERE instance_id = ?2")
            .Bind(1, caller.playfabId)
            .Bind(2, id.get<std::string>())
            .Run();
    for (const auto& id : accepted)
        db_.Prepare("UPDATE inventory SET playfab_id = ?1 WHERE instance_id = ?2")
            .Bind(1, offering)
            .Bind(2, id)
            .Run();
    db_.Prepare(
           "UPDATE trades SET status = 'Filled', accepted_player = ?1, accepted = ?2, filled_at = ?3 WHERE "
           "trade_id = ?4")
        .Bind(1, caller.playfabId)
        .Bind(2, json(accepted).dump())
        .Bind(3, IsoTime(NowSeconds()))
        .Bind(4, tradeId)
        .Run();
    auto after = db_.Prepare(kTradeColumns);
    after.Bind(1, tradeId);
    after.Step();
    return Answer::Ok({{"Trade", TradeJson(after)}});
}

DevServer::Answer DevServer::CancelTrade(const Caller& caller, const json& body) {
    const std::string tradeId = OptString(body, "TradeId").value_or("");
    auto st = db_.Prepare(kTradeColumns);
    st.Bind(1, tradeId);
    if (!st.Step() || st.Text(1) != caller.playfabId)
        return Answer::Fail(400, "TradeDoesNotExist", 1161, "No such trade");
    if (st.Text(5) == "Cancelled")
        return Answer::Fail(400, "TradeCancelled", 1162, "The trade was cancelled");
    if (st.Text(5) == "Filled")
        return Answer::Fail(400, "TradeAlreadyFilled", 1163, "The trade is already filled");
    db_.Prepare("UPDATE trades SET status = 'Cancelled', cancelled_at = ?1 WHERE trade_id = ?2")
        .Bind(1, IsoTime(NowSeconds()))
        .Bind(2, tradeId)
        .Run();
    auto after = db_.Prepare(kTradeColumns);
    after.Bind(1, tradeId);
    after.Step();
    return Answer::Ok({{"Trade", TradeJson(after)}});
}

// A counter that clients can send back to detect that their view of the files is out of date. An
// unknown player gives 0.
int DevServer::ProfileVersion(const std::string& playfabId) {
    auto st = db_.Prepare("SELECT profile_version FROM accounts WHERE playfab_id = ?1");
    st.Bind(1, playfabId);
    return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

void DevServer::BumpProfileVersion(const std::string& playfabId) {
    db_.Prepare("UPDATE accounts SET profile_version = profile_version + 1 WHERE playfab_id = ?1")
        .Bind(1, playfabId)
        .Run();
}

json DevServer::FileMetadata(const std::string& playfabId, const std::string& base) {
    json meta = json::object();
    auto st =
        db_.Prepare("SELECT name, length(content), checksum, last_modified FROM files WHERE playfab_id = ?1");
    st.Bind(1, playfabId);
    const double expires = NowSeconds() + kTransferUrlSeconds;
    while (st.Step()) {
        const std::string name = st.Text(0);
        const std::string token = RandomHex(24);
        db_.Prepare("INSERT INTO downloads(token, playfab_id, name, expires) VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, token)
            .Bind(2, playfabId)
            .Bind(3, name)
            .Bind(4, expires)
            .Run();
        meta[name] = {{"FileName", name},
                      {"DownloadUrl", base + "/Dev/Download/" + token},
                      {"Checksum", st.Text(2)},
                      {"Size", st.Int(1)},
                      {"LastModified", st.Text(3)}};
    }
    return meta;
}

namespace {
// Returns the names, or nothing after filling *bad with the error to send. bad must not be null.
// One invalid name refuses the whole list.
std::optional<std::vector<std::string>> FileNames(const json& body, DevServer::Answer* bad) {
    auto names = OptStrings(body, "FileNames");
    if (!names || names->empty()) {
        *bad = InvalidParams("FileNames", "The FileNames field is required.");
        return std::nullopt;
    }
    for (const auto& n : *names) {
        if (!IsFileNameForm(n)) {
            *bad = InvalidParams("FileNames", "Invalid file name: " + n);
            return std::nullopt;
        }
    }
    return names;
}
json EntityOf(const std::string& entityId) {
    return {{"Id", entityId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}};
}
}  // namespace

DevServer::Answer DevServer::InitiateFileUploads(const Caller& caller, const json& body,
                                                 const std::string& base) {
    Answer bad;
    const auto names = FileNames(body, &bad);
    if (!names) return bad;
    db_.Prepare("DELETE FROM pending_uploads WHERE expires < ?1").Bind(1, NowSeconds()).Run();
    {
        auto st = db_.Prepare("SELECT 1 FROM pending_uploads WHERE playfab_id = ?1");
        st.Bind(1, caller.playfabId);
        if (st.Step())
            return Answer::Fail(400, "EntityFileOperationPending", 1350, "An upload is already pending");
    }
    const int version = ProfileVersion(caller.playfabId);
    if (auto it = body.find("ProfileVersion");
        it != body.end() && it->is_number_integer() && it->get<int>() != version)
        return Answer::Fail(400, "EntityProfileVersionMismatch", 1352, "The profile changed");
    json details = json::array();
    for (const auto& name : *names) {
        const std::string token = RandomHex(24);
        db_.Prepare("INSERT INTO pending_uploads(playfab_id, name, token, expires) VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, caller.playfabId)
            .Bind(2, name)
            .Bind(3, token)
            .Bind(4, NowSeconds() + kTransferUrlSeconds)
            .Run();
        details.push_back({{"FileName", name}, {"UploadUrl", base + "/Dev/Upload/" + token}});
    }
    return Answer::Ok(
        {{"UploadDetails", details}, {"ProfileVersion", version}, {"Entity", EntityOf(caller.entityId)}});
}

DevServer::Answer DevServer::FinalizeFileUploads(const Caller& caller, const json& body,
                                                 const std::string& base) {
    Answer bad;
    const auto names = FileNames(body, &bad);
    if (!names) return bad;
    for (const auto& name : *names) {
        auto st = db_.Prepare(
            "SELECT content FROM pending_uploads WHERE playfab_id = ?1 AND name = ?2 AND expires >= ?3");
        st.Bind(1, caller.playfabId).Bind(2, name).Bind(3, NowSeconds());
        if (!st.Step())
            return Answer::Fail(400, "NoEntityFileOperationPending", 1351, "No upload pending for " + name);
        if (!st.NullableText(0))
            return Answer::Fail(400, "FileNotFound", 1045, "Nothing was uploaded for " + name);
    }
    if (auto it = body.find("ProfileVersion");
        it != body.end() && it->is_number_integer() && it->get<int>() != ProfileVersion(caller.playfabId))
        return Answer::Fail(400, "EntityProfileVersionMismatch", 1352, "The profile changed");
    const std::string stamp = IsoTime(NowSeconds());
    for (const auto& name : *names) {
        auto st = db_.Prepare("SELECT content FROM pending_uploads WHERE playfab_id = ?1 AND name = ?2");
        st.Bind(1, caller.playfabId).Bind(2, name);
        st.Step();
        const std::string content = st.Blob(0);
        db_.Prepare(
               "INSERT INTO files(playfab_id, name, content, checksum, last_modified) VALUES (?1, ?2, ?3, "
               "?4, ?5) "
               "ON CONFLICT(playfab_id, name) DO UPDATE SET content = excluded.content, "
               "checksum = excluded.checksum, last_modified = excluded.last_modified")
            .Bind(1, caller.playfabId)
            .Bind(2, name)
            .BindBlob(3, content)
            .Bind(4, Sha256Hex(content))
            .Bind(5, stamp)
            .Run();
        db_.Prepare("DELETE FROM pending_uploads WHERE playfab_id = ?1 AND name = ?2")
            .Bind(1, caller.playfabId)
            .Bind(2, name)
            .Run();
    }
    db_.Prepare("DELETE FROM pending_uploads WHERE playfab_id = ?1").Bind(1, caller.playfabId).Run();
    BumpProfileVersion(caller.playfabId);
    return Answer::Ok({{"Metadata", FileMetadata(caller.playfabId, base)},
                       {"ProfileVersion", ProfileVersion(caller.playfabId)},
                       {"Entity", EntityOf(caller.entityId)}});
}

DevServer::Answer DevServer::AbortFileUploads(const Caller& caller, const json& body) {
    Answer bad;
    const auto names = FileNames(body, &bad);
    if (!names) return bad;
    int removed = 0;
    for (const auto& name : *names) {
        db_.Prepare("DELETE FROM pending_uploads WHERE playfab_id = ?1 AND name = ?2")
            .Bind(1, caller.playfabId)
            .Bind(2, name)
            .Run();
        removed += db_.Changes();
    }
    if (removed == 0) return Answer::Fail(400, "NoEntityFileOperationPending", 1351, "No upload pending");
    return Answer::Ok(
        {{"ProfileVersion", ProfileVersion(caller.playfabId)}, {"Entity", EntityOf(caller.entityId)}});
}

DevServer::Answer DevServer::GetFiles(const Caller& caller, const json&, const std::string& base) {
    // Old download addresses are cleared here, before FileMetadata adds new ones.
    db_.Prepare("DELETE FROM downloads WHERE expires < ?1").Bind(1, NowSeconds()).Run();
    return Answer::Ok({{"Metadata", FileMetadata(caller.playfabId, base)},
                       {"ProfileVersion", ProfileVersion(caller.playfabId)},
                       {"Entity", EntityOf(caller.entityId)}});
}

DevServer::Answer DevServer::DeleteFiles(const Caller& caller, const json& body) {
    Answer bad;
    const auto names = FileNames(body, &bad);
    if (!names) return bad;
    {
        auto st = db_.Prepare("SELECT 1 FROM pending_uploads WHERE playfab_id = ?1 AND expires >= ?2");
        st.Bind(1, caller.playfabId).Bind(2, NowSeconds());
        if (st.Step()) return Answer::Fail(400, "EntityFileOperationPending", 1350, "An upload is pending");
    }
    for (const auto& name : *names) {
        auto st = db_.Prepare("SELECT 1 FROM files WHERE playfab_id = ?1 AND name = ?2");
        st.Bind(1, caller.playfabId).Bind(2, name);
        if (!st.Step()) return Answer::Fail(400, "FileNotFound", 1045, "No file " + name);
    }
    for (const auto& name : *names)
        db_.Prepare("DELETE FROM files WHERE playfab_id = ?1 AND name = ?2")
            .Bind(1, caller.playfabId)
            .Bind(2, name)
            .Run();
    BumpProfileVersion(caller.playfabId);
    return Answer::Ok(
        {{"ProfileVersion", ProfileVersion(caller.playfabId)}, {"Entity", EntityOf(caller.entityId)}});
}

// The token in the address is the only proof asked for; no sign-in header is read. The bytes stay
// in pending_uploads until the batch is finalized.
void DevServer::Upload(const std::string& token, const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    // Counted under one fixed name, because the real path contains a token and would give a new
    // entry per upload. Faults do not reach these transfers, since Route applies them.
    ++callCounts_["/Dev/Upload"];
    // A second upload to the same address replaces the first, as long as the address is valid and
    // the batch not yet finalized.
    db_.Prepare("UPDATE pending_uploads SET content = ?1 WHERE token = ?2 AND expires >= ?3")
        .BindBlob(1, req.body)
        .Bind(2, token)
        .Bind(3, NowSeconds())
        .Run();
    // No row changed means that the token is unknown, used up or expired; the answer does not say
    // which.
    if (db_.Changes() == 0) {
        res.status = 404;
        res.set_content("no such upload address (or it expired)", "text/plain");
        return;
    }
    res.status = 201;
}

void DevServer::Download(const std::string& token, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    ++callCounts_["/Dev/Download"];
    auto st = db_.Prepare(
        "SELECT f.content FROM downloads d JOIN files f USING (playfab_id, name) "
        "WHERE d.token = ?1 AND d.expires >= ?2");
    st.Bind(1, token).Bind(2, NowSeconds());
    if (!st.Step()) {
        res.status = 404;
        res.set_content("no such download address (or it expired)", "text/plain");
        return;
    }
    res.status = 200;
    res.set_content(st.Blob(0), "application/octet-stream");
}

void DevServer::Admin(const std::string& what, const httplib::Request& req, httplib::Response& res) {
    // Development switches are for this machine only, whatever address the server listens on.
    if (!IsLoopbackPeer(req.remote_addr)) {
        res.status = 403;
        return;
    }
    // Nor from a web page this machine shows: a page can post a form or plain text anywhere,
    // but not with a JSON content type or a header of its choosing.
    if (!pw::StartsWithNoCase(req.get_header_value("Content-Type"), "application/json") ||
        !req.has_header(kDevHeader)) {
        res.status = 403;
        res.set_content(
            json{{"error", std::string("development calls need Content-Type: application/json and ") +
                               kDevHeader + ": 1"}}
                .dump(),
            "application/json");
        return;
    }
    if (!pw::JsonDepthAtMost(req.body, kMaxRequestDepth)) {
        res.status = 400;
        res.set_content(json{{"error", "the body is nested too deeply"}}.dump(), "application/json");
        return;
    }
    const json body = json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
    auto reply = [&](int status, const json& j) {
        res.status = status;
        res.set_content(j.dump(), "application/json");
    };
    if (!body.is_object()) return reply(400, {{"error", "the body must be a JSON object"}});
    std::lock_guard lock(mutex_);
    if (what == "Fault") {
        Fault f;
        const std::string path = OptString(body, "Path").value_or("");
        if (path.empty()) return reply(400, {{"error", "Path is required (a request path or *)"}});
        if (!ParseFaultMode(OptString(body, "Mode").value_or("none"), f.mode))
            return reply(400, {{"error",
                                "Mode: none, refuse, hang, 5xx, garbage, error-as-success, throttle, expire, "
                                "lost-reply"}});
        if (auto c = body.find("Count"); c != body.end() && c->is_number_integer())
            f.remaining = c->get<int>();
        if (auto s = body.find("Seconds"); s != body.end() && s->is_number()) f.seconds = s->get<double>();
        if (f.mode == Fault::Mode::None || f.remaining == 0)
            faults_.erase(path);
        else
            faults_[path] = f;
        return reply(200, {{"ok", true}});
    }
    if (what == "Coupon") {
        const std::string code = OptString(body, "Code").value_or("");
        auto items = OptStrings(body, "Items");
        if (code.empty() || !items) return reply(400, {{"error", "Code and Items are required"}});
        db_.Prepare(
               "INSERT INTO coupons(code, items) VALUES (?1, ?2) ON CONFLICT(code) DO UPDATE SET "
               "items = excluded.items, redeemed_by = NULL")
            .Bind(1, code)
            .Bind(2, json(*items).dump())
            .Run();
        return reply(200, {{"ok", true}});
    }
    if (what == "RecoveryMails") {
        json mails = json::array();
        auto st = db_.Prepare("SELECT email, playfab_id, sent FROM recovery_mails ORDER BY id");
        while (st.Step())
            mails.push_back({{"Email", st.Text(0)}, {"PlayFabId", st.Text(1)}, {"Sent", st.Text(2)}});
        return reply(200, {{"Mails", mails}});
    }
    if (what == "ErrorShape") {
        const std::string shape = OptString(body, "Shape").value_or("");
        if (shape != "codes" && shape != "invalid-params")
            return reply(400, {{"error", "Shape: codes or invalid-params"}});
        invalidParamsShape_ = shape == "invalid-params";
        return reply(200, {{"ok", true}});
    }
    if (what == "Stats") return reply(200, {{"Calls", callCounts_}});
    if (what == "Accounts") {
        json ids = json::array();
        auto st = db_.Prepare("SELECT playfab_id FROM accounts ORDER BY playfab_id");
        while (st.Step()) ids.push_back(st.Text(0));
        // Which account each device login and each e-mail address reaches.
        json devices = json::object(), emails = json::object();
        auto dv = db_.Prepare("SELECT device_id, playfab_id FROM devices");
        while (dv.Step()) devices[dv.Text(0)] = dv.Text(1);
        auto em = db_.Prepare("SELECT email, playfab_id FROM accounts WHERE email IS NOT NULL");
        while (em.Step()) emails[em.Text(0)] = em.Text(1);
        return reply(200, {{"PlayFabIds", ids}, {"Devices", devices}, {"Emails", emails}});
    }
    if (what == "UserData") {
        // Every key of one player, for checking what reached the backend.
        const std::string id = OptString(body, "PlayFabId").value_or("");
        json data = json::object();
        auto st = db_.Prepare("SELECT key, value, last_updated FROM user_data WHERE playfab_id = ?1");
        st.Bind(1, id);
        while (st.Step()) data[st.Text(0)] = {{"Value", st.Text(1)}, {"LastUpdated", st.Text(2)}};
        return reply(200, {{"Data", data}});
    }
    reply(404, {{"error", "unknown development call " + what}});
}

}  // namespace devserver
