// tests/felsway/import_drawing_test.cpp - files through every import road into a drawing: felsway
// writes the script, aqlrun --drawing runs it, drwdump shows what the drawing holds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "dxf_text.h"
#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

#if defined(AQLRUN_BINARY) && defined(DRWDUMP_BINARY)

// Texts whose '@' the script language reads as codes unless the translator escapes them.
const std::vector<std::string> kTexts = {"@10 Stk", "a@@b", "@+-5", "x@", "end@a", "@", "@@@", "$5 @065 \\ \"q\""};

std::string dxfOfTexts(bool layerTable) {
  std::string d;
  auto pair = [&d](int code, const std::string& value) {
    char c[16];
    snprintf(c, sizeof c, "%3d\n", code);
    d += c + value + "\n";
  };
  if (layerTable) {
    pair(0, "SECTION"), pair(2, "TABLES"), pair(0, "TABLE"), pair(2, "LAYER"), pair(70, "1");
    pair(0, "LAYER"), pair(2, "0"), pair(70, "0"), pair(62, "7"), pair(6, "CONTINUOUS");
    pair(0, "ENDTAB"), pair(0, "ENDSEC");
  }
  pair(0, "SECTION"), pair(2, "ENTITIES");
  for (size_t i = 0; i < kTexts.size(); ++i) {
    pair(0, "TEXT"), pair(8, i % 2 ? "WALLS" : "0"), pair(10, "0"), pair(20, std::to_string(5 * i)), pair(30, "0");
    pair(40, "2.5"), pair(1, kTexts[i]), pair(50, "0");
  }
  pair(0, "ENDSEC"), pair(0, "EOF");
  return d;
}

std::string igesOfTexts() {
  IgesBuilder b;
  for (size_t i = 0; i < kTexts.size(); ++i)
    b.add(212, "1," + std::to_string(kTexts[i].size()) + ",10.,2.5,1,,0.,0,0,0.," + std::to_string(5 * i) + ".,0.," +
                   std::to_string(kTexts[i].size()) + "H" + kTexts[i] + ";");
  return b.text();
}

struct Road {
  std::string translator;
  std::string dump;
  int translatorCode = -1;
  int importCode = -1;
  std::string messages;
};

// felsway, aqlrun --drawing and drwdump on the file.
Road throughTheRoad(const TempDir& dir, const std::string& mode, const std::string& file, const std::string& extra = "") {
  Road r;
  const std::string config = writeConfig(dir, "TR_UNIT mm\n" + extra);
  const std::string script = dir / "in.aql", drawing = dir / "in.wdn";
  RunResult made = runFelsway({mode, file, script, config}, "", dir.path());
  r.translatorCode = made.code;
  r.translator = made.out + made.err;
  RunResult ran = runFelsway({"--drawing", drawing, "--config", config, script}, "", dir.path(), AQLRUN_BINARY);
  r.importCode = ran.code;
  r.messages = ran.out + ran.err;
  r.dump = runFelsway({drawing}, "", "", DRWDUMP_BINARY).out;
  return r;
}

// The texts of a drawing dump, in order.
std::vector<std::string> textsOf(const std::string& dump) {
  std::vector<std::string> texts;
  for (size_t at = dump.find("\ntext = "); at != std::string::npos; at = dump.find("\ntext = ", at + 1)) {
    size_t from = at + 8, to = dump.find('\n', from);
    texts.push_back(dump.substr(from, to - from));
  }
  return texts;
}

TEST(ImportDrawing, TextsArriveByteForByteOnEveryRoad) {
  TempDir dir;
  writeFile(dir / "texts.dxf", dxfOfTexts(true));
  writeFile(dir / "texts.igs", igesOfTexts());
  for (const auto& [mode, file] : {std::pair<std::string, std::string>{"-dxf12in", "texts.dxf"},
                                   {"-dxf2drw", "texts.dxf"},
                                   {"-iges2drw", "texts.igs"}}) {
    Road r = throughTheRoad(dir, mode, dir / file);
    EXPECT_EQ(r.translatorCode, 0) << mode << r.translator;
    EXPECT_EQ(r.importCode, 0) << mode << r.messages;
    EXPECT_EQ(textsOf(r.dump), kTexts) << mode << "\n" << r.dump;
  }
}

