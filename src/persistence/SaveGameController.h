#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "balance/ElementType.h"
#include "persistence/SaveFileModel.h"

namespace game {

// Calls into subsystems that are wired from outside: each is empty until its owner sets it, and an
// empty hook is skipped. They keep this controller free of the scene, the backend and the game
// service, which all depend on it.
struct SaveGameHooks {
    // Reports the total play time (seconds) to the platform leaderboard; first step of SaveGame.
    std::function<void(float totalTimePlayed)> reportMostTimePlayed;
    // Starts the background upload of the live record to its cloud slot and returns at once.
    std::function<void()> saveCloudSave;
    // Returns every object taken from the object pool; first step of LoadCloudGame.
    std::function<void()> returnAllToPool;
    // Loads the transition scene, whose reload of the game scene loads the local save again.
    std::function<void()> loadTransitionScene;
};

// Owner of the live save record (static, no instances) and the only way to change the wallet.
// Everything runs on the main thread. Operations other than the life cycle ones expect a record to
// be loaded; without one, reads give the value of a new game (null for the nullable ones) and
// writes do nothing.
class SaveGameController {
public:
    SaveGameController() = delete;

    // Key under which the record is stored inside the local file.
    static constexpr const char* saveFileName = "QuillmoorStandardSaveFile";
    // The local file, in the data folder.
    static constexpr const char* saveFilePath = "QuillmoorStandardSaveFile.ws";
    // Message of the error raised by LoadLocalGame before Setup.
    static constexpr const char* kCallSetupFirst =
        "BoilerPlateSaveGameController.LoadLocalGame, Call Setup() first!";

    // ---- Life cycle ----

    // Prepares the local file (data folder, configured password). Called before every
    // LoadLocalGame; keeps the already derived key when neither folder nor password changed.
    static void Setup();
    // Reads the local file afresh and makes its record the live one (a new game when there is no
    // file), then fills in missing elements. Throws std::logic_error(kCallSetupFirst) before Setup.
    // A file that cannot be read with any known password, or holds no valid record, is moved
    // aside and the backup tried. Copies moved aside earlier are read as well: the readable one
    // with the most play time wins (the main file on a tie). Values out of range are repaired.
    // When anything was recovered or repaired the result is written back at once. If nothing
    // readable is left a new game starts. Either way the game goes on; GetLoadProblem() tells
    // the log what happened and GetPendingNotice() the player.
    static void LoadLocalGame();
    // Reports play time, stamps LastTimePlayed, starts the cloud upload, writes the local file.
    // False (and logged) when the local write failed; the old file is then still intact.
    static bool SaveGame();
    // Why the last write of the local file failed, empty since one succeeded (or before any). The
    // game shows it until a save succeeds.
    static const std::string& GetLastSaveError();
    // The same in a player's words ("the disk is full"), empty when the last save succeeded.
    static std::string GetLastSaveErrorForPlayer();
    // Moves LastTimePlayed to the game clock's now, never backwards: the latest moment the game
    // was seen running (the start of any time away that offline earnings pay).
    static void StampLastTimePlayed();
    // While the game scene runs, its controller keeps LastTimePlayed frame by frame (time played
    // moves it, time away is paid and then moves it). SaveGame then leaves it alone: stamping now
    // would drop time away that no frame has paid yet (a save right after a suspend, a quit).
    static void SetLastTimePlayedKeptByFrames(bool kept);
    // Starts the cloud upload of the live record; its outcome does not reach the caller.
    static void SaveCloudSave();
    // Writes the live record to the local file as it is (no upload, no stamp): for facts the
    // cloud upload learns after SaveGame has written the file, such as the slot it got.
    static bool WriteLocalSave();
    // Replaces the running game by a cloud copy: pool returned, record made live and written to
    // the local file at once, then the transition scene loads. False when that write failed (the
    // record is live all the same).
    static bool LoadCloudGame(SaveFileModel model);
    // The live record; nullptr before the first load and after UnloadGame.
    static SaveFileModel* GetSaveFile();
    static void UnloadGame();
    // Adds a locked, all-zero material and grinder entry for every element the live record lacks.
    static void PopulateMissingSaveData();
    static void PopulateMissingSaveData(SaveFileModel& record);

    // Why the last LoadLocalGame could not use the local file as it was (damaged, restored from
    // the backup, or replaced by a new game); empty when it loaded normally. Stays set until
    // cleared, so a screen shown later can tell the player.
    static const std::string& GetLoadProblem();
    static bool HasLoadProblem();
    static void ClearLoadProblem();

