#pragma once
// Components that bind a widget on their own object to a language key: the plain text widget
// (UILangText), the text label (UILangTextLabel) and the image widget (UILangImage). Each finds its
// widget and updates it when created, subscribes to Localizer::OnChangedLanguage when it first runs
// (so it keeps following changes while inactive), and unsubscribes when destroyed.
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/lang/Language.h"

namespace Quillfern::Lang {

class UILangComponent : public Gv::Component {
public:
    /// The language key; set per instance in the scene data.
    std::string key;

protected:
    /// Sets the widget from the current language.
    virtual void Refresh() = 0;
    /// Warns "Key in the <class> component on <object> is null or empty" and returns true when the
    /// key is empty.
    bool KeyMissing() const;
    void Localizer_OnChangedLanguage(Gv::Sender sender, const LanguageEventArgs& e) { Refresh(); }
    void OnFirstRun() override;
    void OnDestroy() override;

private:
    bool subscribed = false;
};

class UILangText : public UILangComponent {
    GRAVELIN_COMPONENT(UILangText)
public:
    static void Reflect(Gv::TypeBuilder<UILangText>& t) { t.Field("key", &UILangText::key); }
    /// Sets the text widget's text to Localizer::GetText(key).
    void UpdateText();

protected:
    void OnCreate() override;
    void Refresh() override { UpdateText(); }

private:
    Gv::Handle<Gv::UI::Text> text;
};

class UILangTextLabel : public UILangComponent {
    GRAVELIN_COMPONENT(UILangTextLabel)
public:
    static void Reflect(Gv::TypeBuilder<UILangTextLabel>& t) { t.Field("key", &UILangTextLabel::key); }
    /// Calls the label's SetText with Localizer::GetText(key).
    void UpdateText();

protected:
    void OnCreate() override;
    void Refresh() override { UpdateText(); }

private:
    Gv::Handle<Gv::UI::TextLabel> text;
};

class UILangImage : public UILangComponent {
    GRAVELIN_COMPONENT(UILangImage)
public:
    static void Reflect(Gv::TypeBuilder<UILangImage>& t) { t.Field("key", &UILangImage::key); }
    /// Sets the image's sprite to Localizer::GetSprite(key) (none when the sprite is missing).
    void UpdateImage();

protected:
    void OnCreate() override;
    void Refresh() override { UpdateImage(); }

private:
    Gv::Handle<Gv::UI::Image> image;
};

namespace Stub {
/// Stands in for a text label where none is wanted: SetText does nothing.
class StubTextLabel {
public:
    void SetText(const std::string&) {}
};
}  // namespace Stub

}  // namespace Quillfern::Lang
