// tests/core/result_test.cpp - Result and Status carry values and errors.
#include "core/result.h"
#include <gtest/gtest.h>

using wendra::Error;
using wendra::Result;

TEST(Result, ValueAndError) {
    Result<int> good(5);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 5);
    Result<int> bad(Error{3, "truncated", "x.drw record 7"});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().code, 3);
    EXPECT_EQ(wendra::to_text(bad.error()), "x.drw record 7: truncated");
    EXPECT_EQ(wendra::to_text(Error{1, "only", ""}), "only");
}
