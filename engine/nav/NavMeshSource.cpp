/*
 * Keeps the object's box registered with the engine's navigation mesh while active, and works out
 * its world corners on request.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"

namespace Gv {

void NavMeshSource::WorldCorners(Vector3 out[8]) const {
    Matrix4x4 m = Object().LocalToWorldMatrix();
    Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the x, y and z side: i = 5 gives (+h.x, -h.y, +h.z).
        Vector3 local{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                      center.z + ((i & 4) ? h.z : -h.z)};
        out[i] = m.MultiplyPoint(local);
    }
}

void NavMeshSource::OnActivate() {
    NavMesh::Of(GetEngine()).AddSource(this);
}

void NavMeshSource::OnDeactivate() {
    if (mesh) mesh->RemoveSource(this);
}

}  // namespace Gv
