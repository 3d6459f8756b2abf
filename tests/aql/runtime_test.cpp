// tests/aql/runtime_test.cpp - the run-time records without a script: allocator block sizes
// and reuse, copy-on-write strings, the text item and number scanners, name patterns, value
// comparison and conversion, and the output buffer's formatting.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_impl.h"
#include "aql/aql_out.h"
#include "aql/futils.h"
#include "aql/mem.h"
#include "aql/string.h"
#include "aql/sys.h"
#include "aql/version.h"

namespace {

TEST(Mem, BlockSizesAreWholeWordsAlignedForDoubles) {
    struct {
        std::size_t request, block;
    } cases[] = {{1, 16}, {8, 16}, {9, 24}, {3984, 3992}, {3985, 4000}};
    for (const auto& c : cases) {
        void* p = mem_alloc(c.request);
        EXPECT_EQ(mem_block_size(p), c.block) << c.request;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(double), 0u) << c.request;
        mem_free(p);
    }
    EXPECT_EQ(mem_alloc(0), nullptr);
}

TEST(Mem, FreedBlocksComeBackAndCountAsFree) {
    void* a = mem_alloc(20);
    mem_free(a);
    EXPECT_EQ(mem_alloc(17), a);  // the same exact-size list
    mem_free(a);
    long before = mem_check();
    {
        aql_string s("a text that needs a buffer of its own");
        aql_string t = s;
        t.append_text(" and grows");
    }
    EXPECT_EQ(mem_check(), before);
    void* big = mem_alloc(100000);
    EXPECT_EQ(mem_check(), before + static_cast<long>(mem_block_size(big)));
    big = mem_realloc(big, 300000);
    std::memset(big, 1, 300000);
    mem_free(big);
    EXPECT_EQ(mem_check(), before);
}

TEST(Mem, BlocksOf256MegabytesAndMoreAreGivenBack) {
    // The size word has 28 bits: these sizes used to spill into its mark, and a block whose
    // size left a small remainder went to a free list instead of back to the heap.
    const std::size_t sizes[] = {(std::size_t{1} << 28) - 16, std::size_t{1} << 28, (std::size_t{1} << 28) + 4096,
                                 std::size_t{3} << 28};
    const long before = mem_check();
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        void* big = mem_alloc(n);
        ASSERT_NE(big, nullptr);
        EXPECT_GE(mem_block_size(big), n + mem_header_size);
        EXPECT_EQ(mem_check(), before + static_cast<long>(mem_block_size(big)));
        mem_free(big);
        EXPECT_EQ(mem_check(), before);
        void* small = mem_alloc(4);
        EXPECT_NE(small, big);
        mem_free(small);
    }
    // Growing past the limit keeps the content and the size.
    void* grown = mem_alloc(100000);
    std::memset(grown, 7, 100000);
    grown = mem_realloc(grown, (std::size_t{1} << 28) + 8);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[99999], 7);
    EXPECT_GE(mem_block_size(grown), (std::size_t{1} << 28) + 8);
    mem_free(grown);
    EXPECT_EQ(mem_check(), before);
    EXPECT_EQ(mem_alloc(~std::size_t{0}), nullptr);
}

TEST(Mem, FixedPoolReusesRecords) {
    fixed_mem_pool pool(20, 10, "test pool");
    void* a = pool.alloc();
    void* b = pool.alloc();
    EXPECT_NE(a, b);
    pool.free(a);
    EXPECT_EQ(pool.alloc(), a);
    EXPECT_EQ(pool.slot_size() % 8, 0u);
}

// The messages of the checking mode, collected.
std::vector<std::string>& checked_messages() {
    static std::vector<std::string> m;
    return m;
}

