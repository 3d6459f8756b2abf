// tests/felsway/dwg_graph_attr_test.cpp - the graphic attribute mapping and its parameter file handlers: names, colours, layers, line types, style layers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/igs_attributes.h"
#include "kit/kit_database.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_in_impl.h"

namespace {

class Mapping : public ::testing::Test {
protected:
  void SetUp() override {
    oxu_msg_set_sink(&messages);
    oxu_msg_set_threshold(0);
    oxu_msg_load("/nonexistent/dwg_en.msg");
    messages.str("");
    dwgInputMode = 0;
    savedRelease = settings.kitReleaseCode;
    settings.kitReleaseCode = 23;
  }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    dwgInputMode = 0;
    settings.kitReleaseCode = savedRelease;
  }
  std::string said() {
    std::string s = messages.str();
    messages.str("");
    return s;
  }
  static IgsAttributes attributes(const char* level, int colour = 1, int font = 1, int weight = 0) {
    IgsAttributes a;
    a.reset();
    if (level) a.layerName.set(level);
    a.colour = colour;
    a.lineFont = font;
    a.lineWeight = weight;
    return a;
  }
  std::string layerOf(const IgsAttributes& a, int kind = 0) {
    kit::Line l;
    g.setGraphAttr(a, *db, l, true, kind);
    const kit::LayerTableRecord* r = db->get<kit::LayerTableRecord>(l.layer);
    return r ? r->name() : "";
  }

  DwgGraphAttr g;
  std::unique_ptr<kit::Database> db = kit::Database::create();
  std::ostringstream messages;
  int savedRelease = -1;
};

}  // namespace

TEST_F(Mapping, LayerNamesAreCorrectedAndCutOnlyWhereTheReleaseNeedsIt) {
  // Release 12 knows upper case, digits and $ _ -; later releases replace only their forbidden signs.
  struct Row {
    int version;
    std::string in, out;
    bool cutMessage;
  } rows[] = {
      {23, "Wall-1/a", "Wall-1_a", false},
      {23, "ABC_", "ABC_", false},
      {23, "_", "_", false},
      {23, "a$b c", "a$b c", false},
      {23, "Tavolo 1", "Tavolo 1", false},
      {23, "a<b>c\\d\"e:f;g?h*i|j=k,l`m", "a_b_c_d_e_f_g_h_i_j_k_l_m", false},
      {23, std::string(40, 'q'), std::string(40, 'q'), false},
      {16, std::string(40, 'q'), std::string(31, 'Q'), true},
      {16, "Wall-1/a", "WALL-1_A", false},
      {16, "Tavolo 1", "TAVOLO_1", false},
  };
  for (const Row& r : rows) {
    settings.kitReleaseCode = r.version;
    std::string n = r.in;
    g.correctAcLayerName(n);
    EXPECT_EQ(n, r.out) << r.in;
    EXPECT_EQ(said().find("Name too long, truncated to: ") != std::string::npos, r.cutMessage) << r.in;
  }
}

TEST_F(Mapping, LevelsThatCorrectToOneNameStayApart) {
  std::string a = layerOf(attributes("Wall/1")), b = layerOf(attributes("Wall:1")), c = layerOf(attributes("Wall/1"));
  EXPECT_EQ(a, "Wall_1");
  EXPECT_EQ(b, "Wall_1_2");
  EXPECT_EQ(c, a);
  settings.kitReleaseCode = 16;
  std::string longer(40, 'x');
  std::string d = layerOf(attributes((longer + "1").c_str())), e = layerOf(attributes((longer + "2").c_str()));
  EXPECT_EQ(d.size(), 31u);
  EXPECT_EQ(e.size(), 31u);
  EXPECT_NE(d, e);
  // Levels the parameter file sends to one layer share it on purpose.
  g.handle_layerAssign("dwg_layerassign", 2, {"A", "COMMON"});
  g.handle_layerAssign("dwg_layerassign", 2, {"B", "COMMON"});
  EXPECT_EQ(layerOf(attributes("A")), "COMMON");
  EXPECT_EQ(layerOf(attributes("B")), "COMMON");
}

