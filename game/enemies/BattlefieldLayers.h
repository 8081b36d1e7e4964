#pragma once
// The battlefield's layer rules for physics: what is on "Trash" (the husks of dead enemies, debris)
// does not collide with live "Destructible" things, so a falling ragdoll never rests on its own
// enemy's body capsule and debris does not trip the enemies. The gameplay scene applies it once.
#include "engine/core/Engine.h"

namespace Quillfern::Gravelin {

void ApplyBattlefieldLayers(Gv::Engine& engine);

}  // namespace Quillfern::Gravelin