TEST(Mem, FixedPoolCarvesRunsAndTakesChainsBack) {
    for (bool check : {false, true}) {
        SCOPED_TRACE(check);
        fixed_mem_pool pool(24, 7, "test pool");  // 168 bytes a chunk: five slots of 32
        const std::size_t slot = pool.slot_size();
        ASSERT_EQ(slot, 32u);
        const bool old_check = mem_set_check(check);
        void* first = pool.alloc();
        char* run = pool.carve(3);
        mem_set_check(old_check);
        if (check) {
            // Checked records are filled one by one: no runs.
            EXPECT_EQ(run, nullptr);
            pool.free(first);
            continue;
        }
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run, static_cast<char*>(first) + slot);  // the slots allocs would have given
        EXPECT_EQ(pool.carve(2), nullptr);                 // one slot left in the chunk
        EXPECT_EQ(pool.alloc(), run + 3 * slot);
        EXPECT_EQ(pool.carve(1), nullptr);  // the chunk is full: runs come from the current one only
        char* fresh = static_cast<char*>(pool.alloc());
        EXPECT_EQ(pool.carve(2), fresh + slot);
        EXPECT_EQ(pool.used(), 8 * slot);
    }
    // A chain linked through the records' first words comes back from its first record on,
    // after which the records freed before it follow; in the checking mode too, where a
    // record of another pool is reported and left out.
    sys_message_sink old_sink = sys_set_message_sink([](const char* text) { checked_messages().push_back(text); });
    for (bool check : {false, true}) {
        SCOPED_TRACE(check);
        checked_messages().clear();
        fixed_mem_pool pool(24, 7, "test pool");
        fixed_mem_pool other(24, 7, "other pool");
        const bool old_check = mem_set_check(check);
        void* r[5];
        for (void*& p : r) p = pool.alloc();
        void* stranger = other.alloc();
        pool.free(r[4]);
        *static_cast<void**>(r[0]) = r[1];
        if (check) {
            *static_cast<void**>(r[1]) = stranger;
            *static_cast<void**>(stranger) = r[2];
        } else {
            *static_cast<void**>(r[1]) = r[2];
        }
        *static_cast<void**>(r[2]) = r[3];  // the last one's link is not followed
        pool.free_chain(r[0], r[2]);
        EXPECT_EQ(pool.carve(1), nullptr);  // records are free: they come first
        std::vector<void*> taken;
        for (int i = 0; i < 4; ++i) taken.push_back(pool.alloc());
        mem_set_check(old_check);
        EXPECT_EQ(taken, (std::vector<void*>{r[0], r[1], r[2], r[4]}));
        EXPECT_EQ(checked_messages().size(), check ? 1u : 0u);
        for (void* p : taken) pool.free(p);
        pool.free(r[3]);
        other.free(stranger);
    }
    sys_set_message_sink(old_sink);
}

TEST(String, CopiesShareUntilOneChanges) {
    aql_string a("abc");
    aql_string b = a;
    EXPECT_EQ(a.rep(), b.rep());
    b.append_char('d');
    EXPECT_STREQ(a.text(), "abc");
    EXPECT_STREQ(b.text(), "abcd");
    EXPECT_NE(a.rep(), b.rep());
    aql_string e;
    e.append_char('x');
    EXPECT_EQ(e.capacity(), 6);
}

TEST(String, PrefixCopiesAndEditing) {
    aql_string s("abcdef");
    s.copy_prefix(aql_string("xy"), 2, false);
    EXPECT_STREQ(s.text(), "xycdef");
    s.copy_prefix(aql_string("xy"), 2, true);
    EXPECT_STREQ(s.text(), "xy");
    aql_string t("abcdef");
    t.copy_text_prefix("xy", 5, false);
    EXPECT_STREQ(t.text(), "xy");
    aql_string p("ab");
    p.pad(5, '-');
    EXPECT_STREQ(p.text(), "ab---");
    aql_string z("ab");
    z.pad(5, 0);
    EXPECT_EQ(z.length(), 2);
    EXPECT_EQ(aql_string("abc").find_char(0), 3);
    EXPECT_EQ(aql_string("a/b/c").find_last_char('/'), 3);
    EXPECT_EQ(aql_string("a;b,c").find_any(".,;"), 1);
    aql_string self("ab");
    self.append(self);
    EXPECT_STREQ(self.text(), "abab");
}

struct text_item_case {
    const char* name;
    const char* input;
    bool complete;
    const char* decoded;
};

