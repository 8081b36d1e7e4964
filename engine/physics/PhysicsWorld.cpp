#include "engine/physics/PhysicsWorld.h"

#include <chrono>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletStorage.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Gv {

namespace {
// Adds the time spent inside one Bullet call to the world's stats (for benchmarks only).
struct LibraryTimer {
    explicit LibraryTimer(PhysicsStats& s) : stats(s), start(std::chrono::steady_clock::now()) {}
    ~LibraryTimer() {
        stats.bulletSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    PhysicsStats& stats;
    std::chrono::steady_clock::time_point start;
};
}  // namespace

using namespace BulletMath;

namespace {

// What a Bullet object's user pointer points at, kept in its user index.
constexpr int OwnerCollider = 1;
constexpr int OwnerBody = 2;

// Decides in the broadphase which overlaps become pairs: the layers must collide, and physics must move
// at least one side (static and kinematic objects touching each other need no contacts), so such pairs
// never reach the pair cache.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !(oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject());
    }
};

// Bullet's broadphase keeps two trees: boxes that moved in the last two steps and boxes at rest. A box
// that stays still moves to the resting tree and back to the moving one when it moves again, freeing
// and allocating tree nodes each way; ragdolls settling, pooled copies parked and brought back and
// objects moved now and then do that all the time. Here a box stays in the tree it is in: every box is
// listed at stage 0, and each pass, which moves the boxes listed at the stage it turns to, turns to
// stage 1, where none is listed.
struct Broadphase : btDbvtBroadphase {
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
        m_stageCurrent = 0;  // boxes moved or made until the next pass are listed with the rest
    }
};

// A proxy whose group is 0 belongs to a parked object (out of the world's collisions and queries).
bool Live(const btBroadphaseProxy* p) {
    return p->m_collisionFilterGroup != 0;
}

