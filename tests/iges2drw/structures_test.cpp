// tests/iges2drw/structures_test.cpp - associativities as groups, their cycles and depth, the
// drawing-size property and the paper format chosen at the end.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include "database/drawing_header.h"

namespace {

using Iges2drwStructures = Iges2drwTest;

std::string members(std::initializer_list<int> des) {
    std::string s = std::to_string(des.size());
    for (int d : des) s += "," + std::to_string(d);
    return s;
}

TEST_F(Iges2drwStructures, AssociativitiesBecomeGroups) {
    iges_test_file f;
    int a = f.add(110, "0.,0.,0.,1.,0.,0.");
    int b = f.add(110, "0.,0.,0.,2.,0.,0.");
    int c = f.add(110, "0.,0.,0.,3.,0.,0.");
    int inner = f.add(402, members({c}), 7);
    f.entities.back().status = "00010000";   // a member of the outer one
    f.add(402, members({a, b, inner}), 7);
    int v = f.add(410, "1,1.0,0,0,0,0,0,0");
    f.entities.back().status = "00010000";
    f.add(402, "1,0," + std::to_string(v), 3);   // views visible: nothing to group
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<C_geometric*> top = members_of(root());
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(top[0]->getType(), 15);
    std::vector<C_geometric*> outer = members_of(*static_cast<C_group*>(top[0]));
    ASSERT_EQ(outer.size(), 3u);
    EXPECT_EQ(outer[2]->getType(), 15) << "a group inside a group";
    EXPECT_EQ(members_of(*static_cast<C_group*>(outer[2])).size(), 1u);
    EXPECT_EQ(top[1]->getType(), 15);
    EXPECT_TRUE(members_of(*static_cast<C_group*>(top[1])).empty());
    EXPECT_EQ(of_type<CLINE>(leaves(), 11).size(), 3u) << "members are not drawn a second time";
    for (int de : {a, b, c}) EXPECT_EQ(iges_record_at(de)->conv_state, 2);
}

TEST_F(Iges2drwStructures, CyclesAndDepthEndWithAMessage) {
    iges_test_file f;
    // Two associativities that hold each other, and a chain of 60 nested ones.
    int first = f.next();
    int second = first + 2;
    f.add(402, members({second}), 7);
    f.add(402, members({first}), 7);
    f.entities.back().status = "00010000";
    int line = f.add(110, "0.,0.,0.,1.,1.,0.");
    f.entities.back().status = "00010000";
    int previous = line;
    for (int i = 0; i < 60; ++i) {
        previous = f.add(402, members({previous}), 7);
        if (i < 59) f.entities.back().status = "00010000";
    }
    testing::internal::CaptureStdout();
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Zyklische Struktur, Entitaet nicht erneut umgesetzt, DE " + std::to_string(first)), std::string::npos)
        << out;
    EXPECT_NE(out.find("Mehr als 50 verschachtelte Gruppen"), std::string::npos) << out;
    EXPECT_TRUE(of_type<CLINE>(leaves(), 11).empty()) << "the line lies below the 50th group";
}

TEST_F(Iges2drwStructures, DrawingSizeProperty) {
    iges_test_file f;
    f.add(406, "2,420.,297.", 16);
    f.add(110, "500.,500.,0.,600.,600.,0.");
    ASSERT_EQ(convert(f), 0);
    EXPECT_EQ(converter->database->header()->line(C_drawing_header::paper_line),
              "FREE 0.000000 0.000000 420.000000 297.000000");
    EXPECT_EQ(converter->protocol.flag_426, 1);
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near_point(lines[0]->startPoint(), 500, 500)) << "a drawing with its own size is not moved";
    std::string log = read(path("out.wdn.log"));
    EXPECT_NE(log.find("Zeichnungsformat aus der Eigenschaft 406 Form 16: x von 0 bis 420, y von 0 bis 297"),
              std::string::npos)
        << log;
    // Refused, the drawing's extent decides.
    ASSERT_EQ(convert(f, "map:accept_406_16=0\nmap:drawing_to_0=0"), 0);
    EXPECT_EQ(converter->database->header()->line(C_drawing_header::paper_line), "FREE 500 500 600 600");
}

