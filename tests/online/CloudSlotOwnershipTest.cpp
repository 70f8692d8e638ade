// Which cloud slot belongs to the running game, across restarts, other devices on the same
// account, failed reads and lost replies. A "run" is one start of the game on a data folder:
// local save loaded, signed in, slots read; every run signs in with the same device id, so
// all data folders share one account, as two devices logged in to one e-mail account do.
#include "online/OnlineFixture.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

using nlohmann::json;

class CloudSlotOwnershipTest : public OnlineTest {
protected:
    explicit CloudSlotOwnershipTest(std::vector<std::string> serverArgs = {"--write-window", "0.001"})
        : OnlineTest(std::move(serverArgs)) {}

    void TearDown() override {
        controller_.reset();
        OnlineTest::TearDown();
    }

    // A new run of the game on data folder `name` (under the test's folder).
    void StartRun(const std::string& name) {
        controller_.reset();
        Client().CancelAll();
        ResetOnline();
        PlayfabCloudSave::OnConflict() = [this](const PlayfabCloudSave::SlotConflict& c) {
            asked_.push_back(c.slot);
        };
        pw::Paths::SetDataDir(dir_ / name);
        SaveGameController::ResetForTests();
        SaveGameController::Setup();
        SaveGameController::LoadLocalGame();
        SaveGameController::Hooks().saveCloudSave = [] {
            PlayfabCloudSave::SaveCloudSave(*SaveGameController::GetSaveFile());
        };
        controller_ = std::make_unique<PlayfabIntegrationController>();
        Await(controller_->StartAndConnect());
        ASSERT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
    }

    // Plays `seconds` more and saves the way the game does (upload started, local file written),
    // then lets the upload finish.
    void PlayAndSave(float seconds) {
        SaveGameController::AddToTotalTimePlayed(seconds);
        ASSERT_TRUE(SaveGameController::SaveGame());
        Settle();
    }

    void Settle() {
        for (int i = 0; i < 5000 && Client().Pending() > 0; ++i) PumpFor(0.002);
    }

    void Fault(const std::string& path, const std::string& mode, int count = -1) {
        Dev("Fault", {{"Path", path}, {"Mode", mode}, {"Count", count}});
    }

    // The next save's slot write is carried out but its reply lost. Each save writes the error
    // log first, then (after reading the slot) the slot: the second write is the slot's.
    void LoseTheNextSlotWritesReply() { Fault("/Client/UpdateUserData", "lost-reply", 2); }

    // Play time of the record in `slot` on the backend; -1 when the slot is free.
    double BackendPlayTime(const std::string& slot) {
        const json data = BackendData();
        if (!data.contains(slot)) return -1;
        return JsonTextForm::Deserialize(data[slot]["Value"].get<std::string>())->TotalTimePlayed;
    }

    int SlotsUsed() {
        int used = 0;
        for (const auto& slot : PlayfabCloudSave::SlotNames()) used += BackendPlayTime(slot) >= 0 ? 1 : 0;
        return used;
    }

    std::unique_ptr<PlayfabIntegrationController> controller_;
    std::vector<std::string> asked_;
};

TEST_F(CloudSlotOwnershipTest, AnotherDevicesNewerGameInTheSlotIsNotOverwrittenAfterARestart) {
    StartRun("a");
    PlayAndSave(26);
    ASSERT_EQ(BackendPlayTime("Save One"), 26);

    // Device B loads Save One and plays on.
    StartRun("b");
    ASSERT_TRUE(SaveGameController::LoadCloudGame(*PlayfabCloudSave::LoadCloudSaveOne()));
    PlayAndSave(60);
    ASSERT_EQ(BackendPlayTime("Save One"), 86);

    // Device A starts again; its autosave must not write 39 s over B's 86 s but ask.
    StartRun("a");
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save One"));
    PlayAndSave(13);
    EXPECT_EQ(BackendPlayTime("Save One"), 86);
    EXPECT_EQ(asked_, std::vector<std::string>{"Save One"});
    ASSERT_TRUE(PlayfabCloudSave::GetConflict().has_value());

    // B's next run goes on in its slot without a question: the slot holds B's own upload.
    StartRun("b");
    asked_.clear();
    PlayAndSave(4);
    EXPECT_EQ(BackendPlayTime("Save One"), 90);
    EXPECT_TRUE(asked_.empty());
}

