// tests/iges2drw/dimensions_test.cpp - dimension entities as dimension elements or as groups of
// their parts, and general symbols.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include <algorithm>

#include "dimension/dimension.h"
#include "elements/text/text.h"

namespace {

using Iges2drwDimensions = Iges2drwTest;

std::string text_string(const std::string& text, double x, double y, double height = 3.5) {
    char b[300];
    std::snprintf(b, sizeof b, "%d,%.6f,%.6f,1,1.5707963267948966,0.,0,0,%.6f,%.6f,0.,%dH%s", static_cast<int>(text.size()),
                  0.7 * 1.5 * height * text.size(), height, x, y, static_cast<int>(text.size()), text.c_str());
    return b;
}

iges_test_entity part(int type, const std::string& params, int form = 0) {
    iges_test_entity e;
    e.type = type;
    e.form = form;
    e.params = params;
    e.status = "00010000";
    return e;
}

/// A linear dimension of 40 between (x0, 0) and (x1, 0), its dimension line at y = 10; with
/// tolerance strings above and below the value when asked.
iges_test_file linear_with(const std::string& strings, double x0 = 0, double x1 = 40) {
    iges_test_file f;
    int note = f.add(part(212, strings));
    char b[200];
    std::snprintf(b, sizeof b, "1,3.,1.,0.,%.3f,10.,%.3f,10.", x0, (x0 + x1) / 2 - 5);
    int l1 = f.add(part(214, b, 2));
    std::snprintf(b, sizeof b, "1,3.,1.,0.,%.3f,10.,%.3f,10.", x1, (x0 + x1) / 2 + 5);
    int l2 = f.add(part(214, b, 2));
    std::snprintf(b, sizeof b, "1,3,0.,%.3f,0.,%.3f,2.,%.3f,12.", x0, x0, x0);
    int w1 = f.add(part(106, b, 40));
    std::snprintf(b, sizeof b, "1,3,0.,%.3f,0.,%.3f,2.,%.3f,12.", x1, x1, x1);
    int w2 = f.add(part(106, b, 40));
    f.add(216, std::to_string(note) + "," + std::to_string(l1) + "," + std::to_string(l2) + "," + std::to_string(w1) + "," +
                   std::to_string(w2));
    return f;
}

iges_test_file linear(double x0 = 0, double x1 = 40, bool tolerances = false) {
    std::string strings = tolerances ? "3," + text_string("40", 16, 11) + "," + text_string("+0.1", 22, 13, 2.5) + "," +
                                           text_string("-0.2", 22, 10.5, 2.5)
                                     : "1," + text_string("40", 16, 11);
    return linear_with(strings, x0, x1);
}

std::vector<CDIMENSION*> dimensions_of(const std::vector<C_geometric*>& all) { return of_type<CDIMENSION>(all, 7); }

TEST_F(Iges2drwDimensions, LinearOnBothRoads) {
    ASSERT_EQ(convert(linear(), "map:drawing_to_0=0"), 0);
    std::vector<CDIMENSION*> dims = dimensions_of(leaves());
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(leaves().size(), 1u) << "its note, leaders and witness lines are its own parts";
    const C_dim_params& d = dims[0]->params();
    EXPECT_EQ(d.text, "40");
    EXPECT_EQ(d.hv, 1) << "horizontal";
    EXPECT_NEAR(dims[0]->measure(0), 40, 1e-9);
    EXPECT_TRUE(near_point(d.p1, 0, 0));
    EXPECT_TRUE(near_point(d.p2, 40, 0));
    EXPECT_NEAR(dims[0]->referencePoint(1).y, 10, 1e-9) << "the dimension line through the arrowheads";
    std::string log = read(path("out.wdn.log"));
    EXPECT_NE(log.find("Hinweislinien (214) Anzahl: 0"), std::string::npos) << "the road's leaders are no leaders";

    ASSERT_EQ(convert(linear(), "map:2xxtodimension=0\nmap:drawing_to_0=0"), 0);
    std::vector<C_geometric*> top = members_of(root());
    ASSERT_EQ(top.size(), 1u);
    std::vector<C_geometric*> parts = members_of(*static_cast<C_group*>(top[0]));
    ASSERT_EQ(parts.size(), 5u) << "a text, two leader groups and two witness-line groups";
    EXPECT_EQ(parts[0]->getType(), 14);
    EXPECT_TRUE(dimensions_of(leaves()).empty());
}

TEST_F(Iges2drwDimensions, SidesAndTolerances) {
    // The second leader's head is left of the first one's, so side 2 turns into p1.
    iges_test_file f = linear(40, 0, true);
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<CDIMENSION*> dims = dimensions_of(leaves());
    ASSERT_EQ(dims.size(), 1u);
    const C_dim_params& d = dims[0]->params();
    EXPECT_TRUE(near_point(d.p1, 0, 0));
    EXPECT_EQ(d.text, "40");
    EXPECT_EQ(d.upper, "+0.1");
    EXPECT_EQ(d.lower, "-0.2");
    EXPECT_EQ(d.toleranced, 6);
    EXPECT_NEAR(dims[0]->measure(0), 40, 1e-9);
}

// Each string's side of the value is judged by its middle line against the value's: a string
// whose middle lies above the value's is the upper tolerance even while its top stays below the
// value's top, for values of any height.
TEST_F(Iges2drwDimensions, TolerancesOfAnotherHeightTakeTheirSides) {
    struct Case {
        double valueHeight, upperY, lowerY;
    };
    for (const Case& c : {Case{3.5, 13, 10.5}, Case{5, 13.2, 10.5}, Case{8, 15.2, 10.8}, Case{2, 11.6, 10}}) {
        SCOPED_TRACE(c.valueHeight);
        const std::string strings = "3," + text_string("40", 16, 11, c.valueHeight) + "," +
                                    text_string("+0.1", 22, c.upperY, 1.5) + "," + text_string("-0.2", 22, c.lowerY, 1.5);
        ASSERT_EQ(convert(linear_with(strings), "map:drawing_to_0=0"), 0);
        std::vector<CDIMENSION*> dims = dimensions_of(leaves());
        ASSERT_EQ(dims.size(), 1u);
        const C_dim_params& d = dims[0]->params();
        EXPECT_EQ(d.text, "40");
        EXPECT_EQ(d.upper, "+0.1");
        EXPECT_EQ(d.lower, "-0.2");
    }
}

TEST_F(Iges2drwDimensions, RadiusDiameterAngle) {
    struct Case {
        const char* name;
        int kind;
        double value;
    } cases[] = {{"radius", 2, 10}, {"diameter", 4, 20}, {"angle", 1, 3.141592653589793 / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        int note = f.add(part(212, "1," + text_string("V", 12, 12)));
        if (c.kind == 2) {
            int l = f.add(part(214, "1,3.,1.,0.,10.,0.,20.,0.", 2));
            f.add(222, std::to_string(note) + "," + std::to_string(l) + ",0.,0.");
        } else if (c.kind == 4) {
            int l1 = f.add(part(214, "1,3.,1.,0.,10.,0.,15.,0.", 2));
            int l2 = f.add(part(214, "1,3.,1.,0.,-10.,0.,-15.,0.", 2));
            f.add(206, std::to_string(note) + "," + std::to_string(l1) + "," + std::to_string(l2) + ",0.,0.");
        } else {
            int l1 = f.add(part(214, "1,3.,1.,0.,10.,0.,9.,4.", 2));
            int l2 = f.add(part(214, "1,3.,1.,0.,0.,10.,4.,9.", 2));
            f.add(202, std::to_string(note) + ",0,0,0.,0.,10.," + std::to_string(l1) + "," + std::to_string(l2));
        }
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CDIMENSION*> dims = dimensions_of(leaves());
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0]->kind(), c.kind);
        EXPECT_NEAR(dims[0]->measure(0), c.value, 1e-9);
        EXPECT_EQ(dims[0]->params().text, "V");
        if (c.kind == 2) {
            EXPECT_DOUBLE_EQ(dims[0]->params().dtd, 2.0);
        }
    }
}

