// tests/filecmds/translator_iges_fidelity_test.cpp - a drawing of every element kind on named,
// coloured, hidden and shown layers through the file commands' IGES road (text export and the real
// translator), read back by Open CASCADE element by element: entity kind, level and its name,
// colour and blank status, text bytes and mirror flags, geometry within 1e-6 (splines 0.01, as
// B-spline curves), the
// hatch's pattern and every dimension's measurement.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/point/coordpoint.h"
#include "elements/spline/spline.h"
#include "elements/text/text.h"
#include "tests/filecmds/file_fixture.h"
#include "tests/felsway/judges/iges_judged.h"
#include "tests/tools/drawing_builders.h"

namespace {

using namespace file_testing;
using iges_judged::Judged;

#ifndef FELSWAY_BINARY
#define FELSWAY_BINARY ""
#endif
#ifndef IGES_JUDGE
#define IGES_JUDGE ""
#endif

constexpr double pi = std::numbers::pi;

// The layers of the drawing: name, state, colour, and whether its elements are shown.
struct Layer {
    int number;
    const char* name;
    int state;
    int colour;
    bool shown;
    int igesColour;  // the standard's number of the colour: 2 red, 3 green, 4 blue
};
const Layer layers[] = {
    {4, "Kontur", layer_used | layer_editable, 3, true, 3},
    {5, "Verdeckt rot", layer_used, 1, false, 2},
    {6, "Nur Anzeige", layer_used | layer_drawable, 5, true, 4},
};

class Translator_iges_fidelity : public File_test {
protected:
    Translator_iges_fidelity() {
        if (!*FELSWAY_BINARY || !fs::exists(FELSWAY_BINARY)) {
            why_ = "the translator is not built";
            return;
        }
        if (!*IGES_JUDGE || !fs::exists(IGES_JUDGE)) {
            why_ = "Open CASCADE is not installed";
            return;
        }
        put_translator_first(folder, FELSWAY_BINARY, path_);
        settings.setOutputMode(11);
        C_layer_table& t = settings.layerTable();
        t.copyStatesTo(saved_);
        t.endShowAll();
        for (const Layer& l : layers) {
            names_.push_back(t.layerName(l.number));
            colours_.push_back(settings.layerPen(l.number));
            t.setLayerName(l.number, l.name);
            t.setState(l.number, l.state);
            settings.setLayerColour(l.number, l.colour);
        }
        why_.clear();
    }
    ~Translator_iges_fidelity() override {
        if (names_.empty()) return;
        C_layer_table& t = settings.layerTable();
        for (std::size_t i = 0; i < std::size(layers); ++i) {
            t.setLayerName(layers[i].number, names_[i].text());
            settings.setLayerColour(layers[i].number, colours_[i]);
        }
        saved_.copyStatesTo(t);
        fs::remove_all(userConfigs_);
    }

    /// The user's own export configuration at the level word.
    void configureLevel(const std::string& level) {
        fs::create_directories(userConfigs_);
        write_text(userConfigs_ / "drw2iges_neu.cfg",
                   "TR_PROT   " + folder.string() + "/\nTR_TEMP   " + folder.string() +
                       "/\nTR_MESS   norm\nTR_USER   vorh\nTR_UNIT   mm\nI_STUF    " + level +
                       "\nTRANOUT_CONTOUR ja\nTRANOUT_GRUPPEN ja\n");
    }

    /// Inserts the element on the layer in the layer's colour.
    template <class E>
    E* put(E* e, const Layer& l) {
        h.database().insert(e);
        e->setColor(static_cast<unsigned char>(l.colour));
        e->setLayer(static_cast<unsigned char>(l.number));
        return e;
    }

    std::string why_ = "not set up";
    std::optional<wendra_testing::Scoped_env> path_;
    C_layer_table saved_;
    std::vector<C_string> names_;
    std::vector<int> colours_;
    fs::path userConfigs_ = File_environment::root / "user" / "felsway";
};

TEST_F(Translator_iges_fidelity, EveryElementKindLeavesAsDrawnOnItsLayer) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    const Layer &shown = layers[0], &hidden = layers[1], &display = layers[2];
    drawing_builders::use_test_dimension_style();

