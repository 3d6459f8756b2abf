// tests/dxf/drawing_json.cpp - drawing_json, a test tool: loads a drawing file with the drawing
// program's own reader and prints every element as one JSON object per line (nested groups
// with their depth), for the DXF converter tests to compare with ezdxf's reading.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: drawing_json FILE. Exit status 0 when the whole file was read, 1 for usage or a file
// that cannot be opened, 2 when reading stopped at damage (what was read is printed).
#include <cstdio>
#include <cstring>
#include <string>

#include "core/error.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

std::string quoted(const char* s) {
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p < 32 || *p >= 127) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", *p);
            out += b;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

void print(C_geometric* e, int depth) {
    std::printf("{\"depth\": %d, \"type\": %d, \"state\": %d", depth, e->getType(), e->flags());
    if (const C_element* el = dynamic_cast<const C_element*>(e)) {
        const C_attributes& a = el->attributes();
        std::printf(", \"pen\": %d, \"ltype\": %d, \"colour\": %d, \"layer\": %d, \"scale\": %.17g", a.pen, a.lineType,
                    a.colour, a.layer, a.scale);
    }
    if (auto* l = dynamic_cast<CLINE*>(e)) {
        std::printf(", \"p1\": [%.17g, %.17g], \"p2\": [%.17g, %.17g]", l->startPoint().x, l->startPoint().y,
                    l->endPoint().x, l->endPoint().y);
    } else if (auto* a = dynamic_cast<CARC*>(e)) {
        const C_arc_data& d = a->arcData();
        std::printf(", \"centre\": [%.17g, %.17g], \"radius\": %.17g, \"start\": %.17g, \"span\": %.17g", d.cp.x, d.cp.y,
                    d.rad, d.start, d.span);
    } else if (auto* el = dynamic_cast<CELLIPSE*>(e)) {
        const C_ellipse_data& d = el->data();
        std::printf(", \"centre\": [%.17g, %.17g], \"a\": %.17g, \"b\": %.17g, \"angle\": %.17g, \"start\": %.17g, "
                    "\"span\": %.17g",
                    d.cp.x, d.cp.y, d.a, d.b, d.ang, d.start, d.span);
    } else if (auto* t = dynamic_cast<CTEXT*>(e)) {
        const C_text_data& d = t->textData();
        std::printf(", \"point\": [%.17g, %.17g], \"angle\": %.17g, \"height\": %.9g, \"width\": %.9g, "
                    "\"spacing\": %.9g, \"linespacing\": %.9g, \"slant\": %.9g, \"align\": %d, \"lines\": %d, "
                    "\"longest\": %d, \"font\": %s, \"text\": %s",
                    d.position.x, d.position.y, d.angle, d.height, d.widthFactor, d.charSpacing, d.lineSpacing, d.slant,
                    d.alignment, d.lines, d.longestLine, quoted(d.font.text()).c_str(), quoted(d.text.text()).c_str());
    } else if (auto* m = dynamic_cast<CMARKER*>(e)) {
        std::printf(", \"point\": [%.17g, %.17g]", m->position().x, m->position().y);
    }
    if (C_group* g = e->asGroup()) {
        int n = 0;
        C_member_iter count(*g);
        while (count.next()) ++n;
        std::printf(", \"members\": %d}\n", n);
        C_member_iter it(*g);
        while (C_geometric* m = it.next()) print(m, depth + 1);
        return;
    }
    std::printf("}\n");
}

void ignore_error(const char*, int) {}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawing_json FILE\n");
        return 1;
    }
    core_error_hook = ignore_error;
    // A file written for the converter programs is read as the drawing program reads those:
    // in their output mode.
    if (std::FILE* f = std::fopen(argv[1], "rb")) {
        char head[64] = {};
        std::size_t n = std::fread(head, 1, sizeof head - 1, f);
        std::fclose(f);
        const char* second = static_cast<const char*>(std::memchr(head, '\n', n));
        if (second && std::strncmp(second + 1, "5.A D", 5) == 0) settings.setOutputMode(2);
    }
    C_database db;
    wendra::Result<int> result = read_drawing_file(argv[1], db, nullptr);
    if (!result.ok() && result.error().code == drawing_error_open) return 1;
    const C_drawing_header& h = *db.header();
    std::printf("{\"header\": [");
    for (int i = 0; i < C_drawing_header::line_count; ++i)
        std::printf("%s%s", i ? ", " : "", quoted(h.line(i).text()).c_str());
    std::printf("], \"version\": %d, \"layers\": {", result.ok() ? result.value() : 0);
    bool first = true;
    for (int n = 0; n < C_layer_table::layer_count; ++n) {
        if (!settings.layerTable().isUsed(n)) continue;
        std::printf("%s\"%d\": %s", first ? "" : ", ", n, quoted(settings.layerTable().layerName(n).text()).c_str());
        first = false;
    }
    // The state bits of each layer (0x01 drawn, 0x02 editable: a layer without either is off).
    std::printf("}, \"layer_states\": {");
    first = true;
    for (int n = 0; n < C_layer_table::layer_count; ++n) {
        if (!settings.layerTable().isUsed(n)) continue;
        std::printf("%s\"%d\": %d", first ? "" : ", ", n, settings.layerTable().state(n));
        first = false;
    }
    std::printf("}}\n");
    C_member_iter it(*db.rootGroup());
    while (C_geometric* e = it.next()) print(e, 0);
    if (!result.ok()) {
        std::fprintf(stderr, "drawing_json: %s\n", wendra::to_text(result.error()).c_str());
        return 2;
    }
    return 0;
}
