// Physics queries in a battle-sized level: 100 capsule sweeps and 20 sphere overlaps per frame against
// 30 ragdolls of 11 bodies (half alive and kinematic, half dead and settled), with the fixed step.
// Each iteration runs the frames through the engine and the same work straight on Bullet, taking
// turns, and reports both: `overhead_ratio` is engine ÷ Bullet alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/AllocCounter.h"

namespace {
using namespace Gv;
using Clock = std::chrono::steady_clock;

constexpr int Ragdolls = 30;
constexpr int Sweeps = 100;
constexpr int Overlaps = 20;
// At `Speed` 20 a projectile covers 20 × 0.02 = 0.4 per frame, which is also the length of its
// sweep.
constexpr float Step = 0.02f;
constexpr float Speed = 20;
constexpr int ProjectileLayer = 10;  // collides with nothing: projectiles only sweep

// The object's origin is the limb's upper end: the capsule's centre is shifted down by half the
// length, so the limb hangs from the point where the joint sits, and a child limb goes at minus
// that length. A null `connect` makes a body without a joint, as for the hips.
Rigidbody* Limb(Scene& scene, const char* name, SceneObject* parent, Vector3 local, float length,
                Rigidbody* connect, bool kinematic) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLocalPosition(local);
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.12f);
    capsule->SetHeight(length);
    capsule->SetCenter({0, -length * 0.5f, 0});
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(3);
    rb->SetDrag(4, 2);
    rb->SetKinematic(kinematic);
    if (connect) {
        auto* j = o->AddComponent<CharacterJoint>();
        j->SetConnectedBody(connect);
        j->SetAxes({0, 1, 0}, {1, 0, 0});
    }
    return rb;
}

// Hips, spine and head plus two arms and two legs of two limbs make 3 + 2 × 4 = 11 bodies. Each
// joint connects a limb to the body of its parent object, so the joint tree and the object tree
// agree.
void Ragdoll(Scene& scene, Vector3 at, bool kinematic) {
    SceneObject* root = scene.CreateObject("Enemy");
    root->SetPosition(at);
    Rigidbody* hips = Limb(scene, "Hips", root, {0, 1.0f, 0}, 0.25f, nullptr, kinematic);
    SceneObject* h = &hips->Object();
    Rigidbody* spine = Limb(scene, "Spine", h, {0, 0.55f, 0}, 0.5f, hips, kinematic);
    SceneObject* s = &spine->Object();
    Limb(scene, "Head", s, {0, 0.3f, 0}, 0.25f, spine, kinematic);
    for (float side : {-1.0f, 1.0f}) {
        Rigidbody* upperArm = Limb(scene, "UpperArm", s, {side * 0.25f, 0, 0}, 0.3f, spine, kinematic);
        Limb(scene, "LowerArm", &upperArm->Object(), {0, -0.3f, 0}, 0.3f, upperArm, kinematic);
        Rigidbody* upperLeg = Limb(scene, "UpperLeg", h, {side * 0.12f, -0.15f, 0}, 0.4f, hips, kinematic);
        Limb(scene, "LowerLeg", &upperLeg->Object(), {0, -0.4f, 0}, 0.4f, upperLeg, kinematic);
    }
}

struct Level {
    Engine engine;
    // Taken from `engine`, so it has to stay declared after it.
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    std::vector<CapsuleCollider*> bullets;
    std::vector<Vector3> starts;
    std::vector<btCollisionObject*> bulletObjects;  // the same bullets as Bullet holds them
    std::vector<Handle<Collider>> found;
    // Bullet's capsule height leaves out the round ends: 0.2 + 2 × 0.05 = 0.3, the height given to
    // the projectiles' colliders below.
    btCapsuleShapeZ bulletShape{0.05f, 0.2f};
    btSphereShape blast{2};
    btCollisionObject blastObject;
    // Both kinds of frame derive projectile positions from this number alone, so setting it back
    // replays the same movement.
    int frame = 0;

