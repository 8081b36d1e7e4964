/*
 * Lends out copies of an original and takes them back, with one list of switched-off copies per
 * original id. Spawn takes from that list or instantiates, and the PooledObject mark on a copy
 * tells Despawn which list it returns to. Delayed requests wait in one shared vector until Run has
 * counted them down and passes them to the immediate Despawn.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/physics/PhysicsWorld.h"

namespace Gv {

ObjectPool::ObjectPool(Engine& e) : engine(e) {
    engine.AddSystem(SystemRank::Pool, this);
}

ObjectPool::~ObjectPool() {
    engine.RemoveSystem(SystemRank::Pool, this);
}

ObjectPool& ObjectPool::Of(Engine& e) {
    return e.Service<ObjectPool>();
}

SceneObject* ObjectPool::Spawn(const SceneObject& original, Vector3 position, Quaternion rotation,
                               SceneObject* parent) {
    Kept& k = kept[original.Id()];
    auto& list = k.list;
    while (!list.empty()) {
        SceneObject* o = list.back().Get();
        list.pop_back();
        if (!o || o->IsDestroying()) continue;  // gone with its scene
        auto* mark = o->GetComponent<PooledObject>();
        if (!mark || !mark->inPool) continue;
        // Cleared before SetActive, so a Despawn from an activation hook is not turned away as
        // already kept.
        mark->inPool = false;
        if (parent && o->Parent() != parent) o->SetParent(parent, false);
        // The pose is set after the parent and before switching on, so hooks find the copy in
        // place.
        o->SetPosition(position);
        o->SetRotation(rotation);
        o->SetActive(true);
        return o;
    }
    // A new copy: make room now, while the heap is touched anyway, for it to be kept and for a
    // delayed despawn of every copy, so despawning never allocates.
    if (++k.copies > list.capacity()) list.reserve(std::max(k.copies, 2 * list.capacity()));
    if (++copiesMade > delayed.capacity()) delayed.reserve(std::max(copiesMade, 2 * delayed.capacity()));
    SceneObject* o = Instantiate(engine, original, position, rotation, parent);
    auto* mark = o->GetComponent<PooledObject>();
    if (!mark) mark = o->AddComponent<PooledObject>();
    mark->original = original.Id();
    if (!o->ActiveSelf()) o->SetActive(true);
    return o;
}

void ObjectPool::Despawn(SceneObject* object) {
    if (!object) return;
    auto* mark = object->GetComponent<PooledObject>();
    if (!mark) {
        engine.Destroy(object);
        return;
    }
    if (mark->inPool) return;  // already kept
    // Set before switching off, so a repeated Despawn during that step returns above and cannot
    // list the object twice.
    mark->inPool = true;
    object->SetActive(false);
    kept[mark->original].list.push_back(object);
}

void ObjectPool::Despawn(SceneObject* object, float delay) {
    if (!object) return;
    // A repeated request restarts the wait: asking for 3 seconds with 0.5 left waits 3.
    for (auto& d : delayed)
        if (d.object == object) {
            d.remaining = delay;
            return;
        }
    delayed.push_back({object, delay});
}

size_t ObjectPool::KeptCount(const SceneObject& original) const {
    auto it = kept.find(original.Id());
    if (it == kept.end()) return 0;
    size_t n = 0;
    for (const auto& h : it->second.list) n += static_cast<bool>(h);
    return n;
}

void ObjectPool::Prewarm(const SceneObject& original, int count) {
    std::vector<SceneObject*> made;
    // Spawn them all before despawning any, or each Spawn would take back the copy just kept. Kept
    // copies count too: with 2 kept, a count of 5 makes 3 new ones.
    for (int i = 0; i < count; ++i) made.push_back(Spawn(original, {}, {}));
    // The copies' physics objects are built now too (a switched-off copy keeps them), so the first
    // spawn in play builds nothing.
    if (auto* physics = engine.Get<PhysicsWorld>()) physics->SyncTransforms();
    for (auto* o : made) Despawn(o);
}

void ObjectPool::Run(Engine& e) {
    float dt = e.GetTime().deltaTime;
    for (size_t i = 0; i < delayed.size();) {
        Delayed& d = delayed[i];
        d.remaining -= dt;
        if (!d.object) {
            // The last entry fills the gap and i stays, so that entry is still counted down this
            // frame.
            delayed[i] = delayed.back();
            delayed.pop_back();
            continue;
        }
        if (d.remaining <= 1e-5f) {  // same tolerance as routine waits
            SceneObject* o = d.object.Get();
            delayed[i] = delayed.back();
            delayed.pop_back();
            // Comes after the removal, since hooks run by switching off may queue more delays and
            // move the vector's storage.
            Despawn(o);
            continue;
        }
        ++i;
    }
}

}  // namespace Gv
