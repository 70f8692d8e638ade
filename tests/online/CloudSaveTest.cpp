// Cloud save slots against the dev server: slot choice, deletes and the default marker,
// uploads that carry only this device's changes, and the check that keeps another device's
// save from being overwritten.
#include "online/OnlineFixture.h"
#include "online/PlayFabPlayerData.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

using nlohmann::json;

class CloudSaveTest : public OnlineTest {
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

    // A record as another device would store it in `slot`.
    static std::string OtherDeviceSave(const std::string& slot, double cash) {
        SaveFileModel r;
        r.CloudSaveName = slot;
        r.CurrentCash = cash;
        return JsonTextForm::Serialize(r);
    }

    // Another device of the same account writes straight to the backend.
    void OtherDeviceWrites(const std::map<std::string, std::optional<std::string>>& data) {
        ASSERT_TRUE(Await(PlayFabPlayerData::SetPlayerTitleData(data)));
    }

    double BackendCash(const std::string& slot) {
        const json data = BackendData();
        if (!data.contains(slot)) return -1;
        return JsonTextForm::Deserialize(data[slot]["Value"].get<std::string>())->CurrentCash;
    }

    bool SaveRunningGame() {
        return Await(PlayfabCloudSave::UpSertSaveFile(*SaveGameController::GetSaveFile()));
    }

    void Reload() { PlayfabCloudSave::SetCloudSaveFiles(Await(PlayfabCloudSave::StartCloudSave()).value()); }

    std::unique_ptr<PlayfabIntegrationController> controller_;
};

TEST_F(CloudSaveTest, SlotChoiceFollowsTheRules) {
    // A new player: the first save goes into "Save One", and the live record learns it.
    EXPECT_TRUE(SaveRunningGame());
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save One"));
    EXPECT_TRUE(BackendData().contains("Save One"));

    struct Case {
        std::vector<std::string> taken;
        std::optional<std::string> name;  // the running game's slot name
        std::optional<std::string> expected;
    } cases[] = {
        {{"Save One", "Save Three"}, std::nullopt, "Save Two"},
        {{"Save One"}, std::string("save two"), "Save Two"},                      // wrong case: no slot
        {{"Save One"}, std::string("Slot 9"), "Save Two"},                        // any other text: no slot
        {{"Save One", "Save Two", "Save Three"}, std::string(""), std::nullopt},  // all taken
    };
    for (const auto& c : cases) {
        std::map<std::string, std::optional<std::string>> slots;
        for (const auto& slot : PlayfabCloudSave::SlotNames()) slots[slot] = std::nullopt;
        for (const auto& slot : c.taken) slots[slot] = OtherDeviceSave(slot, 1);
        OtherDeviceWrites(slots);
        Reload();
        SaveGameController::SetCloudSavename(c.name);
        const bool ok = SaveRunningGame();
        EXPECT_EQ(ok, c.expected.has_value());
        EXPECT_EQ(SaveGameController::GetCloudSaveName(), c.expected);
    }
}

TEST_F(CloudSaveTest, DeletesAndTheDefaultMarker) {
    ASSERT_TRUE(SaveRunningGame());  // Save One
    ASSERT_TRUE(Await(PlayfabCloudSave::ChangeDefaultFile(*SaveGameController::GetSaveFile())));
    Reload();
    EXPECT_EQ(PlayfabCloudSave::GetSelectedDefaultSave(), std::optional<std::string>("Save One"));
    EXPECT_EQ(Await(controller_->StartAndConnect()), PlayfabConnectionStateEnum::ConnectedDefaultLoaded);
    ASSERT_TRUE(PlayfabCloudSave::GetDefaultFileSave().has_value());

    // Deleting the default slot clears the marker too.
    ASSERT_TRUE(Await(PlayfabCloudSave::DeleteSaveFile("Save One")));
    Reload();
    EXPECT_FALSE(PlayfabCloudSave::GetSelectedDefaultSave().has_value());
    EXPECT_FALSE(PlayfabCloudSave::LoadCloudSaveOne().has_value());
    EXPECT_FALSE(BackendData().contains("DefaultSaveFile"));

    // The running game still names its slot and goes back into it at the next save.
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save One"));
    ASSERT_TRUE(SaveRunningGame());
    EXPECT_TRUE(BackendData().contains("Save One"));

    // Deleting another slot with no marker leaves the marker absent.
    OtherDeviceWrites({{"Save Two", OtherDeviceSave("Save Two", 5)}});
    Reload();
    ASSERT_TRUE(Await(PlayfabCloudSave::DeleteSaveFile("Save Two")));
    const json data = BackendData();
    EXPECT_FALSE(data.contains("Save Two"));
    EXPECT_FALSE(data.contains("DefaultSaveFile"));
    EXPECT_TRUE(data.contains("Save One"));
}

