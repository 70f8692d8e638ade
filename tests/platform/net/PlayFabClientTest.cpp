// The backend client against the dev server over real HTTP on a loopback port: the wire
// (held against the call catalogue), the envelope rules, fault answers, throttling retries,
// time-outs and the write-rate merging.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

#include "platform/net/DevServerProcess.h"
#include "platform/net/PlayFabApi.h"
#include "platform/net/PlayFabClient.h"
#include "platform/services/Log.h"

namespace {

using nlohmann::json;
using namespace pw::net;
using pwtest::DevCall;
using pwtest::DevServerProcess;
using pwtest::PumpUntil;

// ---- The call catalogue ----

const json& Catalogue() {
    // Parsed once, on the first call, and shared by every later caller through the returned
    // reference. The path is built from PW_SOURCE_DIR, so the working directory does not matter. A
    // missing or malformed file makes json::parse throw, which fails the test that asked first.
    static const json catalogue = [] {
        std::ifstream in(std::string(PW_SOURCE_DIR) + "/tests/platform/net/data/playfab-calls.json");
        return json::parse(in);
    }();
    return catalogue;
}

// Every member of `value` is a property of `type`, every required property is present, and
// nested records follow their own types. Problems are appended to *problems.
void CheckAgainst(const std::string& type, const json& value, const std::string& where,
                  std::vector<std::string>* problems) {
    const json& types = Catalogue()["datatypes"];
    if (!types.contains(type)) {
        problems->push_back(where + ": unknown type " + type);
        return;
    }
    if (!value.is_object()) {
        problems->push_back(where + ": not an object");
        return;
    }
    std::map<std::string, json> props;
    for (const auto& p : types[type].value("properties", json::array())) props[p["name"]] = p;
    for (const auto& [name, member] : value.items()) {
        auto it = props.find(name);
        if (it == props.end()) {
            problems->push_back(where + "." + name + ": not a field of " + type);
            continue;
        }
        const json& p = it->second;
        if (member.is_null()) continue;
        if (p.value("isclass", false)) {
            const std::string inner = p["actualtype"];
            const std::string collection = p.value("collection", "");
            if (collection == "array") {
                for (const auto& e : member) CheckAgainst(inner, e, where + "." + name + "[]", problems);
            } else if (collection == "map") {
                for (const auto& [k, e] : member.items())
                    CheckAgainst(inner, e, where + "." + name + "." + k, problems);
            } else {
                CheckAgainst(inner, member, where + "." + name, problems);
            }
        }
    }
    for (const auto& [name, p] : props)
        if (!p.value("optional", false) && !value.contains(name))
            problems->push_back(where + ": required field " + name + " of " + type + " missing");
}

// An empty result means that the body matches. The call must be named in the catalogue, since the
// const lookup has no fallback for a missing key; its "request" entry is the name of the type to
// check against.
std::vector<std::string> RequestProblems(const std::string& call, const json& body) {
    std::vector<std::string> problems;
    CheckAgainst(Catalogue()["calls"][call]["request"], body, call + " request", &problems);
    return problems;
}

// Checks the contents of the envelope's data object, not the whole answer with its code and
// status. The same precondition on the call name holds as for RequestProblems.
std::vector<std::string> ResultProblems(const std::string& call, const json& data) {
    std::vector<std::string> problems;
    CheckAgainst(Catalogue()["calls"][call]["result"], data, call + " result", &problems);
    return problems;
}

class BackendTest : public ::testing::Test {
protected:
    // The server's constructor returns only once the child has printed its port, so Config()
    // already holds the real address here. If the child does not start, the constructor throws and
    // the test body is not run.
    explicit BackendTest(std::vector<std::string> args = {}) : server_(std::move(args)) {
        client_.Configure(server_.Config());
        pw::Log::SetEchoToStderr(false);
    }
    // The echo setting belongs to the log as a whole, not to this fixture, so it is switched back
    // on for whatever runs next in the same process.
    ~BackendTest() override { pw::Log::SetEchoToStderr(true); }

