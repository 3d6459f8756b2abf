// felsway/src/drawing_in/hse_texts.cpp - hse440 texts as general notes of font runs; hse680 user elements as subfigures.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <new>

#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

void setLabel(int index, const char* label) {
  if (entityTable.valid(index))
    snprintf(entityTable[index].directory.label, sizeof entityTable[index].directory.label, "%-8.8s", label);
}

void setForm(int index, int form) {
  if (entityTable.valid(index)) entityTable[index].form = form;
}

// The note's strings, one per font run, each starting where the previous one ended.
int runsToNote(IgsGeneralNote& note, const std::vector<FontRun>& runs, double h, double f, double width,
               const char* fontName, double angle, const char* mirror, double x, double y, bool givenWidth) {
  note.texts.reset(new (std::nothrow) NoteText[runs.size()]);
  if (!note.texts) {
    note.textCount = 0;
    mfa100("hse440", 370, 2);
    return -1;
  }
  note.textCount = static_cast<int>(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    double box = givenWidth && runs.size() == 1 && width > 0.0001
                     ? width
                     : std::fabs(h) * f * static_cast<double>(runs[i].text.size());
    note.texts[i].fill(runs[i].text.c_str(), std::fabs(h), f, box, runs[i].font, fontName, angle, mirror, x, y);
    x += std::cos(angle) * box;
    y += std::sin(angle) * box;
  }
  return 0;
}

}  // namespace

std::string hse_output_signs(const std::string& text);

namespace {

// In the own DXF R12 output the drawing program's degree, plus-minus and diameter signs become
// DXF's codes %%d, %%p and %%c (no font table holds them: they would come out as blanks).
std::string dxfSigns(const std::string& text) {
  if (!modeFlags.has(ModeFlags::DXF) || settings.kitRoad) return text;
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == 0xB0 || u == 0x1E) out += "%%d";  // 0x1E and 0x1F: drawings of earlier imports
    else if (u == 0xB1 || u == 0x1F) out += "%%p";
    else if (u == 0xD8 || u == 0x1D) out += "%%c";
    else out += c;
  }
  return out;
}

// In IGES the drawing program's own degree, plus-minus and diameter codes (30, 31, 29) become
// the Latin-1 signs, which the notes carry as they are (the font tables hold no control codes:
// they would come out as blanks).
std::string igesSigns(const std::string& text) {
  if (modeFlags.has(ModeFlags::DXF) || modeFlags.has(ModeFlags::DWG) || settings.kitRoad) return text;
  std::string out = text;
  for (char& c : out) {
    if (c == '\x1e') c = '\xb0';
    else if (c == '\x1f') c = '\xb1';
    else if (c == '\x1d') c = '\xd8';
  }
  return out;
}

constexpr double kHalfTurn = 3.14159265358979324;

// The characters' width is the height times the width factor: a negative height stands them
// upside down (mirrored about the base line), a negative product runs them backward (mirrored
// across it), and both is the text turned half round. Of the two forms of one mirror the one
// nearer upright is taken (a half turn makes an upside-down text a backward one). The mirror word
// of the record ("mx" about the base line, "my" across it), when it names one, stands.
void mirrorFromSigns(double& h, double& f, double& angle, std::string& mirror) {
  const bool down = h < 0, back = (h < 0) != (f < 0);
  h = std::fabs(h);
  f = std::fabs(f);
  if (mirror == "mx" || mirror == "my") return;
  if (down && back) {
    angle += kHalfTurn;
  } else if (down || back) {
    mirror = down ? "mx" : "my";
    if (std::cos(angle) < -1e-9) {
      angle += kHalfTurn;
      mirror = down ? "my" : "mx";
    }
  }
  if (angle >= 2 * kHalfTurn - 1e-12) angle -= 2 * kHalfTurn;
}

}  // namespace

