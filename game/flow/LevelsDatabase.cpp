#include "game/flow/LevelsDatabase.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Gravelin {

LevelData::LevelData(int id, int sort, int /*seriesId*/, std::string prefabName,
                     Gv::AssetRef<Gv::TemplateAsset> prefab)
    : Id(id), Sort(sort), PrefabName(std::move(prefabName)), Prefab(std::move(prefab)) {}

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
    Prefab = {};
    Gv::Engine* engine = Tools::Host::Get();
    Gv::Resources* resources = engine ? engine->Get<Gv::Resources>() : nullptr;
    if (!resources) return;
    std::string path = PrefabFolder + PrefabName;
    if (auto asset = resources->Load<Gv::TemplateAsset>(path)) Prefab = {std::move(path), std::move(asset)};
}

const LevelData& LevelsDatabase::GetLevelByIndex(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("LevelsDatabase: level index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(Count() - 1));
    return levels[static_cast<size_t>(index)];
}

}  // namespace Quillfern::Gravelin
