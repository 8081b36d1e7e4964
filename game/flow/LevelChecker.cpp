/*
 * Examines level templates and words each problem as a finding with file, object path, field and
 * message. CheckLevels gathers the files, from the catalogue or from a folder, and hands each
 * parsed one to CheckLevelTemplate, which instantiates it in an engine of its own and passes the
 * root to CheckLevelObjects. The checks called there share one Findings list and carry on after a
 * problem where they can, so one run shows several faults. MeasureDemand and Firepower supply the
 * two sides of the ammunition comparison.
 */
#include "game/flow/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/EngineTypes.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/combat/WeaponManager.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/Level.h"
#include "game/flow/LevelsDatabase.h"

namespace Quillfern::Gravelin {

namespace {

constexpr float Rad2Deg = 57.29578f;
// An enemy standing at a spawn point is aimed at this far above the ground.
constexpr float ChestHeight = 1.0f;
// How far from a spawn point or the base the navigation mesh may begin.
const Gv::Vector3 NavReach{3, 5, 3};

// Collects the findings of one template and stamps each with the file's name. It holds a plain
// pointer to the root, so it must not outlive the instantiated level.
class Findings {
public:
    Findings(std::string file, const Gv::SceneObject* root) : file(std::move(file)), root(root) {}

    void Add(const Gv::SceneObject* at, std::string field, std::string message) {
        // The path is relative to the root and stays empty for the root itself, in which case
        // FormatFinding leaves that part out.
        std::string path = at && root && at != root ? at->PathFrom(root) : "";
        list.push_back({file, std::move(path), std::move(field), std::move(message)});
    }
    // Moves the list out, so it is meant as the last call on this object.
    std::vector<LevelFinding> Take() { return std::move(list); }

private:
    std::string file;
    const Gv::SceneObject* root;
    std::vector<LevelFinding> list;
};

std::string Degrees(float d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f degrees", d);
    return text;
}

/// Heading (about up) and elevation of `direction` seen from `frame`, degrees.
Gv::Vector2 AnglesIn(Gv::Quaternion frame, Gv::Vector3 direction) {
    // Turning the direction into the frame's own axes makes straight ahead (0, 0, 1), which gives
    // 0 and 0. There (1, 0, 1) has heading 45 and elevation 0, and (0, 1, 1) has heading 0 and
    // elevation 45. Headings to the left and elevations below are negative.
    Gv::Vector3 d = Gv::Quaternion::Inverse(frame) * direction.Normalized();
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return {std::atan2(d.x, d.z) * Rad2Deg, std::atan2(d.y, flat) * Rad2Deg};
}

void CheckSpawners(const Level& level, Findings& out) {
    if (level.spawners.empty()) out.Add(&level.Object(), "Level.spawners", "the level has no spawner");
    Gv::NavMesh& nav = Gv::NavMesh::Of(level.GetEngine());
    // A failed build is reported once for the level. The loop still checks references and
    // scenarios but skips the mesh tests, which would otherwise repeat the same fault for each
    // spawner.
    const bool navBuilt = nav.Build();
    if (!navBuilt) out.Add(&level.Object(), "", "no navigation mesh can be built from the level's ground");
    for (size_t i = 0; i < level.spawners.size(); ++i) {
        const EnemySpawner* s = level.spawners[i].Get();
        if (!s) {
            out.Add(&level.Object(), "Level.spawners[" + std::to_string(i) + "]",
                    "missing spawner reference");
            continue;
        }
        const Gv::SceneObject* at = &s->Object();
        if (!s->destination) out.Add(at, "EnemySpawner.destination", "missing reference to the base");
        if (!s->spawnTransform) out.Add(at, "EnemySpawner.spawnTransform", "missing spawn point");
        if (s->spawnScenario.empty()) {
            out.Add(at, "EnemySpawner.spawnScenario", "the scenario is empty");
        } else {
            bool sends = false;
            for (size_t k = 0; k < s->spawnScenario.size(); ++k) {
                const SpawnData& entry = s->spawnScenario[k];
                // An entry without a prefab is a pause, so its count does not matter.
                if (!entry.prefab) continue;
                sends = true;
                if (entry.count < 1)
                    out.Add(at, "EnemySpawner.spawnScenario[" + std::to_string(k) + "].count",
                            "an enemy entry sends " + std::to_string(entry.count) + " enemies");
            }
            // The two findings exclude each other: a scenario made up of pauses alone is reported
            // as sending nobody, not also for ending in a pause.
            if (!sends)
                out.Add(at, "EnemySpawner.spawnScenario",
                        "no entry sends an enemy (every prefab is missing)");
            else if (!s->spawnScenario.back().prefab)
                out.Add(at, "EnemySpawner.spawnScenario",
                        "the last entry is a pause: the level cannot complete");
        }
        if (!navBuilt || !s->destination) continue;
        // Without a spawn point the spawner's own position stands in, so the path can still be
        // tested.
        const Gv::Vector3 from = s->spawnTransform ? s->spawnTransform->Position() : at->Position();
        Gv::Vector3 onMesh;
        // A path is looked for only when the start is on the mesh; otherwise the one misplaced
        // point would be reported twice.
        if (!nav.NearestPoint(from, NavReach, onMesh))
            out.Add(at, "EnemySpawner.spawnTransform", "the spawn point is off the navigation mesh");
        else if (!nav.HasPath(from, s->destination->Position(), NavReach))
            out.Add(at, "EnemySpawner.destination", "no walkable path from the spawn point to the base");
    }
}

void CheckCameras(const Level& level, Findings& out) {
    const Gv::SceneObject* at = &level.Object();
    if (!level.gameplayCamera) out.Add(at, "Level.gameplayCamera", "missing camera reference");
    if (!level.introTimeline) out.Add(at, "Level.introTimeline", "missing intro timeline");
    const VCamsManager* cams = level.vCamsManager.Get();
    // The four cameras are read through the manager, so without it there is nothing further to
    // check here.
    if (!cams) {
        out.Add(at, "Level.vCamsManager", "missing virtual cameras manager");
        return;
    }
    // Each camera is paired with its field name so that the finding points at the exact reference
    // to fill in.
    const std::pair<const char*, const Gv::VirtualCamera*> four[] = {
        {"VCamsManager.introVCam", cams->IntroVCam()},
        {"VCamsManager.defaultGameplayVCam", cams->DefaultGameplayVCam()},
        {"VCamsManager.sniperModeVCam", cams->SniperModeVCam()},
        {"VCamsManager.gameCompletedVCam", cams->GameCompletedVCam()}};
    for (const auto& [field, cam] : four)
        if (!cam) out.Add(&cams->Object(), field, "missing virtual camera");
}

void CheckAmmunition(const Level& level, Findings& out) {
    const PlayerManager* rig = level.GetPlayerManager();
    const WeaponManager* weapons = rig ? rig->GetWeaponManager() : nullptr;
    // Firepower returns 0 without the rig or a weapon, which would read as a lack of ammunition,
    // so that case gets its own finding first.
    if (!weapons || !weapons->AK47() || !weapons->Bazooka() || !weapons->K40()) {
        out.Add(&level.Object(), "", "the player rig or one of its three weapons is missing");
        return;
    }
    // By the 1.5 that the message names, enemies with 1000 health in total need 1500 damage, and
    // exactly 1500 passes. The message cuts both figures to whole numbers, so 1499.6 is shown as
    // 1499.
    const float need = AmmunitionMargin * MeasureDemand(level).health;
    const float have = Firepower(level);
    if (have < need)
        out.Add(&level.Object(), "Level.startingArsenal",
                "ammunition does " + std::to_string(static_cast<int>(have)) + " damage; the enemies need " +
                    std::to_string(static_cast<int>(need)) + " (1.5 times their health)");
}

/// Poses the rig at the four corners of its aim and checks every spawn gate lies inside the
/// headings and elevations the gameplay camera's aim then spans.
void CheckAimReach(Gv::Engine& engine, const Level& level, Findings& out) {
    PlayerManager* rig = level.GetPlayerManager();
    Gv::Camera* camera = level.gameplayCamera.Get();
    // Silent because CheckLevelObjects already reports a missing rig and CheckCameras a missing
    // camera.
    if (!rig || !camera) return;
    auto* handler = rig->Object().GetComponent<PlayerInputHandler>();
    const WeaponManager* weapons = rig->GetWeaponManager();
    if (!handler || !weapons || !weapons->AK47()) {
        out.Add(&rig->Object(), "PlayerInputHandler", "the rig cannot aim");
        return;
    }
    Gv::SceneObject& pivot = rig->Object();
    const Gv::Vector3 rest = pivot.LocalEulerAngles();
    const Gv::Vector3 aimOffset = weapons->AK47()->AimOffset();
    // Ten frames of a thirtieth of a second advance the scene by a third of a second, so that the
    // camera can follow the pivot before it is read.
    auto settle = [&engine] {
        for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 30.0f);
    };
    settle();
    // The view at rest is the common reference: the corners of the aim and the directions to the
    // gates are both expressed in this frame, which makes their angles comparable.
    const Gv::Quaternion frame = camera->Object().Rotation();
    const Gv::Vector3 eye = camera->Object().Position();

