// felsway/src/dxf_out/dxf_writer.cpp - the own DXF R12 writer: comments, HEADER, LTYPE and LAYER tables, entities, blocks.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxf_out/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "driver/config.h"
#include "driver/stt_driver.h"
#include "drawing_in/hse_reader.h"
#include "entity/chords.h"
#include "entity/igs_params.h"
#include "messages/trc_trace.h"

RecordArray<DxfLineTypeEntry> dxfLineTypes;
RecordArray<DxfLayerEntry> dxfLayers;

std::string dxf_layer_name(int lineFont, double weight);

namespace {

// The drawing's own layers as the layer records give them, by their names in the drawing.
struct DrawingLayer {
  int lineFont = 0;
  int colour = 0;
  bool shown = true;
};
std::map<std::string, DrawingLayer> drawingLayers;

constexpr double kPi = 3.14159265358979323846;

int blockCounter = 0;
std::set<std::string> blockNames;
struct OpenBlock {
  std::string text;
};
std::vector<OpenBlock> openBlocks;

std::string real8(double v) {
  char b[64];
  snprintf(b, sizeof b, "%.8f", v);
  return b;
}

std::string pair(const char* code, const std::string& value) { return std::string(code) + "\n" + value + "\n"; }

FILE* blocksFile() { return translatorSession.sectionFiles[3]; }
FILE* entitiesFile() { return translatorSession.sectionFiles[4]; }

// "_LAYR numm" names the layers by line font and weight; otherwise an entity lies on its
// drawing layer, and its line type stands in the record when it is not the layer's.
bool layersByScheme() {
  const std::string& v = configRecord.values[KEY_LAYR];
  return v == "numm" || v == "false" || v == "no" || v == "nein";
}

// The line type of the drawing's line type: its entry, else the table's first (solid) one, so
// that a line type without an entry (the break line, the library's styles) leaves solid and
// never as its layer's; none without a table.
const char* lineTypeOf(int lineFont) {
  for (int i = 0; i < dxfLineTypes.count; ++i)
    if (dxfLineTypes.data[i].styleClass == lineFont) return dxfLineTypes.data[i].name.c_str();
  return dxfLineTypes.count > 0 ? dxfLineTypes.data[0].name.c_str() : nullptr;
}

std::string layerGroup(const IgsAttributes& a) {
  // The element's own colour (a colour definition or none: the layer's).
  const std::string colour = a.colour >= 1 && a.colour <= 255 ? pair(" 62", std::to_string(a.colour)) : "";
  if (layersByScheme()) return pair("  8", dxf_layer_name(a.lineFont, a.lineWeight)) + colour;
  const DxfLayerEntry* layer = nullptr;
  std::string name = dxf_drawing_layer(a.layerName.isSet() ? a.layerName.c_str() : "", a.lineFont, &layer);
  std::string t = pair("  8", name);
  const char* type = lineTypeOf(a.lineFont);
  if (layer && type && layer->lineTypeName != type) t += pair("  6", type);
  return t + colour;
}

// The layer group alone (block heads, whose layer the end of the block repeats).
std::string layerOnly(const IgsAttributes& a) {
  std::string t = layerGroup(a);
  return t.substr(0, t.find('\n', 4) + 1);
}

// A block name by the rule of the layer names (upper case, A-Z 0-9 $ _ -, 31 characters), made
// unique by a suffix "_2", "_3", ... within the 31; "*" of the anonymous blocks becomes '_' too.
// A group without a name gets an anonymous block "*U0", "*U1", ..., which no reader takes for a name.
std::string validBlockName(const char* name) {
  if (!name || !*name) {
    std::string u;
    for (int k = 0; blockNames.count(u = "*U" + std::to_string(k)); ++k) {
    }
    blockNames.insert(u);
    return u;
  }
  std::string n = dxf_valid_table_name(name, true);
  std::string unique = n;
  for (int k = 2; blockNames.count(unique); ++k) {
    const std::string suffix = "_" + std::to_string(k);
    unique = n.substr(0, 31 - suffix.size()) + suffix;
  }
  blockNames.insert(unique);
  return unique;
}

void polyline(const std::vector<Vector3d>& points, const IgsAttributes& a) {
  if (points.size() < 2) return;
  std::string layer = layerGroup(a);
  std::string t = "  0\nPOLYLINE\n" + layer + pair(" 66", "     1") + pair(" 10", "0.0") + pair(" 20", "0.0") +
                  pair(" 30", "0.0") + pair(" 70", "     0");
  for (const Vector3d& p : points)
    t += "  0\nVERTEX\n" + layer + pair(" 10", real8(p.x)) + pair(" 20", real8(p.y)) + pair(" 30", "0.0");
  t += "  0\nSEQEND\n" + layer;
  dxf_put(t);
}

}  // namespace