TEST_F(Mapping, ColourTablesDefaultsAndAssignments) {
  // dwg_colordefault 3, then dwg_colorassign 5 1.
  EXPECT_EQ(g.handle_colDefault("dwg_colordefault", 1, {"3"}), 0);
  EXPECT_EQ(g.handle_colAssign("dwg_colorassign", 2, {"5", "1"}), 0);
  struct Row {
    int colour;
    kit::Color::Method method;
    int index;
  } rows[] = {{1, kit::Color::ByIndex, 3},   {254, kit::Color::ByIndex, 3}, {5, kit::Color::ByIndex, 1},
              {255, kit::Color::ByBlock, 0}, {0, kit::Color::ByBlock, 0},   {-4, kit::Color::ByLayer, 256}};
  for (const Row& r : rows) {
    kit::Line l;
    g.setColor(attributes("L", r.colour), l);
    EXPECT_EQ(l.color.method(), r.method) << r.colour;
    EXPECT_EQ(l.color.colorIndex(), r.index) << r.colour;
  }
  EXPECT_EQ(g.importColor[1], 5);
  // "same" puts both tables back.
  g.handle_colDefault("dwg_colordefault", 1, {"Same"});
  EXPECT_EQ(g.exportColor[7], 7);
  EXPECT_EQ(g.importColor[1], 1);
}

TEST_F(Mapping, ColourHandlersReportEveryBadArgumentAndChangeNothing) {
  struct Row {
    const char* keyword;
    std::vector<std::string> args;
    std::vector<std::string> texts;
    const char* closing;
  } rows[] = {
      {"dwg_colorassign",
       {"300", "0"},
       {"1st Argument not in Application colorrange 0 - 255 : 300", "2nd Argument not in AC colorrange 1-255: 0"},
       "keyword dwg_colorassign"},
      {"dwgin_colorassign", {"x", "3"}, {"Can not convert 1st Argument x"}, "keyword dwgin_colorassign"},
      {"dwgout_fillcolorassign", {"4", "y"}, {"Can not convert 2nd Argument y"}, "keyword dwgout_fillcolorassign"},
      {"dwgin_blockcolor", {"256"}, {"1st Argument not in Application colorrange 0 - 255 : 256"},
       "keyword dwgin_blockcolor"},
  };
  std::int16_t before[256];
  std::copy(std::begin(g.exportColor), std::end(g.exportColor), before);
  for (const Row& r : rows) {
    int result = 0;
    std::string k = r.keyword;
    if (k == "dwg_colorassign") result = g.handle_colAssign(k, 2, r.args);
    else if (k == "dwgin_colorassign") result = g.handle_colAssignDwgIn(k, 2, r.args);
    else if (k == "dwgout_fillcolorassign") result = g.handle_fillcolAssignDwgOut(k, 2, r.args);
    else result = g.handle_blockColor(k, 1, r.args);
    EXPECT_EQ(result, -1) << k;
    std::string s = said();
    for (const std::string& t : r.texts) EXPECT_NE(s.find(t), std::string::npos) << k << ": " << s;
    EXPECT_NE(s.find(r.closing), std::string::npos) << s;
  }
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(g.exportColor)));
  EXPECT_EQ(g.importFallbackColor, 5);
  // The DwgIn handlers close with the family's key: a catalogue entry of that key shows.
  EXPECT_EQ(g.handle_blockColor("dwgin_blockcolor", 1, {"12"}), 0);
  EXPECT_EQ(g.importFallbackColor, 12);
}

