#pragma once
// A navigation agent: moves its object over the navigation mesh towards a destination, steered by the
// engine's crowd each frame. The agent writes its object's world position and turns it towards its
// velocity. Switching the component off (SetEnabled) takes it out of the crowd where it stands.
#include <limits>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class NavMesh;

class NavMeshAgent : public Component {
    GRAVELIN_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;          // top speed, m/s
    float acceleration = 8;      // m/s²
    float angularSpeed = 360;    // turning speed towards the velocity, degrees/s
    float radius = 0.4f;         // m, for avoiding other agents
    float height = 1.8f;         // m
    float stoppingDistance = 0;  // the agent stops this far (m) before the end of its path

    static void Reflect(TypeBuilder<NavMeshAgent>& t) {
        t.Field("speed", &NavMeshAgent::speed)
            .Field("acceleration", &NavMeshAgent::acceleration)
            .Field("angularSpeed", &NavMeshAgent::angularSpeed)
            .Field("radius", &NavMeshAgent::radius)
            .Field("height", &NavMeshAgent::height)
            .Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    }

    /// Sends the agent towards a world point. A point off the mesh is replaced by the nearest point on
    /// it; an unreachable one by the nearest point the agent can reach. Kept until the agent can move.
    void SetDestination(Vector3 target);
    /// The point the agent is heading for: on the mesh once the crowd took the request, else as asked.
    Vector3 Destination() const { return destination; }
    /// Drops the destination; the agent slows to a stop.
    void ResetPath();

    /// Current velocity, m/s (zero while the agent is out of the crowd).
    Vector3 Velocity() const { return velocity; }
    /// Overrides the current velocity (in the crowd only); steering resumes from it on the next frame.
    void SetVelocity(Vector3 v);

    /// Distance left along the path, m; infinity while no path is known yet.
    float RemainingDistance() const { return remainingDistance; }
    /// A destination is set and not yet reached.
    bool HasPath() const { return hasPath; }
    /// A stopped agent keeps its destination but does not follow its path.
    bool IsStopped() const { return stopped; }
    void SetStopped(bool on);

    /// Moves the agent and its object to `position` (snapped to the mesh). False when there is no
    /// mesh, or no mesh point near it; the object still moves and the agent waits off the mesh.
    bool Warp(Vector3 position);
    /// The agent is in the crowd (on the mesh and moving under its control).
    bool IsOnNavMesh() const { return crowdIndex >= 0; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavMesh;

    NavMesh* mesh = nullptr;  // the engine's navigation service while registered (it outlives components)
    int registryIndex = -1;
    int crowdIndex = -1;
    Vector3 destination;
    Vector3 velocity;
    Vector3 lastWritten;  // the position last written to the object, to notice outside moves
    float remainingDistance = std::numeric_limits<float>::infinity();
    bool wantsDestination = false;  // a destination is set and not reached or reset
    bool requestPending = false;    // the destination still has to be sent to the crowd
    bool hasPath = false;
    bool stopped = false;
    bool offMeshReported = false;
    bool placementFailed = false;
    bool finalApproach = false;  // near the end of the path, steering without edge avoidance   // last
                                 // attempt to enter the crowd found no mesh near the object
    // Parameters last sent to the crowd, to notice edits of the public fields.
    float sentSpeed = 0, sentAcceleration = 0, sentRadius = 0, sentHeight = 0;
};

}  // namespace Gv
