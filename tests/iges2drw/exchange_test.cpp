// tests/iges2drw/exchange_test.cpp - drawings exported by the translator felsway (through its
// '@' text export) and read back by iges2drw: geometry, dimensions and their texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include "dimension/dimension.h"
#include "elements/text/text.h"
#include "core/layer_table.h"
#include "settings/settings.h"

#include <array>
#include <fstream>
#include <sstream>

namespace {

class Iges2drwExchange : public Iges2drwTest {
protected:
    void SetUp() override {
#if !defined(DRWTEXT_BINARY) || !defined(FELSWAY_BINARY)
        GTEST_SKIP() << "the translator is not built";
#endif
        Iges2drwTest::SetUp();
        useUserFolder();
    }

    /// The demonstration drawing (`what` as drwtext takes it) through felsway's IGES export at
    /// the level and back through iges2drw.
    /// What iges2drw named as left behind goes to `left`.
    std::unique_ptr<C_database> exchange(const std::string& what, const std::string& level) {
#if defined(DRWTEXT_BINARY) && defined(FELSWAY_BINARY)
        std::string text = path("drawing.txt"), iges = path("drawing.igs"), drawing = path("drawing.wdn");
        std::vector<std::string> make{DRWTEXT_BINARY, text};
        if (!what.empty()) make.push_back(what);
        program_run m = run(make);
        EXPECT_EQ(m.status, 0) << m.err;
        std::string config = write("felsway.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\n");
        program_run e = run({FELSWAY_BINARY, "-drw2iges", level, iges, text, config});
        EXPECT_EQ(e.status, 0) << e.out;
        program_run c = run({IGES2DRW_BINARY, iges, drawing});
        // Exit code 4: written, with the entities it does not convert named in one line.
        EXPECT_TRUE(c.status == 0 || c.status == 4) << c.out << c.err;
        left = c.status == 4 ? c.err : std::string();
        if (m.status || e.status || (c.status != 0 && c.status != 4)) return nullptr;
        return reload(drawing);
#else
        (void)what;
        (void)level;
        return nullptr;
#endif
    }
    std::string left;
};

std::string str(const C_string& s) { return s.text() ? s.text() : ""; }

const char* const levels[] = {"-g1b1", "-plus"};

bool has_line(const std::vector<CLINE*>& lines, double x1, double y1, double x2, double y2) {
    for (CLINE* l : lines) {
        C_point s = l->startPoint(), e = l->endPoint();
        if ((near_point(s, x1, y1, 1e-6) && near_point(e, x2, y2, 1e-6)) || (near_point(s, x2, y2, 1e-6) && near_point(e, x1, y1, 1e-6)))
            return true;
    }
    return false;
}

TEST_F(Iges2drwExchange, DemonstrationDrawing) {
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        std::unique_ptr<C_database> db = exchange("", level);
        ASSERT_TRUE(db);
        EXPECT_EQ(left, "") << "everything arrived";
        std::vector<C_geometric*> all = leaves_of(*db->rootGroup());
        std::vector<CLINE*> lines = of_type<CLINE>(all, 11);
        ASSERT_EQ(lines.size(), 4u);
        for (const auto& l : {std::array<double, 4>{10, 10, 110, 10}, {110, 10, 110, 60}, {0, 200, 50, 200}, {50, 200, 50, 250}})
            EXPECT_TRUE(has_line(lines, l[0], l[1], l[2], l[3])) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
        std::vector<CARC*> arcs = of_type<CARC>(all, 12);
        ASSERT_EQ(arcs.size(), 2u);
        int circles = 0;
        for (CARC* a : arcs) {
            if (a->isFullCircle()) {
                ++circles;
                EXPECT_TRUE(near_point(a->centre(), 200, 100, 1e-6));
                EXPECT_NEAR(a->radius(), 25, 1e-6);
            } else {
                EXPECT_TRUE(near_point(a->centre(), 60, 60, 1e-6));
                EXPECT_NEAR(a->radius(), 50, 1e-6);
                EXPECT_NEAR(std::fabs(a->span()), 3.141592653589793, 1e-6);
            }
        }
        EXPECT_EQ(circles, 1);
        std::vector<CELLIPSE*> ellipses = of_type<CELLIPSE>(all, 13);
        ASSERT_EQ(ellipses.size(), 2u);
        for (CELLIPSE* e : ellipses) {
            const C_ellipse_data& d = e->data();
            bool upright = near_point(d.cp, 300, 150, 1e-6);
            EXPECT_TRUE(upright || near_point(d.cp, 300, 60, 1e-6)) << d.cp.x << " " << d.cp.y;
            // The upright one of half axes 40 and 20; the turned one of 30 (towards (3, 2)) and 12.
            EXPECT_NEAR(std::max(d.a, d.b), upright ? 40 : 30, 1e-6);
            EXPECT_NEAR(std::min(d.a, d.b), upright ? 20 : 12, 1e-6);
            double major = d.a >= d.b ? d.ang : d.ang + 3.141592653589793 / 2;
            EXPECT_NEAR(std::sin(major - (upright ? 0.0 : std::atan2(2.0, 3.0))), 0, 1e-6);
        }
        EXPECT_EQ(of_type<CMARKER>(all, 8).size(), 1u);
        // The group of two lines is a group again.
        int groups = 0;
        for (C_geometric* e : members_of(*db->rootGroup())) groups += e->getType() == 15;
        EXPECT_GE(groups, 1);
    }
}

