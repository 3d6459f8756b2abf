// tests/aql/text_statements_test.cpp - top-level statements kept as text once the statement tree
// has grown past its budget, parsed again when they run: with a budget of 0 every script of
// tests/aql/scripts gives what it gives with its trees kept, and so do the cases where a second
// parse could see something else than the first (functions and globals declared later, the
// escape character, decoded string constants, a second run, errors and their lines).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "aql/aql.h"
#include "aql/aql_impl.h"
#include "aql/sys.h"
#include "run_aqlrun.h"
#include "tools/aqlrun/aqlrun_report.h"

namespace {

using namespace aql_testing;

fs::path scripts_dir() { return fs::path(std::getenv("WENDRA_SOURCE_DIR")) / "tests/aql/scripts"; }

// The helper threads of a run with a budget of 0 (the load's and the run's): that many,
// reading chunks of 2^shift bytes of any script (workers 0: none); the reader waits for their
// notes.
struct prescan_setting {
    int workers = 2;
    int shift = 6;
    std::size_t min_bytes = 0;  // a script shorter than this is read without them
};

// Runs the script in a child process as aqlrun runs it, with the given statement tree budget;
// runs == 2 runs the same session twice. With a budget of 0 the text of the statements that
// have run is given back as soon as a whole page of it lies behind the margin, and helper
// threads scan the plain statements ahead of the load; runs == 3 runs once and writes
// "released" on standard error when some text was given back.
run_result run_in_process(const fs::path& dir, const std::vector<std::string>& words, std::size_t budget,
                          int runs = 1, prescan_setting prescan = {}) {
    const fs::path out_file = dir / ".stdout", err_file = dir / ".stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        if (!freopen(out_file.c_str(), "w", stdout) || !freopen(err_file.c_str(), "w", stderr)) _exit(121);
        if (!freopen("/dev/null", "r", stdin)) _exit(122);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        std::setlocale(LC_ALL, "");
        sys_set_message_sink(aqlrun::report);
        aql_register_libraries();
        aql_set_statement_tree_budget(budget);
        aql_set_text_release_block(budget == 0 ? 1 : SIZE_MAX);
        if (budget == 0)
            aql_set_plain_prescan(prescan.min_bytes, prescan.workers, prescan.shift);
        else
            aql_set_plain_prescan(SIZE_MAX, 0, 16);
        // The reader takes every note the threads make.
        aql_set_prescan_waits(budget == 0);
        std::vector<const char*> argv;
        for (const std::string& w : words) argv.push_back(w.c_str());
        int code;
        if (runs == 1) {
            code = aql_run_file_args(argv[0], static_cast<int>(argv.size()), argv.data());
        } else if (runs == 3) {
            aql_session s;
            aql_session_create(&s, argv[0], nullptr);
            code = aql_session_run_args(&s, static_cast<int>(argv.size()), argv.data());
            bool released = false;
            for (int i = 0; i < s.context->include_count; ++i)
                if (s.context->include_buffers[i]->has_released()) released = true;
            if (released) std::fputs("released\n", stderr);
            aql_session_destroy(&s);
        } else {
            aql_session s;
            aql_session_create(&s, argv[0], nullptr);
            code = aql_session_run_args(&s, static_cast<int>(argv.size()), argv.data());
            std::fflush(stdout);
            std::fputs("-- again\n", stdout);
            code = aql_session_run_args(&s, static_cast<int>(argv.size()), argv.data());
            aql_session_destroy(&s);
        }
        std::fflush(stdout);
        if (code == -3) aqlrun::report_unloadable(argv[0]);
        std::exit(code);
    }
    run_result r;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = read_file(out_file);
    r.err = read_file(err_file);
    return r;
}

// Runs the script with its trees kept and with a budget of 0 and expects the same output,
// messages and code of both; answers the run with the trees kept.
run_result run_both_ways(const fs::path& dir, const std::vector<std::string>& words) {
    const run_result kept = run_in_process(dir, words, SIZE_MAX);
    const run_result text = run_in_process(dir, words, 0);
    EXPECT_EQ(text.out, kept.out);
    EXPECT_EQ(text.err, kept.err);
    EXPECT_EQ(text.code, kept.code);
    return kept;
}

std::vector<std::string> script_names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scripts_dir()))
        if (e.path().extension() == ".aql") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class KeptAsTextScript : public ::testing::TestWithParam<std::string> {};

