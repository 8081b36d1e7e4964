/*
 * Computes a virtual camera's view on demand and picks the winner among them. Cameras join a
 * per-engine list on activation, and Highest scans it afresh, so a changed priority counts at the
 * next call.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/core/ActiveList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv {

namespace {
struct VirtualCameraList {
    ActiveList<VirtualCamera> cameras;
    uint64_t stamps = 0;
};
VirtualCameraList& List(Engine& e) {
    return e.Service<VirtualCameraList>();
}
}  // namespace

void VirtualCamera::OnActivate() {
    auto& list = List(GetEngine());
    // Incrementing first makes the first stamp 1, leaving 0 to mean off.
    activationStamp = ++list.stamps;
    list.cameras.Add(this);
}

void VirtualCamera::OnDeactivate() {
    activationStamp = 0;
    List(GetEngine()).cameras.Remove(this);
}

CameraState VirtualCamera::State() const {
    CameraState s;
    s.fieldOfView = fieldOfView;
    s.position = follow ? follow->Position() + followOffset : Object().Position();
    s.rotation = Object().Rotation();
    if (lookAt) {
        Vector3 dir = lookAt->Position() - s.position;
        // A target at the camera's own position gives no direction, so the object's rotation
        // stands.
        if (dir.SqrMagnitude() > 1e-10f) s.rotation = Quaternion::LookRotation(dir);
    }
    return s;
}

VirtualCamera* VirtualCamera::Highest(Engine& engine) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : List(engine).cameras.Items()) {
        if (!c) continue;
        // At equal priority 10, stamp 5 beats stamp 3.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationStamp > best->activationStamp))
            best = c;
    }
    return best;
}

}  // namespace Gv
