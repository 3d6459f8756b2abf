// tests/aql/session_test.cpp - sessions inside the program: nested sessions and `glob`
// variables across them, calls from outside, expression entry points, a name defined by two
// libraries, methods with var arguments, and the debug prompt answered by a scripted hook.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_impl.h"
#include "aql/mem.h"
#include "aql/sys.h"
#include "run_aqlrun.h"

namespace {

using namespace aql_testing;

std::vector<std::string>* messages = nullptr;
void collect(const char* text) {
    if (messages) messages->push_back(text);
}

// Fixture: the libraries registered once, reports collected, stdout captured per run.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        aql_register_libraries();
        messages = &reports;
        old_sink = sys_set_message_sink(collect);
    }
    void TearDown() override {
        sys_set_message_sink(old_sink);
        messages = nullptr;
    }
    // Writes the script, runs it in a session with the given words and answers the code.
    int run(const std::string& text, std::string* out, const std::vector<const char*>& words = {}) {
        fs::path file = dir.path() / ("s" + std::to_string(++count) + ".aql");
        write_file(file, text);
        aql_session s;
        aql_session_create(&s, file.c_str(), nullptr);
        ::testing::internal::CaptureStdout();
        int code = aql_session_run_args(&s, static_cast<int>(words.size()), words.data());
        std::fflush(stdout);
        *out = ::testing::internal::GetCapturedStdout();
        aql_session_destroy(&s);
        return code;
    }
    std::string path(const char* name) { return (dir.path() / name).string(); }

    temp_dir dir;
    std::vector<std::string> reports;
    sys_message_sink old_sink = nullptr;
    int count = 0;
};

// --- a test library: nested runs and a probe of the current session -------------------------

std::vector<int> events;
aql_session* seen_other = nullptr;
void on_event(int event, aql_session*, aql_session* other, std::intptr_t* word) {
    events.push_back(event);
    if (event == aql_event_created) seen_other = other;
    *word = 7;
}

void run_inner(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* file = nullptr;
    if (count != 1 || !aql_value_get_text(&args[0], &file)) {
        aql_report_message(900, aql_severity, "run_inner needs a file");
        return;
    }
    aql_session inner;
    aql_session_create(&inner, file, on_event);
    int code = aql_session_run_args(&inner, 1, &file);
    aql_session_destroy(&inner);
    aql_value_set_int(result, code);
}

const aql_builtin_row nested_rows[] = {{"run_inner", run_inner}, {nullptr, nullptr}};
aql_function_library nested_library;

TEST_F(SessionTest, NestedSessionsShareGlobVariablesAndRestoreTheCurrentProgram) {
    static bool registered = false;
    if (!registered) aql_register_library(&nested_library, "nested test functions", nested_rows);
    registered = true;
    write_file(path("inner.aql"), "`inner sees `[shared] nl\nshared = shared + 1\nlocal_only = 1\n");
    events.clear();
    std::string out;
    int code = run("glob shared = 5\n`outer before` nl\nc = run_inner(\"" + path("inner.aql") +
                       "\")\n`outer after: `[shared]` code `[c]` local `[valid(local_only)] nl\n",
                   &out);
    EXPECT_EQ(code, 0) << (reports.empty() ? "" : reports[0]);
    EXPECT_EQ(out, "outer before\ninner sees 5\nouter after: 6 code 0 local false\n");
    EXPECT_EQ(events, (std::vector<int>{aql_event_created, aql_event_destroyed}));
    EXPECT_NE(seen_other, nullptr);  // the outer session was current at creation
    EXPECT_EQ(aql_current_session(), nullptr);

    // The glob variable outlives both programs: a later script still sees it.
    code = run("`later: `[shared] nl\n", &out);
    EXPECT_EQ(out, "later: 6\n");
}

// --- a name in two libraries ------------------------------------------------------------------

