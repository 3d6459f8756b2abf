// tests/iges2drw/plus_road_test.cpp - the translator's IGES at PLUS judged from the outside by Open
// CASCADE and read back by felsway -iges2drw and iges2drw: the colours of elements and layers, as
// colour definitions (314) of their own, and named groups, as groups (402) named by a name property
// (406 form 15), leave and come back as drawn.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/road_sheet_testing.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/layer_table.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "elements/spline/spline.h"
#include "geometry/spline_curve.h"
#include "settings/settings.h"
#include "tests/felsway/judges/iges_judged.h"
#include "tests/tools/drawing_builders.h"

namespace {


// The translator's colour table (its assignment folder's farbtabelle.zuor): number, red, green, blue.
struct Listed_colour {
    int number, red, green, blue;
};
const Listed_colour listed_colours[] = {{1, 0, 0, 0},       {2, 255, 0, 0},   {3, 0, 255, 0},   {4, 0, 0, 255},
                                        {5, 255, 255, 0},   {6, 255, 0, 255}, {7, 0, 255, 255}, {8, 255, 255, 255}};

class PlusRoad : public Iges2drwRoadTest {
protected:
    void SetUp() override {
#if !defined(FELSWAY_BINARY) || !defined(AQLRUN_BINARY)
        GTEST_SKIP() << "the translator is not built";
#endif
        setUpSheet("TR_MASS ja\n");
    }

    void layer(int n, const char* name, int colour) {
        C_layer_table& t = settings.layerTable();
        t.setLayerName(n, name);
        t.setState(n, layer_used | layer_editable | layer_drawable);
        settings.setLayerColour(n, colour);
    }

    // The drawing through felsway -drw2iges -plus into plus.igs.
    void exportPlus(C_database& db) {
        storeTextExport(db);
        if (HasFatalFailure()) return;
#ifdef FELSWAY_BINARY
        program_run e = run({FELSWAY_BINARY, "-drw2iges", "-plus", path("plus.igs"), path("drawing.txt"), path("out.cfg")});
        ASSERT_EQ(e.status, 0) << e.out << e.err;
#endif
    }

    // plus.igs back through felsway -iges2drw -plus and aqlrun, or through iges2drw.
    std::unique_ptr<C_database> readBack(bool translator) {
        const std::string drawing = path("back.wdn");
        std::filesystem::remove(drawing);
        settings.layerTable().resetAll();
        settings.layerTable().clearNames();
#if defined(FELSWAY_BINARY) && defined(AQLRUN_BINARY) && defined(IGES2DRW_BINARY)
        if (translator) {
            program_run r = run({FELSWAY_BINARY, "-iges2drw", "-plus", path("plus.igs"), path("back.aql"), path("in.cfg")});
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            program_run a = run({AQLRUN_BINARY, "--drawing", drawing, path("back.aql")});
            EXPECT_EQ(a.status, 0) << a.out << a.err;
        } else {
            program_run c = run({IGES2DRW_BINARY, path("plus.igs"), drawing});
            EXPECT_TRUE(c.status == 0 || c.status == 4) << c.out << c.err;
        }
#else
        (void)translator;
#endif
        if (!std::filesystem::exists(drawing)) return nullptr;
        return reload(drawing);
    }
};

// A line in each colour of the colour table, on layers of their own colours: each colour used
// leaves as a colour definition of its own with the table's red, green and blue, which Open
// CASCADE gives each line, and every line comes back from felsway -iges2drw in its colour.
TEST_F(PlusRoad, EveryColourUsedLeavesAsItsOwnDefinitionAndComesBack) {
    layer(4, "Rot", 2);
    layer(5, "Blau", 4);
    C_database db;
    for (const Listed_colour& c : listed_colours) {
        auto* l = new CLINE(C_point(10, 10 * c.number), C_point(110, 10 * c.number));
        l->setLayer(static_cast<unsigned char>(c.number % 2 ? 4 : 5));
        l->setColor(static_cast<unsigned char>(c.number));
        db.insert(l);
    }
    exportPlus(db);
#ifdef IGES_JUDGE
    const iges_judged::Judged j = iges_judged::judge(IGES_JUDGE, path("plus.igs"));
    ASSERT_EQ(j.status, 0) << j.out.substr(0, 2000);
    std::set<std::vector<double>> components;
    int lines = 0, definitions = 0;
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        definitions += j.entries[i].type == 314;
        if (j.entries[i].type != 110) continue;
        ++lines;
        // The line at y = 10 k is drawn in colour k.
        const iges_judged::Sample* s = nullptr;
        for (const iges_judged::Sample& x : j.samples)
            if (x.entity == n) s = &x;
        ASSERT_NE(s, nullptr);
        const int k = static_cast<int>(std::lround(s->points.front().y / 10));
        ASSERT_TRUE(k >= 1 && k <= 8) << s->points.front().y;
        const Listed_colour& c = listed_colours[k - 1];
        ASSERT_TRUE(j.rgb.count(n)) << "line " << k;
        components.insert(j.rgb.at(n));
        EXPECT_NEAR(j.rgb.at(n)[0], c.red * 100 / 255, 1e-6) << "line " << k;
        EXPECT_NEAR(j.rgb.at(n)[1], c.green * 100 / 255, 1e-6) << "line " << k;
        EXPECT_NEAR(j.rgb.at(n)[2], c.blue * 100 / 255, 1e-6) << "line " << k;
    }
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(components.size(), 8u) << "each line in its own colour";
    EXPECT_EQ(definitions, 8) << "a colour definition for each colour used";
#endif
    std::unique_ptr<C_database> back = readBack(true);
    ASSERT_TRUE(back);
    std::vector<CLINE*> got = of_type<CLINE>(leaves_of(*back->rootGroup()), 11);
    ASSERT_EQ(got.size(), 8u);
    for (const CLINE* l : got) {
        const int k = static_cast<int>(std::lround(l->startPoint().y / 10));
        EXPECT_EQ(l->colour(), k) << "the line at y = " << l->startPoint().y;
    }
}