// The arrow code of a dimension follows the form of its leaders, the second leader's when the
// two differ.
TEST_F(Iges2drwDimensions, TheArrowCodeFollowsTheLeadersForm) {
    struct Case {
        int form1, form2, code;
    } cases[] = {{2, 2, 1}, {11, 11, 1}, {3, 3, 2}, {4, 4, 3}, {9, 9, 4}, {10, 10, 4}, {5, 5, 8}, {12, 12, 8},
                 {1, 1, 0}, {6, 6, 0},   {7, 7, 0},   {8, 8, 0}, {2, 4, 3}, {4, 2, 1}, {3, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.form1 << " " << c.form2);
        iges_test_file f;
        int note = f.add(part(212, "1," + text_string("40", 16, 11)));
        int l1 = f.add(part(214, "1,3.,1.,0.,0.,10.,15.,10.", c.form1));
        int l2 = f.add(part(214, "1,3.,1.,0.,40.,10.,25.,10.", c.form2));
        int w1 = f.add(part(106, "1,3,0.,0.,0.,0.,2.,0.,12.", 40));
        int w2 = f.add(part(106, "1,3,0.,40.,0.,40.,2.,40.,12.", 40));
        f.add(216, std::to_string(note) + "," + std::to_string(l1) + "," + std::to_string(l2) + "," + std::to_string(w1) +
                       "," + std::to_string(w2));
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CDIMENSION*> dims = dimensions_of(leaves());
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0]->params().arrow, c.code);
    }
}