    // What the player should be told about the loads so far (a file that could not be read,
    // which copy the game goes on from, values reset), in plain words; empty when there is
    // nothing to tell. It stays pending until a screen takes it, so it is shown once.
    static const std::string& GetPendingNotice();
    static std::string TakePendingNotice();

    // Full path of the local file; valid after Setup.
    static std::filesystem::path GetLocalSavePath();
    // Reads the local save the way LoadLocalGame would choose it into *out, without making it
    // live and without changing anything on disk (support tool). False with *error set when
    // there is no save or nothing of it can be read.
    static bool ReadLocalRecord(SaveFileModel* out, std::string* error);

    static SaveGameHooks& Hooks();

    // Back to the state at program start: no record, not set up, no problem, no hooks.
    static void ResetForTests();

    // ---- The wallet ----
    // No checks or clamps: spenders test affordability first and pass the cost negated. Each
    // updates one lifetime statistic, then the wallet, then fires the wallet event.

    static void AddToCash(double amount);          // TotalMoneyMade += amount
    static void AdjustCurrentCash(double amount);  // TotalMoneySpent -= amount
    static void AddCurrentGems(double amount);     // TotalGemsEarned += amount
    static void AdjustCurrentGems(double amount);  // TotalGemsSpent -= amount
    static double GetCurrentCash();
    static double GetCurrentGems();

    // ---- Element progress and counts ----

    // The live entry, changed in place by the caller; nullptr when there is none.
    static MaterialSaveData* GetMaterialSaveData(ElementType e);
    static GrinderSaveData* GetGrinderSaveData(ElementType e);
    // Creates a missing key with `amount`.
    static void AdjustElementCollected(ElementType e, double amount);
    // 0 for a missing key, which is not created.
    static double GetElementCollected(ElementType e);
    // A missing key is created with 0.
    static double GetMaterialFurnanceTimesUpgraded(ElementType e);
    static void IncreaseMaterialFurnanceTimesUpgraded(ElementType e, double by);
    static double GetGrinderFurnanceTimesUpgraded(ElementType e);
    static void IncreaseGrinderFurnanceTimesUpgraded(ElementType e, double by);
    static ElementType GetSelectedMaterialType();
    static void SetSelectedMaterialType(ElementType e);
    static ElementType GetSelctedTeethType();
    static void SetSelectedTeethType(ElementType e);

    // ---- Sub-records (live, changed in place) ----

    static StatsModel* GetStatsModel();        // created when null
    static TutorialModel* GetTutorialModel();  // created when null
    static OverDriveModel* GetOverDriveModel();
    static GeneralUpgradeModel* GetGeneralUpgradeModel();
    static AdDataModel* GetAdDataModel();
    static ConsentModel* GetConsentModel();  // nullptr until consent has been given once
    static void SaveConsent(ConsentModel m);

    // ---- Play time and cloud slot ----

    // Frames are summed in double precision and reach the float record field in whole seconds
    // (all of it at each SaveGame), so play time keeps counting however large it grows.
    static void AddToTotalTimePlayed(float seconds);
    // The record's play time plus what has not been carried into it yet.
    static float GetTotalTimePlayed();
    static DateTime GetLastTimePlayed();
    // Null when no record is loaded or the record has no slot.
    static std::optional<std::string> GetCloudSaveName();
    static void SetCloudSavename(std::optional<std::string> name);
    static void ClearCloudSaveName();  // empty string, not null

    // ---- Settings and flags ----

    static float GetSoundVolume();
    static void SetSoundVolume(float volume);
    static float GetMusicVolume();
    static void SetMusicVolume(float volume);
    static bool GetKeepScreenAwake();
    static void ChangeKeepScreenAwake(bool state);
    static bool GetBatterySaver();
    static void ToggleBatterySaver(bool state);
    static bool GetHideParticles();
    static void ToggleHideParticles(bool state);
    static bool GetClearMaterialsOnChange();
    static void ToggleClearMaterialsOnChange(bool state);
    static bool GetUseScientificNotation();
    static void SetUseScientificNotation(bool state);
    static bool GetHasLeftReview();
    static void HasLeftReview(bool state);
    static float GetTimeTillAskForReviewInSeconds();
    static void SetTimeTillAskForReviewInSeconds(float seconds);
    static bool GetHasAskedToCreateAccount();
    static void SetHasAskedToCreateAccount(bool state);
    static bool GetHasLoggedIntoGooglePlay();
    static void SetHasLoggedIntoGooglePlay(bool state);
};

}  // namespace game
