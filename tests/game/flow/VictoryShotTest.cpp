// The victory shot of the shipped base level, drawn offscreen: once the level is won, the soldier
// stands below the result screen's button, lit from the front rather than a dark shape against the sun.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "game/enemies/BattlefieldLayers.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/VCamsManager.h"
#include "game/flow/GameRun.h"
#include "game/flow/Level.h"
#include "support/OffscreenWindow.h"

namespace Quillfern::Gravelin::Tests {
namespace {

constexpr int W = 270, H = 480;

TEST(VictoryShot, TheSoldierStandsLitBelowTheResultButton) {
    ASSERT_NE(Gv::Tests::OffscreenTestWindow(W, H), nullptr);
    Gv::Tests::GameRun run;
    Gv::Engine& engine = run.engine();
    engine.GetScreen().SetSize(W, H);
    ApplyBattlefieldLayers(engine);
    Gv::Renderer& renderer = Gv::Renderer::Install(engine, std::make_unique<Gv::GlRenderer>());
    auto screen = renderer.CreateRenderTarget(W, H);
    renderer.SetScreenTarget(screen.get());

    // The base level has no spawners: the first death wins it.
    Gv::SceneObject* root = run.t().Spawn("Prefabs/Levels/LevelBase");
    auto* level = root->GetComponent<Level>();
    level->introTimeline->Object().SetActive(false);
    level->Initialize();
    level->StartGame();
    run.t().Step(0.05f, 4);
    Enemy::OnDie.Invoke(nullptr, Gv::EventArgs{});
    run.t().RunFor(3, 0.05f);  // the view blends over and the dance goes on
    ASSERT_TRUE(level->vCamsManager->GameCompletedVCam()->IsLive());

    Gv::Image image = Gv::Tests::ReadTarget(renderer, screen.get(), W, H, "victory-shot.png");

    const Gv::Camera* camera = Gv::Camera::Main(engine);
    ASSERT_NE(camera, nullptr);
    // The result button's lower edge lies at 30% of the height (Prefabs/UI/GameplayUI).
    for (const char* part : {"PlayerRig/Soldier/Hips/Torso/Head", "PlayerRig/Soldier/Hips/Torso/Vest"}) {
        const Gv::SceneObject* o = root->Find(part);
        ASSERT_NE(o, nullptr) << part;
        const Gv::Vector3 p = camera->WorldToScreenPoint(o->Position());
        ASSERT_GT(p.z, 0) << part << " is behind the camera";
        EXPECT_GT(p.x, W * 0.3f) << part;
        EXPECT_LT(p.x, W * 0.7f) << part;
        EXPECT_GT(p.y, 0) << part;
        EXPECT_LT(p.y, H * 0.28f) << part << " under the result button";
        // Lit from the front: the dark olive vest and the skin read well above their shade.
        const Gv::Color32 c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_GT(c.r + c.g + c.b, 120)
            << part << " is dark: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
