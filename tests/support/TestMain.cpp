// Test entry point: logging off unless VORLIX_TEST_LOG=1, so failures stay readable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The game's start-up fetches the cross-promotion list: tests point it at a closed local port so no
    // outside address is ever contacted; tests with a server set their own host.
    setenv("VORLIX_PROMO_HOST", "http://127.0.0.1:9", 0);
    const char* log = std::getenv("VORLIX_TEST_LOG");
    platform::Log::SetEnabled(log && *log == '1');
    return RUN_ALL_TESTS();
}
