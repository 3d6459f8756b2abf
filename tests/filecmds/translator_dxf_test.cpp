// tests/filecmds/translator_dxf_test.cpp - exchange format 10 with the real translator and its kit:
// a drawing saved through the file commands is a DXF file of the configured release that ezdxf
// reads and audits clean, with the drawing's curves and texts, and opened again it is the same
// drawing; ezdxf's files of every release open with the elements ezdxf reads from them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <map>
#include <numbers>

#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/text/text.h"
#include "tests/filecmds/file_fixture.h"
#include "tests/tools/drawing_builders.h"

namespace {

using namespace file_testing;

#ifndef FELSWAY_BINARY
#define FELSWAY_BINARY ""
#endif

const char* const python = "/usr/bin/python3";
const std::string judges = WENDRA_SOURCE_DIR "/tests/felsway/judges/";

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

class Translator_dxf : public File_test {
protected:
    Translator_dxf() {
        if (!*FELSWAY_BINARY || !fs::exists(FELSWAY_BINARY)) {
            why_ = "the translator is not built";
            return;
        }
        int code = 0;
        const std::string probe = command_output(std::string(python) + " -c 'import ezdxf' 2>&1", &code);
        if (code != 0) {
            why_ = "no ezdxf: " + probe;
            return;
        }
        put_translator_first(folder, FELSWAY_BINARY, path_);
        settings.setOutputMode(10);
        why_.clear();
    }
    ~Translator_dxf() override { fs::remove_all(userConfigs_); }

    /// The user's own export configuration with the given release.
    void configureRelease(const std::string& release) {
        fs::create_directories(userConfigs_);
        write_text(userConfigs_ / "drw2dxf_neu.cfg",
                   "TR_PROT   " + folder.string() + "/\nTR_TEMP   " + folder.string() +
                       "/\nTR_MESS   norm\nTR_USER   vorh\nI_STUF    G1B1\nTRANOUT_CONTOUR ja\nTRANOUT_GRUPPEN ja\n"
                       "TRAN_ACAD " + release + "\n");
    }