    // Starts inside out, so the first corner sets all four limits.
    Gv::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (float yaw : {handler->yawRange.x, handler->yawRange.y})
        for (float pitch : {handler->pitchRange.x, handler->pitchRange.y}) {
            // The value from yawRange turns the pivot about x and so tilts the aim, while the one
            // from pitchRange turns it about y and swings the aim sideways. That is why the
            // heading finding below names pitchRange and the elevation finding yawRange.
            pivot.SetLocalEulerAngles({rest.x + yaw, rest.y + pitch, rest.z});
            settle();
            const Gv::Vector3 c = camera->Object().Position();
            const Gv::Vector3 aim = c + camera->Object().Forward() * Weapon::AimPointDistance + aimOffset;
            // Subtracting the posed camera's position leaves only the direction of the aim, with
            // the weapon's offset included, so the camera's own movement between poses does not
            // enter the angle.
            const Gv::Vector2 a = AnglesIn(frame, aim - c);
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
            hi = {std::max(hi.x, a.x), std::max(hi.y, a.y)};
        }
    // Puts the rig back in its rest pose, so a caller gets the pivot as it was, though the scene
    // has moved on by the settling frames.
    pivot.SetLocalEulerAngles(rest);
    settle();

    for (const auto& handle : level.spawners) {
        const EnemySpawner* s = handle.Get();
        if (!s) continue;
        const Gv::Vector3 gate =
            (s->spawnTransform ? s->spawnTransform->Position() : s->Object().Position()) +
            Gv::Vector3{0, ChestHeight, 0};
        const Gv::Vector2 a = AnglesIn(frame, gate - eye);
        // Hundredths of a degree of rounding must not fail a gate that lies right on the edge of
        // the range.
        const float tolerance = 0.01f;
        // If the aim spans -30 to 30 degrees, a gate at 35.2 is reported and one at 30.005 is not.
        // A negative figure in the message means left of the view.
        if (a.x < lo.x - tolerance || a.x > hi.x + tolerance)
            out.Add(&s->Object(), "PlayerInputHandler.pitchRange",
                    "the spawn gate lies " + Degrees(a.x) +
                        " right of the view at rest; the aim turns from " + Degrees(lo.x) + " to " +
                        Degrees(hi.x));
        if (a.y < lo.y - tolerance || a.y > hi.y + tolerance)
            out.Add(&s->Object(), "PlayerInputHandler.yawRange",
                    "the spawn gate lies " + Degrees(a.y) + " above the view at rest; the aim tilts from " +
                        Degrees(lo.y) + " to " + Degrees(hi.y));
    }
}

}  // namespace

