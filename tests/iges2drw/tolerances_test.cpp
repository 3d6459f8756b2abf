// tests/iges2drw/tolerances_test.cpp - dimensions of every tolerance kind (symmetric, an upper and
// a lower deviation, an upper deviation over a zero) and of every orientation through each road the
// drawing program's dimensions take to IGES, DXF and DWG and back: the same text, tolerance kind
// and deviations come back, nothing more and nothing less.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/road_sheet_testing.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/layer_table.h"
#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

std::string str(const C_string& s) { return s.text() ? s.text() : ""; }

// A text as a test message shows it: a line break as "\\n".
std::string shown(const C_string& s) {
    std::string out;
    for (char c : str(s)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The tolerance kinds as the drawing holds them: `toleranced` 1 a symmetric tolerance, its value in
// `upper` led by the dimension font's plus-minus sign "~" (as the drawing program's own command
// makes it), by the sign code 0x1F, by Latin-1's sign, or by none (an import script's single
// tolerance); 6 an upper and a lower deviation. A symmetric tolerance comes back in the drawing's
// own form, "~" and its value.
struct Tolerance_kind {
    const char* name;
    unsigned char toleranced;
    const char *upper, *lower;
    const char* back;  // the upper text that comes back
};
const Tolerance_kind tolerance_kinds[] = {
    {"symmetric", 1, "~0.05", "", "~0.05"},
    {"symmetric by the sign code", 1, "\x1F" "0.05", "", "~0.05"},
    {"symmetric by Latin-1's sign", 1, "\xB1" "0.05", "", "~0.05"},
    {"symmetric without its sign", 1, "0.05", "", "~0.05"},
    {"upper and lower", 6, "+0.1", "-0.2", "+0.1"},
    {"upper over zero", 6, "+0.02", "0", "+0.02"},
};

// The dimensions of one tolerance kind, side by side: horizontal, vertical, aligned, a diameter with
// witness lines and a radius; each kind's row 60 mm above the one before.
struct Placed {
    const char* name;
    unsigned char type, hv;
    C_point p1, p2;
    double lld;
    const char* text;
};
std::vector<Placed> placements(double y) {
    return {
        {"horizontal", 0, 0x01, C_point(10, y), C_point(50, y), 10, "40"},
        {"vertical", 0, 0x02, C_point(80, y), C_point(80, y + 30), 10, "30"},
        {"aligned", 0, 0, C_point(120, y), C_point(150, y + 40), 8, "50"},
        {"diameter", 4, 0x20, C_point(180, y + 20), C_point(220, y + 20), 6, "40"},
        {"radius", 2, 0, C_point(270, y + 20), C_point(278, y + 26), 0, "10"},
    };
}

// One drawn dimension and what must come back of it.
struct Drawn {
    std::string name;
    C_point p1;
    unsigned char type;
    std::string text, upper, lower;
    unsigned char toleranced;
};

class DimensionTolerances : public Iges2drwRoadTest {
protected:
    void SetUp() override {
#if !defined(FELSWAY_BINARY) || !defined(AQLRUN_BINARY) || !defined(DRW2IGES_BINARY)
        GTEST_SKIP() << "the translator or drw2iges is not built";
#endif
        setUpSheet("TR_MASS ja\n");
        C_layer_table& t = settings.layerTable();
        t.setLayerName(4, "Masse");
        t.setState(4, layer_used | layer_editable | layer_drawable);
        makeDrawing();
    }

    // The drawing in the text export (drawing.txt, the translator's input) and saved for the
    // converter programs (saved.wdn, output mode 3).
    void makeDrawing() {
        C_dim_params style;
        style.dtd = 1.0;
        style.mhld = 1.0;
        style.decimals = 2;
        style.arrow = 2;
        style.pct = 0.5;
        C_database db;
        double y = 20;
        for (const Tolerance_kind& k : tolerance_kinds) {
            for (const Placed& p : placements(y)) {
                if (p.type == 4 || p.type == 2) {
                    auto* arc = new CARC(p.type == 4 ? C_point(200, y + 20) : p.p1, p.type == 4 ? 20.0 : 10.0);
                    arc->setLayer(4);
                    db.insert(arc);
                }
                C_dim_params d = style;
                d.type = p.type;
                d.hv = p.hv;
                d.p1 = p.p1;
                d.p2 = p.p2;
                d.lld = p.lld;
                d.text = p.text;
                if (p.type == 0 && p.hv == 0) d.angle = std::atan2(p.p2.y - p.p1.y, p.p2.x - p.p1.x);
                d.toleranced = k.toleranced;
                d.upper = k.upper;
                d.lower = k.lower;
                auto* dim = new CDIMENSION(d);
                dim->setLayer(4);
                db.insert(dim);
                drawn.push_back({std::string(k.name) + " " + p.name, p.p1, p.type, p.text, k.back, k.lower,
                                 k.toleranced});
            }
            y += 60;
        }
        storeTextExport(db);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(save_drawing_file(path("saved.wdn").c_str(), db, 3).ok());
    }

    // `file` through the translator's import (the program and its mode's words) and aqlrun into
    // back.wdn; false when a step failed.
    bool translatorImport(const std::string& program, const std::vector<std::string>& words, const std::string& file) {
        std::vector<std::string> i = {program};
        i.insert(i.end(), words.begin(), words.end());
        i.insert(i.end(), {file, path("back.aql"), path("in.cfg")});
        program_run r = run(i);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
#ifdef AQLRUN_BINARY
        program_run a = run({AQLRUN_BINARY, "--drawing", path("back.wdn"), path("back.aql")});
        EXPECT_EQ(a.status, 0) << a.out << a.err;
        return r.status == 0 && a.status == 0;
#else
        return false;
#endif
    }
    // The text export through the translator's export (the program and its words) into `file`.
    bool translatorExport(const std::string& program, const std::vector<std::string>& words, const std::string& file) {
        std::vector<std::string> e = {program};
        e.insert(e.end(), words.begin(), words.end());
        e.insert(e.end(), {file, path("drawing.txt"), path("out.cfg")});
        program_run w = run(e);
        EXPECT_EQ(w.status, 0) << w.out << w.err;
        return w.status == 0;
    }
    bool iges2drw(const std::string& file) {
#ifdef IGES2DRW_BINARY
        program_run c = run({IGES2DRW_BINARY, file, path("back.wdn")});
        EXPECT_TRUE(c.status == 0 || c.status == 4) << c.out << c.err;
        return c.status == 0 || c.status == 4;
#else
        (void)file;
        return false;
#endif
    }
    bool drw2iges(const std::string& file) {
#ifdef DRW2IGES_BINARY
        std::ofstream(path("user/iges/drw2iges.cfg")) << installed("drw2iges.cfg");
        program_run w = run({DRW2IGES_BINARY, path("saved.wdn"), file});
        EXPECT_EQ(w.status, 0) << w.out << w.err;
        return w.status == 0;
#else
        (void)file;
        return false;
#endif
    }

    struct Road {
        std::string name;
        std::function<bool()> carry;  // writes and reads back into back.wdn
    };
    std::vector<Road> roads() {
        std::vector<Road> r;
        const std::string igs = path("road.igs"), out = path("road.out");
#ifdef FELSWAY_BINARY
        for (const char* level : {"-plus", "-g1b1"}) {
            r.push_back({std::string("felsway -drw2iges ") + level + ", felsway -iges2drw", [=, this] {
                             return translatorExport(FELSWAY_BINARY, {"-drw2iges", level}, igs) &&
                                    translatorImport(FELSWAY_BINARY, {"-iges2drw", level}, igs);
                         }});
            r.push_back({std::string("felsway -drw2iges ") + level + ", iges2drw", [=, this] {
                             return translatorExport(FELSWAY_BINARY, {"-drw2iges", level}, igs) && iges2drw(igs);
                         }});
        }
        r.push_back({"drw2iges, iges2drw", [=, this] { return drw2iges(igs) && iges2drw(igs); }});
        r.push_back({"drw2iges, felsway -iges2drw", [=, this] {
                         return drw2iges(igs) && translatorImport(FELSWAY_BINARY, {"-iges2drw", "-plus"}, igs);
                     }});
        for (const char* release : {"-acad2018", "-acad2000"}) {
            r.push_back({std::string("kit DXF ") + release, [=, this] {
                             return translatorExport(FELSWAY_BINARY, {"-drw2dxf", release}, out) &&
                                    translatorImport(FELSWAY_BINARY, {"-dxf2drw", "-plus"}, out);
                         }});
            r.push_back({std::string("kit DWG ") + release, [=, this] {
                             return translatorExport(FELSWAY_BINARY, {"-dwgout", release}, out) &&
                                    translatorImport(FELSWAY_BINARY, {"-dwgin", "-plus"}, out);
                         }});
        }
#endif
#ifdef FELSWAY_PC6_BINARY
        r.push_back({"felsway_pc6 DXF 2000", [=, this] {
                         return translatorExport(FELSWAY_PC6_BINARY, {"-drw2dxf", "-acad2000"}, out) &&
                                translatorImport(FELSWAY_PC6_BINARY, {"-dxf2drw", "-plus"}, out);
                     }});
        r.push_back({"felsway_pc6 DWG 2000", [=, this] {
                         return translatorExport(FELSWAY_PC6_BINARY, {"-dwgout", "-acad2000"}, out) &&
                                translatorImport(FELSWAY_PC6_BINARY, {"-dwgin", "-plus"}, out);
                     }});
#endif
        return r;
    }

    std::vector<Drawn> drawn;
};

// What a dimension read back says of itself.
std::string reads(const C_dim_params& p) {
    return "text \"" + shown(p.text) + "\" toleranced " + std::to_string(p.toleranced) + " upper \"" + shown(p.upper) +
           "\" lower \"" + shown(p.lower) + "\"";
}

// Every drawn dimension comes back once, by its first measured point and kind, with its text,
// tolerance kind and deviations as drawn; no dimension comes back that was not drawn.
TEST_F(DimensionTolerances, EveryToleranceKindComesBackOnEveryRoad) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        std::filesystem::remove(path("back.wdn"));
        settings.layerTable().resetAll();
        settings.layerTable().clearNames();
        ASSERT_TRUE(road.carry());
        std::unique_ptr<C_database> db = reload(path("back.wdn"));
        ASSERT_TRUE(db);
        std::vector<CDIMENSION*> back = of_type<CDIMENSION>(leaves_of(*db->rootGroup()), 7);
        std::vector<bool> matched(back.size());
        std::string wrong;
        for (const Drawn& d : drawn) {
            const CDIMENSION* found = nullptr;
            for (size_t i = 0; i < back.size() && !found; ++i)
                if (!matched[i] && near_point(back[i]->params().p1, d.p1.x, d.p1.y, 1e-3)) {
                    found = back[i];
                    matched[i] = true;
                }
            const std::string want = "text \"" + d.text + "\" toleranced " + std::to_string(d.toleranced) +
                                     " upper \"" + d.upper + "\" lower \"" + d.lower + "\"";
            if (!found) wrong += "\n  " + d.name + ": missing";
            else if (reads(found->params()) != want) wrong += "\n  " + d.name + ": " + reads(found->params());
        }
        for (size_t i = 0; i < back.size(); ++i)
            if (!matched[i]) wrong += "\n  extra: " + reads(back[i]->params());
        if (!wrong.empty()) ADD_FAILURE() << road.name << ":" << wrong;
    }
}

}  // namespace
