// tests/iges2drw/conic_test.cpp - conic arcs: ellipses, circles, degenerate and imaginary
// conics, hyperbolas and parabolas as line chains.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"
#include "tools/igeslib/iges_config_text.h"

namespace {

constexpr double pi = 3.141592653589793;

using Iges2drwConic = Iges2drwTest;

std::string conic(double a, double b, double c, double d, double e, double f, double x1, double y1, double x2, double y2) {
    char p[400];
    std::snprintf(p, sizeof p, "%.12f,%.12f,%.12f,%.12f,%.12f,%.12f,0.,%.12f,%.12f,%.12f,%.12f", a, b, c, d, e, f, x1, y1, x2,
                  y2);
    return p;
}

/// The conic's value at a point: 0 on the curve.
double conic_value(double a, double b, double c, double d, double e, double f, const C_point& p) {
    return a * p.x * p.x + b * p.x * p.y + c * p.y * p.y + d * p.x + e * p.y + f;
}

TEST_F(Iges2drwConic, Ellipses) {
    const double r = std::sqrt(0.5);
    struct Case {
        const char* name;
        double a, b, c, f;
        C_point s, e, through;   // through: a point the arc passes (halfway along it)
        double span;
    } cases[] = {
        {"quarter", 9, 0, 25, -225, {5, 0}, {0, 3}, {5 * r, 3 * r}, pi / 2},
        {"three quarters", 9, 0, 25, -225, {0, 3}, {5, 0}, {-5 * r, -3 * r}, 3 * pi / 2},
        {"circle", 1, 0, 1, -16, {4, 0}, {-4, 0}, {0, 4}, pi},
        {"turned by B", 1, 1, 1, -3, {std::sqrt(3.0), 0}, {-std::sqrt(3.0), 0}, {-1, 2}, pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.add(104, conic(c.a, c.b, c.c, 0, 0, c.f, c.s.x, c.s.y, c.e.x, c.e.y));
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CELLIPSE*> ellipses = of_type<CELLIPSE>(leaves(), 13);
        ASSERT_EQ(ellipses.size(), 1u);
        const C_ellipse_data& d = ellipses[0]->data();
        EXPECT_NEAR(std::fabs(d.span), c.span, 1e-9);
        C_point s = ellipse_point(d, d.start), e = ellipse_point(d, d.start + d.span), m = ellipse_point(d, d.start + d.span / 2);
        EXPECT_TRUE(near_point(s, c.s.x, c.s.y, 1e-9)) << s.x << " " << s.y;
        EXPECT_TRUE(near_point(e, c.e.x, c.e.y, 1e-9)) << e.x << " " << e.y;
        EXPECT_NEAR(conic_value(c.a, c.b, c.c, 0, 0, c.f, m), 0, 1e-9);
        if (std::string(c.name) != "turned by B") {
            EXPECT_TRUE(near_point(m, c.through.x, c.through.y, 1e-9));
        }
        if (c.a == c.c && c.b == 0) {
            EXPECT_NEAR(d.a, d.b, 1e-9) << "a circle keeps equal half axes";
        }
        if (c.b != 0) {
            EXPECT_NEAR(std::fabs(std::sin(2 * d.ang)), 1, 1e-9) << "the axes lie at 45 degrees";
        }
    }
}

// An ellipse away from the origin, on every side of it: its arc lies about its own centre.
TEST_F(Iges2drwConic, EllipsesAboutACentreOfTheirOwn) {
    const double r = std::sqrt(0.5);
    const C_point centres[] = {{3, -2}, {-4, 5}, {-6, -1}, {2.5, 7}};
    for (const C_point& m : centres) {
        SCOPED_TRACE(::testing::Message() << m.x << " " << m.y);
        // (x - x0)² / 25 + (y - y0)² / 9 = 1, times 225.
        const double a = 9, c = 25, d = -2 * 9 * m.x, e = -2 * 25 * m.y, f = 9 * m.x * m.x + 25 * m.y * m.y - 225;
        iges_test_file file;
        file.add(104, conic(a, 0, c, d, e, f, m.x + 5, m.y, m.x, m.y + 3));
        ASSERT_EQ(convert(file, "map:drawing_to_0=0"), 0);
        std::vector<CELLIPSE*> ellipses = of_type<CELLIPSE>(leaves(), 13);
        ASSERT_EQ(ellipses.size(), 1u);
        const C_ellipse_data& el = ellipses[0]->data();
        EXPECT_TRUE(near_point(el.cp, m.x, m.y, 1e-9)) << el.cp.x << " " << el.cp.y;
        EXPECT_NEAR(std::max(el.a, el.b), 5, 1e-9);
        EXPECT_NEAR(std::min(el.a, el.b), 3, 1e-9);
        EXPECT_NEAR(std::fabs(el.span), pi / 2, 1e-9);
        C_point s = ellipse_point(el, el.start), t = ellipse_point(el, el.start + el.span),
                h = ellipse_point(el, el.start + el.span / 2);
        EXPECT_TRUE(near_point(s, m.x + 5, m.y, 1e-9)) << s.x << " " << s.y;
        EXPECT_TRUE(near_point(t, m.x, m.y + 3, 1e-9)) << t.x << " " << t.y;
        EXPECT_TRUE(near_point(h, m.x + 5 * r, m.y + 3 * r, 1e-9)) << h.x << " " << h.y;
    }
}

// A hyperbola's arc runs along one branch: a start and an end on different branches give no
// curve, on either axis and away from the origin; the same branch gives the line chain.
TEST_F(Iges2drwConic, AHyperbolaArcStaysOnOneBranch) {
    struct Case {
        const char* name;
        double a, c, x0, y0;   // a (x - x0)² + c (y - y0)² = 1
        C_point s, t;          // relative to the centre
        bool drawn;
    } cases[] = {
        {"along x, one branch", 1, -1, 0, 0, {1, 0}, {std::sqrt(5.0), 2}, true},
        {"along x, both branches", 1, -1, 0, 0, {1, 0}, {-std::sqrt(5.0), 2}, false},
        {"along y, both branches", -1, 1, 0, 0, {0, 1}, {2, -std::sqrt(5.0)}, false},
        {"away from the origin, one branch", 1, -1, 4, -3, {-1, 0}, {-std::sqrt(5.0), -2}, true},
        {"away from the origin, both branches", 1, -1, 4, -3, {-1, 0}, {std::sqrt(5.0), -2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = -2 * c.a * c.x0, e = -2 * c.c * c.y0, f = c.a * c.x0 * c.x0 + c.c * c.y0 * c.y0 - 1;
        iges_test_file file;
        file.add(104, conic(c.a, 0, c.c, d, e, f, c.x0 + c.s.x, c.y0 + c.s.y, c.x0 + c.t.x, c.y0 + c.t.y));
        ASSERT_EQ(convert(file, "approx:conic_arc=8\nmap:drawing_to_0=0"), 0);
        std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
        ASSERT_EQ(lines.size(), c.drawn ? 8u : 0u);
        if (!c.drawn) continue;
        EXPECT_TRUE(near_point(lines.front()->startPoint(), c.x0 + c.s.x, c.y0 + c.s.y, 1e-9));
        EXPECT_TRUE(near_point(lines.back()->endPoint(), c.x0 + c.t.x, c.y0 + c.t.y, 1e-9));
        for (CLINE* l : lines) EXPECT_NEAR(conic_value(c.a, 0, c.c, d, e, f, l->endPoint()), 0, 1e-9);
    }
}

TEST_F(Iges2drwConic, UnderARotation) {
    iges_test_file f;
    double c30 = std::cos(pi / 6), s30 = std::sin(pi / 6);
    char m[200];
    std::snprintf(m, sizeof m, "%.15f,%.15f,0.,0.,%.15f,%.15f,0.,0.,0.,0.,1.,0.", c30, -s30, s30, c30);
    int turn = f.add(124, m);
    iges_test_entity e;
    e.type = 104;
    e.params = conic(9, 0, 25, 0, 0, -225, 5, 0, 0, 3);
    e.matrix = turn;
    f.add(e);
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<CELLIPSE*> ellipses = of_type<CELLIPSE>(leaves(), 13);
    ASSERT_EQ(ellipses.size(), 1u);
    const C_ellipse_data& d = ellipses[0]->data();
    // The major axis turned by 30 degrees: its end lies at 5 (cos 30°, sin 30°).
    double major = d.a >= d.b ? d.ang : d.ang + pi / 2;
    EXPECT_NEAR(std::fabs(std::sin(major - pi / 6)), 0, 1e-9);
    C_point s = ellipse_point(d, d.start);
    EXPECT_TRUE(near_point(s, 5 * c30, 5 * s30, 1e-9));
}

TEST_F(Iges2drwConic, DegenerateConicsDrawNothing) {
    struct Case {
        const char* name;
        double a, b, c, f;
    } cases[] = {{"imaginary", 1, 0, 1, 1}, {"line pair", 1, 0, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.add(104, conic(c.a, c.b, c.c, 0, 0, c.f, 1, 1, -1, 1));
        ASSERT_EQ(convert(f), 0);
        EXPECT_TRUE(leaves().empty());
        EXPECT_EQ(iges_record_at(1)->conv_state, 2);
        EXPECT_EQ(iges_statistics()[3][iges_conic_arc], 1) << "counted as unusable";
    }
}

TEST_F(Iges2drwConic, HyperbolasAndParabolasAsLines) {
    struct Case {
        const char* name;
        double a, b, c, d, e, f;
        C_point s, t;
        const char* cfg;
        std::size_t lines;
    } cases[] = {
        {"hyperbola along x", 1, 0, -1, 0, 0, -1, {1, 0}, {std::sqrt(5.0), 2}, "approx:conic_arc=8", 8},
        {"hyperbola along y", -1, 0, 1, 0, 0, -1, {0, 1}, {2, std::sqrt(5.0)}, "approx:conic_arc=2", 5},
        {"parabola", 1, 0, 0, 0, -1, 0, {-2, 4}, {3, 9}, "approx:conic_arc=500", 200},
        {"turned parabola", 1, -2, 1, -1, -1, 0, {0, 0}, {3, 1}, "approx:conic_arc=12", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.add(104, conic(c.a, c.b, c.c, c.d, c.e, c.f, c.s.x, c.s.y, c.t.x, c.t.y));
        ASSERT_EQ(convert(f, std::string(c.cfg) + "\nmap:drawing_to_0=0"), 0);
        std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
        ASSERT_EQ(lines.size(), c.lines);
        // The chain runs from the start to the end point along the curve.
        EXPECT_TRUE(near_point(lines.front()->startPoint(), c.s.x, c.s.y, 1e-9));
        EXPECT_TRUE(near_point(lines.back()->endPoint(), c.t.x, c.t.y, 1e-9));
        for (CLINE* l : lines) EXPECT_NEAR(conic_value(c.a, c.b, c.c, c.d, c.e, c.f, l->endPoint()), 0, 1e-9);
    }
}

/// Whether q lies on the arc d (within tol of its curve, its parameter inside the arc's range).
bool on_arc(const C_ellipse_data& d, const C_point& q, double tol) {
    const double co = std::cos(d.ang), si = std::sin(d.ang);
    const double dx = q.x - d.cp.x, dy = q.y - d.cp.y;
    const double u = (co * dx + si * dy) / d.a, v = (-si * dx + co * dy) / d.b;
    if (std::fabs(std::hypot(u, v) - 1) > tol) return false;
    if (std::fabs(d.span) >= 2 * pi - 1e-12) return true;
    double from = d.span >= 0 ? d.start : d.start + d.span, span = std::fabs(d.span);
    double t = std::atan2(v, u) - from;
    t = std::fmod(t, 2 * pi);
    if (t < 0) t += 2 * pi;
    return t <= span + tol || t >= 2 * pi - tol;
}

// The upper half of the off-centre ellipse (x - 5)²/64 + y²/16 = 1, placed as it stands, mirrored
// about x = 5 (onto itself, turning clockwise) and about the x axis (onto the lower half), in no
// view, in a view around all of it and in views that cut it into one and two pieces. What arrives
// must be exactly the image of the half inside the box: every point of it covered (nothing
// missing), every point drawn on it and inside the box (nothing extra or changed).
TEST_F(Iges2drwConic, ClippedArcsUnderEveryPlacement) {
    struct Placement {
        const char* name;
        const char* matrix;   // an involution: its own inverse
        double sx, tx, sy;    // x' = sx x + tx, y' = sy y
    } placements[] = {
        {"as it stands", nullptr, 1, 0, 1},
        {"mirrored about x = 5", "-1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.", -1, 10, 1},
        {"mirrored about the x axis", "1.,0.,0.,0.,0.,-1.,0.,0.,0.,0.,1.,0.", 1, 0, -1},
    };
    struct Box {
        const char* name;
        bool view;
        double left, top, right, bottom;
        int piecesUpper, piecesLower;   // pieces of the upper and of the lower half
    } boxes[] = {
        {"no view", false, 0, 0, 0, 0, 1, 1},
        {"a view around all of it", true, -10, 10, 20, -10, 1, 1},
        {"the view 0..10", true, 0, 10, 10, -10, 1, 1},
        {"a view below y = 3", true, -10, 3, 20, -10, 2, 1},
    };
    const double A = 1, C = 4, D = -10, F = -39;   // (x - 5)² + 4 y² = 64
    auto original = [](double t) { return C_point(5 + 8 * std::cos(t), 4 * std::sin(t)); };
    for (const Placement& p : placements) {
        for (const Box& b : boxes) {
            SCOPED_TRACE(std::string(p.name) + ", " + b.name);
            iges_test_file f;
            int view = 0;
            if (b.view) {
                auto plane = [&](const char* normal, double at) {
                    int k = f.add(108, std::string(normal) + std::to_string(at) + ",0,0.,0.,0.,0.");
                    f.entities.back().status = "00010000";
                    return std::to_string(k);
                };
                std::string l = plane("1.,0.,0.,", b.left), t = plane("0.,1.,0.,", b.top);
                std::string r = plane("1.,0.,0.,", b.right), u = plane("0.,1.,0.,", b.bottom);
                view = f.add(410, "1,1.0," + l + "," + t + "," + r + "," + u + ",0,0");
                f.entities.back().status = "00010000";
            }
            iges_test_entity e;
            e.type = 104;
            e.params = conic(A, 0, C, D, 0, F, 13, 0, -3, 0);
            if (p.matrix) e.matrix = f.add(124, p.matrix);
            f.add(e);
            if (view) f.add(404, "1," + std::to_string(view) + ",0.,0.,0");
            ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
            std::vector<CELLIPSE*> arcs = of_type<CELLIPSE>(leaves(), 13);
            auto inside = [&](const C_point& q, double margin) {
                return !b.view || (q.x >= b.left + margin && q.x <= b.right - margin && q.y >= b.bottom + margin &&
                                   q.y <= b.top - margin);
            };
            EXPECT_EQ(static_cast<int>(arcs.size()), p.sy > 0 ? b.piecesUpper : b.piecesLower);
            // Nothing missing: the image of every point of the half inside the box is drawn.
            int missing = 0;
            for (int k = 1; k < 400; ++k) {
                const C_point o = original(pi * k / 400);
                const C_point q(p.sx * o.x + p.tx, p.sy * o.y);
                if (!inside(q, 1e-6)) continue;
                bool covered = false;
                for (CELLIPSE* a : arcs) covered = covered || on_arc(a->data(), q, 1e-7);
                if (!covered) ++missing;
            }
            EXPECT_EQ(missing, 0);
            // Nothing extra: every drawn point maps back onto the half, inside the box.
            int extra = 0;
            for (CELLIPSE* a : arcs) {
                const C_ellipse_data& d = a->data();
                for (int k = 0; k <= 50; ++k) {
                    const C_point q = ellipse_point(d, d.start + d.span * k / 50);
                    const C_point o((q.x - p.tx) / p.sx, q.y / p.sy);
                    const bool onHalf = std::fabs(conic_value(A, 0, C, D, 0, F, o)) < 1e-6 && o.y >= -1e-7;
                    if (!onHalf || !inside(q, -1e-7)) ++extra;
                }
            }
            EXPECT_EQ(extra, 0);
        }
    }
}

// A hyperbola arc whose start and end lie on its two branches joins nothing: it is counted
// among the unusable conics and named with its directory entry, whichever way it opens.
TEST_F(Iges2drwConic, AHyperbolaArcAcrossItsBranchesIsCountedAndNamed) {
    const double r = std::sqrt(2.0);
    struct Case {
        const char* name;
        double a, c;
        C_point s, e;
    } cases[] = {
        {"opening along x", 1, -1, {r, 1}, {-r, 1}},
        {"opening along y", -1, 1, {1, r}, {1, -r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.add(110, "0.,0.,0.,1.,0.,0.");
        int d = f.add(104, conic(c.a, 0, c.c, 0, 0, -1, c.s.x, c.s.y, c.e.x, c.e.y));
        testing::internal::CaptureStdout();
        const int result = convert(f, "map:drawing_to_0=0");
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
        EXPECT_EQ(of_type<CLINE>(leaves(), 11).size(), 1u) << "only the line arrives";
        EXPECT_EQ(iges_statistics()[3][iges_conic_arc], 1) << "counted as unusable";
        EXPECT_NE(out.find(std::string(iges_msg(164)) + " " + std::to_string(d)), std::string::npos) << out;
    }
}

} // namespace
