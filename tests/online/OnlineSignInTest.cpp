// Start-up connection, device and e-mail logins, account creation and the offline rules,
// against the dev server over HTTP.
#include "online/OnlineErrors.h"
#include "online/OnlineFixture.h"
#include "online/PlayFabFiles.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

using nlohmann::json;

// The subscription takes a plain function, which can't capture anything, so the count lives at
// namespace scope. It outlives a single test and has to be zeroed before the handler is
// subscribed.
int gLinked = 0;
void CountLinked() {
    ++gLinked;
}

class SignInTest : public OnlineTest {};

// A refused connection ends StartAndConnect with ConnectionFailed rather than an exception, and it
// leaves the retry countdown at firstRetrySeconds.
TEST_F(SignInTest, FirstStartWithoutNetworkPlaysOfflineAndRetriesLater) {
    auto config = Config();
    config.backendUrl = "http://127.0.0.1:1";  // nothing listens there
    Client().Configure(config);
    PlayfabIntegrationController controller;
    controller.firstRetrySeconds = 5;
    EXPECT_EQ(Await(controller.StartAndConnect()), PlayfabConnectionStateEnum::ConnectionFailed);
    EXPECT_FALSE(PlayFabLogin::IsConnectedToPlayfab());
    EXPECT_FLOAT_EQ(controller.RetryIn(), 5.f);

    // Every operation that needs a sign-in fails at once, without a request.
    SaveFileModel record;
    // ErrorOf runs while the list is being built: it pumps one task to its end before the next
    // starts, so these calls finish before the working address is restored. An empty string in the
    // second field would mean that the operation succeeded.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"link", ErrorOf(PlayFabLogin::LinkToAndroidDeviceID())},
        {"e-mail login", ErrorOf(PlayFabLogin::LoginMasterAccount("a@b.c", "secret1"))},
        {"create", ErrorOf(PlayFabLogin::CreateMasterAccount("", "a@b.c", "secret1"))},
        {"recovery", ErrorOf(PlayFabLogin::SendForgotPasswordEmail("a@b.c"))},
        {"account check", ErrorOf(PlayFabLogin::IsLoggedIntoPlayfabAccount())},
        {"set data", ErrorOf(PlayFabPlayerData::SetPlayerTitleData({{"A", std::string("1")}}))},
        {"get data", ErrorOf(PlayFabPlayerData::GetPlayerTitleData({"A"}))},
        {"delete data", ErrorOf(PlayFabPlayerData::DeletePlayerTitleData({"A"}))},
        {"log upload", ErrorOf(PlayFabLogging::SaveLog())},
        {"cloud write", ErrorOf(PlayfabCloudSave::SaveCloudData())},
        {"slot delete", ErrorOf(PlayfabCloudSave::DeleteSaveFile("Save One"))},
        {"default", ErrorOf(PlayfabCloudSave::ChangeDefaultFile(record))},
        {"file save", ErrorOf(PlayFabFiles::SaveFile(record, "f"))},
        {"file load", ErrorOf(PlayFabFiles::LoadFile("f"))},
    };
    for (const auto& [what, error] : failures) EXPECT_EQ(error, kNotConnectedToPlayfab) << what;

    // The background upload of a save ends quietly; the local save is written as always.
    EXPECT_TRUE(SaveGameController::SaveGame());

    // The network comes back: the next attempt, after the pause, connects.
    Client().Configure(Config());
    // Four updates of 1 s leave 1 s of the 5 s pause, so no attempt may be running yet. The step
    // of 1.5 s passes the end and starts one.
    for (int i = 0; i < 4; ++i) controller.Update(1.f);
    EXPECT_FALSE(controller.IsConnecting());
    controller.Update(1.5f);
    EXPECT_TRUE(controller.IsConnecting());
    // Update starts the login without handing back a task to await, so the client is pumped for a
    // fixed time to let the answer arrive.
    PumpFor(0.5);
    EXPECT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
}

TEST_F(SignInTest, DeviceLoginCreatesTheAccountAndReloginsEveryPeriod) {
    PlayfabIntegrationController controller;
    EXPECT_EQ(Await(controller.StartAndConnect()),
              PlayfabConnectionStateEnum::ConnectedNoDefaultFileSelected);
    EXPECT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
    EXPECT_FALSE(PlayFabLogin::GetPlayfabId().empty());
    EXPECT_EQ(PlayFabLogin::GetEntityType(), "title_player_account");
    EXPECT_FALSE(Await(PlayFabLogin::IsLoggedIntoPlayfabAccount()));
    EXPECT_FALSE(PlayFabLogin::IsAccountCreated());
    EXPECT_EQ(Requests("/Client/LoginWithAndroidDeviceID"), 1);

    // 36001 seconds of frames: exactly one more silent login.
    for (int i = 0; i < 36001; ++i) controller.Update(1.f);
    PumpFor(0.3);
    EXPECT_EQ(Requests("/Client/LoginWithAndroidDeviceID"), 2);

    // A lost sign-in asks for a new login at the next frame.
    Dev("Fault", {{"Path", "/Client/GetUserData"}, {"Mode", "expire"}, {"Count", 1}});
    Await(PlayFabPlayerData::GetPlayerTitleData({"A"}));
    controller.Update(0.016f);
    PumpFor(0.3);
    EXPECT_EQ(Requests("/Client/LoginWithAndroidDeviceID"), 3);
    EXPECT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"A", std::string("1")}})));
}