std::string dxf_layer_name(int lineFont, double weight) {
  RecordArray<DxfLayerEntry>& t = dxfLayers;
  for (int i = 0; i < t.count; ++i)
    if (t.data[i].lineStyle == lineFont && t.data[i].width == weight) return t.data[i].name.c_str();
  if (!t.data && t.create(10) != 0) return "0";
  if (t.count >= t.capacity && t.grow(t.capacity * 2) != 0) return "0";
  DxfLayerEntry& e = t.data[t.count];
  e.clear();
  e.lineStyle = lineFont;
  e.width = weight;
  const char* type = lineTypeOf(lineFont);
  // gte110 defines CONTINUOUS when the assignment gives no line type.
  e.lineTypeName.set(type ? type : "CONTINUOUS");
  char name[64];
  snprintf(name, sizeof name, "L%dS%d", lineFont, static_cast<int>(weight));
  // Weights that truncate alike (0.5 and 0.7) still get layers of their own.
  std::string unique = name;
  for (int k = 2;; ++k) {
    bool taken = false;
    for (int i = 0; i < t.count && !taken; ++i) taken = t.data[i].name == unique.c_str();
    if (!taken) break;
    unique = std::string(name) + "_" + std::to_string(k);
  }
  e.name.set(unique.c_str());
  ++t.count;
  return unique;
}

void dxf_define_layer(const char* name, int lineFont, int colour, bool shown) {
  drawingLayers[name ? name : ""] = DrawingLayer{lineFont, colour, shown};
}

std::string dxf_drawing_layer(const char* drawingName, int lineFont, const DxfLayerEntry** entry) {
  RecordArray<DxfLayerEntry>& t = dxfLayers;
  std::string name = dxf_valid_table_name(drawingName ? drawingName : "", true);
  if (entry) *entry = nullptr;
  for (int i = 0; i < t.count; ++i)
    if (t.data[i].name == name.c_str()) {
      if (entry) *entry = &t.data[i];
      return name;
    }
  if (!t.data && t.create(10) != 0) return name;
  if (t.count >= t.capacity && t.grow(t.capacity * 2) != 0) return name;
  DxfLayerEntry& e = t.data[t.count];
  e.clear();
  e.name.set(name.c_str());
  // The layer record's colour (0: none given, the DXF default 7) and line type, else the
  // line type of the first entity on it; a hidden layer is off (a negative colour).
  auto known = drawingLayers.find(drawingName ? drawingName : "");
  int colour = 7;
  if (known != drawingLayers.end()) {
    if (known->second.colour >= 1 && known->second.colour <= 255) colour = known->second.colour;
    lineFont = known->second.lineFont;
    if (!known->second.shown) colour = -colour;
  }
  e.colour = colour;
  e.lineStyle = lineFont;
  const char* type = lineTypeOf(lineFont);
  e.lineTypeName.set(type ? type : "CONTINUOUS");
  if (entry) *entry = &e;
  ++t.count;
  return name;
}

void dxf211(int lineStyle, const char* name, const char* description, double patternLength, int dashCount,
            const double* dashLengths) {
  trc_enter("dxf211");
  RecordArray<DxfLineTypeEntry>& t = dxfLineTypes;
  if (!t.data && t.create(10) != 0) return trc_exit();
  if (t.count >= t.capacity && t.grow(t.capacity * 2 + 2) != 0) return trc_exit();
  DxfLineTypeEntry& e = t.data[t.count];
  e.clear();
  e.name.set(name);
  e.description.set(description);
  e.styleClass = lineStyle;
  e.patternLength = patternLength;
  e.dashCount = dashCount > 0 ? dashCount : 0;
  if (e.dashCount > 0) {
    e.dashLengths.reset(new (std::nothrow) double[static_cast<size_t>(e.dashCount)]);
    if (!e.dashLengths) {
      e.clear();
      return trc_exit();
    }
    for (int i = 0; i < e.dashCount; ++i) e.dashLengths[i] = dashLengths ? dashLengths[i] : 0.0;
  }
  ++t.count;
  trc_exit();
}

