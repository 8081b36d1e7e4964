#include "support/AllocCounter.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0}, driverAllocations{0};
// Set once static initialisation runs, when the dynamic loader's object table is complete: the
// allocations before it (the loader's and the C library's start-up) are counted, not attributed.
std::atomic<bool> attributing{false};

// Whether the shared object named `path` belongs to the GL driver (see DriverAllocationCount).
bool IsDriverObject(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    for (const char* prefix : {"libEGL", "libGL", "libOpenGL", "libglapi", "libgbm", "libLLVM", "libgallium"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    return std::strstr(name, "_dri.so") != nullptr;
}

// Looks up the object holding `caller` without allocating or taking a lock (the loader's
// table kept for unwinders), so it is safe inside the allocator on any thread.
bool CalledByDriver(void* caller) {
    if (!attributing.load(std::memory_order_relaxed)) return false;
    dl_find_object found{};
    if (_dl_find_object(caller, &found) != 0 || !found.dlfo_link_map) return false;
    const char* path = found.dlfo_link_map->l_name;
    return path && *path && IsDriverObject(path);
}

// `caller` is the return address of the allocator entry point the program called.
void Count(void* caller) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (CalledByDriver(caller)) driverAllocations.fetch_add(1, std::memory_order_relaxed);
}

#define GRAVELIN_CALLER __builtin_extract_return_addr(__builtin_return_address(0))
}  // namespace

namespace Bench {
uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
uint64_t DriverAllocationCount() {
    return driverAllocations.load(std::memory_order_relaxed);
}
}  // namespace Bench

#if defined(__SANITIZE_ADDRESS__)
#define GRAVELIN_COUNT_MALLOC 0
#else
#define GRAVELIN_COUNT_MALLOC 1
#endif

#if GRAVELIN_COUNT_MALLOC
// glibc's own entry points: the counting replacements below and the allocators above call these, so
// each allocation is counted once, wherever it comes from.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    Count(GRAVELIN_CALLER);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count(GRAVELIN_CALLER);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count(GRAVELIN_CALLER);
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
}
namespace {
void* RawAlloc(size_t size) {
    return __libc_malloc(size);
}
void RawFree(void* p) {
    __libc_free(p);
}
}  // namespace
#else
namespace {
void* RawAlloc(size_t size) {
    return std::malloc(size);
}
void RawFree(void* p) {
    std::free(p);
}
}  // namespace
#endif

namespace {
void* BulletAlloc(size_t size) {
    Count(GRAVELIN_CALLER);
    return RawAlloc(size);
}
void* DetourAlloc(size_t size, dtAllocHint) {
    Count(GRAVELIN_CALLER);
    return RawAlloc(size);
}

// Installed before main, so that the libraries allocate through the counters from the start.
struct InstallLibraryAllocators {
    InstallLibraryAllocators() {
        btAlignedAllocSetCustom(BulletAlloc, RawFree);
        dtAllocSetCustom(DetourAlloc, RawFree);
        attributing.store(true, std::memory_order_relaxed);
    }
} installLibraryAllocators;

void* CountedNew(std::size_t size, void* caller) {
    Count(caller);
    return RawAlloc(size ? size : 1);
}
void* CountedAlignedNew(std::size_t size, std::align_val_t align, void* caller) {
    Count(caller);
    std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

// Each form takes its own caller, so that an allocation is attributed to the code that asked for it.
void* operator new(std::size_t size) {
    if (void* p = CountedNew(size, GRAVELIN_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedNew(size, GRAVELIN_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedNew(size, GRAVELIN_CALLER);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedNew(size, GRAVELIN_CALLER);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = CountedAlignedNew(size, align, GRAVELIN_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = CountedAlignedNew(size, align, GRAVELIN_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAlignedNew(size, align, GRAVELIN_CALLER);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAlignedNew(size, align, GRAVELIN_CALLER);
}
void operator delete(void* p) noexcept {
    RawFree(p);
}
void operator delete[](void* p) noexcept {
    RawFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    RawFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    RawFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    RawFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    RawFree(p);
}
// Aligned blocks come from aligned_alloc, which glibc frees with free.
void operator delete(void* p, std::align_val_t) noexcept {
    RawFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    RawFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    RawFree(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    RawFree(p);
}