// Named groups and an unnamed one, each of one line: each leaves as a group of its line alone,
// named by a name property that Open CASCADE gives it, and comes back from both imports with
// its name and its line, nothing beside them.
TEST_F(PlusRoad, GroupNamesLeaveAsNamePropertiesAndComeBack) {
    layer(4, "Kontur", 3);
    const std::vector<std::string> names = {"Welle links", "Tavolo 1", "Gruppe mit einem sehr langen Namen A", ""};
    C_database db;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* g = new C_group;
        if (!names[i].empty()) g->setName(names[i].c_str());
        g->setLayer(4);
        db.insert(g);
        db.group_hot(g);
        auto* l = new CLINE(C_point(10, 10.0 * (i + 1)), C_point(60, 10.0 * (i + 1)));
        l->setLayer(4);
        db.insert(l);
        db.resetHotGroup();
    }
    exportPlus(db);
    // The group of the line at y = 10 (i + 1) by i.
    auto indexOf = [](double y) { return static_cast<std::size_t>(std::lround(y / 10)) - 1; };
#ifdef IGES_JUDGE
    const iges_judged::Judged j = iges_judged::judge(IGES_JUDGE, path("plus.igs"));
    ASSERT_EQ(j.status, 0) << j.out.substr(0, 2000);
    std::vector<std::string> named(names.size(), "?");
    for (std::size_t e = 0; e < j.entries.size(); ++e) {
        const int n = static_cast<int>(e) + 1;
        if (j.entries[e].type != 402) continue;
        // What the group refers to but its name property.
        std::vector<int> members;
        if (j.refs.count(n))
            for (int m : j.refs.at(n))
                if (j.de(m).type != 406) members.push_back(m);
        ASSERT_EQ(members.size(), 1u) << "group " << n << ": its line alone";
        ASSERT_EQ(j.de(members[0]).type, 110);
        const iges_judged::Sample* s = nullptr;
        for (const iges_judged::Sample& x : j.samples)
            if (x.entity == members[0]) s = &x;
        ASSERT_NE(s, nullptr);
        const std::size_t i = indexOf(s->points.front().y);
        ASSERT_LT(i, names.size());
        named[i] = j.named.count(n) ? j.named.at(n) : "";
    }
    EXPECT_EQ(named, names);
#endif
    for (bool translator : {true, false}) {
        SCOPED_TRACE(translator ? "felsway -iges2drw" : "iges2drw");
        std::unique_ptr<C_database> back = readBack(translator);
        ASSERT_TRUE(back);
        std::vector<std::string> got(names.size(), "?");
        int loose = 0;
        C_member_iter it(*back->rootGroup());
        while (C_geometric* e = it.next()) {
            if (e->getType() != 15) {
                ++loose;
                continue;
            }
            std::vector<C_geometric*> members = members_of(*static_cast<C_group*>(e));
            ASSERT_EQ(members.size(), 1u);
            ASSERT_EQ(members[0]->getType(), 11);
            const std::size_t i = indexOf(static_cast<CLINE*>(members[0])->startPoint().y);
            ASSERT_LT(i, names.size());
            got[i] = e->name().text() ? e->name().text() : "";
        }
        EXPECT_EQ(got, names);
        EXPECT_EQ(loose, 0) << "nothing beside the groups";
    }
}