TEST_F(Mapping, LayerAssignmentsDefinitionsAndTheDefaultTemplate) {
  g.handle_layerAssign("dwg_layerassign", 2, {"WALL", "A"});
  g.handle_layerAssign("dwg_layerassign", 2, {"WALL", "B"});
  EXPECT_NE(said().find("Kelvara Layer WALL already assigned. Using last assignment for dwgout."), std::string::npos);
  EXPECT_EQ(layerOf(attributes("WALL")), "A");
  // The default template: every unassigned level gets LAYER_ and its name.
  EXPECT_EQ(g.handle_layerDefine("dwgout_layerdefault", 3, {"LAYER_#", "0", "7"}), 0);
  EXPECT_EQ(layerOf(attributes("roof")), "LAYER_roof");
  EXPECT_EQ(layerOf(attributes("WALL")), "A");
  // A definition gives the layer its colour and line type; a second one replaces it.
  g.handle_layerDefine("dwgout_layerdefine", 3, {"LAYER_PIPES", "1", "4"});
  g.handle_layerDefine("dwgout_layerdefine", 3, {"layer_pipes", "1", "6"});
  EXPECT_NE(said().find("Overwriting previous definition."), std::string::npos);
  layerOf(attributes("pipes"));
  const kit::LayerTableRecord* pipes =
      db->get<kit::LayerTableRecord>(db->findRecord(db->layerTable(), "LAYER_PIPES"));
  ASSERT_TRUE(pipes);
  EXPECT_EQ(pipes->color.colorIndex(), 6);
  EXPECT_EQ(g.handle_layerDefine("dwgout_layerdefine", 3, {"X", "one", "300"}), -1);
  std::string s = said();
  EXPECT_NE(s.find("Can not convert 2nd Argument one"), std::string::npos);
  EXPECT_NE(s.find("3rd Argument not in AC colorrange 1-255: 300"), std::string::npos);
  // Without a level name: the message and the template with EMPTY.
  EXPECT_EQ(layerOf(attributes(nullptr)), "LAYER_EMPTY");
  EXPECT_NE(said().find("Empty Layername in intermediate file. Using 'EMPTY'"), std::string::npos);
  // On the import road the DWG name decides.
  dwgInputMode = 1;
  g.handle_layerAssign("dwg_layerassign", 2, {"OTHER", "A"});
  EXPECT_NE(said().find("AC Layer A already assigned. Using last assignment for dwgin."), std::string::npos);
}

// Reading, an assignment names the file's layer as the user wrote it: in any case, with blanks
// (quoted in the parameter file); a layer without one keeps its own name.
TEST_F(Mapping, ReadLayersFindTheirAssignmentAsWritten) {
  dwgInputMode = 1;
  g.handle_layerAssign("dwg_layerassign", 2, {"WALL", "Outer"});
  g.handle_layerAssign("dwg_layerassign", 2, {"ROOM", "A B"});
  g.handle_layerAssign("dwg_layerassign", 2, {"HALL", "C D"});
  g.handle_layerAssign("dwg_layerassign", 2, {"ROOF", "ROOF"});
  EXPECT_EQ(said(), "");
  g.handle_layerAssign("dwg_layerassign", 2, {"OTHER", "outer"});
  EXPECT_NE(said().find("AC Layer outer already assigned. Using last assignment for dwgin."), std::string::npos);
  struct Row {
    const char* layer;
    const char* level;
  } rows[] = {{"Outer", "WALL"}, {"A B", "ROOM"}, {"c d", "HALL"}, {"ROOF", "ROOF"}, {"Inner", "Inner"}};
  dwg_in::forget_graph_walk();
  for (const Row& r : rows) {
    auto layer = std::make_unique<kit::LayerTableRecord>();
    ASSERT_TRUE(layer->setName(r.layer).ok()) << r.layer;
    kit::Result<kit::Id> id = db->addRecord(db->layerTable(), std::move(layer));
    ASSERT_TRUE(id.ok()) << r.layer;
    auto line = std::make_unique<kit::Line>();
    line->setDatabaseDefaults(*db);
    line->layer = id.value();
    kit::Result<kit::Id> placed = db->appendEntity(db->modelSpace(), std::move(line));
    ASSERT_TRUE(placed.ok()) << r.layer;
    IgsAttributes a;
    a.reset();
    g.getGraphAttr(*db->get<kit::Line>(placed.value()), a);
    EXPECT_STREQ(a.layerName.c_str(), r.level) << r.layer;
  }
  dwg_in::forget_graph_walk();
}