    // Turns the asynchronous call into a blocking one by pumping for up to PumpUntil's default of
    // 10 seconds. The default auth kind needs an earlier Login; sign-in calls pass AuthKind::None
    // and file calls AuthKind::EntityToken.
    PlayFabResult Call(const std::string& path, json body, AuthKind auth = AuthKind::SessionTicket) {
        auto task = client_.Call(path, std::move(body), auth);
        EXPECT_TRUE(PumpUntil(client_, task)) << path << " never completed";
        // EXPECT_TRUE does not leave the function, so a task that timed out gets here too. Its
        // result must not be read, and the caller receives a default PlayFabResult instead.
        return task.IsReady() ? task.Result() : PlayFabResult{};
    }

    // Signs in with a device id; returns the raw login data.
    json Login(const std::string& device = "device-1") {
        const auto r =
            Call("/Client/LoginWithAndroidDeviceID",
                 ToJson(LoginWithAndroidDeviceIDRequest{"PWTEST", device, true, std::nullopt, std::nullopt}),
                 AuthKind::None);
        EXPECT_TRUE(r.ok) << r.error.error;
        client_.SetSession(r.data["SessionTicket"], r.data["EntityToken"]["EntityToken"]);
        return r.data;
    }

    // Asks the server how many requests reached a path, which shows retries and merged writes that
    // the client's results hide. A path that was never called has no entry and counts as 0. The
    // query runs through client_ and pumps it, so other pending calls may advance meanwhile.
    int Requests(const std::string& path) {
        const json stats = DevCall(client_, server_, "Stats", json::object());
        return stats["Calls"].value(path, 0);
    }

    // The order of these two members matters: the server must exist before the constructor
    // configures the client from it, and on teardown the client is destroyed first, while the
    // server is still running.
    DevServerProcess server_;
    PlayFabClient client_;
};

TEST(UrlPolicyTest, HttpsAnywherePlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://ABC.playfabapi.com/Client/GetTime", true},
        {"https://10.1.2.3:8443/x", true},
        {"http://127.0.0.1:8090/Client/GetTime", true},
        {"http://127.9.8.7/", true},
        {"http://localhost:1/", true},
        {"http://[::1]:8090/", true},
        {"http://abc.playfabapi.com/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpTransport::IsAllowedUrl(c.url), c.allowed) << c.url;
}

TEST(EnvelopeTest, ErrorCodeDecidesNotTheHttpStatus) {
    auto answer = [](long status, std::string body) {
        HttpResponse r;
        r.transportOk = true;
        r.status = status;
        r.body = std::move(body);
        return r;
    };
    // Success needs code 200, no errorCode and a data object.
    auto ok = PlayFabClient::Interpret(answer(200, R"({"code":200,"status":"OK","data":{"A":1}})"));
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.data["A"], 1);

    struct Case {
        long status;
        const char* body;
        int errorCode;
        int httpCode;
    } cases[] = {
        // X-ReportErrorAsSuccess: HTTP 200, the real status in the body.
        {200,
         R"({"code":400,"status":"BadRequest","error":"InvalidEmailOrPassword","errorCode":1142,"errorMessage":"bad password"})",
         1142, 400},
        // An errorCode under a body that claims success is still an error.
        {200, R"({"code":200,"status":"OK","error":"InternalServerError","errorCode":1110,"data":{}})", 1110,
         200},
        {429,
         R"({"code":429,"status":"TooManyRequests","error":"APIClientRequestRateLimitExceeded","errorCode":1199,"retryAfterSeconds":3})",
         1199, 429},
        {200, "<html>proxy login</html>", errors::kConnectionError, 200},
        {502, "", errors::kConnectionError, 502},
        {200, R"({"code":200,"status":"OK"})", errors::kConnectionError, 200},
    };
    for (const auto& c : cases) {
        const auto r = PlayFabClient::Interpret(answer(c.status, c.body));
        EXPECT_FALSE(r.ok) << c.body;
        EXPECT_EQ(r.error.errorCode, c.errorCode) << c.body;
        EXPECT_EQ(r.error.httpCode, c.httpCode) << c.body;
    }
    const auto throttled = PlayFabClient::Interpret(answer(429, cases[2].body));
    EXPECT_TRUE(errors::IsThrottling(throttled.error));
    EXPECT_DOUBLE_EQ(throttled.error.retryAfterSeconds, 3.0);

    HttpResponse none;
    none.transportError = TransportError::ConnectionRefused;
    const auto refused = PlayFabClient::Interpret(none);
    EXPECT_EQ(refused.error.errorCode, 3);
    EXPECT_EQ(refused.error.error, "ConnectionRefused");
}

TEST(EnvelopeTest, HostileAnswersAreErrorsNotUndefinedBehaviour) {
    auto read = [](const std::string& body, auto result) {
        HttpResponse r;
        r.transportOk = true;
        r.status = 200;
        r.body = body;
        const PlayFabResult raw = PlayFabClient::Interpret(r);
        std::string why;
        return raw.ok && FromJson(raw.data, result, &why);
    };
    auto data = [](const std::string& inner) { return R"({"code":200,"status":"OK","data":)" + inner + "}"; };
    // Numbers beyond the wire's 32-bit integers (the casts would be undefined), and fractions.
    EXPECT_FALSE(read(data(R"({"DataVersion":1e300})"), GetUserDataResult{}));
    EXPECT_FALSE(read(data(R"({"DataVersion":-1})"), UpdateUserDataResult{}));
    EXPECT_FALSE(read(data(R"({"ProfileVersion":-1e12})"), ProfileVersionResponse{}));
    EXPECT_FALSE(read(data(R"({"ProfileVersion":2.5})"), InitiateFileUploadsResponse{}));
    EXPECT_FALSE(read(data(R"({"ProfileVersion":1,"Metadata":{"f":{"Size":3e9}}})"), FilesResponse{}));
    EXPECT_FALSE(read(data(R"({"ProfileVersion":1,"Metadata":{"f":{"Size":3000000000}}})"), FilesResponse{}));
    // The same fields in range still read, written as integers or as whole floats.
    EXPECT_TRUE(read(data(R"({"DataVersion":4294967295})"), GetUserDataResult{}));
    EXPECT_TRUE(
        read(data(R"({"ProfileVersion":-2147483648,"Metadata":{"f":{"Size":2.0}}})"), FilesResponse{}));

    // An error envelope's numbers: an unusable errorCode still makes an error, never success.
    HttpResponse r;
    r.transportOk = true;
    r.status = 200;
    r.body = R"({"code":1e300,"errorCode":1e300,"error":"X","retryAfterSeconds":1e300})";
    const auto odd = PlayFabClient::Interpret(r);
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.error.errorCode, errors::kConnectionError);
    EXPECT_LE(odd.error.retryAfterSeconds, PlayFabClient::kMaxRetryAfterSeconds);

