// tests/core/error_reports.h - a fixture that records the reports reaching core_error_hook.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace wendra_testing {

// Every report (place, code) of a test in seen(); the previous hook comes back afterwards.
struct Error_reports : ::testing::Test {
    static std::vector<std::pair<std::string, int>>& seen() {
        static std::vector<std::pair<std::string, int>> reports;
        return reports;
    }
    T_core_error_hook saved = nullptr;
    void SetUp() override {
        seen().clear();
        saved = core_error_hook;
        core_error_hook = [](const char* place, int code) { seen().emplace_back(place, code); };
    }
    void TearDown() override { core_error_hook = saved; }
};

}  // namespace wendra_testing
