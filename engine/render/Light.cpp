/*
 * Keeps a per-engine list of raw Light pointers, valid because a light adds itself on activation
 * and removes itself on deactivation; erasing keeps the others' order.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace Gv {

namespace {
struct ActiveLights {
    std::vector<Light*> items;
};
std::vector<Light*>& List(Engine& e) {
    return e.Service<ActiveLights>().items;
}
}  // namespace

void Light::OnActivate() {
    List(GetEngine()).push_back(this);
}

void Light::OnDeactivate() {
    auto& v = List(GetEngine());
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Light*>& Light::All(Engine& engine) {
    return List(engine);
}

}  // namespace Gv