// "twice" of the first library takes strings only; the second one integers only.
void twice_strings(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* text;
    if (count != 1 || !aql_value_get_text(&args[0], &text)) {
        aql_report_message(901, aql_severity, "strings only");
        return;
    }
    aql_value_set_text(result, (std::string(text) + text).c_str());
}
void twice_integers(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_integer) {
        aql_report_message(902, aql_severity, "integers only");
        return;
    }
    aql_value_set_int(result, 2 * args[0].i);
}
void once_only(aql_value*, aql_value*, int count, aql_value* result) {
    if (count != 0) {
        aql_report_message(903, aql_severity, "no arguments");
        return;
    }
    aql_value_set_int(result, 1);
}

const aql_builtin_row integer_rows[] = {{"twice", twice_integers}, {nullptr, nullptr}};
const aql_builtin_row string_rows[] = {{"twice", twice_strings}, {"once", once_only}, {nullptr, nullptr}};
aql_function_library integer_library, string_library;

TEST_F(SessionTest, ANameInTwoLibrariesTriesThemInSearchOrder) {
    static bool registered = false;
    if (!registered) {
        aql_register_library(&integer_library, "integer test functions", integer_rows);
        aql_register_library(&string_library, "string test functions", string_rows);  // searched first
    }
    registered = true;
    std::string out;
    // The second library accepts what the first refuses: its result, and no message.
    int code = run("[twice(21)]` `[twice(\"ab\")] nl\n", &out);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "42 abab\n");
    EXPECT_TRUE(reports.empty()) << reports[0];

    // Both refuse: both messages, in library order, and no "unrecognised function called".
    reports.clear();
    code = run("x = twice(true)\n", &out);
    EXPECT_EQ(code, -1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("strings only"), std::string::npos);
    EXPECT_NE(reports[1].find("integers only"), std::string::npos);

    // A name of one library only is reported at once.
    reports.clear();
    code = run("x = once(1)\n", &out);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("no arguments"), std::string::npos);

    // A row without a function and a name nobody has answer "unrecognised function called".
    reports.clear();
    code = run("x = aql_special()\ny = no_such_function()\n", &out);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("line 1 : unrecognised function called"), std::string::npos);
    EXPECT_NE(reports[1].find("line 2 : unrecognised function called"), std::string::npos);
}

// --- libraries registered and unregistered between calls --------------------------------------

void late_answer(aql_value*, aql_value*, int, aql_value* result) { aql_value_set_int(result, 5); }
const aql_builtin_row late_rows[] = {{"late_name", late_answer}, {nullptr, nullptr}};
aql_function_library late_library;
void register_late(aql_value*, aql_value*, int, aql_value*) {
    aql_register_library(&late_library, "late test functions", late_rows);
}
const aql_builtin_row registering_rows[] = {{"register_late", register_late}, {nullptr, nullptr}};
aql_function_library registering_library;

// A call by name finds what the library list holds at the time of the call, also when the
// same name was called before the list changed.
TEST_F(SessionTest, ACallFindsTheLibrariesRegisteredAtItsTime) {
    static bool registered = false;
    if (!registered) aql_register_library(&registering_library, "registering test functions", registering_rows);
    registered = true;
    std::string out;
    for (int round = 0; round < 2; ++round) {
        reports.clear();
        run("x = late_name()\n", &out);
        ASSERT_EQ(reports.size(), 1u) << round;
        EXPECT_NE(reports[0].find("unrecognised function called"), std::string::npos);

        // Registered by a call of the script itself, between two calls of the name.
        reports.clear();
        run("x = late_name()\nregister_late()\n[late_name()] nl\n", &out);
        ASSERT_EQ(reports.size(), 1u) << round;
        EXPECT_NE(reports[0].find("line 1 : unrecognised function called"), std::string::npos);
        EXPECT_EQ(out, "5\n");
        reports.clear();
        EXPECT_EQ(run("[late_name()] nl\n", &out), 0);
        EXPECT_EQ(out, "5\n");
        EXPECT_TRUE(reports.empty());

        aql_unregister_library(&late_library);
    }
}

// --- memory that cannot be had -------------------------------------------------------------------

