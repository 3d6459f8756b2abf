// tests/database/database_export_test.cpp - the database's exports: the '@' text export with its
// prologue, layer blocks and group records, the 3D curve text and the binary 3D exchange.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/database_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "core/screen_colours.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::tm fixed_time() {
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;
    t.tm_year = 124;
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
}

const char* const prologue =
    "TOP: Output from Wendra\n@fileversion\n#1\n#Version 1.0\n#Wendra\n\n\n@general 0\n"
    "#0.000000\n#420.000000\n#0.000000\n#297.000000\n#0\n#0\n\n@reference 0\n#1.500000\n#-2.000000\n#0\n";

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_clock_ = C_drawing_header::clock;
        C_drawing_header::clock = fixed_time;
        saved_mode_ = settings.outputMode();
        saved_origin_ = settings.origin();
        saved_curve_ = settings.scaleCurveOutput();
        saved_area_ = *settings.drawingArea();
        settings.setDrawingArea(C_box(0, 0, 420, 297));
        settings.setOrigin(C_point(1.5, -2));
        settings.setScaleCurveOutput(0);
        C_layer_table& t = settings.layerTable();
        for (int i = 0; i < C_layer_table::layer_count; ++i) {
            saved_states_[i] = t.state(i);
            t.setState(i, i == 3 ? layer_editable : 0);
        }
        saved_switches_[0] = export_contour_groups;
        saved_switches_[1] = export_group_records;
        saved_switches_[2] = export_auxiliary_elements;
        export_contour_groups = export_group_records = 0;
        export_auxiliary_elements = 1;
        export_record_counter = 1;
        C_file_stream::writeFailed = 0;
    }
    void TearDown() override {
        C_drawing_header::clock = saved_clock_;
        settings.setOutputMode(saved_mode_);
        settings.setOrigin(saved_origin_);
        settings.setScaleCurveOutput(saved_curve_);
        settings.setDrawingArea(saved_area_);
        for (int i = 0; i < C_layer_table::layer_count; ++i) settings.layerTable().setState(i, saved_states_[i]);
        export_contour_groups = saved_switches_[0];
        export_group_records = saved_switches_[1];
        export_auxiliary_elements = saved_switches_[2];
        C_file_stream::writeFailed = 0;
    }

    std::string exportText(C_database& db, int mode) {
        settings.setOutputMode(mode);
        Bytes out;
        {
            C_output_file f(out);
            EXPECT_EQ(db.store(f), 1);
        }
        return std::string(out.begin(), out.end());
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }

private:
    C_drawing_header::T_clock saved_clock_ = nullptr;
    int saved_mode_ = 1;
    C_point saved_origin_;
    int saved_curve_ = 0;
    C_box saved_area_;
    int saved_states_[C_layer_table::layer_count] = {};
    std::int16_t saved_switches_[3] = {};
};

TEST_F(ExportTest, EmptyDrawingIsThePrologueAndTheLayerBlockStart) {
    C_database db;
    db.setModified(1);
    EXPECT_EQ(exportText(db, 9), std::string(prologue) + "\n");
    EXPECT_EQ(db.isModified(), 0);
    EXPECT_EQ(exportText(db, 11), std::string(prologue) + "\n");
}

TEST_F(ExportTest, LayerBlocksNumberTheRecordsOnFromTheHighestLayer) {
    C_database db;
    auto* a = new CLINE(C_point(0, 0), C_point(10, 0));
    a->setLayer(3);
    db.insert(a);
    std::string text = exportText(db, 9);
    std::string layer3 = "\n@layer 3\n#no_layer\n#0\n#visible\n#0 0 0 0 not_defined\n#layer3\n#visible\n#intern\n#loaded\n#unlocked\n";
    ASSERT_EQ(text.compare(0, std::string(prologue).size(), prologue), 0);
    EXPECT_NE(text.find(layer3), std::string::npos);
    // The line is record 4: one more than the layer written.
    EXPECT_NE(text.find("\n@line 4\n"), std::string::npos) << text;
}

