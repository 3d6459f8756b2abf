// tests/tools/drwtext.cpp - drwtext, a test tool: builds a demonstration drawing with the drawing
// program's elements and writes its '@' text export, the input of the translator's export.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: drwtext OUT [COUNT | dims | texts | road | areas | signs | every [DRAWING MODE]]. DRAWING: the drawing
// also saved in that output mode (2 and 3 for the converter programs). "road": see road_drawing; "areas": see area_drawing; "signs": see sign_drawing; "every": see every_drawing. Without COUNT: lines, arcs, a circle, ellipses, points
// and a group named "Welle/links 2". With COUNT: COUNT lines and arcs (the benchmark drawing). With "dims": dimensions of
// every kind (with tolerances and text frames), a hatch with an island and a filled plane. With
// "texts": texts, one turned, one with the degree and plus-minus signs, one of two lines; each
// line of OUT.expected names where its first line starts: "text X Y HEIGHT DEGREES TEXT" ('|'
// between the lines).
#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/drawing_file.h"
#include "core/file_stream.h"
#include "core/mglist.h"
#include "core/transform.h"
#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/point/coordpoint.h"
#include "elements/spline/spline.h"
#include "geometry/spline_curve.h"
#include "elements/text/text.h"
#include "settings/settings.h"
#include "tests/tools/drawing_builders.h"

