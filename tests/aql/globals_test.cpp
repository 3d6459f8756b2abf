// tests/aql/globals_test.cpp - the table of a program's globals: names of every form found after
// each growth of the buckets, the view's limit across a growth, and everything the table holds
// given back with the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_impl.h"
#include "aql/mem.h"

namespace {

// An empty program, current while it lives.
struct current_program {
    aql_session session;
    aql_context* old;
    current_program() {
        aql_session_create(&session, nullptr, nullptr);
        old = aql_session_make_current(&session);
    }
    ~current_program() {
        aql_set_current_program(old);
        aql_session_destroy(&session);
    }
    const aql_hash_table& table() const { return session.context->globals; }
    // The global of that name the program's main scope sees, or null.
    aql_value* find(const std::string& name) {
        int distance = 0;
        std::intptr_t slot = 0;
        bool is_var = false;
        aql_value* v = aql_lookup_variable(session.context->main_function, name.c_str(), &distance, &slot, &is_var);
        return distance == aql_distance_global ? v : nullptr;
    }
};

// Numbered names as import scripts declare them, mixed with the other forms the hash takes:
// no digits, digits inside, leading zeros (the number of a name without them), more than nine
// digits (hashed as a whole), the longest names.
std::vector<std::string> names_of_every_form(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        names.push_back("E" + std::to_string(i));
        if (i % 500 == 0) {
            names.push_back("E0" + std::to_string(i));
            names.push_back("n" + std::to_string(i) + "x");
            names.push_back("L" + std::to_string(i) + "0000000000");
            names.push_back(std::string(26, 'a') + std::to_string(100000 + i));  // 32 characters
            names.push_back("name_" + std::string(1, static_cast<char>('a' + i / 500 % 26)) + std::to_string(i / 13000));
        }
    }
    return names;
}

TEST(Globals, FoundAfterEveryGrowthOfTheBuckets) {
    current_program p;
    const std::vector<std::string> names = names_of_every_form(120000);
    std::vector<aql_value*> cells;
    int growths = 0;
    auto all_found = [&](std::size_t declared) {
        for (std::size_t k = 0; k < declared; ++k) {
            aql_value* v = p.find(names[k]);
            ASSERT_EQ(v, cells[k]) << names[k];
            ASSERT_EQ(v->kind, aql_kind_integer) << names[k];
            ASSERT_EQ(v->i, static_cast<std::int32_t>(k)) << names[k];
        }
    };
    for (std::size_t k = 0; k < names.size(); ++k) {
        const int size = p.table().size;
        EXPECT_EQ(p.find(names[k]), nullptr) << names[k];
        aql_value* v = aql_declare_global(names[k].c_str());
        ASSERT_NE(v, nullptr);
        aql_value_set_int(v, static_cast<std::int32_t>(k));
        cells.push_back(v);
        ASSERT_LE(p.table().count, p.table().size);
        if (p.table().size != size) {
            ++growths;
            all_found(k + 1);
        }
    }
    EXPECT_GE(growths, 6);
    all_found(names.size());
}

TEST(Globals, TheViewHidesThoseDeclaredFromItsLimitOn) {
    current_program p;
    aql_global_view& view = aql_current_global_view();
    const aql_global_view saved = view;
    const std::uint32_t first = aql_next_global_serial();
    const int count = 4000;  // past the first growth
    for (int i = 0; i < count; ++i) aql_value_set_int(aql_declare_global(("G" + std::to_string(i)).c_str()), i);
    for (std::uint32_t seen : {0u, 1u, 1499u, 1500u, 1501u, 3999u, 4000u}) {
        view.limit = first + seen;
        for (int i = 0; i < count; ++i) {
            aql_value* v = p.find("G" + std::to_string(i));
            ASSERT_EQ(v != nullptr, static_cast<std::uint32_t>(i) < seen) << seen << " " << i;
            if (v) {
                ASSERT_EQ(v->i, i);
            }
        }
    }
    view = saved;
}

TEST(Globals, EverythingIsGivenBackWithTheProgram) {
    // The pools keep their chunks: the first program leaves them, the second reuses them all.
    long before = 0;
    for (int round = 0; round < 2; ++round) {
        {
            current_program p;
            for (int i = 0; i < 50000; ++i) {
                aql_value* v = aql_declare_global(("E" + std::to_string(i)).c_str());
                aql_value_set_new_group(v);
                aql_value element = aql_value_invalid();
                aql_value_set_text(&element, "a text of its own");
                aql_group_append_move(v->g, &element);
                aql_value_set_int(&element, i);
                aql_group_append(v->g, &element);
            }
        }
        if (round == 0) before = mem_check();
    }
    EXPECT_EQ(mem_check(), before);
}

} // namespace
