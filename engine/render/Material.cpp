/*
 * Named shader parameters live in flat vectors searched linearly; setters overwrite a match or
 * append, so each name occurs at most once per vector and getters can stop at the first hit.
 * Colours and floats are separate namespaces.
 */
#include "engine/render/Material.h"

namespace Gv {

void Material::SetColor(std::string_view name, Color value) {
    for (auto& [n, c] : colors)
        if (n == name) return void(c = value);
    colors.emplace_back(std::string(name), value);
}

void Material::SetFloat(std::string_view name, float value) {
    for (auto& [n, f] : floats)
        if (n == name) return void(f = value);
    floats.emplace_back(std::string(name), value);
}

Color Material::GetColor(std::string_view name, Color fallback) const {
    for (const auto& [n, c] : colors)
        if (n == name) return c;
    return fallback;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const auto& [n, f] : floats)
        if (n == name) return f;
    return fallback;
}

}  // namespace Gv
