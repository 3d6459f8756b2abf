// tests/iges2drw/way_back_test.cpp - drawings of every kind, as the drawing program's text export
// gives them (drwtext), through felsway's IGES export and back into a drawing by both IGES imports:
// felsway -iges2drw with aqlrun --drawing, and iges2drw. The drawing read back holds the same
// elements, layers and layer states, text flags and dimensions; what a road does not bring back
// (a limit of IGES or of one import) is named in the table of tolerances below and in the
// README's "does not do".
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "core/layer_table.h"
#include "dimension/dimension.h"
#include "core/file_stream.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/spline/spline.h"
#include "elements/text/text.h"
#include "geometry/spline_curve.h"
#include "tests/felsway/judges/iges_judged.h"
#include "settings/settings.h"

namespace {

std::string str(const C_string& s) { return s.text() ? s.text() : ""; }

// The two imports of IGES, dxf2drw for the DXF converters' road, and the translator's DXF and DWG
// imports (its kit and felsway_pc6; of DXF R12, whose names are upper case and of letters, digits,
// "$", "-" and "_" only).
enum class Reader { translator, converter, dxf, kit, r12 };
const char* readerName(Reader r) {
  return r == Reader::translator  ? "felsway -iges2drw"
         : r == Reader::converter ? "iges2drw"
         : r == Reader::dxf       ? "dxf2drw"
         : r == Reader::kit       ? "felsway DXF/DWG"
                                  : "felsway DXF R12";
}

// What a road does not bring back, by kind of row, and why.
struct Tolerance {
  Reader reader;
  const char* level;  // "" every level
  const char* kind;
  const char* reason;
};
const Tolerance tolerances[] = {
    // The level G1B1 knows no sectioned area (230): a hatch and a plane leave as the group of
    // their boundary.
    {Reader::translator, "-g1b1", "hatch", "G1B1 has no sectioned area"},
    {Reader::translator, "-g1b1", "plane", "G1B1 has no sectioned area"},
    {Reader::converter, "-g1b1", "hatch", "G1B1 has no sectioned area"},
    {Reader::converter, "-g1b1", "plane", "G1B1 has no sectioned area"},
    // Below PLUS felsway -iges2drw reads no name property (406 form 15): its groups come unnamed.
    {Reader::translator, "-g1b1", "group name", "G1B1 reads no name property"},
    {Reader::converter, "-plus", "hatch", "iges2drw converts no sectioned area (230): it is named as left behind"},
    {Reader::converter, "-plus", "plane", "iges2drw converts no sectioned area (230): it is named as left behind"},
    // drw2iges writes a hatch as its lines (106 form 31) and a group without its name (402 form 7).
    {Reader::translator, "drw2iges", "hatch", "drw2iges writes a hatch as its lines"},
    {Reader::translator, "drw2iges", "plane", "drw2iges writes a plane as its lines"},
    {Reader::translator, "drw2iges", "group name", "drw2iges writes no group name"},
    {Reader::converter, "drw2iges", "hatch", "drw2iges writes a hatch as its lines"},
    {Reader::converter, "drw2iges", "plane", "drw2iges writes a plane as its lines"},
    {Reader::converter, "drw2iges", "group name", "drw2iges writes no group name"},
    // The converters' roads from the drawing saved for them ("converter"): the drawing program
    // saves a hatch for them as the group of its lines (drw2dxf writes an anonymous block of them,
    // drw2iges a group of lines), for drw2iges a plane as its boundary (a composite curve) and
    // for drw2dxf no plane at all.
    {Reader::converter, "converter", "hatch", "saved for the converters a hatch is its lines"},
    {Reader::converter, "converter", "plane", "saved for drw2iges a plane is its boundary"},
    {Reader::dxf, "converter", "hatch", "saved for the converters a hatch is its lines"},
    {Reader::dxf, "converter", "plane", "the drawing saved for drw2dxf holds no plane"},
    // dxf2drw draws a dimension's block: it comes back as its lines and texts.
    {Reader::dxf, "converter", "dimension", "dxf2drw draws a dimension's block"},
    // DXF R12 has no ellipse and no hatch: an ellipse leaves as a polyline of chords (checked to
    // follow the curve), a hatch as a block of its boundary and its lines; the translator's own R12
    // writer also fills nothing and draws a dimension as a block of its lines and texts.
    {Reader::r12, "", "ellipse", "DXF R12 has no ellipse: a polyline of chords within 0.001 mm"},
    {Reader::r12, "", "hatch", "DXF R12 has no hatch: a block of its boundary and its lines"},
    {Reader::r12, "own R12", "plane", "the own R12 writer fills nothing: a plane leaves as its boundary"},
    {Reader::r12, "own R12", "dimension", "the own R12 writer draws a dimension as a block of its parts"},
    // What comes back beside the rows ("extra KIND": elements that answer no drawn element; a
    // group named here is counted with all it holds).
    {Reader::r12, "kit R12", "extra line", "a hatch leaves DXF R12 as a block of its boundary and its lines, drawn back as lines"},
    {Reader::r12, "kit R12", "extra group", "a plane leaves DXF R12 as a block of its boundary and SOLIDs: the group of its boundary and the plane"},
    {Reader::r12, "own R12", "extra line", "the own R12 writer draws a dimension as its lines, arrows and texts"},
    {Reader::r12, "own R12", "extra text", "the own R12 writer draws a dimension as its lines, arrows and texts"},
    {Reader::r12, "own R12", "extra arc", "the own R12 writer draws an angle's dimension line as an arc"},
    {Reader::r12, "own R12", "extra group", "the own R12 writer draws a dimension as its parts, some of them as blocks"},
    {Reader::converter, "-g1b1", "angle", "iges2drw makes an angle with its witness lines a group of its parts"},
    {Reader::converter, "-plus", "angle", "iges2drw makes an angle with its witness lines a group of its parts"},
    {Reader::converter, "-g1b1", "extra group", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-plus", "extra group", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-g1b1", "extra line", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-plus", "extra line", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-g1b1", "extra arc", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-plus", "extra arc", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-g1b1", "extra text", "the parts of the angle (iges2drw)"},
    {Reader::converter, "-plus", "extra text", "the parts of the angle (iges2drw)"},
    {Reader::converter, "converter", "extra group", "a coordinate point leaves drw2iges in the group of its symbol and label"},
    {Reader::converter, "converter", "extra line", "a coordinate point leaves drw2iges in the group of its symbol and label"},
    {Reader::converter, "converter", "extra arc", "a coordinate point leaves drw2iges in the group of its symbol and label"},
    {Reader::converter, "converter", "extra text", "a coordinate point leaves drw2iges in the group of its symbol and label"},
    {Reader::dxf, "converter", "extra group", "drw2dxf writes an ellipse and a hatch's lines as blocks: groups"},
    {Reader::dxf, "converter", "extra line", "a hatch saved for drw2dxf is its lines"},
    {Reader::translator, "drw2iges", "extra group", "felsway -iges2drw makes drw2iges's view (410) a group of what it shows"},
    // drw2iges writes a plane as its boundary, which both imports give back as loose lines.
    {Reader::translator, "drw2iges", "extra line", "saved for drw2iges a plane is its boundary: its lines"},
    {Reader::converter, "drw2iges", "extra line", "saved for drw2iges a plane is its boundary: its lines"},
    // A diameter drawn without its sign leaves DXF and DWG as "<>", which a diameter shows with the
    // sign: it comes back with it.
    {Reader::kit, "", "unsigned diameter", "a diameter drawn without its sign comes back with it (\"<>\")"},
    {Reader::r12, "kit R12", "unsigned diameter", "a diameter drawn without its sign comes back with it (\"<>\")"},
    // DXF block names hold letters, digits, "-" and "_" only: a name with other signs comes back
    // with "_" for them (checked in that form).
};
const Tolerance* toleranceOf(Reader r, const std::string& level, const std::string& kind) {
  for (const Tolerance& t : tolerances)
    if (t.reader == r && (!*t.level || level == t.level) && kind == t.kind) return &t;
  return nullptr;
}
bool tolerated(Reader r, const std::string& level, const std::string& kind) { return toleranceOf(r, level, kind); }
std::string reasonOf(Reader r, const std::string& level, const std::string& kind) {
  const Tolerance* t = toleranceOf(r, level, kind);
  return t ? t->reason : "";
}

// A text's flags as DXF gives them (2 backwards, 4 upside down) from the signs of its height and
// width: both mirrors are a half turn.
int textFlags(const C_text_data& d) {
  bool down = d.height < 0, back = (d.height < 0) != (d.widthFactor < 0);
  if (down && back) return 0;
  if (!down && !back) return 0;
  if (std::cos(d.angle) < -1e-9) std::swap(down, back);
  return (back ? 2 : 0) | (down ? 4 : 0);
}

// The signs of a text as the expected rows write them.
std::string signed_text(std::string t) {
  std::string out;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  for (unsigned char c : t) {
    if (c == 0xB0 || c == 0x1E) out += "%%d";
    else if (c == 0xB1 || c == 0x1F) out += "%%p";
    else if (c == 0xD8 || c == 0x1D) out += "%%c";
    else out += static_cast<char>(c);
  }
  return out;
}

class IgesWayBack : public Iges2drwTest {
protected:
  void SetUp() override {
#if !defined(DRWTEXT_BINARY) || !defined(FELSWAY_BINARY) || !defined(AQLRUN_BINARY)
    GTEST_SKIP() << "the translator is not built";
#endif
    Iges2drwTest::SetUp();
    useUserFolder();
  }
  void TearDown() override {
    settings.layerTable().resetAll();
    settings.layerTable().clearNames();
    Iges2drwTest::TearDown();
  }

  void everyRoadKeepsTheRows(const std::string& what, bool heights);

