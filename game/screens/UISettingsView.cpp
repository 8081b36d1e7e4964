/*
 * Runs the settings pop-up: sound and music switches, the language button and two web links. The
 * mute flags are copies of the audio manager's state, read again on each activation, then flipped
 * and passed back by the buttons. Language changes, whether restored or chosen by button, go
 * through SetLanguage, which logs a failed load. Links go through Open, which accepts https
 * addresses only and falls back to a timed toast when the platform cannot open one.
 */
#include "game/screens/UISettingsView.h"

#include <optional>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Platform.h"
#include "engine/device/PreferenceStore.h"
#include "sdk/lang/Localizer.h"
#include "game/audio/AudioManager.h"
#include "engine/ui/Text.h"
#include "game/flow/App.h"
#include "sdk/lang/Localizer.h"

namespace Quillfern::FrameworkUI::HyperCasual {

using Gravelin::App;

namespace {
bool IsHttps(std::string_view url) {
    return url.size() > 8 && url.substr(0, 8) == "https://";
}
}  // namespace

void UISettingsView::Initialize(UIBaseCanvas* uiCanvas) {
    UIPopupView::Initialize(uiCanvas);
    for (auto [url, field] :
         {std::pair{&termsOfUseUrl, "termsOfUseUrl"}, {&privacyPolicyUrl, "privacyPolicyUrl"}})
        if (!IsHttps(*url))
            GetEngine().GetLog().Error("UISettingsView on " + Object().Name() + ": " + field + " \"" + *url +
                                       "\" is not an https address");
}

void UISettingsView::OnActivate() {
    // Without an audio manager the flags keep their last values and the icons still follow them.
    if (auto* audio = App::AudioManager()) {
        isMute = audio->IsMute();
        isMusicMute = audio->IsMusicMute();
    }
    UpdateIcons();
}

void UISettingsView::ClickMusicButtonHandler() {
    // The flag flips even when there is no audio manager, so the icon answers the tap either way.
    isMusicMute = !isMusicMute;
    if (auto* audio = App::AudioManager()) audio->SetMusicMute(isMusicMute);
    UpdateIcons();
}

void UISettingsView::ClickSoundButtonHandler() {
    isMute = !isMute;
    if (auto* audio = App::AudioManager()) audio->SetMute(isMute);
    UpdateIcons();
}

namespace {
// Makes `language` current; a language file that does not load is logged (the texts stay as they
// were, as the localizer leaves them).
void SetLanguage(Gv::Engine& engine, Lang::Language language) {
    // The exception is caught here so that a bad language file does not break off start-up code or
    // a button's handler.
    try {
        Lang::Localizer::SetLang(language);
    } catch (const std::exception& e) {
        engine.GetLog().Error("Language " + std::string(Lang::LanguageName(language)) +
                              " not loaded: " + e.what());
    }
}
}  // namespace

void UISettingsView::RestoreChosenLanguage(Gv::Engine& engine) {
    // Read before the localizer's first use, which stores English.
    const std::string kept = engine.Service<Gv::PreferenceStore>().GetString(Lang::Localizer::keyPref);
    if (kept.empty()) return;
    // The preference holds a language's name, not its number. An unknown name is only warned
    // about; the stored value is not changed here.
    if (std::optional<Lang::Language> language = Lang::LanguageFromName(kept))
        SetLanguage(engine, *language);
    else
        engine.GetLog().Warning(std::string("Preference ") + Lang::Localizer::keyPref + " holds \"" + kept +
                                "\", which is no language; English is kept");
}

void UISettingsView::ClickLanguageButtonHandler() {
    // Steps to the next language and wraps after the last: if there were three, 2 would lead to (2
    // + 1) % 3 = 0. This relies on the enum running from 0 without gaps.
    const auto next = (static_cast<int32_t>(Lang::Localizer::Language()) + 1) % Lang::LanguageCount;
    SetLanguage(GetEngine(), static_cast<Lang::Language>(next));
}

void UISettingsView::ClickTermsOfUseButtonHandler() {
    Open(termsOfUseUrl, "termsOfUseUrl");
}
void UISettingsView::ClickPrivacyPolicyButtonHandler() {
    Open(privacyPolicyUrl, "privacyPolicyUrl");
}

void UISettingsView::Open(const std::string& url, const char* field) {
    if (!IsHttps(url)) {
        GetEngine().GetLog().Error(std::string("UISettingsView: refusing to open ") + field + " \"" + url +
                                   "\"");
        return;
    }
    // The toast appears only when the platform reports failure, and it shows the address so the
    // player can still read it.
    if (!GetEngine().Service<Gv::Platform>().OpenUrl(url)) ShowNoBrowserToast(url);
}

void UISettingsView::ShowNoBrowserToast(const std::string& url) {
    Gv::SceneObject* toast = linkToast.Get();
    if (!toast) return;
    std::string text = Lang::Localizer::GetText("no_browser");
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, url);
    else
        text += "\n" + url;  // a language without the placeholder still shows the address
    if (auto* label = toast->GetComponentInChildren<Gv::UI::TextLabel>(true)) label->SetText(text);
    toast->SetActive(true);
    // A toast already showing has its old timer stopped, or that timer would hide the new message
    // early. Each tap thus gets the full ToastSeconds.
    if (toastRoutine) StopRoutine(toastRoutine);
    toastRoutine = StartRoutine(Co_HideToast());
}

Gv::Routine UISettingsView::Co_HideToast() {
    // Waits in real time, so a slowed or paused game does not keep the toast up longer.
    co_await Gv::WaitForSecondsRealtime{ToastSeconds};
    // The handle is read again after the wait, because the toast may have gone in the meantime.
    if (Gv::SceneObject* toast = linkToast.Get()) toast->SetActive(false);
    // Cleared so that the next toast does not try to stop a routine that has already finished.
    toastRoutine = {};
}

void UISettingsView::UpdateIcons() {
    if (soundImage) soundImage->sprite = isMute ? soundIconOff : soundIconOn;
    if (musicImage) musicImage->sprite = isMusicMute ? musicIconOff : musicIconOn;
}

}  // namespace Quillfern::FrameworkUI::HyperCasual