TEST_F(CloudSlotOwnershipTest, AFailedReadOfTheSlotsIsUnknownNotEmpty) {
    // The account already holds a long game in Save One (another data folder).
    StartRun("other");
    PlayAndSave(5000);
    ASSERT_EQ(BackendPlayTime("Save One"), 5000);

    struct Case {
        const char* when;
        bool atStart;  // the read fails at start-up; otherwise at the reload after a link
    } cases[] = {{"start-up", true}, {"reload after a link", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        std::filesystem::remove_all(dir_ / "new");
        if (c.atStart) Fault("/Client/GetUserData", "5xx");
        StartRun("new");
        if (!c.atStart) {
            Fault("/Client/GetUserData", "5xx");
            EventsController::FireAccountLinked();
            Settle();
        }
        EXPECT_FALSE(PlayfabCloudSave::IsKnown());
        PlayAndSave(14);
        EXPECT_EQ(SlotsUsed(), 1);  // nothing uploaded
        EXPECT_FALSE(SaveGameController::GetCloudSaveName().has_value());

        // The read is tried again with growing pauses; once it succeeds the game saves into a
        // free slot, never over the long game.
        controller_->Update(controller_->CloudRetryIn() + 0.1f);
        Settle();
        EXPECT_FALSE(PlayfabCloudSave::IsKnown());
        const float secondPause = controller_->CloudRetryIn();
        EXPECT_GT(secondPause, controller_->firstCloudRetrySeconds);
        Fault("/Client/GetUserData", "none");
        controller_->Update(secondPause + 0.1f);
        Settle();
        EXPECT_TRUE(PlayfabCloudSave::IsKnown());
        PlayAndSave(1);
        EXPECT_EQ(BackendPlayTime("Save One"), 5000);
        EXPECT_NE(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save One"));

        // And at the next healthy start as well.
        StartRun("new");
        PlayAndSave(1);
        EXPECT_EQ(BackendPlayTime("Save One"), 5000);
        EXPECT_TRUE(asked_.empty());
        // Leave Save One only for the next case.
        const auto mine = SaveGameController::GetCloudSaveName();
        ASSERT_TRUE(mine.has_value());
        ASSERT_TRUE(Await(PlayfabCloudSave::DeleteSaveFile(*mine)));
    }
}

TEST_F(CloudSlotOwnershipTest, AnUploadWhoseReplyWasLostIsRecognisedAsThisGames) {
    // A new game whose first upload is carried out but its reply lost: the slot is not yet
    // recorded, and the next save goes into the same slot, not the next one.
    StartRun("a");
    LoseTheNextSlotWritesReply();
    PlayAndSave(10);
    ASSERT_EQ(BackendPlayTime("Save One"), 10);
    EXPECT_FALSE(SaveGameController::GetCloudSaveName().has_value());
    PlayAndSave(1);
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save One"));

    // Three more lost replies in one run: the slot stays this game's, and nobody is asked.
    for (int i = 0; i < 3; ++i) {
        LoseTheNextSlotWritesReply();
        PlayAndSave(2);
        PlayAndSave(1);
    }
    EXPECT_EQ(BackendPlayTime("Save One"), 20);
    EXPECT_EQ(SlotsUsed(), 1);

    // A lost reply, then a restart before the next save: the new run still knows the upload.
    LoseTheNextSlotWritesReply();
    PlayAndSave(5);
    StartRun("a");
    PlayAndSave(1);
    EXPECT_EQ(BackendPlayTime("Save One"), 26);
    EXPECT_EQ(SlotsUsed(), 1);
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(PlayfabCloudSave::GetConflict().has_value());
}

TEST_F(CloudSlotOwnershipTest, SavesFromBeforeWriteIdsStayReadableAndTheirSlotTheirs) {
    // A save of an older version in Save One (no write id), and the same game locally.
    StartRun("a");
    SaveFileModel old;
    old.CloudSaveName = "Save One";
    old.TotalTimePlayed = 300;
    json form = json::parse(JsonTextForm::Serialize(old));
    for (const char* field : {"CloudWriteId", "CloudWriteHistory", "CloudWriteDevice"})
        ASSERT_EQ(form.erase(field), 1u);
    const std::string text = form.dump();
    ASSERT_TRUE(JsonTextForm::Deserialize(text).has_value());
    ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData({{"Save One", text}})));
    ASSERT_TRUE(SaveGameController::LoadCloudGame(old));
    StartRun("a");
    PlayAndSave(10);
    EXPECT_EQ(BackendPlayTime("Save One"), 310);
    EXPECT_TRUE(asked_.empty());
}

