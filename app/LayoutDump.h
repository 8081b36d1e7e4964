#pragma once
// A debug dump of where the UI's controls lie on screen: every visible button (named by its scene
// object: PlayButton, the cards, the pop-up's buttons...), the base bar and the aim marker, as JSON
// {"screen": [w, h], "items": [{"name": ..., "kind": "button" | "bar" | "aim",
// "rect": [x, y, w, h]}]} in screen pixels from the bottom left. End-to-end tests read it.
#include <ostream>

#include "engine/core/Engine.h"

namespace Gv::App {

void WriteLayout(Engine& engine, std::ostream& out);

}  // namespace Gv::App
