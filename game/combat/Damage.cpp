#include "game/combat/Damage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "sdk/tools/Helpers.h"

namespace Quillfern::Gravelin {

ITakesDamage* FindDamageReceiver(const Gv::Collider& collider) {
    return collider.Object().GetComponentInParent<ITakesDamage>();
}

namespace {
struct Target {
    Gv::Handle<Gv::Component> component;  // the receiver as a component, to notice it going away
    ITakesDamage* receiver;
};

// The receiver found at or above each object asked about, sorted by object: the limbs of a ragdoll
// share their ancestors, whose components are then looked through once a sweep rather than once a
// limb. Valid only while nothing is damaged (a death may change what stands where).
class ReceiverMemo {
public:
    ITakesDamage* Find(const Gv::SceneObject& o) {
        auto at = Position(o);
        if (at != known.end() && at->first == &o) return at->second;
        ITakesDamage* r = o.GetComponent<ITakesDamage>();
        if (!r && o.Parent()) r = Find(*o.Parent());
        known.insert(Position(o), {&o, r});  // the parent's entry may have moved this one's place
        return r;
    }
    void Clear() { known.clear(); }
    void Reserve(size_t objects) { known.reserve(objects); }

private:
    using Entry = std::pair<const Gv::SceneObject*, ITakesDamage*>;
    std::vector<Entry>::iterator Position(const Gv::SceneObject& o) {
        return std::lower_bound(known.begin(), known.end(), &o,
                                [](const Entry& e, const Gv::SceneObject* key) { return e.first < key; });
    }
    std::vector<Entry> known;
};

// The lists of the sweeps of one engine, kept from sweep to sweep so that a blast allocates nothing.
// A receiver's damage may set off another explosion while one runs: each depth has its own lists.
struct SweepLists {
    struct Level {
        std::vector<Gv::Handle<Gv::Collider>> colliders, loose;
        std::vector<Target> targets;
        ReceiverMemo receivers;
    };
    std::vector<std::unique_ptr<Level>> levels;
    size_t depth = 0;
};

// Takes the lists of the next depth for one sweep and gives them back, emptied, when it ends.
class SweepScope {
public:
    explicit SweepScope(Gv::Engine& engine) : lists(engine.Service<SweepLists>()) {
        if (lists.depth == lists.levels.size()) lists.levels.push_back(std::make_unique<SweepLists::Level>());
        level = lists.levels[lists.depth++].get();
    }
    ~SweepScope() {
        level->colliders.clear();
        level->loose.clear();
        level->targets.clear();
        level->receivers.Clear();
        --lists.depth;
    }
    SweepScope(const SweepScope&) = delete;
    SweepScope& operator=(const SweepScope&) = delete;
    SweepLists::Level* operator->() const { return level; }

private:
    SweepLists& lists;
    SweepLists::Level* level;
};
}  // namespace

void Explosion::Sweep(Gv::Engine& engine, Gv::Vector3 center, float radius, float damage,
                      float impulseMultiplier, Gv::Handle<Bullet> bullet, const Gv::RaycastHit& hit,
                      const std::function<void()>& afterDamage) {
    SweepScope lists(engine);
    std::vector<Gv::Handle<Gv::Collider>>& colliders = lists->colliders;
    std::vector<Target>& targets = lists->targets;
    Gv::PhysicsWorld::Of(engine).OverlapSphere(center, radius, colliders, Gv::Layers::All);
    targets.reserve(colliders.capacity());  // at most one target per collider found
    ReceiverMemo& receivers = lists->receivers;
    // Room, once, for what the world's colliders and as many objects above them can ask for.
    receivers.Reserve(2 * colliders.capacity());

    for (const auto& c : colliders) {
        ITakesDamage* r = c ? receivers.Find(c->Object()) : nullptr;
        if (!r) continue;
        bool known = false;
        for (const Target& t : targets) known = known || t.receiver == r;
        if (!known) targets.push_back({dynamic_cast<Gv::Component*>(r), r});
    }

    for (const Target& t : targets) {
        if (!t.component) continue;
        float d = Gv::Vector3::Distance(t.receiver->GetTransform().Position(), center);
        ExplosiveDamage record;
        record.DamageAmount = std::fabs(Tools::Helpers::ToAnotherSystemValue(d, 0, radius, damage, 0));
        record.BlastForce = damage * impulseMultiplier;
        record.Position = center;
        record.Radius = radius;
        record.UpwardModifier = UpwardModifier;
        record.Bullet = bullet;
        record.Hit = hit;
        t.receiver->ApplyExplosiveDamage(record);
    }

    if (afterDamage) afterDamage();

    // Pushes come last, so a target killed above is already loose; duplicates are kept on purpose.
    auto push = [&](const Gv::Handle<Gv::Collider>& c) {
        Gv::Collider* collider = c.Get();
        Gv::Rigidbody* body = collider ? collider->AttachedRigidbody() : nullptr;
        if (body)
            body->AddExplosionForce(damage * impulseMultiplier, center, radius, UpwardModifier,
                                    Gv::ForceMode::Impulse);
    };
    for (const auto& c : colliders) push(c);
    // A living enemy stands in the world as one capsule; the limbs of those killed above came loose
    // after the first look, so the blast looks again and throws them too (nothing else new: debris a
    // target made is pushed by its maker).
    std::vector<Gv::Handle<Gv::Collider>>& loose = lists->loose;
    Gv::PhysicsWorld::Of(engine).OverlapSphere(center, radius, loose, Gv::Layers::All);
    receivers.Clear();
    for (const auto& c : loose) {
        if (!c || std::find(colliders.begin(), colliders.end(), c) != colliders.end()) continue;
        ITakesDamage* r = receivers.Find(c->Object());
        for (const Target& t : targets)
            if (r && t.receiver == r) {
                push(c);
                break;
            }
    }
    OnExploded(Blast{center, radius});
}

}  // namespace Quillfern::Gravelin
