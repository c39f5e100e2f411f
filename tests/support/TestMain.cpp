// Test entry point: logging off unless VORLIX_TEST_LOG=1, so failures stay readable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* log = std::getenv("VORLIX_TEST_LOG");
    platform::Log::SetEnabled(log && *log == '1');
    return RUN_ALL_TESTS();
}
