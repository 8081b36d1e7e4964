#pragma once
// Shaders found by name. The engine ships a fixed set; a renderer compiles each the first time it
// is used. Names: "Standard" (lit: directional light + ambient), "Unlit/Color", "Unlit/Texture",
// "Sprites/Default" (unlit, alpha blended) and "Quillfern/SimpleOutline" (draws a texture with an
// outline of "_OutlineColor" and "_OutlineSize" pixels around its opaque pixels).
#include <string>
#include <string_view>

namespace Gv {

enum class ShaderKind { Standard, UnlitColor, UnlitTexture, Sprite, Outline };

struct Shader {
    std::string name;
    ShaderKind kind;
    /// Drawn with alpha blending after the opaque objects.
    bool transparent = false;

    /// The shader of that name, or null. Pointers stay valid for the whole run.
    static const Shader* Find(std::string_view name);
    static const Shader& Standard();
};

}  // namespace Gv
