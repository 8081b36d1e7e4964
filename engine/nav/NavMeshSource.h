#pragma once
// Marks a static level object as input to the navigation mesh: walkable ground or an obstacle, as a box
// in the object's local space. The box's world pose is taken from the object when the mesh is built.
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class NavMesh;

/// What a source contributes to the navigation mesh.
enum class NavArea {
    Walkable = 0,  // the upward faces are ground agents may stand on (up to the slope limit)
    Obstacle = 1,  // blocks the ground beneath and around it; never walkable itself
};

class NavMeshSource : public Component {
    GRAVELIN_COMPONENT(NavMeshSource)
public:
    NavArea area = NavArea::Walkable;
    /// Box centre and full size, in the object's local space (world units before the object's scale).
    Vector3 center;
    Vector3 size{1, 1, 1};

    static void Reflect(TypeBuilder<NavMeshSource>& t) {
        t.Field("area", &NavMeshSource::area)
            .Field("center", &NavMeshSource::center)
            .Field("size", &NavMeshSource::size);
    }

    /// The eight corners of the box in world space, from the object's current pose.
    void WorldCorners(Vector3 out[8]) const;

protected:
    // Adding or removing a source marks the mesh for a rebuild before the next crowd update.
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavMesh;
    NavMesh* mesh = nullptr;  // the engine's navigation service while registered (it outlives components)
    int registryIndex = -1;
};

}  // namespace Gv