    /// The drawing's elements by kind and geometry, in a form that does not depend on their order.
    std::vector<std::string> shapes() {
        std::vector<std::string> out;
        C_leaf_iter it(*h.database().rootGroup());
        while (C_geometric* e = it.next()) {
            char t[300];
            if (auto* l = dynamic_cast<CLINE*>(e)) {
                C_point a = l->startPoint(), b = l->endPoint();
                if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
                std::snprintf(t, sizeof t, "line %.6f %.6f %.6f %.6f", a.x + 0.0, a.y + 0.0, b.x + 0.0, b.y + 0.0);
            } else if (auto* c = dynamic_cast<CARC*>(e)) {
                const C_arc_data& d = c->arcData();
                std::snprintf(t, sizeof t, "arc %.6f %.6f r %.6f span %.6f", d.cp.x + 0.0, d.cp.y + 0.0, d.rad,
                              std::min(std::fabs(d.span), 2 * std::numbers::pi));
            } else if (auto* x = dynamic_cast<CTEXT*>(e)) {
                std::snprintf(t, sizeof t, "text %s", x->textData().text.text());
            } else {
                std::snprintf(t, sizeof t, "type %d", e->getType());
            }
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string why_ = "not set up";
    fs::path userConfigs_ = File_environment::root / "user" / "felsway";
    std::optional<wendra_testing::Scoped_env> path_;
};

TEST_F(Translator_dxf, SavedInTheConfiguredReleaseJudgedByEzdxfAndOpenedAgain) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    // The lower left corner lies on the origin, where opening a file puts it.
    line(25, 0, 125, 0);
    line(125, 0, 125, 50);
    line(25, 50, 125, 50);
    h.database().insert(new CARC(C_point(75, 25), 10.0));
    // From (25, 50) through (0, 25) to (25, 0): a half circle left of the frame.
    h.database().insert(new CARC(C_arc_data(C_point(25, 25), 25.0, std::numbers::pi / 2, std::numbers::pi)));
    C_text_data style = settings.textStyle();
    style.position = C_point(10, 10);
    style.text = "Schnitt A-A";
    style.countLines();
    h.database().insert(new CTEXT(style));
    const std::vector<std::string> source = shapes();

    const struct {
        const char* release;
        const char* version;
    } rows[] = {{"12", "AC1009"}, {"14", "AC1015"}, {"2000", "AC1015"}, {"2004", "AC1018"}, {"2010", "AC1024"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.release);
        configureRelease(row.release);
        const fs::path dxf = folder / ("teil_" + std::string(row.release) + ".dxf");
        files->setCurrentName((folder / ("teil_" + std::string(row.release))).c_str());
        h.messages().answerOffered();
        ASSERT_EQ(files->execute(51, ""), 0);
        ASSERT_TRUE(fs::exists(dxf));

        int code = 0;
        const std::string judged = command_output(std::string(python) + " '" + judges + "dxf_entities.py' '" +
                                                  dxf.string() + "' 2>&1",
                                              &code);
        ASSERT_EQ(code, 0) << judged;
        EXPECT_NE(judged.find(std::string("version ") + row.version + "\n"), std::string::npos) << judged;
        EXPECT_NE(judged.find("audit 0 0\n"), std::string::npos) << judged;
        // The drawing's curves and its text, nothing else drawn.
        int lines = 0, circles = 0, arcs = 0, texts = 0, others = 0;
        bool left = false, ring = false, texted = false;
        std::istringstream in(judged);
        for (std::string item; std::getline(in, item);) {
            std::istringstream w(item);
            std::string kind;
            w >> kind;
            double v[5] = {};
            if (kind == "line") {
                ++lines;
            } else if (kind == "circle") {
                ++circles;
                w >> v[0] >> v[1] >> v[2];
                ring = near(v[0], 75) && near(v[1], 25) && near(v[2], 10);
            } else if (kind == "arc") {
                ++arcs;
                w >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
                left = near(v[0], 25) && near(v[1], 25) && near(v[2], 25) && near(v[3], 90) && near(v[4], 270);
            } else if (kind == "text") {
                ++texts;
                texted = item == "text Schnitt A-A";
            } else if (kind == "other") {
                ++others;
            }
        }
        EXPECT_EQ(lines, 3) << judged;
        EXPECT_EQ(circles, 1) << judged;
        EXPECT_EQ(arcs, 1) << judged;
        EXPECT_EQ(texts, 1) << judged;
        EXPECT_EQ(others, 0) << judged;
        EXPECT_TRUE(left && ring && texted) << judged;

        // Opened again through the same exchange format: the drawing it came from.
        const auto kept = h.database().rootGroup()->memberCount();
        dispatcher.call(43, 0, "");
        ASSERT_EQ(elementCount(), 0);
        files->setCurrentName(dxf.c_str());
        ASSERT_EQ(files->execute(52, ""), 0);
        EXPECT_EQ(shapes(), source);
        EXPECT_EQ(h.database().rootGroup()->memberCount(), kept);
    }
}

// With the shipped import configuration a dimension opens as a dimension with its text, not as a
// group of its lines, arrows and text.
TEST_F(Translator_dxf, DimensionsOpenAsDimensions) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    drawing_builders::use_test_dimension_style();
    line(0, 0, 40, 0);
    h.database().insert(new CDIMENSION(drawing_builders::styled_dimension(0, 0x01, C_point(0, 0), C_point(40, 0), 10, "40")));
    h.database().insert(new CARC(C_point(100, 0), 20.0));
    h.database().insert(new CDIMENSION(drawing_builders::styled_dimension(4, 0x20, C_point(80, 0), C_point(120, 0), 6, "40")));
    for (const char* release : {"2000", "2018"}) {
        SCOPED_TRACE(release);
        configureRelease(release);
        const fs::path dxf = folder / ("masse_" + std::string(release) + ".dxf");
        files->setCurrentName((folder / ("masse_" + std::string(release))).c_str());
        h.messages().answerOffered();
        ASSERT_EQ(files->execute(51, ""), 0);
        ASSERT_TRUE(fs::exists(dxf));
        dispatcher.call(43, 0, "");
        files->setCurrentName(dxf.c_str());
        ASSERT_EQ(files->execute(52, ""), 0);
        int dimensions = 0, groups = 0;
        C_leaf_iter it(*h.database().rootGroup());
        while (C_geometric* e = it.next()) dimensions += dynamic_cast<CDIMENSION*>(e) != nullptr;
        C_member_iter top(*h.database().rootGroup());
        while (C_geometric* e = top.next()) groups += e->getType() == 15;
        EXPECT_EQ(dimensions, 2);
        EXPECT_EQ(groups, 0);
    }
}

// The layers of a drawing reach the DXF file with their colours and states from the drawing's own
// layer table, through the text export the translator reads: release 12 with its names upper-cased,
// release 2000 with them as drawn; a hidden layer is off.
TEST_F(Translator_dxf, LayersLeaveWithTheirColoursAndStates) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    C_layer_table& t = settings.layerTable();
    C_layer_table saved;
    t.copyStatesTo(saved);
    const struct {
        int layer;
        const char* name;
        int state, colour;
        const char* r12;
        const char* r2000;
        int on;
    } layers[] = {
        {4, "Kontur", layer_used | layer_editable, 3, "KONTUR", "Kontur", 1},
        {5, "Verdeckt rot", layer_used, 1, "VERDECKT_ROT", "Verdeckt rot", 0},
        {6, "Nur Anzeige", layer_used | layer_drawable, 5, "NUR_ANZEIGE", "Nur Anzeige", 1},
    };
    std::vector<C_string> names;
    std::vector<int> colours;
    t.endShowAll();
    for (const auto& l : layers) {
        names.push_back(t.layerName(l.layer));
        colours.push_back(settings.layerPen(l.layer));
        t.setLayerName(l.layer, l.name);
        t.setState(l.layer, l.state);
        settings.setLayerColour(l.layer, l.colour);
        line(0, 10 * l.layer, 50, 10 * l.layer)->setLayer(static_cast<unsigned char>(l.layer));
    }
    for (const char* release : {"12", "2000"}) {
        SCOPED_TRACE(release);
        configureRelease(release);
        const fs::path dxf = folder / ("ebenen_" + std::string(release) + ".dxf");
        files->setCurrentName((folder / ("ebenen_" + std::string(release))).c_str());
        h.messages().answerOffered();
        ASSERT_EQ(files->execute(51, ""), 0);
        int code = 0;
        const std::string judged = command_output(
            std::string(python) +
                " -c 'import sys, ezdxf\nfor l in ezdxf.readfile(sys.argv[1]).layers: "
                "print(\"layer|%s|%d|%d\" % (l.dxf.name, l.color, l.is_on()))' '" +
                dxf.string() + "' 2>&1",
            &code);
        ASSERT_EQ(code, 0) << judged;
        for (const auto& l : layers) {
            const std::string name = std::string(release) == "12" ? l.r12 : l.r2000;
            EXPECT_NE(judged.find("layer|" + name + "|" + std::to_string(l.colour) + "|" + std::to_string(l.on) + "\n"),
                      std::string::npos)
                << name << "\n" << judged;
        }
    }
    for (std::size_t i = 0; i < std::size(layers); ++i) {
        t.setLayerName(layers[i].layer, names[i].text());
        settings.setLayerColour(layers[i].layer, colours[i]);
    }
    saved.copyStatesTo(t);
}

