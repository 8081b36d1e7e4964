// The enemy and level templates derive from base templates. Each one, instantiated, must give the
// same tree as the flat file it replaced (kept beside this test in flat/): names, tags, layers,
// active flags, transforms, sibling order, components and every field value.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/GameTypes.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using Gv::Json;

Json Dump(const Gv::SceneObject& o) {
    Json j;
    j["name"] = o.Name();
    j["tag"] = o.Tag();
    j["layer"] = o.Layer();
    j["active"] = o.ActiveSelf();
    j["position"] = Gv::FieldCodec<Gv::Vector3>::Write(o.LocalPosition());
    j["rotation"] = Gv::FieldCodec<Gv::Quaternion>::Write(o.LocalRotation());
    j["scale"] = Gv::FieldCodec<Gv::Vector3>::Write(o.LocalScale());
    j["components"] = Json::array();
    for (const auto& c : o.Components()) {
        Json fields = c->GetType().WriteAll(c.get());
        j["components"].push_back(
            {{"type", c->GetType().name}, {"enabled", c->Enabled()}, {"fields", fields}});
    }
    j["children"] = Json::array();
    for (const Gv::SceneObject* child : o.Children()) j["children"].push_back(Dump(*child));
    return j;
}

/// Instantiates a template in an engine of its own and dumps the copy.
Json Instantiated(const std::string& path, const std::string& flatFile = "") {
    Gv::Tests::TestEngine t;
    auto loaded =
        Gv::Loaded<std::shared_ptr<Gv::TemplateAsset>>(Gv::LoadFailure{flatFile, "", "", "not read"});
    if (flatFile.empty()) {
        loaded = t.resources().TryLoad<Gv::TemplateAsset>(path);
    } else {
        std::ifstream in(flatFile);
        std::stringstream text;
        text << in.rdbuf();
        Json json = Json::parse(text.str(), nullptr, false);
        if (json.is_discarded()) ADD_FAILURE() << flatFile << " is not JSON";
        loaded = Gv::TemplateAsset::FromJson(&t.resources(), path, json);
    }
    if (!loaded) {
        ADD_FAILURE() << loaded.Error();
        return nullptr;
    }
    return Dump(*Gv::Instantiate(t.engine(), *(*loaded)->Root()));
}

class DerivedTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(DerivedTemplates, InstantiateAsTheFlatFilesDid) {
    RegisterGameTypes();
    std::string name = GetParam();
    Json derived = Instantiated("Prefabs/" + name);
    Json flat = Instantiated("Prefabs/" + name, "tests/game/levels/flat/" + name + ".json");
    ASSERT_TRUE(derived.is_object() && flat.is_object());
    Json patch = Json::diff(flat, derived);
    EXPECT_TRUE(patch.empty()) << "differences from the flat file:\n" << patch.dump(1);
}

INSTANTIATE_TEST_SUITE_P(EnemiesAndLevels, DerivedTemplates,
                         ::testing::Values("Enemies/Runner", "Enemies/Brute", "Levels/Level01",
                                           "Levels/Level02", "Levels/Level03", "Levels/Level04",
                                           "Levels/Level05"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(n.find('/') + 1);
                         });

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