    // Nesting deeper than the save reader allows is refused unread, however valid.
    const int depth = PlayFabClient::kMaxAnswerDepth + 1;
    EXPECT_FALSE(
        read(data(R"({"A":)" + std::string(depth, '[') + std::string(depth, ']') + "}"), pw::net::Empty{}));
    EXPECT_TRUE(read(data(R"({"A":)" + std::string(depth - 3, '[') + std::string(depth - 3, ']') + "}"),
                     pw::net::Empty{}));
}

// Checks the request side without a server: each body comes from the same ToJson functions the
// client's callers use. Optional fields are filled in some rows and left as nullopt in others, so
// both forms are held against the catalogue.
TEST(WireTest, EveryRequestTheGameBuildsMatchesTheCatalogue) {
    const EntityKey entity{"E1", "title_player_account"};
    const std::vector<std::pair<std::string, json>> requests = {
        {"LoginWithAndroidDeviceID", ToJson(LoginWithAndroidDeviceIDRequest{"T", "D", true, "Linux", "PC"})},
        {"LinkAndroidDeviceID", ToJson(LinkAndroidDeviceIDRequest{"D", true, std::nullopt, std::nullopt})},
        {"LoginWithEmailAddress", ToJson(LoginWithEmailAddressRequest{"T", "a@b.c", "secret1"})},
        {"AddUsernamePassword", ToJson(AddUsernamePasswordRequest{"name", "a@b.c", "secret1"})},
        {"SendAccountRecoveryEmail", ToJson(SendAccountRecoveryEmailRequest{"T", "a@b.c"})},
        {"GetUserData", ToJson(GetUserDataRequest{std::vector<std::string>{"Save One"}})},
        {"UpdateUserData", ToJson(UpdateUserDataRequest{{{"A", "1"}, {"B", std::nullopt}}, {"C"}})},
        {"RedeemCoupon", ToJson(RedeemCouponRequest{"CODE", "IAP"})},
        {"OpenTrade", ToJson(OpenTradeRequest{std::nullopt, std::vector<std::string>{"i1"}, std::nullopt})},
        {"AcceptTrade", ToJson(AcceptTradeRequest{"P", "T1", std::vector<std::string>{}})},
        {"CancelTrade", ToJson(CancelTradeRequest{"T1"})},
        {"GetTime", json::object()},
        {"InitiateFileUploads", ToJson(FileNamesRequest{entity, {"f.json"}, std::nullopt})},
        {"FinalizeFileUploads", ToJson(FileNamesRequest{entity, {"f.json"}, 3})},
        {"AbortFileUploads", ToJson(FileNamesRequest{entity, {"f.json"}, std::nullopt})},
        {"GetFiles", json{{"Entity", ToJson(entity)}}},
        {"DeleteFiles", ToJson(FileNamesRequest{entity, {"f.json"}, std::nullopt})},
    };
    std::set<std::string> covered;
    for (const auto& [call, body] : requests) {
        covered.insert(call);
        // Comparing with an empty vector, rather than asking for empty(), makes a failure print
        // the list of problems.
        EXPECT_EQ(RequestProblems(call, body), std::vector<std::string>{}) << body.dump();
    }
    // The reverse direction: a call added to the catalogue without a row above fails here, so the
    // table cannot fall behind.
    for (const auto& [call, entry] : Catalogue()["calls"].items()) EXPECT_TRUE(covered.count(call)) << call;
}

