// tests/drw2iges/roundtrip_test.cpp - the IGES file of a drawing read back: iges2drw makes a drawing
// whose elements are the source's (curves within 1e-6, texts, dimension values, layers and
// colours), and the translator felsway reads the file too.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/drw2iges/drw2iges_testing.h"

#include "tests/iges2drw/occt_curves.h"

#include <algorithm>

#include "core/layer_table.h"
#include "tests/felsway/iges_testing.h"

using namespace drw2iges_testing;

namespace {

std::string str(const C_string& s) { return s.text() ? s.text() : ""; }

class Drw2igesRoundTrip : public Drw2igesTest {
protected:
    void SetUp() override {
#ifndef IGES2DRW_BINARY
        GTEST_SKIP() << "iges2drw is not built";
#endif
        Drw2igesTest::SetUp();
        useUserFolder();
        std::ofstream(path("user/iges/drw2iges.cfg")) << installed("drw2iges.cfg");
    }

    /// The test's drawing through drw2iges and back through iges2drw.
    std::unique_ptr<C_database> roundTrip() {
#ifdef IGES2DRW_BINARY
        std::string in = save(), iges = path("trip.igs"), back = path("back.wdn");
        program_run e = run({DRW2IGES_BINARY, in, iges});
        EXPECT_EQ(e.status, 0) << e.err;
        program_run i = run({IGES2DRW_BINARY, iges, back});
        EXPECT_EQ(i.status, 0) << i.out << i.err;
        auto result = std::make_unique<C_database>();
        wendra::Result<int> r = read_drawing_file(back.c_str(), *result, nullptr);
        EXPECT_TRUE(r.ok());
        return result;
#else
        return nullptr;
#endif
    }
};

/// The curve of the result that runs along the source's curve: its points at nine parameters
/// lie on it, and their ends are its ends.
C_geometric* same_curve(C_geometric* source, const std::vector<C_geometric*>& result) {
    occt_curves::curve s = occt_curves::curve_of(source);
    for (C_geometric* r : result) {
        if (r->getType() != source->getType()) continue;
        occt_curves::curve c = occt_curves::curve_of(r);
        bool on = true;
        for (int i = 0; i <= 8 && on; ++i) on = occt_curves::distance_to(c, s.at(s.t0 + (s.t1 - s.t0) * i / 8)) <= 1e-6;
        if (!on) continue;
        C_point a = s.at(s.t0), b = s.at(s.t1), p = c.at(c.t0), q = c.at(c.t1);
        auto near = [](const C_point& u, const C_point& v) { return u.distance(v) <= 1e-6; };
        if ((near(a, p) && near(b, q)) || (near(a, q) && near(b, p))) return r;
    }
    return nullptr;
}

TEST_F(Drw2igesRoundTrip, CurvesComeBackOnTheirLayersAndColours) {
    curves(*db);
    db->insert(new CLINE(C_point(5, 5), C_point(50, 40), attributes(4, 3, 7, 9)));
    std::vector<C_geometric*> source = leaves_of(*db->rootGroup());
    std::unique_ptr<C_database> back = roundTrip();
    ASSERT_TRUE(back);
    std::vector<C_geometric*> result = leaves_of(*back->rootGroup());
    EXPECT_EQ(result.size(), source.size());
    for (C_geometric* s : source) {
        SCOPED_TRACE(static_cast<int>(s->getType()));
        C_geometric* r = same_curve(s, result);
        ASSERT_TRUE(r) << "no element runs along it";
        auto* se = static_cast<C_element*>(s);
        auto* re = static_cast<C_element*>(r);
        EXPECT_EQ(re->colour(), se->colour());
        // IGES has no font for the freehand line (3): it leaves as the phantom font, which
        // comes back as the drawing's phantom, the dash-dot-dot line (61).
        EXPECT_EQ(re->lineType(), se->lineType() == 3 ? 61 : se->lineType());
        EXPECT_EQ(re->pen(), se->pen());
        // The layer number comes back as the level's layer.
        EXPECT_EQ(re->layer(), se->layer());
    }
}

TEST_F(Drw2igesRoundTrip, TextsAndDimensions) {
    dimensions(*db);
    C_text_data t;
    t.text = "Zwei\nZeilen\n";
    t.font = "DIN1";
    t.height = 5;
    t.position = C_point(100, 200);
    t.angle = 0.5;
    t.countLines();
    db->insert(new CTEXT(C_attributes(), t));
    std::unique_ptr<C_database> back = roundTrip();
    ASSERT_TRUE(back);
    std::vector<C_geometric*> result = leaves_of(*back->rootGroup());
    // The text: one text of its two lines, in its place.
    std::vector<CTEXT*> texts = of_type<CTEXT>(result, 14);
    int found = 0;
    for (CTEXT* x : texts) {
        const C_text_data& d = x->textData();
        if (str(d.text).find("Zwei") == std::string::npos && str(d.text).find("Zeilen") == std::string::npos) continue;
        ++found;
        EXPECT_EQ(str(d.text), "Zwei\nZeilen\n");
        EXPECT_EQ(d.lines, 2);
        EXPECT_NEAR(d.height, 5, 1e-6);
        EXPECT_NEAR(d.angle, 0.5, 1e-9);
        EXPECT_EQ(str(d.font), "DIN1");
        EXPECT_TRUE(near_point(d.position, 100, 200, 1e-5)) << d.position.x << " " << d.position.y;
    }
    EXPECT_EQ(found, 1);
    // The linear dimensions, the diameter written as one of them, and the radius: the same
    // measured points, values, dimension lines and texts.
    struct Expected {
        int kind;
        C_point p1;
        double measure, lld;
        const char *text, *upper, *lower;
    } expected[] = {
        {0, {0, 0}, 40, 10, "40", "+0.1", "-0.2"},
        {0, {60, 0}, 30, 10, "30", "", ""},
        {0, {100, 0}, 50, 8, "50", "", ""},
        {0, {180, 50}, 40, 6, "40", "", ""},   // written as a linear dimension, with its text
        {2, {260, 50}, 10, 0, "10", "", ""},
    };
    std::vector<CDIMENSION*> dims = of_type<CDIMENSION>(result, 7);
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.p1.x);
        CDIMENSION* d = nullptr;
        for (CDIMENSION* c : dims)
            if (c->kind() == x.kind && near_point(c->params().p1, x.p1.x, x.p1.y, 1e-6)) d = c;
        ASSERT_TRUE(d);
        EXPECT_NEAR(d->measure(0), x.measure, 1e-6);
        if (x.kind == 0) {
            EXPECT_NEAR(std::fabs(d->params().lld), x.lld, 1e-6);
        }
        EXPECT_EQ(str(d->params().text), x.text);
        EXPECT_EQ(str(d->params().upper), x.upper);
        EXPECT_EQ(str(d->params().lower), x.lower);
    }
}

