// Bullet's per-step arrays get their room when the level's bodies are built, so the busiest step of a
// battle (a blast throwing a pack of ragdolls into each other and onto the ground) takes nothing from
// Bullet's heap; and making room later, with pairs already found, leaves those pairs as they were.
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/BulletStorage.h"

namespace Gv::Tests {
namespace {

// Counts what Bullet allocates while installed (on the C heap, as Bullet's own default does).
struct BulletAllocations {
    static inline int count = 0;
    static void* Alloc(size_t size) {
        ++count;
        return std::malloc(size);
    }
    BulletAllocations() {
        count = 0;
        btAlignedAllocSetCustom(Alloc, std::free);
    }
    ~BulletAllocations() { btAlignedAllocSetCustom(nullptr, nullptr); }
};

// A runner's body in small: hips, spine and head, jointed, kinematic while it lives.
constexpr const char* FigureJson = R"({"name": "Figure",
  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.2, "height": 0.6}],
  "children": [{"name": "Spine", "position": [0, 0.6, 0],
    "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.2, "height": 0.6},
                   {"type": "CharacterJoint", "connectedBody": "", "anchor": [0, -0.3, 0]}],
    "children": [{"name": "Head", "position": [0, 0.5, 0],
      "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.2},
                     {"type": "CharacterJoint", "connectedBody": "Spine", "anchor": [0, -0.2, 0]}]}]}]})";

std::vector<std::pair<int, int>> PairUids(btDiscreteDynamicsWorld& w) {
    std::vector<std::pair<int, int>> uids;
    const btBroadphasePairArray& pairs = w.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        uids.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    return uids;
}

TEST_F(PhysicsTest, ABlastOnAPackOfRagdollsTakesNothingFromBulletsHeapOnceTheLevelIsBuilt) {
    Ground();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 36; ++i) {
        SceneObject* figure = t.SpawnJson(FigureJson);
        ASSERT_TRUE(figure);
        figure->SetPosition({0.6f * static_cast<float>(i % 6), 0.4f, 0.6f * static_cast<float>(i / 6)});
        for (Rigidbody* b : figure->GetComponentsInChildren<Rigidbody>()) bodies.push_back(b);
    }
    t.Step(1.0f / 60, 2);  // the level is built
    btDiscreteDynamicsWorld& bullet = world().BulletWorld();
    const int pairsAtLoad = bullet.getPairCache()->getNumOverlappingPairs();

    BulletAllocations allocations;
    for (Rigidbody* b : bodies) b->SetKinematic(false);
    for (Rigidbody* b : bodies) b->AddExplosionForce(6, {1.5f, -0.5f, 1.5f}, 6, 1, ForceMode::Impulse);
    int mostPairs = 0, mostContacts = 0;
    for (int frame = 0; frame < 150; ++frame) {
        t.Step(1.0f / 60);
        mostPairs = std::max(mostPairs, bullet.getPairCache()->getNumOverlappingPairs());
        int contacts = 0;
        btDispatcher& d = *bullet.getDispatcher();
        for (int i = 0; i < d.getNumManifolds(); ++i)
            contacts += d.getManifoldByIndexInternal(i)->getNumContacts();
        mostContacts = std::max(mostContacts, contacts);
    }
    // Busy steps: every figure loose and none paired while they lived, then hundreds of pairs and
    // contact points as they land on the ground and on each other.
    EXPECT_EQ(pairsAtLoad, 0);
    EXPECT_GT(mostPairs, 200);
    EXPECT_GT(mostContacts, 200);
    EXPECT_EQ(allocations.count, 0);
}

TEST_F(PhysicsTest, RoomMadeForANewCrowdKeepsThePairsAlreadyFoundInTheirOrder) {
    Ground();
    for (int i = 0; i < 20; ++i)
        Ball("Ball", {0.9f * static_cast<float>(i % 5), 0.5f, 0.9f * static_cast<float>(i / 5)}, 0.5f);
    t.Step(1.0f / 60, 30);
    btDiscreteDynamicsWorld& bullet = world().BulletWorld();
    const auto before = PairUids(bullet);
    ASSERT_GT(before.size(), 20u);
    const int roomBefore = bullet.getPairCache()->getOverlappingPairArray().capacity();

    // Far away and apart: new proxies, no new pairs, but many more objects to make room for.
    for (int i = 0; i < 300; ++i)
        Box("Crate",
            {100.0f + 3 * static_cast<float>(i % 20), 0.5f, 100.0f + 3 * static_cast<float>(i / 20)});
    world().SyncTransforms();
    EXPECT_GT(bullet.getPairCache()->getOverlappingPairArray().capacity(), roomBefore);
    EXPECT_EQ(PairUids(bullet), before);

    // The cache still finds, adds and drops pairs: a ball dropped on a crate pairs with it and rests.
    Rigidbody* dropped = Ball("Dropped", {100, 3, 100}, 0.5f);
    t.Step(1.0f / 60, 120);
    EXPECT_NEAR(dropped->Object().Position().y, 1.5f, 0.05f);
}

// The same pile of jointed chains stepped by Bullet's own world and by the reserving one.
template <typename World, typename Dispatcher, typename Solver>
std::vector<btTransform> PileAfterTwoSeconds() {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    Solver solver;
    World world(&dispatcher, &broadphase, &solver, &config);
    btBoxShape groundShape({20, 0.5f, 20}), link({0.15f, 0.3f, 0.15f});
    btRigidBody ground(0, nullptr, &groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    world.addRigidBody(&ground);
    std::vector<std::unique_ptr<btRigidBody>> links;
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
    btVector3 inertia;
    link.calculateLocalInertia(1, inertia);
    for (int chain = 0; chain < 12; ++chain)
        for (int i = 0; i < 4; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &link, inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion(0.3f * chain, 0.2f * i, 0),
                            {0.25f * (chain % 4), 1 + 0.7f * i + 0.4f * chain, 0.3f * (chain / 4)});
            links.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(links.back().get());
            if (i > 0) {
                btRigidBody& a = *links[links.size() - 2];
                btRigidBody& b = *links.back();
                btTransform pivot(
                    btQuaternion::getIdentity(),
                    (a.getWorldTransform().getOrigin() + b.getWorldTransform().getOrigin()) * 0.5f);
                joints.push_back(std::make_unique<btConeTwistConstraint>(
                    a, b, a.getWorldTransform().inverse() * pivot, b.getWorldTransform().inverse() * pivot));
                world.addConstraint(joints.back().get(), true);
            }
        }
    for (int step = 0; step < 100; ++step) world.stepSimulation(0.02f, 0, 0.02f);
    std::vector<btTransform> poses;
    for (auto& l : links) poses.push_back(l->getWorldTransform());
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& l : links) world.removeRigidBody(l.get());
    world.removeRigidBody(&ground);
    return poses;
}

TEST(ReservingWorld, StepsAPileOfJointedBodiesExactlyAsBulletsOwnWorldDoes) {
    auto own = PileAfterTwoSeconds<btDiscreteDynamicsWorld, btCollisionDispatcher,
                                   btSequentialImpulseConstraintSolver>();
    auto reserving = PileAfterTwoSeconds<ReservingWorld, ReservingDispatcher, ReservingSolver>();
    ASSERT_EQ(own.size(), reserving.size());
    int moved = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_TRUE(own[i] == reserving[i]) << "link " << i;
        moved += own[i].getOrigin().getY() < 1.0f;
    }
    EXPECT_GT(moved, 20) << "the chains fell and piled up";
}

}  // namespace
}  // namespace Gv::Tests
