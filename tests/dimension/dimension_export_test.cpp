// tests/dimension/dimension_export_test.cpp - the drawn parts of dimensions in the '@' text export:
// goldens of every kind in both forms, and the rules the records and elements follow (layer
// names, colours, terminators per form, texts, marks, deviations, the group record).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The goldens live in tests/dimension/golden; WENDRA_UPDATE_GOLDEN=1 writes them anew. A
// mismatch keeps the output as <name>.out in the test's working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "dimension/dimension.h"
#include "elements/base/element.h"
#include "elements/text/text.h"
#include "tests/dimension/dimension_fixture.h"

using namespace dimension_fixture;

namespace {

class ExportTest : public DimensionTest {
protected:
    void SetUp() override {
        DimensionTest::SetUp();
        export_record_counter = 1;
        export_font_table().clear();
    }
    void TearDown() override {
        settings.layerTable().setLayerName(7, "");
        export_font_table().clear();
        DimensionTest::TearDown();
    }

    // The parts as the '@' export (output mode 9) writes them.
    static std::string exported(CDIMENSION& d, int form) {
        settings.setOutputMode(9);
        std::vector<unsigned char> bytes;
        C_output_file out(bytes);
        d.exportParts(out, static_cast<std::int16_t>(form));
        out.close();
        settings.setOutputMode(1);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string stored(const CDIMENSION& d, int mode) {
        settings.setOutputMode(mode);
        std::vector<unsigned char> bytes;
        C_output_file out(bytes);
        d.store(out);
        out.close();
        settings.setOutputMode(1);
        return std::string(bytes.begin(), bytes.end());
    }
    static int occurrences(const std::string& text, const std::string& word) {
        int n = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
        return n;
    }
    static CDIMENSION dim(int kind, int hv, C_point p1, C_point p2, double lld) {
        CDIMENSION d(params(kind, hv, p1, p2));
        d.params().lld = lld;
        d.updateText();
        return d;
    }
};

// --- goldens ---------------------------------------------------------------------------------------

struct Golden_case {
    const char* name;
    CDIMENSION (*make)();
};

CDIMENSION make_linear() {
    C_dim_params p = DimensionTest::params(0, 0, {0, 0}, {30, 0});
    p.lld = 8;
    p.text = "30";
    p.toleranced = 2;
    p.upper = "~0.1";
    p.lower = "-0.2";
    return CDIMENSION(p);
}
CDIMENSION make_angle() {
    C_dim_params p = DimensionTest::params(1, 0, {20, 0}, {0, 20});
    p.lld = 15;
    p.text = "90";
    p.suffix = "|";
    p.pct = 1.2;
    return CDIMENSION(p);
}
CDIMENSION make_radius() {
    C_dim_params p = DimensionTest::params(2, 0, {0, 0}, {8, 6});
    p.text = "10";
    p.ps = 8;
    return CDIMENSION(p);
}
CDIMENSION make_diameter() {
    C_dim_params p = DimensionTest::params(4, 0x20, {-5, 0}, {5, 0});
    p.lld = 6;
    p.text = "10";
    p.ps = 1;
    p.frame = 2;
    return CDIMENSION(p);
}
CDIMENSION make_text_on_line() {
    C_dim_params p = DimensionTest::params(8, 0, {0, 0}, {25, 0});
    p.lld = 4;
    p.text = "Hub";
    p.ps = 0x10;
    return CDIMENSION(p);
}
CDIMENSION make_text_on_arc() {
    C_dim_params p = DimensionTest::params(16, 0, {10, 0}, {0, 10});
    p.lld = 12;
    p.text = "45";
    p.toleranced = 2;
    p.upper = "~1";
    p.lower = "-1";
    return CDIMENSION(p);
}
CDIMENSION make_ellipse() {
    C_dim_params p = DimensionTest::params(32, 0, {0, 0}, {12, 5});
    p.angle = pi / 2;
    p.lld = 4;
    p.text = "12";
    return CDIMENSION(p);
}
CDIMENSION make_point_mark() {
    C_dim_params p = DimensionTest::params(64, 0x01, {5, 5}, {5, 5});
    p.intersection = C_point(3, 2);
    p.text = "5.00/5.00";
    return CDIMENSION(p);
}
CDIMENSION make_baseline() {
    C_dim_params p = DimensionTest::params(0, 0, {0, 0}, {40, 0});
    p.lld = 10;
    p.nc = 4;
    p.text = "40";
    p.frame = 1;
    p.pct = 1.0;
    return CDIMENSION(p);
}
CDIMENSION make_chain() {
    C_dim_params p = DimensionTest::params(0, 0, {0, 0}, {2, 0});
    p.lld = 6;
    p.nc = 2;
    p.text = "2";
    return CDIMENSION(p);
}
CDIMENSION make_arc_length() {
    C_dim_params p = DimensionTest::params(0, 0x10, {10, 0}, {0, 10});
    p.intersection = C_point(0, 0);
    p.lld = 3;
    p.nc = 0x10;
    p.angle = pi / 2;
    p.text = "15.71";
    return CDIMENSION(p);
}

const Golden_case golden_cases[] = {
    {"linear", make_linear},         {"angle", make_angle},         {"radius", make_radius},
    {"diameter", make_diameter},     {"text_on_line", make_text_on_line}, {"text_on_arc", make_text_on_arc},
    {"ellipse", make_ellipse},       {"point_mark", make_point_mark}, {"baseline", make_baseline},
    {"chain", make_chain},           {"arc_length", make_arc_length},
};

std::string golden_path(const std::string& name) {
    const char* root = std::getenv("WENDRA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/dimension/golden/" + name + ".txt";
}

TEST_F(ExportTest, EveryKindInBothFormsMatchesItsGolden) {
    const bool update = std::getenv("WENDRA_UPDATE_GOLDEN") != nullptr;
    for (const Golden_case& c : golden_cases) {
        for (int form : {1, 0}) {
            const std::string name = std::string(c.name) + (form == 1 ? ".record" : ".element");
            SCOPED_TRACE(name);
            CDIMENSION d = c.make();
            export_record_counter = 1;
            export_chain_counter = 0;
            const std::string text = exported(d, form);
            if (update) {
                std::ofstream(golden_path(name), std::ios::binary) << text;
                continue;
            }
            std::ifstream in(golden_path(name), std::ios::binary);
            ASSERT_TRUE(in.good()) << "missing golden " << golden_path(name);
            std::stringstream expected;
            expected << in.rdbuf();
            if (expected.str() != text) std::ofstream(name + ".out", std::ios::binary) << text;
            EXPECT_EQ(expected.str(), text);
        }
    }
}

// --- rules -------------------------------------------------------------------------------------------

TEST_F(ExportTest, RecordsCarryThePartLayerNameAndTheirShape) {
    CDIMENSION d = dim(0, 0, {0, 0}, {30, 0}, 8);
    d.setLayer(7);
    const std::string text = exported(d, 1);
    EXPECT_EQ(occurrences(text, "#d_line 0\n#layer7\n#7\n#visible\n#1 0 0 0 default\n"), 3);
    EXPECT_EQ(occurrences(text, "#EOE\n"), 6);   // two extension lines, the line, the text, two terminators
    EXPECT_EQ(occurrences(text, "#d_nonfill_triangle 0\n"), 2);
    EXPECT_EQ(occurrences(text, "#d_string_angle 0\n#layer7\n"), 1);
    EXPECT_EQ(dimension_part_layer_name(), "layer7");
    settings.layerTable().setLayerName(7, "Masse");
    EXPECT_EQ(occurrences(exported(d, 1), "#Masse\n#7\n"), 6);
}

TEST_F(ExportTest, HiddenDimensionsWriteNoParts) {
    CDIMENSION d = dim(0, 0, {0, 0}, {30, 0}, 8);
    d.setInvisible();
    EXPECT_TRUE(exported(d, 1).empty());
    EXPECT_TRUE(exported(d, 0).empty());
}

TEST_F(ExportTest, PointMarkAndTextOnArcAreElementsWhateverTheForm) {
    CDIMENSION mark = make_point_mark();
    for (int form : {1, 0}) {
        const std::string text = exported(mark, form);
        EXPECT_EQ(occurrences(text, "\n@text "), 1);
        EXPECT_EQ(occurrences(text, "\n@line "), 2);
        EXPECT_EQ(occurrences(text, "\n@circle "), 1);
        EXPECT_EQ(occurrences(text, "#2.0\n#+\n#cir\n"), 1);
        EXPECT_EQ(occurrences(text, "#d_"), 0);
    }
    CDIMENSION onArc = make_text_on_arc();
    const std::string text = exported(onArc, 1);
    EXPECT_EQ(occurrences(text, "#d_"), 0);
    EXPECT_GE(occurrences(text, "\n@line "), 1);
    // The kind-16 upper deviation turns its tilde into the byte 0x1f.
    EXPECT_NE(text.find("#\x1f" "1\n"), std::string::npos);
}

TEST_F(ExportTest, TextColourFollowsTheColourByPenSwitch) {
    auto colourOfText = [this](double height) {
        CDIMENSION d = make_angle();
        d.params().height = static_cast<float>(height);
        const std::string text = exported(d, 1);
        const std::size_t at = text.find("#d_string_angle 0\n");
        const std::size_t line = text.find("default", at);
        return text.substr(text.rfind('\n', line) + 2, 1);
    };
    EXPECT_EQ(colourOfText(3.0), "2");
    EXPECT_EQ(colourOfText(3.5), "2");
    settings.setTextHeightFollowsColour(1);
    EXPECT_EQ(colourOfText(3.0), "1");
    EXPECT_EQ(colourOfText(3.5), "2");
}

TEST_F(ExportTest, TerminatorsPerFormAndStyle) {
    // A radius writes exactly one terminator, whatever nc says.
    CDIMENSION radius = make_radius();
    radius.params().nc = 0x06;
    EXPECT_EQ(occurrences(exported(radius, 1), "#d_nonfill_triangle 0"), 1);

    // Baseline, nc 0x08: arrowhead at R1 and dot at R2, drawn as a triangle in the record form
    // and as a circle of radius 0.75 in the element form.
    CDIMENSION base = make_baseline();
    base.params().nc = 0x0c;
    base.params().frame = 0;
    EXPECT_EQ(occurrences(exported(base, 1), "#d_nonfill_triangle 0"), 2);
    const std::string elements = exported(base, 0);
    EXPECT_EQ(occurrences(elements, "#0.750000\n#+\n#cir\n"), 1);

    // A filled arrowhead of opening 0x60: 18 line elements, one triangle record.
    CDIMENSION filled = dim(4, 0x20, {-20, 0}, {20, 0}, 5);
    filled.params().arrow = 0x62;
    const std::string f0 = exported(filled, 0);
    const std::string f1 = exported(filled, 1);
    EXPECT_EQ(occurrences(f1, "#d_nonfill_triangle 0"), 2);
    CDIMENSION bare = dim(4, 0x20, {-20, 0}, {20, 0}, 5);
    bare.params().arrow = 0x63;
    EXPECT_EQ(occurrences(f0, "\n@line ") - occurrences(exported(bare, 0), "\n@line "), 36);
    // Kind 3 writes no terminator in either form.
    EXPECT_EQ(occurrences(exported(bare, 1), "#d_nonfill_triangle"), 0);
    // A dot terminator is a circle in the element form.
    bare.params().arrow = 0x08;
    EXPECT_EQ(occurrences(exported(bare, 0), "#cir\n"), 2);
    // Both arrowhead suppression bits are ignored by the export.
    filled.params().arrow = 0x92;
    EXPECT_EQ(occurrences(exported(filled, 1), "#d_nonfill_triangle 0"), 2);
    EXPECT_EQ(filled.params().arrow, 0x92);
}

TEST_F(ExportTest, AngleWritesOneOrThreeArcs) {
    CDIMENSION inside = make_angle();
    inside.params().pct = 0.5;
    EXPECT_EQ(occurrences(exported(inside, 1), "#d_arc_3p 0"), 1);
    CDIMENSION outside = make_angle();
    EXPECT_EQ(occurrences(exported(outside, 1), "#d_arc_3p 0"), 3);
}

TEST_F(ExportTest, TextOnArcWritesAFullCircleWhenItsSpanReachesOneTurn) {
    CDIMENSION d = make_text_on_arc();
    d.params().pct = 4.2;
    const std::string text = exported(d, 0);
    EXPECT_EQ(occurrences(text, "#cir\n"), 1);
    EXPECT_EQ(occurrences(text, "#arc\n"), 0);
}

TEST_F(ExportTest, MarksAndDeviationTexts) {
    // The overline stands 1 below the top of the text.
    CDIMENSION over = dim(0, 0, {0, 0}, {30, 0}, 8);
    over.params().ps = 0x10;
    over.params().text = "30";
    const std::string text = exported(over, 1);
    EXPECT_EQ(occurrences(text, "#d_line 0"), 4);
    // Tilde of the upper deviation: "%%p" outside kind 16.
    CDIMENSION tol = make_linear();
    const std::string t2 = exported(tol, 1);
    EXPECT_NE(t2.find("#%%p0.1\n"), std::string::npos);
    EXPECT_NE(t2.find("#-0.2\n"), std::string::npos);
    // toleranced 1 keeps both on the base line, 2 raises the upper one by the text height.
    auto upperY = [this](int toleranced) {
        CDIMENSION d = make_linear();
        d.params().toleranced = static_cast<unsigned char>(toleranced);
        const std::string s = exported(d, 1);
        const std::size_t at = s.find("#%%p0.1\n");
        std::istringstream in(s.substr(at));
        std::string line;
        std::vector<double> v;
        std::getline(in, line);
        for (int i = 0; i < 5 && std::getline(in, line); ++i) v.push_back(std::atof(line.c_str() + 1));
        return v[4];
    };
    EXPECT_NEAR(upperY(2) - upperY(1), 2.5, 1e-6);

    // The arc-length mark: 60 degrees, radius = width less 0.7 h cs.
    CDIMENSION arc = make_arc_length();
    const std::string a = exported(arc, 0);
    EXPECT_GE(occurrences(a, "#arc\n"), 2);
}

TEST_F(ExportTest, ExportLeavesTheRecordButTheWorkPoints) {
    for (const Golden_case& c : golden_cases) {
        CDIMENSION d = c.make();
        d.params().hv = static_cast<unsigned char>(d.params().hv | 0x40);
        const unsigned char hv = d.params().hv, arrow = d.params().arrow, nc = d.params().nc;
        const C_string textBefore = d.params().text;
        exported(d, 1);
        exported(d, 0);
        EXPECT_EQ(d.params().hv, hv) << c.name;
        EXPECT_EQ(d.params().arrow, arrow) << c.name;
        EXPECT_EQ(d.params().nc, nc) << c.name;
        EXPECT_EQ(d.params().text, textBefore) << c.name;
    }
    CDIMENSION framed = make_diameter();
    exported(framed, 1);
    EXPECT_FALSE(framed.workPoint(2) == C_point());
}

TEST_F(ExportTest, GroupFormOfTheStoreListsItsParts) {
    CDIMENSION mark = make_point_mark();
    export_record_counter = 5;
    const std::string text = stored(mark, 9);
    EXPECT_EQ(text.rfind("\n", 0), 0u);
    EXPECT_NE(text.find("@text 6\n"), std::string::npos);
    EXPECT_NE(text.find("@group 5\n#layer2\n#2\n#6\n#7\n#8\n#9\n\n"), std::string::npos);
    EXPECT_EQ(export_record_counter, 10);
    // The other kinds write their '@measure' record.
    CDIMENSION plain = make_linear();
    EXPECT_EQ(stored(plain, 9).rfind("\n@measure 10\n", 0), 0u);
}

TEST_F(ExportTest, MainTextCarriesTheExportFontName) {
    export_font_table().add("mass", "ISOCP");
    CDIMENSION d = make_linear();
    EXPECT_NE(exported(d, 0).find("#mnone\n#0 ISOCP\n"), std::string::npos);
}

} // namespace
