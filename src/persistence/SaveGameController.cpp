#include "persistence/SaveGameController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "balance/ElementHelper.h"
#include "core/EventsController.h"
#include "persistence/JsonTextForm.h"
#include "persistence/SaveFileRepair.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SecureSaveFile.h"

namespace game {
namespace {

struct State {
    std::optional<SaveFileModel> savedGame;
    // The local file; empty until Setup. Kept across Setup calls while folder and passwords stay
    // the same, because it caches the (deliberately slow) key derivation.
    std::optional<pw::SecureSaveFile> saveFileSettings;
    std::vector<std::string> setupPasswords;
    std::string loadProblem;
    // What the player is to be told about the last loads, until a screen takes it.
    std::string pendingNotice;
    // Last failure of a local write, so that an autosave failing every minute is logged once.
    std::string lastWriteError;
    // Play time not yet carried into the record: a float of some 10^6 seconds cannot take a
    // 1/60 s frame, so frames add up here and reach the record in whole seconds.
    double unsavedPlayTime = 0;
    bool lastTimePlayedKeptByFrames = false;
    SaveGameHooks hooks;
};

State& S() {
    static State state;
    return state;
}

SaveFileModel* Live() {
    return S().savedGame ? &*S().savedGame : nullptr;
}

// What reads give while no record is loaded: the values of a new game.
const SaveFileModel& ReadView() {
    if (S().savedGame) return *S().savedGame;
    static const SaveFileModel fresh;
    return fresh;
}

std::string Join(const std::vector<std::string>& parts, const char* separator = "; ") {
    std::string out;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// Moves the unsaved play time into the record: whole seconds, or everything with `all`. The
// part the float cannot hold stays behind, so no time is ever dropped.
void CarryPlayTime(bool all) {
    State& s = S();
    SaveFileModel* record = Live();
    if (!record) return;
    const double carry = all ? s.unsavedPlayTime : std::trunc(s.unsavedPlayTime);
    if (carry == 0) return;
    const double target = static_cast<double>(record->TotalTimePlayed) + carry;
    record->TotalTimePlayed = static_cast<float>(target);
    // What the float could not take stays behind with what was not carried.
    s.unsavedPlayTime = (s.unsavedPlayTime - carry) + (target - static_cast<double>(record->TotalTimePlayed));
}

// "3 h 07 min" of play.
std::string PlayTimeText(float seconds) {
    const long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long hours = total / 3600, minutes = (total % 3600) / 60;
    std::string text = std::to_string(hours) + " h ";
    if (minutes < 10) text += "0";
    return text + std::to_string(minutes) + " min";
}

bool ParseRecord(const nlohmann::json& contents, SaveFileModel* out, std::vector<std::string>* repairs,
                 std::string* error) {
    const auto it = contents.find(SaveGameController::saveFileName);
    if (it == contents.end()) {
        *error = std::string("no record under \"") + SaveGameController::saveFileName + "\"";
        return false;
    }
    if (!JsonTextForm::FromJson(*it, out, error, repairs)) return false;
    RepairLoadedValues(*out, repairs);
    return true;
}

// One readable copy of the save that could become the live game.
struct Candidate {
    enum Source { Main, Backup, Copy } source;
    std::filesystem::path file;
    SaveFileModel record;
    std::vector<std::string> repairs;
};

struct LoadReport {
    std::vector<std::string> notes;   // for the log
    std::vector<std::string> notice;  // for the player
    bool writeNow = false;            // the file on disk should be replaced by the loaded game now
    enum Found { Nothing, Unreadable, Record } found = Nothing;
};

// Copies moved aside that are looked at on a start whose save file reads; older ones stay on disk
// untouched (all are looked at when it does not).
constexpr std::size_t kCopiesConsidered = 16;

// Reads the local save. The file layer reads the main file (else the backup) with every known
// password and, in Recover mode, moves a file that cannot be read aside. On top of that a file
// that decrypts but holds no valid record is treated the same way, and the copies moved aside
// earlier are read too: among the readable ones the one with the most play time becomes the
// game, the main file winning ties, so a save moved aside after a wrong password or a bad
// value comes back once it reads again. Never deletes anything.
SaveFileModel LoadBest(pw::SecureSaveFile& file, pw::SecureSaveFile::LoadMode mode, LoadReport* report) {
    const bool recover = mode == pw::SecureSaveFile::LoadMode::Recover;
    const pw::SaveLoadResult result = file.Load(mode);
    report->notes.push_back(result.reason);
    std::vector<std::filesystem::path> movedAside = result.movedAside;
    std::vector<Candidate> candidates;

    auto consider = [&](Candidate::Source source, const std::filesystem::path& path,
                        const nlohmann::json& contents) {
        Candidate c{source, path, {}, {}};
        std::string error;
        if (ParseRecord(contents, &c.record, &c.repairs, &error)) {
            candidates.push_back(std::move(c));
            return true;
        }
        if (source == Candidate::Copy) return false;  // already set aside; it stays there
        std::string note = (source == Candidate::Main ? "save file: " : "backup: ") + error;
        std::string moveError;
        const auto moved = file.RejectLoadedFile(path, recover, &moveError);
        if (moved) {
            movedAside.push_back(*moved);
            note += " (kept as " + moved->filename().string() + ")";
        } else if (recover) {
            note += " (could not move it aside: " + moveError + "; it will not become the backup)";
        }
        report->notes.push_back(note);
        return false;
    };

    if (result.ok()) {
        const bool fromMain = result.status == pw::SaveLoadStatus::Loaded;
        if (!consider(fromMain ? Candidate::Main : Candidate::Backup,
                      fromMain ? file.Path() : file.BackupPath(), file.Contents()) &&
            fromMain) {
            // The main file decrypted but holds nothing usable: the backup is next.
            nlohmann::json contents;
            std::string reason;
            const auto outcome = file.ReadCopy(file.BackupPath(), &contents, &reason);
            if (outcome == pw::SecureSaveFile::ReadOutcome::Read) {
                consider(Candidate::Backup, file.BackupPath(), contents);
            } else if (std::filesystem::exists(file.BackupPath())) {
                report->notes.push_back("backup: " + reason);
            }
        }
    }
    // With a usable save file the newest copies are enough to notice one that has more play. When
    // the save file itself is lost, every copy is looked at: the real game may sit behind many
    // newer damaged ones.
    const bool mainUsable = std::any_of(candidates.begin(), candidates.end(),
                                        [](const Candidate& c) { return c.source == Candidate::Main; });
    for (const auto& copy : file.MovedAsideCopies(mainUsable ? kCopiesConsidered : SIZE_MAX)) {
        if (std::find(movedAside.begin(), movedAside.end(), copy) != movedAside.end()) continue;
        nlohmann::json contents;
        std::string reason;
        if (file.ReadCopy(copy, &contents, &reason) == pw::SecureSaveFile::ReadOutcome::Read) {
            consider(Candidate::Copy, copy, contents);
        }
    }

    const Candidate* best = nullptr;
    for (const Candidate& c : candidates) {
        if (!best || c.record.TotalTimePlayed > best->record.TotalTimePlayed) best = &c;
    }

    std::vector<std::string> kept;
    for (const auto& path : movedAside) kept.push_back(path.filename().string());
    if (!kept.empty()) {
        report->notice.push_back(
            "Your save could not be read as it was. Nothing was deleted: the unreadable " +
            std::string(kept.size() == 1 ? "file is" : "files are") + " kept as " + Join(kept, ", ") + ".");
    }
    if (recover && !result.ok() && result.status != pw::SaveLoadStatus::NotFound && movedAside.empty()) {
        report->notice.push_back(
            "Your save file cannot be read or moved out of the way, so the game cannot "
            "save until it is made readable again: " +
            file.Path().string() + ".");
    }

    if (!best) {
        const bool nothingThere = result.status == pw::SaveLoadStatus::NotFound && movedAside.empty();
        report->found = nothingThere ? LoadReport::Nothing : LoadReport::Unreadable;
        if (!nothingThere) {
            report->notes.push_back("a new game was started");
            report->notice.push_back("No readable copy of your save was found, so a new game was started.");
        }
        return SaveFileModel{};
    }

    report->found = LoadReport::Record;
    const Candidate* main = nullptr;
    for (const Candidate& c : candidates) {
        if (c.source == Candidate::Main) main = &c;
    }
    if (best->source != Candidate::Main) {
        const std::string from =
            best->source == Candidate::Backup ? "its backup" : "the copy " + best->file.filename().string();
        report->notes.push_back(
            "continuing from " + from + " (" + PlayTimeText(best->record.TotalTimePlayed) + " of play" +
            (main ? ", the save file had " + PlayTimeText(main->record.TotalTimePlayed) : "") + ")");
        report->notice.push_back(
            "The game goes on from " + from + ", with " + PlayTimeText(best->record.TotalTimePlayed) +
            " of play" +
            (main ? " (the current save had " + PlayTimeText(main->record.TotalTimePlayed) + ")" : "") + ".");
    }
    if (!best->repairs.empty()) {
        for (const auto& repair : best->repairs) pw::Log::Warning("Save value repaired: " + repair);
        report->notice.push_back(
            std::to_string(best->repairs.size()) + (best->repairs.size() == 1 ? " value" : " values") +
            " in your save could not be used as stored and " + (best->repairs.size() == 1 ? "was" : "were") +
            " reset to the nearest valid one.");
    }
    report->writeNow =
        recover && (!movedAside.empty() || best->source != Candidate::Main || !best->repairs.empty());
    return best->record;
}

// Writes the live record to the local file. Logs a failure once until a write succeeds again.
bool WriteLocal() {
    State& s = S();
    std::string error;
    bool ok = false;
    if (!s.savedGame) {
        error = "no game is loaded";
    } else if (!s.saveFileSettings) {
        error = "the save file is not set up";
    } else {
        s.saveFileSettings->Set(SaveGameController::saveFileName, JsonTextForm::ToPlainJson(*s.savedGame));
        ok = s.saveFileSettings->Save(&error);
    }
    if (ok) {
        s.lastWriteError.clear();
        return true;
    }
    if (error != s.lastWriteError) pw::Log::Error("Saving the game failed: " + error);
    s.lastWriteError = error;
    return false;
}

std::filesystem::path DefaultSavePath() {
    return pw::Paths::DataDir() / SaveGameController::saveFilePath;
}

}  // namespace

// ---- Life cycle ----

void SaveGameController::Setup() {
    State& s = S();
    const pw::Settings& settings = pw::Settings::Current();
    std::vector<std::string> passwords{settings.savePassword};
    passwords.insert(passwords.end(), settings.otherSavePasswords.begin(), settings.otherSavePasswords.end());
    const auto path = DefaultSavePath();
    if (s.saveFileSettings && s.saveFileSettings->Path() == path && s.setupPasswords == passwords) return;
    // Empty only when a read-only run found no key, or making one failed (logged then).
    if (!settings.savePassword.empty() && !pw::Settings::IsValidSavePassword(settings.savePassword)) {
        pw::Log::Warning("The configured save password is not 66 letters, digits, '-' or '_'");
    }
    s.saveFileSettings.emplace(path, settings.savePassword, settings.otherSavePasswords);
    s.setupPasswords = std::move(passwords);
}

void SaveGameController::LoadLocalGame() {
    State& s = S();
    if (!s.saveFileSettings) throw std::logic_error(kCallSetupFirst);
    LoadReport report;
    s.savedGame = LoadBest(*s.saveFileSettings, pw::SecureSaveFile::LoadMode::Recover, &report);
    s.unsavedPlayTime = 0;
    PopulateMissingSaveData();
    s.loadProblem = Join(report.notes);
    if (!s.loadProblem.empty()) pw::Log::Error("Loading the local save: " + s.loadProblem);
    const std::string notice = Join(report.notice, " ");
    if (!notice.empty() && s.pendingNotice.find(notice) == std::string::npos) {
        s.pendingNotice += (s.pendingNotice.empty() ? "" : "\n") + notice;
    }
    // What was recovered goes to disk at once, so the next start (or the second load of this
    // one) finds it as the save file and does not have to recover it again.
    if (report.writeNow) WriteLocal();
}

void SaveGameController::SetLastTimePlayedKeptByFrames(bool kept) {
    S().lastTimePlayedKeptByFrames = kept;
}

void SaveGameController::StampLastTimePlayed() {
    if (SaveFileModel* record = Live()) record->LastTimePlayed = std::max(record->LastTimePlayed, Now());
}

bool SaveGameController::SaveGame() {
    State& s = S();
    if (!s.savedGame) return WriteLocal();  // logs that there is nothing to save
    CarryPlayTime(/*all=*/true);
    if (s.hooks.reportMostTimePlayed) s.hooks.reportMostTimePlayed(s.savedGame->TotalTimePlayed);
    // A hook may have dropped the game in the meantime. The stamp never goes backwards: after the
    // clock was set back the latest time ever seen stays, so setting it forward again does not pay
    // the same hours away twice.
    if (!s.lastTimePlayedKeptByFrames) StampLastTimePlayed();
    SaveCloudSave();
    return WriteLocal();
}

const std::string& SaveGameController::GetLastSaveError() {
    return S().lastWriteError;
}

std::string SaveGameController::GetLastSaveErrorForPlayer() {
    const std::string& error = S().lastWriteError;
    if (error.empty()) return {};
    struct Known {
        const char* system;
        const char* player;
    };
    static const Known known[] = {
        {"No space left on device", "the disk is full"},
        {"Disk quota exceeded", "the disk quota is used up"},
        {"File too large", "the file-size limit was reached"},
        {"Read-only file system", "the save folder is read-only"},
        {"Permission denied", "the save folder may not be written"},
        {"Operation not permitted", "the save folder may not be written"},
        {"Is a directory", "a folder stands where the save file goes"},
        {"Input/output error", "the disk reported an error"},
    };
    for (const Known& k : known) {
        if (error.find(k.system) != std::string::npos) return k.player;
    }
    // The system's own words, without the path: the last part of "cannot create <path>: reason".
    const auto colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

bool SaveGameController::WriteLocalSave() {
    return WriteLocal();
}

void SaveGameController::SaveCloudSave() {
    if (S().savedGame && S().hooks.saveCloudSave) S().hooks.saveCloudSave();
}

bool SaveGameController::LoadCloudGame(SaveFileModel model) {
    State& s = S();
    if (s.hooks.returnAllToPool) s.hooks.returnAllToPool();
    s.savedGame = std::move(model);
    s.unsavedPlayTime = 0;
    // Written before the scene reload, so quitting during the reload still leaves the cloud copy
    // as the local game.
    const bool written = WriteLocal();
    if (s.hooks.loadTransitionScene) s.hooks.loadTransitionScene();
    return written;
}

SaveFileModel* SaveGameController::GetSaveFile() {
    return Live();
}

void SaveGameController::UnloadGame() {
    S().savedGame.reset();
    S().unsavedPlayTime = 0;
}

void SaveGameController::PopulateMissingSaveData() {
    if (SaveFileModel* record = Live()) PopulateMissingSaveData(*record);
}

void SaveGameController::PopulateMissingSaveData(SaveFileModel& record) {
    for (const ElementType element : ElementHelper::GetElementsInOrder()) {
        if (!record.GrinderData.contains(element)) {
            GrinderSaveData grinder;
            grinder.ElementType = element;
            record.GrinderData.emplace(element, grinder);
        }
        if (!record.MaterialData.contains(element)) {
            MaterialSaveData material;
            material.ElementType = element;
            record.MaterialData.emplace(element, material);
        }
    }
}

const std::string& SaveGameController::GetLoadProblem() {
    return S().loadProblem;
}
bool SaveGameController::HasLoadProblem() {
    return !S().loadProblem.empty();
}
void SaveGameController::ClearLoadProblem() {
    S().loadProblem.clear();
}

const std::string& SaveGameController::GetPendingNotice() {
    return S().pendingNotice;
}

std::string SaveGameController::TakePendingNotice() {
    return std::exchange(S().pendingNotice, std::string());
}

std::filesystem::path SaveGameController::GetLocalSavePath() {
    return S().saveFileSettings ? S().saveFileSettings->Path() : DefaultSavePath();
}

bool SaveGameController::ReadLocalRecord(SaveFileModel* out, std::string* error) {
    const pw::Settings& settings = pw::Settings::Current();
    pw::SecureSaveFile file =
        S().saveFileSettings
            ? *S().saveFileSettings
            : pw::SecureSaveFile(DefaultSavePath(), settings.savePassword, settings.otherSavePasswords);
    LoadReport report;
    SaveFileModel record = LoadBest(file, pw::SecureSaveFile::LoadMode::ReadOnly, &report);
    if (report.found != LoadReport::Record) {
        if (error) {
            *error = report.found == LoadReport::Nothing
                         ? "no local save at " + file.Path().string()
                         : "the local save cannot be read: " + Join(report.notes);
        }
        return false;
    }
    *out = std::move(record);
    return true;
}

SaveGameHooks& SaveGameController::Hooks() {
    return S().hooks;
}

void SaveGameController::ResetForTests() {
    S() = State{};
}

// ---- The wallet ----

void SaveGameController::AddToCash(double amount) {
    SaveFileModel* record = Live();
    if (!record) return;
    GetStatsModel()->TotalMoneyMade += amount;
    record->CurrentCash += amount;
    EventsController::FireCurrentCashChanged();
}

void SaveGameController::AdjustCurrentCash(double amount) {
    SaveFileModel* record = Live();
    if (!record) return;
    GetStatsModel()->TotalMoneySpent -= amount;
    record->CurrentCash += amount;
    EventsController::FireCurrentCashChanged();
}

void SaveGameController::AddCurrentGems(double amount) {
    SaveFileModel* record = Live();
    if (!record) return;
    GetStatsModel()->TotalGemsEarned += amount;
    record->CurrentGems += amount;
    EventsController::FireCurrentGemsChanged();
}

void SaveGameController::AdjustCurrentGems(double amount) {
    SaveFileModel* record = Live();
    if (!record) return;
    GetStatsModel()->TotalGemsSpent -= amount;
    record->CurrentGems += amount;
    EventsController::FireCurrentGemsChanged();
}

double SaveGameController::GetCurrentCash() {
    return ReadView().CurrentCash;
}
double SaveGameController::GetCurrentGems() {
    return ReadView().CurrentGems;
}

// ---- Element progress and counts ----

MaterialSaveData* SaveGameController::GetMaterialSaveData(ElementType e) {
    SaveFileModel* record = Live();
    if (!record) return nullptr;
    const auto it = record->MaterialData.find(e);
    return it == record->MaterialData.end() ? nullptr : &it->second;
}

GrinderSaveData* SaveGameController::GetGrinderSaveData(ElementType e) {
    SaveFileModel* record = Live();
    if (!record) return nullptr;
    const auto it = record->GrinderData.find(e);
    return it == record->GrinderData.end() ? nullptr : &it->second;
}

void SaveGameController::AdjustElementCollected(ElementType e, double amount) {
    if (SaveFileModel* record = Live()) record->ElementsCollected[e] += amount;
}

double SaveGameController::GetElementCollected(ElementType e) {
    const auto& map = ReadView().ElementsCollected;
    const auto it = map.find(e);
    return it == map.end() ? 0 : it->second;
}

double SaveGameController::GetMaterialFurnanceTimesUpgraded(ElementType e) {
    SaveFileModel* record = Live();
    return record ? record->MaterialFurnanceTimesUpgraded[e] : 0;
}

void SaveGameController::IncreaseMaterialFurnanceTimesUpgraded(ElementType e, double by) {
    if (SaveFileModel* record = Live()) record->MaterialFurnanceTimesUpgraded[e] += by;
}

double SaveGameController::GetGrinderFurnanceTimesUpgraded(ElementType e) {
    SaveFileModel* record = Live();
    return record ? record->GrinderFurnanceTimesUpgraded[e] : 0;
}

void SaveGameController::IncreaseGrinderFurnanceTimesUpgraded(ElementType e, double by) {
    if (SaveFileModel* record = Live()) record->GrinderFurnanceTimesUpgraded[e] += by;
}

ElementType SaveGameController::GetSelectedMaterialType() {
    return ReadView().SelectedMaterialType;
}
void SaveGameController::SetSelectedMaterialType(ElementType e) {
    if (SaveFileModel* record = Live()) record->SelectedMaterialType = e;
}
ElementType SaveGameController::GetSelctedTeethType() {
    return ReadView().SelectedTeethType;
}
void SaveGameController::SetSelectedTeethType(ElementType e) {
    if (SaveFileModel* record = Live()) record->SelectedTeethType = e;
}

// ---- Sub-records ----

StatsModel* SaveGameController::GetStatsModel() {
    SaveFileModel* record = Live();
    if (!record) return nullptr;
    if (!record->StatsModel) record->StatsModel.emplace();
    return &*record->StatsModel;
}

TutorialModel* SaveGameController::GetTutorialModel() {
    SaveFileModel* record = Live();
    if (!record) return nullptr;
    if (!record->TutorialModel) record->TutorialModel.emplace();
    return &*record->TutorialModel;
}

namespace {
template <class T>
T* Optional(std::optional<T>& value) {
    return value ? &*value : nullptr;
}
}  // namespace

OverDriveModel* SaveGameController::GetOverDriveModel() {
    SaveFileModel* record = Live();
    return record ? Optional(record->OverDriveModel) : nullptr;
}

GeneralUpgradeModel* SaveGameController::GetGeneralUpgradeModel() {
    SaveFileModel* record = Live();
    return record ? Optional(record->GeneralUpgradeModel) : nullptr;
}

AdDataModel* SaveGameController::GetAdDataModel() {
    SaveFileModel* record = Live();
    return record ? Optional(record->AdDataModel) : nullptr;
}

ConsentModel* SaveGameController::GetConsentModel() {
    SaveFileModel* record = Live();
    return record ? Optional(record->Consent) : nullptr;
}

void SaveGameController::SaveConsent(ConsentModel m) {
    if (SaveFileModel* record = Live()) record->Consent = std::move(m);
}

// ---- Play time and cloud slot ----

void SaveGameController::AddToTotalTimePlayed(float seconds) {
    if (!Live() || !std::isfinite(seconds)) return;
    S().unsavedPlayTime += seconds;
    CarryPlayTime(/*all=*/false);
}
float SaveGameController::GetTotalTimePlayed() {
    return static_cast<float>(static_cast<double>(ReadView().TotalTimePlayed) + S().unsavedPlayTime);
}
DateTime SaveGameController::GetLastTimePlayed() {
    return ReadView().LastTimePlayed;
}

std::optional<std::string> SaveGameController::GetCloudSaveName() {
    const SaveFileModel* record = Live();
    return record ? record->CloudSaveName : std::nullopt;
}

void SaveGameController::SetCloudSavename(std::optional<std::string> name) {
    if (SaveFileModel* record = Live()) record->CloudSaveName = std::move(name);
}

void SaveGameController::ClearCloudSaveName() {
    if (SaveFileModel* record = Live()) record->CloudSaveName = std::string();
}

// ---- Settings and flags ----

#define PW_SAVE_FIELD(Getter, Setter, Type, Field)                 \
    Type SaveGameController::Getter() {                            \
        return ReadView().Field;                                   \
    }                                                              \
    void SaveGameController::Setter(Type value) {                  \
        if (SaveFileModel* record = Live()) record->Field = value; \
    }

PW_SAVE_FIELD(GetSoundVolume, SetSoundVolume, float, SoundVolume)
PW_SAVE_FIELD(GetMusicVolume, SetMusicVolume, float, MusicVolume)
PW_SAVE_FIELD(GetKeepScreenAwake, ChangeKeepScreenAwake, bool, KeepScreenAwake)
PW_SAVE_FIELD(GetBatterySaver, ToggleBatterySaver, bool, BatterySaver)
PW_SAVE_FIELD(GetHideParticles, ToggleHideParticles, bool, HideParticles)
PW_SAVE_FIELD(GetClearMaterialsOnChange, ToggleClearMaterialsOnChange, bool, ClearMaterialsOnChange)
PW_SAVE_FIELD(GetUseScientificNotation, SetUseScientificNotation, bool, UseScientificNotation)
PW_SAVE_FIELD(GetHasLeftReview, HasLeftReview, bool, HasLeftReview)
PW_SAVE_FIELD(GetTimeTillAskForReviewInSeconds, SetTimeTillAskForReviewInSeconds, float,
              TimeTillAskForReviewInSeconds)
PW_SAVE_FIELD(GetHasAskedToCreateAccount, SetHasAskedToCreateAccount, bool, AskedToCreateAccount)
PW_SAVE_FIELD(GetHasLoggedIntoGooglePlay, SetHasLoggedIntoGooglePlay, bool, HasLoggedIntoGooglePlay)

#undef PW_SAVE_FIELD

}  // namespace game