bool IdLess(ObjectId a, ObjectId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

int Group(int layer) {
    return static_cast<int>(1u << (layer & 31));
}

// Bullet damps by (1 - d)^dt per step; our drag shrinks velocity by 1 / (1 + drag·dt) per step.
float Damping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// A parked body is static to Bullet. Its per-body passes skip static bodies, but integrate and damp
// every body that is neither static nor kinematic, asleep or not: a parked limb left with mass 0 and
// no flag would still be integrated on every step.
void SetParkedFlag(btRigidBody& rb, bool parked) {
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    rb.setCollisionFlags(parked ? flags | btCollisionObject::CF_STATIC_OBJECT : flags);
}

btVector3 SafeNormal(const btVector3& n) {
    btScalar len = n.length();
    return len > 1e-6f ? n / len : btVector3(0, 1, 0);
}

// What the world keeps for one collider, body or joint: the settings read when it entered and the
// Bullet objects built from them.
struct ColliderSlot {
    uint32_t generation = 0;
    bool used = false;
    ColliderDef def;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders, triggers and meshes: their own object
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<float> meshVertices;  // the mesh shape reads these while it lives: scaled copies
    std::vector<int> meshTriangles;
};

struct BodySlot {
    uint32_t generation = 0;
    bool used = false;
    BodyDef def;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // several colliders; a single one is used directly
};

struct JointSlot {
    uint32_t generation = 0;
    bool used = false;
    JointDef def;
    std::unique_ptr<btConeTwistConstraint> constraint;
};

// Slots named by index + generation; a freed slot's next user gets a new generation, so an old id finds
// nothing.
template <typename Slot, typename Id>
class SlotArray {
public:
    Id Take() {
        uint32_t i;
        if (!freeSlots.empty()) {
            i = freeSlots.back();
            freeSlots.pop_back();
        } else {
            i = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[i];
        if (++s.generation == 0) s.generation = 1;
        s.used = true;
        return {i, s.generation};
    }
    /// Frees the slot and what it holds (already out of Bullet's world).
    void Release(Id id) {
        uint32_t generation = Get(id).generation;
        slots[id.index] = Slot{};
        slots[id.index].generation = generation;
        freeSlots.push_back(id.index);
    }
    Slot* Find(Id id) {
        if (!id || id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return s.used && s.generation == id.generation ? &s : nullptr;
    }
    const Slot* Find(Id id) const { return const_cast<SlotArray*>(this)->Find(id); }
    Slot& Get(Id id) {
        GRAVELIN_ASSERT(Find(id), "physics id used after its object left the world");
        return slots[id.index];
    }
    const Slot& Get(Id id) const { return const_cast<SlotArray*>(this)->Get(id); }

private:
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
};

// A new shape from a collider's settings at a scale, or null when they give none (`log` hears why).
btCollisionShape* MakeShape(ColliderSlot& s, Vector3 scale, const std::string& name, Log& log);

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    ReservingDispatcher dispatcher{&config};
    PairFilter filter;
    Broadphase broadphase;
    ReservingSolver solver;
    ReservingWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape querySphere{1};
    btCollisionObject queryObject;

    SlotArray<ColliderSlot, ColliderId> colliderSlots;
    SlotArray<BodySlot, BodyId> bodySlots;
    SlotArray<JointSlot, JointId> jointSlots;
    ColliderSlot& Of(const Collider& c) { return colliderSlots.Get(c.worldId); }
    BodySlot& Of(const Rigidbody& b) { return bodySlots.Get(b.worldId); }
    JointSlot& Of(const CharacterJoint& j) { return jointSlots.Get(j.worldId); }
    btCollisionObject* Own(const Collider& c) { return Of(c).object.get(); }
    btRigidBody* Rb(const Rigidbody& b) { return Of(b).rb.get(); }
    bool Kinematic(const Rigidbody& b) { return Of(b).def.isKinematic; }

    std::vector<Collider*> colliders;
    std::vector<Collider*> triggers;  // built triggers: contact-tested after each step
    std::vector<Rigidbody*> bodies;   // parents before children once sorted
    // What is in the world and not parked, in the order of the lists above: the per-step and
    // per-sync walks go over these only (most of a battle's bodies are parked limbs).
    std::vector<Collider*> liveColliders;  // colliders with their own object
    std::vector<Rigidbody*> liveBodies;
    std::vector<CharacterJoint*> liveJoints;  // built joints whose body is in the world
    std::vector<CharacterJoint*> joints;
    // What the next structure sync looks at, each item knowing its place in its list: only these can
    // have changed since the last (joints waiting for the other body are tried again at every sync).
    std::vector<Collider*> pendingColliders;
    std::vector<Rigidbody*> pendingBodies;
    std::vector<CharacterJoint*> pendingJoints;
    bool recheckAll = false;  // a body entered: any collider below it may belong to it now
    // Scratch of SyncStructure and UnbuildBody.
    std::vector<Collider*> checking;
    std::vector<Rigidbody*> building;
    std::vector<CharacterJoint*> joining;
    std::vector<Collider*> group;
    std::vector<CharacterJoint*> unjoining;
    std::vector<ObjectId> inside;  // scratch of the trigger tests
    // Live colliders and bodies whose objects moved, as the engine told them at the last sync.
    std::vector<Collider*> movedColliders;
    std::vector<Rigidbody*> movedBodies;
    struct Entry {
        ObjectId trigger, other;
    };
    std::vector<Entry> entries;  // trigger entries found by the steps of this frame
    uint32_t stamp = 0;          // marks colliders already reported by the current query
    bool bodyOrderDirty = false;
    size_t inactive = 0;  // colliders and bodies registered while switched off

    /// Takes an object out of every pair, step and query while keeping its proxy (nothing is freed).
    void Park(btCollisionObject& o);
    /// Adds the pairs its box and filter give now, after dropping those it had unless told it has
    /// none (a parked object has none) or keeps them all (a body turned dynamic).
    void RefreshPairs(btCollisionObject& o, bool dropOld = true);
    /// Gives an unparked object its box where it stands now, and the pairs of that box.
    void ReturnToWorld(btCollisionObject& o);
    /// Puts a collider or body into its live list or takes it out, as its Bullet object now stands;
    /// while live it follows its object, so that the sync hears when the object moves.
    void UpdateLive(Collider& c);
    void UpdateLive(Rigidbody& b);
    /// A joint solves only while physics moves one of its bodies, and projects only while its own
    /// body is in the world: worked out when either body changes, not on every step.
    void UpdateJoint(CharacterJoint& j);
    /// Inserts or erases `item` in `list`, kept in the order of the items' list indices.
    template <typename T>
    static void SetListed(std::vector<T*>& list, T& item, bool want) {
        if (item.live == want) return;
        item.live = want;
        auto at = std::lower_bound(list.begin(), list.end(), item.listIndex,
                                   [](const T* a, int index) { return a->listIndex < index; });
        if (want)
            list.insert(at, &item);
        else
            list.erase(at);
    }

    /// Adds `item` to a pending list or takes it out (an unordered list: the sync sorts what it takes).
    template <typename T>
    static void Enlist(std::vector<T*>& list, T& item) {
        if (item.pendingAt >= 0) return;
        item.pendingAt = static_cast<int>(list.size());
        list.push_back(&item);
    }
    template <typename T>
    static void Delist(std::vector<T*>& list, T& item) {
        if (item.pendingAt < 0) return;
        T* last = list.back();
        list[static_cast<size_t>(item.pendingAt)] = last;
        last->pendingAt = item.pendingAt;
        list.pop_back();
        item.pendingAt = -1;
    }
    /// Takes the pending list into `into`, in registration order.
    template <typename T>
    static void TakeInOrder(std::vector<T*>& list, std::vector<T*>& into) {
        into.swap(list);
        list.clear();
        for (T* item : into) item->pendingAt = -1;
        SortByListIndex(into);
    }
    template <typename T>
    static void SortByListIndex(std::vector<T*>& items) {
        std::sort(items.begin(), items.end(),
                  [](const T* a, const T* b) { return a->listIndex < b->listIndex; });
    }

    /// Links `item` to its object as a follower or unlinks it. Every way into the live lists reads the
    /// object's pose first (a build, a return from parking), so a follower starts where it stands.
    template <typename T>
    static void SetFollowing(T& item, bool want) {
        if (item.following == want) return;
        item.following = want;
        if (want)
            item.Object().AddFollower(item);
        else
            item.Object().RemoveFollower(item);
    }

    /// Room in Bullet's per-step arrays for everything built so far (see BulletStorage.h).
    void ReserveForContents() {
        world.Reserve({world.getNumCollisionObjects(), static_cast<int>(bodies.size()),
                       static_cast<int>(joints.size())},
                      dispatcher, solver, broadphase);
    }

    Impl() {
        queryObject.setCollisionShape(&querySphere);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Bullet refreshes the boxes of active objects only; the world refreshes what it moves itself.
        world.setForceUpdateAllAabbs(false);
    }
};

PhysicsWorld::PhysicsWorld(Engine& e) : engine(e), impl(std::make_unique<Impl>()) {
    std::fill(std::begin(matrix), std::end(matrix), Layers::All);
    impl->world.setGravity(ToBt(gravity));
    dampingStep = engine.GetTime().fixedDeltaTime;
    engine.AddSystem(Phase::Physics, this);
}

PhysicsWorld::~PhysicsWorld() {
    engine.RemoveSystem(Phase::Physics, this);
    // Normally empty: scenes go before services. Anything left lets go of the world here.
    while (!impl->joints.empty()) Remove(*impl->joints.back());
    while (!impl->bodies.empty()) Remove(*impl->bodies.back());
    while (!impl->colliders.empty()) Remove(*impl->colliders.back());
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* w = engine.Get<PhysicsWorld>()) return *w;
    return engine.EmplaceService<PhysicsWorld>(engine);
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    return impl->world;
}

bool PhysicsWorld::Contains(ColliderId id) const {
    return impl->colliderSlots.Find(id) != nullptr;
}

bool PhysicsWorld::Contains(BodyId id) const {
    return impl->bodySlots.Find(id) != nullptr;
}

bool PhysicsWorld::Contains(JointId id) const {
    return impl->jointSlots.Find(id) != nullptr;
}

const btCollisionShape* PhysicsWorld::FindShape(ColliderId id) const {
    const ColliderSlot* s = impl->colliderSlots.Find(id);
    return s ? s->shape.get() : nullptr;
}

const btRigidBody* PhysicsWorld::FindBody(BodyId id) const {
    const BodySlot* s = impl->bodySlots.Find(id);
    return s ? s->rb.get() : nullptr;
}

const btTypedConstraint* PhysicsWorld::FindJoint(JointId id) const {
    const JointSlot* s = impl->jointSlots.Find(id);
    return s ? s->constraint.get() : nullptr;
}

const btRigidBody& PhysicsWorld::Body(BodyId id) const {
    const btRigidBody* rb = impl->bodySlots.Get(id).rb.get();
    GRAVELIN_ASSERT(rb, "physics body used before it was built");
    return *rb;
}

btCollisionShape* PhysicsWorld::ShapeOf(const Collider& c) const {
    return impl->Of(c).shape.get();
}

btCollisionObject* PhysicsWorld::ObjectOf(const Collider& c) const {
    return impl->Own(c);
}

btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& b) const {
    return impl->Rb(b);
}

btConeTwistConstraint* PhysicsWorld::ConstraintOf(const CharacterJoint& j) const {
    return impl->Of(j).constraint.get();
}

const BodyDef& PhysicsWorld::Settings(const Rigidbody& b) const {
    return impl->Of(b).def;
}

void PhysicsWorld::SetGravity(Vector3 g) {
    gravity = g;
    impl->world.setGravity(ToBt(g));  // bodies without gravity keep their flag
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    a &= 31;
    b &= 31;
    if (ignore) {
        matrix[a] &= ~(1u << b);
        matrix[b] &= ~(1u << a);
    } else {
        matrix[a] |= 1u << b;
        matrix[b] |= 1u << a;
    }
    // Every object gets its filter again at the next sync.
    for (Collider* c : impl->colliders) c->builtLayer = -1;
    for (Rigidbody* r : impl->bodies) r->builtLayer = -1;
    refilterAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return (matrix[a & 31] & (1u << (b & 31))) == 0;
}