int dxf_linetype_count() { return dxfLineTypes.count; }

int dxf_linetype_style(int index) {
  return index >= 0 && index < dxfLineTypes.count ? dxfLineTypes.data[index].styleClass : 0;
}

const char* dxf_linetype_name(int index) {
  return index >= 0 && index < dxfLineTypes.count ? dxfLineTypes.data[index].name.get() : nullptr;
}

void dxf_linetype_release() { dxfLineTypes.destroy(); }

void dxf_reset_output() {
  dxfLayers.destroy();
  drawingLayers.clear();
  blockCounter = 0;
  blockNames.clear();
  openBlocks.clear();
}

int dxf_sse100() {
  FILE* f = translatorSession.sectionFiles[0];
  if (!f) return -1;
  fprintf(f, "999\n %s (%s)\n", stt_title(), stt_build_date());
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  fprintf(f, "999\n file created : %02d.%02d.%d %02d:%02d:%02d\n", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
          t.tm_hour, t.tm_min, t.tm_sec);
  return 0;
}

int dxf_gte100() {
  FILE* f = translatorSession.sectionFiles[1];
  if (!f) return -1;
  const DrawingExtents& e = hse_extents();
  fputs("  0\nSECTION\n  2\nHEADER\n", f);
  fputs("  9\n$ANGBASE\n 50\n 0.0\n", f);
  fputs("  9\n$ANGDIR\n 70\n 0\n", f);
  fputs("  9\n$PDMODE\n 70\n 1\n", f);
  // The line types hold the drawing's patterns in millimetres: drawn at scale 1.
  fputs("  9\n$LTSCALE\n 40\n 1\n", f);
  fputs("  9\n$DWGCODEPAGE\n  3\nANSI_1252\n", f);
  // The drawing's unit, millimetres: a reader that finds no unit would take inches.
  fputs("  9\n$MEASUREMENT\n 70\n 1\n", f);
  fputs("  9\n$INSUNITS\n 70\n 4\n", f);
  fprintf(f, "  9\n$LIMMAX\n 10\n%.6f\n 20\n%.6f\n", e.xMax, e.yMax);
  fprintf(f, "  9\n$LIMMIN\n 10\n%.6f\n 20\n%.6f\n", e.xMin, e.yMin);
  fputs("  0\nENDSEC\n", f);
  return 0;
}

int gte110() {
  trc_enter("gte110");
  FILE* f = translatorSession.sectionFiles[2];
  if (!f) return trc_exit(), -1;
  // Every line type a layer names must be defined: without an assignment the layers take
  // CONTINUOUS, so the table defines it.
  if (dxfLineTypes.count == 0) dxf211(0, "CONTINUOUS", "Solid line", 0.0, 0, nullptr);
  fputs("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n", f);
  fprintf(f, " 70\n%ld\n", static_cast<long>(dxfLineTypes.count));
  for (int i = 0; i < dxfLineTypes.count; ++i) {
    const DxfLineTypeEntry& e = dxfLineTypes.data[i];
    fprintf(f, "  0\nLTYPE\n  2\n%s\n 70\n    64\n  3\n%s\n 72\n    65\n 73\n%ld\n 40\n%f\n", e.name.c_str(),
            e.description.c_str(), static_cast<long>(e.dashCount), e.patternLength);
    for (int k = 0; k < e.dashCount; ++k) fprintf(f, " 49\n%f\n", e.dashLengths[k]);
  }
  fputs("  0\nENDTAB\n", f);
  trc_exit();
  return 0;
}

int dxf105(FILE* out, const IgsAttributes& a) {
  std::string t = layerGroup(a);
  if (out) fputs(t.c_str(), out);
  else dxf_put(t);
  return 0;
}

