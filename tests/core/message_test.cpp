// tests/core/message_test.cpp - catalogue parsing and loading, composition, help tables,
// the questions of C_message and the scripted message sink.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/message.h"

#include "core/error.h"
#include "core/message_sink.h"
#include "core/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "tests/tmpcheck/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// --- catalogue lines ---------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string data;
    int number;            // entry looked at
    const char* expected;  // its text; null: the entry stays unset
    int stored;            // lines stored
};

const LineCase kLineCases[] = {
    {"one blank", "12 Text", 12, "Text", 1},
    {"second blank belongs to the text", "12  Text", 12, " Text", 1},
    {"a tab separates too", "12\tText", 12, "Text", 1},
    {"blanks before the number", "   12 Text", 12, "Text", 1},
    {"no separator", "12Text", 12, "Text", 1},
    {"number alone", "12", 12, "", 1},
    {"leading zeros", "007 x", 7, "x", 1},
    {"last entry", "1499 last", 1499, "last", 1},
    {"too large is dropped", "1500 x", 0, nullptr, 0},
    {"negative is dropped", "-3 x", 0, nullptr, 0},
    {"huge number is dropped", "99999999999999999999 x", 0, nullptr, 0},
    {"a letter line sets 0", "Hallo Welt", 0, "Hallo Welt", 1},
    {"an empty line sets 0", "5 a\n\n6 b", 0, "", 3},
    {"a blank line sets 0", "   ", 0, "", 1},
    {"a plus sign is not skipped", "+5 x", 5, "+5 x", 1},
    {"the later line wins", "5 A\n5 B", 5, "B", 2},
    {"comments are skipped", "# 5 x\n#\n", 5, nullptr, 0},
    {"a comment needs # first", " # x", 0, "# x", 1},
    {"CR ends a line", "1 a\r2 b", 2, "b", 2},
    {"CR LF is one line end", "1 a\r\n2 b\r\n", 1, "a", 2},
    {"no line after the last LF", "1 a\n", 0, nullptr, 1},
    {"last line without LF", "1 a\n2 b", 2, "b", 2},
    {"Latin-1 bytes are kept", "3 Ma\xdf", 3, "Ma\xdf", 1},
};

TEST(MessageCatalogueTest, LineRules) {
    for (const LineCase& c : kLineCases) {
        std::vector<C_string> table(message_catalogue_size);
        int stored = parse_message_table(c.data.data(), c.data.size(), table.data(), message_catalogue_size);
        EXPECT_EQ(stored, c.stored) << c.name;
        const C_string& entry = table[static_cast<std::size_t>(c.number)];
        if (c.expected) {
            EXPECT_FALSE(entry.isNull()) << c.name;
            EXPECT_STREQ(entry.text(), c.expected) << c.name;
        } else {
            EXPECT_TRUE(entry.isNull()) << c.name << ": " << entry.text();
        }
    }
}

TEST(MessageCatalogueTest, LongLinesAreCutAndSmallTablesBound) {
    std::string line = "4 " + std::string(3000, 'x') + "\n5 y";
    std::vector<C_string> table(10);
    EXPECT_EQ(parse_message_table(line.data(), line.size(), table.data(), 10), 2);
    EXPECT_EQ(table[4].length(), 2047 - 2);
    EXPECT_STREQ(table[5].text(), "y");
    // A number equal to the table size is outside it.
    std::string outside = "10 x";
    EXPECT_EQ(parse_message_table(outside.data(), outside.size(), table.data(), 10), 0);
}

// --- a small installation written by the tests ---------------------------------------------

const char kCatalogue[] =
    "# test catalogue\n"
    "0 Null\n"
    "10 Zehn\n"
    "11 Elf\n"
    "93 Datei\n"
    "100 Wert\n"
    "374 frei\n";

void recording_hook(const char* place, int code);

struct HookCall {
    std::string place;
    int code;
};
std::vector<HookCall> hook_calls;