// A DXF file need not have a LAYER table: its entities' layers are made under their names.
TEST(ImportDrawing, ADxfWithoutLayerTableKeepsItsLayers) {
  TempDir dir;
  writeFile(dir / "bare.dxf", dxfOfTexts(false));
  Road r = throughTheRoad(dir, "-dxf12in", dir / "bare.dxf");
  EXPECT_EQ(r.translatorCode, 0) << r.translator;
  EXPECT_EQ(r.importCode, 0) << r.messages;
  EXPECT_NE(r.dump.find(": 0 (state"), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find(": WALLS (state"), std::string::npos) << r.dump;
  EXPECT_EQ(textsOf(r.dump).size(), kTexts.size());
}

// A text or layer name longer than the drawing holds (32,767 characters) is cut by the
// translator, which says so and ends with 4; one of that length arrives whole with 0.
TEST(ImportDrawing, OverlongTextsAndNamesAreCutWithAMessage) {
  for (size_t length : {size_t{32767}, size_t{40000}}) {
    TempDir dir;
    const std::string layer(length + 2000, 'L'), text = std::string(length - 3, 'x') + "END";
    std::string d;
    auto pair = [&d](int code, const std::string& value) {
      char t[16];
      snprintf(t, sizeof t, "%3d\n", code);
      d += t + value + "\n";
    };
    pair(0, "SECTION"), pair(2, "ENTITIES"), pair(0, "TEXT"), pair(8, length > 32767 ? layer : "0");
    pair(10, "0"), pair(20, "0"), pair(30, "0"), pair(40, "2.5"), pair(1, text), pair(50, "0");
    pair(0, "ENDSEC"), pair(0, "EOF");
    writeFile(dir / "long.dxf", d);
    Road r = throughTheRoad(dir, "-dxf12in", dir / "long.dxf");
    const std::vector<std::string> texts = textsOf(r.dump);
    ASSERT_EQ(texts.size(), 1u) << r.translator;
    if (length == 32767) {
      EXPECT_EQ(r.translatorCode, 0) << r.translator;
      EXPECT_EQ(texts[0], text);
    } else {
      EXPECT_EQ(r.translatorCode, 4) << r.translator;
      EXPECT_NE(r.translator.find("longer than 32767 characters are cut"), std::string::npos) << r.translator;
      EXPECT_EQ(texts[0], text.substr(0, 32767));
      EXPECT_NE(r.dump.find(": " + layer.substr(0, 32767) + " (state"), std::string::npos);
    }
    EXPECT_EQ(r.importCode, 0) << r.messages;
  }
}

// A hatch of a DXF file (written by ezdxf) arrives on the kit road as the drawing's hatch over its
// kept boundary: a solid fill as a filled hatch, a single-line pattern as one family of the spacing and
// angle its definition lines draw (ezdxf writes metric files: ANSI31 is 3.175 apart at scale 1, not the
// imperial 0.125), a cross pattern as two families at right angles.
TEST(ImportDrawing, KitRoadHatchesArriveWithTheirPattern) {
  if (!exists("/usr/bin/python3")) GTEST_SKIP() << "no system python";
  struct Row {
    const char* name;
    const char* hatch;  // the dump's hatch line (a solid one: its beginning; its family draws nothing)
  };
  const Row rows[] = {
      {"solid", "hatch: solid 1, families 1, (0.5 "},
      {"ansi31_scaled", "hatch: solid 0, families 1, (6.35 45)"},
      {"ansi31_turned", "hatch: solid 0, families 1, (3.175 75)"},
      {"user_single", "hatch: solid 0, families 1, (3 60)"},
      {"user_double", "hatch: solid 0, families 2, (4 15), (4 105)"},
      {"ansi37", "hatch: solid 0, families 2, (4.7625 45), (4.7625 135)"},
      {"ar_sand", "hatch: solid 0, families 1, (24.4837 37.5)"},
  };
  TempDir dir;
  std::vector<std::string> args{std::string(WENDRA_SOURCE_DIR) + "/tests/felsway/judges/make_hatch_dxf.py", dir.path()};
  for (const Row& r : rows) args.push_back(r.name);
  RunResult made = runFelsway(args, "", "", "/usr/bin/python3");
  if (made.code != 0 && made.err.find("ezdxf") != std::string::npos) GTEST_SKIP() << "no ezdxf";
  ASSERT_EQ(made.code, 0) << made.err;
  for (const Row& r : rows) {
    Road road = throughTheRoad(dir, "-dxf2drw", dir / (std::string(r.name) + ".dxf"));
    EXPECT_EQ(road.translatorCode, 0) << r.name << road.translator;
    EXPECT_EQ(road.importCode, 0) << r.name << road.messages;
    const size_t at = road.dump.find("\nhatch: ");
    ASSERT_NE(at, std::string::npos) << r.name << "\n" << road.dump;
    const std::string line = road.dump.substr(at + 1, road.dump.find('\n', at + 1) - at - 1);
    if (std::string(r.name) == "solid") {
      EXPECT_EQ(line.rfind(r.hatch, 0), 0u) << line;
    } else {
      EXPECT_EQ(line, r.hatch) << r.name;
    }
    EXPECT_EQ(road.dump.find("\nhatch: ", at + 1), std::string::npos) << r.name;
    // The boundary stays, once: the square's four sides as the hatch's members, none beside it.
    size_t sides = 0;
    for (size_t k = road.dump.find("I am a CLINE"); k != std::string::npos; k = road.dump.find("I am a CLINE", k + 1)) ++sides;
    EXPECT_EQ(sides, 4u) << r.name << "\n" << road.dump;
  }
}

