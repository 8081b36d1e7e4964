#pragma once
// The physics world of one engine, on Bullet: steps at the fixed game-time rate in Phase::Physics,
// keeps Bullet in step with the scene (kinematic bodies and static colliders follow their objects,
// dynamic bodies move theirs), reports trigger entries, and answers ray, sweep and overlap queries.
// Queries push object poses changed since the last sync into Bullet first, so they see this frame.
// The world owns every Bullet object, in its own arrays: colliders, bodies and joints hold ids into them.
// A component's objects are made when it enters the world, from its settings read then, and kept
// (parked while it is switched off) until it is destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;
class btConeTwistConstraint;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace Gv {

class CharacterJoint;
class Collider;
class Rigidbody;

/// Where the time goes, for benchmarks and the frame overlay: seconds spent inside Bullet's steps and
/// trigger tests, summed since the world was made, and the queries asked. Queries are counted, not
/// timed: reading the clock twice would cost more than a short ray itself. Never used for behaviour.
struct PhysicsStats {
    double bulletSeconds = 0;
    int64_t sweeps = 0;
    int64_t raycasts = 0;
    int64_t overlaps = 0;
};

class PhysicsWorld : public System {
public:
    /// Ray casts without a given length stop here, world units.
    static constexpr float DefaultMaxDistance = 10000.0f;
    /// Steps run in one frame at most; a longer backlog is dropped.
    static constexpr int MaxStepsPerFrame = 8;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The engine's world, made (and added to Phase::Physics) on first use.
    static PhysicsWorld& Of(Engine& engine);

    // --- settings ---
    Vector3 Gravity() const { return gravity; }
    void SetGravity(Vector3 g);
    /// Whether queries using QueryTriggerInteraction::UseGlobal report triggers (default: yes).
    bool queriesHitTriggers = true;
    /// Stops (or restarts) collisions and trigger entries between two layers (0..31).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Bit mask of the layers that layer `layer` collides with.
    uint32_t CollisionMask(int layer) const { return matrix[layer & 31]; }

