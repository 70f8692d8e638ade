#pragma once
// Named physics layers, 0..31. A GameObject's layer decides which queries find its colliders
// (layer masks) and which pairs of colliders may touch (the layer collision matrix of
// Physics2D).
#include <initializer_list>
#include <string>
#include <string_view>

namespace pw {

// Every layer bit set: the mask that accepts all layers.
inline constexpr int kAllLayers = ~0;

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    // First index handed out to a name the game uses without defining it.
    static constexpr int kFirstUserLayer = 8;

    // The index of a named layer. An unknown name gets the lowest free index from 8 up on
    // first use, so the scene code can simply name its layers. -1 for an empty name or when
    // all 32 are taken.
    static int NameToLayer(std::string_view name);
    // Gives `name` the index `layer` explicitly. False (and nothing changes) when the index is
    // outside 0..31, already names another layer, or the name already has another index.
    static bool Define(std::string_view name, int layer);
    // "" for an unused or out-of-range index.
    static const std::string& LayerToName(int layer);
    // Bit mask of the named layers (unknown names are assigned as in NameToLayer).
    static int GetMask(std::string_view name);
    static int GetMask(std::initializer_list<std::string_view> names);
    static constexpr int MaskOf(int layer) {
        return layer >= 0 && layer < kCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }

    // Back to the built-in layers only (tests).
    static void Reset();
};

}  // namespace pw
