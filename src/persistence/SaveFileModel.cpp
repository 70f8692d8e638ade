/*
 * Builds the record of a new game, which is also the base the JSON reader overlays, so every
 * sub-record except Consent starts present instead of null.
 */
#include "persistence/SaveFileModel.h"

namespace game {

// The types are written with game:: because members of the same name hide them inside the class.
SaveFileModel::SaveFileModel()
    : LastTimePlayed(Now()),
      TutorialModel(game::TutorialModel{}),
      StatsModel(game::StatsModel{}),
      OverDriveModel(game::OverDriveModel{}),
      GeneralUpgradeModel(game::GeneralUpgradeModel{}),
      AdDataModel(game::AdDataModel{}) {
    MaterialSaveData material;
    material.ElementType = ElementType::Graphite;
    material.Unlocked = true;
    MaterialData.emplace(ElementType::Graphite, material);

    GrinderSaveData grinder;
    grinder.ElementType = ElementType::Graphite;
    grinder.Unlocked = true;
    GrinderData.emplace(ElementType::Graphite, grinder);
}

}  // namespace game
