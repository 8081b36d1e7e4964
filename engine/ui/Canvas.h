#pragma once
// A screen-space canvas: the root of a UI hierarchy, stretched over the screen, drawn over the 3D
// view in sort order, and its scaler, which turns screen pixels into canvas units.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"
#include "engine/render/Camera.h"

namespace Gv::UI {

class RectTransform;

class UiSystem;

class Canvas : public Component {
    GRAVELIN_COMPONENT(Canvas)
public:
    /// The camera that draws the canvas, or none (drawn over everything). Layout and hit-testing are
    /// in screen pixels either way.
    Handle<Camera> worldCamera;
    /// Canvases draw in increasing order; higher ones are in front and are hit first.
    int sortingOrder = 0;

    static void Reflect(TypeBuilder<Canvas>& t) {
        t.Field("worldCamera", &Canvas::worldCamera).Field("sortingOrder", &Canvas::sortingOrder);
    }

    /// Canvas units to screen pixels: from the CanvasScaler on the same object, else 1.
    float ScaleFactor() const;
    /// The canvas's size in canvas units: the screen's pixels ÷ the scale factor.
    Vector2 CanvasSize() const;
    /// Whether no ancestor carries a canvas (nested canvases draw as part of their root).
    bool IsRootCanvas() const;
    /// Stretches the canvas's own rectangle over the screen: size = screen ÷ scale factor, pivot in
    /// the middle, world position at the screen's centre, scaled by the scale factor.
    void FitToScreen();
    /// Activation order among active canvases, to break sort-order ties (later is in front).
    uint64_t ActivationStamp() const { return stamp; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    UiSystem* system = nullptr;  // the one it joined at activation
    uint64_t stamp = 0;
};

class CanvasScaler : public Component {
    GRAVELIN_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    /// How ScaleWithScreenSize follows the screen: a fixed blend of its width and height, or by its
    /// shape, so that the whole reference layout fits the screen (Expand: the canvas grows past the
    /// layout on one side, never shrinks below it).
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// With ConstantPixelSize: canvas units to pixels.
    float scaleFactor = 1;
    /// With ScaleWithScreenSize: the layout's design size in canvas units.
    Vector2 referenceResolution{1080, 1920};
    /// With MatchWidthOrHeight: 0 follows the screen's width, 1 its height, in between a logarithmic
    /// blend of both.
    float matchWidthOrHeight = 0;

    static void Reflect(TypeBuilder<CanvasScaler>& t) {
        t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Field("scaleFactor", &CanvasScaler::scaleFactor)
            .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    }

    /// Canvas units to pixels for a screen of `screenSize` pixels.
    float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace Gv::UI
