// tests/felsway_pc6/pc6_import_fidelity_test.cpp - small DXF files through felsway_pc6's road (-dxf2drw, -dwgin) by
// the real program: what arrives element by element (kind, layer, colour, text bytes) and the exit code of an
// import that leaves entities behind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/felsway/dxf_text.h"
#include "tests/felsway/felsway_testing.h"
#include "tests/felsway/iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

const std::vector<std::vector<std::string>> kModes = {{"-dxf2drw"}, {"-dwgin", "-plus"}};

std::string joined(const std::vector<std::string>& mode) {
  std::string s;
  for (const std::string& m : mode) s += m + " ";
  return s;
}

class Pc6Import : public ::testing::Test {
protected:
  TempDir dir;
  RunResult run;
  std::string script;
  Script convert(const std::function<void(Dxf&)>& entities, const std::vector<std::string>& mode,
                 const std::function<void(Dxf&)>& tables = nullptr, const std::function<void(Dxf&)>& blocks = nullptr) {
    writeFile(dir / "in.dxf", dxf_file(entities, tables, blocks));
    std::string config = writeConfig(dir, "TR_MASS ja\nTR_VIEW nein\n");
    std::vector<std::string> args = mode;
    args.insert(args.end(), {dir / "in.dxf", dir / "out.aql", config});
    run = runFelsway(args, "", "", FELSWAY_PC6_BINARY);
    script = readFile(dir / "out.aql");
    return Script(script);
  }
};

void layers(Dxf& d) {
  d(0, "TABLE")(2, "LAYER")(70, 3.0);
  d(0, "LAYER")(2, "0")(70, 0.0)(62, 7.0)(6, "CONTINUOUS");
  d(0, "LAYER")(2, "L1")(70, 0.0)(62, 3.0)(6, "CONTINUOUS");
  d(0, "LAYER")(2, "L2")(70, 0.0)(62, 4.0)(6, "CONTINUOUS");
  d(0, "ENDTAB");
}

TEST_F(Pc6Import, AttributeValuesArriveAsTextsAndMultiLineTextsAsPlainText) {
  auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B1")(70, 2.0).point(0, 0, 0);
    d.line(0, 0, 5, 0);
    d.entity("ATTDEF").point(0, 0, 1)(40, 2.5)(1, "")(3, "Wert?")(2, "TAG1")(70, 0.0);
    d.entity("ENDBLK");
  };
  for (const auto& mode : kModes) {
    Script s = convert(
        [](Dxf& d) {
          d.entity("INSERT", "L1")(66, 1.0)(2, "B1").point(0, 10, 10);
          d.entity("ATTRIB", "L2")(62, 1.0).point(0, 10, 11)(40, 2.5)(1, "Gr\xF6\xDF" "e 42")(2, "TAG1")(70, 0.0);
          d.entity("ATTRIB").point(0, 10, 14)(40, 2.5)(1, "Verborgen")(2, "TAG2")(70, 1.0);
          d.entity("SEQEND");
          d.entity("MTEXT").point(0, 0, 50)(40, 3.5)(71, 1.0)(
              1, "{\\fArial|b0|i0|c0|p34;Hallo} \\A1;Welt\\PZweite \\H2.5;Zeile {\\LUnter\\l} \\S1^2;");
        },
        mode, layers, blocks);
    const std::string m = joined(mode);
    ASSERT_EQ(run.code, 0) << m << "\n" << run.out << run.err;
    // The visible value at its own place, on its layer and in its colour, byte for byte: Latin-1,
    // which the script writes as '@' and the byte's number.
    const Element* value = nullptr;
    for (const Element* e : s.ofKind("text"))
      if (e->text == "Gr@246@223e 42") value = e;
    ASSERT_NE(value, nullptr) << m << "\n" << script;
    EXPECT_TRUE(nearPoint(value->points[0], 10, 11)) << m;
    EXPECT_EQ(value->layer, "L2") << m;
    EXPECT_EQ(value->colour, 1) << m;
    EXPECT_EQ(script.find("Verborgen"), std::string::npos) << m;
    EXPECT_NE(script.find("\"Hallo Welt\"\n\"Zweite Zeile Unter 1/2\""), std::string::npos) << m << "\n" << script;
  }
}

TEST_F(Pc6Import, BlockContentTakesItsReferencesLayerAndColour) {
  auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B1")(70, 0.0).point(0, 0, 0);
    d.entity("LINE").point(0, 0, 0).point(1, 5, 0);                 // layer 0, by layer (no 62)
    d.entity("LINE")(62, 0.0).point(0, 0, 1).point(1, 5, 1);        // layer 0, by block
    d.entity("LINE", "L2").point(0, 0, 2).point(1, 5, 2);           // its own layer
    d.entity("LINE", "L2")(62, 0.0).point(0, 0, 3).point(1, 5, 3);  // its own layer, by block
    d.entity("LINE", "L2")(62, 5.0).point(0, 0, 4).point(1, 5, 4);  // its own layer and colour
    d.entity("ENDBLK");
  };
  struct Want {
    const char* layer;
    int colour;
  };
  const std::vector<Want> want = {
      // The reference of colour 6 on L1 (colour 3).
      {"L1", 3}, {"L1", 6}, {"L2", 4}, {"L2", 6}, {"L2", 5},
      // The reference by layer on L1.
      {"L1", 3}, {"L1", 3}, {"L2", 4}, {"L2", 3}, {"L2", 5},
      // The reference on layer 0 by layer: its content keeps layer 0 and its colour.
      {"0", 7}, {"0", 7}, {"L2", 4}, {"L2", 7}, {"L2", 5},
      // Outside blocks (the script makes them after the groups): no 62 is by layer, 62 its colour.
      {"L2", 4}, {"L2", 2},
  };
  for (const auto& mode : kModes) {
    Script s = convert(
        [](Dxf& d) {
          d.entity("LINE", "L2").point(0, 100, 0).point(1, 105, 0);
          d.entity("LINE", "L2")(62, 2.0).point(0, 100, 1).point(1, 105, 1);
          d.entity("INSERT", "L1")(2, "B1")(62, 6.0).point(0, 20, 0);
          d.entity("INSERT", "L1")(2, "B1").point(0, 40, 0);
          d.entity("INSERT")(2, "B1").point(0, 60, 0);
        },
        mode, layers, blocks);
    const std::string m = joined(mode);
    ASSERT_EQ(run.code, 0) << m << "\n" << run.out << run.err;
    auto lines = s.ofKind("line");
    ASSERT_EQ(lines.size(), want.size()) << m << "\n" << script;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(lines[i]->layer, want[i].layer) << m << "line " << i << "\n" << script;
      EXPECT_EQ(lines[i]->colour, want[i].colour) << m << "line " << i << "\n" << script;
    }
  }
}