TEST_F(BackendTest, DevServerAnswersMatchTheCatalogueAndParse) {
    const json login = Login();
    EXPECT_EQ(ResultProblems("LoginWithAndroidDeviceID", login), std::vector<std::string>{});
    LoginResult parsed;
    std::string why;
    ASSERT_TRUE(FromJson(login, parsed, &why)) << why;
    EXPECT_TRUE(parsed.NewlyCreated);
    EXPECT_EQ(parsed.EntityToken.Entity.Type, "title_player_account");

    auto expectOk = [&](const std::string& call, const std::string& path, json body, AuthKind auth) {
        const auto r = Call(path, body, auth);
        EXPECT_TRUE(r.ok) << call << ": " << r.error.error << " " << r.error.errorMessage;
        EXPECT_EQ(ResultProblems(call, r.data), std::vector<std::string>{});
        return r.data;
    };
    expectOk("UpdateUserData", "/Client/UpdateUserData", ToJson(UpdateUserDataRequest{{{"A", "1"}}, {}}),
             AuthKind::SessionTicket);
    expectOk("GetUserData", "/Client/GetUserData", ToJson(GetUserDataRequest{}), AuthKind::SessionTicket);
    expectOk("GetTime", "/Client/GetTime", json::object(), AuthKind::SessionTicket);
    expectOk("AddUsernamePassword", "/Client/AddUsernamePassword",
             ToJson(AddUsernamePasswordRequest{"player1", "p1@example.com", "secret1"}),
             AuthKind::SessionTicket);
    expectOk("LinkAndroidDeviceID", "/Client/LinkAndroidDeviceID",
             ToJson(LinkAndroidDeviceIDRequest{"device-2", true, std::nullopt, std::nullopt}),
             AuthKind::SessionTicket);
    expectOk("SendAccountRecoveryEmail", "/Client/SendAccountRecoveryEmail",
             ToJson(SendAccountRecoveryEmailRequest{"PWTEST", "p1@example.com"}), AuthKind::None);
    expectOk("LoginWithEmailAddress", "/Client/LoginWithEmailAddress",
             ToJson(LoginWithEmailAddressRequest{"PWTEST", "p1@example.com", "secret1"}), AuthKind::None);
    DevCall(client_, server_, "Coupon", {{"Code", "C1"}, {"Items", {"promo1mil", "promo1mil"}}});
    const json granted = expectOk("RedeemCoupon", "/Client/RedeemCoupon",
                                  ToJson(RedeemCouponRequest{"C1", "IAP"}), AuthKind::SessionTicket);
    ASSERT_EQ(granted["GrantedItems"].size(), 2u);
    const json trade =
        expectOk("OpenTrade", "/Client/OpenTrade",
                 ToJson(OpenTradeRequest{
                     std::nullopt, std::vector<std::string>{granted["GrantedItems"][0]["ItemInstanceId"]},
                     std::nullopt}),
                 AuthKind::SessionTicket);
    expectOk("CancelTrade", "/Client/CancelTrade", ToJson(CancelTradeRequest{trade["Trade"]["TradeId"]}),
             AuthKind::SessionTicket);

    // The entity-file flow with the server's own upload and download addresses.
    const EntityKey entity{parsed.EntityToken.Entity.Id, parsed.EntityToken.Entity.Type};
    const json init =
        expectOk("InitiateFileUploads", "/File/InitiateFileUploads",
                 ToJson(FileNamesRequest{entity, {"save.json"}, std::nullopt}), AuthKind::EntityToken);
    auto put = client_.Raw("PUT", init["UploadDetails"][0]["UploadUrl"], "{\"x\":1}");
    ASSERT_TRUE(PumpUntil(client_, put));
    EXPECT_EQ(put.Result().status, 201);
    expectOk("FinalizeFileUploads", "/File/FinalizeFileUploads",
             ToJson(FileNamesRequest{entity, {"save.json"}, init["ProfileVersion"].get<int>()}),
             AuthKind::EntityToken);
    const json files =
        expectOk("GetFiles", "/File/GetFiles", json{{"Entity", ToJson(entity)}}, AuthKind::EntityToken);
    auto get = client_.Raw("GET", files["Metadata"]["save.json"]["DownloadUrl"], "");
    ASSERT_TRUE(PumpUntil(client_, get));
    EXPECT_EQ(get.Result().body, "{\"x\":1}");
    expectOk("DeleteFiles", "/File/DeleteFiles",
             ToJson(FileNamesRequest{entity, {"save.json"}, std::nullopt}), AuthKind::EntityToken);
    const auto abort =
        Call("/File/AbortFileUploads", ToJson(FileNamesRequest{entity, {"save.json"}, std::nullopt}),
             AuthKind::EntityToken);
    EXPECT_EQ(abort.error.error, "NoEntityFileOperationPending");
}

