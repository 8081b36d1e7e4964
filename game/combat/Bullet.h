#pragma once
// A projectile from the pool: flies straight at constant speed from the end of its launch frame,
// sweeps its capsule ahead over the length of its last step every frame, and on a strike applies
// its effect and goes back to the pool. An unspent projectile goes back after `lifetime` seconds of
// game time. `Bullet` strikes one target; `RocketBullet` (below) explodes.
#include "engine/core/Routine.h"
#include "engine/data/Reflection.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/combat/Weapon.h"

namespace Gv {
class ObjectPool;
}

namespace Quillfern::Gravelin {

class Bullet : public Gv::Component {
    GRAVELIN_COMPONENT(Bullet)
public:
    /// Damage this projectile deals; the weapon sets it before StartMove.
    float Damage = 0;

    Weapon* GetWeapon() const { return weapon.Get(); }
    /// The launch direction given to StartMove (not normalised).
    Gv::Vector3 TargetDirection() const { return targetDirection; }

    /// Launches the projectile: keeps the weapon and the (not normalised) direction, starts the
    /// flight and plays the trail effect. The previous flight's position is reset to where the
    /// projectile stands now, so the first sweeps look at this flight only.
    void StartMove(Weapon* firedBy, Gv::Vector3 direction);
    /// The projectile whose strike `engine` is resolving now, or null: all damage done meanwhile,
    /// also by the blasts of the props the strike sets off (which name no projectile), is its doing.
    static Bullet* Striking(const Gv::Engine& engine);
    /// Stops the flight and gives the projectile back to the pool at once.
    void Kill();
    /// The strike's effect: damage to the target's receiver with a burst where it was struck, or an
    /// impact effect on scenery, and a push of the body struck.
    virtual void BulletHit(const Gv::RaycastHit& hit);

    /// Fills the pool with copies of `projectile` (a template carrying a Bullet) and of its effects,
    /// enough for one shot every `interval` seconds of game time, so that firing then instantiates
    /// nothing.
    static void Prewarm(Gv::ObjectPool& pool, const Gv::SceneObject& projectile, float interval);
    /// How many copies of something that lives `seconds` are out at once with one made every
    /// `interval` seconds.
    static int CopiesFor(float seconds, float interval);

    static void Reflect(Gv::TypeBuilder<Bullet>& t) { ReflectBullet(t); }

protected:
    /// Fills the pool with the effects of one strike every `interval` seconds.
    virtual void PrewarmEffects(Gv::ObjectPool& pool, float interval) const;
    void OnActivate() override;
    void Update() override;

    template <typename B>
    static void ReflectBullet(Gv::TypeBuilder<B>& t) {
        t.Field("originSpeed", &Bullet::originSpeed)
            .Field("lifetime", &Bullet::lifetime)
            .Field("capsuleCollider", &Bullet::capsuleCollider)
            .Field("physicImpulseMultiplier", &Bullet::physicImpulseMultiplier)
            .Field("impactPrefab", &Bullet::impactPrefab)
            .Field("trail", &Bullet::trail)
            .Field("trailParticleSystem", &Bullet::trailParticleSystem)
            .Field("targetImpactPrefab", &Bullet::targetImpactPrefab);
    }
    /// Spawns an effect template from the pool, plays it and has the pool take it back later.
    void SpawnEffect(const Gv::ParticleSystem* effect, Gv::Vector3 position, Gv::Quaternion rotation,
                     float seconds);

    float originSpeed = 20;  // world units per second
    float lifetime = 15;     // seconds of game time
    Gv::Handle<Gv::CapsuleCollider> capsuleCollider;
    float physicImpulseMultiplier = 0.1f;                // impulse per point of damage
    Gv::Handle<Gv::ParticleSystem> impactPrefab;         // template, shown where scenery is struck
    Gv::Handle<Gv::TrailRenderer> trail;                 // may be absent
    Gv::Handle<Gv::ParticleSystem> trailParticleSystem;  // may be absent
    Gv::Handle<Gv::ParticleSystem>
        targetImpactPrefab;  // template, shown where a receiver is struck; may be absent
    Gv::RoutineHandle moveCoroutine;
    Gv::Vector3 prevPosition;
    Gv::Handle<Weapon> weapon;
    Gv::Vector3 targetDirection;

private:
    Gv::Routine Co_MoveToTargetDirection();
    Gv::PhysicsWorld* world = nullptr;  // the one it sweeps through, from activation on
    // The flight routine of the next launch, made (not started) whenever the projectile is switched
    // on: a copy warmed at load holds its frame, so a new peak of projectiles in flight takes none
    // from the heap.
    Gv::Routine nextFlight;
};

/// The bazooka's rocket: a strike explodes, damaging every receiver in `damageArea` with a linear
/// fall-off and throwing the bodies there about.
class RocketBullet : public Bullet {
    GRAVELIN_COMPONENT(RocketBullet)
public:
    void BulletHit(const Gv::RaycastHit& hit) override;
    /// Explosion radius, world units.
    float DamageArea() const { return damageArea; }

    static void Reflect(Gv::TypeBuilder<RocketBullet>& t) {
        ReflectBullet(t);
        t.Field("damageArea", &RocketBullet::damageArea)
            .Field("rocketExplosionFX", &RocketBullet::rocketExplosionFX);
    }

protected:
    void PrewarmEffects(Gv::ObjectPool& pool, float interval) const override;

private:
    float damageArea = 1;                              // explosion radius, world units; must be positive
    Gv::Handle<Gv::ParticleSystem> rocketExplosionFX;  // template
};

}  // namespace Quillfern::Gravelin
