#include "online/PlayfabCloudSave.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include <unistd.h>

#include "core/EventsController.h"
#include "online/OnlineErrors.h"
#include "online/PlayFabLogging.h"
#include "online/PlayFabLogin.h"
#include "online/PlayFabPlayerData.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "platform/net/PlayFabApi.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"

namespace game {
namespace {

struct State {
    // The cloud cache: key -> value; absent or null means free slot / no default.
    std::map<std::string, std::optional<std::string>> cache;
    // False until the backend's keys were read for the signed-in player: nothing uploads then.
    bool known = false;
    // The PlayFabId the slots were read for: under any other sign-in they are not known.
    std::string owner;
    std::set<std::string> dirty;
    // The slot the running game's first upload goes to; it becomes the game's slot only when
    // that upload succeeds.
    std::optional<std::string> claim;
    // A write id given to the live record by this run and not yet part of any upload request:
    // the next upload may use it again. Any other id may be on the backend already (sent, or
    // loaded from there), so the next upload needs a new one.
    std::optional<std::string> unsentWriteId;
    bool hasLoadedCloudSave = false;
    std::optional<PlayfabCloudSave::SlotConflict> conflict;
    // slot -> the other device's copy the player chose to replace by this game.
    std::map<std::string, std::string> overruled;
    std::function<void(const PlayfabCloudSave::SlotConflict&)> onConflict;
    bool uploading = false;
    // A slot upload failed without a refusal: see TakeUnconfirmedUpload.
    bool unconfirmed = false;
    std::vector<pw::TaskCompletionSource<bool>> queued;
    std::optional<std::string> deviceNameForTests;
};

State& S() {
    static State s;
    return s;
}

// The slots were read for the player signed in now, and the backend client's sign-in (which
// every call carries) is that player's too: while an e-mail login that could not link goes back
// to the device login, the client still holds the e-mail account's sign-in.
bool Known(const State& s) {
    const std::string& session = pw::net::PlayFabApi::Instance().Client().Account();
    return s.known && s.owner == PlayFabLogin::GetPlayfabId() && (session.empty() || session == s.owner);
}

bool IsBlank(const std::optional<std::string>& text) {
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c); });
}

bool IsSlotName(const std::string& name) {
    const auto& slots = PlayfabCloudSave::SlotNames();
    return std::find(slots.begin(), slots.end(), name) != slots.end();
}

std::vector<std::string> Words(const std::optional<std::string>& text) {
    std::vector<std::string> words;
    std::istringstream in(text.value_or(""));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// `id` is the record's own write id or one of its earlier ones.
bool InLineage(const SaveFileModel& record, const std::string& id) {
    if (id.empty()) return false;
    if (record.CloudWriteId == id) return true;
    const auto earlier = Words(record.CloudWriteHistory);
    return std::find(earlier.begin(), earlier.end(), id) != earlier.end();
}

void AddToHistory(SaveFileModel& record, const std::string& id) {
    auto earlier = Words(record.CloudWriteHistory);
    if (id.empty() || std::find(earlier.begin(), earlier.end(), id) != earlier.end()) return;
    earlier.push_back(id);
    const auto keep = static_cast<std::size_t>(SaveFileModel::kCloudWriteHistory);
    if (earlier.size() > keep)
        earlier.erase(earlier.begin(), earlier.end() - static_cast<std::ptrdiff_t>(keep));
    std::string joined;
    for (const auto& w : earlier) joined += (joined.empty() ? "" : " ") + w;
    record.CloudWriteHistory = joined;
}

std::string NewWriteId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> hex(0, 15);
    std::string id(20, '0');
    for (char& c : id) c = "0123456789abcdef"[hex(device)];
    return id;
}

// Gives `record` a new write id, the old one going into its history.
void Renew(SaveFileModel& record) {
    if (record.CloudWriteId) AddToHistory(record, *record.CloudWriteId);
    record.CloudWriteId = NewWriteId();
    record.CloudWriteDevice = PlayfabCloudSave::DeviceName();
}

