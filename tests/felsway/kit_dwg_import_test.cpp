// tests/felsway/kit_dwg_import_test.cpp - DWG files through the translator's import road: felsway -dwgin and
// felsway_pc6 write the same script for a drawing as for its DXF twin; a damaged DWG file ends with the "cannot
// load" message and exit code 38.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "felsway_testing.h"
#include "kit/dwg/dwg_reader.h"
#include "kit/dwg/dwg_writer.h"
#include "kit/kit_entities.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"

using namespace felsway_testing;

namespace {

const std::string kDir = KIT_DWG_DIR;

// The script without its prompt line, which names the script file.
std::string scriptBody(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.rfind("prompt (", 0) != 0) out += line + "\n";
    at = end + 1;
  }
  return out;
}

struct Pair {
  const char* dwg;
  const char* dxf;
};

// (The twin of r14_v.dwg gives six decimals only: its script differs in the digits.)
const Pair kPairs[] = {{"r14_Leader.dwg", "r14_Leader.dxf"},
                       {"2000_entities-2d.dwg", "2000_entities-2d.dxf"}, {"2000_PolyLine2D.dwg", "2000_PolyLine2D.dxf"},
                       {"2004_Surface.dwg", "2004_Surface.dxf"}, {"2007_Leader.dwg", "2007_Leader.dxf"},
                       {"2007_Text.dwg", "2007_Text.dxf"},       {"2010_gh209_1.dwg", "2010_gh209_1.dxf"},
                       {"2013_gh109_1.dwg", "2013_gh109_1.dxf"}};

class DwgImport : public ::testing::TestWithParam<std::tuple<Pair, std::string>> {};

TEST_P(DwgImport, WritesTheScriptOfTheDxfTwin) {
  const auto& [pair, program] = GetParam();
  TempDir dir;
  const std::string config = writeConfig(dir);
  std::string scripts[2];
  const char* files[2] = {pair.dwg, pair.dxf};
  for (int i = 0; i < 2; ++i) {
    const std::string out = dir / (std::string("out") + std::to_string(i) + ".aql");
    RunResult run = runFelsway({"-dwgin", kDir + "/" + files[i], out, config}, "", "", program);
    // 4 on the kit road when the file holds kinds that are not converted, named in one line.
    ASSERT_TRUE(run.code == 0 || (run.code == 4 && (run.out + run.err).find("not converted: ") != std::string::npos))
        << files[i] << "\n" << run.out << run.err;
    scripts[i] = scriptBody(readFile(out));
    ASSERT_FALSE(scripts[i].empty()) << files[i];
  }
  EXPECT_EQ(scripts[0], scripts[1]);
}

INSTANTIATE_TEST_SUITE_P(Releases, DwgImport,
                         ::testing::Combine(::testing::ValuesIn(kPairs),
                                            ::testing::Values(std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY))),
                         [](const ::testing::TestParamInfo<std::tuple<Pair, std::string>>& i) {
                           std::string n = std::get<0>(i.param).dwg;
                           n = n.substr(0, n.find('.'));
                           n += std::get<1>(i.param) == FELSWAY_PC6_BINARY ? "_pc6" : "_felsway";
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Cut and overwritten DWG files and a release before R13 end the import with 38 and say why.
TEST(DwgImportFailures, EndWithCannotLoadAndExitCode38) {
  TempDir dir;
  const std::string config = writeConfig(dir);
  const std::string good = readFile(kDir + "/2000_entities-2d.dwg");
  std::string scrambled = good;
  for (std::size_t i = 0x20; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(scrambled[i] ^ 0xA5);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"cut", good.substr(0, good.size() / 3), "cut short"},
      {"scrambled", scrambled, ""},
      {"r12", "AC1009" + std::string(0x200, '\0'), "R11/R12"},
      {"2018cut", readFile(kDir + "/2018_Arc.dwg").substr(0, 0x400), ""},
  };
  for (const auto& r : rows)
    for (const std::string& program : {std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY)}) {
      const std::string file = dir / (std::string(r.name) + ".dwg");
      writeFile(file, r.bytes);
      RunResult run = runFelsway({"-dwgin", file, dir / "out.aql", config}, "", "", program);
      EXPECT_EQ(run.code, 38) << r.name << " " << program << run.out << run.err;
      EXPECT_NE(run.err.find("Cannot load AC file " + file), std::string::npos) << r.name << " " << program << run.err;
      EXPECT_NE(run.err.find(r.reason), std::string::npos) << r.name << " " << program << run.err;
      // The summary counts the error it printed.
      const std::string all = run.out + run.err;
      std::smatch summary;
      ASSERT_TRUE(std::regex_search(all, summary, std::regex("End of translation: +([0-9]+) errors")))
          << r.name << " " << program << all;
      EXPECT_GE(std::stoi(summary[1]), 1) << r.name << " " << program << summary[0];
    }
}