int hse440(int entityIndex, int drawingPosition, IgsGeneralNote& note) {
  trc_enter("hse440");
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  HseValues v;
  IgsAttributes& a = note.attributes;
  std::string t;
  if (hse_file_version() != 0) {
    if (v.text(t, 31)) a.layerName.set(t.c_str());
    v.word(t, 31);
  }
  if (v.word(t, 31)) a.status.blank = t == "deleted" ? 1 : 0;
  ColorValue colour;
  if (v.text(t)) {
    hse153(t, colour);
    a.colour = hse_colour_number(colour);
  }
  if (!v.ok) return trc_exit(), -1;
  int result = 0;
  std::vector<FontRun> runs;
  if (keyword == "text") {
    setLabel(entityIndex, "TEXT");
    double x = 0, y = 0, h = 0, angle = 0, e[4] = {0, 0, 0, 0}, f = 0, w = 0, spacing = 0;
    std::string mirror, fontLine, layout;
    v.real(x) && v.real(y) && v.real(h) && v.real(angle) && v.real(e[0]) && v.real(e[1]) && v.real(e[2]) &&
        v.real(e[3]) && v.word(mirror, 7) && v.text(fontLine);
    if (!v.ok) return trc_exit(), -1;
    double extent = std::sqrt((e[1] - e[0]) * (e[1] - e[0]) + (e[3] - e[2]) * (e[3] - e[2])) - std::fabs(h);
    int fontNumber = 0;
    std::string fontName;
    {
      const char* s = fontLine.c_str();
      const char* end = nullptr;
      if (hse_parse_int(s, fontNumber, &end)) s = end;
      while (*s == ' ' || *s == '\t') ++s;
      while (*s && *s != ' ' && *s != '\t' && *s != '\r') fontName += *s++;
    }
    a.auxText.set(fontName.c_str());
    v.real(f) && v.real(w) && v.word(layout, 7);
    if (!v.ok) return trc_exit(), -1;
    if (std::fabs(f) < 0.0001) f = 1.0;
    int lines = 1, length = 0;
    bool block = layout == "block" || layout == "blo";
    if (layout == "block") v.real(spacing) && v.integer(lines);
    else if (layout == "blo") {
      v.integer(lines);
      spacing = 1.5 * h;
    } else {
      v.integer(length);
    }
    if (!v.ok) return trc_exit(), -1;
    if (lines <= 0) return trc_exit(), -99;
    setForm(entityIndex, block ? 6 : 0);
    // The export's anchor lies on the first line's base line, 0.35 x width factor x height x
    // (1 - character spacing) into the first character cell (its box corner is 0.35 x width
    // factor x height x character spacing before the cell): the note starts where the text
    // starts. The width factor and the spacing come from the box and the exported pitch value.
    {
      const double ca = std::cos(angle), sa = std::sin(angle), ah = std::fabs(h);
      const double d = (x - e[0]) * ca + (y - e[2]) * sa;
      if (ah > 0 && d > 0) {
        const double widthFactor = d / (0.35 * ah);
        const double spacing = 1.415 * std::fabs(f) / widthFactor - 1.0;
        const double shift = d * (1.0 - spacing);
        x -= shift * ca;
        y -= shift * sa;
      }
    }
    mirrorFromSigns(h, f, angle, mirror);
    x -= ref.x;
    y -= ref.y;
    if (lines == 1) {
      if (hse_seek_value() != 0) return trc_exit(), -1;
      std::string text = block || length < 0 ? hse_rest_of_line() : hse_read_lines(static_cast<size_t>(length));
      if (text.empty() || text == "\r") {
        mfa110("hse440", 685, 1);
        return trc_exit(), -99;
      }
      text = igesSigns(dxfSigns(text));
      fon100("str", text.c_str(), runs);
      if (runs.size() > 1) setForm(entityIndex, 2);
      result = runsToNote(note, runs, h, f, w, fontName.c_str(), angle, mirror.c_str(), x, y, true);
    } else {
      note.texts.reset(new (std::nothrow) NoteText[static_cast<size_t>(lines)]);
      if (!note.texts) {
        mfa100("hse440", 370, 2);
        note.textCount = 0;
      } else {
        note.textCount = lines;
        for (int i = 0; i < lines; ++i) {
          std::string line;
          if (!v.text(line)) return trc_exit(), -1;
          line = igesSigns(dxfSigns(line));
          fon100("block", line.c_str(), runs);
          const FontRun& r = runs.front();
          note.texts[i].fill(r.text.c_str(), std::fabs(h), f, extent, r.font, fontName.c_str(), angle,
                             mirror.c_str(), x, y);
          x += std::sin(angle) * spacing;
          y -= std::cos(angle) * spacing;
        }
      }
    }
  } else if (keyword == "d_string_angle" || keyword == "d_string_angle_em") {
    bool em = keyword == "d_string_angle_em";
    setLabel(entityIndex, em ? "STRING_E" : "STRING");
    setForm(entityIndex, 0);
    std::string text;
    double angle = 0, h = 0, width = 0, x = 0, y = 0, lineWidth = 0;
    int style = 0;
    v.text(text);
    if (text.empty()) text = " ";
    v.real(angle) && v.real(h) && v.real(width) && v.real(x) && v.real(y) && v.integer(style) && v.real(lineWidth);
    if (!v.ok) return trc_exit(), -1;
    a.lineFont = zti220(style);
    a.lineWeight = zti320(lineWidth);
    if (em) {
      int i1 = 0, i2 = 0;
      double d1 = 0;
      v.integer(i1) && v.real(d1) && v.integer(i2);
      if (!v.ok) return trc_exit(), -1;
    }
    fon100("str", text.c_str(), runs);
    if (runs.size() > 1) setForm(entityIndex, 2);
    result = runsToNote(note, runs, h, 1.0, 0, nullptr, angle, nullptr, x - ref.x, y - ref.y, false);
  } else if (keyword == "variable") {
    setLabel(entityIndex, "VARIABLE");
    setForm(entityIndex, 0);
    double x = 0, y = 0, h = 0;
    std::string text;
    v.real(x) && v.real(y) && v.real(h) && v.text(text);
    if (!v.ok) return trc_exit(), -1;
    if (text.empty()) return trc_exit(), -99;
    fon100("str", text.c_str(), runs);
    if (runs.size() > 1) setForm(entityIndex, 2);
    result = runsToNote(note, runs, h, 1.0, 0, nullptr, 0.0, nullptr, x - ref.x, y - ref.y, false);
  } else {
    return trc_exit(), -99;
  }
  if (result != 0) return trc_exit(), result;
  if (textReader.endReached) {
    hse_clear();
    return trc_exit(), -1;
  }
  trc_exit();
  return 0;
}