TEST_F(Mapping, LineStyleAssignmentsActOnlyInCapitalsAndForTheirDirection) {
  struct Row {
    const char* keyword;
    int input;
    std::vector<std::string> args;
    int result;
    int added;
  } rows[] = {
      {"dwgout_linestyleassign", 0, {"4", "DASHED"}, 0, 0},
      {"dwg_linestyleassign", 0, {"4", "DASHED"}, 0, 0},
      {"DWGOUT_LINESTYLEASSIGN", 1, {"4", "DASHED", "dashed", "2", "5,-2.5"}, 0, 0},
      {"DWGOUT_LINESTYLEASSIGN", 0, {"4", "DASHED", "dashed", "2", "5,-2.5"}, 0, 1},
      {"DWGOUT_LINESTYLEASSIGN", 0, {"6", "LONG", "l", "7", "1 -1 1 -1 1 -1 1"}, -1, 0},
      {"DWGOUT_LINESTYLEASSIGN", 0, {"6", "SHORT", "s", "4", "1,-1"}, -1, 0},
      {"DWGOUT_LINESTYLEASSIGN", 0, {"x", "BAD"}, -1, 0},
      {"DWGOUT_LINESTYLEASSIGN", 0, {"7", std::string(33, 'N')}, -1, 0},
      {"DWGIN_LINESTYLEASSIGN", 1, {"2", "hidden"}, 0, 1},
  };
  for (const Row& r : rows) {
    dwgInputMode = r.input;
    int before = g.assignedLineTypes.count();
    EXPECT_EQ(g.handle_lineStyleAssign(r.keyword, static_cast<int>(r.args.size()), r.args), r.result) << r.args[1];
    EXPECT_EQ(g.assignedLineTypes.count() - before, r.added) << r.args[1];
  }
  dwgInputMode = 0;
  int k = g.assignedLineTypes.findByName("dashed");
  ASSERT_GE(k, 0);
  const LineTypeDef& d = g.assignedLineTypes[k];
  EXPECT_EQ(d.id, 4);
  EXPECT_EQ(d.description, "dashed");
  EXPECT_EQ(d.dashCount, 2);
  EXPECT_DOUBLE_EQ(d.dashes[0], 5.0);
  EXPECT_DOUBLE_EQ(d.dashes[1], -2.5);
  // The line type written for line font 4; an unknown font takes the default entry.
  kit::Line l;
  g.setGraphAttr(attributes("L", 1, 4), *db, l, true, 0);
  const kit::LinetypeTableRecord* lt = db->get<kit::LinetypeTableRecord>(l.linetype);
  ASSERT_TRUE(lt);
  EXPECT_EQ(lt->name(), "DASHED");
  EXPECT_DOUBLE_EQ(lt->patternLength, 7.5);
  g.setGraphAttr(attributes("L", 1, 99), *db, l, true, 0);
  EXPECT_EQ(db->get<kit::LinetypeTableRecord>(l.linetype)->name(), "DEFAULT");
  // "default" sets the default line type number only.
  dwgInputMode = 1;
  g.handle_lineStyleAssign("DWGIN_LINESTYLEASSIGN", 2, {"3", "default"});
  EXPECT_EQ(g.defaultLineType, 3);
}