// The drawing of every kind on named, shown and hidden layers (drwtext OUT road): each layer comes
// back by the name its level function carries and in its state, the lines of a hidden layer on it.
TEST_F(Iges2drwExchange, LayersComeBackWithTheirNamesAndStates) {
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        std::unique_ptr<C_database> db = exchange("road", level);
        ASSERT_TRUE(db);
        std::ifstream expected(path("drawing.txt.expected"));
        std::vector<CLINE*> lines = of_type<CLINE>(leaves_of(*db->rootGroup()), 11);
        const C_layer_table& t = settings.layerTable();
        int layers = 0, checked = 0;
        for (std::string row; std::getline(expected, row);) {
            SCOPED_TRACE(row);
            std::istringstream r(row);
            std::string kind;
            int n = 0;
            r >> kind >> n;
            if (kind == "layer") {
                const std::size_t name = row.find(' ', 6) + 1, bar = row.rfind('|');
                EXPECT_EQ(str(t.layerName(n)), row.substr(name, bar - name));
                EXPECT_EQ(t.isShown(n) != 0, row.back() == '1');
                EXPECT_TRUE(t.isUsed(n));
                ++layers;
            } else if (kind == "line") {
                double x1, y1, x2, y2;
                r >> x1 >> y1 >> x2 >> y2;
                CLINE* found = nullptr;
                for (CLINE* l : lines)
                    if (has_line({l}, x1, y1, x2, y2)) found = l;
                ASSERT_TRUE(found);
                EXPECT_EQ(found->layer(), n);
                ++checked;
            }
        }
        EXPECT_EQ(layers, 3);
        EXPECT_EQ(checked, 2);
    }
}

// The dimensions of every kind: the linear ones (the diameter of a circle exported as a
// linear dimension among them) are dimensions again, with their texts, tolerances, measures
// and dimension lines; the angle, exported with witness lines, becomes a group of its parts.
TEST_F(Iges2drwExchange, Dimensions) {
    struct Expected {
        const char* text;
        double measure, x1, y1, lld;
        const char *upper, *lower;
    } linear[] = {
        {"40", 40, 0, 0, 10, "+0.1", "-0.2"}, {"30", 30, 60, 0, 10, "", ""},   {"50", 50, 100, 0, 8, "", ""},
        {"30", 30, 40, 0, 10, "", ""},            {"40", 40, 180, 50, 6, "", ""},
    };
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        std::unique_ptr<C_database> db = exchange("dims", level);
        ASSERT_TRUE(db);
        // The sectioned areas of the PLUS level: the converter draws no hatches.
        EXPECT_EQ(left, std::string(level) == "-plus" ? "Nicht umgesetzt: 2 Schraffierte Flaeche (230)\n" : "");
        std::vector<C_geometric*> all = leaves_of(*db->rootGroup());
        std::vector<CDIMENSION*> dims = of_type<CDIMENSION>(all, 7);
        for (const Expected& x : linear) {
            SCOPED_TRACE(x.x1);
            CDIMENSION* found = nullptr;
            for (CDIMENSION* d : dims)
                if (d->kind() == 0 && near_point(d->params().p1, x.x1, x.y1, 1e-6)) found = d;
            ASSERT_TRUE(found);
            const C_dim_params& p = found->params();
            EXPECT_EQ(str(p.text), x.text);
            EXPECT_EQ(str(p.upper), x.upper);
            EXPECT_EQ(str(p.lower), x.lower);
            EXPECT_NEAR(found->measure(0), x.measure, 1e-6);
            EXPECT_NEAR(std::fabs(p.lld), x.lld, 1e-6);
        }
        // The radius: its centre and text (the exported leader's head does not lie on the
        // circle, so its measure is not the radius).
        int radii = 0;
        for (CDIMENSION* d : dims) {
            if (d->kind() != 2) continue;
            ++radii;
            EXPECT_TRUE(near_point(d->params().p1, 260, 50, 1e-6));
            EXPECT_EQ(str(d->params().text), "10");
        }
        EXPECT_EQ(radii, 1);
        bool angleText = false;
        for (CTEXT* t : of_type<CTEXT>(all, 14)) angleText |= str(t->textData().text) == "90\n";
        EXPECT_TRUE(angleText);
        EXPECT_TRUE(has_line(of_type<CLINE>(all, 11), 300, 0, 315, 0)) << "the angle's witness line";
    }
}

} // namespace
