#pragma once
// The object pool: spawns copies of a template (or any object) and keeps despawned ones, switched
// off, for reuse. Spawned objects are switched on; despawned ones switched off where they are.
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

/// Marks an object that came from the pool, and which original it copies.
class PooledObject : public Component {
    GRAVELIN_COMPONENT(PooledObject)
public:
    ObjectId original;
    /// Switched off and kept by the pool.
    bool inPool = false;
};

class ObjectPool : public System {
public:
    explicit ObjectPool(Engine& engine);
    ~ObjectPool() override;
    /// The engine's pool, made on first use.
    static ObjectPool& Of(Engine& engine);

    /// A switched-on copy of `original` at a world pose (under `parent` when given): a kept one when
    /// there is one, else a new copy. Its activation hooks have run when it returns.
    SceneObject* Spawn(const SceneObject& original, Vector3 position, Quaternion rotation,
                       SceneObject* parent = nullptr);
    /// Switches the object off and keeps it for reuse; an object not from the pool is destroyed.
    void Despawn(SceneObject* object);
    /// The same after `delay` seconds of game time (an earlier request for the object is replaced).
    void Despawn(SceneObject* object, float delay);
    /// How many switched-off copies of `original` are kept.
    size_t KeptCount(const SceneObject& original) const;
    /// Creates copies up front, their physics objects included, so later spawns allocate nothing.
    void Prewarm(const SceneObject& original, int count);

    void Run(Engine& engine) override;  // delayed despawns

private:
    struct Delayed {
        Handle<SceneObject> object;
        float remaining;
    };
    // The switched-off copies of one original, with room for every copy made so far.
    struct Kept {
        std::vector<Handle<SceneObject>> list;
        size_t copies = 0;
    };
    Engine& engine;
    std::unordered_map<ObjectId, Kept> kept;  // by original's id (templates' ids differ only by table)
    size_t copiesMade = 0;                    // of all originals
    std::vector<Delayed> delayed;
};

}  // namespace Gv