// A drawing's line types reach the DXF file as line types of their patterns (the freehand break
// line solid) and come back as they were drawn when the file is opened again.
TEST_F(Translator_dxf, LinesLeaveAndComeBackWithTheirLineTypes) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    const struct {
        unsigned char lineType;
        const char* name;
        unsigned char back;
    } rows[] = {{0, "CONTINUOUS", 0}, {1, "DASHED", 1}, {2, "DASHDOT", 2}, {3, "CONTINUOUS", 0}, {61, "DIVIDE", 61}};
    double y = 0;
    for (const auto& r : rows) {
        line(0, y, 50, y)->setLineType(r.lineType);
        y += 10;
    }
    for (const char* release : {"12", "2000", "2018"}) {
        SCOPED_TRACE(release);
        configureRelease(release);
        const fs::path dxf = folder / ("linien_" + std::string(release) + ".dxf");
        files->setCurrentName((folder / ("linien_" + std::string(release))).c_str());
        h.messages().answerOffered();
        ASSERT_EQ(files->execute(51, ""), 0);
        int code = 0;
        const std::string judged = command_output(
            std::string(python) +
                " -c 'import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\nfor e in d.modelspace().query(\"LINE\"):\n"
                "    t = e.dxf.linetype\n    t = d.layers.get(e.dxf.layer).dxf.linetype if t.upper() == \"BYLAYER\" else t\n"
                "    print(\"line|%g|%s\" % (e.dxf.start.y, t.upper()))' '" +
                dxf.string() + "' 2>&1",
            &code);
        ASSERT_EQ(code, 0) << judged;
        y = 0;
        for (const auto& r : rows) {
            char item[64];
            std::snprintf(item, sizeof item, "line|%g|%s\n", y, r.name);
            EXPECT_NE(judged.find(item), std::string::npos) << item << judged;
            y += 10;
        }

        // Opened again: every line with its line type.
        dispatcher.call(43, 0, "");
        ASSERT_EQ(elementCount(), 0);
        files->setCurrentName(dxf.c_str());
        ASSERT_EQ(files->execute(52, ""), 0);
        std::map<long, int> types;
        C_leaf_iter it(*h.database().rootGroup());
        while (C_geometric* e = it.next())
            if (auto* l = dynamic_cast<CLINE*>(e)) types[std::lround(l->startPoint().y)] = l->lineType();
        y = 0;
        for (const auto& r : rows) {
            EXPECT_EQ(types.count(std::lround(y)) ? types[std::lround(y)] : -1, r.back) << "line type " << int(r.lineType);
            y += 10;
        }
        dispatcher.call(43, 0, "");
        y = 0;
        for (const auto& r : rows) {
            line(0, y, 50, y)->setLineType(r.lineType);
            y += 10;
        }
    }
}

