/*
 * Links collider components to the physics world and answers nearest-point queries. Activation
 * adds a collider once; later switches only park and reactivate it, and it stays registered until
 * it leaves. Setters write `def` and call Changed, which does nothing before registration because
 * the world reads `def` on entry. Queries that need the world's state sync it first, while box,
 * sphere and capsule nearest points are computed straight from the object's pose, scale and `def`.
 */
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

void Collider::OnObjectMoved() {
    // Relies on `world` being set: the collider is linked as a follower only while live in it.
    world->Moved(*this);
}

void Collider::OnParentChanged() {
    if (world) world->Recheck(*this);
}

void Collider::Changed() {
    if (world) world->Redefine(*this, def);
}

void Collider::SetTrigger(bool trigger) {
    def.isTrigger = trigger;
    Changed();
}

void Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
    const SceneObject& o = Object();
    Vector3 c = Center();
    // A zero centre maps to the object's own position, so the transform is skipped.
    position = c == Vector3::Zero() ? o.Position() : o.TransformPoint(c);
    rotation = o.Rotation();
}

Bounds Collider::GetBounds() const {
    if (!world) return {};
    world->SyncTransforms();
    const btCollisionShape* shape = world->ShapeOf(*this);
    if (!shape) return {};
    // A collider without a Bullet object of its own is placed through its body: the body's pose,
    // times the child transform when it fills a compound slot.
    btTransform t;
    if (const btCollisionObject* own = world->ObjectOf(*this))
        t = own->getWorldTransform();
    else if (const btRigidBody* rb = body ? world->BodyOf(*body) : nullptr) {
        t = rb->getWorldTransform();
        if (childIndex >= 0 && rb->getCollisionShape()->isCompound())
            t = t *
                static_cast<const btCompoundShape*>(rb->getCollisionShape())->getChildTransform(childIndex);
    } else
        return {};
    btVector3 lo, hi;
    shape->getAabb(t, lo, hi);
    return {FromBt(lo), FromBt(hi)};
}

// --- box ---

void BoxCollider::SetCenter(Vector3 c) {
    def.center = c;
    Changed();
}

void BoxCollider::SetSize(Vector3 size) {
    def.size = size;
    Changed();
}

Vector3 BoxCollider::ClosestPoint(Vector3 p) const {
    Vector3 c;
    Quaternion q;
    ShapePose(c, q);
    // The outer Abs covers negative sizes, since clamping needs low <= high. Size (2, 2, 2) under
    // scale (-3, 1, 1) gives half extents (3, 1, 1).
    Vector3 half = Abs(Vector3::Scale(def.size, Abs(Object().LossyScale()))) * 0.5f;
    // Undoing the rotation lines the box up with the axes, so each coordinate clamps on its own;
    // an inside point is left where it was.
    Vector3 local = Quaternion::Inverse(q) * (p - c);
    return c + q * ClampToBox(local, -half, half);
}

// --- sphere ---

void SphereCollider::SetCenter(Vector3 c) {
    def.center = c;
    Changed();
}

void SphereCollider::SetRadius(float radius) {
    def.radius = radius;
    Changed();
}

Vector3 SphereCollider::ClosestPoint(Vector3 p) const {
    Vector3 c;
    Quaternion q;
    ShapePose(c, q);
    Vector3 s = Abs(Object().LossyScale());
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 under (1, 3,
    // 2) becomes 1.5.
    float r = std::fabs(def.radius) * std::max(MaxAbs(s.x, s.y), s.z);
    Vector3 d = p - c;
    float len = d.Magnitude();
    // The inside test also catches len = 0, so the division only happens with len above r.
    return len <= r ? p : c + d * (r / len);
}

// --- capsule ---

void CapsuleCollider::SetCenter(Vector3 c) {
    def.center = c;
    Changed();
}

void CapsuleCollider::SetRadius(float radius) {
    def.radius = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    def.height = height;
    Changed();
}

void CapsuleCollider::SetDirection(int axis) {
    def.direction = axis;
    Changed();
}

void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& r) const {
    Vector3 c;
    Quaternion q;
    ShapePose(c, q);
    float h;
    CapsuleSize(def.radius, def.height, def.direction, Abs(Object().LossyScale()), r, h);
    // Height includes both caps: h = 2, r = 0.5 leaves half = 0.5. With h = 0.8 the result would
    // be -0.1, so it is held at 0 and the capsule becomes a sphere.
    float half = std::max(0.0f, h * 0.5f - r);
    Vector3 axis = def.direction == 0   ? Vector3::Right()
                   : def.direction == 2 ? Vector3::Forward()
                                        : Vector3::Up();
    Vector3 w = q * axis * half;
    a = c - w;
    b = c + w;
}

Vector3 CapsuleCollider::ClosestPoint(Vector3 p) const {
    Vector3 a, b;
    float r;
    Segment(a, b, r);
    Vector3 ab = b - a;
    // Projects p onto the segment, with t held to the end points. A zero-length segment takes t =
    // 0 rather than dividing by zero.
    float t =
        ab.SqrMagnitude() > 0 ? std::clamp(Vector3::Dot(p - a, ab) / ab.SqrMagnitude(), 0.0f, 1.0f) : 0.0f;
    Vector3 s = a + ab * t;
    Vector3 d = p - s;
    float len = d.Magnitude();
    return len <= r ? p : s + d * (r / len);
}

// --- mesh ---

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    def.vertices = std::move(vertices);
    def.triangles = std::move(triangles);
    Changed();
}

// A point inside the bounds comes back unchanged, even when it is off the mesh surface.
Vector3 MeshCollider::ClosestPoint(Vector3 p) const {
    Bounds b = GetBounds();
    return ClampToBox(p, b.min, b.max);
}

}  // namespace Gv