  // The IGES file read back by the reader into `drawing` (the translator through `script` and
  // aqlrun, with in.cfg), on a fresh layer table; null when no drawing came.
  std::unique_ptr<C_database> readBack(const std::string& iges, const std::string& level, Reader reader,
                                       const std::string& drawing, const std::string& script) {
#if defined(FELSWAY_BINARY) && defined(AQLRUN_BINARY)
    settings.layerTable().resetAll();
    settings.layerTable().clearNames();
    if (reader == Reader::converter) {
      program_run c = run({IGES2DRW_BINARY, iges, drawing});
      EXPECT_TRUE(c.status == 0 || c.status == 4) << c.out << c.err;
    } else {
      translatorImport(FELSWAY_BINARY, {"-iges2drw", level}, iges, script, drawing);
    }
    if (!std::filesystem::exists(drawing)) return nullptr;
    return reload(drawing);
#else
    (void)iges, (void)level, (void)reader, (void)drawing, (void)script;
    return nullptr;
#endif
  }

  // drwtext's drawing `what` through felsway's IGES export at the level and back by the reader;
  // its expected rows in `expected`.
  std::unique_ptr<C_database> wayBack(const std::string& what, const std::string& level, Reader reader) {
#if defined(DRWTEXT_BINARY) && defined(FELSWAY_BINARY) && defined(AQLRUN_BINARY)
    std::string text = path("drawing.txt"), iges = path("drawing.igs"), drawing = path("back.wdn"),
                script = path("back.aql");
    std::filesystem::remove(drawing);
    program_run m = run({DRWTEXT_BINARY, text, what});
    EXPECT_EQ(m.status, 0) << m.err;
    std::ifstream rows(text + ".expected");
    expected.clear();
    for (std::string row; std::getline(rows, row);) expected.push_back(row);
    std::string out = write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\n");
    write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") +
                        "/\nTR_LANG english\nTR_LAYR orig\nTR_MASS ja\nTR_UNIT mm\n");
    program_run e = run({FELSWAY_BINARY, "-drw2iges", level, iges, text, out});
    EXPECT_EQ(e.status, 0) << e.out;
    return readBack(iges, level, reader, drawing, script);
#else
    (void)what, (void)level, (void)reader;
    return nullptr;
#endif
  }
  std::vector<std::string> expected;

  // `file` through the translator's import (the program and the words of its mode) into `script`,
  // with in.cfg, and the script by aqlrun into `drawing`; false when a step failed.
  bool translatorImport(const std::string& program, const std::vector<std::string>& words, const std::string& file,
                        const std::string& script, const std::string& drawing) {
#if defined(AQLRUN_BINARY)
    std::vector<std::string> i = {program};
    i.insert(i.end(), words.begin(), words.end());
    i.insert(i.end(), {file, script, path("in.cfg")});
    program_run r = run(i);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    program_run a = run({AQLRUN_BINARY, "--drawing", drawing, script});
    EXPECT_EQ(a.status, 0) << a.out << a.err;
    return r.status == 0 && a.status == 0;
#else
    (void)program, (void)words, (void)file, (void)script, (void)drawing;
    return false;
#endif
  }

  // The text export `text` through the translator's export and import of one road (the program and
  // the words of each), then the script into back.wdn, with out.cfg and in.cfg; false when a step failed.
  bool throughTranslator(const std::string& program, const std::vector<std::string>& out,
                         const std::vector<std::string>& in, const std::string& text) {
#if defined(FELSWAY_BINARY) && defined(AQLRUN_BINARY)
    const std::string file = path("every.out");
    std::vector<std::string> e = {program};
    e.insert(e.end(), out.begin(), out.end());
    e.insert(e.end(), {file, text, path("out.cfg")});
    program_run w = run(e);
    EXPECT_EQ(w.status, 0) << w.out << w.err;
    return translatorImport(program, in, file, path("every.aql"), path("back.wdn")) && w.status == 0;
#else
    (void)program, (void)out, (void)in, (void)text;
    return false;
#endif
  }

  // drwtext's drawing `what` saved for the converter programs and written by drw2dxf (read back
  // by dxf2drw) or by drw2iges (read back by iges2drw).
  std::unique_ptr<C_database> converterRoad(const std::string& what, Reader reader) {
#if defined(DRW2DXF_BINARY) && defined(DXF2DRW_BINARY) && defined(DRW2IGES_BINARY)
    const bool dxf = reader == Reader::dxf;
    std::string text = path("drawing.txt"), saved = path("saved.wdn"), file = path(dxf ? "road.dxf" : "road.igs"),
                drawing = path("back.wdn");
    std::filesystem::remove(drawing);
    program_run m = run({DRWTEXT_BINARY, text, what, saved, dxf ? "2" : "3"});
    EXPECT_EQ(m.status, 0) << m.err;
    std::ifstream rows(text + ".expected");
    expected.clear();
    for (std::string row; std::getline(rows, row);) expected.push_back(row);
    if (dxf) {
      program_run w = run({DRW2DXF_BINARY, saved, file, "-e"});
      EXPECT_EQ(w.status, 0) << w.out << w.err;
      settings.layerTable().resetAll();
      settings.layerTable().clearNames();
      program_run r = run({DXF2DRW_BINARY, file, drawing});
      EXPECT_TRUE(r.status == 0 || r.status == 4) << r.out << r.err;
      if (!std::filesystem::exists(drawing)) return nullptr;
      return reload(drawing);
    }
    std::ofstream(path("user/iges/drw2iges.cfg")) << installed("drw2iges.cfg");
    program_run w = run({DRW2IGES_BINARY, saved, file});
    EXPECT_EQ(w.status, 0) << w.out << w.err;
    return readBack(file, "-plus", reader, drawing, path("back.aql"));
#else
    (void)what, (void)reader;
    return nullptr;
#endif
  }

  // The drawing the translator's import made of `what` (felsway's IGES at PLUS, read back by
  // felsway -iges2drw and aqlrun) written again by drw2iges and read back by the reader.
  std::unique_ptr<C_database> secondLap(const std::string& what, Reader reader) {
#if defined(DRW2IGES_BINARY) && defined(FELSWAY_BINARY) && defined(AQLRUN_BINARY)
    if (!wayBack(what, "-plus", Reader::translator)) return nullptr;
    std::string first = path("back.wdn"), iges = path("lap.igs"), drawing = path("lap.wdn"), script = path("lap.aql");
    std::filesystem::remove(drawing);
    std::ofstream(path("user/iges/drw2iges.cfg")) << installed("drw2iges.cfg");
    program_run e = run({DRW2IGES_BINARY, first, iges});
    EXPECT_EQ(e.status, 0) << e.out << e.err;
    return readBack(iges, "-plus", reader, drawing, script);
#else
    (void)what, (void)reader;
    return nullptr;
#endif
  }
};

const char* const levels[] = {"-g1b1", "-plus"};
const Reader readers[] = {Reader::translator, Reader::converter};

// The layer number the drawing read back gives the layer of that name; -1 none.
int layerNamed(const std::string& name) {
  const C_layer_table& t = settings.layerTable();
  for (int n = 0; n < C_layer_table::layer_count; ++n)
    if (t.isUsed(n) && str(t.layerName(n)) == name) return n;
  return -1;
}

// A layer's or block's name as drw2dxf writes it into a DXF table: upper case, signs other than
// letters, digits, "$", "-" and "_" as "_", at most 31 characters.
std::string dxf_name_form(const std::string& name) {
  std::string n = name.substr(0, 31);
  for (char& c : n) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_' || c == '-')) c = '_';
  }
  return n;
}

// Whether a group name read back from a DXF block is the block form of the drawn name: its
// signs other than letters, digits, "-" and "_" as "_", cut and made unique with a suffix "_N";
// an unnamed group none.
bool block_form_of(const std::string& got, const std::string& drawn) {
  if (got.empty() || drawn.empty()) return got.empty() && drawn.empty();
  const std::string form = dxf_name_form(drawn);
  if (got.size() >= std::min<std::size_t>(form.size(), 30) && got == form.substr(0, got.size())) return true;
  const std::size_t tail = got.rfind('_');
  return tail != std::string::npos && tail > 0 && got.find_first_not_of("0123456789", tail + 1) == std::string::npos &&
         form.compare(0, tail, got, 0, tail) == 0;
}

// Whether a group name read back from a block of the translator's DXF or DWG is the drawn name: the
// signs a block name may not hold as "_", a name given twice with "_2" the second time.
bool kit_block_form_of(const std::string& got, std::string drawn) {
  for (char& c : drawn)
    if (std::strchr("<>/\\\":;?*|,=`", c)) c = '_';
  return got == drawn || got == drawn + "_2";
}

// A dimension's text as it reads: the diameter sign before it, a symmetric tolerance after it. A
// diameter sign in the value's text itself is not the dimension's sign: it reads "(sign in the text)".
std::string dimension_reads(const C_dim_params& p) {
  std::string value = signed_text(str(p.text));
  for (std::size_t at; (at = value.find("%%c")) != std::string::npos;) value.replace(at, 3, "(sign in the text)");
  std::string t = (p.ps == 1 ? "%%c" : "") + value;
  if (p.toleranced == 1) {
    std::string u = signed_text(str(p.upper));
    if (!u.empty() && u[0] == '~') u.erase(0, 1);
    t += "%%p" + u;
  }
  return t;
}

// The kind of an element as the extras name it.
std::string kind_name(int type) {
  switch (type) {
    case 11: return "line";
    case 12: return "arc";
    case 13: return "ellipse";
    case 14: return "text";
    case 15: return "group";
    case 18: return "hatch";
    case 23: return "spline";
    case 27: return "plane";
    case 7: return "dimension";
    case 8: case 32: case 33: case 34: return "point";
    default: return "element of type " + std::to_string(type);
  }
}

// Where an extra lies: its first point, or a group's name.
std::string placed(const C_geometric& e) {
  char at[64];
  if (e.getType() == 15) {
    const std::vector<C_geometric*> in = leaves_of(static_cast<const C_group&>(e));
    std::string kinds;
    for (const C_geometric* m : in)
      if (kinds.find(kind_name(m->getType())) == std::string::npos) kinds += (kinds.empty() ? "" : ",") + kind_name(m->getType());
    return "\"" + str(static_cast<const C_group&>(e).name()) + "\" of " + std::to_string(in.size()) + " " + kinds +
           (in.empty() ? "" : " on " + std::to_string(in.front()->getLayer()));
  }
  if (e.getType() == 11) {
    const C_point p = static_cast<const CLINE&>(e).startPoint();
    std::snprintf(at, sizeof at, "(%.3f,%.3f)", p.x, p.y);
    return at;
  }
  if (e.getType() == 14) return "\"" + signed_text(str(static_cast<const CTEXT&>(e).textData().text)) + "\"";
  return "";
}

