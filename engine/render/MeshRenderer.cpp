/*
 * Turns a renderer's mesh and shader names into objects and keeps a per-engine list of the active
 * renderers. Activation resolves only what is missing or renamed since, so a mesh handed over
 * directly is kept. Deactivation removes the pointer from the list but leaves the resolved data
 * for the next activation.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"

namespace Gv {

namespace {
struct ActiveMeshRenderers {
    std::vector<MeshRenderer*> items;
};
std::vector<MeshRenderer*>& List(Engine& e) {
    return e.Service<ActiveMeshRenderers>().items;
}
}  // namespace

void MeshRenderer::SetMesh(const std::string& name) {
    mesh = name;
    resolvedMesh = name;
    meshData = Mesh::BuiltIn(name);
    // Built-in names win over a resource with the same path.
    if (meshData) return;
    Resources* res = GetEngine().Get<Resources>();
    std::string error;
    if (res) {
        auto loaded = res->TryLoad<Mesh>(name);
        if (loaded) meshData = *loaded;
        error = loaded.Error();
    }
    if (!meshData)
        GetEngine().GetLog().Error("MeshRenderer on '" + Object().Name() + "': no mesh named '" + name + "'" +
                                   (error.empty() ? "" : " (" + error + ")"));
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    meshData = std::move(m);
    mesh = meshData ? meshData->name : "";
    resolvedMesh = mesh;
}

void MeshRenderer::SetShader(const std::string& name) {
    material.shader = name;
    shader = Shader::Find(name);
    if (shader) return;
    GetEngine().GetLog().Error("MeshRenderer on '" + Object().Name() + "': no shader named '" + name +
                               "', drawing with \"Standard\"");
    shader = &Shader::Standard();
}

void MeshRenderer::OnActivate() {
    // `resolvedMesh` is the name last looked up, so a changed `mesh` field is noticed here; a
    // failed look-up is retried.
    if (!meshData || resolvedMesh != mesh) SetMesh(mesh);
    // After a fallback the shader's name still differs from the material's, so an unknown name is
    // looked up again.
    if (!shader || shader->name != material.shader) SetShader(material.shader);
    List(GetEngine()).push_back(this);
}

void MeshRenderer::OnDeactivate() {
    auto& v = List(GetEngine());
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<MeshRenderer*>& MeshRenderer::All(Engine& engine) {
    return List(engine);
}

}  // namespace Gv
