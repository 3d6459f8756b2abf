// tests/iges2drw/road_sheet_testing.h - the sheet of the tests that send a drawing of their own
// through the translator's and the converters' IGES roads.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/box.h"
#include "core/file_stream.h"
#include "core/layer_table.h"
#include "database/database.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "settings/settings.h"
#include "tests/iges2drw/iges2drw_testing.h"

class Iges2drwRoadTest : public Iges2drwTest {
protected:
    /// A3 from the origin in the user folder, every layer hidden until a test names it; the
    /// translator's export configuration out.cfg and its import configuration in.cfg (layers by
    /// name, millimetres), each with the extra lines.
    void setUpSheet(const std::string& extra) {
        Iges2drwTest::SetUp();
        useUserFolder();
        settings.setDrawingArea(C_box(0, 0, 420, 297));
        settings.setOrigin(C_point(0, 0));
        settings.layerTable().endShowAll();
        const std::string common = "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\n";
        write("out.cfg", common + extra);
        write("in.cfg", common + "TR_LAYR orig\n" + extra + "TR_UNIT mm\n");
    }
    void TearDown() override {
        settings.layerTable().resetAll();
        settings.layerTable().clearNames();
        Iges2drwTest::TearDown();
    }

    /// The drawing as the text export the translator reads: drawing.txt.
    void storeTextExport(C_database& db) {
        export_group_records = 1;
        export_record_counter = 1;
        settings.setOutputMode(9);
        int status = 0;
        C_output_file out(path("drawing.txt").c_str(), &status);
        ASSERT_EQ(status, 0);
        db.store(out);
    }
};