TEST_F(CloudSlotOwnershipTest, AnUploadDroppedAtQuitByTheWriteRateIsSentAtTheNextStart) {
    StartRun("a");
    PlayAndSave(10);
    ASSERT_EQ(BackendPlayTime("Save One"), 10);
    // Another process on the account has used up the write rate just as this one quits: the
    // backend answers its writes with "try again in 5 s".
    Dev("Fault", {{"Path", "/Client/UpdateUserData"}, {"Mode", "throttle"}, {"Seconds", 5}});
    SaveGameController::AddToTotalTimePlayed(5);
    ASSERT_TRUE(SaveGameController::SaveGame());
    PumpFor(0.3);
    Client().CancelAll();  // the quit gives up on the throttled upload
    ASSERT_EQ(BackendPlayTime("Save One"), 10);

    Fault("/Client/UpdateUserData", "none");
    StartRun("a");
    Settle();
    EXPECT_EQ(BackendPlayTime("Save One"), 15);
    EXPECT_TRUE(asked_.empty());
    // The local file names the new upload, so the next run recognises it as its own.
    StartRun("a");
    PlayAndSave(1);
    EXPECT_EQ(BackendPlayTime("Save One"), 16);
    EXPECT_TRUE(asked_.empty());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The backend carries out an upload the game gave up on (it timed out) only after a newer one:
// the slot goes back to the older copy of this game. The game reads the slot back a while after
// the unconfirmed upload and puts its newest game there again, without asking.
TEST_F(CloudSlotOwnershipTest, AnUploadTheBackendCarriesOutAfterANewerOneIsRepaired) {
    auto config = Config();
    config.totalTimeoutSeconds = 1;
    Client().Configure(config);
    StartRun("a");
    controller_->unconfirmedRecheckSeconds = 3.5f;
    PlayAndSave(10);
    ASSERT_EQ(BackendPlayTime("Save One"), 10);
    // The next save's two writes (log, then slot) are held 2 s, past the game's 1 s time-out.
    Dev("Fault", {{"Path", "/Client/UpdateUserData"}, {"Mode", "hang"}, {"Count", 2}, {"Seconds", 2.0}});
    SaveGameController::AddToTotalTimePlayed(5);
    ASSERT_TRUE(SaveGameController::SaveGame());
    auto frames = [&](double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            PumpFor(0.02);
            controller_->Update(0.02f);
        }
    };
    auto frameUntil = [&](double seconds, auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) frames(0.05);
        return done();
    };
    frames(1.4);
    ASSERT_EQ(BackendPlayTime("Save One"), 10) << "the held write landed early";
    PlayAndSave(5);
    ASSERT_EQ(BackendPlayTime("Save One"), 20);
    // The held 15 s copy lands over the 20 s one, before the game looks again.
    ASSERT_TRUE(frameUntil(3, [&] { return BackendPlayTime("Save One") == 15; }));
    EXPECT_GT(controller_->UnconfirmedRecheckIn(), 0.f);
    EXPECT_TRUE(frameUntil(5, [&] { return BackendPlayTime("Save One") == 20; }));
    Settle();
    EXPECT_TRUE(asked_.empty());
    // The repair's write id is this game's: the next save goes to the same slot without a question.
    PlayAndSave(1);
    EXPECT_EQ(BackendPlayTime("Save One"), 21);
    EXPECT_TRUE(asked_.empty());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Both answers of the device link are lost during an e-mail login on a second device, but the
