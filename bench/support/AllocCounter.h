#pragma once
// Counts heap allocations for `allocs_per_frame` figures: every form of operator new, malloc, calloc
// and realloc (where the build lets them be replaced: not under a sanitizer, which owns them), and
// the allocators of Bullet (btAlignedAllocSetCustom) and Detour (dtAllocSetCustom), each counted once.
// Each allocation is also told apart by where it was asked for: the GL driver's when the function
// that called the allocator lies in one of the driver's shared objects (see DriverAllocationCount).
#include <cstdint>

namespace Bench {
/// Allocations made by this process so far, on every thread.
uint64_t AllocationCount();
/// Of AllocationCount, those asked for directly by the GL driver: code in Mesa's shared objects
/// (the DRI driver, its EGL/GLX/GBM front ends and glapi), in the vendor-neutral GL dispatch
/// libraries, or in the LLVM library its shader compiler runs on. The rest are the engine's (and
/// other libraries'), including any the C library makes on the driver's behalf.
uint64_t DriverAllocationCount();
}  // namespace Bench
