// Feeds arbitrary bytes to the template and scene loaders: they must report, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Gv;
    // Built on the first input and reused for later ones, so type registration and engine setup
    // happen once per process.
    static Engine* engine = [] {
        RegisterEngineTypes();
        auto* e = new Engine();
        e->GetLog().SetEcho(false);
        e->AddService(std::make_unique<Resources>(DefaultAssetRoot(), e->GetLog()));
        return e;
    }();
    Json json = Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size,
                            nullptr, false);
    if (json.is_discarded()) return 0;
    auto tpl = TemplateAsset::FromJson(engine->Get<Resources>(), "fuzz", json);
    // The same JSON is tried as a template and then as a scene. A template that fails to load
    // yields an empty result, while the scene loader's LoadError is caught.
    if (tpl) Instantiate(*engine, *(*tpl)->Root());
    try {
        SceneLoader::Of(*engine).Build("fuzz", json);
    } catch (const LoadError&) {
    }
    // One frame runs the engine's steps over whatever was built.
    engine->Frame(1.0f / 60.0f);
    engine->GetLog().Clear();
    return 0;
}