std::optional<SaveFileModel> Parse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return JsonTextForm::Deserialize(*text);
}

// What the backend holds in a slot compared with the game about to be written there.
enum class Holder { Free, ThisGame, Other };

// `recorded`: the slot is the one the running game names as its own.
Holder WhoHolds(const std::optional<std::string>& backendText, const std::optional<std::string>& uploading,
                bool recorded) {
    if (IsBlank(backendText)) return Holder::Free;
    if (backendText == uploading) return Holder::ThisGame;
    const auto there = Parse(backendText);
    const auto mine = Parse(uploading);
    if (!there || !mine) return Holder::Other;  // an unreadable copy is never silently replaced
    if (there->CloudWriteId) return InLineage(*mine, *there->CloudWriteId) ? Holder::ThisGame : Holder::Other;
    // A copy without write id in the game's own slot, at the game's first upload with ids: its
    // own copy from before ids, replaced when that loses no play time. Once the game has
    // uploaded with an id, a copy without one was written by another device.
    const bool firstWithIds = Words(mine->CloudWriteHistory).empty();
    return recorded && firstWithIds && there->TotalTimePlayed <= mine->TotalTimePlayed ? Holder::ThisGame
                                                                                       : Holder::Other;
}

// Drops what this run knew or meant to do about the backend's keys.
void ForgetSlots(State& s) {
    s.cache.clear();
    s.dirty.clear();
    s.claim.reset();
    s.conflict.reset();
}

void Change(const std::string& key, std::optional<std::string> value) {
    S().cache[key] = std::move(value);
    S().dirty.insert(key);
}

// One upload of the keys changed here, after checking the slots it would overwrite.
pw::Task<bool> UploadChanges() {
    State& s = S();
    if (!Known(s)) co_return false;
    std::vector<std::string> keys(s.dirty.begin(), s.dirty.end());
    if (keys.empty()) co_return true;

    std::vector<std::string> overwrites;
    for (const auto& k : keys)
        if (IsSlotName(k) && s.cache[k]) overwrites.push_back(k);
    bool complete = true;
    if (!overwrites.empty()) {
        auto getPlayerTitleRecordsTask = PlayFabPlayerData::GetPlayerTitleRecords(overwrites);
        const auto records = co_await getPlayerTitleRecordsTask;
        if (!records) co_return false;  // cannot check: write nothing now, try at the next save
        // The account changed while the slots were read (a login or link): nothing here is known.
        if (!Known(s)) co_return false;
        for (const auto& slot : overwrites) {
            auto found = records->find(slot);
            const std::optional<std::string> now =
                found == records->end() ? std::nullopt : found->second.Value;
            const auto overruled = s.overruled.find(slot);
            if (overruled != s.overruled.end() && now == overruled->second) continue;
            const bool recorded = SaveGameController::GetCloudSaveName() == slot;
            if (WhoHolds(now, s.cache[slot], recorded) != Holder::Other) continue;
            keys.erase(std::remove(keys.begin(), keys.end(), slot), keys.end());
            complete = false;
            if (!recorded) {
                // The slot looked free here but another device has filled it: it is theirs. The
                // running game takes another free slot at its next save.
                if (s.claim == slot) s.claim.reset();
                s.cache[slot] = now;
                s.dirty.erase(slot);
                continue;
            }
            // Another device wrote this slot from another state of the game: leave it alone and ask.
            const auto other = Parse(now);
            const std::string otherId = other && other->CloudWriteId ? *other->CloudWriteId : std::string();
            const bool fresh = !s.conflict || s.conflict->slot != slot || s.conflict->otherText != *now;
            s.conflict = PlayfabCloudSave::SlotConflict{slot, *now, otherId};
            pw::Log::Warning("cloud slot " + slot + " was saved by another device; not overwriting it");
            if (fresh && s.onConflict) s.onConflict(*s.conflict);
        }
    }
    if (keys.empty()) co_return complete;

    std::map<std::string, std::optional<std::string>> data;
    for (const auto& k : keys) data[k] = s.cache[k];
    s.unsentWriteId.reset();
    auto setPlayerTitleDataTask = PlayFabPlayerData::SetPlayerTitleData(data);
    const bool ok = co_await setPlayerTitleDataTask;
    if (!ok) {
        for (const auto& [k, sent] : data)
            if (IsSlotName(k) && sent) s.unconfirmed = true;
        co_return false;
    }
    for (const auto& [k, sent] : data) {
        if (IsSlotName(k) && sent && s.claim == k) {
            // The first upload into a slot reached it: from now on it is the running game's.
            s.claim.reset();
            const SaveFileModel* live = SaveGameController::GetSaveFile();
            const auto uploaded = Parse(sent);
            if (live && !(live->CloudSaveName && IsSlotName(*live->CloudSaveName)) && uploaded &&
                uploaded->CloudWriteId && InLineage(*live, *uploaded->CloudWriteId)) {
                SaveGameController::SetCloudSavename(k);
                SaveGameController::WriteLocalSave();
            }
        }
        s.overruled.erase(k);
        // Changed again while this upload was on its way: still pending.
        if (s.cache[k] == sent) s.dirty.erase(k);
    }
    co_return complete;
}