std::string FormatFinding(const LevelFinding& f) {
    std::string line = f.file;
    // Empty parts are dropped together with their separator, so a finding with only a file and a
    // message reads like a.json: malformed JSON.
    for (const std::string* part : {&f.path, &f.field, &f.message})
        if (!part->empty()) line += ": " + *part;
    return line;
}

// Adds up health and base damage over the spawners, but takes the longest time instead of a sum,
// because Level activates its spawners together. A pause of 2 followed by 5 enemies at delay 1
// gives 7 seconds for that spawner, and 100 health each adds 500.
LevelDemand MeasureDemand(const Level& level) {
    LevelDemand o;
    for (const auto& handle : level.spawners) {
        const EnemySpawner* s = handle.Get();
        if (!s) continue;
        float seconds = 0;
        for (const SpawnData& entry : s->spawnScenario) {
            const Enemy* enemy = entry.prefab.Get();
            if (!enemy) {
                seconds += entry.delay;
                continue;
            }
            // A negative count is taken as 0, so that a faulty entry cannot lower the totals;
            // CheckSpawners reports it.
            const float count = static_cast<float>(std::max(entry.count, 0));
            seconds += entry.delay * count;
            o.health += enemy->maxHealth * count;
            o.baseDamage += enemy->Damage() * count;
            const auto* agent = enemy->Object().GetComponent<Gv::NavMeshAgent>();
            const Gv::SceneObject* base = s->destination.Get();
            // The speed test avoids a division by zero. The run is measured in a straight line, so
            // a distance of 20 at speed 4 gives 5 seconds however the path winds.
            if (agent && base && agent->speed > 0) {
                float run = Gv::Vector3::Distance(s->Object().Position(), base->Position()) / agent->speed;
                o.travelSeconds = std::max(o.travelSeconds, run);
            }
        }
        o.spawnSeconds = std::max(o.spawnSeconds, seconds);
    }
    return o;
}

