#pragma once
// Counts heap allocations through a replaced global operator new, for `allocs_per_frame` figures.
#include <cstdint>

namespace Bench {
/// Allocations made by this process so far.
uint64_t AllocationCount();
}  // namespace Bench