// A multi-line text hung from its top left corner: its lines stand the file's pitch apart (5/3
// heights for the spacing factor 1), the first base line one height below the text's point on the
// kit road, upright and turned. With two lines of height 3.5 the text's position lies 10/3 heights
// below the point along its up direction (a height, a pitch and the spacing of 2/3 below the last
// base line).
TEST(ImportDrawing, KitRoadMultiLineTextHangsFromItsPoint) {
  struct Row {
    double rotation;
    double x, y;  // the drawing's text position
  } rows[] = {{0, 0, 50 - 10.0 / 3 * 3.5}, {90, 10.0 / 3 * 3.5, 50}};
  for (const Row& r : rows) {
    TempDir dir;
    std::string d;
    auto pair = [&d](int code, const std::string& value) {
      char t[16];
      snprintf(t, sizeof t, "%3d\n", code);
      d += t + value + "\n";
    };
    pair(0, "SECTION"), pair(2, "ENTITIES"), pair(0, "MTEXT"), pair(8, "0"), pair(10, "0"), pair(20, "50");
    pair(30, "0"), pair(40, "3.5"), pair(71, "1"), pair(50, std::to_string(r.rotation)), pair(1, "Erste\\PZweite");
    pair(0, "ENDSEC"), pair(0, "EOF");
    writeFile(dir / "mtext.dxf", d);
    Road road = throughTheRoad(dir, "-dxf2drw", dir / "mtext.dxf");
    EXPECT_EQ(road.translatorCode, 0) << road.translator;
    EXPECT_EQ(road.importCode, 0) << road.messages;
    const size_t at = road.dump.find("position = (");
    ASSERT_NE(at, std::string::npos) << road.dump;
    double x = 0, y = 0;
    ASSERT_EQ(sscanf(road.dump.c_str() + at, "position = (%lf,%lf)", &x, &y), 2);
    EXPECT_NEAR(x, r.x, 1e-3) << r.rotation;
    EXPECT_NEAR(y, r.y, 1e-3) << r.rotation;
  }
}

// The elements of a drawing dump, each as its class and the lines that describe it (its address
// left out), in order.
std::vector<std::string> elementsOf(const std::string& dump) {
  std::vector<std::string> elements;
  const std::string mark = "I am a ";
  for (size_t at = dump.find(mark); at != std::string::npos;) {
    const size_t next = dump.find(mark, at + 1);
    std::string e = dump.substr(at + mark.size(), (next == std::string::npos ? dump.size() : next) - at - mark.size());
    const size_t address = e.find(" (ADDR="), eol = e.find('\n');
    if (address != std::string::npos && eol != std::string::npos && address < eol) e.erase(address, eol - address);
    // The layer's number goes by the order the layers are made in, not by the element.
    for (size_t layer = e.find("\nEbene = "); layer != std::string::npos; layer = e.find("\nEbene = "))
      e.erase(layer, e.find('\n', layer + 1) == std::string::npos ? std::string::npos : e.find('\n', layer + 1) - layer);
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
    elements.push_back(e);
    at = next;
  }
  return elements;
}

// What came back against what was meant: each element of `expected` matched once; what is left
// of either side is missing or extra, and a missing and an extra element of one class count as
// one changed element.
struct Tally {
  std::vector<std::string> missing, extra;
  int changed = 0;
  std::string report() const {
    std::string r = "changed " + std::to_string(changed) + ", missing " + std::to_string(missing.size()) + ", extra " +
                    std::to_string(extra.size());
    for (const std::string& m : missing) r += "\n- " + m;
    for (const std::string& e : extra) r += "\n+ " + e;
    return r;
  }
  bool whole() const { return missing.empty() && extra.empty(); }
};

