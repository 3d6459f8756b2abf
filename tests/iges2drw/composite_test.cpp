// tests/iges2drw/composite_test.cpp - composite curves as groups or filled planes, with their
// members' attributes, and copious data of every form.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include "elements/hatch/plane.h"
#include "settings/settings.h"

namespace {

using Iges2drwComposite = Iges2drwTest;

iges_test_entity member_line(double x0, double y0, double x1, double y1, int colour = 0, int level = 0) {
    iges_test_entity e;
    e.type = 110;
    char p[200];
    std::snprintf(p, sizeof p, "%.6f,%.6f,0.,%.6f,%.6f,0.", x0, y0, x1, y1);
    e.params = p;
    e.status = "00010000";   // a member: drawn through its composite curve
    e.colour = colour;
    e.level = level;
    return e;
}

/// A composite curve of the four sides of the square (the last one ending `gap` short).
iges_test_file square(double gap = 0, const char* status = "00000000") {
    iges_test_file f;
    int a = f.add(member_line(0, 0, 10, 0, 2, 5));
    int b = f.add(member_line(10, 0, 10, 10, 3, 6));
    int c = f.add(member_line(10, 10, 0, 10, 4, 7));
    int d = f.add(member_line(0, 10, 0, gap, 5, 8));
    iges_test_entity comp;
    comp.type = 102;
    comp.params = "4," + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
    comp.status = status;
    comp.colour = 6;
    comp.level = 9;
    f.add(comp);
    return f;
}

TEST_F(Iges2drwComposite, ClosedCurvesAndContours) {
    struct Case {
        const char* name;
        double gap;
        const char* cfg;
        bool plane;
    } cases[] = {
        {"closed, contours on", 0, "map:102tocontour=1", true},
        {"closed, contours off", 0, "map:102tocontour=0", false},
        {"open by 0.00002", 0.00002, "map:102tocontour=1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(convert(square(c.gap), std::string(c.cfg) + "\nmap:drawing_to_0=0"), 0);
        std::vector<C_geometric*> top = members_of(root());
        ASSERT_EQ(top.size(), 1u) << "the members are drawn once, inside";
        EXPECT_EQ(top[0]->getType(), c.plane ? 27 : 15);
        std::vector<C_geometric*> sides = members_of(*static_cast<C_group*>(top[0]));
        EXPECT_EQ(of_type<CLINE>(sides, 11).size(), 4u);
    }
}

TEST_F(Iges2drwComposite, MembersInheritFromATopDownCurve) {
    struct Case {
        const char* status;
        const char* cfg;
        int colour, layer;   // of the first member
    } cases[] = {
        {"00000000", "", 2, 5},          // global top down: the composite's colour and level
        {"00000001", "", 6, 9},
        {"00000001", "layer:COMP_CURVE=\"KONTUR\"", 6, -1},   // the configured layer instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.cfg);
        iges_test_file f = square(0, c.status);
        // The status of the test file: blank, subordinate, use, hierarchy (01 global defer).
        ASSERT_EQ(convert(f, std::string(c.cfg) + "\nmap:102tocontour=0\nmap:drawing_to_0=0"), 0);
        std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
        ASSERT_EQ(lines.size(), 4u);
        if (std::string(c.status) == "00000000") {
            // Hierarchy 00 is global top down: every member takes the composite's attributes.
            EXPECT_EQ(lines[0]->colour(), 6);
            EXPECT_EQ(lines[3]->colour(), 6);
        } else {
            EXPECT_EQ(lines[0]->colour(), 1);   // its own IGES red, the drawing's red 1
        }
        if (c.layer == -1) {
            EXPECT_EQ(settings.layerTable().layerName(lines[0]->layer()), "KONTUR");
            EXPECT_EQ(lines[0]->layer(), lines[3]->layer());
        }
    }
}

TEST_F(Iges2drwComposite, NestedCompositeIsReported) {
    iges_test_file f;
    int a = f.add(member_line(0, 0, 1, 0));
    int inner = f.add(102, "1," + std::to_string(a));
    f.entities.back().status = "00010000";
    int b = f.add(member_line(1, 0, 2, 0));
    f.add(102, "2," + std::to_string(inner) + "," + std::to_string(b));
    testing::internal::CaptureStdout();
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Element 102 nicht in COMPOSITE-CURVE enthalten"), std::string::npos) << out;
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near_point(lines[0]->endPoint(), 2, 0));
}

// A member that is an independent entity of its own is still drawn once, in its curve.
TEST_F(Iges2drwComposite, IndependentMembersOnce) {
    iges_test_file f = square();
    for (int i = 0; i < 4; ++i) f.entities[static_cast<std::size_t>(i)].status = "00000000";
    ASSERT_EQ(convert(f, "map:102tocontour=0\nmap:drawing_to_0=0"), 0);
    EXPECT_EQ(of_type<CLINE>(leaves(), 11).size(), 4u);
    EXPECT_EQ(members_of(root()).size(), 1u);
}

TEST_F(Iges2drwComposite, CopiousDataForms) {
    struct Case {
        const char* name;
        int form;
        const char* params;
        std::size_t lines, markers;
        bool placed;
    } cases[] = {
        {"polyline of three points", 11, "1,3,0.,0.,0.,1.,0.,1.,1.", 2, 0, true},
        {"polyline of one point", 11, "1,1,0.,0.,0.", 0, 0, false},
        {"closed polyline", 63, "1,4,0.,0.,0.,1.,0.,1.,1.,0.,0.", 3, 0, true},
        {"points", 1, "1,3,0.,0.,0.,1.,0.,1.,1.", 0, 3, true},
        {"space polyline in the plane", 12, "2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.", 2, 0, true},
        // Points in space are seen from above, like the other curves in space.
        {"space polyline leaving the plane", 12, "2,3,0.,0.,0.,1.,0.,0.001,1.,1.,7.", 2, 0, true},
        {"space polyline with vectors", 13, "3,2,0.,0.,5.,0.,0.,1.,1.,1.,-5.,0.,0.,1.", 1, 0, true},
        {"section lines", 31, "1,4,0.,0.,0.,1.,0.,0.,1.,1.,1.", 2, 0, true},
        {"witness line", 40, "1,4,0.,0.,0.,1.,0.,2.,0.,3.,0.", 2, 0, true},
        {"points with their own z", 2, "2,2,0.,0.,0.,1.,1.,1.", 0, 2, true},
        {"points with vectors", 3, "3,1,1.,1.,9.,0.,0.,1.", 0, 1, true},
        {"points with a flag of pairs", 2, "1,2,0.,0.,0.,1.,1.", 0, 0, false},
        {"wrong flag for the form", 11, "2,2,0.,0.,0.,1.,1.,0.", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.add(106, c.params, c.form);
        ASSERT_EQ(convert(f, "layer:SECTION=\"SCHNITT\"\nmap:drawing_to_0=0"), 0);
        std::vector<C_geometric*> all = leaves();
        EXPECT_EQ(of_type<CLINE>(all, 11).size(), c.lines);
        EXPECT_EQ(of_type<CMARKER>(all, 8).size(), c.markers);
        EXPECT_EQ(members_of(root()).size(), c.placed ? 1u : 0u);
        if (c.form == 31 && !all.empty()) {
            EXPECT_EQ(settings.layerTable().layerName(static_cast<C_element*>(all[0])->layer()), "SCHNITT");
        }
        if (c.form == 12 && c.lines == 2) {
            std::vector<CLINE*> lines = of_type<CLINE>(all, 11);
            EXPECT_TRUE(near_point(lines[1]->startPoint(), 1, 0) && near_point(lines[1]->endPoint(), 1, 1));
        }
        if (c.form == 2 && c.markers == 2) {
            std::vector<CMARKER*> markers = of_type<CMARKER>(all, 8);
            EXPECT_TRUE(near_point(markers[1]->position(), 1, 1));
        }
        if (c.form == 40) {
            std::vector<CLINE*> lines = of_type<CLINE>(all, 11);
            EXPECT_TRUE(near_point(lines[0]->startPoint(), 1, 0)) << "the gap to the object is not drawn";
        }
    }
}

} // namespace
