// tests/cadscript/cad_framework_test.cpp - the CAD script functions' common part: registration, the
// getters, handles and their tables, attributes and reports.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cad_fixture.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "aql/aql_func.h"
#include "core/message.h"
#include "elements/line/line.h"

using namespace cad_testing;

namespace {

const char* const head = "C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\nE2=ZVCreatePointRelative(E1,10,0,0,{0},{})\n";

std::string line_with(const std::string& lineType, const std::string& colour, const std::string& hide = "0") {
    return std::string(head) + "L=ZVCreateLine(0,{" + lineType + " 0.1},E1,E2," + hide + "," + colour + ",{})\n";
}

CLINE* only_line(const std::vector<C_geometric*>& all) {
    return all.size() == 1 && all[0]->getType() == 11 ? static_cast<CLINE*>(all[0]) : nullptr;
}

class Framework : public CadTest {};

TEST_F(Framework, LibraryIsLookedUpAfterTheInterpretersOwn) {
    std::vector<std::string> names;
    for (aql_function_library* l = aql_function_libraries(); l; l = l->next) names.push_back(l->name);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[names.size() - 4], "sys functions");
    EXPECT_EQ(names.back(), "wrs_functions");
    int rows = 0;
    for (const aql_builtin_row* r = wrs_functions(); r->name; ++r) ++rows;
    EXPECT_EQ(rows, 33);
    // A script function of the same name is bound first, as the translator's include file does.
    EXPECT_EQ(run("function ZVCreateLengthAbsolute (v, t)\n return (v)\nend\nA=ZVCreateLengthAbsolute(-2,\"\")\n"
                  "B=ZVCreateAngleAbsolute(-2,\"\")\n"),
              0);
    EXPECT_EQ(value("A"), "-2");
    EXPECT_EQ(value("B"), "2");
}

struct Colour_case {
    const char* colour;
    int expected;
};

TEST_F(Framework, ColoursWrapIntoOneToTwentyAndPenFollows) {
    const Colour_case cases[] = {
        {"{3}", 3}, {"{3,5}", 3}, {"{0}", 1}, {"{-4}", 1}, {"{21}", 1}, {"{40}", 20}, {"{41}", 1}, {"{20}", 20},
    };
    for (const Colour_case& c : cases) {
        SCOPED_TRACE(c.colour);
        ASSERT_EQ(run(line_with("\"1\"", c.colour)), 0);
        CLINE* line = only_line(elements());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->colour(), c.expected);
        EXPECT_EQ(line->pen(), c.expected - 1);
        line->unlink();
        delete line;
    }
}

void set_rgb(int k, int r, int g, int b) {
    screen_rgb.red[k] = static_cast<std::uint16_t>(r);
    screen_rgb.green[k] = static_cast<std::uint16_t>(g);
    screen_rgb.blue[k] = static_cast<std::uint16_t>(b);
}

TEST_F(Framework, RgbColoursTakeTheNearestScreenColour) {
    highlight_colour_1 = 3;   // three element colours
    set_rgb(0, 255, 0, 0);
    set_rgb(1, 0, 0, 0);
    set_rgb(2, 0, 0, 0);   // as near as colour 2: the first wins
    set_rgb(3, 200, 100, 100);   // not an element colour
    const Colour_case cases[] = {{"{250,10,0}", 1}, {"{0,0,0}", 2}, {"{10,10,10}", 2}, {"{200,100,100}", 1}};
    for (const Colour_case& c : cases) {
        SCOPED_TRACE(c.colour);
        ASSERT_EQ(run(line_with("\"1\"", c.colour)), 0);
        CLINE* line = only_line(elements());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->colour(), c.expected);
        line->unlink();
        delete line;
    }
    // More screen colours than the comparison table's 32: only the first 32 are compared.
    highlight_colour_1 = 60;
    for (int k = 0; k < 60; ++k) set_rgb(k, 255, 255, 255);
    set_rgb(31, 100, 100, 100);
    set_rgb(40, 10, 10, 10);
    ASSERT_EQ(run(line_with("\"1\"", "{10,10,10}")), 0);
    CLINE* line = only_line(elements());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->colour(), 12);   // colour 32 wrapped into 1..20
}

