// The account and cloud-save screens in a headless engine, driven by widget name, against the
// dev server; and the formats and form checks they use.
#include "balance/NumberCache.h"
#include "online/AccountScreens.h"
#include "online/OnlineFixture.h"
#include "online/OnlineLayouts.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FindWidget.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "widgets/BoilerPlateTextController.h"

namespace game::testing {
namespace {

using Texts = BoilerPlateTextController;

// The first two tests call the label, play-time and form-check functions directly. The others use
// a fixture that loads a scene holding just a canvas and takes the account panel from the scene's
// pool. A test that wants the connected rows signs in before it opens the panel. Taps and text
// then go in through the engine, frames run so that the screens can react, and the outcome is read
// back from the scene by widget name or from the backend's stored data.
TEST(AccountScreenFormatsTest, PlayTimeAndSlotLabels) {
    EXPECT_EQ(FormatSlotPlayTime(0), "00:00:00:00");
    // The fields are days, hours, minutes and seconds: 93784 seconds is one day, two hours, three
    // minutes and four seconds.
    EXPECT_EQ(FormatSlotPlayTime(86400 + 2 * 3600 + 3 * 60 + 4), "01:02:03:04");
    // The day field grows past two digits, and 59.9 seconds is cut to 59; rounding would carry
    // into the minutes.
    EXPECT_EQ(FormatSlotPlayTime(100 * 86400.0 + 59.9), "100:00:00:59");

    SaveFileModel r;
    r.CloudSaveName = "Save Two";
    r.TotalTimePlayed = 7200;
    // Two hours in the game's two-decimal number format.
    const std::string label = "Save Two " + NumberCache::GetTwoDecimalNumberFormat(2.0) + "H";
    // The second argument names the default slot. The highlight appears just when it equals the
    // record's own slot name, and the highlighted text ends in a space after the closing tag.
    EXPECT_EQ(CloudSaveOption::Label(r, std::string("Save One")), label);
    EXPECT_EQ(CloudSaveOption::Label(r, std::string("Save Two")), "<color=orange>" + label + "</color> ");
    EXPECT_EQ(CloudSaveOption::Label(r, std::nullopt), label);
}

TEST(AccountScreenFormatsTest, FormChecksInOrder) {
    struct Case {
        const char* username;
        const char* email;
        const char* password;
        std::optional<std::string_view> login;  // nullopt: passes
        std::optional<std::string_view> create;
    } cases[] = {
        {"", "", "abc", Texts::ValidationNullEmailText, Texts::ValidationNullEmailText},  // e-mail first
        {"", "a@b.c", "  ", Texts::ValidationNullPasswordText, Texts::ValidationNullPasswordText},
        {"", "a@b.c", "12345", Texts::ValidationPasswordLength, Texts::ValidationPasswordLength},
        {"ab", "a@b.c", "123456", std::nullopt, Texts::UsernameLength},
        {"ab", "a@b.c", "12345", Texts::ValidationPasswordLength, Texts::UsernameLength},
        {"", "a@b.c", "123456", std::nullopt, std::nullopt},  // no user name: the PlayFab id is used
        {"abc", "a@b.c", "123456", std::nullopt, std::nullopt},
        {"", "a@b.c", "pässwö", std::nullopt, std::nullopt},  // six characters, more bytes
    };
    for (const auto& c : cases) {
        const auto login = ValidateLogin(c.email, c.password);
        const auto create = ValidateCreateAccount(c.username, c.email, c.password);
        EXPECT_EQ(login.has_value(), c.login.has_value()) << c.username << "/" << c.password;
        if (login && c.login) {
            EXPECT_EQ(*login, *c.login);
        }
        EXPECT_EQ(create.has_value(), c.create.has_value()) << c.username << "/" << c.password;
        if (create && c.create) {
            EXPECT_EQ(*create, *c.create);
        }
    }
}

class AccountScreensTest : public OnlineTest {
protected:
    // At this step 15 frames are half a second of engine time, however little real time they take.
    static constexpr float kFrame = 1.f / 30.f;

    void SetUp() override {
        OnlineTest::SetUp();
        // The builder fills scene_ and canvas_, so it must be registered before the load, and both
        // pointers are good only until the scene is unloaded.
        engine_.scenes().RegisterScene("AccountTest", [this](pw::Scene& s) {
            scene_ = &s;
            canvas_ = pw::ui::CreateCanvas(s, "Canvas");
        });
        engine_.scenes().LoadScene("AccountTest");
        Frames(2);
    }
    void TearDown() override {
        // The scene goes first, while the controller and the base fixture that its widgets may use
        // still exist.
        engine_.scenes().UnloadAll();
        controller_.reset();
        OnlineTest::TearDown();
    }

