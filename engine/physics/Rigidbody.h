#pragma once
// A rigid body: moves its object under physics (dynamic) or follows it (kinematic). Its shape is the
// colliders on its object and below it that have no nearer body.
#include <memory>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace Gv {

class CharacterJoint;
class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
    GRAVELIN_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;  // kg
    float drag = 0;  // linear: velocity shrinks by 1 / (1 + drag · step) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic);
    }

    /// Speed limit of a new body's centre, m/s: a blast throws a limb hard, never through the world.
    static constexpr float DefaultMaxSpeed = 30;

    /// Switches between following the object (kinematic) and physics; velocity is kept when leaving
    /// kinematic mode (it is what the object's motion gave the body).
    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return isKinematic; }
    /// Off: the body keeps its physics objects but takes part in no collision, query or step, and is
    /// not kept in step with its object (a living enemy's limbs, for which one capsule stands). On
    /// again: it takes part from where its object stands then. New bodies are simulated.
    void SetSimulated(bool on);
    bool IsSimulated() const { return simulated; }
    /// Impulses and steps never leave the body faster than this, m/s.
    void SetMaxSpeed(float metresPerSecond);
    float MaxSpeed() const { return maxSpeed; }
    void SetMass(float kg);
    void SetDrag(float linear, float angular);
    void SetUseGravity(bool on);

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

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    friend class CharacterJoint;
    friend class Collider;

    btRigidBody* Live() const;  // the Bullet body after making sure the world is up to date, or null
    void LimitSpeed(btRigidBody& b) const;

    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // several colliders; a single one is used directly
    Collider* single = nullptr;                 // the one collider when there is no compound
    int colliderCount = 0;
    Vector3 centerPosition;  // Bullet body origin in the object frame (single collider's centre)
    Quaternion centerRotation;
    Vector3 keptVelocity;  // carried across a rebuild of the Bullet body
    Vector3 keptAngularVelocity;
    Vector3 writtenPosition;  // the object's pose as last written or pushed
    Quaternion writtenRotation;
    int listIndex = -1;
    int builtLayer = -1;
    int depth = 0;  // hierarchy depth: parents are written back before children
    float maxSpeed = DefaultMaxSpeed;
    bool simulated = true;
    bool inactive = false;                // registered, its object switched off
    bool parked = false;                  // the Bullet body is parked (not simulated, or switched off)
    bool live = false;                    // in the world's list of the bodies it keeps in step
    std::vector<CharacterJoint*> joints;  // built joints that hold this body
    bool InWorld() const { return simulated && !inactive; }
    bool needsBuild = true;
};

}  // namespace Gv
