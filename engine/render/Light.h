#pragma once
// Scene lighting: directional lights (shining along their object's forward axis) and the ambient
// colour every lit surface receives. The renderer uses the first active light as the sun; with
// `shadows` on, it casts shadows of the lit opaque meshes near the camera. A second active light
// adds its light without shadows (a key light switched on for a close shot); further ones are unused.
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class Light : public Component {
    GRAVELIN_COMPONENT(Light)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;

    static void Reflect(TypeBuilder<Light>& t) {
        t.Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("shadows", &Light::shadows);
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
    /// A soft light from the camera on every lit surface, so faces turned from the sun (a soldier
    /// seen from the front with the sun behind him) still show their shapes.
    Color fillLight{0.2f, 0.2f, 0.22f, 1};
    /// Used when no light is active: from above, a little from the front-left.
    Vector3 defaultLightDirection{0.35f, -0.85f, 0.4f};

    /// The gradient behind cameras that draw the sky: straight up, at the horizon, below it.
    Color skyTop{0.27f, 0.47f, 0.78f, 1};
    Color skyHorizon{0.78f, 0.85f, 0.92f, 1};
    Color skyGround{0.62f, 0.64f, 0.62f, 1};
    /// Distance fog towards the horizon colour, in metres from the camera (with the sky only).
    float fogStart = 30;
    float fogEnd = 160;

    /// The shadow map covers this far in front of the camera, in metres.
    float shadowDistance = 48;
    int shadowMapSize = 1024;
    /// How much of the light a shadow takes away (0 none, 1 all).
    float shadowStrength = 0.65f;
};

}  // namespace Gv