TEST_F(Framework, LineTypesAboveThreeOtherThanSixtyOneBecomeSolid) {
    const Colour_case cases[] = {{"\"2\"", 2}, {"\"61\"", 61}, {"\"4\"", 0}, {"\"dash\"", 0}, {"\"3\"", 3}};
    for (const Colour_case& c : cases) {
        SCOPED_TRACE(c.colour);
        ASSERT_EQ(run(line_with(c.colour, "{1}")), 0);
        CLINE* line = only_line(elements());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->lineType(), c.expected);
        line->unlink();
        delete line;
    }
    EXPECT_EQ(cad_state().lineTypeName, "0");   // the next element without one of its own gets 0
}

TEST_F(Framework, AttributesCarryTheLayerTheWorldAndTheHideFlag) {
    settings.currentAttributes()->layer = 9;
    ASSERT_EQ(run(line_with("\"1\"", "{2}", "1")), 0);
    CLINE* line = only_line(elements());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer(), 9);   // no layer chosen: the settings' layer
    EXPECT_FALSE(line->hasDisplayFlag());
    EXPECT_STREQ(line->getAttribute("world_xp").text(), "0.000000");
    EXPECT_STREQ(line->getAttribute("scale").text(), "1.000000");
    line->unlink();
    delete line;

    ASSERT_EQ(run(std::string(head) + "P=ZVCreatePointRelative(E1,5,0,0,{0},{})\nW=ZVCreateWorldFirstRota(P,0,2)\n" +
                  "A=ZVCreatePointOrigin(C0,\"\")\nB=ZVCreatePointRelative(A,1,0,0,{0},{})\n" +
                  "L=ZVCreateLine(0,{\"1\" 0.1},A,B,0,{2},{})\n"),
              0);
    line = only_line(elements());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->hasDisplayFlag());
    EXPECT_TRUE(near(line->startPoint(), 5, 0));
    EXPECT_TRUE(near(line->endPoint(), 7, 0));   // scaled by the world scale 2
    EXPECT_DOUBLE_EQ(line->getScale(), 0.5);
    EXPECT_STREQ(line->getAttribute("world_xp").text(), "5.000000");
    EXPECT_STREQ(line->getAttribute("world_yp").text(), "0.000000");
    EXPECT_STREQ(line->getAttribute("scale").text(), "2.000000");
    line->unlink();
    delete line;

    // Layer 255 is applied to elements (only the layer functions keep it from becoming
    // current); it is not shown, so its elements are not placed in the world.
    cad_state().current_layer = 255;
    ASSERT_EQ(run("C1=ZVGetWorld ()\nA=ZVCreatePointOrigin(C1,\"\")\nB=ZVCreatePointRelative(A,1,0,0,{0},{})\n"
                  "P=ZVCreatePointRelative(A,5,0,0,{0},{})\nW=ZVCreateWorldFirstRota(P,0,2)\n"
                  "L=ZVCreateLine(0,{\"1\" 0.1},A,B,0,{2},{})\n"),
              0);
    line = only_line(elements());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer(), 255);
    EXPECT_TRUE(near(line->endPoint(), 1, 0));
}

TEST_F(Framework, HandlesAndPointIndicesCarryOnAcrossRuns) {
    ASSERT_EQ(run(line_with("\"1\"", "{1}")), 0);
    EXPECT_EQ(value("E1"), "{1,0,0,0}");
    EXPECT_EQ(value("E2"), "{1,1,10,0}");
    EXPECT_EQ(value("L"), "{12,0,1}");
    EXPECT_EQ(value("C0"), "{7,0,1,0,0}");
    ASSERT_EQ(run(line_with("\"1\"", "{1}")), 0);
    EXPECT_EQ(value("E1"), "{1,2,0,0}");
    EXPECT_EQ(value("L"), "{12,1,2}");
    EXPECT_EQ(value("C0"), "{7,1,1,0,0}");
    EXPECT_EQ(elements().size(), 2u);
}