int hse680(int entityIndex, int drawingPosition, IgsGroup& group) {
  trc_enter("hse680");
  if (entityTable.valid(entityIndex)) {
    entityTable[entityIndex].type = 408;
    entityTable[entityIndex].form = 0;
  }
  setLabel(entityIndex, "USER");
  group.extraCount = 0;
  group.word = 0;
  group.origin = Vector3d();
  group.mirror = 0;
  group.angle = 0.0;
  group.scale = 1.0;
  group.setNames(nullptr, nullptr);
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  if (keyword != "user" && keyword != "userdef" && keyword != "userref") return trc_exit(), -1;
  // Every value comes from a '#' line; an '@' or the end of the file first is a record cut short.
  bool cut = false;
  auto value = [&](std::string& t, size_t width) {
    if (cut) return false;
    if (hse_value_text(t) != 0) {
      mfa110("hse680", 1000, 1);
      hse_clear();
      cut = true;
      return false;
    }
    size_t i = t.find_first_not_of(" \t");
    size_t j = i == std::string::npos ? i : t.find_first_of(" \t\r", i);
    t = i == std::string::npos ? std::string() : t.substr(i, j == std::string::npos ? j : j - i);
    if (t.size() > width) {
      hse_report_cut(width);
      t.resize(width);
    }
    return true;
  };
  auto real = [&](double& d) {
    std::string t;
    if (!value(t, kLineWidth)) return false;
    if (!hse_parse_real(t.c_str(), d)) {
      cut = true;
      return false;
    }
    return true;
  };
  IgsAttributes& a = group.attributes;
  std::string t;
  if (keyword != "userdef" && hse_file_version() != 0) {
    std::string line;
    if (hse_value_text(line, kIdWidth) == 0) a.layerName.set(line.c_str());
    value(t, 31);
  }
  auto names = [&](const std::string& full, const std::string& base) {
    group.setNames(full.empty() ? nullptr : full.c_str(), base.empty() ? nullptr : base.c_str());
    if (!full.empty() && !group.name) {
      mfa100("hse680", 370, 2);
      return false;
    }
    return true;
  };
  if (keyword == "user") {
    std::string path, mode;
    value(t, 31);
    a.status.blank = t == "deleted" ? 1 : 0;
    if (!value(path, 255) || !value(mode, 31)) return trc_exit(), -1;
    size_t n = path.size();
    if (n >= 4 && path[n - 4] == '.' && (path[n - 3] == 't' || path[n - 3] == 'm') && path[n - 2] == 'o' &&
        (path[n - 1] == 'p' || path[n - 1] == 'd'))
      path.resize(n - 4);
    size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!names(path, base)) return trc_exit(), -1;
    if (mode != "normal" || settings.subfigureHandling != 0) return trc_exit(), -88;
    double plane = 0;
    int unused = 0;
    if (!real(group.origin.x) || !real(group.origin.y) || !real(group.angle) || !real(group.scale) || !real(plane))
      return trc_exit(), -1;
    a.level = hse_plane_level(plane, "hse680");
    if (!value(t, 31) || !hse_parse_int(t.c_str(), unused)) return trc_exit(), -1;
  } else if (keyword == "userdef") {
    std::string base, full;
    if (!value(base, 127) || !value(full, 255) || !value(t, 31)) return trc_exit(), -1;
    if (!base.empty() || !full.empty()) {
      std::string f = full.empty() ? base : full;
      if (!names(f, base.empty() ? f : base)) return trc_exit(), -1;
    }
  } else {
    value(t, 31);
    a.status.blank = t == "deleted" ? 1 : 0;
    std::string colourLine, name, mirror;
    if (!cut && hse_value_text(colourLine) != 0) {
      mfa110("hse680", 1000, 1);
      return trc_exit(), -1;
    }
    ColorValue colour;
    hse153(colourLine, colour);
    a.colour = hse_colour_number(colour);
    if (!value(name, 255) || !value(t, 31)) return trc_exit(), -1;
    if (!name.empty() && !names(name, name)) return trc_exit(), -1;
    double plane = 0;
    if (!real(group.origin.x) || !real(group.origin.y) || !real(group.origin.z) || !real(group.angle) ||
        !real(group.scale) || !value(mirror, 31) || !real(plane))
      return trc_exit(), -1;
    group.mirror = mirror == "mx" ? 1 : mirror == "my" ? 2 : 0;
    a.level = hse_plane_level(plane, "hse680");
  }
  if (cut) return trc_exit(), -1;
  group.origin -= ref;
  if (textReader.endReached) {
    hse_clear();
    return trc_exit(), -1;
  }
  trc_exit();
  return 0;
}

std::string hse_output_signs(const std::string& text) { return igesSigns(dxfSigns(text)); }
