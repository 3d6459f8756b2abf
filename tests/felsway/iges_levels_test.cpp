// tests/felsway/iges_levels_test.cpp - the drawing's layers through felsway -drw2iges: every entity on the level of
// its layer, the layers' names as level functions (406 form 3) on their levels, hidden layers' entities blanked;
// hatches at PLUS as sectioned areas of their boundary curves with their pattern. Read back by the file's own
// directory entries and by Open CASCADE.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "felsway_testing.h"
#include "text_export_testing.h"

using namespace felsway_testing;
using text_export::IgesEntity;
using text_export::IgesFile;
using text_export::P;
using text_export::Writer;

namespace {

// One layer of the drawing with the line drawn on it at height y.
struct LayerCase {
  int number;
  const char* name;        // as the layer record gives it
  const char* colourLine;  // the layer's colour line
  bool shown;
  const char* levelName;  // the name the level function carries
  const char* lineColour;  // the colour line of the layer's line
  double y;
};

const LayerCase layers[] = {
    {1, "Tavolo 1", "3 0 255 0 green", true, "Tavolo 1", "3 0 255 0 green", 10},
    {2, "Kontur", "1 255 0 0 red", false, "Kontur", "1 255 0 0 red", 30},
    {3, "layer3", "0 0 0 0 not_defined", true, "layer3", "5 0 0 255 blue", 50},
    {7, "Achsen\tmitte ", "0 0 0 0 not_defined", false, "Achsen_mitte", "2 255 255 0 yellow", 70},
    {12, "Tr\xe4ger", "4 0 255 255 cyan", true, "Tr\xe4ger", "4 0 255 255 cyan", 90},
};

// The layers, a line on each, and a hatched square on the hidden layer 2.
Writer drawing() {
  Writer w;
  for (const LayerCase& l : layers) w.layer(l.number, l.name, l.colourLine, l.shown);
  int id = 20;
  for (const LayerCase& l : layers) {
    // An element names its layer as the layer record does, without the trailing blank kept.
    std::string name = l.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    w.onLayer(name, l.number);
    w.colour(l.lineColour);
    w.line(std::to_string(id++), {0, l.y}, {100, l.y});
  }
  w.onLayer("Kontur", 2);
  w.colour("1 255 0 0 red");
  P c[4] = {{200, 0}, {240, 0}, {240, 30}, {200, 30}};
  for (int i = 0; i < 4; ++i) w.line("60.1.1." + std::to_string(i + 1), c[i], c[(i + 1) % 4]);
  w.contour("60.1.1", "outside");
  w.planePart("60.1", "hatch_single", 3, 45);
  w.plane("60");
  return w;
}

// Open CASCADE's view of a file: the judge's "de", "levelname" and "area" lines by entity number.
struct Judged {
  int status = -1;
  int failures = -1;
  std::vector<std::string> colourFailures;
  std::string out;
  struct De {
    int type = 0, form = 0, level = 0, blank = 0, colour = 0;
  };
  std::vector<De> entries;                    // entity n at n - 1
  std::map<int, std::string> levelNames;      // level -> name
  std::vector<std::vector<double>> areas;     // pattern, distance, angle, exterior type, islands
};

Judged judge(const TempDir& dir, const std::string& file) {
  Judged j;
#ifdef IGES_JUDGE
  std::string out = dir / "judge.out";
  std::string command = std::string(IGES_JUDGE) + " '" + file + "' > '" + out + "' 2>&1";
  int rc = std::system(command.c_str());
  j.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  j.out = readFile(out);
  std::istringstream in(j.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string word;
    l >> word;
    if (word == "load") {
      l >> j.failures;
    } else if (word == "fail") {
      // The one failure the format forces: the plane list's colour number 871.
      if (line.find("Color Number") != std::string::npos) j.colourFailures.push_back(line);
    } else if (word == "de") {
      int n = 0;
      Judged::De d;
      l >> n >> d.type >> d.form >> d.level >> d.blank >> d.colour;
      j.entries.push_back(d);
    } else if (word == "levelname") {
      int n = 0, level = 0, code = 0;
      l >> n >> level >> code;
      std::string name;
      std::getline(l, name);
      if (!name.empty() && name[0] == ' ') name.erase(0, 1);
      j.levelNames[level] = name;
    } else if (word == "area") {
      int n = 0;
      std::vector<double> v(5);
      l >> n >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
      j.areas.push_back(v);
    }
  }
#else
  (void)dir;
  (void)file;
#endif
  return j;
}

// 1 when Open CASCADE's one failure is the colour 871 of the plane list (entity 406 form 6731).
int planeListFailures(const IgesFile& f, const Judged& j) {
  if (j.colourFailures.empty()) return 0;
  int n = std::atoi(j.colourFailures[0].c_str() + 5);
  if (n < 1 || static_cast<size_t>(n) > f.order.size()) return 0;
  const IgesEntity* e = f.at(f.order[static_cast<size_t>(n - 1)]);
  return e->type == 406 && e->form == 6731 ? 1 : 0;
}

// The level field and the colour field of an entity's directory entry, read from the file.
struct Directory {
  int level = 0, colour = 0;
};
std::map<int, Directory> directories(const std::string& text) {
  std::map<int, Directory> d;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (l.size() < 80 || l[72] != 'D') continue;
    int seq = std::atoi(l.substr(73, 7).c_str());
    if (seq % 2 == 1) d[seq].level = std::atoi(l.substr(32, 8).c_str());
    else d[seq - 1].colour = std::atoi(l.substr(16, 8).c_str());
  }
  return d;
}

