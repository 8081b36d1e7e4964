// A stress level run headless: enemies running along the navmesh to the base, 16 ragdolls down at all
// times, sustained automatic fire from the player's rig and a bazooka rocket at a living enemy every
// second, with the bazooka's own damage, radius and impulse.
// Beside it, in the same run and alternating frame by frame, the floor: the same game work written
// straight against Bullet and Detour (one capsule per living enemy, parked ragdoll limbs with the
// runner's own shapes, masses and joints, ragdolls falling from the runners' running pose, lying and
// corpses sinking as long as the game's, the same number of projectile sweeps along the player's aim
// with the rifle's damage, the same rockets). Counters:
//   floor_ratio      engine tick ÷ floor tick
//   ragdolls, floor_ragdolls  simulated ragdolls per frame on each side (the workloads must match)
//   pairs, contacts, rows and their floor_ twins  broadphase pairs, contact points and joint rows
//                    solved per frame on each side
//   allocs_per_frame every allocation of the engine's frames (see support/AllocCounter.h)
//   burst_ratio      worst tick of the 30 frames from a blast that kills 20 enemies (the blast's own
//                    frame included) ÷ median tick before it
//   tick_growth, floor_growth, growth_ratio  from 100 to 200 enemies
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/data/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/DrawQueue.h"
#include "game/GameTypes.h"
#include "game/combat/Bullet.h"
#include "game/combat/Damage.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Ragdoll.h"
#include "support/AllocCounter.h"

