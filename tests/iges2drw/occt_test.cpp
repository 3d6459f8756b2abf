// tests/iges2drw/occt_test.cpp - iges2drw judged by Open CASCADE: the curves of files Open
// CASCADE writes and of files built here, as Open CASCADE reads them, lie on the drawing's
// elements within 1e-6; the sample files of occt-misc convert in time and their protocol
// counts the directory's entities.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include "tests/iges2drw/occt_curves.h"

#include <chrono>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace occt_curves;

class Iges2drwOcct : public Iges2drwTest {
protected:
    void SetUp() override {
#if !defined(OCCT_CURVE_WRITER) || !defined(OCCT_SAMPLE_JUDGE)
        GTEST_SKIP() << "Open CASCADE is not installed";
#endif
        Iges2drwTest::SetUp();
        useUserFolder();
    }

    /// The user folder's configuration: the installed one with these lines in front.
    void userConfig(const std::string& lines) {
        std::ofstream(path("user/iges/iges2drw.cfg")) << lines << "\nmap:drawing_to_0=0\n" << installed("iges2drw.cfg");
    }

    /// iges2drw on the file, then both readings compared; the ends of splines within their
    /// own tolerance.
    void judge(const std::string& iges, double splineTolerance = tolerance, int samples = 9) {
        std::string drawing = path("judged.wdn");
        program_run r = run({IGES2DRW_BINARY, iges, drawing});
        ASSERT_EQ(r.status, 0) << r.err;
        program_run j = run({OCCT_SAMPLE_JUDGE, iges, std::to_string(samples)});
        ASSERT_EQ(j.status, 0) << j.out;
        std::unique_ptr<C_database> db = reload(drawing);
        expect_same_curves(occt_edges(j.out), leaves_of(*db->rootGroup()), splineTolerance);
    }
};

TEST_F(Iges2drwOcct, FilesOpenCascadeWrites) {
    for (const char* c : {"lines", "circles", "tilted", "mirrored", "mixed", "ellipses", "composite"}) {
        SCOPED_TRACE(c);
        std::string iges = path(std::string(c) + ".igs");
        program_run w = run({OCCT_CURVE_WRITER, iges, c});
        ASSERT_EQ(w.status, 0) << w.err;
        judge(iges);
    }
}

// B-splines of degrees 1 to 25, polynomial and rational, with simple and multiple knots: the
// cubic pieces lie within the configured tolerance of Open CASCADE's curve.
TEST_F(Iges2drwOcct, BSplinesWithinTheTolerance) {
    std::string iges = path("bsplines.igs");
    ASSERT_EQ(run({OCCT_CURVE_WRITER, iges, "bsplines"}).status, 0);
    for (double tol : {0.01, 0.0001}) {
        SCOPED_TRACE(tol);
        userConfig("approx:spline_126=" + std::to_string(tol));
        // The tolerance is met at the check parameters of the approximation; between them a
        // piece may lie a few per cent beyond it.
        judge(iges, tol * 1.05, 41);
    }
}

// Offset curves, which Open CASCADE writes as B-splines, built here: at a constant distance
// from a rational quarter circle and from a line, on the side the normal vector turns the
// direction to; their bases are only parts of them.
TEST_F(Iges2drwOcct, OffsetCurves) {
    iges_test_file f;
    const double w = std::sqrt(0.5);
    char b[400];
    std::snprintf(b, sizeof b, "2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,%.15f,1.,10.,0.,0.,10.,10.,0.,0.,10.,0.,0.,1.,0.,0.,1.", w);
    iges_test_entity arc;
    arc.type = 126;
    arc.params = b;
    arc.status = "00010000";
    int quarter = f.add(arc);
    iges_test_entity line;
    line.type = 110;
    line.params = "20.,0.,0.,30.,5.,0.";
    line.status = "00010000";
    int straight = f.add(line);
    struct Case {
        int base;
        double distance, t1;
    } cases[] = {{quarter, 1.5, 1}, {quarter, -2.5, 1}, {straight, 2, std::hypot(10.0, 5.0)}};
    for (const Case& c : cases) {
        std::snprintf(b, sizeof b, "%d,1,0,0,0,%.6f,0.,%.6f,0.,0.,0.,1.,0.,%.15f", c.base, c.distance, c.distance, c.t1);
        f.add(130, b);
    }
    userConfig("approx:spline_126=0.0001");
    judge(write("offsets.igs", f.text()), 0.0001 * 1.05, 41);
}