// How a row of a drawing came back: right, wrong (with what was seen) or not judged, because the
// road cannot hold it (the reason from the table of tolerances).
struct Row_result {
  std::string row;
  enum { right, wrong, tolerated } state;
  std::string why;
};

// Every row of a drawing's expected list (drwtext's OUT.expected) looked for in the drawing read
// back, on the layer of the same name; the layers in their states. `heights`: the text rows give
// the height (the road drawing's).
std::vector<Row_result> judgeRows(C_database& db, const std::vector<std::string>& expected, Reader reader,
                                  const std::string& level, bool heights) {
  std::vector<C_geometric*> all = leaves_of(*db.rootGroup());
  std::map<int, int> layerOf;  // drawn layer -> layer read back
  std::vector<Row_result> results;
  std::set<const C_geometric*> answered;  // the elements that answered a row: each answers one
  auto take = [&](const C_geometric* e) { return answered.insert(e).second; };
  std::vector<int> forms;  // the layers of the tolerated rows that a road leaves as a group
  auto say = [&](const std::string& row, bool right, const std::string& why) {
    results.push_back({row.substr(0, 80), right ? Row_result::right : Row_result::wrong, why});
  };
  auto pass = [&](const std::string& row, const std::string& kind) {
    results.push_back({row.substr(0, 80), Row_result::tolerated, reasonOf(reader, level, kind)});
  };
  for (const std::string& row : expected) {
    std::istringstream r(row);
    std::string kind, pattern = "single";  // a hatch row of the area drawing names its pattern first
    int layer = 0;
    r >> kind;
    if (kind == "hatch" && std::isalpha(static_cast<unsigned char>(row[6]))) r >> pattern;
    r >> layer;
    if (kind == "layer") {
      const std::size_t at = row.find(' ', 6) + 1, bar = row.rfind('|');
      const std::string name = row.substr(at, bar - at);
      const int n = layerNamed(reader == Reader::dxf || reader == Reader::r12 ? dxf_name_form(name) : name);
      if (n == -1) {
        say(row, false, "no layer " + name);
        continue;
      }
      say(row, (settings.layerTable().isShown(n) != 0) == (row.back() == '1'), "the layer's state");
      layerOf[layer] = n;
      continue;
    }
    if (!layerOf.count(layer)) {
      say(row, false, "its layer did not come back");
      continue;
    }
    const int want = layerOf[layer];
    auto onLayer = [&](const C_geometric* e) { return e->getLayer() == want; };
    std::vector<double> v;
    for (double x; r >> x;) v.push_back(x);
    int found = 0;
    std::string seen;
    if (kind == "line") {
      for (CLINE* l : of_type<CLINE>(all, 11)) {
        C_point s = l->startPoint(), e = l->endPoint();
        if (onLayer(l) && ((near_point(s, v[0], v[1], 1e-6) && near_point(e, v[2], v[3], 1e-6)) ||
                           (near_point(e, v[0], v[1], 1e-6) && near_point(s, v[2], v[3], 1e-6))) &&
            take(l)) {
          ++found;
          break;
        }
      }
    } else if (kind == "circle" || kind == "arc") {
      for (CARC* a : of_type<CARC>(all, 12)) {
        if (!onLayer(a) || !near_point(a->centre(), v[0], v[1], 1e-6) || std::fabs(a->radius() - v[2]) > 1e-6) continue;
        if ((kind == "circle" ? a->isFullCircle()
                              : !a->isFullCircle() &&
                                    std::fabs(std::fabs(a->span()) - (v[4] - v[3]) * std::numbers::pi / 180) < 1e-6) &&
            take(a)) {
          ++found;
          break;
        }
      }
    } else if (kind == "ellipse") {
      for (CELLIPSE* e : of_type<CELLIPSE>(all, 13)) {
        const C_ellipse_data& d = e->data();
        if (onLayer(e) && near_point(d.cp, v[0], v[1], 1e-5) && std::fabs(std::max(d.a, d.b) - v[2]) < 1e-5 &&
            std::fabs(std::min(d.a, d.b) - v[3]) < 1e-5 && std::fabs(std::fabs(d.span) - v[6]) < 1e-5 && take(e)) {
          ++found;
          break;
        }
      }
      if (!found && tolerated(reader, level, kind)) {
        // "ellipse L CX CY A B ANGLE START SPAN": every point of 200 along the arc within 0.001 mm
        // of a line on the layer.
        int off = 0;
        std::vector<CLINE*> chords;
        for (int k = 0; k <= 200; ++k) {
          const double t = v[5] + v[6] * k / 200, c = std::cos(v[4]), sn = std::sin(v[4]);
          const C_point p(v[0] + v[2] * std::cos(t) * c - v[3] * std::sin(t) * sn,
                          v[1] + v[2] * std::cos(t) * sn + v[3] * std::sin(t) * c);
          bool near = false;
          for (CLINE* l : of_type<CLINE>(all, 11))
            if (onLayer(l) && !answered.count(l) && l->distance(p) < 1e-3) {
              near = true;
              if (std::find(chords.begin(), chords.end(), l) == chords.end()) chords.push_back(l);
            }
          off += !near;
        }
        if (off == 0) {
          for (CLINE* l : chords) take(l);
          pass(row, kind);
          continue;
        }
        seen += " " + std::to_string(off) + " of 201 points of the curve off its chords";
      }
    } else if (kind == "spline" || kind == "bspline") {
      // Every tenth point of the drawn curve within 0.01 mm of a spline, or of a line of the
      // chain a corner leaves as, on the layer.
      // The elements near the drawn points answer the row.
      int off = 0;
      std::vector<const C_geometric*> near;
      for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const C_point p(v[i], v[i + 1]);
        bool any = false;
        for (C_geometric* e : all)
          if (onLayer(e) && (e->getType() == 23 || e->getType() == 11) && !answered.count(e) && e->distance(p) < 0.002) {
            any = any || e->distance(p) < 0.001;
            if (std::find(near.begin(), near.end(), e) == near.end()) near.push_back(e);
          }
        off += i % 20 == 0 && !any;
      }
      found = off == 0;
      if (found)
        for (const C_geometric* e : near) take(e);
    } else if (kind == "point") {
      for (C_geometric* e : all) {
        const int t = e->getType();
        if (onLayer(e) && (t == 8 || t == 32 || t == 33 || t == 34) && e->distance(C_point(v[0], v[1])) < 1e-6 &&
            take(e)) {
          ++found;
          break;
        }
      }
    } else if (kind == "text") {
      // "text L X Y [HEIGHT] FLAGS TEXT"
      std::istringstream w(row.substr(row.find(' ', 5) + 1));
      double x, y, h = 0;
      int flags;
      w >> x >> y;
      if (heights) w >> h;
      w >> flags;
      std::string shown;
      std::getline(w, shown);
      shown.erase(0, 1);
      for (CTEXT* t : of_type<CTEXT>(all, 14)) {
        if (!onLayer(t) || signed_text(str(t->textData().text)) != shown) continue;
        const bool flagsRight = textFlags(t->textData()) == flags,
                   heightRight = !heights || std::fabs(std::fabs(t->textData().height) - h) < 1e-6;
        if (!flagsRight) seen += " flags " + std::to_string(textFlags(t->textData()));
        if (!heightRight) seen += " height " + std::to_string(t->textData().height);
        if (flagsRight && heightRight && take(t)) {
          ++found;
          break;
        }
      }
    } else if (kind == "hatch" || kind == "plane") {
      // "hatch L DEGREES DISTANCE", "plane L" or, of the area drawing, "hatch KIND L AREA DEGREES
      // DISTANCE COLOUR" and "plane L AREA COLOUR". IGES holds a filled plane as a solidly filled
      // sectioned area: it comes back as a solid hatch, or as the plane it was.
      // The values behind the layer: AREA DEGREES DISTANCE COLOUR, DEGREES DISTANCE, AREA COLOUR or none.
      const bool area = v.size() == 4 || (kind == "plane" && v.size() == 2);
      const double degrees = kind == "hatch" ? v[area ? 1 : 0] : 0, distance = kind == "hatch" ? v[area ? 2 : 1] : 0;
      const int colour = area ? static_cast<int>(v.back()) : -1;  // the colour of the lines or the fill
      const bool solid = kind == "plane" || pattern == "solid";
      if (tolerated(reader, level, kind)) {
        // A road that carries a line hatch as its lines: two of them on the layer at the family's
        // angle and distance (a crossed one's at right angles too).
        const bool asLines = !solid && (level == "converter" || reader == Reader::r12);
        auto lines = [&](double turn) {
          const double a = (degrees + turn) * std::numbers::pi / 180;
          std::vector<double> offsets;
          for (CLINE* l : of_type<CLINE>(all, 11)) {
            const C_point s = l->startPoint(), e = l->endPoint();
            if (!onLayer(l) || std::fabs(std::remainder(std::atan2(e.y - s.y, e.x - s.x) - a, std::numbers::pi)) > 1e-6)
              continue;
            offsets.push_back(-s.x * std::sin(a) + s.y * std::cos(a));
          }
          for (std::size_t i = 0; i < offsets.size(); ++i)
            for (std::size_t k = i + 1; k < offsets.size(); ++k)
              if (std::fabs(std::fabs(offsets[i] - offsets[k]) - distance) < 1e-6) return true;
          return false;
        };
        if (!asLines || (lines(0) && (pattern != "cross" || lines(90)))) {
          pass(row, kind);
          forms.push_back(want);
        } else {
          say(row, false, "its lines did not come back");
        }
        continue;
      }
      // The fill's colour: DXF and DWG have no number for the background's colour 0, which leaves
      // as 7. A plane comes back as a plane, on the IGES roads and from felsway_pc6 as a solid
      // hatch of its fill colour. Each element answers one row.
      const int fill = colour == 0 && (reader == Reader::kit || reader == Reader::r12) ? 7 : colour;
      const bool planeAsHatch = reader == Reader::translator || reader == Reader::converter || level == "pc6";
      for (C_geometric* e : all) {
        if (!onLayer(e) || answered.count(e)) continue;
        if (e->getType() == 27) {
          const int got = static_cast<const CPLANE*>(e)->fillColour();
          seen += " [plane " + std::to_string(got) + "]";
          if (kind == "plane" && (fill < 0 || got == fill)) {
            answered.insert(e);
            ++found;
            break;
          }
          continue;
        }
        if (e->getType() != 18) continue;
        const auto* hatch = static_cast<const CHATCH*>(e);
        if (hatch->isSolid() != solid) continue;
        seen += " [hatch" + std::string(solid ? " filled " + std::to_string(hatch->pen()) : "") + "]";
        if (solid) {
          if ((kind == "plane" && !planeAsHatch) || (fill >= 0 && hatch->pen() != fill)) continue;
          answered.insert(e);
          ++found;
          break;
        }
        if (degrees == 0 && distance == 0) {
          if (take(e)) ++found;
          break;
        }
        // The family's angle and distance, and a crossed one's second family at right angles.
        const std::vector<C_hatch_params>& f = hatch->families();
        auto has = [&](double turn) {
          return std::any_of(f.begin(), f.end(), [&](const C_hatch_params& p) {
            return std::fabs(p.distance - distance) < 1e-6 &&
                   std::fabs(std::remainder(p.angle * 180 / std::numbers::pi - degrees - turn, 180)) < 1e-4;
          });
        };
        if (has(0) && (pattern != "cross" || has(90)) && take(e)) {
          ++found;
          break;
        }
      }
    } else if (kind == "dimension") {
      if (tolerated(reader, level, kind)) {
        pass(row, kind);
        forms.push_back(want);
        continue;
      }
      const std::string reads = row.substr(row.find(' ', 10) + 1);
      for (CDIMENSION* d : of_type<CDIMENSION>(all, 7)) {
        if (onLayer(d) && dimension_reads(d->params()) == reads && !found && take(d)) ++found;
        seen += " [" + dimension_reads(d->params()) + " " + std::to_string(d->kind()) + " " +
                std::to_string(d->params().toleranced) + " " + str(d->params().upper) + "|" + str(d->params().lower) + "]";
      }
      // The drawing's one angle reads "90"; a diameter without its sign.
      if (!found && reads == "90" && tolerated(reader, level, "angle")) {
        pass(row, "angle");
        forms.push_back(want);
        continue;
      }
      if (!found && tolerated(reader, level, "unsigned diameter")) {
        bool signed_back = false;
        for (CDIMENSION* d : of_type<CDIMENSION>(all, 7))
          if (!signed_back && onLayer(d) && dimension_reads(d->params()) == "%%c" + reads && take(d))
            signed_back = true;
        if (signed_back) {
          pass(row, "unsigned diameter");
          continue;
        }
      }
    } else if (kind == "group") {
      // "group L Y [NAME]": a group holding a line at y = Y.
      const std::size_t at = row.find(' ', row.find(' ', 6) + 1);
      const std::string name = at == std::string::npos ? std::string() : row.substr(at + 1);
      std::function<void(const C_group&)> walk = [&](const C_group& g) {
        for (C_geometric* e : members_of(g)) {
          if (e->getType() != 15) continue;
          const auto& group = *static_cast<C_group*>(e);
          std::vector<C_geometric*> members = members_of(group);
          bool holds = members.size() == 1 && members[0]->getType() == 11 && onLayer(members[0]) &&
                       (near_point(static_cast<CLINE*>(members[0])->startPoint(), 300, v[0], 1e-6) ||
                        near_point(static_cast<CLINE*>(members[0])->endPoint(), 300, v[0], 1e-6));
          if (holds && (str(group.name()) == name ||
                        (reader == Reader::dxf || reader == Reader::r12 ? block_form_of(str(group.name()), name)
                         : reader == Reader::kit ? kit_block_form_of(str(group.name()), name)
                                                 : tolerated(reader, level, "group name"))) &&
              !answered.count(&group) && !answered.count(members[0])) {
            take(&group);
            take(members[0]);
            ++found;
          }
          if (holds) seen += " [" + str(group.name()) + "]";
          walk(group);
        }
      };
      walk(*db.rootGroup());
    } else {
      say(row, false, "a row of an unknown kind");
      continue;
    }
    say(row, found >= 1, "read back:" + seen);
  }
  // A tolerated row's form: the first group on its layer (the block or group the road leaves the
  // element as) that holds nothing that answered a row, with all it holds.
  std::function<void(const C_group&)> takeAll = [&](const C_group& g) {
    for (C_geometric* e : members_of(g)) {
      take(e);
      if (e->getType() == 15) takeAll(*static_cast<C_group*>(e));
    }
  };
  std::function<bool(const C_group&)> untouched = [&](const C_group& g) {
    for (C_geometric* e : members_of(g))
      if (answered.count(e) || (e->getType() == 15 && !untouched(*static_cast<C_group*>(e)))) return false;
    return true;
  };
  for (int layer : forms) {
    std::function<bool(const C_group&)> find = [&](const C_group& g) {
      for (C_geometric* e : members_of(g)) {
        if (e->getType() != 15 || answered.count(e)) continue;
        const auto& group = *static_cast<const C_group*>(e);
        const std::vector<C_geometric*> in = leaves_of(group);
        if (!in.empty() && in.front()->getLayer() == layer && untouched(group)) {
          take(e);
          takeAll(group);
          return true;
        }
        if (find(group)) return true;
      }
      return false;
    };
    find(*db.rootGroup());
  }
  // What came back and answered no row: each an extra, unless the road's table names it (the form
  // a tolerated row leaves as). A group that answered no row is an extra and so is each member of it
  // that answered none; a hatch's and a plane's members are its own.
  std::map<std::string, int> extras;
  std::map<std::string, std::string> where;
  // The members of a group "plane.N" are named as such.
  std::function<void(const C_group&, const std::string&)> walk = [&](const C_group& g, const std::string& within) {
    for (C_geometric* e : members_of(g)) {
      const bool plane = e->getType() == 15 && str(static_cast<C_group*>(e)->name()).rfind("plane.", 0) == 0;
      if (!answered.count(e)) {
        const std::string kind = within + (plane ? "plane group" : kind_name(e->getType()));
        ++extras[kind];
        if (where[kind].size() < 400) where[kind] += " " + placed(*e);
      }
      if (e->getType() == 15) walk(*static_cast<C_group*>(e), plane ? "plane group's " : within);
    }
  };
  walk(*db.rootGroup(), "");
  for (const auto& [kind, count] : extras) {
    const std::string row = "extra " + kind + " (" + std::to_string(count) + ")";
    if (tolerated(reader, level, "extra " + kind))
      results.push_back({row, Row_result::tolerated, reasonOf(reader, level, "extra " + kind)});
    else
      results.push_back({row, Row_result::wrong, "came back and answers no drawn element:" + where[kind]});
  }
  return results;
}