TEST(Scan, QuotedTextItems) {
    const text_item_case cases[] = {
        {"escapes and degree", "\"a\\tb@%c\" rest", true, "a\tb\xb0" "c"},
        {"missing quote stops at the line end", "\"abc\nnext", false, "abc"},
        {"a literal tab ends the item", "\"a\tb\"", false, "a"},
        {"escaped quote", "\"a\\\"b\"", true, "a\"b"},
        {"two digits then a letter", "\"@12x\"", true, "\x0cx"},
        {"three digits", "\"@123\"", true, "{"},
        {"out of range stays", "\"@300\"", true, "@300"},
        {"unknown stays", "\"@x\"", true, "@x"},
        {"accents", "\"@a^@Ae@n~\"", true, "\xe2\xc6\xf1"},
        {"missing accent stays", "\"@E~\"", true, "@E~"},
        {"unquoted is not decoded", "@%word rest", true, "@%word"},
    };
    for (const auto& c : cases) {
        std::string buffer(c.input);
        char* cursor = buffer.data();
        char *begin, *end;
        bool complete = aql_read_text_item(&cursor, &begin, &end, ' ');
        EXPECT_EQ(complete, c.complete) << c.name;
        EXPECT_EQ(std::string(begin, end), c.decoded) << c.name;
    }
    std::string comments = "/* one */ /* two */ x";
    char* cursor = comments.data();
    EXPECT_EQ(aql_skip_comments(&cursor), 'x');
    std::string line = "// line\n  y";
    cursor = line.data();
    EXPECT_EQ(aql_skip_comments(&cursor), 'y');
}

TEST(Scan, Numbers) {
    struct {
        const char* text;
        bool comma;
        int kind;
        std::int32_t integer;
        double real;
    } cases[] = {
        {"0x7fffffff", false, 1, 2147483647, 0},
        {"-0x10", false, 1, -16, 0},
        {"0xffffffff", false, 1, -1, 0},
        {"0x100000000", false, 2, 0, 4294967296.0},
        {"2147483647", false, 2, 0, 2147483647.0},
        {"2147483646", false, 1, 2147483646, 0},
        {"-2147483646", false, 1, -2147483646, 0},
        {"1,5", false, 1, 1, 0},
        {"1,5", true, 2, 0, 1.5},
        {"1, 5", true, 1, 1, 0},
        {"1e400", false, -2, 0, 0},
        {"1e ", false, 0, 0, 0},
        {"0.1", false, 2, 0, 0.1},
        {"2.5e-3", false, 2, 0, 0.0025},
    };
    for (const auto& c : cases) {
        std::string buffer(c.text);
        char* cursor = buffer.data();
        std::int32_t i = 0;
        double d = 0;
        int kind = aql_scan_number(&cursor, &i, &d, c.comma);
        EXPECT_EQ(kind, c.kind) << c.text;
        if (kind == 1) {
            EXPECT_EQ(i, c.integer) << c.text;
        }
        if (kind == 2) {
            EXPECT_EQ(d, c.real) << c.text;  // exactly the nearest double
        }
    }
}

// Decimal literals of every shape near the limits of the exact conversion (2^53 and 10^22)
// and at random: the value is the double strtod reads, bit for bit.
TEST(Scan, DecimalLiteralsAsStrtodReadsThem) {
    std::vector<std::string> texts = {"9007199254740992.5", "9007199254740993.0", "900719925474099.3",
                                      "0.0000000000000000000001", "0.00000000000000000000001",
                                      "1234567890123456789.5", "12345678901234567890.5", "-0.0",
                                      "0.30000000000000004", "5460.7", "2.828427129", "-1.17157288"};
    unsigned seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    for (int n = 0; n < 20000; ++n) {
        std::string t = next() % 2 ? "-" : "";
        const int whole = static_cast<int>(next() % 21), fraction = static_cast<int>(next() % 26);
        for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + next() % 10);
        if (whole == 0) t += '0';
        t += '.';
        for (int k = 0; k < fraction; ++k) t += static_cast<char>('0' + next() % 10);
        if (fraction == 0) t += '5';
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        std::string buffer = text;
        char* cursor = buffer.data();
        std::int32_t i = 0;
        double d = 0;
        ASSERT_EQ(aql_scan_number(&cursor, &i, &d, false), 2) << text;
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&d, &expected, sizeof d), 0) << text << " " << d << " " << expected;
    }
}