// A file of which some objects cannot be read is converted without them and says how many it skipped.
TEST(DwgImportFailures, AFileReadInPartSaysHowManyObjectsItSkipped) {
  const std::string good = readFile(kDir + "/2000_entities-2d.dwg");
  std::string hurt;
  for (std::size_t at = 0x40; at < good.size() && hurt.empty(); at += good.size() / 97 + 1) {
    std::string h = good;
    for (std::size_t k = at; k < std::min(h.size(), at + 24); ++k) h[k] = static_cast<char>(h[k] ^ 0x5A);
    kit::dwg::ReadReport report;
    auto r = kit::dwg::read(h, "hurt.dwg", kit::ReadOptions(), &report);
    if (r.ok() && report.damaged > 0 && r.value()->get<kit::BlockTableRecord>(r.value()->modelSpace())->entities.size() > 3)
      hurt = h;
  }
  ASSERT_FALSE(hurt.empty()) << "no place of the file damages single objects";
  TempDir dir;
  const std::string config = writeConfig(dir);
  const std::string file = dir / "hurt.dwg";
  writeFile(file, hurt);
  for (const std::string& program : {std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY)}) {
    RunResult run = runFelsway({"-dwgin", file, dir / "out.aql", config}, "", "", program);
    // The import is no whole one on either road: exit code 4.
    EXPECT_EQ(run.code, 4) << program << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("left out by the reader"), std::string::npos) << program << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("objects could not be read and were skipped"), std::string::npos)
        << program << run.out << run.err;
  }
}

// The texts of a script, in order: the strings of its single-line text statements and the lines
// of its text blocks (a line of its own each).
std::vector<std::string> scriptTexts(const std::string& script) {
  std::vector<std::string> out;
  static const std::regex single("ZVCreateTextAbsolute\\((?:[^,]*,){5}\"((?:[^\"\\\\]|\\\\.)*)\"");
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, single)) out.push_back(m[1]);
    else if (line.size() >= 2 && line.front() == '"' && line.back() == '"') out.push_back(line.substr(1, line.size() - 2));
  }
  return out;
}