TEST_F(Framework, PointTableGrowsByBlocksOf500Records) {
    ASSERT_EQ(run("C0=ZVGetWorld ()\nP=ZVCreatePointOrigin(C0,\"\")\ni = 0\nwhile i < 1200 do\n"
                  " P=ZVCreatePointRelative(P,1,0,0,{0},{})\n i = i + 1\nend\n"),
              0);
    EXPECT_EQ(value("P"), "{1,1200,1200,0}");
    C_cad_state& s = cad_state();
    EXPECT_EQ(s.pointCount, 1201);
    EXPECT_EQ(s.pointCapacity(), 1500);
    // Each record keeps its point and flag across the blocks' edges.
    for (int i : {0, 499, 500, 999, 1000, 1199}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.point(i).used, 1);   // read as the argument of the next point
        EXPECT_EQ(s.point(i).x, i);
    }
    EXPECT_EQ(s.point(1200).used, 0);
    EXPECT_EQ(s.point(1201).used, 0);    // zeroed beyond the count
}

TEST_F(Framework, PointHandlesReadInOnePassAsTheGeneralReaderReadsThem) {
    // read_point_handle takes the usual handle in one pass: against __get_type_nr, which reads
    // every handle, for handles of that shape and each way of missing it.
    ASSERT_EQ(run(head), 0);
    C_cad_state& s = cad_state();
    const int count = s.pointCount;
    ASSERT_GE(count, 2);
    struct Item {
        char kind;   // i integer, r real, s string
        double value;
    };
    const std::vector<std::vector<Item>> rows = {
        {{'i', 1}, {'i', 1}, {'r', 1.5}, {'r', -2.5}},
        {{'i', 1}, {'i', 0}, {'r', 3}, {'r', 4}, {'i', 9}},   // one more value
        {{'i', 1}, {'i', 1}, {'i', 5}, {'r', 2.5}},            // integer x: the current x stays
        {{'i', 1}, {'i', 1}, {'r', 1.5}, {'i', 5}},
        {{'i', 1}, {'i', 1}, {'r', 1.5}},                      // no y
        {{'i', 1}, {'i', 1}},
        {{'i', 1}, {'i', -1}, {'r', 1.5}, {'r', 2.5}},
        {{'i', 1}, {'i', static_cast<double>(count)}, {'r', 1.5}, {'r', 2.5}},
        {{'i', 1}, {'r', 1.0}, {'r', 1.5}, {'r', 2.5}},        // a real index
        {{'i', 1}, {'i', 1}, {'r', NAN}, {'r', 2.5}},
        {{'i', 1}, {'i', 1}, {'r', 1.5}, {'r', 2e300}},
        {{'i', 1}, {'i', 1}, {'s', 0}, {'r', 2.5}},
        {{'i', 2}, {'i', 1}, {'r', 1.5}, {'r', 2.5}},
        {{'r', 1}, {'i', 1}, {'r', 1.5}, {'r', 2.5}},
        {},
    };
    struct Outcome {
        bool ok;
        double x, y;
        int used0, used1, reports;
    };
    auto start = [&] {
        s.current_point = C_point(7, 8);
        s.point(0).used = 0;
        s.point(1).used = 0;
        return s.reportCount;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        aql_value handle = aql_value_invalid();
        aql_value_set_new_group(&handle);
        for (const Item& item : rows[r]) {
            aql_value v = aql_value_invalid();
            if (item.kind == 'i')
                aql_value_set_int(&v, static_cast<std::int32_t>(item.value));
            else if (item.kind == 'r')
                aql_value_set_real(&v, item.value);
            else
                aql_value_set_text(&v, "x");
            aql_group_append_move(handle.g, &v);
        }
        int reports = start();
        C_point p(-1, -1);
        const bool ok = read_point_handle(&handle, p, "test");
        const Outcome one{ok, ok ? p.x : 0, ok ? p.y : 0, s.point(0).used, s.point(1).used, s.reportCount - reports};
        const Outcome oneCurrent{ok, s.current_point.x, s.current_point.y, 0, 0, 0};
        reports = start();
        int type = 0, serial = 0;
        const bool got = __get_type_nr(&handle, type, serial);
        const bool general = got && type == point_handle_type;
        const Outcome two{general, general ? s.current_point.x : 0, general ? s.current_point.y : 0, s.point(0).used,
                          s.point(1).used, s.reportCount - reports + (got && !general ? 1 : 0)};
        EXPECT_EQ(one.ok, two.ok);
        EXPECT_EQ(one.x, two.x);
        EXPECT_EQ(one.y, two.y);
        EXPECT_EQ(one.used0, two.used0);
        EXPECT_EQ(one.used1, two.used1);
        EXPECT_EQ(one.reports, two.reports);
        EXPECT_EQ(oneCurrent.x, s.current_point.x);
        EXPECT_EQ(oneCurrent.y, s.current_point.y);
        aql_value_release(&handle);
    }
}

