#pragma once
// The navigation service of an engine: builds one navigation mesh (Recast, a single tile) from the
// active NavMeshSource components and drives every active NavMeshAgent with one crowd (DetourCrowd)
// each frame, in Phase::Simulation, with the frame's game time step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgentParams;

namespace Gv {

class NavMeshAgent;
class NavMeshSource;

/// Build and crowd settings. Lengths in metres, angles in degrees.
struct NavMeshSettings {
    float cellSize = 0.2f;     // horizontal voxel size
    float cellHeight = 0.1f;   // vertical voxel size; the mesh surface sits up to this much above the ground
    float agentHeight = 1.8f;  // clearance needed under ceilings
    float agentRadius = 0.4f;  // walls and obstacles are kept this far from the mesh edge
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;
    int maxAgents = 128;  // initial crowd capacity; the crowd grows when more agents arrive
    /// Obstacle avoidance effort between agents: 0 (cheapest) to 3 (best). Each step up costs about
    /// 20% more crowd time with 200 agents.
    int avoidanceQuality = 0;
};

/// Counters for benchmarks and diagnostics.
struct NavMeshStats {
    int builds = 0;            // navigation meshes built (successful or not)
    int polygons = 0;          // polygons of the current mesh
    double crowdSeconds = 0;   // time spent inside the crowd update, summed over frames
    int64_t crowdUpdates = 0;  // crowd updates run
};

class NavMesh : public System {
public:
    explicit NavMesh(Engine& engine);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// The engine's navigation service, made on first use.
    static NavMesh& Of(Engine& engine);

    const NavMeshSettings& Settings() const { return settings; }
    /// Replaces the settings; the mesh is rebuilt before the next crowd update.
    void SetSettings(const NavMeshSettings& s);

    /// Builds the mesh now from the active sources. False (and one error in the log) when the level
    /// has no walkable ground or Recast/Detour fail; agents then stay where they are.
    bool Build();
    /// A mesh is built and usable.
    bool HasMesh() const { return navQuery != nullptr; }
    /// Sources were added or removed since the last build.
    bool IsDirty() const { return dirty; }

    /// The nearest point on the mesh to `point` (searching `halfExtents` around it, or the whole mesh
    /// when omitted). False when there is no mesh or nothing within reach.
    bool NearestPoint(Vector3 point, Vector3& onMesh) const;
    bool NearestPoint(Vector3 point, Vector3 halfExtents, Vector3& onMesh) const;
    /// A walk on the mesh leads from the mesh point nearest `from` to the one nearest `to` (each
    /// searched within `halfExtents`). False when there is no mesh, either end is off it, or the
    /// path stops short (the two lie on unconnected parts of the mesh).
    bool HasPath(Vector3 from, Vector3 to, Vector3 halfExtents) const;

    const NavMeshStats& Stats() const { return stats; }
    /// The Detour mesh (null while none is built), for measuring the library alone in benchmarks; not
    /// for game code.
    dtNavMesh* DetourNavMesh() const { return navMesh; }
    /// Number of agents currently in the crowd.
    int CrowdAgentCount() const;

    /// The frame step: rebuilds when dirty, then updates the crowd and writes the agents' objects.
    void Run(Engine& engine) override;

private:
    friend class NavMeshAgent;
    friend class NavMeshSource;

    // Components register themselves while active and enabled.
    void AddSource(NavMeshSource* source);
    void RemoveSource(NavMeshSource* source);
    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);

    void DestroyMesh();
    bool CreateCrowd(int capacity);
    /// Puts an agent into the crowd at its object's position; false when it is off the mesh.
    bool Enter(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    /// Sets the crowd parameters that follow the agent's public fields, and remembers them as sent.
    static void CopyParams(NavMeshAgent& agent, dtCrowdAgentParams& params);
    /// Sends the agent's destination (or its stop) to the crowd.
    void Request(NavMeshAgent& agent);
    void Step(float dt);
    void WriteBack(NavMeshAgent& agent, float dt);
    void SetFinalApproach(NavMeshAgent& agent, bool on);

    Engine& engine;
    NavMeshSettings settings;
    NavMeshStats stats;
    std::vector<NavMeshSource*> sources;
    std::vector<NavMeshAgent*> agents;
    dtNavMesh* navMesh = nullptr;
    dtNavMeshQuery* navQuery = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    int crowdCount = 0;
    Vector3 boundsMin, boundsMax;
    bool dirty = true;
    bool failureReported = false;  // the current sources were found unusable and that was logged
};

}  // namespace Gv