namespace {

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

btCollisionShape* MakeMesh(ColliderSlot& s, Vector3 scale, const std::string& name, Log& log) {
    const ColliderDef& d = s.def;
    if (d.triangles.empty() || d.vertices.empty()) return nullptr;
    if (d.triangles.size() % 3 != 0) {
        log.Error("MeshCollider on '" + name + "': " + std::to_string(d.triangles.size()) +
                  " triangle indices, not a multiple of 3");
        return nullptr;
    }
    for (size_t i = 0; i < d.triangles.size(); ++i)
        if (d.triangles[i] < 0 || static_cast<size_t>(d.triangles[i]) >= d.vertices.size()) {
            log.Error("MeshCollider on '" + name + "': triangle index " + std::to_string(i) + " is " +
                      std::to_string(d.triangles[i]) + ", outside the " + std::to_string(d.vertices.size()) +
                      " vertices");
            return nullptr;
        }
    s.meshVertices.resize(d.vertices.size() * 3);
    for (size_t i = 0; i < d.vertices.size(); ++i) {
        Vector3 v = Vector3::Scale(d.vertices[i], scale);
        s.meshVertices[i * 3] = v.x;
        s.meshVertices[i * 3 + 1] = v.y;
        s.meshVertices[i * 3 + 2] = v.z;
    }
    s.meshTriangles = d.triangles;
    s.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(s.meshTriangles.size() / 3), s.meshTriangles.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(d.vertices.size()), s.meshVertices.data(),
        static_cast<int>(3 * sizeof(float)));
    return new btBvhTriangleMeshShape(s.mesh.get(), true);
}

btCollisionShape* MakeShape(ColliderSlot& s, Vector3 scale, const std::string& name, Log& log) {
    const ColliderDef& d = s.def;
    switch (d.kind) {
        case ShapeKind::Box: {
            Vector3 half = Vector3::Scale(d.size, scale) * 0.5f;
            return new btBoxShape(btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
        }
        case ShapeKind::Sphere:
            return new btSphereShape(std::fabs(d.radius) *
                                     std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z)));
        case ShapeKind::Capsule: {
            float r, h;
            CapsuleSize(d.radius, d.height, d.direction, scale, r, h);
            float cylinder = std::max(0.0f, h - 2 * r);
            if (d.direction == 0) return new btCapsuleShapeX(r, cylinder);
            if (d.direction == 2) return new btCapsuleShapeZ(r, cylinder);
            return new btCapsuleShape(r, cylinder);
        }
        case ShapeKind::Mesh:
            return MakeMesh(s, scale, name, log);
    }
    return nullptr;
}

}  // namespace

// --- registration ---------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    GRAVELIN_ASSERT(!stepping, "collider added while the physics world steps");
    c.world = this;
    c.worldId = impl->colliderSlots.Take();
    impl->Of(c).def = c.def;
    c.listIndex = static_cast<int>(impl->colliders.size());
    impl->colliders.push_back(&c);
    c.needsBuild = true;
    Recheck(c);
}

void PhysicsWorld::Remove(Collider& c) {
    GRAVELIN_ASSERT(!stepping, "collider removed while the physics world steps");
    Unbuild(c);
    auto& list = impl->colliders;
    int i = c.listIndex;
    Collider* moved = list.back();
    // The last collider takes the freed place; being last, it is last in the live list too.
    bool movedLive = moved->live && moved != &c;
    if (movedLive) {
        impl->liveColliders.pop_back();
        moved->live = false;
    }
    list[static_cast<size_t>(i)] = moved;
    moved->listIndex = i;
    list.pop_back();
    if (movedLive) impl->UpdateLive(*moved);
    if (c.inactive) --impl->inactive;
    Impl::Delist(impl->pendingColliders, c);
    SetBody(c, nullptr);
    impl->colliderSlots.Release(c.worldId);
    c.world = nullptr;
    c.listIndex = -1;
    c.inactive = false;
}

void PhysicsWorld::Add(Rigidbody& b) {
    GRAVELIN_ASSERT(!stepping, "body added while the physics world steps");
    b.world = this;
    b.worldId = impl->bodySlots.Take();
    impl->Of(b).def = b.def;
    b.listIndex = static_cast<int>(impl->bodies.size());
    impl->bodies.push_back(&b);
    NeedsBuild(b);
    impl->recheckAll = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    GRAVELIN_ASSERT(!stepping, "body removed while the physics world steps");
    UnbuildBody(b);
    Impl::Delist(impl->pendingBodies, b);
    for (Collider* c : b.attached) {
        c->joined = false;  // its shape stays; it is placed again (alone or in another body)
        c->body = nullptr;
        c->needsBuild = true;
        Recheck(*c);
    }
    b.attached.clear();
    auto& list = impl->bodies;
    list.erase(list.begin() + b.listIndex);
    for (size_t i = static_cast<size_t>(b.listIndex); i < list.size(); ++i)
        list[i]->listIndex = static_cast<int>(i);
    if (b.inactive) --impl->inactive;
    impl->bodySlots.Release(b.worldId);
    b.world = nullptr;
    b.listIndex = -1;
    b.inactive = false;
}

void PhysicsWorld::Add(CharacterJoint& j) {
    GRAVELIN_ASSERT(!stepping, "joint added while the physics world steps");
    j.world = this;
    j.worldId = impl->jointSlots.Take();
    impl->Of(j).def = j.def;
    j.listIndex = static_cast<int>(impl->joints.size());
    impl->joints.push_back(&j);
    WaitToBuild(j);
}

void PhysicsWorld::Remove(CharacterJoint& j) {
    GRAVELIN_ASSERT(!stepping, "joint removed while the physics world steps");
    UnbuildJoint(j);
    Impl::Delist(impl->pendingJoints, j);
    auto& list = impl->joints;
    int i = j.listIndex;
    CharacterJoint* moved = list.back();
    // The last joint takes the freed place; being last, it is last in the live list too.
    bool movedLive = moved->live;
    if (movedLive) {
        impl->liveJoints.pop_back();
        moved->live = false;
    }
    list[static_cast<size_t>(i)] = moved;
    moved->listIndex = i;
    list.pop_back();
    if (movedLive) impl->UpdateJoint(*moved);
    impl->jointSlots.Release(j.worldId);
    j.world = nullptr;
    j.listIndex = -1;
    j.inactive = false;
}

void PhysicsWorld::Redefine(Collider& c, const ColliderDef& def) {
    impl->Of(c).def = def;
    c.needsBuild = true;
    Recheck(c);
}

void PhysicsWorld::Redefine(CharacterJoint& j, const JointDef& def, bool rebuild) {
    GRAVELIN_ASSERT(!stepping, "joint changed while the physics world steps");
    impl->Of(j).def = def;
    if (rebuild) UnbuildJoint(j);  // built again from the bodies' poses at the next sync
}

// --- building Bullet objects ----------------------------------------------------------------

Rigidbody* PhysicsWorld::NearestBody(const Collider& c) {
    for (const SceneObject* o = &c.Object(); o; o = o->Parent())
        for (const auto& comp : o->Components())
            if (auto* r = ComponentAs<Rigidbody>(comp.get()); r && r->world && !r->inactive) return r;
    return nullptr;
}

btTransform PhysicsWorld::BodyTransform(const Rigidbody& b, Vector3 p, Quaternion q) {
    return ToBt(p + q * b.centerPosition, q * b.centerRotation);
}

