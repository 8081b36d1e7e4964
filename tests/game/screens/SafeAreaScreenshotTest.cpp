// The shipped gameplay UI drawn offscreen on a tall screen with a simulated notch: the heads-up
// display moves in to the safe area, clear of the covered strips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceSettings.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameRun.h"
#include "game/screens/UIManager.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "support/OffscreenWindow.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// A 9 : 20 phone at a fifth of 1080 x 2400.
constexpr int W = 216, H = 480;

// The heads-up display alone, over black, with `notchTop` and `notchBottom` pixels covered.
Gv::Image DrawHud(int notchTop, int notchBottom, const char* pngName) {
    if (!Gv::Tests::OffscreenTestWindow(W, H)) return Gv::Image(W, H);
    Gv::Tests::GameRun run;
    Gv::Engine& engine = run.engine();
    engine.GetScreen().SetSize(W, H);
    engine.Service<Gv::DeviceSettings>().notchTop = notchTop;
    engine.Service<Gv::DeviceSettings>().notchBottom = notchBottom;
    Gv::Renderer& renderer = Gv::Renderer::Install(engine, std::make_unique<Gv::GlRenderer>());
    auto screen = renderer.CreateRenderTarget(W, H);
    renderer.SetScreenTarget(screen.get());

    Gv::SceneObject* ui = run.t().Spawn("Prefabs/UI/GameplayUI");
    auto* manager = ui->GetComponent<FrameworkUI::HyperCasual::UIManager>();
    run.t().Step(0.1f);
    manager->MainMenuCanvas()->Hide();
    manager->GameplayCanvas()->Show();
    run.t().RunFor(2, 0.1f);
    EXPECT_FALSE(run.t().log().Contains(Gv::LogLevel::Error, "UIButton on"))
        << "a button's call did not bind";

    Gv::Image image = Gv::Tests::ReadTarget(renderer, screen.get(), W, H, pngName);
    return image;
}

// The rows (from the bottom) holding anything but black.
std::pair<int, int> DrawnRows(const Gv::Image& image) {
    int lowest = H, highest = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Gv::Color32 c = image.At(x, y);
            if (c.r > 8 || c.g > 8 || c.b > 8) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        }
    return {lowest, highest};
}

TEST(SafeAreaScreenshot, TheHeadsUpDisplayStaysClearOfTheNotch) {
    const auto [plainLow, plainHigh] = DrawnRows(DrawHud(0, 0, "hud_plain.png"));
    ASSERT_LT(plainLow, plainHigh) << "nothing drawn";
    // Without a notch the display reaches within the top 24 rows.
    ASSERT_GE(plainHigh, H - 24);

    const int notchTop = 24, notchBottom = 24;
    const auto [low, high] = DrawnRows(DrawHud(notchTop, notchBottom, "hud_notch.png"));
    EXPECT_LT(high, H - notchTop) << "drawn under the top notch";
    EXPECT_GE(low, notchBottom) << "drawn under the bottom strip";
    // The top edge moved down by half of all the covered height, taken as canvas units of the
    // 1920-unit reference height and drawn at the canvas's scale (its width matches the screen's).
    const float topInset = 1920.0f * (notchTop + notchBottom) * 0.5f / H;
    EXPECT_NEAR(plainHigh - high, topInset * W / 1080.0f, 1.0f);
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