    // Curves and a point: compared with the sampled entities.
    std::vector<std::pair<C_geometric*, const Layer*>> curves;
    curves.push_back({put(new CLINE(C_point(0, 0), C_point(50, 0)), shown), &shown});
    curves.push_back({put(new CARC(C_arc_data(C_point(100, 20), 15, 0.3, 2.0)), shown), &shown});
    curves.push_back({put(new CARC(C_point(150, 20), 10.0), hidden), &hidden});
    C_ellipse_data e;
    e.cp = C_point(200, 20), e.a = 20, e.b = 8, e.ang = 0.4, e.start = 0.5, e.span = 2.5;
    curves.push_back({put(new CELLIPSE(C_attributes(), e), display), &display});
    auto* spline = new C_spline;
    for (C_point q : {C_point(0, 60), C_point(20, 80), C_point(40, 60), C_point(60, 90)}) spline->curve().points.append(q);
    put(spline, shown);
    // A chain of the drawing's own interpolation: smooth, but no B-spline of one span a segment.
    auto* interpolated = new C_spline;
    for (C_point q : {C_point(100, 60), C_point(120, 85), C_point(160, 70), C_point(170, 95), C_point(220, 80)})
        interpolated->curve().appendNode(q);
    interpolated->curve().interpolate();
    put(interpolated, shown);
    const C_point pointAt(80, 60);
    put(new CCOORDPOINT(pointAt, 1), hidden);

    // Texts with the signs: the drawing's own codes and the Latin-1 characters, plain, backward
    // and upside down. (The text export names a text's font only by a font pair of the
    // configuration, so the dimension font's signs cannot be told on this road.)
    struct Text {
        const char* font;
        const char* text;
        float height, widthFactor;
        const Layer* layer;
        std::string bytes;  // what the note string holds
        int mirror;
    };
    const std::string signs = "\xB0\xB1\xD8|~}";
    std::vector<Text> texts = {
        {"std", "30\x1E \x1F" "0.1 \x1D" "20 |~}\n", 3.5f, 1.0f, &shown, "30\xB0 \xB1" "0.1 \xD8" "20 |~}", 0},
        {"std", "\xB0\xB1\xD8|~}\n", 3.5f, 1.0f, &hidden, signs, 0},
        {"std", "Mitte\n", 2.5f, 1.0f, &display, "Mitte", 0},
        {"std", "Rueck\n", 5.0f, -1.0f, &shown, "Rueck", 1},
        {"std", "Kopf\n", -5.0f, -1.0f, &shown, "Kopf", 2},
    };
    double y = 120;
    std::vector<C_point> textStarts;
    for (const Text& t : texts) {
        C_text_data d = settings.textStyle();
        d.position = C_point(10, y);
        d.height = t.height;
        d.widthFactor = t.widthFactor;
        d.font = t.font;
        d.text = t.text;
        d.countLines();
        put(new CTEXT(d), *t.layer);
        // The base line starts one line spacing above the position.
        const double up = d.lineSpacing * d.height;
        textStarts.push_back(C_point(10, y + up));
        y += 15;
    }

    // A hatch, a filled plane, dimensions of every kind and a group.
    C_hatch_params family;
    family.distance = 5;
    family.angle = pi / 4;
    family.colour = static_cast<unsigned char>(shown.colour);
    C_tslist<C_geometric> boundary;
    drawing_builders::rectangle(boundary, 200, 100, 260, 140);
    put(new CHATCH(family, boundary, 0), shown);
    boundary.clear();
    C_tslist<C_geometric> contour;
    drawing_builders::rectangle(contour, 280, 100, 310, 130);
    put(new CPLANE(contour), hidden);
    contour.clear();
    struct Dimension {
        C_dim_params params;
        int igesType;
        std::string measure;
    };
    std::vector<Dimension> dimensions;
    dimensions.push_back({drawing_builders::styled_dimension(0, 0x01, C_point(0, 200), C_point(40, 200), 10, "40"), 216, "40"});
    dimensions.push_back({drawing_builders::styled_dimension(0, 0x02, C_point(60, 200), C_point(60, 230), 10, "30"), 216, "30"});
    C_dim_params aligned = drawing_builders::styled_dimension(0, 0, C_point(100, 200), C_point(130, 240), 8, "50");
    aligned.angle = std::atan2(40.0, 30.0);
    dimensions.push_back({aligned, 216, "50"});
    put(new CARC(C_point(200, 250), 20.0), shown);
    dimensions.push_back({drawing_builders::styled_dimension(4, 0x20, C_point(180, 250), C_point(220, 250), 6, "40"), 216, "40"});
    put(new CARC(C_point(260, 250), C_point(270, 250), C_point(260, 260)), shown);
    dimensions.push_back({drawing_builders::styled_dimension(2, 0, C_point(260, 250), C_point(268, 256), 0, "10"), 222, "10"});
    C_dim_params angle = drawing_builders::styled_dimension(1, 0, C_point(320, 200), C_point(300, 220), 15, "90");
    angle.intersection = C_point(300, 200);
    dimensions.push_back({angle, 202, "90"});
    for (const Dimension& d : dimensions) put(new CDIMENSION(d.params), display);
    auto* g = new C_group;
    g->setName("Welle links");
    h.database().insert(g);
    h.database().group_hot(g);
    CLINE* inGroup[2] = {line(0, 280, 50, 280), line(50, 280, 50, 290)};
    h.database().resetHotGroup();
    g->setLayer(static_cast<unsigned char>(shown.number));
    for (CLINE* l : inGroup) l->setColor(static_cast<unsigned char>(shown.colour));

