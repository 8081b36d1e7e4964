/*
 * Resolves catalogue entries to level templates and hands them out by index. Loading the whole
 * asset and loading one entry by name run the same root check; a template that fails it is logged
 * and its reference emptied, without an exception. The entry itself stays in the list, so indexes
 * do not shift and a caller of GetLevelByIndex still has to test Prefab.
 */
#include "game/flow/LevelsDatabase.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "game/flow/Level.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Gravelin {

namespace {
// A level template is one whose root carries the level controller.
bool IsLevelTemplate(const Gv::TemplateAsset& level) {
    return level.Root() && level.Root()->GetComponent<Level>();
}
std::string NoLevelError(const std::string& entry, const std::string& path) {
    return entry + ": template '" + path + "' has no Level at its root";
}
}  // namespace

LevelData::LevelData(int id, int sort, int /*seriesId*/, std::string prefabName,
                     Gv::AssetRef<Gv::TemplateAsset> prefab)
    : Id(id), Sort(sort), PrefabName(std::move(prefabName)), Prefab(std::move(prefab)) {}

// A three-way result, not a less-than: used directly as a std::sort predicate, -1 and 1 would both
// count as true. Comparing rather than subtracting avoids overflow at extreme values.
int LevelData::SortAsc(const LevelData& a, const LevelData& b) {
    if (a.Sort > b.Sort) return 1;
    if (a.Sort < b.Sort) return -1;
    return 0;
}

LevelDataSerializable LevelData::GetSerializable() const {
    LevelDataSerializable s;
    s.Id = Id;
    s.Sort = Sort;
    if (Prefab && Prefab->Root()) s.PrefabName = Prefab->Root()->Name();
    return s;
}

void LevelData::LoadPrefab() {
    // Cleared first, so that each early return below leaves the entry empty instead of holding its
    // previous template.
    Prefab = {};
    Gv::Engine* engine = Tools::Host::Get();
    Gv::Resources* resources = engine ? engine->Get<Gv::Resources>() : nullptr;
    if (!resources) return;
    std::string path = PrefabFolder + PrefabName;
    auto asset = resources->Load<Gv::TemplateAsset>(path);
    if (!asset) return;
    if (!IsLevelTemplate(*asset)) {
        engine->GetLog().Error(
            NoLevelError("Level entry " + std::to_string(Id) + " '" + PrefabName + "'", path));
        return;
    }
    // The path is moved only here, after the error message above has had its use of it.
    Prefab = {std::move(path), std::move(asset)};
}

Gv::Loaded<std::shared_ptr<LevelsDatabase>> LevelsDatabase::LoadAsset(Gv::Resources& resources,
                                                                      const std::string& path) {
    auto loaded = resources.LoadRecord<LevelsDatabase>(path);
    if (!loaded) return loaded;
    LevelsDatabase* db = loaded->get();
    for (size_t i = 0; i < db->levels->size(); ++i) {
        LevelData& entry = (*db->levels)[i];
        // An entry without a template is skipped without an error from this check; it may still be
        // loaded later by name.
        if (!entry.Prefab || IsLevelTemplate(*entry.Prefab.asset)) continue;
        // The message reads Prefab.path, so it has to be built before the reference is emptied.
        resources.GetLog().Error(NoLevelError(
            path + ": levels[" + std::to_string(i) + "] '" + entry.PrefabName + "'", entry.Prefab.path));
        entry.Prefab = {};
    }
    return loaded;
}

const LevelData& LevelsDatabase::GetLevelByIndex(int index) const {
    // Tested while still signed: a negative index cast to size_t would become a huge one. In an
    // empty catalogue even index 0 throws.
    if (index < 0 || index >= Count())
        throw std::out_of_range("LevelsDatabase: level index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(Count() - 1));
    return (*levels)[static_cast<size_t>(index)];
}

}  // namespace Quillfern::Gravelin
