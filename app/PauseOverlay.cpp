/*
 * Builds a canvas with a dimming image and a label once, then keeps a handle to the canvas alone:
 * switching that one object shows or hides everything under it.
 */
#include "PauseOverlay.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Gv::App {

PauseOverlay::PauseOverlay(Engine& engine) {
    Scene& scene = engine.PersistentScene();
    SceneObject* canvas = scene.CreateObject("PauseOverlay");
    // Switched off before it has any content, so nothing appears until SetShown(true).
    canvas->SetActive(false);
    canvas->AddComponent<UI::RectTransform>();
    canvas->AddComponent<UI::Canvas>()->sortingOrder = 1000;  // over every screen of the game
    auto* scaler = canvas->AddComponent<UI::CanvasScaler>();
    scaler->screenMatchMode = UI::CanvasScaler::ScreenMatchMode::Expand;

    SceneObject* dim = scene.CreateObject("Dim", canvas);
    auto* dimRect = dim->AddComponent<UI::RectTransform>();
    // Anchors in opposite corners with no extra size stretch the image over the whole canvas,
    // whatever its shape.
    dimRect->anchorMin = {0, 0}, dimRect->anchorMax = {1, 1}, dimRect->sizeDelta = {0, 0};
    dim->AddComponent<UI::Image>()->color = {0, 0, 0, 0.6f};

    SceneObject* text = scene.CreateObject("Text", canvas);
    auto* textRect = text->AddComponent<UI::RectTransform>();
    textRect->sizeDelta = {1000, 160};
    auto* label = text->AddComponent<UI::TextLabel>();
    label->SetFont("Fonts/DejaVuSans-Bold");
    label->fontSize = 72;
    label->wordWrap = false;
    label->enableAutoSizing = true;
    label->color = Color::White();
    label->SetText("PAUSED \u2014 click to go on");
    root = canvas;
}

void PauseOverlay::SetShown(bool shown) {
    // Does nothing when the handle yields no object or the state already matches, so repeated
    // calls are harmless.
    if (SceneObject* o = root.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace Gv::App
