/*
 * Works out how many pixels a canvas unit covers, lays a root canvas over the screen with that
 * factor, and folds the groups above an object into one state. The scaler's factor feeds both the
 * canvas size and the object's scale, so size times scale comes back to the screen's pixels.
 * Activation joins the engine's UiSystem, and deactivation leaves that same one through the stored
 * pointer.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Gv::UI {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    // A 2160x960 screen against a 1080x1920 reference gives w = 1 and h = -1: Expand takes -1, so
    // the factor is 0.5 and the canvas 4320x1920, while an even blend gives 0 and a factor of 1.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(w, h));
    // Blend in log space so that doubling one side and halving the other cancels out.
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * m);
}

float Canvas::ScaleFactor() const {
    const Screen& s = GetEngine().GetScreen();
    if (auto* scaler = Object().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        return scaler->ComputeScaleFactor({static_cast<float>(s.width), static_cast<float>(s.height)});
    return 1;
}

Vector2 Canvas::CanvasSize() const {
    const Screen& s = GetEngine().GetScreen();
    float k = ScaleFactor();
    return {static_cast<float>(s.width) / k, static_cast<float>(s.height) / k};
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::FitToScreen() {
    if (!IsRootCanvas()) return;
    SceneObject& o = Object();
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = o.AddComponent<RectTransform>();
    const Screen& s = GetEngine().GetScreen();
    float k = ScaleFactor();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {};
    rt->sizeDelta = CanvasSize();
    o.SetPosition({static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f, 0});
    o.SetRotation(Quaternion::Identity());
    // The parent's scale is divided out so that the canvas ends up at k in the world: k = 2 under
    // a parent scaled by 4 gives 0.5. A parent scale near zero leaves k undivided.
    Vector3 parentScale = o.Parent() ? o.Parent()->LossyScale() : Vector3::One();
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
    o.SetLocalScale({safeDiv(k, parentScale.x), safeDiv(k, parentScale.y), safeDiv(k, parentScale.z)});
}

void Canvas::OnActivate() {
    if (!Object().GetComponent<RectTransform>()) Object().AddComponent<RectTransform>();
    system = &UiSystem::Of(GetEngine());
    stamp = system->nextStamp++;
    system->AddCanvas(this);
}

void Canvas::OnDeactivate() {
    system->RemoveCanvas(this);
}

GroupState GroupState::Of(const SceneObject& object) {
    GroupState s;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool goOn = true;
        // Apply stands first in the && so that further groups on this object still count after one
        // of them has ended the walk.
        for (const auto& c : o->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled())
                goOn = s.Apply(*g) && goOn;
        if (!goOn) break;
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) break;
    }
    return s;
}

}  // namespace Gv::UI
