#include "game/combat/Bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "game/combat/Damage.h"
#include "game/combat/Weapon.h"

namespace Quillfern::Gravelin {

namespace {
constexpr float ImpactSeconds = 3;        // before the pool takes an impact effect back
constexpr float TargetImpactSeconds = 1;  // the same for the burst on a struck target
constexpr float ExplosionSeconds = 5;     // the same for a rocket's explosion
constexpr int MaxPrewarmed = 128;  // per template: a tiny interval in the data must not flood the scene

struct StrikeInProgress {
    Gv::Handle<Bullet> bullet;
};

bool IsTarget(const Gv::Collider& c) {
    const Gv::SceneObject& o = c.Object();
    return o.CompareTag("Enemy") || o.CompareTag("Destructible");
}
}  // namespace

int Bullet::CopiesFor(float seconds, float interval) {
    if (!(interval > 0) || !(seconds > 0)) return 1;
    return static_cast<int>(std::min(std::ceil(seconds / interval) + 1.0f, static_cast<float>(MaxPrewarmed)));
}

void Bullet::Prewarm(Gv::ObjectPool& pool, const Gv::SceneObject& projectile, float interval) {
    const Bullet* bullet = projectile.GetComponent<Bullet>();
    if (!bullet) return;
    pool.Prewarm(projectile, CopiesFor(bullet->lifetime, interval));
    bullet->PrewarmEffects(pool, interval);
}

void Bullet::PrewarmEffects(Gv::ObjectPool& pool, float interval) const {
    if (const Gv::ParticleSystem* impact = impactPrefab.Get())
        pool.Prewarm(impact->Object(), CopiesFor(ImpactSeconds, interval));
    if (const Gv::ParticleSystem* burst = targetImpactPrefab.Get())
        pool.Prewarm(burst->Object(), CopiesFor(TargetImpactSeconds, interval));
}

void RocketBullet::PrewarmEffects(Gv::ObjectPool& pool, float interval) const {
    Bullet::PrewarmEffects(pool, interval);
    if (const Gv::ParticleSystem* blast = rocketExplosionFX.Get())
        pool.Prewarm(blast->Object(), CopiesFor(ExplosionSeconds, interval));
}

Bullet* Bullet::Striking(const Gv::Engine& engine) {
    const StrikeInProgress* strike = engine.Get<StrikeInProgress>();
    return strike ? strike->bullet.Get() : nullptr;
}

void Bullet::OnActivate() {
    world = &Gv::PhysicsWorld::Of(GetEngine());
    // The pool hands the same objects out again: no streak from the previous flight.
    if (Gv::TrailRenderer* t = trail.Get()) t->Clear();
    if (!nextFlight) nextFlight = Co_MoveToTargetDirection();
}

void Bullet::StartMove(Weapon* firedBy, Gv::Vector3 direction) {
    weapon = firedBy;
    targetDirection = direction;
    // Left alone, the first sweeps would use the displacement of the previous flight (or of the
    // world origin for a fresh copy) and could strike something behind the muzzle.
    prevPosition = Object().Position();
    if (moveCoroutine) StopRoutine(moveCoroutine);
    moveCoroutine = StartRoutine(nextFlight ? std::move(nextFlight) : Co_MoveToTargetDirection());
    if (Gv::ParticleSystem* p = trailParticleSystem.Get()) p->Play();
}

void Bullet::Kill() {
    if (moveCoroutine) {
        StopRoutine(moveCoroutine);
        moveCoroutine = {};
    }
    Gv::ObjectPool::Of(GetEngine()).Despawn(&Object());
}

Gv::Routine Bullet::Co_MoveToTargetDirection() {
    co_await Gv::EndOfFrame{};
    Gv::SceneObject& self = Object();
    self.SetParent(nullptr, true);
    self.SetRotation(Gv::Quaternion::LookRotation(targetDirection, Gv::Vector3::Up()));
    const Gv::Vector3 d = targetDirection.Normalized();
    const Gv::Time& time = GetEngine().GetTime();
    float t = 0;
    while (t < lifetime) {
        co_await Gv::NextFrame{};
        t += time.deltaTime;
        prevPosition = self.Position();
        self.SetPosition(prevPosition + d * (originSpeed * time.deltaTime));
    }
    moveCoroutine = {};
    Gv::ObjectPool::Of(GetEngine()).Despawn(&self);
}

void Bullet::Update() {
    Gv::CapsuleCollider* shape = capsuleCollider.Get();
    if (!shape) return;
    const Gv::Vector3 step = Object().Position() - prevPosition;
    const float length = step.Magnitude();
    if (!(length > 0)) return;
    // Looks ahead from where the projectile is, over the length and direction of its last step.
    Gv::RaycastHit hit;
    if (!world->SweepTest(*shape, step, length, hit)) return;
    Object().SetPosition(hit.point);
    StrikeInProgress& strike = GetEngine().Service<StrikeInProgress>();
    strike.bullet = this;
    BulletHit(hit);
    strike.bullet.Reset();
    Kill();
}

void Bullet::SpawnEffect(const Gv::ParticleSystem* effect, Gv::Vector3 position, Gv::Quaternion rotation,
                         float seconds) {
    if (!effect) return;
    auto& pool = Gv::ObjectPool::Of(GetEngine());
    Gv::SceneObject* spawned = pool.Spawn(effect->Object(), position, rotation);
    if (auto* fx = spawned->GetComponent<Gv::ParticleSystem>()) fx->Play();
    pool.Despawn(spawned, seconds);
}

void Bullet::BulletHit(const Gv::RaycastHit& hit) {
    Gv::Collider* struck = hit.collider.Get();
    if (!struck) return;
    if (IsTarget(*struck)) {
        Gravelin::Damage record;
        record.DamageAmount = Damage;
        record.Bullet = this;
        record.Hit = hit;
        // A tagged collider without a receiver still gets its push below, and no effect.
        if (ITakesDamage* receiver = FindDamageReceiver(*struck)) {
            receiver->ApplyDirectDamage(record);
            SpawnEffect(targetImpactPrefab.Get(), hit.point,
                        Gv::Quaternion::FromToRotation(Gv::Vector3::Forward(), hit.normal),
                        TargetImpactSeconds);
        }
    } else {
        SpawnEffect(impactPrefab.Get(), hit.point,
                    Gv::Quaternion::FromToRotation(Gv::Vector3::Forward(), hit.normal), ImpactSeconds);
    }
    if (Gv::Rigidbody* body = struck->AttachedRigidbody())
        body->AddImpulseAtPosition(Object().Forward() * (Damage * physicImpulseMultiplier), hit.point);
}

void RocketBullet::BulletHit(const Gv::RaycastHit& hit) {
    // No separate direct damage: the struck target takes its share of the blast like any other.
    // The effects show between the blast's damage and its push.
    Explosion::Sweep(
        GetEngine(), hit.point, damageArea, Damage, physicImpulseMultiplier, this, hit, [this, &hit] {
            const Gv::Quaternion facing = Gv::Quaternion::FromToRotation(Gv::Vector3::Forward(), hit.normal);
            Gv::Collider* struck = hit.collider.Get();
            if (struck && !IsTarget(*struck))
                SpawnEffect(impactPrefab.Get(), hit.point, facing, ImpactSeconds);
            SpawnEffect(rocketExplosionFX.Get(), hit.point, facing, ExplosionSeconds);
        });
}

}  // namespace Quillfern::Gravelin
