#include "support/AllocCounter.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};

void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace Bench {
uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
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
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count();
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
    Count();
    return RawAlloc(size);
}
void* DetourAlloc(size_t size, dtAllocHint) {
    Count();
    return RawAlloc(size);
}

// Installed before main, so that the libraries allocate through the counters from the start.
struct InstallLibraryAllocators {
    InstallLibraryAllocators() {
        btAlignedAllocSetCustom(BulletAlloc, RawFree);
        dtAllocSetCustom(DetourAlloc, RawFree);
    }
} installLibraryAllocators;

void* CountedNew(std::size_t size) {
    Count();
    return RawAlloc(size ? size : 1);
}
void* CountedAlignedNew(std::size_t size, std::align_val_t align) {
    Count();
    std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedNew(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedNew(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedNew(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = CountedAlignedNew(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAlignedNew(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAlignedNew(size, align);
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