// Takes each round as one hit at the weapon's BulletDamage: 30 rounds of 10 and 2 of 100 make 500.
// Misses lower the real figure, and a blast that hurts several enemies can raise it.
float Firepower(const Level& level) {
    const PlayerManager* rig = level.GetPlayerManager();
    const WeaponManager* w = rig ? rig->GetWeaponManager() : nullptr;
    if (!w || !w->AK47() || !w->Bazooka() || !w->K40()) return 0;
    const Arsenal& ammo = level.startingArsenal;
    return static_cast<float>(ammo.AK47Amount()) * w->AK47()->BulletDamage +
           static_cast<float>(ammo.BazookaAmount()) * w->Bazooka()->BulletDamage +
           static_cast<float>(ammo.M40Amount()) * w->K40()->BulletDamage;
}

std::vector<LevelFinding> CheckLevelObjects(Gv::Engine& engine, Gv::SceneObject& root,
                                            const std::string& file) {
    Findings out(file, &root);
    // The other checks read through the Level, so without one this is the sole finding.
    const Level* level = root.GetComponent<Level>();
    if (!level) {
        out.Add(&root, "Level", "the template's root has no Level");
        return out.Take();
    }
    if (!level->GetPlayerManager()) out.Add(&root, "Level", "the level holds no player rig");
    CheckCameras(*level, out);
    CheckSpawners(*level, out);
    CheckAmmunition(*level, out);
    // Comes last because it runs frames and turns the rig, while the checks before it should see
    // the level as it was instantiated.
    CheckAimReach(engine, *level, out);
    return out.Take();
}