TEST_P(KeptAsTextScript, GivesTheExpectedOutput) {
    const std::string name = GetParam();
    temp_dir dir;
    for (const auto& e : fs::directory_iterator(scripts_dir())) fs::copy(e.path(), dir.path() / e.path().filename());
    std::vector<std::string> words = {name + ".aql"};
    const fs::path args = scripts_dir() / (name + ".args");
    if (fs::exists(args)) {
        std::istringstream in(read_file(args));
        for (std::string w; in >> w;) words.push_back(w);
    }
    const run_result r = run_in_process(dir.path(), words, 0);
    int code = 0;
    const fs::path code_file = scripts_dir() / (name + ".code");
    if (fs::exists(code_file)) code = std::atoi(read_file(code_file).c_str());
    EXPECT_EQ(r.code, code) << r.err;
    EXPECT_EQ(r.out, read_file(scripts_dir() / (name + ".out")));
    EXPECT_EQ(r.err, read_file(scripts_dir() / (name + ".err")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeptAsTextScript, ::testing::ValuesIn(script_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

struct text_case {
    const char* what;
    std::string script;
    const char* out;  // what both give on standard output
    int runs = 1;
};

// A script of exactly `total` bytes (at least 1 MiB: mapped, not read): head, comment lines,
// then tail at the very end of the file, without a line feed after it.
std::string script_of_size(const std::string& head, const std::string& tail, std::size_t total) {
    std::string s = head;
    while (s.size() + tail.size() + 103 < total) s += "// " + std::string(96, 'c') + "\n";
    s += "//" + std::string(total - s.size() - tail.size() - 3, 'c') + "\n";
    return s + tail;
}

TEST(KeptAsText, SeesWhatTheFirstParseSaw) {
    const std::string long_text(3000, 'x');
    // Large sources are mapped: the text ends at a page's end, its string constants are decoded
    // in place, its pages are given back and read again for the second run.
    const std::string mapped_head = "s = \"a\\nb\"\nt = \"plain\"\nx = 1\n";
    const std::string mapped_tail = "x = x + len(s) + len(t)\n[x] ` ` [s] ` ` [t] nl";
    const std::string mapped = script_of_size(mapped_head, mapped_tail, std::size_t{1} << 20);
    const std::string mapped_odd = script_of_size(mapped_head, mapped_tail, (std::size_t{3} << 19) + 7);
    const std::vector<text_case> cases = {
        // At the first parse f is not defined yet: the first call goes by name and fails.
        {"function defined later", "f(1)\nfunction f(a)\n  [a] nl\nend\nf(2)\n", "2\n"},
        // x is not declared yet when it is read first.
        {"global declared later", "v = valid(x)\nx = 5\n[v] ` ` [x] nl\n", "false 5\n"},
        // Each assignment binds the global its first parse declared, later ones see it.
        {"globals assigned again and again", "x = 1\ny = x + 1\nx = y * 3\nz = x\nx = x + 1\n[x] ` ` [y] ` ` [z] nl\n",
         "7 2 6\n"},
        {"globals assigned again in a second run", "x = 1\ny = x + 1\nx = y * 3\nx = x + 1\n[x] ` ` [y] nl\n",
         "7 2\n-- again\n7 2\n", 2},
        // The run argument's name, before a global of that name is declared.
        {"global hiding a symbol source", "w = aql_arg_1\naql_arg_1 = 3\n[w] ` ` [aql_arg_1] nl\n", "w1 3\n"},
        {"string constants decoded in place",
         "s = \"a\\nb\\t\\101\\\"q\"\nt = \"\\n\"\n[len(s)] ` ` [s] [len(t)] nl\n", "7 a\nb\tA\"q1\n"},
        {"escape character changed between statements", "a = \"1`2\"\nescape ~\nb = \"3`4\"\n~a ~[a]~ b ~[b] nl\n",
         "a 1`2 b 3`4\n"},
        {"a statement longer than the window", "s = \"" + long_text + "\"\nn = len(s)\n[n] nl\n", "3000\n"},
        {"statements across lines and comments", "a = max(1,\n  2) // two\n/* and */ b = a + 1; c = b * 2\n[c] nl\n",
         "6\n"},
        // The second run parses the text as written again (its string constants decoded anew).
        {"a session run twice",
         "v = valid(n)\nif not v then n = 0 end\nn = n + 1\ns = \"x\\ty\"\nk = len(s)\n[v] ` ` [n] ` ` [k] nl\n",
         "false 1 3\n-- again\nfalse 1 3\n", 2},
        {"a mapped script of whole pages", mapped, "9 a\nb plain\n-- again\n9 a\nb plain\n", 2},
        {"a mapped script", mapped_odd, "9 a\nb plain\n"},
        // A syntax error at the end: nothing runs.
        {"a syntax error after the statements", "a = 1\n[a] nl\nb = (\n", ""},
    };
    for (const text_case& c : cases) {
        temp_dir dir;
        write_file(dir.path() / "t.aql", c.script);
        const run_result kept = run_in_process(dir.path(), {"t.aql", "w1"}, SIZE_MAX, c.runs);
        const run_result text = run_in_process(dir.path(), {"t.aql", "w1"}, 0, c.runs);
        EXPECT_EQ(text.out, kept.out) << c.what;
        EXPECT_EQ(text.err, kept.err) << c.what;
        EXPECT_EQ(text.code, kept.code) << c.what;
        EXPECT_EQ(text.out, c.out) << c.what << "\n" << text.err;
    }
}

// Calls and assignments of calls on one line are checked by a scan of their text instead of a
// parse. Statements at the edge of what the scan takes give with a budget of 0 what they give
// with their trees kept: the same output, the same messages on the same lines, the same code.
TEST(KeptAsText, PlainStatementsCheckedAsTheParserChecksThem) {
    const char* functions = "function two(a, b)\n  return (a + b)\nend\nfunction bump(var v)\n  v = v + 1\nend\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"accepted forms",
         "a = max(1, -2.5, +3, .5, 4.)\nb=min(a,,2 )\ng = len({\"1\" 0.5, x ,{}})\nh = len({E1 E2 \"z\"})\n"
         "show(a)\nt = two(1, 2)\n[a] ` ` [b] ` ` [g] ` ` [h] ` ` [t] nl\n"},
        {"empty argument lists", "a = len()\nb = len( )\nc = len(,)\n[valid(a)] [valid(b)] [valid(c)] nl\n"},
        {"a sign after a blank joins group elements", "g = {1 -2}\nn = len({1 -2})\nm = len({1, -2})\n[n] [m] nl\n"},
        {"the right side goes on", "a = max(1, 2)\n+ 3\nb = max(1, 2)\nmod 2\n[a] ` ` [b] nl\n"},
        {"a comparison on the next line", "a = max(1, 2)\nin = 3\n[a] nl\n"},
        {"a comment after the call", "a = max(1, 2) // two\nb = max(a, 3)/* three */\n[a] [b] nl\n"},
        {"words of the language as arguments", "a = valid(x)\nb = len(true)\nc = max(not, 1)\n[a] [b] [c] nl\n"},
        {"qualified and called names", "a = len(program.unit)\nb = len(max (1, 2))\nc = len(d.e)\n[a] [b] nl\n"},
        {"escapes in strings", "a = len(\"x\\ny\")\nb = len(\"@@\")\n[a] [b] nl\n"},
        // "@a" followed by the quote is one letter: the string runs on to the line's end.
        {"an at sign sequence that takes the closing quote", "a = 1\nc = len(\"@a\")\n[a] nl\n"},
        {"numbers the scan leaves to the parser", "a = max(1e3, 0x10)\nb = max(2147483647, 1)\n[a] [b] nl\n"},
        {"a missing bracket", "a = max(1, 2\nb = max(1, 2)\n[b] nl\n"},
        {"a missing comma", "a = max(1 2)\n[a] nl\n"},
        {"a letter after a number", "a = max(5x, 2)\n[a] nl\n"},
        {"an open string", "a = len(\"abc)\n[a] nl\n"},
        {"a comma before the group's end", "a = len({1, 2,})\n[a] nl\n"},
        {"too many arguments",
         "a = max(" + [] {
             std::string args = "1";
             for (int i = 0; i < 60; ++i) args += ",1";
             return args;
         }() + ")\n[a] nl\n"},
        {"a user function's argument count", "a = two(1)\n[a] nl\n"},
        {"a var parameter", "k = 1\nbump(k)\nbump(3)\n[k] nl\n"},
        {"a call by name of a function defined later", "a = later(2)\nfunction later(x)\n  return (x)\nend\n[a] nl\n"},
        // The scan knows "max" for no function of the script, until one of that name is declared.
        {"a built-in's name declared as a function later",
         "a = max(1, 2)\nb = max(3, 4)\nfunction max(x)\n  return (x)\nend\nc = max(5, 6)\nd = max(7)\ne = max(8)\n"
         "[a] [b] [c] [d] [e] nl\n"},
        {"an assignment without a call", "a = 5\nb = \"s\"\nc = a\n[a] [b] [c] nl\n"},
        {"a blank line end and a byte above 127", "a = max(1, 2) \t\n\xe4 = 1\n[a] nl\n"},
    };
    for (const auto& [what, body] : cases) {
        temp_dir dir;
        write_file(dir.path() / "t.aql", std::string(functions) + body);
        const run_result kept = run_in_process(dir.path(), {"t.aql", "w1"}, SIZE_MAX);
        const run_result text = run_in_process(dir.path(), {"t.aql", "w1"}, 0);
        EXPECT_EQ(text.out, kept.out) << what;
        EXPECT_EQ(text.err, kept.err) << what;
        EXPECT_EQ(text.code, kept.code) << what;
    }
}

// Plain calls of built-ins run straight from their text, the other plain statements of the
// same run from their trees, in the order written: each case gives with a budget of 0 what it
// gives with its trees kept (output, messages and their lines, code). The statements of a case
// end with a call, so that they form one run of plain statements (an assignment before the
// output line is not plain: "[" could go on with its right side).
TEST(KeptAsText, PlainCallsRunStraightFromTheirText) {
    const char* functions = "function two(a, b)\n  return (a + b)\nend\nfunction bump(var v)\n  v = v + 1\nend\n";
    struct plain_case {
        const char* what;
        const char* statements;
        const char* output;
    };
    const std::vector<plain_case> cases = {
        {"constants, signs and groups",
         "a = max(-2147483647, -5, +3)\nb = min(-0.0, 1)\nc = max(-.5, -1.25)\nd = len({1 2 \"x\", a, -3})\n"
         "e = len({})\nf = substr(\"abcdef\", 2, 3)\n",
         "[a] ` ` [b] ` ` [c] ` ` [d] ` ` [e] ` ` [f] nl\n"},
        // Read without the number scanner where they are short: the same values to the last bit.
        {"numbers at the edges of the short reading",
         "a = max(0.1, -1)\nb = max(123456789, 0)\nc = max(1234567890, 0)\nd = max(9007199254740993.5, 0)\n"
         "e = max(0.0000000000000000000001, 0)\nf = max(1.00000000000000000001, 0)\ng = max(4., 0)\n"
         "h = max(007, 0)\nk = max(2147483647, 0)\nm = max(2.828427129, 0)\n",
         "[a - 0.1] ` ` [b - 123456789] ` ` [c - 1234567890] ` ` [d - 9007199254740993.5] ` ` "
         "[e - 0.0000000000000000000001] ` ` [f - 1.00000000000000000001] ` ` [g - 4.] ` ` [h - 007] ` ` "
         "[k - 2147483647] ` ` [m - 2.828427129] nl\n"},
        {"variables read after the statements before them ran",
         "a = max(1, 2)\nb = max(a, 5)\na = max(b, 7)\nc = max(a, b)\ng = len({a b c})\n", "[a] [b] [c] [g] nl\n"},
        // Values read from the same constant text share it; a change of one leaves the others.
        {"one string constant in several statements",
         "a = max(\"ab\", \"a\")\nb = max(\"ab\", \"a\")\nc = max(\"ab\", \"\")\nd = len({\"ab\" \"ab\"})\n",
         "a = a + \"c\"\nb = b + \"d\"\n[a] ` ` [b] ` ` [c] ` ` [d] nl\n"},
        // A name is kept to its first 31 characters; one ending in more than 9 digits is hashed
        // in its parts.
        {"long names and names ending in many digits",
         "a_name_of_more_than_thirty_one_characters = max(1, 2)\nb = max(a_name_of_more_than_thirty_one_charactersX, 0)\n"
         "E12345678901 = max(3, 4)\nc = max(E12345678901, 0)\nE12345678901 = max(c, 5)\n",
         "[a_name_of_more_than_thirty_one_characters] ` ` [b] ` ` [c] ` ` [E12345678901] nl\n"},
        // The targets are bound as the check bound them, one name to one global, also where a
        // name comes again or is one of the glob table.
        {"targets assigned again in one run", "a = max(1, 2)\nb = max(a, 3)\na = max(b, 4)\nb = max(a, b, 5)\n",
         "[a] ` ` [b] nl\n"},
        {"a target of the glob table", "glob g\na = max(1, 2)\ng = max(a, 5)\nb = max(g, 1)\ng = min(b, g, 3)\n",
         "[a] ` ` [g] ` ` [b] nl\n"},
        {"left-out arguments", "a = max(1,,2)\nb = len(,)\nc = substr(\"abc\",,)\n",
         "[valid(a)] ` ` [valid(b)] ` ` [valid(c)] nl\n"},
        // The name of a built-in called before becomes a variable: the next call goes to it.
        {"a target hiding a built-in", "a = len(\"x\")\nlen = len(\"abc\")\nb = len(\"yz\")\n",
         "[a] ` ` [valid(len)] ` ` [valid(b)] nl\n"},
        {"calls of the script's functions between", "k = max(1, 2)\nt = two(k, 3)\nbump(k)\nu = max(t, k)\n",
         "[k] ` ` [t] ` ` [u] nl\n"},
        {"an unbound name as argument", "a = len(aql_arg_1)\nb = len(nothing)\nc = max(1, 2)\n",
         "[a] ` ` [valid(b)] ` ` [c] nl\n"},
        {"errors of built-ins on their lines", "a = len(3)\nb = max(1, 2)\nc = substr(5)\nd = max(b, 4)\nlen(1, 2)\n",
         "[d] nl\n"},
        // After the error the run stops: the statements after it do not run.
        {"a stop on the first error", "error_response(\"stop\")\na = max(1, 2)\nc = len(3)\nd = max(4, 5)\n", "[d] nl\n"},
        // break turns the debugger on: the statements after it step through its prompt.
        {"the debugger turned on by a call", "a = max(1, 2)\nbreak()\nb = max(a, 3)\nc = max(b, 4)\n", "[c] nl\n"},
    };
    for (const plain_case& c : cases) {
        temp_dir dir;
        write_file(dir.path() / "t.aql", std::string(functions) + c.statements + "max(0, 0)\n" + c.output);
        const run_result kept = run_in_process(dir.path(), {"t.aql", "w1"}, SIZE_MAX);
        const run_result text = run_in_process(dir.path(), {"t.aql", "w1"}, 0);
        EXPECT_EQ(text.out, kept.out) << c.what;
        EXPECT_EQ(text.err, kept.err) << c.what;
        EXPECT_EQ(text.code, kept.code) << c.what;
    }
}

// A built-in that writes past its arguments, and one that answers whether every slot past its
// arguments is all zero bytes, as a call finds them.
void scribble(aql_value*, aql_value* args, int count, aql_value*) {
    aql_value_set_text(&args[count], "left behind");
    aql_value_set_int(&args[aql_argument_array - 1], 7);
}
void clean_past(aql_value*, aql_value* args, int count, aql_value* result) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(args + count);
    const auto n = sizeof(aql_value) * static_cast<std::size_t>(aql_argument_array - count);
    aql_value_set_int(result, std::all_of(bytes, bytes + n, [](unsigned char b) { return b == 0; }) ? 1 : 0);
}
const aql_builtin_row scribbling_rows[] = {{"scribble", scribble}, {"clean_past", clean_past}, {nullptr, nullptr}};
aql_function_library scribbling_library;

// Every call of a built-in finds the slots past its arguments all zero bytes, whatever the
// call before it left there.
TEST(KeptAsText, ArgumentsPastTheCallsOwnAreCleanForEachCall) {
    if (!scribbling_library.registered) aql_register_library(&scribbling_library, "scribbling test functions", scribbling_rows);
    temp_dir dir;
    write_file(dir.path() / "t.aql",
               "scribble(1, \"s\", {2})\na = clean_past(1)\nscribble()\nb = clean_past()\nscribble(1, 2, 3)\n"
               "c = clean_past(4, 5)\nmax(0, 0)\n[a] ` ` [b] ` ` [c] nl\n");
    EXPECT_EQ(run_both_ways(dir.path(), {"t.aql"}).out, "1 1 1\n");
}

// Built-ins that change a group argument in place, keep it, or answer it.
void grow_group(aql_value*, aql_value* args, int count, aql_value* result) {
    aql_value nine = aql_value_invalid();
    aql_value_set_int(&nine, 9);
    if (count > 0 && args[0].kind == aql_kind_group) aql_group_append(args[0].g, &nine);
    aql_value_set_int(result, count > 1 ? aql_group_count(&args[1]) : aql_group_count(&args[0]));
}
aql_value kept_group = aql_value_invalid();
void keep_group(aql_value*, aql_value* args, int, aql_value*) { aql_value_copy(&kept_group, &args[0]); }
void kept_count(aql_value*, aql_value*, int, aql_value* result) { aql_value_set_int(result, aql_group_count(&kept_group)); }
void answer_group(aql_value*, aql_value* args, int, aql_value* result) { aql_value_copy(result, &args[0]); }
const aql_builtin_row group_rows[] = {{"grow_group", grow_group},
                                      {"keep_group", keep_group},
                                      {"kept_count", kept_count},
                                      {"answer_group", answer_group},
                                      {nullptr, nullptr}};
aql_function_library group_library;

// Each reading of a group of constants gives the call a group of its own as the tree does,
// whatever the calls before did with theirs: changed it, kept it, answered it; two equal
// groups in one call are two groups.
TEST(KeptAsText, GroupsOfConstantsAreTheCallsOwn) {
    if (!group_library.registered) aql_register_library(&group_library, "group test functions", group_rows);
    temp_dir dir;
    write_file(dir.path() / "t.aql",
               "a = grow_group({1})\nb = grow_group({1})\nkeep_group({1 \"x\"})\nc = grow_group({1 \"x\"})\n"
               "d = kept_count()\nf = answer_group({2})\ng = grow_group({2})\nh = grow_group({3}, {3})\n"
               "k = grow_group({})\nm = grow_group({ -4, 0.5 })\nn = grow_group({ -4, 0.5 })\nmax(0, 0)\n"
               "[a] [b] [c] [d] [len(f)] [g] [h] [k] [m] [n] nl\n");
    const run_result kept = run_both_ways(dir.path(), {"t.aql"});
    EXPECT_EQ(kept.out, "2232121133\n") << kept.err;
}

// Helper threads scan the plain statements ahead of the load, in chunks of any size, while
// the parse writes into the text between them (string constants decoded, a message's context
// marked): a long script of plain statements and others between them gives what it gives
// without them and with its trees kept, and so does one with errors late in it.
TEST(KeptAsText, PlainStatementsScannedAheadAsTheParseScansThem) {
    std::string body = "n = 0\nfunction two(a, b)\n  return (a + b)\nend\n";
    for (int i = 0; i < 2500; ++i) {
        const std::string e = "E" + std::to_string(i), k = std::to_string(i);
        // Each statement reads what the one before it assigned.
        body += e + "=two(n,1)\n";
        body += "n=max(" + e + ",0.5)\ng=len({" + e + ", \"a\" 1.5})\n";
        if (i % 5 == 0) body += "h=min(" + k + ",{0},{})\n";
        if (i % 29 == 0) body += "  len(" + e + ") ; t = two(" + e + ", 1)\r\n\n";
        if (i % 97 == 0) body += "// a comment\n" + e + " = max(1, 2) m = min(" + e + ", 3)\n";
        if (i % 131 == 0) body += "if n > 0 then c" + k + " = len(\"a\\nb\") end\ns = \"x\\ty\"\n";
        if (i % 173 == 0) body += "a = len(\"" + std::string(1500, 'x') + "\")\nsp(1)\n";
        if (i == 900) body += "escape ~\nq = len(\"~\")\n~v~ escape `\n";
        // Called by name before it is defined, with a count of its own after.
        if (i == 1200) body += "u = later(1, 2)\nfunction later(a)\n  return (a)\nend\nw = later(3)\n";
    }
    const std::string tail = "[n] ` ` [g] ` ` [E2499] ` ` [t] ` ` [s] ` ` [q] ` ` [valid(u)] ` ` [w] nl\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"statements of all kinds", body + tail},
        {"errors late in the script", body + "x = two(3)\nb = max(1,\n" + tail + "c = max(2, 3)\n"},
    };
    const prescan_setting settings[] = {{2, 6}, {3, 4}, {1, 10}, {2, 16}};
    for (const auto& [what, script] : cases) {
        temp_dir dir;
        write_file(dir.path() / "t.aql", script);
        const run_result kept = run_in_process(dir.path(), {"t.aql"}, SIZE_MAX);
        const run_result alone = run_in_process(dir.path(), {"t.aql"}, 0, 1, {0, 16});
        EXPECT_EQ(alone.out, kept.out) << what;
        EXPECT_EQ(alone.err, kept.err) << what;
        EXPECT_EQ(alone.code, kept.code) << what;
        for (const prescan_setting& setting : settings) {
            const run_result text = run_in_process(dir.path(), {"t.aql"}, 0, 1, setting);
            EXPECT_EQ(text.out, kept.out) << what << ", shift " << setting.shift;
            EXPECT_EQ(text.err, kept.err) << what << ", shift " << setting.shift;
            EXPECT_EQ(text.code, kept.code) << what << ", shift " << setting.shift;
        }
    }
}

