// tests/filecmds/morlex_import_test.cpp - the MORLEX import: files built from record tables are
// read into their groups and records (columns, counted texts, hatch rows, bounds of a damaged
// file), then inserted as drawing elements at the drawing scale, moved and turned, grouped by
// the attribute rules, and placed by command 253.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/handlers/morlex.h"
#include "commands/handlers/morlex_actions.h"
#include "elements/arc/arc.h"
#include "elements/ellipse/ellipse.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "tests/filecmds/file_fixture.h"

namespace file_testing {
namespace {

constexpr double pi = 3.141592653589793;

// One record header: the tag and the fields in their columns.
std::string header(const char* tag, int group, int number, int kind = 1, int pen = 1) {
    char line[80];
    std::snprintf(line, sizeof line, "%-5s%6d%3d%1d%4d%4d%2d%10d%10d%1d", tag, 0, kind, 0, pen, 1, 0, group, number, 0);
    return std::string(line) + "\n";
}

struct Record {
    const char* tag;
    int group;
    int number;
    std::vector<std::string> body;
    int kind = 1;
};

std::string file_of(const std::vector<Record>& records, bool end = true) {
    std::string text;
    for (const Record& r : records) {
        text += header(r.tag, r.group, r.number, r.kind);
        for (const std::string& b : r.body) text += b + "\n";
    }
    if (end) text += "@ENDE\n";
    return text;
}

// A text as counted text lines: length, then lines of a marker and 40 characters.
std::vector<std::string> counted(const std::string& text) {
    std::vector<std::string> lines{std::to_string(text.size())};
    for (std::size_t i = 0; i < text.size(); i += 40) lines.push_back(" " + text.substr(i, 40));
    return lines;
}

const MX_Entitie& record(const MX_Meta& m, int group, int index) {
    return *m.getGroups()[group]->records()[index];
}

// --- reading ------------------------------------------------------------------------------------

TEST(Morlex_reader, Header_columns_keep_previous_values_and_recognise_tags_only_when_column_six_is_blank) {
    std::string text = header("@LINE", 7, 11, 5, 3) + "0 0\n1 1\n";
    text += "@LINE\n2 2\n3 3\n";                            // all columns blank: the previous values
    text += "@LINE123456\n";                                // digits in column 6: unknown tag
    text += "@LINE  abc\n4 4\n5 5\n";                        // A does not convert, the rest is blank
    MX_Meta m;
    C_scripted_message_sink& sink = default_message_sink();
    sink.clear();
    m.readRecords(text);
    ASSERT_EQ(m.groupCount(), 1);
    const auto& records = m.getGroups()[0]->records();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        EXPECT_EQ(r->header().G, 7);
        EXPECT_EQ(r->header().H, 11);
        EXPECT_EQ(r->header().B, 5);
        EXPECT_EQ(r->header().D, 3);
    }
    EXPECT_EQ(sink.shownNumbers(), std::vector<int>{1012});
    EXPECT_NE(sink.log().back().text.str().find("7,@LINE123456"), std::string::npos) << sink.log().back().text.text();
}

TEST(Morlex_reader, Groups_keep_the_order_of_their_first_record) {
    MX_Meta m;
    m.readRecords(file_of({{"@POIN", 7, 1, {"0 0"}}, {"@POIN", 3, 2, {"0 0"}}, {"@POIN", 7, 3, {"1 1"}}}));
    ASSERT_EQ(m.groupCount(), 2);
    EXPECT_EQ(m.getGroups()[0]->number(), 7);
    EXPECT_EQ(m.getGroups()[0]->records().size(), 2u);
    EXPECT_EQ(m.getGroups()[1]->number(), 3);
    EXPECT_EQ(m.getGroups()[1]->records().size(), 1u);
}

struct Hatch_case {
    const char* name;
    std::vector<std::string> body;
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> loopCounts;
};

TEST(Morlex_reader, Hatch_rows_and_island_loops_keep_the_counted_numbers) {
    const std::vector<Hatch_case> cases = {
        {"five numbers in two rows", {"0 0", "30 2.5", "5", "1 2 3 4", "5 6 7 8"}, {1, 2, 3, 4, 5}, {}},
        {"loops 4 and 2 of a total 6", {"0 0", "30 2.5", "2 6", "4", "1 2 3 4", "2", "5 6"}, {1, 2, 3, 4, 5, 6}, {4, 2}},
        {"loops 5 and 1 of a total 6", {"0 0", "30 2.5", "2 6", "5", "1 2 3 4", "5 9", "1", "6"}, {1, 2, 3, 4, 5, 6}, {5, 1}},
        // Loops holding more than the total stop at it.
        {"loops overrun the total", {"0 0", "30 2.5", "2 3", "4", "1 2 3 4", "2", "5 6"}, {1, 2, 3}, {4, 2}},
    };
    for (const Hatch_case& c : cases) {
        SCOPED_TRACE(c.name);
        MX_Meta m;
        const char* tag = c.loopCounts.empty() ? "@CHAT" : "@CHTI";
        m.readRecords(file_of({{tag, 1, 10, c.body}, {"@POIN", 1, 11, {"0 0"}}}));
        ASSERT_EQ(m.recordCount(), 2);   // the rows were read as the record's: the point follows
        const auto& h = dynamic_cast<const MX_Hatch&>(record(m, 0, 0));
        EXPECT_EQ(h.numbers, c.numbers);
        EXPECT_NEAR(h.angle, pi / 6, 1e-12);
        EXPECT_DOUBLE_EQ(h.distance, 2.5);
        if (!c.loopCounts.empty()) {
            EXPECT_EQ(dynamic_cast<const MX_HatchWithIslands&>(h).loopCounts, c.loopCounts);
        }
    }
}

TEST(Morlex_reader, Counted_texts_drop_the_first_character_of_each_line_and_cut_to_the_length) {
    const std::string forty_five = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn12345";
    MX_Meta m;
    std::vector<std::string> text_body{"10 20", "0.5 3.5", "0 45"};
    for (const std::string& l : counted(forty_five)) if (l != "45") text_body.push_back(l);
    // The second line carries more than the length needs; the text stops at 45 characters.
    text_body.back() += "XYZ";
    std::vector<std::string> name = counted("Welle");
    m.readRecords(file_of({{"@TEXT", 1, 1, text_body}, {"@ATTR", 1, 2, name}, {"@ATTR", 1, 3, {"3", "x"}},
                           {"@ATTS", 1, 4, {"0"}}, {"@ATTU", 1, 5, counted("frei")}}));
    ASSERT_EQ(m.recordCount(), 5);
    const auto& t = dynamic_cast<const MX_Text&>(record(m, 0, 0));
    EXPECT_EQ(t.text.str(), forty_five);
    EXPECT_DOUBLE_EQ(t.height, 3.5);
    EXPECT_EQ(dynamic_cast<const MX_Attribute&>(record(m, 0, 1)).text.str(), "Welle");
    EXPECT_EQ(dynamic_cast<const MX_Attribute&>(record(m, 0, 2)).text.str(), "");   // a line shorter than two
    EXPECT_EQ(dynamic_cast<const MX_Attribute&>(record(m, 0, 3)).text.str(), "");
    EXPECT_EQ(m.nameCount(), 2);
    EXPECT_EQ(m.tagCount(), 1);
}

TEST(Morlex_reader, Skipped_blocks_and_unknown_tags_leave_the_following_records_whole) {
    std::string text;
    for (int i = 1; i < 12; ++i) text += i == 1 ? header("@FORE", 1, 0) : i == 2 ? "5\n" : "1 2 3 4\n";
    // Lines 1-2 @FORE with 5 numbers: two rows follow (lines 3-4); lines 5-11 are not records.
    text += "@XXXX\n1 2\n";                                          // line 12
    text += header("@OGRU", 1, 77) + "2\n1 2\n";
    text += header("@GRUA", 1, 0) + "@LINE is the dropped line\n";
    text += header("@LINE", 2, 3) + "0 0\n1 0\n";
    MX_Meta m;
    default_message_sink().clear();
    m.readRecords(text);
    EXPECT_EQ(m.topGroup(), 77);
    EXPECT_EQ(m.recordCount(), 1);
    EXPECT_FALSE(m.endSeen());
    EXPECT_NE(default_message_sink().log().back().text.str().find("12,@XXXX"), std::string::npos);
}

TEST(Morlex_reader, Counts_beyond_the_file_read_what_is_there) {
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"a hatch of two billion numbers", header("@CHAT", 1, 1) + "0 0\n0 1\n2000000000\n1 2 3 4\n"},
        {"island loops of two billion", header("@CHTI", 1, 1) + "0 0\n0 1\n2000000000 2000000000\n3\n1 2 3\n"},
        {"a text of two billion characters", header("@TEXT", 1, 1) + "0 0\n0 1\n0 2000000000\n abc\n"},
        {"a counted text of two billion", header("@ATTR", 1, 1) + "2000000000\n abc\n"},
        {"a skipped block of two billion", header("@GRUE", 1, 1) + "2000000000\n"},
        {"negative counts", header("@CHTI", 1, 1) + "0 0\n0 1\n-3 -9\n" + header("@TEXT", 1, 2) + "0 0\n0 1\n0 -5\nx\n"},
        {"a cut header", "@LINE"},
        {"numbers that are not numbers", header("@CIRC", 1, 1) + "nan inf\n1e999\n"},
    };
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        MX_Meta m;
        m.readRecords(text);
        EXPECT_FALSE(m.endSeen());
        for (const auto& g : m.getGroups())
            for (const auto& r : g->records())
                if (auto* h = dynamic_cast<const MX_Hatch*>(r.get())) {
                    EXPECT_LE(h->numbers.size(), 4u);
                }
    }
    MX_Meta circle;
    circle.readRecords(damaged.back().second);
    const auto& c = dynamic_cast<const MX_Circle&>(record(circle, 0, 0));
    EXPECT_EQ(c.centre.x, 0.0);
    EXPECT_EQ(c.radius, 0.0);
}

