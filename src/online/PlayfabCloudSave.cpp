/*
 * Keeps three save slots and a default-slot marker in a local cache and uploads changes to the
 * player's backend data. Change updates the cache and marks the key dirty; SaveCloudData then runs
 * UploadChanges, one at a time, and a key stops being dirty once the backend took the value the
 * cache still holds. Before a slot is overwritten, the backend's copy is compared with the seen
 * values, and a foreign write raises a SlotConflict. SetCloudSaveFiles has to follow a load, since
 * loading alone fills neither the cache nor the seen values.
 */
#include "online/PlayfabCloudSave.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "online/OnlineErrors.h"
#include "online/PlayFabLogging.h"
#include "online/PlayFabLogin.h"
#include "online/PlayFabPlayerData.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveGameController.h"
#include "platform/services/Log.h"
#include "shell/EventsController.h"

namespace game {
namespace {

struct State {
    // The cloud cache: key -> value; absent or null means free slot / no default.
    std::map<std::string, std::optional<std::string>> cache;
    // What the backend held at each key when this device last read or wrote it (absent:
    // nothing), with the record's last-update time when known.
    std::map<std::string, std::string> seenValue;
    // Empty when the time is unknown, as after this device's own write; the upload then compares
    // texts.
    std::map<std::string, std::string> seenStamp;
    // Keys whose cached value still has to reach the backend; a failed upload leaves them here for
    // the next one.
    std::set<std::string> dirty;
    // Slots the running game took as free during this run and has not yet written.
    std::set<std::string> freshClaims;
    bool hasLoadedCloudSave = false;
    std::optional<PlayfabCloudSave::SlotConflict> conflict;
    std::function<void(const PlayfabCloudSave::SlotConflict&)> onConflict;
    bool uploading = false;
    std::vector<pw::TaskCompletionSource<bool>> queued;
};

State& S() {
    static State s;
    return s;
}

bool IsBlank(const std::optional<std::string>& text) {
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c); });
}

bool IsSlotName(const std::string& name) {
    const auto& slots = PlayfabCloudSave::SlotNames();
    return std::find(slots.begin(), slots.end(), name) != slots.end();
}

// Null means the backend holds nothing there, so both entries go. A leftover text could match a
// copy another device writes later and let it be overwritten.
void MarkSeen(const std::string& key, const std::optional<std::string>& value, const std::string& stamp) {
    if (value) {
        S().seenValue[key] = *value;
        S().seenStamp[key] = stamp;
    } else {
        S().seenValue.erase(key);
        S().seenStamp.erase(key);
    }
}

void Change(const std::string& key, std::optional<std::string> value) {
    S().cache[key] = std::move(value);
    S().dirty.insert(key);
}