// The degree, plus-minus and diameter signs reach the drawing as the same bytes from a DWG file of
// every release the kit writes as from the DXF file of the same drawing.
TEST(DwgImportTexts, SignsArriveAsTheSameBytesInEveryRelease) {
  auto db = kit::Database::create();
  auto text = std::make_unique<kit::Text>();
  text->setDatabaseDefaults(*db);
  ASSERT_TRUE(text->setTextString("20\xC2\xB0 \xC2\xB1""0,1 \xC3\x98""8").ok());
  ASSERT_TRUE(db->appendEntity(db->modelSpace(), std::move(text)).ok());
  // The same signs by their codes.
  auto coded = std::make_unique<kit::Text>();
  coded->setDatabaseDefaults(*db);
  coded->position = {0, 5, 0};
  ASSERT_TRUE(coded->setTextString("20%%d %%p0,1 %%c8 \\U+00B0").ok());
  ASSERT_TRUE(db->appendEntity(db->modelSpace(), std::move(coded)).ok());
  auto mtext = std::make_unique<kit::MText>();
  mtext->setDatabaseDefaults(*db);
  mtext->location = {0, 10, 0};
  mtext->contents = "45\xC2\xB0\\P\xC2\xB1""2 \xC3\x98""6";
  ASSERT_TRUE(db->appendEntity(db->modelSpace(), std::move(mtext)).ok());
  TempDir dir;
  const std::string config = writeConfig(dir, "TR_MASS ja\nTR_VIEW nein\n");
  auto texts = [&](const std::string& file, const std::string& bytes, const char* mode) {
    writeFile(dir / file, bytes);
    RunResult run = runFelsway({mode, dir / file, dir / "out.aql", config});
    EXPECT_EQ(run.code, 0) << file << run.out << run.err;
    return scriptTexts(readFile(dir / "out.aql"));
  };
  std::string dxf;
  ASSERT_TRUE(kit::write_dxf(*db, kit::kVersionAC1015, dxf).ok());
  const std::vector<std::string> want = texts("twin.dxf", dxf, "-dxf2drw");
  // The signs as the drawing's Latin-1 codes, the multi-line text in its two paragraphs.
  EXPECT_EQ(want, (std::vector<std::string>{"20@176 @1770,1 @2168", "20@176 @1770,1 @2168 @176", "45@176", "@1772 @2166"}));
  for (int version : {kit::kVersionAC1015, kit::kVersionAC1018, kit::kVersionAC1024, kit::kVersionAC1027,
                      kit::kVersionAC1032}) {  // 2007 is not written
    std::string dwg;
    ASSERT_TRUE(kit::dwg::write(*db, version, dwg).ok()) << version;
    EXPECT_EQ(texts("signs.dwg", dwg, "-dwgin"), want) << dwg.substr(0, 6);
  }
}

// The line type of every line of a script, by the y of its start point: the script's first
// argument names the drawing's line type.
std::map<double, int> scriptLineTypes(const std::string& script) {
  static const std::regex point("(E[0-9]+)=ZVCreatePointRelative\\(E1,[-0-9.]+,([-0-9.]+),");
  static const std::regex line("E[0-9]+=ZVCreateLine\\(MZ,\\{\"(-?[0-9]+)\" [^}]*\\},(E[0-9]+),");
  std::map<std::string, double> ys;
  std::map<double, int> types;
  std::istringstream in(script);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, point)) ys[m[1]] = std::stod(m[2]);
    if (std::regex_search(l, m, line) && ys.count(m[2])) types[ys[m[2]]] = std::stoi(m[1]);
  }
  return types;
}

