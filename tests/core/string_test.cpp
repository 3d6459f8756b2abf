// tests/core/string_test.cpp - C_string, C_string_scanner, C_field_scanner.
#include "core/string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/core/env_fixture.h"

namespace {

using wendra_testing::Temp_dir;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace

// ---------------------------------------------------------------- construction and access

TEST(CString, NullAndAllocatedEmpty) {
    C_string null_string;
    ASSERT_NE(null_string.text(), nullptr);
    EXPECT_STREQ(null_string.text(), "");
    EXPECT_EQ(null_string.data(), nullptr);
    EXPECT_EQ(null_string.length(), 0);
    EXPECT_TRUE(null_string.isNull());
    EXPECT_TRUE(null_string.isEmpty());

    C_string from_null(static_cast<const char*>(nullptr));
    EXPECT_EQ(from_null.data(), nullptr);

    C_string allocated("");
    ASSERT_NE(allocated.data(), nullptr);
    EXPECT_EQ(allocated.length(), 0);
    EXPECT_FALSE(allocated.isNull());
    EXPECT_TRUE(allocated.isEmpty());
}

TEST(CString, DeepCopies) {
    const char source[] = "Welle";
    C_string a(source);
    EXPECT_NE(a.data(), source);
    C_string b(a);
    EXPECT_NE(b.data(), a.data());
    EXPECT_EQ(b, "Welle");
    b.data()[0] = 'H';
    EXPECT_EQ(a, "Welle");
    EXPECT_EQ(b, "Helle");

    C_string c;
    c = a;
    EXPECT_NE(c.data(), a.data());
    EXPECT_EQ(c, "Welle");
    c = c;   // self-assignment keeps the text
    EXPECT_EQ(c, "Welle");
}

TEST(CString, CopyOfEmptyIsNull) {
    C_string allocated("");
    C_string copy(allocated);
    EXPECT_EQ(copy.data(), nullptr);
}

TEST(CString, MoveLeavesSourceNull) {
    C_string a("abc");
    const char* block = a.data();
    C_string b(std::move(a));
    EXPECT_EQ(b.data(), block);
    EXPECT_EQ(a.data(), nullptr);  // NOLINT(bugprone-use-after-move)
    C_string c("x");
    c = std::move(b);
    EXPECT_EQ(c.data(), block);
    EXPECT_EQ(b.data(), nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST(CString, RepeatedCharacter) {
    EXPECT_EQ(C_string('-', 5), "-----");
    C_string zero('x', 0);
    EXPECT_NE(zero.data(), nullptr);
    EXPECT_EQ(zero.length(), 0);
    EXPECT_EQ(C_string('x', -3).data(), nullptr);
}

TEST(CString, AssignFromCText) {
    C_string s("old");
    s = "new text";
    EXPECT_EQ(s, "new text");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.data(), nullptr);
    s = "";
    EXPECT_NE(s.data(), nullptr);
    // A C text inside the string's own text.
    s = "abcdef";
    s = s.text() + 2;
    EXPECT_EQ(s, "cdef");
}

TEST(CString, AssignCount) {
    struct Case {
        int n;
        const char* s;
        const char* expected;   // null: the null string
    };
    const Case cases[] = {
        {3, "abcdef", "abc"}, {6, "abcdef", "abcdef"}, {10, "abc", "abc"},
        {0, "abc", ""},       {3, nullptr, nullptr},   {-1, "abc", nullptr},
    };
    for (const Case& c : cases) {
        C_string s("previous");
        s.assign(c.n, c.s);
        if (c.expected) {
            ASSERT_NE(s.data(), nullptr) << c.n;
            EXPECT_STREQ(s.text(), c.expected) << c.n;
        } else {
            EXPECT_EQ(s.data(), nullptr) << c.n;
        }
    }
    // A source inside the own text.
    C_string s("abcdef");
    s.assign(2, s.text() + 3);
    EXPECT_EQ(s, "de");
}

TEST(CString, Reserve) {
    C_string s;
    char* block = s.reserve(4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block, s.data());
    EXPECT_EQ(block[4], '\0');
    std::memcpy(block, "Nabe", 4);
    EXPECT_EQ(s, "Nabe");

    C_string r("held before");
    block = r.reserve(2);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(r.length(), 0);   // zero-filled until the caller fills it
    block[0] = 'o';
    EXPECT_EQ(r, "o");

    C_string t("x");
    EXPECT_EQ(t.reserve(0), nullptr);
    EXPECT_EQ(t.data(), nullptr);
    EXPECT_EQ(t.data(), nullptr);
    EXPECT_EQ(t.reserve(-5), nullptr);
    EXPECT_EQ(t.data(), nullptr);
}

TEST(CString, Append) {
    C_string s;
    s += "ab";
    EXPECT_EQ(s, "ab");
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s, "ab");
    s += C_string("cd");
    EXPECT_EQ(s, "abcd");
    s += C_string();
    EXPECT_EQ(s, "abcd");
    s += s.text();   // own text
    EXPECT_EQ(s, "abcdabcd");

    C_string n;
    n += "";
    EXPECT_NE(n.data(), nullptr);   // appending to null allocates
}

TEST(CString, Plus) {
    C_string a("Wel");
    EXPECT_EQ(a + "le", "Welle");
    EXPECT_EQ(a + C_string("le"), "Welle");
    EXPECT_EQ(a, "Wel");
    C_string copy = a + static_cast<const char*>(nullptr);
    EXPECT_EQ(copy, "Wel");
    EXPECT_NE(copy.data(), a.data());
    EXPECT_EQ(C_string() + static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_EQ("x" + C_string("y"), "xy");
}

TEST(CString, Conversions) {
    struct Case {
        const char* text;
        double d;
        int i;
    };
    const Case cases[] = {
        {nullptr, 0.0, 0},   {"", 0.0, 0},         {"12.5", 12.5, 12},  {"  -3.25e1", -32.5, -3},
        {"+7", 7.0, 7},      {"abc", 0.0, 0},      {"4,5", 4.0, 4},     {"1e3x", 1000.0, 1},
    };
    for (const Case& c : cases) {
        C_string s(c.text);
        EXPECT_DOUBLE_EQ(s.toDouble(), c.d) << (c.text ? c.text : "(null)");
        EXPECT_EQ(s.toInt(), c.i) << (c.text ? c.text : "(null)");
    }
}

TEST(CString, ConversionsIgnoreLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_DOUBLE_EQ(C_string("2.75").toDouble(), 2.75);
    EXPECT_DOUBLE_EQ(C_string("2,75").toDouble(), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// ---------------------------------------------------------------- comparison

TEST(CString, Equality) {
    struct Case {
        const char* string;   // null: the null string
        const char* s;
        bool equal;
        bool equal_ignoring_case;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true},  {nullptr, "", false, false},   {"", "", true, true},
        {"", nullptr, false, false},     {"abc", "abc", true, true},    {"abc", "ABC", false, true},
        {"abc", "abcd", false, false},   {"abcd", "abc", false, false}, {"\xe4", "\xc4", false, false},
        {"Gr\xf6" "\xdf" "e", "GR\xf6\xdf" "E", false, true},
    };
    for (const Case& c : cases) {
        C_string str(c.string);
        SCOPED_TRACE(std::string(c.string ? c.string : "(null)") + " vs " + (c.s ? c.s : "(null)"));
        EXPECT_EQ(str == c.s, c.equal);
        EXPECT_EQ(str != c.s, !c.equal);
        EXPECT_EQ(c.s == str, c.equal);
        EXPECT_EQ(str.equalsIgnoreCase(c.s), c.equal_ignoring_case);
    }
}

TEST(CString, Hash) {
    std::hash<C_string> h;
    EXPECT_EQ(h(C_string("abc")), h(C_string(std::string_view("abc"))));
    EXPECT_EQ(h(C_string()), h(C_string("")));
}

TEST(CString, StdConveniences) {
    C_string s(std::string_view("a\0b", 3));   // the text ends at the NUL
    EXPECT_EQ(s.length(), 1);
    EXPECT_EQ(C_string("xy").str(), std::string("xy"));
    EXPECT_EQ(C_string().view(), std::string_view());
    std::ostringstream os;
    os << C_string("Welle") << C_string();
    EXPECT_EQ(os.str(), "Welle");
}

TEST(CString, EqualityBetweenStrings) {
    EXPECT_TRUE(C_string("ab") == C_string("ab"));
    EXPECT_TRUE(C_string() == C_string());
    EXPECT_FALSE(C_string() == C_string(""));
    EXPECT_TRUE(C_string("a") != C_string("b"));
    EXPECT_TRUE(C_string("a") < C_string("b"));
    EXPECT_FALSE(C_string() < C_string(""));
}

TEST(CString, StartsWith) {
    struct Case {
        const char* string;
        const char* s;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, "", false}, {"", "", true},        {"abc", "", true},    {"abc", "ab", true},
        {"abc", "abc", true}, {"abc", "abcd", false}, {"abc", "b", false}, {nullptr, "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C_string(c.string).startsWith(c.s), c.expected)
            << (c.string ? c.string : "(null)") << " / " << c.s;
    }
}

TEST(CString, BeforeAndAfter) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"abc", "b", "a", "c"},     {"abc", "x", "abc", ""},     {"abc", "", "", "abc"},
        {"abc", nullptr, "", "abc"}, {"a:b:c", ":", "a", "b:c"}, {"abc", "abc", "", ""},
        {"abc", "a", "", "bc"},     {"abc", "c", "ab", ""},      {nullptr, "b", "", ""},
        {"abab", "ba", "a", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " + (c.pattern ? c.pattern : "(null)"));
        C_string text(c.text), pattern(c.pattern);
        EXPECT_STREQ(C_string::before(text, pattern).text(), c.before);
        EXPECT_STREQ(C_string::after(text, pattern).text(), c.after);
    }
}

// ---------------------------------------------------------------- reshaping

TEST(CString, ExpandTabs) {
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"a\tb", 4, "a   b"},         {"\t", 4, "    "},          {"abcd\te", 4, "abcd    e"},
        {"ab\t\tc", 4, "ab      c"},  {"a\tb", 1, "a b"},           {"a\tb", -1, "a\tb"},
        {"no tabs", 4, "no tabs"},    {"a\tb", 0, "ab"},           {"\t\t", 0, ""},
        {"x\ty\tz", 8, "x       y       z"},                       {"\ta", 3, "   a"},
    };
    for (const Case& c : cases) {
        C_string s(c.text);
        s.expandTabs(c.width);
        EXPECT_STREQ(s.text(), c.expected) << c.text << " width " << c.width;
    }
    C_string empty;
    empty.expandTabs(4);
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(CString, ExpandTabsKeepsBlockWithoutTabs) {
    C_string s("plain");
    const char* block = s.data();
    s.expandTabs(4);
    EXPECT_EQ(s.data(), block);
}