TEST(Futils, PatternsAndNames) {
    EXPECT_TRUE(fut_match("a.txt", "*.txt"));
    EXPECT_FALSE(fut_match(".txt", "*.txt"));
    EXPECT_TRUE(fut_match("ab", "ab*"));
    EXPECT_FALSE(fut_match("ab", "a*b"));
    EXPECT_FALSE(fut_match("AB", "ab"));
    aql_string capture;
    EXPECT_TRUE(fut_match("report-2024.txt", "report-*.txt", &capture));
    EXPECT_STREQ(capture.text(), "2024");
    // However many stars come before it, a star takes as many bytes as it must.
    for (int stars : {1, 63, 64, 65, 200}) {
        const std::string many = std::string(static_cast<std::size_t>(stars), '*') + "x*y";
        const std::string matching = std::string(static_cast<std::size_t>(stars), 'a') + "xbby";
        aql_string taken;
        EXPECT_TRUE(fut_match(matching.c_str(), many.c_str(), &taken)) << stars;
        EXPECT_EQ(std::string(taken.text()), std::string(static_cast<std::size_t>(stars), 'a') + "bb") << stars;
        EXPECT_FALSE(fut_match((matching + "z").c_str(), many.c_str())) << stars;
    }
    // Many stars over a long name stay fast.
    std::string name(5000, 'a');
    EXPECT_FALSE(fut_match(name.c_str(), "*a*a*a*a*a*b"));
    aql_string dir, base;
    ASSERT_TRUE(fut_get_dirname_basename("a/b/c/", &dir, &base));
    EXPECT_STREQ(dir.text(), "a/b");
    EXPECT_STREQ(base.text(), "c");
    ASSERT_TRUE(fut_get_dirname_basename("c:\\x\\y", &dir, &base));
    EXPECT_STREQ(dir.text(), "c:\\x");
    EXPECT_STREQ(base.text(), "y");
    ASSERT_TRUE(fut_get_dirname_basename("y", &dir, &base));
    EXPECT_STREQ(dir.text(), ".");
    EXPECT_STREQ(fut_extend("plain.txt").text(), "plain.txt");
    EXPECT_STREQ(fut_extend("").text(), "");
    std::string home = fut_get_home().text();
    EXPECT_EQ(std::string(fut_extend("~//\\a").text()), home + "a");
    // Normalising resolves the directory without leaving the working directory.
    aql_string before = fut_get_wd();
    aql_string normal;
    ASSERT_TRUE(fut_normalize_dirname("/tmp/../tmp", &normal, true));
    EXPECT_STREQ(normal.text(), "/tmp");
    fut_getcwd();
    EXPECT_STREQ(fut_get_wd().text(), before.text());
}

// Stars left at the end of the pattern stand for nothing, however many; a star followed by more
// pattern needs a byte.
TEST(Futils, StarsLeftAtThePatternsEndStandForNothing) {
    struct Row {
        const char* name;
        const char* pattern;
        bool matches;
    } rows[] = {
        {"ab", "ab*", true},     {"ab", "ab**", true},      {"ab", "ab***", true}, {"a", "a**", true},
        {"abc", "a**", true},    {"x.txt", "*.txt**", true}, {"", "**", true},      {"ab", "ab**c", false},
        {"a", "a*b**", false},   {"ab", "a**b", false},
    };
    for (const Row& r : rows) EXPECT_EQ(fut_match(r.name, r.pattern), r.matches) << r.name << " " << r.pattern;
}

// A library path beginning with "+" (or an empty one) is refused and the path set before stays.
TEST(Futils, ARecursiveLibraryPathIsRefused) {
    fut_set_lib("/opt/aql/library");
    ASSERT_STREQ(fut_get_lib().text(), "/opt/aql/library/");
    for (const char* refused : {"+lib", "+", "+/x", ""}) {
        ::testing::internal::CaptureStdout();
        fut_set_lib(refused);
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(said, "Can't set empty or recursive standard library path \"" + std::string(refused) + "\"\n");
        EXPECT_STREQ(fut_get_lib().text(), "/opt/aql/library/") << refused;
        EXPECT_STREQ(fut_extend("+x.aql").text(), "/opt/aql/library/x.aql") << refused;
    }
    fut_set_lib("~/lib");
    EXPECT_EQ(std::string(fut_get_lib().text()), std::string(fut_get_home().text()) + "lib/");
}

