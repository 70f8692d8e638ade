// The dev server's CORS answers, which let the web build's page (served from another port of
// this machine) call it from a browser: pages from this machine are admitted on the game's
// paths, every other origin and the development switches are not.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/net/DevServerProcess.h"

namespace {

using pwtest::DevServerProcess;

TEST(DevServerCorsTest, PreflightsAdmitOnlyPagesFromThisMachineOnTheGamePaths) {
    DevServerProcess server;
    httplib::Client http("127.0.0.1", server.port());
    struct Case {
        const char* origin;
        const char* path;
        bool admitted;
    } cases[] = {
        {"http://127.0.0.1:8017", "/Client/LoginWithAndroidDeviceID", true},
        {"http://localhost:40123", "/Client/GetUserData", true},
        {"http://[::1]:8017", "/File/GetFiles", true},
        {"http://127.0.0.1", "/Dev/Upload/ABCD", true},
        {"http://127.0.0.1.evil.example:8017", "/Client/GetTime", false},
        {"http://localhost.evil.example", "/Client/GetTime", false},
        {"http://127.0.0.1:8017.evil.example", "/Client/GetTime", false},
        {"https://game.example", "/Client/GetTime", false},
        {"null", "/Client/GetTime", false},
        {"", "/Client/GetTime", false},
        // Fault switches and inspection stay out of a page's reach.
        {"http://127.0.0.1:8017", "/Dev/Fault", false},
        {"http://127.0.0.1:8017", "/Dev/Stats", false},
    };
    for (const auto& c : cases) {
        httplib::Headers headers = {
            {"Access-Control-Request-Method", "POST"},
            {"Access-Control-Request-Headers", "content-type,x-authorization,x-entitytoken"}};
        if (*c.origin) headers.emplace("Origin", c.origin);
        auto res = http.Options(c.path, headers);
        ASSERT_TRUE(res) << c.origin << " " << c.path;
        if (c.admitted) {
            EXPECT_EQ(res->status, 204) << c.origin << " " << c.path;
            EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.origin) << c.path;
            const std::string allowed = res->get_header_value("Access-Control-Allow-Headers");
            for (const char* header : {"Content-Type", "X-Authorization", "X-EntityToken"})
                EXPECT_NE(allowed.find(header), std::string::npos) << header;
        } else {
            EXPECT_EQ(res->status, 403) << c.origin << " " << c.path;
            EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin")) << c.origin << " " << c.path;
        }
    }
}

TEST(DevServerCorsTest, AnswersCarryTheOriginOnlyForAdmittedPages) {
    DevServerProcess server;
    httplib::Client http("127.0.0.1", server.port());
    auto ask = [&](const char* origin) {
        return http.Post("/Client/GetTime", {{"Origin", origin}}, "{}", "application/json");
    };
    auto admitted = ask("http://localhost:8017");
    ASSERT_TRUE(admitted);
    EXPECT_EQ(admitted->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8017");
    // The throttling answers' Retry-After must be readable by the page's script.
    EXPECT_EQ(admitted->get_header_value("Access-Control-Expose-Headers"), "Retry-After");

    auto other = ask("https://game.example");
    ASSERT_TRUE(other);
    // Answered as to any other client (here: refused for want of a session); a browser hides
    // the answer from the page.
    EXPECT_EQ(other->status, admitted->status);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

}  // namespace
