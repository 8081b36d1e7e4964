#pragma once
// Reads a language file: XML with any root element and one element per entry, carrying the
// attribute `key` and the text as its content:
//   <strings><string key="play">PLAY</string> ...</strings>
// Element names are not looked at. An entry takes the last text node read since the previous entry
// was added, so its content must be plain text (no nested elements, comments do not matter).
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "sdk/lang/Language.h"
#include "sdk/lang/XmlReader.h"

namespace Quillfern::Lang {

/// Key to text of one language.
using StringsDict = std::unordered_map<std::string, std::string>;

/// A language file that holds one key twice. what() is "Key <key> already exists in string dictionary!".
class DuplicateKeyError : public std::runtime_error {
public:
    explicit DuplicateKeyError(const std::string& key);
    std::string key;
};

class LanguageXmlReader {
public:
    /// The resource path of a language file: rootPath + name + "/" + name ("Lang/Russian/Russian").
    static std::string FilePath(const std::string& rootPath, Language lang);
    /// Whether the text resource of `lang` exists under the bound engine's resource root.
    static bool IssetLangFile(const std::string& rootPath, Language lang);
    /// The table of `lang`'s language file. A missing file logs "File not found at path " + path and
    /// gives nothing. Throws DuplicateKeyError for a key given twice and XmlError for malformed XML.
    static std::optional<StringsDict> Read(const std::string& rootPath, Language lang);
    /// The table of a language file's text; `sourceName` names it in errors. Throws as Read does.
    static StringsDict ReadText(std::string text, const std::string& sourceName);
};

}  // namespace Quillfern::Lang
