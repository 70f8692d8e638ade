#pragma once

#include <array>

#include "balance/ElementType.h"
#include "balance/GrinderModel.h"

namespace game {

// The grinder balance table, one record per element, in enumeration order. Read-only; the records are
// shared by every caller. The rows live in GrinderData.cpp.
class GrinderData {
public:
    GrinderData() = delete;

    // All records, indexed by element value.
    static const std::array<GrinderModel, kElementTypeCount>& ItemData();

    // The record of `type`; nullptr for a value outside the enumeration.
    static const GrinderModel* GetMaterialData(ElementType type);
};

}  // namespace game
