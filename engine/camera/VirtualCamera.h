#pragma once
// A virtual camera: a candidate view (pose and field of view) for the scene's CameraBrain. It takes
// part while its object is active in the hierarchy and the component is enabled; among those the
// brain shows the one with the highest priority, the latest switched on winning ties.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class Engine;

/// What a camera shows: world pose and vertical field of view in degrees.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;
};

class VirtualCamera : public Component {
    GRAVELIN_COMPONENT(VirtualCamera)
public:
    int priority = 10;
    float fieldOfView = 60;  // vertical, degrees
    /// Optional: the camera stands at `follow`'s position plus `followOffset` (world axes).
    Handle<SceneObject> follow;
    Vector3 followOffset;
    /// Optional: the camera turns to face `lookAt`'s position.
    Handle<SceneObject> lookAt;

    static void Reflect(TypeBuilder<VirtualCamera>& t) {
        t.Field("priority", &VirtualCamera::priority)
            .Field("fieldOfView", &VirtualCamera::fieldOfView)
            .Field("follow", &VirtualCamera::follow)
            .Field("followOffset", &VirtualCamera::followOffset)
            .Field("lookAt", &VirtualCamera::lookAt);
    }

    /// The view this camera asks for now (its own pose, or from its targets).
    CameraState State() const;
    /// Whether it takes part: active and enabled.
    bool IsLive() const { return activationStamp != 0; }

    /// The taking-part camera the brain should show, or null.
    static VirtualCamera* Highest(Engine& engine);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    uint64_t activationStamp = 0;  // order of the last switch-on; 0 while off
};

}  // namespace Gv
