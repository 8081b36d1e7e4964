#pragma once
// The image widget: a sprite (or plain colour) over its rectangle, drawn whole, nine-sliced, or
// partly filled (a bar or a clock-hand sweep) by a fill amount.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Gv::UI {

class Image : public Graphic {
    GRAVELIN_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values, by fill method:
    //   Horizontal: 0 left, 1 right.   Vertical: 0 bottom, 1 top.
    //   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner swept about).
    //   Radial180: 0 bottom, 1 left, 2 top, 3 right (the edge swept about).
    //   Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).

    /// The picture; null draws plain colour. Shared with whoever loaded it.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Shown part with Type::Filled, 0..1.
    float fillAmount = 1;
    /// Radial fills sweep clockwise (else counter-clockwise).
    bool fillClockwise = true;
    int fillOrigin = 0;
    /// Simple and filled images keep the sprite's aspect, fitted inside the rectangle about its pivot.
    bool preserveAspect = false;
    /// Sliced images draw their middle part.
    bool fillCenter = true;

    static void Reflect(TypeBuilder<Image>& t) {
        ReflectGraphic(t);
        t.Field("type", &Image::type)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("fillCenter", &Image::fillCenter);
    }

    void Populate(std::vector<UiQuad>& out, const DrawContext& context) override;

    /// The local rectangle the picture covers (the rectangle, narrowed when keeping the aspect).
    Rect DrawnRect() const;
};

}  // namespace Gv::UI