// Every row judged right (or named in the table of tolerances).
void checkRows(C_database& db, const std::vector<std::string>& expected, Reader reader, const std::string& level,
               bool heights) {
  const std::vector<Row_result> results = judgeRows(db, expected, reader, level, heights);
  for (const Row_result& r : results)
    EXPECT_NE(r.state, Row_result::wrong) << readerName(reader) << " " << level << ": " << r.row << ": " << r.why;
  EXPECT_GE(results.size(), 5u);
}

// drwtext's drawing `what` through every reader at every level: each comes back with its rows.
void IgesWayBack::everyRoadKeepsTheRows(const std::string& what, bool heights) {
  for (Reader reader : readers)
    for (const char* level : levels) {
      SCOPED_TRACE(std::string(readerName(reader)) + " " + level);
      std::unique_ptr<C_database> db = wayBack(what, level, reader);
      ASSERT_TRUE(db);
      checkRows(*db, expected, reader, level, heights);
    }
}

// The drawing of every kind (drwtext OUT road): lines, arcs, circles, ellipses, splines, points,
// texts with signs, backwards and upside down, a hatch, a plane, dimensions and groups, on named
// shown and hidden layers.
TEST_F(IgesWayBack, EveryKindComesBack) { everyRoadKeepsTheRows("road", true); }

// Texts with the drawing's sign codes, umlauts and mirrors; a diameter with its sign, a
// symmetric tolerance and an angle by three points (drwtext OUT signs).
TEST_F(IgesWayBack, SignsAndTolerancesComeBack) { everyRoadKeepsTheRows("signs", false); }

// Dimensions of every kind with tolerances (drwtext OUT dims): the same kind, text, deviations,
// measured points and measure. IGES carries a diameter with witness lines as a linear dimension
// over the diameter (216); an arc length leaves as an angle about the arc's centre (202) at PLUS
// and as its parts at G1B1, and is not among the rows; iges2drw makes an angle with its witness
// lines a group of its parts.
TEST_F(IgesWayBack, DimensionsComeBackWithTheirTolerances) {
  const struct {
    int kind;
    const char *text, *upper, *lower;
    double x1, y1, measure;
  } rows[] = {
      {0, "40", "+0.1", "-0.2", 0, 0, 40}, {0, "30", "", "", 60, 0, 30},  {0, "50", "", "", 100, 0, 50},
      {0, "30", "", "", 40, 0, 30},        {0, "40", "", "", 180, 50, 40}, {2, "10", "", "", 260, 50, 10},
      {1, "90", "", "", 315, 0, std::numbers::pi / 2},
  };
  for (Reader reader : readers)
    for (const char* level : levels) {
      SCOPED_TRACE(std::string(readerName(reader)) + " " + level);
      std::unique_ptr<C_database> db = wayBack("dims", level, reader);
      ASSERT_TRUE(db);
      std::vector<CDIMENSION*> dims = of_type<CDIMENSION>(leaves_of(*db->rootGroup()), 7);
      for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " at " + std::to_string(r.x1));
        if (r.kind == 1 && reader == Reader::converter) continue;
        const CDIMENSION* found = nullptr;
        for (const CDIMENSION* d : dims)
          if (d->kind() == r.kind && near_point(d->params().p1, r.x1, r.y1, 1e-6)) found = d;
        ASSERT_NE(found, nullptr);
        const C_dim_params& p = found->params();
        EXPECT_EQ(signed_text(str(p.text)), r.text);
        EXPECT_EQ(signed_text(str(p.upper)), r.upper);
        EXPECT_EQ(signed_text(str(p.lower)), r.lower);
        EXPECT_EQ(p.toleranced, *r.upper ? 6 : 0);
        EXPECT_NEAR(found->measure(0), r.measure, 1e-6);
      }
    }
}