    // --- queries (world space; directions need not be unit length) ---
    /// The closest collider along a ray.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = DefaultMaxDistance,
                 uint32_t layerMask = Layers::DefaultQueryMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = DefaultMaxDistance,
                 uint32_t layerMask = Layers::DefaultQueryMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    /// Every collider along a ray, nearest first, one hit each; `hits` is cleared and refilled.
    int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                   float maxDistance = DefaultMaxDistance, uint32_t layerMask = Layers::DefaultQueryMask,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Sweeps `collider`'s own shape from its current pose along `direction` for `maxDistance`; the
    /// closest hit, the collider itself and its body excluded. Mesh colliders cannot be swept.
    bool SweepTest(const Collider& collider, Vector3 direction, float maxDistance, RaycastHit& hit,
                   uint32_t layerMask = Layers::DefaultQueryMask,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider touching the sphere, each once (a compound body gives each of its colliders);
    /// `results` is cleared and refilled, in the order Bullet finds them. Returns the count.
    int OverlapSphere(Vector3 center, float radius, std::vector<Handle<Collider>>& results,
                      uint32_t layerMask = Layers::DefaultQueryMask,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Pushes object poses (and the bodies and colliders added since) into Bullet now.
    void SyncTransforms();
    /// Runs one fixed step of `seconds` now, outside the frame's accumulator (editor and tests).
    void StepNow(float seconds);

    /// The Bullet world, for measuring the library alone in benchmarks; not for game code.
    btDiscreteDynamicsWorld& BulletWorld();
    /// Whether an id names what the world keeps for a component now (false once it is stale).
    bool Contains(ColliderId id) const;
    bool Contains(BodyId id) const;
    bool Contains(JointId id) const;
    /// The Bullet objects behind an id, for benchmarks and tests; not for game code. Find… gives null
    /// for a stale id (its component gone) or when nothing is built yet; Body asserts a live id.
    const btCollisionShape* FindShape(ColliderId id) const;
    const btRigidBody* FindBody(BodyId id) const;
    const btTypedConstraint* FindJoint(JointId id) const;
    const btRigidBody& Body(BodyId id) const;

    void Run(Engine& engine) override;
    const PhysicsStats& Stats() const { return stats; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;
    struct Impl;
    PhysicsStats stats;

    // Entering reads the component's settings once; the world builds from its own copy.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(CharacterJoint& j);
    void Remove(CharacterJoint& j);
    /// Builds what was added or changed since the last call; cheap when nothing did.
    void SyncStructure();
    // What the next structure sync looks at: a collider whose place (own object, part of a body, or
    // none) may have changed, a body to build, a joint still to build.
    void Recheck(Collider& c);
    void NeedsBuild(Rigidbody& b);
    void WaitToBuild(CharacterJoint& j);
    /// Moves a collider to another body's list of attached colliders.
    static void SetBody(Collider& c, Rigidbody* body);
    // The setters' way in: new settings, applied before anything reads the objects.
    void Redefine(Collider& c, const ColliderDef& def);
    void Redefine(CharacterJoint& j, const JointDef& def, bool rebuild);
    void SetKinematic(Rigidbody& b, bool kinematic);
    void SetMass(Rigidbody& b, float mass);
    void SetDrag(Rigidbody& b, float linear, float angular);
    void SetUseGravity(Rigidbody& b, bool on);
    void SetMaxSpeed(Rigidbody& b, float metresPerSecond);
    // What the components reach through their ids (null when not built).
    btCollisionShape* ShapeOf(const Collider& c) const;
    btCollisionObject* ObjectOf(const Collider& c) const;
    btRigidBody* BodyOf(const Rigidbody& b) const;
    btConeTwistConstraint* ConstraintOf(const CharacterJoint& j) const;
    const BodyDef& Settings(const Rigidbody& b) const;

    void ApplyKinematic(Rigidbody& b);
    /// Parks the object or brings it back (posed from its object), as its flags say.
    void ApplyPresence(Rigidbody& b);
    void ApplyPresence(Collider& c);
    // A component whose object is switched off keeps its Bullet objects, parked, for when it comes back.
    void Deactivate(Collider& c);
    void Reactivate(Collider& c);
    void Deactivate(Rigidbody& b);
    void Reactivate(Rigidbody& b);
    void ApplyMass(Rigidbody& b);
    void ApplyDamping(Rigidbody& b);
    void ApplyGravity(Rigidbody& b);

    void Build(Collider& c, Rigidbody* body);
    void Unbuild(Collider& c);
    void BuildBody(Rigidbody& b, Collider* const* colliders, int count);
    void UnbuildBody(Rigidbody& b);
    void BuildJoint(CharacterJoint& j);
    void UnbuildJoint(CharacterJoint& j);
    /// New layer filter in place (a parked object takes its layer when it comes back).
    void Refilter(btCollisionObject& o, int layer, bool trigger);
    static Rigidbody* NearestBody(const Collider& c);
    static btTransform BodyTransform(const Rigidbody& b, Vector3 objectPosition, Quaternion objectRotation);
    /// The collider behind a Bullet object (and compound child), or null.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static bool Accept(const Collider* c, uint32_t layerMask, bool triggers);
    bool HitTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                       : q == QueryTriggerInteraction::Collide;
    }
    static void SendEnter(ObjectId receiver, ObjectId other);

    /// Pushes into Bullet the poses and layers of the objects listed as moved since the last sync.
    void SyncPoses();
    // A live collider's or body's object moved: it is read again at this sync.
    void Moved(Collider& c);
    void Moved(Rigidbody& b);
    void SyncCollider(Collider& c);
    void SyncBody(Rigidbody& b);
    void Step(float seconds);
    void WriteBack();
    void DispatchTriggers();

    Engine& engine;
    std::unique_ptr<Impl> impl;
    Vector3 gravity{0, -9.81f, 0};
    uint32_t matrix[Layers::Count];
    float accumulator = 0;
    float dampingStep = 0.02f;  // the step the bodies' damping was worked out for
    bool refilterAll = false;   // the layer matrix changed since the last sync
    bool structureDirty = false;
    // Bullet's callbacks and the trigger handlers run inside these: the world may not gain or lose
    // bodies while Bullet steps, nor step again from either.
    bool stepping = false;
    bool dispatching = false;
};

}  // namespace Gv
