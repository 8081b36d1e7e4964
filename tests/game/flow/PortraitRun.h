#pragma once
// A game run on the 1080 x 1920 portrait screen, played with one finger: gestures go through the
// real pointer system, each followed by a frame of `dt`.
#include <string>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/InputManager.h"
#include "tests/game/flow/GameRun.h"

namespace Quillfern::Gravelin::Tests {

struct PortraitRun {
    Gv::Tests::GameRun run;
    float dt;

    explicit PortraitRun(float frameDt, std::string assetRoot = Gv::DefaultAssetRoot())
        : run(std::move(assetRoot)), dt(frameDt) {
        Portrait();
    }

    /// The portrait screen and one finger; again after run.Restart().
    void Portrait() {
        run.engine().GetScreen().SetSize(1080, 1920);
        run.engine().GetTime().multiTouchEnabled = false;
    }
    /// A full-screen input surface, for tests without the gameplay UI (whose own surface takes the
    /// gestures there).
    void AddInputSurface() {
        Gv::SceneObject* canvas = run.t().Create("InputCanvas");
        canvas->AddComponent<Gv::UI::Canvas>();
        Gv::SceneObject* surface = run.t().Create("InputSurface", canvas);
        auto* rect = surface->AddComponent<Gv::UI::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        surface->AddComponent<Gv::UI::Image>()->color = Gv::Color::Clear();
        surface->AddComponent<InputManager>();
    }

    Gv::InputQueue& input() { return run.engine().Service<Gv::InputQueue>(); }
    void Frame(int n = 1) { run.t().Step(dt, n); }
    void Press(Gv::Vector2 p) {
        input().Down(p);
        Frame();
    }
    void MoveTo(Gv::Vector2 p) {
        input().Move(p);
        Frame();
    }
    void Release(Gv::Vector2 p) {
        input().Up(p);
        Frame();
    }
    void Tap(Gv::Vector2 p = {540, 900}) {
        Press(p);
        Release(p);
    }
};

}  // namespace Quillfern::Gravelin::Tests
