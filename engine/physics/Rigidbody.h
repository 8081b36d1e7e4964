#pragma once
// A rigid body: moves its object under physics (dynamic) or follows it (kinematic). Its shape is the
// colliders on its object and below it that have no nearer body. The world keeps the Bullet body; the
// component holds its id.
#include <vector>

#include "engine/core/PoseFollower.h"
#include "engine/data/Reflection.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;

namespace Gv {

class CharacterJoint;
class Collider;
class PhysicsWorld;

class Rigidbody final : public Component, public PoseFollower {
    GRAVELIN_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    // The settings come from the body's data when it enters the world; after that they change through
    // the setters, which apply them to the body in the world at once.
    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::def, &BodyDef::mass)
            .Field("drag", &Rigidbody::def, &BodyDef::drag)
            .Field("angularDrag", &Rigidbody::def, &BodyDef::angularDrag)
            .Field("useGravity", &Rigidbody::def, &BodyDef::useGravity)
            .Field("isKinematic", &Rigidbody::def, &BodyDef::isKinematic);
    }

    static constexpr float DefaultMaxSpeed = BodyDef::DefaultMaxSpeed;

    /// Switches between following the object (kinematic) and physics; velocity is kept when leaving
    /// kinematic mode (it is what the object's motion gave the body).
    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return def.isKinematic; }
    /// Off: the body keeps its physics objects but takes part in no collision, query or step, and is
    /// not kept in step with its object (a living enemy's limbs, for which one capsule stands). On
    /// again: it takes part from where its object stands then. New bodies are simulated.
    void SetSimulated(bool on);
    bool IsSimulated() const { return simulated; }
    /// Impulses and steps never leave the body faster than this, m/s.
    void SetMaxSpeed(float metresPerSecond);
    float MaxSpeed() const { return def.maxSpeed; }
    void SetMass(float kg);
    float Mass() const { return def.mass; }
    /// Linear drag: velocity shrinks by 1 / (1 + drag · step) each step; angular drag likewise.
    void SetDrag(float linear, float angular);
    float Drag() const { return def.drag; }
    float AngularDrag() const { return def.angularDrag; }
    void SetUseGravity(bool on);
    bool UsesGravity() const { return def.useGravity; }

    /// Linear velocity of the body's centre, m/s (zero while not in the world).
    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    /// Angular velocity, radians per second about world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    /// World position of the body's centre (its object's position when it has a single centred collider).
    Vector3 WorldCenterOfMass() const;

    /// Pushes the body through its centre. Kinematic bodies ignore every force and impulse.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Pushes the body at a world point (adds a turn when off the centre).
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    /// An instantaneous impulse at a world point, N·s.
    void AddImpulseAtPosition(Vector3 impulse, Vector3 worldPoint) {
        AddForceAtPosition(impulse, worldPoint, ForceMode::Impulse);
    }
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// The explosion push: at the body's point closest to `center`, along the direction from `center`
    /// lowered by `upwardsModifier`, of `force` × (1 − distance / radius); nothing beyond `radius`
    /// (a radius of 0 or less reaches everywhere at full force).
    void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    /// Moves the body (and its object) to a world position: kinematic bodies sweep there in the next
    /// step, pushing what is in the way; dynamic bodies are placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    /// Puts the body to sleep until something touches it or WakeUp is called.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// What the world keeps for this body while it is in the world; stale once it has left.
    BodyId WorldId() const { return worldId; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnObjectMoved() override;  // listed for the world's next sync

private:
    friend class PhysicsWorld;
    friend class CharacterJoint;
    friend class Collider;

    btRigidBody* Live() const;  // the Bullet body after making sure the world is up to date, or null

    BodyDef def;  // the data's settings; the world reads them when the body enters it

    PhysicsWorld* world = nullptr;
    BodyId worldId;
    Collider* single = nullptr;  // the one collider when there is no compound
    int colliderCount = 0;
    Vector3 centerPosition;  // Bullet body origin in the object frame (single collider's centre)
    Quaternion centerRotation;
    Vector3 keptVelocity;  // carried across a rebuild of the Bullet body
    Vector3 keptAngularVelocity;
    Vector3 writtenPosition;  // the object's pose as last written or pushed
    Quaternion writtenRotation;
    bool following = false;  // linked as a follower of its object (while live)
    int listIndex = -1;
    int builtLayer = -1;
    int depth = 0;  // hierarchy depth: parents are written back before children
    bool simulated = true;
    bool inactive = false;                // registered, its object switched off
    bool parked = false;                  // the Bullet body is parked (not simulated, or switched off)
    bool live = false;                    // in the world's list of the bodies it keeps in step
    std::vector<CharacterJoint*> joints;  // built joints that hold this body
    std::vector<Collider*> attached;      // the colliders whose nearest body this is, as last resolved
    bool InWorld() const { return simulated && !inactive; }
    bool needsBuild = true;
    int pendingAt = -1;  // place in the world's list of bodies to build at its next structure sync
};

}  // namespace Gv
