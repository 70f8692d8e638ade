#pragma once
// A local stand-in for the PlayFab backend: the calls the game makes, on the same wire
// (POST JSON, success and error envelopes, session ticket and entity token headers), with
// accounts kept in SQLite, plus fault switches for testing the game against a bad network.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Sqlite.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

class RequestDeadlines;

struct Options {
    std::string bind = "127.0.0.1";
    int port = 8090;  // 0: any free port
    std::string dbPath = ":memory:";
    std::string titleId;      // empty: any title id is accepted
    std::string couponsFile;  // JSON object: code -> list of item ids
    bool printPort = false;
    double writeWindowSeconds = 15.0;  // player-data write rate: 10 updates per this window
    double tokenSeconds = 24 * 3600;   // life of a session ticket and an entity token
    // A request must have arrived whole this long after its connection opened (or after the
    // connection's previous answer); a connection still sending it then is cut.
    double requestDeadlineSeconds = 20;
};

// One fault switch, set per request path (or "*" for every path) through /Dev/Fault.
struct Fault {
    enum class Mode { None, Refuse, Hang, ServerError, Garbage, ErrorAsSuccess, Throttle, Expire, LostReply };
    Mode mode = Mode::None;
    int remaining = -1;  // requests it still applies to; -1: until cleared
    double seconds = 0;  // hang time, or retry-after of a throttle
};

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();

    // Binds; returns the port, or -1 with *error set.
    int Bind(std::string* error);
    // Serves until Stop() (blocking).
    void Serve();
    void Stop();

    static bool ParseFaultMode(const std::string& name, Fault::Mode& out);

    // One answer: the data of a success, or the parts of an error envelope.
    struct Answer;

private:
    using json = nlohmann::json;
    struct Caller {
        std::string playfabId;
        std::string entityId;
    };

    void Route(const httplib::Request& req, httplib::Response& res);
    void Admin(const std::string& what, const httplib::Request& req, httplib::Response& res);
    void Upload(const std::string& token, const httplib::Request& req, httplib::Response& res);
    void Download(const std::string& token, httplib::Response& res);

    std::optional<Fault> TakeFault(const std::string& path);
    bool Sleep(double seconds);  // false when stopped meanwhile

    Answer Handle(const std::string& call, const json& body, const httplib::Request& req);
    Answer LoginWithAndroidDeviceID(const json& body);
    Answer LoginWithEmailAddress(const json& body);
    Answer LinkAndroidDeviceID(const Caller& caller, const json& body);
    Answer AddUsernamePassword(const Caller& caller, const json& body);
    Answer SendAccountRecoveryEmail(const json& body);
    Answer GetUserData(const Caller& caller, const json& body);
    Answer UpdateUserData(const Caller& caller, const json& body);
    Answer RedeemCoupon(const Caller& caller, const json& body);
    Answer OpenTrade(const Caller& caller, const json& body);
    Answer AcceptTrade(const Caller& caller, const json& body);
    Answer CancelTrade(const Caller& caller, const json& body);
    Answer InitiateFileUploads(const Caller& caller, const json& body, const std::string& base);
    Answer FinalizeFileUploads(const Caller& caller, const json& body, const std::string& base);
    Answer AbortFileUploads(const Caller& caller, const json& body);
    Answer GetFiles(const Caller& caller, const json& body, const std::string& base);
    Answer DeleteFiles(const Caller& caller, const json& body);

    json LoginAnswer(const std::string& playfabId, bool newlyCreated);
    std::optional<Answer> CheckTitle(const json& body);
    json FileMetadata(const std::string& playfabId, const std::string& base);
    int ProfileVersion(const std::string& playfabId);
    void BumpProfileVersion(const std::string& playfabId);
    void CreateSchema();
    void LoadCoupons();

    Options options_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<RequestDeadlines> deadlines_;
    Database db_;
    std::mutex mutex_;  // the database and the state below
    std::map<std::string, Fault> faults_;
    std::map<std::string, std::deque<double>> writeTimes_;  // per player
    std::map<std::string, int> callCounts_;
    bool invalidParamsShape_ = false;  // field errors as one InvalidParams (/Dev/ErrorShape)
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    bool serving_ = false;  // Serve is in (or about to enter) httplib's listening loop
};

}  // namespace devserver
