// The world keeps each component's Bullet objects under an index + generation id: a pooled copy keeps
// its objects across despawn and spawn, a component that is gone leaves an id that finds nothing (also
// once its slot has a new user), and settings changed through the setters hold for the next query.
#include <btBulletDynamicsCommon.h>

#include <functional>

#include "PhysicsFixture.h"
#include "engine/data/Template.h"
#include "engine/pool/ObjectPool.h"

namespace Gv::Tests {
namespace {

// A dynamic root with a box, and a jointed limb below it with a capsule.
constexpr const char* PairJson = R"({"name": "Pair", "position": [0, 3, 0],
  "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}],
  "children": [{"name": "Limb", "position": [0, -1, 0],
    "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "radius": 0.2, "height": 1},
                   {"type": "CharacterJoint", "connectedBody": "", "anchor": [0, 0.5, 0]}]}]})";

// World ids of one spawned pair, held by value so they can still be asked of the world after the
// components they came from are gone.
struct PairIds {
    ColliderId box, capsule;
    BodyId root, limb;
    JointId joint;
};

// Looks up the limb and its components without null tests, so the copy must still be whole: the
// tests call this before taking anything away, and again only on complete copies.
PairIds IdsOf(SceneObject& pair) {
    SceneObject& limb = *pair.Find("Limb");
    return {pair.GetComponent<BoxCollider>()->WorldId(), limb.GetComponent<CapsuleCollider>()->WorldId(),
            pair.GetComponent<Rigidbody>()->WorldId(), limb.GetComponent<Rigidbody>()->WorldId(),
            limb.GetComponent<CharacterJoint>()->WorldId()};
}

// Adds a pair template to the physics fixture, so that copies come from the object pool instead of
// being built by hand as Box and Ball do.
class WorldObjectsTest : public PhysicsTest {
protected:
    std::shared_ptr<TemplateAsset> pair;
    // A fatal failure here makes GoogleTest skip the test body, so Spawn never dereferences an
    // unset template.
    void SetUp() override {
        auto loaded = TemplateAsset::FromJson(&t.resources(), "Pair", Json::parse(PairJson));
        ASSERT_TRUE(loaded) << loaded.Error();
        pair = *loaded;
    }
    // At a height of 3 the limb's centre is at y = 2 and its capsule ends at 1.5, so a fresh copy
    // starts clear of the ground's top face at 0.
    SceneObject* Spawn() { return ObjectPool::Of(t.engine()).Spawn(*pair->Root(), {0, 3, 0}, {}); }
};

// Takes ids and raw Bullet pointers once, then checks both after repeated despawns and spawns.
// Equal ids alone would not show that the objects behind them were kept and not rebuilt.
TEST_F(WorldObjectsTest, PooledCopiesKeepTheirIdsAndBulletObjectsAcrossDespawnAndSpawn) {
    Ground();
    SceneObject* copy = Spawn();
    t.Step(0.02f);
    const PairIds ids = IdsOf(*copy);
    const btCollisionShape* box = world().FindShape(ids.box);
    const btCollisionShape* capsule = world().FindShape(ids.capsule);
    const btRigidBody* root = world().FindBody(ids.root);
    const btRigidBody* limb = world().FindBody(ids.limb);
    const btTypedConstraint* joint = world().FindJoint(ids.joint);
    ASSERT_TRUE(box && capsule && root && limb && joint);
    // Counts the ground as well as the pair's two bodies; what matters below is that the number
    // stays the same, not what it is.
    const int objects = world().BulletWorld().getNumCollisionObjects();

    // Several rounds, so that an object leaked or rebuilt on a later reuse shows up too, not just
    // one on the first.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ObjectPool::Of(t.engine()).Despawn(copy);
        t.Step(0.02f, 5);
        // Parked, not freed: the same objects stay in Bullet's world.
        EXPECT_EQ(world().FindBody(ids.root), root);
        EXPECT_EQ(world().FindJoint(ids.joint), joint);
        EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), objects);

        // The pool must hand back the very object just despawned, otherwise comparing its ids with
        // the first ones would prove nothing.
        ASSERT_EQ(Spawn(), copy);
        t.Step(0.02f);
        const PairIds again = IdsOf(*copy);
        EXPECT_TRUE(again.box == ids.box && again.capsule == ids.capsule && again.root == ids.root &&
                    again.limb == ids.limb && again.joint == ids.joint);
        EXPECT_EQ(world().FindShape(ids.box), box);
        EXPECT_EQ(world().FindShape(ids.capsule), capsule);
        EXPECT_EQ(world().FindBody(ids.root), root);
        EXPECT_EQ(world().FindBody(ids.limb), limb);
        EXPECT_EQ(world().FindJoint(ids.joint), joint);
        EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), objects);
        // Back in play where it was spawned, under physics.
        EXPECT_NEAR(root->getWorldTransform().getOrigin().y(), 3, 0.05f);
        // A parked body may not stay frozen after its spawn: it has to be dynamic again. The
        // height check above leaves room for the step just taken, as a fall of 0.02 s at 9.81 m/s²
        // is only about 0.004.
        EXPECT_FALSE(root->isStaticOrKinematicObject());
    }
}

