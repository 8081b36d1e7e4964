/*
 * Shows and hides the scope's mask, tint and hum as the M40 starts and ends aiming; other weapons'
 * events are ignored. Both handlers go through Show, and the mask's own active flag serves as the
 * record of whether the scope is up. While it is, Update sets the tint from the engine's time
 * scale.
 */
#include "game/screens/UIScopeOverlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/audio/AudioManager.h"
#include "game/combat/Weapon.h"
#include "game/flow/App.h"

namespace Quillfern::Gravelin {

bool UIScopeOverlay::IsShown() const {
    const Gv::SceneObject* m = mask.Get();
    return m && m->ActiveSelf();
}

void UIScopeOverlay::OnActivate() {
    Weapon::OnStartAiming.Subscribe<&UIScopeOverlay::Weapon_OnStartAiming>(this);
    Weapon::OnEndAiming.Subscribe<&UIScopeOverlay::Weapon_OnEndAiming>(this);
}

void UIScopeOverlay::OnDeactivate() {
    Weapon::OnStartAiming.Unsubscribe<&UIScopeOverlay::Weapon_OnStartAiming>(this);
    Weapon::OnEndAiming.Unsubscribe<&UIScopeOverlay::Weapon_OnEndAiming>(this);
    // Once unsubscribed, no end-of-aiming event can arrive, so the scope and its hum are taken
    // down here.
    Show(false);
}

void UIScopeOverlay::Weapon_OnStartAiming(Weapon* weapon) {
    if (!weapon || weapon->Name() != WeaponName::M40) return;
    Show(true);
    // A second start without an end between them would otherwise lose track of the first loop and
    // leave it playing.
    StopHum();
    AudioManager* audio = App::AudioManager();
    Gv::AudioSource* source = audio ? audio->PlayLoopAudioClip(slowMotionSoundName) : nullptr;
    hum = source;
    humClip = source ? source->clip.path : std::string();
}

void UIScopeOverlay::Weapon_OnEndAiming(Weapon* weapon) {
    if (weapon && weapon->Name() == WeaponName::M40) Show(false);
}

void UIScopeOverlay::Show(bool shown) {
    if (Gv::SceneObject* m = mask.Get()) m->SetActive(shown);
    if (!shown) StopHum();
    // Sets the tint at once instead of leaving last time's alpha until the next frame.
    Update();
}

void UIScopeOverlay::StopHum() {
    Gv::AudioSource* source = hum.Get();
    // The source is stopped only if it still loops the clip started here; otherwise another sound
    // has taken it over.
    if (source && source->loop && source->clip.path == humClip) source->Stop();
    hum.Reset();
}

void UIScopeOverlay::Update() {
    Gv::UI::Image* t = tint.Get();
    if (!t || !IsShown()) return;
    // At a time scale of 0.65 this is 0.35 / 0.7 = 0.5, half of tintAlpha. A scale below 0.3 would
    // give more than 1, hence the clamp.
    const float slowed = (1 - GetEngine().GetTime().timeScale) / (1 - SlowestTimeScale);
    t->color.a = tintAlpha * std::clamp(slowed, 0.0f, 1.0f);
}

}  // namespace Quillfern::Gravelin
