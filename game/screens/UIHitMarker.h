#pragma once
// The hit marker over the aim marker: a short flash when a shot hurts an enemy, a larger red one
// when it kills, which stays longer and is not cut short by the hits that follow it. The heads-up
// display keeps it over the aim point; the flash runs in real time, so it is as short under the
// scope's slow motion.
#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace Quillfern::Gravelin {

class UIHitMarker : public Gv::Component {
    GRAVELIN_COMPONENT(UIHitMarker)
public:
    /// Seconds of real time a flash takes to fade.
    static constexpr float FlashSeconds = 0.25f;
    /// Seconds of real time a kill's flash takes to fade.
    static constexpr float KillFlashSeconds = 0.45f;

    static void Reflect(Gv::TypeBuilder<UIHitMarker>& t) {
        t.Field("hitColor", &UIHitMarker::hitColor)
            .Field("killColor", &UIHitMarker::killColor)
            .Field("killScale", &UIHitMarker::killScale);
    }

    void Enemy_OnHit(Gv::Sender sender, const Gv::EventArgs& e);
    void Enemy_OnDie(Gv::Sender sender, const Gv::EventArgs& e);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Flash(Gv::Color color, float scale, float seconds);

    Gv::Color hitColor{1, 1, 1, 1};
    Gv::Color killColor{1, 0.25f, 0.2f, 1};
    float killScale = 1.4f;
    Gv::Handle<Gv::UI::Image> image;
    Gv::Tween fade, shrink;
    bool showingKill = false;
};

}  // namespace Quillfern::Gravelin