void recording_hook(const char* place, int code) {
    hook_calls.push_back({place ? place : "", code});
}

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern_buf = test_temp_template("wendra-message-test-XXXXXX");
        char* pattern = pattern_buf.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "lib");
        write("lib/messages_qt", kCatalogue);
        std::string help = "0 erste\n149 letzte\n150 zu weit\n";
        write("lib/help_others", help);
        write("lib/help_10", "402 letzter Knopf\n");
        useInstallation(root_.string());

        previous_sink_ = set_message_sink(&sink_);
        previous_hook_ = core_error_hook;
        hook_calls.clear();
        core_error_hook = recording_hook;
        previous_decimals_ = message_decimals_byte;
        message_boxes_enabled = 1;
    }

    void TearDown() override {
        set_message_sink(previous_sink_);
        core_error_hook = previous_hook_;
        message_decimals_byte = previous_decimals_;
        message_boxes_enabled = 1;
        reset_message_tables_for_testing();
        reset_path_state_for_testing();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void write(const char* name, const std::string& content) {
        std::ofstream out(root_ / name, std::ios::binary);
        out << content;
    }

    static void useInstallation(const std::string& dir) {
        setenv("WENDRA", dir.c_str(), 1);
        reset_path_state_for_testing();
        reset_message_tables_for_testing();
    }

    fs::path root_;
    C_scripted_message_sink sink_;
    C_message_sink* previous_sink_ = nullptr;
    T_core_error_hook previous_hook_ = nullptr;
    int (*previous_decimals_)() = nullptr;
};

TEST_F(MessageTest, NumbersOutsideTheCatalogueGiveMessageZero) {
    EXPECT_STREQ(C_message(10).text(), "Zehn");
    EXPECT_EQ(C_message(10).number(), 10);
    EXPECT_STREQ(C_message(1500).text(), "Null");
    EXPECT_STREQ(C_message(-1).text(), "Null");
    EXPECT_EQ(C_message(-1).number(), 0);
    EXPECT_STREQ(C_message(12).text(), "");   // no line sets it
    EXPECT_TRUE(hook_calls.empty());
}

TEST_F(MessageTest, MessageFromStringAndCopy) {
    C_string text("eigener Text");
    C_message m(text);
    EXPECT_STREQ(m.text(), "eigener Text");
    EXPECT_EQ(m.number(), -1);
    text = "geändert";
    EXPECT_STREQ(m.text(), "geändert");   // it refers to the string

    C_message_copy copy("Kopie");
    C_message_copy second(copy);
    C_message_copy third("x");
    third = copy;
    EXPECT_STREQ(second.text(), "Kopie");
    EXPECT_STREQ(third.text(), "Kopie");
    EXPECT_NE(second.text(), copy.text());   // each holds its own copy
}

TEST_F(MessageTest, CompositionJoinsPiecesIntoEntry374) {
    C_message m(1, 10, 2, " L ", 1, 11, 0);
    EXPECT_STREQ(m.text(), "Zehn L Elf");
    EXPECT_EQ(m.number(), 10);
    EXPECT_STREQ(C_message(374).text(), "Zehn L Elf");

    C_string own("S");
    // The composed texts share entry 374: each is checked right after it is made.
    EXPECT_STREQ(C_message::compose(2, "a", 2, "b", 0).text(), "ab");
    EXPECT_STREQ(C_message::compose(2, own, 1, 93).text(), "SDatei");
    C_message skipped = C_message::compose(7, 1, 93, 0);
    EXPECT_STREQ(skipped.text(), "Datei");
    EXPECT_EQ(skipped.number(), 93);
    EXPECT_STREQ(C_message::compose(1, 10, 0, 2, "nicht").text(), "Zehn");
    C_message outside = C_message::compose(1, 10, 1, 1500, 0);
    EXPECT_STREQ(outside.text(), "");
    EXPECT_STREQ(C_message(374).text(), "");
    EXPECT_STREQ(C_message::compose(1, -1, 0).text(), "");
    EXPECT_STREQ(C_message::compose(2, 5, 0).text(), "");
    EXPECT_STREQ(C_message::compose(1, "x", 0).text(), "");
    EXPECT_STREQ(C_message::compose(2, static_cast<const char*>(nullptr), 1, 11, 0).text(), "Elf");
    EXPECT_STREQ(C_message::compose(1, 374, 2, "+", 0).text(), "Elf+");
}

TEST_F(MessageTest, CompositionIsCutToOneFormatBuffer) {
    std::string big(60000, 'z');
    C_message m = C_message::compose(2, big.c_str(), 1, 10, 0);
    EXPECT_EQ(std::strlen(m.text()), 49999u);
}