// Hatches whose boundary is a rectangle, a rectangle with a rectangular island, and three sides
// with a spline edge on top: each leaves as a sectioned area whose boundary and islands are curves
// of their own, each a chain in order, of which Open CASCADE makes every edge; each comes back from
// felsway -iges2drw as a hatch of the same members, on its own as drawn (no group wraps it).
TEST_F(PlusRoad, SectionedAreasLeaveWithTheirBoundaryAndIslandsInOrder) {
    layer(4, "Schraffur", 3);
    C_hatch_params f;
    f.distance = 5;
    f.angle = std::numbers::pi / 4;
    f.colour = f.pen = 3;
    struct Drawn {
        const char* name;
        double x0;                          // the boundary's left side, which tells the hatches apart
        std::vector<int> edges;             // of the boundary, then of each island
        std::map<int, int> members;         // of the hatch back, by type
    };
    const std::vector<Drawn> drawn = {
        {"rectangle", 100, {4}, {{11, 4}}},
        {"with an island", 0, {4, 4}, {{11, 8}}},
        {"spline edge", 200, {4}, {{11, 3}, {23, 1}}},
    };
    C_database db;
    {
        C_tslist<C_geometric> b;
        drawing_builders::rectangle(b, 100, 0, 160, 40);
        db.insert(new CHATCH(f, b, 0));
        b.clear();
        drawing_builders::rectangle(b, 0, 0, 60, 40);
        drawing_builders::rectangle(b, 20, 10, 40, 30);
        db.insert(new CHATCH(f, b, 0));
        b.clear();
        C_spline_curve top;
        for (C_point p : {C_point(260, 30), C_point(245, 40), C_point(220, 35), C_point(200, 30)}) top.appendNode(p);
        top.interpolate();
        b.append(new CLINE(C_point(200, 0), C_point(260, 0)));
        b.append(new CLINE(C_point(260, 0), C_point(260, 30)));
        b.append(new C_spline(top));
        b.append(new CLINE(C_point(200, 30), C_point(200, 0)));
        db.insert(new CHATCH(f, b, 0));
        b.clear();
    }
    for (C_geometric* e : leaves_of(*db.rootGroup())) e->setLayer(4);
    C_member_iter top(*db.rootGroup());
    while (C_geometric* e = top.next()) e->setLayer(4);
    exportPlus(db);
#ifdef IGES_JUDGE
    const iges_judged::Judged j = iges_judged::judge(IGES_JUDGE, path("plus.igs"));
    ASSERT_EQ(j.status, 0) << j.out.substr(0, 2000);
    ASSERT_EQ(j.areas.size(), drawn.size());
    // The areas in the order they were drawn.
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        SCOPED_TRACE(drawn[k].name);
        const int n = j.areas[k].entity;
        EXPECT_EQ(j.areas[k].exterior, 102);
        EXPECT_EQ(j.areas[k].islands, static_cast<int>(drawn[k].edges.size()) - 1);
        ASSERT_TRUE(j.areaEdges.count(n));
        EXPECT_EQ(j.areaEdges.at(n), drawn[k].edges);
    }
#endif
    std::unique_ptr<C_database> back = readBack(true);
    ASSERT_TRUE(back);
    // The hatches stand on their own as drawn, in no group.
    std::vector<CHATCH*> hatches;
    C_member_iter it(*back->rootGroup());
    while (C_geometric* e = it.next()) {
        EXPECT_NE(e->getType(), 15) << "a group " << (e->name().text() ? e->name().text() : "");
        if (e->getType() == 18) hatches.push_back(static_cast<CHATCH*>(e));
    }
    ASSERT_EQ(hatches.size(), drawn.size());
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.name);
        const CHATCH* found = nullptr;
        for (const CHATCH* h : hatches) {
            double x0 = 1e9;
            for (C_geometric* m : members_of(*h))
                if (m->getType() == 11) x0 = std::min({x0, static_cast<CLINE*>(m)->startPoint().x, static_cast<CLINE*>(m)->endPoint().x});
            if (std::fabs(x0 - d.x0) < 1e-6) found = h;
        }
        ASSERT_NE(found, nullptr);
        std::map<int, int> members;
        for (C_geometric* m : members_of(*found)) ++members[m->getType()];
        EXPECT_EQ(members, d.members);
    }
}

}  // namespace
