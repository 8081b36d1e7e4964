#pragma once
// The Recast pipeline that turns level triangles into one Detour navigation mesh tile.
#include <vector>

#include "engine/nav/NavMesh.h"

namespace Gv {

class Log;

/// Triangles to build from: world-space vertices and, per triangle, whether it may be walked on
/// (walkable ground faces up to the slope limit) or only blocks (obstacles, undersides).
struct NavGeometry {
    std::vector<float> vertices;          // x, y, z per vertex
    std::vector<int> triangles;           // three vertex indices per triangle, normal (v1−v0)×(v2−v0)
    std::vector<unsigned char> walkable;  // one per triangle: 1 = ground candidate, 0 = blocks only
    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

/// A built tile: Detour data owned by the caller (free with dtFree, or hand to dtNavMesh::init with
/// DT_TILE_FREE_DATA).
struct NavTileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

/// Runs the pipeline. False, with one error in `log` saying which step failed, when no tile results.
bool BuildNavTile(const NavGeometry& geometry, const NavMeshSettings& settings, Log& log, NavTileData& out);

}  // namespace Gv
