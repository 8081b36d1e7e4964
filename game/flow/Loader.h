#pragma once
// The boot scene's loader: sets the play settings (60 frames per second, one finger), brings up the
// shared state, starts the publisher and analytics kits, fills the progress bar over two seconds of
// game time and then loads the gameplay scene in the background, the bar following the load.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/Image.h"

namespace Gv {
class AsyncSceneLoad;
}

namespace Quillfern::Gravelin {

class Loader : public Gv::Component {
    GRAVELIN_COMPONENT(Loader)
public:
    /// Seconds of game time the first phase fills the bar for.
    static constexpr float FillSeconds = 2;

    /// The progress bar (a filled image), set in the boot scene.
    Gv::Handle<Gv::UI::Image> loadingProgressView;

    /// Sets the bar's fill to time ÷ 3 (unclamped): two thirds once the fill phase is over.
    void UpdateProgressBar(float time);
    /// The background load once it has started, else null.
    const std::shared_ptr<Gv::AsyncSceneLoad>& AsyncLoad() const { return asyncLoad; }

    static void Reflect(Gv::TypeBuilder<Loader>& t) {
        t.Field("loadingProgressView", &Loader::loadingProgressView);
    }

protected:
    void OnCreate() override;

private:
    Gv::Routine Loading();

    std::shared_ptr<Gv::AsyncSceneLoad> asyncLoad;
};

}  // namespace Quillfern::Gravelin