// A built-in that writes what it is given: each argument's kind and value to the last bit, a
// group's elements in braces.
void put_value(std::string& out, const aql_value& v) {
    char bits[24];
    switch (v.kind) {
    case aql_kind_integer: out += "i" + std::to_string(v.i); break;
    case aql_kind_real: {
        unsigned long long b;
        std::memcpy(&b, &v.d, sizeof b);
        std::snprintf(bits, sizeof bits, "r%016llx", b);
        out += bits;
        break;
    }
    case aql_kind_string: out += "s'" + std::string(v.s->buffer ? v.s->buffer : "", static_cast<std::size_t>(v.s->length)) + "'"; break;
    case aql_kind_group:
        out += "{";
        for (const aql_group_node* n = v.g->first; n; n = n->next) {
            put_value(out, *n->value);
            out += ' ';
        }
        out += "}";
        break;
    default: out += "k" + std::to_string(v.kind);
    }
}
void record(aql_value*, aql_value* args, int count, aql_value* result) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        put_value(out, args[i]);
        out += ',';
    }
    out += '\n';
    std::fputs(out.c_str(), stdout);
    aql_value_set_int(result, count);
}
const aql_builtin_row record_rows[] = {{"record", record}, {nullptr, nullptr}};
aql_function_library record_library;