struct Refusal_case {
    const char* name;
    const char* script;   // after head; must leave G without the line L
};

TEST_F(Framework, ElementReferencesAreTableNumbersNotAddresses) {
    // A made-up reference, one past the table, one of the wrong kind.
    const Refusal_case cases[] = {
        {"made up", "G=ZVCreateGroup(\"g\",{{12,0,999}},0,{1},{})\n"},
        {"zero", "G=ZVCreateGroup(\"g\",{{12,0,0}},0,{1},{})\n"},
        {"negative", "G=ZVCreateGroup(\"g\",{{12,0,-5}},0,{1},{})\n"},
    };
    for (const Refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = reports();
        ASSERT_EQ(run(line_with("\"1\"", "{1}") + c.script), 0);
        EXPECT_GT(reports(), before);
        EXPECT_NE(lastReport().find("__get_type_nr"), std::string::npos) << lastReport();
        // The line stays in the drawing; the group is empty.
        bool lineInRoot = false;
        for (C_geometric* e : elements()) lineInRoot |= e->getType() == 11;
        EXPECT_TRUE(lineInRoot);
    }
}

TEST_F(Framework, DeletedElementsAreRefused) {
    ASSERT_EQ(run(line_with("\"1\"", "{1}")), 0);
    const std::string handle = value("L");
    CLINE* line = only_line(elements());
    ASSERT_NE(line, nullptr);
    db().deleteElement(line);
    ASSERT_TRUE(elements().empty());
    const int before = reports();
    ASSERT_EQ(run("G=ZVCreateGroup(\"g\",{" + handle + "},0,{1},{})\n"), 0);
    EXPECT_EQ(reports(), before + 1);
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_EQ(static_cast<C_group*>(elements()[0])->memberCount(), 0);
}

// The element table against a node map over the same random entries and erasures, enough of
// them for the index to grow and for erasures to move entries back into holes: references are
// given in order, and a forgotten one finds no element.
TEST(ElementTable, AnswersAsAMapDoes) {
    C_element_table table;
    std::unordered_map<const C_geometric*, int> model;
    std::vector<const C_geometric*> given;
    unsigned seed = 99;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 4; };
    // Pointers close together, as the heap gives them, and far apart; never read.
    auto pointer = [](unsigned k) {
        return reinterpret_cast<C_geometric*>(static_cast<std::uintptr_t>(0x10000 + (k % 3000) * 48 +
                                                                          (k % 7 == 0 ? 0x7f0000000000ull : 0)));
    };
    for (int round = 0; round < 60000; ++round) {
        C_geometric* e = pointer(next());
        if (next() % 3 == 0) {
            const auto it = model.find(e);
            EXPECT_EQ(table.forget(e), it == model.end() ? 0 : it->second);
            if (it != model.end()) {
                EXPECT_EQ(table.element(it->second), nullptr);
                model.erase(it);
            }
        } else if (!model.count(e)) {
            given.push_back(e);
            ASSERT_EQ(table.add(e), static_cast<int>(given.size()));
            model[e] = static_cast<int>(given.size());
        }
        const C_geometric* probe = pointer(next());
        const auto it = model.find(probe);
        ASSERT_EQ(table.find(probe), it == model.end() ? 0 : it->second) << round;
    }
    // Many additions without a lookup between them (as an import makes them), the index then
    // grown several times at once by the first lookup or erasure.
    const C_geometric* forgotten = nullptr;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 20000; ++k) {
            C_geometric* e = pointer(next());
            if (model.count(e)) e = reinterpret_cast<C_geometric*>(0x100000000000ull + given.size() * 224);
            given.push_back(e);
            ASSERT_EQ(table.add(e), static_cast<int>(given.size()));
            model[e] = static_cast<int>(given.size());
        }
        if (round == 1) {
            forgotten = given[given.size() - 7];
            EXPECT_EQ(table.forget(forgotten), model[forgotten]);
            model.erase(forgotten);
        }
        EXPECT_EQ(table.find(given.back()), static_cast<int>(given.size()));
    }
    for (const auto& [e, reference] : model) {
        EXPECT_EQ(table.find(e), reference);
        EXPECT_EQ(table.element(reference), e);
    }
    EXPECT_EQ(table.find(forgotten), 0);
    EXPECT_EQ(table.element(0), nullptr);
    EXPECT_EQ(table.element(static_cast<int>(given.size()) + 1), nullptr);
}