int dxf150() {
  trc_enter("dxf150");
  FILE* f = translatorSession.sectionFiles[2];
  if (!f) return trc_exit(), -1;
  fprintf(f, "  0\nTABLE\n  2\nLAYER\n 70\n%ld\n", static_cast<long>(dxfLayers.count));
  for (int i = 0; i < dxfLayers.count; ++i)
    fprintf(f, "  0\nLAYER\n  2\n%s\n 70\n    64\n 62\n%6d\n  6\n%s\n", dxfLayers.data[i].name.c_str(),
            dxfLayers.data[i].colour != 0 ? dxfLayers.data[i].colour : 7, dxfLayers.data[i].lineTypeName.c_str());
  fputs("  0\nENDTAB\n  0\nENDSEC\n", f);
  trc_exit();
  return 0;
}

void dxf_put(const std::string& text) {
  if (!openBlocks.empty()) {
    openBlocks.back().text += text;
    return;
  }
  if (FILE* f = entitiesFile()) fputs(text.c_str(), f);
}

void dxf_begin_block(const char* name, const IgsAttributes& a) {
  std::string n = validBlockName(name);
  OpenBlock b;
  b.text = "  0\nBLOCK\n" + layerOnly(a) + pair("  2", n) + pair(" 70", n[0] == '*' ? "     1" : "     0") + pair(" 10", "0.0") +
           pair(" 20", "0.0") + pair(" 30", "0.0") + pair("  3", n);
  openBlocks.push_back(std::move(b));
}

void dxf_discard_block() {
  if (!openBlocks.empty()) openBlocks.pop_back();
}

int dxf_block_depth() { return static_cast<int>(openBlocks.size()); }

void dxf_end_block(bool insert, double x, double y, double scale, double rotation) {
  if (openBlocks.empty()) return;
  OpenBlock b = std::move(openBlocks.back());
  openBlocks.pop_back();
  // The block's name and layer stand in its header.
  size_t at = b.text.find("\n  2\n");
  std::string name = b.text.substr(at + 5, b.text.find('\n', at + 5) - (at + 5));
  size_t layerAt = b.text.find("  8\n");
  std::string layer = b.text.substr(layerAt, b.text.find('\n', layerAt + 4) + 1 - layerAt);
  b.text += "  0\nENDBLK\n" + layer;
  if (FILE* f = blocksFile()) fputs(b.text.c_str(), f);
  if (!insert) return;
  std::string t = "  0\nINSERT\n" + layer + pair("  2", name) + pair(" 10", real8(x)) + pair(" 20", real8(y)) +
                  pair(" 30", "0.0");
  if (scale != 1.0) t += pair(" 41", real8(scale)) + pair(" 42", real8(scale)) + pair(" 43", real8(scale));
  if (rotation != 0.0) t += pair(" 50", real8(rotation * 180.0 / kPi));
  dxf_put(t);
}

void vds240_dxf(IgsLine& l) {
  trc_enter("vds240");
  l.line.start.z = l.line.end.z = 0.0;
  dxf_put("  0\nLINE\n" + layerGroup(l.attributes) + pair(" 10", real8(l.line.start.x)) +
          pair(" 20", real8(l.line.start.y)) + pair(" 30", real8(l.line.start.z)) + pair(" 11", real8(l.line.end.x)) +
          pair(" 21", real8(l.line.end.y)) + pair(" 31", real8(l.line.end.z)));
  trc_exit();
}

void vds280_dxf(IgsCircularArc& c) {
  trc_enter("vds280");
  ArcGeometry& g = c.arc;
  g.start.z = g.end.z = 0.0;
  bool arc = point_distance(g.start, g.end) > ALLG_SYST_EPSL;
  std::string t = arc ? "  0\nARC\n" : "  0\nCIRCLE\n";
  t += layerGroup(c.attributes) + pair(" 10", real8(g.centre.x)) + pair(" 20", real8(g.centre.y)) +
       pair(" 30", real8(g.centre.z)) + pair(" 40", real8(point_distance(g.centre, g.start)));
  if (arc) {
    t += pair(" 50", real8((g.start - g.centre).angleXY() * 180.0 / kPi));
    t += pair(" 51", real8((g.end - g.centre).angleXY() * 180.0 / kPi));
  }
  dxf_put(t);
  trc_exit();
}