// The run's helper threads read the plain statements ahead of it, in chunks of any size, while
// the run binds, looks up and calls between them and gives their text back behind itself:
// every operand form (numbers with signs and exponents, hexadecimal ones, texts, variables,
// unbound names, names of functions, groups of constants and of variables, left-out arguments,
// blanks and commas of every kind) reaches the built-in as its tree gives it, the calls of the
// script's functions and the statements that are not plain between them run as they do.
TEST(KeptAsText, PlainStatementsOfRunsReadAheadAsTheRunReadsThem) {
    if (!record_library.registered) aql_register_library(&record_library, "record test function", record_rows);
    const std::vector<std::string> operands = {
        "0", "7", "-7", "+7", "- 7", "2147483647", "-2147483648", "2147483648", "0x1F", "-0x10", "0x123456789",
        "1.5", "-1.5", ".5", "-.25", "1e5", "1.5E-3", "-2e+2", "12345678901234567890", "0.1234567890123456789",
        "9007199254740993", "1.", "007", "3.000000000000000000001", "\"\"", "\"abc\"", "\"a b,c)\"", "\"{x}\"",
        "v1", "v2", "E3", "two", "{0}", "{}", "{\"1\" 0.0001}", "{1,2}", "{1 2 3}", "{-4, 0.5}", "{ v1, \"x\" }",
        "{v1 v2}", "{1,2,3,4,5}", "{ 0 }", "{\"1\" 0.0001 }", ""};
    const std::vector<std::string> commas = {",", ", ", " ,", " , "};
    std::string body = "function two(a, b)\n  return (a + b)\nend\nv1 = 1\nv2 = \"two\"\nE3 = 3\n";
    std::uint32_t random = 12345;
    auto next = [&](std::size_t n) {
        random = random * 1103515245u + 12345u;
        return static_cast<std::size_t>((random >> 8) % n);
    };
    for (int i = 0; i < 1500; ++i) {
        std::string args;
        const std::size_t count = next(7);
        for (std::size_t k = 0; k < count; ++k) {
            if (k) args += commas[next(commas.size())];
            args += operands[next(operands.size())];
        }
        const std::string e = "E" + std::to_string(i);
        switch (next(8)) {
        case 0: body += "record(" + args + ")\n"; break;
        case 1: body += "  " + e + " = record ( " + args + " )\r\n"; break;
        case 2: body += e + "=record(" + args + ") v" + std::to_string(i % 3) + "=record(" + e + ")\n"; break;
        case 3: body += e + "=record(" + args + ")\nv1=two(v1,1)\n"; break;
        case 4: body += e + "=record(" + args + ",nobody)\n"; break;
        case 5: body += e + "=record(" + args + ")\nif v1 > 0 then q = record(\"a\\tb\", {{1}}) end\n"; break;
        default: body += e + "=record(" + args + ")\n"; break;
        }
    }
    const std::string script = body + "[v1] ` ` [E1499] nl\n";
    temp_dir dir;
    write_file(dir.path() / "t.aql", script);
    const run_result kept = run_in_process(dir.path(), {"t.aql"}, SIZE_MAX);
    EXPECT_GT(std::count(kept.out.begin(), kept.out.end(), '\n'), 1500) << kept.err;
    const prescan_setting settings[] = {{0, 16}, {2, 6}, {3, 4}, {1, 10}, {2, 16}};
    for (const prescan_setting& setting : settings) {
        const run_result text = run_in_process(dir.path(), {"t.aql"}, 0, 1, setting);
        EXPECT_EQ(text.out, kept.out) << "workers " << setting.workers << ", shift " << setting.shift;
        EXPECT_EQ(text.err, kept.err) << "workers " << setting.workers << ", shift " << setting.shift;
        EXPECT_EQ(text.code, kept.code) << "workers " << setting.workers << ", shift " << setting.shift;
    }
}

