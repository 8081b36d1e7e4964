/*
 * Builds an engine for tests and drives it by hand, with helpers that turn templates into live
 * objects and a temporary folder for files. Time passes only through Step, which RunFor also uses.
 * Template errors fail the test and yield null, so callers should check the pointer.
 */
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/EngineTypes.h"

namespace Gv::Tests {

TestEngine::TestEngine(std::string assetRoot) : eng(std::make_unique<Engine>()) {
    RegisterEngineTypes();
    eng->GetLog().SetEcho(false);
    // The engine owns the loader; res only borrows it.
    res = &eng->AddService(std::make_unique<Resources>(std::move(assetRoot), eng->GetLog()));
}

void TestEngine::Step(float dt, int frames) {
    for (int i = 0; i < frames; ++i) eng->Frame(dt);
}

void TestEngine::RunFor(float seconds, float dt) {
    // Rounds to the nearest whole frame, so float error cannot drop one: 0.5 s at 0.02 gives about
    // 25, and adding 0.5 before the cut keeps 25 even from 24.9999.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    Step(dt, frames);
}

SceneObject* TestEngine::Spawn(const std::string& templatePath, Vector3 position, Quaternion rotation) {
    auto t = res->TryLoad<TemplateAsset>(templatePath);
    EXPECT_TRUE(t) << t.Error();
    if (!t) return nullptr;
    return Instantiate(*eng, *(*t)->Root(), position, rotation);
}

SceneObject* TestEngine::SpawnJson(const std::string& json) {
    auto t = TemplateAsset::FromJson(res, "inline", Json::parse(json));
    EXPECT_TRUE(t) << t.Error();
    if (!t) return nullptr;
    // Holds the parsed template for as long as the harness lives, since the local pointer ends
    // with this call.
    keep.push_back(*t);
    return Instantiate(*eng, *(*t)->Root());
}

TempDir::TempDir() {
    const char* base = std::getenv("GRAVELIN_TEST_TMP");
    std::string root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string tmpl = root + "/gravelin-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    dir = made ? made : root;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary) << content;
}

}  // namespace Gv::Tests