namespace {

// Names, states and colours of layers, each also said in OUT.expected ("layer N NAME|COLOUR SHOWN");
// the table's show-all mode ends first.
struct Drawn_layer {
    int layer;
    const char* name;
    int state, colour;
};

void set_layers(std::initializer_list<Drawn_layer> layers, std::FILE* expected) {
    C_layer_table& t = settings.layerTable();
    t.endShowAll();
    for (const Drawn_layer& l : layers) {
        t.setLayerName(l.layer, l.name);
        t.setState(l.layer, l.state);
        settings.setLayerColour(l.layer, l.colour);
        std::fprintf(expected, "layer %d %s|%d %d\n", l.layer, l.name, l.colour, (l.state & layer_drawable) != 0);
    }
}

// An upright text of height 3.5 in the text style at the point.
CTEXT* upright_text(double x, double y, const char* chars) {
    C_text_data d = settings.textStyle();
    d.position = C_point(x, y);
    d.height = 3.5f;
    d.angle = 0;
    d.widthFactor = 1.0f;
    d.text = C_string(chars);
    d.countLines();
    return new CTEXT(d);
}


using drawing_builders::rectangle;
using drawing_builders::styled_dimension;
using drawing_builders::use_test_dimension_style;

// The dimension drawing: horizontal (with tolerances), vertical (with a control frame), aligned
// (with a theoretical frame), chained, diameter, radius, angle and arc length; a hatch of a
// 100 x 60 rectangle with a 20 x 20 island, and a filled 30 x 30 plane.
void dimension_drawing(C_database& db) {
    use_test_dimension_style();
    constexpr double pi = std::numbers::pi;

    C_dim_params hor = styled_dimension(0, 0x01, C_point(0, 0), C_point(40, 0), 10, "40");
    hor.toleranced = 2;
    hor.upper = "+0.1";
    hor.lower = "-0.2";
    db.insert(new CDIMENSION(hor));
    C_dim_params vert = styled_dimension(0, 0x02, C_point(60, 0), C_point(60, 30), 10, "30");
    vert.frame = 1;
    db.insert(new CDIMENSION(vert));
    C_dim_params aligned = styled_dimension(0, 0, C_point(100, 0), C_point(130, 40), 8, "50");
    aligned.angle = std::atan2(40.0, 30.0);
    aligned.frame = 2;
    db.insert(new CDIMENSION(aligned));
    C_dim_params chain = styled_dimension(0, 0x01, C_point(40, 0), C_point(70, 0), 10, "30");
    chain.nc = 2;
    db.insert(new CDIMENSION(chain));
    db.insert(new CARC(C_point(200, 50), 20.0));
    db.insert(new CDIMENSION(styled_dimension(4, 0x20, C_point(180, 50), C_point(220, 50), 6, "40")));
    db.insert(new CARC(C_point(260, 50), C_point(270, 50), C_point(260, 60)));
    db.insert(new CDIMENSION(styled_dimension(2, 0, C_point(260, 50), C_point(268, 56), 0, "10")));
    C_dim_params angle = styled_dimension(1, 0, C_point(320, 0), C_point(300, 20), 15, "90");
    angle.intersection = C_point(300, 0);
    db.insert(new CDIMENSION(angle));
    C_dim_params arc = styled_dimension(0, 0x10, C_point(360, 0), C_point(350, 10), 3, "15.71");
    arc.intersection = C_point(350, 0);
    arc.nc = 0x10;
    arc.angle = pi / 2;
    db.insert(new CDIMENSION(arc));

    C_hatch_params family;
    family.distance = 5;
    family.angle = pi / 4;
    family.pen = 2;
    family.colour = 3;
    drawing_builders::hatch_and_plane(db, family);
}

// The drawing of every element kind on named, coloured, shown and hidden layers, for the own DXF R12
// road's judge; each line of OUT.expected is one element as the library gives it, with the layer's
// name (as drawn): "layer N NAME COLOUR SHOWN", "line L X1 Y1 X2 Y2", "arc L CX CY R START END"
// (degrees), "circle L CX CY R", "ellipse L CX CY A B ANGLE START SPAN", "spline L X Y X Y ..." (points
// on the curve; a chain with a corner), "bspline L X Y X Y ..." (a smooth one), "point L X Y", "text L X Y HEIGHT FLAGS TEXT" (as DXF codes, flags 2 backwards, 4 upside down), "hatch L DEGREES DISTANCE", "plane L",
// "dimension L VALUE", "group L Y [NAME]" (a group holding a line at y = Y, named when NAME is given).
void road_drawing(C_database& db, std::FILE* expected) {
    constexpr double pi = std::numbers::pi;
    set_layers({{4, "Kontur", layer_used | layer_editable | layer_drawable, 3},
                {5, "Verdeckt rot", layer_used, 1},
                {6, "Mitte 2", layer_used | layer_drawable, 5}},
               expected);
    auto on = [&](C_geometric* e, int layer) {
        e->setLayer(static_cast<unsigned char>(layer));
        db.insert(e);
        return e;
    };
    on(new CLINE(C_point(10, 10), C_point(110, 10)), 4);
    std::fprintf(expected, "line 4 10 10 110 10\n");
    on(new CLINE(C_point(10, 20), C_point(60, 45)), 5);
    std::fprintf(expected, "line 5 10 20 60 45\n");
    on(new CARC(C_point(60, 60), C_point(110, 60), C_point(10, 60)), 6);
    std::fprintf(expected, "arc 6 60 60 50 0 180\n");
    on(new CARC(C_point(200, 100), 25.0), 4);
    std::fprintf(expected, "circle 4 200 100 25\n");
    // Ellipse arcs: one whose axis angle the text export's six decimals hold exactly, one whose they do not.
    for (double angle : {0.5, std::atan2(20.0, 30.0)}) {
        C_ellipse_data e;
        e.cp = C_point(300, angle == 0.5 ? 60 : 150);
        e.a = 30;
        e.b = 12;
        e.ang = angle;
        e.start = 0.5;
        e.span = 2.0;
        on(new CELLIPSE(e), 6);
        std::fprintf(expected, "ellipse 6 %.9f %.9f %.9f %.9f %.9f %.9f %.9f\n", e.cp.x, e.cp.y, e.a, e.b, e.ang,
                     e.start, e.span);
    }
    C_spline_curve curve;
    for (C_point p : {C_point(0, 200), C_point(30, 30), C_point(30, -30), C_point(60, 200), C_point(30, 30),
                      C_point(30, 30), C_point(120, 240)})
        curve.points.append(p);
    on(new C_spline(curve), 4);
    std::fprintf(expected, "spline 4");
    for (int i = 0; i < curve.segmentCount(); ++i)
        for (int k = 0; k <= 200; ++k) {
            const C_point p = curve.pointAt(k / 200.0, i);
            std::fprintf(expected, " %.9f %.9f", p.x, p.y);
        }
    std::fprintf(expected, "\n");
    // Smooth splines of the drawing's own interpolation, open and closed: "bspline L X Y ..." (points on
    // the curve), each a spline of its own in the file.
    for (bool closed : {false, true}) {
        C_spline_curve smooth;
        const double y0 = closed ? 320 : 280;
        for (C_point p : {C_point(150, y0), C_point(170, y0 + 25), C_point(210, y0 + 10), C_point(220, y0 + 35),
                          C_point(270, y0 + 20)})
            smooth.appendNode(p);
        if (closed) smooth.close();
        smooth.interpolate();
        on(new C_spline(smooth), closed ? 6 : 4);
        std::fprintf(expected, "bspline %d", closed ? 6 : 4);
        for (int i = 0; i < smooth.segmentCount(); ++i)
            for (int k = 0; k <= 200; ++k) {
                const C_point p = smooth.pointAt(k / 200.0, i);
                std::fprintf(expected, " %.9f %.9f", p.x, p.y);
            }
        std::fprintf(expected, "\n");
    }
    on(new CCOORDPOINT(C_point(5, 250), 1), 6);
    std::fprintf(expected, "point 6 5 250\n");
    // Texts: the signs of the drawing's fonts (degree, plus-minus, diameter), one mirrored across an
    // upright line (backwards from x = 60), one across a level line (upside down below y = 300).
    settings.setTextMirrorMode(0);
    const double up = settings.textStyle().lineSpacing * 3.5;
    on(upright_text(10, 270, "30\xB0 \xB1" "0.1 \xD8" "20"), 4);
    std::fprintf(expected, "text 4 10 %.9f 3.5 0 30%%%%d %%%%p0.1 %%%%c20\n", 270 + up);
    C_geometric* backward = upright_text(0, 280, "Rueckwaerts");
    backward->transform(C_transform().reflection(C_point(30, 0), C_point(30, 1)));
    on(backward, 6);
    std::fprintf(expected, "text 6 60 %.9f 3.5 2 Rueckwaerts\n", 280 + up);
    C_geometric* upside = upright_text(100, 280, "Kopf");
    upside->transform(C_transform().reflection(C_point(0, 290), C_point(1, 290)));
    on(upside, 6);
    std::fprintf(expected, "text 6 100 %.9f 3.5 4 Kopf\n", 300 - up);
    C_hatch_params family;
    family.distance = 5;
    family.angle = pi / 4;
    family.colour = 3;
    C_tslist<C_geometric> boundary;
    drawing_builders::rectangle(boundary, 0, 100, 100, 160);
    C_geometric* hatch = new CHATCH(family, boundary, 0);
    on(hatch, 4);
    boundary.clear();
    std::fprintf(expected, "hatch 4 45 5\n");
    C_tslist<C_geometric> contour;
    drawing_builders::rectangle(contour, 200, 200, 230, 230);
    on(new CPLANE(contour), 6);
    std::fprintf(expected, "plane 6\n");
    use_test_dimension_style();
    const struct {
        int kind, hv;
        C_point p1, p2;
        double lld;
        const char* text;
    } dims[] = {{0, 0x01, C_point(10, 10), C_point(110, 10), -10, "100"},
                {0, 0x02, C_point(110, 10), C_point(110, 60), 10, "50"},
                {4, 0x20, C_point(175, 100), C_point(225, 100), 6, "50"},
                {2, 0, C_point(200, 100), C_point(200 + 25 / std::numbers::sqrt2, 100 + 25 / std::numbers::sqrt2), 0, "25"}};
    for (const auto& k : dims) {
        on(new CDIMENSION(styled_dimension(k.kind, k.hv, k.p1, k.p2, k.lld, k.text)), 4);
        std::fprintf(expected, "dimension 4 %s\n", k.text);
    }
    // Groups: unnamed, then named ones whose blocks must stay apart: a name twice, names with
    // signs a block name may not hold, two long names alike in their first 31 characters.
    const char* groups[] = {"", "Tavolo 1", "Tavolo 1", "Welle/links*", "Gruppe mit einem sehr langen Namen A",
                            "Gruppe mit einem sehr langen Namen B"};
    double y = 200;
    for (const char* name : groups) {
        auto* g = new C_group;
        g->setName(name);
        db.insert(g);
        db.group_hot(g);
        on(new CLINE(C_point(300, y), C_point(350, y)), 6);
        db.resetHotGroup();
        std::fprintf(expected, *name ? "group 6 %g %s\n" : "group 6 %g\n", y, name);
        y += 5;
    }
}

// The area elements of every kind, for the export judges; each line of OUT.expected is one of them:
// "layer N NAME|COLOUR SHOWN", "hatch KIND L AREA DEGREES DISTANCE COLOUR" (KIND single, cross or
// solid; AREA the hatched area in mm² with the islands taken out), "plane L AREA COLOUR" (the fill colour).
// Placed: its elements DY higher, on LAYER and HIDDEN (whose layers the caller names).
struct Area_place {
    double dy = 0;
    int layer = 4, hidden = 5;
};
void area_drawing(C_database& db, std::FILE* expected, Area_place at) {
    constexpr double pi = std::numbers::pi;
    const double dy = at.dy;
    auto rectangle = [dy](C_tslist<C_geometric>& b, double x0, double y0, double x1, double y1) {
        drawing_builders::rectangle(b, x0, y0 + dy, x1, y1 + dy);
    };
    auto family = [](double distance, double angle, int colour) {
        C_hatch_params f;
        f.distance = distance;
        f.angle = angle;
        f.colour = static_cast<unsigned char>(colour);
        f.pen = static_cast<unsigned char>(colour);
        return f;
    };
    auto put = [&](CHATCH* h, int layer, const char* kind, double area, double degrees, double distance, int colour) {
        h->setLayer(static_cast<unsigned char>(layer));
        db.insert(h);
        std::fprintf(expected, "hatch %s %d %.6f %.6f %.6f %d\n", kind, layer, area, degrees, distance, colour);
    };
    C_tslist<C_geometric> boundary;
    // Single, with an island.
    rectangle(boundary, 0, 0, 60, 40);
    rectangle(boundary, 20, 10, 40, 30);
    put(new CHATCH(family(5, pi / 4, 3), boundary, 0), at.layer, "single", 2400 - 400, 45, 5, 3);
    boundary.clear();
    // Crossed: the family again at right angles.
    rectangle(boundary, 100, 0, 160, 40);
    auto* crossed = new CHATCH(family(4, pi / 6, 2), boundary, 0);
    crossed->appendFamily(family(4, pi / 6 + pi / 2, 2));
    put(crossed, at.layer, "cross", 2400, 30, 4, 2);
    boundary.clear();
    // Solid.
    rectangle(boundary, 200, 0, 240, 30);
    put(new CHATCH(family(5, 0, 5), boundary, 1), at.layer, "solid", 1200, 0, 0.5, 5);
    boundary.clear();
    // A spline edge on top: its area by the trapezoids under points of the drawn curve.
    C_spline_curve top;
    for (C_point p : {C_point(60, 130), C_point(45, 140), C_point(20, 135), C_point(0, 130)}) top.appendNode(p + C_point(0, dy));
    top.interpolate();
    double under = 0;
    C_point last = top.firstNode();
    for (int i = 0; i < top.segmentCount(); ++i)
        for (int k = 1; k <= 400; ++k) {
            const C_point p = top.pointAt(k / 400.0, i);
            under += (last.x - p.x) * (last.y + p.y - 200 - 2 * dy) / 2;
            last = p;
        }
    boundary.append(new CLINE(C_point(0, 100 + dy), C_point(60, 100 + dy)));
    boundary.append(new CLINE(C_point(60, 100 + dy), C_point(60, 130 + dy)));
    boundary.append(new C_spline(top));
    boundary.append(new CLINE(C_point(0, 130 + dy), C_point(0, 100 + dy)));
    put(new CHATCH(family(3, pi / 4, 3), boundary, 0), at.layer, "single", under, 45, 3, 3);
    boundary.clear();
    // On a hidden layer.
    rectangle(boundary, 100, 100, 150, 140);
    put(new CHATCH(family(5, 0, 3), boundary, 0), at.hidden, "single", 2000, 0, 5, 3);
    boundary.clear();
    // Filled planes: one in the default fill colour (0), one in colour 3.
    for (int colour : {0, 3}) {
        const double x = colour == 0 ? 200 : 250;
        C_tslist<C_geometric> contour;
        rectangle(contour, x, 100, x + 30, 130);
        auto* plane = new CPLANE(contour);
        plane->setFillColor(colour);
        plane->setLayer(static_cast<unsigned char>(at.layer));
        db.insert(plane);
        std::fprintf(expected, "plane %d 900 %d\n", at.layer, colour);
    }
}

// Texts and dimensions with the drawing's signs, for the export judges; each line of OUT.expected is one
// of them with what the text must read as: "text L X Y FLAGS TEXT" (FLAGS as DXF's: 2 backwards, 4 upside
// down; TEXT with %%c, %%d and %%p for the signs), "dimension L TEXT" (the dimension's text as it reads);
// besides, an angle by three points. Every element is on layer 4.
// Placed: its elements DY higher on LAYER (whose name and state the caller sets); HEIGHTS: the text rows
// give the height after the point, as the road drawing's do.
struct Sign_place {
    double dy = 0;
    int layer = 4;
    bool heights = false;
};
void sign_drawing(C_database& db, std::FILE* expected, Sign_place at) {
    settings.setTextMirrorMode(0);
    auto on = [&](C_geometric* e) {
        e->setLayer(static_cast<unsigned char>(at.layer));
        db.insert(e);
    };
    const double up = settings.textStyle().lineSpacing * 3.5, dy = at.dy;
    auto row = [&](double x, double y, int flags, const char* shown) {
        std::fprintf(expected, "text %d %g %.9f%s %d %s\n", at.layer, x, y, at.heights ? " 3.5" : "", flags, shown);
    };
    // The drawing's own sign codes and the Latin-1 signs.
    on(upright_text(10, 10 + dy, "\x1D" "20 30\x1E \x1F" "0.1"));
    row(10, 10 + dy + up, 0, "%%c20 30%%d %%p0.1");
    on(upright_text(10, 30 + dy, "\xD8" "20 30\xB0 \xB1" "0.1"));
    row(10, 30 + dy + up, 0, "%%c20 30%%d %%p0.1");
    // Umlauts and sharp s, which every road carries as they stand.
    on(upright_text(10, 90 + dy, "Ma\xDF" "e \xD6l \xDC" "bergr\xF6\xDF" "e"));
    row(10, 90 + dy + up, 0, "Ma\xDF" "e \xD6l \xDC" "bergr\xF6\xDF" "e");
    C_geometric* backward = upright_text(0, 50 + dy, "Rueckwaerts");
    backward->transform(C_transform().reflection(C_point(30, 0), C_point(30, 1)));
    on(backward);
    row(60, 50 + dy + up, 2, "Rueckwaerts");
    C_geometric* upside = upright_text(100, 50 + dy, "Kopf");
    upside->transform(C_transform().reflection(C_point(0, 60 + dy), C_point(1, 60 + dy)));
    on(upside);
    row(100, 70 + dy - up, 4, "Kopf");
    use_test_dimension_style();
    // A diameter whose value carries the dimension font's diameter sign.
    on(new CARC(C_point(200, 100 + dy), 25.0));
    std::fprintf(expected, "circle %d 200 %g 25\n", at.layer, 100 + dy);
    C_dim_params diameter = styled_dimension(4, 0x20, C_point(175, 100 + dy), C_point(225, 100 + dy), 6, "50");
    diameter.ps = 1;
    on(new CDIMENSION(diameter));
    std::fprintf(expected, "dimension %d %%%%c50\n", at.layer);
    // A plus-minus tolerance.
    C_dim_params symmetric = styled_dimension(0, 0x01, C_point(10, 150 + dy), C_point(50, 150 + dy), 10, "40");
    symmetric.toleranced = 1;
    symmetric.upper = "~0.05";
    on(new CDIMENSION(symmetric));
    std::fprintf(expected, "dimension %d 40%%%%p0.05\n", at.layer);
    // An angle by three points: its witness lines are its own, on its layer.
    C_dim_params angle = styled_dimension(1, 0, C_point(320, dy), C_point(300, 20 + dy), 15, "90");
    angle.intersection = C_point(300, dy);
    on(new CDIMENSION(angle));
    std::fprintf(expected, "dimension %d 90\n", at.layer);
}

void areas(C_database& db, std::FILE* expected) {
    set_layers({{4, "Schraffur", layer_used | layer_editable | layer_drawable, 3}, {5, "Verdeckt", layer_used, 1}},
               expected);
    area_drawing(db, expected, {});
}

// The sign drawing's layer keeps the colour it has (its row says 1).
void signs(C_database& db, std::FILE* expected) {
    C_layer_table& t = settings.layerTable();
    t.endShowAll();
    t.setLayerName(4, "Zeichen");
    t.setState(4, layer_used | layer_editable | layer_drawable);
    std::fprintf(expected, "layer 4 Zeichen|1 1\n");
    sign_drawing(db, expected, {});
}

// The drawing of every kind, 46 rows: the road drawing with the area elements above it (on "Schraffur",
// the hidden one on "Verdeckt rot") and the texts and dimensions with signs above those (on "Zeichen").
void every_drawing(C_database& db, std::FILE* expected) {
    road_drawing(db, expected);
    set_layers({{7, "Schraffur", layer_used | layer_editable | layer_drawable, 3},
                {8, "Zeichen", layer_used | layer_editable | layer_drawable, 1}},
               expected);
    area_drawing(db, expected, {400, 7, 5});
    sign_drawing(db, expected, {600, 8, true});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: drwtext OUT [COUNT | dims | texts | road | areas | signs | every [DRAWING MODE]]\n");
        return 1;
    }
    settings.setDrawingArea(C_box(0, 0, 420, 297));
    settings.setOrigin(C_point(0, 0));
    export_group_records = 1;
    export_record_counter = 1;
    C_database db;
    // The drawings that name what each of their elements must read as.
    const struct {
        const char* word;
        void (*make)(C_database&, std::FILE*);
    } described[] = {{"road", road_drawing}, {"areas", areas}, {"signs", signs}, {"every", every_drawing}};
    const auto* drawing = argc > 2 ? std::find_if(std::begin(described), std::end(described),
                                                  [&](const auto& d) { return std::strcmp(argv[2], d.word) == 0; })
                                   : std::end(described);
    if (drawing != std::end(described)) {
        std::FILE* expected = std::fopen((std::string(argv[1]) + ".expected").c_str(), "w");
        if (!expected) return 1;
        export_contour_groups = 1;
        drawing->make(db, expected);
        std::fclose(expected);
        if (argc > 4 && !save_drawing_file(argv[3], db, std::atoi(argv[4])).ok()) return 1;
    } else if (argc > 2 && std::strcmp(argv[2], "texts") == 0) {
        std::FILE* expected = std::fopen((std::string(argv[1]) + ".expected").c_str(), "w");
        if (!expected) return 1;
        struct Text {
            double x, y, h, degrees;
            const char* text;
        } texts[] = {
            {10, 20, 3.5, 0, "Pos 12"},
            {10, 40, 3.5, 30, "Pos 12"},
            {10, 60, 2.5, 0, "30\x1E \x1F" "0.1"},
            {100, 20, 5, 0, "A\nBB"},
        };
        for (const Text& t : texts) {
            C_text_data d = settings.textStyle();
            d.position = C_point(t.x, t.y);
            d.height = static_cast<float>(t.h);
            d.angle = t.degrees * std::numbers::pi / 180;
            d.widthFactor = 1.0f;
            d.text = C_string(t.text);
            d.countLines();
            db.insert(new CTEXT(d));
            // The first line's base line starts one line spacing above the position (the stroke
            // fonts' cells: the first at the position, its base line at the line spacing).
            const double up = d.lineSpacing * t.h + (d.lines - 1) * t.h * (1 + d.lineSpacing);
            std::string shown = t.text;
            for (char& c : shown)
                if (c == '\n') c = '|';
            std::fprintf(expected, "text %.6f %.6f %g %g %s\n", t.x - up * std::sin(d.angle), t.y + up * std::cos(d.angle),
                         t.h, t.degrees, shown.c_str());
        }
        std::fclose(expected);
    } else if (argc > 2 && std::strcmp(argv[2], "dims") == 0) {
        export_contour_groups = 1;
        dimension_drawing(db);
    } else if (argc > 2) {
        int n = std::atoi(argv[2]);
        for (int i = 0; i < n; ++i) {
            double x = (i % 1000) * 0.4, y = (i / 1000) * 1.5;
            if (i % 2 == 0) db.insert(new CLINE(C_point(x, y), C_point(x + 0.3, y + 1.0)));
            else db.insert(new CARC(C_point(x, y), C_point(x + 0.2, y), C_point(x, y + 0.2)));
        }
    } else {
        db.insert(new CLINE(C_point(10, 10), C_point(110, 10)));
        db.insert(new CLINE(C_point(110, 10), C_point(110, 60)));
        db.insert(new CARC(C_point(60, 60), C_point(110, 60), C_point(10, 60)));
        db.insert(new CARC(C_point(200, 100), 25.0));
        db.insert(new CELLIPSE(C_point(300, 150), C_point(340, 150), 40.0, 20.0));
        db.insert(new CELLIPSE(C_point(300, 60), C_point(330, 80), 30.0, 12.0));
        db.insert(new CCOORDPOINT(C_point(5, 5), 1));
        auto* g = new C_group;
        g->setName("Welle/links 2");
        db.insert(g);
        db.group_hot(g);
        db.insert(new CLINE(C_point(0, 200), C_point(50, 200)));
        db.insert(new CLINE(C_point(50, 200), C_point(50, 250)));
        db.resetHotGroup();
    }
    settings.setOutputMode(9);
    int status = 0;
    C_output_file out(argv[1], &status);
    if (status != 0) return 1;
    db.store(out);
    return 0;
}