pw::Task<bool> RunSaveLogAndUpsert(SaveFileModel record) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) co_return false;  // offline: the local save goes on alone
    PlayFabLogging::SaveLog();
    auto upSertSaveFileTask = PlayfabCloudSave::UpSertSaveFile(std::move(record));
    co_return co_await upSertSaveFileTask;
}

}  // namespace

// The order counts: a game without a slot takes the first free one in this list.
const std::vector<std::string>& PlayfabCloudSave::SlotNames() {
    static const std::vector<std::string> names = {fileSave1Key, fileSave2Key, fileSave3Key};
    return names;
}

pw::Task<std::optional<std::map<std::string, std::string>>> PlayfabCloudSave::StartCloudSave() {
    return LoadCloudSaveData();
}

pw::Task<std::optional<std::map<std::string, std::string>>> PlayfabCloudSave::LoadCloudSaveData() {
    // The backend client holds another account's sign-in than the player's (an e-mail login on
    // its way back to the device login): what it read would be that account's slots.
    const std::string& session = pw::net::PlayFabApi::Instance().Client().Account();
    if (!session.empty() && session != PlayFabLogin::GetPlayfabId()) co_return std::nullopt;
    std::vector<std::string> keys = SlotNames();
    keys.insert(keys.begin(), defaultSaveFileName);
    auto getPlayerTitleRecordsTask = PlayFabPlayerData::GetPlayerTitleRecords(std::move(keys));
    const auto records = co_await getPlayerTitleRecordsTask;
    if (!records) co_return std::nullopt;
    std::map<std::string, std::string> values;
    for (const auto& [key, record] : *records)
        if (record.Value) values.emplace(key, *record.Value);
    co_return values;
}

void PlayfabCloudSave::SetCloudSaveFiles(const std::map<std::string, std::string>& loaded) {
    State& s = S();
    ForgetSlots(s);
    for (const auto& [k, v] : loaded) s.cache[k] = v;
    s.known = true;
    s.owner = PlayFabLogin::GetPlayfabId();
}

void PlayfabCloudSave::MarkUnknown() {
    State& s = S();
    s.known = false;
    ForgetSlots(s);
}

bool PlayfabCloudSave::IsKnown() {
    return Known(S());
}

std::string PlayfabCloudSave::DeviceName() {
    if (S().deviceNameForTests) return *S().deviceNameForTests;
    static const std::string name = [] {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0 && host[0] != 0) return std::string(host);
        return pw::DeviceInfo::DeviceModel();
    }();
    return name;
}

void PlayfabCloudSave::SetDeviceNameForTests(std::optional<std::string> name) {
    S().deviceNameForTests = std::move(name);
}

