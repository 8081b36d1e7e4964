/*
 * Reports a failed check, then ends the process without returning.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Gv {

void AssertFailed(const char* file, int line, const char* condition, const char* message) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, condition, message);
    // abort() need not flush streams, so buffered text could be lost.
    std::fflush(stderr);
    std::abort();
}

}  // namespace Gv