// An angle's text lies off its arc by the distance of the text point from the vertex less the
// first arrowhead's: outside the arc a positive offset, inside a negative one.
TEST_F(Iges2drwDimensions, AnAngleTextIsOffsetFromItsArc) {
    struct Case {
        const char* name;
        double x, y, offset;
    } cases[] = {{"outside", 12, 16, 10}, {"inside", 3, 4, -5}, {"on the arc", 6, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        int note = f.add(part(212, "1," + text_string("V", c.x, c.y)));
        int l1 = f.add(part(214, "1,3.,1.,0.,10.,0.,9.,4.", 2));
        int l2 = f.add(part(214, "1,3.,1.,0.,0.,10.,4.,9.", 2));
        f.add(202, std::to_string(note) + ",0,0,0.,0.,10.," + std::to_string(l1) + "," + std::to_string(l2));
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CDIMENSION*> dims = dimensions_of(leaves());
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_NEAR(dims[0]->params().dtd, c.offset, 1e-6);
    }
}

// A radius or diameter whose note holds the number alone shows the drawing's own sign before it,
// R and the diameter sign, as the drawing program's dimensions do; a note that writes the sign
// itself gives the same dimension; any other text stays as it is. Each in a file that holds lines
// and circles besides.
TEST_F(Iges2drwDimensions, RadiusAndDiameterShowTheirSigns) {
    struct Case {
        const char* note;
        int type;
        const char* text;    // the dimension's value text
        const char* shown;   // as the drawing shows it (without line breaks; "}" the diameter sign)
    } cases[] = {
        {"20", 222, "20", "R20"},    {"R20", 222, "20", "R20"},     {"12.5", 222, "12.5", "R12.5"},
        {"30", 206, "30", "}30"},    {"\xd8" "30", 206, "30", "}30"}, {"%%c30", 206, "30", "}30"},
        {"}30", 206, "30", "}30"},   {"2xR5", 222, "2xR5", "2xR5"}, {"30 H7", 206, "30 H7", "30 H7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        iges_test_file f;
        f.add(110, "0.,-40.,0.,100.,-40.,0.");
        f.add(100, "0.,0.,0.,10.,0.,10.,0.");
        int note = f.add(part(212, "1," + text_string(c.note, 12, 12)));
        if (c.type == 222) {
            int l = f.add(part(214, "1,3.,1.,0.,10.,0.,20.,0.", 2));
            f.add(222, std::to_string(note) + "," + std::to_string(l) + ",0.,0.");
        } else {
            int l1 = f.add(part(214, "1,3.,1.,0.,10.,0.,15.,0.", 2));
            int l2 = f.add(part(214, "1,3.,1.,0.,-10.,0.,-15.,0.", 2));
            f.add(206, std::to_string(note) + "," + std::to_string(l1) + "," + std::to_string(l2) + ",0.,0.");
        }
        f.add(100, "0.,50.,0.,60.,0.,60.,0.");
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CDIMENSION*> dims = dimensions_of(leaves());
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0]->kind(), c.type == 222 ? 2 : 4);
        EXPECT_EQ(std::string(dims[0]->params().text.text()), c.text);
        std::string shown = dims[0]->displayText(0).text();
        shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
        EXPECT_EQ(shown, c.shown);
    }
}

