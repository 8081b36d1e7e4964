#pragma once
// The 32 object layers: built-in names and the lookups between names and numbers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Gv {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int Trash = 8;
inline constexpr int Destructible = 9;
inline constexpr int Count = 32;

/// The layer's name, or "" for an unnamed one.
std::string_view Name(int layer);
/// The number of a named layer, or -1.
int FromName(std::string_view name);
/// A bit mask of the named layers; unknown names add nothing.
uint32_t Mask(std::initializer_list<std::string_view> names);
/// Every layer but "Ignore Raycast": the default mask of physics queries.
inline constexpr uint32_t DefaultQueryMask = ~(1u << IgnoreRaycast);
inline constexpr uint32_t All = 0xFFFFFFFFu;
}  // namespace Layers

}  // namespace Gv