std::optional<std::string> PlayfabCloudSave::ReadFromDictionary(const std::string& key) {
    auto it = S().cache.find(key);
    return it == S().cache.end() ? std::nullopt : it->second;
}

PlayfabCloudSave::SlotRead PlayfabCloudSave::ReadSlot(const std::string& slot) {
    SlotRead read;
    const auto text = ReadFromDictionary(slot);
    if (!text) return read;
    std::string problem;
    auto record = JsonTextForm::Deserialize(*text, &problem);
    // A text that does not parse still occupies its slot: UpSertSaveFile tests the cached text,
    // not this result, so it does not give the slot away.
    if (!record) {
        read.kind = SlotRead::Kind::Unreadable;
        read.problem = problem;
        return read;
    }
    // A record in a slot carries that slot's name.
    record->CloudSaveName = slot;
    read.kind = SlotRead::Kind::Record;
    read.record = std::move(*record);
    return read;
}

std::optional<SaveFileModel> PlayfabCloudSave::GetSpecificCloudSaveFromDictonary(const std::string& slot) {
    SlotRead read = ReadSlot(slot);
    if (read.kind != SlotRead::Kind::Record) return std::nullopt;
    return std::move(read.record);
}

std::optional<SaveFileModel> PlayfabCloudSave::LoadCloudSaveOne() {
    return GetSpecificCloudSaveFromDictonary(fileSave1Key);
}
std::optional<SaveFileModel> PlayfabCloudSave::LoadCloudSaveTwo() {
    return GetSpecificCloudSaveFromDictonary(fileSave2Key);
}
std::optional<SaveFileModel> PlayfabCloudSave::LoadCloudSaveThree() {
    return GetSpecificCloudSaveFromDictonary(fileSave3Key);
}

std::optional<std::string> PlayfabCloudSave::GetSelectedDefaultSave() {
    return ReadFromDictionary(defaultSaveFileName);
}

std::optional<SaveFileModel> PlayfabCloudSave::GetDefaultFileSave() {
    const auto slot = GetSelectedDefaultSave();
    if (!slot) return std::nullopt;
    return GetSpecificCloudSaveFromDictonary(*slot);
}

// Gives the default slot's name once per run. The first call uses up the chance even when no
// default is set, and later calls get nullopt.
std::optional<std::string> PlayfabCloudSave::HasLoadedDefaultCloudSaveBefore() {
    if (S().hasLoadedCloudSave) return std::nullopt;
    S().hasLoadedCloudSave = true;
    return GetSelectedDefaultSave();
}

bool PlayfabCloudSave::CatchUpRunningGame() {
    const SaveFileModel* live = SaveGameController::GetSaveFile();
    if (!Known(S()) || !live || !live->CloudSaveName || !IsSlotName(*live->CloudSaveName) ||
        !live->CloudWriteId)
        return false;
    const auto there = Parse(ReadFromDictionary(*live->CloudSaveName));
    if (!there || !there->CloudWriteId || *there->CloudWriteId == *live->CloudWriteId ||
        !InLineage(*live, *there->CloudWriteId))
        return false;
    pw::Log::Info("cloud slot " + *live->CloudSaveName +
                  " holds an older copy of this game; uploading it again");
    UpSertSaveFile(*live);
    // The upload's new write id is in the live record now; the local file learns it at once.
    SaveGameController::WriteLocalSave();
    return true;
}

bool PlayfabCloudSave::TakeUnconfirmedUpload() {
    return std::exchange(S().unconfirmed, false);
}