void PhysicsWorld::Build(Collider& c, Rigidbody* body) {
    ColliderSlot& slot = impl->Of(c);
    SetBody(c, body);
    c.needsBuild = false;
    c.builtLayer = c.Layer();
    Vector3 s = c.Object().LossyScale();
    slot.shape.reset(MakeShape(slot, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}, c.Object().Name(),
                               engine.GetLog()));
    if (!slot.shape) return;  // no usable shape: the collider stays out of the world
    slot.shape->setUserPointer(&c);
    bool trigger = slot.def.isTrigger;
    if (body && !trigger && slot.def.kind != ShapeKind::Mesh) {
        c.joined = true;
        if (impl->Rb(*body)) UnbuildBody(*body);  // rebuilt with this collider in the same sync
        NeedsBuild(*body);
        return;
    }
    slot.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = slot.object.get();
    o->setCollisionShape(slot.shape.get());
    o->setUserPointer(&c);
    o->setUserIndex(OwnerCollider);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    c.ShapePose(c.pushedPosition, c.pushedRotation);
    o->setWorldTransform(ToBt(c.pushedPosition, c.pushedRotation));
    // Triggers pair with nothing in the broadphase: their entries come from contact tests.
    impl->world.addCollisionObject(o, Group(c.builtLayer),
                                   trigger ? 0 : static_cast<int>(matrix[c.builtLayer & 31]));
    o->setActivationState(ISLAND_SLEEPING);  // physics never moves it: Bullet leaves its box alone
    if (trigger) impl->triggers.push_back(&c);
    ApplyPresence(c);
    impl->UpdateLive(c);
}

void PhysicsWorld::Unbuild(Collider& c) {
    if (c.joined && c.body) UnbuildBody(*c.body);  // the body lets go of the shape before it is freed
    c.joined = false;
    c.childIndex = -1;
    c.parked = false;
    ColliderSlot& slot = impl->Of(c);
    if (slot.object) {
        impl->world.removeCollisionObject(slot.object.get());
        slot.object.reset();
        impl->UpdateLive(c);
        auto& t = impl->triggers;
        t.erase(std::remove(t.begin(), t.end(), &c), t.end());
    }
    c.touching.clear();
    slot.shape.reset();
    slot.mesh.reset();
    c.needsBuild = true;
}