Tally tally(const std::vector<std::string>& expected, std::vector<std::string> got) {
  Tally t;
  for (const std::string& e : expected) {
    auto at = std::find(got.begin(), got.end(), e);
    if (at == got.end()) {
      t.missing.push_back(e);
    } else {
      got.erase(at);
    }
  }
  t.extra = got;
  std::vector<std::string> left = t.extra;
  for (const std::string& m : t.missing) {
    const std::string kind = m.substr(0, m.find('\n'));
    auto at = std::find_if(left.begin(), left.end(), [&](const std::string& e) { return e.substr(0, e.find('\n')) == kind; });
    if (at != left.end()) ++t.changed, left.erase(at);
  }
  return t;
}

// A text of each placement, each followed by a line and a circle, and an upright text at the
// end: every element lands where it was drawn, a text where it lands when it stands alone in its
// file, and nothing is added. A text block turned or standing on end once moved every element
// after it by its own point.
TEST(ImportDrawing, ElementsAfterEveryTextPlacementStayWhereTheyWereDrawn) {
  struct Placement {
    const char* name;
    int form;        // 0 a note, 6 a stack of its strings
    double angle;    // radians
    int mirror;      // 0 none, 1 across the base line's normal, 2 about the base line
    int vertical;
  };
  const Placement placements[] = {
      {"horizontal", 0, 0, 0, 0},         {"turned", 0, 0.5, 0, 0},          {"vertical", 0, 0, 0, 1},
      {"turned vertical", 0, 0.5, 0, 1},  {"upside down", 0, 3.14159265, 0, 0}, {"mirrored", 0, 0.3, 1, 0},
      {"mirrored about its base", 0, 0, 2, 0}, {"stack", 6, 0, 0, 0},       {"turned stack", 6, 0.5, 0, 0},
      {"vertical stack", 6, 0, 0, 1},     {"upside-down stack", 6, 3.14159265, 0, 0},
      {"mirrored stack", 6, 0.4, 2, 0},
  };
  auto note = [](const Placement& p, double x, double y, const std::string& word) {
    const int strings = p.form == 6 ? 2 : 1;
    std::string s = std::to_string(strings);
    for (int k = 0; k < strings; ++k) {
      const std::string text = word + std::to_string(k);
      char string[256];
      snprintf(string, sizeof string, ",%zu,10.,2.5,1,,%.8f,%d,%d,%.4f,%.4f,0.,%zuH%s", text.size(), p.angle, p.mirror,
               p.vertical, x + 4.25 * k * std::sin(p.angle), y - 4.25 * k * std::cos(p.angle), text.size(), text.c_str());
      s += string;
    }
    return s + ";";
  };
  auto line = [](double x, double y) {
    char t[128];
    snprintf(t, sizeof t, "%.4f,%.4f,0.,%.4f,%.4f,0.;", x, y, x + 10, y + 5);
    return std::string(t);
  };
  auto expectedLine = [](double x, double y) {
    char t[160];
    snprintf(t, sizeof t, "CLINE\np1(%g, %g)\np2(%g, %g)", x, y, x + 10, y + 5);
    return std::string(t);
  };
  TempDir dir;
  IgesBuilder all;
  std::vector<std::string> expected;
  int n = 0;
  for (const Placement& p : placements) {
    const double x = 20 + 40 * n, y = 30;
    IgesBuilder::Fields f;
    f.form = p.form;
    all.add(212, note(p, x, y, "T" + std::to_string(n)), f);
    all.add(110, line(x, y + 20));
    all.add(100, "0.," + std::to_string(x) + "," + std::to_string(y + 40) + "," + std::to_string(x + 3) + "," +
                     std::to_string(y + 40) + "," + std::to_string(x + 3) + "," + std::to_string(y + 40) + ";");
    // The text standing alone.
    IgesBuilder alone;
    alone.add(212, note(p, x, y, "T" + std::to_string(n)), f);
    writeFile(dir / "alone.igs", alone.text());
    Road r = throughTheRoad(dir, "-iges2drw", dir / "alone.igs");
    const std::vector<std::string> texts = elementsOf(r.dump);
    ASSERT_EQ(texts.size(), 1u) << p.name << "\n" << r.dump;
    expected.push_back(texts[0]);
    expected.push_back(expectedLine(x, y + 20));
    ++n;
  }
  const Placement upright = placements[0];
  all.add(212, note(upright, 5, 5, "Ende"));
  writeFile(dir / "all.igs", all.text());
  Road r = throughTheRoad(dir, "-iges2drw", dir / "all.igs");
  EXPECT_EQ(r.translatorCode, 0) << r.translator;
  EXPECT_EQ(r.importCode, 0) << r.messages;
  // The circles stand where they were drawn; the last text as it does alone.
  std::vector<std::string> got;
  int circles = 0;
  for (const std::string& e : elementsOf(r.dump)) {
    if (e.rfind("CCIRCLE", 0) == 0 || e.rfind("CARC", 0) == 0) {
      ++circles;
      const double x = 20 + 40 * (circles - 1);
      char centre[64];
      snprintf(centre, sizeof centre, "cp = (%g,%g)\nrad = 3\n", x, 70.0);
      EXPECT_NE(e.find(centre), std::string::npos) << e;
      continue;
    }
    got.push_back(e);
  }
  EXPECT_EQ(circles, n) << r.dump;
  IgesBuilder last;
  last.add(212, note(upright, 5, 5, "Ende"));
  writeFile(dir / "alone.igs", last.text());
  const std::vector<std::string> ende = elementsOf(throughTheRoad(dir, "-iges2drw", dir / "alone.igs").dump);
  ASSERT_EQ(ende.size(), 1u);
  expected.push_back(ende[0]);
  const Tally t = tally(expected, got);
  EXPECT_TRUE(t.whole()) << t.report();
}