pw::Task<bool> PlayfabCloudSave::RecheckRunningGamesSlot() {
    State& s = S();
    if (!Known(s) || !PlayFabLogin::IsConnectedToPlayfab() || s.uploading) co_return false;
    if (!s.dirty.empty()) {
        // Still pending: the upload reads the slot before it writes and replaces an older copy
        // of this game.
        auto saveCloudDataTask = SaveCloudData();
        co_return co_await saveCloudDataTask;
    }
    const SaveFileModel* live = SaveGameController::GetSaveFile();
    if (!live || !live->CloudSaveName || !IsSlotName(*live->CloudSaveName)) co_return true;
    const std::string slot = *live->CloudSaveName;
    auto getPlayerTitleRecordsTask = PlayFabPlayerData::GetPlayerTitleRecords({slot});
    const auto records = co_await getPlayerTitleRecordsTask;
    if (!records) co_return false;
    // Another account, an upload begun or the slot changed here meanwhile: what was read is
    // stale; the next upload checks the slot anyway.
    if (!Known(s) || s.uploading || s.dirty.count(slot)) co_return false;
    const auto found = records->find(slot);
    s.cache[slot] = found == records->end() ? std::nullopt : found->second.Value;
    CatchUpRunningGame();
    co_return true;
}

void PlayfabCloudSave::SaveCloudSave(const SaveFileModel& record) {
    RunSaveLogAndUpsert(record);
}

pw::Task<bool> PlayfabCloudSave::UpSertSaveFile(SaveFileModel record) {
    State& s = S();
    // Nothing is chosen or sent while the backend's slots are unknown.
    if (!Known(s) || !PlayFabLogin::IsConnectedToPlayfab()) co_return false;
    // The new write id goes into the live record before this returns, so the local save written
    // right after this call already names the upload (even if its reply is lost).
    if (SaveFileModel* live = SaveGameController::GetSaveFile()) {
        if (!live->CloudWriteId || live->CloudWriteId != s.unsentWriteId) {
            Renew(*live);
            s.unsentWriteId = live->CloudWriteId;
        }
        record.CloudWriteId = live->CloudWriteId;
        record.CloudWriteHistory = live->CloudWriteHistory;
        record.CloudWriteDevice = live->CloudWriteDevice;
    } else {
        Renew(record);
    }
    if (!record.CloudSaveName || !IsSlotName(*record.CloudSaveName)) {
        record.CloudSaveName.reset();
        // A name that is no slot is no slot: the running game has none until an upload succeeds.
        if (SaveGameController::GetCloudSaveName()) SaveGameController::SetCloudSavename(std::nullopt);
    }
    if (!record.CloudSaveName && s.claim) record.CloudSaveName = s.claim;
    if (!record.CloudSaveName) {
        // A slot holding one of this game's own uploads (the reply was lost, or the game quit
        // before it recorded the slot) is this game's slot.
        for (const auto& slot : SlotNames()) {
            const auto there = Parse(ReadFromDictionary(slot));
            if (there && there->CloudWriteId && InLineage(record, *there->CloudWriteId)) {
                record.CloudSaveName = slot;
                break;
            }
        }
    }
    if (!record.CloudSaveName) {
        for (const auto& slot : SlotNames()) {
            if (!ReadFromDictionary(slot)) {
                record.CloudSaveName = slot;
                break;
            }
        }
    }
    if (!record.CloudSaveName) co_return false;  // all three taken: tried again next save
    if (SaveGameController::GetCloudSaveName() != record.CloudSaveName) s.claim = record.CloudSaveName;
    Change(*record.CloudSaveName, JsonTextForm::Serialize(record));
    auto saveCloudDataTask = SaveCloudData();
    co_return co_await saveCloudDataTask;
}

pw::Task<bool> PlayfabCloudSave::SaveCloudData() {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    State& s = S();
    if (s.uploading) {
        // One upload at a time, so each checks the slots against what the one before wrote.
        s.queued.emplace_back();
        co_return co_await s.queued.back().GetTask();
    }
    s.uploading = true;
    bool ok = false;
    try {
        auto uploadChangesTask = UploadChanges();
        ok = co_await uploadChangesTask;
        // Callers that queued during one upload are served together by the next. If B and C call
        // while A uploads, they share the second upload and its result; D, calling during that
        // one, waits for a third.
        while (!s.queued.empty()) {
            auto waiting = std::move(s.queued);
            s.queued.clear();
            auto againTask = UploadChanges();
            const bool again = co_await againTask;
            for (auto& w : waiting) w.SetResult(again);
        }
    } catch (...) {
        // Without this, later calls would queue behind an upload that no longer runs. Callers
        // still in the queue get false, and the exception goes to the one that started the upload.
        s.uploading = false;
        auto waiting = std::move(s.queued);
        s.queued.clear();
        for (auto& w : waiting) w.SetResult(false);
        throw;
    }
    s.uploading = false;
    co_return ok;
}

