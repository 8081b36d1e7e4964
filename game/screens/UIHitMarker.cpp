/*
 * Flashes an image in answer to the enemy events while the component is active. Both handlers end
 * in Flash, which replaces the running fade and shrink. The flag showingKill and the image's
 * remaining alpha together decide whether a hit may take over the marker.
 */
#include "game/screens/UIHitMarker.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "game/enemies/Enemy.h"

namespace Quillfern::Gravelin {

void UIHitMarker::OnCreate() {
    image = GetComponent<Gv::UI::Image>();
    if (Gv::UI::Image* i = image.Get()) i->color.a = 0;
}

void UIHitMarker::OnActivate() {
    Enemy::OnHit.Subscribe<&UIHitMarker::Enemy_OnHit>(this);
    Enemy::OnDie.Subscribe<&UIHitMarker::Enemy_OnDie>(this);
}

void UIHitMarker::OnDeactivate() {
    Enemy::OnHit.Unsubscribe<&UIHitMarker::Enemy_OnHit>(this);
    Enemy::OnDie.Unsubscribe<&UIHitMarker::Enemy_OnDie>(this);
}

void UIHitMarker::Enemy_OnHit(Gv::Sender, const Gv::EventArgs&) {
    Gv::UI::Image* i = image.Get();
    // A kill counts as over once its alpha has reached 0, so nothing has to clear the flag when
    // the fade ends.
    if (showingKill && i && i->color.a > 0) return;  // the kill stays readable while it shows
    showingKill = false;
    Flash(hitColor, 1, FlashSeconds);
}

void UIHitMarker::Enemy_OnDie(Gv::Sender, const Gv::EventArgs&) {
    showingKill = true;
    Flash(killColor, killScale, KillFlashSeconds);
}

void UIHitMarker::Flash(Gv::Color color, float scale, float seconds) {
    Gv::UI::Image* i = image.Get();
    if (!i) return;
    // The earlier tweens must go first, or they would keep writing over the colour and scale set
    // below.
    fade.Kill();
    shrink.Kill();
    i->color = color;
    Object().SetLocalScale({scale * 1.25f, scale * 1.25f, 1});
    auto& tweens = Gv::TweenManager::Of(GetEngine());
    Gv::Color gone = color;
    gone.a = 0;
    fade = tweens.To(
        i, [](Gv::UI::Image& im) { return im.color; }, [](Gv::UI::Image& im, Gv::Color c) { im.color = c; },
        gone, seconds);
    fade.SetUpdate(true);
    // With the default killScale a kill starts at 1.4 * 1.25 = 1.75 and settles at 1.4 in 0.1 s,
    // long before its 0.45 s fade ends.
    shrink = tweens.LocalScale(&Object(), {scale, scale, 1}, FlashSeconds * 0.4f);
    shrink.SetUpdate(true);
}

}  // namespace Quillfern::Gravelin
