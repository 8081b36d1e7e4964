/*
 * Connects props to the destructible kit: damage is passed in through the wrapper, and the kit's
 * OnDestroyed event comes back as a sound or as an explosion sweep. Both listeners subscribe on
 * activation and unsubscribe on deactivation. Debris runs separately, on a timed routine that ends
 * by destroying its object.
 */
#include "game/enemies/DestructibleProps.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/SoundRequests.h"

namespace Quillfern::Gravelin {

// --- DestructibleWrapper ---

void DestructibleWrapper::OnActivate() {
    // Remembers which destructible was subscribed to, so deactivation unsubscribes from that same
    // one even if the public field has been changed meanwhile.
    subscribed = destructible;
    if (subscribed) subscribed->OnDestroyed.Subscribe<&DestructibleWrapper::Destructible_OnDestroyed>(this);
}

void DestructibleWrapper::OnDeactivate() {
    if (subscribed) subscribed->OnDestroyed.Unsubscribe<&DestructibleWrapper::Destructible_OnDestroyed>(this);
    subscribed.Reset();
}

void DestructibleWrapper::ApplyDirectDamage(const Damage& damage) {
    if (destructible) destructible->ApplyDamage(damage.DamageAmount);
}

void DestructibleWrapper::ApplyExplosiveDamage(const ExplosiveDamage& damage) {
    if (!destructible) return;
    Gv::DestructibleExplosion blast;
    blast.DamageAmount = damage.DamageAmount;
    blast.BlastForce = damage.BlastForce;
    blast.Position = damage.Position;
    blast.Radius = damage.Radius;
    blast.UpwardModifier = damage.UpwardModifier;
    destructible->ApplyDamage(blast);
}

void DestructibleWrapper::Destructible_OnDestroyed() {
    SoundRequests::Play(destroyedSoundClipName);
}

// --- ExplosiveDestructibleObject ---

void ExplosiveDestructibleObject::OnActivate() {
    subscribed = destructible;
    if (subscribed)
        subscribed->OnDestroyed.Subscribe<&ExplosiveDestructibleObject::Destructible_OnDestroyed>(this);
}

void ExplosiveDestructibleObject::OnDeactivate() {
    if (subscribed)
        subscribed->OnDestroyed.Unsubscribe<&ExplosiveDestructibleObject::Destructible_OnDestroyed>(this);
    subscribed.Reset();
}

void ExplosiveDestructibleObject::Destructible_OnDestroyed() {
    // The sweep is centred on this object's position at the moment of the break.
    Explosion::Sweep(GetEngine(), Object().Position(), damageArea, damageAmount, physicImpulseMultiplier);
    SoundRequests::Play("Explosion");
}

// --- HideAndDestroy ---

Gv::Routine HideAndDestroy::Co_PutAway() {
    co_await Gv::WaitForSeconds{delay};
    // Kinematic bodies no longer answer to gravity or contacts, so the ground cannot hold the
    // debris up while it is moved down by hand.
    for (Gv::Rigidbody* b : Object().GetComponentsInChildren<Gv::Rigidbody>(true)) b->SetKinematic(true);
    float t = 0;
    // Time is added before the test, so the sinking slightly overshoots: in steps of 0.5 s, t =
    // 3.0 still loops and the end comes at 3.5, 3.5 units down.
    do {
        co_await Gv::NextFrame{};
        float dt = GetEngine().GetTime().deltaTime;
        t += dt;
        Object().Translate({0, -dt, 0});
    } while (t <= 3);
    GetEngine().Destroy(&Object());
}

}  // namespace Quillfern::Gravelin
