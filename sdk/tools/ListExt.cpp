/*
 * Holds the one generator shared by all callers, seeded once from the clock count converted to the
 * seed type.
 */
#include "sdk/tools/ListExt.h"

#include <chrono>

namespace Quillfern::Tools {

std::mt19937& ListExt::Rng() {
    static std::mt19937 rng(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return rng;
}

}  // namespace Quillfern::Tools
