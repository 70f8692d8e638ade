// E-mail login and account creation when the backend fails half-way: a device link that
// fails, an accountCreated key that is not written, a silent re-login that lands in another
// account. Against the dev server over HTTP.
#include "online/OnlineErrors.h"
#include "online/OnlineFixture.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

using nlohmann::json;

int gLinked = 0;
void CountLinked() {
    ++gLinked;
}

class AccountLoginTest : public OnlineTest {
protected:
    // A new run of the same device: online state gone, preferences kept.
    void Restart() {
        Client().CancelAll();
        ResetOnline();
    }

    // Device A creates the e-mail account; returns its PlayFab id.
    std::string CreateEmailAccount() {
        PlayfabIntegrationController controller;
        Await(controller.StartAndConnect());
        EXPECT_TRUE(Await(PlayFabLogin::CreateMasterAccount("", kEmail, kPassword)));
        return PlayFabLogin::GetPlayfabId();
    }

    static constexpr const char* kEmail = "player@example.com";
    static constexpr const char* kPassword = "secret12";
};

TEST_F(AccountLoginTest, ALinkFailureIsReportedAndTheDeviceCanLogInAgain) {
    const std::string emailAccount = CreateEmailAccount();

    // One failed link is tried again within the same login.
    SwitchDevice("device-B");
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    Dev("Fault", {{"Path", "/Client/LinkAndroidDeviceID"}, {"Mode", "5xx"}, {"Count", 1}});
    EXPECT_TRUE(Await(PlayFabLogin::LoginMasterAccount(kEmail, kPassword)));
    Restart();
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), emailAccount) << "the next start left the e-mail account";

    // A link that keeps failing: the login fails with the link as its reason, and the device
    // is back in its own account, with the account buttons, now and at the next start.
    SwitchDevice("device-C");
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    const std::string ownAccount = PlayFabLogin::GetPlayfabId();
    SaveGameController::SetCloudSavename(std::string("Save Two"));
    Dev("Fault", {{"Path", "/Client/LinkAndroidDeviceID"}, {"Mode", "5xx"}, {"Count", 2}});
    EXPECT_FALSE(Await(PlayFabLogin::LoginMasterAccount(kEmail, kPassword)));
    EXPECT_EQ(PlayFabLogin::GetLastFailure(), PlayFabLogin::Failure::Link);
    EXPECT_EQ(ReadableBackendError(PlayFabLogin::GetLastError()),
              "The server is not available, try again later");
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), ownAccount);
    EXPECT_FALSE(PlayFabLogin::IsAccountCreated());
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save Two"));
    Restart();
    Await(controller.StartAndConnect());
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), ownAccount);
    EXPECT_FALSE(PlayFabLogin::IsAccountCreated());

    // Trying again once the backend is well links the device for good.
    EXPECT_TRUE(Await(PlayFabLogin::LoginMasterAccount(kEmail, kPassword)));
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
    Restart();
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), emailAccount);
}

TEST_F(AccountLoginTest, TheAccountButtonsFollowTheSignedInAccount) {
    // A device that once believed it had an e-mail account but signs into one without it (a
    // login whose link failed before this was mended) is offered login and creation again.
    pw::Preferences::SetInt(PlayFabLogin::accountCreated, 1);
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    EXPECT_FALSE(PlayFabLogin::IsAccountCreated());

    // An unanswered check keeps what the device knew.
    pw::Preferences::SetInt(PlayFabLogin::accountCreated, 1);
    Dev("Fault", {{"Path", "/Client/GetUserData"}, {"Mode", "5xx"}, {"Count", 1}});
    EXPECT_TRUE(Await(PlayFabLogin::IsLoggedIntoPlayfabAccount()));
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
}

TEST_F(AccountLoginTest, AnUnwrittenAccountCreatedKeyIsWrittenAtTheNextStart) {
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    Dev("Fault", {{"Path", "/Client/UpdateUserData"}, {"Mode", "5xx"}, {"Count", 1}});
    ASSERT_TRUE(Await(PlayFabLogin::CreateMasterAccount("", kEmail, kPassword)));
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
    EXPECT_FALSE(BackendData().contains(PlayFabLogin::accountCreated));

    Restart();
    Await(controller.StartAndConnect());
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
    EXPECT_EQ(BackendData()[PlayFabLogin::accountCreated]["Value"], "true");

    // So another device that logs in by e-mail is not offered the creation again.
    SwitchDevice("device-B");
    Await(controller.StartAndConnect());
    ASSERT_TRUE(Await(PlayFabLogin::LoginMasterAccount(kEmail, kPassword)));
    Restart();
    Await(controller.StartAndConnect());
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
}

TEST_F(AccountLoginTest, AReloginIntoAnotherAccountReloadsTheCacheAndSaysSo) {
    const std::string emailAccount = CreateEmailAccount();
    SwitchDevice("device-B");
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    const std::string ownAccount = PlayFabLogin::GetPlayfabId();
    SaveGameController::SetCloudSavename(std::string("Save One"));

    // Meanwhile another run of this device linked it to the e-mail account (straight through
    // the backend calls, as that run would).
    auto& api = pw::net::PlayFabApi::Instance();
    ASSERT_TRUE(Await(api.LoginWithEmailAddress({Client().TitleId(), kEmail, kPassword})).ok);
    ASSERT_TRUE(Await(api.LinkAndroidDeviceID({"device-B", true, std::nullopt, std::nullopt})).ok);

    gLinked = 0;
    EventsController::SubscribeAccountLinked(BoilerPlateStandardEvents(&CountLinked));
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    EXPECT_NE(emailAccount, ownAccount);
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), emailAccount);
    EXPECT_EQ(gLinked, 1) << "the cloud saves of the old account were kept";
    EXPECT_TRUE(PlayFabLogin::TakeAccountSwitched());
    EXPECT_FALSE(PlayFabLogin::TakeAccountSwitched());
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>(""));

    // A re-login into the same account changes nothing.
    ASSERT_TRUE(Await(PlayFabLogin::Login()));
    EXPECT_EQ(gLinked, 1);
    EXPECT_FALSE(PlayFabLogin::TakeAccountSwitched());
}

}  // namespace
}  // namespace game::testing