// DXF line types by name become the drawing's line types on the kit's DWG road as on its DXF road:
// CENTER dash-dot, PHANTOM dash-dot-dot, a name the parameter file does not know by its pattern (none:
// solid), BYLAYER its layer's.
TEST(DwgImportLineTypes, ArriveAsDrawnInEveryRelease) {
  auto db = kit::Database::create();
  struct Row {
    double y;
    const char* name;  // nullptr: BYLAYER on the layer of DASHED
    std::vector<double> dashes;
    int type;
  } rows[] = {{10, "CONTINUOUS", {}, 0},
              {11, "DASHED", {0.5, -0.25}, 1},
              {12, "DASHDOT", {0.5, -0.25, 0, -0.25}, 2},
              {13, "CENTER", {1.25, -0.25, 0.25, -0.25}, 2},
              {14, "DIVIDE", {0.5, -0.25, 0, -0.25, 0, -0.25}, 61},
              {15, "PHANTOM", {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}, 61},
              {16, "ZACKIG", {}, 0},
              {17, nullptr, {}, 1}};
  std::map<std::string, kit::Id> types{{"CONTINUOUS", db->continuousLinetype()}};
  for (const Row& r : rows) {
    if (!r.name || types.count(r.name)) continue;
    auto t = std::make_unique<kit::LinetypeTableRecord>();
    ASSERT_TRUE(t->setName(r.name).ok());
    ASSERT_TRUE(t->setDashes(r.dashes).ok());
    auto id = db->addRecord(db->linetypeTable(), std::move(t));
    ASSERT_TRUE(id.ok()) << r.name;
    types[r.name] = id.value();
  }
  auto layer = std::make_unique<kit::LayerTableRecord>();
  ASSERT_TRUE(layer->setName("STRICH").ok());
  layer->linetype = types["DASHED"];
  auto strich = db->addRecord(db->layerTable(), std::move(layer));
  ASSERT_TRUE(strich.ok());
  for (const Row& r : rows) {
    auto l = std::make_unique<kit::Line>();
    l->setDatabaseDefaults(*db);
    l->start = {5, r.y, 0};
    l->end = {10, r.y, 0};
    if (r.name) l->linetype = types[r.name];
    else l->layer = strich.value(), l->linetype = db->byLayerLinetype();
    ASSERT_TRUE(db->appendEntity(db->modelSpace(), std::move(l)).ok());
  }
  TempDir dir;
  const std::string config = writeConfig(dir);
  auto check = [&](const std::string& file, const std::string& bytes, const char* mode, const std::string& program) {
    writeFile(dir / file, bytes);
    RunResult run = runFelsway({mode, dir / file, dir / "out.aql", config}, "", "", program);
    ASSERT_EQ(run.code, 0) << file << run.out << run.err;
    const std::map<double, int> got = scriptLineTypes(readFile(dir / "out.aql"));
    for (const Row& r : rows) {
      auto it = got.find(r.y);
      ASSERT_NE(it, got.end()) << file << " " << program << " y " << r.y;
      EXPECT_EQ(it->second, r.type) << file << " " << program << " " << (r.name ? r.name : "BYLAYER");
    }
  };
  std::string dxf;
  ASSERT_TRUE(kit::write_dxf(*db, kit::kVersionAC1015, dxf).ok());
  check("types.dxf", dxf, "-dxf2drw", FELSWAY_BINARY);
  for (int version : {kit::kVersionAC1015, kit::kVersionAC1018, kit::kVersionAC1024, kit::kVersionAC1032}) {
    std::string dwg;
    ASSERT_TRUE(kit::dwg::write(*db, version, dwg).ok()) << version;
    for (const std::string& program : {std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY)})
      check("types.dwg", dwg, "-dwgin", program);
  }
}

#if defined(AQLRUN_BINARY) && defined(DRWDUMP_BINARY)
// A drawing dump without what differs between two runs: the file's name, the times, the addresses.
std::string comparable(const std::string& dump) {
  std::string out;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("file: ", 0) == 0 || line.rfind("header 4: ", 0) == 0 || line.rfind("header 5: ", 0) == 0) continue;
    static const std::regex address("ADDR=[0-9A-Fa-f]+|\\([0-9A-Fa-f]{8,16}\\)");
    out += std::regex_replace(line, address, "@") + "\n";
  }
  return out;
}

// The scripts run: aqlrun --drawing builds the drawing of a DWG file's script, and its dump is the
// one of the DXF twin's.
TEST(DwgImportScripts, RunIntoTheDrawingOfTheDxfTwin) {
  TempDir dir;
  const std::string config = writeConfig(dir);
  for (const Pair& pair : {Pair{"2000_entities-2d.dwg", "2000_entities-2d.dxf"}, Pair{"2010_gh209_1.dwg", "2010_gh209_1.dxf"},
                           Pair{"2013_gh109_1.dwg", "2013_gh109_1.dxf"}}) {
    std::string dumps[2];
    const char* files[2] = {pair.dwg, pair.dxf};
    for (int i = 0; i < 2; ++i) {
      const std::string script = dir / ("s" + std::to_string(i) + ".aql"), drawing = dir / ("d" + std::to_string(i) + ".wdn");
      RunResult made = runFelsway({"-dwgin", kDir + "/" + files[i], script, config});
      // 4: the file holds kinds that are not converted (and the run names them).
      ASSERT_TRUE(made.code == 0 || made.code == 4) << files[i] << made.err;
      RunResult ran = runFelsway({"--drawing", drawing, "--config", config, script}, "", "", AQLRUN_BINARY);
      ASSERT_EQ(ran.code, 0) << files[i] << ran.out << ran.err;
      RunResult dump = runFelsway({drawing}, "", "", DRWDUMP_BINARY);
      ASSERT_EQ(dump.code, 0) << dump.err;
      dumps[i] = comparable(dump.out);
    }
    EXPECT_GT(dumps[0].size(), 200u) << pair.dwg << dumps[0];
    EXPECT_EQ(dumps[0], dumps[1]) << pair.dwg;
  }
}