class IgesLevels : public ::testing::Test {
protected:
  TempDir dir;
  RunResult run;
  std::string output;

  IgesFile iges(const char* level, const std::string& extra = std::string()) {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / "in.txt", drawing().text());
    run = runFelsway({"-drw2iges", level, dir / "out.igs", dir / "in.txt", config});
    output = readFile(dir / "out.igs");
    return IgesFile(output);
  }
};

TEST_F(IgesLevels, LayersLeaveAsLevelsWithTheirNamesAndHiddenStateOnEveryLevelWord) {
  for (const char* level : {"-g1b1", "-plus"}) {
    SCOPED_TRACE(level);
    IgesFile f = iges(level);
    ASSERT_EQ(run.code, 0) << run.out;
    std::map<int, Directory> de = directories(output);
    // One level function per layer, on its level, with the layer's name, blanked when hidden.
    auto functions = f.ofType(406, 3);
    ASSERT_EQ(functions.size(), std::size(layers)) << output;
    std::map<int, const IgesEntity*> byLevel;
    for (int p : f.pointersOf(406))
      if (f.at(p)->form == 3) byLevel[de[p].level] = f.at(p);
    [[maybe_unused]] Judged j = judge(dir, dir / "out.igs");
    for (const LayerCase& l : layers) {
      SCOPED_TRACE(l.number);
      ASSERT_EQ(byLevel.count(l.number), 1u) << output;
      const IgesEntity& fn = *byLevel[l.number];
      EXPECT_EQ(fn.integer(0), 2);
      EXPECT_EQ(fn.integer(1), 0);
      EXPECT_EQ(fn.params[2], l.levelName);
      EXPECT_EQ(fn.status.substr(0, 2), l.shown ? "00" : "01");
      // Each line lies on its layer's level, blanked on a hidden layer, in its colour.
      const IgesEntity* line = nullptr;
      int linePointer = 0;
      for (int p : f.pointersOf(110)) {
        const IgesEntity* e = f.at(p);
        if (e->real(1) == l.y && e->real(4) == l.y && e->real(0) == 0) line = e, linePointer = p;
      }
      ASSERT_NE(line, nullptr) << output;
      EXPECT_EQ(de[linePointer].level, l.number);
      EXPECT_EQ(line->status.substr(0, 2), l.shown ? "00" : "01");
      EXPECT_NE(de[linePointer].colour, 0);
#ifdef IGES_JUDGE
      EXPECT_EQ(j.levelNames[l.number], l.levelName) << j.out;
      const int n = static_cast<int>(std::distance(f.order.begin(), std::find(f.order.begin(), f.order.end(), linePointer)));
      ASSERT_LT(n, static_cast<int>(j.entries.size())) << j.out;
      EXPECT_EQ(j.entries[static_cast<size_t>(n)].type, 110);
      EXPECT_EQ(j.entries[static_cast<size_t>(n)].level, l.number);
      EXPECT_EQ(j.entries[static_cast<size_t>(n)].blank, l.shown ? 0 : 1);
      EXPECT_EQ(j.entries[static_cast<size_t>(n)].colour, de[linePointer].colour);
#endif
    }
#ifdef IGES_JUDGE
    EXPECT_EQ(j.status, 0) << j.out;
    EXPECT_EQ(j.failures, planeListFailures(f, j)) << j.out;
#endif
    // The hatched square's boundary lies on the hidden layer: on level 2 and blanked.
    for (int p : f.pointersOf(110)) {
      const IgesEntity* e = f.at(p);
      if (e->real(0) < 200) continue;
      EXPECT_EQ(de[p].level, 2);
      EXPECT_EQ(e->status.substr(0, 2), "01");
    }
  }
}