// The sign drawing's diameter, its sign the dimension's own, through the kit's DXF and DWG of every
// release and back: the sign stays the dimension's, the value's text is the number alone (a release
// that reads its texts as Unicode gives the sign as a letter, which leads the value as "%%c" does).
TEST_F(IgesWayBack, TheDiameterSignStaysTheDimensionsOwnOnEveryKitRelease) {
  const std::string text = path("signs.txt");
  program_run m = run({DRWTEXT_BINARY, text, "signs"});
  ASSERT_EQ(m.status, 0) << m.err;
  write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_MASS ja\n");
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") +
                      "/\nTR_LANG english\nTR_LAYR orig\nTR_MASS ja\nTR_UNIT mm\n");
  for (const char* release : {"2000", "2004", "2007", "2010", "2013", "2018"})
    for (const bool dwg : {false, true}) {
      SCOPED_TRACE(std::string(dwg ? "DWG " : "DXF ") + release);
      std::filesystem::remove(path("back.wdn"));
      settings.layerTable().resetAll();
      settings.layerTable().clearNames();
      ASSERT_TRUE(throughTranslator(FELSWAY_BINARY, {dwg ? "-dwgout" : "-drw2dxf", std::string("-acad") + release},
                                    {dwg ? "-dwgin" : "-dxf2drw", "-plus"}, text));
      std::unique_ptr<C_database> db = reload(path("back.wdn"));
      ASSERT_TRUE(db);
      int diameters = 0;
      for (const CDIMENSION* d : of_type<CDIMENSION>(leaves_of(*db->rootGroup()), 7)) {
        const C_dim_params& p = d->params();
        if (signed_text(str(p.text)).find("50") == std::string::npos) continue;
        ++diameters;
        EXPECT_EQ(p.ps & 1, 1);
        EXPECT_EQ(signed_text(str(p.text)), "50");
      }
      EXPECT_EQ(diameters, 1);
    }
}

// The road and area drawings through felsway_pc6's DXF R12 and the kit's: felsway_pc6 writes the
// lines, polylines and SOLIDs the kit writes, point for point: a smooth piece of a spline as chords
// within 0.0005 mm (not as a spline-fit polyline of its two ends), a solid hatch and a filled plane
// as the block of their boundary filled by SOLIDs, no hatch lines beside it.
TEST_F(IgesWayBack, Pc6R12WritesWhatTheKitsR12Writes) {
#if defined(FELSWAY_PC6_BINARY)
  write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_MASS ja\n");
  // Every LINE, POLYLINE (its flags), VERTEX and SOLID of the file, in its blocks too, by its points.
  auto entities = [&](const std::string& program, const std::string& text, const std::string& name) {
    const std::string dxf = path(name + ".dxf");
    program_run e = run({program, "-drw2dxf", "-acad12", dxf, text, path("out.cfg")});
    EXPECT_EQ(e.status, 0) << e.out;
    std::vector<std::string> out;
    std::ifstream in(dxf);
    std::string entity, row;
    auto close = [&] {
      if (entity == "LINE" || entity == "POLYLINE" || entity == "VERTEX" || entity == "SOLID") out.push_back(row);
    };
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
      const int c = std::stoi(code);
      value.erase(0, value.find_first_not_of(' '));
      if (c == 0) {
        close();
        entity = value;
        row = value;
      } else if ((c >= 10 && c <= 13) || (c >= 20 && c <= 23) || (entity == "POLYLINE" && c == 70)) {
        char v[64];
        std::snprintf(v, sizeof v, " %d:%.6f", c, std::stod(value) + 0.0);
        row += v;
      }
    }
    close();
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const char* what : {"road", "areas"}) {
    SCOPED_TRACE(what);
    const std::string text = path(std::string(what) + ".txt");
    program_run m = run({DRWTEXT_BINARY, text, what});
    ASSERT_EQ(m.status, 0) << m.err;
    const std::vector<std::string> kit = entities(FELSWAY_BINARY, text, "kit"), pc6 = entities(FELSWAY_PC6_BINARY, text, "pc6");
    ASSERT_GT(kit.size(), 50u);
    std::vector<std::string> missing, extra;
    std::set_difference(kit.begin(), kit.end(), pc6.begin(), pc6.end(), std::back_inserter(missing));
    std::set_difference(pc6.begin(), pc6.end(), kit.begin(), kit.end(), std::back_inserter(extra));
    EXPECT_EQ(missing.size(), 0u) << (missing.empty() ? "" : missing.front());
    EXPECT_EQ(extra.size(), 0u) << (extra.empty() ? "" : extra.front());
    const auto solids = std::count_if(kit.begin(), kit.end(), [](const std::string& r) { return r.rfind("SOLID", 0) == 0; });
    EXPECT_GT(solids, 0);
  }
#else
  GTEST_SKIP() << "felsway_pc6 is not built";
#endif
}

// The dimension drawing through the kit's DXF R12, which holds a dimension's deviations after its
// value ("<> +0.1/-0.2") and draws them in its block, and back by every DXF import of the
// translator: each dimension with its text and deviations, the others without any.
TEST_F(IgesWayBack, KitR12DimensionsKeepTheirDeviations) {
#if defined(FELSWAY_PC6_BINARY)
  const std::string text = path("dims.txt"), dxf = path("dims.dxf");
  program_run m = run({DRWTEXT_BINARY, text, "dims"});
  ASSERT_EQ(m.status, 0) << m.err;
  write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_MASS ja\n");
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") +
                      "/\nTR_LANG english\nTR_LAYR orig\nTR_MASS ja\nTR_UNIT mm\n");
  program_run e = run({FELSWAY_BINARY, "-drw2dxf", "-acad12", dxf, text, path("out.cfg")});
  ASSERT_EQ(e.status, 0) << e.out;
  const struct {
    const char* road;
    const char* program;
    std::vector<std::string> mode;
  } readers[] = {{"-dxf12in", FELSWAY_BINARY, {"-dxf12in"}},
                 {"kit road", FELSWAY_BINARY, {"-dxf2drw", "-plus"}},
                 {"felsway_pc6", FELSWAY_PC6_BINARY, {"-dxf2drw", "-plus"}}};
  for (const auto& r : readers) {
    SCOPED_TRACE(r.road);
    const std::string drawing = path("dims.wdn");
    std::filesystem::remove(drawing);
    settings.layerTable().resetAll();
    settings.layerTable().clearNames();
    ASSERT_TRUE(translatorImport(r.program, r.mode, dxf, path("dims.aql"), drawing));
    std::unique_ptr<C_database> db = reload(drawing);
    ASSERT_TRUE(db);
    // Text, upper and lower deviation of each dimension, by its first point.
    std::map<std::pair<long, long>, std::vector<std::string>> got;
    for (const CDIMENSION* d : of_type<CDIMENSION>(leaves_of(*db->rootGroup()), 7)) {
      const C_dim_params& p = d->params();
      got[{std::lround(p.p1.x), std::lround(p.p1.y)}] = {signed_text(str(p.text)), signed_text(str(p.upper)),
                                                         signed_text(str(p.lower))};
    }
    using V = std::vector<std::string>;
    EXPECT_EQ(got[std::make_pair(0L, 0L)], (V{"40", "+0.1", "-0.2"}));
    for (const auto& [at, t] : got) {
      if (at == std::make_pair(0L, 0L)) continue;
      EXPECT_EQ(t.size() == 3 ? t[1] + t[2] : "?", "") << at.first << " " << at.second;
    }
    EXPECT_GE(got.size(), 6u);
  }
#else
  GTEST_SKIP() << "felsway_pc6 is not built";
#endif
}

// The drawing the translator's import made, written again by drw2iges and read back by both
// imports: the same rows once more.
TEST_F(IgesWayBack, SecondLapThroughDrw2iges) {
  const struct {
    const char* what;
    bool heights;
  } drawings[] = {{"road", true}, {"signs", false}};
  for (const auto& d : drawings)
    for (Reader reader : readers) {
      SCOPED_TRACE(std::string("drw2iges, ") + d.what + ", " + readerName(reader));
      std::unique_ptr<C_database> db = secondLap(d.what, reader);
      ASSERT_TRUE(db);
      checkRows(*db, expected, reader, "drw2iges", d.heights);
    }
}

// The converters' roads: the drawing saved for the converter programs, through drw2dxf and back
// by dxf2drw, and through drw2iges and back by iges2drw; what the roads cannot hold is named in
// the table of tolerances.
TEST_F(IgesWayBack, ConverterRoadsBringTheDrawingBack) {
#if !defined(DRW2DXF_BINARY) || !defined(DXF2DRW_BINARY) || !defined(DRW2IGES_BINARY)
  GTEST_SKIP() << "the DXF converters are not built";
#endif
  const struct {
    const char* what;
    bool heights;
  } drawings[] = {{"road", true}, {"signs", false}};
  for (const auto& d : drawings)
    for (Reader reader : {Reader::dxf, Reader::converter}) {
      SCOPED_TRACE(std::string(d.what) + " by " + readerName(reader));
      std::unique_ptr<C_database> db = converterRoad(d.what, reader);
      ASSERT_TRUE(db);
      checkRows(*db, expected, reader, "converter", d.heights);
    }
}

