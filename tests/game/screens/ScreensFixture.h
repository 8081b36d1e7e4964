#pragma once
// A game run with a portrait screen and a full-screen input surface, stepped at 60 frames a second.
#include "tests/game/flow/PortraitRun.h"

namespace Quillfern::Gravelin::Tests {

struct ScreensFixture : PortraitRun {
    static constexpr float Dt = 1.0f / 60.0f;

    ScreensFixture() : PortraitRun(Dt) { AddInputSurface(); }
    /// The screen and the surface again after run.Restart().
    void Prepare() {
        Portrait();
        AddInputSurface();
    }
};

}  // namespace Quillfern::Gravelin::Tests
