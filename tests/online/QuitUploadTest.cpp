// The quit save's upload when the backend throttles it: another process on the same account has
// used up the player-data write rate just as this one quits. The quit retries it once the
// backend's stated wait is over, within its bound; a wait past that bound is not sat out, and
// the upload is left for the next start.
#include "online/OnlineFixture.h"
#include "online/OnlineServices.h"

namespace game::testing {
namespace {

using nlohmann::json;

class QuitUploadTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        pw::Settings settings = pw::Settings::Current();
        settings.titleId = "PWTEST";
        settings.backendUrl = server_.url();
        pw::Settings::SetCurrent(settings);
        OnlineServices::Start(/*connectNow=*/true);
        // The game-wide client keeps the send times of earlier tests' writes; with the game's
        // own write rate (10 per 15 s) they could hold this test's writes back.
        Client().Configure(Config());
        for (int i = 0; i < 5000 && !PlayfabCloudSave::IsKnown(); ++i) Frame();
        ASSERT_TRUE(PlayfabCloudSave::IsKnown());
    }

    void TearDown() override {
        OnlineServices::Stop();
        OnlineTest::TearDown();
    }

    static void Frame() {
        OnlineServices::Frame(0.002f);
        usleep(2000);
    }

    // What the backend holds, read with a client of the test's own (the game's is closed by the quit).
    double BackendPlayTime(const std::string& slot) {
        pw::net::PlayFabClient own(server_.Config());
        const json data =
            pwtest::DevCall(own, server_, "UserData", {{"PlayFabId", PlayFabLogin::GetPlayfabId()}})["Data"];
        if (!data.contains(slot)) return -1;
        return JsonTextForm::Deserialize(data[slot]["Value"].get<std::string>())->TotalTimePlayed;
    }

    std::string BackendWriteId(const std::string& slot) {
        pw::net::PlayFabClient own(server_.Config());
        const json data =
            pwtest::DevCall(own, server_, "UserData", {{"PlayFabId", PlayFabLogin::GetPlayfabId()}})["Data"];
        if (!data.contains(slot)) return "";
        return JsonTextForm::Deserialize(data[slot]["Value"].get<std::string>())->CloudWriteId.value_or("");
    }

    // Plays on, then quits the way the game does: the quit save (the log, then the slot, each
    // a player-data write) and the online services' stop. Returns the stop's seconds.
    double SaveAndQuit(float seconds) {
        SaveGameController::AddToTotalTimePlayed(seconds);
        EXPECT_TRUE(SaveGameController::SaveGame());
        const auto start = std::chrono::steady_clock::now();
        OnlineServices::Stop();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(QuitUploadTest, AThrottledLastUploadIsRetriedWithinTheQuit) {
    SaveGameController::AddToTotalTimePlayed(10);
    ASSERT_TRUE(SaveGameController::SaveGame());
    for (int i = 0; i < 5000 && Client().Pending() > 0; ++i) Frame();
    ASSERT_EQ(BackendPlayTime("Save One"), 10);
    // Both writes of the quit save are refused once with "try again in 4 s" (longer than the
    // quit's wait for answers).
    Dev("Fault", {{"Path", "/Client/UpdateUserData"}, {"Mode", "throttle"}, {"Seconds", 4}, {"Count", 2}});
    const double took = SaveAndQuit(5);
    EXPECT_EQ(BackendPlayTime("Save One"), 15);
    EXPECT_LT(took, 4 + OnlineServices::kQuitFlushMilliseconds / 1000.0);
}

TEST_F(QuitUploadTest, AThrottleLongerThanTheBoundEndsTheQuitAndKeepsTheUploadForTheNextStart) {
    SaveGameController::AddToTotalTimePlayed(10);
    ASSERT_TRUE(SaveGameController::SaveGame());
    for (int i = 0; i < 5000 && Client().Pending() > 0; ++i) Frame();
    ASSERT_EQ(BackendPlayTime("Save One"), 10);
    Dev("Fault", {{"Path", "/Client/UpdateUserData"}, {"Mode", "throttle"}, {"Seconds", 60}});
    const double took = SaveAndQuit(5);
    // Nothing is sat out: the retry is due past the bound, and nothing else is on its way.
    EXPECT_LT(took, OnlineServices::kQuitFlushMilliseconds / 1000.0);
    EXPECT_EQ(BackendPlayTime("Save One"), 10);
    // The slot holds an older upload of this very game, which the next start recognises and
    // replaces (PlayfabCloudSave::CatchUpRunningGame).
    const SaveFileModel* live = SaveGameController::GetSaveFile();
    const std::string there = BackendWriteId("Save One");
    EXPECT_NE(live->CloudWriteId, there);
    EXPECT_NE(live->CloudWriteHistory.value_or("").find(there), std::string::npos);
}

}  // namespace
}  // namespace game::testing
