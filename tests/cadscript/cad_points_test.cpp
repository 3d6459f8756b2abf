// tests/cadscript/cad_points_test.cpp - lengths, angles, points and layers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <set>
#include <string>

#include "cad_fixture.h"

using namespace cad_testing;

namespace {

class Points : public CadTest {};

TEST_F(Points, LengthsAndAnglesAnswerReals) {
    ASSERT_EQ(run("A=ZVCreateLengthAbsolute(-2.5,\"Master Z\")\nB=ZVCreateAngleAbsolute(-3,\"\")\n"
                  "C=ZVCreateLengthProd(2,-4,\"\")\nD=ZVCreateLengthSum(2,ZVCreateLengthProd(3,1.5,\"\"),\"\")\n"
                  "E=ZVCreateLengthProd(2,\"x\",\"\")\nF=ZVCreateLengthAbsolute(2)\n"),
              0);
    EXPECT_EQ(value("A"), "2.5");
    EXPECT_EQ(value("B"), "3");
    EXPECT_EQ(value("C"), "-8");
    EXPECT_EQ(value("D"), "6.5");
    EXPECT_EQ(value("E"), "-");   // a string as second number: getter report, no result
    EXPECT_EQ(value("F"), "-");   // below the minimum of 2
}

TEST_F(Points, PointsDeriveFromTheirHandles) {
    ASSERT_EQ(run("C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,1,2,0,{0},{})\n"
                  "B=point_relative(A,1,1)\nC=ZVCreatePointSameX(B,5,0,{0},{})\nD=ZVCreatePointSameY(B,5,0,{0},{})\n"
                  "E=ZVCreatePointRelative(A,1,\"x\",0,{0},{})\nF=point_relative(A,1)\n"),
              0);
    EXPECT_EQ(value("O"), "{1,0,0,0}");
    EXPECT_EQ(value("A"), "{1,1,1,2}");
    EXPECT_EQ(value("B"), "{1,2,2,3}");
    EXPECT_EQ(value("C"), "{1,3,2,8}");
    EXPECT_EQ(value("D"), "{1,4,7,3}");
    EXPECT_EQ(value("E"), "-");
    EXPECT_EQ(value("F"), "-");
    // The failing dy came after dx was added: the current point moved all the same.
    EXPECT_TRUE(near(cad_state().current_point, 2, 2));
}

TEST_F(Points, LayersByNumberAndByName) {
    C_layer_table& t = settings.layerTable();
    ASSERT_EQ(run("L=ZVCreateLayer(\"7\", \"active\", {0})\n"), 0);
    EXPECT_EQ(cad_state().current_layer, 7);
    EXPECT_EQ(cad_state().highest_layer, 7);
    EXPECT_EQ(t.state(7) & (layer_drawable | layer_editable), layer_editable);

    ASSERT_EQ(run("BLNK=ZVCreateLayer(\"255\", \"inactive\", {0})\n"), 0);
    EXPECT_EQ(cad_state().current_layer, 7);   // 255 never becomes current
    EXPECT_EQ(t.state(255) & (layer_drawable | layer_editable | layer_used), 0);

    ASSERT_EQ(run("L=ZVCreateLayer(\"50\", \"active\", {0})\nA=ZVCreateLayer(\"walls\", \"active\", {0})\n"
                  "B=ZVCreateLayer(\"doors\", \"inactive\", {0})\nC=ZVCreateLayer(\"walls\", \"active\", {0})\n"),
              0);
    EXPECT_STREQ(t.layerName(51).text(), "walls");
    EXPECT_STREQ(t.layerName(52).text(), "doors");
    EXPECT_EQ(cad_state().current_layer, 51);
    EXPECT_EQ(cad_state().highest_layer, 52);

    ASSERT_EQ(run("S=ZVCreateSubLayer(\"3\", top, \"active\", 1, 0)\n"), 0);
    EXPECT_EQ(cad_state().current_layer, 3);
    EXPECT_EQ(t.state(3) & (layer_drawable | layer_editable), 0);   // switch 1: off
    ASSERT_EQ(run("S=ZVCreateSubLayer(\"4\", top, \"active\", 0, 0)\n"), 0);
    EXPECT_EQ(t.state(4) & (layer_drawable | layer_editable), layer_editable);

    // A layer argument that is no string: elements keep the settings' layer.
    ASSERT_EQ(run("L=ZVCreateLayer(7, \"active\", {0})\n"), 0);
    EXPECT_EQ(cad_state().current_layer, 0);
}

TEST_F(Points, LayerTextsReadAsNumbersOrNames) {
    // A text that reads as a number names that layer; one that reads as 0 is a layer name.
    ASSERT_EQ(run("A=ZVCreateLayer(\"0\", \"active\", {0})\nB=ZVCreateLayer(\"walls\", \"active\", {0})\n"
                  "C=ZVCreateLayer(\"7x\", \"active\", {0})\n"),
              0);
    const int zero = find_script_layer("0"), walls = find_script_layer("walls");
    EXPECT_STREQ(settings.layerTable().layerName(zero).text(), "0");
    EXPECT_STREQ(settings.layerTable().layerName(walls).text(), "walls");
    const struct {
        const char* text;
        int layer;
    } cases[] = {{"7", 7},      {" 7", 7},   {"+7", 7},   {"\t12", 12}, {"07", 7},     {"7x", 7},
                 {"-7", 0},     {"300", 0},  {"x7", 0},   {"", 0},       {"00", 0},  {"walls", walls},
                 {" walls", 0}, {"-0", 0}, {"doors", 0}};
    for (const auto& c : cases) EXPECT_EQ(find_script_layer(c.text), c.layer) << "'" << c.text << "'";
}

TEST_F(Points, LayersOutsideOneToTwoHundredFiftyFiveAreRefused) {
    for (const char* layer : {"256", "-3", "99999999999"}) {
        SCOPED_TRACE(layer);
        const int before = reports();
        ASSERT_EQ(run(std::string("L=ZVCreateLayer(\"5\", \"active\", {0})\nL=ZVCreateLayer(\"") + layer +
                      "\", \"active\", {0})\n"),
                  0);
        EXPECT_EQ(reports(), before + 1);
        EXPECT_EQ(cad_state().current_layer, 0);   // the elements keep the settings' layer
        EXPECT_EQ(cad_state().highest_layer, 5);
    }
    // The blanked layer 255 does not move the named layers; they end at layer 254.
    ASSERT_EQ(run("BLNK=ZVCreateLayer(\"255\", \"inactive\", {0})\nA=ZVCreateLayer(\"first\", \"active\", {0})\n"),
              0);
    EXPECT_STREQ(settings.layerTable().layerName(6).text(), "first");
    EXPECT_EQ(cad_state().current_layer, 6);
    // Names beyond the last one go to the current layer and are counted for the one line at the
    // end of the run, as those of sub-layers are: a line for each of them gave 99,749 lines for
    // 100,000 layers.
    const int before = reports();
    ASSERT_EQ(run("L=ZVCreateLayer(\"253\", \"active\", {0})\nA=ZVCreateLayer(\"last\", \"active\", {0})\n"
                  "B=ZVCreateLayer(\"beyond\", \"active\", {0})\nC=ZVCreateLayer(\"further\", \"active\", {0})\n"
                  "D=ZVCreateSubLayer(\"deeper\", top, \"active\", 0, 0)\nE=ZVCreateLayer(\"beyond\", \"active\", {0})\n"),
              0);
    EXPECT_STREQ(settings.layerTable().layerName(254).text(), "last");
    EXPECT_STREQ(settings.layerTable().layerName(255).text(), "");
    EXPECT_EQ(cad_state().highest_layer, 254);
    EXPECT_EQ(cad_state().current_layer, 0);
    EXPECT_EQ(reports(), before);
    EXPECT_EQ(cad_state().mergedLayers, (std::set<std::string>{"beyond", "deeper", "further"}));
    cad_state().mergedLayers.clear();
}

} // namespace
