/*
 * Copies the skinned shape into the collider through one reused mesh. Activation starts a
 * repeating routine and deactivation stops it, while the first run creates the mesh, looks up both
 * components and bakes once at once.
 */
#include "sdk/tools/SkinnedCollisionHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

void SkinnedCollisionHelper::OnActivate() {
    _coroutine = StartRoutine(Co_UpdateCollisionMesh());
}

void SkinnedCollisionHelper::OnDeactivate() {
    StopRoutine(_coroutine);
}

void SkinnedCollisionHelper::OnFirstRun() {
    mesh = std::make_unique<Gv::Mesh>();
    collide = GetComponent<Gv::MeshCollider>();
    rend = GetComponent<Gv::SkinnedMeshRenderer>();
    if (!collide || !rend)
        GetEngine().GetLog().Warning("SkinnedCollisionHelper on '" + Object().Name() + "': needs a " +
                                     (collide ? "SkinnedMeshRenderer" : "MeshCollider") +
                                     " on the same object");
    UpdateCollisionMesh();
}

Gv::Routine SkinnedCollisionHelper::Co_UpdateCollisionMesh() {
    for (;;) {
        // Waiting comes first, since the first run does its own bake.
        co_await Gv::WaitForSeconds{0.2f};
        UpdateCollisionMesh();
    }
}

void SkinnedCollisionHelper::UpdateCollisionMesh() {
    // Covers calls before the first run as well as a missing component.
    if (!mesh || !collide || !rend) return;
    rend->BakeMesh(*mesh);
    // Copies the indices into the int list that SetMesh is given, reusing its storage between
    // bakes.
    triangles.assign(mesh->indices.begin(), mesh->indices.end());
    collide->SetMesh(mesh->positions, triangles);
}
