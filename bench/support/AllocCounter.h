#pragma once
// Counts heap allocations for `allocs_per_frame` figures: every form of operator new, malloc, calloc
// and realloc (where the build lets them be replaced: not under a sanitizer, which owns them), and
// the allocators of Bullet (btAlignedAllocSetCustom) and Detour (dtAllocSetCustom), each counted once.
#include <cstdint>

namespace Bench {
/// Allocations made by this process so far.
uint64_t AllocationCount();
}  // namespace Bench
