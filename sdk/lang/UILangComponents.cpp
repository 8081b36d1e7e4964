/*
 * Keeps widgets in step with the current language. Each component fills its widget on creation,
 * then the base class subscribes it on the first run, and every later change reaches the widget
 * through Refresh. An empty key logs a warning and leaves the widget as it was.
 */
#include "sdk/lang/UILangComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "sdk/lang/Localizer.h"

namespace Quillfern::Lang {

bool UILangComponent::KeyMissing() const {
    if (!key.empty()) return false;
    GetEngine().GetLog().Warning("Key in the " + GetType().name + " component on " + Object().Name() +
                                 " is null or empty");
    return true;
}

void UILangComponent::OnFirstRun() {
    Localizer::OnChangedLanguage().Subscribe<&UILangComponent::Localizer_OnChangedLanguage>(this);
    subscribed = true;
}

// Started is asked first because OnChangedLanguage would itself start a run, loading the English
// file just to unsubscribe.
void UILangComponent::OnDestroy() {
    // After a new run began (Host::Bind) the old subscriptions are gone already.
    if (subscribed && Localizer::Started())
        Localizer::OnChangedLanguage().Unsubscribe<&UILangComponent::Localizer_OnChangedLanguage>(this);
    subscribed = false;
}

void UILangText::OnCreate() {
    text = GetComponent<Gv::UI::Text>();
    UpdateText();
}

void UILangText::UpdateText() {
    if (KeyMissing()) return;
    if (auto* t = text.Get()) t->SetText(Localizer::GetText(key));
}

void UILangTextLabel::OnCreate() {
    text = GetComponent<Gv::UI::TextLabel>();
    UpdateText();
}

void UILangTextLabel::UpdateText() {
    if (KeyMissing()) return;
    if (auto* t = text.Get()) t->SetText(Localizer::GetText(key));
}

void UILangImage::OnCreate() {
    image = GetComponent<Gv::UI::Image>();
    UpdateImage();
}

void UILangImage::UpdateImage() {
    if (KeyMissing()) return;
    // A missing sprite comes back null and is assigned too, so the previous language's picture
    // does not linger.
    if (auto* i = image.Get()) i->sprite = Localizer::GetSprite(key);
}

}  // namespace Quillfern::Lang
