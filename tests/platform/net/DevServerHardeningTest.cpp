// The dev server against hostile local callers: connections that trickle their request in,
// web pages posting to its development switches, deeply nested bodies, and other users of
// the machine reading its database.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/net/DevServerProcess.h"

namespace {

using pwtest::DevServerProcess;

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

TEST(DevServerHardeningTest, TricklingConnectionsNeitherStopOtherAnswersNorStayForever) {
    DevServerProcess server;
    // More connections than any fixed pool of workers, each sending a byte every half second
    // (inside the read time-out, so none is closed for it).
    constexpr int kTricklers = 24;
    std::vector<int> sockets;
    for (int i = 0; i < kTricklers; ++i) {
        const int fd = Connect(server.port());
        ASSERT_GE(fd, 0);
        sockets.push_back(fd);
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        const std::string request = "POST /Client/GetTime HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
        for (std::size_t i = 0; !stop; ++i) {
            for (int fd : sockets)
                (void)!send(fd, &request[std::min(i, request.size() - 1)], 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client http("127.0.0.1", server.port());
    http.set_read_timeout(2, 0);
    const auto res = http.Post("/Client/LoginWithAndroidDeviceID",
                               R"({"TitleId":"PWTEST","AndroidDeviceId":"d1",)"
                               R"("CreateAccount":true})",
                               "application/json");
    stop = true;
    trickle.join();
    ASSERT_TRUE(res) << "no answer while slow connections were open";
    EXPECT_EQ(res->status, 200);

    // A connection that goes quiet is closed by the server after its read time-out.
    const auto start = std::chrono::steady_clock::now();
    char byte = 0;
    timeval wait{6, 0};
    setsockopt(sockets[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_LE(recv(sockets[0], &byte, 1, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (int fd : sockets) close(fd);
}

TEST(DevServerHardeningTest, ARequestTrickledInWithinTheReadTimeOutIsCutAtItsDeadline) {
    DevServerProcess server({"--request-deadline", "1"});
    // A byte every 0.3 s: each read is well inside the read time-out, the whole never ends.
    const int trickler = Connect(server.port());
    ASSERT_GE(trickler, 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> cut{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread trickle([&] {
        const std::string request = "POST /Client/GetTime HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
        for (std::size_t i = 0; !stop; ++i) {
            if (send(trickler, &request[std::min(i, request.size() - 1)], 1, MSG_NOSIGNAL) < 0) {
                cut = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    char byte = 0;
    timeval wait{8, 0};
    setsockopt(trickler, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_LE(recv(trickler, &byte, 1, 0), 0);  // closed by the server, not by the wait
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(3));
    stop = true;
    trickle.join();
    close(trickler);

    // The deadline is for sending a request, not for answering it: a request the server
    // itself holds longer (a hang switched on) is answered, and a kept-alive connection
    // serves requests for longer than the deadline.
    pw::net::PlayFabClient client(server.Config());
    pwtest::DevCall(client, server, "Fault",
                    {{"Path", "/Client/GetTime"}, {"Mode", "hang"}, {"Seconds", 1.5}, {"Count", 1}});
    httplib::Client http("127.0.0.1", server.port());
    http.set_read_timeout(6, 0);
    http.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        const auto res = http.Post("/Client/GetTime", "{}", "application/json");
        ASSERT_TRUE(res) << "request " << i;
        EXPECT_EQ(res->status, 401);  // answered (no sign-in), not cut
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

// Scripts and tests stop the server with SIGTERM and wait for it: it must end, and end
// cleanly, however soon after its start and whatever it has served. Both ways of failing were
// common here: a stop right after the bind left httplib listening for good, and the signal
// thread and the destructor joined the deadline watchdog at once.
TEST(DevServerHardeningTest, ASigtermEndsTheServerCleanlyAtAnyMoment) {
    for (int run = 0; run < 24; ++run) {
        DevServerProcess server;
        if (run % 3 == 1) usleep(50000);
        if (run % 3 == 2) {
            const int fd = Connect(server.port());
            ASSERT_GE(fd, 0);
            const std::string request = "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n";
            ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
            char answer[256];
            EXPECT_GT(read(fd, answer, sizeof answer), 0);
            close(fd);
            usleep(300000);  // past a watchdog scan or two
        }
        const int status = server.Terminate();
        ASSERT_NE(status, -1) << "run " << run << ": still running 2 s after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "run " << run << ": wait status " << status;
    }
}

TEST(DevServerHardeningTest, DevelopmentCallsNeedAJsonTypeAndTheirHeader) {
    DevServerProcess server;
    httplib::Client http("127.0.0.1", server.port());
    const std::string body = R"({"Path":"*","Mode":"5xx"})";
    struct Case {
        const char* contentType;
        bool devHeader;
        int status;
    } cases[] = {
        // What a web page can send without asking: a form, plain text.
        {"application/x-www-form-urlencoded", false, 403},
        {"text/plain", false, 403},
        {"text/plain", true, 403},
        {"application/json", false, 403},
        {"application/json; charset=utf-8", true, 200},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (c.devHeader) headers.emplace("X-Pebblewick-Dev", "1");
        auto res = http.Post("/Dev/Fault", headers, body, c.contentType);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status)
            << c.contentType << (c.devHeader ? " with" : " without") << " the header";
        // Only the admitted call switched the fault on.
        auto login = http.Post("/Client/LoginWithAndroidDeviceID", R"({"TitleId":"T","AndroidDeviceId":"d"})",
                               "application/json");
        ASSERT_TRUE(login);
        EXPECT_EQ(login->status == 503, c.status == 200) << c.contentType;
    }
}

TEST(DevServerHardeningTest, DeeplyNestedBodiesAreRefusedUnread) {
    DevServerProcess server;
    httplib::Client http("127.0.0.1", server.port());
    const std::string deep =
        R"({"TitleId":"T","AndroidDeviceId":"d","X":)" + std::string(100, '[') + std::string(100, ']') + "}";
    auto res = http.Post("/Client/LoginWithAndroidDeviceID", deep, "application/json");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("\"InvalidRequest\""), std::string::npos) << res->body;
    auto dev = http.Post("/Dev/Coupon", {{"X-Pebblewick-Dev", "1"}}, deep, "application/json");
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->status, 400);
}

TEST(DevServerHardeningTest, TheDatabaseFileIsTheOwnersOnly) {
    char tmpl[] = "/tmp/pw-devserver-db-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    namespace fs = std::filesystem;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // A new file, and one an earlier version left readable by everyone.
    std::ofstream(dir / "old.db").close();
    fs::permissions(dir / "old.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
    for (const char* name : {"new.db", "old.db"}) {
        const std::string path = (dir / name).string();
        DevServerProcess server({"--db", path});
        httplib::Client http("127.0.0.1", server.port());
        ASSERT_TRUE(http.Post("/Client/LoginWithAndroidDeviceID",
                              R"({"TitleId":"T","AndroidDeviceId":"d","CreateAccount":true})",
                              "application/json"));
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, ownerOnly) << name;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