TEST(CString, PadEmptyLines) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"\nA\n\nB", " \nA\n \nB"},
        {"\r\n\r\n", " \n \n"},
        {"A\r\nB", "A\nB"},
        {"A\r\rB", "A\rB"},
        {"A\r\r\nB", "A\r\nB"},       // CR CR LF becomes CR LF
        {"A\rB", "A\rB"},             // CR before another character stays
        {"A\r", "A\r"},               // a final CR stays
        {"\n", " \n"},
        {"\n\n\n", " \n \n \n"},
        {"A\n\n", "A\n \n"},
        {"plain", "plain"},
        {"A\nB\n", "A\nB\n"},
        {"\r\r\r\n", "\r\n"},         // positions 0 and 2 delete; 1 holds the moved-in CR
        {"\r\r\r\r\n", "\r\r\n"},     // every second CR moves in unexamined
        {"\r\n\n", " \n \n"},
    };
    for (const Case& c : cases) {
        C_string s(c.text);
        s.padEmptyLines();
        EXPECT_EQ(s.str(), std::string(c.expected)) << "from " << testing::PrintToString(std::string(c.text));
    }
    C_string empty;
    empty.padEmptyLines();
    EXPECT_EQ(empty.data(), nullptr);
}

// ---------------------------------------------------------------- files

