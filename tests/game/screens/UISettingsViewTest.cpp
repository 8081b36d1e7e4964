/*
 * Builds the settings pop-up from JSON and clicks its rows to check what they change: the mute
 * flags, the language, the opened links and the toast. The fixture spawns the data, initializes
 * the view with its canvas and leaves it hidden, so a test calls Show() before clicking. Clicks go
 * through the same data-bound handlers the JSON names. Choices are checked twice, at once and
 * after Restart(), where the App call that follows brings the game's services up again and the
 * stored values have to come back.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/Platform.h"
#include "game/audio/AudioManager.h"
#include "game/flow/App.h"
#include "game/screens/UISettingsView.h"
#include "engine/device/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIButton.h"
#include "sdk/lang/Localizer.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using FrameworkUI::UIBaseCanvas;
using FrameworkUI::UIButton;
using FrameworkUI::HyperCasual::UISettingsView;

/// A button whose click calls `handler` of the settings view.
std::string Row(const char* name, const char* handler) {
    // Both arguments go into the JSON unescaped, so they must hold no quotes or backslashes. The
    // name doubles as the path segment that Settings::Click looks up. No trailing comma is added;
    // the caller joins the rows.
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform"},
        {"type": "UIButton", "onClick": [{"target": "Settings", "component": "UISettingsView", "handler": ")" +
           handler + R"("}]}]})";
}

/// The settings pop-up as data, with two sprites of the shipped set as its icons and the current
/// language's name on the language row.
std::string SettingsJson(const std::string& terms, const std::string& privacy) {
    // The view refers to its icons and toast by path from the canvas root, so renaming a child
    // means changing its path here too. The pop-up and the toast inside it both start inactive;
    // showing them is what the tests observe. The addresses are parameters so that a test can
    // supply ones the view must refuse.
    return R"({"name": "SettingsCanvas", "components": [{"type": "UIBaseCanvas"}], "children": [
      {"name": "Settings", "active": false, "components": [{"type": "UISettingsView",
        "soundImage": "Settings/Icon", "soundIconOn": "Sprites/IconSoundOn", "soundIconOff": "Sprites/IconSoundOff",
        "musicImage": "Settings/MusicIcon", "musicIconOn": "Sprites/IconMusicOn", "musicIconOff": "Sprites/IconMusicOff",
        "termsOfUseUrl": ")" +
           terms + R"(", "privacyPolicyUrl": ")" + privacy + R"(", "linkToast": "Settings/Toast"}],
       "children": [
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "MusicIcon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "LanguageName", "components": [{"type": "RectTransform"}, {"type": "TextLabel"},
          {"type": "UILangTextLabel", "key": "language_name"}]},
        )" +
           Row("Sound", "ClickSoundButtonHandler") + "," + Row("Music", "ClickMusicButtonHandler") + "," +
           Row("Language", "ClickLanguageButtonHandler") + "," +
           Row("Terms", "ClickTermsOfUseButtonHandler") + "," +
           Row("Privacy", "ClickPrivacyPolicyButtonHandler") + "," +
           Row("Close", "ClickHideSettingsButtonHandler") + R"(,
        {"name": "Toast", "active": false, "children": [
          {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]}]}]}]})";
}

// Holds one spawned pop-up. Both pointers belong to the engine that spawned them, so after
// run.Restart() the tests leave them alone and ask App or the services instead.
struct Settings : ScreensFixture {
    Gv::SceneObject* root = nullptr;
    UISettingsView* view = nullptr;

    explicit Settings(const std::string& terms = "https://example.org/terms/",
                      const std::string& privacy = "https://example.org/privacy/") {
        // The standard "true" command exits successfully at once, so a link counts as opened
        // without a browser appearing.
        run.engine().Service<Gv::DeviceSettings>().urlOpener = "true";
        root = run.t().SpawnJson(SettingsJson(terms, privacy));
        view = root->Find("Settings")->GetComponent<UISettingsView>();
        // The view gets its canvas here and not from the data, so this has to come before Show()
        // or a click.
        view->Initialize(root->GetComponent<UIBaseCanvas>());
    }
    // Hands a default event straight to the button, so position, hit testing and visibility play
    // no part. The name must match a row of the JSON, since the lookup is not checked.
    void Click(const char* button) {
        Gv::UI::PointerEventData e;
        root->Find(std::string("Settings/") + button)->GetComponent<UIButton>()->OnPointerClick(e);
    }
    // Returns the raw sprite so that tests can compare identity: the same pointer means the same
    // icon.
    Gv::Sprite* Icon() { return root->Find("Settings/Icon")->GetComponent<Gv::UI::Image>()->sprite.get(); }
    Gv::Sprite* MusicIcon() {
        return root->Find("Settings/MusicIcon")->GetComponent<Gv::UI::Image>()->sprite.get();
    }
    std::string LanguageName() {
        return static_cast<const Gv::UI::TextGraphic*>(
                   root->Find("Settings/LanguageName")->GetComponent<Gv::UI::TextLabel>())
            ->Text();
    }
    // Fetches the store from the current engine on every call, so after a restart it reads what
    // was really kept.
    std::string KeptLanguage() {
        return run.engine().Service<Gv::PreferenceStore>().GetString("currentLang");
    }
};

TEST(UISettingsView, SoundToggleStartsFromTheStoredMuteAndDrivesTheAudioManager) {
    for (bool storedMute : {false, true}) {
        SCOPED_TRACE(storedMute);
        Settings f;
        // Set before Show(), so the view has to pick up a flag it did not change itself. Running
        // both values catches a view that starts from a fixed state.
        App::AudioManager()->SetMute(storedMute);
        f.view->Show();
        EXPECT_EQ(f.view->IsMute(), storedMute);
        EXPECT_EQ(f.Icon(), (storedMute ? f.view->SoundIconOff() : f.view->SoundIconOn()).get());

        f.Click("Sound");
        EXPECT_EQ(App::AudioManager()->IsMute(), !storedMute);
        // The icon flips with the flag: starting muted, the click ends on the "on" icon, and
        // starting unmuted on the "off" icon.
        EXPECT_EQ(f.Icon(), (storedMute ? f.view->SoundIconOn() : f.view->SoundIconOff()).get());

        // The flag reaches the device: a new start of the game reads it back.
        f.run.Restart();
        // The result is dropped on purpose: the call makes the manager available in the restarted
        // engine, so that the next frame can run it.
        App::AudioManager();
        f.Frame();  // the manager takes the stored flag when it first runs
        EXPECT_EQ(App::AudioManager()->IsMute(), !storedMute);
    }
}

TEST(UISettingsView, MusicToggleSilencesTheMusicAloneAndIsKept) {
    Settings f;
    f.view->Show();
    Gv::Sprite* on = f.MusicIcon();
    ASSERT_NE(on, nullptr);
    f.Click("Music");
    AudioManager* audio = App::AudioManager();
    EXPECT_TRUE(audio->IsMusicMute());
    EXPECT_FALSE(audio->IsMute()) << "the sound toggle's flag is left alone";
    // The music flag silences the background source, while the first of the other sources keeps
    // playing, which a single shared mute would not allow.
    EXPECT_TRUE(audio->BackgroundSource()->mute);
    EXPECT_FALSE(audio->Sources()[0]->mute);
    EXPECT_NE(f.MusicIcon(), on);
    // The two toggles own separate icons, so the sound icon must not follow the music click.
    EXPECT_EQ(f.Icon(), f.view->SoundIconOn().get());

    f.run.Restart();
    App::AudioManager();
    f.Frame();
    EXPECT_TRUE(App::AudioManager()->IsMusicMute());
    EXPECT_TRUE(App::AudioManager()->BackgroundSource()->mute);
}

TEST(UISettingsView, LinksOpenOnlyHttpsAddressesAndCloseHidesThePopup) {
    {
        Settings f;
        f.view->Show();
        f.Click("Terms");
        f.Click("Privacy");
        // Waits for the launched opener processes and returns how many there were, one for each
        // link clicked.
        EXPECT_EQ(f.run.engine().Service<Gv::Platform>().WaitForOpeners(), 2);
        f.Click("Close");
        EXPECT_FALSE(f.view->Object().ActiveSelf());
    }
    {
        // Neither scheme is https. The view reports both fields by name as it is set up, before
        // Show(), and later clicks on those rows start no opener, hence the count of 0.
        Settings f("http://example.org/terms/", "ftp://example.org/privacy/");
        EXPECT_TRUE(f.run.t().log().Contains(Gv::LogLevel::Error, "termsOfUseUrl"));
        EXPECT_TRUE(f.run.t().log().Contains(Gv::LogLevel::Error, "privacyPolicyUrl"));
        f.view->Show();
        f.Click("Terms");
        f.Click("Privacy");
        EXPECT_EQ(f.run.engine().Service<Gv::Platform>().WaitForOpeners(), 0);
    }
}

TEST(UISettingsView, WithoutABrowserOpenerAToastShowsTheAddressForAWhile) {
    Settings f;
    // Replaced after the fixture was built, so the setting takes effect at the click and not at
    // construction. A command of this name cannot be started, which is what leads to the toast.
    f.run.engine().Service<Gv::DeviceSettings>().urlOpener = "gravelin-test-no-such-opener";
    f.view->Show();
    Gv::SceneObject* toast = f.view->LinkToast();
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->ActiveSelf());
    f.Click("Privacy");
    EXPECT_TRUE(toast->ActiveSelf());
    // Looks the label up again on each call, so it returns the text of the moment and not of the
    // first click.
    auto text = [&] { return toast->GetComponentInChildren<Gv::UI::TextLabel>()->Text(); };
    EXPECT_NE(text().find("https://example.org/privacy/"), std::string::npos) << text();
    // A second link restarts the toast with its own address.
    f.run.t().RunFor(UISettingsView::ToastSeconds / 2);
    // With T for ToastSeconds, the second click comes at T/2. At 1.25 T the toast is still up,
    // although the first one would have ended at T; at 1.75 T it is gone, as the second ran out at
    // 1.5 T.
    f.Click("Terms");
    EXPECT_NE(text().find("https://example.org/terms/"), std::string::npos) << text();
    f.run.t().RunFor(UISettingsView::ToastSeconds * 0.75f);
    EXPECT_TRUE(toast->ActiveSelf());
    f.run.t().RunFor(UISettingsView::ToastSeconds * 0.5f);
    EXPECT_FALSE(toast->ActiveSelf());

    // With an opener, no toast.
    f.run.engine().Get<Gv::Platform>()->WaitForOpeners();
    // A new fixture sets the opener back to "true", so this click succeeds and the toast stays
    // inactive.
    Settings g;
    g.view->Show();
    g.Click("Terms");
    EXPECT_FALSE(g.view->LinkToast()->ActiveSelf());
}

TEST(UISettingsView, LanguageRowStepsThroughEveryLanguageAndTheChoiceIsKept) {
    Settings f;
    f.view->Show();
    // One frame for the label to take its text after the pop-up is shown.
    f.Frame();
    EXPECT_EQ(f.LanguageName(), "English");
    // The order is the order in which clicks step through the languages. The first string is the
    // name stored in the preferences, the second the language's own name on the label; they are
    // checked separately because they differ.
    const std::pair<const char*, const char*> next[] = {
        {"Spanish", "Espa\u00f1ol"},
        {"PortuguesePortugal", "Portugu\u00eas (Portugal)"},
        {"PortugueseBrazil", "Portugu\u00eas (Brasil)"},
        {"Russian", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
        {"Turkish", "T\u00fcrk\u00e7e"},
        {"German", "Deutsch"},
        {"Italian", "Italiano"},
        {"English", "English"},  // after the last, the first again
    };
    for (const auto& [kept, name] : next) {
        f.Click("Language");
        EXPECT_EQ(f.LanguageName(), name);  // at once, through the change event
        EXPECT_EQ(f.KeptLanguage(), kept);
    }

    // A new start of the game comes back in the kept language, before any text is looked up.
    for (int i = 0; i < 4; ++i) f.Click("Language");
    // Four clicks from English pass Spanish and both Portuguese variants and end on Russian. A
    // restart that lost the choice would fall back to English and fail below.
    f.run.Restart();
    App::AudioManager();
    // No frame has run since the restart, so the language must be in place by the time
    // App::AudioManager() returns.
    EXPECT_EQ(Lang::Localizer::Language(), Lang::Language::Russian);
    EXPECT_EQ(Lang::Localizer::GetText("language_name"), "\u0420\u0443\u0441\u0441\u043a\u0438\u0439");
    EXPECT_EQ(f.KeptLanguage(), "Russian");
}

TEST(UISettingsView, AKeptNameThatIsNoLanguageLeavesEnglish) {
    Settings f;
    f.run.Restart();
    // Written after the restart and before the App call, because that call is where the kept name
    // is read. An unknown name gives a warning and the default language, not an error.
    f.run.engine().Service<Gv::PreferenceStore>().SetString("currentLang", "Klingon");
    App::AudioManager();
    EXPECT_EQ(Lang::Localizer::Language(), Lang::Language::English);
    EXPECT_TRUE(f.run.t().log().Contains(Gv::LogLevel::Warning, "\"Klingon\", which is no language"));
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
