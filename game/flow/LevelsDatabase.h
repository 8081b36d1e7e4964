#pragma once
// The level catalogue: the data asset "LevelsDatabase", an ordered list of level templates played in
// list order, and its plain-data form without template references.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/data/Template.h"

namespace Quillfern::Gravelin {

/// A catalogue entry in plain data.
struct LevelDataSerializable {
    GRAVELIN_RECORD(LevelDataSerializable)
    int Id = 0;
    int Sort = 0;
    int SeriesId = 0;
    std::string PrefabName;

    static void Reflect(Gv::TypeBuilder<LevelDataSerializable>& t) {
        t.Field("Id", &LevelDataSerializable::Id)
            .Field("Sort", &LevelDataSerializable::Sort)
            .Field("SeriesId", &LevelDataSerializable::SeriesId)
            .Field("PrefabName", &LevelDataSerializable::PrefabName);
    }
};

/// The catalogue in plain data.
struct LevelDatabaseSerializable {
    GRAVELIN_RECORD(LevelDatabaseSerializable)
    std::vector<LevelDataSerializable> Levels;

    static void Reflect(Gv::TypeBuilder<LevelDatabaseSerializable>& t) {
        t.Field("Levels", &LevelDatabaseSerializable::Levels);
    }
};

/// One level: its identifiers and the template the game instantiates.
struct LevelData {
    GRAVELIN_RECORD(LevelData)
    /// The resource folder of level templates; a name is appended with no separator.
    static constexpr const char* PrefabFolder = "Prefabs/Levels/";

    int Id = 0;
    int Sort = 0;
    /// Name of the level template under PrefabFolder.
    std::string PrefabName;
    /// The level template (its root carries the level controller); empty when not loaded.
    Gv::AssetRef<Gv::TemplateAsset> Prefab;

    LevelData() = default;
    /// `seriesId` is accepted and not kept: an entry has no series.
    LevelData(int id, int sort, int seriesId, std::string prefabName, Gv::AssetRef<Gv::TemplateAsset> prefab);

    /// 1 when a.Sort > b.Sort, -1 when smaller, 0 when equal.
    static int SortAsc(const LevelData& a, const LevelData& b);
    /// Plain data: Id, Sort, the referenced template's object name (not PrefabName), SeriesId 0.
    LevelDataSerializable GetSerializable() const;
    /// Loads PrefabFolder + PrefabName as a level template through the engine's resource loader; a
    /// name with no such resource, or a template without a Level at its root, leaves Prefab empty
    /// (with an error in the log naming the entry and the path).
    void LoadPrefab();

    static void Reflect(Gv::TypeBuilder<LevelData>& t) {
        t.Field("Id", &LevelData::Id)
            .Field("Sort", &LevelData::Sort)
            .Field("PrefabName", &LevelData::PrefabName)
            .Field("Prefab", &LevelData::Prefab);
    }
};

/// The catalogue's list, shared with whoever handed it over.
using LevelList = std::shared_ptr<std::vector<LevelData>>;

}  // namespace Quillfern::Gravelin

namespace Gv {
/// The shared list reads and writes as a plain list; a copy shares it.
template <>
struct FieldCodec<Quillfern::Gravelin::LevelList> {
    using List = std::vector<Quillfern::Gravelin::LevelData>;
    static void Read(const Json& v, Quillfern::Gravelin::LevelList& out, ReadContext& ctx,
                     const std::string& f) {
        out = std::make_shared<List>();
        FieldCodec<List>::Read(v, *out, ctx, f);
    }
    static Json Write(const Quillfern::Gravelin::LevelList& list) {
        return list ? FieldCodec<List>::Write(*list) : Json::array();
    }
    static void Copy(const Quillfern::Gravelin::LevelList& s, Quillfern::Gravelin::LevelList& d,
                     const CopyContext&) {
        d = s;
    }
};
}  // namespace Gv

namespace Quillfern::Gravelin {

/// The catalogue data asset ("LevelsDatabase.json": {"type": "LevelsDatabase", "levels": [...]}).
class LevelsDatabase {
    GRAVELIN_RECORD(LevelsDatabase)
public:
    /// Number of entries.
    int Count() const { return static_cast<int>(levels->size()); }
    /// The entry at the 0-based `index`, with no wrap-around; std::out_of_range outside 0..Count-1.
    const LevelData& GetLevelByIndex(int index) const;
    /// Makes `list` itself the catalogue's list (not a copy): the caller's later changes show here.
    void SetLevels(LevelList list) {
        levels = list ? std::move(list) : std::make_shared<std::vector<LevelData>>();
    }

    /// Reads the catalogue; an entry whose template has no Level at its root keeps no template, with
    /// an error naming the entry and the path.
    static Gv::Loaded<std::shared_ptr<LevelsDatabase>> LoadAsset(Gv::Resources& resources,
                                                                 const std::string& path);

    static void Reflect(Gv::TypeBuilder<LevelsDatabase>& t) { t.Field("levels", &LevelsDatabase::levels); }

private:
    LevelList levels = std::make_shared<std::vector<LevelData>>();
};

}  // namespace Quillfern::Gravelin
