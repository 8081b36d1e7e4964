#pragma once
// A game run with a portrait screen and a full-screen input surface; gestures go through the real
// pointer system.
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/InputManager.h"
#include "game/flow/GameRun.h"

namespace Quillfern::Gravelin::Tests {

struct ScreensFixture {
    static constexpr float Dt = 1.0f / 60.0f;
    Gv::Tests::GameRun run;

    ScreensFixture() { Prepare(); }
    void Prepare() {
        run.engine().GetScreen().SetSize(1080, 1920);
        run.engine().GetTime().multiTouchEnabled = false;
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
    void Frame(int n = 1) { run.t().Step(Dt, n); }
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
