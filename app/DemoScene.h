#pragma once
// A small scene of our own shown until the game's scenes take over: lit shapes on a ground plane,
// a camera, a light and a translucent panel drawn through the UI queue.
namespace Gv {
class Engine;
}

namespace Gv::App {
/// Builds the scene in the engine's active scene.
void BuildDemoScene(Engine& engine);
}  // namespace Gv::App