// The road drawing through the translator's own DXF R12 writer and the kit's R12 and back by each
// DXF import with the shipped configuration of the drawing program's import road: the file says
// its unit (millimetres) and every entity its colour, and the drawing's lines come back at their
// size, in the colour they were drawn in (not their layer's).
TEST_F(IgesWayBack, OurR12FilesSayTheirUnitAndColours) {
#if defined(FELSWAY_PC6_BINARY)
  const std::string text = path("road.txt"), dxf = path("road.dxf"), script = path("road.aql"), drawing = path("road.wdn");
  program_run m = run({DRWTEXT_BINARY, text, "road"});
  ASSERT_EQ(m.status, 0) << m.err;
  std::vector<std::vector<double>> lines;
  {
    std::ifstream in(text + ".expected");
    for (std::string row; std::getline(in, row);)
      if (row.rfind("line ", 0) == 0) {
        std::istringstream r(row.substr(5));
        std::vector<double> v;
        int layer;
        r >> layer;
        for (double x; r >> x;) v.push_back(x);
        lines.push_back(v);
      }
  }
  ASSERT_EQ(lines.size(), 2u);
  write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_MASS ja\n");
  // The shipped configuration, with this test's folders for the protocol and the scratch files.
  std::string shipped;
  {
    std::ifstream in(std::string(std::getenv("WENDRA")) + "/felsway/dxf2drw_neu.cfg");
    for (std::string row; std::getline(in, row);)
      if (row.rfind("TR_PROT", 0) != 0 && row.rfind("TR_TEMP", 0) != 0) shipped += row + "\n";
  }
  ASSERT_NE(shipped.find("TR_LAYR"), std::string::npos);
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\n" + shipped);
  const struct {
    const char* road;
    std::vector<std::string> mode;
  } writers[] = {{"-dxf12out", {"-dxf12out"}}, {"kit R12", {"-drw2dxf", "-acad12"}}};
  const struct {
    const char* road;
    const char* program;
    std::vector<std::string> mode;
  } readers[] = {{"-dxf12in", FELSWAY_BINARY, {"-dxf12in"}},
                 {"kit road", FELSWAY_BINARY, {"-dxf2drw", "-plus"}},
                 {"felsway_pc6", FELSWAY_PC6_BINARY, {"-dxf2drw", "-plus"}}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.road);
    std::vector<std::string> e = {FELSWAY_BINARY};
    e.insert(e.end(), w.mode.begin(), w.mode.end());
    e.insert(e.end(), {dxf, text, path("out.cfg")});
    program_run made = run(e);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    // The file's pairs: the header's unit variables, and the entities without a colour of their own.
    std::ifstream in(dxf);
    std::vector<std::pair<int, std::string>> pairs;
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
      if (!value.empty() && value.back() == '\r') value.pop_back();
      pairs.emplace_back(std::stoi(code), value.substr(value.find_first_not_of(' ') == std::string::npos ? 0 : value.find_first_not_of(' ')));
    }
    std::map<std::string, std::string> header;
    std::string section, entity;
    int entities = 0, coloured = 0;
    bool colour = false;
    auto close = [&] {
      if (section == "ENTITIES" && !entity.empty() && entity != "INSERT" && entity != "SEQEND" && entity != "VERTEX" &&
          entity != "SECTION") {
        ++entities;
        coloured += colour;
      }
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto& [code, value] = pairs[i];
      if (code == 0) {
        close();
        entity = value;
        colour = false;
        if (value == "SECTION" && i + 1 < pairs.size()) section = pairs[i + 1].second;
        if (value == "ENDSEC") section.clear();
      }
      if (code == 62) colour = true;
      if (section == "HEADER" && code == 9 && i + 1 < pairs.size()) header[value] = pairs[i + 1].second;
    }
    close();
    EXPECT_EQ(header["$INSUNITS"], "4");
    EXPECT_EQ(header["$MEASUREMENT"], "1");
    EXPECT_GT(entities, 10);
    EXPECT_EQ(coloured, entities);
    for (const auto& r : readers) {
      SCOPED_TRACE(r.road);
      std::filesystem::remove(drawing);
      settings.layerTable().resetAll();
      settings.layerTable().clearNames();
      ASSERT_TRUE(translatorImport(r.program, r.mode, dxf, script, drawing));
      std::unique_ptr<C_database> db = reload(drawing);
      ASSERT_TRUE(db);
      for (const std::vector<double>& v : lines) {
        int found = 0;
        std::string seen;
        for (CLINE* l : of_type<CLINE>(leaves_of(*db->rootGroup()), 11)) {
          const C_point s = l->startPoint(), t = l->endPoint();
          if (near_point(s, v[0], v[1], 1e-6) && near_point(t, v[2], v[3], 1e-6)) {
            ++found;
            EXPECT_EQ(l->colour(), 1);
          } else if (seen.size() < 200) {
            seen += " (" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
          }
        }
        EXPECT_EQ(found, 1) << v[0] << " " << v[1] << ":" << seen;
      }
    }
  }
#else
  GTEST_SKIP() << "felsway_pc6 is not built";
#endif
}

// HATCH entities of every kind of loop (a polyline loop, an edge loop of lines and an arc, a solid
// fill of two polyline loops, one a hole) and a SOLID through the translator's DXF imports (the kit
// road with and without -plus, felsway_pc6) and aqlrun into a drawing: the drawing holds the four
// areas and nothing else, each with its boundary once, inside it.
TEST_F(IgesWayBack, AnImportedHatchHoldsItsBoundaryOnce) {
#if defined(FELSWAY_PC6_BINARY)
  auto pair = [](int code, const std::string& value) {
    char c[16];
    std::snprintf(c, sizeof c, "%3d\n", code);
    return c + value + "\n";
  };
  struct Loop {
    bool polyline;
    std::vector<std::vector<double>> parts;  // polyline: x y; edges: 1 x1 y1 x2 y2 (line), 2 cx cy r a1 a2 (arc)
  };
  auto hatch = [&](bool solid, const std::vector<Loop>& loops, int colour) {
    std::string h = pair(0, "HATCH") + pair(5, "A" + std::to_string(colour)) + pair(100, "AcDbEntity") + pair(8, "0") +
                    pair(62, std::to_string(colour)) + pair(100, "AcDbHatch") + pair(10, "0") + pair(20, "0") +
                    pair(30, "0") + pair(210, "0") + pair(220, "0") + pair(230, "1") +
                    pair(2, solid ? "SOLID" : "ANSI31") + pair(70, solid ? "1" : "0") + pair(71, "0") +
                    pair(91, std::to_string(loops.size()));
    for (const Loop& l : loops) {
      if (l.polyline) {
        h += pair(92, "3") + pair(72, "0") + pair(73, "1") + pair(93, std::to_string(l.parts.size()));
        for (const auto& v : l.parts) h += pair(10, std::to_string(v[0])) + pair(20, std::to_string(v[1]));
      } else {
        h += pair(92, "1") + pair(93, std::to_string(l.parts.size()));
        for (const auto& v : l.parts) {
          if (v[0] == 1)
            h += pair(72, "1") + pair(10, std::to_string(v[1])) + pair(20, std::to_string(v[2])) +
                 pair(11, std::to_string(v[3])) + pair(21, std::to_string(v[4]));
          else
            h += pair(72, "2") + pair(10, std::to_string(v[1])) + pair(20, std::to_string(v[2])) +
                 pair(40, std::to_string(v[3])) + pair(50, std::to_string(v[4])) + pair(51, std::to_string(v[5])) +
                 pair(73, "1");
        }
      }
      h += pair(97, "0");
    }
    h += pair(75, "0") + pair(76, "1");
    if (!solid)
      h += pair(52, "0") + pair(41, "1") + pair(77, "0") + pair(78, "1") + pair(53, "45") + pair(43, "0") +
           pair(44, "0") + pair(45, "-2.2") + pair(46, "2.2") + pair(79, "0");
    return h + pair(98, "0");
  };
  std::string d = pair(0, "SECTION") + pair(2, "HEADER") + pair(9, "$ACADVER") + pair(1, "AC1015") +
                  pair(9, "$INSUNITS") + pair(70, "4") + pair(0, "ENDSEC") + pair(0, "SECTION") + pair(2, "ENTITIES");
  d += hatch(false, {{true, {{0, 0}, {40, 0}, {40, 30}, {0, 30}}}}, 3);
  d += hatch(false, {{false, {{1, 100, 0, 140, 0}, {2, 140, 15, 15, 270, 450}, {1, 140, 30, 100, 30}, {1, 100, 30, 100, 0}}}}, 5);
  d += hatch(true, {{true, {{200, 0}, {260, 0}, {260, 40}, {200, 40}}}, {true, {{210, 10}, {220, 10}, {220, 20}, {210, 20}}}},
             2);
  // A filled triangle.
  d += pair(0, "SOLID") + pair(5, "B1") + pair(100, "AcDbEntity") + pair(8, "0") + pair(100, "AcDbTrace") +
       pair(10, "300") + pair(20, "0") + pair(30, "0") + pair(11, "320") + pair(21, "0") + pair(31, "0") +
       pair(12, "300") + pair(22, "20") + pair(32, "0") + pair(13, "300") + pair(23, "20") + pair(33, "0");
  d += pair(0, "ENDSEC") + pair(0, "EOF");
  const std::string dxf = write("areas.dxf", d);
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_UNIT mm\n");
  const struct {
    const char* road;
    const char* program;
    std::vector<std::string> mode;
  } roads[] = {{"kit road -plus", FELSWAY_BINARY, {"-dxf2drw", "-plus"}},
               {"kit road", FELSWAY_BINARY, {"-dxf2drw"}},
               {"felsway_pc6 -plus", FELSWAY_PC6_BINARY, {"-dxf2drw", "-plus"}},
               {"felsway_pc6", FELSWAY_PC6_BINARY, {"-dxf2drw"}}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    const std::string script = path("areas.aql"), drawing = path("areas.wdn");
    std::filesystem::remove(drawing);
    ASSERT_TRUE(translatorImport(r.program, r.mode, dxf, script, drawing));
    settings.layerTable().resetAll();
    std::unique_ptr<C_database> db = reload(drawing);
    ASSERT_TRUE(db);
    // The top level: the three areas by their first corner's x, each with the count of its boundary's members.
    std::map<int, std::size_t> areas;
    std::vector<std::string> other;
    for (C_geometric* e : members_of(*db->rootGroup())) {
      if (e->getType() != 18 && e->getType() != 27) {
        other.push_back(kind_name(e->getType()) + " " + placed(*e));
        continue;
      }
      std::vector<C_geometric*> boundary = leaves_of(*static_cast<C_group*>(e));
      double x = 1e9;
      for (C_geometric* b : boundary)
        if (b->getType() == 11) x = std::min({x, static_cast<CLINE*>(b)->startPoint().x, static_cast<CLINE*>(b)->endPoint().x});
      areas[static_cast<int>(std::lround(x))] = boundary.size();
    }
    EXPECT_EQ(other, std::vector<std::string>{});
    EXPECT_EQ(areas, (std::map<int, std::size_t>{{0, 4}, {100, 4}, {200, 8}, {300, 3}}));
  }
#else
  GTEST_SKIP() << "felsway_pc6 is not built";
#endif
}