TEST_F(Mapping, StyleLayersInTheSecondMode) {
  g.mode = 1;
  // A line of font 3 and weight 50 and a text, on the layers made at construction.
  EXPECT_EQ(layerOf(attributes("L", 1, 3, 50)), "Kelvara_Style_3");
  EXPECT_EQ(layerOf(attributes("L"), 1), "Kelvara_Style_text");
  const kit::LayerTableRecord* s3 = db->get<kit::LayerTableRecord>(db->findRecord(db->layerTable(), "Kelvara_Style_3"));
  ASSERT_TRUE(s3);
  EXPECT_EQ(s3->color.colorIndex(), 7);
  // Hatch outlines to HATCHES; filled hatches keep the layer of their own kind.
  EXPECT_EQ(g.handle_lineStyleLayer("dwgout_linestylelayer", 4, {"Hatch", "Min", "Max", "HATCHES"}), 0);
  EXPECT_EQ(layerOf(attributes("L"), 3), "HATCHES");
  EXPECT_EQ(layerOf(attributes("L"), 4), "Kelvara_Style_filledhatch");
  // A later line for line type 3 covers 0.2 to 0.5, with the inversion message.
  EXPECT_EQ(g.handle_lineStyleLayer("dwgout_linestylelayer", 4, {"3", "0.5", "0.2", "THIN"}), 0);
  EXPECT_NE(said().find("Lower thickness (0.5) is greater than upper thickness(0.2). Using inverted values"),
            std::string::npos);
  EXPECT_EQ(layerOf(attributes("L", 1, 3, 30)), "THIN");
  EXPECT_EQ(layerOf(attributes("L", 1, 3, 50)), "Kelvara_Style_3");
  // Colours and line types stay the database's defaults in this mode.
  kit::Line l;
  g.setGraphAttr(attributes("L", 5, 4), *db, l, true, 0);
  EXPECT_EQ(l.color.method(), kit::Color::ByLayer);
  EXPECT_EQ(l.linetype, db->byLayerLinetype());

  struct Row {
    std::vector<std::string> args;
    const char* text;
  } bad[] = {{{"3", "0.5", "THIN"}, "Give 2 or 4 arguments for 3"},
             {{"Fence", "X"}, "Can not convert 1st Argument Fence"},
             {{"3", "Low", "Max", "X"}, "Can not convert 2nd Argument Low"},
             {{"3", "0", "2000", "X"}, "Upper thickness not within limits 0 and 1011.92 for keyword 3"},
             {{"Text", std::string(33, 'L')}, "2nd Argument length > 32"}};
  for (const Row& r : bad) {
    size_t before = g.styleLayers.size();
    EXPECT_EQ(g.handle_lineStyleLayer("dwgout_linestylelayer", static_cast<int>(r.args.size()), r.args), -1);
    EXPECT_NE(said().find(r.text), std::string::npos) << r.text;
    EXPECT_EQ(g.styleLayers.size(), before);
  }
}

TEST_F(Mapping, CollectedLineTypesAreClassifiedByTheirDashes) {
  struct Row {
    int dashes;
    double a, b, length;
    int cls;
  } rows[] = {// the drawing's types: no dashes solid, centre line dash-dot, phantom dash-dot-dot
              {0, 0, 0, 0, 0},   {4, 1, -1, 4, 2},     {6, 1, -1, 6, 61},   {2, 5, -2, 7, 1},
              // no gap, a gap too short to see: solid; dotted: dashed, its nearest
              {2, 5, 1, 6, 0},   {2, 5, -2, 5.0005, 0}, {2, -1, 3, 4, 1},
              // other counts: dashed with a gap, solid without
              {3, 1, 1, 1, 0},   {3, 1, -1, 2, 1}};
  LineTypeTable t;
  for (const Row& r : rows) {
    LineTypeDef d;
    d.dashCount = r.dashes;
    d.dashes[0] = r.a;
    d.dashes[1] = r.b;
    d.patternLength = r.length;
    int k = t.add(d);
    t.classify(k);
    EXPECT_EQ(t[k].cls, r.cls) << r.dashes << " " << r.a << " " << r.b;
    EXPECT_EQ(t[k].id, r.cls);
  }
}
