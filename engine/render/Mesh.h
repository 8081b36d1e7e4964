#pragma once
// Triangle meshes: the built-in shapes (box, sphere, capsule, cylinder, plane, quad) and simple meshes
// from data ("<path>.json" with "positions", optional "normals" and "uvs", and "triangles").
// Front faces wind clockwise seen from outside (the engine's left-handed convention).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Loaded.h"

namespace Gv {

class Resources;

struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // one per position
    std::vector<Vector2> uvs;       // one per position
    std::vector<uint32_t> indices;  // three per triangle
    /// Bumped whenever the data changes, so GPU copies know to refresh.
    uint32_t version = 0;
    /// A coarser copy of the same shape, drawn instead where the radius of this mesh's bounding
    /// sphere covers fewer than `coarseBelowPixels` pixels, on screen or in the shadow map, so that
    /// the two cannot be told apart; null for none.
    std::shared_ptr<const Mesh> coarse;
    float coarseBelowPixels = 0;

    /// Unit cube centred on the origin.
    static std::shared_ptr<Mesh> Box();
    /// Sphere of radius 0.5.
    static std::shared_ptr<Mesh> Sphere(int segments = 14, int rings = 8);
    /// Capsule of height 2 and radius 0.5 along Y.
    static std::shared_ptr<Mesh> Capsule(int segments = 12, int ringsPerCap = 3);
    /// Cylinder of height 2 and radius 0.5 along Y, capped.
    static std::shared_ptr<Mesh> Cylinder(int segments = 20);
    /// 10 × 10 plane in XZ facing +Y.
    static std::shared_ptr<Mesh> Plane();
    /// 1 × 1 quad in XY facing −Z (towards a camera looking along +Z).
    static std::shared_ptr<Mesh> Quad();

    /// A built-in shape by name ("Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"), or null.
    static std::shared_ptr<Mesh> BuiltIn(const std::string& name);
    /// Builds missing normals from the faces; checks indices. False (with `error`) on bad data.
    bool Validate(std::string& error);

    static Loaded<std::shared_ptr<Mesh>> LoadAsset(Resources& r, const std::string& path);
};

}  // namespace Gv
