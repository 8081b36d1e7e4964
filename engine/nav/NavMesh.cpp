/*
 * Builds one Detour mesh from the boxes of the registered sources and moves the registered agents
 * over it with a Detour crowd. Changes to sources or settings only mark the mesh dirty; Run
 * rebuilds it, places waiting agents, passes on edits and destinations, steps the crowd and writes
 * the results back to the objects. An agent's crowdIndex is -1 while it is outside the crowd and
 * means something only for the current crowd, so whatever replaces the crowd resets it first.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"

namespace Gv {

namespace {

// Size of the query's node pool. A search that uses it up ends with a partial path, which HasPath
// counts as none.
constexpr int QueryNodes = 2048;
// An agent closer than this (m) to the end of its path has arrived, whatever its stopping distance.
constexpr float ArriveDistance = 0.05f;
// An object moved by other code further than this (m) from where its agent left it is warped there.
constexpr float MovedTolerance = 1e-3f;
// With a largest radius of 0.5 m the crowd is told 1 m, so its grid cells are 3 m wide instead of
// 1.5 m.
constexpr float GridRadiusScale = 2.0f;

// Detour takes points as three floats in a row, so this relies on x, y and z lying next to each
// other in Vector3.
const float* Ptr(const Vector3& v) {
    return &v.x;
}
Vector3 Vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// The twelve triangles of a box from its corners (bit 0: +x, bit 1: +y, bit 2: +z), wound so that
// (v1−v0)×(v2−v0) points out of the box, as Recast wants for upward faces.
void AddBox(NavGeometry& g, const Vector3 c[8], bool walkable) {
    // Each row goes round the rim of one face, so the triangles (0, 1, 2) and (0, 2, 3) of a row
    // cover it. The winding is settled per triangle in `tri`.
    static constexpr int Faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    Vector3 mid;
    for (int i = 0; i < 8; ++i) mid = mid + c[i] * 0.125f;
    // Read before the corners are appended, because indices run over the whole geometry: corner 3
    // of the second box is vertex 8 + 3 = 11.
    int base = g.VertexCount();
    for (int i = 0; i < 8; ++i) g.vertices.insert(g.vertices.end(), {c[i].x, c[i].y, c[i].z});
    auto tri = [&](int a, int b, int d) {
        Vector3 n = Vector3::Cross(c[b] - c[a], c[d] - c[a]);
        Vector3 centre = (c[a] + c[b] + c[d]) * (1.0f / 3.0f);
        // The middle of the box lies behind each of its faces, so a normal that points towards it
        // is turned round by swapping two corners.
        if (Vector3::Dot(n, centre - mid) < 0) std::swap(b, d);  // mirrored poses flip the winding
        g.triangles.insert(g.triangles.end(), {base + a, base + b, base + d});
        // One flag per triangle, pushed in step with the indices so that both lists stay parallel.
        g.walkable.push_back(walkable ? 1 : 0);
    };
    for (const auto& f : Faces) {
        tri(f[0], f[1], f[2]);
        tri(f[0], f[2], f[3]);
    }
}

// Fills the crowd's first four avoidance slots, from which Enter picks by avoidanceQuality. Each
// starts as a copy of slot 0, so the fields not set here keep Detour's defaults. Slot 0 itself is
// changed on the first pass, but the fields changed there are overwritten again on each later one.
void SetAvoidanceLevels(dtCrowd& crowd) {
    // Adaptive sampling: divisions, rings, depth from cheapest to best.
    static constexpr unsigned char Levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = Levels[i][0];
        p.adaptiveRings = Levels[i][1];
        p.adaptiveDepth = Levels[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

}  // namespace

NavMesh::NavMesh(Engine& engine) : engine(engine) {
    engine.AddSystem(SystemRank::NavAgents, this);
}

NavMesh::~NavMesh() {
    engine.RemoveSystem(SystemRank::NavAgents, this);
    // Sources and agents still registered must not be left pointing at a mesh that is gone.
    for (auto* s : sources) s->mesh = nullptr;
    for (auto* a : agents) {
        a->mesh = nullptr;
        a->crowdIndex = -1;
    }
    DestroyMesh();
}

NavMesh& NavMesh::Of(Engine& engine) {
    return engine.Service<NavMesh>();
}

void NavMesh::SetSettings(const NavMeshSettings& s) {
    settings = s;
    dirty = true;
    // With the flag down, an agent that joins while there is no mesh may ask for a build again;
    // see AddAgent.
    failureReported = false;
}

void NavMesh::AddSource(NavMeshSource* source) {
    source->mesh = this;
    // The source remembers its own slot, which lets RemoveSource find it without a search.
    source->registryIndex = static_cast<int>(sources.size());
    sources.push_back(source);
    dirty = true;
    failureReported = false;
}

void NavMesh::RemoveSource(NavMeshSource* source) {
    auto i = static_cast<size_t>(source->registryIndex);
    // The last source fills the gap, so the order of the list is not kept. If the leaving source
    // is itself the last, it is copied onto itself; its index must therefore be set to -1 after
    // this, not before.
    sources[i] = sources.back();
    sources[i]->registryIndex = static_cast<int>(i);
    sources.pop_back();
    source->mesh = nullptr;
    source->registryIndex = -1;
    dirty = true;
    failureReported = false;
}

void NavMesh::AddAgent(NavMeshAgent* agent) {
    agent->mesh = this;
    agent->registryIndex = static_cast<int>(agents.size());
    agent->placementFailed = false;
    agents.push_back(agent);
    // A level without a mesh gets its (single) report when the first agent wants to move.
    if (!HasMesh() && !failureReported) dirty = true;
    // Enters at once only while the crowd is current and has a free slot. Otherwise the agent
    // keeps index -1, and Run places it after rebuilding or enlarging the crowd.
    if (crowd && !dirty && crowdCount < crowdCapacity) Enter(*agent);
}

void NavMesh::RemoveAgent(NavMeshAgent* agent) {
    // The crowd slot is given up while the agent is still registered; its crowdIndex is needed for
    // that.
    if (agent->crowdIndex >= 0) Leave(*agent);
    auto i = static_cast<size_t>(agent->registryIndex);
    agents[i] = agents.back();
    agents[i]->registryIndex = static_cast<int>(i);
    agents.pop_back();
    agent->mesh = nullptr;
    agent->registryIndex = -1;
}

int NavMesh::CrowdAgentCount() const {
    return crowdCount;
}

void NavMesh::DestroyMesh() {
    for (auto* a : agents) {
        // An agent thrown out of the crowd keeps its destination and asks for a path again once it
        // is back in.
        if (a->crowdIndex >= 0) a->requestPending = true;
        a->crowdIndex = -1;
        a->velocity = {};
    }
    crowdCount = 0;
    crowdCapacity = 0;
    // The crowd and the query both refer to the mesh, so they go before it. Detour's free
    // functions accept null, which lets Build call this after failing halfway.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(navQuery);
    dtFreeNavMesh(navMesh);
    crowd = nullptr;
    navQuery = nullptr;
    navMesh = nullptr;
    stats.polygons = 0;
}

bool NavMesh::Build() {
    // Cleared before anything can fail, so a failed build is not repeated and reported every
    // frame; the next change asks for a new one.
    dirty = false;
    ++stats.builds;
    DestroyMesh();
    Log& log = engine.GetLog();

    NavGeometry geometry;
    int walkableSources = 0;
    Vector3 corners[8];
    for (auto* s : sources) {
        s->WorldCorners(corners);
        bool walkable = s->area == NavArea::Walkable;
        walkableSources += walkable ? 1 : 0;
        AddBox(geometry, corners, walkable);
    }
    // Obstacles alone give no ground to stand on, so the build ends before the costly part.
    if (walkableSources == 0) {
        failureReported = true;
        log.Error(
            "Navigation: the level has no walkable ground (no active NavMeshSource with area Walkable, " +
            std::to_string(sources.size()) +
            " obstacle source(s)); navigation agents will stay where they are");
        return false;
    }

    NavTileData tile;
    if (!BuildNavTile(geometry, settings, log, tile)) {
        failureReported = true;
        return false;
    }
    navMesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the tile's memory once the tile is added and frees it
    // itself; only the failure path may free it here.
    if (!navMesh || dtStatusFailed(navMesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
        dtFree(tile.data);  // a tile that was not added stays the caller's
        log.Error("Navigation: Detour rejected the built navigation mesh");
        DestroyMesh();
        failureReported = true;
        return false;
    }
    navQuery = dtAllocNavMeshQuery();
    // There is room for every agent already registered, even above the setting: maxAgents 100 with
    // 130 agents gives 130 slots.
    if (!navQuery || dtStatusFailed(navQuery->init(navMesh, QueryNodes)) ||
        !CreateCrowd(std::max(settings.maxAgents, static_cast<int>(agents.size())))) {
        log.Error("Navigation: out of memory for the navigation query or crowd");
        DestroyMesh();
        failureReported = true;
        return false;
    }
    // The const cast picks dtNavMesh's public getTile; the non-const one is private. The mesh is a
    // single tile, so the bounds of tile 0 are those of the whole mesh.
    const dtMeshHeader* header = static_cast<const dtNavMesh*>(navMesh)->getTile(0)->header;
    boundsMin = Vec(header->bmin);
    boundsMax = Vec(header->bmax);
    stats.polygons = tile.polygons;
    log.Info("Navigation mesh built: " + std::to_string(tile.polygons) + " polygons from " +
             std::to_string(sources.size()) + " source(s)");
    return true;
}

// Replaces the crowd with an empty one and leaves every agent outside it, to be placed again by
// Run. The mesh must exist already.
bool NavMesh::CreateCrowd(int capacity) {
    for (auto* a : agents) {
        if (a->crowdIndex >= 0) a->requestPending = true;
        a->crowdIndex = -1;
    }
    dtFreeCrowd(crowd);
    crowdCount = 0;
    crowdCapacity = 0;
    crowd = dtAllocCrowd();
    float maxRadius = settings.agentRadius;
    // An agent may be wider than the settings say, so the largest radius in use decides.
    for (auto* a : agents) maxRadius = std::max(maxRadius, a->radius);
    // The crowd sizes its neighbour grid from this radius (cells of three radii); coarser cells make
    // the neighbour searches across each agent's query range cheaper.
    if (!crowd || !crowd->init(std::max(capacity, 1), maxRadius * GridRadiusScale, navMesh)) {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return false;
    }
    crowdCapacity = std::max(capacity, 1);
    SetAvoidanceLevels(*crowd);
    return true;
}

// On an axis where the mesh spans -10 to 30 and the point is at 50, the reach is max(60, 20) + 1 =
// 61, which takes in both ends. Without a mesh the bounds may be stale, but the overload called
// below then returns false.
bool NavMesh::NearestPoint(Vector3 point, Vector3& onMesh) const {
    // Extents that reach every corner of the mesh from `point`.
    Vector3 reach;
    for (int i = 0; i < 3; ++i)
        (&reach.x)[i] = std::max(std::fabs((&point.x)[i] - (&boundsMin.x)[i]),
                                 std::fabs((&point.x)[i] - (&boundsMax.x)[i])) +
                        1.0f;
    return NearestPoint(point, reach, onMesh);
}

bool NavMesh::NearestPoint(Vector3 point, Vector3 halfExtents, Vector3& onMesh) const {
    if (!navQuery) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when no polygon lies within the box, so both
    // are tested. On false, `onMesh` is left untouched.
    if (dtStatusFailed(navQuery->findNearestPoly(Ptr(point), Ptr(halfExtents), &filter, &ref, nearest)) ||
        !ref)
        return false;
    onMesh = Vec(nearest);
    return true;
}

bool NavMesh::HasPath(Vector3 from, Vector3 to, Vector3 halfExtents) const {
    if (!navQuery) return false;
    dtQueryFilter filter;
    dtPolyRef start = 0, end = 0;
    float a[3], b[3];
    if (dtStatusFailed(navQuery->findNearestPoly(Ptr(from), Ptr(halfExtents), &filter, &start, a)) || !start)
        return false;
    if (dtStatusFailed(navQuery->findNearestPoly(Ptr(to), Ptr(halfExtents), &filter, &end, b)) || !end)
        return false;
    constexpr int MaxPolys = 512;
    dtPolyRef path[MaxPolys];
    int count = 0;
    dtStatus status = navQuery->findPath(start, end, a, b, &filter, path, &count, MaxPolys);
    // findPath also succeeds when the end cannot be reached, with a path to the polygon nearest to
    // it. A path of more than MaxPolys polygons is cut short. In both cases the last polygon is
    // not `end`, and the answer is false.
    return dtStatusSucceed(status) && !(status & DT_PARTIAL_RESULT) && count > 0 && path[count - 1] == end;
}

bool NavMesh::Enter(NavMeshAgent& a) {
    Vector3 pos = a.Object().Position();
    // Recorded even if placing fails, since Run compares against it to see whether the object has
    // been moved since.
    a.lastWritten = pos;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Looks 2 m to each side and at least 1 m up and down, or the agent's height if that is more.
    Vector3 reach{2.0f, std::max(a.height, 1.0f), 2.0f};
    if (dtStatusFailed(navQuery->findNearestPoly(Ptr(pos), Ptr(reach), &filter, &ref, nearest)) || !ref) {
        a.placementFailed = true;
        // One warning per stay off the mesh; the flag comes down again when the agent is placed.
        if (!a.offMeshReported) {
            a.offMeshReported = true;
            engine.GetLog().Warning("Navigation: agent '" + a.Object().Name() + "' at (" +
                                    std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " +
                                    std::to_string(pos.z) +
                                    ") is not on the navigation mesh; it waits until it is warped onto it");
        }
        return false;
    }
    dtCrowdAgentParams p{};
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(settings.avoidanceQuality, 0, 3));
    CopyParams(a, p);
    int idx = crowd->addAgent(nearest, &p);
    // A full crowd returns -1; the agent stays outside and Run tries again.
    if (idx < 0) return false;
    // Must match the flags above, which have avoidance on, because SetFinalApproach does nothing
    // when its flag already has the wanted value.
    a.finalApproach = false;
    ++crowdCount;
    a.crowdIndex = idx;
    a.placementFailed = false;
    a.offMeshReported = false;
    a.velocity = {};
    // The object snaps to the mesh. Without the matching lastWritten, Run would take the snap for
    // a move by other code and place the agent again.
    a.lastWritten = Vec(nearest);
    a.Object().SetPosition(a.lastWritten);
    a.requestPending = true;
    Request(a);
    return true;
}

// The sent values record what the crowd was last given, so Run can spot an edit by comparing. Both
// ranges follow the radius: 0.5 m gives 4 m and 15 m. Other fields of `p` are left as the caller
// filled them.
void NavMesh::CopyParams(NavMeshAgent& a, dtCrowdAgentParams& p) {
    p.maxSpeed = a.sentSpeed = a.speed;
    p.maxAcceleration = a.sentAcceleration = a.acceleration;
    p.radius = a.sentRadius = a.radius;
    p.height = a.sentHeight = a.height;
    p.collisionQueryRange = a.radius * 8;
    p.pathOptimizationRange = a.radius * 30;
}

// Takes the agent out of the crowd but keeps its destination; the pending request makes the next
// Enter take it up again.
void NavMesh::Leave(NavMeshAgent& a) {
    crowd->removeAgent(a.crowdIndex);
    --crowdCount;
    a.crowdIndex = -1;
    a.velocity = {};
    a.requestPending = true;
}

void NavMesh::Request(NavMeshAgent& a) {
    if (a.crowdIndex < 0) return;
    a.requestPending = false;
    // A stopped agent gives up its move target but keeps its destination and hasPath, so a later
    // request after it is released sets off for the same place.
    if (!a.wantsDestination || a.stopped) {
        crowd->resetMoveTarget(a.crowdIndex);
        a.hasPath = a.wantsDestination;
        if (!a.wantsDestination) a.remainingDistance = 0;
        return;
    }
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    Vector3 near{2.0f, 4.0f, 2.0f};
    if (dtStatusFailed(navQuery->findNearestPoly(Ptr(a.destination), Ptr(near), &filter, &ref, nearest)) ||
        !ref) {
        // Far off the mesh: search the whole mesh for the closest point.
        Vector3 p;
        // NearestPoint yields a position but no polygon, so a second, small search around that
        // position fetches the reference the crowd needs.
        if (NearestPoint(a.destination, p))
            navQuery->findNearestPoly(Ptr(p), Ptr(near), &filter, &ref, nearest);
    }
    if (!ref || !crowd->requestMoveTarget(a.crowdIndex, ref, nearest)) {
        crowd->resetMoveTarget(a.crowdIndex);
        // The wish is dropped along with the path, so the warning does not come back each frame.
        a.wantsDestination = a.hasPath = false;
        a.remainingDistance = 0;
        engine.GetLog().Warning("Navigation: agent '" + a.Object().Name() +
                                "' found no way towards its destination");
        return;
    }
    // From here on the destination is the point on the mesh, which may differ from the one asked
    // for.
    a.destination = Vec(nearest);
    // The previous trip may have ended with avoidance off; a new one starts with it on.
    SetFinalApproach(a, false);
    a.hasPath = true;
    // Stands until WriteBack has a valid path to measure, so a comparison with a stopping distance
    // cannot succeed too early.
    a.remainingDistance = std::numeric_limits<float>::infinity();
}

// The order matters: rebuilding and enlarging throw the agents out of the crowd, so both come
// before the loop that places them, and the crowd is stepped only once placements and requests are
// in.
void NavMesh::Run(Engine&) {
    if (dirty) {
        if (sources.empty() && agents.empty()) {
            dirty = false;  // nothing to navigate (a menu scene): no mesh and nothing to report
            DestroyMesh();
        } else {
            Build();
        }
    }
    if (!crowd) return;

    // Agents that joined, were moved by other code, or had their parameters edited.
    int waiting = 0;
    for (auto* a : agents) waiting += a->crowdIndex < 0 ? 1 : 0;
    // A crowd cannot grow, so it is replaced, at no less than double the size to make this rare:
    // 100 slots, all taken, and one agent waiting give 200. The loop below puts everyone back.
    if (crowdCount + waiting > crowdCapacity) CreateCrowd(std::max(crowdCapacity * 2, crowdCount + waiting));
    for (auto* a : agents) {
        if (a->crowdIndex < 0) {
            // An agent that could not be placed is tried again only after its object has moved,
            // which saves a search per frame.
            if (!a->placementFailed ||
                Vector3::Distance(a->Object().Position(), a->lastWritten) > MovedTolerance)
                Enter(*a);
            continue;
        }
        if (Vector3::Distance(a->Object().Position(), a->lastWritten) > MovedTolerance) {
            // Leaving and entering again finds the polygon at the new place; the destination
            // survives the round trip.
            Leave(*a);
            Enter(*a);
            continue;
        }
        if (a->speed != a->sentSpeed || a->acceleration != a->sentAcceleration ||
            a->radius != a->sentRadius || a->height != a->sentHeight) {
            // Starts from the crowd's own copy, so the update flags, which SetFinalApproach may
            // have changed, are kept.
            dtCrowdAgentParams p = crowd->getAgent(a->crowdIndex)->params;
            CopyParams(*a, p);
            crowd->updateAgentParameters(a->crowdIndex, &p);
        }
        if (a->requestPending) Request(*a);
    }

    float dt = engine.GetTime().deltaTime;
    // With game time at a standstill, agents are still placed and requests sent, but nobody moves.
    if (dt <= 0) return;
    Step(dt);
    for (auto* a : agents)
        if (a->crowdIndex >= 0) WriteBack(*a, dt);
}

// Only the crowd's own update is timed, so crowdSeconds over crowdUpdates gives the mean cost of a
// step.
void NavMesh::Step(float dt) {
    auto start = std::chrono::steady_clock::now();
    crowd->update(dt, nullptr);
    stats.crowdSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++stats.crowdUpdates;
}

void NavMesh::WriteBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ca = crowd->getAgent(a.crowdIndex);
    SceneObject& o = a.Object();
    a.velocity = Vec(ca->vel);
    // Remembered as written, so the next Run can tell a move by other code from the crowd's own.
    a.lastWritten = Vec(ca->npos);
    o.SetPosition(a.lastWritten);

    // The vertical part is dropped so that an agent on a slope stays upright.
    Vector3 flat{a.velocity.x, 0, a.velocity.z};
    // At a crawl the direction of the velocity is mostly noise, so the agent keeps its facing.
    if (flat.Magnitude() > 0.05f && a.angularSpeed > 0) {
        Quaternion current = o.Rotation();
        Quaternion target = Quaternion::LookRotation(flat);
        float angle = Quaternion::Angle(current, target);
        float step = a.angularSpeed * dt;
        // Turns by at most `step`: with 24 to go and 2.4 allowed, a tenth of the way. An angle of
        // 0 takes the first branch, so there is no division by zero.
        o.SetRotation(angle <= step ? target : Quaternion::Slerp(current, target, step / angle));
    }

    if (!a.hasPath || a.stopped) return;
    switch (ca->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            break;
        case DT_CROWDAGENT_TARGET_FAILED:
            // A failed path ends the trip, and clearing both flags keeps later frames from
            // measuring it.
            a.hasPath = a.wantsDestination = false;
            a.remainingDistance = 0;
            crowd->resetMoveTarget(a.crowdIndex);
            return;
        default:
            return;  // the path is still being computed
    }
    // Along the corners ahead; past the last known corner, straight on to the path's end.
    float remaining = 0;
    Vector3 from = a.lastWritten;
    // Corners are packed three floats each. With 3 m to the first corner, 4 m to the second and 5
    // m from there to the target, the sum is 12 m.
    for (int i = 0; i < ca->ncorners; ++i) {
        Vector3 corner = Vec(&ca->cornerVerts[i * 3]);
        remaining += Vector3::Distance(from, corner);
        from = corner;
    }
    // The crowd keeps only a few corners ahead. Unless the last one is flagged as the end of the
    // path, the rest is taken as a straight line, so the distance may come out too short while the
    // target is far off.
    if (ca->ncorners == 0 || !(ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END))
        remaining += Vector3::Distance(from, Vec(ca->corridor.getTarget()));
    a.remainingDistance = remaining;
    // A stopping distance of 0 still ends the trip at 0.05 m, since an agent rarely lands exactly
    // on the point.
    if (remaining <= std::max(a.stoppingDistance, ArriveDistance)) {
        crowd->resetMoveTarget(a.crowdIndex);
        a.hasPath = a.wantsDestination = false;
        SetFinalApproach(a, false);
        return;
    }
    // Avoidance keeps a radius from the mesh edge, so an end point on the edge (the nearest approach
    // to an unreachable destination) would never be reached; the corridor alone keeps the agent on
    // the mesh for the last stretch.
    SetFinalApproach(a, remaining < a.radius * 2);
}

void NavMesh::SetFinalApproach(NavMeshAgent& a, bool on) {
    // WriteBack calls this every frame, so the crowd is touched only on a change. The agent must
    // be in the crowd, as its index is used below.
    if (a.finalApproach == on) return;
    a.finalApproach = on;
    dtCrowdAgentParams p = crowd->getAgent(a.crowdIndex)->params;
    // Only the avoidance bit changes. The bit operations yield an int, hence the cast back to the
    // field's type.
    p.updateFlags = static_cast<unsigned char>(on ? p.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE
                                                  : p.updateFlags | DT_CROWD_OBSTACLE_AVOIDANCE);
    crowd->updateAgentParameters(a.crowdIndex, &p);
}

}  // namespace Gv
