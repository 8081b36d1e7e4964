/*
 * Turns triangle geometry into the data of one Detour tile. Triangles are rasterised into voxels,
 * filtered by headroom and step height, shrunk by the agent radius, then traced into regions,
 * contours and polygons, which Detour packs into one buffer. Later stages read the results of
 * earlier ones, so the order is fixed. A failing stage logs its name and ends the build with
 * false, and the smart pointers free what was made so far.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdarg>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace Gv {

namespace {

// Passes Recast's own error messages to the engine log.
class RecastLog : public rcContext {
public:
    explicit RecastLog(Log& log) : rcContext(true), log(log) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) log.Error(std::string("Navigation build: ") + msg);
    }

private:
    Log& log;
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Poly flag every walkable polygon carries; the default query filter includes it.
constexpr unsigned short WalkFlag = 1;

}  // namespace

bool BuildNavTile(const NavGeometry& geometry, const NavMeshSettings& s, Log& log, NavTileData& out) {
    auto fail = [&log](const char* step) {
        log.Error(std::string("Navigation build failed at step '") + step + "'");
        return false;
    };
    RecastLog ctx(log);
    const int nv = geometry.VertexCount();
    const int nt = geometry.TriangleCount();
    const float* verts = geometry.vertices.data();
    const int* tris = geometry.triangles.data();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts these limits in voxels, and the rounding leans to the strict side. With 0.2 m
    // cells a radius of 0.5 m is 2.5 cells and becomes 3; with a 0.1 m cell height a climb of 0.45
    // m becomes 4 voxels, not 5.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Ground candidates walkable by slope; obstacles never.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    // Clearing comes after marking, because the flat top of an obstacle passes the slope test. Its
    // triangles are still rasterised, so they block the space they fill.
    for (int i = 0; i < nt; ++i)
        if (!geometry.walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb))
        return fail("rasterize");
    // This filter goes first because it can make an unwalkable span walkable when it lies within
    // climb height of a walkable one below; the next two can then still reject it at a ledge or
    // under a low ceiling.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    solid.reset();
    // Erosion moves the border inwards by the agent radius, so a path for the agent's centre keeps
    // its body clear of walls. Regions are built from the area that is left, so it must come
    // first.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // An empty mesh is no error to Recast, so it is caught here, where the cause can be named,
    // before Detour refuses it.
    if (pmesh->npolys == 0) {
        log.Error(
            "Navigation build: the walkable ground leaves no room for an agent (radius, height or slope "
            "settings rule out every face); navigation agents will stay where they are");
        return false;
    }

    // Detour's default filter skips a polygon with no flag bits, so without this step queries
    // would find nothing.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the voxel counts in cfg; the vertices stay in voxel units
    // and Detour scales them with cs and ch.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // Detour allocates the buffer with dtAlloc, so it has to be released with dtFree or handed to
    // a mesh that owns it.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("Detour tile data");
    out.polygons = pmesh->npolys;
    return true;
}

}  // namespace Gv
