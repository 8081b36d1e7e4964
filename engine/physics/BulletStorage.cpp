#include "engine/physics/BulletStorage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gv {

namespace {
// The island finder keeps its lists of one step's manifolds and of one island's bodies private, with
// no call to make room in them. A pointer to each member is taken through an explicit instantiation
// of a template, where the language checks no access; they are only reserved, never otherwise used.
template <typename Tag, typename Tag::Type Member>
struct MemberPointer {
    friend typename Tag::Type Pointer(Tag) { return Member; }
};
struct IslandManifolds {
    using Type = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
    friend Type Pointer(IslandManifolds);
};
struct IslandBodies {
    using Type = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
    friend Type Pointer(IslandBodies);
};
template struct MemberPointer<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;
template struct MemberPointer<IslandBodies, &btSimulationIslandManager::m_islandBodies>;

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// The pair cache makes room only when a new pair finds its array full, and its hash tables follow
// the array's capacity; it has no call to make room up front. So pairs of stand-in proxies are added
// until the array has the room wanted and taken out again: they sit after the pairs already there,
// which keep their places and order, and the tables are sized as the cache itself sizes them.
void GrowPairCache(btHashedOverlappingPairCache& cache, int room, btDispatcher& dispatcher) {
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    if (pairs.capacity() >= room) return;
    const int toAdd = room / 2 + 1 - pairs.size();  // the array doubles when it is full
    int count = 2;
    while (count * (count - 1) / 2 < toAdd) ++count;
    // Uids below zero, which no real proxy has, so no stand-in pair can be mistaken for a real one.
    std::vector<btBroadphaseProxy> standIns(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        standIns[static_cast<size_t>(i)].m_uniqueId = -1 - i;
        standIns[static_cast<size_t>(i)].m_collisionFilterGroup = 1;
        standIns[static_cast<size_t>(i)].m_collisionFilterMask = 1;
    }
    btOverlapFilterCallback* filter = cache.getOverlapFilterCallback();
    cache.setOverlapFilterCallback(nullptr);  // the world's filter reads the proxies' objects
    std::vector<std::pair<int, int>> added;
    added.reserve(static_cast<size_t>(toAdd));
    for (int a = 0; a < count && pairs.capacity() < room; ++a)
        for (int b = a + 1; b < count && pairs.capacity() < room; ++b) {
            cache.addOverlappingPair(&standIns[static_cast<size_t>(a)], &standIns[static_cast<size_t>(b)]);
            added.emplace_back(a, b);
        }
    for (auto it = added.rbegin(); it != added.rend(); ++it)
        cache.removeOverlappingPair(&standIns[static_cast<size_t>(it->first)],
                                    &standIns[static_cast<size_t>(it->second)], &dispatcher);
    cache.setOverlapFilterCallback(filter);
}
}  // namespace

int BulletRoom::Pairs(const BulletBounds& b) {
    return PowerOfTwoAtLeast(std::max(64, b.objects * PairsPerObject));
}

void ReservingSolver::Reserve(const BulletBounds& b) {
    const int contacts = b.bodies * BulletRoom::ContactsPerBody;
    const int frictions = contacts * BulletRoom::FrictionsPerContact;
    const int rows = b.joints * BulletRoom::RowsPerJoint;
    // Every object can take part in a step: kinematic ones get a solver body of their own.
    m_tmpSolverBodyPool.reserve(b.objects + 1);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(frictions);
    m_tmpSolverNonContactConstraintPool.reserve(rows);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(frictions);
    m_orderNonContactConstraintPool.reserve(rows);
    m_tmpConstraintSizesPool.reserve(b.joints);
    m_kinematicBodyUniqueIdToSolverBodyTable.reserve(b.objects);
}

ReservingWorld::ReservingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                               btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    getSolverInfo().m_minimumSolverBatchSize = 1;
}

void ReservingWorld::Reserve(const BulletBounds& b, ReservingDispatcher& dispatcher, ReservingSolver& solver,
                             btDbvtBroadphase& broadphase) {
    if (b.objects <= reserved.objects && b.bodies <= reserved.bodies && b.joints <= reserved.joints) return;
    // Grown by half again at least, so that copies made one by one do not each make room anew.
    auto grow = [](int want, int had) { return want <= had ? had : std::max(want, had + had / 2); };
    reserved = {grow(b.objects, reserved.objects), grow(b.bodies, reserved.bodies),
                grow(b.joints, reserved.joints)};
    m_collisionObjects.reserve(reserved.objects);
    m_nonStaticRigidBodies.reserve(reserved.bodies);
    m_constraints.reserve(reserved.joints);
    m_sortedConstraints.reserve(reserved.joints);
    // The island finder sizes its union-find to the objects at every step; resetting it now to the
    // room wanted changes nothing a step reads (each step starts it afresh).
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.getUnionFind().reset(reserved.objects);
    (islands.*Pointer(IslandManifolds{})).reserve(BulletRoom::Pairs(reserved));
    (islands.*Pointer(IslandBodies{})).reserve(reserved.objects);
    const int pairs = BulletRoom::Pairs(reserved);
    GrowPairCache(*static_cast<btHashedOverlappingPairCache*>(broadphase.getOverlappingPairCache()), pairs,
                  dispatcher);
    dispatcher.Reserve(pairs);
    // A ray test's stack holds at most one node per leaf; it doubles from 128 entries as it needs.
    broadphase.m_rayTestStacks[0].reserve(std::max(128, 2 * PowerOfTwoAtLeast(reserved.objects + 2)));
    solver.Reserve(reserved);
}

}  // namespace Gv
