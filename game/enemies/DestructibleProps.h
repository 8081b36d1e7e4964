#pragma once
// The game's side of destructible props: a damage target that feeds the destructible kit, a prop that
// explodes when the kit breaks it (blasts can chain through other props), and debris that freezes,
// sinks into the ground and goes away.
#include <string>

#include "engine/data/Reflection.h"
#include "engine/kits/Destructible.h"
#include "game/combat/Damage.h"

namespace Quillfern::Gravelin {

/// Makes a prop a damage target: strikes and blasts go to its destructible; its break plays a sound.
class DestructibleWrapper : public Gv::Component, public ITakesDamage {
    GRAVELIN_COMPONENT(DestructibleWrapper)
public:
    Gv::Handle<Gv::Destructible> destructible;
    /// Sound played when the prop breaks; empty plays none.
    std::string destroyedSoundClipName;

    static void Reflect(Gv::TypeBuilder<DestructibleWrapper>& t) {
        t.Field("destructible", &DestructibleWrapper::destructible)
            .Field("destroyedSoundClipName", &DestructibleWrapper::destroyedSoundClipName);
    }

    Gv::SceneObject& GetTransform() override { return Object(); }
    /// Takes the strike's amount from the prop's hit points.
    void ApplyDirectDamage(const Damage& damage) override;
    /// Hands amount, blast force, centre, radius and lift to the kit (not the bullet or the strike).
    void ApplyExplosiveDamage(const ExplosiveDamage& damage) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Destructible_OnDestroyed();
    Gv::Handle<Gv::Destructible> subscribed;
};

/// Blows up when its destructible breaks: the explosion sweep from its position, then "Explosion".
class ExplosiveDestructibleObject : public Gv::Component {
    GRAVELIN_COMPONENT(ExplosiveDestructibleObject)
public:
    float damageArea = 10;
    float damageAmount = 50;
    float physicImpulseMultiplier = 0.1f;
    Gv::Handle<Gv::Destructible> destructible;

    static void Reflect(Gv::TypeBuilder<ExplosiveDestructibleObject>& t) {
        t.Field("damageArea", &ExplosiveDestructibleObject::damageArea)
            .Field("damageAmount", &ExplosiveDestructibleObject::damageAmount)
            .Field("physicImpulseMultiplier", &ExplosiveDestructibleObject::physicImpulseMultiplier)
            .Field("destructible", &ExplosiveDestructibleObject::destructible);
    }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Destructible_OnDestroyed();
    Gv::Handle<Gv::Destructible> subscribed;
};

/// Removes its object `delay` seconds after it first runs: freezes every body below it, sinks 3 s at
/// 1 unit per second, then destroys it.
class HideAndDestroy : public Gv::Component {
    GRAVELIN_COMPONENT(HideAndDestroy)
public:
    float delay = 5;

    static void Reflect(Gv::TypeBuilder<HideAndDestroy>& t) { t.Field("delay", &HideAndDestroy::delay); }

protected:
    void OnFirstRun() override { StartRoutine(Co_PutAway()); }

private:
    Gv::Routine Co_PutAway();
};

}  // namespace Quillfern::Gravelin
