#pragma once
// The component at the root of every level template: the level's cast (player rig, spawners, cameras,
// intro timeline, starting ammunition) and its rules — spawning after the intro, base damage from
// arriving enemies, failure at 300, completion when every spawner is done and all its enemies are dead.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/camera/PlayableDirector.h"
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/combat/Arsenal.h"
#include "game/combat/PlayerManager.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/VCamsManager.h"
#include "game/flow/LevelStats.h"

namespace Quillfern::Gravelin {

struct BaseDamageEventArgs : Gv::EventArgs {
    BaseDamageEventArgs(float damage, float totalDamage) : Damage(damage), TotalDamage(totalDamage) {}
    /// Damage of the enemy that has just reached the base.
    float Damage;
    /// The base damage after adding it (0..300).
    float TotalDamage;
};

class Level : public Gv::Component {
    GRAVELIN_COMPONENT(Level)
public:
    static constexpr float MaxBaseDamage = 300;

    // Set in the level template.
    Gv::Handle<PlayerManager> player;
    Gv::Handle<Gv::PlayableDirector> introTimeline;
    std::vector<Gv::Handle<EnemySpawner>> spawners;
    Arsenal startingArsenal;
    Gv::Handle<Gv::Camera> gameplayCamera;
    Gv::Handle<VCamsManager> vCamsManager;

    static void Reflect(Gv::TypeBuilder<Level>& t) {
        t.Field("player", &Level::player)
            .Field("introTimeline", &Level::introTimeline)
            .Field("spawners", &Level::spawners)
            .Field("startingArsenal", &Level::startingArsenal)
            .Field("gameplayCamera", &Level::gameplayCamera)
            .Field("vCamsManager", &Level::vCamsManager);
    }

    /// Sender is always this level.
    Gv::EventHandler<BaseDamageEventArgs> OnBaseDamage;
    Gv::EventHandler<Gv::EventArgs> OnStarted, OnCompleted, OnFailed, OnIntroCompleted;

    float BaseDamage() const { return baseDamage; }
    PlayerManager* GetPlayerManager() const { return player.Get(); }
    /// This attempt's ammunition (a copy of the starting arsenal), shown by the heads-up display.
    const std::shared_ptr<Arsenal>& CurrentArsenal() const { return currentArsenal; }
    bool IsFailed() const { return isFailed; }
    bool IsFinished() const { return isFinished; }
    /// Kills, shots and hits of this attempt, up to its end.
    const LevelStats& Stats() const { return stats; }

    /// Called once by the game manager right after instantiating the template.
    void Initialize();
    /// Called once when the player presses play.
    void StartGame();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Enemy_OnFinished(Gv::Sender sender, const Gv::EventArgs& args);
    void Enemy_OnDie(Gv::Sender sender, const Gv::EventArgs& args);
    void Enemy_OnHit(Gv::Sender sender, const Gv::EventArgs& args);
    void Arsenal_OnAmountHasChanged(Gv::Sender sender, const AmountHasChangedEventArgs& args);
    /// Counts the hit on the enemy `sender` for the weapon whose shot it was, once per shot.
    void CountHit(Gv::Sender sender);
    bool Playing() const { return !isFailed && !isFinished; }
    void IntroTimeline_OnStopped(Gv::PlayableDirector* director);
    void StartSpawners();
    void CheckIfLevelIsFinished();

    bool isFailed = false;
    bool isFinished = false;
    float baseDamage = 0;
    std::shared_ptr<Arsenal> currentArsenal = std::make_shared<Arsenal>();
    Gv::Tween shakeCameraTweener;
    Gv::Handle<Gv::SceneObject> exposionFXInstance;
    Gv::Handle<Gv::PlayableDirector> subscribedTimeline;
    LevelStats stats;
    int64_t lastHitFrame = -1;
    const Bullet* lastHitBullet = nullptr;
};

}  // namespace Quillfern::Gravelin
