#include "game/flow/Loader.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/SceneLoader.h"
#include "game/flow/AnalyticsWrapper.h"
#include "game/flow/App.h"
#include "sdk/tools/Helpers.h"

namespace Quillfern::Gravelin {

void Loader::OnCreate() {
    Gv::Time& time = GetEngine().GetTime();
    time.targetFrameRate = 60;
    time.multiTouchEnabled = false;
    // The template format keeps "type" for the component's own type, so an image's fill type cannot
    // be given in the scene file: the bar is made a filled image here.
    if (Gv::UI::Image* bar = loadingProgressView.Get()) bar->type = Gv::UI::Image::Type::Filled;
    (void)App::Gems();  // the first use brings up the catalogue, the audio manager and the record
    StartRoutine(Loading());
}

void Loader::UpdateProgressBar(float time) {
    if (Gv::UI::Image* bar = loadingProgressView.Get())
        bar->fillAmount = Tools::Helpers::ToAnotherSystemValue(time, 0, 3, 0, 1);
}

Gv::Routine Loader::Loading() {
    float time = 0;
    Tools::AnalyticsWrapper::Initialize();
    while (time < FillSeconds) {
        time = std::clamp(time + GetEngine().GetTime().deltaTime, 0.0f, FillSeconds);
        UpdateProgressBar(time);
        co_await Gv::EndOfFrame{};
    }
    time = FillSeconds;
    UpdateProgressBar(FillSeconds);

    asyncLoad = Gv::SceneLoader::Of(GetEngine()).LoadSceneAsync(App::GameplaySceneName);
    float prevProgress = 0;
    while (!asyncLoad->IsDone()) {
        float progress = asyncLoad->Progress();
        if (progress >= 0.9f) asyncLoad->allowSceneActivation = true;
        time += progress - prevProgress;
        UpdateProgressBar(time);
        prevProgress = progress;
        co_await Gv::NextFrame{};
    }
}

}  // namespace Quillfern::Gravelin
