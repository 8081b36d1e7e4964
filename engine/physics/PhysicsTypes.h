#pragma once
// Small value types shared by the physics components and queries.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Gv {

class Collider;
class Rigidbody;

/// Names what the physics world keeps for one collider, body or joint: index + generation in the
/// world's own array. Zero generation means none; once the world frees the slot (its component left
/// the world) the id is stale and finds nothing.
template <typename Kind>
struct PhysicsId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const PhysicsId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
};
using ColliderId = PhysicsId<struct ColliderKind>;
using BodyId = PhysicsId<struct BodyKind>;
using JointId = PhysicsId<struct JointKind>;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

/// What a collider is built from. Sizes are in the object's space: the shape takes the object's scale
/// when it is built.
struct ColliderDef {
    ShapeKind kind = ShapeKind::Box;
    bool isTrigger = false;         // collides with nothing; entries of other colliders are reported
    Vector3 center;                 // box, sphere and capsule: the shape's centre
    Vector3 size{1, 1, 1};          // box
    float radius = 0.5f;            // sphere and capsule
    float height = 2;               // capsule, end to end, caps included
    int direction = 1;              // capsule axis: 0 X, 1 Y, 2 Z
    std::vector<Vector3> vertices;  // mesh, object space
    std::vector<int> triangles;     // mesh, three vertex indices per triangle
};

/// What a rigid body is built from.
struct BodyDef {
    /// Speed limit of a body's centre, m/s: a blast throws a limb hard, never through the world.
    static constexpr float DefaultMaxSpeed = 30;
    float mass = 1;  // kg
    float drag = 0;  // velocity shrinks by 1 / (1 + drag · step) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // follows its object instead of moving it
    float maxSpeed = DefaultMaxSpeed;
};

/// What a character joint is built from: a ball-and-socket joint with a swing cone and a twist range.
struct JointDef {
    Handle<Rigidbody> connectedBody;  // empty: the joint holds the body to the world
    Vector3 anchor;                   // pivot in the joint's object's local space
    Vector3 axis{1, 0, 0};            // twist axis, local
    Vector3 swingAxis{0, 1, 0};       // local
    float lowTwistLimit = -20;        // degrees; the twist range is made symmetric (the wider side)
    float highTwistLimit = 70;
    float swing1Limit = 40;  // degrees of swing about swingAxis
    float swing2Limit = 40;  // degrees about the third axis
    /// When the joint is pulled apart further than `projectionDistance`, the body snaps back.
    bool enableProjection = false;
    float projectionDistance = 0.1f;
};

/// How a force or torque call is applied to a body.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step (mass matters)
    Acceleration,    // m/s², over the next step (mass ignored)
    Impulse,         // N·s, at once (mass matters)
    VelocityChange,  // m/s, at once (mass ignored)
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // the world's QueriesHitTriggers setting (on by default)
    Ignore,
    Collide,
};

/// An axis-aligned box in world space.
struct Bounds {
    Vector3 min;
    Vector3 max;
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

/// One hit of a ray cast or a shape sweep. Holds handles: it may be kept after the collider is gone.
struct RaycastHit {
    Vector3 point;                // world point of contact
    Vector3 normal;               // surface normal at the point, unit length
    float distance = 0;           // along the cast, world units
    Handle<Collider> collider;    // reads null when there was no hit or the collider is gone
    Handle<Rigidbody> rigidbody;  // the body the collider is attached to, if any
};

}  // namespace Gv
