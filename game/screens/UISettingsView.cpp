#include "game/screens/UISettingsView.h"

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Platform.h"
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
    if (soundButton) soundButton->onClick.Subscribe<&UISettingsView::ClickSoundButtonHandler>(this);
    if (termsOfUseButton)
        termsOfUseButton->onClick.Subscribe<&UISettingsView::ClickTermsOfUseButtonHandler>(this);
    if (privacyPolicyButton)
        privacyPolicyButton->onClick.Subscribe<&UISettingsView::ClickPrivacyPolicyButtonHandler>(this);
    if (closeButton) closeButton->onClick.Subscribe<&UISettingsView::ClickHideSettingsButtonHandler>(this);
    for (auto [url, field] :
         {std::pair{&termsOfUseUrl, "termsOfUseUrl"}, {&privacyPolicyUrl, "privacyPolicyUrl"}})
        if (!IsHttps(*url))
            GetEngine().GetLog().Error("UISettingsView on " + Object().Name() + ": " + field + " \"" + *url +
                                       "\" is not an https address");
}

void UISettingsView::OnDestroy() {
    if (soundButton) soundButton->onClick.Unsubscribe<&UISettingsView::ClickSoundButtonHandler>(this);
    if (termsOfUseButton)
        termsOfUseButton->onClick.Unsubscribe<&UISettingsView::ClickTermsOfUseButtonHandler>(this);
    if (privacyPolicyButton)
        privacyPolicyButton->onClick.Unsubscribe<&UISettingsView::ClickPrivacyPolicyButtonHandler>(this);
    if (closeButton) closeButton->onClick.Unsubscribe<&UISettingsView::ClickHideSettingsButtonHandler>(this);
}

void UISettingsView::OnActivate() {
    if (auto* audio = App::AudioManager()) isMute = audio->IsMute();
    UpdateSoundIcon();
}

void UISettingsView::ClickSoundButtonHandler() {
    isMute = !isMute;
    if (auto* audio = App::AudioManager()) audio->SetMute(isMute);
    UpdateSoundIcon();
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
    if (toastRoutine) StopRoutine(toastRoutine);
    toastRoutine = StartRoutine(Co_HideToast());
}

Gv::Routine UISettingsView::Co_HideToast() {
    co_await Gv::WaitForSecondsRealtime{ToastSeconds};
    if (Gv::SceneObject* toast = linkToast.Get()) toast->SetActive(false);
    toastRoutine = {};
}

void UISettingsView::UpdateSoundIcon() {
    if (soundImage) soundImage->sprite = isMute ? soundIconOff : soundIconOn;
}

}  // namespace Quillfern::FrameworkUI::HyperCasual