// Blocks named "Welle links", "Tavolo 1" and "Gehäuse" and an anonymous one, each inserted once,
// through the translator's DXF imports (its own R12 reader, the kit road, felsway_pc6) and aqlrun
// into a drawing: three groups with the blocks' names and one without a name (an anonymous
// block's "*U3" is none).
TEST_F(IgesWayBack, GroupNamesComeBackOnTheTranslatorsDxfRoads) {
#if defined(FELSWAY_PC6_BINARY)
  auto pair = [](int code, const std::string& value) {
    char c[16];
    std::snprintf(c, sizeof c, "%3d\n", code);
    return c + value + "\n";
  };
  const std::vector<std::string> names = {"Welle links", "Tavolo 1", "Geh\xE4use", "*U3"};
  std::string d = pair(0, "SECTION") + pair(2, "HEADER") + pair(9, "$ACADVER") + pair(1, "AC1009") +
                  pair(9, "$DWGCODEPAGE") + pair(3, "ANSI_1252") + pair(0, "ENDSEC") + pair(0, "SECTION") +
                  pair(2, "BLOCKS");
  for (size_t i = 0; i < names.size(); ++i) {
    d += pair(0, "BLOCK") + pair(8, "0") + pair(2, names[i]) + pair(70, names[i][0] == '*' ? "1" : "0") +
         pair(10, "0") + pair(20, "0") + pair(30, "0");
    d += pair(0, "LINE") + pair(8, "0") + pair(10, "0") + pair(20, std::to_string(10 * i)) + pair(30, "0") +
         pair(11, "50") + pair(21, std::to_string(10 * i)) + pair(31, "0");
    d += pair(0, "ENDBLK") + pair(8, "0");
  }
  d += pair(0, "ENDSEC") + pair(0, "SECTION") + pair(2, "ENTITIES");
  for (const std::string& n : names)
    d += pair(0, "INSERT") + pair(8, "0") + pair(2, n) + pair(10, "0") + pair(20, "0") + pair(30, "0");
  d += pair(0, "ENDSEC") + pair(0, "EOF");
  const std::string dxf = write("groups.dxf", d);
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_UNIT mm\n");
  const struct {
    const char* road;
    const char* program;
    std::vector<std::string> mode;
  } roads[] = {{"-dxf12in", FELSWAY_BINARY, {"-dxf12in"}},
               {"kit road", FELSWAY_BINARY, {"-dxf2drw", "-plus"}},
               {"felsway_pc6", FELSWAY_PC6_BINARY, {"-dxf2drw", "-plus"}}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    const std::string script = path("groups.aql"), drawing = path("groups.wdn");
    std::filesystem::remove(drawing);
    ASSERT_TRUE(translatorImport(r.program, r.mode, dxf, script, drawing));
    settings.layerTable().resetAll();
    std::unique_ptr<C_database> db = reload(drawing);
    ASSERT_TRUE(db);
    // Each group by the line it holds (at y = 10 i).
    std::vector<std::string> got(names.size(), "?");
    for (C_geometric* e : members_of(*db->rootGroup())) {
      if (e->getType() != 15) continue;
      std::vector<C_geometric*> members = members_of(*static_cast<C_group*>(e));
      if (members.size() != 1 || members[0]->getType() != 11) continue;
      const double y = static_cast<CLINE*>(members[0])->startPoint().y;
      const size_t i = static_cast<size_t>(std::lround(y / 10));
      if (i < got.size()) got[i] = str(e->name());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"Welle links", "Tavolo 1", "Geh\xE4use", ""}));
  }
#else
  GTEST_SKIP() << "felsway_pc6 is not built";
#endif
}

// The drawing of every kind (drwtext OUT every: 46 rows of lines, arcs, circles, ellipses, splines
// smooth, closed and with a corner, a point, texts with umlauts and signs, backwards and upside down,
// dimensions with tolerances and signs, single, crossed and solid hatches, filled planes, hidden
// layers and named groups) through every export road of the translator and of the converters and
// back by the import of the same road: every row right on every road, but those the table of
// tolerances names; 44 of 46 at least on every translator road, as many as the converters' roads
// can carry on theirs. The count of each road is printed.
TEST_F(IgesWayBack, TheDrawingOfEveryKindComesBackFromEveryRoad) {
#if defined(FELSWAY_PC6_BINARY) && defined(DRW2DXF_BINARY) && defined(DXF2DRW_BINARY) && defined(DRW2IGES_BINARY)
  const std::string text = path("every.txt"), saved = path("every.wdn");
  program_run m = run({DRWTEXT_BINARY, text, "every"});
  ASSERT_EQ(m.status, 0) << m.err;
  std::vector<std::string> rows;
  {
    std::ifstream in(text + ".expected");
    for (std::string row; std::getline(in, row);) rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 46u);
  write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_MASS ja\n");
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") +
                      "/\nTR_LANG english\nTR_LAYR orig\nTR_MASS ja\nTR_UNIT mm\n");
  struct Road {
    std::string name;
    Reader reader;
    std::string level;  // the tolerances' level
    std::function<bool()> carry;  // writes and reads back into back.wdn
    int least;
  };
  const std::string file = path("every.out"), script = path("every.aql"), drawing = path("back.wdn");
  auto translator = [&](const std::string& program, std::vector<std::string> out, std::vector<std::string> in) {
    return [=, this]() { return throughTranslator(program, out, in, text); };
  };
  std::vector<Road> roads;
  for (const char* release : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    roads.push_back({std::string("kit DXF ") + release, Reader::kit, "kit",
                     translator(FELSWAY_BINARY, {"-drw2dxf", std::string("-acad") + release}, {"-dxf2drw", "-plus"}),
                     45});
    roads.push_back({std::string("kit DWG ") + release, Reader::kit, "kit",
                     translator(FELSWAY_BINARY, {"-dwgout", std::string("-acad") + release}, {"-dwgin", "-plus"}), 45});
  }
  // DXF R12 holds neither the ellipses nor the hatches (8 rows); the own R12 writer fills no plane
  // either and draws the dimensions as their parts (9 rows more).
  roads.push_back({"kit DXF R12", Reader::r12, "kit R12",
                   translator(FELSWAY_BINARY, {"-drw2dxf", "-acad12"}, {"-dxf2drw", "-plus"}), 37});
  roads.push_back({"own DXF R12", Reader::r12, "own R12", translator(FELSWAY_BINARY, {"-dxf12out"}, {"-dxf12in"}), 28});
  roads.push_back({"felsway_pc6 DXF 2000", Reader::kit, "pc6",
                   translator(FELSWAY_PC6_BINARY, {"-drw2dxf", "-acad2000"}, {"-dxf2drw", "-plus"}), 45});
  roads.push_back({"felsway_pc6 DWG 2000", Reader::kit, "pc6",
                   translator(FELSWAY_PC6_BINARY, {"-dwgout", "-acad2000"}, {"-dwgin", "-plus"}), 45});
  // G1B1 knows no sectioned area and iges2drw converts none: the hatches and planes (9 rows).
  for (const char* level : levels)
    for (Reader reader : readers)
      roads.push_back({std::string("IGES ") + level + " by " + readerName(reader), reader, level,
                       [=, this]() {
                         program_run e = run({FELSWAY_BINARY, "-drw2iges", level, file, text, path("out.cfg")});
                         EXPECT_EQ(e.status, 0) << e.out;
                         return readBack(file, level, reader, drawing, script) != nullptr;
                       },
                       std::string(level) == "-plus" && reader == Reader::translator ? 46 : 36});
  // The converters, from the drawing saved for them: a hatch is saved as its lines and drw2dxf writes
  // no plane (9 rows); dxf2drw draws a dimension's block (6 rows more).
  roads.push_back({"drw2dxf and dxf2drw", Reader::dxf, "converter",
                   [&]() {
                     program_run d = run({DRWTEXT_BINARY, text, "every", saved, "2"});
                     EXPECT_EQ(d.status, 0) << d.err;
                     program_run w = run({DRW2DXF_BINARY, saved, file, "-e"});
                     EXPECT_EQ(w.status, 0) << w.out << w.err;
                     program_run r = run({DXF2DRW_BINARY, file, drawing});
                     EXPECT_TRUE(r.status == 0 || r.status == 4) << r.out << r.err;
#ifdef SYSTEM_PYTHON3
                     // ezdxf reads the file and its audit finds nothing to report or mend.
                     program_run a = run({SYSTEM_PYTHON3, "-c",
                                          "import sys, ezdxf\n"
                                          "doc = ezdxf.readfile(sys.argv[1])\n"
                                          "a = doc.audit()\n"
                                          "print(len(a.errors), len(a.fixes), [str(e.message) for e in a.errors])\n",
                                          file});
                     EXPECT_EQ(a.status, 0) << a.err;
                     EXPECT_EQ(a.out.substr(0, 4), "0 0 ") << a.out;
#endif
                     return d.status == 0 && w.status == 0;
                   },
                   30});
  roads.push_back({"drw2iges and iges2drw", Reader::converter, "converter",
                   [&]() {
                     program_run d = run({DRWTEXT_BINARY, text, "every", saved, "3"});
                     EXPECT_EQ(d.status, 0) << d.err;
                     std::ofstream(path("user/iges/drw2iges.cfg")) << installed("drw2iges.cfg");
                     program_run w = run({DRW2IGES_BINARY, saved, file});
                     EXPECT_EQ(w.status, 0) << w.out << w.err;
                     settings.layerTable().resetAll();
                     settings.layerTable().clearNames();
                     program_run r = run({IGES2DRW_BINARY, file, drawing});
                     EXPECT_TRUE(r.status == 0 || r.status == 4) << r.out << r.err;
#ifdef IGES_JUDGE
                     // Open CASCADE loads the file without a failure of its load check.
                     const iges_judged::Judged j = iges_judged::judge(IGES_JUDGE, file);
                     EXPECT_EQ(j.status, 0) << j.out.substr(0, 2000);
                     EXPECT_EQ(j.failures, 0) << j.out.substr(0, 4000);
#endif
                     return d.status == 0 && w.status == 0;
                   },
                   37});
  std::vector<std::pair<std::string, std::string>> tally;  // the roads of a row, the row
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    std::filesystem::remove(drawing);
    settings.layerTable().resetAll();
    settings.layerTable().clearNames();
    if (!road.carry()) continue;
    ASSERT_TRUE(std::filesystem::exists(drawing));
    std::unique_ptr<C_database> db = reload(drawing);
    ASSERT_TRUE(db);
    int right = 0, wrong = 0;
    std::map<std::string, int> named;  // the table's reasons, with their counts of rows
    std::string extras;
    for (const Row_result& r : judgeRows(*db, rows, road.reader, road.level, true)) {
      right += r.state == Row_result::right;
      wrong += r.state == Row_result::wrong;
      EXPECT_NE(r.state, Row_result::wrong) << r.row << ": " << r.why;
      if (r.state == Row_result::tolerated && r.row.rfind("extra ", 0) == 0)
        extras += (extras.empty() ? "" : "; ") + r.row + ": " + r.why;
      else if (r.state == Row_result::tolerated)
        ++named[r.why];
    }
    EXPECT_GE(right, road.least);
    std::string held;
    for (const auto& [why, count] : named)
      held += (held.empty() ? "" : "; ") + std::to_string(count) + (count == 1 ? " row: " : " rows: ") + why;
    const std::string line = std::to_string(right) + " of " + std::to_string(rows.size()) +
                             (wrong ? " (" + std::to_string(wrong) + " wrong)" : "") + " | " + (held.empty() ? "-" : held) +
                             " | " + (extras.empty() ? "none" : extras);
    // Roads alike share a row of the table.
    auto same = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.second == line; });
    if (same == tally.end()) tally.emplace_back(road.name, line);
    else same->first += ", " + road.name;
  }
  std::string table;
  for (const auto& [names, line] : tally) table += "| " + names + " | " + line + " |\n";
  std::printf("The drawing of every kind by road:\n| road | rows right | rows the road cannot hold | elements that "
              "answer no row |\n|---|---|---|---|\n%s",
              table.c_str());