// links were carried out: the device login now reaches the e-mail account. The login is a
// success, and the game's slot state is the e-mail account's (its game takes a free slot there;
// no question about the first device's game, which is no conflict).
TEST_F(CloudSlotOwnershipTest, AnEmailLoginWhoseLinkAnswersWereLostLandsOnTheEmailAccountsSlots) {
    StartRun("a");
    PlayAndSave(30);
    ASSERT_TRUE(Await(PlayFabLogin::CreateMasterAccount("", "slots@example.com", "secret123")));
    const std::string emailAccount = PlayFabLogin::GetPlayfabId();

    device_ = "device-B";
    StartRun("b");
    PlayAndSave(10);
    ASSERT_NE(PlayFabLogin::GetPlayfabId(), emailAccount);
    ASSERT_EQ(SaveGameController::GetCloudSaveName(), "Save One");

    Fault("/Client/LinkAndroidDeviceID", "lost-reply", 2);
    EXPECT_TRUE(Await(PlayFabLogin::LoginMasterAccount("slots@example.com", "secret123")));
    EXPECT_EQ(PlayFabLogin::GetPlayfabId(), emailAccount);
    EXPECT_EQ(PlayFabLogin::GetLastFailure(), PlayFabLogin::Failure::None);
    EXPECT_TRUE(PlayFabLogin::IsAccountCreated());
    EXPECT_FALSE(PlayFabLogin::TakeAccountSwitched());
    Settle();
    ASSERT_TRUE(PlayfabCloudSave::IsKnown());
    EXPECT_NE(SaveGameController::GetCloudSaveName(), "Save One");

    PlayAndSave(5);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(BackendPlayTime("Save One"), 30);
    EXPECT_EQ(BackendPlayTime("Save Two"), 15);
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), "Save Two");
}

// An e-mail login whose device link is refused goes back to the device login; until that
// answers, the backend client still holds the e-mail account's sign-in. Neither a save nor a
// read of the slots in that while may take what the e-mail account's slots hold for the device
// account's own (its free Save One was then thought taken and the game went to Save Two), or
// write into the e-mail account.
TEST_F(CloudSlotOwnershipTest, WhileAFailedEmailLoginReturnsTheEmailAccountsSlotsAreNotTheDevices) {
    struct Case {
        const char* what;
        bool reload;  // the slots' read at start failed and its retry falls into that while
    } cases[] = {{"a save", false}, {"a read of the slots", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string n = c.reload ? "2" : "1";
        device_ = "device-A" + n;
        StartRun("a" + n);
        PlayAndSave(30);
        const std::string email = "back" + n + "@example.com";
        ASSERT_TRUE(Await(PlayFabLogin::CreateMasterAccount("", email, "secret123")));
        const std::string emailAccount = PlayFabLogin::GetPlayfabId();
        auto emailSlotPlayTime = [&]() -> double {
            const json data = Dev("UserData", {{"PlayFabId", emailAccount}})["Data"];
            if (!data.contains("Save One")) return -1.0;
            return JsonTextForm::Deserialize(data["Save One"]["Value"].get<std::string>())->TotalTimePlayed;
        };
        ASSERT_EQ(emailSlotPlayTime(), 30);

        device_ = "device-B" + n;
        if (c.reload) Fault("/Client/GetUserData", "5xx");
        StartRun("b" + n);  // nothing uploaded yet: every slot of its own account is free
        Fault("/Client/GetUserData", "none");
        const std::string ownAccount = PlayFabLogin::GetPlayfabId();
        Fault("/Client/LinkAndroidDeviceID", "5xx");
        Dev("Fault",
            {{"Path", "/Client/LoginWithAndroidDeviceID"}, {"Mode", "hang"}, {"Count", 1}, {"Seconds", 1.0}});
        auto login = PlayFabLogin::LoginMasterAccount(email, "secret123");
        for (int i = 0; i < 5000 && PlayFabLogin::GetLastFailure() != PlayFabLogin::Failure::Link; ++i)
            PumpFor(0.002);
        ASSERT_FALSE(login.IsReady());  // the device login back is on its way
        if (c.reload) {
            ASSERT_GT(controller_->CloudRetryIn(), 0.f);
            controller_->Update(controller_->CloudRetryIn() + 0.1f);
            PumpFor(0.2);
        }
        SaveGameController::AddToTotalTimePlayed(10);
        ASSERT_TRUE(SaveGameController::SaveGame());
        EXPECT_FALSE(Await(login));
        Fault("/Client/LinkAndroidDeviceID", "none");
        Settle();
        EXPECT_EQ(PlayFabLogin::GetPlayfabId(), ownAccount);
        EXPECT_EQ(emailSlotPlayTime(), 30);
        EXPECT_TRUE(asked_.empty());

        // The slots are read for the device's own account, and the next save goes where it
        // belongs.
        if (!PlayfabCloudSave::IsKnown()) {
            controller_->Update(controller_->CloudRetryIn() + 0.1f);
            Settle();
        }
        ASSERT_TRUE(PlayfabCloudSave::IsKnown());
        PlayAndSave(5);
        EXPECT_EQ(BackendPlayTime("Save One"), 15);
        EXPECT_EQ(emailSlotPlayTime(), 30);
    }
}

}  // namespace
}  // namespace game::testing
