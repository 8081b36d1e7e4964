/*
 * Keeps a fixed table of layer names, built at compile time, and searches it in both directions;
 * masks are built from the same name lookup.
 */
#include "engine/core/Layers.h"

namespace Gv::Layers {

namespace {
constexpr std::array<std::string_view, Count> kNames = [] {
    std::array<std::string_view, Count> n{};
    n[Default] = "Default";
    n[1] = "TransparentFX";
    n[IgnoreRaycast] = "Ignore Raycast";
    n[4] = "Water";
    n[UI] = "UI";
    n[Trash] = "Trash";
    n[Destructible] = "Destructible";
    return n;
}();
}  // namespace

std::string_view Name(int layer) {
    return layer >= 0 && layer < Count ? kNames[layer] : std::string_view{};
}

int FromName(std::string_view name) {
    // Unnamed entries are skipped, so an empty name gives -1.
    for (int i = 0; i < Count; ++i)
        if (!kNames[i].empty() && kNames[i] == name) return i;
    return -1;
}

uint32_t Mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = FromName(n);
        // For example, "Default" and "UI" give 1 | 32 = 33.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace Gv::Layers
