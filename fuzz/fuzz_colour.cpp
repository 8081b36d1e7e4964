// Feeds arbitrary text to the colour parsers (hexadecimal texts and colour fields in data files):
// they must answer or report, never crash; a parsed colour must write back to what it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/data/Reflection.h"
#include "sdk/tools/Formatting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quillfern::Tools;
    std::string text(reinterpret_cast<const char*>(data), size);
    Gv::Color32 rgb = ColorUtility::RGBToColor(text);
    Gv::Color32 rgba = ColorUtility::RGBAToColor(text);
    // Whatever was read, writing it and reading it back gives the same colour.
    if (ColorUtility::RGBToColor(ColorUtility::ColorToRGB(rgb)) != rgb) std::abort();
    if (ColorUtility::RGBAToColor(ColorUtility::ColorToRGBA(rgba)) != rgba) std::abort();

    Gv::ReadContext ctx("fuzz.json", nullptr);
    Gv::Color c;
    try {
        Gv::FieldCodec<Gv::Color>::Read(Gv::Json(text), c, ctx, "color");
    } catch (const Gv::LoadError&) {
    }
    Gv::Json parsed = Gv::Json::parse(text, nullptr, false);
    if (!parsed.is_discarded()) {
        try {
            Gv::FieldCodec<Gv::Color>::Read(parsed, c, ctx, "color");
        } catch (const Gv::LoadError&) {
        }
    }
    return 0;
}