    // A failed ASSERT here marks the test as failed but returns just from this helper; the test
    // body goes on.
    void Connect() {
        controller_ = std::make_unique<PlayfabIntegrationController>();
        Await(controller_->StartAndConnect());
        ASSERT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
    }

    // Frames of the engine with the backend client pumped in each, as the game loop does.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Pumping comes before the frame, so that whatever the client delivers can show in the
            // same round.
            Client().Pump();
            engine_.Frame(kFrame);
        }
    }
    // The limit is real time, not engine time, because the dev server answers in real time.
    // Running out of it is silent, so the caller has to check the outcome itself.
    void FramesUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frames(1);
            usleep(1000);
        }
    }
    void OpenPanel() {
        scene_->pool().TakeUnder(AccountPanelTemplate(), &canvas_->safeArea()->transform());
        Frames(15);
    }
    // The frames run whether or not the tap was taken, so a screen change it started has half a
    // second to play out.
    bool Tap(std::string_view name) {
        const bool taken = pw::ui::TapWidget(engine_, *scene_, name);
        Frames(15);
        return taken;
    }
    // The tap gives the field the focus that the dispatched text needs. Text is added to what the
    // field already holds.
    void Type(std::string_view field, const char* text) {
        ASSERT_TRUE(Tap(field)) << field;
        engine_.DispatchText(text);
    }
    bool Visible(std::string_view name) { return static_cast<bool>(pw::ui::FindWidget(*scene_, name)); }
    std::string TextOf(std::string_view name) {
        pw::GameObject* object = scene_->Find(name);
        // A missing widget or label yields a readable text in parentheses, so the comparison fails
        // with its cause instead of crashing.
        if (!object) return "(no " + std::string(name) + ")";
        auto* label = object->GetComponentInChildren<pw::Label>(true);
        return label ? label->text() : "(no label)";
    }

    pw::Engine engine_;
    pw::Scene* scene_ = nullptr;
    pw::Canvas* canvas_ = nullptr;
    std::unique_ptr<PlayfabIntegrationController> controller_;
};

TEST_F(AccountScreensTest, OfflinePanelOffersOnlyPromoCodeAndClose) {
    OpenPanel();
    EXPECT_EQ(TextOf("PlayfabIdField"), Texts::NotLoggedIntoPlayfabText);
    for (const char* hidden : {"CreateAccountButton", "LoginButton", "ForgotPasswordButton",
                               "CloudSaveOneButton", "CloudSaveTwoButton", "CloudSaveThreeButton"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_TRUE(Visible("PromoCodeButton"));
    ASSERT_TRUE(Tap("CloseAccountPanelButton"));
    Frames(30);
    EXPECT_FALSE(Visible("PromoCodeButton"));
    // A reused panel starts clean: its rows are back for a connected opening.
    Connect();
    OpenPanel();
    EXPECT_TRUE(Visible("CloudSaveOneButton"));
    EXPECT_TRUE(Visible("LoginButton"));
}

TEST_F(AccountScreensTest, ConnectedPanelShowsIdSlotsDefaultAndUnreadable) {
    Connect();
    SaveGameController::GetSaveFile()->TotalTimePlayed = 7200;
    SaveGameController::SetCloudSavename(std::string("Save Two"));
    ASSERT_TRUE(Await(PlayfabCloudSave::UpSertSaveFile(*SaveGameController::GetSaveFile())));
    ASSERT_TRUE(Await(PlayfabCloudSave::ChangeDefaultFile(*SaveGameController::GetSaveFile())));
    ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"Save Three", std::string("{broken")}})));
    PlayfabCloudSave::SetCloudSaveFiles(Await(PlayfabCloudSave::StartCloudSave()).value());

    OpenPanel();
    EXPECT_EQ(TextOf("PlayfabIdField"), "Playfab ID: " + PlayFabLogin::GetPlayfabId());
    EXPECT_EQ(TextOf("CloudSaveOneButton"), Texts::NewGameText);
    EXPECT_EQ(TextOf("CloudSaveTwoButton"),
              "<color=orange>Save Two " + NumberCache::GetTwoDecimalNumberFormat(2.0) + "H</color> ");
    EXPECT_EQ(TextOf("CloudSaveThreeButton"), "Save Three (cannot be read)");
    auto toggle = [&](const char* name) { return scene_->Find(name)->GetComponent<pw::Toggle>()->isOn(); };
    EXPECT_TRUE(toggle("CloudSaveTwoDefault"));
    EXPECT_FALSE(toggle("CloudSaveOneDefault"));

    // The details compare the slot with the running game; equal play times recommend the cloud.
    ASSERT_TRUE(Tap("CloudSaveTwoButton"));
    EXPECT_EQ(TextOf("CloudTime"), "00:02:00:00");
    EXPECT_EQ(TextOf("LocalTime"), "00:02:00:00");
    EXPECT_TRUE(Visible("CloudRecommended"));
    EXPECT_FALSE(Visible("LocalRecommended"));

    // Deleting the slot closes the details and the panel and frees the slot.
    ASSERT_TRUE(Tap("DeleteCloudSaveButton"));
    ASSERT_TRUE(Tap("ConfirmDeleteButton"));
    FramesUntil([&] { return !Visible("CloudSaveOneButton"); });
    Frames(30);
    EXPECT_FALSE(Visible("CloudSaveTwoButton"));
    EXPECT_FALSE(Visible("CloseDetailsButton"));
    const auto data = BackendData();
    EXPECT_FALSE(data.contains("Save Two"));
    EXPECT_FALSE(data.contains("DefaultSaveFile"));
}