// A diameter dimension of five entities (circle, note, two leaders, the dimension) keeps its kind,
// its sign and its direction wherever it lies: above or below the x axis, with the drawing moved to
// its origin or not.
TEST_F(Iges2drwDimensions, ADiameterKeepsItsKindWhereverItLies) {
    struct Case {
        const char* name;
        double cy;          // the circle's centre (50, cy), radius 15
        const char* cfg;
    } cases[] = {
        {"above, moved", 30, ""},
        {"below, moved", -30, ""},
        {"below, in place", -30, "map:drawing_to_0=0"},
        {"across, moved", -5, ""},
    };
    for (const char* note : {"30", "30 H7"})
    for (const Case& c : cases) {
        SCOPED_TRACE(note);
        SCOPED_TRACE(c.name);
        iges_test_file f;
        char b[200];
        std::snprintf(b, sizeof b, "0.,50.,%.3f,65.,%.3f,65.,%.3f", c.cy, c.cy, c.cy);
        f.add(100, b);
        int noteEntity = f.add(part(212, "1," + text_string(note, 66, c.cy + 2)));
        // The leaders run from the dimension line's middle to both ends of a diameter at 45 degrees.
        const double d = 15 / std::sqrt(2.0);
        std::snprintf(b, sizeof b, "1,3.,1.,0.,%.6f,%.6f,%.6f,%.6f", 50 + d, c.cy + d, 50.0, c.cy);
        int l1 = f.add(part(214, b, 2));
        std::snprintf(b, sizeof b, "1,3.,1.,0.,%.6f,%.6f,%.6f,%.6f", 50 - d, c.cy - d, 50.0, c.cy);
        int l2 = f.add(part(214, b, 2));
        std::snprintf(b, sizeof b, "%d,%d,%d,50.,%.3f", noteEntity, l1, l2, c.cy);
        f.add(206, b);
        ASSERT_EQ(convert(f, c.cfg), 0);
        std::vector<C_geometric*> all = leaves();
        std::vector<CDIMENSION*> dims = dimensions_of(all);
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0]->kind(), 4) << "a diameter";
        std::string shown = dims[0]->displayText(0).text();
        shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
        EXPECT_EQ(shown, std::string(note) == "30" ? "}30" : note);
        // Its ends lie on the circle, across the centre at 45 degrees.
        std::vector<CARC*> arcs = of_type<CARC>(all, 12);
        ASSERT_EQ(arcs.size(), 1u);
        const C_point centre = arcs[0]->centre();
        const C_point p1 = dims[0]->params().p1, p2 = dims[0]->params().p2;
        EXPECT_NEAR(std::hypot(p1.x - centre.x, p1.y - centre.y), 15, 1e-6);
        EXPECT_NEAR(std::hypot(p2.x - centre.x, p2.y - centre.y), 15, 1e-6);
        EXPECT_NEAR(std::fabs(std::sin(2 * std::atan2(p2.y - p1.y, p2.x - p1.x))), 1, 1e-6) << "at 45 degrees";
    }
}

