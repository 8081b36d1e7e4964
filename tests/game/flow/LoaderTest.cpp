// The boot scene: play settings, the shared state and the kits at start, the bar's two-second fill
// in frames of chosen steps, and the background load of the gameplay scene.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/SceneObject.h"
#include "engine/data/SceneLoader.h"
#include "engine/device/AnalyticsKit.h"
#include "engine/device/PublisherKit.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/flow/AnalyticsWrapper.h"
#include "game/flow/App.h"
#include "game/flow/Loader.h"
#include "tests/game/flow/GameRun.h"

namespace Gv::Tests {
namespace {

using Quillfern::Gravelin::App;
using Quillfern::Gravelin::Loader;

// Starts the application's way: the boot scene replaces the empty one before the first frame.
struct Boot {
    GameRun run;
    Handle<Loader> loader;
    Handle<UI::Image> bar;

    Boot() {
        auto& scenes = SceneLoader::Of(run.engine());
        auto text = run.t().resources().ReadFile("Scenes/Boot.json");
        EXPECT_TRUE(text);
        run.engine().SwitchSceneNow(scenes.Build("Boot", Json::parse(*text)));
        if (SceneObject* o = run.engine().ActiveScene().Find("Loader")) loader = o->GetComponent<Loader>();
        EXPECT_TRUE(loader);
        if (loader) bar = loader->loadingProgressView;
        EXPECT_TRUE(bar);
    }
    float Fill() const { return bar ? bar->fillAmount : -1; }
};

TEST(Loader, BootSetsPlaySettingsBringsUpAppAndStartsTheKitsInOrder) {
    Boot boot;
    const Time& time = boot.run.engine().GetTime();
    EXPECT_EQ(time.targetFrameRate, 60);
    EXPECT_FALSE(time.multiTouchEnabled);
    ASSERT_NE(App::AudioManager(), nullptr);
    EXPECT_TRUE(App::AudioManager()->Object().SurvivesSceneLoads());
    EXPECT_TRUE(boot.run.engine().Service<PublisherKit>().IsInitialized());
    EXPECT_TRUE(boot.run.engine().Service<AnalyticsKit>().IsInitialized());

    const auto infos = boot.run.t().log().Messages(LogLevel::Info);
    auto at = [&](const char* text) {
        for (size_t i = 0; i < infos.size(); ++i)
            if (infos[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("Publisher kit: set up"), 0);
    EXPECT_GT(at("Analytics: initialised"), at("Publisher kit: set up"));
    EXPECT_EQ(boot.Fill(), 0);
    EXPECT_EQ(boot.bar->type, UI::Image::Type::Filled);
}

TEST(Loader, FillPhaseRunsTwoSecondsOfSteps) {
    struct Case {
        float step;
        std::vector<float> fills;  // after each frame of the fill phase
    };
    const Case cases[] = {
        {0.5f, {1 / 6.0f, 1 / 3.0f, 1 / 2.0f, 2 / 3.0f}},
        {3.0f, {2 / 3.0f}},
        {0.75f, {0.25f, 0.5f, 2 / 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Boot boot;
        for (size_t i = 0; i < c.fills.size(); ++i) {
            EXPECT_FALSE(boot.loader->AsyncLoad()) << "load started early, before frame " << i + 1;
            boot.run.t().Step(c.step);
            ASSERT_TRUE(boot.loader);  // the boot scene stays until the load has finished
            EXPECT_NEAR(boot.Fill(), c.fills[i], 1e-6f) << "frame " << i + 1;
        }
        // The loop looks at the time again after its end-of-frame wait: the next frame leaves the
        // fill phase, puts the bar at exactly two thirds and starts the background load.
        EXPECT_FALSE(boot.loader->AsyncLoad());
        boot.run.t().Step(c.step);
        ASSERT_TRUE(boot.loader);
        ASSERT_TRUE(boot.loader->AsyncLoad());
        EXPECT_NEAR(boot.Fill(), 2 / 3.0f, 1e-6f);
        EXPECT_EQ(boot.loader->AsyncLoad()->SceneName(), App::GetGameplaySceneName());
    }
}

TEST(Loader, FillPhaseFollowsGameTime) {
    Boot boot;
    boot.run.engine().GetTime().timeScale = 0.5f;
    boot.run.t().Step(1.0f, 3);
    EXPECT_NEAR(boot.Fill(), 1.5f / 3, 1e-6f);
    boot.run.t().Step(1.0f);
    EXPECT_NEAR(boot.Fill(), 2 / 3.0f, 1e-6f);
    EXPECT_FALSE(boot.loader->AsyncLoad());
    boot.run.t().Step(1.0f);
    EXPECT_TRUE(boot.loader->AsyncLoad());
}

TEST(Loader, BarFollowsTheReportedLoadProgressUntilTheGameplaySceneTakesOver) {
    Boot boot;
    boot.run.t().Step(1.0f, 3);  // two frames fill the bar; the third starts the load
    ASSERT_TRUE(boot.loader);
    std::shared_ptr<AsyncSceneLoad> load = boot.loader->AsyncLoad();
    ASSERT_TRUE(load);
    EXPECT_NEAR(boot.Fill(), 2 / 3.0f, 1e-6f);  // first pass: the load reports 0 (or it is done already)

    // The worker thread reads the file in its own time; frames go on until the scene switches.
    int frames = 0;
    while (boot.loader && frames < 10000) {
        float reported = load->Progress();  // what the loader sees in this frame's routines
        boot.run.t().Step(1 / 60.0f);
        ++frames;
        if (boot.loader) {
            EXPECT_NEAR(boot.Fill(), (2 + reported) / 3, 1e-6f) << "frame " << frames;
            EXPECT_LE(load->Progress(), 0.9f);
        }
        if (boot.loader) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(boot.loader) << "the gameplay scene never replaced the boot scene";
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_EQ(load->Progress(), 1);
    EXPECT_EQ(boot.run.engine().ActiveScene().Name(), App::GetGameplaySceneName());
    ASSERT_NE(App::AudioManager(), nullptr);  // it survived the switch
    EXPECT_EQ(boot.run.t().log().Count(LogLevel::Error), 0u);
}

TEST(AnalyticsWrapper, ProgressionEventsCarryTheLevelNumberAlone) {
    GameRun run;
    Quillfern::Tools::AnalyticsWrapper::Initialize();
    Quillfern::Tools::AnalyticsWrapper::StartLevel(12);
    Quillfern::Tools::AnalyticsWrapper::FailLevel(1);
    Quillfern::Tools::AnalyticsWrapper::CompleteLevel(-3);
    const auto& events = run.engine().Service<AnalyticsKit>().Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].status, ProgressionStatus::Start);
    EXPECT_EQ(events[0].progression, std::vector<std::string>{"12"});
    EXPECT_EQ(events[1].status, ProgressionStatus::Fail);
    EXPECT_EQ(events[1].progression, std::vector<std::string>{"1"});
    EXPECT_EQ(events[2].status, ProgressionStatus::Complete);
    EXPECT_EQ(events[2].progression, std::vector<std::string>{"-3"});
    EXPECT_EQ(run.t().log().Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace Gv::Tests