TEST_F(CloudSaveTest, TwoDevicesAlternatingNeverOverwriteEachOther) {
    ASSERT_TRUE(SaveRunningGame());  // this device: Save One
    OtherDeviceWrites({{"Save Two", OtherDeviceSave("Save Two", 0)}});
    Reload();
    for (int i = 1; i <= 100; ++i) {
        OtherDeviceWrites({{"Save Two", OtherDeviceSave("Save Two", i)}});
        SaveGameController::GetSaveFile()->CurrentCash = 1000 + i;
        ASSERT_TRUE(SaveRunningGame()) << i;
        ASSERT_EQ(BackendCash("Save Two"), i) << "the other device's save was overwritten at round " << i;
        ASSERT_EQ(BackendCash("Save One"), 1000 + i) << i;
    }
    // Only this device's slot went up with each save.
    EXPECT_LE(Requests("/Client/UpdateUserData"), 2 + 2 * 100);
}

TEST_F(CloudSaveTest, AnotherDeviceInThisSlotIsNotOverwrittenButAsked) {
    ASSERT_TRUE(SaveRunningGame());  // Save One
    std::vector<std::string> asked;
    PlayfabCloudSave::OnConflict() = [&](const PlayfabCloudSave::SlotConflict& c) {
        asked.push_back(c.slot);
    };

    OtherDeviceWrites({{"Save One", OtherDeviceSave("Save One", 777)}});
    SaveGameController::GetSaveFile()->CurrentCash = 5;
    EXPECT_FALSE(SaveRunningGame());
    EXPECT_EQ(BackendCash("Save One"), 777);
    EXPECT_FALSE(SaveRunningGame());  // asked once, still not written
    EXPECT_EQ(asked, std::vector<std::string>{"Save One"});
    ASSERT_TRUE(PlayfabCloudSave::GetConflict().has_value());

    // Keeping this device's game writes it.
    EXPECT_TRUE(Await(PlayfabCloudSave::KeepThisDevicesGame()));
    EXPECT_EQ(BackendCash("Save One"), 5);
    EXPECT_FALSE(PlayfabCloudSave::GetConflict().has_value());

    // Loading the other copy replaces the running game (through the save's reader).
    OtherDeviceWrites({{"Save One", OtherDeviceSave("Save One", 888)}});
    EXPECT_FALSE(SaveRunningGame());
    ASSERT_TRUE(PlayfabCloudSave::LoadOtherDevicesGame());
    EXPECT_EQ(SaveGameController::GetCurrentCash(), 888);
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save One"));
    SaveGameController::GetSaveFile()->CurrentCash = 889;
    EXPECT_TRUE(SaveRunningGame());
    EXPECT_EQ(BackendCash("Save One"), 889);
}

TEST_F(CloudSaveTest, AFreeLookingSlotFilledElsewhereIsLeftToItsOwner) {
    // The cache says every slot is free, but another device has taken Save One meanwhile.
    OtherDeviceWrites({{"Save One", OtherDeviceSave("Save One", 42)}});
    EXPECT_FALSE(SaveRunningGame());
    EXPECT_EQ(BackendCash("Save One"), 42);
    EXPECT_FALSE(PlayfabCloudSave::GetConflict().has_value());
    EXPECT_FALSE(SaveGameController::GetCloudSaveName().has_value());
    // The next save takes the next free slot.
    EXPECT_TRUE(SaveRunningGame());
    EXPECT_EQ(SaveGameController::GetCloudSaveName(), std::optional<std::string>("Save Two"));
    EXPECT_EQ(BackendCash("Save One"), 42);
}

TEST_F(CloudSaveTest, UnreadableSlotIsReportedNotThrown) {
    PlayfabCloudSave::SetCloudSaveFiles(
        {{"Save Two", "{not a save"}, {"Save Three", "{\"CurrentCash\": \"lots\"}"}});
    EXPECT_EQ(PlayfabCloudSave::ReadSlot("Save Two").kind, PlayfabCloudSave::SlotRead::Kind::Unreadable);
    EXPECT_EQ(PlayfabCloudSave::ReadSlot("Save Three").kind, PlayfabCloudSave::SlotRead::Kind::Unreadable);
    EXPECT_FALSE(PlayfabCloudSave::LoadCloudSaveTwo().has_value());
    EXPECT_EQ(PlayfabCloudSave::ReadSlot("Save One").kind, PlayfabCloudSave::SlotRead::Kind::Empty);
}

}  // namespace
}  // namespace game::testing