// Elements the table never held, destroyed between additions (as a drawing's save draws and
// drops its markers), and members forgotten from the part not entered yet, from the index and
// across the point where the searches give way to entering the rest.
TEST(ElementTable, ForgetsOutsidersAndWaitingMembersAsAMapDoes) {
    C_element_table table;
    std::unordered_map<const C_geometric*, int> model;
    auto pointer = [](std::uintptr_t k) { return reinterpret_cast<C_geometric*>(0x20000 + k * 32); };
    int made = 0;
    auto add = [&](int n) {
        for (int k = 0; k < n; ++k) {
            C_geometric* e = pointer(static_cast<std::uintptr_t>(made));
            ASSERT_EQ(table.add(e), ++made);
            model[e] = made;
        }
    };
    auto forget = [&](std::uintptr_t k) {
        const C_geometric* e = pointer(k);
        const auto it = model.find(e);
        EXPECT_EQ(table.forget(e), it == model.end() ? 0 : it->second) << k;
        if (it != model.end()) model.erase(it);
    };
    add(5000);
    for (int round = 0; round < 12; ++round) {
        forget(1000000 + static_cast<std::uintptr_t>(round));   // never added
        forget(static_cast<std::uintptr_t>(made - 1 - round));   // a waiting one, or entered by now
        forget(static_cast<std::uintptr_t>(round * 7));
        if (round % 4 == 3) add(300);
    }
    EXPECT_EQ(table.find(pointer(1000000)), 0);
    for (const auto& [e, reference] : model) {
        ASSERT_EQ(table.find(e), reference);
        ASSERT_EQ(table.element(reference), e);
    }
    for (int k = 0; k < 12; ++k) EXPECT_EQ(table.find(pointer(static_cast<std::uintptr_t>(k * 7))), 0);
    // Forgotten members answer no element, whether they waited or were entered.
    int gone = 0;
    for (int r = 1; r <= made; ++r)
        if (!table.element(r)) ++gone;
    EXPECT_EQ(gone, made - static_cast<int>(model.size()));
}

TEST_F(Framework, PointHandlesThatNoPointMadeAreRefused) {
    ASSERT_EQ(run(std::string(head) +
                  // outside the table
                  "A=ZVCreateLine(0,{\"1\" 0.1},{1,99999,1.0,2.0},E2,0,{1},{})\n"
                  // {} reads with type -1: no point
                  "B=ZVCreateLine(0,{\"1\" 0.1},{},E2,0,{1},{})\n"
                  // an element handle where a point is needed
                  "C=ZVCreateLine(0,{\"1\" 0.1},C0,E2,0,{1},{})\n"
                  // integer coordinates are passed over: the current point stays (10, 0)
                  "D=ZVCreatePointRelative({1,0,5,5},1,1,0,{0},{})\n"),
              0);
    EXPECT_EQ(value("A"), "-");
    EXPECT_EQ(value("B"), "-");
    EXPECT_EQ(value("C"), "-");
    EXPECT_EQ(value("D"), "{1,2,11,1}");
    EXPECT_TRUE(elements().empty());
}