TEST(CStringFile, ReadFile) {
    Temp_dir dir("wendra_string_test");
    std::string path = dir.sub("in.txt");
    spit(path, std::string("a\r\nb\0c", 6));
    C_string s("old");
    ASSERT_EQ(s.readFile(path.c_str()), 1);
    EXPECT_EQ(s.length(), 4);   // the text ends at the NUL byte; no line-end conversion
    EXPECT_EQ(std::memcmp(s.data(), "a\r\nb\0c", 6), 0);
}

TEST(CStringFile, ReadEmptyFileGivesAllocatedEmpty) {
    Temp_dir dir("wendra_string_test");
    std::string path = dir.sub("empty.txt");
    spit(path, "");
    C_string s("old");
    ASSERT_EQ(s.readFile(C_string(path.c_str())), 1);
    EXPECT_NE(s.data(), nullptr);
    EXPECT_EQ(s.length(), 0);
}

TEST(CStringFile, ReadFileFailures) {
    Temp_dir dir("wendra_string_test");
    C_string s("old");
    EXPECT_EQ(s.readFile(dir.path().c_str()), 0);   // a directory
    EXPECT_EQ(s.data(), nullptr);
    s = "old";
    EXPECT_EQ(s.readFile((dir.path() + "/missing").c_str()), 0);
    EXPECT_EQ(s.data(), nullptr);
    s = "old";
    EXPECT_EQ(s.readFile(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(s.data(), nullptr);
    if (geteuid() != 0) {   // root reads everything
        std::string locked = dir.sub("locked.txt");
        spit(locked, "secret");
        chmod(locked.c_str(), 0);
        s = "old";
        EXPECT_EQ(s.readFile(locked.c_str()), 0);
        EXPECT_EQ(s.data(), nullptr);
    }
}

TEST(CStringFile, WriteFileWritesCrLf) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"a\nb", std::string("a\r\nb")},
        {"\n\n", std::string("\r\n\r\n")},
        {"a\r\nb", std::string("a\r\r\nb")},
        {"plain", std::string("plain")},
        {nullptr, std::string()},
        {"", std::string()},
    };
    Temp_dir dir("wendra_string_test");
    std::string path = dir.sub("out.txt");
    for (const Case& c : cases) {
        spit(path, "previous content that must go");
        C_string s(c.text);
        ASSERT_EQ(s.writeFile(path.c_str()), 1);
        EXPECT_EQ(slurp(path), c.bytes) << (c.text ? c.text : "(null)");
    }
}