TEST_F(BackendTest, PlayerDataMergeDeleteAndLimits) {
    Login();
    ASSERT_TRUE(Call("/Client/UpdateUserData",
                     ToJson(UpdateUserDataRequest{{{"A", "1"}, {"B", "2"}, {"C", "3"}}, {}}))
                    .ok);
    // A null value and KeysToRemove both delete; keys not named stay.
    ASSERT_TRUE(Call("/Client/UpdateUserData",
                     ToJson(UpdateUserDataRequest{{{"A", std::nullopt}, {"D", "4"}}, {"B"}}))
                    .ok);
    const auto read = Call("/Client/GetUserData",
                           ToJson(GetUserDataRequest{std::vector<std::string>{"A", "B", "C", "D", "E"}}));
    ASSERT_TRUE(read.ok);
    GetUserDataResult data;
    ASSERT_TRUE(FromJson(read.data, data, nullptr));
    std::vector<std::string> keys;
    for (const auto& [k, v] : data.Data) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(data.Data["D"].Value, "4");
    EXPECT_EQ(data.DataVersion, 2u);

    UpdateUserDataRequest tooMany;
    for (int i = 0; i < 11; ++i) tooMany.Data["K" + std::to_string(i)] = "v";
    EXPECT_EQ(Call("/Client/UpdateUserData", ToJson(tooMany)).error.errorCode, errors::kTooManyKeys);
    const auto tooLong =
        Call("/Client/UpdateUserData", ToJson(UpdateUserDataRequest{{{"A", std::string(300001, 'x')}}, {}}));
    EXPECT_EQ(tooLong.error.errorCode, errors::kDataLengthExceeded);
    EXPECT_TRUE(
        Call("/Client/UpdateUserData", ToJson(UpdateUserDataRequest{{{"A", std::string(300000, 'x')}}, {}}))
            .ok);
}

