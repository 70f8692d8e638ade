#include "online/PlayFabFiles.h"

#include <stdexcept>

#include "online/OnlineErrors.h"
#include "online/PlayFabLogin.h"
#include "persistence/JsonTextForm.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/Log.h"

namespace game {
namespace {

pw::net::EntityKey Entity() {
    return {PlayFabLogin::GetEntityId(), PlayFabLogin::GetEntityType()};
}

}  // namespace

pw::Task<bool> PlayFabFiles::SaveFile(SaveFileModel record, std::string fileName) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    auto& api = pw::net::PlayFabApi::Instance();
    pw::net::FileNamesRequest names;
    names.Entity = Entity();
    names.FileNames.push_back(fileName);
    // Every way out after an Initiate that may have opened an upload aborts it, so the next save
    // of the file does not fail as "pending".
    auto abort = [&api, names]() -> pw::Task<bool> {
        auto abortFileUploadsTask = api.AbortFileUploads(names);
        const auto aborted = co_await abortFileUploadsTask;
        co_return aborted.ok;
    };
    auto initiateFileUploadsTask = api.InitiateFileUploads(names);
    auto init = co_await initiateFileUploadsTask;
    PlayFabLogin::NoteResult(init.error);
    if (!init.ok && init.error.errorCode == pw::net::errors::kEntityFileOperationPending) {
        // An upload of an earlier run never ended: drop it and start again, once.
        auto abortTask = abort();
        co_await abortTask;
        auto againTask = api.InitiateFileUploads(names);
        init = co_await againTask;
        PlayFabLogin::NoteResult(init.error);
    }
    if (!init.ok || init.value.UploadDetails.empty()) {
        auto abortTask = abort();
        co_await abortTask;
        co_return false;
    }
    std::vector<std::pair<std::string, std::string>> headers;
    headers.emplace_back("Content-Type", "application/octet-stream");
    headers.emplace_back("x-ms-blob-type", "BlockBlob");
    auto rawTask = api.Client().Raw("PUT", init.value.UploadDetails.front().UploadUrl,
                                    JsonTextForm::Serialize(record), std::move(headers));
    const auto put = co_await rawTask;
    if (!put.transportOk || put.status < 200 || put.status >= 300) {
        pw::Log::Warning("upload of cloud file " + fileName +
                         " failed: " + (put.transportOk ? "HTTP " + std::to_string(put.status) : put.error));
        auto abortTask = abort();
        co_await abortTask;
        co_return false;
    }
    names.ProfileVersion = init.value.ProfileVersion;
    auto finalizeFileUploadsTask = api.FinalizeFileUploads(names);
    const auto done = co_await finalizeFileUploadsTask;
    PlayFabLogin::NoteResult(done.error);
    if (!done.ok) {
        auto abortTask = abort();
        co_await abortTask;
    }
    co_return done.ok;
}

pw::Task<SaveFileModel> PlayFabFiles::LoadFile(std::string fileName) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    auto& api = pw::net::PlayFabApi::Instance();
    auto getFilesTask = api.GetFiles(Entity());
    const auto files = co_await getFilesTask;
    PlayFabLogin::NoteResult(files.error);
    if (!files.ok) throw std::runtime_error(kLoadFailed);
    auto meta = files.value.Metadata.find(fileName);
    if (meta == files.value.Metadata.end()) co_return SaveFileModel();
    auto rawTask = api.Client().Raw("GET", meta->second.DownloadUrl, std::string());
    const auto got = co_await rawTask;
    if (!got.transportOk || got.status != 200) {
        pw::Log::Error("download of cloud file " + fileName +
                       " failed: " + (got.transportOk ? "HTTP " + std::to_string(got.status) : got.error));
        throw std::runtime_error(kLoadFailed);
    }
    std::string why;
    auto record = JsonTextForm::Deserialize(JsonTextForm::BytesToString(got.body), &why);
    if (!record) {
        pw::Log::Error("cloud file " + fileName + " is not a save: " + why);
        throw std::runtime_error(kLoadFailed);
    }
    co_return std::move(*record);
}

pw::Task<bool> PlayFabFiles::DeleteFiles(std::vector<std::string> fileNames) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    pw::net::FileNamesRequest request;
    request.Entity = Entity();
    request.FileNames = std::move(fileNames);
    auto deleteFilesTask = pw::net::PlayFabApi::Instance().DeleteFiles(std::move(request));
    const auto result = co_await deleteFilesTask;
    PlayFabLogin::NoteResult(result.error);
    co_return result.ok;
}

}  // namespace game