TEST_F(MessageTest, HelpTablesAreLoadedByIndex) {
    EXPECT_STREQ(C_help_msg(31, 0).text(), "erste");
    EXPECT_STREQ(C_help_msg(31, 149).text(), "letzte");
    EXPECT_STREQ(C_help_msg(31, 150).text(), "?");     // outside help_others
    EXPECT_STREQ(C_help_msg(31, 5).text(), "");
    EXPECT_STREQ(C_help_msg(0, 402).text(), "letzter Knopf");
    EXPECT_STREQ(C_help_msg(0, 403).text(), "?");
    EXPECT_STREQ(C_help_msg(0, -1).text(), "?");
    EXPECT_STREQ(C_help_msg(32, 0).text(), "?");
    EXPECT_STREQ(C_help_msg(-1, 0).text(), "?");
    EXPECT_TRUE(hook_calls.empty());
    // A table whose file is missing is reported once and gives empty texts.
    EXPECT_STREQ(C_help_msg(3, 0).text(), "");
    EXPECT_STREQ(C_help_msg(3, 1).text(), "");
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].place, "C_help_msg::load");
    EXPECT_EQ(hook_calls[0].code, 12);
}

TEST_F(MessageTest, MissingCatalogueIsReportedOnce) {
    useInstallation((root_ / "nowhere").string());
    EXPECT_STREQ(C_message(10).text(), "");
    EXPECT_STREQ(C_message::compose(1, 10, 2, "x", 0).text(), "x");
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].place, "C_message::load");
    EXPECT_EQ(hook_calls[0].code, 12);
}

TEST_F(MessageTest, ShownCatalogueLoadsAndKeepsMessageZero) {
    const char* data = std::getenv("WENDRA_TEST_DATA");
    ASSERT_NE(data, nullptr);
    useInstallation(data);
    // Message 0 is the fallback text; an empty line would have overwritten it.
    EXPECT_STREQ(C_message(0).text(), "Bitte warten ...");
    const int used[] = {49,  56,  78,  81,  82,  84,  85,  92,  93,  94,  100,  101,  106,  107,  191, 200,
                        201, 247, 248, 256, 289, 477, 478, 481, 482, 483, 497,  506,  507,  508,  658, 666,
                        668, 669, 670, 671, 672, 673, 702, 707, 710, 749, 753,  754,  807,  815,  822, 915,
                        949, 1029, 1091, 1092, 1093, 1094, 1095, 1123, 1162, 1163, 1169, 1170, 1171};
    for (int n : used) EXPECT_GT(std::strlen(C_message(n).text()), 0u) << "message " << n;
    EXPECT_STREQ(C_message(374).text(), "");
    EXPECT_STREQ(C_message(200).text(), "Die Bema\xdfung geh\xf6rt zu einem anderen Element.");   // Latin-1
    for (int t = 0; t < help_table_count; ++t) C_help_msg(t, 0);
    EXPECT_TRUE(hook_calls.empty());
    // Every numbered line lies within the catalogue: one beyond it would show message 0.
    std::ifstream shipped(std::filesystem::path(data) / "lib" / "messages_qt", std::ios::binary);
    ASSERT_TRUE(shipped.good());
    int numbered = 0;
    for (std::string line; std::getline(shipped, line);) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        ++numbered;
        EXPECT_LT(std::atoi(line.c_str()), message_catalogue_size) << line;
    }
    EXPECT_GT(numbered, 1000);
}

// --- showing -----------------------------------------------------------------------------

TEST_F(MessageTest, ShowingGoesToTheSinkWhileBoxesAreEnabled) {
    C_message(10).show();
    EXPECT_EQ(sink_.promptText(), "Zehn");
    EXPECT_EQ(C_message(11).showBox(), 1);
    EXPECT_EQ(C_message(93).showTallBox(), 1);
    message_boxes_enabled = 0;
    EXPECT_EQ(C_message(100).showBox(), 0);
    EXPECT_EQ(C_message(100).showLongBox(), 0);
    message_boxes_enabled = 1;
    EXPECT_EQ(C_message(100).showLongBox(), 1);

    EXPECT_EQ(sink_.shownNumbers(), (std::vector<int>{10, 11, 93, 100}));
    EXPECT_EQ(sink_.boxNumbers(), (std::vector<int>{11, 93, 100}));
    const auto& log = sink_.log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].kind, T_box_kind::short_box);
    EXPECT_EQ(log[1].where.x, 105);
    EXPECT_EQ(log[1].where.y, 170);
    EXPECT_EQ(log[1].where.width, 500);
    EXPECT_EQ(log[1].where.height, 50);
    EXPECT_EQ(log[2].kind, T_box_kind::long_box);
    EXPECT_EQ(log[2].where.height, 280);
    EXPECT_EQ(log[3].kind, T_box_kind::long_box);
    EXPECT_EQ(log[3].where.height, 50);
    EXPECT_STREQ(log[3].text.text(), "Wert");
}

