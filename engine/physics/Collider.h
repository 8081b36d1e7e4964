#pragma once
// Colliders: the shapes of the physics world. A collider joins the nearest Rigidbody on its object or
// above it (several colliders under one body make a compound body); with no body up the chain it is
// static and follows its object's pose. Triggers report entries instead of colliding.
// The world keeps the Bullet objects; a collider holds their id. Its settings come from its data when
// it enters the world and change through the setters, which the world applies before anything reads
// the shape. Shapes take the object's scale when they are built.
#include <vector>

#include "engine/core/PoseFollower.h"
#include "engine/data/Reflection.h"
#include "engine/physics/PhysicsTypes.h"

namespace Gv {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component, public PoseFollower {
public:
    ~Collider() override;

    /// A trigger collides with nothing; entries of other colliders are reported to both objects.
    bool IsTrigger() const { return def.isTrigger; }
    void SetTrigger(bool trigger);
    /// The shape's centre in the object's local space (unscaled).
    Vector3 Center() const { return def.center; }

    /// The collider's layer: its object's layer.
    int Layer() const;
    /// The body this collider is attached to (nearest active Rigidbody on its object or above), or null.
    Rigidbody* AttachedRigidbody() const;
    /// World-space box around the shape as the physics world places it; empty box when not built.
    Bounds GetBounds() const;
    /// The point of the shape nearest to a world point (the point itself when inside).
    virtual Vector3 ClosestPoint(Vector3 worldPoint) const = 0;
    /// What the world keeps for this collider while it is in the world; stale once it has left.
    ColliderId WorldId() const { return worldId; }

protected:
    explicit Collider(ShapeKind kind) { def.kind = kind; }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnObjectMoved() override;    // listed for the world's next sync
    void OnParentChanged() override;  // its nearest body may be another now

    /// World pose of the shape's centre.
    void ShapePose(Vector3& position, Quaternion& rotation) const;
    /// Leaves the physics world now (freeing what it kept for the collider).
    void LeaveWorld();
    /// Gives the changed settings to the world, which rebuilds the shape before anything reads it.
    void Changed();

    ColliderDef def;  // the data's settings; the world reads them when the collider enters it

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;  // set while registered
    ColliderId worldId;
    Rigidbody* body = nullptr;  // nearest body up the chain, as last resolved
    int childIndex = -1;        // slot in the body's compound; -1 when it is the body's only shape
    bool joined = false;        // part of the body's shape (not a trigger or a mesh)
    Vector3 pushedPosition;     // last pose given to its own Bullet object
    Quaternion pushedRotation;
    bool following = false;  // linked as a follower of its object (while live)
    int listIndex = -1;
    int builtLayer = -1;
    uint32_t queryStamp = 0;
    std::vector<ObjectId> touching;  // triggers: colliders inside after the last step, sorted
    bool needsBuild = true;
    int pendingAt = -1;     // place in the world's list of colliders its next structure sync looks at
    bool inactive = false;  // registered, its object switched off
    bool parked = false;    // its own object is parked
    bool live = false;      // its own object is in the world's list of what it keeps in step
};

class BoxCollider : public Collider {
    GRAVELIN_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(ShapeKind::Box) {}

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Field("isTrigger", &BoxCollider::def, &ColliderDef::isTrigger)
            .Field("center", &BoxCollider::def, &ColliderDef::center)
            .Field("size", &BoxCollider::def, &ColliderDef::size);
    }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return def.size; }
    void SetSize(Vector3 size);
    Vector3 ClosestPoint(Vector3 worldPoint) const override;
};

class SphereCollider : public Collider {
    GRAVELIN_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Field("isTrigger", &SphereCollider::def, &ColliderDef::isTrigger)
            .Field("center", &SphereCollider::def, &ColliderDef::center)
            .Field("radius", &SphereCollider::def, &ColliderDef::radius);
    }
    void SetCenter(Vector3 center);
    float Radius() const { return def.radius; }
    void SetRadius(float radius);
    Vector3 ClosestPoint(Vector3 worldPoint) const override;
};

class CapsuleCollider : public Collider {
    GRAVELIN_COMPONENT(CapsuleCollider)
public:
    CapsuleCollider() : Collider(ShapeKind::Capsule) {}

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Field("isTrigger", &CapsuleCollider::def, &ColliderDef::isTrigger)
            .Field("center", &CapsuleCollider::def, &ColliderDef::center)
            .Field("radius", &CapsuleCollider::def, &ColliderDef::radius)
            .Field("height", &CapsuleCollider::def, &ColliderDef::height)
            .Field("direction", &CapsuleCollider::def, &ColliderDef::direction);
    }
    void SetCenter(Vector3 center);
    float Radius() const { return def.radius; }
    void SetRadius(float radius);
    /// End to end, caps included.
    float Height() const { return def.height; }
    void SetHeight(float height);
    /// Axis of the capsule: 0 X, 1 Y, 2 Z.
    int Direction() const { return def.direction; }
    void SetDirection(int axis);
    Vector3 ClosestPoint(Vector3 worldPoint) const override;

private:
    // World radius and the two end points of the capsule's inner segment.
    void Segment(Vector3& a, Vector3& b, float& worldRadius) const;
};

/// A triangle mesh; static only: under a Rigidbody it still moves with its object but pushes nothing.
class MeshCollider : public Collider {
    GRAVELIN_COMPONENT(MeshCollider)
public:
    MeshCollider() : Collider(ShapeKind::Mesh) {}

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Field("isTrigger", &MeshCollider::def, &ColliderDef::isTrigger)
            .Field("vertices", &MeshCollider::def, &ColliderDef::vertices)
            .Field("triangles", &MeshCollider::def, &ColliderDef::triangles);
    }
    /// Object-space vertices and three vertex indices per triangle.
    const std::vector<Vector3>& Vertices() const { return def.vertices; }
    const std::vector<int>& Triangles() const { return def.triangles; }
    /// Replaces the mesh; the world rebuilds the shape before anything reads it.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    /// Nearest point of the mesh's world bounds (the mesh itself is not searched).
    Vector3 ClosestPoint(Vector3 worldPoint) const override;
};

}  // namespace Gv