TEST_F(Framework, ReportsNameTheFunctionAfterTheCatalogueText) {
    const int before = reports();
    ASSERT_EQ(run("L=ZVCreateLine(0,{\"1\" 0.1},1,2)\nX=ZVCreateLengthProd(1,\"a\",\"\")\n"), 0);
    EXPECT_EQ(reports(), before + 2);
    EXPECT_EQ(lastReport(), std::string(C_message(1092).text()) + " __get_real");
    ASSERT_EQ(run("L=ZVCreateLine(0,{\"1\" 0.1},1,2)\n"), 0);
    EXPECT_EQ(lastReport(), std::string(C_message(1091).text()) + " ZVCreateLine");
    EXPECT_STREQ(C_message(message_compose_entry).text(), lastReport().c_str());
    EXPECT_TRUE(elements().empty());
}

// The target's box is its members' boxes united, whether the target lies in no group (the
// box then goes nowhere else) or in another one, whose box grows with it.
TEST_F(Framework, TheTargetsBoxUnitesItsMembersAndGrowsItsOwner) {
    const std::string script = std::string(head) +
                               "E3=ZVCreatePointRelative(E1,-4,7,0,{0},{})\n"
                               "L=ZVCreateLine(0,{\"1\" 0.1},E1,E3,0,{1},{})\n"
                               "M=ZVCreatePointRelative(E1,30,-5,0,{0},{})\n"
                               "A1=ZVCreatePointRelative(M,4,0,0,{0},{})\nA2=ZVCreatePointRelative(M,0,4,0,{0},{})\n"
                               "A3=ZVCreatePointRelative(M,-4,0,0,{0},{})\n"
                               "A=ZVCreateArc(0,{\"1\" 0.1},\"no_axes\",A1,A2,A3,0,{1},{})\n"
                               "T=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"beginv\",\"TEXT\",E2,2.5,0,0,{1},{})\n";
    for (const bool inRoot : {false, true}) {
        SCOPED_TRACE(inRoot ? "in the root" : "free");
        auto* target = new C_group;
        if (inRoot) target->link(*db().rootGroup());
        set_import_target_group(target);
        ASSERT_EQ(run(script), 0);
        ASSERT_EQ(target->memberCount(), 3);
        C_box expected('i');
        C_member_iter it(*target);
        while (C_geometric* e = it.next()) expected.unite(e->getBox());
        const C_box& box = target->cachedBox();
        EXPECT_DOUBLE_EQ(box.min.x, expected.min.x);
        EXPECT_DOUBLE_EQ(box.min.y, expected.min.y);
        EXPECT_DOUBLE_EQ(box.max.x, expected.max.x);
        EXPECT_DOUBLE_EQ(box.max.y, expected.max.y);
        EXPECT_FALSE(box.isEmpty());
        if (inRoot) {
            // The root held the empty group's box (0,0)-(0,0) first.
            const C_box& root = db().rootGroup()->cachedBox();
            EXPECT_NEAR(root.min.x, std::min(0.0, expected.min.x), 1e-6);
            EXPECT_NEAR(root.min.y, std::min(0.0, expected.min.y), 1e-6);
            EXPECT_NEAR(root.max.x, std::max(0.0, expected.max.x), 1e-6);
            EXPECT_NEAR(root.max.y, std::max(0.0, expected.max.y), 1e-6);
        }
        closeSession();
        set_import_target_group(db().rootGroup());
        if (inRoot) target->unlink();
        delete target;
    }
}

TEST_F(Framework, WithoutTargetGroupNoElementIsMade) {
    set_import_target_group(nullptr);
    ASSERT_EQ(run(line_with("\"1\"", "{1}") + "G=ZVCreateGroup(\"g\",{L},0,{1},{})\n"), 0);
    EXPECT_EQ(value("L"), "-");
    EXPECT_EQ(value("G"), "-");
    EXPECT_TRUE(elements().empty());
    // A target group that is destroyed is forgotten.
    auto* group = new C_group;
    set_import_target_group(group);
    delete group;
    EXPECT_EQ(import_target_group(), nullptr);
}

} // namespace