// A DXF 2000 file whose entities change their layer from one to the next (three layers, the
// first named by a number).
std::string layerChangingDxf() {
  std::string out = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n300\n  0\nENDSEC\n";
  out += "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n  5\n5\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
         "  0\nLTYPE\n  5\n14\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n  2\nContinuous\n"
         " 70\n0\n  3\nSolid line\n 72\n65\n 73\n0\n 40\n0.0\n  0\nENDTAB\n"
         "  0\nTABLE\n  2\nLAYER\n  5\n2\n330\n0\n100\nAcDbSymbolTable\n 70\n3\n";
  const char* layers[] = {"0", "PARTS", "12"};
  for (int i = 0; i < 3; ++i)
    out += "  0\nLAYER\n  5\n" + std::to_string(10 + i) + "\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n" +
           layers[i] + "\n 70\n0\n 62\n" + std::to_string(i + 2) + "\n  6\nContinuous\n";
  out += "  0\nENDTAB\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n330\n0\n100\nAcDbSymbolTable\n 70\n2\n"
         "  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n*Model_Space\n"
         "  0\nBLOCK_RECORD\n  5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n*Paper_Space\n"
         "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 40; ++i) {
    const int x = i * 10;
    const std::string head = "  0\n" + std::string(i % 2 ? "CIRCLE" : "LINE") + "\n  5\n" + std::to_string(100 + i) +
                             "\n330\n1F\n100\nAcDbEntity\n  8\n" + layers[(i * 7 / 3) % 3] + "\n";
    if (i % 2)
      out += head + "100\nAcDbCircle\n 10\n" + std::to_string(x) + ".0\n 20\n5.0\n 30\n0.0\n 40\n2.0\n";
    else
      out += head + "100\nAcDbLine\n 10\n" + std::to_string(x) + ".0\n 20\n0.0\n 30\n0.0\n 11\n" +
             std::to_string(x + 5) + ".0\n 21\n3.0\n 31\n0.0\n";
  }
  return out + "  0\nENDSEC\n  0\nEOF\n";
}

// The kit road makes each layer once with ZVCreateSubLayer and switches back to it with edit, as
// the R12 road does: the drawing is the one of a script that calls ZVCreateSubLayer at every switch.
TEST(DwgImportScripts, LayerSwitchesGiveTheDrawingOfTheLayerFunctionAtEverySwitch) {
  TempDir dir;
  const std::string config = writeConfig(dir);
  writeFile(dir / "layers.dxf", layerChangingDxf());
  RunResult made = runFelsway({"-dxf2drw", dir / "layers.dxf", dir / "s.aql", config});
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  const std::string script = readFile(dir / "s.aql");
  // Every layer made once, every later switch an edit of its handle.
  std::map<std::string, std::string> madeBy;   // handle -> the statement that made its layer
  std::string previous, everySwitch;
  int creations = 0, switches = 0;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line); previous = line) {
    if (line.rfind("AKTLAYER=ZVCreateSubLayer", 0) == 0) ++creations;
    const std::size_t keep = line.find("=AKTLAYER");
    if (line.rfind("LK", 0) == 0 && keep != std::string::npos) madeBy[line.substr(0, keep)] = previous;
    if (line.rfind("edit(LK", 0) == 0) {
      ++switches;
      const std::string handle = line.substr(5, line.find(',') - 5);
      ASSERT_TRUE(madeBy.count(handle)) << line;
      everySwitch += madeBy[handle] + "\n";
      continue;
    }
    everySwitch += line + "\n";
  }
  EXPECT_EQ(creations, 3) << script;
  EXPECT_GT(switches, 20) << script;
  writeFile(dir / "every.aql", everySwitch);
  std::string dumps[2];
  const std::string scripts[2] = {dir / "s.aql", dir / "every.aql"};
  for (int i = 0; i < 2; ++i) {
    const std::string drawing = dir / ("d" + std::to_string(i) + ".wdn");
    RunResult ran = runFelsway({"--drawing", drawing, "--config", config, scripts[i]}, "", "", AQLRUN_BINARY);
    ASSERT_EQ(ran.code, 0) << ran.out << ran.err;
    RunResult dump = runFelsway({drawing}, "", "", DRWDUMP_BINARY);
    ASSERT_EQ(dump.code, 0) << dump.err;
    dumps[i] = comparable(dump.out);
  }
  EXPECT_GT(dumps[0].size(), 200u) << dumps[0];
  EXPECT_EQ(dumps[0], dumps[1]);
}