// A turned text of several lines on the DXF roads, followed by a line: the line stays where it
// was drawn, and the text stands where it stands alone.
TEST(ImportDrawing, ElementsAfterATurnedMultiLineTextStayWhereTheyWereDrawn) {
  auto dxf = [](const std::vector<double>& rotations, bool lines, size_t first) {
    std::string d;
    auto pair = [&d](int code, const std::string& value) {
      char t[16];
      snprintf(t, sizeof t, "%3d\n", code);
      d += t + value + "\n";
    };
    pair(0, "SECTION"), pair(2, "ENTITIES");
    for (size_t i = 0; i < rotations.size(); ++i) {
      const std::string x = std::to_string(20 + 40 * (first + i));
      pair(0, "MTEXT"), pair(8, "0"), pair(10, x), pair(20, "30"), pair(30, "0"), pair(40, "2.5"), pair(71, "7");
      pair(50, std::to_string(rotations[i])), pair(1, "Oben" + std::to_string(first + i) + "\\PUnten");
      if (lines) {
        pair(0, "LINE"), pair(8, "0"), pair(10, x), pair(20, "60"), pair(30, "0"), pair(11, x), pair(21, "70"),
            pair(31, "0");
      }
    }
    pair(0, "ENDSEC"), pair(0, "EOF");
    return d;
  };
  const std::vector<double> rotations = {0, 30, 90, 180, 270};
  for (const char* mode : {"-dxf2drw", "-dxf12in"}) {
    TempDir dir;
    std::vector<std::string> expected;
    for (size_t i = 0; i < rotations.size(); ++i) {
      writeFile(dir / "alone.dxf", dxf({rotations[i]}, false, i));
      std::vector<std::string> texts = elementsOf(throughTheRoad(dir, mode, dir / "alone.dxf").dump);
      ASSERT_EQ(texts.size(), 1u) << mode << " " << rotations[i];
      expected.push_back(texts[0]);
      char l[128];
      snprintf(l, sizeof l, "CLINE\np1(%g, 60)\np2(%g, 70)", 20.0 + 40 * i, 20.0 + 40 * i);
      expected.push_back(l);
    }
    writeFile(dir / "all.dxf", dxf(rotations, true, 0));
    Road r = throughTheRoad(dir, mode, dir / "all.dxf");
    EXPECT_EQ(r.translatorCode, 0) << r.translator;
    EXPECT_EQ(r.importCode, 0) << r.messages;
    const Tally t = tally(expected, elementsOf(r.dump));
    EXPECT_TRUE(t.whole()) << mode << "\n" << t.report();
  }
}