TEST_F(AccountScreensTest, LoginFormChecksThenShowsTheBackendsReason) {
    Connect();
    OpenPanel();
    ASSERT_TRUE(Tap("LoginButton"));
    Type("LoginEmail", "player@example.com");
    Type("LoginPassword", "12345");
    ASSERT_TRUE(Tap("LoginSubmitButton"));
    EXPECT_EQ(TextOf("LoginError"), Texts::ValidationPasswordLength);
    // The five-character password is stopped by the form check, before any request is sent.
    EXPECT_EQ(Requests("/Client/LoginWithEmailAddress"), 0);

    // Added to the "12345" already there, this makes six characters, the shortest password that
    // passes.
    Type("LoginPassword", "6");
    ASSERT_TRUE(Tap("LoginSubmitButton"));
    FramesUntil([&] { return TextOf("LoginError") != Texts::ValidationPasswordLength; });
    EXPECT_EQ(TextOf("LoginError"), std::string(Texts::LoginFailedText) + "\nWrong email or password");
    EXPECT_TRUE(Visible("LoginSubmitButton"));
    // The password field shows only mask characters.
    auto* field = scene_->Find("LoginPassword")->GetComponent<pw::InputField>();
    EXPECT_EQ(std::string(field->displayText()), "******");
}

// Both answers of the device link are lost, yet the links were carried out: the device login
// reaches the e-mail account, the form reports success and the panel closes, once.
TEST_F(AccountScreensTest, AnEmailLoginWhoseLinkAnswersWereLostClosesThePanel) {
    Connect();
    ASSERT_TRUE(Await(PlayFabLogin::CreateMasterAccount("", "lost@example.com", "secret123")));
    const std::string emailAccount = PlayFabLogin::GetPlayfabId();
    controller_.reset();
    SwitchDevice("device-B");
    Connect();
    ASSERT_NE(PlayFabLogin::GetPlayfabId(), emailAccount);
    OpenPanel();
    ASSERT_TRUE(Tap("LoginButton"));
    Type("LoginEmail", "lost@example.com");
    Type("LoginPassword", "secret123");
    Dev("Fault", {{"Path", "/Client/LinkAndroidDeviceID"}, {"Mode", "lost-reply"}, {"Count", 2}});
    ASSERT_TRUE(Tap("LoginSubmitButton"));
    FramesUntil([&] { return !Visible("LoginSubmitButton"); });
    EXPECT_FALSE(Visible("LoginSubmitButton"));
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), emailAccount);
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
    FramesUntil([] { return PlayfabCloudSave::IsKnown(); });
    EXPECT_TRUE(PlayfabCloudSave::IsKnown());
    // The panel opens again without the Login and Create Account buttons.
    OpenPanel();
    EXPECT_FALSE(Visible("LoginButton"));
    EXPECT_FALSE(Visible("CreateAccountButton"));
}

