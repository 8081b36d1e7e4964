/*
 * Loads a language's strings from an XML text resource. Read finds the asset through the host's
 * engine and passes its text to ReadText, which pairs each key attribute with the text after it. A
 * missing file gives nothing, while a repeated key throws out through Read.
 */
#include "sdk/lang/LanguageXmlReader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Lang {

namespace {
// Text resources are stored as "<path>.txt".
std::string ResourceFile(const std::string& path) {
    // Only the existence checks use this ending; Load is given the path without it.
    return path + ".txt";
}
}  // namespace

DuplicateKeyError::DuplicateKeyError(const std::string& k)
    : std::runtime_error("Key " + k + " already exists in string dictionary!"), key(k) {}

std::string LanguageXmlReader::FilePath(const std::string& rootPath, Language lang) {
    std::string name(LanguageName(lang));
    // rootPath is joined as it stands, so it must bring its own slash: "Lang/" with Russian gives
    // "Lang/Russian/Russian".
    return rootPath + name + "/" + name;
}

bool LanguageXmlReader::IssetLangFile(const std::string& rootPath, Language lang) {
    Gv::Engine* engine = Tools::Host::Get();
    Gv::Resources* resources = engine ? engine->Get<Gv::Resources>() : nullptr;
    return resources && resources->Exists(ResourceFile(FilePath(rootPath, lang)));
}

std::optional<StringsDict> LanguageXmlReader::Read(const std::string& rootPath, Language lang) {
    std::string path = FilePath(rootPath, lang);
    Gv::Engine* engine = Tools::Host::Get();
    Gv::Resources* resources = engine ? engine->Get<Gv::Resources>() : nullptr;
    std::shared_ptr<Gv::TextAsset> asset;
    // With no engine or no resource service the asset stays null and takes the same way out as a
    // missing file.
    if (resources && resources->Exists(ResourceFile(path))) asset = resources->Load<Gv::TextAsset>(path);
    if (!asset) {
        if (engine) engine->GetLog().Error("File not found at path " + path);
        return std::nullopt;
    }
    return ReadText(asset->text, path);
}

StringsDict LanguageXmlReader::ReadText(std::string text, const std::string& sourceName) {
    XmlReader reader = XmlReader::FromText(std::move(text), sourceName);
    StringsDict dict;
    std::optional<std::string> key = std::string();  // nothing: the last element had no `key`
    std::string value;
    while (reader.Read()) {
        switch (reader.Kind()) {
            case XmlNodeKind::Element:
                key = reader.GetAttribute("key");
                break;
            case XmlNodeKind::Text:
                value = reader.Value();
                break;
            case XmlNodeKind::EndElement:
                // Both no key and an empty key mean that this closing tag stores nothing.
                if (!key || key->empty()) break;
                // The exception ends the whole read, and the entries gathered so far go with it.
                if (dict.count(*key)) throw DuplicateKeyError(*key);
                dict.emplace(*key, std::move(value));
                // Without this reset the closing tag of the enclosing element would meet the same
                // key again and throw it as a duplicate.
                key = std::string();
                // A moved-from string has unspecified content, so it is emptied before the next
                // entry.
                value.clear();
                break;
            default:  // comments, CDATA, white space, declarations, processing instructions
                break;
        }
    }
    reader.Close();
    return dict;
}

}  // namespace Quillfern::Lang