TEST_F(Iges2drwStructures, PaperFormatFromTheExtent) {
    struct Case {
        const char* name;
        const char* cfg;
        double x0, y0, x1, y1;
        const char* paper;
        double moveX, moveY;
    } cases[] = {
        {"far from the origin", "", 150, 80, 570, 377, "FREE 0 0 420 297", -150, -80},
        {"not moved when switched off", "map:drawing_to_0=0", 150, 80, 570, 377, "FREE 150 80 570 377", 0, 0},
        {"near the origin", "", 20, 30, 200, 100, "FREE 20 30 200 100", 0, 0},
        {"below the origin", "", -10, 5, 10, 50, "FREE 0 0 20 45", 10, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        char p[200];
        std::snprintf(p, sizeof p, "%g,%g,0.,%g,%g,0.", c.x0, c.y0, c.x1, c.y1);
        f.add(110, p);
        ASSERT_EQ(convert(f, c.cfg), 0);
        EXPECT_EQ(converter->database->header()->line(C_drawing_header::paper_line), c.paper);
        std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(near_point(lines[0]->startPoint(), c.x0 + c.moveX, c.y0 + c.moveY));
        // The drawing program reads the moved drawing.
        std::unique_ptr<C_database> db = reload(path("out.wdn"));
        std::vector<CLINE*> back = of_type<CLINE>(leaves_of(*db->rootGroup()), 11);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(near_point(back[0]->endPoint(), c.x1 + c.moveX, c.y1 + c.moveY));
    }
}

TEST_F(Iges2drwStructures, EmptyExtentKeepsTheFormat) {
    iges_test_file f;
    f.add(124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.");
    ASSERT_EQ(convert(f), 0);
    EXPECT_EQ(converter->database->header()->line(C_drawing_header::paper_line), "DIN 0");
}

/// A subfigure definition of a line from (0, 0) to (10, 0) and a circle of radius 5 about the
/// origin, its members physically dependent; its directory number.
int line_and_circle(iges_test_file& f) {
    iges_test_entity line;
    line.type = 110;
    line.params = "0.,0.,0.,10.,0.,0.";
    line.status = "00010000";
    int l = f.add(line);
    iges_test_entity circle = line;
    circle.type = 100;
    circle.params = "0.,0.,0.,5.,0.,5.,0.";
    int c = f.add(circle);
    iges_test_entity def;
    def.type = 308;
    def.params = "0,4HPART," + members({l, c});
    def.status = "00000200";
    return f.add(def);
}

std::string instance(int definition, double x, double y, double scale) {
    char b[160];
    std::snprintf(b, sizeof b, "%d,%.3f,%.3f,0.,%.3f", definition, x, y, scale);
    return b;
}

TEST_F(Iges2drwStructures, SubfigureInstancesPlaceTheirDefinition) {
    struct Placed {
        double x, y, scale;
    };
    struct Case {
        const char* name;
        std::vector<Placed> instances;
        bool rotated;   // the instance turned by 90 degrees about z by its own matrix
    } cases[] = {
        {"translated and scaled", {{100, 50, 2}}, false},
        {"twice", {{0, 0, 1}, {-30, 20, 0.5}}, false},
        {"no instance", {}, false},
        {"its own matrix after the placement", {{5, 0, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        int def = line_and_circle(f);
        int matrix = c.rotated ? f.add(124, "0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.") : 0;
        for (const Placed& p : c.instances) {
            f.add(408, instance(def, p.x, p.y, p.scale));
            f.entities.back().matrix = matrix;
        }
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        EXPECT_TRUE(converter->leftOut.empty()) << converter->leftOut;
        std::vector<C_geometric*> top = members_of(root());
        ASSERT_EQ(top.size(), c.instances.size()) << "one group per instance, nothing at the definition's place";
        for (std::size_t i = 0; i < top.size(); ++i) {
            ASSERT_EQ(top[i]->getType(), 15);
            std::vector<C_geometric*> parts = leaves_of(*static_cast<C_group*>(top[i]));
            std::vector<CLINE*> lines = of_type<CLINE>(parts, 11);
            std::vector<CARC*> circles = of_type<CARC>(parts, 12);
            ASSERT_EQ(lines.size(), 1u);
            ASSERT_EQ(circles.size(), 1u);
            const Placed& p = c.instances[i];
            if (c.rotated) {
                EXPECT_TRUE(near_point(lines[0]->startPoint(), 0, 5)) << lines[0]->startPoint().x;
                EXPECT_TRUE(near_point(lines[0]->endPoint(), 0, 15));
                continue;
            }
            EXPECT_TRUE(near_point(lines[0]->startPoint(), p.x, p.y));
            EXPECT_TRUE(near_point(lines[0]->endPoint(), p.x + 10 * p.scale, p.y));
            EXPECT_TRUE(near_point(circles[0]->centre(), p.x, p.y));
            EXPECT_NEAR(circles[0]->radius(), 5 * p.scale, 1e-9);
        }
    }
}

TEST_F(Iges2drwStructures, NestedInstancesAndDefinitionsThatPlaceThemselves) {
    {
        // B holds an instance of A at (10, 0); B is placed at (100, 0), scaled by 2.
        iges_test_file f;
        int a = line_and_circle(f);
        iges_test_entity inner;
        inner.type = 408;
        inner.params = instance(a, 10, 0, 1);
        inner.status = "00010000";
        int placedA = f.add(inner);
        iges_test_entity b;
        b.type = 308;
        b.params = "1,1HB," + members({placedA});
        b.status = "00000200";
        int defB = f.add(b);
        f.add(408, instance(defB, 100, 0, 2));
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(near_point(lines[0]->startPoint(), 120, 0));
        EXPECT_TRUE(near_point(lines[0]->endPoint(), 140, 0));
    }
    {
        // A definition whose member is an instance of itself ends with the cycle message.
        iges_test_file f;
        int self = f.next() + 2;
        iges_test_entity inner;
        inner.type = 408;
        inner.params = instance(self, 1, 0, 1);
        inner.status = "00010000";
        int placed = f.add(inner);
        iges_test_entity def;
        def.type = 308;
        def.params = "1,1HS," + members({placed});
        def.status = "00000200";
        ASSERT_EQ(f.add(def), self);
        f.add(408, instance(self, 0, 0, 1));
        testing::internal::CaptureStdout();
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Zyklische Struktur"), std::string::npos) << out;
        EXPECT_TRUE(leaves().empty());
    }
}

// A drawing away from the origin is moved to it; the protocol and the program's output say the
// extent before and after the move in full precision, so the shift can be read exactly.
TEST_F(Iges2drwStructures, TheShiftToTheOriginIsLoggedInFullPrecision) {
    iges_test_file f;
    f.add(110, "-3.2512345678,-1.0000001,0.,96.7487654322,51.5,0.");
    testing::internal::CaptureStdout();
    ASSERT_EQ(convert(f, "map:drawing_to_0=1"), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near_point(lines[0]->startPoint(), 0, 0, 1e-12));
    const std::string log = read(path("out.wdn.log"));
    EXPECT_NE(log.find("Zeichnungsgrenzen: x von -3.2512345678 bis 96.7487654322, y von -1.0000001 bis 51.5"),
              std::string::npos)
        << log;
    const std::string moved = "Zeichnung zum Nullpunkt verschoben: x von 0 bis 100, y von 0 bis 52.5000001";
    EXPECT_NE(log.find(moved), std::string::npos) << log;
    EXPECT_NE(out.find(moved), std::string::npos) << out;
}

} // namespace