TEST_F(Iges2drwDimensions, WithoutNoteOrLeader) {
    iges_test_file f;
    int l = f.add(part(214, "1,3.,1.,0.,10.,0.,20.,0.", 2));
    f.add(222, "0," + std::to_string(l) + ",0.,0.");
    // An angle of one leader: the missing one is absent, its head at the vertex.
    int l1 = f.add(part(214, "1,3.,1.,0.,10.,0.,9.,4.", 2));
    f.add(202, "0,0,0,0.,0.,10.," + std::to_string(l1) + ",0");
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<CDIMENSION*> dims = dimensions_of(leaves());
    ASSERT_EQ(dims.size(), 2u);
    const C_dim_params& d = dims[0]->params();
    EXPECT_FLOAT_EQ(d.height, 4.0f);
    EXPECT_FLOAT_EQ(d.charSpacing, 0.5f);
    EXPECT_TRUE(d.text.isEmpty());
    for (CDIMENSION* dim : dims) {
        EXPECT_TRUE(std::isfinite(dim->params().p1.x) && std::isfinite(dim->params().p2.y));
        EXPECT_TRUE(std::isfinite(dim->measure(0)));
    }
}

// A radius or an angle without any leader has nothing the dimension road builds from: its
// note still arrives, as the group of its parts.
TEST_F(Iges2drwDimensions, WithoutAnyLeaderTheNoteArrives) {
    for (int type : {222, 202}) {
        SCOPED_TRACE(type);
        iges_test_file f;
        int note = f.add(part(212, "1," + text_string("R10", 12, 12)));
        if (type == 222)
            f.add(222, std::to_string(note) + ",0,0.,0.");
        else
            f.add(202, std::to_string(note) + ",0,0,0.,0.,10.,0,0");
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        EXPECT_TRUE(converter->leftOut.empty()) << converter->leftOut;
        std::vector<CTEXT*> texts = of_type<CTEXT>(leaves(), 14);
        ASSERT_EQ(texts.size(), 1u);
        // Where the note converter puts the text of a note that starts at (12, 12).
        EXPECT_TRUE(near_point(texts[0]->position(), 12, 12 - 3.5)) << texts[0]->position().x << "," << texts[0]->position().y;
    }
}

TEST_F(Iges2drwDimensions, OrdinateAndPointDimensions) {
    struct Case {
        const char* name;
        int type, secondType;
        std::size_t lines;
    } cases[] = {
        {"ordinate with a leader", 218, 214, 3},        // the segment and two arrow lines
        {"ordinate with a witness line", 218, 106, 1},
        {"point dimension over a line", 220, 110, 1},   // the line is no geometry of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        int note = f.add(part(212, "1," + text_string("P", 12, 12)));
        int second = c.secondType == 214   ? f.add(part(214, "1,3.,1.,0.,0.,0.,10.,0.", 1))
                     : c.secondType == 106 ? f.add(part(106, "1,3,0.,0.,0.,0.,5.,0.,10.", 40))
                                           : f.add(part(214, "1,3.,1.,0.,0.,0.,10.,0.", 4));
        if (c.type == 218) {
            f.add(218, std::to_string(note) + "," + std::to_string(second));
        } else {
            int line = f.add(part(110, "0.,0.,0.,5.,5.,0."));
            f.add(220, std::to_string(note) + "," + std::to_string(second) + "," + std::to_string(line));
        }
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<C_geometric*> all = leaves();
        EXPECT_EQ(of_type<CTEXT>(all, 14).size(), 1u);
        EXPECT_EQ(of_type<CLINE>(all, 11).size(), c.lines);
    }
}

TEST_F(Iges2drwDimensions, IndependentLeaderOfADimensionOnce) {
    iges_test_file f = linear();
    for (auto& e : f.entities) e.status = "00000000";
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<C_geometric*> all = leaves();
    EXPECT_EQ(dimensions_of(all).size(), 1u);
    EXPECT_TRUE(of_type<CLINE>(all, 11).empty()) << "its leaders are drawn by the dimension alone";
}