// Named layers, two of them hidden, a line on each: iges2drw and the translator give each layer
// the name its level function carries and its state, and draw its line on it.
TEST_F(Drw2igesRoundTrip, LayersComeBackWithTheirNamesAndStates) {
    const struct {
        int number;
        const char* name;
        bool shown;
        const char* back;  // the name as the level function carries it
        double y;
    } layers[] = {{1, "Tavolo 1", true, "Tavolo 1", 10}, {2, "Kontur", false, "Kontur", 30},
                  {3, "", true, "layer3", 50},           {7, "Achsen mitte", false, "Achsen mitte", 70},
                  {12, "Tr\xe4ger", true, "Tr\xe4ger", 90}};
    C_layer_table& t = settings.layerTable();
    t.resetAll();
    t.clearNames();
    for (const auto& l : layers) {
        t.setState(l.number, layer_used | (l.shown ? layer_editable : 0));
        t.setLayerName(l.number, l.name);
        db->insert(new CLINE(C_point(0, l.y), C_point(100, l.y), attributes(1, 0, 1, l.number)));
    }
    std::string in = save(), iges = path("trip.igs"), back = path("back.wdn");
    ASSERT_EQ(run({DRW2IGES_BINARY, in, iges}).status, 0);
    t.resetAll();
    t.clearNames();
#ifdef IGES2DRW_BINARY
    program_run i = run({IGES2DRW_BINARY, iges, back});
    ASSERT_EQ(i.status, 0) << i.out << i.err;
    C_database result;
    ASSERT_TRUE(read_drawing_file(back.c_str(), result, nullptr).ok());
    std::vector<CLINE*> lines = of_type<CLINE>(leaves_of(*result.rootGroup()), 11);
    for (const auto& l : layers) {
        SCOPED_TRACE(l.number);
        EXPECT_EQ(str(t.layerName(l.number)), l.back);
        EXPECT_EQ(t.isShown(l.number) != 0, l.shown);
        int on = 0;
        for (CLINE* line : lines)
            if (near_point(line->startPoint(), 0, l.y, 1e-6) || near_point(line->endPoint(), 0, l.y, 1e-6))
                on += line->layer() == l.number;
        EXPECT_EQ(on, 1);
    }
    t.resetAll();
    t.clearNames();
#endif
#ifdef FELSWAY_BINARY
    std::string script = path("trip.aql");
    std::string config = write("felsway.cfg", "TR_PROT " + dir + "/\nTR_TEMP " + dir + "/\nTR_LANG english\nTR_LAYR orig\n");
    for (const char* level : {"-plus", "-g1b1"}) {
        SCOPED_TRACE(level);
        program_run r = run({FELSWAY_BINARY, "-iges2drw", level, iges, script, config});
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string text = read(script);
        iges_testing::Script s(text);
        for (const auto& l : layers) {
            SCOPED_TRACE(l.number);
            // The script writes a character past ASCII as "@" and its code.
            std::string name;
            for (unsigned char c : std::string(l.back)) name += c < 0x80 ? std::string(1, static_cast<char>(c)) : "@" + std::to_string(c);
            EXPECT_NE(std::find(s.layers.begin(), s.layers.end(), name), s.layers.end()) << text;
            auto state = s.layerOn.find(name);
            EXPECT_EQ(state == s.layerOn.end(), l.shown) << text;
            if (state != s.layerOn.end()) {
                EXPECT_FALSE(state->second);
            }
            int on = 0;
            for (const iges_testing::Element* e : s.ofKind("line"))
                if (iges_testing::nearPoint(e->points[0], 0, l.y) || iges_testing::nearPoint(e->points[1], 0, l.y))
                    on += e->layer == name && e->blank == 0;
            EXPECT_EQ(on, 1) << text;
        }
    }
#endif
}

