// The error log, promo codes, and the game carrying on through every fault of the backend.
#include <chrono>

#include "online/OnlineFixture.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

using nlohmann::json;

// The fixture signs in through a controller that is created after the base fixture and destroyed
// before it. The log tests fill a static in-memory list, store it under "Log File" in the player's
// data and read it back; they call ResetForTests where earlier entries would spoil a count. The
// promo test plants coupons on the dev server and measures gems and explosions. The last test
// saves under one fault after another while it pumps the client and updates the controller as a
// game loop would. The text-size test needs no connection.
class ConnectedTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        controller_ = std::make_unique<PlayfabIntegrationController>();
        Await(controller_->StartAndConnect());
        ASSERT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
    }
    void TearDown() override {
        controller_.reset();
        OnlineTest::TearDown();
    }
    std::unique_ptr<PlayfabIntegrationController> controller_;
};

// Type and StackTrace keep their defaults, as the tests that use these entries compare just
// messages and counts.
LogModel Entry(const std::string& message) {
    LogModel m;
    m.Message = message;
    m.LogTypeName = "Error";
    m.Date = std::chrono::system_clock::now();
    return m;
}

TEST_F(ConnectedTest, LogRecordsOnlyErrorsWarningsAndExceptions) {
    // Entries left by the sign-in or an earlier test would shift the indexes checked below.
    PlayFabLogging::ResetForTests();
    PlayFabLogging::SaveToLocalLog("info", "", pw::LogKind::Log);
    PlayFabLogging::SaveToLocalLog("assert", "", pw::LogKind::Assert);
    PlayFabLogging::SaveToLocalLog("error", "at main", pw::LogKind::Error);
    PlayFabLogging::SaveToLocalLog("warning", "", pw::LogKind::Warning);
    PlayFabLogging::SaveToLocalLog("exception", "", pw::LogKind::Exception);
    const auto& logs = PlayFabLogging::GetLogs();
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0].LogTypeName, "Error");
    EXPECT_EQ(logs[0].StackTrace, "at main");
    EXPECT_EQ(logs[1].LogTypeName, "Warning");
    EXPECT_EQ(logs[2].LogTypeName, "Exception");

    // The sign-in's secrets never reach the list, even when a message carries them.
    std::string ticket;
    {
        // The dev server's tickets start with the PlayFab id.
        const std::string id = PlayFabLogin::GetPlayfabId();
        // Signing the same device in again yields a real ticket to search for.
        const auto login = Await(pw::net::PlayFabApi::Instance().LoginWithAndroidDeviceID(
            {Client().TitleId(), device_, true, std::nullopt, std::nullopt}));
        ticket = login.value.SessionTicket;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        ASSERT_EQ(ticket.rfind(id, 0), 0u);
    }
    PlayFabLogging::SaveToLocalLog("request failed with ticket " + ticket, "", pw::LogKind::Error);
    // The ticket is removed from the message but the entry itself stays, which the count after the
    // round trip relies on.
    EXPECT_EQ(PlayFabLogging::GetLogs().back().Message.find(ticket), std::string::npos);

    // The upload round trip.
    ASSERT_TRUE(Await(PlayFabLogging::SaveLog()));
    const auto back = PlayFabLogging::FromText(BackendData()["Log File"]["Value"], nullptr);
    ASSERT_TRUE(back.has_value());
    // Three entries from the first part and the one that carried the ticket.
    EXPECT_EQ(back->size(), 4u);
    EXPECT_EQ((*back)[2].Message, "exception");
    EXPECT_EQ((*back)[2].Type, pw::LogKind::Exception);
}

TEST_F(ConnectedTest, StoredLogOfMoreThan25EntriesIsEmptiedAtStart) {
    for (const std::size_t stored : {std::size_t{25}, std::size_t{26}}) {
        std::vector<LogModel> list;
        for (std::size_t i = 0; i < stored; ++i) list.push_back(Entry("old " + std::to_string(i)));
        ASSERT_TRUE(
            Await(PlayFabPlayerData::SetPlayerTitleData({{"Log File", PlayFabLogging::ToText(list)}})));
        PlayFabLogging::ResetForTests();
        ASSERT_TRUE(Await(PlayFabLogging::LoadExistingLogFiles()));
        EXPECT_EQ(PlayFabLogging::GetLogs().size(), stored == 25 ? 25u : 0u) << stored;
    }
    // Nothing stored: whatever was collected before the start is dropped.
    ASSERT_TRUE(Await(PlayFabPlayerData::DeletePlayerTitleData({"Log File"})));
    PlayFabLogging::SaveToLocalLog("early", "", pw::LogKind::Error);
    ASSERT_TRUE(Await(PlayFabLogging::LoadExistingLogFiles()));
    EXPECT_TRUE(PlayFabLogging::GetLogs().empty());

    // An unreadable stored list ends the start-up connection, which then counts as failed.
    ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"Log File", std::string("[broken")}})));
    EXPECT_FALSE(ErrorOf(PlayFabLogging::LoadExistingLogFiles()).empty());
    EXPECT_EQ(Await(controller_->StartAndConnect()), PlayfabConnectionStateEnum::ConnectionFailed);
}