TEST(Morlex_reader, A_file_that_cannot_be_opened_names_itself_with_message_1014) {
    default_message_sink().clear();
    MX_Meta m(C_string("/nonexistent/morlex"));
    EXPECT_EQ(m.loaded(), 0);
    ASSERT_EQ(default_message_sink().boxNumbers(), std::vector<int>{1014});
    EXPECT_EQ(default_message_sink().log().back().text.str().rfind("/nonexistent/morlex ", 0), 0u);
}

// --- inserting ----------------------------------------------------------------------------------

class Morlex_insert : public File_test {
protected:
    void SetUp() override {
        settings.setCurrentPen(4);
        settings.setCurrentColour(5);
        settings.setCurrentLineType(6);
    }
    void TearDown() override { settings.setScale(1.0); }

    std::vector<C_geometric*> members(C_geometric* g) {
        std::vector<C_geometric*> out;
        if (C_group* group = g ? g->asGroup() : nullptr) {
            C_member_iter it(*group);
            while (C_geometric* e = it.next()) out.push_back(e);
        }
        return out;
    }
    void insert(const std::string& text, const C_point& base, const C_point& direction) {
        MX_Meta m;
        m.readRecords(text);
        const C_transform t = morlex_placement(base, direction);
        m.insert(MX_Placement{base, &t});
    }
};