// Compares object counts around Prewarm and around the first spawn: the whole cost in Bullet
// objects must fall on the prewarm.
TEST_F(WorldObjectsTest, PrewarmedCopiesHaveTheirBulletObjectsBeforeTheirFirstSpawn) {
    Ground();
    t.Step(0.02f);
    // The baseline is read with the ground already stepped, so later differences come from the
    // pair copies alone.
    const int ground = world().BulletWorld().getNumCollisionObjects();
    ObjectPool::Of(t.engine()).Prewarm(*pair->Root(), 2);
    EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), ground + 4) << "two copies, two bodies each";
    // Takes one of the two prewarmed copies, so the count must stay at ground + 4; a newly built
    // copy would make it ground + 6.
    SceneObject* copy = Spawn();
    t.Step(0.02f);
    EXPECT_EQ(world().BulletWorld().getNumCollisionObjects(), ground + 4) << "a spawn builds nothing";
    EXPECT_FALSE(world().FindBody(IdsOf(*copy).root)->isStaticOrKinematicObject());
}

// For each way of removing something, checks that exactly the ids of what was removed go stale,
// while the other ids of the same copy still resolve after new copies have been spawned.
TEST_F(WorldObjectsTest, IdsOfGoneComponentsFindNothingEvenWhenTheirSlotsAreReused) {
    struct Case {
        const char* what;
        // Takes the engine too, because destroying a whole copy goes through it, while the partial
        // removals need just the object.
        std::function<void(Engine&, SceneObject&)> remove;
        bool box, capsule, root, limb, joint;  // which ids go stale
    };
    // The flags follow the order of the fields above, and true means stale. Disabling the limb's
    // body is the narrowest case: its body id goes, yet the capsule and the joint, which are
    // components of their own, keep theirs.
    const Case cases[] = {
        {"copy destroyed now", [](Engine& e, SceneObject& o) { e.DestroyImmediate(&o); }, true, true, true,
         true, true},
        {"copy destroyed at the end of the frame", [](Engine& e, SceneObject& o) { e.Destroy(&o); }, true,
         true, true, true, true},
        {"limb's collider destroyed",
         [](Engine&, SceneObject& o) {
             SceneObject& limb = *o.Find("Limb");
             limb.DestroyComponentImmediate(limb.GetComponent<CapsuleCollider>());
         },
         false, true, false, false, false},
        {"limb's body disabled on its own",
         [](Engine&, SceneObject& o) { o.Find("Limb")->GetComponent<Rigidbody>()->SetEnabled(false); }, false,
         false, false, true, false},
        {"joint destroyed",
         [](Engine&, SceneObject& o) {
             SceneObject& limb = *o.Find("Limb");
             limb.DestroyComponentImmediate(limb.GetComponent<CharacterJoint>());
         },
         false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A handle, not a pointer, since some cases destroy the copy and the cleanup below has to
        // be able to tell.
        Handle<SceneObject> copy = Spawn();
        t.Step(0.02f);
        const PairIds ids = IdsOf(*copy);
        c.remove(t.engine(), *copy);
        // Lets the destruction put off to the end of the frame happen before the new copies are
        // spawned, so that freed slots are there to be reused.
        t.Step(0.02f);
        // New copies take the freed slots, with new generations.
        Handle<SceneObject> next = Spawn();
        Handle<SceneObject> other = Spawn();
        t.Step(0.02f);
        // Checks both directions: a removed component's id must be refused, and a surviving one
        // must not be lost along with its neighbours.
        EXPECT_EQ(world().Contains(ids.box), !c.box);
        EXPECT_EQ(world().Contains(ids.capsule), !c.capsule);
        EXPECT_EQ(world().Contains(ids.root), !c.root);
        EXPECT_EQ(world().Contains(ids.limb), !c.limb);
        EXPECT_EQ(world().Contains(ids.joint), !c.joint);
        // A stale id finds no Bullet object either.
        EXPECT_TRUE(!c.capsule || !world().FindShape(ids.capsule));
        // Written as an implication: where the case leaves the id alive the left side is already
        // true and nothing is looked up.
        EXPECT_TRUE(!c.limb || !world().FindBody(ids.limb));
        EXPECT_TRUE(!c.joint || !world().FindJoint(ids.joint));
        for (const Handle<SceneObject>& o : {next, other}) {
            const PairIds fresh = IdsOf(*o);
            EXPECT_TRUE(world().FindShape(fresh.capsule) && world().FindBody(fresh.root) &&
                        world().FindJoint(fresh.joint));
            // Holds in all cases: if the old root is alive the new one has a different slot, and
            // if it is gone a reused slot has a new generation.
            EXPECT_FALSE(fresh.root == ids.root);
        }
        // Destroyed, not despawned: a copy that lost its capsule or joint could otherwise come
        // back from the pool in a later case, where IdsOf would dereference null. The handle test
        // skips a copy the case has already destroyed.
        for (const Handle<SceneObject>& o : {copy, next, other})
            if (o) t.engine().DestroyImmediate(o.Get());
        t.Step(0.02f);
    }
}

// The query follows the setter with no step between them, so the changed shape has to be taken up
// by the query itself.
TEST_F(PhysicsTest, ShapeSettersHoldForTheNextQuery) {
    // A kinematic body at the origin; a ray straight down at x = 1.5 misses it at first.
    struct Case {
        const char* what;
        std::function<Collider*(SceneObject&)> make;
        // Receives the base type, so each lambda casts back to the type its own make function
        // added; the two must be kept in agreement.
        std::function<void(Collider&)> change;
    };
    // Every change brings x = 1.5 under the ray: a radius of 2 reaches x = 2, a centre of 1.5 puts
    // the sphere right below, and a box 4 wide or a capsule 4 long lying along x spans -2 to 2.
    // The mesh grows from an edge at x = 1 to one at x = 2.
    const Case cases[] = {
        {"sphere radius", [](SceneObject& o) { return o.AddComponent<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(2); }},
        {"sphere centre", [](SceneObject& o) { return o.AddComponent<SphereCollider>(); },
         [](Collider& c) {
             static_cast<SphereCollider&>(c).SetCenter({1.5f, 0, 0});
         }},
        {"box size", [](SceneObject& o) { return o.AddComponent<BoxCollider>(); },
         [](Collider& c) {
             static_cast<BoxCollider&>(c).SetSize({4, 1, 1});
         }},
        {"capsule direction",
         [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->SetHeight(4);
             return c;
         },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetDirection(0); }},
        {"capsule height",
         [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->SetDirection(0);
             return c;
         },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetHeight(4); }},
        {"mesh",
         [](SceneObject& o) {
             auto* c = o.AddComponent<MeshCollider>();
             c->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 2, 1});
             return c;
         },
         [](Collider& c) {
             static_cast<MeshCollider&>(c).SetMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}},
                                                   {0, 2, 1, 0, 3, 2});
         }},
    };
    RaycastHit hit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = t.Create(c.what);
        Collider* collider = c.make(*o);
        // Kinematic, so gravity does not pull the shape away from the origin during the step.
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        t.Step(0.02f);
        // Proves that the old shape was in the world and missed; without this a hit afterwards
        // would not show that the setter did anything.
        ASSERT_FALSE(world().Raycast({1.5f, 10, 0}, {0, -1, 0}, hit));
        c.change(*collider);
        ASSERT_TRUE(world().Raycast({1.5f, 10, 0}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider.Get(), collider);
        // Removed at once, because the next case starts by expecting the same ray to find nothing.
        t.engine().DestroyImmediate(o);
    }

    // A collider turned into a trigger is left out of queries that ignore triggers at once, and one
    // changed while switched off comes back with its new shape.
    SceneObject* o = t.Create("Switch");
    // No rigidbody here, so the rest of the test covers a static collider, where the cases above
    // all went through a body.
    auto* sphere = o->AddComponent<SphereCollider>();
    t.Step(0.02f);
    sphere->SetTrigger(true);
    EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Layers::DefaultQueryMask,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Layers::DefaultQueryMask,
                                QueryTriggerInteraction::Collide));
    // The radius changes while the collider is out of the world. The miss at x = 1.5 shows that
    // the setter does not bring it back, and the hit after reactivation that the new radius was
    // kept.
    o->SetActive(false);
    sphere->SetRadius(2);
    EXPECT_FALSE(world().Raycast({1.5f, 10, 0}, {0, -1, 0}, hit));
    o->SetActive(true);
    // The sphere is still a trigger, so this hit also relies on the default query setting, which
    // accepts triggers.
    EXPECT_TRUE(world().Raycast({1.5f, 10, 0}, {0, -1, 0}, hit));
}