// Without a library path the first "+" name says so and takes the program directory.
TEST(Futils, WithoutALibraryPathTheProgramDirectoryServes) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";   // a fresh process: no path set yet
    EXPECT_EXIT(
        {
            const std::string expanded = fut_extend("+x.aql").text();
            const std::string expected = std::string(fut_get_progdir().text()) + "x.aql";
            std::fprintf(stderr, "%s|%s|", expanded.c_str(), expected.c_str());
            std::exit(expanded == expected && std::string(fut_get_lib().text()) == fut_get_progdir().text() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Value, ComparisonAndConversion) {
    aql_register_libraries();
    aql_value a = aql_value_invalid(), b = aql_value_invalid(), valid = aql_value_invalid();
    aql_value_set_real(&a, 1.0);
    aql_value_set_real(&b, 1.0 + 1e-16);
    EXPECT_EQ(aql_value_compare(&a, &b, &valid, 8, 5e-16), 0);
    EXPECT_EQ(valid.kind, aql_kind_boolean);
    aql_value_set_bool(&a, true);
    b.kind = aql_kind_boolean;
    b.i = 5;
    EXPECT_EQ(aql_value_compare(&a, &b, &valid, 8, 5e-16), 0);
    EXPECT_EQ(aql_real_to_int(2.5), 3);
    EXPECT_EQ(aql_real_to_int(-2.5), -3);
    EXPECT_EQ(aql_real_to_int(2147483646.4), 2147483646);
    aql_math_error = 0;
    EXPECT_EQ(aql_real_to_int(2147483646.6), 2147483647);
    EXPECT_EQ(aql_math_error, 1);
    char text[100];
    aql_value f = aql_value_invalid(), r = aql_value_invalid();
    f.kind = aql_kind_function;
    r.kind = aql_kind_reference;
    aql_type_error_text(&f, &r, text, sizeof text);
    EXPECT_STREQ(text, ":  function & reference ");
    EXPECT_EQ(aql_kind_name(3), nullptr);
}

TEST(Value, CopyInLineIsAssign) {
    // A copy of a counted value leaves every byte, and takes the counts, that aql_value_assign
    // leaves and takes: the spare bytes and the second word of the destination stay as they
    // were where assign leaves them.
    aql_value text = aql_value_invalid(), group = aql_value_invalid();
    aql_value_set_text(&text, "shared");
    aql_value_set_new_group(&group);
    auto make = [&](int kind, int fill) {
        aql_value v;
        std::memset(&v, fill, sizeof v);
        v.kind = aql_kind_invalid;
        if (kind == aql_kind_integer) aql_value_set_int(&v, 7);
        if (kind == aql_kind_real) aql_value_set_real(&v, 2.5);
        if (kind == aql_kind_string) aql_value_assign(&v, &text);
        if (kind == aql_kind_group) aql_value_assign(&v, &group);
        if (kind == -1) {
            v.kind = aql_kind_group;  // a group handle of no group
            v.g = nullptr;
        }
        return v;
    };
    const int kinds[] = {aql_kind_invalid, aql_kind_integer, aql_kind_real, aql_kind_string, aql_kind_group, -1};
    for (int to : kinds)
        for (int from : kinds) {
            SCOPED_TRACE(std::to_string(to) + " <- " + std::to_string(from));
            aql_value source = make(from, 0xa5);
            aql_value copied = make(to, 0x5a), assigned = make(to, 0x5a);
            const int group_refs = group.g->refs, text_refs = text.s->refs;
            aql_value_copy(&copied, &source);
            const int group_taken = group.g->refs - group_refs, text_taken = text.s->refs - text_refs;
            aql_value_assign(&assigned, &source);
            if (aql_is_counted(source.kind)) {
                EXPECT_EQ(std::memcmp(&copied, &assigned, sizeof copied), 0);
            } else {
                // Scalars are copied whole: the kind and the datum are assign's.
                EXPECT_EQ(copied.kind, assigned.kind);
                if (source.kind == aql_kind_integer) {
                    EXPECT_EQ(copied.i, assigned.i);
                }
                if (source.kind == aql_kind_real) {
                    EXPECT_EQ(copied.d, assigned.d);
                }
            }
            EXPECT_EQ(group.g->refs - group_refs, 2 * group_taken);
            EXPECT_EQ(text.s->refs - text_refs, 2 * text_taken);
            aql_value_release(&assigned);
            aql_value_release(&copied);
            aql_value_release(&source);
        }
    EXPECT_EQ(group.g->refs, 1);
    EXPECT_EQ(text.s->refs, 1);
    aql_value_release(&group);
    aql_value_release(&text);
}

TEST(Value, DeepGroupsAreReleasedWithoutRecursion) {
    aql_value g = aql_value_invalid();
    aql_value_set_new_group(&g);
    for (int i = 0; i < 200000; ++i) {
        aql_value outer = aql_value_invalid();
        aql_value_set_new_group(&outer);
        aql_group_append_move(outer.g, &g);
        g = outer;
    }
    aql_value_release(&g);  // would overflow the native stack if it recursed
    SUCCEED();
}

TEST(Value, GroupMadeAtOnceIsTheGroupOfAppends) {
    // The values of each case as a script could hand them: scalars, a counted text, a group.
    auto fill = [](std::vector<aql_value>& v, int n) {
        v.assign(static_cast<std::size_t>(n), aql_value_invalid());
        for (int i = 0; i < n; ++i) {
            if (i % 3 == 0) aql_value_set_int(&v[i], i + 1);
            if (i % 3 == 1) aql_value_set_real(&v[i], 0.5 * i);
            if (i % 3 == 2) aql_value_set_text(&v[i], "text");
        }
        if (n > 3) aql_value_set_new_group(&v[3]);
    };
    // The addresses of a group's nodes and elements, in order.
    auto records = [](const aql_group* g) {
        std::vector<const void*> r;
        for (aql_group_node* n = aql_group_first(g); n; n = n->next) {
            r.push_back(n);
            r.push_back(n->value);
        }
        return r;
    };
    for (int n : {0, 1, 3, 4, 9}) {
        std::vector<aql_value> a, b;
        auto appended = [&] {
            fill(a, n);
            aql_group* g;
            aql_group_new(&g);
            for (aql_value& v : a) aql_group_append_move(g, &v);
            return g;
        };
        aql_group* made = appended();
        const std::vector<const void*> madeRecords = records(made);
        aql_group_release(&made);
        // Made at once, it takes the freed records in the order appends take them: appends after
        // its release get the first group's records again.
        fill(b, n);
        aql_group* once = aql_group_new_of(b.data(), n);
        aql_group_release(&once);
        aql_group* again = appended();
        EXPECT_EQ(records(again), madeRecords) << n;
        aql_group_release(&again);
        fill(b, n);
        aql_group* g = aql_group_new_of(b.data(), n);
        for (const aql_value& v : b) EXPECT_EQ(v.kind, aql_kind_invalid) << n;
        aql_value group = aql_value_invalid();
        group.kind = aql_kind_group;
        group.g = g;
        EXPECT_EQ(aql_group_count(&group), n);
        fill(a, n);
        for (int i = 0; i < n; ++i) {
            const aql_value* e = aql_group_element(g, i + 1);
            ASSERT_NE(e, nullptr) << n;
            EXPECT_EQ(e->kind, a[i].kind) << n << " " << i;
            if (a[i].kind == aql_kind_string) {
                EXPECT_STREQ(aql_string_rep_text(e->s), "text");
            } else if (a[i].kind != aql_kind_group) {
                EXPECT_EQ(e->p, a[i].p) << n << " " << i;
                EXPECT_EQ(std::memcmp(&e->d, &a[i].d, sizeof e->d), 0) << n << " " << i;
            }
        }
        for (aql_value& v : a) aql_value_release(&v);
        // Later appends and prepends find its ends.
        aql_value last = aql_value_invalid(), first = aql_value_invalid();
        aql_value_set_int(&last, 100);
        aql_value_set_int(&first, 200);
        aql_group_append(g, &last);
        aql_group_prepend(g, &first);
        EXPECT_EQ(aql_group_count(&group), n + 2);
        EXPECT_EQ(aql_group_element(g, 1)->i, 200) << n;
        EXPECT_EQ(aql_group_element(g, n + 2)->i, 100) << n;
        EXPECT_EQ(g->last->value->i, 100) << n;
        aql_value_release(&group);
    }
}

// A buffer whose sink collects everything.
class collecting_output : public aql_output_buffer {
public:
    void sink(char* end) override { text.append(buffer, static_cast<std::size_t>(end - buffer)); }
    std::string text;
};

TEST(Output, ValuesWithWidthsAndPrecisions) {
    aql_value v = aql_value_invalid();
    auto put = [&](int width, int precision, char conversion, bool given) {
        collecting_output out;
        out.put_value(&v, width, precision, conversion, given);
        out.flush_all();
        return out.text;
    };
    aql_value_set_int(&v, 42);
    EXPECT_EQ(put(5, 0, 0, false), "   42");
    EXPECT_EQ(put(-5, 0, 0, false), "42   ");
    aql_value_set_int(&v, 255);
    EXPECT_EQ(put(4, 0, 'x', false), "  ff");
    aql_value_set_int(&v, -1);
    EXPECT_EQ(put(0, 0, 'x', false), "ffffffff");  // 32 bits
    aql_value_set_real(&v, 1234.56789);
    EXPECT_EQ(put(0, 0, 0, false), "1234.568");  // 7 digits by default
    EXPECT_EQ(put(0, 2, 'f', true), "1234.57");
    {
        collecting_output out;
        out.full_precision = true;
        out.put_value(&v, 0, 0, 0, false);
        out.flush_all();
        EXPECT_EQ(out.text, "1234.56789");
    }
    aql_value_set_date(&v, 0);
    std::string date = put(0, 0, 0, false);
    EXPECT_EQ(date.size(), 24u);
    EXPECT_NE(date.find("1970"), std::string::npos);
    // A long group is handed on in pieces at element boundaries.
    aql_value_set_new_group(&v);
    aql_value e = aql_value_invalid();
    for (int i = 0; i < 100; ++i) {
        aql_value_set_text(&e, "element");
        aql_group_append(v.g, &e);
    }
    struct counting : collecting_output {
        int calls = 0;
        void sink(char* end) override {
            ++calls;
            collecting_output::sink(end);
        }
    } out;
    out.put_value(&v, 0, 0, 0, false);
    out.flush_all();
    EXPECT_GT(out.calls, 5);
    EXPECT_EQ(out.text.substr(0, 13), "{ \"element\", ");
    EXPECT_EQ(out.text.substr(out.text.size() - 11), "\"element\" }");
    aql_value_release(&e);
    aql_value_release(&v);
}

TEST(Output, CollectedTextGrowsByDoubling) {
    // string(1, n) and string(g) collect their text one output buffer at a time: a buffer that
    // grew to the exact size at every flush made the collection quadratic.
    aql_string text("");
    int grown = 0, capacity = text.capacity();
    const std::string chunk(1000, 'x');
    {
        aql_string_output out(&text);
        for (int i = 0; i < 4000; ++i) {
            out.put_text(chunk.c_str());
            if (text.capacity() != capacity) {
                ++grown;
                capacity = text.capacity();
            }
        }
        out.finish();
    }
    EXPECT_EQ(text.length(), 4000000);
    EXPECT_LE(grown, 24);
    EXPECT_EQ(std::string(text.text(), 5), "xxxxx");
}

TEST(Version, ListAndDates) {
    aql_register_libraries();
    char date[16];
    aql_version_date_text("Nov  8 1999", date);
    EXPECT_STREQ(date, "991108");
    aql_version_date_text("Foo  8 1999", date);
    EXPECT_STREQ(date, "990008");
    aql_value list = aql_value_invalid();
    aql_version_list(&list);
    EXPECT_EQ(aql_group_count(&list), 10);
    aql_value_release(&list);
}

} // namespace
