#pragma once
// Colliders: the shapes of the physics world. A collider joins the nearest Rigidbody on its object or
// above it (several colliders under one body make a compound body); with no body up the chain it is
// static and follows its object's pose. Triggers report entries instead of colliding.
// Shapes take the object's scale when they are built (Refresh() rebuilds them).
#include <memory>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace Gv {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger collides with nothing; entries of other colliders are reported to both objects.
    bool isTrigger = false;

    /// The collider's layer: its object's layer.
    int Layer() const;
    /// The body this collider is attached to (nearest active Rigidbody on its object or above), or null.
    Rigidbody* AttachedRigidbody() const;
    /// World-space box around the shape as the physics world places it; empty box when not built.
    Bounds GetBounds() const;
    /// The point of the shape nearest to a world point (the point itself when inside).
    virtual Vector3 ClosestPoint(Vector3 worldPoint) const = 0;
    /// Applies changed fields (shape sizes, centre, isTrigger): rebuilds the shape in the world.
    void Refresh();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

    /// The shape at the object's scale, new'd for the caller; null when the data gives no shape.
    virtual btCollisionShape* BuildShape(Vector3 scale) = 0;
    /// The shape's centre in the object's local space (unscaled).
    virtual Vector3 Center() const = 0;
    /// World pose of the shape's centre.
    void ShapePose(Vector3& position, Quaternion& rotation) const;
    /// Leaves the physics world now (freeing the Bullet objects).
    void LeaveWorld();
    /// Whether the shape can be part of a body (convex); others stand alone and follow the object.
    virtual bool CanJoinBody() const { return true; }

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;  // set while registered
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own;  // static colliders, triggers and meshes: their own object
    Rigidbody* body = nullptr;               // nearest body up the chain, as last resolved
    int childIndex = -1;     // slot in the body's compound; -1 when it is the body's only shape
    bool joined = false;     // part of the body's shape (not a trigger or a mesh)
    Vector3 pushedPosition;  // last pose given to `own`
    Quaternion pushedRotation;
    int listIndex = -1;
    int builtLayer = -1;
    uint32_t queryStamp = 0;
    std::vector<ObjectId> touching;  // triggers: colliders inside after the last step, sorted
    bool needsBuild = true;
    bool inactive = false;  // registered, its object switched off
    bool parked = false;    // `own` is parked
    bool live = false;      // `own` is in the world's list of what it keeps in step
};

class BoxCollider : public Collider {
    GRAVELIN_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Field("isTrigger", &BoxCollider::isTrigger)
            .Field("center", &BoxCollider::center)
            .Field("size", &BoxCollider::size);
    }
    Vector3 ClosestPoint(Vector3 worldPoint) const override;

protected:
    btCollisionShape* BuildShape(Vector3 scale) override;
    Vector3 Center() const override { return center; }
};

class SphereCollider : public Collider {
    GRAVELIN_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Field("isTrigger", &SphereCollider::isTrigger)
            .Field("center", &SphereCollider::center)
            .Field("radius", &SphereCollider::radius);
    }
    Vector3 ClosestPoint(Vector3 worldPoint) const override;

protected:
    btCollisionShape* BuildShape(Vector3 scale) override;
    Vector3 Center() const override { return center; }
};

class CapsuleCollider : public Collider {
    GRAVELIN_COMPONENT(CapsuleCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis of the capsule: 0 X, 1 Y, 2 Z

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Field("isTrigger", &CapsuleCollider::isTrigger)
            .Field("center", &CapsuleCollider::center)
            .Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }
    Vector3 ClosestPoint(Vector3 worldPoint) const override;

protected:
    btCollisionShape* BuildShape(Vector3 scale) override;
    Vector3 Center() const override { return center; }

private:
    // World radius and the two end points of the capsule's inner segment.
    void Segment(Vector3& a, Vector3& b, float& worldRadius) const;
};

/// A triangle mesh; static only: under a Rigidbody it still moves with its object but pushes nothing.
class MeshCollider : public Collider {
    GRAVELIN_COMPONENT(MeshCollider)
public:
    MeshCollider();
    ~MeshCollider() override;

    std::vector<Vector3> vertices;  // object space
    std::vector<int> triangles;     // three vertex indices per triangle

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Field("isTrigger", &MeshCollider::isTrigger)
            .Field("vertices", &MeshCollider::vertices)
            .Field("triangles", &MeshCollider::triangles);
    }
    /// Replaces the mesh at run time and rebuilds the shape.
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    /// Nearest point of the mesh's world bounds (the mesh itself is not searched).
    Vector3 ClosestPoint(Vector3 worldPoint) const override;

protected:
    btCollisionShape* BuildShape(Vector3 scale) override;
    Vector3 Center() const override { return {}; }
    bool CanJoinBody() const override { return false; }

private:
    // The shape reads these while it lives: scaled copies kept beside it.
    std::vector<float> scaledVertices;
    std::vector<int> builtTriangles;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
};

}  // namespace Gv
