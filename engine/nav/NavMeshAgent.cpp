/*
 * Keeps what game code asked of an agent in its fields and passes it on to the navigation service
 * while the agent is registered there. Destination and stop changes set requestPending before
 * calling Request, so one made while mesh is null stays recorded. Warp instead takes the agent out
 * of the crowd and enters it again at the new place.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"

namespace Gv {

void NavMeshAgent::OnActivate() {
    NavMesh::Of(GetEngine()).AddAgent(this);
}

void NavMeshAgent::OnDeactivate() {
    if (mesh) mesh->RemoveAgent(this);
    velocity = {};
}

void NavMeshAgent::SetDestination(Vector3 target) {
    destination = target;
    wantsDestination = true;
    hasPath = true;
    remainingDistance = std::numeric_limits<float>::infinity();
    requestPending = true;
    if (mesh) mesh->Request(*this);
}

void NavMeshAgent::ResetPath() {
    wantsDestination = false;
    hasPath = false;
    remainingDistance = 0;
    requestPending = true;
    if (mesh) mesh->Request(*this);
}

void NavMeshAgent::SetVelocity(Vector3 v) {
    if (mesh && crowdIndex >= 0) {
        velocity = v;
        dtCrowdAgent* a = mesh->crowd->getEditableAgent(crowdIndex);
        a->vel[0] = v.x;
        a->vel[1] = v.y;
        a->vel[2] = v.z;
    }
}

void NavMeshAgent::SetStopped(bool on) {
    if (stopped == on) return;
    stopped = on;
    requestPending = true;
    if (mesh) mesh->Request(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    Object().SetPosition(position);
    // Recording the new place as already written keeps this move from looking like one made from
    // outside.
    lastWritten = position;
    placementFailed = false;
    if (!mesh) return false;           // switched off: placed when it is switched on again
    if (mesh->IsDirty()) return true;  // the mesh is rebuilt first; the agent enters on the next update
    if (!mesh->crowd) return false;
    if (crowdIndex >= 0) mesh->Leave(*this);
    return mesh->Enter(*this);
}

}  // namespace Gv
