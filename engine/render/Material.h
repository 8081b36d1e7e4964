#pragma once
// A material: a shader by name with its parameters — the main colour and texture every shader
// reads, plus named colours and floats for shaders that take more (such as "_OutlineColor").
// Mesh renderers hold their own copy, so changing one object's colour leaves the others alone.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Gv {

struct Material {
    GRAVELIN_RECORD(Material)
public:
    /// Shader name; see Shader.h for the ones that exist.
    std::string shader = "Standard";
    Color color = Color::White();
    /// Null draws the plain colour.
    AssetRef<Texture> texture;

    Material() = default;
    explicit Material(const Shader& s) : shader(s.name) {}

    static void Reflect(TypeBuilder<Material>& t) {
        t.Field("shader", &Material::shader)
            .Field("color", &Material::color)
            .Field("texture", &Material::texture);
    }

    /// The shader `shader` names, or null. A look-up by name: callers keep the result.
    const Shader* GetShader() const { return Shader::Find(shader); }
    void SetTexture(std::shared_ptr<Texture> t) { texture.asset = std::move(t), texture.path.clear(); }

    void SetColor(std::string_view name, Color value);
    void SetFloat(std::string_view name, float value);
    /// The named colour, or `fallback` when it was never set.
    Color GetColor(std::string_view name, Color fallback = Color::Black()) const;
    float GetFloat(std::string_view name, float fallback = 0) const;

private:
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, float>> floats;
};

}  // namespace Gv
