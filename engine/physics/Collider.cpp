#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Gv {
using namespace BulletMath;

namespace {
float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
Vector3 ClampToBox(Vector3 p, Vector3 lo, Vector3 hi) {
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    LeaveWorld();
}

void Collider::LeaveWorld() {
    if (world) world->Remove(*this);
}

int Collider::Layer() const {
    return Object().Layer();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!world) return nullptr;
    world->SyncStructure();
    return body;
}

void Collider::OnActivate() {
    if (world)
        world->Reactivate(*this);
    else
        PhysicsWorld::Of(GetEngine()).Add(*this);
}

void Collider::OnDeactivate() {
    // Switched off, on its own or with its object (a pooled copy put away): kept, parked, for the
    // next activation, so that switching a collider off and on builds nothing.
    if (world) world->Deactivate(*this);
}

void Collider::Refresh() {
    if (!world) return;
    needsBuild = true;
    world->MarkStructureDirty();
}

void Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
    const SceneObject& o = Object();
    Vector3 c = Center();
    position = c == Vector3::Zero() ? o.Position() : o.TransformPoint(c);
    rotation = o.Rotation();
}

Bounds Collider::GetBounds() const {
    if (!world) return {};
    world->SyncTransforms();
    if (!shape) return {};
    btTransform t;
    if (own)
        t = own->getWorldTransform();
    else if (body && body->rb) {
        t = body->rb->getWorldTransform();
        if (childIndex >= 0 && body->compound) t = t * body->compound->getChildTransform(childIndex);
    } else
        return {};
    btVector3 lo, hi;
    shape->getAabb(t, lo, hi);
    return {FromBt(lo), FromBt(hi)};
}

// --- box ---

btCollisionShape* BoxCollider::BuildShape(Vector3 scale) {
    Vector3 half = Abs(Vector3::Scale(size, scale)) * 0.5f;
    return new btBoxShape(ToBt(half));
}

Vector3 BoxCollider::ClosestPoint(Vector3 p) const {
    Vector3 c;
    Quaternion q;
    ShapePose(c, q);
    Vector3 half = Abs(Vector3::Scale(size, Abs(Object().LossyScale()))) * 0.5f;
    Vector3 local = Quaternion::Inverse(q) * (p - c);
    return c + q * ClampToBox(local, -half, half);
}

// --- sphere ---

btCollisionShape* SphereCollider::BuildShape(Vector3 scale) {
    float r = std::fabs(radius) * std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    return new btSphereShape(r);
}

Vector3 SphereCollider::ClosestPoint(Vector3 p) const {
    Vector3 c;
    Quaternion q;
    ShapePose(c, q);
    Vector3 s = Abs(Object().LossyScale());
    float r = std::fabs(radius) * std::max(MaxAbs(s.x, s.y), s.z);
    Vector3 d = p - c;
    float len = d.Magnitude();
    return len <= r ? p : c + d * (r / len);
}

// --- capsule ---

namespace {
// Radius and height of a capsule on `axis` under a scale.
void CapsuleSize(float radius, float height, int axis, Vector3 s, float& r, float& h) {
    float along = axis == 0 ? s.x : axis == 2 ? s.z : s.y;
    float across = axis == 0 ? MaxAbs(s.y, s.z) : axis == 2 ? MaxAbs(s.x, s.y) : MaxAbs(s.x, s.z);
    r = std::fabs(radius) * across;
    h = std::fabs(height) * std::fabs(along);
}
}  // namespace

btCollisionShape* CapsuleCollider::BuildShape(Vector3 scale) {
    float r, h;
    CapsuleSize(radius, height, direction, scale, r, h);
    float cylinder = std::max(0.0f, h - 2 * r);
    if (direction == 0) return new btCapsuleShapeX(r, cylinder);
    if (direction == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& r) const {
    Vector3 c;
    Quaternion q;
    ShapePose(c, q);
    float h;
    CapsuleSize(radius, height, direction, Abs(Object().LossyScale()), r, h);
    float half = std::max(0.0f, h * 0.5f - r);
    Vector3 axis = direction == 0 ? Vector3::Right() : direction == 2 ? Vector3::Forward() : Vector3::Up();
    Vector3 w = q * axis * half;
    a = c - w;
    b = c + w;
}

Vector3 CapsuleCollider::ClosestPoint(Vector3 p) const {
    Vector3 a, b;
    float r;
    Segment(a, b, r);
    Vector3 ab = b - a;
    float t =
        ab.SqrMagnitude() > 0 ? std::clamp(Vector3::Dot(p - a, ab) / ab.SqrMagnitude(), 0.0f, 1.0f) : 0.0f;
    Vector3 s = a + ab * t;
    Vector3 d = p - s;
    float len = d.Magnitude();
    return len <= r ? p : s + d * (r / len);
}

// --- mesh ---

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    LeaveWorld();  // the shape reads the mesh arrays: it goes first
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    Refresh();
}

btCollisionShape* MeshCollider::BuildShape(Vector3 scale) {
    meshInterface.reset();
    if (triangles.empty() || vertices.empty()) return nullptr;
    if (triangles.size() % 3 != 0) {
        GetEngine().GetLog().Error("MeshCollider on '" + Object().Name() +
                                   "': " + std::to_string(triangles.size()) +
                                   " triangle indices, not a multiple of 3");
        return nullptr;
    }
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            GetEngine().GetLog().Error("MeshCollider on '" + Object().Name() + "': triangle index " +
                                       std::to_string(i) + " is " + std::to_string(triangles[i]) +
                                       ", outside the " + std::to_string(vertices.size()) + " vertices");
            return nullptr;
        }
    scaledVertices.resize(vertices.size() * 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vector3 v = Vector3::Scale(vertices[i], scale);
        scaledVertices[i * 3] = v.x;
        scaledVertices[i * 3 + 1] = v.y;
        scaledVertices[i * 3 + 2] = v.z;
    }
    builtTriangles = triangles;
    meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(builtTriangles.size() / 3), builtTriangles.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), scaledVertices.data(), static_cast<int>(3 * sizeof(float)));
    return new btBvhTriangleMeshShape(meshInterface.get(), true);
}

Vector3 MeshCollider::ClosestPoint(Vector3 p) const {
    Bounds b = GetBounds();
    return ClampToBox(p, b.min, b.max);
}

}  // namespace Gv