namespace {

using namespace Gv;
using namespace Quillfern::Gravelin;
using Clock = std::chrono::steady_clock;
constexpr float Dt = 1.0f / 60.0f;
constexpr int RagdollsDown = 16;
constexpr int RocketEvery = 60;  // frames
constexpr int RefillEvery = 120;
constexpr float KillDamage = 1000;  // a shot that kills outright
constexpr float LyingSeconds = 5;   // a corpse's ragdoll, as the game keeps it
constexpr float SinkingSeconds = 3;
const Vector3 BasePosition{0, 0, 58};
const Vector3 PlayerPosition{0, 0, 60};

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The bazooka's rocket as the templates set it.
struct RocketSettings {
    float damage = 0, radius = 0, multiplier = 0;
};

btTransform ToBtTransform(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// --- the engine's frame ------------------------------------------------------------------------

struct Stress {
    Engine engine;
    std::shared_ptr<TemplateAsset> runner;
    SceneObject* base = nullptr;
    std::vector<Enemy*> enemies;
    RocketSettings rocket;
    float rifleDamage = 0;
    Vector3 aimFrom, aimAlong;  // the gameplay camera's line, which the rifle's shots follow
    size_t target;
    size_t nextRocket = 0;

    explicit Stress(int enemyCount) : target(static_cast<size_t>(enemyCount)) {
        RegisterGameTypes();
        engine.GetLog().SetEcho(false);
        engine.AddService(std::make_unique<Resources>(DefaultAssetRoot(), engine.GetLog()));
        ApplyBattlefieldLayers(engine);
        Resources& r = *engine.Get<Resources>();
        runner = r.Load<TemplateAsset>("Prefabs/Enemies/Runner");
        auto bazooka = r.Load<TemplateAsset>("Prefabs/Player/Bazooka");
        rocket.damage = bazooka->Root()->GetComponentInChildren<Weapon>(true)->BulletDamage;
        rifleDamage = r.Load<TemplateAsset>("Prefabs/Player/Ak47")
                          ->Root()
                          ->GetComponentInChildren<Weapon>(true)
                          ->BulletDamage;
        std::ifstream rocketFile(DefaultAssetRoot() + "/Prefabs/Projectiles/Rocket.json");
        const Json rocketJson = Json::parse(rocketFile);
        for (const Json& c : rocketJson["components"])
            if (c["type"] == "RocketBullet") {
                rocket.radius = c["damageArea"];
                rocket.multiplier = c["physicImpulseMultiplier"];
            }
        auto ground =
            TemplateAsset::FromJson(&r, "StressGround", Json::parse(R"({"name":"Ground","position":[0,-0.1,0],
            "components":[{"type":"NavMeshSource","area":0,"size":[60,0.2,120]},{"type":"BoxCollider","size":[60,0.2,120]}]})"));
        Instantiate(engine, *ground.Value()->Root());
        base = engine.ActiveScene().CreateObject("Base");
        base->SetPosition(BasePosition);
        auto rig = r.Load<TemplateAsset>("Prefabs/Player/PlayerRig");
        SceneObject* player = Instantiate(engine, *rig->Root(), PlayerPosition, Quaternion::Euler(0, 180, 0));
        auto* pm = player->GetComponent<PlayerManager>();
        auto arsenal = std::make_shared<Arsenal>();
        arsenal->ak47Amount = 1000000;
        pm->Initialize(pm->GameplayCamera() ? pm->GameplayCamera() : player->GetComponentInChildren<Camera>(),
                       nullptr);
        pm->StartGame(arsenal);
        Camera* camera =
            pm->GameplayCamera() ? pm->GameplayCamera() : player->GetComponentInChildren<Camera>();
        Random& random = engine.GetRandom();
        for (size_t i = 0; i < target; ++i)
            Spawn({random.Range(-25.0f, 25.0f), 0, random.Range(-55.0f, 20.0f)});
        if (WeaponManager* w = pm->GetWeaponManager()) {
            w->StartAiming();
            w->StartShot();  // automatic fire from now on
        }
        for (int i = 0; i < 30; ++i) Frame();  // navmesh built, crowd settled
        for (int i = 0; i < 16 * 20 && Corpses() < RagdollsDown; ++i) {
            KillOne();
            Frame();
        }
        // Warm up: every copy the pool will hand out made (with room for as many corpses as living
        // enemies), every Bullet array at its high-water mark.
        std::vector<Enemy*> spare;
        for (size_t i = 0; i < target; ++i) spare.push_back(Spawn({random.Range(-25.0f, 25.0f), 0, -58}));
        Frame();
        for (Enemy* e : spare) ObjectPool::Of(engine).Despawn(&e->Object());
        for (int i = 1; i <= 600; ++i) Tick(i);
        aimFrom = camera->Object().Position();
        aimAlong = camera->Object().Forward();
    }
    Enemy* Spawn(Vector3 at) {
        SceneObject* o = ObjectPool::Of(engine).Spawn(*runner->Root(), at, Quaternion::Identity());
        auto* e = o->GetComponent<Enemy>();
        e->Initialize();
        if (e->IsDie()) e->Resurrect();
        e->SetTarget(*base);
        if (std::find(enemies.begin(), enemies.end(), e) == enemies.end()) enemies.push_back(e);
        return e;
    }
    bool Living(const Enemy* e) const { return e->Object().ActiveInHierarchy() && !e->IsDie(); }
    int Corpses() const {
        int n = 0;
        for (const Enemy* e : enemies) n += e->Object().ActiveInHierarchy() && e->IsDie();
        return n;
    }
    int Ragdolls() const {
        int n = 0;
        for (const Enemy* e : enemies)
            if (auto* r = e->Object().GetComponent<Ragdoll>())
                n += e->Object().ActiveInHierarchy() && r->IsRagdollEnable;
        return n;
    }
    Enemy* NextLiving() {
        for (size_t k = 0; k < enemies.size(); ++k) {
            Enemy* e = enemies[(nextRocket + k) % enemies.size()];
            if (Living(e)) {
                nextRocket = (nextRocket + k + 1) % enemies.size();
                return e;
            }
        }
        return nullptr;
    }
    void KillOne() {
        if (Enemy* e = NextLiving()) {
            Damage kill;
            kill.DamageAmount = KillDamage;
            e->ApplyDirectDamage(kill);
        }
    }
    void Rocket(Vector3 at, float damage) {
        Explosion::Sweep(engine, at, rocket.radius, damage, rocket.multiplier);
    }
    // Enemies that died or arrived come back from the pool.
    void Refill() {
        size_t alive = 0;
        for (const Enemy* e : enemies) alive += Living(e);
        Random& random = engine.GetRandom();
        for (; alive < target; ++alive) Spawn({random.Range(-25.0f, 25.0f), 0, random.Range(-55.0f, -40.0f)});
    }
    void Frame() {
        engine.Frame(Dt);
        engine.Service<DrawQueue>().Clear();  // no renderer here
    }
    // One frame of the workload: a rocket every second at a living enemy, the crowd kept at strength,
    // a kill whenever fewer than 16 lie dead, then the engine's frame.
    void Tick(int frame) {
        if (frame % RocketEvery == 0)
            if (Enemy* e = NextLiving()) Rocket(e->Object().Position(), rocket.damage);
        if (frame % RefillEvery == 0) Refill();
        if (Corpses() < RagdollsDown) KillOne();
        Frame();
    }
    // Where the limbs of enemies running now are, relative to each enemy (Bullet's body poses, in the
    // order of the runner's rigid bodies): running poses for the floor's ragdolls to start from.
    std::vector<std::vector<btTransform>> RunningPoses(size_t count) {
        std::vector<std::vector<btTransform>> poses;
        for (Enemy* e : enemies) {
            if (poses.size() == count) break;
            if (!Living(e) || !e->navMeshAgent || e->navMeshAgent->Velocity().Magnitude() < 2) continue;
            const SceneObject& root = e->Object();
            btTransform toRoot = ToBtTransform(root.Position(), root.Rotation()).inverse();
            std::vector<btTransform>& limbs = poses.emplace_back();
            for (Rigidbody* b : root.GetComponentsInChildren<Rigidbody>(true)) {
                const SceneObject& o = b->Object();
                const Collider* collider = o.GetComponent<Collider>();
                Vector3 centre = collider ? collider->Center() : Vector3{};
                limbs.push_back(toRoot * ToBtTransform(o.TransformPoint(centre), o.Rotation()));
            }
        }
        return poses;
    }
    double LibrarySeconds() {
        return PhysicsWorld::Of(engine).Stats().bulletSeconds + NavMesh::Of(engine).Stats().crowdSeconds;
    }
    int64_t Sweeps() { return PhysicsWorld::Of(engine).Stats().sweeps; }
};

// --- the floor: the same work on Bullet and Detour alone ---------------------------------------

// Static and kinematic objects never pair; parked objects (group 0) pair with nothing.
struct FloorPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        return !(static_cast<btCollisionObject*>(a->m_clientObject)->isStaticOrKinematicObject() &&
                 static_cast<btCollisionObject*>(b->m_clientObject)->isStaticOrKinematicObject());
    }
};