void vds440_dxf(const IgsGeneralNote& n) {
  trc_enter("vds440");
  // One TEXT per string, at its start point; a DXF value is one line.
  for (int i = 0; n.texts && i < n.textCount; ++i) {
    const NoteText& s = n.texts[i];
    std::string text = s.text.isSet() ? s.text.c_str() : "";
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    if (text.empty()) continue;
    std::string t = "  0\nTEXT\n" + layerGroup(n.attributes) + pair(" 10", real8(s.start.x)) +
                    pair(" 20", real8(s.start.y)) + pair(" 30", real8(0.0)) + pair(" 40", real8(s.charHeight)) +
                    pair("  1", dxf_text_signs(text, s.style.fontName.isSet() ? s.style.fontName.c_str() : nullptr));
    const double degrees = s.rotation * 180.0 / kPi;
    if (std::fabs(degrees) > 1e-9) t += pair(" 50", real8(degrees));
    if (s.widthFactor > 0 && std::fabs(s.widthFactor - 1.0) > 1e-9) t += pair(" 41", real8(s.widthFactor));
    // Mirror flag 1 (across the axis upright on the base line) draws the text backwards, 2
    // (across the base line) upside down.
    const int generation = (s.flags & 1 ? 2 : 0) | (s.flags & 2 ? 4 : 0);
    if (generation) t += pair(" 71", std::to_string(generation));
    dxf_put(t);
  }
  trc_exit();
}

void vds520_dxf(const IgsLeader& l) {
  trc_enter("vds520");
  // The leader's segments as lines from the arrow point on (the text export draws an arrowhead
  // as such a leader round its triangle).
  std::string layer = layerGroup(l.attributes);
  Vector3d from = l.arrowPoint;
  for (int i = 0; l.segmentPoints && i < l.segmentCount; ++i) {
    const Vector3d& to = l.segmentPoints[i];
    if (point_distance(from, to) > ALLG_SYST_EPSL)
      dxf_put("  0\nLINE\n" + layer + pair(" 10", real8(from.x)) + pair(" 20", real8(from.y)) + pair(" 11", real8(to.x)) +
              pair(" 21", real8(to.y)));
    from = to;
  }
  trc_exit();
}

void vds200_dxf(const IgsPoint& p) {
  trc_enter("vds200");
  dxf_put("  0\nPOINT\n" + layerGroup(p.attributes) + pair(" 10", real8(p.point.x)) + pair(" 20", real8(p.point.y)));
  trc_exit();
}

void vds710_dxf(const IgsCopiousData& d, int form) {
  trc_enter("vds710");
  std::string name = "*X" + std::to_string(blockCounter++);
  std::string layer = layerGroup(d.attributes);
  std::string t = "  0\nBLOCK\n  2\n" + name + "\n" + layerOnly(d.attributes) + " 70\n     65\n 10\n0.0\n 20\n0.0\n 30\n0\n";
  auto segment = [&](const Vector3d& a, const Vector3d& b) {
    t += "  0\nLINE\n" + layer + pair(" 10", real8(a.x)) + pair(" 20", real8(a.y)) + pair(" 11", real8(b.x)) +
         pair(" 21", real8(b.y));
  };
  const int n = d.points ? d.count : 0;
  if (form == 11 || form == 63) {
    // A path or an area: its points are connected one after the other.
    for (int i = 0; i + 1 < n; ++i) segment(d.points[i], d.points[i + 1]);
  } else if (form == 40) {
    // Witness line: the first point is the gap, the segments are points 2-3, 4-5, ...
    for (int i = 1; i + 1 < n; i += 2) segment(d.points[i], d.points[i + 1]);
  } else {
    for (int i = 0; i + 1 < n; i += 2) segment(d.points[i], d.points[i + 1]);
  }
  t += "  0\nENDBLK\n";
  if (FILE* f = blocksFile()) fputs(t.c_str(), f);
  dxf_put("  0\nINSERT\n" + layer + "  2\n" + name + "\n 10\n0.0\n 20\n0.0\n 30\n0.0\n");
  trc_exit();
}

