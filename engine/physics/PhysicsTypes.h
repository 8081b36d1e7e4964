#pragma once
// Small value types shared by the physics components and queries.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Gv {

class Collider;
class Rigidbody;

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
