/*
 * Runs the GoogleTest tests under one application object; merely listing them needs neither that
 * object nor the isolated restart.
 */
#include "testing/TestApplication.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    const bool onlyListing = argc > 1 && argv[1] == std::string("--gtest_list_tests");
    const auto application = onlyListing ? nullptr : MakeTestApplication(argc, argv, NEEDS_DISPLAY);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
