#pragma once
// The one controlling component of the gameplay scene: instantiates the current level, initialises
// it, starts the music and relays the level's events as static events (sender: this manager) for the
// screens, sending start, fail and complete to analytics too. A won level advances and saves the
// level index at once, so quitting on the completed screen keeps the win. Pausing saves progress.
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "game/flow/Level.h"

namespace Quillfern::Gravelin {

class GameManager : public Gv::Component {
    GRAVELIN_COMPONENT(GameManager)
public:
    /// May point at a level placed in the scene; it is discarded at start.
    Gv::Handle<Gravelin::Level> level;

    static void Reflect(Gv::TypeBuilder<GameManager>& t) { t.Field("level", &GameManager::level); }

    static inline Gv::EventHandler<BaseDamageEventArgs> OnBaseDamage;
    static inline Gv::EventHandler<Gv::EventArgs> OnLevelStarted;
    static inline Gv::EventHandler<Gv::EventArgs> OnLevelCompleted;
    static inline Gv::EventHandler<Gv::EventArgs> OnLevelFailed;
    static inline Gv::EventHandler<Gv::EventArgs> OnIntroCompleted;

    /// The level being played.
    Gravelin::Level* GetLevel() const { return level.Get(); }
    /// The saved level index this attempt plays (App's index moves on once the level is won).
    int LevelIndex() const { return levelIndex; }
    /// Starts the level (the main menu's play button).
    void StartGame();

protected:
    void OnCreate() override;
    void OnFirstRun() override;
    void OnApplicationPause(bool paused) override;

private:
    void Level_OnBaseDamage(Gv::Sender sender, const BaseDamageEventArgs& args);
    void Level_OnStarted(Gv::Sender sender, const Gv::EventArgs& args);
    void Level_OnCompleted(Gv::Sender sender, const Gv::EventArgs& args);
    void Level_OnFailed(Gv::Sender sender, const Gv::EventArgs& args);
    void Level_OnIntroCompleted(Gv::Sender sender, const Gv::EventArgs& args);

    int levelIndex = 0;
};

}  // namespace Quillfern::Gravelin