// Files built from the edge cases of the converter: lines and arcs under matrices, levels,
// colours and line fonts, groups nested in groups. (Open CASCADE does not apply a matrix that
// a matrix names, as the converter does; chains are judged by the pass tests.)
TEST_F(Iges2drwOcct, FilesBuiltHere) {
    iges_test_file f;
    int turned = f.add(124, "0.,-1.,0.,500.,1.,0.,0.,300.,0.,0.,1.,0.");
    int tilted = f.add(124, "1.,0.,0.,500.,0.,0.5,-0.866025403784439,300.,0.,0.866025403784439,0.5,0.");
    std::vector<int> group;
    for (int i = 0; i < 4; ++i) {
        iges_test_entity l;
        l.type = 110;
        l.params = std::to_string(10 * i) + ".,0.,0.," + std::to_string(10 * i + 5) + ".,8.,1.";
        l.matrix = i % 2 ? turned : 0;
        l.level = 10 + i;
        l.colour = 2 + i;
        l.lineFont = 1 + i;
        group.push_back(f.add(l));
        iges_test_entity a;
        a.type = 100;
        a.params = "2.,0.,0.," + std::to_string(3 + i) + ".,0.,0.," + std::to_string(3 + i) + ".";
        a.matrix = i < 2 ? tilted : turned;
        group.push_back(f.add(a));
    }
    for (int de : group) f.entities[static_cast<std::size_t>((de - 1) / 2)].status = "00020000";
    int inner = f.add(402, "2," + std::to_string(group[0]) + "," + std::to_string(group[1]), 7);
    f.entities.back().status = "00020000";
    std::string outer = std::to_string(group.size() - 1) + "," + std::to_string(inner);
    for (std::size_t i = 2; i < group.size(); ++i) outer += "," + std::to_string(group[i]);
    f.add(402, outer, 7);
    judge(write("built.igs", f.text()));
}

// The two sample files of occt-misc: converted in time, their protocol counting what their
// directory holds.
TEST_F(Iges2drwOcct, SampleFiles) {
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        SCOPED_TRACE(name);
        std::string iges = std::string("/usr/share/opencascade/data/iges/") + name;
        std::ifstream probe(iges);
        if (!probe) GTEST_SKIP() << "occt-misc is not installed";
        std::string drawing = path("sample.wdn");
        auto start = std::chrono::steady_clock::now();
        program_run r = run({IGES2DRW_BINARY, iges, drawing});
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Solid models: their faces are no drawing elements and are named as left behind.
        ASSERT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find("Nicht umgesetzt: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Getrimmte Flaeche (144)"), std::string::npos) << r.err;
        EXPECT_LT(seconds, 20.0);
        // The directory counted independently: every odd directory line names one entity.
        std::map<int, int> types;
        std::ifstream in(iges);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 80 || line[72] != 'D') continue;
            if (std::stoi(line.substr(73, 7)) % 2 == 1) ++types[std::stoi(line.substr(0, 8))];
        }
        std::string log = read(drawing + ".log");
        for (const auto& [type, count] : types) {
            SCOPED_TRACE(type);
            std::string label = "(" + std::to_string(type) + ")";
            std::size_t at = log.find(label);
            ASSERT_NE(at, std::string::npos) << log;
            std::istringstream row(log.substr(at + label.size()));
            int read = 0;
            row >> read;
            EXPECT_EQ(read, count);
        }
        std::unique_ptr<C_database> db = reload(drawing);
        std::remove(drawing.c_str());
        std::remove((drawing + ".log").c_str());
    }
}

} // namespace