TEST_F(SessionTest, MemoryThatCannotBeHadIsARunTimeErrorThatEndsTheScript) {
    // Heap requests above 16 MB fail as an exhausted heap does: each script reports the
    // out-of-memory error and ends with -1, without running on and without writing into the
    // memory it did not get.
    mem_set_request_limit(std::size_t{16} << 20);
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"padding", "s = string(1, 100000000)\n`not reached` nl\n"},
        {"joining", "s = \"ab\"\ni = 0\nwhile i < 40 do s = s + s\n i = i + 1 end\n`not reached` nl\n"},
        {"joining a shared text",
         "s = \"ab\"\ni = 0\nwhile i < 40 do t = s\n s = t + s\n i = i + 1 end\n`not reached` nl\n"},
        {"output into a string",
         "g = \"ab\"\ni = 0\nwhile i < 19 do g = g + g\n i = i + 1 end\n"
         "s = string({g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g})\n`not reached` nl\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        std::string out;
        int code = run(c.script, &out);
        EXPECT_EQ(code, -1);
        EXPECT_EQ(out.find("not reached"), std::string::npos) << out.substr(0, 200);
        bool reported = false;
        for (const std::string& r : reports) reported = reported || r.find("out of memory") != std::string::npos;
        EXPECT_TRUE(reported);
    }
    mem_set_request_limit(0);
    // Afterwards all is well again.
    std::string out;
    EXPECT_EQ(run("s = string(1, 100000)\n[len(s)] nl\n", &out), 0);
    EXPECT_EQ(out, "100000\n");
}

// --- program end ----------------------------------------------------------------------------------

// Destroyed after everything made later: at that point no library may be registered, since the
// records of the modules that registered them are being destroyed too.
bool check_libraries_at_exit = false;
struct exit_check {
    ~exit_check() {
        if (check_libraries_at_exit && aql_function_libraries()) _exit(3);
    }
} libraries_at_exit;

