#pragma once
// An enemy: runs along the navigation mesh to the base. Reaching the base's trigger (tag "Finish")
// switches it off and raises OnFinished; losing its health kills it: its ragdoll takes over, the body
// turns grey (every part of it), lies 5 s, sinks 3 s at 1 unit per second and goes back to the object
// pool, from which a spawner may take it again (Resurrect). Hits flash the body paler, kick it back
// for a moment and sound; a death has a sound of its own. A dead enemy's body capsule is switched
// off, so the corpse no longer stops aiming rays and bullets; only its ragdoll's limbs can be struck.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/combat/Damage.h"
#include "game/enemies/Ragdoll.h"

namespace Quillfern::Gravelin {

class Enemy : public Gv::Component, public ITakesDamage {
    GRAVELIN_COMPONENT(Enemy)
public:
    float maxHealth = 100;
    /// Damage done to the base on arrival.
    float damage = 20;
    /// The body part whose colour is the enemy's; every part of that same colour flashes with it.
    Gv::Handle<Gv::MeshRenderer> skinnedMeshRenderer;
    Gv::Handle<Gv::Animator> animator;
    Gv::Handle<Gv::NavMeshAgent> navMeshAgent;
    Gv::Handle<::Ragdoll> ragdoll;
    /// Template of the explosion shown where the enemy reaches the base.
    Gv::Handle<Gv::ParticleSystem> finishExposionFX;
    /// The part of the body kicked back by a hit that does not kill (none: no kick). It must be a
    /// part the animator leaves alone, so the kick adds to the running pose.
    Gv::Handle<Gv::SceneObject> flinchRoot;
    /// Named sounds of a hit that does not kill and of a death; empty plays none.
    std::string hitSoundName = "EnemyHit";
    std::string deathSoundName = "EnemyDeath";

    static void Reflect(Gv::TypeBuilder<Enemy>& t) {
        t.Field("maxHealth", &Enemy::maxHealth)
            .Field("damage", &Enemy::damage)
            .Field("skinnedMeshRenderer", &Enemy::skinnedMeshRenderer)
            .Field("animator", &Enemy::animator)
            .Field("navMeshAgent", &Enemy::navMeshAgent)
            .Field("ragdoll", &Enemy::ragdoll)
            .Field("finishExposionFX", &Enemy::finishExposionFX)
            .Field("flinchRoot", &Enemy::flinchRoot)
            .Field("hitSoundName", &Enemy::hitSoundName)
            .Field("deathSoundName", &Enemy::deathSoundName);
    }

    /// Sender: the enemy; arguments empty. Raised when an enemy reaches the base / is killed.
    static inline Gv::EventHandler<Gv::EventArgs> OnFinished;
    static inline Gv::EventHandler<Gv::EventArgs> OnDie;
    /// Sender: the enemy; arguments empty. Raised when a hit hurts a living enemy without killing it.
    static inline Gv::EventHandler<Gv::EventArgs> OnHit;

    /// Degrees the flinch root tilts back at the peak of a kick, and the kick's seconds out and back.
    static constexpr float FlinchDegrees = 14;
    static constexpr float FlinchOutSeconds = 0.05f;
    static constexpr float FlinchBackSeconds = 0.15f;

    bool IsDie() const { return isDie; }
    float Damage() const { return damage; }
    Gv::ParticleSystem* FinishExposionFX() const { return finishExposionFX.Get(); }
    float Health() const { return health; }
    Gv::Color DefaultColor() const { return defaultColor; }
    Gv::Color IndicateColor() const { return indicateColor; }
    /// The body's current colour.
    Gv::Color BodyColor() const;

    /// First call only: full health, captures the body colours, switches the agent on.
    void Initialize();
    /// Brings a dead enemy back for reuse: full health, agent and animator on, ragdoll off, layer
    /// "Destructible", its own colour at once.
    void Resurrect();
    /// Sends the agent towards the target's current world position.
    void SetTarget(const Gv::SceneObject& target);

    Gv::SceneObject& GetTransform() override { return Object(); }
    void ApplyDirectDamage(const Gravelin::Damage& hit) override { TakeDamage(hit); }
    void ApplyExplosiveDamage(const Gravelin::ExplosiveDamage& hit) override { TakeDamage(hit); }
    /// The projectile behind the last hit taken, or null (a prop's blast); read when OnHit or OnDie
    /// is raised, to tell whose shot it was.
    Bullet* LastHitBy() const;

protected:
    void OnCreate() override;
    void Update() override;
    void OnTriggerEnter(Gv::Collider& other) override;

private:
    void TakeDamage(const Gravelin::Damage& hit);
    void Die();
    Gv::Routine Co_PutAway();
    void SetBodyColor(Gv::Color c);
    /// Every part `t` of the way from its colour at death to the dead grey.
    void SetGrey(float t);
    void SetLayers(int layer);
    /// The root's own colliders: the living body's capsule.
    void SetBodyColliders(bool on);
    void KillColorTweens();
    void Flinch();
    void StopFlinch();

    bool isDie = false;
    float health = 0;
    Gv::Color defaultColor;
    Gv::Color indicateColor;
    bool isInitialized = false;
    Gv::Handle<Bullet> lastHitBy;

    struct BodyPart {
        Gv::Handle<Gv::MeshRenderer> renderer;
        Gv::Color ownColor;  // as first seen
        Gv::Color greyFrom;  // at death
        bool bodyColored;    // shares the body's colour, so it flashes
    };

    int speedParameter = -1;
    std::vector<BodyPart> bodyParts;  // every renderer of the body
    float greyProgress = 0;
    Gv::Tween colorTweens[2];
    // The put-away routine of the next death, made (not started) with the enemy and again when it comes
    // back: its frame is taken then, so deaths, many at once included, take none from the heap.
    Gv::Routine putAway;
    Gv::Sequence flinch;
    Gv::Quaternion flinchRest;  // the flinch root's local rotation at the first Initialize
};

}  // namespace Quillfern::Gravelin