// One limb of the runner as its template builds it (rest pose, template root at the origin): its
// collider's shape, its mass, and the joint to the limb above.
struct LimbShape {
    btVector3 position, centre;
    std::function<std::unique_ptr<btCollisionShape>()> make;
    float mass;
    int parent = -1;  // index of the connected limb, -1 for the hips
    btMatrix3x3 jointAxes;
    float swing1 = 0, swing2 = 0, twist = 0;  // radians
};

std::vector<LimbShape> RunnerLimbs(const TemplateAsset& runner) {
    std::vector<LimbShape> limbs;
    std::vector<const Rigidbody*> bodies;
    for (Rigidbody* b : runner.Root()->GetComponentsInChildren<Rigidbody>(true)) {
        const SceneObject& o = b->Object();
        LimbShape l;
        Vector3 p = o.Position();
        l.position = {p.x, p.y, p.z};
        l.mass = b->Mass();
        Vector3 c;
        if (auto* box = o.GetComponent<BoxCollider>()) {
            c = box->Center();
            Vector3 size = box->Size();
            btVector3 half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
            l.make = [half] { return std::make_unique<btBoxShape>(half); };
        } else if (auto* sphere = o.GetComponent<SphereCollider>()) {
            c = sphere->Center();
            float r = sphere->Radius();
            l.make = [r] { return std::make_unique<btSphereShape>(r); };
        } else if (auto* capsule = o.GetComponent<CapsuleCollider>()) {
            c = capsule->Center();
            float r = capsule->Radius(), h = std::max(0.0f, capsule->Height() - 2 * capsule->Radius());
            l.make = [r, h] { return std::make_unique<btCapsuleShape>(r, h); };
        } else {
            continue;
        }
        l.centre = {c.x, c.y, c.z};
        if (auto* joint = o.GetComponent<CharacterJoint>()) {
            const JointDef* j = &joint->Settings();
            for (size_t i = 0; i < bodies.size(); ++i)
                if (bodies[i] == j->connectedBody.Get()) l.parent = static_cast<int>(i);
            Vector3 x = j->axis.Normalized();
            Vector3 y = (j->swingAxis - x * Vector3::Dot(j->swingAxis, x)).Normalized();
            Vector3 z = Vector3::Cross(x, y);
            l.jointAxes = btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
            l.swing1 = j->swing1Limit * Deg2Rad;
            l.swing2 = j->swing2Limit * Deg2Rad;
            l.twist = std::max(std::fabs(j->lowTwistLimit), std::fabs(j->highTwistLimit)) * Deg2Rad;
        }
        limbs.push_back(std::move(l));
        bodies.push_back(b);
    }
    return limbs;
}

struct Floor {
    struct Limb {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btConeTwistConstraint> joint;
    };
    struct Foe {
        int agent = -1;
        float health = 0;
        float deadFor = -1;  // seconds since death; -1 while alive or free
        bool alive = false;
        bool lying = false;  // the ragdoll is simulated (before the corpse sinks away)
        std::unique_ptr<btRigidBody> capsule;
        std::vector<Limb> limbs;
    };
    struct Shot {
        btVector3 position, direction;
        float travelled = 0;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    FloorPairFilter filter;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(30, 0.1f, 60)};
    btRigidBody ground{0, nullptr, &groundShape};
    btCapsuleShape capsuleShape{0.3f, 1.2f};
    btCapsuleShapeZ shotShape{0.03f, 0.24f};
    btSphereShape blastShape{1};
    btCollisionObject blast;
    std::vector<LimbShape> shapes;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter navFilter;
    std::vector<Foe> foes;
    std::vector<Shot> shots;
    std::vector<btVector3> limbPoses;                    // what the game would read back each step
    std::vector<std::vector<btTransform>> runningPoses;  // limb poses a ragdoll starts from
    size_t kills = 0;
    RocketSettings rocket;
    std::mt19937 random{7};
    size_t target;
    size_t nextRocket = 0;
    float accumulator = 0;
    float shotDamage;
    float shotSpeed = 60;
    btVector3 aimFrom, aimAlong;