TEST(ProgramEnd, RegisteredLibrariesAreUnregistered) {
    EXPECT_EXIT(
        {
            check_libraries_at_exit = true;
            aql_register_libraries();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Unregistered, they are registered again by the next start of a script.
    EXPECT_EXIT(
        {
            aql_register_libraries();
            aql_unregister_libraries();
            if (aql_function_libraries()) _exit(4);
            aql_register_libraries();
            int found = 0;
            for (aql_function_library* l = aql_function_libraries(); l; l = l->next) ++found;
            _exit(found == 3 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- methods ------------------------------------------------------------------------------------

aql_object_type counter_type("test counter");
int counter_value = 0;

void counter_add(aql_value*, aql_value* args, aql_value* result) {
    counter_value += args[0].i;
    aql_value_set_int(result, counter_value);
}
void counter_bump(aql_value*, aql_value* args, aql_value*) { aql_value_set_int(&args[0], args[0].i + 100); }
const aql_parameter add_parameters[] = {{1, aql_kind_integer, nullptr}, {1, aql_kind_string, nullptr}, {0, 0, nullptr}};
const aql_parameter bump_parameters[] = {{2, aql_kind_integer, nullptr}, {0, 0, nullptr}};
aql_method counter_add_method("add", &counter_type, aql_kind_integer, nullptr, add_parameters, counter_add);
aql_method counter_bump_method("bump", &counter_type, 0, nullptr, bump_parameters, counter_bump);

void make_counter(aql_value*, aql_value*, int, aql_value* result) {
    aql_value_set_object(result, &counter_type, &counter_value);
}
const aql_builtin_row counter_rows[] = {{"make_counter", make_counter}, {nullptr, nullptr}};
aql_function_library counter_library;

TEST_F(SessionTest, MethodsMatchSignaturesAndWriteBackVarArguments) {
    static bool registered = false;
    if (!registered) aql_register_library(&counter_library, "counter test functions", counter_rows);
    registered = true;
    counter_value = 0;
    std::string out;
    int code = run(
        "c = make_counter()\n[c.add(5, \"x\")]` `[type(c)] nl\nn = 1\nc.bump(n)\n[n] nl\nc.add(1, 2)\n"
        "c.extra = DYNAMIC 5\nd = c\n[d.extra] nl\nc.other = 1\n",
        &out);
    // A dynamic attribute lives in the shared object record; without DYNAMIC none is made.
    EXPECT_EQ(out, "5 test counter\n101\n5\n");
    EXPECT_EQ(code, -1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("left side of assignment is invalid or cannot be modified. "), std::string::npos);
    EXPECT_NE(reports[0].find("method argument error : valid arguments are : \n         add ( integer, string )"),
              std::string::npos)
        << reports[0];
}

// --- entry points from outside -------------------------------------------------------------------

TEST_F(SessionTest, CallsAndExpressionsFromOutside) {
    fs::path file = dir.path() / "f.aql";
    write_file(file, "var runs\nif valid(runs) then runs = runs + 1 else runs = 1 end\nfunction f(a, b, c)\n  return({valid(a), b, c})\nend\n");
    aql_session s;
    aql_session_create(&s, file.c_str(), nullptr);
    ASSERT_EQ(aql_session_result_code(&s), 0);
    aql_value one = aql_value_invalid(), two = aql_value_invalid(), result = aql_value_invalid();
    aql_value_set_int(&one, 1);
    aql_value_set_int(&two, 2);
    // Two values for three parameters: the last two are bound, the first is invalid.
    EXPECT_EQ(aql_session_call_function(&s, "f", &result, &one, &two, nullptr), 0);
    ASSERT_EQ(result.kind, aql_kind_group);
    EXPECT_EQ(aql_group_element(result.g, 1)->i, 0);
    EXPECT_EQ(aql_group_element(result.g, 2)->i, 1);
    EXPECT_EQ(aql_group_element(result.g, 3)->i, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("error in argument list"), std::string::npos);
    aql_value_set_int(&result, 77);
    EXPECT_EQ(aql_session_call_function(&s, "nope", &result, nullptr), -1);
    EXPECT_EQ(result.i, 77);

    // Expression mode: a division with a remainder is real.
    aql_session_evaluate_const_text(&s, "7 / 2", &result, false, false, false);
    EXPECT_EQ(result.kind, aql_kind_real);
    EXPECT_DOUBLE_EQ(result.d, 3.5);
    aql_session_evaluate_const_text(&s, "6 / 2", &result, false, false, false);
    EXPECT_EQ(result.kind, aql_kind_integer);
    EXPECT_EQ(aql_session_set_precision(&s, 1e-6), 5e-16);
    aql_session_evaluate_const_text(&s, "1.0 = 1.0000001", &result, false, false, false);
    EXPECT_EQ(result.kind, aql_kind_boolean);
    EXPECT_EQ(result.i, 1);
    aql_session_evaluate_const_text(&s, "1,5 + 1", &result, true, false, false);
    EXPECT_DOUBLE_EQ(result.d, 2.5);
    aql_session_evaluate_const_text(&s, "not 1", &result, false, false, true);
    EXPECT_EQ(result.kind, aql_kind_boolean);
    reports.clear();
    EXPECT_EQ(aql_session_compile_expression(&s, "1 +", false, false, nullptr, true), nullptr);
    // An expression text is "_memory_": recorded for errmes, no report line, no source context.
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(aql_last_error_record().pending);
    EXPECT_STREQ(aql_last_error_record().text->text(), "invalid right operand in expression");

    // Two runs: the globals of the first stay.
    ::testing::internal::CaptureStdout();
    aql_session_run_args(&s, 0, nullptr);
    aql_session_run_args(&s, 0, nullptr);
    (void)::testing::internal::GetCapturedStdout();
    aql_session_evaluate_const_text(&s, "runs", &result, false, false, false);
    EXPECT_EQ(result.i, 2);
    aql_value_release(&result);
    aql_session_destroy(&s);
}

TEST_F(SessionTest, DataFilesKeepTheirLineIndexAndPosition) {
    write_file(path("data.txt"), "one\ntwo\nthree");
    write_file(path("empty.txt"), "");
    aql_session s;
    aql_session_create(&s, nullptr, nullptr);
    aql_context* c = s.context;
    aql_context* saved = aql_session_make_current(&s);
    c->open_data_file(path("data.txt").c_str());
    ASSERT_NE(c->current_data_file, nullptr);
    EXPECT_EQ(c->current_data_line(), 1);
    EXPECT_TRUE(c->seek_data_line(3));
    EXPECT_EQ(std::string(c->current_data_file->position), "three");
    EXPECT_EQ(c->current_data_line(), 3);
    EXPECT_FALSE(c->seek_data_line(4));
    c->open_data_file(path("empty.txt").c_str());
    EXPECT_TRUE(c->seek_data_line(1));
    EXPECT_FALSE(c->seek_data_line(2));
    c->open_data_file(path("data.txt").c_str());  // known again: where it was left
    EXPECT_EQ(c->current_data_line(), 3);
    c->open_data_file(path("missing.txt").c_str());
    EXPECT_EQ(c->current_data_line(), -1);
    EXPECT_STREQ(aql_last_error_record().text->text(), "cannot open specified data file");
    aql_set_current_program(saved);
    aql_session_destroy(&s);
    aql_value v = aql_value_invalid();
    EXPECT_EQ(aql_evaluate_expression("1 + 1", &v, nullptr), -1);
}

TEST_F(SessionTest, ASessionEndedForTheExitHasItsOutputWrittenAndTellsItsEnd) {
    // The program object stays for the exit: what it wrote must be in its file all the same.
    events.clear();
    aql_session s;
    aql_session_create(&s, nullptr, on_event);
    aql_context* c = s.context;
    aql_context* saved = aql_session_make_current(&s);
    c->open_output(path("out.txt").c_str(), false, false, true);
    ASSERT_NE(c->output_stream, nullptr);
    std::fputs("written before the end\n", c->output_stream);
    aql_set_current_program(saved);
    aql_session_end_for_exit(&s);
    EXPECT_EQ(s.context, nullptr);
    EXPECT_EQ(events, (std::vector<int>{aql_event_created, aql_event_destroyed}));
    EXPECT_EQ(read_file(dir.path() / "out.txt"), "written before the end\n");
    EXPECT_EQ(aql_current_session(), nullptr);
    // A later program runs as before.
    std::string out;
    EXPECT_EQ(run("`after: `[1 + 1] nl\n", &out), 0);
    EXPECT_EQ(out, "after: 2\n");
}

// --- the debug prompt --------------------------------------------------------------------------

std::vector<std::string> prompts;
std::vector<std::string> replies;
void scripted_prompt(const char* prompt, char* reply) {
    prompts.push_back(prompt);
    std::string answer = replies.empty() ? "g" : replies.front();
    if (!replies.empty()) replies.erase(replies.begin());
    if (reply) std::snprintf(reply, aql_reply_size, "%s", answer.c_str());
}

TEST_F(SessionTest, BreakPromptAnsweredByAScriptedHook) {
    aql_prompt_hook old = aql_set_prompt_hook(scripted_prompt);
    prompts.clear();
    replies = {"[x + 1]", "", "", "zz", "", "", "q"};
    std::string out;
    int code = run("x = 1\nbreak()\ny = 2\n`after y` nl\n`never` nl\n", &out);
    aql_set_prompt_hook(old);
    std::string file = path("s1.aql");
    ASSERT_EQ(prompts.size(), 7u);
    EXPECT_EQ(prompts[0], file + " line 3 : y = 2 --- break > ");
    EXPECT_EQ(prompts[1], "2 > ");
    EXPECT_EQ(prompts[2], file + " line 3 : y = 2 --- break > ");
    EXPECT_EQ(prompts[3], file + " line 4 : `after y` nl --- break > ");
    EXPECT_EQ(prompts[4], "unrecognised debug option > ");
    EXPECT_EQ(prompts[5], prompts[3]);
    EXPECT_EQ(prompts[6], file + " line 4 : nl --- break > ");  // "nl" is a statement of its own
    EXPECT_EQ(out, "after y");
    EXPECT_EQ(code, -1);  // "q" stops with result code -1 ...
    for (const std::string& r : reports) EXPECT_EQ(r.find("aql quit or fault"), std::string::npos) << r;  // ... quietly
}

} // namespace