TEST_F(SignInTest, AccountCreationThenEmailLoginMovesTheOtherDevice) {
    PlayfabIntegrationController controllerA;
    Await(controllerA.StartAndConnect());
    const std::string accountA = PlayFabLogin::GetPlayfabId();
    ASSERT_TRUE(Await(PlayfabCloudSave::UpSertSaveFile(*SaveGameController::GetSaveFile())));
    // A blank user name becomes the PlayFab id.
    ASSERT_TRUE(Await(PlayFabLogin::CreateMasterAccount("   ", "player@example.com", "secret12")));
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
    EXPECT_TRUE(Await(PlayFabLogin::IsLoggedIntoPlayfabAccount()));
    EXPECT_EQ(BackendData()["accountCreated"]["Value"], "true");

    // The address is taken now; the refusal reads as such.
    SwitchDevice("device-B");
    PlayfabIntegrationController controllerB;
    Await(controllerB.StartAndConnect());
    EXPECT_NE(PlayFabLogin::GetPlayfabId(), accountA);
    EXPECT_FALSE(Await(PlayFabLogin::CreateMasterAccount("other", "player@example.com", "secret12")));
    EXPECT_EQ(ReadableBackendError(PlayFabLogin::GetLastError()),
              "This email is already used by another account");
    EXPECT_FALSE(Await(PlayFabLogin::LoginMasterAccount("player@example.com", "wrong-password")));
    EXPECT_EQ(ReadableBackendError(PlayFabLogin::GetLastError()), "Wrong email or password");

    SaveGameController::SetCloudSavename(std::string("Save Two"));
    gLinked = 0;
    EventsController::SubscribeAccountLinked(BoilerPlateStandardEvents(&CountLinked));
    ASSERT_TRUE(Await(PlayFabLogin::LoginMasterAccount("player@example.com", "secret12")));
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), accountA);
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>(""));
    EXPECT_EQ(gLinked, 1);
    PumpFor(0.3);  // AccountLinked reloads the cache from the e-mail account
    EXPECT_TRUE(PlayfabCloudSave::LoadCloudSaveOne().has_value());

    // From the next start on, this device's silent login lands in the e-mail account.
    SwitchDevice("device-B");
    EXPECT_TRUE(Await(PlayFabLogin::Login()));
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), accountA);
}

TEST_F(SignInTest, RecoveryMailIsRecordedForKnownAddressesOnly) {
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    ASSERT_TRUE(Await(PlayFabLogin::CreateMasterAccount("someone", "someone@example.com", "secret12")));
    EXPECT_TRUE(Await(PlayFabLogin::SendForgotPasswordEmail("someone@example.com")));
    // An unknown address gives false, not an exception. The server's list below shows that this
    // request left no mail behind.
    EXPECT_FALSE(Await(PlayFabLogin::SendForgotPasswordEmail("nobody@example.com")));
    const json mails = Dev("RecoveryMails", json::object())["Mails"];
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["Email"], "someone@example.com");
}

TEST_F(SignInTest, EntityFilesRoundTrip) {
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    SaveFileModel record;
    record.CurrentCash = 12345;
    record.TotalTimePlayed = 99;
    ASSERT_TRUE(Await(PlayFabFiles::SaveFile(record, "backup.json")));
    const SaveFileModel back = Await(PlayFabFiles::LoadFile("backup.json"));
    EXPECT_EQ(back.CurrentCash, 12345);
    EXPECT_EQ(back.TotalTimePlayed, 99);
    // A file that doesn't exist loads as a default record and not as an error, so a caller can't
    // tell it from a new game by the result alone.
    EXPECT_EQ(Await(PlayFabFiles::LoadFile("missing.json")).CurrentCash, SaveFileModel().CurrentCash);
    EXPECT_TRUE(Await(PlayFabFiles::DeleteFiles({"backup.json"})));
    // The second delete finds nothing to remove and reports that with false.
    EXPECT_FALSE(Await(PlayFabFiles::DeleteFiles({"backup.json"})));
    // The file is already deleted, and without the fault this load would return a default record
    // as above. The exception therefore comes from the server error, which must not be mistaken
    // for a missing file.
    Dev("Fault", {{"Path", "/File/GetFiles"}, {"Mode", "5xx"}, {"Count", 1}});
    EXPECT_EQ(ErrorOf(PlayFabFiles::LoadFile("backup.json")), PlayFabFiles::kLoadFailed);
}

}  // namespace
}  // namespace game::testing
