#pragma once
// Two XML reading helpers: a reader over a local resource or an outside file, and a float attribute.
#include <string>

#include "sdk/lang/XmlReader.h"

namespace Quillfern::Lang {

class XmlParserUtils {
public:
    /// With `isExternalLocation`, a reader over the file `filePath` (throws XmlError when it cannot be
    /// read; network addresses are refused). Otherwise a reader over the text resource at `filePath`
    /// under the resource root; when there is none it logs "Can't load local resource from " + path
    /// and returns a reader over nothing (see XmlReader::IsOpen).
    static XmlReader CreateReader(const std::string& filePath, bool isExternalLocation);
    /// `value` = the current element's `attribute` read as a double and narrowed to float, or −1 when
    /// the element has no such attribute. Throws XmlError when the attribute is not a number.
    static void TryGetFloatValue(const XmlReader& reader, const std::string& attribute, float& value);
};

}  // namespace Quillfern::Lang