TEST(CStringFile, WriteFileFailures) {
    Temp_dir dir("wendra_string_test");
    C_string s("x");
    EXPECT_EQ(s.writeFile((dir.path() + "/no/such/dir/f").c_str()), 0);
    EXPECT_EQ(s.writeFile(dir.path().c_str()), 0);   // a directory
    EXPECT_EQ(s.writeFile(static_cast<const char*>(nullptr)), 0);
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(s.writeFile("/dev/full"), 0);
    }
}

TEST(CStringFile, ReadLine) {
    std::string long_line(3000, 'x');
    long_line[1023] = 'y';
    long_line[2999] = 'z';
    std::istringstream in(long_line + "\n\nabc\r\nlast");
    C_string s;
    EXPECT_EQ(s.readLine(in), 0);
    EXPECT_EQ(s.str(), long_line);
    EXPECT_EQ(s.readLine(in), 0);   // the empty line
    EXPECT_NE(s.data(), nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.readLine(in), 0);
    EXPECT_EQ(s, "abc\r");          // a CR stays in the line
    EXPECT_EQ(s.readLine(in), 1);   // the last line has no LF
    EXPECT_EQ(s, "last");
    EXPECT_EQ(s.readLine(in), 1);
    EXPECT_EQ(s.length(), 0);
}

TEST(CStringFile, ReadLineAtEndWithFinalLf) {
    std::istringstream in("one\n");
    C_string s;
    EXPECT_EQ(s.readLine(in), 0);
    EXPECT_EQ(s, "one");
    EXPECT_EQ(s.readLine(in), 1);
    EXPECT_EQ(s.length(), 0);
}