TEST_F(AccountScreensTest, CreateFormShowsEachFieldsReasonNextToItInBothErrorShapes) {
    // A user name with a space and an address without "@": a backend may name only the first
    // bad field (its own code) or all of them (InvalidParams with errorDetails).
    Connect();
    OpenPanel();
    ASSERT_TRUE(Tap("CreateAccountButton"));
    Type("CreateUsername", "has space");
    Type("CreateEmail", "no-at-sign");
    Type("CreatePassword", "123456");
    const std::string username = "Username must be between 3 and 20 letters or digits";
    struct Case {
        const char* shape;
        std::string usernameError;
        std::string emailError;
    } cases[] = {{"codes", username, ""}, {"invalid-params", username, "This email address is not valid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Dev("ErrorShape", {{"Shape", c.shape}});
        ASSERT_TRUE(Tap("CreateSubmitButton"));
        FramesUntil([&] { return !TextOf("CreateUsernameError").empty(); });
        EXPECT_EQ(TextOf("CreateError"), "Please correct the marked fields");
        EXPECT_EQ(TextOf("CreateUsernameError"), c.usernameError);
        EXPECT_EQ(TextOf("CreateEmailError"), c.emailError);
        EXPECT_EQ(TextOf("CreatePasswordError"), "");
        EXPECT_FALSE(PlayFabLogin::IsAccountCreated());
    }
}

TEST_F(AccountScreensTest, SlotConflictShowsBothGamesAndEachAnswerDoesWhatItSays) {
    Connect();
    PlayfabCloudSave::SetDeviceNameForTests(std::string("desk"));
    SaveGameController::GetSaveFile()->TotalTimePlayed = 39;
    ASSERT_TRUE(Await(PlayfabCloudSave::UpSertSaveFile(*SaveGameController::GetSaveFile())));  // Save One
    // Another device (its own game state) writes Save One.
    SaveFileModel other;
    other.CloudSaveName = "Save One";
    other.TotalTimePlayed = 86;
    other.CurrentCash = 1234;
    other.CurrentGems = 7;
    other.MaterialData[ElementType::Sodium].Unlocked = true;
    other.CloudWriteId = "0123456789abcdef0123";
    other.CloudWriteDevice = "laptop";
    ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"Save One", JsonTextForm::Serialize(other)}})));
    EXPECT_FALSE(Await(PlayfabCloudSave::UpSertSaveFile(*SaveGameController::GetSaveFile())));
    ASSERT_TRUE(PlayfabCloudSave::GetConflict().has_value());

    scene_->pool().TakeUnder(SlotConflictTemplate(), &canvas_->safeArea()->transform());
    Frames(15);
    const auto mine = SlotConflictSide(*SaveGameController::GetSaveFile(), "");
    const auto theirs = SlotConflictSide(other, "");
    for (std::size_t i = 0; i < kSlotConflictRows; ++i) {
        EXPECT_EQ(TextOf("ConflictThis" + std::to_string(i)), mine[i]) << i;
        EXPECT_EQ(TextOf("ConflictOther" + std::to_string(i)), theirs[i]) << i;
    }
    EXPECT_EQ(theirs[0], "00:00:01:26");
    EXPECT_EQ(theirs[3], "2 of 54");
    EXPECT_EQ(theirs[5], "laptop");
    EXPECT_EQ(mine[5], "desk");

    // Keeping this game writes it over that copy, and only that copy.
    ASSERT_TRUE(Tap("KeepThisGameButton"));
    FramesUntil([&] { return PlayfabCloudSave::PendingKeys().empty(); });
    auto backend = [&] {
        return *JsonTextForm::Deserialize(BackendData()["Save One"]["Value"].get<std::string>());
    };
    EXPECT_EQ(backend().TotalTimePlayed, 39);
    EXPECT_FALSE(Visible("KeepThisGameButton"));

    // Loading the other copy makes it the running game.
    ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"Save One", JsonTextForm::Serialize(other)}})));
    EXPECT_FALSE(Await(PlayfabCloudSave::UpSertSaveFile(*SaveGameController::GetSaveFile())));
    scene_->pool().TakeUnder(SlotConflictTemplate(), &canvas_->safeArea()->transform());
    Frames(15);
    ASSERT_TRUE(Tap("LoadOtherSaveButton"));
    EXPECT_EQ(SaveGameController::GetTotalTimePlayed(), 86);
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 1234);
    EXPECT_EQ(backend().TotalTimePlayed, 86);
}

}  // namespace
}  // namespace game::testing