// A number the catalogue has no text for is shown and asked as "Meldung N"; its text stays
// empty for the callers that compose it, and texts that are not catalogue numbers stay as they
// are, empty ones too.
TEST_F(MessageTest, AMissingTextIsShownByItsNumber) {
    const C_string empty("");
    C_message(1234).show();
    EXPECT_EQ(sink_.promptText(), "Meldung 1234");
    C_message(1234).showBox();
    C_message(1235).askYesNo();
    C_string answer("x");
    C_message(1236).askString(answer);
    C_message(empty).showBox();
    C_message_copy("").showBox();
    C_message::compose(2, "").showBox();
    const auto& log = sink_.log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_STREQ(log[1].text.text(), "Meldung 1234");
    EXPECT_STREQ(log[2].text.text(), "Meldung 1235");
    EXPECT_STREQ(log[3].text.text(), "Meldung 1236:");
    for (std::size_t i = 4; i < log.size(); ++i) EXPECT_STREQ(log[i].text.text(), "") << i;
    EXPECT_STREQ(C_message(1234).text(), "");
    EXPECT_STREQ(C_message(10).shownText(), "Zehn");
}

// --- questions ---------------------------------------------------------------------------

TEST_F(MessageTest, AskStringAndEditString) {
    struct Case {
        const char* name;
        bool edit;            // editString instead of askString
        int answer;           // 0 offered, 1 text, 2 cancel, 3 nothing queued
        const char* typed;
        int result;
        const char* after;
    };
    const Case cases[] = {
        {"ask unchanged", false, 0, nullptr, 0, "alt"},
        {"ask changed", false, 1, "neu", 1, "neu"},
        {"ask emptied", false, 1, "", 0, "alt"},
        {"ask cancelled", false, 2, nullptr, 0, "alt"},
        {"ask unanswered", false, 3, nullptr, 0, "alt"},
        {"edit unchanged", true, 0, nullptr, 0, "alt"},
        {"edit changed", true, 1, "neu", 0, "neu"},
        {"edit emptied", true, 1, "", 1, "alt"},
        {"edit cancelled", true, 2, nullptr, 2, "alt"},
        {"edit unanswered", true, 3, nullptr, 2, "alt"},
    };
    for (const Case& c : cases) {
        sink_.clear();
        if (c.answer == 0) sink_.answerOffered();
        if (c.answer == 1) sink_.answerText(c.typed);
        if (c.answer == 2) sink_.answerCancel();
        C_string value("alt");
        C_message m(100);
        int result = c.edit ? m.editString(value) : m.askString(value);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_STREQ(value.text(), c.after) << c.name;
        ASSERT_EQ(sink_.log().size(), 1u) << c.name;
        const auto& e = sink_.log()[0];
        EXPECT_EQ(e.event, C_scripted_message_sink::T_event::ask_text);
        EXPECT_EQ(e.number, 100);
        EXPECT_STREQ(e.text.text(), c.edit ? "Wert: " : "Wert:") << c.name;
        EXPECT_STREQ(e.offered.text(), "alt");
        EXPECT_EQ(e.place, T_input_place::upper);
        EXPECT_EQ(e.where.height, 100);
    }
    C_string untouched("x");
    EXPECT_EQ(C_message(100).editStringEx(untouched, 7), 2);   // unanswered: cancelled
}

TEST_F(MessageTest, AnswersAreCutToTheAnswerBufferUnlessUnchanged) {
    std::string long_text(200, 'a');
    C_string value(long_text.c_str());
    sink_.answerOffered();
    EXPECT_EQ(C_message(100).editString(value), 0);
    EXPECT_EQ(value.length(), 200);   // accepted unchanged: nothing lost

    sink_.answerText(std::string(150, 'b').c_str());
    EXPECT_EQ(C_message(100).askString(value), 1);
    EXPECT_EQ(value.length(), message_answer_limit);
}

TEST_F(MessageTest, AskIntConvertsAsAtoi) {
    int v = 7;
    sink_.answerText("42abc");
    EXPECT_EQ(C_message(100).askInt(v), 1);
    EXPECT_EQ(v, 42);
    sink_.answerText("x");
    EXPECT_EQ(C_message(100).askInt(v), 1);
    EXPECT_EQ(v, 0);
    sink_.answerOffered();
    EXPECT_EQ(C_message(100).askInt(v), 0);
    EXPECT_STREQ(sink_.log()[0].offered.text(), "7");
    EXPECT_STREQ(sink_.log()[2].offered.text(), "0");
}

