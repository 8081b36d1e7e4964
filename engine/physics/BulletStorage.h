#pragma once
// Bullet's dispatcher, solver and world as the physics world makes them, with room made for the
// arrays they fill on every step. Bullet grows those arrays whenever a step holds more than any step
// before it (and some to the exact new size), so a battle that only now reaches its busiest moment
// would allocate mid-frame. The physics world sizes them to what the level can hold instead, counted
// when it builds bodies (a pooled copy's are built once and kept), and a step allocates nothing.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace Gv {

/// What the level can hold, counted when bodies and colliders are built.
struct BulletBounds {
    int objects = 0;  // collision objects in Bullet's world, parked ones included
    int bodies = 0;   // rigid bodies among them
    int joints = 0;
};

/// How much room each bound gives. Measured peaks of a 200-enemy battle with ragdolls and blasts stay
/// far below: about 0.6 pairs, 0.5 manifolds and 0.1 contact points per body.
struct BulletRoom {
    static constexpr int PairsPerObject = 8;
    static constexpr int ContactsPerBody = 4;      // a manifold holds up to 4 points
    static constexpr int RowsPerJoint = 6;         // a cone-twist joint solves at most 6 rows
    static constexpr int FrictionsPerContact = 1;  // one friction direction (Bullet's default mode)
    /// Room for pairs (a power of two: the pair cache masks its hash with the capacity).
    static int Pairs(const BulletBounds& b);
};

class ReservingDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    /// Room for as many manifolds as pairs.
    void Reserve(int manifolds) { m_manifoldsPtr.reserve(manifolds); }
};

class ReservingSolver : public btSequentialImpulseConstraintSolver {
public:
    void Reserve(const BulletBounds& b);
};

/// Hands the solver one step's islands, gathered into batches the way Bullet's own step gathers them
/// (small islands together, a batch solved once its joints and manifolds pass the solver info's
/// minimum batch size), but in lists the physics world sizes: Bullet keeps its own lists in a helper
/// out of reach, where they would grow mid-step at a new peak.
class IslandBatches : public btSimulationIslandManager::IslandCallback {
public:
    /// Starts a step: `sorted` holds its joints ordered by island.
    void Begin(btConstraintSolver& solver, btDispatcher& dispatcher, const btContactSolverInfo& info,
               btIDebugDraw* debugDraw, btTypedConstraint** sorted, int sortedCount);
    void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                       int manifoldCount, int islandId) override;
    /// Solves what is still gathered.
    void Flush();
    void Reserve(const BulletBounds& b, int manifolds);

private:
    btConstraintSolver* solver = nullptr;
    btDispatcher* dispatcher = nullptr;
    const btContactSolverInfo* info = nullptr;
    btIDebugDraw* debugDraw = nullptr;
    btTypedConstraint** sorted = nullptr;
    int sortedCount = 0;
    btAlignedObjectArray<btCollisionObject*> bodies;
    btAlignedObjectArray<btPersistentManifold*> manifolds;
    btAlignedObjectArray<btTypedConstraint*> joints;
};

class ReservingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// Room in the world's own per-step arrays, the island finder's, the broadphase's pair cache and
    /// ray-test stack, the dispatcher's and the solver's, for what `b` counts. Only grows.
    void Reserve(const BulletBounds& b, ReservingDispatcher& dispatcher, ReservingSolver& solver,
                 btDbvtBroadphase& broadphase);

protected:
    /// Bullet's own constraint solving, step for step (joints sorted by island, islands batched), with
    /// the batches above: the same rows in the same order (the seeded autoplay lines are unchanged).
    void solveConstraints(btContactSolverInfo& info) override;

private:
    BulletBounds reserved;
    IslandBatches batches;
};

}  // namespace Gv
