#pragma once
// The autoplay bot: plays levels through pointer events only — presses the menu's buttons, drags to
// bring an enemy under the aim point, lets go to fire the single-shot weapons — and prints one line
// per level. Runs as a System in the Input phase, before the pointer system reads the queue.
// The person bot plays within a person's limits: it reacts to a new enemy after a delay, drags no
// faster than a finger on a phone, aims with a wobble that settles, and shoots only at what the
// gameplay camera shows. The perfect bot sees every enemy and aims at once. Both turn to an enemy
// coming close to the base, allow for the scope's magnification, and watch a single shot land
// before firing the next.
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/combat/WeaponManager.h"

namespace Gv::App {

enum class BotKind { Person, Perfect };

struct AutoplaySettings {
    int levels = 1;
    uint64_t seed = 1;
    /// Do nothing once a level has started (the level is then lost).
    bool holdFire = false;
    BotKind bot = BotKind::Person;
    /// Touch nothing: only follow the levels and print their lines (a replay, or a recorded run the
    /// bot does not play).
    bool watchOnly = false;
    /// Seed the random numbers at each level's start from `seed` (off for a person's run).
    bool seedsLevels = true;
};

class AutoplayBot : public System {
public:
    AutoplayBot(Engine& engine, AutoplaySettings settings, std::ostream& out);
    ~AutoplayBot() override;
    /// All the levels asked for have ended.
    bool Done() const { return levelsPlayed >= settings.levels; }
    /// A level never started (its data did not load).
    bool Failed() const { return failed; }
    void Run(Engine& engine) override;
    /// Real seconds the last frame's work took (not the wait for the next frame's start), for the
    /// level line; the runs leave out the frames drawn while paused.
    void RecordFrameTime(double seconds);

private:
    enum class Stage { WaitingForMenu, Playing, Ended };
    void StartLevel();
    void Play();
    void EndLevel(bool won);
    bool Click(const char* buttonName);
    void PressAt(Vector2 p);
    void MoveTo(Vector2 p);
    void Release();
    void OnStarted(Sender, const EventArgs&);
    void OnCompleted(Sender, const EventArgs&);
    void OnFailed(Sender, const EventArgs&);

    Engine& engine;
    AutoplaySettings settings;
    std::ostream& out;
    Stage stage = Stage::WaitingForMenu;
    int levelsPlayed = 0;
    int stageFrames = 0;
    int waitedFrames = 0;  // frames without a game manager while waiting for the menu
    bool pressed = false;
    int clickFrames = -1;  // frames since a tap's press, -1 when not tapping
    bool dragging = false;
    Vector2 pointer;
    Vector2 pressPoint;
    double gameSeconds = 0;
    // The person bot's aim: the enemy it follows, the frames left before it reacts, and its wobble.
    const SceneObject* followed = nullptr;
    float reactionLeft = 0;
    Vector2 wobble;
    // The single shot being watched: the enemy it was fired at, its health then, game seconds left.
    const SceneObject* watched = nullptr;
    float watchedHealth = 0;
    float watchLeft = 0;
    /// The gameplay camera's field of view without the scope, taken at the level's start.
    float unzoomedFieldOfView = 60;
    Random botRandom;
    int64_t frames = 0;
    int64_t timedFrames = 0;  // frames with a recorded time
    double frameSeconds = 0, worstFrame = 0;
    int result = 0;  // 1 won, -1 lost
    bool failed = false;
};

}  // namespace Gv::App