// A run-time error inside a run of statements kept as text names its own line.
TEST(KeptAsText, RunTimeErrorsNameTheirLine) {
    temp_dir dir;
    write_file(dir.path() / "t.aql", "a = 1\nb = 2\nc = len(3)\nd = 4\n[d] nl\n");
    const run_result kept = run_both_ways(dir.path(), {"t.aql"});
    EXPECT_NE(kept.err.find("line 3 : invalid argument to len"), std::string::npos) << kept.err;
}

// The text of statements that have run is given back page by page while the program runs.
// What comes after it still sees what it saw: functions and statements kept as trees between
// the runs, string constants, an include's statements, the lines of run-time errors, and a
// second run of the same session, which reads the given-back text again.
TEST(KeptAsText, TextGivenBackAsTheRunPassesIt) {
    temp_dir dir;
    std::string body = "n = 0\n";
    for (int i = 0; i < 3000; ++i) {
        body += "E" + std::to_string(i) + " = max(n, " + std::to_string(i) + ", 0.5)\n";
        body += "n = max(E" + std::to_string(i) + ", n)\n";
        if (i == 1200) body += "function f(a)\n  return (a + 1)\nend\ns = \"a\\tb\"\n";
        if (i == 1500) body += "include inc.aql\n";
        // A string constant of a tree decoded in place: the line index counts its marks.
        if (i == 2000) body += "if n > 0 then k = len(s)\n  u = \"p\\nq\"\nend\n";
    }
    std::string inc;
    for (int i = 0; i < 800; ++i) inc += "I" + std::to_string(i) + " = max(" + std::to_string(i) + ", 1)\n";
    write_file(dir.path() / "inc.aql", inc);
    write_file(dir.path() / "t.aql", body + "[n] ` ` [f(n)] ` ` [k] ` ` [len(u)] ` ` [I799] ` ` [s] nl\nc = len(3)\n[E2999] nl\n");
    const run_result kept = run_in_process(dir.path(), {"t.aql"}, SIZE_MAX, 2);
    const run_result text = run_in_process(dir.path(), {"t.aql"}, 0, 2);
    EXPECT_EQ(kept.out, "2999 3000 3 3 799 a\tb\n2999\n-- again\n2999 3000 3 3 799 a\tb\n2999\n");
    EXPECT_NE(kept.err.find("line 6011 : invalid argument to len"), std::string::npos) << kept.err;
    EXPECT_EQ(text.out, kept.out);
    EXPECT_EQ(text.err, kept.err);
    EXPECT_EQ(text.code, kept.code);
    // The text was given back indeed (the script is far longer than the margin kept).
    EXPECT_NE(run_in_process(dir.path(), {"t.aql"}, 0, 3).err.find("released"), std::string::npos);
    EXPECT_EQ(run_in_process(dir.path(), {"t.aql"}, SIZE_MAX, 3).err.find("released"), std::string::npos);
}

