/*
 * Both kinds of damage arrive in TakeDamage, which either flashes and flinches the body or hands
 * over to Die; from then on isDie turns further hits away. Initialize must run first, since flash,
 * greying and Resurrect all work on the body parts and colours it captures. Flash and greying
 * share the colour tween slots, so old tweens are killed before new ones start. Die starts the
 * put-away routine, which ends by returning the object to the pool.
 */
#include "game/enemies/Enemy.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "game/combat/Bullet.h"
#include "game/combat/SoundRequests.h"

namespace Quillfern::Gravelin {

namespace {
constexpr float FlashSeconds = 0.1f;
constexpr float GreySeconds = 0.5f;
constexpr float LyingSeconds = 5;
constexpr float SinkingSeconds = 3;
const Gv::Color DeadGrey{90 / 255.0f, 90 / 255.0f, 90 / 255.0f, 1};
}  // namespace

Gv::Color Enemy::BodyColor() const {
    return skinnedMeshRenderer ? skinnedMeshRenderer->material.color : defaultColor;
}

void Enemy::SetBodyColor(Gv::Color c) {
    for (const BodyPart& part : bodyParts)
        if (part.bodyColored && part.renderer) part.renderer->material.color = c;
}

// Each part blends from its own colour at death, so differently coloured parts all reach the same
// grey at t = 1.
void Enemy::SetGrey(float t) {
    greyProgress = t;
    for (const BodyPart& part : bodyParts)
        if (part.renderer) part.renderer->material.color = Gv::Color::Lerp(part.greyFrom, DeadGrey, t);
}

void Enemy::OnCreate() {
    putAway = Co_PutAway();
}

void Enemy::Initialize() {
    // A repeated call must not capture again: a body caught in mid-flash or already grey would
    // pass that colour off as its own.
    if (isInitialized) return;
    health = maxHealth;
    defaultColor = BodyColor();
    // The flash colour keeps hue and brightness and loses 0.2 of saturation, so 0.7 becomes 0.5.
    float h, s, v;
    Gv::Color::RGBToHSV(defaultColor, h, s, v);
    // A body paler than 0.2 flashes fully unsaturated rather than wrapping round.
    indicateColor = Gv::Color::HSVToRGB(h, std::max(s - 0.2f, 0.0f), v);
    bodyParts.clear();
    for (Gv::MeshRenderer* r : Object().GetComponentsInChildren<Gv::MeshRenderer>(true)) {
        // Colours are compared exactly; a part even slightly off the body colour does not flash,
        // though it still turns grey at death.
        bool bodyColored = r == skinnedMeshRenderer.Get() || r->material.color == defaultColor;
        bodyParts.push_back({r, r->material.color, r->material.color, bodyColored});
    }
    if (animator) speedParameter = animator->ParameterId("Speed");
    if (flinchRoot) flinchRest = flinchRoot->LocalRotation();
    if (navMeshAgent) navMeshAgent->SetEnabled(true);
    isInitialized = true;
}

void Enemy::Resurrect() {
    isDie = false;
    // Die moved the previous routine out, so a new one is made for the next death; an enemy that
    // has not died keeps the one it has.
    if (!putAway) putAway = Co_PutAway();
    health = maxHealth;
    if (navMeshAgent) navMeshAgent->SetEnabled(true);
    if (animator) animator->SetEnabled(true);
    if (ragdoll) ragdoll->DisableRagdoll();
    SetLayers(Gv::Layers::Destructible);
    SetBodyColliders(true);
    // A greying tween still running would paint over the colours restored below.
    KillColorTweens();
    for (const BodyPart& part : bodyParts)
        if (part.renderer) part.renderer->material.color = part.ownColor;
    StopFlinch();
}

void Enemy::SetTarget(const Gv::SceneObject& target) {
    if (navMeshAgent) navMeshAgent->SetDestination(target.Position());
}

void Enemy::Update() {
    if (animator && navMeshAgent) animator->SetFloat(speedParameter, navMeshAgent->Velocity().Magnitude());
}

void Enemy::OnTriggerEnter(Gv::Collider& other) {
    if (!other.Object().CompareTag("Finish")) return;
    // Arrival bypasses Die: no ragdoll, greying, put-away routine or OnDie. The flag is set before
    // the event, so listeners already find IsDie true.
    Object().SetActive(false);
    isDie = true;
    OnFinished.Invoke(this, Gv::EventArgs{});
}

Bullet* Enemy::LastHitBy() const {
    return lastHitBy.Get();
}

void Enemy::TakeDamage(const Gravelin::Damage& hit) {
    if (isDie) return;
    lastHitBy = hit.Bullet;
    // Health stays within 0 and maxHealth: 30 left and a hit of 50 gives 0, not -20.
    health = std::clamp(health - hit.DamageAmount, 0.0f, maxHealth);
    if (health <= 0) {
        Die();
        return;
    }
    auto& tweens = Gv::TweenManager::Of(GetEngine());
    auto get = [](Enemy& e) { return e.BodyColor(); };
    auto set = [](Enemy& e, Gv::Color c) { e.SetBodyColor(c); };
    // A hit during an earlier flash starts afresh from the colour of that moment. The second tween
    // waits out the first, so the body pales for 0.1 s and is back to its default colour at 0.2 s.
    KillColorTweens();
    colorTweens[0] = tweens.To(this, get, set, indicateColor, FlashSeconds);
    colorTweens[1] = tweens.To(this, get, set, defaultColor, FlashSeconds);
    colorTweens[1].SetDelay(FlashSeconds);
    Flinch();
    SoundRequests::Play(hitSoundName);
    OnHit.Invoke(this, Gv::EventArgs{});
}

void Enemy::Flinch() {
    Gv::SceneObject* part = flinchRoot.Get();
    if (!part) return;
    // Returns the part to rest first, so quick hits restart the kick instead of adding up their
    // tilts.
    StopFlinch();
    auto& tweens = Gv::TweenManager::Of(GetEngine());
    // Tilting back about the body's own X axis leans it away from the way it runs.
    const Gv::Vector3 rest = flinchRest.EulerAngles();
    flinch = tweens.NewSequence();
    flinch.Append(tweens.LocalRotate(part, rest + Gv::Vector3{-FlinchDegrees, 0, 0}, FlinchOutSeconds))
        .Append(tweens.LocalRotate(part, rest, FlinchBackSeconds));
}

void Enemy::StopFlinch() {
    flinch.Kill();
    flinch = {};
    if (Gv::SceneObject* part = flinchRoot.Get()) part->SetLocalRotation(flinchRest);
}

void Enemy::Die() {
    isDie = true;
    // The velocity is read before the agent is switched off, because the ragdoll takes it over
    // further down.
    Gv::Vector3 running = navMeshAgent ? navMeshAgent->Velocity() : Gv::Vector3{};
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    if (animator) animator->SetEnabled(false);
    StopFlinch();
    if (ragdoll) ragdoll->EnableRagdoll(running);  // the body falls on at the speed it ran
    SetLayers(Gv::Layers::Trash);
    SetBodyColliders(false);
    KillColorTweens();
    // Taken after the flash is stopped, so a body killed in mid-flash greys from the colour it
    // shows, without a jump.
    for (BodyPart& part : bodyParts)
        if (part.renderer) part.greyFrom = part.renderer->material.color;
    greyProgress = 0;
    colorTweens[0] = Gv::TweenManager::Of(GetEngine())
                         .To(
                             this, [](Enemy& e) { return e.greyProgress; },
                             [](Enemy& e, float t) { e.SetGrey(t); }, 1.0f, GreySeconds);
    // The routine made in advance is used up here; another is made on the spot if none is waiting.
    StartRoutine(putAway ? std::move(putAway) : Co_PutAway());
    SoundRequests::Play(deathSoundName);
    OnDie.Invoke(this, Gv::EventArgs{});
}

Gv::Routine Enemy::Co_PutAway() {
    co_await Gv::WaitForSeconds{LyingSeconds};
    // The ragdoll is released before sinking, so its physics does not work against the downward
    // moves.
    if (ragdoll) ragdoll->DisableRagdoll();
    float t = 0;
    do {
        co_await Gv::NextFrame{};
        float dt = GetEngine().GetTime().deltaTime;
        t += dt;
        Object().Translate({0, -dt, 0});
    } while (t <= SinkingSeconds);
    Gv::ObjectPool::Of(GetEngine()).Despawn(&Object());
}

void Enemy::SetLayers(int layer) {
    Object().SetLayer(layer);
    for (Gv::SceneObject* child : Object().Children()) child->SetLayer(layer);
}

// Looks only at components on the root object itself, leaving colliders on child objects, such as
// limbs, as they are.
void Enemy::SetBodyColliders(bool on) {
    for (const auto& component : Object().Components())
        if (auto* c = dynamic_cast<Gv::Collider*>(component.get())) c->SetEnabled(on);
}

void Enemy::KillColorTweens() {
    for (auto& tw : colorTweens) {
        tw.Kill();
        tw = {};
    }
}

}  // namespace Quillfern::Gravelin
