#pragma once
// The destructible-object kit: a prop with hit points that breaks once they are used up. Breaking
// hides the intact prop, puts a copy of its debris template in its place (pieces pushed by the blast
// that broke it, if any) and raises OnDestroyed, once.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

/// An explosion's damage as the kit takes it.
struct DestructibleExplosion {
    float DamageAmount = 0;    // hit points to remove
    float BlastForce = 0;      // explosion impulse given to the debris, N·s at the centre
    Vector3 Position;          // centre of the blast, world
    float Radius = 0;          // reach of the push, world units
    float UpwardModifier = 0;  // lift of the push
};

class Destructible : public Component {
    GRAVELIN_COMPONENT(Destructible)
public:
    /// Hit points at creation.
    float hitPoints = 100;
    /// The visible, whole prop (with its colliders); hidden when it breaks. None: this object, which
    /// is then hidden only after OnDestroyed has been raised, so its own handlers still hear it.
    Handle<SceneObject> intact;
    /// Root of the debris template put in the prop's place, or none.
    Handle<SceneObject> debris;

    static void Reflect(TypeBuilder<Destructible>& t) {
        t.Field("hitPoints", &Destructible::hitPoints)
            .Field("intact", &Destructible::intact)
            .Field("debris", &Destructible::debris);
    }

    /// Raised once, when the hit points are used up, after the debris is in place.
    Event<> OnDestroyed;

    /// Hit points left.
    float CurrentHitPoints() const { return current; }
    bool IsDestroyed() const { return destroyed; }
    /// The debris spawned on breaking (owned by the scene), or null.
    SceneObject* SpawnedDebris() const { return spawned.Get(); }

    /// Takes `amount` from the hit points; breaks the prop when none are left. Ignored once broken.
    void ApplyDamage(float amount);
    /// The same for a blast, whose values then push the debris.
    void ApplyDamage(const DestructibleExplosion& blast);

protected:
    void OnCreate() override { current = hitPoints; }

private:
    void Break(const DestructibleExplosion* blast);

    float current = 0;
    bool destroyed = false;
    Handle<SceneObject> spawned;
};

}  // namespace Gv