TEST_F(MessageTest, AskDoubleEvaluatesFormulasWithDecimalCommas) {
    message_decimals_byte = [] { return 0x83; };   // the high bit is not part of the decimals
    double v = 2.5;
    sink_.answerText("1,5*2");
    EXPECT_EQ(C_message(100).askDouble(v), 1);
    EXPECT_DOUBLE_EQ(v, 3.0);
    EXPECT_STREQ(sink_.log()[0].offered.text(), "2.500");

    sink_.answerText("30");
    EXPECT_EQ(C_message(100).askDoubleScaled(v, 10.0), 1);
    EXPECT_DOUBLE_EQ(v, 3.0);
    EXPECT_STREQ(sink_.log()[1].offered.text(), "30.000");

    sink_.answerText("2");
    EXPECT_EQ(C_message(100).askDoubleScaledDecimals(v, 2.0, 1), 1);
    EXPECT_DOUBLE_EQ(v, 1.0);
    EXPECT_STREQ(sink_.log()[2].offered.text(), "6.0");

    sink_.answerOffered();
    EXPECT_EQ(C_message(100).askDoubleDecimals(v, 0), 0);
    EXPECT_DOUBLE_EQ(v, 1.0);
    EXPECT_STREQ(sink_.log()[3].offered.text(), "1");

    float f = 1.5f;
    sink_.answerText("sqrt(16)");
    EXPECT_EQ(C_message(100).askFloat(f), 1);
    EXPECT_FLOAT_EQ(f, 4.0f);
    sink_.answerText("8");
    EXPECT_EQ(C_message(100).askFloatScaled(f, 4.0), 1);
    EXPECT_FLOAT_EQ(f, 2.0f);
    EXPECT_EQ(sink_.boxNumbers().size(), 0u);
}

TEST_F(MessageTest, FormulaErrorsAreShownAndTheValueIsStoredAnyway) {
    double v = 1.0;
    sink_.answerText("y+z+2");
    EXPECT_EQ(C_message(100).askDouble(v), 1);
    EXPECT_DOUBLE_EQ(v, 2.0);
    ASSERT_EQ(sink_.log().size(), 2u);
    const auto& box = sink_.log()[1];
    EXPECT_EQ(box.event, C_scripted_message_sink::T_event::box);
    EXPECT_EQ(box.kind, T_box_kind::status_box);
    EXPECT_EQ(box.where.x, 500);
    EXPECT_EQ(box.where.y, 50);
    EXPECT_EQ(box.where.width, 500);
    EXPECT_EQ(box.where.height, 160);   // 80 per error
    EXPECT_NE(std::strstr(box.text.text(), "Variable nicht gefunden"), nullptr);

    // The formula errors are shown while message boxes are switched off, too.
    message_boxes_enabled = 0;
    sink_.clear();
    sink_.answerText("1/0");
    C_message(100).askDouble(v);
    EXPECT_EQ(sink_.log().size(), 2u);
}

TEST_F(MessageTest, AskDoubleLabeled) {
    double v = 2.5;
    sink_.answerOffered();
    EXPECT_EQ(C_message(100).askDoubleLabeled("L", v), 1);
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_STREQ(sink_.log()[0].text.text(), "L  Wert: ");
    EXPECT_STREQ(sink_.log()[0].offered.text(), "2.500000");

    sink_.answerText("");
    EXPECT_EQ(C_message(100).askDoubleLabeled("L", v), 0);
    sink_.answerCancel();
    EXPECT_EQ(C_message(100).askDoubleLabeled("L", v), 0);
    EXPECT_DOUBLE_EQ(v, 2.5);

    sink_.clear();
    sink_.answerText("q");
    EXPECT_EQ(C_message(100).askDoubleLabeled("L", v), 1);
    EXPECT_DOUBLE_EQ(v, 0.0);
    ASSERT_EQ(sink_.log().size(), 2u);
    EXPECT_EQ(sink_.log()[1].where.x, 300);
    EXPECT_EQ(sink_.log()[1].where.height, 80);
}

