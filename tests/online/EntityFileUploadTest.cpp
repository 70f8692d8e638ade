// An entity-file upload that failed half-way must not make the next upload of the same file
// fail as "pending".
#include "online/OnlineFixture.h"
#include "online/PlayFabFiles.h"
#include "online/PlayfabIntegrationController.h"

namespace game::testing {
namespace {

using EntityFileUploadTest = OnlineTest;

TEST_F(EntityFileUploadTest, AnUploadThatFailedHalfWayIsNotLeftPending) {
    PlayfabIntegrationController controller;
    Await(controller.StartAndConnect());
    ASSERT_TRUE(PlayFabLogin::IsConnectedToPlayfab());
    auto& api = pw::net::PlayFabApi::Instance();
    struct Case {
        const char* what;
        std::function<void()> breakIt;  // leaves the upload of "backup.json" half done
    } cases[] = {
        {"the finalize failed",
         [&] {
             Dev("Fault", {{"Path", "/File/FinalizeFileUploads"}, {"Mode", "5xx"}, {"Count", 1}});
             EXPECT_FALSE(Await(PlayFabFiles::SaveFile(SaveFileModel(), "backup.json")));
         }},
        {"an earlier run opened an upload and never ended it",
         [&] {
             pw::net::FileNamesRequest names;
             names.Entity = {PlayFabLogin::GetEntityId(), PlayFabLogin::GetEntityType()};
             names.FileNames = {"backup.json"};
             ASSERT_TRUE(Await(api.InitiateFileUploads(names)).ok);
         }},
    };
    double cash = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        SaveFileModel record;
        record.CurrentCash = ++cash;
        EXPECT_TRUE(Await(PlayFabFiles::SaveFile(record, "backup.json")));
        EXPECT_EQ(Await(PlayFabFiles::LoadFile("backup.json")).CurrentCash, cash);
    }
}

}  // namespace
}  // namespace game::testing