    for (const char* level : {"G1B1", "PLUS"}) {
        SCOPED_TRACE(level);
        configureLevel(level);
        const std::string name = std::string("alles_") + level;
        files->setCurrentName((folder / name).c_str());
        h.messages().answerOffered();
        ASSERT_EQ(files->execute(51, ""), 0);
        const Judged j = iges_judged::judge(IGES_JUDGE, folder / (name + ".igs"));
        ASSERT_EQ(j.status, 0) << j.out.substr(0, 2000);
        EXPECT_EQ(j.failures, 0) << j.out.substr(0, 4000);

        // Every layer a level of its name; the colour of every entity of a layer's elements.
        for (const Layer& l : layers) EXPECT_EQ(j.levelNames.count(l.number) ? j.levelNames.at(l.number) : "", l.name);
        const bool plus = std::string(level) == "PLUS";
        auto expectOn = [&](int n, const Layer& l, const std::string& what, bool coloured = true) {
            const iges_judged::De& d = j.de(n);
            EXPECT_EQ(d.level, l.number) << what;
            EXPECT_EQ(d.blank, l.shown ? 0 : 1) << what;
            // At PLUS the colours are definitions of the red, green and blue the text export
            // gives, told apart by those alone.
            if (!coloured || plus) return;
            EXPECT_EQ(d.colour, l.igesColour) << what;
        };

        for (auto [element, layer] : curves) {
            const std::string what = "element type " + std::to_string(element->getType());
            const double tolerance = element->getType() == 23 ? 0.01 : 1e-6;
            std::vector<int> found = j.samplesOn(element, tolerance);
            EXPECT_FALSE(found.empty()) << what << "\n" << j.samplesText();
            for (int n : found) expectOn(n, *layer, what);
        }
        // The splines: each one rational B-spline curve (126) of its own, on its layer, along
        // the drawn curve; the C2 chain by its own control points, the other by a finer fit.
        for (C_spline* sp : {spline, interpolated}) {
            const std::string what = "spline of " + std::to_string(sp->segmentCount()) + " segments";
            int found = 0;
            for (int n : j.samplesOn(sp, 0.01)) {
                if (j.de(n).type != 126) continue;
                ++found;
                expectOn(n, shown, what);
            }
            EXPECT_EQ(found, 1) << what << "\n" << j.samplesText();
        }
        int points = 0;
        for (const auto& s : j.samples)
            if (s.type == 116 && std::hypot(s.points[0].x - pointAt.x, s.points[0].y - pointAt.y) <= 1e-6)
                ++points, expectOn(s.entity, hidden, "point");
        EXPECT_EQ(points, 1) << j.out;

        for (std::size_t k = 0; k < texts.size(); ++k) {
            const Text& t = texts[k];
            SCOPED_TRACE(k);
            const iges_judged::Note* note = j.noteOfText(t.bytes);
            ASSERT_NE(note, nullptr) << iges_judged::hex(t.bytes) << "\n" << j.notesText();
            EXPECT_EQ(note->mirror, t.mirror);
            if (t.mirror == 0) {
                EXPECT_LE(std::hypot(note->x - textStarts[k].x, note->y - textStarts[k].y), 1e-6)
                    << note->x << " " << note->y << " against " << textStarts[k].x << " " << textStarts[k].y;
            }
            expectOn(note->entity, *t.layer, "text " + std::to_string(k));
        }

        // The dimensions measure what they show.
        for (const Dimension& d : dimensions) {
            SCOPED_TRACE(d.measure);
            const iges_judged::Measure* m = j.measureOfText(d.igesType, d.measure);
            ASSERT_NE(m, nullptr) << iges_judged::hex(d.measure) << "\n" << j.notesText();
            // A dimension's parts have the colours of the dimension style.
            expectOn(m->entity, display, "dimension " + d.measure, false);
        }

        // The hatch: at G1B1 its lines as sections of its family inside its boundary, at PLUS a
        // sectioned area of its pattern.
        const std::vector<int> hatchLines =
            iges_judged::hatch_sections(j, C_point(200, 100), C_point(260, 140), pi / 4, 5);
        EXPECT_EQ(hatchLines.size(), plus ? 0u : 1u) << j.out;
        for (int n : hatchLines) expectOn(n, shown, "hatch lines");
        if (plus) {
            ASSERT_EQ(j.areas.size(), 2u) << j.out;
            int hatched = 0;
            for (const iges_judged::Area& a : j.areas) {
                EXPECT_EQ(a.exterior, 102);
                if (a.pattern == 0) {
                    expectOn(a.entity, hidden, "plane", false);
                    continue;
                }
                ++hatched;
                expectOn(a.entity, shown, "hatch");
                EXPECT_EQ(a.pattern, 1);
                EXPECT_NEAR(a.distance, 5, 1e-6);
                EXPECT_NEAR(a.angle, pi / 4, 1e-6);
            }
            EXPECT_EQ(hatched, 1);
        }
        // The group: one 402 form 7 of the two lines on the group's layer, at PLUS with its name.
        int groups = 0;
        for (const auto& [n, refs] : j.refs) {
            const iges_judged::De& d = j.de(n);
            if (d.type != 402 || d.form != 7) continue;
            std::vector<int> lines;
            for (int m : refs)
                if (j.de(m).type == 110) lines.push_back(m);
            if (lines.size() != 2 || lines.size() + 2 < refs.size()) continue;
            const iges_judged::Sample* a = j.sampleOf(lines[0]);
            if (!a || std::hypot(a->points.front().x - 0, a->points.front().y - 280) > 1e-6) continue;
            ++groups;
            expectOn(n, shown, "group", false);
            for (int m : lines) expectOn(m, shown, "group member");
            // At G1B1 the group is named by its name property, as any reader finds a name;
            // at PLUS it holds its name as a name property among its members.
            if (!plus) {
                EXPECT_EQ(j.named.count(n) ? j.named.at(n) : "", "Welle links") << j.out;
                continue;
            }
            std::vector<std::string> named;
            for (int m : refs)
                if (j.names.count(m)) named.push_back(j.names.at(m));
            EXPECT_EQ(named, std::vector<std::string>{"Welle links"}) << j.out;
        }
        EXPECT_EQ(groups, 1) << j.out;
    }
}

