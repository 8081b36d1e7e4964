// Feeds arbitrary composite formats (and numbers) to the format writer behind the roulette label:
// a format is either refused with std::invalid_argument or written, never a crash; whether it is
// refused does not depend on the argument, and checking it alone agrees.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "sdk/tools/CompositeFormat.h"

namespace {
template <typename F>
bool Refused(F write) {
    try {
        write();
        return false;
    } catch (const std::invalid_argument&) {
        return true;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Quillfern::Tools::CompositeFormat;
    int64_t number = 0;
    if (size >= sizeof number) {
        std::memcpy(&number, data, sizeof number);
        data += sizeof number;
        size -= sizeof number;
    }
    const std::string format(reinterpret_cast<const char*>(data), size);
    const bool checked = Refused([&] { CompositeFormat::Check(format); });
    if (Refused([&] { CompositeFormat::Format(format, number); }) != checked) std::abort();
    if (Refused([&] { CompositeFormat::Format(format, "text"); }) != checked) std::abort();
    if (Refused([&] { CompositeFormat::Format(format, int64_t{0}); }) != checked) std::abort();
    // The same text as the number format of a lone item.
    Refused([&] { CompositeFormat::FormatNumber(number, format); });
    return 0;
}