    Floor(Stress& s, int count)
        : rocket(s.rocket),
          target(static_cast<size_t>(count)),
          shotDamage(s.rifleDamage),
          aimFrom(s.aimFrom.x, s.aimFrom.y, s.aimFrom.z),
          aimAlong(btVector3(s.aimAlong.x, s.aimAlong.y, s.aimAlong.z).normalized()) {
        shapes = RunnerLimbs(*s.runner);
        runningPoses = s.RunningPoses(16);
        if (runningPoses.empty() || runningPoses[0].size() != shapes.size()) std::abort();  // nobody runs
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        const Vector3 g = PhysicsWorld::Of(s.engine).Gravity();
        world.setGravity(btVector3(g.x, g.y, g.z));  // the engine's: Bullet's own default is 10
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0)));
        world.addRigidBody(&ground);
        blast.setCollisionShape(&blastShape);
        dtNavMesh* mesh = NavMesh::Of(s.engine).DetourNavMesh();
        query->init(mesh, 2048);
        crowd->init(std::max(count, 128), 0.8f, mesh);
        for (int i = 0; i < 4; ++i) {
            static constexpr unsigned char Levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
            dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = Levels[i][0];
            p.adaptiveRings = Levels[i][1];
            p.adaptiveDepth = Levels[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        // As many copies as the engine's pool made, each with its capsule and parked limbs.
        foes.resize(s.enemies.size());
        for (Foe& f : foes) Make(f);
        for (size_t i = 0; i < target; ++i) Spawn(foes[i], Uniform(-25, 25), Uniform(-55, 20));
        limbPoses.reserve(foes.size() * shapes.size());
        for (int i = 0; i < 30; ++i) Frame(0);
        for (int i = 1; i <= 600; ++i) Tick(i, 3);
    }
    ~Floor() {
        for (Foe& f : foes) {
            for (Limb& l : f.limbs)
                if (l.joint) world.removeConstraint(l.joint.get());
            for (Limb& l : f.limbs) world.removeRigidBody(l.body.get());
            world.removeRigidBody(f.capsule.get());
        }
        world.removeRigidBody(&ground);
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    static void SetFlags(btRigidBody& b, int flags) {
        constexpr int Kinds = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setCollisionFlags((b.getCollisionFlags() & ~Kinds) | flags);
    }
    // Mass 0 makes a body static to Bullet; a kinematic one must not be, or Bullet leaves it out of
    // the bodies it moves when it is added (and a ragdoll made from it would never fall).
    static void Kinematic(btRigidBody& b) {
        b.setMassProps(0, btVector3(0, 0, 0));
        SetFlags(b, btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Parked: out of every pair, and static, so that no per-body pass of the step touches it.
    void Park(btRigidBody& b) {
        btBroadphaseProxy* p = b.getBroadphaseHandle();
        p->m_collisionFilterGroup = p->m_collisionFilterMask = 0;
        broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(p, &dispatcher);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        SetFlags(b, btCollisionObject::CF_STATIC_OBJECT);
        b.forceActivationState(DISABLE_SIMULATION);
    }
    void Unpark(btRigidBody& b, const btTransform& t, bool kinematic) {
        SetFlags(b, kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        btBroadphaseProxy* p = b.getBroadphaseHandle();
        p->m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        p->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
        b.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        world.updateSingleAabb(&b);
        struct Pairer : btBroadphaseAabbCallback {
            btBroadphaseProxy* self;
            btOverlappingPairCache* cache;
            bool process(const btBroadphaseProxy* other) override {
                if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
                return true;
            }
        } pairer;
        pairer.self = p;
        pairer.cache = broadphase.getOverlappingPairCache();
        broadphase.aabbTest(p->m_aabbMin, p->m_aabbMax, pairer);
    }

    // The runner's drag 1 and angular drag 2 as Bullet damping for the fixed step.
    const float damping[2] = {1 - std::pow(1.02f, -50.0f), 1 - std::pow(1.04f, -50.0f)};

    void Make(Foe& f) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsuleShape);
        f.capsule = std::make_unique<btRigidBody>(info);
        Kinematic(*f.capsule);
        world.addRigidBody(f.capsule.get());
        Park(*f.capsule);
        f.limbs.resize(shapes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            Limb& l = f.limbs[i];
            l.shape = shapes[i].make();
            btRigidBody::btRigidBodyConstructionInfo li(0, nullptr, l.shape.get());
            li.m_startWorldTransform.setOrigin(shapes[i].position + shapes[i].centre);
            l.body = std::make_unique<btRigidBody>(li);
            l.body->setDamping(damping[0], damping[1]);
            Kinematic(*l.body);
            world.addRigidBody(l.body.get());
            Park(*l.body);
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            int up = shapes[i].parent;
            if (up < 0) continue;
            btRigidBody& a = *f.limbs[i].body;
            btRigidBody& b = *f.limbs[static_cast<size_t>(up)].body;
            btTransform pivot(shapes[i].jointAxes, shapes[i].position);
            auto& joint = f.limbs[i].joint;
            joint = std::make_unique<btConeTwistConstraint>(a, b, a.getWorldTransform().inverse() * pivot,
                                                            b.getWorldTransform().inverse() * pivot);
            joint->setLimit(shapes[i].swing2, shapes[i].swing1, shapes[i].twist);
            joint->setEnabled(false);
            world.addConstraint(joint.get(), true);
        }
    }
    void Spawn(Foe& f, float x, float z) {
        float at[3] = {x, 0, z}, reach[3] = {2, 1.8f, 2}, nearest[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(at, reach, &navFilter, &ref, nearest);
        dtCrowdAgentParams p{};
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        p.maxSpeed = 5;
        p.maxAcceleration = 12;
        p.radius = 0.35f;
        p.height = 1.8f;
        p.collisionQueryRange = p.radius * 8;
        p.pathOptimizationRange = p.radius * 30;
        f.agent = crowd->addAgent(nearest, &p);
        float goal[3] = {BasePosition.x, BasePosition.y, BasePosition.z}, near[3] = {2, 4, 2}, onMesh[3];
        dtPolyRef goalRef = 0;
        query->findNearestPoly(goal, near, &navFilter, &goalRef, onMesh);
        crowd->requestMoveTarget(f.agent, goalRef, onMesh);
        f.health = 100;
        f.alive = true;
        f.deadFor = -1;
        Unpark(*f.capsule, CapsulePose(f), true);
    }
    btVector3 AgentPosition(const Foe& f) const {
        const float* p = crowd->getAgent(f.agent)->npos;
        return {p[0], p[1], p[2]};
    }
    btTransform CapsulePose(const Foe& f) const {
        return btTransform(btQuaternion::getIdentity(), AgentPosition(f) + btVector3(0, 0.9f, 0));
    }
    // The ragdoll takes over from a running pose, turned the way the agent runs, as the game's does
    // from its animation.
    void Kill(Foe& f) {
        const float* v = crowd->getAgent(f.agent)->vel;
        btVector3 running(v[0], v[1], v[2]), at = AgentPosition(f);
        btScalar heading = running.x() * running.x() + running.z() * running.z() > 1e-6f
                               ? std::atan2(running.x(), running.z())
                               : 0;
        btTransform body(btQuaternion(btVector3(0, 1, 0), heading), at);
        const std::vector<btTransform>& pose = runningPoses[kills++ % runningPoses.size()];
        crowd->removeAgent(f.agent);
        f.alive = false;
        f.deadFor = 0;
        f.lying = true;
        Park(*f.capsule);
        for (size_t i = 0; i < f.limbs.size(); ++i) {
            btRigidBody& b = *f.limbs[i].body;
            btVector3 inertia;
            f.limbs[i].shape->calculateLocalInertia(shapes[i].mass, inertia);
            b.setMassProps(shapes[i].mass, inertia);
            Unpark(b, body * pose[i], false);
            b.updateInertiaTensor();
            b.setGravity(world.getGravity());
            b.setLinearVelocity(running);
            if (f.limbs[i].joint) f.limbs[i].joint->setEnabled(true);
        }
    }
    // The ragdoll lies as long as the game's corpses do, then its limbs leave the world while it sinks.
    void StopRagdoll(Foe& f) {
        for (Limb& l : f.limbs) {
            if (l.joint) l.joint->setEnabled(false);
            Kinematic(*l.body);
            Park(*l.body);
        }
        f.lying = false;
    }
    void Damage(Foe& f, float amount) {
        if (!f.alive) return;
        f.health -= amount;
        if (f.health <= 0) Kill(f);
    }
    Foe* NextLiving() {
        for (size_t k = 0; k < foes.size(); ++k) {
            Foe& f = foes[(nextRocket + k) % foes.size()];
            if (f.alive) {
                nextRocket = (nextRocket + k + 1) % foes.size();
                return &f;
            }
        }
        return nullptr;
    }
    int Corpses() const {
        int n = 0;
        for (const Foe& f : foes) n += f.deadFor >= 0;
        return n;
    }
    int Ragdolls() const {
        int n = 0;
        for (const Foe& f : foes) n += f.lying;
        return n;
    }
    Foe* FoeOf(const btCollisionObject* o) {
        for (Foe& f : foes)
            if (f.capsule.get() == o) return &f;
        return nullptr;
    }

    // The rocket: one overlap finds the living capsules and loose limbs; damage with the fall-off,
    // then the push on the loose limbs found and on the limbs of those it killed.
    void Rocket(btVector3 centre) {
        blastShape.setUnscaledRadius(rocket.radius);
        blast.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        struct Found : btCollisionWorld::ContactResultCallback {
            std::vector<const btCollisionObject*> objects;
            bool needsCollision(btBroadphaseProxy* p) const override {
                return p->m_collisionFilterGroup != 0;
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                     const btCollisionObjectWrapper* b, int, int) override {
                if (cp.getDistance() <= 0) objects.push_back(b->getCollisionObject());
                (void)a;
                return 0;
            }
        } found;
        found.objects.reserve(256);
        world.contactTest(&blast, found);
        std::vector<Foe*> killed;
        for (const btCollisionObject* o : found.objects)
            if (Foe* f = FoeOf(o); f && f->alive) {
                float d = (AgentPosition(*f) - centre).length();
                Damage(*f, std::fabs(rocket.damage * (1 - d / rocket.radius)));
                if (!f->alive) killed.push_back(f);
            }
        // As the game pushes a body: at its point nearest the blast, with the fall-off from there,
        // away from a point below the blast.
        auto push = [&](btRigidBody& b) {
            btVector3 from = centre - btVector3(0, Explosion::UpwardModifier, 0),
                      at = NearestPoint(b, centre);
            float scale = 1 - (at - centre).length() / rocket.radius;
            if (scale < 0 || b.isStaticOrKinematicObject()) return;
            btVector3 dir = at - from;
            dir = dir.fuzzyZero() ? btVector3(0, 1, 0) : dir.normalized();
            b.applyImpulse(dir * (rocket.damage * rocket.multiplier * scale),
                           at - b.getCenterOfMassPosition());
            LimitSpeed(b);
        };
        for (const btCollisionObject* o : found.objects)
            if (auto* b = const_cast<btRigidBody*>(btRigidBody::upcast(o))) push(*b);
        for (Foe* f : killed)
            for (Limb& l : f->limbs) push(*l.body);
    }

    void Step(float dt) {
        for (Foe& f : foes)
            if (f.alive) f.capsule->setWorldTransform(CapsulePose(f));
        world.stepSimulation(dt, 0, dt);
        limbPoses.clear();
        for (Foe& f : foes)
            if (f.lying) {
                for (Limb& l : f.limbs) {
                    btRigidBody& b = *l.body;
                    if (b.isActive()) LimitSpeed(b);
                }
                for (Limb& l : f.limbs) Project(l);
                for (Limb& l : f.limbs) limbPoses.push_back(l.body->getWorldTransform().getOrigin());
            }
    }
    // The point of a limb's shape nearest `p` (a point inside is its own), as the engine's colliders
    // find it; a limb's shape is centred on its body.
    static btVector3 NearestPoint(const btRigidBody& b, const btVector3& p) {
        const btTransform& t = b.getWorldTransform();
        const btCollisionShape* shape = b.getCollisionShape();
        btVector3 local = t.invXform(p), q = local;
        auto roundOff = [&q, &local](const btVector3& core, float r) {
            btVector3 d = local - core;
            if (float len = d.length(); len > r) q = core + d * (r / len);
        };
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                for (int i = 0; i < 3; ++i) q[i] = std::clamp(local[i], -h[i], h[i]);
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                roundOff(btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* capsule = static_cast<const btCapsuleShape*>(shape);
                float half = capsule->getHalfHeight();
                roundOff(btVector3(0, std::clamp(local.y(), -half, half), 0), capsule->getRadius());
                break;
            }
            default:
                q = btVector3(0, 0, 0);
        }
        return t * q;
    }
    static void LimitSpeed(btRigidBody& b) {
        btScalar v = b.getLinearVelocity().length();
        if (v > Rigidbody::DefaultMaxSpeed)
            b.setLinearVelocity(b.getLinearVelocity() * (Rigidbody::DefaultMaxSpeed / v));
    }
    // A limb pulled off its joint by more than the ragdoll's projection distance snaps back.
    static void Project(Limb& l) {
        if (!l.joint) return;
        btTransform a = l.joint->getRigidBodyA().getWorldTransform() * l.joint->getAFrame();
        btTransform b = l.joint->getRigidBodyB().getWorldTransform() * l.joint->getBFrame();
        btVector3 gap = b.getOrigin() - a.getOrigin();
        if (gap.length() <= 0.1f) return;
        btTransform t = l.body->getWorldTransform();
        t.setOrigin(t.getOrigin() + gap);
        l.body->setWorldTransform(t);
        l.body->setInterpolationWorldTransform(t);
    }
    // The projectiles in flight: as many sweeps as the engine made in the paired frame, each shot
    // flying along the player's line of aim, as the rifle's do; a hit on a capsule is a rifle
    // bullet's damage.
    void Shots(int sweeps) {
        while (static_cast<int>(shots.size()) < sweeps) shots.push_back({aimFrom, aimAlong});
        if (static_cast<int>(shots.size()) > sweeps) shots.resize(static_cast<size_t>(sweeps));
        float step = shotSpeed * Dt;
        for (size_t i = 0; i < shots.size();) {
            Shot& s = shots[i];
            btQuaternion turn = shortestArcQuat(btVector3(0, 0, 1), s.direction);
            btTransform from(turn, s.position), to(turn, s.position + s.direction * step);
            struct Closest : btCollisionWorld::ClosestConvexResultCallback {
                Closest() : ClosestConvexResultCallback({0, 0, 0}, {0, 0, 0}) {}
                bool needsCollision(btBroadphaseProxy* p) const override {
                    return p->m_collisionFilterGroup != 0;
                }
            } hit;
            world.convexSweepTest(&shotShape, from, to, hit, 0);
            s.position += s.direction * step;
            s.travelled += step;
            if (hit.hasHit()) {
                if (Foe* f = FoeOf(hit.m_hitCollisionObject)) Damage(*f, shotDamage);
                shots[i] = shots.back();
                shots.pop_back();
            } else if (s.travelled > 300) {
                shots[i] = shots.back();
                shots.pop_back();
            } else {
                ++i;
            }
        }
    }
    void Frame(int sweeps) {
        accumulator += Dt;
        while (accumulator >= 0.02f * 0.9999f) {
            accumulator -= 0.02f;
            Step(0.02f);
        }
        crowd->update(Dt, nullptr);
        Shots(sweeps);
        for (Foe& f : foes)
            if (f.deadFor >= 0) {
                f.deadFor += Dt;
                if (f.lying && f.deadFor > LyingSeconds) StopRagdoll(f);
                if (f.deadFor > LyingSeconds + SinkingSeconds) f.deadFor = -1;
            }
    }
    void Refill() {
        size_t alive = 0;
        for (const Foe& f : foes) alive += f.alive;
        for (Foe& f : foes)
            if (alive < target && !f.alive && f.deadFor < 0) {
                Spawn(f, Uniform(-25, 25), Uniform(-55, -40));
                ++alive;
            }
    }
    void Tick(int frame, int sweeps) {
        if (frame % RocketEvery == 0)
            if (Foe* f = NextLiving()) Rocket(AgentPosition(*f));
        if (frame % RefillEvery == 0) Refill();
        if (Corpses() < RagdollsDown)
            if (Foe* f = NextLiving()) Damage(*f, KillDamage);
        Frame(sweeps);
    }
};

// What a Bullet world holds after a frame: broadphase pairs, contact points, and the rows of the
// joints being solved (more where limits are reached). Both sides should show the same picture.
struct Census {
    double pairs = 0, contacts = 0, rows = 0;
    void Add(btDiscreteDynamicsWorld& w) {
        pairs += w.getPairCache()->getNumOverlappingPairs();
        btDispatcher& d = *w.getDispatcher();
        for (int i = 0; i < d.getNumManifolds(); ++i)
            contacts += d.getManifoldByIndexInternal(i)->getNumContacts();
        for (int i = 0; i < w.getNumConstraints(); ++i)
            if (btTypedConstraint* c = w.getConstraint(i); c->isEnabled()) {
                btTypedConstraint::btConstraintInfo1 info;
                c->getInfo1(&info);
                rows += info.m_numConstraintRows;
            }
    }
};

// Engine and floor frames alternately; sums of both, and the engine's allocations.
struct Paired {
    double engine = 0, floor = 0;
    uint64_t allocs = 0;
    int frames = 0;
    int fewestRagdolls = 1 << 30;
    double ragdolls = 0, floorRagdolls = 0;  // simulated ragdolls summed over the frames
    Census census, floorCensus;
};
void RunPaired(Stress& s, Floor& f, int& frame, Paired& out) {
    ++frame;
    int64_t sweeps0 = s.Sweeps();
    uint64_t a0 = Bench::AllocationCount();
    auto t0 = Clock::now();
    s.Tick(frame);
    auto t1 = Clock::now();
    out.allocs += Bench::AllocationCount() - a0;
    int sweeps = static_cast<int>(s.Sweeps() - sweeps0);
    auto t2 = Clock::now();
    f.Tick(frame, sweeps);
    auto t3 = Clock::now();
    out.engine += Seconds(t0, t1);
    out.floor += Seconds(t2, t3);
    ++out.frames;
    out.fewestRagdolls = std::min(out.fewestRagdolls, s.Corpses());
    out.ragdolls += s.Ragdolls();
    out.floorRagdolls += f.Ragdolls();
    out.census.Add(PhysicsWorld::Of(s.engine).BulletWorld());
    out.floorCensus.Add(f.world);
}

void BM_GameplayStress(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Stress s(count);
    Floor f(s, count);
    int frame = 0;
    Paired p;
    for (auto _ : state) RunPaired(s, f, frame, p);
    double n = p.frames;
    state.counters["tick_ms"] = p.engine / n * 1000.0;
    state.counters["floor_ms"] = p.floor / n * 1000.0;
    state.counters["floor_ratio"] = p.floor > 0 ? p.engine / p.floor : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(p.allocs) / n;
    state.counters["fewest_ragdolls"] = p.fewestRagdolls;
    state.counters["ragdolls"] = p.ragdolls / n;
    state.counters["floor_ragdolls"] = p.floorRagdolls / n;
    state.counters["pairs"] = p.census.pairs / n;
    state.counters["floor_pairs"] = p.floorCensus.pairs / n;
    state.counters["contacts"] = p.census.contacts / n;
    state.counters["floor_contacts"] = p.floorCensus.contacts / n;
    state.counters["rows"] = p.census.rows / n;
    state.counters["floor_rows"] = p.floorCensus.rows / n;
}
BENCHMARK(BM_GameplayStress)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(600);

// The worst tick from a blast that kills a pack of 20 at once (the blast's frame counted), against
// the median before it. The pack was worn down by rifle fire first, so that the bazooka's own damage
// kills it. One blast's worst frame is at the mercy of the scheduler, so the blast is played in
// fifteen fresh battles: `burst_ratio` is their median, with the lowest and highest beside it (the
// median of five still moved by 0.3 from run to run).
double BurstRatio(int& killed) {
    {
        Stress s(100);
        Random& random = s.engine.GetRandom();
        std::vector<Enemy*> pack;
        for (int i = 0; i < 20; ++i)
            pack.push_back(s.Spawn({random.Range(-1.0f, 1.0f), 0, random.Range(-31.0f, -29.0f)}));
        std::vector<double> before;
        for (int i = 0; i < 60; ++i) {
            auto t0 = Clock::now();
            s.Frame();
            before.push_back(Seconds(t0, Clock::now()));
        }
        Vector3 centre;
        int standing = 0;
        for (Enemy* e : pack)
            if (s.Living(e)) {
                centre += e->Object().Position();
                ++standing;
            }
        centre = centre / static_cast<float>(std::max(standing, 1));
        for (Enemy* e : pack) {  // the rifle's earlier hits
            Damage wound;
            wound.DamageAmount = 95;
            e->ApplyDirectDamage(wound);
        }
        double worst = 0;
        for (int i = 0; i < 30; ++i) {
            auto t0 = Clock::now();
            if (i == 0) s.Rocket(centre, s.rocket.damage);
            s.Frame();
            worst = std::max(worst, Seconds(t0, Clock::now()));
        }
        killed = 0;
        for (Enemy* e : pack) killed += e->IsDie();
        std::nth_element(before.begin(), before.begin() + 30, before.end());
        return worst / before[30];
    }
}

void BM_BurstAfterBlast(benchmark::State& state) {
    constexpr int Battles = 15;
    for (auto _ : state) {
        std::vector<double> ratios;
        int fewestKilled = 20;
        for (int b = 0; b < Battles; ++b) {
            int killed = 0;
            ratios.push_back(BurstRatio(killed));
            fewestKilled = std::min(fewestKilled, killed);
        }
        std::sort(ratios.begin(), ratios.end());
        state.counters["burst_ratio"] = ratios[Battles / 2];
        state.counters["burst_ratio_lowest"] = ratios.front();
        state.counters["burst_ratio_highest"] = ratios.back();
        state.counters["killed"] = fewestKilled;
    }
}
BENCHMARK(BM_BurstAfterBlast)->Iterations(1)->Unit(benchmark::kMillisecond);

// Engine and floor ticks at 100 and 200 enemies, each pair in the same run.
void BM_GrowthFrom100To200(benchmark::State& state) {
    for (auto _ : state) {
        Paired p[2];
        for (int k = 0; k < 2; ++k) {
            int count = k == 0 ? 100 : 200;
            Stress s(count);
            Floor f(s, count);
            int frame = 0;
            for (int i = 0; i < 240; ++i) RunPaired(s, f, frame, p[k]);
        }
        double tick = p[1].engine / p[0].engine, floor = p[1].floor / p[0].floor;
        state.counters["tick_growth"] = tick;
        state.counters["floor_growth"] = floor;
        state.counters["growth_ratio"] = tick / floor;
    }
}
BENCHMARK(BM_GrowthFrom100To200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
