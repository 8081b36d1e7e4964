// Feeds arbitrary text to the bare-array JSON reader: it returns the items or throws
// std::invalid_argument, never crashes; what it returns writes back and reads again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "sdk/tools/JsonHelper.h"

namespace {
template <typename T>
void Check(const std::string& text) {
    try {
        std::vector<T> items = JsonHelper::FromJson<T>(text);
        if (JsonHelper::FromJson<T>(JsonHelper::ToJson(items)) != items) std::abort();
    } catch (const std::invalid_argument&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Check<int>(text);
    Check<std::string>(text);
    Check<bool>(text);
    Check<Gv::Vector3>(text);
    return 0;
}
