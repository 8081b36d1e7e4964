/*
 * Keeps one static state per run: the current language, its optional table and the change event.
 * Each entry point except Started and ConvertSystemLanguage goes through EnsureStarted, so
 * whichever comes first loads English before doing its own work. SetLang swaps the table through
 * LanguageXmlReader and then raises the event, while lookups read the table or path of the moment
 * and fall back to the key or a null sprite.
 */
#include "sdk/lang/Localizer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/device/PreferenceStore.h"
#include "engine/render/Sprite.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Lang {

namespace {

struct RunState {
    bool started = false;
    Lang::Language language = Localizer::defaultLang;
    std::optional<StringsDict> stringsDict;
    Gv::EventHandler<LanguageEventArgs> onChangedLanguage;
};

RunState& Run() {
    static RunState state;
    return state;
}

// Binding an engine starts a new run of the module.
const bool resetRegistered = (Tools::Host::OnBind([] { Run() = RunState(); }), true);

void DoNothing(Gv::Sender, const LanguageEventArgs&) {}

// The started flag is set before SetLang runs because SetLang calls back into this function; set
// afterwards, the two would recurse without end. A run whose first call is SetLang(Russian)
// therefore loads and announces English, then Russian.
RunState& EnsureStarted() {
    RunState& s = Run();
    if (!s.started) {
        s.started = true;
        s.stringsDict = StringsDict();
        s.onChangedLanguage.Subscribe<&DoNothing>();
        Localizer::SetLang(Localizer::defaultLang);
    }
    return s;
}

// The search resumes behind the inserted text, so a replacement is not scanned again.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

void Localizer::SetLang(Lang::Language code) {
    (void)resetRegistered;
    RunState& s = EnsureStarted();
    s.language = code;
    s.stringsDict = LanguageXmlReader::Read(rootPath, code);
    if (Gv::Engine* engine = Tools::Host::Get())
        engine->Service<Gv::PreferenceStore>().SetString(keyPref, LanguageName(code));
    // Raised last, so a handler that calls GetText already reads the new table.
    s.onChangedLanguage.Invoke(nullptr, LanguageEventArgs(code));
}

std::string Localizer::GetText(const std::string& key) {
    const RunState& s = EnsureStarted();
    if (!s.stringsDict) return key;
    auto it = s.stringsDict->find(key);
    if (it == s.stringsDict->end()) return key;
    std::string text = it->second;
    ReplaceAll(text, "&lt;", "<");
    ReplaceAll(text, "&gt;", ">");
    // Must come last: "&amp;lt;" then ends as the literal "&lt;", where decoding "&amp;" first
    // would turn it into "<".
    ReplaceAll(text, "&amp;", "&");
    return text;
}

std::shared_ptr<Gv::Sprite> Localizer::GetSprite(const std::string& key) {
    const RunState& s = EnsureStarted();
    Gv::Engine* engine = Tools::Host::Get();
    if (!engine) return nullptr;
    std::string path = std::string(rootPath) + std::string(LanguageName(s.language)) + "/" + key;
    Gv::Resources* resources = engine->Get<Gv::Resources>();
    std::shared_ptr<Gv::Sprite> sprite;
    if (resources && resources->Exists(path + ".png")) sprite = resources->Load<Gv::Sprite>(path);
    if (!sprite) {
        engine->GetLog().Warning("Sprite " + key + " not found in " + std::string(LanguageName(s.language)) +
                                 " language");
        return nullptr;
    }
    return sprite;
}

Lang::Language Localizer::ConvertSystemLanguage(Gv::SystemLanguage systemLanguage) {
    return systemLanguage == Gv::SystemLanguage::Russian ? Lang::Language::Russian : Lang::Language::English;
}

Lang::Language Localizer::Language() {
    return EnsureStarted().language;
}

Gv::EventHandler<LanguageEventArgs>& Localizer::OnChangedLanguage() {
    return EnsureStarted().onChangedLanguage;
}

bool Localizer::Started() {
    return Run().started;
}

const StringsDict* Localizer::Strings() {
    const RunState& s = EnsureStarted();
    return s.stringsDict ? &*s.stringsDict : nullptr;
}

}  // namespace Quillfern::Lang