TEST(CStringFile, ReadLineOfFailedStream) {
    std::istringstream in("abc\n");
    in.setstate(std::ios::failbit);
    C_string s("old");
    EXPECT_EQ(s.readLine(in), -1);
    EXPECT_EQ(s.length(), 0);

    std::ifstream missing("/nonexistent/wendra/file");
    EXPECT_EQ(s.readLine(missing), -1);
}

TEST(CStringFile, ReadLineLengths) {
    for (std::size_t n : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 2046u, 2047u, 2048u, 5000u}) {
        std::string line(n, 'q');
        std::istringstream in(line + "\nnext\n");
        C_string s;
        EXPECT_EQ(s.readLine(in), 0) << n;
        EXPECT_EQ(static_cast<std::size_t>(s.length()), n);
        EXPECT_EQ(s.readLine(in), 0) << n;
        EXPECT_EQ(s, "next") << n;
    }
}

// ---------------------------------------------------------------- C_string_scanner

TEST(StringScanner, Words) {
    C_string line("  ab\tcd ");
    C_string_scanner sc(line);
    C_string w;
    EXPECT_EQ(sc.nextWord(w), 2);
    EXPECT_EQ(w, "ab");
    EXPECT_EQ(*sc.position(), '\t');   // the cursor stays on the separator
    EXPECT_EQ(sc.nextWord(w), 2);
    EXPECT_EQ(w, "cd");
    EXPECT_EQ(sc.nextWord(w), 0);
    EXPECT_EQ(w.length(), 0);
    EXPECT_EQ(sc.nextWord(w), 0);
}

TEST(StringScanner, WordsTable) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {" \t ", {}},
        {"one", {"one"}},
        {"a b  c\t\td", {"a", "b", "c", "d"}},
        {"x\ny z", {"x\ny", "z"}},   // only blank and tab separate
    };
    for (const Case& c : cases) {
        C_string s(c.text);
        C_string_scanner sc(s);
        std::vector<std::string> got;
        C_string w;
        while (sc.nextWord(w) > 0) got.push_back(w.str());
        EXPECT_EQ(got, c.words) << (c.text ? c.text : "(null)");
        EXPECT_EQ(w.length(), 0);
    }
}

TEST(StringScanner, Tokens) {
    struct Case {
        const char* text;
        char delimiter;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"::x:", ':', {"x"}},
        {"a:b::c", ':', {"a", "b", "c"}},
        {"a b:c", ':', {"a b", "c"}},
        {":::", ':', {}},
        {"", ':', {}},
        {"abc", ':', {"abc"}},
        {"abc", '\0', {"abc"}},
    };
    for (const Case& c : cases) {
        C_string s(c.text);
        C_string_scanner sc(s);
        std::vector<std::string> got;
        C_string t;
        while (sc.nextToken(t, c.delimiter) > 0) got.push_back(t.str());
        EXPECT_EQ(got, c.tokens) << c.text;
    }
}

TEST(StringScanner, NextChars) {
    C_string s("name:abcdef");
    C_string_scanner sc(s);
    C_string t;
    EXPECT_EQ(sc.nextToken(t, ':'), 4);
    EXPECT_EQ(t, "name");
    EXPECT_EQ(sc.nextChars(3, t), 3);
    EXPECT_EQ(t, "abc");
    // Skips one character ('d'), then takes at most what is left.
    EXPECT_EQ(sc.nextChars(10, t), 2);
    EXPECT_EQ(t, "ef");
    EXPECT_EQ(sc.nextChars(3, t), 0);   // at the end nothing is skipped or taken
    EXPECT_EQ(t.length(), 0);

    C_string empty;
    C_string_scanner sc2(empty);
    EXPECT_EQ(sc2.nextChars(3, t), 0);

    C_string one("ab");
    C_string_scanner sc3(one);
    EXPECT_EQ(sc3.nextChars(0, t), 0);   // skips 'a', takes nothing
    EXPECT_EQ(*sc3.position(), 'b');
    EXPECT_EQ(sc3.nextChars(-2, t), 0);  // a negative count moves nothing
    EXPECT_EQ(*sc3.position(), 'b');
    EXPECT_EQ(sc3.nextChars(5, t), 0);   // skips 'b'; nothing is left to take
    EXPECT_EQ(*sc3.position(), '\0');
}

