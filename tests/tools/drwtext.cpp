// tests/tools/drwtext.cpp - drwtext, a test tool: builds a demonstration drawing with the drawing
// program's elements and writes its '@' text export, the input of the translator's export.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: drwtext OUT [COUNT]. Without COUNT: lines, arcs, a circle, ellipses, points and a
// group. With COUNT: COUNT lines and arcs (the benchmark drawing).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/database/database.h"
#include "core/file_stream.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/coordpoint.h"
#include "shell/settings/settings.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: drwtext OUT [COUNT]\n");
        return 1;
    }
    settings.setDrawingArea(C_box(0, 0, 420, 297));
    settings.setOrigin(C_point(0, 0));
    export_group_records = 1;
    export_record_counter = 1;
    C_database db;
    if (argc > 2) {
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