TEST_F(ExportTest, LayerBlocksGiveEachLayersStateAndColour) {
    // Each row: a layer with one line on it, its state and colour in the settings, and the
    // colour and visibility lines of its block.
    struct Case {
        int layer;
        const char* name;
        int state, colour;
        const char* colourLine;
        const char* shown;
    } cases[] = {
        {3, "Kontur", layer_editable | layer_used, 0, "#0 0 0 0 not_defined", "#visible"},
        {5, "Verdeckt rot", layer_used, 2, "#2 0 0 0 default", "#invisible"},
        {6, "Nur Anzeige", layer_drawable | layer_used, 7, "#7 0 0 0 default", "#visible"},
        {8, "", layer_used | layer_show_all, 15, "#15 0 0 0 default", "#visible"},
    };
    C_layer_table& t = settings.layerTable();
    std::vector<C_string> savedNames;
    std::vector<int> savedColours;
    C_database db;
    for (const Case& k : cases) {
        savedNames.push_back(t.layerName(k.layer));
        savedColours.push_back(settings.layerPen(k.layer));
        t.setLayerName(k.layer, k.name);
        t.setState(k.layer, k.state);
        settings.setLayerColour(k.layer, k.colour);
        auto* l = new CLINE(C_point(0, k.layer), C_point(10, k.layer));
        l->setLayer(static_cast<unsigned char>(k.layer));
        db.insert(l);
    }
    std::string text = exportText(db, 9);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        std::string name = *k.name ? k.name : "layer" + std::to_string(k.layer);
        std::string block = "\n@layer " + std::to_string(k.layer) + "\n#no_layer\n#0\n#visible\n" + k.colourLine +
                            "\n#" + name + "\n" + k.shown + "\n#intern\n#loaded\n#unlocked\n";
        EXPECT_NE(text.find(block), std::string::npos) << block << "\n" << text;
        t.setLayerName(k.layer, savedNames[i].text());
        settings.setLayerColour(k.layer, savedColours[i]);
    }
}

TEST_F(ExportTest, ElementRecordsGiveTheirColoursComponentsFromTheScreenTable) {
    const C_rgb_tables saved = screen_rgb;
    screen_rgb.red[4] = 65535, screen_rgb.green[4] = 32768, screen_rgb.blue[4] = 1;
    C_database db;
    auto* l = new CLINE(C_point(0, 0), C_point(10, 0));
    l->changeColor(4);
    l->setLayer(3);
    db.insert(l);
    const std::string text = exportText(db, 9);
    screen_rgb = saved;
    EXPECT_NE(text.find("\n#visible\n#4 65535 32768 1 default\n"), std::string::npos) << text;
}

TEST_F(ExportTest, GroupRecordsAndContours) {
    C_database db;
    auto* g = new C_group;
    db.insert(g);
    db.group_hot(g);
    auto* a = new CLINE(C_point(0, 0), C_point(10, 0));
    auto* b = new CLINE(C_point(0, 1), C_point(10, 1));
    a->setLayer(3);
    b->setLayer(3);
    db.insert(a);
    db.insert(b);
    db.resetHotGroup();
    db.insert(new C_group);   // empty: leaves no record

    // Without group records the members are plain records, numbered after the group's own.
    std::string plain = exportText(db, 9);
    EXPECT_EQ(count(plain, "@group"), 0);
    EXPECT_NE(plain.find("\n@line 5\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n@line 6\n"), std::string::npos);

    export_record_counter = 1;
    export_group_records = 1;
    std::string grouped = exportText(db, 9);
    EXPECT_NE(grouped.find("\n@group 4\n#layer3\n#3\n#5\n#6\n"), std::string::npos) << grouped;
    EXPECT_EQ(count(grouped, "@group"), 1);

    export_record_counter = 1;
    export_group_records = 0;
    export_contour_groups = 1;
    std::string contour = exportText(db, 9);
    EXPECT_NE(contour.find("\n@user 4\n#layer3\n#3\n#visible\n#\n#special\n"), std::string::npos) << contour;
    EXPECT_NE(contour.find("\n@line 4.5\n"), std::string::npos) << contour;
}

TEST_F(ExportTest, NamedGroupsCarryTheirNamesNested) {
    // Nested named groups: each record names its own group, the inner's before the outer's.
    C_database db;
    auto* outer = new C_group;
    outer->setName("Baugruppe A");
    db.insert(outer);
    db.group_hot(outer);
    auto* inner = new C_group;
    inner->setName("Welle");
    db.insert(inner);
    db.group_hot(inner);
    auto* a = new CLINE(C_point(0, 0), C_point(10, 0));
    a->setLayer(3);
    db.insert(a);
    db.resetHotGroup();
    db.group_hot(outer);
    auto* b = new CLINE(C_point(0, 1), C_point(10, 1));
    b->setLayer(3);
    db.insert(b);
    db.resetHotGroup();
    export_record_counter = 1;
    export_group_records = 1;
    std::string t = exportText(db, 9);
    EXPECT_EQ(count(t, "@group"), 2) << t;
    const std::size_t welle = t.find(" Welle\n#layer3\n#3\n");
    const std::size_t outerAt = t.find(" Baugruppe A\n#layer3\n#3\n");
    ASSERT_NE(welle, std::string::npos) << t;
    ASSERT_NE(outerAt, std::string::npos) << t;
    EXPECT_LT(welle, outerAt);
    EXPECT_EQ(t.rfind("\n@group ", welle), t.rfind("\n", welle)) << t;
}

