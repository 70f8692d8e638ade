// The sign-in's end: a ticket the backend refused is not sent again, and the device logs in
// anew before the expiry the backend stated. Against the dev server over HTTP, with the
// client's clock moved by the test.
#include "online/OnlineFixture.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

// Sign-ins last ten minutes on this server.
class SessionExpiryTest : public OnlineTest {
protected:
    SessionExpiryTest() : OnlineTest({"--write-window", "0.001", "--token-seconds", "600"}) {}
    void SetUp() override {
        OnlineTest::SetUp();
        Client().SetClock([this] { return now_; });
    }
    void TearDown() override {
        Client().SetClock(nullptr);
        OnlineTest::TearDown();
    }
    double now_ = 1000;
};

TEST_F(SessionExpiryTest, ARefusedTicketIsNotSentAgain) {
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"A", std::string("1")}})));
    const int reads = Requests("/Client/GetUserData");
    const int writes = Requests("/Client/UpdateUserData");

    // The backend ends the ticket; that answer is the last one it gets with it.
    Dev("Fault", {{"Path", "/Client/GetUserData"}, {"Mode", "expire"}, {"Count", 1}});
    EXPECT_FALSE(Await(PlayFabPlayerData::GetPlayerTitleRecords({"A"})).has_value());
    EXPECT_FALSE(Await(PlayFabPlayerData::GetPlayerTitleRecords({"A"})).has_value());
    EXPECT_FALSE(Await(PlayFabPlayerData::SetPlayerTitleData({{"A", std::string("2")}})));
    EXPECT_EQ(Requests("/Client/GetUserData"), reads + 1);
    EXPECT_EQ(Requests("/Client/UpdateUserData"), writes);
    EXPECT_TRUE(PlayFabLogin::TakeReloginRequest());

    // A new login brings a ticket that works.
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    EXPECT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"A", std::string("3")}})));
    EXPECT_EQ(BackendData()["A"]["Value"], "3");
}

TEST_F(SessionExpiryTest, TheDeviceLogsInAgainBeforeTheStatedExpiry) {
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    ASSERT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
    EXPECT_EQ(Requests("/Client/LoginWithAndroidDeviceID"), 1);
    // Moves the clock on, runs one frame and its answers; the device logins made so far.
    auto loginsAfter = [&](double seconds) {
        now_ += seconds;
        controller.Update(0.016f);
        PumpFor(0.2);
        return Requests("/Client/LoginWithAndroidDeviceID");
    };

    // Ten minutes of life: the re-login comes one minute before the end, once; the play-time
    // period (hours) has nothing to do with it.
    EXPECT_EQ(loginsAfter(500), 1);
    EXPECT_EQ(loginsAfter(45), 2);
    EXPECT_EQ(loginsAfter(0), 2);

    // The new sign-in plans its own: a failed re-login is tried again a minute later.
    Dev("Fault", {{"Path", "/Client/LoginWithAndroidDeviceID"}, {"Mode", "5xx"}, {"Count", 1}});
    EXPECT_EQ(loginsAfter(545), 3);
    EXPECT_EQ(loginsAfter(61), 4);
    EXPECT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"A", std::string("1")}})));
}

}  // namespace
}  // namespace game::testing
