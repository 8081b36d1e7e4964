#pragma once
// Builds small UI hierarchies in code for the UI tests.
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace Gv::Tests {

struct UiFixture {
    TestEngine t;

    /// A canvas over a `w`×`h` screen; with a reference size the scaler matches its width.
    UI::Canvas* MakeCanvas(int w = 1080, int h = 1920, Vector2 reference = {}, int order = 0) {
        t.engine().GetScreen().SetSize(w, h);
        SceneObject* o = t.Create("Canvas");
        if (reference.x > 0) {
            auto* s = o->AddComponent<UI::CanvasScaler>();
            s->referenceResolution = reference;
            s->matchWidthOrHeight = 0;
        }
        auto* c = o->AddComponent<UI::Canvas>();
        c->sortingOrder = order;
        return c;
    }
    /// A rectangle under `parent` with anchors, pivot, anchored position and size.
    UI::RectTransform* MakeRect(SceneObject* parent, const char* name, Vector2 aMin, Vector2 aMax,
                                Vector2 pos, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = t.Create(name, parent);
        auto* r = o->AddComponent<UI::RectTransform>();
        r->anchorMin = aMin;
        r->anchorMax = aMax;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        r->pivot = pivot;
        return r;
    }
    /// A plain-colour image widget filling a new rectangle.
    UI::Image* MakeImage(SceneObject* parent, const char* name, Vector2 pos, Vector2 size) {
        auto* r = MakeRect(parent, name, {0, 0}, {0, 0}, pos, size, {0, 0});
        return r->Object().AddComponent<UI::Image>();
    }
    UI::UiSystem& ui() { return UI::UiSystem::Of(t.engine()); }
};

inline bool Near(Vector2 a, Vector2 b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

}  // namespace Gv::Tests
