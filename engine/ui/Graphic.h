#pragma once
// The base of every drawn UI widget: a colour, whether the pointer can hit it, and how it turns
// its rectangle into screen quads.
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflection.h"
#include "engine/render/DrawQueue.h"

namespace Gv::UI {

class RectTransform;

/// What a widget needs from the pass that draws it.
struct DrawContext {
    /// Opacity of the groups above the widget, 0..1.
    float alpha = 1;
    /// Screen-pixel clip rectangle; zero size means none.
    Rect clip{0, 0, 0, 0};
    /// Canvas units to pixels.
    float scaleFactor = 1;
};

class Graphic : public Component {
public:
    /// Tint multiplied with the widget's pixels.
    Color color = Color::White();
    /// Whether the pointer system can hit this widget.
    bool raycastTarget = true;

    /// The widget's rectangle (on the same object), or null.
    RectTransform* GetRectTransform() const;
    /// Appends the widget's quads in screen pixels, in drawing order.
    virtual void Populate(std::vector<UiQuad>& out, const DrawContext& context) = 0;
    /// Whether `screenPoint` (pixels) lies on the widget.
    virtual bool HitTest(Vector2 screenPoint) const;

protected:
    template <typename C>
    static void ReflectGraphic(TypeBuilder<C>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
    /// A quad over the local rectangle `local` (object space) with texture coordinates `uv`
    /// (min corner, max corner), through the object's current world transform.
    static UiQuad MakeQuad(const Matrix4x4& toScreen, const Rect& local, Vector2 uvMin, Vector2 uvMax,
                           Color tint, const Image* image, const Rect& clip);
};

}  // namespace Gv::UI