TEST(KeptAsText, ValuesThatNothingReadsAnyMoreAreGivenBackAsTheRunPasses) {
    // An import script keeps a value in a variable for every point and element, most of them
    // read by the next few statements only. Once the run has passed the last place that names
    // a variable, its value is given back; a variable named later (in a tree, in a later run,
    // in a function, in a string, in an include file) keeps its value.
    temp_dir dir;
    write_file(dir.path() / "inc.aql", "function k5len()\n  return (len(K5))\nend\n");
    std::string body = "m0 = memory_use()\n";
    for (int i = 0; i < 200; ++i) body += "V" + std::to_string(i) + " = string(1, 100000)\n";
    body += "K1 = string(1, 100001)\nK2 = string(1, 5)\nK3 = string(1, 7)\nK4 = string(1, 9)\nK5 = string(1, 11)\n"
            "T = len(V199)\nm1 = memory_use()\n"
            "function k3len()\n  return (len(K3))\nend\ninclude inc.aql\n"
            "[m1 - m0 < 2000000] nl\n"
            "[T] ` ` [len(K1)] nl\n"
            "W = len(K2)\nL = k3len()\nN = len(\"K4\")\nM = k5len()\n"
            "[W] ` ` [L] ` ` [N] ` ` [M] ` ` [len(V3)] nl\n";
    write_file(dir.path() / "t.aql", body);
    // With the trees kept every value stays: the first line differs, the rest is the same.
    const run_result kept = run_in_process(dir.path(), {"t.aql"}, SIZE_MAX);
    const run_result text = run_in_process(dir.path(), {"t.aql"}, 0);
    EXPECT_EQ(kept.out, "false\n100000 100001\n5 7 2 11 100000\n") << kept.err;
    EXPECT_EQ(text.out, "true\n100000 100001\n5 7 2 11 100000\n") << text.err;
    EXPECT_EQ(text.err, kept.err);
    EXPECT_EQ(text.code, kept.code);
}