TEST(LogTextTest, UploadIsCutToTheNewestEntriesThatFit) {
    std::vector<LogModel> logs;
    for (int i = 0; i < 400; ++i)
        logs.push_back(Entry("entry " + std::to_string(i) + " " + std::string(1000, 'x')));
    const std::string text = PlayFabLogging::ToText(logs);
    EXPECT_LE(text.size(), PlayFabLogging::kMaxUploadBytes);
    const auto back = PlayFabLogging::FromText(text, nullptr);
    ASSERT_TRUE(back.has_value());
    EXPECT_GT(back->size(), 200u);
    EXPECT_LT(back->size(), 400u);
    EXPECT_EQ(back->back().Message, logs.back().Message);
    EXPECT_EQ(back->front().Message, logs[400 - back->size()].Message);
    // A small list goes whole.
    logs.resize(3);
    EXPECT_EQ(PlayFabLogging::FromText(PlayFabLogging::ToText(logs), nullptr)->size(), 3u);
}

TEST_F(ConnectedTest, PromoCodesGrantGemsPerItemAndExplodeForEach) {
    int explosions = 0;
    PromoCodeRedemption::PlayGemExplosionHook() = [&] { ++explosions; };
    Dev("Coupon", {{"Code", "TWICE"}, {"Items", {"promo1mil", "promo1mil"}}});
    Dev("Coupon", {{"Code", "HAT"}, {"Items", {"hat"}}});
    Dev("Coupon", {{"Code", "BIG"}, {"Items", {"promo5mil", "promo10mil"}}});
    const double before = SaveGameController::GetCurrentGems();

    EXPECT_TRUE(Await(PromoCodeRedemption::ValidatePromoCode("TWICE")));
    EXPECT_EQ(SaveGameController::GetCurrentGems() - before, 2000000);
    EXPECT_EQ(explosions, 2);
    EXPECT_TRUE(Await(PromoCodeRedemption::ValidatePromoCode("HAT")));
    EXPECT_EQ(SaveGameController::GetCurrentGems() - before, 2000000);
    EXPECT_EQ(explosions, 3);
    EXPECT_TRUE(Await(PromoCodeRedemption::ValidatePromoCode("BIG")));
    EXPECT_EQ(SaveGameController::GetCurrentGems() - before, 17000000);

    // Refused: used up, unknown, empty (sent as typed).
    for (const char* code : {"TWICE", "NOPE", ""})
        EXPECT_FALSE(Await(PromoCodeRedemption::ValidatePromoCode(code))) << code;
    EXPECT_EQ(SaveGameController::GetCurrentGems() - before, 17000000);
    EXPECT_EQ(Requests("/Client/RedeemCoupon"), 6);
}

// Every fault of the backend: saves go on, the local save stays whole and readable, and no
// frame waits on the network.
TEST_F(ConnectedTest, EveryFaultLeavesTheGameRunningAndTheLocalSaveIntact) {
    auto config = Config();
    config.totalTimeoutSeconds = 1;
    Client().Configure(config);
    SaveGameController::Hooks().saveCloudSave = [] {
        PlayfabCloudSave::SaveCloudSave(*SaveGameController::GetSaveFile());
    };
    for (const char* mode : {"refuse", "hang", "5xx", "garbage", "error-as-success", "throttle", "expire"}) {
        Dev("Fault", {{"Path", "*"}, {"Mode", mode}, {"Seconds", mode == std::string("hang") ? 20.0 : 0.2}});
        SaveGameController::GetSaveFile()->CurrentCash += 10;
        const double cash = SaveGameController::GetCurrentCash();
        ASSERT_TRUE(SaveGameController::SaveGame()) << mode;

        double longest = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            Client().Pump();
            controller_->Update(0.016f);
            longest = std::max(
                longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            usleep(2000);
        }
        EXPECT_LT(longest, 0.05) << mode;

        SaveFileModel onDisk;
        std::string error;
        ASSERT_TRUE(SaveGameController::ReadLocalRecord(&onDisk, &error)) << mode << ": " << error;
        EXPECT_EQ(onDisk.CurrentCash, cash) << mode;
        Dev("Fault", {{"Path", "*"}, {"Mode", "none"}});
    }
    // Once the faults are gone, the next save reaches the slot again (after a new sign-in
    // for the expired ticket).
    Client().Configure(Config());
    PumpFor(0.3);
    if (!PlayFabLogin::IsConnectedToPlayfab()) Await(PlayFabLogin::Login());
    controller_->Update(0.016f);
    PumpFor(0.3);
    SaveGameController::GetSaveFile()->CurrentCash = 4242;
    ASSERT_TRUE(SaveGameController::SaveGame());
    PumpFor(1.0);
    const auto slot = JsonTextForm::Deserialize(BackendData()["Save One"]["Value"].get<std::string>());
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(slot->CurrentCash, 4242);
}

}  // namespace
}  // namespace game::testing
