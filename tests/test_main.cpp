// tests/test_main.cpp - the GoogleTest main of every test binary: headless Qt, then the tests.
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
    // Qt widgets in tests always run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