void dxf_conic_polyline(const IgsConicArc& c, const IgsTransformMatrix& m) {
  trc_enter("dpe320");
  const ConicGeometry& g = c.conic;
  double a = g.semiAxisA, b = g.semiAxisB;
  double t0 = std::atan2(c.start.y / (b != 0 ? b : 1), c.start.x / (a != 0 ? a : 1));
  double t1 = std::atan2(c.end.y / (b != 0 ? b : 1), c.end.x / (a != 0 ? a : 1));
  double span = t1 - t0;
  while (span <= 1e-12) span += 2 * kPi;
  // Chords within the tolerance: the curve bends by at most max(a, b) over its parameter.
  const int steps = chord_count(span, std::max(std::fabs(a), std::fabs(b)), 8, 1 << 20);
  std::vector<Vector3d> points;
  const TransformMatrix& r = m.matrix;
  for (int i = 0; i <= steps; ++i) {
    double t = t0 + span * i / steps;
    double x = a * std::cos(t), y = b * std::sin(t);
    points.emplace_back(r.R11 * x + r.R12 * y + r.T1, r.R21 * x + r.R22 * y + r.T2, 0);
  }
  polyline(points, c.attributes);
  trc_exit();
}

void dxf_spline_polyline(const IgsParametricSpline& s) {
  trc_enter("dpe330");
  // R12 knows no spline: a chain of points on each segment, as many as keep every chord within the
  // tolerance of the curve.
  std::vector<Vector3d> points;
  for (int i = 0; i < s.segmentCount; ++i) {
    const double* x = &s.xCoefficients[4 * i];
    const double* y = &s.yCoefficients[4 * i];
    double h = s.breakpoints ? s.breakpoints[i + 1] - s.breakpoints[i] : 1.0;
    if (!(h > 0)) h = 1.0;
    // The second derivative is linear in u: its largest size is at an end of the segment.
    auto bend = [&](double u) { return std::hypot(2 * x[2] + 6 * x[3] * u, 2 * y[2] + 6 * y[3] * u); };
    const int steps = chord_count(h, std::max(bend(0), bend(h)), 4, 4096);
    for (int k = i == 0 ? 0 : 1; k <= steps; ++k) {
      double u = h * k / steps;
      points.emplace_back(x[0] + u * (x[1] + u * (x[2] + u * x[3])), y[0] + u * (y[1] + u * (y[2] + u * y[3])), 0);
    }
  }
  // A spline known by its uniform B-spline: degree 1 is its control polygon; degrees 2 and 3 the
  // release's spline-fit polyline, the fitted points and then the frame of the control points
  // (a closed one periodic on the points without the repeated ones behind them).
  const int d = s.degree;
  const size_t n = s.controlPoints.size();
  const bool closed = s.value4 != 0;
  // The release knows only uniform knots: clamped ones, or for a closed spline the periodic 0, 1, 2, ...
  bool uniform = d >= 1 && d <= 3 && n > static_cast<size_t>(d) && s.knots.size() == n + static_cast<size_t>(d) + 1;
  for (size_t i = 0; uniform && i < s.knots.size(); ++i) {
    const long k = static_cast<long>(i) - d, spans = static_cast<long>(n) - d;
    uniform = s.knots[i] == static_cast<double>(closed ? static_cast<long>(i) : std::clamp(k, 0L, spans));
  }
  if (!uniform) {
    polyline(points, s.attributes);
    return trc_exit();
  }
  std::vector<Vector3d> frame(s.controlPoints.begin(), s.controlPoints.end() - (closed ? d : 0));
  if (d == 1) {
    if (closed) frame.push_back(frame.front());
    polyline(frame, s.attributes);
    return trc_exit();
  }
  if (closed && points.size() > 1) points.pop_back();
  std::string layer = layerGroup(s.attributes);
  std::string t = "  0\nPOLYLINE\n" + layer + pair(" 66", "     1") + pair(" 10", "0.0") + pair(" 20", "0.0") +
                  pair(" 30", "0.0") + pair(" 70", closed ? "     5" : "     4") + pair(" 75", d == 2 ? "     5" : "     6");
  auto vertex = [&](const Vector3d& p, const char* flag) {
    t += "  0\nVERTEX\n" + layer + pair(" 10", real8(p.x)) + pair(" 20", real8(p.y)) + pair(" 30", "0.0") + pair(" 70", flag);
  };
  for (const Vector3d& p : points) vertex(p, "     8");
  for (const Vector3d& p : frame) vertex(p, "    16");
  t += "  0\nSEQEND\n" + layer;
  dxf_put(t);
  trc_exit();
}
