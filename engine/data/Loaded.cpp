/*
 * Builds the printed text of a load failure by joining its non-empty parts with ": " in a fixed
 * order.
 */
#include "engine/data/Loaded.h"

namespace Gv {

std::string LoadFailure::Describe() const {
    std::string out = file;
    auto part = [&out](const std::string& text) {
        if (text.empty()) return;
        if (!out.empty()) out += ": ";
        out += text;
    };
    part(path);
    if (!field.empty()) part("field '" + field + "'");
    part(message);
    return out;
}

}  // namespace Gv
