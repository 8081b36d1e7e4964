#pragma once
// Checks for programmer mistakes: a handle used after its target is gone, a handle slot released
// twice, engine objects or scenes changed off the main thread, the physics world changed while it
// steps. Bad data from outside is not a mistake of this kind: loaders report it (see Loaded.h).
// The checks run in the debug and asan builds (GRAVELIN_ASSERTS) and are compiled out in release,
// where the condition is not evaluated.

namespace Gv {

/// Whether GRAVELIN_ASSERT checks anything in this build.
#if GRAVELIN_ASSERTS
inline constexpr bool AssertsEnabled = true;
#else
inline constexpr bool AssertsEnabled = false;
#endif

/// Prints "file:line: assertion failed: condition: message" to stderr and aborts.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* message);

}  // namespace Gv

#if GRAVELIN_ASSERTS
#define GRAVELIN_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::Gv::AssertFailed(__FILE__, __LINE__, #condition, message))
#else
// Not evaluated, but still compiled, so that a variable used only here is not reported as unused.
#define GRAVELIN_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