// Checks membership from three sides after each change: the collider's AttachedRigidbody, the
// number of child shapes in the Bullet body, and the rigidbody reported by a ray.
TEST_F(PhysicsTest, AColliderJoinsTheBodyItNowBelongsToHoweverThatCameAbout) {
    // A crate body with two boxes A and B below it, and a loose box beside it. Each way of changing
    // which body a collider belongs to shows at the next query: in the collider's answer (asked of
    // colliders switched on) and in the body's shape.
    struct Scene {
        SceneObject *crate, *loose;
        Rigidbody* body;
        Collider *a, *b;
    };
    struct Case {
        const char* what;
        std::function<void(PhysicsWorld&, Scene&)> change;
        // Which colliders should belong to the crate's body after the change; their sum is also
        // the expected number of shapes in it.
        bool aInCrate, bInCrate, looseInCrate;
    };
    const Case cases[] = {
        {"the loose box moved under the crate", [](PhysicsWorld&, Scene& s) { s.loose->SetParent(s.crate); },
         true, true, true},
        {"B moved out from under the crate",
         [](PhysicsWorld&, Scene& s) { s.b->Object().SetParent(nullptr); }, true, false, false},
        {"B switched off while the crate was off, then the crate on",
         [](PhysicsWorld& w, Scene& s) {
             s.crate->SetActive(false);
             s.b->SetEnabled(false);
             // Syncs while the crate is off, so that the crate's return is a separate change and
             // has to leave B out by itself.
             w.SyncTransforms();
             s.crate->SetActive(true);
         },
         true, false, false},
        {"the crate's body switched off on its own",
         [](PhysicsWorld&, Scene& s) { s.body->SetEnabled(false); }, false, false, false},
        {"the crate's body switched off and on again",
         [](PhysicsWorld& w, Scene& s) {
             s.body->SetEnabled(false);
             // Without a sync between the two switches, off and on could reach the world as no
             // change at all; this makes it release both boxes and then gather them again.
             w.SyncTransforms();
             s.body->SetEnabled(true);
         },
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.crate = t.Create("Crate");
        s.crate->SetPosition({0, 5, 0});
        SceneObject* a = t.Create("A", s.crate);
        a->SetLocalPosition({-1, 0, 0});
        s.a = a->AddComponent<BoxCollider>();
        SceneObject* b = t.Create("B", s.crate);
        b->SetLocalPosition({1, 0, 0});
        s.b = b->AddComponent<BoxCollider>();
        // Added after the boxes, so they first exist without a body and must be claimed by this
        // one; the assertion after the step confirms it before anything is changed.
        s.body = s.crate->AddComponent<Rigidbody>();
        // Keeps the crate and its boxes from falling during the steps, so positions stay as set.
        s.body->SetUseGravity(false);
        s.loose = t.Create("Loose");
        s.loose->SetPosition({4, 5, 0});
        Collider* loose = s.loose->AddComponent<BoxCollider>();
        t.Step(0.02f);
        ASSERT_EQ(s.a->AttachedRigidbody(), s.body);

        c.change(world(), s);
        Rigidbody* none = nullptr;
        EXPECT_EQ(s.a->AttachedRigidbody(), c.aInCrate ? s.body : none);
        if (s.b->Enabled()) {
            EXPECT_EQ(s.b->AttachedRigidbody(), c.bInCrate ? s.body : none);
        }
        EXPECT_EQ(loose->AttachedRigidbody(), c.looseInCrate ? s.body : none);
        // Adds the flags as 0 or 1: three with the loose box moved in, one with B moved out, none
        // with the body switched off.
        const int inCrate = c.aInCrate + c.bInCrate + c.looseInCrate;
        // Zero occurs just where the crate's body is disabled, and a disabled body gives up its
        // id, so there is no Bullet body to ask for.
        if (inCrate > 0) {
            const btCollisionShape* shape = world().Body(s.body->WorldId()).getCollisionShape();
            // A shape that is not a compound counts as one, so the check holds whichever way a
            // body with a single collider is represented.
            EXPECT_EQ(
                shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes() : 1,
                inCrate);
        }
        // What is not in the crate stands alone, in queries as a collider of no body.
        RaycastHit hit;
        // The loose box must be found at x = 4 in all cases, also once it is a child of the crate;
        // joining a body may not shift it.
        ASSERT_TRUE(world().Raycast({4, 10, 0}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider.Get(), loose);
        EXPECT_EQ(hit.rigidbody.Get(), c.looseInCrate ? s.body : none);
        t.Step(0.02f);
        // Destroying the crate takes its children with it, and which objects are its children
        // depends on the case. The roots are therefore gathered before anything is destroyed, as
        // asking a destroyed child for its parent would read freed memory.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : {s.crate, s.loose, b})
            if (!o->Parent()) roots.push_back(o);
        for (SceneObject* o : roots) t.engine().DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace Gv::Tests
