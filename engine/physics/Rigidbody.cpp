/*
 * Component side of a rigid body: it keeps the settings in its own def and passes each change to
 * the PhysicsWorld it has entered, which holds the Bullet body. Activation registers the body or
 * brings it back, and deactivation removes or parks it. Velocity, force and sleep calls go through
 * Live(), which lets pending structure changes finish before giving out the Bullet pointer. Calls
 * that depend on where the body is also sync transforms before they measure. Force calls do
 * nothing on a kinematic or unbuilt body.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Gv {
using namespace BulletMath;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world) world->Remove(*this);
}

void Rigidbody::OnActivate() {
    if (world)
        world->Reactivate(*this);
    else
        PhysicsWorld::Of(GetEngine()).Add(*this);
}

void Rigidbody::OnDeactivate() {
    if (!world) return;
    // Switched off with its object (a pooled copy put away): kept for the next activation. Disabled
    // on its own: out of the world, its colliders join another body or stand alone.
    if (Object().ActiveInHierarchy())
        world->Remove(*this);
    else
        world->Deactivate(*this);
}

void Rigidbody::OnObjectMoved() {
    world->Moved(*this);
}

// Structure sync comes first because a body or collider may still be waiting to be built, and a
// rebuild replaces the Bullet body. Fetch the pointer afresh in each call and don't store it.
btRigidBody* Rigidbody::Live() const {
    if (!world) return nullptr;
    world->SyncStructure();
    return world->BodyOf(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == def.isKinematic) return;
    def.isKinematic = kinematic;
    if (world) world->SetKinematic(*this, kinematic);
}

void Rigidbody::SetSimulated(bool on) {
    if (on == simulated) return;
    simulated = on;
    // The flag is already set, so with nothing built yet there is nothing to apply here.
    if (Live()) world->ApplyPresence(*this);
}

void Rigidbody::SetMaxSpeed(float metresPerSecond) {
    // Negative limits become 0: -5 is stored, and passed on, as 0.
    def.maxSpeed = std::max(metresPerSecond, 0.0f);
    if (world) world->SetMaxSpeed(*this, def.maxSpeed);
}

void Rigidbody::SetMass(float kg) {
    def.mass = kg;
    if (world) world->SetMass(*this, kg);
}

void Rigidbody::SetDrag(float linear, float angular) {
    def.drag = linear;
    def.angularDrag = angular;
    if (world) world->SetDrag(*this, linear, angular);
}

void Rigidbody::SetUseGravity(bool on) {
    def.useGravity = on;
    if (world) world->SetUseGravity(*this, on);
}

Vector3 Rigidbody::Velocity() const {
    btRigidBody* b = Live();
    return b ? FromBt(b->getLinearVelocity()) : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
    btRigidBody* b = Live();
    // With no Bullet body the value is parked in keptVelocity, even for a kinematic body, since
    // this test comes first. Velocity() still reads zero meanwhile.
    if (!b) {
        keptVelocity = v;
        return;
    }
    if (def.isKinematic) return;
    b->setLinearVelocity(ToBt(v));
    LimitSpeed(*b, def.maxSpeed);
    // Bullet doesn't wake a sleeping body when its velocity is set, so without this the new
    // velocity would not move it.
    b->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    btRigidBody* b = Live();
    return b ? FromBt(b->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    btRigidBody* b = Live();
    if (!b) {
        keptAngularVelocity = w;
        return;
    }
    if (def.isKinematic) return;
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* b = Live()) {
        world->SyncTransforms();
        return FromBt(b->getCenterOfMassPosition());
    }
    // With no Bullet body the centre comes from the object: at (10, 0, 0), unrotated, with
    // centerPosition (0, 1, 0), it is (10, 1, 0).
    return Object().Position() + Object().Rotation() * centerPosition;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = def.isKinematic ? nullptr : Live();
    if (!b) return;
    b->activate(true);
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on a
            // mass of 2 becomes a force of 6. The floor keeps the factor above zero.
            b->applyCentralForce(f * std::max(def.mass, 1e-3f));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * std::max(def.mass, 1e-3f));
            break;
    }
    // Impulses have changed the velocity by now and are capped here; forces only accumulate until
    // the next step.
    LimitSpeed(*b, def.maxSpeed);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    btRigidBody* b = def.isKinematic ? nullptr : Live();
    if (!b) return;
    world->SyncTransforms();  // the lever arm is measured from where the body is now
    b->activate(true);
    btVector3 f = ToBt(force);
    // Bullet takes the point relative to the centre of mass, in world axes, not as a world
    // position.
    btVector3 arm = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * std::max(def.mass, 1e-3f), arm);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(f * std::max(def.mass, 1e-3f), arm);
            break;
    }
    LimitSpeed(*b, def.maxSpeed);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* b = def.isKinematic ? nullptr : Live();
    if (!b) return;
    b->activate(true);
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        t = b->getInvInertiaTensorWorld().inverse() * t;  // mass ignored: scale by the inertia
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyTorque(t);
    else
        b->applyTorqueImpulse(t);
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* b = def.isKinematic ? nullptr : Live();
    if (!b) return;
    world->SyncTransforms();
    // The body's point nearest the centre, over all its colliders.
    Vector3 nearest = FromBt(b->getCenterOfMassPosition());
    // Negative means no collider considered yet, so the first one is always taken. If there is
    // none, the centre of mass stays as the point pushed.
    float best = -1;
    auto consider = [&](const Collider* c) {
        if (!c) return;
        Vector3 p = c->ClosestPoint(center);
        float d = (p - center).SqrMagnitude();
        if (best < 0 || d < best) {
            best = d;
            nearest = p;
        }
    };
    if (single) consider(single);
    if (b->getCollisionShape()->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(b->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            consider(static_cast<const Collider*>(compound->getChildShape(i)->getUserPointer()));
    }
    float distance = Vector3::Distance(nearest, center);
    float scale = 1;
    if (radius > 0) {
        if (distance > radius) return;
        // Linear falloff: force 100 and radius 10 with the nearest point 4 away gives a scale of
        // 0.6, a push of 60. At exactly the radius it is 0.
        scale = 1 - distance / radius;
    }
    // Lowering the origin tilts the push upwards; the falloff above still uses the real centre.
    Vector3 from = center - Vector3::Up() * upwardsModifier;
    Vector3 dir = (nearest - from).Normalized();
    // When the nearest point coincides with the lowered centre there is no direction to normalise,
    // so the push goes straight up.
    if (dir.SqrMagnitude() == 0) dir = Vector3::Up();
    AddForceAtPosition(dir * (force * scale), nearest, mode);
}

void Rigidbody::MovePosition(Vector3 position) {
    // Only the object is moved here; the Bullet body takes the new pose at the world's next sync.
    Object().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    Object().SetRotation(rotation);
}

void Rigidbody::Sleep() {
    btRigidBody* b = def.isKinematic ? nullptr : Live();
    if (!b) return;
    // Velocities are cleared before the state changes, because a sleeping body keeps them and
    // would carry on moving once woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live()) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Live();
    // Unbuilt and kinematic bodies report false, whatever Bullet's activation state.
    return b && !def.isKinematic && !b->isActive();
}

}  // namespace Gv
