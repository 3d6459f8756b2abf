// tests/core/error_format_test.cpp - the error hook texts, the fatal report and the format ring.
#include "core/error.h"
#include "core/format.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cstring>
#include <string>

TEST(ErrorHook, FixedTexts) {
    EXPECT_STREQ(core_error_text(0), "get from empty C_slist");
    EXPECT_STREQ(core_error_text(32), "virtual base function called");
    EXPECT_STREQ(core_error_text(33), "");
    EXPECT_STREQ(core_error_text(41), "Don't like linked geometrics");
    EXPECT_STREQ(core_error_text(42), "");
    EXPECT_STREQ(core_error_text(-1), "");
}

TEST(ErrorHook, IsReplaceable) {
    static std::string seen;
    T_core_error_hook old = core_error_hook;
    core_error_hook = [](const char* place, int code) { seen = std::string(place) + "#" + std::to_string(code); };
    core_error_hook("C_mglist[]", 37);
    core_error_hook = old;
    EXPECT_EQ(seen, "C_mglist[]#37");
}

TEST(ErrorHookDeathTest, DefaultPrintsAndExitsWithOne) {
    EXPECT_EXIT(report_fatal_error("C_slist (insert)", 39), ::testing::ExitedWithCode(1),
                "C_slist \\(insert\\): try to insert or append nil pointer");
    EXPECT_EXIT(report_fatal_error("spline:interpolation:", 33), ::testing::ExitedWithCode(1),
                "spline:interpolation:: \n");
}

TEST(FormatString, RingOfTen) {
    const char* first = format_string("%d", 0);
    for (int i = 1; i < 10; ++i) format_string("%d", i);
    EXPECT_STREQ(first, "0");  // still valid after nine further calls
    const char* eleventh = format_string("x%d", 10);
    EXPECT_EQ(first, eleventh);
    EXPECT_STREQ(first, "x10");
}

TEST(FormatString, CutAtBufferSize) {
    std::string big(format_buffer_size + 100, 'a');
    const char* s = format_string("%s", big.c_str());
    EXPECT_EQ(std::strlen(s), format_buffer_size - 1);
}

TEST(FormatString, IndependentOfLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE")) {
        GTEST_SKIP() << "no German locale installed";
    }
    EXPECT_STREQ(format_string("%.6f", 1.5), "1.500000");
    EXPECT_DOUBLE_EQ(c_atof("2.25"), 2.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CConversions, NullAndGarbage) {
    EXPECT_EQ(c_atoi(nullptr), 0);
    EXPECT_EQ(c_atoi("  -12xy"), -12);
    EXPECT_EQ(c_atof("abc"), 0.0);
}