// The strings of a note come back as one text of their lines only when they are the lines of one
// text: upright, in one font, height and direction, each an equal pitch of 1 to 3 heights below the
// one before; any other note keeps its strings as texts of their own.
TEST(ImportDrawing, TheStringsOfANoteJoinOnlyAsTheLinesOfOneText) {
  struct Row {
    const char* name;
    const char* strings;  // the note's parameters after its string count
    int count;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"lines", "2,10.,2.5,1,,0.,0,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.,0,0,10.,15.,0.,2HCd", 2, {"Ab\nCd"}},
      {"turned lines", "2,10.,2.5,1,,0.5,0,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.5,0,0,12.39712769,15.61208719,0.,2HCd", 2,
       {"Ab\nCd"}},
      {"three lines", "1,5.,2.5,1,,0.,0,0,0.,9.,0.,1HA,1,5.,2.5,1,,0.,0,0,0.,4.75,0.,1HB,1,5.,2.5,1,,0.,0,0,0.,0.5,0.,1HC",
       3, {"A\nB\nC"}},
      {"side by side", "2,10.,2.5,1,,0.,0,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.,0,0,30.,20.,0.,2HCd", 2, {"Ab", "Cd"}},
      {"heights", "2,10.,2.5,1,,0.,0,0,10.,20.,0.,2HAb,2,10.,3.5,1,,0.,0,0,10.,15.,0.,2HCd", 2, {"Ab", "Cd"}},
      {"far apart", "2,10.,2.5,1,,0.,0,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.,0,0,10.,10.,0.,2HCd", 2, {"Ab", "Cd"}},
      {"upwards", "2,10.,2.5,1,,0.,0,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.,0,0,10.,25.,0.,2HCd", 2, {"Ab", "Cd"}},
      {"directions", "2,10.,2.5,1,,0.,0,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.5,0,0,10.,15.,0.,2HCd", 2, {"Ab", "Cd"}},
      {"uneven pitch",
       "1,5.,2.5,1,,0.,0,0,0.,9.,0.,1HA,1,5.,2.5,1,,0.,0,0,0.,4.75,0.,1HB,1,5.,2.5,1,,0.,0,0,0.,-1.,0.,1HC", 3,
       {"A", "B", "C"}},
      {"mirrored", "2,10.,2.5,1,,0.,1,0,10.,20.,0.,2HAb,2,10.,2.5,1,,0.,1,0,10.,15.,0.,2HCd", 2, {"Ab", "Cd"}},
  };
  for (const Row& r : rows) {
    TempDir dir;
    IgesBuilder b;
    b.add(212, std::to_string(r.count) + "," + r.strings + ";");
    writeFile(dir / "note.igs", b.text());
    Road road = throughTheRoad(dir, "-iges2drw", dir / "note.igs");
    EXPECT_EQ(road.translatorCode, 0) << r.name << road.translator;
    EXPECT_EQ(road.importCode, 0) << r.name << road.messages;
    // The dump shows a text's further lines on lines of their own.
    std::vector<std::string> got;
    for (const std::string& e : elementsOf(road.dump)) {
      const size_t at = e.find("\ntext = ");
      if (at == std::string::npos) continue;
      got.push_back(e.substr(at + 8));
    }
    std::vector<std::string> want = r.texts;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << r.name << "\n" << road.dump;
  }
}

