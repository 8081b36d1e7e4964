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

// A joint's island is that of its first body, or of its second when the first is in none (static).
int IslandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}
struct ByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const {
        return IslandOf(l) < IslandOf(r);
    }
};
}  // namespace

void IslandBatches::Begin(btConstraintSolver& s, btDispatcher& d, const btContactSolverInfo& i,
                          btIDebugDraw* draw, btTypedConstraint** sortedJoints, int count) {
    solver = &s;
    dispatcher = &d;
    info = &i;
    debugDraw = draw;
    sorted = sortedJoints;
    sortedCount = count;
    bodies.resize(0);
    manifolds.resize(0);
    joints.resize(0);
}

void IslandBatches::processIsland(btCollisionObject** islandBodies, int bodyCount,
                                  btPersistentManifold** islandManifolds, int manifoldCount, int islandId) {
    if (islandId < 0) {  // islands not split: everything at once
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, sorted, sortedCount,
                           *info, debugDraw, dispatcher);
        return;
    }
    // The island's joints: the run of the sorted list that carries its id (parked limbs' joints,
    // in no island, come first and are many: found by halving rather than walked).
    btTypedConstraint** end = sorted + sortedCount;
    btTypedConstraint** first = std::lower_bound(
        sorted, end, islandId, [](const btTypedConstraint* c, int id) { return IslandOf(c) < id; });
    btTypedConstraint** last = first;
    while (last != end && IslandOf(*last) == islandId) ++last;
    const int count = static_cast<int>(last - first);
    btTypedConstraint** islandJoints = count > 0 ? first : nullptr;
    if (info->m_minimumSolverBatchSize <= 1) {
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, islandJoints, count,
                           *info, debugDraw, dispatcher);
        return;
    }
    for (int i = 0; i < bodyCount; ++i) bodies.push_back(islandBodies[i]);
    for (int i = 0; i < manifoldCount; ++i) manifolds.push_back(islandManifolds[i]);
    for (int i = 0; i < count; ++i) joints.push_back(islandJoints[i]);
    if (joints.size() + manifolds.size() > info->m_minimumSolverBatchSize) Flush();
}

void IslandBatches::Flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                       manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(),
                       joints.size() ? &joints[0] : nullptr, joints.size(), *info, debugDraw, dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    joints.resize(0);
}

void IslandBatches::Reserve(const BulletBounds& b, int manifoldRoom) {
    bodies.reserve(b.objects);
    manifolds.reserve(manifoldRoom);
    joints.reserve(b.joints);
}

void ReservingWorld::solveConstraints(btContactSolverInfo& info) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    btTypedConstraint** sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    batches.Begin(*m_constraintSolver, *getDispatcher(), info, getDebugDrawer(), sorted,
                  m_sortedConstraints.size());
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &batches);
    batches.Flush();
    m_constraintSolver->allSolved(info, getDebugDrawer());
}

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
    batches.Reserve(reserved, pairs);
}

}  // namespace Gv