TEST_F(BackendTest, SignInRulesAndCredentials) {
    // Without a session the call fails before anything is sent.
    const auto early = Call("/Client/GetUserData", json::object());
    EXPECT_EQ(early.error.errorCode, errors::kNotAuthenticated);
    EXPECT_EQ(Requests("/Client/GetUserData"), 0);

    const json first = Login("dev-a");
    const json again = Login("dev-a");
    EXPECT_EQ(first["PlayFabId"], again["PlayFabId"]);
    EXPECT_FALSE(again["NewlyCreated"].get<bool>());
    const auto noCreate =
        Call("/Client/LoginWithAndroidDeviceID",
             ToJson(LoginWithAndroidDeviceIDRequest{"PWTEST", "dev-new", false, std::nullopt, std::nullopt}),
             AuthKind::None);
    EXPECT_EQ(noCreate.error.errorCode, errors::kAccountNotFound);

    struct Case {
        AddUsernamePasswordRequest request;
        int errorCode;
    } cases[] = {
        {{"ab", "x@example.com", "secret1"}, errors::kInvalidUsername},
        {{"player", "not-an-email", "secret1"}, errors::kInvalidEmailAddress},
        {{"player", "x@example.com", "short"}, errors::kInvalidPassword},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call("/Client/AddUsernamePassword", ToJson(c.request)).error.errorCode, c.errorCode)
            << c.request.Username;
    ASSERT_TRUE(Call("/Client/AddUsernamePassword",
                     ToJson(AddUsernamePasswordRequest{"player", "x@example.com", "secret1"}))
                    .ok);
    Login("dev-b");
    EXPECT_EQ(Call("/Client/AddUsernamePassword",
                   ToJson(AddUsernamePasswordRequest{"other", "X@example.com", "secret1"}))
                  .error.errorCode,
              errors::kEmailAddressNotAvailable);

    const auto wrong =
        Call("/Client/LoginWithEmailAddress",
             ToJson(LoginWithEmailAddressRequest{"PWTEST", "x@example.com", "secret2"}), AuthKind::None);
    EXPECT_EQ(wrong.error.errorCode, errors::kInvalidEmailOrPassword);
    const auto right =
        Call("/Client/LoginWithEmailAddress",
             ToJson(LoginWithEmailAddressRequest{"PWTEST", "x@example.com", "secret1"}), AuthKind::None);
    ASSERT_TRUE(right.ok);
    EXPECT_EQ(right.data["PlayFabId"], first["PlayFabId"]);
}

TEST_F(BackendTest, FaultSwitchesBecomeErrorsAndNeverSuccess) {
    Login();
    // The order of the rows matters: "expire" ends the session ticket for good, so it has to come
    // last or the rows after it would fail for that reason. An errorCode of -1 stands for any
    // transport error, checked as a range in the loop.
    struct Case {
        const char* mode;
        int errorCode;
    } cases[] = {
        {"5xx", 1123},
        {"garbage", errors::kConnectionError},
        {"error-as-success", 1110},
        {"refuse", -1},  // some transport error
        {"expire", errors::kInvalidSessionTicket},
    };
    for (const auto& c : cases) {
        // Count 1 limits the fault to the next GetTime, so it is used up by the call below and
        // does not leak into the following row.
        DevCall(client_, server_, "Fault", {{"Path", "/Client/GetTime"}, {"Mode", c.mode}, {"Count", 1}});
        const auto r = Call("/Client/GetTime", json::object());
        EXPECT_FALSE(r.ok) << c.mode;
        if (c.errorCode >= 0) {
            EXPECT_EQ(r.error.errorCode, c.errorCode) << c.mode;
        } else {
            EXPECT_GE(r.error.errorCode, 1) << c.mode;
            EXPECT_LE(r.error.errorCode, 4) << c.mode;
        }
    }
    // The expired ticket stays expired, and the client tells it apart as a lost sign-in.
    const auto after = Call("/Client/GetTime", json::object());
    EXPECT_TRUE(errors::IsSessionLost(after.error));
    Login();
    EXPECT_TRUE(Call("/Client/GetTime", json::object()).ok);
}

TEST_F(BackendTest, ThrottledCallsAreRetriedAndFinallyReported) {
    Login();
    DevCall(client_, server_, "Fault",
            {{"Path", "/Client/GetTime"}, {"Mode", "throttle"}, {"Count", 2}, {"Seconds", 0.1}});
    const auto start = std::chrono::steady_clock::now();
    const auto r = Call("/Client/GetTime", json::object());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.ok) << r.error.error;
    EXPECT_EQ(Requests("/Client/GetTime"), 3);
    EXPECT_GE(took, 0.2);  // waited the answer's retry-after each time

    auto config = server_.Config();
    config.maxRetries = 2;
    client_.Configure(config);
    DevCall(client_, server_, "Fault",
            {{"Path", "/Client/GetTime"}, {"Mode", "throttle"}, {"Seconds", 0.05}});
    const auto gaveUp = Call("/Client/GetTime", json::object());
    EXPECT_EQ(gaveUp.error.errorCode, errors::kAPIClientRequestRateLimitExceeded);
    EXPECT_EQ(Requests("/Client/GetTime"), 6);
}