std::vector<LevelFinding> CheckLevelTemplate(const std::string& assetRoot, const std::string& file,
                                             const Gv::Json& json) {
    // The component types must be known before the template is read, since its JSON is turned into
    // them.
    RegisterGameTypes();
    Gv::Engine engine;
    engine.GetLog().SetEcho(false);
    auto& resources = engine.AddService(std::make_unique<Gv::Resources>(assetRoot, engine.GetLog()));
    // Applies the same layer setup as GameManager does before it instantiates a level.
    ApplyBattlefieldLayers(engine);

    std::vector<LevelFinding> findings;
    auto logged = [&] {
        for (const std::string& m : engine.GetLog().Messages(Gv::LogLevel::Error))
            findings.push_back({file, "", "", m});
    };
    // The loader names the file itself (appending ".json"): the finding keeps the rest of its message.
    std::string stem = file.size() > 5 && file.ends_with(".json") ? file.substr(0, file.size() - 5) : file;
    auto loaded = Gv::TemplateAsset::FromJson(&resources, stem, json);
    if (!loaded) {
        Gv::LoadFailure inside = loaded.Failure();
        // Cleared because the finding already carries the file's name, which would otherwise
        // appear twice in the printed line.
        inside.file.clear();
        findings.push_back({file, "", "", inside.Describe()});
        return findings;
    }
    std::shared_ptr<Gv::TemplateAsset> asset = *loaded;
    // Counted before instantiating, so errors logged by the load itself are passed on even when a
    // root comes out. Those logged while instantiating are added only along with them or when
    // there is no root.
    const size_t loadErrors = engine.GetLog().Messages(Gv::LogLevel::Error).size();
    Gv::SceneObject* root = Gv::Instantiate(engine, *asset->Root());
    if (loadErrors > 0 || !root) logged();
    if (!root) return findings;
    std::vector<LevelFinding> checks = CheckLevelObjects(engine, *root, file);
    findings.insert(findings.end(), checks.begin(), checks.end());
    return findings;
}

// Returns the number of findings, so 0 means nothing was found. A catalogue or folder that cannot
// be opened counts as 1.
int CheckLevels(const std::string& assetRoot, const std::string& folder, std::ostream& out) {
    std::vector<std::pair<std::string, std::string>> files;  // shown name, full path
    if (folder.empty()) {
        RegisterGameTypes();
        // This engine serves only to load the catalogue and resolve paths. It is gone before the
        // checks begin, and each template then gets a fresh one.
        Gv::Engine engine;
        engine.GetLog().SetEcho(false);
        auto& resources = engine.AddService(std::make_unique<Gv::Resources>(assetRoot, engine.GetLog()));
        auto loaded = resources.TryLoad<LevelsDatabase>("LevelsDatabase");
        if (!loaded) {
            out << loaded.Error() << "\n1 finding\n";
            return 1;
        }
        std::shared_ptr<LevelsDatabase> db = *loaded;
        for (int i = 0; i < db->Count(); ++i) {
            std::string rel = LevelData::PrefabFolder + db->GetLevelByIndex(i).PrefabName + ".json";
            files.emplace_back(rel, resources.FullPath(rel));
        }
    } else {
        // With the error code the iterator reports a folder it cannot open through ec instead of
        // throwing, and the loop then has no entries. Subfolders are not entered.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.emplace_back(entry.path().string(), entry.path().string());
        if (ec) {
            out << folder << ": " << ec.message() << "\n1 finding\n";
            return 1;
        }
        // Directory order is unspecified, so sorting keeps the report the same from run to run.
        // Catalogue files stay in level order instead.
        std::sort(files.begin(), files.end());
    }

    int count = 0;
    for (const auto& [name, path] : files) {
        std::vector<LevelFinding> findings;
        std::ifstream in(path);
        // The false turns exceptions off: malformed text comes back as a discarded value, and the
        // remaining files are still checked.
        Gv::Json json = Gv::Json::parse(in, nullptr, false);
        if (!in.good() && !in.eof())
            findings.push_back({name, "", "", "cannot be read"});
        else if (json.is_discarded())
            findings.push_back({name, "", "", "malformed JSON"});
        else
            findings = CheckLevelTemplate(assetRoot, name, json);
        for (const LevelFinding& f : findings) out << FormatFinding(f) << "\n";
        count += static_cast<int>(findings.size());
    }
    out << files.size() << (files.size() == 1 ? " level" : " levels") << " checked, " << count
        << (count == 1 ? " finding" : " findings") << "\n";
    return count;
}

}  // namespace Quillfern::Gravelin
