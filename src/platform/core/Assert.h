// Contracts between engine classes: `VORLIX_ASSERT(cond && "why")` stops the program with the failed
// condition and its place when it does not hold. On in debug and sanitizer builds (VORLIX_ASSERTS), a no-op
// in release builds, so it never costs a player anything.
#pragma once

#if !defined(NDEBUG) || defined(VORLIX_ASSERTS)
namespace platform::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
}
#define VORLIX_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : ::platform::detail::AssertFailed(#cond, __FILE__, __LINE__))
#else
#define VORLIX_ASSERT(cond) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