// One upload of the keys changed here, after checking the slots it would overwrite.
pw::Task<bool> UploadChanges() {
    State& s = S();
    // A copy, because saves made during the co_awaits below may change dirty.
    std::vector<std::string> keys(s.dirty.begin(), s.dirty.end());
    if (keys.empty()) co_return true;

    // Only slots that get a new text are checked. Removed slots and the default marker are sent
    // without a look at the backend.
    std::vector<std::string> overwrites;
    for (const auto& k : keys)
        if (IsSlotName(k) && s.cache[k]) overwrites.push_back(k);
    bool complete = true;
    if (!overwrites.empty()) {
        auto getPlayerTitleRecordsTask = PlayFabPlayerData::GetPlayerTitleRecords(overwrites);
        const auto records = co_await getPlayerTitleRecordsTask;
        if (!records) co_return false;  // cannot check: write nothing now, try at the next save
        for (const auto& slot : overwrites) {
            auto found = records->find(slot);
            if (found == records->end() || !found->second.Value) continue;  // free on the backend
            const std::string& now = *found->second.Value;
            const auto seen = s.seenValue.find(slot);
            const auto stamp = s.seenStamp.find(slot);
            // Either proof is enough. Say this device last saw text A at time T1: if the backend
            // holds A at T1, or A at T2, the upload goes on, while C at T2 fails both tests and
            // counts as another device's write. An empty stamp proves nothing, so the text
            // decides.
            const bool sameStamp = stamp != s.seenStamp.end() && !stamp->second.empty() &&
                                   stamp->second == found->second.LastUpdated;
            if (sameStamp || (seen != s.seenValue.end() && seen->second == now)) {
                s.seenStamp[slot] = found->second.LastUpdated;
                continue;
            }
            keys.erase(std::remove(keys.begin(), keys.end(), slot), keys.end());
            complete = false;
            if (s.freshClaims.count(slot)) {
                // The slot looked free here but another device has filled it: it is theirs. The
                // running game gives it up and takes another free slot at its next save.
                s.freshClaims.erase(slot);
                s.cache[slot] = now;
                MarkSeen(slot, now, found->second.LastUpdated);
                s.dirty.erase(slot);
                if (SaveGameController::GetCloudSaveName() == slot) SaveGameController::SetCloudSavename(std::nullopt);
                continue;
            }
            // Someone else wrote this slot since this device saw it: leave it alone and ask.
            const bool fresh = !s.conflict || s.conflict->slot != slot || s.conflict->otherText != now;
            // The same foreign copy met again at the next save is logged but does not call
            // onConflict twice. The slot stays dirty, so each upload checks it again until the
            // conflict is settled.
            s.conflict = PlayfabCloudSave::SlotConflict{slot, now};
            pw::Log::Warning("cloud slot " + slot + " was saved by another device; not overwriting it");
            if (fresh && s.onConflict) s.onConflict(*s.conflict);
        }
    }
    if (keys.empty()) co_return complete;

    std::map<std::string, std::optional<std::string>> data;
    for (const auto& k : keys) data[k] = s.cache[k];
    auto setPlayerTitleDataTask = PlayFabPlayerData::SetPlayerTitleData(data);
    const bool ok = co_await setPlayerTitleDataTask;
    if (!ok) co_return false;
    // This loop uses what was sent, not what the cache holds by now. If text A was sent and B was
    // cached meanwhile, A becomes the seen value and the key stays dirty, so B follows with the
    // next upload.
    for (const auto& [k, sent] : data) {
        MarkSeen(k, sent, std::string());
        s.freshClaims.erase(k);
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

pw::Task<std::map<std::string, std::string>> PlayfabCloudSave::StartCloudSave() {
    return LoadCloudSaveData();
}

pw::Task<std::map<std::string, std::string>> PlayfabCloudSave::LoadCloudSaveData() {
    std::vector<std::string> keys = SlotNames();
    keys.insert(keys.begin(), defaultSaveFileName);
    auto getPlayerTitleDataTask = PlayFabPlayerData::GetPlayerTitleData(std::move(keys));
    co_return co_await getPlayerTitleDataTask;
}

void PlayfabCloudSave::SetCloudSaveFiles(const std::map<std::string, std::string>& loaded) {
    State& s = S();
    s.cache.clear();
    s.seenValue.clear();
    s.seenStamp.clear();
    s.dirty.clear();
    s.conflict.reset();
    for (const auto& [k, v] : loaded) {
        s.cache[k] = v;
        s.seenValue[k] = v;
    }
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

void PlayfabCloudSave::SaveCloudSave(const SaveFileModel& record) {
    RunSaveLogAndUpsert(record);
}

pw::Task<bool> PlayfabCloudSave::UpSertSaveFile(SaveFileModel record) {
    if (!record.CloudSaveName) record.CloudSaveName = std::string();
    // A name outside the three slots is dropped, so it cannot become a key of its own; the record
    // is then treated as one without a slot.
    if (!IsSlotName(*record.CloudSaveName)) record.CloudSaveName.reset();
    if (IsBlank(record.CloudSaveName)) {
        for (const auto& slot : SlotNames()) {
            // Free is judged by the cache, which may be behind the backend. The claim is noted in
            // freshClaims, so if the upload finds the slot filled, the game gives it up instead of
            // raising a conflict. With Save One and Save Three taken, the record gets Save Two.
            if (!ReadFromDictionary(slot)) {
                record.CloudSaveName = slot;
                S().freshClaims.insert(slot);
                break;
            }
        }
    }
    // The running game keeps the slot it got (or learns it has none), with its next local save.
    SaveGameController::SetCloudSavename(record.CloudSaveName);
    if (IsBlank(record.CloudSaveName)) co_return false;  // all three taken: tried again next save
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
        // The other copy counts as seen, so the upload may now replace it.
        MarkSeen(s.conflict->slot, s.conflict->otherText, std::string());
        // If a further write arrives before the upload checks the slot, its text differs from the
        // one marked seen and a new conflict is raised.
        s.dirty.insert(s.conflict->slot);
        s.conflict.reset();
    }
    auto saveCloudDataTask = SaveCloudData();
    co_return co_await saveCloudDataTask;
}

bool PlayfabCloudSave::LoadOtherDevicesGame(std::string* problem) {
    State& s = S();
    if (!s.conflict) return false;
    std::string why;
    // Parsed before any state changes, so a copy that cannot be read leaves the conflict open and
    // KeepThisDevicesGame still possible.
    auto record = JsonTextForm::Deserialize(s.conflict->otherText, &why);
    if (!record) {
        if (problem) *problem = why;
        return false;
    }
    const std::string slot = s.conflict->slot;
    record->CloudSaveName = slot;
    s.cache[slot] = s.conflict->otherText;
    MarkSeen(slot, s.conflict->otherText, std::string());
    // The cache now equals the other device's copy, so there is nothing left to send for this
    // slot.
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
