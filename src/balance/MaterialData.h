#pragma once

#include <array>

#include "balance/ElementType.h"
#include "balance/MaterialModel.h"

namespace game {

// The material balance table, one record per element, in enumeration order. Read-only; the records
// are shared by every caller. The rows live in MaterialData.cpp.
class MaterialData {
public:
    MaterialData() = delete;

    // All records, indexed by element value.
    static const std::array<MaterialModel, kElementTypeCount>& ItemData();

    // The record of `type`; nullptr for a value outside the enumeration.
    static const MaterialModel* GetMaterialData(ElementType type);
};

}  // namespace game
