/*
 * Switches off collisions between the trash and destructible layers in the physics world of the
 * given engine.
 */
#include "game/enemies/BattlefieldLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"

namespace Quillfern::Gravelin {

void ApplyBattlefieldLayers(Gv::Engine& engine) {
    Gv::PhysicsWorld::Of(engine).IgnoreLayerCollision(Gv::Layers::Trash, Gv::Layers::Destructible);
}

}  // namespace Quillfern::Gravelin