// Every output mode leaves the drawing unmodified and not changed since the autosave.
TEST_F(ExportTest, EveryModeClearsTheChangeFlags) {
    for (int mode : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        SCOPED_TRACE(mode);
        C_database db;
        auto* l = new CLINE(C_point(0, 0), C_point(10, 0));
        l->setLayer(3);
        db.insert(l);
        db.setModified(1);
        db.setChangedSinceAutosave(1);
        settings.setOutputMode(mode);
        Bytes out;
        if (mode == 6) {
            C_block_output_file f(out);
            EXPECT_EQ(db.store(f), 1);
        } else {
            C_output_file f(out);
            EXPECT_EQ(db.store(f), 1);
        }
        EXPECT_EQ(db.isModified(), 0);
        EXPECT_EQ(db.changedSinceAutosave(), 0);
    }
}

// Auxiliary elements reach the '@' export only while the switch asks for them, at any depth;
// other elements always do.
TEST_F(ExportTest, AuxiliaryElementsAreExportedOnlyWhenAsked) {
    C_database db;
    auto line = [&](double y, bool auxiliary) {
        auto* l = new CLINE(C_point(0, y), C_point(10, y));
        l->setLayer(3);
        if (auxiliary) l->setFlags(static_cast<std::uint8_t>(l->flags() | state_auxiliary));
        db.insert(l);
    };
    line(1, false);
    line(2, true);
    auto* g = new C_group;
    db.insert(g);
    db.group_hot(g);
    line(3, true);
    line(4, false);
    db.resetHotGroup();
    for (int asked : {0, 1}) {
        SCOPED_TRACE(asked);
        export_auxiliary_elements = static_cast<std::int16_t>(asked);
        export_record_counter = 1;
        const std::string text = exportText(db, 9);
        EXPECT_EQ(count(text, "\n@line "), asked ? 4 : 2) << text;
        for (const char* y : {"#1.000000", "#4.000000"}) EXPECT_NE(text.find(y), std::string::npos) << y;
        for (const char* y : {"#2.000000", "#3.000000"}) EXPECT_EQ(text.find(y) != std::string::npos, asked == 1) << y;
    }
}

TEST_F(ExportTest, CurveTextOfAnEmptyDrawing) {
    C_database db;
    std::string text = exportText(db, 5);
    EXPECT_EQ(text, "57\n6\nWendra 3D CURVE\n9.0 2\n\n07.03.24  9:05\n07.03.24  9:05\n\nD curve\nT CURVES\nE");
    settings.setScaleCurveOutput(1);
    std::string scaled = exportText(db, 5);
    EXPECT_EQ(scaled.substr(0, 3), "61\n");
    EXPECT_NE(scaled.find("\nWendra 3D TMP_2D_3D\n"), std::string::npos);
    EXPECT_NE(scaled.find("\nT TMP_2D_3D\n"), std::string::npos);
}

TEST_F(ExportTest, CurveTextFramesOnly3DGroups) {
    C_database db;
    db.insert(new CLINE(C_point(0, 0), C_point(1, 0)));   // outside a 3D group: nothing
    for (int i = 0; i < 2; ++i) {
        auto* g = new C_group;
        g->setName("3D_GROUP");
        db.insert(g);
        db.group_hot(g);
        db.insert(new CLINE(C_point(0, i), C_point(5, i)));
        db.resetHotGroup();
    }
    std::string text = exportText(db, 5);
    std::size_t c1 = text.find("\nC 1\n");
    std::size_t c2 = text.find("\nC 2\n");
    ASSERT_NE(c1, std::string::npos) << text;
    ASSERT_NE(c2, std::string::npos);
    EXPECT_LT(c1, c2);
    EXPECT_EQ(count(text, "\nE\n"), 2);
    EXPECT_EQ(text.back(), 'E');
    // The count starts again with every store.
    EXPECT_NE(exportText(db, 5).find("\nC 1\n"), std::string::npos);
}

TEST_F(ExportTest, ExchangeFileOfAnEmptyDrawing) {
    C_database db;
    settings.setOutputMode(6);
    Bytes out;
    {
        C_block_output_file f(out);
        EXPECT_EQ(db.store(f), 1);
    }
    // 2048 reaches the file at once; 9 and 0 start the next buffer, which is padded to its
    // 1024 bytes, then one more zero block and the little-endian trailer.
    ASSERT_EQ(out.size(), 4u + 1024u + 1024u + 4u);
    Bytes start(out.begin(), out.begin() + 12);
    EXPECT_EQ(start, (Bytes{0, 0, 8, 0, 0, 0, 0, 9, 0, 0, 0, 0}));
    for (std::size_t i = 12; i < out.size() - 4; ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(Bytes(out.end() - 4, out.end()), (Bytes{0x00, 0x08, 0x00, 0x00}));
}

TEST_F(ExportTest, ExchangeStartThatCannotBeWrittenFails) {
    C_database db;
    settings.setOutputMode(6);
    Bytes out;
    C_block_output_file f(out, 2);
    EXPECT_EQ(db.store(f), 0);
    EXPECT_NE(C_file_stream::writeFailed, 0);
}

} // namespace