TEST_F(BackendTest, HangingServerTimesOutWithoutBlockingAFrame) {
    Login();
    auto config = server_.Config();
    config.totalTimeoutSeconds = 1;
    client_.Configure(config);
    DevCall(client_, server_, "Fault", {{"Path", "*"}, {"Mode", "hang"}, {"Seconds", 10}});
    auto task = client_.Call("/Client/GetTime", json::object(), AuthKind::SessionTicket);
    const auto start = std::chrono::steady_clock::now();
    double longestPump = 0;
    while (!task.IsReady() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        const auto before = std::chrono::steady_clock::now();
        client_.Pump();
        longestPump = std::max(
            longestPump, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        usleep(1000);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(task.IsReady());
    EXPECT_EQ(task.Result().error.errorCode, static_cast<int>(TransportError::ConnectionTimeout));
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 3.0);
    EXPECT_LT(longestPump, 0.05);
}

// What the game's status line reads: the backend is unreachable from the transfer that
// found no backend until the next answer, an error status included.
TEST_F(BackendTest, ReachabilityFollowsTheLastTransfer) {
    EXPECT_TRUE(client_.BackendReachable());
    Login();
    EXPECT_TRUE(client_.BackendReachable());
    auto config = server_.Config();
    config.totalTimeoutSeconds = 1;
    client_.Configure(config);
    DevCall(client_, server_, "Fault",
            {{"Path", "/Client/GetTime"}, {"Mode", "hang"}, {"Seconds", 3}, {"Count", 1}});
    EXPECT_FALSE(Call("/Client/GetTime", json::object()).ok);
    EXPECT_FALSE(client_.BackendReachable());
    DevCall(client_, server_, "Fault", {{"Path", "/Client/GetTime"}, {"Mode", "5xx"}, {"Count", 1}});
    EXPECT_FALSE(Call("/Client/GetTime", json::object()).ok);
    EXPECT_TRUE(client_.BackendReachable());

    PlayFabClient down;
    ClientConfig nowhere;
    nowhere.backendUrl = "http://127.0.0.1:1";
    down.Configure(nowhere);
    auto task = down.Call("/Client/GetTime", json::object(), AuthKind::None);
    ASSERT_TRUE(PumpUntil(down, task, 5));
    EXPECT_FALSE(down.BackendReachable());
}

// Uses a bare client without the fixture, since the point is that no server listens at the
// address.
TEST(BackendUnreachableTest, RefusedConnectionFailsQuickly) {
    PlayFabClient client;
    ClientConfig config;
    config.backendUrl = "http://127.0.0.1:1";
    client.Configure(config);
    auto task = client.Call("/Client/LoginWithAndroidDeviceID", json::object(), AuthKind::None);
    ASSERT_TRUE(PumpUntil(client, task, 5));
    EXPECT_EQ(task.Result().error.errorCode, static_cast<int>(TransportError::ConnectionRefused));

    // A plain-http address that is not loopback is refused before any connection.
    config.backendUrl = "http://192.0.2.1";
    client.Configure(config);
    std::string why;
    // An address that the URL policy refuses gives an empty base URL. The call still returns a
    // task that completes, with the error "NoBackend", so callers need no separate path for it.
    EXPECT_EQ(client.BaseUrl(&why), "");
    auto refused = client.Call("/Client/GetTime", json::object(), AuthKind::None);
    ASSERT_TRUE(PumpUntil(client, refused, 1));
    EXPECT_EQ(refused.Result().error.error, "NoBackend");
}

class WriteRateTest : public BackendTest {
protected:
    WriteRateTest() : BackendTest({"--write-window", "0.01"}) {}

    // Ten writes of keys K0..K9: the client's write rate is used up by them.
    std::vector<pw::Task<PlayFabResult>> TenWrites() {
        std::vector<pw::Task<PlayFabResult>> writes;
        for (int i = 0; i < 10; ++i)
            writes.push_back(client_.Call(PlayFabClient::kUpdateUserDataPath,
                                          ToJson(UpdateUserDataRequest{{{"K" + std::to_string(i), "v"}}, {}}),
                                          AuthKind::SessionTicket));
        return writes;
    }
};

TEST_F(WriteRateTest, WritesBeyondTheRateWaitAndMerge) {
    Login();
    double fakeNow = 1000.0;
    client_.SetClock([&] { return fakeNow; });
    std::vector<pw::Task<PlayFabResult>> writes = TenWrites();
    // Over the rate: these three wait together and go as one request.
    auto a =
        client_.Call(PlayFabClient::kUpdateUserDataPath,
                     ToJson(UpdateUserDataRequest{{{"X", "old"}, {"Y", "1"}}, {}}), AuthKind::SessionTicket);
    auto b = client_.Call(PlayFabClient::kUpdateUserDataPath,
                          ToJson(UpdateUserDataRequest{{{"X", "new"}}, {"Y"}}), AuthKind::SessionTicket);
    auto c = client_.Call(PlayFabClient::kUpdateUserDataPath, ToJson(UpdateUserDataRequest{{{"Z", "z"}}, {}}),
                          AuthKind::SessionTicket);
    for (auto& w : writes) ASSERT_TRUE(PumpUntil(client_, w));
    for (int i = 0; i < 50; ++i) {
        client_.Pump();
        usleep(1000);
    }
    EXPECT_FALSE(a.IsReady());
    EXPECT_EQ(Requests(PlayFabClient::kUpdateUserDataPath), 10);

    fakeNow += client_.Config().writeWindowSeconds;
    ASSERT_TRUE(PumpUntil(client_, c));
    ASSERT_TRUE(a.IsReady() && b.IsReady());
    EXPECT_TRUE(a.Result().ok && b.Result().ok && c.Result().ok);
    EXPECT_EQ(a.Result().data, c.Result().data);
    EXPECT_EQ(Requests(PlayFabClient::kUpdateUserDataPath), 11);

    const auto read =
        Call("/Client/GetUserData", ToJson(GetUserDataRequest{std::vector<std::string>{"X", "Y", "Z"}}));
    EXPECT_EQ(read.data["Data"]["X"]["Value"], "new");
    EXPECT_FALSE(read.data["Data"].contains("Y"));
    EXPECT_EQ(read.data["Data"]["Z"]["Value"], "z");
}

// A write held back by the write rate (or a throttled retry) goes out under the account it was
// made for or not at all: a login to another account meanwhile must not carry it into that
// account's data, where it would overwrite what another device keeps there.
TEST_F(WriteRateTest, AWaitingWriteIsNotSentUnderAnotherAccount) {
    PlayFabApi api(client_);
    auto login = [&](const std::string& device) {
        auto task = api.LoginWithAndroidDeviceID({"PWTEST", device, true, std::nullopt, std::nullopt});
        EXPECT_TRUE(PumpUntil(client_, task));
        EXPECT_TRUE(task.IsReady() && task.Result().ok);
        return task.IsReady() ? task.Result().value.PlayFabId : std::string();
    };
    const std::string first = login("device-1");
    double fakeNow = 1000.0;
    client_.SetClock([&] { return fakeNow; });
    std::vector<pw::Task<PlayFabResult>> writes = TenWrites();
    for (auto& w : writes) ASSERT_TRUE(PumpUntil(client_, w));
    auto held = client_.Call(PlayFabClient::kUpdateUserDataPath,
                             ToJson(UpdateUserDataRequest{{{"Slot", "first account's"}}, {}}),
                             AuthKind::SessionTicket);
    client_.Pump();
    EXPECT_FALSE(held.IsReady());

    const std::string second = login("device-2");
    ASSERT_NE(first, second);
    fakeNow += client_.Config().writeWindowSeconds;
    ASSERT_TRUE(PumpUntil(client_, held));
    EXPECT_FALSE(held.Result().ok);
    EXPECT_EQ(held.Result().error.error, "SignInChanged");
    const auto read =
        Call("/Client/GetUserData", ToJson(GetUserDataRequest{std::vector<std::string>{"Slot"}}));
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.data["Data"].contains("Slot")) << read.data.dump();
}

}  // namespace
