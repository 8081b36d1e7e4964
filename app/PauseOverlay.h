#pragma once
// The "PAUSED — click to go on" overlay over everything, shown while the window has paused the game.
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace Gv::App {

class PauseOverlay {
public:
    /// Builds the (hidden) overlay in the engine's persistent scene.
    explicit PauseOverlay(Engine& engine);
    void SetShown(bool shown);

private:
    Handle<SceneObject> root;
};

}  // namespace Gv::App