TEST_F(IgesLevels, WithoutBlankedElementsTheHiddenLayersLeaveOnlyTheirNames) {
  IgesFile f = iges("-g1b1", "I_BLAN false\n");
  ASSERT_EQ(run.code, 0) << run.out;
  std::map<int, Directory> de = directories(output);
  EXPECT_EQ(f.ofType(406, 3).size(), std::size(layers)) << output;
  // The lines of the shown layers only; the hidden square's boundary stays in its group, as
  // blanked boundaries of hatches do.
  std::vector<int> shown;
  for (const LayerCase& l : layers)
    if (l.shown) shown.push_back(l.number);
  std::vector<int> loose;
  int boundary = 0;
  for (int p : f.pointersOf(110)) {
    if (f.at(p)->real(0) < 200) loose.push_back(de[p].level);
    else ++boundary;
  }
  std::sort(loose.begin(), loose.end());
  EXPECT_EQ(loose, shown) << output;
  EXPECT_EQ(boundary, 4) << output;
}

TEST_F(IgesLevels, HatchAtPlusIsASectionedAreaOfItsBoundaryAndPattern) {
  IgesFile f = iges("-plus");
  ASSERT_EQ(run.code, 0) << run.out;
  std::map<int, Directory> de = directories(output);
  auto areas = f.pointersOf(230);
  ASSERT_EQ(areas.size(), 1u) << output;
  const IgesEntity& a = *f.at(areas[0]);
  EXPECT_EQ(de[areas[0]].level, 2);
  EXPECT_EQ(a.status.substr(0, 2), "01");
  const IgesEntity* outer = f.at(a.integer(0));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->type, 102);
  EXPECT_EQ(outer->integer(0), 4);
  EXPECT_EQ(de[a.integer(0)].level, 2);
  EXPECT_EQ(a.integer(1), 1);
  EXPECT_DOUBLE_EQ(a.real(5), 3);
  EXPECT_DOUBLE_EQ(a.real(6), 45);
  EXPECT_EQ(a.integer(7), 0);
#ifdef IGES_JUDGE
  Judged j = judge(dir, dir / "out.igs");
  EXPECT_EQ(j.failures, planeListFailures(f, j)) << j.out;
  ASSERT_EQ(j.areas.size(), 1u) << j.out;
  EXPECT_EQ(j.areas[0], (std::vector<double>{1, 3, 45, 102, 0})) << j.out;
#endif
  // At G1B1 the area leaves as the group of its boundary, as that level word asks.
  f = iges("-g1b1");
  EXPECT_TRUE(f.ofType(230).empty()) << output;
  EXPECT_FALSE(f.ofType(402, 7).empty()) << output;
}

TEST_F(IgesLevels, PlaneListKeepsGroupingByPlaneWhileLevelsCarryLayers) {
  // Two plane keys; the lines lie on plane 1 (key 0) but on layers 1 and 3.
  Writer w(1, 2);
  w.layer(1, "eins");
  w.layer(3, "drei");
  w.onLayer("eins", 1);
  w.line("10", {0, 0}, {10, 0});
  w.onLayer("drei", 3);
  w.line("11", {0, 5}, {10, 5});
  std::string config = writeConfig(dir);
  writeFile(dir / "in.txt", w.text());
  run = runFelsway({"-drw2iges", "-plus", dir / "out.igs", dir / "in.txt", config});
  ASSERT_EQ(run.code, 0) << run.out;
  output = readFile(dir / "out.igs");
  IgesFile f(output);
  std::map<int, Directory> de = directories(output);
  auto lines = f.pointersOf(110);
  ASSERT_EQ(lines.size(), 2u);
  for (int p : lines) EXPECT_EQ(de[p].level, f.at(p)->real(1) == 0 ? 1 : 3);
  auto lists = f.ofType(406, 6731);
  ASSERT_EQ(lists.size(), 1u) << output;
  // Both lines are listed, on their plane, whatever their level.
  std::vector<int> listed;
  for (size_t k = 1; k < lists[0]->params.size(); ++k) listed.push_back(lists[0]->integer(k));
  for (int p : lines) EXPECT_NE(std::find(listed.begin(), listed.end(), p), listed.end()) << output;
}

}  // namespace
