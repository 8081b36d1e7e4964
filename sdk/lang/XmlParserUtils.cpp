/*
 * Opens XML from an outside file or a text resource, and reads float attributes strictly, so that
 * text which is not wholly a number throws instead of yielding a partial value.
 */
#include "sdk/lang/XmlParserUtils.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Lang {

XmlReader XmlParserUtils::CreateReader(const std::string& filePath, bool isExternalLocation) {
    if (isExternalLocation) return XmlReader::FromFile(filePath);
    Gv::Engine* engine = Tools::Host::Get();
    Gv::Resources* resources = engine ? engine->Get<Gv::Resources>() : nullptr;
    std::shared_ptr<Gv::TextAsset> asset;
    // The existence check needs the full file name, so a path with no dot gets ".txt"
    // ("Lang/English/English" becomes "Lang/English/English.txt"), while Load receives the path
    // unchanged.
    if (resources &&
        resources->Exists(filePath.find('.') == std::string::npos ? filePath + ".txt" : filePath))
        asset = resources->Load<Gv::TextAsset>(filePath);
    if (!asset) {
        if (engine) engine->GetLog().Error("Can't load local resource from " + filePath);
        return XmlReader();
    }
    return XmlReader::FromText(asset->text, filePath);
}

void XmlParserUtils::TryGetFloatValue(const XmlReader& reader, const std::string& attribute, float& value) {
    auto text = reader.GetAttribute(attribute);
    // A missing attribute and one that holds "-1" look the same to the caller.
    if (!text) {
        value = -1;
        return;
    }
    // The C library's reading of a decimal number, with surrounding blanks allowed.
    size_t b = text->find_first_not_of(" \t\r\n");
    size_t e = text->find_last_not_of(" \t\r\n");
    std::string s = b == std::string::npos ? std::string() : text->substr(b, e - b + 1);
    char* end = nullptr;
    double d = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    // The end pointer must reach the end of the trimmed text: " 1.5 " passes, "1.5px" stops at "p"
    // and throws, and blank text throws too. On a throw, value keeps what it had.
    if (s.empty() || end != s.c_str() + s.size()) {
        throw XmlError(reader.SourceName() + ": attribute " + attribute + " of <" + reader.Name() +
                       "> is not a number: \"" + *text + "\"");
    }
    // Beyond float's range the narrowing saturates to infinity rather than being undefined.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        d = d > 0 ? HUGE_VAL : -HUGE_VAL;
    // For example, "1e39" is finite as a double but arrives here as infinity.
    value = static_cast<float>(d);
}

}  // namespace Quillfern::Lang