bool near(const C_point& a, const C_point& b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

// Every tag that builds an element: one group of its own per MORLEX group, the elements in the
// file's order, the scale halving every length but the text height.
TEST_F(Morlex_insert, Every_tag_builds_its_element_at_scale_one_to_two) {
    settings.setScale(2.0);
    const std::string text = file_of({
        {"@LINE", 1, 1, {"0 0", "10 0"}},
        {"@CIRA", 1, 2, {"10 0", "0 10", "0 0", "-10"}},   // negative radius: from end to start
        {"@CIRC", 1, 3, {"4 6", "2"}},
        {"@ELIP", 2, 4, {"20 0", "6 3", "0.5"}},
        {"@ELIA", 2, 5, {"30 0", "20 10", "20 0", "10 5", "0"}, 9},
        {"@POIN", 2, 6, {"1 1"}},
        {"@REFP", 2, 7, {"1 1", "3"}},
        {"@TEXT", 3, 8, {"40 0", "0 5", "0 4", " Nabe"}, 2},
        {"@CHAT", 3, 9, {"0 0", "45 4", "2", "1 3"}},
    });
    insert(text, C_point(100, 0), C_point(200, 0));
    ASSERT_EQ(elementCount(), 3);
    const std::vector<C_geometric*> groups = elements();
    const std::vector<C_geometric*> g1 = members(groups[0]), g2 = members(groups[1]), g3 = members(groups[2]);
    ASSERT_EQ(g1.size(), 3u);
    ASSERT_EQ(g2.size(), 2u);   // points build nothing
    ASSERT_EQ(g3.size(), 2u);

    auto* line = dynamic_cast<CLINE*>(g1[0]);
    ASSERT_TRUE(line);
    EXPECT_TRUE(near(line->segment().start, C_point(100, 0)));
    EXPECT_TRUE(near(line->segment().end, C_point(105, 0)));
    EXPECT_EQ(line->colour(), settings.morlexThickPen());
    EXPECT_EQ(line->pen(), 1);
    auto* arc = dynamic_cast<CARC*>(g1[1]);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius(), 5.0, 1e-9);
    EXPECT_NEAR(arc->startAngle(), pi / 2, 1e-9);   // from (0, 10) counter-clockwise to (10, 0)
    EXPECT_NEAR(arc->span(), 3 * pi / 2, 1e-9);
    auto* circle = dynamic_cast<CARC*>(g1[2]);
    ASSERT_TRUE(circle);
    EXPECT_TRUE(near(circle->centre(), C_point(102, 3)));
    EXPECT_NEAR(circle->radius(), 1.0, 1e-12);

    auto* ellipse = dynamic_cast<CELLIPSE*>(g2[0]);
    ASSERT_TRUE(ellipse);
    EXPECT_TRUE(near(ellipse->data().cp, C_point(110, 0)));
    EXPECT_NEAR(ellipse->data().a, 3.0, 1e-12);
    EXPECT_NEAR(ellipse->data().ang, 0.5, 1e-12);   // radians as read
    auto* elliptic_arc = dynamic_cast<CELLIPSE*>(g2[1]);
    ASSERT_TRUE(elliptic_arc);
    EXPECT_TRUE(near(elliptic_arc->data().cp, C_point(110, 0)));
    EXPECT_NEAR(elliptic_arc->data().a, 5.0, 1e-9);
    EXPECT_EQ(elliptic_arc->lineType(), 2);   // line kind 9: dash-dot in the thick colour

    auto* label = dynamic_cast<CTEXT*>(g3[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textData().text.str(), "Nabe\n");
    EXPECT_FLOAT_EQ(label->textData().height, 5.0f);   // not scaled
    EXPECT_TRUE(near(label->textData().position, C_point(100 + (40 - 0.875) / 2, -7.5 / 2)));
    EXPECT_EQ(label->colour(), settings.morlexThinPen());
    auto* hatch = dynamic_cast<CHATCH*>(g3[1]);
    ASSERT_TRUE(hatch);
    EXPECT_EQ(members(hatch).size(), 2u);   // the line (1) and the circle (3) once more

    EXPECT_EQ(settings.currentPen(), 4);
    EXPECT_EQ(settings.currentColour(), 5);
    EXPECT_EQ(settings.currentLineType(), 6);
    // The drawing as the dump tool shows it: the hatch holds its own copies of elements 1 and 3.
    EXPECT_EQ(dumpDrawing(),
        "elements: 10\n"
        "\n"
        "I am a CGROUP (ADDR)\n"
        "  4Items\n"
        "---------------------------\n"
        "\n"
        "I am a CLINE (ADDR)\n"
        "p1(100, 0)\n"
        "p2(105, 0)\n"
        "Ebene = 1\n"
        "\n"
        "I am a CARC (ADDR)\n"
        "cp = (100,0)\n"
        "rad = 5\n"
        "start = 1.5708\n"
        "span = 4.71239\n"
        "Ebene = 1\n"
        "\n"
        "I am a CARC (ADDR)\n"
        "cp = (102,3)\n"
        "rad = 1\n"
        "start = 0\n"
        "span = 7\n"
        "Ebene = 1\n"
        "-----end of CGROUP ()-----\n"
        "\n"
        "I am a CGROUP (ADDR)\n"
        "  3Items\n"
        "---------------------------\n"
        "\n"
        "I am a CELLIPSE ( ADDR)\n"
        "cp = (110,0)\n"
        "a = 3 , b = 1.5\n"
        "ang = 0.5 , start = 0 , span 6.28319\n"
        "Ebene = 1\n"
        "\n"
        "I am a CELLIPSE ( ADDR)\n"
        "cp = (110,0)\n"
        "a = 5 , b = 2.5\n"
        "ang = 0 , start = 0 , span 1.5708\n"
        "Ebene = 1\n"
        "-----end of CGROUP ()-----\n"
        "\n"
        "I am a CGROUP (ADDR)\n"
        "  3Items\n"
        "---------------------------\n"
        "\n"
        "I am a CTEXT (ADDR)\n"
        "position = (119.562,-3.75)\n"
        "angle = 0 , height = 5\n"
        "font = DIN1\n"
        "text = Nabe\n"
        "\n"
        "\n"
        "I am a CGROUP (ADDR)\n"
        "  3Items\n"
        "---------------------------\n"
        "\n"
        "I am a CLINE (ADDR)\n"
        "p1(100, 0)\n"
        "p2(105, 0)\n"
        "Ebene = 1\n"
        "\n"
        "I am a CARC (ADDR)\n"
        "cp = (102,3)\n"
        "rad = 1\n"
        "start = 0\n"
        "span = 7\n"
        "Ebene = 1\n"
        "-----end of CGROUP ()-----\n"
        "-----end of CGROUP ()-----\n"
        "\n");
}

// The numbers of all island loops form one contour: every record carrying a listed number, from
// every group, in the records' order, once per listing; at 1:2 the distance is halved as well.
TEST_F(Morlex_insert, A_hatch_with_islands_contours_every_record_its_loops_list) {
    settings.setScale(2.0);
    insert(file_of({
               {"@LINE", 1, 7, {"0 0", "40 0"}},
               {"@CIRC", 1, 3, {"20 10", "4"}},
               {"@LINE", 2, 7, {"0 20", "40 20"}},   // a second record numbered 7
               {"@LINE", 2, 5, {"0 0", "0 20"}},
               {"@POIN", 2, 9, {"1 1"}},             // listed, but builds nothing
               // loops 2 (outline 7 5, island 3 3 9) of a total 5: 3 is listed twice
               {"@CHTI", 3, 20, {"0 0", "45 6", "2 5", "2", "7 5", "3", "3 3 9"}},
           }),
           C_point(0, 0), C_point(1, 0));
    ASSERT_EQ(elementCount(), 3);
    const std::vector<C_geometric*> g3 = members(elements()[2]);
    ASSERT_EQ(g3.size(), 1u);
    auto* hatch = dynamic_cast<CHATCH*>(g3[0]);
    ASSERT_TRUE(hatch);
    ASSERT_EQ(hatch->families().size(), 1u);
    EXPECT_DOUBLE_EQ(hatch->families()[0].distance, 3.0);
    EXPECT_NEAR(hatch->families()[0].angle, pi / 4, 1e-12);

    // Group 1: line 7, circle 3 twice; group 2: line 7, line 5; the point adds nothing.
    const std::vector<C_geometric*> contour = members(hatch);
    ASSERT_EQ(contour.size(), 5u);
    auto line_from = [&](std::size_t i) {
        auto* l = dynamic_cast<CLINE*>(contour[i]);
        return l ? l->segment().start : C_point(-1, -1);
    };
    EXPECT_TRUE(near(line_from(0), C_point(0, 0)));
    EXPECT_TRUE(dynamic_cast<CARC*>(contour[1]) && dynamic_cast<CARC*>(contour[2]));
    EXPECT_NEAR(dynamic_cast<CARC*>(contour[1])->radius(), 2.0, 1e-12);
    EXPECT_TRUE(near(line_from(3), C_point(0, 10)));
    EXPECT_TRUE(near(line_from(4), C_point(0, 0)));
    EXPECT_TRUE(near(dynamic_cast<CLINE*>(contour[4])->segment().end, C_point(0, 10)));
}

struct Turn_case {
    const char* name;
    C_point direction;
    C_point start, end;   // of the line (0, 0)-(10, 0) placed at (50, 50)
};

TEST_F(Morlex_insert, The_drawing_turns_towards_the_direction_point_as_the_preview_shows) {
    const std::vector<Turn_case> cases = {
        {"right: moved only", C_point(80, 50), C_point(50, 50), C_point(60, 50)},
        {"up: a quarter turn", C_point(50, 90), C_point(50, 50), C_point(50, 60)},
        {"left: half a turn", C_point(10, 50), C_point(50, 50), C_point(40, 50)},
        {"on the base point: no turn", C_point(50, 50), C_point(50, 50), C_point(60, 50)},
    };
    for (const Turn_case& c : cases) {
        SCOPED_TRACE(c.name);
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        insert(file_of({{"@LINE", 1, 1, {"0 0", "10 0"}}, {"@TEXT", 1, 2, {"0 0", "0.3 2", "0 1", " T"}}}),
               C_point(50, 50), c.direction);
        const std::vector<C_geometric*> m = members(elements()[0]);
        auto* line = dynamic_cast<CLINE*>(m.at(0));
        ASSERT_TRUE(line);
        EXPECT_TRUE(near(line->segment().start, c.start));
        EXPECT_TRUE(near(line->segment().end, c.end));
        // With a placement matrix the text takes the insertion angle.
        EXPECT_NEAR(dynamic_cast<CTEXT*>(m.at(1))->textData().angle, C_point(50, 50).angleTo(c.direction), 1e-12);
    }
}

TEST_F(Morlex_insert, Name_and_tag_go_to_the_outer_group_when_several_groups_carry_one_of_each) {
    insert(file_of({{"@LINE", 1, 1, {"0 0", "1 0"}}, {"@ATTR", 1, 2, counted("Lager")},
                    {"@LINE", 2, 3, {"0 0", "0 1"}}, {"@ATTS", 2, 4, counted("A7")}}),
           C_point(0, 0), C_point(1, 0));
    ASSERT_EQ(elementCount(), 1);
    C_geometric* outer = elements()[0];
    EXPECT_EQ(outer->name().str(), "Lager");
    EXPECT_EQ(outer->getAttribute("ST").str(), "XXXXA7");
    EXPECT_EQ(outer->getAttribute("MORLEX_TAG").str(), "XXXXA7");
    const std::vector<C_geometric*> subgroups = members(outer);
    ASSERT_EQ(subgroups.size(), 2u);
    EXPECT_EQ(subgroups[1]->getAttribute("MORLEX_TAG").str(), "XXXXA7");
    EXPECT_EQ(subgroups[0]->getAttribute("MORLEX_TAG").str(), "");
}

TEST_F(Morlex_insert, The_top_group_puts_its_records_into_the_outer_group_directly) {
    std::string text = header("@OGRU", 0, 5) + "0\n";
    text += file_of({{"@LINE", 5, 1, {"0 0", "1 0"}}, {"@LINE", 6, 2, {"0 0", "0 1"}}, {"@ATTR", 6, 3, counted("Sub")}});
    insert(text, C_point(0, 0), C_point(1, 0));
    ASSERT_EQ(elementCount(), 1);
    const std::vector<C_geometric*> inner = members(elements()[0]);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0]->getType(), 11);
    EXPECT_EQ(inner[1]->getType(), 15);
    EXPECT_EQ(inner[1]->name().str(), "Sub");   // one group only named: not to the outer group
}

