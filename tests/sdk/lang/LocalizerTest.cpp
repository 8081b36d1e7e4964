/*
 * Tests Localizer, which holds one current language and its string table behind static calls. The
 * fixture writes a few language files to a temporary folder, roots an engine there and binds it to
 * Host, so each test works on known texts. A normal SetLang goes through reading the table,
 * storing the language's name as a preference and raising the change event, to which the UILang
 * components respond by refreshing their text or sprite. The failure tests show how far that path
 * gets when a file is missing or has a duplicate key. The last test leaves the fixture aside and
 * compares the shipped language files with each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/device/DeviceSettings.h"
#include "engine/device/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/SdkTypes.h"
#include "sdk/lang/Localizer.h"
#include "sdk/lang/UILangComponents.h"
#include "sdk/tools/Host.h"
#include "support/TestEngine.h"

namespace Quillfern::Lang {
namespace {

using Gv::LogLevel;

std::string File(const std::string& entries) {
    return "<?xml version=\"1.0\"?>\n<strings>" + entries + "</strings>";
}

// An engine over a resource root of the test's own language files, with its own preference store.
class LocalizerTest : public ::testing::Test {
protected:
    // The data folder is set before a test first asks for the preference store, and binding comes
    // last, when the files and the engine are ready.
    LocalizerTest() {
        RegisterSdkTypes();
        // Escapes are doubled because two decoders run over them. For the key "less" the file
        // holds &amp;lt;, the XML reader turns it into &lt;, and GetText turns that into <.
        assets.Write(
            "Lang/English/English.txt",
            File(R"(<string key="play">PLAY</string><string key="less">a &amp;lt; b &amp;gt; c</string>)"
                 R"(<string key="amp">&amp;amp;lt; stays</string><string key="pic">picture</string>)"
                 R"(<string key="twice">&amp;lt;&amp;lt;&amp;gt;&amp;gt;</string>)"));
        assets.Write("Lang/Russian/Russian.txt", File(R"(<string key="play">ИГРАТЬ</string>)"));
        assets.Write("Lang/PortugueseBrazil/PortugueseBrazil.txt",
                     File(R"(<string key="play">JOGAR</string>)"));
        // The repeated key makes reading German fail. Turkish has no file at all, which the
        // missing-file test relies on.
        assets.Write("Lang/German/German.txt",
                     File(R"(<string key="play">SPIELEN</string><string key="play">NOCHMAL</string>)"));
        // Only English gets this image; the sprite tests depend on Russian having none.
        WritePng("Lang/English/flag.png", 3, 2);
        t = std::make_unique<Gv::Tests::TestEngine>(assets.path());
        t->engine().Service<Gv::DeviceSettings>().dataDir = data.path();
        Tools::Host::Bind(&t->engine());
    }
    ~LocalizerTest() override {
        t.reset();  // components unsubscribe while the run is still bound
        Tools::Host::Bind(nullptr);
    }
    void WritePng(const std::string& name, int w, int h) {
        assets.Write(name, "");
        std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 200);
        // ASSERT_TRUE returns from the function it stands in, so it needs a void function and
        // could not be used in the constructor itself.
        ASSERT_TRUE(stbi_write_png(assets.File(name).c_str(), w, h, 4, px.data(), w * 4));
    }
    std::string StoredLanguage() {
        return t->engine().Service<Gv::PreferenceStore>().GetString(Localizer::keyPref);
    }
    // Records every change event.
    struct Listener {
        std::vector<Language> seen;
        void Localizer_OnChangedLanguage(Gv::Sender sender, const LanguageEventArgs& e) {
            // The event comes from static code, so there is no object to pass as its sender.
            EXPECT_EQ(sender, nullptr);
            seen.push_back(e.Lang);
        }
    };

    Gv::Tests::TempDir assets, data;
    std::unique_ptr<Gv::Tests::TestEngine> t;
};

TEST_F(LocalizerTest, FirstUseStartsInEnglishWhateverWasStored) {
    t->engine().Service<Gv::PreferenceStore>().SetString("currentLang", "Russian");
    // This has to be asked before GetText, because the first GetText is what starts the localizer.
    EXPECT_FALSE(Localizer::Started());
    EXPECT_EQ(Localizer::GetText("play"), "PLAY");
    EXPECT_EQ(Localizer::Language(), Language::English);
    // Starting also writes the preference, so the stored "Russian" is replaced and not just
    // ignored.
    EXPECT_EQ(StoredLanguage(), "English");
}

TEST_F(LocalizerTest, SetLangReadsTheFileStoresTheNameAndTellsSubscribers) {
    Listener listener;
    Localizer::OnChangedLanguage().Subscribe<&Listener::Localizer_OnChangedLanguage>(&listener);
    Localizer::SetLang(Language::PortugueseBrazil);
    EXPECT_EQ(Localizer::Language(), Language::PortugueseBrazil);
    EXPECT_EQ(Localizer::GetText("play"), "JOGAR");
    EXPECT_EQ(Localizer::GetText("less"), "less");  // no fallback to English
    EXPECT_EQ(StoredLanguage(), "PortugueseBrazil");
    // Exactly one event: choosing a language before first use does not announce English on the
    // way.
    EXPECT_EQ(listener.seen, std::vector<Language>{Language::PortugueseBrazil});
    // The event keeps the listener's address and the listener is a local, so it is taken off
    // before the scope ends.
    Localizer::OnChangedLanguage().Unsubscribe<&Listener::Localizer_OnChangedLanguage>(&listener);
}

// The order matters for "amp": after XML decoding its text is &amp;lt; and the result has to be
// &lt;. That works only if &lt; is replaced before &amp;; the other way round it would end as <.
// "twice" shows that every occurrence is replaced, not just the first.
TEST_F(LocalizerTest, GetTextReplacesEscapesInOrderAndReturnsUnknownKeys) {
    struct Case {
        const char* key;
        const char* text;
    };
    for (Case c : {Case{"play", "PLAY"}, Case{"less", "a < b > c"}, Case{"amp", "&lt; stays"},
                   Case{"twice", "<<>>"}, Case{"no such key", "no such key"}, Case{"", ""}})
        EXPECT_EQ(Localizer::GetText(c.key), c.text) << c.key;
}

TEST_F(LocalizerTest, MissingFileLeavesNoTableButStillSwitches) {
    Listener listener;
    Localizer::OnChangedLanguage().Subscribe<&Listener::Localizer_OnChangedLanguage>(&listener);
    EXPECT_FALSE(LanguageXmlReader::IssetLangFile(Localizer::rootPath, Language::Turkish));
    EXPECT_TRUE(LanguageXmlReader::IssetLangFile(Localizer::rootPath, Language::Russian));
    Localizer::SetLang(Language::Turkish);
    // The whole list of errors is compared, so this also shows that the IssetLangFile calls above
    // logged none. The path is logged without an extension.
    EXPECT_EQ(t->log().Messages(LogLevel::Error),
              std::vector<std::string>{"File not found at path Lang/Turkish/Turkish"});
    EXPECT_EQ(Localizer::Strings(), nullptr);
    // With no table, each lookup falls through to returning the key itself.
    EXPECT_EQ(Localizer::GetText("play"), "play");
    EXPECT_EQ(StoredLanguage(), "Turkish");
    EXPECT_EQ(listener.seen, std::vector<Language>{Language::Turkish});
    Localizer::OnChangedLanguage().Unsubscribe<&Listener::Localizer_OnChangedLanguage>(&listener);
}

TEST_F(LocalizerTest, DuplicateKeySwitchesTheLanguageOnly) {
    // Gives the localizer a table and a stored name that can be recognised after the failed
    // switch. The listener is added afterwards so that it does not see this change.
    Localizer::SetLang(Language::Russian);
    Listener listener;
    Localizer::OnChangedLanguage().Subscribe<&Listener::Localizer_OnChangedLanguage>(&listener);
    try {
        Localizer::SetLang(Language::German);
        FAIL() << "no error";
    } catch (const DuplicateKeyError& e) {
        EXPECT_STREQ(e.what(), "Key play already exists in string dictionary!");
    }
    // SetLang changes the current language before it reads the file. When the reading throws, the
    // steps after it are skipped: the Russian table stays in use, the stored name stays Russian
    // and no event is raised.
    EXPECT_EQ(Localizer::Language(), Language::German);
    EXPECT_EQ(Localizer::GetText("play"), "ИГРАТЬ");
    EXPECT_EQ(StoredLanguage(), "Russian");
    EXPECT_TRUE(listener.seen.empty());
    Localizer::OnChangedLanguage().Unsubscribe<&Listener::Localizer_OnChangedLanguage>(&listener);
}

TEST_F(LocalizerTest, OnlyEnglishAndRussianSystemLanguagesMap) {
    using S = Gv::SystemLanguage;
    struct Case {
        S system;
        Language expected;
    };
    // German and Portuguese count here because the game has languages for them, yet both map to
    // English as the unknown ones do.
    for (Case c : {Case{S::English, Language::English}, Case{S::Russian, Language::Russian},
                   Case{S::German, Language::English}, Case{S::Portuguese, Language::English},
                   Case{S::Ukrainian, Language::English}, Case{S::Unknown, Language::English}})
        EXPECT_EQ(Localizer::ConvertSystemLanguage(c.system), c.expected) << Gv::SystemLanguageName(c.system);
}

TEST_F(LocalizerTest, SpritesComeFromTheCurrentLanguageFolder) {
    auto flag = Localizer::GetSprite("flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->rect, Gv::Rect(0, 0, 3, 2));
    // The far corner of the 3 by 2 image, so the whole picture has been loaded, alpha included.
    EXPECT_EQ(flag->image->At(2, 1), (Gv::Color32{200, 200, 200, 200}));
    Localizer::SetLang(Language::Russian);
    // A sprite missing from the current language gives null and a warning; the English one is not
    // used instead.
    EXPECT_EQ(Localizer::GetSprite("flag"), nullptr);
    EXPECT_EQ(t->log().Messages(LogLevel::Warning),
              std::vector<std::string>{"Sprite flag not found in Russian language"});
}

TEST_F(LocalizerTest, ComponentsFollowEveryChangeAndWarnOnEmptyKeys) {
    // Each child pairs a graphic with the language component that fills it. Blank has no key, so
    // its component has to warn and leave the text alone.
    Gv::SceneObject* root = t->SpawnJson(R"({"name": "Menu", "children": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "UILangText", "key": "play"}]},
        {"name": "Label", "components": [{"type": "TextLabel"}, {"type": "UILangTextLabel", "key": "play"}]},
        {"name": "Flag", "components": [{"type": "Image"}, {"type": "UILangImage", "key": "flag"}]},
        {"name": "Blank", "components": [{"type": "TextLabel", "text": "kept"}, {"type": "UILangTextLabel"}]}]})");
    ASSERT_TRUE(root);
    Gv::UI::TextGraphic* title = root->Find("Title")->GetComponent<Gv::UI::Text>();
    auto* label = root->Find("Label")->GetComponent<Gv::UI::TextLabel>();
    auto* flag = root->Find("Flag")->GetComponent<Gv::UI::Image>();
    EXPECT_EQ(title->Text(), "PLAY");  // set when created, before the first frame
    EXPECT_EQ(label->Text(), "PLAY");
    EXPECT_TRUE(flag->sprite);
    EXPECT_EQ(root->Find("Blank")->GetComponent<Gv::UI::TextLabel>()->Text(), "kept");
    EXPECT_EQ(t->log().Messages(LogLevel::Warning),
              std::vector<std::string>{"Key in the UILangTextLabel component on Blank is null or empty"});

    t->Step();  // first run: subscribed from now on, even while inactive
    // An inactive object still has to follow the change, or it would show the old language when it
    // is switched on again.
    root->Find("Label")->SetActive(false);
    Localizer::SetLang(Language::Russian);
    EXPECT_EQ(title->Text(), "ИГРАТЬ");
    EXPECT_EQ(label->Text(), "ИГРАТЬ");
    EXPECT_EQ(flag->sprite, nullptr);
    // Contains is used here because the log still holds the earlier warning about Blank.
    EXPECT_TRUE(t->log().Contains(LogLevel::Warning, "Sprite flag not found in Russian language"));

    t->engine().Destroy(root->Find("Title"));
    // The step lets the destruction take effect before the next change event. From here on title
    // points into a destroyed object and must not be read.
    t->Step();
    Localizer::SetLang(Language::English);  // the destroyed component has gone from the event
    EXPECT_EQ(label->Text(), "PLAY");
}

TEST(ShippedLanguageFiles, EveryLanguageHasEveryEnglishKey) {
    // Without a folder argument the engine uses its default resource root, where the shipped files
    // are.
    Gv::Tests::TestEngine t;
    Tools::Host::Bind(&t.engine());
    auto english = LanguageXmlReader::Read(Localizer::rootPath, Language::English);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->count("play"), 1u);
    // Relies on the enum running from 0 to Italian without gaps. A language added after Italian is
    // not checked until this bound is moved.
    for (int i = 0; i <= static_cast<int>(Language::Italian); ++i) {
        auto lang = static_cast<Language>(i);
        auto table = LanguageXmlReader::Read(Localizer::rootPath, lang);
        ASSERT_TRUE(table) << LanguageName(lang);
        // Equal size, together with finding each English key below, means the two key sets are the
        // same, so extra keys are caught as well.
        EXPECT_EQ(table->size(), english->size()) << LanguageName(lang);
        for (const auto& [key, text] : *english) {
            auto it = table->find(key);
            // Has to stop the test here, since the next line reads through the iterator.
            ASSERT_NE(it, table->end()) << LanguageName(lang) << " lacks " << key;
            EXPECT_FALSE(it->second.empty()) << LanguageName(lang) << " " << key;
        }
        EXPECT_EQ(LanguageFromName(LanguageName(lang)), lang);
    }
    // No entry of any level is allowed, so a file that merely causes a parser warning fails too.
    EXPECT_TRUE(t.log().Entries().empty());
    Tools::Host::Bind(nullptr);
}

}  // namespace
}  // namespace Quillfern::Lang
