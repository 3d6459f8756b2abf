// tests/core/pending_transform_test.cpp - the last transformation record and the safe host.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pending_transform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PendingTransform, StartsWithModeZeroAndTheIdentity) {
    C_pending_transform t;
    EXPECT_EQ(t.mode(), 0);
    EXPECT_EQ(t.flag(), 0);
    const C_transform m = t.matrix();
    EXPECT_EQ(m.m[0][0], 1.0);
    EXPECT_EQ(m.m[1][1], 1.0);
    EXPECT_EQ(m.m[0][1], 0.0);
    EXPECT_EQ(m.m[0][2], 0.0);
}

TEST(SafeHost, SplitsHostAndPath) {
    struct Row {
        const char* value;
        const char* host;
        const char* path;
    };
    const Row rows[] = {{"srv:/data", "srv", "/data"}, {"srv:data", "srv:data", ""}, {"srv", "srv", ""}, {"", "", ""}};
    for (const Row& r : rows) {
        C_safe_host h;
        const C_string v(r.value);
        h.setHostPath(&v);
        EXPECT_STREQ(h.host().text(), r.host) << r.value;
        EXPECT_STREQ(h.path().text(), r.path) << r.value;
    }
    C_safe_host h;
    h.setHostPath(nullptr);
    EXPECT_STREQ(h.host().text(), "NULL");
    const C_string longPath(("h:/" + std::string(400, 'p')).c_str());
    h.setHostPath(&longPath);
    EXPECT_EQ(std::string(h.path().text()).size(), 255u);
}

} // namespace