// Dimensions of a subfigure definition arrive where each instance places them, as dimension
// elements or as the groups of their parts.
TEST_F(Iges2drwDimensions, DimensionsOfSubfiguresArePlaced) {
    struct Case {
        const char* name;
        int type, kind;
        double measure;   // of the definition's dimension, before the scale 2 of the instance
    } cases[] = {{"diameter", 206, 4, 20}, {"linear", 216, 0, 40}, {"radius", 222, 2, 10}};
    for (const char* road : {"map:2xxtodimension=1", "map:2xxtodimension=0"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + road);
            iges_test_file f;
            int dim = 0;
            if (c.type == 216) {
                f = linear();
                dim = 2 * static_cast<int>(f.entities.size()) - 1;
            } else {
                int note = f.add(part(212, "1," + text_string("V", 12, 12)));
                if (c.type == 222) {
                    int l = f.add(part(214, "1,3.,1.,0.,10.,0.,20.,0.", 2));
                    dim = f.add(part(222, std::to_string(note) + "," + std::to_string(l) + ",0.,0."));
                } else {
                    int l1 = f.add(part(214, "1,3.,1.,0.,10.,0.,15.,0.", 2));
                    int l2 = f.add(part(214, "1,3.,1.,0.,-10.,0.,-15.,0.", 2));
                    dim = f.add(part(206, std::to_string(note) + "," + std::to_string(l1) + "," + std::to_string(l2) + ",0.,0."));
                }
            }
            f.entities[static_cast<std::size_t>(dim / 2)].status = "00010000";
            iges_test_entity def = part(308, "0,3HDIM,1," + std::to_string(dim));
            def.status = "00000200";
            int d = f.add(def);
            f.add(408, std::to_string(d) + ",100.,50.,0.,2.");
            ASSERT_EQ(convert(f, std::string(road) + "\nmap:drawing_to_0=0"), 0);
            EXPECT_TRUE(converter->leftOut.empty()) << converter->leftOut;
            std::vector<C_geometric*> top = members_of(root());
            ASSERT_EQ(top.size(), 1u) << "the instance's group";
            std::vector<C_geometric*> all = leaves();
            std::vector<CDIMENSION*> dims = dimensions_of(all);
            if (road[std::strlen(road) - 1] == '0') {
                EXPECT_TRUE(dims.empty());
                std::vector<CTEXT*> texts = of_type<CTEXT>(all, 14);
                ASSERT_EQ(texts.size(), 1u) << "the note among the parts";
                EXPECT_GT(texts[0]->position().x, 100) << "placed by the instance";
                continue;
            }
            ASSERT_EQ(dims.size(), 1u);
            EXPECT_EQ(dims[0]->kind(), c.kind);
            EXPECT_NEAR(dims[0]->measure(0), 2 * c.measure, 1e-9);
            if (c.type == 216) {
                EXPECT_TRUE(near_point(dims[0]->params().p1, 100, 50));
                EXPECT_TRUE(near_point(dims[0]->params().p2, 180, 50));
            }
        }
    }
}

TEST_F(Iges2drwDimensions, GeneralSymbols) {
    struct Case {
        const char* name;
        int severityField;   // a damaged field of the symbol's directory entry: warning
        bool noteIsCopious;
        std::size_t lines, texts;
        const char* report;
    } cases[] = {
        {"line and composite", 0, false, 1, 1, "Element 102 nicht in General Symbol (228) enthalten"},
        {"with a warning", 1, false, 1, 1, nullptr},
        {"note of copious data", 0, true, 1, 0, "Element 106 nicht in General Symbol (228) enthalten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        int note = c.noteIsCopious ? f.add(part(106, "1,2,0.,0.,0.,1.,1.", 11)) : f.add(part(212, "1," + text_string("S", 0, 0)));
        int line = f.add(part(110, "0.,0.,0.,5.,5.,0."));
        int member = f.add(part(110, "5.,5.,0.,6.,6.,0."));
        int comp = f.add(part(102, "1," + std::to_string(member)));
        f.add(228, std::to_string(note) + ",2," + std::to_string(line) + "," + std::to_string(comp) + ",0");
        std::string text = f.text();
        if (c.severityField) text.replace(text.rfind("     228") + 48, 8, "      0x");
        testing::internal::CaptureStdout();
        ASSERT_EQ(convert(text, "map:drawing_to_0=0"), 0);
        std::string out = testing::internal::GetCapturedStdout();
        std::vector<C_geometric*> all = leaves();
        EXPECT_EQ(of_type<CLINE>(all, 11).size(), c.lines);
        EXPECT_EQ(of_type<CTEXT>(all, 14).size(), c.texts);
        if (c.report) {
            EXPECT_NE(out.find(c.report), std::string::npos) << out;
        }
    }
}

} // namespace
