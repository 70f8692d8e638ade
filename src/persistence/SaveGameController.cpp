#include "persistence/SaveGameController.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "balance/ElementHelper.h"
#include "persistence/JsonTextForm.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SecureSaveFile.h"
#include "shell/EventsController.h"

namespace game {
namespace {

struct State {
    std::optional<SaveFileModel> savedGame;
    // The local file; empty until Setup. Kept across Setup calls while folder and password stay
    // the same, because it caches the (deliberately slow) key derivation.
    std::optional<pw::SecureSaveFile> saveFileSettings;
    std::string setupPassword;
    std::string loadProblem;
    // Last failure of a local write, so that an autosave failing every minute is logged once.
    std::string lastWriteError;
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

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += "; ";
        out += part;
    }
    return out;
}

bool ReadRecord(const pw::SecureSaveFile& file, SaveFileModel* out, std::string* error) {
    const auto value = file.Get(SaveGameController::saveFileName);
    if (!value) {
        *error = std::string("no record under \"") + SaveGameController::saveFileName + "\"";
        return false;
    }
    return JsonTextForm::FromJson(*value, out, error);
}

// Reads the record from the local file. The file layer has already moved an undecryptable main
// file aside and tried the backup; this adds the same treatment for a file that decrypts but
// holds no valid record. Never deletes anything. *problem is empty when the file loaded normally
// or there was none.
SaveFileModel LoadOrRecover(pw::SecureSaveFile& file, std::string* problem) {
    std::vector<std::string> notes;
    pw::SaveLoadResult result = file.Load();
    for (int attempt = 0; attempt < 2; ++attempt) {
        notes.push_back(result.reason);
        if (result.status == pw::SaveLoadStatus::NotFound) {
            if (attempt == 0) return SaveFileModel{};  // no save yet: a new game, nothing wrong
            notes.push_back("no backup");
            break;
        }
        if (!result.ok()) break;

        SaveFileModel record;
        std::string error;
        if (ReadRecord(file, &record, &error)) {
            *problem = Join(notes);
            return record;
        }
        const bool fromBackup = result.status == pw::SaveLoadStatus::RestoredFromBackup;
        const std::filesystem::path bad = fromBackup ? file.BackupPath() : file.Path();
        std::string note = (fromBackup ? "backup: " : "save file: ") + error;
        std::string moveError;
        const auto moved = pw::AtomicFile::MoveAside(bad, &moveError);
        note += moved ? " (kept as " + moved->filename().string() + ")"
                      : " (could not move it aside: " + moveError + ")";
        notes.push_back(note);
        if (fromBackup || !moved) break;
        result = file.Load();  // the main file is out of the way: this tries the backup
    }
    notes.push_back("a new game was started");
    *problem = Join(notes);
    return SaveFileModel{};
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
    const std::string& password = pw::Settings::Current().savePassword;
    const auto path = DefaultSavePath();
    if (s.saveFileSettings && s.saveFileSettings->Path() == path && s.setupPassword == password) return;
    if (!pw::Settings::IsValidSavePassword(password)) {
        pw::Log::Warning("The configured save password is not 66 letters, digits, '-' or '_'");
    }
    s.saveFileSettings.emplace(path, password);
    s.setupPassword = password;
}

void SaveGameController::LoadLocalGame() {
    State& s = S();
    if (!s.saveFileSettings) throw std::logic_error(kCallSetupFirst);
    std::string problem;
    s.savedGame = LoadOrRecover(*s.saveFileSettings, &problem);
    PopulateMissingSaveData();
    s.loadProblem = problem;
    if (!problem.empty()) pw::Log::Error("Loading the local save: " + problem);
}

bool SaveGameController::SaveGame() {
    State& s = S();
    if (!s.savedGame) return WriteLocal();  // logs that there is nothing to save
    if (s.hooks.reportMostTimePlayed) s.hooks.reportMostTimePlayed(s.savedGame->TotalTimePlayed);
    // A hook may have dropped the game in the meantime.
    // The latest time ever seen: a clock set back and then forward again must not count the same
    // absence twice.
    if (SaveFileModel* record = Live()) record->LastTimePlayed = std::max(record->LastTimePlayed, Now());
    SaveCloudSave();
    return WriteLocal();
}

void SaveGameController::SaveCloudSave() {
    if (S().savedGame && S().hooks.saveCloudSave) S().hooks.saveCloudSave();
}

void SaveGameController::LoadCloudGame(SaveFileModel model) {
    State& s = S();
    if (s.hooks.returnAllToPool) s.hooks.returnAllToPool();
    s.savedGame = std::move(model);
    // Written before the scene reload, so quitting during the reload still leaves the cloud copy
    // as the local game.
    WriteLocal();
    if (s.hooks.loadTransitionScene) s.hooks.loadTransitionScene();
}

SaveFileModel* SaveGameController::GetSaveFile() {
    return Live();
}

void SaveGameController::UnloadGame() {
    S().savedGame.reset();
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

std::filesystem::path SaveGameController::GetLocalSavePath() {
    return S().saveFileSettings ? S().saveFileSettings->Path() : DefaultSavePath();
}

bool SaveGameController::ReadLocalRecord(SaveFileModel* out, std::string* error) {
    std::string reason;
    pw::SecureSaveFile file =
        S().saveFileSettings ? *S().saveFileSettings
                             : pw::SecureSaveFile(DefaultSavePath(), pw::Settings::Current().savePassword);
    const pw::SaveLoadResult result = file.Load(pw::SecureSaveFile::LoadMode::ReadOnly);
    bool ok = false;
    if (result.status == pw::SaveLoadStatus::NotFound) {
        reason = "no local save at " + file.Path().string();
    } else if (!result.ok()) {
        reason = "the local save cannot be read: " + result.reason;
    } else {
        ok = ReadRecord(file, out, &reason);
        if (!ok) reason = "the local save holds no valid record: " + reason;
    }
    if (!ok && error) *error = reason;
    return ok;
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
    if (SaveFileModel* record = Live()) record->TotalTimePlayed += seconds;
}
float SaveGameController::GetTotalTimePlayed() {
    return ReadView().TotalTimePlayed;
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
