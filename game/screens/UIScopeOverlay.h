#pragma once
// The sniper scope on screen: while the scope is up, a mask (black outside a circle, a thin
// reticle at the centre of the view), a tint that deepens as the game slows, and a low looped hum
// for the slow motion. All of it goes the moment the scope comes down.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/Image.h"

namespace Quillfern::Gravelin {

class Weapon;

class UIScopeOverlay : public Gv::Component {
    GRAVELIN_COMPONENT(UIScopeOverlay)
public:
    /// The time scale at which the tint is at its full `tintAlpha`; the scope slows the game to it.
    static constexpr float SlowestTimeScale = 0.3f;

    static void Reflect(Gv::TypeBuilder<UIScopeOverlay>& t) {
        t.Field("mask", &UIScopeOverlay::mask)
            .Field("tint", &UIScopeOverlay::tint)
            .Field("tintAlpha", &UIScopeOverlay::tintAlpha)
            .Field("slowMotionSoundName", &UIScopeOverlay::slowMotionSoundName);
    }

    /// The mask is on show (the scope is up).
    bool IsShown() const;
    Gv::UI::Image* Tint() const { return tint.Get(); }

    void Weapon_OnStartAiming(Weapon* weapon);
    void Weapon_OnEndAiming(Weapon* weapon);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    /// The tint follows the time scale: none at normal speed, `tintAlpha` at the scope's slowest.
    void Update() override;

private:
    void Show(bool shown);
    void StopHum();

    Gv::Handle<Gv::SceneObject> mask;  // inactive in the data: shown only while the scope is up
    Gv::Handle<Gv::UI::Image> tint;    // under the mask; its alpha is set here
    float tintAlpha = 0.3f;
    std::string slowMotionSoundName = "ScopeSlowMotion";  // looped by the audio manager while up
    Gv::Handle<Gv::AudioSource> hum;                      // the ring source the hum plays on
    std::string humClip;  // the clip it plays there, so a slot reused since is left alone
};

}  // namespace Quillfern::Gravelin