// When the value of X is given back, as a caller sees it in the memory in use before the
// statement that names X last, right after it, and far behind it (past the end of its run):
// each kind of mention keeps it until the run has passed it, or for good where a tree, a
// statement parsed again or an include file may read it. The same with the mentions noted by
// helper threads in small or large chunks, without threads, and in a script too short for them.
TEST(KeptAsText, ValuesAreGivenBackAfterTheLastMentionOfEveryKind) {
    struct row {
        const char* kind;
        std::string mention;  // the statement (or lines) naming X last
        const char* expected; // X held before it, right after it, far behind it
    };
    const std::string b31(31, 'b');
    const std::vector<row> rows = {
        {"none after its assignment", "Q = max(1, 2)", "false false false"},
        {"an argument", "Q = len(X)", "true false false"},
        {"a string that eval reads (and binds)", "Q = eval(\"len(X)\")", "true true true"},
        {"after a number in a string", "Q = len(\"12X\")", "true false false"},
        {"after a $ in a string", "Q = len(\"$X\")", "true false false"},
        {"a comment before the next statement", "// X", "true true false"},
        {"the first 31 characters of a longer name", "Q = len(" + b31 + "99)", "true false false"},
        {"a statement parsed again", "Q = len(X) + 1", "true true false"},
        {"a tree", "if true then Q = len(X) end", "true true true"},
        {"a function of an include file", "include inc.aql\nQ = f()", "true true true"},
    };
    const std::vector<std::pair<const char*, prescan_setting>> settings = {
        {"threads, small chunks", {2, 6, 0}},
        {"threads, chunks of 64 KiB", {2, 16, 0}},
        {"no threads", {0, 6, 0}},
        {"too short for threads", {2, 6, SIZE_MAX}},
    };
    temp_dir dir;
    std::string padding, far_padding;
    for (int i = 0; i < 200; ++i) padding += "P" + std::to_string(i) + " = max(" + std::to_string(i) + ", 1)\n";
    for (int i = 0; i < 4000; ++i) far_padding += "R" + std::to_string(i) + " = max(" + std::to_string(i) + ", 1)\n";
    for (const row& r : rows) {
        // The long name's first 31 characters are those of the mention's.
        std::string x = "X";
        if (r.mention.find(b31) != std::string::npos) x = b31 + "12";
        write_file(dir.path() / "inc.aql", "function f()\n  return (len(" + x + "))\nend\n");
        write_file(dir.path() / "t.aql", "m0 = memory_use()\n" + x + " = string(1, 1000000)\n" + padding +
                                             "m1 = memory_use()\n" + r.mention + "\nm2 = memory_use()\n" + far_padding +
                                             "m3 = memory_use()\n"
                                             "[m1 - m0 > 900000] ` ` [m2 - m0 > 900000] ` ` [m3 - m0 > 900000] nl\n");
        for (const auto& [name, setting] : settings) {
            const run_result text = run_in_process(dir.path(), {"t.aql"}, 0, 1, setting);
            EXPECT_EQ(text.out, std::string(r.expected) + "\n") << r.kind << ", " << name << ": " << text.err;
            EXPECT_EQ(text.code, 0) << r.kind << ", " << name;
        }
    }
}

} // namespace