/// One item of make_kit_dxf.py's expectation that the drawing shows as a line, an arc, a circle or a
/// text, or the window of a viewport onto model space.
struct Expected {
    std::string kind, line;
    std::vector<double> v;
    std::string text;
    bool paper = false;  // drawn in paper space
};

std::vector<Expected> expected_items(const fs::path& file) {
    std::vector<Expected> out;
    std::istringstream in(read_text(file));
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        Expected e;
        e.line = line;
        // -dxf2drw -plus dissolves block references.
        for (w >> e.kind; e.kind == "insert" || e.kind == "paper"; w >> e.kind)
            if (e.kind == "paper") e.paper = true;
        const int reals = e.kind == "line" || e.kind == "edgeline" ? 4
                          : e.kind == "arc"    ? 6
                          : e.kind == "circle" ? 3
                          : e.kind == "text"   ? 3
                          : e.kind == "view"   ? 3
                                               : -1;
        if (reals < 0) continue;
        std::string word;
        if (e.kind == "text") w >> word;
        for (int i = 0; i < reals; ++i) {
            double d = 0;
            w >> d;
            e.v.push_back(d);
        }
        if (e.kind == "text") {
            w.get();
            std::getline(w, e.text);
            // The lines of a text, each ended.
            for (char& c : e.text)
                if (c == '|') c = '\n';
            if (e.text.empty() || e.text.back() != '\n') e.text += '\n';
        }
        out.push_back(e);
    }
    return out;
}

/// Where the drawing shows a point of the file: s * P + (dx, dy).
struct Placement {
    double s = 1, dx = 0, dy = 0;
    C_point at(double x, double y) const { return C_point(s * x + dx, s * y + dy); }
};

bool near(const C_point& p, const C_point& q) { return near(p.x, q.x) && near(p.y, q.y); }

/// True when the element shows the item where the placement puts it.
bool shows(C_geometric* g, const Expected& it, const Placement& at) {
    const std::vector<double>& v = it.v;
    if (it.kind == "line") {
        auto* l = dynamic_cast<CLINE*>(g);
        if (!l) return false;
        const C_point a = l->startPoint(), b = l->endPoint();
        return (near(a, at.at(v[0], v[1])) && near(b, at.at(v[2], v[3]))) ||
               (near(b, at.at(v[0], v[1])) && near(a, at.at(v[2], v[3])));
    }
    if (it.kind == "text") {
        auto* t = dynamic_cast<CTEXT*>(g);
        return t && t->textData().text.str() == it.text;
    }
    auto* c = dynamic_cast<CARC*>(g);
    if (!c) return false;
    const C_arc_data& d = c->arcData();
    const bool full = std::fabs(d.span) >= 2 * std::numbers::pi - 1e-9;
    if (it.kind == "circle") return full && near(d.cp, at.at(v[0], v[1])) && near(d.rad, at.s * v[2]);
    if (full || !near(d.cp, at.at(v[0], v[1])) || !near(d.rad, at.s * std::hypot(v[2] - v[0], v[3] - v[1])))
        return false;
    const C_point a(d.cp.x + d.rad * std::cos(d.start), d.cp.y + d.rad * std::sin(d.start));
    const C_point b(d.cp.x + d.rad * std::cos(d.start + d.span), d.cp.y + d.rad * std::sin(d.start + d.span));
    // Counter-clockwise from the expected start to the expected end, whichever way the drawing turns.
    return d.span > 0 ? near(a, at.at(v[2], v[3])) && near(b, at.at(v[4], v[5]))
                      : near(b, at.at(v[2], v[3])) && near(a, at.at(v[4], v[5]));
}

