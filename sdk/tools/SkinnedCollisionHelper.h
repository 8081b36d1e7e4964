#pragma once
// Keeps the MeshCollider on its object matching the SkinnedMeshRenderer beside it: the skinned
// shape is baked into the collider when the component first runs, then every 0.2 s of game time
// while it is active (five times a second at most, rather than every frame).
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

class SkinnedCollisionHelper : public Gv::Component {
    GRAVELIN_COMPONENT(SkinnedCollisionHelper)
public:
    static void Reflect(Gv::TypeBuilder<SkinnedCollisionHelper>&) {}

    /// The mesh the shape is baked into; null until the component first runs. Owned by the helper.
    const Gv::Mesh* Mesh() const { return mesh.get(); }
    /// Bakes the renderer's current shape and gives it to the collider; nothing before the first
    /// run, or when either component is missing.
    void UpdateCollisionMesh();

protected:
    void OnActivate() override;
    void OnFirstRun() override;
    void OnDeactivate() override;

private:
    Gv::Routine Co_UpdateCollisionMesh();

    std::unique_ptr<Gv::Mesh> mesh;
    Gv::Handle<Gv::MeshCollider> collide;
    Gv::Handle<Gv::SkinnedMeshRenderer> rend;
    Gv::RoutineHandle _coroutine;
    std::vector<int> triangles;  // the baked mesh's indices as the collider takes them
};