TEST_F(Pc6Import, PointsAndThreeDimensionalPolylinesArrive) {
  for (const auto& mode : kModes) {
    // A file of points only was "No AC elements" (exit 38); a 3D polyline was counted and dropped.
    Script s = convert(
        [](Dxf& d) {
          d.entity("POINT", "L1").point(0, 3, 4);
          d.entity("POINT").point(0, -1, 2, 5);
          d.entity("POLYLINE", "L2")(66, 1.0)(70, 9.0).point(0, 0, 0);  // closed
          for (const auto& v : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
            d.entity("VERTEX", "L2").point(0, v.first, v.second, 7)(70, 32.0);
          d.entity("SEQEND");
        },
        mode, layers);
    const std::string m = joined(mode);
    ASSERT_EQ(run.code, 0) << m << "\n" << run.out << run.err;
    auto points = s.ofKind("point");
    ASSERT_EQ(points.size(), 2u) << m << "\n" << script;
    EXPECT_TRUE(nearPoint(points[0]->points[0], 3, 4)) << m;
    EXPECT_EQ(points[0]->layer, "L1") << m;
    EXPECT_EQ(points[0]->colour, 3) << m;
    EXPECT_TRUE(nearPoint(points[1]->points[0], -1, 2)) << m;
    // Seen from above, closed: three sides.
    auto lines = s.ofKind("line");
    ASSERT_EQ(lines.size(), 3u) << m << "\n" << script;
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(nearPoint(lines[i]->points[0], corners[i].first, corners[i].second) &&
                  nearPoint(lines[i]->points[1], corners[i + 1].first, corners[i + 1].second))
          << m << "side " << i << "\n" << script;
      EXPECT_EQ(lines[i]->layer, "L2") << m;
    }
  }
}

TEST_F(Pc6Import, AnImportThatLeavesEntitiesBehindEndsWithFourAndNamesThem) {
  auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B1")(70, 0.0).point(0, 0, 0);
    d.line(0, 0, 5, 0);
    d.entity("ENDBLK");
  };
  struct Row {
    const char* name;
    std::vector<std::string> mode;
    std::function<void(Dxf&)> entities;
    int code;
    const char* said;  // the one line naming what was left
  };
  const std::vector<Row> rows = {
      {"whole", {"-dxf2drw"}, [](Dxf& d) { d.line(0, 0, 1, 1); }, 0, nullptr},
      {"whole with references", {"-dwgin", "-plus"}, [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("INSERT")(2, "B1").point(0, 10, 10);
       }, 0, nullptr},
      {"a kind not converted", {"-dxf2drw"}, [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("3DFACE").point(0, 0, 0).point(1, 1, 0).point(2, 1, 1).point(3, 0, 1);
         d.entity("3DFACE").point(0, 0, 0).point(1, 2, 0).point(2, 2, 2).point(3, 0, 2);
       }, 4, "not converted: 2 3DFACE"},
      {"a kind the toolkit has no number for", {"-dxf2drw"}, [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("WIPEOUT").point(0, 0, 0);
       }, 4, "not converted: 1 WIPEOUT"},
      {"a polyface mesh", {"-dxf2drw"}, [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("POLYLINE")(66, 1.0)(70, 64.0)(71, 3.0)(72, 1.0).point(0, 0, 0);
         d.entity("VERTEX").point(0, 0, 0)(70, 192.0);
         d.entity("VERTEX").point(0, 1, 0)(70, 192.0);
         d.entity("VERTEX").point(0, 1, 1)(70, 192.0);
         d.entity("VERTEX").point(0, 0, 0)(70, 128.0)(71, 1.0)(72, 2.0)(73, 3.0);
         d.entity("SEQEND");
       }, 4, "not converted: 1 POLYFACE MESH"},
      {"an entity the reader leaves out", {"-dxf2drw"}, [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("ARC").point(0, 1, 1)(40, 0.0)(50, 0.0)(51, 90.0);
       }, 4, "not converted: 1 left out by the reader"},
      {"references below the level PLUS", {"-dwgin"}, [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("INSERT")(2, "B1").point(0, 10, 10);
         d.entity("INSERT")(2, "B1").point(0, 20, 10);
       }, 4, "not converted: 2 INSERT (converted with -plus)"},
  };
  for (const Row& row : rows) {
    convert(row.entities, row.mode, nullptr, blocks);
    EXPECT_EQ(run.code, row.code) << row.name << "\n" << run.out << run.err;
    const std::string said = run.out + run.err;
    if (row.said) {
      EXPECT_NE(said.find(row.said), std::string::npos) << row.name << "\n" << said;
    } else {
      EXPECT_EQ(said.find("not converted:"), std::string::npos) << row.name << "\n" << said;
    }
  }
}

}  // namespace