// Subfigures kept as model files (TR_USER neu or vorh) are written as subfigure files only: a
// block or subfigure named like a hidden file, a device or nothing gets a name of its own, and a
// name like that of another file writes the subfigure's file beside it.
TEST(ImportDrawing, SubfigureNamesWriteSubfigureFilesOnly) {
  struct Case {
    std::string name;
    std::string file;  // the model file written
  } cases[] = {{".profile", "_profile.udo"}, {"in.aql", "in.aql.udo"}, {"NUL", "_NUL.udo"}, {"..", "_..udo"}};
  for (const Case& c : cases)
    for (const char* user : {"neu", "vorh"}) {
      TempDir dir;
      writeFile(dir / ".profile", "keep\n");
      std::string d;
      auto pair = [&d](int code, const std::string& value) {
        char t[16];
        snprintf(t, sizeof t, "%3d\n", code);
        d += t + value + "\n";
      };
      pair(0, "SECTION"), pair(2, "BLOCKS"), pair(0, "BLOCK"), pair(8, "0"), pair(2, c.name), pair(70, "0");
      pair(10, "0"), pair(20, "0"), pair(30, "0"), pair(0, "LINE"), pair(8, "0"), pair(10, "0"), pair(20, "0");
      pair(30, "0"), pair(11, "1"), pair(21, "1"), pair(31, "0"), pair(0, "ENDBLK"), pair(8, "0"), pair(0, "ENDSEC");
      pair(0, "SECTION"), pair(2, "ENTITIES"), pair(0, "INSERT"), pair(8, "0"), pair(2, c.name), pair(10, "5");
      pair(20, "5"), pair(30, "0"), pair(0, "ENDSEC"), pair(0, "EOF");
      writeFile(dir / "in.dxf", d);
      IgesBuilder b;
      int l = b.add(110, "0.,0.,0.,10.,0.,0.;");
      int def = b.add(308, "0," + std::to_string(c.name.size()) + "H" + c.name + ",1," + std::to_string(l) + ";");
      b.add(408, std::to_string(def) + ",10.,10.,0.,2.;");
      writeFile(dir / "in.igs", b.text());
      for (const auto& [mode, file] : {std::pair<std::string, std::string>{"-dxf12in", "in.dxf"},
                                       {"-dxf2drw", "in.dxf"},
                                       {"-iges2drw", "in.igs"}}) {
        std::vector<std::string> args{mode};
        if (mode == "-iges2drw") args.push_back("-plus");
        const std::string config = writeConfig(dir, std::string("TR_UNIT mm\nTR_USER ") + user + "\n");
        args.insert(args.end(), {dir / file, dir / "in.aql", config});
        RunResult made = runFelsway(args, "", dir.path());
        const std::string script = readFile(dir / "in.aql");
        RunResult ran = runFelsway({"--drawing", dir / "in.wdn", "--config", config, dir / "in.aql"}, "", dir.path(),
                                   AQLRUN_BINARY);
        EXPECT_EQ(readFile(dir / ".profile"), "keep\n") << mode << " " << c.name << "\n" << script;
        if (c.name != "in.aql") {
          EXPECT_EQ(script.find("\"" + c.name + "\""), std::string::npos) << mode << " " << c.name << "\n" << script;
        }
        if (std::string(user) == "neu") {
          EXPECT_TRUE(exists(dir / c.file)) << mode << " " << c.name << "\n" << script << ran.err;
          EXPECT_EQ(ran.code, 0) << mode << " " << c.name << ran.err;
        }
        std::remove((dir / c.file).c_str());
      }
    }
}

