#pragma once
// Draws the live particles of the particle system on the same object as flat UI quads (the 3D
// renderer does not see a screen-space canvas): small spinning squares, coloured in turn from
// `colors`, faded by the system's colour over lifetime. Used for the level-completed confetti.
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/fx/Particle.h"
#include "engine/ui/Graphic.h"

namespace Quillfern::Gravelin {

class UIParticleImage : public Gv::UI::Graphic {
    GRAVELIN_COMPONENT(UIParticleImage)
public:
    /// Colours handed out to particles in turn; plain white when empty.
    std::vector<Gv::Color> colors;
    /// Turns per second of the fastest particles.
    float spin = 1.5f;

    static void Reflect(Gv::TypeBuilder<UIParticleImage>& t) {
        ReflectGraphic(t);
        t.Field("colors", &UIParticleImage::colors).Field("spin", &UIParticleImage::spin);
    }

    void Populate(std::vector<Gv::UiQuad>& out, const Gv::UI::DrawContext& context) override;
    bool HitTest(Gv::Vector2) const override { return false; }

private:
    std::vector<Gv::Particle> buffer;  // sized to the system's capacity once
};

}  // namespace Quillfern::Gravelin
