#pragma once
// Checks what a level needs to be playable and the template loader cannot see: references that
// must be set, spawners that send enemies along a walkable path to the base, ammunition with room
// for misses, spawn gates inside the rig's aim, and the four virtual cameras. Each finding names the
// file, the object's path inside the level and the field.
#include <string>
#include <vector>

#include <ostream>

#include "engine/data/Reflection.h"

namespace Gv {
class Engine;
class SceneObject;
}  // namespace Gv

namespace Quillfern::Gravelin {

class Level;

struct LevelFinding {
    std::string file;     // the level template, as given
    std::string path;     // object path inside the level ("" for the file as a whole)
    std::string field;    // Component.field, or "" when the finding is about the object
    std::string message;  // what is wrong
};

/// "file: path: field: message", leaving out the empty parts.
std::string FormatFinding(const LevelFinding& f);

/// What a level's spawners send in all, read from the enemy templates.
struct LevelDemand {
    float health = 0;         // summed over every enemy spawned
    float baseDamage = 0;     // what they do to the base if all of them arrive
    float spawnSeconds = 0;   // the longest scenario, by its delays
    float travelSeconds = 0;  // the slowest enemy's run from the farthest spawner, straight line
};
LevelDemand MeasureDemand(const Level& level);

/// The damage the starting ammunition can do, a rocket counted against one enemy only.
float Firepower(const Level& level);

/// Ammunition must cover this many times the health of everything a level sends.
constexpr float AmmunitionMargin = 1.5f;

/// The checks on a level already instantiated in `engine` (its root carries the Level). `file`
/// names it in the findings. Steps `engine` a few frames to pose the rig at its aim limits.
std::vector<LevelFinding> CheckLevelObjects(Gv::Engine& engine, Gv::SceneObject& root,
                                            const std::string& file);

/// Loads the level template `json` (read from `file`) in a fresh headless engine over the assets in
/// `assetRoot`, instantiates it and checks it; load errors are findings too.
std::vector<LevelFinding> CheckLevelTemplate(const std::string& assetRoot, const std::string& file,
                                             const Gv::Json& json);

/// Every level of the catalogue ("LevelsDatabase") under `assetRoot`, or, with `folder` set, every
/// .json file in that folder (in name order). Prints one line per finding to `out` and a summary;
/// returns the number of findings.
int CheckLevels(const std::string& assetRoot, const std::string& folder, std::ostream& out);

}  // namespace Quillfern::Gravelin