// Dimensions whose own text is words, their blocks drawn as the authoring program draws them:
// each kind's text arrives as written on every road (none shows the measured value in place of
// the words). The texts of the drawing are compared whole: none missing, changed or extra.
TEST(ImportDrawing, DimensionTextsInWordsArriveAsWrittenOnEveryRoad) {
  struct Row {
    const char* kind;
    int type;                                   // code 70 without the block flag
    const char* own;                            // code 1
    const char* shown;                          // as the block draws it
    std::function<void(Dxf&)> points;
  } rows[] = {
      {"linear", 0, "linearX", "linearX", [](Dxf& d) { d.point(0, 0, 10).point(3, 0, 0).point(4, 51, 0); }},
      {"aligned", 1, "Passung <>", "Passung 50",
       [](Dxf& d) { d.point(0, -4, 23).point(3, 0, 20).point(4, 30, 60); }},
      {"radius", 4, "Radius R", "Radius R", [](Dxf& d) { d.point(0, 100, 0).point(5, 114.142, 14.142)(40, 5.0); }},
      {"diameter", 3, "Bohrung", "Bohrung",
       [](Dxf& d) { d.point(0, 114.142, -14.142).point(5, 85.858, 14.142)(40, 5.0); }},
      {"angular", 5, "Winkel", "Winkel",
       [](Dxf& d) { d.point(0, 150, 20).point(3, 170, 0).point(4, 150, 20).point(5, 150, 0); }},
      {"ordinate", 6, "Ordinate X", "Ordinate X",
       [](Dxf& d) { d.point(0, 0, 0).point(3, 60, 5).point(4, 60, 15); }},
  };
  Dxf d;
  d(0, "SECTION")(2, "BLOCKS");
  int n = 0;
  for (const Row& r : rows) {
    const std::string name = "*D" + std::to_string(++n);
    d(0, "BLOCK")(8, "0")(2, name)(70, 1.0).point(0, 0, 0)(3, name);
    d.line(0, 0, 5, 5);
    d.entity("TEXT").point(0, 10 * n, 30)(40, 2.5)(1, r.shown);
    d(0, "ENDBLK")(8, "0");
  }
  d(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
  d.entity("CIRCLE").point(0, 100, 0)(40, 20.0);
  n = 0;
  for (const Row& r : rows) {
    d.entity("DIMENSION")(2, "*D" + std::to_string(++n));
    r.points(d);
    d(70, static_cast<double>(r.type + 32))(1, r.own);
  }
  d(0, "ENDSEC")(0, "EOF");
  std::vector<std::string> expected;
  for (const Row& r : rows) expected.push_back(r.shown);
  std::sort(expected.begin(), expected.end());

  TempDir dir;
  writeFile(dir / "words.dxf", d.file());
  const std::string config = writeConfig(dir, "TR_UNIT mm\nTR_MASS ja\n");
  auto viaScript = [&](const std::string& program, const std::string& mode) {
    const std::string script = dir / (mode + ".aql"), drawing = dir / (mode + ".wdn");
    RunResult made = runFelsway({mode, dir / "words.dxf", script, config}, "", dir.path(), program);
    EXPECT_EQ(made.code, 0) << program << " " << mode << made.out << made.err;
    RunResult ran = runFelsway({"--drawing", drawing, "--config", config, script}, "", dir.path(), AQLRUN_BINARY);
    EXPECT_EQ(ran.code, 0) << mode << ran.out << ran.err;
    return runFelsway({drawing}, "", "", DRWDUMP_BINARY).out;
  };
  struct Road {
    const char* name;
    std::function<std::string()> dump;
  } roads[] = {
      {"kit road", [&] { return viaScript(FELSWAY_BINARY, "-dxf2drw"); }},
      {"felsway_pc6", [&] { return viaScript(FELSWAY_PC6_BINARY, "-dxf2drw"); }},
      {"-dxf12in", [&] { return viaScript(FELSWAY_BINARY, "-dxf12in"); }},
      {"dxf2drw", [&] {
         RunResult r = runFelsway({dir / "words.dxf", dir / "dxf2drw.wdn"}, "", dir.path(), DXF2DRW_BINARY);
         EXPECT_EQ(r.code, 0) << r.out << r.err;
         return runFelsway({dir / "dxf2drw.wdn"}, "", "", DRWDUMP_BINARY).out;
       }},
  };
  for (const Road& road : roads) {
    const std::string dump = road.dump();
    std::vector<std::string> texts;
    for (size_t at = dump.find("text = "); at != std::string::npos; at = dump.find("text = ", at + 1)) {
      size_t from = at + 7, to = dump.find('\n', from);
      std::string t = dump.substr(from, to - from);
      if (!t.empty() && t[0] == '\'') t = t.substr(1, t.size() - 2);  // a dimension's text is quoted
      texts.push_back(t);
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, expected) << road.name << "\n" << dump;
  }
}

// An empty paragraph of a multi-line text after its first words is an empty line of the drawing's
// text (no line holding one blank), on every reading road of the translator.
TEST(ImportDrawing, EmptyParagraphsAreEmptyLines) {
  struct Row {
    const char* contents;
    const char* shown;  // the drawing's text
  } rows[] = {{"Erste\\P\\PDritte", "text = Erste\n\nDritte\n"},
              {"Erste\\P", "text = Erste\n\n"}};
  for (const Row& row : rows) {
    TempDir dir;
    Dxf d;
    d(0, "SECTION")(2, "ENTITIES");
    d.entity("MTEXT").point(0, 0, 50)(40, 2.5)(71, 1.0)(1, row.contents);
    d(0, "ENDSEC")(0, "EOF");
    writeFile(dir / "mtext.dxf", d.file());
    const std::string config = writeConfig(dir, "TR_UNIT mm\n");
    for (const auto& [name, program, mode] :
         {std::tuple<const char*, std::string, const char*>{"kit road", FELSWAY_BINARY, "-dxf2drw"},
          {"felsway_pc6", FELSWAY_PC6_BINARY, "-dxf2drw"},
          {"-dxf12in", FELSWAY_BINARY, "-dxf12in"}}) {
      SCOPED_TRACE(std::string(name) + " " + row.contents);
      const std::string script = dir / "mtext.aql", drawing = dir / "mtext.wdn";
      RunResult made = runFelsway({mode, dir / "mtext.dxf", script, config}, "", dir.path(), program);
      EXPECT_EQ(made.code, 0) << made.out << made.err;
      RunResult ran = runFelsway({"--drawing", drawing, "--config", config, script}, "", dir.path(), AQLRUN_BINARY);
      EXPECT_EQ(ran.code, 0) << ran.out << ran.err;
      const std::string dump = runFelsway({drawing}, "", "", DRWDUMP_BINARY).out;
      EXPECT_NE(dump.find(row.shown), std::string::npos) << dump;
    }
  }
}

#endif

}  // namespace