class Translator_dxf_open : public Translator_dxf, public ::testing::WithParamInterface<bool> {};

// With the shipped configuration the level word PLUS turns views on: the sheet shows model space
// through the viewport's window (at its scale) beside the paper-space entities. With views turned
// off model space comes as it lies.
TEST_P(Translator_dxf_open, EzdxfFilesOfEveryReleaseOpenWithWhatEzdxfReads) {
    if (!why_.empty()) GTEST_SKIP() << why_;
    const bool views = GetParam();
    if (!views) {
        fs::create_directories(userConfigs_);
        write_text(userConfigs_ / "dxf2drw_neu.cfg", "TR_PROT   " + folder.string() + "/\nTR_TEMP   " +
                                                         folder.string() + "/\nTR_USER   aufl\nTR_VIEW   nein\n");
    }
    int code = 0;
    const std::string made =
        command_output(std::string(python) + " '" + judges + "make_kit_dxf.py' '" + folder.string() + "' 2>&1", &code);
    ASSERT_EQ(code, 0) << made;
    for (const char* release : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"}) {
        SCOPED_TRACE(release);
        const fs::path base = folder / (std::string("kit_") + release);
        dispatcher.call(43, 0, "");
        files->setCurrentName((base.string() + ".dxf").c_str());
        ASSERT_EQ(files->execute(52, ""), 0);
        // The leaves, and the boundary a hatch or a filled plane holds.
        std::vector<C_geometric*> elements;
        C_leaf_iter it(*h.database().rootGroup());
        while (C_geometric* e = it.next()) {
            elements.push_back(e);
            if (e->getType() == 18 || e->getType() == 27) {
                C_leaf_iter in(*static_cast<C_group*>(e));
                while (C_geometric* b = in.next()) elements.push_back(b);
            }
        }
        ASSERT_FALSE(elements.empty());

        const std::vector<Expected> items = expected_items(base.string() + ".expect");
        ASSERT_FALSE(items.empty());
        Placement model, paper;
        for (const Expected& e : items)
            if (e.kind == "view" && views) model = {e.v[0], e.v[1], e.v[2]};
        // Opening a file into an empty drawing moves it onto the drawing's origin: the move is
        // that of the first line, (1, 2) to (5, 7), the only one of its direction and length.
        const Expected& first = items[0];
        ASSERT_TRUE(first.kind == "line" && !first.paper) << first.line;
        int candidates = 0;
        double mx = 0, my = 0;
        for (C_geometric* e : elements)
            if (auto* l = dynamic_cast<CLINE*>(e)) {
                const C_point a = l->startPoint(), b = l->endPoint();
                if (near(b.x - a.x, model.s * (first.v[2] - first.v[0])) &&
                    near(b.y - a.y, model.s * (first.v[3] - first.v[1]))) {
                    mx = a.x - model.at(first.v[0], first.v[1]).x;
                    my = a.y - model.at(first.v[0], first.v[1]).y;
                    ++candidates;
                }
            }
        ASSERT_EQ(candidates, 1) << dumpDrawing();
        model.dx += mx;
        model.dy += my;
        paper = {1, mx, my};

        std::vector<bool> used(elements.size(), false);
        std::string missing;
        for (const Expected& item : items) {
            if (item.kind == "view") continue;
            if (item.kind == "edgeline") {
                // A hatch's spline edge: the lines made of it meet both ends of each chord.
                const Placement& at = item.paper ? paper : model;
                auto meets = [&](const C_point& p) {
                    for (C_geometric* e : elements)
                        if (auto* l = dynamic_cast<CLINE*>(e); l && (near(l->startPoint(), p) || near(l->endPoint(), p)))
                            return true;
                    return false;
                };
                if (!meets(at.at(item.v[0], item.v[1])) || !meets(at.at(item.v[2], item.v[3])))
                    missing += "\n  " + item.line;
                continue;
            }
            bool found = false;
            for (std::size_t k = 0; k < elements.size() && !found; ++k)
                if (!used[k] && shows(elements[k], item, item.paper ? paper : model)) found = used[k] = true;
            if (!found) missing += "\n  " + item.line;
        }
        EXPECT_TRUE(missing.empty()) << "not in the drawing:" << missing << "\n" << dumpDrawing();
    }
}

INSTANTIATE_TEST_SUITE_P(Views, Translator_dxf_open, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

} // namespace
