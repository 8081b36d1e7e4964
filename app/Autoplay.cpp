#include "Autoplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/enemies/Enemy.h"
#include "game/flow/App.h"
#include "game/flow/GameManager.h"

namespace Gv::App {

using Quillfern::Gravelin::App;
using Quillfern::Gravelin::Enemy;
using Quillfern::Gravelin::FireMode;
using Quillfern::Gravelin::GameManager;
using Quillfern::Gravelin::Level;
using Quillfern::Gravelin::WeaponManager;
using Quillfern::Gravelin::WeaponName;
using Quillfern::Gravelin::WeaponRow;
using Quillfern::Gravelin::WeaponTable;

namespace {
constexpr int ClickHoldFrames = 2;
constexpr int ResultWaitFrames = 120;  // the result screen comes a second after the end
constexpr float AimGain = 0.6f;
constexpr float MaxStep = 40;
constexpr int GiveUpFrames = 60 * 60;

GameManager* FindGameManager(Engine& e) {
    for (SceneObject* root : e.ActiveScene().RootObjects())
        if (auto* gm = root->GetComponentInChildren<GameManager>()) return gm;
    return nullptr;
}

SceneObject* FindActive(SceneObject* o, const char* name) {
    if (!o->ActiveInHierarchy()) return nullptr;
    if (o->Name() == name) return o;
    for (SceneObject* c : o->Children())
        if (SceneObject* f = FindActive(c, name)) return f;
    return nullptr;
}
}  // namespace

AutoplayBot::AutoplayBot(Engine& e, AutoplaySettings s, std::ostream& o) : engine(e), settings(s), out(o) {
    engine.AddSystem(Phase::Input, this);
    GameManager::OnLevelCompleted.Subscribe<&AutoplayBot::OnCompleted>(this);
    GameManager::OnLevelFailed.Subscribe<&AutoplayBot::OnFailed>(this);
    GameManager::OnLevelStarted.Subscribe<&AutoplayBot::OnStarted>(this);
}

AutoplayBot::~AutoplayBot() {
    engine.RemoveSystem(Phase::Input, this);
    GameManager::OnLevelCompleted.Unsubscribe<&AutoplayBot::OnCompleted>(this);
    GameManager::OnLevelFailed.Unsubscribe<&AutoplayBot::OnFailed>(this);
    GameManager::OnLevelStarted.Unsubscribe<&AutoplayBot::OnStarted>(this);
}

void AutoplayBot::RecordFrameTime(double seconds) {
    if (stage != Stage::Playing) return;
    ++timedFrames;
    frameSeconds += seconds;
    worstFrame = std::max(worstFrame, seconds);
}

void AutoplayBot::PressAt(Vector2 p) {
    engine.Service<InputQueue>().Down(p);
    pressed = true;
    dragging = false;
    pointer = pressPoint = p;
}

void AutoplayBot::MoveTo(Vector2 p) {
    const Screen& s = engine.GetScreen();
    pointer = {std::clamp(p.x, 1.0f, s.width - 1.0f), std::clamp(p.y, 1.0f, s.height - 1.0f)};
    engine.Service<InputQueue>().Move(pointer);
}

void AutoplayBot::Release() {
    if (!pressed) return;
    engine.Service<InputQueue>().Up(pointer);
    pressed = dragging = false;
}

bool AutoplayBot::Click(const char* buttonName) {
    for (SceneObject* root : engine.ActiveScene().RootObjects()) {
        SceneObject* button = FindActive(root, buttonName);
        auto* rect = button ? button->GetComponent<UI::RectTransform>() : nullptr;
        if (!rect) continue;
        Vector3 c[4];
        rect->GetWorldCorners(c);
        PressAt({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        clickFrames = 0;
        return true;
    }
    return false;
}

void AutoplayBot::Run(Engine&) {
    ++stageFrames;
    if (clickFrames >= 0 && ++clickFrames >= ClickHoldFrames) {  // a tap: press, then release
        Release();
        clickFrames = -1;
    }
    switch (stage) {
        case Stage::WaitingForMenu: {
            // The main menu's play button starts the level (OnLevelStarted then starts the bot's
            // round); a gameplay scene without menus is started directly.
            GameManager* gm = FindGameManager(engine);
            if (!gm) waitedFrames += 1, stageFrames = 0;  // count from the gameplay scene's start
            if (settings.watchOnly) return;
            if (waitedFrames + stageFrames > GiveUpFrames) {  // the level never came up: say so and stop
                out << "level " << App::CurrentLevelIndex() + 1 << ": did not start" << std::endl;
                failed = true;
                levelsPlayed = settings.levels;
                return;
            }
            if (!gm || !gm->GetLevel() || pressed || stageFrames < 30 || stageFrames % 60 != 30) return;
            if (!Click("PlayButton")) gm->StartGame();
            return;
        }
        case Stage::Playing:
            ++frames;
            gameSeconds += engine.GetTime().deltaTime;
            if (!settings.holdFire && !settings.watchOnly) Play();
            return;
        case Stage::Ended:
            if (stageFrames == ResultWaitFrames && !settings.watchOnly) {
                bool won = result > 0;
                // A won level has already moved the saved index on.
                if (!Click(won ? "ContinueButton" : "RestartButton")) App::ReloadGameScene();
            }
            if (stageFrames > ResultWaitFrames + ClickHoldFrames && !Done()) {
                stage = Stage::WaitingForMenu;
                stageFrames = 0;
                waitedFrames = 0;
            }
            return;
    }
}

void AutoplayBot::StartLevel() {
    stage = Stage::Playing;
    stageFrames = 0;
    gameSeconds = 0;
    followed = nullptr;
    reactionLeft = 0;
    watched = nullptr;
    watchLeft = 0;
    const Level* level = FindGameManager(engine)->GetLevel();
    const auto* rig = level ? level->GetPlayerManager() : nullptr;
    if (const Camera* camera = rig ? rig->GameplayCamera() : nullptr)
        unzoomedFieldOfView = camera->fieldOfView;
    wobble = {};
    botRandom.Seed(settings.seed, 1000 + static_cast<uint64_t>(levelsPlayed));
    frames = timedFrames = 0;
    frameSeconds = worstFrame = 0;
    result = 0;
    // The same seed replays the same level, however long the boot and the load took.
    if (settings.seedsLevels) engine.GetRandom().Seed(settings.seed, static_cast<uint64_t>(levelsPlayed));
}

namespace {
// A person's limits, for the person bot. Drag speed is in screen heights per second, so it scales
// with the window; the wobble starts as a share of the screen height and halves every HalfLife s.
constexpr float ReactionSeconds = 0.25f;
constexpr float FingerSpeed = 0.9f;
constexpr float WobbleStart = 0.05f;
constexpr float WobbleHalfLife = 0.18f;
constexpr float PackRadius = 4;
constexpr float NearBase = 14;  // a runner this close to the base calls for the sniper rifle
constexpr float FarBrute = 30;  // a brute this far out is worth a sniper shot
// An enemy this close to the rig draws the eye from a farther one; one already followed stays
// followed a little beyond it, so two near ones do not take turns.
constexpr float Threat = 22;
constexpr float ThreatMargin = 4;
// Game seconds a single shot is watched at most: a bullet's flight across the field.
constexpr float ShotWatchSeconds = 1.2f;

// Nothing stands between the camera and the enemy's chest: the first collider the ray meets is the
// enemy's own (or nothing, or something beyond it).
bool InSight(Engine& engine, Vector3 from, SceneObject& enemy, Vector3 chest) {
    const Vector3 way = chest - from;
    RaycastHit hit;
    if (!PhysicsWorld::Of(engine).Raycast(from, way, hit, way.Magnitude())) return true;
    Collider* collider = hit.collider.Get();
    return !collider || collider->Object().Root() == &enemy || hit.distance > way.Magnitude() - 0.5f;
}

struct Sighted {
    SceneObject* object = nullptr;
    Vector2 screen;
    float sqrAimDistance = 1e30f;
};
}  // namespace

void AutoplayBot::Play() {
    GameManager* gm = FindGameManager(engine);
    Level* level = gm ? gm->GetLevel() : nullptr;
    auto* rig = level ? level->GetPlayerManager() : nullptr;
    auto* weapons = rig ? rig->GetWeaponManager() : nullptr;
    Camera* camera = rig ? rig->GameplayCamera() : nullptr;
    if (!weapons || !camera) return;
    Quillfern::Gravelin::Weapon* active = weapons->ActiveWeapon();
    if (!active || clickFrames >= 0) return;
    const bool person = settings.bot == BotKind::Person;
    const Screen& s = engine.GetScreen();
    const float dt = engine.GetTime().unscaledDeltaTime;

    const Vector3 c = camera->Object().Position();
    const Vector3 aimWorld =
        c + camera->Object().Forward() * Quillfern::Gravelin::Weapon::AimPointDistance + active->AimOffset();
    const Vector3 aim3 = camera->WorldToScreenPoint(aimWorld);
    const Vector2 aim{aim3.x, aim3.y};

    // Whom to shoot: the enemy already followed while it stays in sight, unless another comes
    // within Threat of the rig first (the nearest of those); otherwise the one nearest the aim
    // point on screen. The person bot sees only what the camera shows; the perfect bot turns to an
    // enemy out of view only when none is in view.
    const Vector3 rigAt = rig->Object().Position();
    Sighted nearest, nearestInView, kept, threat;
    float threatDistance = Threat;
    for (SceneObject* root : engine.ActiveScene().RootObjects()) {
        auto* e = root->GetComponent<Enemy>();
        if (!e || e->IsDie() || !root->ActiveInHierarchy()) continue;
        const Vector3 chest = root->Position() + Vector3{0, 1.2f, 0};
        Vector3 p = camera->WorldToScreenPoint(chest);
        if (p.z <= 0) continue;
        const bool inView = p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
        if (person && !inView) continue;
        if (!InSight(engine, c, *root, chest)) continue;  // behind cover: a shot would hit the cover
        Sighted here{root, {p.x, p.y}, (Vector2{p.x, p.y} - aim).SqrMagnitude()};
        if (here.sqrAimDistance < nearest.sqrAimDistance) nearest = here;
        if (inView && here.sqrAimDistance < nearestInView.sqrAimDistance) nearestInView = here;
        if (root == followed) kept = here;
        const float fromRig = Vector3::Distance(root->Position(), rigAt);
        if (inView && fromRig < threatDistance) threat = here, threatDistance = fromRig;
    }
    const bool keptIsThreat =
        kept.object && Vector3::Distance(kept.object->Position(), rigAt) < Threat + ThreatMargin;
    const Sighted target = kept.object && (keptIsThreat || !threat.object) ? kept
                           : threat.object                                 ? threat
                           : nearestInView.object                          ? nearestInView
                                                                           : nearest;
    if (!target.object) {
        followed = nullptr;
        Release();
        return;
    }
    // A single shot is watched until it lands (the enemy it was fired at is hurt or dead) or
    // might have, before the next is fired.
    if (watchLeft > 0) {
        watchLeft -= engine.GetTime().deltaTime;
        const auto* watchedEnemy = watched ? watched->GetComponent<Enemy>() : nullptr;
        if (watchedEnemy && !watchedEnemy->IsDie() && watchedEnemy->Health() >= watchedHealth) return;
        watchLeft = 0;
    }
    if (target.object != followed) {  // a new enemy: react after a while, and aim off at first
        followed = target.object;
        if (person) {
            reactionLeft = ReactionSeconds;
            float angle = botRandom.Range(0.0f, 6.2831853f);
            float size = WobbleStart * static_cast<float>(s.height) * botRandom.Range(0.5f, 1.0f);
            wobble = Vector2{std::cos(angle), std::sin(angle)} * size;
        }
    }
    if (reactionLeft > 0) {
        reactionLeft -= dt;
        return;
    }
    wobble = wobble * std::exp2(-dt / WobbleHalfLife);

    const Vector3 targetWorld = target.object->Position();
    int targetPack = 0;  // living enemies within PackRadius of the target, itself included
    for (SceneObject* root : engine.ActiveScene().RootObjects()) {
        auto* e = root->GetComponent<Enemy>();
        if (e && !e->IsDie() && root->ActiveInHierarchy() &&
            Vector3::Distance(root->Position(), targetWorld) < PackRadius)
            ++targetPack;
    }
    const float distance = Vector3::Distance(targetWorld, rig->Object().Position());
    const auto* enemy = target.object->GetComponent<Enemy>();
    const bool brute = enemy->maxHealth > 150;
    // The bazooka for a pack; the sniper rifle for a far brute or a runner near the base; the rifle
    // otherwise, and whatever still has ammunition when the choice has none.
    const auto& arsenal = *level->CurrentArsenal();
    WeaponName wanted = WeaponName::Ak47;
    if (targetPack >= 3 && arsenal.BazookaAmount() > 0)
        wanted = WeaponName::Bazooka;
    else if (arsenal.M40Amount() > 0 && ((brute && distance > FarBrute) || (!brute && distance < NearBase)))
        wanted = WeaponName::M40;
    if (arsenal.GetAmountByWeapon(wanted) <= 0)
        for (const WeaponRow& row : WeaponTable)
            if (arsenal.GetAmountByWeapon(row.name) > 0) {
                wanted = row.name;
                break;
            }
    const float onTargetPixels = person ? 0.01f * static_cast<float>(s.height) : 10.0f;
    const WeaponRow* activeRow = weapons->RowOf(active);
    const bool automatic = activeRow && activeRow->fireMode == FireMode::WhileDragging;
    if (pressed && active->Name() != wanted && automatic) {
        Release();  // lift the finger to change weapons
        return;
    }
    if (!pressed && active->Name() != wanted) {
        // Switch with the weapon's card; a heads-up display without cards leaves the manager's call.
        const WeaponRow* row = WeaponManager::RowOf(wanted);
        if (!row || !Click(std::string(row->card).c_str())) weapons->SetActiveWeapon(wanted);
        return;
    }
    const Vector2 toTarget = target.screen - aim;  // the way the drag will go
    if (!pressed) {
        // The finger goes down where the drag towards the target has room on the screen (above
        // the weapon cards).
        PressAt({std::clamp(s.width * 0.5f - toTarget.x, s.width * 0.05f, s.width * 0.95f),
                 std::clamp(s.height * 0.35f - toTarget.y, s.height * 0.25f, s.height * 0.9f)});
        stageFrames = 0;
        return;
    }
    // A rifle drag that has run into the edge of the screen with the target still beyond: lift the
    // finger, to put it down again where there is room.
    const bool pinnedX = (pointer.x <= 1 && toTarget.x < -onTargetPixels) ||
                         (pointer.x >= s.width - 1 && toTarget.x > onTargetPixels);
    const bool pinnedY = (pointer.y <= 1 && toTarget.y < -onTargetPixels) ||
                         (pointer.y >= s.height - 1 && toTarget.y > onTargetPixels);
    if (automatic && dragging && (pinnedX || pinnedY)) {
        Release();
        return;
    }
    if (!dragging) {  // past the drag threshold, so the drag starts
        MoveTo(pointer + Vector2{15, 0});
        dragging = true;
        return;
    }
    Vector2 error = target.screen + wobble - aim;
    // Through the scope the view is magnified and the same drag turns it as far as without: drag
    // by the error seen through the scope shrunk back to the unmagnified view.
    const float magnification = unzoomedFieldOfView / std::max(camera->fieldOfView, 1.0f);
    Vector2 step = error * (AimGain / std::max(magnification, 1.0f));
    // The perfect bot's step is per 60th of a second: a window's longer frames take longer steps,
    // so a slow machine does not aim slower in game time.
    const float maxStep =
        person ? FingerSpeed * static_cast<float>(s.height) * dt : MaxStep * std::max(1.0f, dt * 60);
    float len = step.Magnitude();
    if (len > maxStep) step = step * (maxStep / len);
    MoveTo(pointer + step);
    // The single-shot weapons fire when the drag ends: let go once on target.
    if (!automatic && error.Magnitude() < onTargetPixels && stageFrames > 8) {
        watched = target.object;
        watchedHealth = enemy->Health();
        watchLeft = ShotWatchSeconds;
        Release();
    }
}

void AutoplayBot::EndLevel(bool won) {
    if (stage != Stage::Playing) return;
    Release();
    result = won ? 1 : -1;
    GameManager* gm = FindGameManager(engine);
    Level* level = gm ? gm->GetLevel() : nullptr;
    const Quillfern::Gravelin::LevelStats stats = level ? level->Stats() : Quillfern::Gravelin::LevelStats{};
    std::string spent, struck;
    for (const WeaponRow& row : WeaponTable) {
        std::string name(row.text);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        spent += " " + name + " " + std::to_string(stats.Shots(row.name));
        struck += " " + name + " " + std::to_string(stats.Hits(row.name));
    }
    char line[480];
    double mean = timedFrames ? frameSeconds / static_cast<double>(timedFrames) * 1000.0 : 0.0;
    std::snprintf(line, sizeof line,
                  "level %d: %s | shots%s | kills %d | base damage %.0f | hits%s | seconds %.1f | frames "
                  "%lld | frame ms "
                  "mean %.3f worst %.3f",
                  App::CurrentLevelIndex() + 1, won ? "won" : "lost", spent.c_str(), stats.kills,
                  level ? level->BaseDamage() : 0.0f, struck.c_str(), gameSeconds,
                  static_cast<long long>(frames), mean, worstFrame * 1000.0);
    out << line << std::endl;
    ++levelsPlayed;
    stage = Stage::Ended;
    stageFrames = 0;
}

void AutoplayBot::OnStarted(Sender, const EventArgs&) {
    if (stage == Stage::WaitingForMenu) StartLevel();
}
void AutoplayBot::OnCompleted(Sender, const EventArgs&) {
    EndLevel(true);
}
void AutoplayBot::OnFailed(Sender, const EventArgs&) {
    EndLevel(false);
}

}  // namespace Gv::App