// Turned texts of two lines, each followed by a line, through -dwgin into a drawing: every line
// lands where it was drawn, and each text where it lands when it stands alone in its file.
TEST(DwgImportScripts, ElementsAfterATurnedMultiLineTextStayWhereTheyWereDrawn) {
  const double degrees[] = {0, 30, 90, 180, 270};
  auto dwgOf = [&](size_t from, size_t to, bool lines) {
    auto db = kit::Database::create();
    for (size_t i = from; i < to; ++i) {
      const double x = 20 + 40 * static_cast<double>(i), a = degrees[i] * M_PI / 180;
      auto mtext = std::make_unique<kit::MText>();
      mtext->setDatabaseDefaults(*db);
      mtext->location = {x, 30, 0};
      mtext->direction = {std::cos(a), std::sin(a), 0};
      mtext->contents = "Oben" + std::to_string(i) + "\\PUnten";
      EXPECT_TRUE(db->appendEntity(db->modelSpace(), std::move(mtext)).ok());
      if (!lines) continue;
      auto line = std::make_unique<kit::Line>();
      line->setDatabaseDefaults(*db);
      line->start = {x, 60, 0};
      line->end = {x + 10, 70, 0};
      EXPECT_TRUE(db->appendEntity(db->modelSpace(), std::move(line)).ok());
    }
    std::string dwg;
    EXPECT_TRUE(kit::dwg::write(*db, kit::kVersionAC1015, dwg).ok());
    return dwg;
  };
  TempDir dir;
  const std::string config = writeConfig(dir);
  // The drawing's elements, each its dump's lines without its address, in order.
  auto elements = [&](const std::string& dwg) {
    writeFile(dir / "in.dwg", dwg);
    RunResult made = runFelsway({"-dwgin", dir / "in.dwg", dir / "in.aql", config});
    EXPECT_EQ(made.code, 0) << made.err;
    RunResult ran = runFelsway({"--drawing", dir / "in.wdn", "--config", config, dir / "in.aql"}, "", "", AQLRUN_BINARY);
    EXPECT_EQ(ran.code, 0) << ran.out << ran.err;
    const std::string dump = runFelsway({dir / "in.wdn"}, "", "", DRWDUMP_BINARY).out;
    std::vector<std::string> out;
    std::stringstream in(dump);
    bool inElement = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("I am a ", 0) == 0) {
        out.push_back(line.substr(7, line.find(" (ADDR=") - 7));
        inElement = true;
      } else if (inElement && !line.empty() && line.rfind("Ebene = ", 0) != 0) {
        out.back() += "\n" + line;
      }
    }
    return out;
  };
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(degrees); ++i) {
    const std::vector<std::string> alone = elements(dwgOf(i, i + 1, false));
    ASSERT_EQ(alone.size(), 1u) << degrees[i];
    expected.push_back(alone[0]);
    char l[96];
    snprintf(l, sizeof l, "CLINE\np1(%g, 60)\np2(%g, 70)", 20 + 40.0 * i, 30 + 40.0 * i);
    expected.push_back(l);
  }
  std::vector<std::string> got = elements(dwgOf(0, std::size(degrees), true));
  std::vector<std::string> missing;
  for (const std::string& e : expected) {
    auto at = std::find(got.begin(), got.end(), e);
    if (at == got.end()) missing.push_back(e);
    else got.erase(at);
  }
  std::string report;
  for (const std::string& m : missing) report += "\n- " + m;
  for (const std::string& e : got) report += "\n+ " + e;
  EXPECT_TRUE(missing.empty() && got.empty()) << "missing " << missing.size() << ", extra " << got.size() << report;
}
#endif

}  // namespace
