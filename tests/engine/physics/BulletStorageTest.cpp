// Bullet's per-step arrays get their room when the level's bodies are built, so the busiest step of a
// battle (a blast throwing a pack of ragdolls into each other and onto the ground) takes nothing from
// Bullet's heap; and making room later, with pairs already found, leaves those pairs as they were.
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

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

}  // namespace
}  // namespace Gv::Tests