pw::Task<bool> PlayfabCloudSave::DeleteSaveFile(std::string slot) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    // A null value makes the upload remove the key, and it frees the slot in the cache at once.
    // Deleting Save Two while it is the default makes two keys dirty, Save Two and
    // DefaultSaveFile, before the upload starts.
    Change(slot, std::nullopt);
    if (GetSelectedDefaultSave() == slot) Change(defaultSaveFileName, std::nullopt);
    if (S().conflict && S().conflict->slot == slot) S().conflict.reset();
    auto saveCloudDataTask = SaveCloudData();
    co_return co_await saveCloudDataTask;
}

pw::Task<bool> PlayfabCloudSave::ChangeDefaultFile(const SaveFileModel& record) {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    const std::string name = record.CloudSaveName.value_or("");
    Change(defaultSaveFileName, name);
    // The cache already has the new marker, so a listener that reads GetSelectedDefaultSave sees
    // it, though its upload has not started yet.
    EventsController::FireDefaultCloudSavePicked(name);
    auto saveCloudDataTask = SaveCloudData();
    co_return co_await saveCloudDataTask;
}

pw::Task<bool> PlayfabCloudSave::RemoveDefaultFile() {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    Change(defaultSaveFileName, std::nullopt);
    auto saveCloudDataTask = SaveCloudData();
    co_return co_await saveCloudDataTask;
}

const std::optional<PlayfabCloudSave::SlotConflict>& PlayfabCloudSave::GetConflict() {
    return S().conflict;
}

std::function<void(const PlayfabCloudSave::SlotConflict&)>& PlayfabCloudSave::OnConflict() {
    return S().onConflict;
}

pw::Task<bool> PlayfabCloudSave::KeepThisDevicesGame() {
    if (!PlayFabLogin::IsConnectedToPlayfab()) throw NotConnectedError();
    State& s = S();
    if (s.conflict) {
        // The player has seen the other copy and chose this game: that copy (and only that
        // copy) may now be replaced.
        const std::string slot = s.conflict->slot;
        s.overruled[slot] = s.conflict->otherText;
        if (const SaveFileModel* live = SaveGameController::GetSaveFile()) {
            SaveFileModel copy = *live;
            copy.CloudSaveName = slot;
            Change(slot, JsonTextForm::Serialize(copy));
        }
        s.dirty.insert(slot);
        s.conflict.reset();
    }
    auto saveCloudDataTask = SaveCloudData();
    co_return co_await saveCloudDataTask;
}

bool PlayfabCloudSave::LoadOtherDevicesGame(std::string* problem) {
    State& s = S();
    if (!s.conflict) return false;
    std::string why;
    auto record = JsonTextForm::Deserialize(s.conflict->otherText, &why);
    if (!record) {
        if (problem) *problem = why;
        return false;
    }
    const std::string slot = s.conflict->slot;
    record->CloudSaveName = slot;
    s.cache[slot] = s.conflict->otherText;
    s.dirty.erase(slot);
    s.conflict.reset();
    SaveGameController::LoadCloudGame(std::move(*record));
    return true;
}

std::vector<std::string> PlayfabCloudSave::PendingKeys() {
    return {S().dirty.begin(), S().dirty.end()};
}

void PlayfabCloudSave::ResetForTests() {
    auto onConflict = std::move(S().onConflict);
    S() = State{};
    S().onConflict = std::move(onConflict);
}

}  // namespace game