TEST_F(MessageTest, AskDoubleFromKey) {
    double v = 5.0;
    EXPECT_EQ(C_message(100).askDoubleFromKey(v, 13), 1);
    EXPECT_EQ(C_message(100).askDoubleFromKey(v, 10), 1);
    EXPECT_TRUE(sink_.log().empty());   // Enter asks nothing
    EXPECT_DOUBLE_EQ(v, 5.0);

    sink_.answerText("7,5");
    EXPECT_EQ(C_message(100).askDoubleFromKey(v, '7'), 1);
    EXPECT_DOUBLE_EQ(v, 7.5);
    const auto& e = sink_.log()[0];
    EXPECT_EQ(e.place, T_input_place::lower);
    EXPECT_STREQ(e.text.text(), "Wert");
    EXPECT_STREQ(e.offered.text(), "7");
    EXPECT_EQ(e.where.y, 270);

    sink_.answerCancel();
    EXPECT_EQ(C_message(100).askDoubleFromKey(v, '3'), 0);
    EXPECT_DOUBLE_EQ(v, 7.5);

    sink_.clear();
    sink_.answerText("1/0+(2");
    EXPECT_EQ(C_message(100).askDoubleFromKey(v, 1000), 1);   // no character: nothing offered
    EXPECT_STREQ(sink_.log()[0].offered.text(), "");
    ASSERT_EQ(sink_.log().size(), 2u);
    EXPECT_EQ(sink_.log()[1].kind, T_box_kind::long_box);
    EXPECT_EQ(sink_.log()[1].where.x, 105);
    EXPECT_EQ(sink_.log()[1].where.height, 280);   // 140 per error
}

TEST_F(MessageTest, YesNoQuestions) {
    EXPECT_EQ(C_message(93).askYesNo(), 0);             // default "Nein"
    EXPECT_EQ(C_message(93).askYesNoDefaultYes(), 1);   // default "Ja"
    sink_.answerYesNo(true);
    EXPECT_EQ(C_message(93).askYesNoEx(3), 1);
    sink_.answerYesNo(false);
    EXPECT_EQ(C_message(93).askYesNoDefaultYes(), 0);
    const auto& log = sink_.log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_FALSE(log[0].answered);
    EXPECT_TRUE(log[2].answered);
    EXPECT_STREQ(log[2].text.text(), "Datei");
    EXPECT_EQ(log[2].where.height, 50);
}

// --- the scripted sink itself --------------------------------------------------------------

TEST(ScriptedMessageSinkTest, QueueIsUsedInOrderAndMismatchesAreCounted) {
    C_scripted_message_sink sink;
    C_box_geometry g;
    sink.answerYesNo(true);
    sink.answerText("a");
    sink.answerNumber(0.1);
    sink.answerNumber(-2.5e-7);
    EXPECT_EQ(sink.pendingAnswers(), 4u);

    C_sink_answer a = sink.askText(1, "p", "o", T_input_place::upper, g);   // meets the yes/no answer
    EXPECT_FALSE(a.confirmed);
    EXPECT_EQ(sink.mismatches(), 1);
    EXPECT_FALSE(sink.askYesNo(2, "q", false, g));   // meets the text answer: default
    EXPECT_EQ(sink.mismatches(), 2);
    EXPECT_STREQ(sink.askText(3, "p", "o", T_input_place::lower, g).text.text(), "0.1");
    EXPECT_STREQ(sink.askText(4, "p", "o", T_input_place::lower, g).text.text(), "-2.5e-07");
    EXPECT_EQ(sink.pendingAnswers(), 0u);
    C_sink_answer none = sink.askText(5, "p", "o", T_input_place::upper, g);
    EXPECT_FALSE(none.confirmed);
    EXPECT_TRUE(sink.askYesNo(6, "q", true, g));

    EXPECT_EQ(sink.shownNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_STREQ(sink.log()[5].answer.text(), "Ja");
    sink.clear();
    EXPECT_TRUE(sink.log().empty());
    EXPECT_EQ(sink.mismatches(), 0);
}

TEST(ScriptedMessageSinkTest, CurrentSinkDefaultsToTheScriptedOne) {
    EXPECT_EQ(&current_message_sink(), static_cast<C_message_sink*>(&default_message_sink()));
    C_scripted_message_sink mine;
    C_message_sink* previous = set_message_sink(&mine);
    EXPECT_EQ(previous, static_cast<C_message_sink*>(&default_message_sink()));
    EXPECT_EQ(&current_message_sink(), static_cast<C_message_sink*>(&mine));
    EXPECT_EQ(set_message_sink(nullptr), static_cast<C_message_sink*>(&mine));
    EXPECT_EQ(&current_message_sink(), static_cast<C_message_sink*>(&default_message_sink()));
}

} // namespace
