#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

// Defined in every build so that a translation unit built with asserts links against a release library.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace platform::detail