void PhysicsWorld::BuildBody(Rigidbody& b, Collider* const* cols, int n) {
    b.needsBuild = false;
    b.colliderCount = n;
    if (n == 0) return;  // a body without colliders stays out of the world
    BodySlot& slot = impl->Of(b);
    const BodyDef& def = slot.def;
    SceneObject& o = b.Object();
    Vector3 bp = o.Position();
    Quaternion bq = o.Rotation();
    Quaternion inv = Quaternion::Inverse(bq);
    btCollisionShape* shape = nullptr;
    if (n == 1) {
        // One collider: Bullet's body sits on the shape's centre, no compound needed.
        Vector3 cp;
        Quaternion cq;
        cols[0]->ShapePose(cp, cq);
        b.centerPosition = inv * (cp - bp);
        b.centerRotation = inv * cq;
        b.single = cols[0];
        cols[0]->childIndex = -1;
        shape = impl->Of(*cols[0]).shape.get();
    } else {
        b.centerPosition = {};
        b.centerRotation = {};
        slot.compound = std::make_unique<btCompoundShape>(true, n);
        for (int i = 0; i < n; ++i) {
            Vector3 cp;
            Quaternion cq;
            cols[i]->ShapePose(cp, cq);
            slot.compound->addChildShape(ToBt(inv * (cp - bp), inv * cq), impl->Of(*cols[i]).shape.get());
            cols[i]->childIndex = i;
        }
        shape = slot.compound.get();
    }
    float m = std::max(def.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (!def.isKinematic) shape->calculateLocalInertia(m, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(def.isKinematic ? 0 : m, nullptr, shape, inertia);
    info.m_startWorldTransform = BodyTransform(b, bp, bq);
    slot.rb = std::make_unique<btRigidBody>(info);
    btRigidBody* rb = slot.rb.get();
    rb->setUserPointer(&b);
    rb->setUserIndex(OwnerBody);
    rb->setDamping(Damping(def.drag, dampingStep), Damping(def.angularDrag, dampingStep));
    if (def.isKinematic) {
        rb->setCollisionFlags((rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setLinearVelocity(ToBt(b.keptVelocity));
        rb->setAngularVelocity(ToBt(b.keptAngularVelocity));
    }
    if (!def.useGravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.builtLayer = o.Layer();
    impl->world.addRigidBody(rb, Group(b.builtLayer), static_cast<int>(matrix[b.builtLayer & 31]));
    if (!def.useGravity) rb->setGravity(btVector3(0, 0, 0));
    b.parked = false;
    ApplyPresence(b);
    impl->UpdateLive(b);
    b.writtenPosition = bp;
    b.writtenRotation = bq;
    b.depth = Depth(o);
    impl->bodyOrderDirty = true;
}

void PhysicsWorld::UnbuildBody(Rigidbody& b) {
    // In registration order, as Bullet's list of constraints is left in the order they go.
    auto& joints = impl->unjoining;
    joints = b.joints;
    Impl::SortByListIndex(joints);
    for (CharacterJoint* j : joints) UnbuildJoint(*j);
    BodySlot& slot = impl->Of(b);
    if (slot.rb) {
        b.keptVelocity = FromBt(slot.rb->getLinearVelocity());
        b.keptAngularVelocity = FromBt(slot.rb->getAngularVelocity());
        impl->world.removeRigidBody(slot.rb.get());
        slot.rb.reset();
    }
    b.parked = false;
    impl->UpdateLive(b);
    slot.compound.reset();
    b.single = nullptr;
    b.colliderCount = 0;
    NeedsBuild(b);
}

void PhysicsWorld::BuildJoint(CharacterJoint& j) {
    const JointDef& def = impl->Of(j).def;
    Rigidbody* a = j.Object().GetComponent<Rigidbody>();
    Rigidbody* other = def.connectedBody.Get();
    if (!a || !a->world || !impl->Rb(*a) || other == a) return;
    if (other && (!other->world || !impl->Rb(*other))) return;  // waits for the other body to be built

    SceneObject& o = j.Object();
    Vector3 x = def.axis.Normalized();
    if (x.SqrMagnitude() == 0) x = Vector3::Right();
    Vector3 y = def.swingAxis - x * Vector3::Dot(def.swingAxis, x);
    if (y.SqrMagnitude() < 1e-8f)
        y = std::fabs(x.y) < 0.9f ? Vector3::Up() - x * x.y : Vector3::Forward() - x * x.z;
    y = y.Normalized();
    Vector3 z = Vector3::Cross(x, y);
    btMatrix3x3 local(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform pivot(btMatrix3x3(ToBt(o.Rotation())) * local, ToBt(o.TransformPoint(def.anchor)));

    btRigidBody& rbA = *impl->Rb(*a);
    btTransform frameA = rbA.getWorldTransform().inverse() * pivot;
    btRigidBody& rbB = other ? *impl->Rb(*other) : btTypedConstraint::getFixedBody();
    btTransform frameB = rbB.getWorldTransform().inverse() * pivot;
    auto& constraint = impl->Of(j).constraint;
    constraint = std::make_unique<btConeTwistConstraint>(rbA, rbB, frameA, frameB);
    float twist = std::max(std::fabs(def.lowTwistLimit), std::fabs(def.highTwistLimit)) * Deg2Rad;
    // Bullet's first swing span turns about the frame's Z axis, the second about Y (our swing axis).
    constraint->setLimit(def.swing2Limit * Deg2Rad, def.swing1Limit * Deg2Rad, twist);
    impl->world.addConstraint(constraint.get(), true);  // linked bodies do not collide
    j.builtA = a;
    j.builtB = other;
    Impl::Delist(impl->pendingJoints, j);
    a->joints.push_back(&j);
    if (other) other->joints.push_back(&j);
    impl->UpdateJoint(j);
}

void PhysicsWorld::UnbuildJoint(CharacterJoint& j) {
    auto& constraint = impl->Of(j).constraint;
    if (constraint) {
        impl->world.removeConstraint(constraint.get());
        constraint.reset();
        for (Rigidbody* b : {j.builtA, j.builtB})
            if (b) b->joints.erase(std::find(b->joints.begin(), b->joints.end(), &j));
        Impl::SetListed(impl->liveJoints, j, false);
    }
    j.builtA = j.builtB = nullptr;
    WaitToBuild(j);
}

void PhysicsWorld::Recheck(Collider& c) {
    Impl::Enlist(impl->pendingColliders, c);
    structureDirty = true;
}

void PhysicsWorld::NeedsBuild(Rigidbody& b) {
    b.needsBuild = true;
    Impl::Enlist(impl->pendingBodies, b);
    structureDirty = true;
}

void PhysicsWorld::WaitToBuild(CharacterJoint& j) {
    Impl::Enlist(impl->pendingJoints, j);
    structureDirty = true;
}

void PhysicsWorld::SetBody(Collider& c, Rigidbody* body) {
    if (c.body == body) return;
    if (c.body) {
        auto& list = c.body->attached;
        list.erase(std::find(list.begin(), list.end(), &c));
    }
    c.body = body;
    if (body) body->attached.push_back(&c);
}

void PhysicsWorld::SyncStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    Impl& m = *impl;
    // The colliders that may have changed, in registration order: each is placed again if its
    // settings changed or its nearest body is another now.
    Impl::TakeInOrder(m.pendingColliders, m.checking);
    if (m.recheckAll) {
        m.recheckAll = false;
        m.checking = m.colliders;
    }
    for (Collider* c : m.checking) {
        if (c->inactive) {
            // Switched off: its own object is parked; a shape in a body that stays on leaves it.
            if (c->joined && c->body && !c->body->inactive) Unbuild(*c);
            ApplyPresence(*c);
            continue;
        }
        ApplyPresence(*c);
        Rigidbody* want = NearestBody(*c);
        if (c->needsBuild || want != c->body) {
            Unbuild(*c);
            Build(*c, want);
        }
    }
    // Each body to build, with its colliders in registration order.
    Impl::TakeInOrder(m.pendingBodies, m.building);
    for (Rigidbody* b : m.building) {
        if (!b->needsBuild) continue;
        m.group.clear();
        for (Collider* c : b->attached)
            if (c->joined) m.group.push_back(c);
        Impl::SortByListIndex(m.group);
        BuildBody(*b, m.group.data(), static_cast<int>(m.group.size()));
    }
    // Joints whose bodies are built now; the others stay listed.
    m.joining = m.pendingJoints;
    Impl::SortByListIndex(m.joining);
    for (CharacterJoint* j : m.joining) BuildJoint(*j);
    if (m.bodyOrderDirty) {
        m.bodyOrderDirty = false;
        std::sort(m.bodies.begin(), m.bodies.end(), [](Rigidbody* a, Rigidbody* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->listIndex < b->listIndex;
        });
        for (size_t i = 0; i < m.bodies.size(); ++i) m.bodies[i]->listIndex = static_cast<int>(i);
        Impl::SortByListIndex(m.liveBodies);
    }
    m.ReserveForContents();
    // Building sets the structure dirty as it goes; everything is built now.
    structureDirty = false;
}

// --- body settings --------------------------------------------------------------------------

void PhysicsWorld::SetKinematic(Rigidbody& b, bool kinematic) {
    impl->Of(b).def.isKinematic = kinematic;
    SyncStructure();
    ApplyKinematic(b);
}

void PhysicsWorld::SetMass(Rigidbody& b, float mass) {
    impl->Of(b).def.mass = mass;
    SyncStructure();
    ApplyMass(b);
}

void PhysicsWorld::SetDrag(Rigidbody& b, float linear, float angular) {
    BodyDef& def = impl->Of(b).def;
    def.drag = linear;
    def.angularDrag = angular;
    ApplyDamping(b);
}

void PhysicsWorld::SetUseGravity(Rigidbody& b, bool on) {
    impl->Of(b).def.useGravity = on;
    ApplyGravity(b);
}

void PhysicsWorld::SetMaxSpeed(Rigidbody& b, float metresPerSecond) {
    impl->Of(b).def.maxSpeed = metresPerSecond;
    SyncStructure();
    if (btRigidBody* rb = impl->Rb(b)) LimitSpeed(*rb, metresPerSecond);
}

void PhysicsWorld::ApplyKinematic(Rigidbody& b) {
    const BodyDef& def = impl->Of(b).def;
    btRigidBody* rb = impl->Rb(b);
    if (!rb) return;
    // The body stays in Bullet's world (no new broadphase proxy); its pairs are found again below.
    if (def.isKinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        // (Bullet marks a body of mass 0 static; ours is kinematic, and to Bullet only when not parked.)
        rb->setCollisionFlags(
            (rb->getCollisionFlags() | (b.parked ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT)) &
            ~btCollisionObject::CF_STATIC_OBJECT);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        b.keptVelocity = b.keptAngularVelocity = {};  // nor does it have any when it comes back
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
        b.writtenPosition = b.Object().Position();
        b.writtenRotation = b.Object().Rotation();
    } else {
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        float m = std::max(def.mass, 1e-3f);
        btVector3 inertia;
        rb->getCollisionShape()->calculateLocalInertia(m, inertia);
        rb->setMassProps(m, inertia);
        rb->updateInertiaTensor();
        rb->setDeactivationTime(0);
        // The velocity the object's motion gave the kinematic body is kept: a ragdoll falls on.
    }
    rb->clearForces();
    ApplyGravity(b);
    for (CharacterJoint* j : b.joints) impl->UpdateJoint(*j);
    if (b.parked) {  // woken and paired when it comes back
        SetParkedFlag(*rb, true);
        return;
    }
    rb->forceActivationState(def.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    impl->RefreshPairs(*rb, def.isKinematic);  // a dynamic body keeps every pair a kinematic one had
}

void PhysicsWorld::ApplyPresence(Rigidbody& b) {
    btRigidBody* rb = impl->Rb(b);
    bool kinematic = impl->Kinematic(b);
    if (!rb || b.InWorld() != b.parked) return;
    if (!b.InWorld()) {
        // A dynamic body switched off goes on at the speed it had when it comes back.
        b.keptVelocity = FromBt(rb->getLinearVelocity());
        b.keptAngularVelocity = FromBt(rb->getAngularVelocity());
        impl->Park(*rb);
        b.parked = true;
        impl->UpdateLive(b);
        return;
    }
    // Back in the world where its object stands now.
    b.parked = false;
    impl->UpdateLive(b);
    SetParkedFlag(*rb, false);
    if (kinematic) rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    SceneObject& o = b.Object();
    Vector3 p = o.Position();
    Quaternion q = o.Rotation();
    btTransform t = BodyTransform(b, p, q);
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    b.writtenPosition = p;
    b.writtenRotation = q;
    b.builtLayer = o.Layer();
    btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = Group(b.builtLayer);
    proxy->m_collisionFilterMask = static_cast<int>(matrix[b.builtLayer & 31]);
    rb->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb->setDeactivationTime(0);
    if (!kinematic) {
        rb->setLinearVelocity(ToBt(b.keptVelocity));
        rb->setAngularVelocity(ToBt(b.keptAngularVelocity));
    }
    impl->ReturnToWorld(*rb);
}

void PhysicsWorld::ApplyPresence(Collider& c) {
    if (c.inactive == c.parked) return;  // nothing to do: the slot is not read
    btCollisionObject* o = impl->Own(c);
    if (!o) return;
    if (c.inactive) {
        impl->Park(*o);
        c.parked = true;
        c.touching.clear();  // entries start afresh when it comes back
        impl->UpdateLive(c);
        return;
    }
    c.parked = false;
    impl->UpdateLive(c);
    c.ShapePose(c.pushedPosition, c.pushedRotation);
    o->setWorldTransform(ToBt(c.pushedPosition, c.pushedRotation));
    c.builtLayer = c.Layer();
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = Group(c.builtLayer);
    proxy->m_collisionFilterMask = c.IsTrigger() ? 0 : static_cast<int>(matrix[c.builtLayer & 31]);
    o->forceActivationState(ISLAND_SLEEPING);
    impl->ReturnToWorld(*o);
}

// A collider with its own object (a body's capsule, a wall, a trigger) is parked or brought back at
// once, as the next sync would do; only a change to a body's shape waits for the sync.
void PhysicsWorld::Deactivate(Collider& c) {
    c.inactive = true;
    ++impl->inactive;
    if (!c.needsBuild && impl->Own(c))
        ApplyPresence(c);
    else
        Recheck(c);  // taken from its body at the next sync
}

void PhysicsWorld::Reactivate(Collider& c) {
    c.inactive = false;
    --impl->inactive;
    if (!c.needsBuild && impl->Own(c) && NearestBody(c) == c.body)
        ApplyPresence(c);
    else
        Recheck(c);
}

void PhysicsWorld::Deactivate(Rigidbody& b) {
    b.inactive = true;
    ++impl->inactive;
    ApplyPresence(b);
}

void PhysicsWorld::Reactivate(Rigidbody& b) {
    b.inactive = false;
    --impl->inactive;
    // Its colliders switched off on their own while it was off leave it now.
    for (Collider* c : b.attached) Recheck(*c);
    ApplyPresence(b);
}

void PhysicsWorld::Impl::Park(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    // Not simulated, and not kinematic to Bullet either, which would work out a kinematic body's
    // velocity every step; the flag comes back with the body.
    o.setCollisionFlags(o.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (auto* rb = btRigidBody::upcast(&o)) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->clearForces();
        SetParkedFlag(*rb, true);
    }
    o.forceActivationState(DISABLE_SIMULATION);
}

void PhysicsWorld::Impl::ReturnToWorld(btCollisionObject& o) {
    // When the box leaves the bounds the broadphase keeps for it, Bullet pairs the object itself,
    // with everything those new (wider) bounds touch: only an object that comes back within its old
    // bounds needs its pairs sought.
    unsigned updates = broadphase.m_updates_done;
    world.updateSingleAabb(&o);
    if (broadphase.m_updates_done == updates) RefreshPairs(o, false);
}

void PhysicsWorld::Impl::RefreshPairs(btCollisionObject& o, bool dropOld) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    // Dropping walks every pair of the world.
    if (dropOld) cache->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    if (!Live(proxy)) return;
    // The broadphase pairs a proxy only when its box moves out of its margin: a body that changed
    // kind while standing still gets the pairs its filter now allows at once.
    struct Pairer : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } pairer;
    pairer.self = proxy;
    pairer.cache = cache;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pairer);
}

void PhysicsWorld::Impl::UpdateLive(Collider& c) {
    bool want = Own(c) && !c.parked;
    SetListed(liveColliders, c, want);
    SetFollowing(c, want);
}

void PhysicsWorld::Impl::UpdateLive(Rigidbody& b) {
    bool want = Rb(b) && !b.parked;
    SetListed(liveBodies, b, want);
    SetFollowing(b, want);
    for (CharacterJoint* j : b.joints) UpdateJoint(*j);
}

void PhysicsWorld::Impl::UpdateJoint(CharacterJoint& j) {
    auto moves = [this](const Rigidbody& r) { return !Kinematic(r) && !r.parked; };
    Of(j).constraint->setEnabled(moves(*j.builtA) || (j.builtB && moves(*j.builtB)));
    SetListed(liveJoints, j, j.builtA->live);
}

void PhysicsWorld::ApplyMass(Rigidbody& b) {
    const BodyDef& def = impl->Of(b).def;
    btRigidBody* rb = impl->Rb(b);
    if (!rb || def.isKinematic) return;
    float m = std::max(def.mass, 1e-3f);
    btVector3 inertia;
    rb->getCollisionShape()->calculateLocalInertia(m, inertia);
    rb->setMassProps(m, inertia);
    rb->updateInertiaTensor();
    if (b.parked) SetParkedFlag(*rb, true);
}

void PhysicsWorld::ApplyDamping(Rigidbody& b) {
    const BodySlot& slot = impl->Of(b);
    if (slot.rb)
        slot.rb->setDamping(Damping(slot.def.drag, dampingStep), Damping(slot.def.angularDrag, dampingStep));
}

void PhysicsWorld::ApplyGravity(Rigidbody& b) {
    const BodySlot& slot = impl->Of(b);
    btRigidBody* rb = slot.rb.get();
    if (!rb) return;
    if (slot.def.useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

// --- keeping Bullet in step with the scene ----------------------------------------------------

void PhysicsWorld::Refilter(btCollisionObject& o, int layer, bool trigger) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy || !Live(proxy)) return;  // a parked object takes its layer when it comes back
    proxy->m_collisionFilterGroup = Group(layer);
    proxy->m_collisionFilterMask = trigger ? 0 : static_cast<int>(matrix[layer & 31]);
    impl->RefreshPairs(o);
}

void PhysicsWorld::SyncCollider(Collider& c) {
    btCollisionObject* o = impl->Own(c);
    Vector3 p;
    Quaternion q;
    c.ShapePose(p, q);
    if (!(p == c.pushedPosition) || !(q == c.pushedRotation)) {
        o->setWorldTransform(ToBt(p, q));
        impl->world.updateSingleAabb(o);
        c.pushedPosition = p;
        c.pushedRotation = q;
    }
    if (int layer = c.Layer(); layer != c.builtLayer) {
        c.builtLayer = layer;
        Refilter(*o, layer, c.IsTrigger());
    }
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
    SceneObject& obj = b.Object();
    BodySlot& slot = impl->Of(b);
    Vector3 p = obj.Position();
    Quaternion q = obj.Rotation();
    if (!(p == b.writtenPosition) || !(q == b.writtenRotation)) {
        btTransform t = BodyTransform(b, p, q);
        slot.rb->setWorldTransform(t);
        if (!slot.def.isKinematic) {  // moved by hand: a teleport
            slot.rb->setInterpolationWorldTransform(t);
            slot.rb->activate(true);
        }
        impl->world.updateSingleAabb(slot.rb.get());
        b.writtenPosition = p;
        b.writtenRotation = q;
    }
    if (int layer = obj.Layer(); layer != b.builtLayer) {
        b.builtLayer = layer;
        Refilter(*slot.rb, layer, false);
    }
}

void PhysicsWorld::Moved(Collider& c) {
    impl->movedColliders.push_back(&c);
}

void PhysicsWorld::Moved(Rigidbody& b) {
    impl->movedBodies.push_back(&b);
}

void PhysicsWorld::SyncPoses() {
    Impl& m = *impl;
    // Room for every live collider and body, each listed once however its object moved, so that
    // listing and telling allocate nothing once the world has grown.
    size_t live = m.liveColliders.size() + m.liveBodies.size();
    if (m.movedColliders.capacity() < m.liveColliders.size() ||
        m.movedBodies.capacity() < m.liveBodies.size()) {
        engine.ReserveMovedObjects(live * 2);
        m.movedColliders.reserve(m.liveColliders.size() * 2);
        m.movedBodies.reserve(m.liveBodies.size() * 2);
    }
    engine.TellMovedFollowers();
    if (refilterAll) {  // the layer matrix changed: every live object takes its filter again
        refilterAll = false;
        for (Collider* c : m.liveColliders) SyncCollider(*c);
        for (Rigidbody* b : m.liveBodies) SyncBody(*b);
    } else {
        // In the order of the world's lists, so that Bullet sees the same updates in the same order
        // however the objects were moved.
        auto byList = [](const auto* a, const auto* b) { return a->listIndex < b->listIndex; };
        std::sort(m.movedColliders.begin(), m.movedColliders.end(), byList);
        std::sort(m.movedBodies.begin(), m.movedBodies.end(), byList);
        for (Collider* c : m.movedColliders) SyncCollider(*c);
        for (Rigidbody* b : m.movedBodies) SyncBody(*b);
    }
    m.movedColliders.clear();
    m.movedBodies.clear();
}

void PhysicsWorld::SyncTransforms() {
    SyncStructure();
    SyncPoses();
}

void PhysicsWorld::Run(Engine& e) {
    float fixed = e.GetTime().fixedDeltaTime;
    if (fixed <= 0) return;
    // An empty world keeps no step phase: a scene that brings colliders starts its steps from its
    // own first frame, however long the scenes before it ran (replays depend on it).
    if (impl->colliders.size() + impl->bodies.size() == impl->inactive) {
        accumulator = 0;
        return;
    }
    accumulator += e.GetTime().deltaTime;
    int steps = 0;
    // A hair of slack so that frames of exactly one step never lose one to rounding.
    while (accumulator >= fixed * 0.9999f && steps < MaxStepsPerFrame) {
        accumulator -= fixed;
        Step(fixed);
        ++steps;
    }
    if (steps == MaxStepsPerFrame) accumulator = std::min(accumulator, fixed);
    if (steps > 0) {
        WriteBack();
        DispatchTriggers();
    }
}

void PhysicsWorld::StepNow(float seconds) {
    if (seconds <= 0) return;
    Step(seconds);
    WriteBack();
    DispatchTriggers();
}

void PhysicsWorld::Step(float dt) {
    GRAVELIN_ASSERT(!stepping, "step started while the physics world steps");
    GRAVELIN_ASSERT(!dispatching, "physics world stepped inside its trigger entries");
    stepping = true;
    Impl& m = *impl;
    SyncStructure();
    SyncPoses();
    if (dt != dampingStep) {
        dampingStep = dt;
        for (Rigidbody* b : m.bodies) ApplyDamping(*b);
    }
    {
        LibraryTimer timer(stats);
        m.world.stepSimulation(dt, 0, dt);
    }
    for (Rigidbody* b : m.liveBodies) {
        BodySlot& slot = m.Of(*b);
        if (!slot.def.isKinematic && slot.rb->isActive()) LimitSpeed(*slot.rb, slot.def.maxSpeed);
    }

    for (CharacterJoint* j : m.liveJoints) {
        JointSlot& slot = m.Of(*j);
        if (!slot.def.enableProjection || m.Kinematic(*j->builtA)) continue;
        const btConeTwistConstraint& c = *slot.constraint;
        btTransform a = c.getRigidBodyA().getWorldTransform() * c.getAFrame();
        btTransform b = c.getRigidBodyB().getWorldTransform() * c.getBFrame();
        btVector3 gap = b.getOrigin() - a.getOrigin();
        if (gap.length() <= slot.def.projectionDistance) continue;
        btRigidBody& rb = *m.Rb(*j->builtA);
        btTransform t = rb.getWorldTransform();
        t.setOrigin(t.getOrigin() + gap);
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
    }

    // Trigger entries: a fresh contact test of every trigger, compared with the last step's set.
    struct TriggerTest : btCollisionWorld::ContactResultCallback {
        PhysicsWorld* world;
        Collider* trigger;
        const btCollisionObject* self;
        uint32_t stamp;
        std::vector<ObjectId>* inside;
        bool needsCollision(btBroadphaseProxy* proxy) const override { return Live(proxy); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0) return 0;
            bool first = w0->getCollisionObject() == self;
            Collider* c =
                ColliderOf(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? i1 : i0);
            if (!c || c == trigger || c->IsTrigger() || !c->world || c->queryStamp == stamp) return 0;
            if (!(world->matrix[trigger->Layer() & 31] & (1u << (c->Layer() & 31)))) return 0;
            c->queryStamp = stamp;
            inside->push_back(c->Id());
            return 0;
        }
    };
    for (Collider* t : m.triggers) {
        if (t->parked) continue;
        TriggerTest test;
        test.world = this;
        test.trigger = t;
        test.self = m.Own(*t);
        test.stamp = ++m.stamp;
        test.inside = &m.inside;
        m.inside.clear();
        {
            LibraryTimer timer(stats);
            m.world.contactTest(m.Own(*t), test);
        }
        std::sort(m.inside.begin(), m.inside.end(), IdLess);
        for (ObjectId id : m.inside)
            if (!std::binary_search(t->touching.begin(), t->touching.end(), id, IdLess))
                m.entries.push_back({t->Id(), id});
        t->touching.assign(m.inside.begin(), m.inside.end());
    }
    stepping = false;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : impl->liveBodies) {
        BodySlot& slot = impl->Of(*b);
        btRigidBody* rb = slot.rb.get();
        if (slot.def.isKinematic || !rb->isActive()) continue;
        const btTransform& t = rb->getWorldTransform();
        Quaternion q = FromBt(t.getRotation()) * Quaternion::Inverse(b->centerRotation);
        Vector3 p = FromBt(t.getOrigin()) - q * b->centerPosition;
        SceneObject& o = b->Object();
        o.SetPositionAndRotation(p, q);
        // What the object reads back, so that the next sync sees no hand-made move.
        b->writtenPosition = o.Position();
        b->writtenRotation = o.Rotation();
    }
}

void PhysicsWorld::SendEnter(ObjectId receiver, ObjectId other) {
    auto* r = static_cast<Collider*>(HandleTable::Find(receiver));
    auto* o = static_cast<Collider*>(HandleTable::Find(other));
    if (!r || !o || !r->world || !o->world) return;
    SceneObject* own = &r->Object();
    SceneObject* bodyObject = r->body ? &r->body->Object() : nullptr;
    own->SendTriggerEnter(*o);
    // The body's object hears about its colliders' entries too.
    if (bodyObject && bodyObject != own) {
        r = static_cast<Collider*>(HandleTable::Find(receiver));
        o = static_cast<Collider*>(HandleTable::Find(other));
        if (r && o && r->world && o->world && r->body && &r->body->Object() == bodyObject)
            bodyObject->SendTriggerEnter(*o);
    }
}

void PhysicsWorld::DispatchTriggers() {
    // Handlers may switch objects off or spawn new ones: entries are ids, checked before each call.
    auto& entries = impl->entries;
    dispatching = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        Impl::Entry e = entries[i];
        SendEnter(e.trigger, e.other);
        SendEnter(e.other, e.trigger);
    }
    dispatching = false;
    entries.clear();
}