TEST_F(Morlex_insert, One_group_keeps_its_name_and_empty_groups_leave_nothing) {
    insert(file_of({{"@LINE", 1, 1, {"0 0", "1 0"}}, {"@ATTR", 1, 2, counted("Einzeln")}, {"@POIN", 2, 3, {"0 0"}},
                    {"@LINE", 3, 4, {"0 0", "1 1"}, 3}}),
           C_point(0, 0), C_point(1, 0));
    ASSERT_EQ(elementCount(), 2);   // group 2 built nothing
    EXPECT_EQ(elements()[0]->name().str(), "Einzeln");
    auto* kind3 = dynamic_cast<CLINE*>(members(elements()[1])[0]);
    EXPECT_EQ(kind3->lineType(), 0);
    EXPECT_EQ(kind3->colour(), settings.morlexThickPen());
    EXPECT_EQ(h.messages().shownNumbers().back(), 1013);
}

TEST_F(Morlex_insert, Command_253_previews_the_file_at_the_cursor_and_places_it_at_the_second_click) {
    const fs::path file = folder / "drawing.morlext";
    write_text(file, file_of({{"@LINE", 1, 1, {"0 0", "10 0"}}, {"@CIRC", 1, 2, {"0 0", "5"}}}, false));
    wendra_testing::Scoped_env meta("MORLEX_META", (folder / "drawing.morlex").c_str());
    start(253);
    EXPECT_EQ(h.lastPrompt(), 1010);
    h.display().clear();
    h.move(5, 5);
    h.move(6, 6);
    EXPECT_TRUE(morlex_meta);
    EXPECT_GT(h.display().count("drawStyledLine"), 0);
    h.point(20, 20);
    EXPECT_EQ(h.lastPrompt(), 1011);
    h.point(20, 40);   // straight up
    EXPECT_FALSE(morlex_meta);
    ASSERT_EQ(elementCount(), 1);
    auto* line = dynamic_cast<CLINE*>(members(elements()[0])[0]);
    ASSERT_TRUE(line);
    EXPECT_TRUE(near(line->segment().end, C_point(20, 30)));
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Morlex_insert, A_file_that_cannot_be_read_is_said_once_per_run_of_command_253) {
    wendra_testing::Scoped_env meta("MORLEX_META", (folder / "missing").c_str());
    for (int run = 0; run < 2; ++run) {
        h.clearLogs();
        start(253);
        for (int i = 0; i < 4; ++i) h.move(i, i);
        EXPECT_EQ(h.messages().boxNumbers(), std::vector<int>{1014});
        EXPECT_FALSE(morlex_meta);
        h.point(1, 1);
        h.point(2, 2);
        EXPECT_EQ(elementCount(), 0);
    }
}

} // namespace
} // namespace file_testing