// Every line leaves with the IGES font of its line type: solid 1, dashed 2, dash-dot 4, dash-dot-dot
// 3; the freehand break line, which IGES has no font for, solid.
TEST_F(Translator_iges_fidelity, LinesLeaveWithTheFontOfTheirLineType) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    const struct {
        unsigned char lineType;
        int font;
    } rows[] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}, {61, 3}};
    std::vector<CLINE*> lines;
    double y = 0;
    for (const auto& r : rows) {
        CLINE* l = put(new CLINE(C_point(0, y), C_point(50, y)), layers[0]);
        l->setLineType(r.lineType);
        lines.push_back(l);
        y += 10;
    }
    for (const char* level : {"G1B1", "PLUS"}) {
        SCOPED_TRACE(level);
        configureLevel(level);
        const std::string name = std::string("linien_") + level;
        files->setCurrentName((folder / name).c_str());
        h.messages().answerOffered();
        ASSERT_EQ(files->execute(51, ""), 0);
        const Judged j = iges_judged::judge(IGES_JUDGE, folder / (name + ".igs"));
        ASSERT_EQ(j.status, 0) << j.out.substr(0, 2000);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::vector<int> found = j.samplesOn(lines[k], 1e-6);
            ASSERT_EQ(found.size(), 1u) << "line type " << int(rows[k].lineType) << "\n" << j.samplesText();
            EXPECT_EQ(j.de(found[0]).lineFont, rows[k].font) << "line type " << int(rows[k].lineType);
        }
    }
}

} // namespace