TEST_F(Drw2igesRoundTrip, TheTranslatorReadsTheFile) {
#ifndef FELSWAY_BINARY
    GTEST_SKIP() << "the translator is not built";
#else
    curves(*db);
    dimensions(*db);
    std::string in = save(), iges = path("trip.igs"), script = path("trip.aql");
    ASSERT_EQ(run({DRW2IGES_BINARY, in, iges}).status, 0);
    std::string config = write("felsway.cfg", "TR_PROT " + dir + "/\nTR_TEMP " + dir + "/\nTR_LANG english\n");
    for (const char* level : {"-plus", "-g1b1"}) {
        SCOPED_TRACE(level);
        program_run r = run({FELSWAY_BINARY, "-iges2drw", level, iges, script, config});
        EXPECT_EQ(r.status, 0) << r.out;
        std::string text = read(script);
        auto count = [&](const char* word) {
            int n = 0;
            for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
            return n;
        };
        EXPECT_GE(count("ZVCreateLine("), 1);
        EXPECT_GE(count("ZVCreateArc("), 1);
        EXPECT_GE(count("ZVCreateCircle("), 1);
        EXPECT_GE(count("ZVCreateEllipse"), 2);
        EXPECT_GE(count("ZVCreateSpline("), 1);
        EXPECT_NE(r.out.find("End of translation: 0 errors"), std::string::npos) << r.out;
    }
#endif
}

} // namespace