#else
  GTEST_SKIP() << "felsway_pc6 or the converters are not built";
#endif
}

// The spline edge of drwtext's area drawing's hatch through every road that carries splines in a
// hatch's boundary and back: the boundary's spline lies within 0.001 mm of the drawn curve, and
// the drawn curve within 0.001 mm of it.
TEST_F(IgesWayBack, AHatchsSplineEdgeComesBackWithinAMicron) {
#if defined(FELSWAY_PC6_BINARY)
  const std::string text = path("areas.txt");
  program_run m = run({DRWTEXT_BINARY, text, "areas"});
  ASSERT_EQ(m.status, 0) << m.err;
  write("out.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") + "/\nTR_LANG english\nTR_MASS ja\n");
  write("in.cfg", "TR_PROT " + path("") + "/\nTR_TEMP " + path("") +
                      "/\nTR_LANG english\nTR_LAYR orig\nTR_MASS ja\nTR_UNIT mm\n");
  // The drawn edge, as drwtext draws it.
  C_spline_curve top;
  for (C_point p : {C_point(60, 130), C_point(45, 140), C_point(20, 135), C_point(0, 130)}) top.appendNode(p);
  top.interpolate();
  const C_spline drawn(top);
  const struct {
    const char* road;
    const char* program;
    std::vector<std::string> out, in;
  } roads[] = {
      {"kit DXF 2018", FELSWAY_BINARY, {"-drw2dxf", "-acad2018"}, {"-dxf2drw", "-plus"}},
      {"kit DWG 2018", FELSWAY_BINARY, {"-dwgout", "-acad2018"}, {"-dwgin", "-plus"}},
      {"kit DWG 2007", FELSWAY_BINARY, {"-dwgout", "-acad2007"}, {"-dwgin", "-plus"}},
      {"felsway_pc6 DXF 2000", FELSWAY_PC6_BINARY, {"-drw2dxf", "-acad2000"}, {"-dxf2drw", "-plus"}},
      {"IGES PLUS", FELSWAY_BINARY, {"-drw2iges", "-plus"}, {"-iges2drw", "-plus"}},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    std::filesystem::remove(path("back.wdn"));
    settings.layerTable().resetAll();
    settings.layerTable().clearNames();
    ASSERT_TRUE(throughTranslator(r.program, r.out, r.in, text));
    std::unique_ptr<C_database> db = reload(path("back.wdn"));
    ASSERT_TRUE(db);
    // The hatch of the spline edge: the one with a spline or with more members than two rectangles;
    // its members other than the sides (x = 0 or 60, y = 100) make the edge (a spline, or chords).
    std::vector<const C_geometric*> edge;
    for (CHATCH* h : of_type<CHATCH>(leaves_of(*db->rootGroup()), 18)) {
      std::vector<const C_geometric*> rest;
      for (C_geometric* e : members_of(*h)) {
        const auto* l = e->getType() == 11 ? static_cast<const CLINE*>(e) : nullptr;
        const bool side = l && ((std::fabs(l->startPoint().x - l->endPoint().x) < 1e-6 &&
                                 (std::fabs(l->startPoint().x) < 1e-6 || std::fabs(l->startPoint().x - 60) < 1e-6)) ||
                                (std::fabs(l->startPoint().y - 100) < 1e-6 && std::fabs(l->endPoint().y - 100) < 1e-6));
        if (!side) rest.push_back(e);
      }
      if (members_of(*h).size() > 8 ||
          std::any_of(rest.begin(), rest.end(), [](const C_geometric* e) { return e->getType() == 23; }))
        edge = rest;
    }
    ASSERT_FALSE(edge.empty());
    double off = 0, back = 0;
    for (int i = 0; i < top.segmentCount(); ++i)
      for (int k = 0; k <= 200; ++k) {
        double near = 1e9;
        for (const C_geometric* e : edge) near = std::min(near, e->distance(top.pointAt(k / 200.0, i)));
        off = std::max(off, near);
      }
    // Back: points along each member (a chord's middle is where it lies farthest off).
    for (const C_geometric* e : edge) {
      if (e->getType() == 11) {
        const auto* l = static_cast<const CLINE*>(e);
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
          const C_point p = l->startPoint() + C_point((l->endPoint().x - l->startPoint().x) * t,
                                                      (l->endPoint().y - l->startPoint().y) * t);
          back = std::max(back, drawn.distance(p));
        }
      } else if (e->getType() == 23) {
        const auto* sp = static_cast<const C_spline*>(e);
        for (int i = 0; i < sp->curve().segmentCount(); ++i)
          for (int k = 0; k <= 20; ++k) back = std::max(back, drawn.distance(sp->curve().pointAt(k / 20.0, i)));
      }
    }
    std::printf("%s: the edge's %zu members, %.6f mm from the drawn curve, the drawn curve %.6f mm from them\n", r.road,
                edge.size(), back, off);
    EXPECT_LT(off, 0.001);
    EXPECT_LT(back, 0.001);
  }
#else
  GTEST_SKIP() << "felsway_pc6 is not built";
#endif
}

// A hatch on a hidden layer of a drawing saved and read again leaves the text export with its lines,
// as many as the drawing in memory gives it (they are made afresh, not taken from a screen that
// never drew them), and the layer stays hidden.
TEST_F(IgesWayBack, AHiddenHatchOfASavedDrawingLeavesWithItsLines) {
  C_layer_table& t = settings.layerTable();
  t.endShowAll();
  t.setLayerName(5, "Verdeckt");
  t.setState(5, layer_used);
  auto lines = [](C_database& db) {
    settings.setOutputMode(9);
    const std::string text = "export.txt";
    int status = 0;
    {
      C_output_file out(text.c_str(), &status);
      EXPECT_EQ(status, 0);
      db.store(out);
    }
    std::ifstream in(text);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    std::filesystem::remove(text);
    // "@hatch N.1", layer name, layer, state, colour, 0, line type, width and then the count of ends.
    for (size_t i = 0; i + 8 < rows.size(); ++i)
      if (rows[i].rfind("@hatch ", 0) == 0) return std::stoi(rows[i + 8].substr(1)) / 2;
    return -1;
  };
  C_database db;
  {
    C_tslist<C_geometric> boundary;
    for (const auto& [a, b] : {std::pair<C_point, C_point>{{100, 100}, {150, 100}}, {{150, 100}, {150, 140}},
                               {{150, 140}, {100, 140}}, {{100, 140}, {100, 100}}}) {
      auto* l = new CLINE(a, b);
      l->setLayer(5);
      boundary.append(l);
    }
    C_hatch_params f;
    f.distance = 5;
    f.angle = 0;
    f.colour = 3;
    auto* h = new CHATCH(f, boundary, 0);
    boundary.clear();
    h->setLayer(5);
    db.insert(h);
  }
  const int inMemory = lines(db);
  EXPECT_GT(inMemory, 4);
  const std::string file = path("hidden.wdn");
  ASSERT_TRUE(save_drawing_file(file.c_str(), db).ok());
  t.setState(5, layer_used);
  std::unique_ptr<C_database> back = reload(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(t.isShown(5), 0);
  EXPECT_EQ(lines(*back), inMemory);
  EXPECT_EQ(t.isShown(5), 0);
}

}  // namespace
