/*
 * Applies the rules of one level by listening to the enemies' static events. Initialize must run
 * before StartGame, which gives the arsenal to the player and releases the spawners, either at
 * once or when the intro stops. Arrivals add to baseDamage, and both arrivals and deaths ask
 * CheckIfLevelIsFinished whether the spawners are done. isFailed and isFinished exclude each
 * other, and once either is set the statistics stand still.
 */
#include "game/flow/Level.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "game/combat/Bullet.h"
#include "game/combat/SoundRequests.h"
#include "game/combat/Weapon.h"
#include "game/enemies/Enemy.h"
#include "sdk/tools/Helpers.h"

namespace Quillfern::Gravelin {

namespace {
// The enemy behind an event's sender, found among the scene's enemies (arrived ones are switched
// off); null when the sender is something else. The sender is never read through unchecked.
const Enemy* EnemyOf(const Gv::Scene& scene, Gv::Sender sender) {
    if (!sender) return nullptr;
    for (Gv::SceneObject* root : scene.RootObjects())
        for (Enemy* e : root->GetComponentsInChildren<Enemy>(true))
            if (static_cast<const void*>(e) == sender) return e;
    return nullptr;
}
}  // namespace

void Level::OnActivate() {
    // These events belong to the Enemy class, not to one enemy, so OnDeactivate has to undo each
    // subscription or they would go on calling a level that is switched off.
    Enemy::OnFinished.Subscribe<&Level::Enemy_OnFinished>(this);
    Enemy::OnDie.Subscribe<&Level::Enemy_OnDie>(this);
    Enemy::OnHit.Subscribe<&Level::Enemy_OnHit>(this);
    // Remembered apart from introTimeline so that OnDeactivate unsubscribes from the very director
    // subscribed here, even if the field has changed since.
    subscribedTimeline = introTimeline;
    if (auto* t = subscribedTimeline.Get()) t->OnStopped.Subscribe<&Level::IntroTimeline_OnStopped>(this);
}

void Level::OnDeactivate() {
    Enemy::OnFinished.Unsubscribe<&Level::Enemy_OnFinished>(this);
    Enemy::OnDie.Unsubscribe<&Level::Enemy_OnDie>(this);
    Enemy::OnHit.Unsubscribe<&Level::Enemy_OnHit>(this);
    if (auto* t = subscribedTimeline.Get()) t->OnStopped.Unsubscribe<&Level::IntroTimeline_OnStopped>(this);
    subscribedTimeline.Reset();
}

void Level::Initialize() {
    // Shooting draws on this copy and leaves startingArsenal as the template set it. The
    // subscription must be on the copy, since that is what StartGame gives the player.
    currentArsenal = std::make_shared<Arsenal>(startingArsenal);
    currentArsenal->OnAmountHasChanged.Subscribe<&Level::Arsenal_OnAmountHasChanged>(this);
    PlayerManager* rig = player.Get();
    if (VCamsManager* cams = vCamsManager.Get(); cams && rig) cams->PlaceGameCompletedVCam(rig->Object());
    if (rig) rig->Initialize(gameplayCamera.Get(), vCamsManager.Get());
}

void Level::StartGame() {
    if (PlayerManager* rig = player.Get()) rig->StartGame(currentArsenal);
    Gv::PlayableDirector* intro = introTimeline.Get();
    // A missing or switched-off intro would never report that it stopped, so the spawners start at
    // once. OnIntroCompleted then comes before OnStarted.
    if (intro && intro->Object().ActiveSelf()) {
        intro->Play();  // the spawners start when it stops
    } else {
        StartSpawners();
        OnIntroCompleted.Invoke(this, Gv::EventArgs{});
    }
    OnStarted.Invoke(this, Gv::EventArgs{});
}

void Level::IntroTimeline_OnStopped(Gv::PlayableDirector*) {
    StartSpawners();
    OnIntroCompleted.Invoke(this, Gv::EventArgs{});
}

void Level::StartSpawners() {
    for (auto& s : spawners)
        if (EnemySpawner* spawner = s.Get()) spawner->Activate();
}

void Level::Enemy_OnFinished(Gv::Sender sender, const Gv::EventArgs&) {
    const Enemy* enemy = EnemyOf(GetEngine().ActiveScene(), sender);
    if (!enemy) {
        GetEngine().GetLog().Error(
            "Level '" + Object().Name() +
            "': an arrival at the base was raised by a sender that is not an enemy; ignored");
        return;
    }
    float d = enemy->Damage();
    // With 290 on the base, an enemy of 20 brings the total to 300, while the event still carries
    // the full 20.
    baseDamage = std::clamp(baseDamage + d, 0.0f, MaxBaseDamage);
    if (!OnBaseDamage.Empty()) OnBaseDamage.Invoke(this, BaseDamageEventArgs(d, baseDamage));
    if (baseDamage >= MaxBaseDamage && !isFailed && !isFinished) {
        isFailed = true;
        OnFailed.Invoke(this, Gv::EventArgs{});
    }
    // The last enemy may leave by arriving instead of dying, so completion is tested here too.
    // After a failure the call returns at once.
    CheckIfLevelIsFinished();

    // A shake still running is neither restarted nor stacked.
    Gv::SceneObject* lookAt = player ? player->CameraLookAt() : nullptr;
    if (lookAt && !shakeCameraTweener.IsActive())
        shakeCameraTweener =
            Gv::TweenManager::Of(GetEngine()).ShakePosition(lookAt, 0.3f, 0.1f, 2, 90, false, true);

    // One explosion effect on show at a time.
    if (!exposionFXInstance) {
        if (Gv::ParticleSystem* fx = enemy->FinishExposionFX()) {
            Gv::ObjectPool& pool = Gv::ObjectPool::Of(GetEngine());
            exposionFXInstance =
                pool.Spawn(fx->Object(), enemy->Object().Position(), fx->Object().Rotation());
            if (Gv::SceneObject* shown = exposionFXInstance.Get()) {
                if (auto* p = shown->GetComponent<Gv::ParticleSystem>()) p->Play();
                // The handle stays set until this delay is over, which is what keeps another
                // arrival from spawning a second effect.
                StartRoutine(Tools::Helpers::ActionAfterDelay(3, [this] {
                    Gv::ObjectPool::Of(GetEngine()).Despawn(exposionFXInstance.Get());
                    exposionFXInstance.Reset();
                }));
            }
        }
    }
    SoundRequests::Play("Explosion");
}

void Level::Enemy_OnDie(Gv::Sender sender, const Gv::EventArgs&) {
    if (Playing()) {
        ++stats.kills;
        // A killing shot is a hit too. If OnHit was raised for the same strike, CountHit drops the
        // repeat.
        CountHit(sender);
    }
    CheckIfLevelIsFinished();
}

void Level::Enemy_OnHit(Gv::Sender sender, const Gv::EventArgs&) {
    if (Playing()) CountHit(sender);
}

void Level::Arsenal_OnAmountHasChanged(Gv::Sender, const AmountHasChangedEventArgs& args) {
    if (Playing()) ++stats.shots[LevelStats::Index(args.Weapon)];
}

void Level::CountHit(Gv::Sender sender) {
    const Enemy* enemy = EnemyOf(GetEngine().ActiveScene(), sender);
    const Bullet* bullet = enemy ? enemy->LastHitBy() : nullptr;
    // A prop's blast names no projectile: it is the doing of the shot whose strike set it off.
    if (!bullet) bullet = Bullet::Striking(GetEngine());
    const Weapon* by = bullet ? bullet->GetWeapon() : nullptr;
    if (!by) return;  // no shot's doing
    // Every enemy one shot hurts is hurt in the frame it strikes.
    const int64_t frame = GetEngine().GetTime().frameCount;
    // One shot that hurts three enemies raises three events in one frame but adds one hit. The
    // frame must match as well as the bullet, so the same pointer seen in a later frame counts
    // again. The remembered pointer is only compared, not read through.
    if (frame == lastHitFrame && bullet == lastHitBullet) return;
    lastHitFrame = frame;
    lastHitBullet = bullet;
    ++stats.hits[LevelStats::Index(by->Name())];
}

void Level::CheckIfLevelIsFinished() {
    if (isFinished || isFailed) return;
    size_t done = 0;
    // An empty handle does not count as done, so a single missing spawner keeps the level from
    // completing.
    for (auto& s : spawners)
        if (EnemySpawner* spawner = s.Get(); spawner && spawner->AllEnemiesIsDie() && spawner->IsCompleted())
            ++done;
    if (done != spawners.size()) return;
    // Set before the player and the listeners are told, so a call that leads back here ends at the
    // first test.
    isFinished = true;
    if (PlayerManager* rig = player.Get()) rig->Finished();
    if (VCamsManager* cams = vCamsManager.Get(); cams && cams->GameCompletedVCam())
        cams->GameCompletedVCam()->Object().SetActive(true);
    OnCompleted.Invoke(this, Gv::EventArgs{});
}

}  // namespace Quillfern::Gravelin
