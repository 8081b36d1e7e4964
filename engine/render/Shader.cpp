/*
 * Looks shaders up by exact, case-sensitive name in one fixed table.
 */
#include "engine/render/Shader.h"

namespace Gv {

namespace {
// Standard() takes entry 0 by position, so the lit shader must stay first.
const Shader shaders[] = {
    {"Standard", ShaderKind::Standard, false},
    {"Unlit/Color", ShaderKind::UnlitColor, false},
    {"Unlit/Texture", ShaderKind::UnlitTexture, false},
    {"Sprites/Default", ShaderKind::Sprite, true},
    {"Quillfern/SimpleOutline", ShaderKind::Outline, true},
};
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : shaders)
        if (s.name == name) return &s;
    return nullptr;
}

const Shader& Shader::Standard() {
    return shaders[0];
}

}  // namespace Gv