// --- queries --------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int child) {
    // Every collider's shape points back at it; a body of several colliders has them in a compound.
    if (!o || (o->getUserIndex() != OwnerCollider && o->getUserIndex() != OwnerBody)) return nullptr;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        int n = compound->getNumChildShapes();
        if (n == 0) return nullptr;
        if (child < 0 || child >= n) child = 0;
        shape = compound->getChildShape(child);
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

bool PhysicsWorld::Accept(const Collider* c, uint32_t mask, bool triggers) {
    return c && c->world && (mask == Layers::All || (mask & (1u << (c->Object().Layer() & 31)))) &&
           (triggers || !c->IsTrigger());
}

namespace {
// `body` is the collider's, as the structure stands (the queries sync it before they ask Bullet).
RaycastHit MakeHit(Collider* c, Rigidbody* body, const btVector3& point, const btVector3& normal,
                   float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    h.normal = FromBt(SafeNormal(normal));
    h.distance = distance;
    h.collider = c;
    h.rigidbody = body;
    return h;
}
}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    ++stats.raycasts;
    hit = {};
    Vector3 d = direction.Normalized();
    float len = std::min(maxDistance, DefaultMaxDistance);
    if (d.SqrMagnitude() == 0 || !(len > 0)) return false;
    SyncTransforms();

    struct Closest : btCollisionWorld::RayResultCallback {
        uint32_t mask;
        bool triggers;
        Collider* best = nullptr;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override { return Live(proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            Collider* c = ColliderOf(r.m_collisionObject,
                                     r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!Accept(c, mask, triggers)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return m_closestHitFraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = HitTriggers(triggers);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    impl->world.rayTest(from, to, cb);
    if (!cb.best) return false;
    hit = MakeHit(cb.best, cb.best->body, from.lerp(to, cb.m_closestHitFraction), cb.normal,
                  cb.m_closestHitFraction * len);
    return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    ++stats.raycasts;
    hits.clear();
    Vector3 d = direction.Normalized();
    float len = std::min(maxDistance, DefaultMaxDistance);
    if (d.SqrMagnitude() == 0 || !(len > 0)) return 0;
    SyncTransforms();

    struct All : btCollisionWorld::RayResultCallback {
        uint32_t mask;
        bool triggers;
        float len;
        btVector3 from, to;
        std::vector<RaycastHit>* hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override { return Live(proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            Collider* c = ColliderOf(r.m_collisionObject,
                                     r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!Accept(c, mask, triggers)) return m_closestHitFraction;
            btVector3 n = normalInWorld
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit h = MakeHit(c, c->body, from.lerp(to, r.m_hitFraction), n, r.m_hitFraction * len);
            for (RaycastHit& old : *hits)  // one hit per collider (a mesh reports each triangle)
                if (old.collider == h.collider) {
                    if (h.distance < old.distance) old = h;
                    return m_closestHitFraction;
                }
            hits->push_back(h);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = HitTriggers(triggers);
    cb.len = len;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + d * len);
    cb.hits = &hits;
    impl->world.rayTest(cb.from, cb.to, cb);
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::SweepTest(const Collider& collider, Vector3 direction, float maxDistance, RaycastHit& hit,
                             uint32_t layerMask, QueryTriggerInteraction triggers) {
    ++stats.sweeps;
    hit = {};
    Vector3 d = direction.Normalized();
    if (d.SqrMagnitude() == 0 || !(maxDistance > 0) || collider.world != this) return false;
    SyncTransforms();
    const btCollisionShape* shape = impl->Of(collider).shape.get();
    if (!shape || !shape->isConvex()) return false;

    struct Closest : btCollisionWorld::ConvexResultCallback {
        uint32_t mask;
        bool triggers;
        const btCollisionObject* skipA = nullptr;
        const btCollisionObject* skipB = nullptr;
        Collider* best = nullptr;
        btVector3 point, normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return Live(proxy) && o != skipA && o != skipB;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            Collider* c = ColliderOf(r.m_hitCollisionObject,
                                     r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!Accept(c, mask, triggers)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            best = c;
            point = r.m_hitPointLocal;  // Bullet gives the world point here
            normal = normalInWorld
                         ? r.m_hitNormalLocal
                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return m_closestHitFraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = HitTriggers(triggers);
    cb.skipA = impl->Own(collider);
    cb.skipB = collider.body ? impl->Rb(*collider.body) : nullptr;
    // From the pose the last sync gave the collider's own object (its shape's pose otherwise).
    btTransform from;
    if (const btCollisionObject* own = impl->Own(collider); own && !collider.parked) {
        from = own->getWorldTransform();
    } else {
        Vector3 p;
        Quaternion q;
        collider.ShapePose(p, q);
        from = ToBt(p, q);
    }
    btTransform to(from.getBasis(), from.getOrigin() + ToBt(d * maxDistance));
    impl->world.convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, cb, 0);
    if (!cb.best) return false;
    hit = MakeHit(cb.best, cb.best->body, cb.point, cb.normal, cb.m_closestHitFraction * maxDistance);
    return true;
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Handle<Collider>>& results,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    ++stats.overlaps;
    results.clear();
    if (!(radius >= 0)) return 0;
    SyncTransforms();
    Impl& m = *impl;
    m.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    m.queryObject.setWorldTransform(ToBt(center, Quaternion::Identity()));

    struct Touching : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self;
        uint32_t mask;
        bool triggers;
        uint32_t stamp;
        std::vector<Handle<Collider>>* out;
        size_t most;  // colliders in the world: no overlap finds more
        bool needsCollision(btBroadphaseProxy* proxy) const override { return Live(proxy); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0) return 0;
            bool first = w0->getCollisionObject() == self;
            Collider* c =
                ColliderOf(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? i1 : i0);
            if (!Accept(c, mask, triggers) || c->queryStamp == stamp) return 0;
            c->queryStamp = stamp;
            // A full list grows once to the most it can ever hold rather than step by step: a
            // caller that keeps its list then never grows it again (until the world grows).
            if (out->size() == out->capacity()) out->reserve(std::max(most, 2 * out->capacity()));
            out->emplace_back(c);
            return 0;
        }
    } cb;
    cb.self = &m.queryObject;
    cb.mask = layerMask;
    cb.triggers = HitTriggers(triggers);
    cb.stamp = ++m.stamp;
    cb.out = &results;
    cb.most = m.colliders.size();
    m.world.contactTest(&m.queryObject, cb);
    return static_cast<int>(results.size());
}

}  // namespace Gv
