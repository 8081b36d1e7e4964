#pragma once
// The settings pop-up: a sound toggle that mutes the game through the audio manager (starting from
// its stored flag), a music toggle that silences the music alone, a language row that steps to the
// next language, links to the terms of use and the privacy policy, and a close button. The two
// addresses are scene data and must be https; the buttons call the handlers through the UI data.
// Where no browser opener exists, a short toast on the pop-up shows the address.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "sdk/framework_ui/UIBaseView.h"

namespace Quillfern::FrameworkUI::HyperCasual {

class UISettingsView : public UIPopupView {
    GRAVELIN_COMPONENT(UISettingsView)
public:
    static void Reflect(Gv::TypeBuilder<UISettingsView>& t) {
        t.Field("soundImage", &UISettingsView::soundImage)
            .Field("soundIconOn", &UISettingsView::soundIconOn)
            .Field("soundIconOff", &UISettingsView::soundIconOff)
            .Field("musicImage", &UISettingsView::musicImage)
            .Field("musicIconOn", &UISettingsView::musicIconOn)
            .Field("musicIconOff", &UISettingsView::musicIconOff)
            .Field("termsOfUseUrl", &UISettingsView::termsOfUseUrl)
            .Field("privacyPolicyUrl", &UISettingsView::privacyPolicyUrl)
            .Field("linkToast", &UISettingsView::linkToast);
    }

    /// An address that is not https is logged as an error (and never opened).
    void Initialize(UIBaseCanvas* uiCanvas) override;

    /// Makes the language kept in the preference "currentLang" current again (a run starts in
    /// English). Call before the first text is looked up; nothing happens when none is kept, and a
    /// language whose file does not load is logged and left.
    static void RestoreChosenLanguage(Gv::Engine& engine);

    /// Flips the mute flag, applies it to the audio manager (stored on the device) and shows its icon.
    void ClickSoundButtonHandler();
    /// Flips the music-only mute flag, applies it to the audio manager (stored on the device) and
    /// shows its icon; the effects are untouched.
    void ClickMusicButtonHandler();
    /// Makes the next language (after the last, the first) current: every text bound to a key
    /// follows at once, and the choice is kept in "currentLang".
    void ClickLanguageButtonHandler();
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
    bool IsMusicMute() const { return isMusicMute; }
    const std::string& TermsOfUseUrl() const { return termsOfUseUrl; }
    const std::string& PrivacyPolicyUrl() const { return privacyPolicyUrl; }
    Gv::UI::Image* SoundImage() const { return soundImage.Get(); }
    Gv::UI::Image* MusicImage() const { return musicImage.Get(); }
    const std::shared_ptr<Gv::Sprite>& SoundIconOn() const { return soundIconOn; }
    const std::shared_ptr<Gv::Sprite>& SoundIconOff() const { return soundIconOff; }

protected:
    /// Takes the audio manager's current flags and shows their icons.
    void OnActivate() override;

private:
    void UpdateIcons();
    void Open(const std::string& url, const char* field);
    void ShowNoBrowserToast(const std::string& url);
    Gv::Routine Co_HideToast();

    Gv::Handle<Gv::UI::Image> soundImage;
    std::shared_ptr<Gv::Sprite> soundIconOn;
    std::shared_ptr<Gv::Sprite> soundIconOff;
    Gv::Handle<Gv::UI::Image> musicImage;
    std::shared_ptr<Gv::Sprite> musicIconOn;
    std::shared_ptr<Gv::Sprite> musicIconOff;
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;
    Gv::Handle<Gv::SceneObject> linkToast;
    Gv::RoutineHandle toastRoutine;
    bool isMute = false;
    bool isMusicMute = false;
};

}  // namespace Quillfern::FrameworkUI::HyperCasual
