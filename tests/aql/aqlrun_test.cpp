// tests/aql/aqlrun_test.cpp - aqlrun as a program: result codes as exit codes, SIGINT stopping
// a loop, substitutions against the C library's printf under a German locale, and source that
// nests too deep for the native stack, memory that runs out, and the pools' notes kept out of
// the script's output.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>

#include <sys/stat.h>

#include "run_aqlrun.h"

namespace {

using namespace aql_testing;

TEST(Aqlrun, ResultCodesBecomeExitCodes) {
    temp_dir dir;
    write_file(dir.path() / "ok.aql", "`fine` nl\n");
    write_file(dir.path() / "runtime.aql", "x = 1 / 0\n`goes on` nl\n");
    write_file(dir.path() / "syntax.aql", "`not run` nl\nx = (\n");
    struct {
        const char* script;
        int code;
        const char* out;
    } cases[] = {
        {"ok.aql", 0, "fine\n"},
        {"runtime.aql", 255, "goes on\n"},  // -1: a run-time error
        {"syntax.aql", 254, ""},            // -2: a syntax error, nothing runs
        {"missing.aql", 253, ""},           // -3: the script cannot be read
    };
    for (const auto& c : cases) {
        run_result r = run_aqlrun(dir.path(), {c.script});
        EXPECT_EQ(r.code, c.code) << c.script << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.script;
    }
}

TEST(Aqlrun, AScriptThatCannotBeLoadedIsNamedWithTheReason) {
    // Each used to end with 253 and nothing on standard error; a FIFO hung in the open.
    temp_dir dir;
    fs::create_directory(dir.path() / "folder.aql");
    ASSERT_EQ(mkfifo((dir.path() / "fifo.aql").c_str(), 0600), 0);
    struct {
        const char* script;
        const char* reason;
    } cases[] = {
        {"missing.aql", "No such file or directory"},
        {"folder.aql", "it is a folder"},
        {"fifo.aql", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        for (bool drawing : {false, true}) {
            std::vector<std::string> words = {c.script};
            if (drawing) words = {"--drawing", "out.wdn", c.script};
            run_result r = run_aqlrun(dir.path(), words, {}, 0, 20000);
            EXPECT_EQ(r.code, 253) << r.err;
            EXPECT_EQ(r.err, std::string("aqlrun: cannot load ") + c.script + ": " + c.reason + "\n");
        }
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out.wdn"));
}

TEST(Aqlrun, InterruptStopsALoopAtTheNextStatement) {
    temp_dir dir;
    write_file(dir.path() / "loop.aql", "`started` nl\ni = 0\nwhile true do i = i + 1 end\n`not reached` nl\n");
    run_result r = run_aqlrun(dir.path(), {"loop.aql"}, {}, 300);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, "started\n");
    EXPECT_NE(r.err.find("aql program interrupted - please finish current command"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("aql quit or fault"), std::string::npos) << r.err;
}

// Random values, widths, precisions and letters, written by aqlrun under a German locale and
// by snprintf under the C locale.
TEST(Aqlrun, SubstitutionsMatchPrintf) {
    std::mt19937 rng(20260626);
    std::uniform_int_distribution<int> width(-25, 25), precision(0, 17), which(0, 6), exponent(-30, 30);
    std::uniform_int_distribution<std::int32_t> integer(-2147483646, 2147483646);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    const char letters[] = "efgEGxX";
    std::string script, expected;
    char text[512];
    for (int i = 0; i < 600; ++i) {
        int w = width(rng), p = precision(rng);
        char letter = letters[which(rng)];
        if (i % 2 == 0) {
            double v = mantissa(rng) * std::pow(10.0, exponent(rng));
            std::snprintf(text, sizeof text, "[%.17g;%d;%c%d] nl\n", v, w, letter, p);
            script += text;
            char conversion = letter == 'x' || letter == 'X' ? 'g' : letter;
            std::string fmt = std::string("%*.*") + conversion + "\n";
            std::snprintf(text, sizeof text, fmt.c_str(), w, p, v);
        } else {
            std::int32_t v = integer(rng);
            std::snprintf(text, sizeof text, "[%" PRId32 ";%d;%c%d] nl\n", v, w, letter, p);
            script += text;
            if (letter == 'x' || letter == 'X')
                std::snprintf(text, sizeof text, letter == 'x' ? "%*.*lx\n" : "%*.*lX\n", w, p,
                              static_cast<unsigned long>(static_cast<std::uint32_t>(v)));
            else
                std::snprintf(text, sizeof text, "%*.*ld\n", w, p, static_cast<long>(v));
        }
        expected += text;
    }
    temp_dir dir;
    write_file(dir.path() / "printf.aql", script);
    run_result r = run_aqlrun(dir.path(), {"printf.aql"}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

TEST(Aqlrun, DeeplyNestedSourceIsASyntaxError) {
    temp_dir dir;
    std::string parens = "x = " + std::string(200000, '(') + "1" + std::string(200000, ')') + "\n";
    write_file(dir.path() / "parens.aql", parens);
    std::string blocks;
    for (int i = 0; i < 50000; ++i) blocks += "if true then\n";
    write_file(dir.path() / "blocks.aql", blocks);
    for (const char* script : {"parens.aql", "blocks.aql"}) {
        run_result r = run_aqlrun(dir.path(), {script});
        EXPECT_EQ(r.code, 254) << script << ": " << r.err.substr(0, 300);
    }
}

TEST(Aqlrun, OperatorChainsLongerThanTheNestingLimitAreASyntaxError) {
    // A chain of n operators is a tree n levels deep: 75,000 of them used to end the program
    // with a stack overflow in the evaluator; 2,000 are still evaluated.
    struct Chain {
        const char* name;
        const char* first;
        const char* link;
        const char* result;   // of the chain of 2000
    } chains[] = {
        {"plus", "1", " + 1", "2001"},      {"minus", "0", " - 1", "-2000"},  {"times", "1", " * 1", "1"},
        {"power", "1", " ** 1", "1"},       {"and", "true", " and true", "true"},
        {"or", "false", " or false", "false"}, {"shift", "1", " << 0", "1"},
    };
    temp_dir dir;
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        for (int n : {2000, 75000}) {
            std::string text = "x = " + std::string(chain.first);
            for (int i = 0; i < n; ++i) text += chain.link;
            write_file(dir.path() / "chain.aql", text + "\n[x] nl\n");
            run_result r = run_aqlrun(dir.path(), {"chain.aql"});
            if (n == 2000) {
                EXPECT_EQ(r.code, 0) << r.err.substr(0, 300);
                EXPECT_EQ(r.out, std::string(chain.result) + "\n");
            } else {
                EXPECT_EQ(r.code, 254) << r.err.substr(0, 300);
                EXPECT_NE(r.err.find("invalid expression"), std::string::npos) << r.err.substr(0, 300);
            }
        }
    }
}

TEST(Aqlrun, LongLinesStayWhole) {
    temp_dir dir;
    // A literal text of 20000 characters without a line feed, and a wide substitution.
    std::string text(20000, 'a');
    write_file(dir.path() / "long.aql", "`" + text + "`[1;9000]` end` nl\n");
    run_result r = run_aqlrun(dir.path(), {"long.aql"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, text + std::string(8999, ' ') + "1 end\n");
}

TEST(Aqlrun, ErrorLinesStayRightFarIntoALongScript) {
    // Unknown functions on chosen lines of 3,000, with string constants whose escaped newlines
    // the scanner decodes (and marks) between them, some near the index's block boundaries.
    temp_dir dir;
    std::string text;
    std::vector<int> expected;
    std::mt19937 random(7);
    for (int line = 1; line <= 3000; ++line) {
        if (line % 97 == 0 || line == 2999) {
            text += "unknown_" + std::to_string(line) + "(1)\n";
            expected.push_back(line);
        } else if (line % 5 == 0) {
            text += "s = \"" + std::string(random() % 300, 'x') + "\\nmore\\n\"\n";
        } else {
            text += "x = " + std::to_string(line) + "\n";
        }
    }
    write_file(dir.path() / "long.aql", text);
    run_result r = run_aqlrun(dir.path(), {"long.aql"});
    EXPECT_EQ(r.code, 255) << r.err;
    std::vector<int> reported;
    const std::string mark = "*** long.aql --- line ";
    for (std::size_t at = r.err.find(mark); at != std::string::npos; at = r.err.find(mark, at + 1))
        reported.push_back(std::atoi(r.err.c_str() + at + mark.size()));
    EXPECT_EQ(reported, expected) << r.err.substr(0, 2000);
}

// --- memory ---------------------------------------------------------------------------------------

TEST(Aqlrun, MemoryThatRunsOutEndsWith255AndTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a bounded address space";
#endif
    // Each script grows something until the bounded address space is full: whichever request
    // fails first (a group's records, a string, a pool's chunk, the C++ heap), the program
    // reports "out of memory" and ends with 255, never by a signal, and runs nothing after it.
    struct Case {
        const char* what;
        std::vector<std::string> words;
        const char* script;
    } cases[] = {
        {"a list of numbers", {"s.aql"}, "g = {}\ni = 0\nwhile true do g = g + {i}\n i = i + 1 end\n`not reached` nl\n"},
        {"a list of texts", {"s.aql"}, "g = {}\nwhile true do g = g + {string(1, 500)} end\n`not reached` nl\n"},
        {"a list of lists", {"s.aql"}, "g = {}\ni = 0\nwhile true do g = g + {{i, i + 1, {i}}}\n i = i + 1 end\n`not reached` nl\n"},
        {"a string that doubles", {"s.aql"}, "s = \"ab\"\nwhile true do s = s + s end\n`not reached` nl\n"},
        {"a string that grows", {"s.aql"}, "s = \"\"\nwhile true do s = s + string(1, 100000) end\n`not reached` nl\n"},
        {"the import into a drawing", {"--drawing", "out.wdn", "s.aql"},
         "g = {}\ni = 0\nwhile true do g = g + {i}\n i = i + 1 end\n`not reached` nl\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        write_file(dir.path() / "s.aql", c.script);
        run_result r = run_aqlrun(dir.path(), c.words, {}, 0, 120000, rlim_t{384} << 20);
        EXPECT_EQ(r.code, 255) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err.substr(0, 400);
        // Only the message a user can act on: the pool's notes asked to continue and save.
        EXPECT_EQ((r.out + r.err).find("running out of memory"), std::string::npos) << r.err.substr(0, 400);
        EXPECT_EQ((r.out + r.err).find("what a mess"), std::string::npos) << r.err.substr(0, 400);
        EXPECT_EQ(r.out.find("not reached"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir.path() / "out.wdn"));
    }
}

TEST(Aqlrun, ThePoolsNoteOfALargeRequestStaysOutOfTheScriptsOutput) {
    // A string constant longer than a statement tree's chunk makes the pool grow its chunks;
    // its note for developers must not land among what the script prints.
    temp_dir dir;
    write_file(dir.path() / "long.aql", "s = \"" + std::string(30000, 'a') + "\"\n[len(s)] nl\n");
    run_result r = run_aqlrun(dir.path(), {"long.aql"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "30000\n");
}

} // namespace
