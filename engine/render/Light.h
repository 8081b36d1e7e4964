#pragma once
// Scene lighting: directional lights (shining along their object's forward axis) and the ambient
// colour every lit surface receives. The renderer uses the first active light.
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class Light : public Component {
    GRAVELIN_COMPONENT(Light)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;

    static void Reflect(TypeBuilder<Light>& t) {
        t.Field("color", &Light::color).Field("intensity", &Light::intensity);
    }

    /// Every active light, in activation order.
    static const std::vector<Light*>& All(Engine& engine);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

/// Scene-wide render settings, one per engine (`engine.Service<RenderSettings>()`).
struct RenderSettings {
    Color ambientLight{0.38f, 0.4f, 0.46f, 1};
    /// Used when no light is active: from above, a little from the front-left.
    Vector3 defaultLightDirection{0.35f, -0.85f, 0.4f};
};

}  // namespace Gv