TEST(StringScanner, Numbers) {
    C_string s(" 12\t-3.5 abc 7x 1e2");
    C_string_scanner sc(s);
    int i = 99;
    double d = 99.0;
    EXPECT_EQ(sc.nextInt(i), 1);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(sc.nextDouble(d), 1);
    EXPECT_DOUBLE_EQ(d, -3.5);
    EXPECT_EQ(sc.nextInt(i), 1);
    EXPECT_EQ(i, 0);   // not a number
    EXPECT_EQ(sc.nextInt(i), 1);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(sc.nextDouble(d), 1);
    EXPECT_DOUBLE_EQ(d, 100.0);
    i = 42;
    d = 4.2;
    EXPECT_EQ(sc.nextInt(i), 0);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(sc.nextDouble(d), 0);
    EXPECT_DOUBLE_EQ(d, 4.2);
}

// ---------------------------------------------------------------- C_field_scanner

TEST(FieldScanner, Fields) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a\t\tb", {"a", "b"}},
        {"x y\tz", {"x y", "z"}},
        {"\t\t", {}},
        {"", {}},
        {nullptr, {}},
        {"  \t7", {"  ", "7"}},
        {"1\t# comment text", {"1", "# comment text"}},
    };
    for (const Case& c : cases) {
        C_string s(c.text);
        C_field_scanner sc(s);
        std::vector<std::string> got;
        C_string f;
        while (sc.nextField(f) > 0) got.push_back(f.str());
        EXPECT_EQ(got, c.fields) << (c.text ? c.text : "(null)");
        EXPECT_EQ(f.length(), 0);
    }
}

TEST(FieldScanner, NumbersSetOrKeepAtEnd) {
    C_string s("12\t-4\t77\t2.5\t0.25\t9");
    C_field_scanner sc(s);
    int i = 0;
    long l = 0;
    int k = 0;
    double d = 0;
    float f = 0;
    int last = 0;
    EXPECT_EQ(sc.nextInt(i), 1);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(sc.nextLong(l), 1);
    EXPECT_EQ(l, -4);
    EXPECT_EQ(sc.nextIntKeep(k), 1);
    EXPECT_EQ(k, 77);
    EXPECT_EQ(sc.nextDouble(d), 1);
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_EQ(sc.nextFloat(f), 1);
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_EQ(sc.nextInt(last), 1);
    EXPECT_EQ(last, 9);

    // At the end: nextInt and nextLong set 0, the others keep the target.
    i = 5;
    l = 6;
    k = 7;
    d = 8.5;
    f = 9.5f;
    EXPECT_EQ(sc.nextInt(i), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(sc.nextLong(l), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(sc.nextIntKeep(k), 0);
    EXPECT_EQ(k, 7);
    EXPECT_EQ(sc.nextDouble(d), 0);
    EXPECT_DOUBLE_EQ(d, 8.5);
    EXPECT_EQ(sc.nextFloat(f), 0);
    EXPECT_FLOAT_EQ(f, 9.5f);
}

TEST(FieldScanner, ConversionStopsAtTheField) {
    // A field of blanks converts to 0; the number in the next field is not taken with it.
    C_string s("  \t7");
    C_field_scanner sc(s);
    int i = -1;
    EXPECT_EQ(sc.nextInt(i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(sc.nextInt(i), 1);
    EXPECT_EQ(i, 7);
}

TEST(FieldScanner, SettingsLine) {
    C_string line("105\t2.5\t# Rasterweite in mm");
    C_field_scanner sc(line);
    int number = 0;
    double value = 0;
    C_string comment;
    EXPECT_EQ(sc.nextInt(number), 1);
    EXPECT_EQ(sc.nextDouble(value), 1);
    EXPECT_EQ(sc.nextField(comment), 19);
    EXPECT_EQ(number, 105);
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(comment, "# Rasterweite in mm");
}