    Level() {
        Scene& scene = engine.ActiveScene();
        SceneObject* ground = scene.CreateObject("Ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        for (int i = 0; i < 4; ++i) {
            SceneObject* wall = scene.CreateObject("Wall");
            wall->SetPosition({-12.0f + 8 * i, 1.5f, 20});
            wall->AddComponent<BoxCollider>()->SetSize({4, 3, 0.5f});
        }
        // Six columns by five rows. Even numbers are kinematic, which gives 15 of either kind in
        // alternating columns.
        for (int i = 0; i < Ragdolls; ++i)
            Ragdoll(scene, {-9.0f + 3 * (i % 6), 0, 2.0f + 3 * (i / 6)}, i % 2 == 0);
        for (int layer = 0; layer < Layers::Count; ++layer)
            world.IgnoreLayerCollision(ProjectileLayer, layer);
        for (int i = 0; i < Sweeps; ++i) {
            SceneObject* b = scene.CreateObject("Bullet");
            Vector3 start{-10.0f + 0.2f * i, 0.3f + 0.017f * i, -4};
            b->SetPosition(start);
            auto* capsule = b->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.05f);
            capsule->SetHeight(0.3f);
            capsule->SetDirection(2);
            b->SetLayer(ProjectileLayer);
            bullets.push_back(capsule);
            starts.push_back(start);
        }
        // Let the dead settle until Bullet has put every one to sleep, so that the engine's loop and
        // Bullet's step the same resting world (after 6 s a third of the limbs still moved, which
        // made whichever loop ran first the dearer).
        btCollisionObjectArray& all = world.BulletWorld().getCollisionObjectArray();
        // Static and kinematic objects are passed over, since just the dynamic limbs have to come
        // to rest.
        auto anyAwake = [&all] {
            for (int i = 0; i < all.size(); ++i)
                if (!all[i]->isStaticOrKinematicObject() && all[i]->isActive()) return true;
            return false;
        };
        // At least 300 frames (6 s) run before sleep is tested, and 3000 (60 s) is the limit even
        // if a body is still awake then.
        for (int i = 0; i < 3000 && (i < 300 || anyAwake()); ++i) engine.Frame(Step);
        // The outer loop follows `bullets`, so that index i means the same projectile in
        // `bulletObjects`, `bullets` and `starts`. The cast to the base class matters because the
        // user pointer is compared as a bare address, and a derived pointer may have a different
        // one.
        for (CapsuleCollider* c : bullets)
            for (int i = 0; i < all.size(); ++i)
                if (all[i]->getUserPointer() == static_cast<Collider*>(c)) bulletObjects.push_back(all[i]);
        blastObject.setCollisionShape(&blast);
        found.reserve(64);
    }

    // Travel grows by 0.4 a frame and wraps at 26, and 0.37 per index staggers the projectiles.
    // Number 99 at frame 0 has 36.63, which wraps to 10.63, so from z = -4 it stands at 6.63. The
    // furthest reach, just under z = 22, takes them past the walls at z = 20.
    Vector3 BulletPosition(int i) const {
        float travel =
            std::fmod(static_cast<float>(frame) * Speed * Step + 0.37f * static_cast<float>(i), 26.0f);
        return starts[static_cast<size_t>(i)] + Vector3{0, 0, travel};
    }
    // The centres run diagonally over the ragdolls, from (-9, 2) in x and z for the first to (8.1,
    // 13.4) for the last.
    Vector3 BlastCenter(int i) const {
        return {-9.0f + 0.9f * static_cast<float>(i), 0.5f, 2.0f + 0.6f * static_cast<float>(i)};
    }

    // The frame as the game runs it: bullets move, sweep ahead, explosions look around, physics steps.
    int EngineFrame() {
        int hits = 0;
        // All projectiles are moved before the first sweep, and `BulletFrame` keeps to the same
        // order.
        for (int i = 0; i < Sweeps; ++i)
            bullets[static_cast<size_t>(i)]->Object().SetPosition(BulletPosition(i));
        RaycastHit hit;
        for (CapsuleCollider* c : bullets)
            hits += world.SweepTest(*c, {0, 0, 1}, Speed * Step, hit, Layers::DefaultQueryMask);
        for (int i = 0; i < Overlaps; ++i) hits += world.OverlapSphere(BlastCenter(i), 2, found, Layers::All);
        engine.Frame(Step);
        return hits;
    }

    // The same work asked of Bullet directly.
    int BulletFrame() {
        btDiscreteDynamicsWorld& w = world.BulletWorld();
        for (int i = 0; i < Sweeps; ++i) {
            btCollisionObject* o = bulletObjects[static_cast<size_t>(i)];
            Vector3 p = BulletPosition(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // Setting the transform does not touch the broadphase, so the box is refreshed by
            // hand; otherwise queries would go on finding the projectile at its old place.
            w.updateSingleAabb(o);
        }
        int hits = 0;
        for (int i = 0; i < Sweeps; ++i) {
            btCollisionObject* self = bulletObjects[static_cast<size_t>(i)];
            struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
                const btCollisionObject* self;
                Sweep(const btCollisionObject* s)
                    : ClosestConvexResultCallback({0, 0, 0}, {0, 0, 0}), self(s) {}
                // Replaces Bullet's group and mask test: everything but the projectile itself is a
                // candidate. The zero end points in the constructor do no harm, as just `hasHit`
                // is read afterwards.
                bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
            } cb(self);
            btTransform from = self->getWorldTransform(), to = from;
            to.setOrigin(from.getOrigin() + btVector3(0, 0, Speed * Step));
            w.convexSweepTest(&bulletShape, from, to, cb, 0);
            hits += cb.hasHit();
        }
        struct Count : btCollisionWorld::ContactResultCallback {
            int n = 0;
            bool needsCollision(btBroadphaseProxy*) const override { return true; }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                // Bullet may also report points that are close but still apart, with a positive
                // distance. Touching or overlapping points alone are counted, and a sphere then
                // adds at most one to `hits`.
                n += cp.getDistance() <= 0;
                return 0;
            }
        };
        for (int i = 0; i < Overlaps; ++i) {
            Vector3 c = BlastCenter(i);
            blastObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
            Count cb;
            w.contactTest(&blastObject, cb);
            hits += cb.n > 0;
        }
        // With no substeps allowed, Bullet advances once by exactly the time given, without saving
        // up or interpolating a remainder.
        w.stepSimulation(Step, 0, Step);
        return hits;
    }
};

