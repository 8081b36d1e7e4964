#pragma once
// Draws a mesh at its object's pose with a material. The mesh is a built-in shape ("Box", "Sphere",
// "Capsule", "Cylinder", "Plane", "Quad") or a mesh resource path; names are resolved when the
// component becomes active (or through SetMesh), never per frame. Renderers sharing a mesh, shader
// and texture are drawn together in one instanced draw call.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Gv {

class MeshRenderer : public Component {
    GRAVELIN_COMPONENT(MeshRenderer)
public:
    /// Mesh name; see above.
    std::string mesh = "Box";
    /// This renderer's own material: changing its colour changes only this object.
    Material material;
    /// Drawn into the light's shadow map (lit, opaque materials only).
    bool castShadows = true;

    static void Reflect(TypeBuilder<MeshRenderer>& t) {
        t.Field("mesh", &MeshRenderer::mesh)
            .Field("material", &MeshRenderer::material)
            .Field("castShadows", &MeshRenderer::castShadows);
    }

    /// Resolves `name` now (logs an error naming the object when nothing has that name).
    void SetMesh(const std::string& name);
    void SetMesh(std::shared_ptr<Mesh> m);
    /// Resolves `name` now; an unknown name logs an error and falls back to "Standard".
    void SetShader(const std::string& name);
    /// The resolved mesh (null when unresolved or unknown) and shader (never null once active).
    const Mesh* GetMesh() const { return meshData.get(); }
    const Shader* GetShader() const { return shader; }

    /// Every active mesh renderer, in activation order.
    static const std::vector<MeshRenderer*>& All(Engine& engine);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    std::shared_ptr<Mesh> meshData;
    std::string resolvedMesh;
    const Shader* shader = nullptr;
};

}  // namespace Gv
