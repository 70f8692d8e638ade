#pragma once

#include <map>
#include <optional>
#include <string>

#include "balance/ElementType.h"
#include "persistence/AdDataModel.h"
#include "persistence/ConsentModel.h"
#include "persistence/DateTime.h"
#include "persistence/GeneralUpgradeModel.h"
#include "persistence/GrinderSaveData.h"
#include "persistence/MaterialSaveData.h"
#include "persistence/OverDriveModel.h"
#include "persistence/StatsModel.h"
#include "persistence/TutorialModel.h"

namespace game {

// The one persistent record of a player's game. Plain data: SaveGameController owns the live
// copy; everybody else reaches it through that controller. Copies are deep (value members
// throughout), so a copy made for a cloud upload is independent of the live record.
//
// Nullable members: strings and sub-records use std::optional (empty = null). The element maps
// are ordered by element value, which keeps every written form in unlock order.
struct SaveFileModel {
    // A new game: the defaults below, LastTimePlayed = now, and one unlocked Graphite entry in
    // MaterialData and in GrinderData.
    SaveFileModel();

    // Slot name "Save One", "Save Two" or "Save Three"; null or empty when it has none yet.
    std::optional<std::string> CloudSaveName;
    DateTime LastTimePlayed;
    float TotalTimePlayed = 0;  // seconds
    bool AskedToCreateAccount = false;
    std::optional<ConsentModel> Consent;  // null until the consent screen is first finished
    float SoundVolume = 0.5f;             // linear, 0..1
    float MusicVolume = 0.5f;             // linear, 0..1
    bool KeepScreenAwake = false;
    bool HasLoggedIntoGooglePlay = false;
    bool HasLeftReview = false;
    float TimeTillAskForReviewInSeconds = 3600;  // seconds of play time
    bool UseScientificNotation = false;
    std::optional<game::TutorialModel> TutorialModel;
    std::optional<game::StatsModel> StatsModel;
    std::optional<game::OverDriveModel> OverDriveModel;
    std::optional<game::GeneralUpgradeModel> GeneralUpgradeModel;
    ElementType SelectedMaterialType = ElementType::Graphite;
    ElementType SelectedTeethType = ElementType::Graphite;
    // Blocks ground to nothing and not yet spent in a furnace; a missing key counts 0.
    std::map<ElementType, double> ElementsCollected;
    std::map<ElementType, MaterialSaveData> MaterialData;
    std::map<ElementType, GrinderSaveData> GrinderData;
    double CurrentCash = 0;
    double CurrentGems = 0;
    std::optional<game::AdDataModel> AdDataModel;
    std::map<ElementType, double> MaterialFurnanceTimesUpgraded;
    std::map<ElementType, double> GrinderFurnanceTimesUpgraded;
    bool BatterySaver = false;
    bool HideParticles = false;
    bool ClearMaterialsOnChange = false;
    // The cloud copy's identity: a random id given to each upload of this game, and the ids of
    // its earlier uploads (space-separated, oldest first, at most kCloudWriteHistory). A slot
    // holding one of them holds this game or an older state of it; any other id there was
    // written by another device from another game state. Null in saves made before ids.
    std::optional<std::string> CloudWriteId;
    std::optional<std::string> CloudWriteHistory;
    // Name of the device that made the upload with CloudWriteId, shown when asking the player.
    std::optional<std::string> CloudWriteDevice;
    static constexpr int kCloudWriteHistory = 32;

    bool operator==(const SaveFileModel&) const = default;
};

}  // namespace game
