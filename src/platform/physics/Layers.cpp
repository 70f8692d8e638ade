/*
 * Keeps one process-wide table of layer names, where a name's position is its layer index and an
 * empty string marks a free slot. Lookups can add to the table: asking for the index or mask of an
 * unknown name claims a slot for it.
 */
#include "platform/physics/Layers.h"

#include <array>

namespace pw {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int Find(std::string_view name) {
    // Empty slots are skipped so that an empty name cannot match a free one.
    auto& names = Names();
    for (int i = 0; i < Layers::kCount; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    if (int found = Find(name); found >= 0) return found;
    auto& names = Names();
    // Free slots below 8, such as 3, are reachable only through Define. With none taken yet, the
    // first new name gets 8 and the next 9.
    for (int i = kFirstUserLayer; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)].empty()) {
            names[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    }
    return -1;
}

bool Layers::Define(std::string_view name, int layer) {
    if (name.empty() || layer < 0 || layer >= kCount) return false;
    const int existing = Find(name);
    // Repeating an identical definition succeeds; moving a name to another index does not.
    if (existing == layer) return true;
    if (existing >= 0) return false;
    auto& slot = Names()[static_cast<size_t>(layer)];
    if (!slot.empty()) return false;
    slot = std::string(name);
    return true;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Names()[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::string_view name) {
    // When no index can be given, NameToLayer returns -1 and the mask is 0, which adds nothing to
    // a combined mask.
    return MaskOf(NameToLayer(name));
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) mask |= GetMask(n);
    return mask;
}

void Layers::Reset() {
    auto& names = Names();
    // The built-in names stay; all other slots become free again.
    for (int i = 0; i < kCount; ++i)
        if (i != 0 && i != 1 && i != 2 && i != 4 && i != 5) names[static_cast<size_t>(i)].clear();
}

}  // namespace pw
