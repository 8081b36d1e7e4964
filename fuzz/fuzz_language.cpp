// Feeds arbitrary bytes to the language file reader: it must give a table or an error, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/lang/LanguageXmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quillfern::Lang;
    try {
        StringsDict dict =
            LanguageXmlReader::ReadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        for (const auto& [key, text] : dict)
            if (key.empty()) __builtin_trap();  // entries always have a key
    } catch (const XmlError&) {
    } catch (const DuplicateKeyError&) {
    }
    return 0;
}
