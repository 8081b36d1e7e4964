#pragma once
// The settings pop-up: a sound toggle that mutes the game through the audio manager (starting from
// its stored flag), links to the terms of use and the privacy policy, and a close button. The two
// addresses are scene data and must be https; the buttons are bound to the handlers when the view is
// initialised. Where no browser opener exists, a short toast on the pop-up shows the address.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "sdk/framework_ui/UIBaseView.h"
#include "sdk/framework_ui/UIButton.h"

namespace Quillfern::FrameworkUI::HyperCasual {

class UISettingsView : public UIPopupView {
    GRAVELIN_COMPONENT(UISettingsView)
public:
    static void Reflect(Gv::TypeBuilder<UISettingsView>& t) {
        t.Field("soundImage", &UISettingsView::soundImage)
            .Field("soundIconOn", &UISettingsView::soundIconOn)
            .Field("soundIconOff", &UISettingsView::soundIconOff)
            .Field("termsOfUseUrl", &UISettingsView::termsOfUseUrl)
            .Field("privacyPolicyUrl", &UISettingsView::privacyPolicyUrl)
            .Field("soundButton", &UISettingsView::soundButton)
            .Field("termsOfUseButton", &UISettingsView::termsOfUseButton)
            .Field("privacyPolicyButton", &UISettingsView::privacyPolicyButton)
            .Field("closeButton", &UISettingsView::closeButton)
            .Field("linkToast", &UISettingsView::linkToast);
    }

    /// Binds the four buttons; an address that is not https is logged as an error (and never opened).
    void Initialize(UIBaseCanvas* uiCanvas) override;

    /// Flips the mute flag, applies it to the audio manager (stored on the device) and shows its icon.
    void ClickSoundButtonHandler();
    /// Hands the terms-of-use address to the platform's browser opener.
    void ClickTermsOfUseButtonHandler();
    /// Hands the privacy-policy address to the platform's browser opener.
    void ClickPrivacyPolicyButtonHandler();
    /// Hides the pop-up.
    void ClickHideSettingsButtonHandler() { Hide(); }
    /// Seconds (real time) the no-browser toast stays up.
    static constexpr float ToastSeconds = 4;
    /// The toast's object (scene data), shown while it is up.
    Gv::SceneObject* LinkToast() const { return linkToast.Get(); }

    bool IsMute() const { return isMute; }
    const std::string& TermsOfUseUrl() const { return termsOfUseUrl; }
    const std::string& PrivacyPolicyUrl() const { return privacyPolicyUrl; }
    Gv::UI::Image* SoundImage() const { return soundImage.Get(); }
    const std::shared_ptr<Gv::Sprite>& SoundIconOn() const { return soundIconOn; }
    const std::shared_ptr<Gv::Sprite>& SoundIconOff() const { return soundIconOff; }

protected:
    /// Takes the audio manager's current flag and shows its icon.
    void OnActivate() override;
    void OnDestroy() override;

private:
    void UpdateSoundIcon();
    void Open(const std::string& url, const char* field);
    void ShowNoBrowserToast(const std::string& url);
    Gv::Routine Co_HideToast();

    Gv::Handle<Gv::UI::Image> soundImage;
    std::shared_ptr<Gv::Sprite> soundIconOn;
    std::shared_ptr<Gv::Sprite> soundIconOff;
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;
    Gv::Handle<UIButton> soundButton;
    Gv::Handle<UIButton> termsOfUseButton;
    Gv::Handle<UIButton> privacyPolicyButton;
    Gv::Handle<UIButton> closeButton;
    Gv::Handle<Gv::SceneObject> linkToast;
    Gv::RoutineHandle toastRoutine;
    bool isMute = false;
};

}  // namespace Quillfern::FrameworkUI::HyperCasual
