#pragma once

#include <string>
#include <vector>

#include "persistence/SaveFileModel.h"

namespace game {

// Brings every value of a loaded record into the range the game can work with, so that a
// damaged or edited file cannot stall, crash or overflow it: levels to their table's range,
// amounts and times that cannot be negative to 0 or more, volumes to 0..1, non-finite numbers
// to the field's default. One line per repaired field, naming it, goes to *notes.
void RepairLoadedValues(SaveFileModel& record, std::vector<std::string>* notes);

}  // namespace game
