#pragma once
// A run of the game for tests: a headless engine bound to the SDK's host, with the game's types and
// a data directory of its own. Restart() ends the run and starts another on the same device data,
// as a new start of the application would.
#include <memory>
#include <string>

#include "engine/device/DeviceSettings.h"
#include "engine/device/EncryptedPreferenceStore.h"
#include "game/GameTypes.h"
#include "sdk/tools/Host.h"
#include "support/TestEngine.h"

namespace Gv::Tests {

class GameRun {
public:
    /// `assetRoot` defaults to the project's assets/ folder.
    explicit GameRun(std::string assetRoot = DefaultAssetRoot()) : root(std::move(assetRoot)) { Restart(); }
    ~GameRun() { End(); }

    void Restart() {
        End();
        Quillfern::Gravelin::RegisterGameTypes();
        run = std::make_unique<TestEngine>(root);
        run->engine().Service<DeviceSettings>().dataDir = data.path();
        Quillfern::Tools::Host::Bind(&run->engine());
    }

    TestEngine& t() { return *run; }
    Engine& engine() { return run->engine(); }
    EncryptedPreferenceStore& store() { return engine().Service<EncryptedPreferenceStore>(); }

private:
    void End() {
        Quillfern::Tools::Host::Bind(nullptr);
        run.reset();
    }

    std::string root;
    TempDir data;
    std::unique_ptr<TestEngine> run;
};

}  // namespace Gv::Tests