// The engine's frames and Bullet's run as separate loops over the same frames, so that neither warms
// the other's caches, in turns of 100 frames: the machine's speed drifts over a second by more than
// the difference being measured.
void BM_PhysicsQueries(benchmark::State& state) {
    constexpr int Frames = 600;
    constexpr int Turn = 100;
    Level level;
    double engineSeconds = 0, bulletSeconds = 0;
    uint64_t engineAllocs = 0, bulletAllocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int first = 0; first < Frames; first += Turn) {
            // The engine's turn leaves `frame` 100 further on, so it is set back to `first` before
            // Bullet's turn to give both the same positions.
            level.frame = first;
            uint64_t a0 = Bench::AllocationCount();
            auto t0 = Clock::now();
            for (int i = 0; i < Turn; ++i, ++level.frame) benchmark::DoNotOptimize(level.EngineFrame());
            auto t1 = Clock::now();
            // Ends the engine's count and starts Bullet's. The allocation counts are read outside
            // the two timed spans.
            uint64_t a1 = Bench::AllocationCount();
            level.frame = first;
            auto t2 = Clock::now();
            for (int i = 0; i < Turn; ++i, ++level.frame) benchmark::DoNotOptimize(level.BulletFrame());
            auto t3 = Clock::now();
            uint64_t a2 = Bench::AllocationCount();
            double e = std::chrono::duration<double>(t1 - t0).count();
            iteration += e;
            engineSeconds += e;
            bulletSeconds += std::chrono::duration<double>(t3 - t2).count();
            engineAllocs += a1 - a0;
            bulletAllocs += a2 - a1;
        }
        frames += Frames;
        // The iteration's time is the engine's 600 frames alone; Bullet's share shows up just in
        // the counters, which are per frame.
        state.SetIterationTime(iteration);
    }
    double n = static_cast<double>(frames);
    state.counters["frame_us"] = engineSeconds / n * 1e6;
    state.counters["bullet_us"] = bulletSeconds / n * 1e6;
    state.counters["overhead_ratio"] = bulletSeconds > 0 ? engineSeconds / bulletSeconds : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(engineAllocs) / n;
    state.counters["bullet_allocs_per_frame"] = static_cast<double>(bulletAllocs) / n;
}
// Manual time makes the benchmark use the value from `SetIterationTime`. Six iterations give 3600
// frames on either side.
BENCHMARK(BM_PhysicsQueries)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
