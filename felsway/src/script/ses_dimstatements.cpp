// felsway/src/script/ses_dimstatements.cpp - ses510-ses546: linear, chain, radius, diameter and angular dimension statements.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "dxf_in/dxf_mtext.h"
#include "dxf_in/dxf_reader.h"
#include "entity/egr_geometry.h"
#include "messages/mfa_messages.h"
#include "script/ses_dimensions.h"
#include "script/ses_impl.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool kitRoad() { return settings.kitRoad != 0; }
bool dxfRoad() { return !kitRoad() && modeFlags.has(ModeFlags::DXF); }
bool protocol() { return settings.testLevel >= 4; }
double uf() { return scriptState.unitFactor; }
std::string num(double v) { return ses_format_real(v); }
std::string degrees(double radians) { return num(radians * 180 / 3.14159265); }
std::string quoted(const std::string& t) { return "\"" + t + "\""; }

std::string escaped(const std::string& text) { return ses_escaped(text, ScriptString::Coded); }

// A malloc'd text of the entity model as a string (freed here).
std::string taken(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

std::string tail(int entry, const IgsDimension& d) {
  return std::string(",") + (d.attributes.status.blank == 1 ? "1" : "0") + "," + ses870(d.attributes.colour) + "," +
         ses_source_group(entry) + ")";
}

// Writes "E<n>" and the rest as one statement; its variable.
int statement(const std::string& rest, bool counted = true) {
  int n = ses_next_element();
  ses_line(E(n) + rest);
  if (counted) ++scriptState.statementCounter;
  return n;
}

std::string heightText(double h) { return h > ALLG_SYST_EPSL ? num(h * uf()) : std::string("3.5"); }

// The text group and the tolerance group of the parts form.
std::string textGroup(const std::string& value, const std::string& pre, const std::string& post, double height,
                      double x, double y) {
  return "{" + quoted(escaped(value)) + "," + quoted(escaped(pre)) + "," + quoted(escaped(post)) + ",{\"\"," +
         heightText(height) + ",0.0,0,1},{" + num(x) + "," + num(y) + "}}";
}
// The order the dimension script functions read: fit, single, upper, lower.
std::string toleranceGroup(const ToleranceTexts& t) {
  return "{" + quoted(t.fit) + "," + quoted(t.single) + "," + quoted(t.upper) + "," + quoted(t.lower) + "}";
}

// An associated entity with exactly one created element: its variable, else 0.
int usable(const IgsSubEntity& g) {
  if (!entityTable.valid(g.index)) return 0;
  const IgsEntity& e = entityTable[g.index];
  return e.outputCount == 1 && e.outputIds ? e.outputIds[0] : 0;
}
int entityType(const IgsSubEntity& g) { return entityTable.valid(g.index) ? entityTable[g.index].type : 0; }

Vector3d transformed(const Vector3d& p, const TransformMatrix* m) {
  Vector3d q = p;
  q.transform(m);
  return q;
}

// ---- The kit and DXF preparations -------------------------------------------------------------------

const DxfDimStyleEntry& styleOf(const IgsDimension& d) {
  if (d.styleIndex >= 0 && d.styleIndex < dxfDimStyles.count) return dxfDimStyles[d.styleIndex];
  return dxfHeader.dimensions;
}

// An own text in words is the dimension's text as written ("linearX", "Passung <>"): the
// parts the note splits it into would show the measured value alone, so the whole text
// becomes the value text, the measured value standing where "<>" stands. Numbers, signs and
// a fit code behind "<>" ("<> H7") stay as the note's parts have them.
void keepOwnWords(IgsDimension& d) {
  const char* own = d.ownText.get();
  if (!own || !*own) return;
  std::string shown;
  for (const std::string& line : dxf_mtext_lines(own, " ")) shown += (shown.empty() ? "" : " ") + line;
  // What is left of the text without the measured value and the codes of signs ("%%c", "\U+2205").
  std::string rest = shown;
  for (size_t at = rest.find("<>"); at != std::string::npos; at = rest.find("<>")) rest.erase(at, 2);
  for (size_t at = rest.find("%%"); at != std::string::npos; at = rest.find("%%", at)) rest.erase(at, 3);
  for (size_t at = rest.find("\\U+"); at != std::string::npos; at = rest.find("\\U+", at)) rest.erase(at, 7);
  const size_t first = rest.find_first_not_of(' ');
  rest = first == std::string::npos ? std::string() : rest.substr(first, rest.find_last_not_of(' ') - first + 1);
  const bool words = std::any_of(rest.begin(), rest.end(), [](unsigned char c) { return c < 0x80 && std::isalpha(c); });
  if (!words || rest == d.text.fitCode.c_str()) return;
  const std::string measured = d.text.valueText.c_str();
  if (shown.find("<>") != std::string::npos) {
    if (measured.empty()) return;
    for (size_t at = shown.find("<>"); at != std::string::npos; at = shown.find("<>", at + measured.size()))
      shown.replace(at, 2, measured);
  }
  const double height = d.text.valueHeight;
  d.text.prefix.reset();
  d.text.suffix.reset();
  d.text.symbol.reset();
  if (!d.text.fitCode.empty() && rest.find(d.text.fitCode.c_str()) != std::string::npos) d.text.fitCode.reset();
  d.text.setValueText(shown.c_str(), height);
  d.text.decimals = -1;
}

void dxfPreparation(IgsDimension& d) {
  d.text.release();
  d.text.fromDimension(d, styleOf(d));
  keepOwnWords(d);
}

// ownLength: the length of the own text compared with the note's first string.
void kitPreparation(IgsDimension& d, const TransformMatrix* m, DimensionParts& parts, int placeholder,
                    size_t ownLength, bool secondArrow) {
  ses506_kit(d, m, parts, true);
  const char* own = d.ownText.get();
  // Deviations after the value, as DXF R12 holds them: the block draws them as strings of their own.
  std::string ownBefore, upper, lower;
  const bool deviations = own && dimension_trailing_deviations(own, ownBefore, upper, lower);
  if (deviations) {
    own = ownBefore.c_str();
    ownLength = ownBefore.size();
    if (parts.note && parts.note->textCount > 1) parts.note->textCount = 1;
  }
  if (!parts.note) {
    parts.note = new (std::nothrow) IgsGeneralNote();
    if (parts.note) parts.note->addText(own && *own ? own : " ", nullptr, Vector3d(), 0, 0, 0, 1.0, 0);
  } else if (own && *own && parts.note->textCount > 0 &&
             static_cast<size_t>(parts.note->texts[0].length) < ownLength) {
    // The own text is the whole text; its "<>" is the measured value, which the block's first
    // string shows, and the block's further strings are drawn parts of it.
    std::string whole = own;
    if (size_t at = whole.find("<>"); at != std::string::npos) whole.replace(at, 2, parts.note->texts[0].text.c_str());
    parts.note->textCount = 1;
    parts.note->texts[0].text.set(whole.c_str());
    parts.note->texts[0].length = static_cast<int>(whole.size());
  }
  d.text.release();
  if (parts.note) d.text.fromNote(parts.note, placeholder);
  keepOwnWords(d);
  if (deviations && d.text.upperDeviation.empty() && d.text.lowerDeviation.empty()) {
    const double h = d.text.valueHeight > 0 ? d.text.valueHeight * 2 / 3 : 0;
    d.text.setUpperDeviation(upper.c_str(), h);
    d.text.setLowerDeviation(lower.c_str(), h);
  }
  if (parts.leader1 && parts.leader1->attributes.colour != 0) d.arrows.setCode(1, parts.leader1->attributes.colour);
  if (secondArrow && parts.leader2 && parts.leader2->attributes.colour != 0)
    d.arrows.setCode(2, parts.leader2->attributes.colour);
}

// The record-form groups.
std::string recordText(IgsDimension& d, const Vector3d& position) { return taken(d.text.valueTextScript(uf(), &position)); }
// A symmetric tolerance read from "%%p" is held without its sign; the drawing shows the single
// tolerance as it stands, so one without the drawing's plus-minus code (or its script form) gets it.
std::string signedSymmetric(const char* bare) {
  if (!bare || !*bare || *bare == '\x1F' || std::strncmp(bare, "@031", 4) == 0) return bare ? bare : "";
  return std::string("\x1F") + bare;
}
std::string recordTolerance(IgsDimension& d) {
  const std::string bare = d.text.symmetricTolerance.c_str();
  d.text.symmetricTolerance.set(signedSymmetric(bare.c_str()).c_str());
  std::string group = taken(d.text.toleranceScript());
  d.text.symmetricTolerance.set(bare.c_str());
  return group;
}
std::string arrowsGroup(IgsDimension& d) { return taken(d.arrows.toScriptText()); }

// The DimensionText's own texts for the parts-form writers of the kit and DXF roads.
struct OwnTexts {
  std::string value, pre, post;
  ToleranceTexts tolerance;
  double height = 0;
};
OwnTexts ownTexts(const DimensionText& t) {
  OwnTexts o;
  o.value = t.valueText.c_str();
  o.pre = t.prefix.c_str();
  o.post = t.suffix.c_str();
  o.tolerance.fit = escaped(t.fitCode.c_str());
  o.tolerance.single = escaped(signedSymmetric(t.symmetricTolerance.c_str()));
  o.tolerance.lower = escaped(t.lowerDeviation.c_str());
  o.tolerance.upper = escaped(t.upperDeviation.c_str());
  o.height = t.valueHeight;
  return o;
}

// Kind of a rotated linear dimension from its rotation angle: horizontal (5), vertical (6), or one
// along a direction of its own (7, the angle written with it).
int linearKind(LinearDimensionData& k, const Vector3d& p0, const Vector3d& p1) {
  const double e = ALLG_SYST_EPSL;
  double a = k.angle;
  if (k.aligned) return 7;
  if (std::fabs(a - 1.5707963267948966) <= e || std::fabs(a - 4.71238898038469) <= e) return 6;
  if (std::fabs(a) <= e || std::fabs(a - kPi) <= e || std::fabs(a - 2 * kPi) <= e) return 5;
  double d = (p1 - p0).angleXY();
  if (std::fabs(std::fabs(d) - std::fabs(a)) <= e || std::fabs(std::fabs(d) - kPi - std::fabs(a)) <= e) {
    k.aligned = 1;
    return 7;
  }
  return 7;
}

const char* kindWord(int kind) { return kind == 7 ? "plc1plc2" : kind == 6 ? "pointpointvert" : "pointpointhor"; }

// Record-form linear statement (ses514).
int linearRecord(int entry, IgsDimension& d, int kind, const std::string& format, const Vector3d& line,
                 const Vector3d& textPosition, int first, int second, int side, double angle) {
  std::string a;
  if (kind == 6) a = ",90.0";
  else if (kind == 5) a = ",0.0";
  else a = angle > 0.001 ? ", " + degrees(angle) : std::string(", ");
  return statement("=ZVCreateLinearDimension(" + quoted(kindWord(kind)) + "," + format + ", " +
                   recordText(d, textPosition) + "," + recordTolerance(d) + ", {" + num(line.x) + "," + num(line.y) +
                   " }" + a + ", " + arrowsGroup(d) + ", " + E(first) + ", " + E(second) + "," + std::to_string(side) +
                   tail(entry, d));
}

// Parts-form linear statement (ses514).
int linearParts(int entry, IgsDimension& d, int kind, const std::string& format, const std::string& value,
                std::string pre, std::string post, const ToleranceTexts& tolerance, double height, double angle,
                double lineX, double lineY, double textX, double textY, int first, int second, int side) {
  std::string p = escaped(pre), q = escaped(post);
  if (q == "@029") {
    if (!p.empty()) p += "@029", q.clear();
    else std::swap(p, q);
  }
  std::string a;
  if (kind == 6) a = ",90.0";
  else if (kind == 5) a = ",0.0";
  else a = angle > 0.001 ? "," + degrees(angle) : std::string(", ");
  std::string text = "{" + quoted(escaped(value)) + "," + quoted(p) + "," + quoted(q) + ",{\"\"," + heightText(height) +
                     ",0.0,0,1},{" + num(textX) + "," + num(textY) + "}}";
  return statement("=ZVCreateLinearDimension(" + quoted(kindWord(kind)) + "," + format + "," + text + "," +
                   toleranceGroup(tolerance) + ",{" + num(lineX) + "," + num(lineY) + "}" + a + ",{0}" + ", " +
                   E(first) + ", " + E(second) + "," + std::to_string(side) + tail(entry, d));
}

// The auxiliary angle and the diameter statement (ses531).
int diameterStatement(int entry, IgsDimension& d, const std::string& format, const std::string& value,
                      const std::string& pre, const std::string& post, const ToleranceTexts& tolerance, double height,
                      double lineX, double lineY, double textX, double textY, int circle, double angle, IdList& ids) {
  int k = statement("=ZVCreateAngleAbsolute ( " + degrees(angle) + ", \"\" )", false);
  ses1100(k, ids);
  return statement("=ZVCreateDiameterDimension ( " + format + "," + textGroup(value, pre, post, height, textX, textY) +
                   "," + toleranceGroup(tolerance) + ",{" + num(lineX) + "," + num(lineY) + "}" + ",E" +
                   std::to_string(k) + "," + arrowsGroup(d) + ",E" + std::to_string(circle) + tail(entry, d));
}

// ---- Measured points of the IGES road ---------------------------------------------------------------

struct Working {
  double direction = 0;
};

// ses511: the far ends of the witness lines as measured points.
void measuredPoints(int entry, const IgsDimension& d, int kind, const DimensionParts& parts, Working& w,
                    int* firstVar, int* secondVar) {
  w.direction = 0;
  Vector3d A = parts.leader1->arrowPoint;
  Vector3d B = kind == 4 ? parts.leader1->arrowPoint : parts.leader2->arrowPoint;
  if (kind != 4) B = parts.leader2->arrowPoint;
  auto farthest = [](const IgsCopiousData* wl, const Vector3d& from, double* maxLen, double* minLen) {
    Vector3d best;
    *maxLen = 0;
    *minLen = 1 / ALLG_SYST_EPSL;
    if (!wl) return best;
    for (int i = 0; i < wl->count; ++i) {
      Vector3d v = wl->points[i] - from;
      double l = v.length();
      if (l > *maxLen) *maxLen = l, best = v;
      if (l < *minLen) *minLen = l;
    }
    return best;
  };
  double maxA = 0, minA = 0, maxB = 0, minB = 0;
  Vector3d VA = farthest(parts.witness1, A, &maxA, &minA);
  Vector3d VB = farthest(parts.witness2, B, &maxB, &minB);
  Vector3d Q = A + VA, R = B + VB;
  const IgsAttributes* at = &d.attributes;
  if (kind == 7 && std::fabs(maxA - maxB) >= ALLG_SYST_EPSL) {
    w.direction = (B - A).angleXY();
    int q = ses1001(entry, at, nullptr, Q), r = ses1001(entry, at, nullptr, R);
    *secondVar = q, *firstVar = r;
  } else if (kind == 4 && minB < minA) {
    int q = ses1001(entry, at, nullptr, Q), r = ses1001(entry, at, nullptr, R);
    *secondVar = q, *firstVar = r;
  } else {
    w.direction = (B - A).angleXY();
    int q = ses1001(entry, at, nullptr, Q), r = ses1001(entry, at, nullptr, R);
    *firstVar = q, *secondVar = r;
  }
}

// ses515: where the centres of associated arcs lie against the measured ends.
int sideCode(double r1, double r2, const Vector3d& c1, const Vector3d& c2, const DimensionParts& parts) {
  if (r1 == 0 && r2 == 0) return 0;
  const double e = ALLG_SYST_EPSL;
  const IgsLeader* l1 = parts.leader1;
  const IgsLeader* l2 = parts.leader2;
  auto last = [](const IgsLeader* l) { return l->segmentCount > 0 ? l->segmentPoints[l->segmentCount - 1] : l->arrowPoint; };
  Vector3d A, B;
  if (l1) A = l1->arrowPoint;
  if (l2) B = l2->arrowPoint;
  if (l1 && (!l2 || point_distance(l1->arrowPoint, l2->arrowPoint) < e)) B = last(l1);
  if (!l1 && l2) A = last(l2);
  Vector3d u = B - A;
  if (u.length() < e) return 0;
  u = u.unit();
  auto classOf = [&](const Vector3d& C) {
    double sA = (A - C).dot(u), sB = (B - C).dot(u);
    if (std::fabs(sA) < e || std::fabs(sB) < e) return 1;
    return sA * sB > 0 ? 0 : 2;
  };
  if (r1 == 0) return classOf(c2);
  if (r2 == 0) return classOf(c1);
  int c = classOf(c1);
  int second = classOf(c2);
  if (second == 1) return c + 10;
  if (second == 2) return 20;
  return c;
}

// The dimension line of two leaders (from the first to the second arrowhead, with fallbacks).
void leaderLine(const IgsLeader& l1, const IgsLeader& l2, Vector3d& p1, Vector3d& p2) {
  const double e = ALLG_SYST_EPSL;
  p1 = l1.arrowPoint;
  p2 = l2.arrowPoint;
  if (point_distance(p1, p2) >= e) return;
  if (l1.segmentCount > 0) p2 = l1.segmentPoints[0];
  if (point_distance(p1, p2) >= e) return;
  if (l1.segmentCount > 1) {
    p2 = l1.segmentPoints[1];
    return;
  }
  if (l2.segmentCount > 0) p2 = l2.segmentPoints[0];
  if (point_distance(p1, p2) < e && l2.segmentCount > 1) p2 = l2.segmentPoints[1];
}

}  // namespace

// ---- Ordinate --------------------------------------------------------------------------------------------

// An ordinate dimension has no statement of its own: it arrives as its block's parts. One without
// parts (a file that gives no block, or an empty one) is drawn from its points: the leader from the
// feature to the leader's end and the ordinate's text there, in a group of the dimension.
int ses570(int entry, IgsDimension& d, const TransformMatrix* m, IdList& ids) {
  if (!(kitRoad() || dxfRoad()) || d.partCount > 0) return -1;
  const auto* k = d.kindData.as<OrdinateDimensionData>();
  if (!k) return -1;
  const Vector3d& origin = k->firstPoint;
  const Vector3d& feature = k->secondPoint;
  const Vector3d& end = k->thirdPoint;
  // A leader running up or down measures along x, one running sideways along y.
  const bool alongX = std::fabs(end.y - feature.y) >= std::fabs(end.x - feature.x);
  char measured[64];
  std::snprintf(measured, sizeof measured, "%.2f", std::fabs(alongX ? feature.x - origin.x : feature.y - origin.y));
  std::string value = measured;
  while (value.find('.') != std::string::npos && (value.back() == '0' || value.back() == '.')) value.pop_back();
  std::string text = d.ownText.empty() ? value : d.ownText.c_str();
  if (size_t at = text.find("<>"); at != std::string::npos) text.replace(at, 2, value);
  const DxfDimStyleEntry& style = styleOf(d);
  const double height = style.dimtxt > ALLG_SYST_EPSL ? style.dimtxt : 2.5;
  IdList members(2);
  if (!members.ids) {
    mfa100("ses570", 370, 2);
    return -1;
  }
  IgsLine leader;
  leader.attributes.copyFrom(&d.attributes);
  leader.line.start = feature;
  leader.line.end = end;
  if (point_distance(feature, end) > ALLG_SYST_EPSL) ses240(entry, leader, m, members);
  IgsGeneralNote note;
  note.attributes.copyFrom(&d.attributes);
  if (note.addText(text.c_str(), nullptr, end, height, 0, 1.5707963267948966, 1.0, 0) != 0) {
    mfa100("ses570", 370, 2);
    return -1;
  }
  ses440(entry, note, m, members);
  if (members.count == 0) return -1;
  IgsGroup group;
  cee841(entry, &group, "MASS");
  group.attributes.copyFrom(&d.attributes);
  return ses500(entry, group, m, members.ids, members.count, ids) == 0 ? 0 : -1;
}

// ---- Linear ----------------------------------------------------------------------------------------------

int ses510(int entry, IgsDimension& d, const TransformMatrix* m, IdList& ids) {
  if (kitRoad() || dxfRoad()) {
    auto* k = d.kindData.as<LinearDimensionData>();
    if (!k) return -1;
    DimensionParts parts;
    if (kitRoad()) {
      std::string own = d.ownText.c_str();
      size_t length = own.size();
      if (length >= 2 && own.compare(length - 2, 2, "<>") == 0) length -= 2;
      int flag = 1;
      ses506_kit(d, m, parts, true);
      if (parts.note && !own.empty()) flag = own.find("<>") < length ? 1 : 0;
      parts.release();
      kitPreparation(d, m, parts, flag, length, true);
    } else {
      dxfPreparation(d);
    }
    Vector3d p0 = transformed(k->firstPoint, m), p1 = transformed(k->secondPoint, m), p2 = transformed(k->linePoint, m);
    if (kitRoad() && ses190_pair(&p0, &p1) != 0) return -99;
    Vector3d textPosition;
    int first = ses1001(entry, &d.attributes, nullptr, p0);
    int second = ses1001(entry, &d.attributes, &p0, p1);
    int kind = linearKind(*k, p0, p1);
    if (kind == 0) return -1;
    // The rotation as the drawing sees it: turned by the placement and taken into [0, 2 pi).
    double angle = k->angle;
    if (kind == 7 && !k->aligned) {
      const Vector3d o = transformed(Vector3d(0, 0, 0), m), u = transformed(Vector3d(std::cos(angle), std::sin(angle), 0), m);
      angle = (u - o).angleXY();
    }
    std::string format = kitRoad() ? ses562_text(d) : ses562_style(styleOf(d), d);
    ses504_text(d.text);
    p2 = p2 * uf();
    textPosition = textPosition * uf();
    return linearRecord(entry, d, kind, format, p2, textPosition, first, second, 0, angle);
  }
  // IGES road.
  DimensionParts parts;
  ses506(d, m, parts);
  if (!parts.leader1 || !parts.leader2 || !parts.note) return -1;
  DimensionTextParts t;
  if (ses501(*parts.note, parts.noteIndex, m, t) != 0) return -1;
  Vector3d P1, P2;
  leaderLine(*parts.leader1, *parts.leader2, P1, P2);
  double b = std::atan2(P2.y - P1.y, P2.x - P1.x);
  int kind = 0;
  double dd = t.angle - b;
  dd = dd - std::floor((dd + kPi / 2) / kPi) * kPi;
  if (std::fabs(dd) > 1.0471975511965976) {
    Vector3d T(t.startPoint.x, t.startPoint.y, 0), M = (P1 + P2) * 0.5;
    if (point_distance(M, T) > std::min(point_distance(P1, T), point_distance(P2, T))) kind = 4;
  }
  int first = 0, second = 0;
  double r1 = 0, r2 = 0;
  Vector3d c1, c2;
  if (kind == 0 && d.geometryCount == 2 && d.geometry) {
    kind = 8;
    int vars[2] = {0, 0};
    bool lines = false;
    int types[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const IgsSubEntity& g = d.geometry[i];
      int type = entityType(g);
      types[i] = type;
      if (!usable(g) || (type != 100 && type != 110 && type != 116)) {
        kind = 7;
        break;
      }
      vars[i] = usable(g);
      if (type == 110) lines = true;
      if (type == 100)
        if (auto* arc = g.parameters.as<IgsCircularArc>()) {
          Vector3d c = transformed(arc->arc.centre, m), s = transformed(arc->arc.start, m);
          (i == 0 ? c1 : c2) = c;
          (i == 0 ? r1 : r2) = point_distance(c, s);
        }
    }
    if (kind == 8) {
      first = vars[0], second = vars[1];
      if (!lines) {
        kind = 7;
        if (!(types[0] == 116 && types[1] == 116)) first = second = 0;
      }
    }
  }
  if (kind == 0 || kind == 7) {
    const double e = ALLG_SYST_EPSL;
    if (std::fabs(parts.leader1->arrowPoint.x - parts.leader2->arrowPoint.x) <= e) kind = 6;
    else if (std::fabs(parts.leader1->arrowPoint.y - parts.leader2->arrowPoint.y) <= e) kind = 5;
    else kind = 7;
  }
  if (kind == 4) {
    Vector3d T(t.startPoint.x, t.startPoint.y, 0);
    if (point_distance(parts.leader1->arrowPoint, T) > point_distance(parts.leader2->arrowPoint, T)) {
      std::swap(parts.leader1, parts.leader2);
      std::swap(parts.leader1Index, parts.leader2Index);
      std::swap(parts.witness1, parts.witness2);
    }
    if (d.geometryCount == 2 && d.geometry) {
      int* targets[2] = {&second, &first};
      for (int i = 0; i < 2; ++i) {
        const IgsSubEntity& g = d.geometry[i];
        int type = entityType(g);
        if (type == 116 && usable(g)) {
          *targets[i] = usable(g);
        } else if (type == 110 || type == 100) {
          Vector3d p;
          if (auto* l = g.parameters.as<IgsLine>()) p = l->line.start;
          else if (auto* a = g.parameters.as<IgsCircularArc>()) p = a->arc.centre;
          *targets[i] = ses1001(entry, &d.attributes, nullptr, p);
        } else {
          return -1;
        }
      }
    }
  }
  Working w;
  if (first == 0 || second == 0) {
    measuredPoints(entry, d, kind, parts, w, &first, &second);
  } else if (kind == 7) {
    int f = 0, s = 0;
    measuredPoints(entry, d, kind, parts, w, &f, &s);
    if (f < 1) return -1;
  }
  if (first < 1) return -1;
  char mode = kind == 4 ? 'c' : 'a';
  std::string format = ses502(t.digits, t.showZeros, t.symbol, parts.leader1, parts.leader2, parts.leader1Index,
                              parts.leader2Index, mode);
  DimensionPlacement place;
  if (ses503(parts.leader1, parts.leader2, nullptr, 0, t.startPoint, t.height, t.angle, t.width, mode, place) != 0)
    return -1;
  ToleranceTexts tol;
  ses504(t.middleText.empty() || t.toleranceMode != 2 ? std::string() : t.middleText, t.upperDeviation,
         t.lowerDeviation, t.toleranceMode == 2 ? std::string() : t.middleText, tol);
  double lx = place.anchorX * uf(), ly = place.anchorY * uf(), tx = place.along * uf(), ty = place.across * uf();
  if (kind == 4) {
    Vector3d a = parts.leader1->arrowPoint;
    Vector3d dir(a.x + 6 * std::cos(b), a.y + 6 * std::sin(b), 0);
    int dv = ses1001(entry, &d.attributes, nullptr, dir);
    int angleVar = statement(" = angle_absolute ( " + degrees(b) + " )", false);
    ses1100(angleVar, ids);
    std::string line = " = measure_chain ( " + format + ", \" " + escaped(t.preText) + "\", E0, \"" +
                       escaped(t.postText) + "\", " + (t.height > ALLG_SYST_EPSL ? num(t.height * uf()) : "") +
                       ", E0, E" + std::to_string(second) + ", E" + std::to_string(dv) + ", E" +
                       std::to_string(angleVar) + ", E" + std::to_string(first) + " )";
    return statement(line);
  }
  if (kind == 8) {
    int side = sideCode(r1, r2, c1, c2, parts);
    return linearParts(entry, d, 8, format, t.value, t.preText, t.postText, tol, t.height, 0, lx, ly, tx, ty, first,
                       second, side);
  }
  if (d.geometryCount == 1 && d.geometry && entityType(d.geometry[0]) == 100 && usable(d.geometry[0]))
    return diameterStatement(entry, d, format, t.value, t.preText, t.postText, tol, t.height, lx, ly, tx, ty,
                             usable(d.geometry[0]), t.angle, ids);
  return linearParts(entry, d, kind, format, t.value, t.preText, t.postText, tol, t.height, w.direction, lx, ly, tx, ty,
                     first, second, 0);
}

// ---- Radius -------------------------------------------------------------------------------------------------

int ses520(int entry, IgsDimension& d, const TransformMatrix* m, IdList& ids) {
  if (kitRoad() || dxfRoad()) {
    if (d.geometryCount <= 0 || !d.geometry) return -1;
    auto* k = d.kindData.as<RadiusDimensionData>();
    if (!k) return -1;
    DimensionParts parts;
    if (kitRoad()) kitPreparation(d, m, parts, 1, d.ownText.length(), false);
    else dxfPreparation(d);
    const IgsSubEntity& g = d.geometry[0];
    int arc = entityTable.valid(g.index) && entityTable[g.index].outputCount > 0 && entityTable[g.index].outputIds
                  ? entityTable[g.index].outputIds[0]
                  : 0;
    if (!arc) return -1;
    Vector3d C = transformed(k->centre, m), S = transformed(k->arcPoint, m);
    if (kitRoad() && ses190_pair(&S, &C) != 0) return -99;
    double R = point_distance(S, C);
    Vector3d u = (S - C).unit();
    Vector3d D;
    std::string word;
    if (kitRoad()) {
      word = k->shortForm ? "\"is_shortradiusmeasure\"" : "\"is_longradiusmeasure\"";
      if (k->placement == 0) D = C + u * (R / 2);
      else if (k->placement <= 1) D = C + u * k->leaderLength;
      else D = transformed(k->thirdPoint, m);
    } else {
      word = "\"is_longradiusmeasure\"";
      D = k->leaderLength - R > ALLG_SYST_EPSL ? C + u * k->leaderLength : C + u * (R / 2);
    }
    Vector3d textPosition;
    std::string format = kitRoad() ? ses562_text(d) : ses562_style(styleOf(d), d);
    ses504_text(d.text);
    D = D * uf();
    std::string pre = d.text.prefix.c_str();
    if (!pre.empty() && pre.back() == 'R') {
      pre.pop_back();
      d.text.prefix.set(pre.c_str());
    }
    return statement(" = ZVCreateRadiusDimension (" + format + ", " + recordText(d, textPosition) + "," +
                     recordTolerance(d) + ", {" + num(D.x) + "," + num(D.y) + " }" + ", " + word + ", " +
                     arrowsGroup(d) + ", E" + std::to_string(arc) + tail(entry, d));
  }
  DimensionParts parts;
  ses506(d, m, parts);
  if (!parts.leader1 || !parts.note) return -1;
  int arc = 0;
  if (d.geometryCount > 0 && d.geometry && entityType(d.geometry[0]) == 100) arc = usable(d.geometry[0]);
  auto* k = d.kindData.as<RadiusDimensionData>();
  Vector3d C = k ? transformed(k->centre, m) : Vector3d();
  DimensionTextParts t;
  if (ses501(*parts.note, parts.noteIndex, m, t) != 0) return -1;
  std::string format = ses502(t.digits, t.showZeros, t.symbol, parts.leader1, parts.leader2, parts.leader1Index,
                              parts.leader2Index, 'r');
  double R = point_distance(parts.leader1->arrowPoint, C);
  DimensionPlacement place;
  ses503(parts.leader1, nullptr, &C, R, t.startPoint, t.height, t.angle, t.width, 'r', place);
  ToleranceTexts tol;
  ses504(t.toleranceMode == 2 ? t.middleText : std::string(), t.upperDeviation, t.lowerDeviation,
         t.toleranceMode == 2 ? std::string() : t.middleText, tol);
  if (!arc) return -1;
  std::string pre = t.preText;
  if (pre == "R" && t.digits != 127) pre.clear();
  return statement(" = ZVCreateRadiusDimension (" + format + "," +
                   textGroup(t.value, pre, t.postText, t.height, place.along * uf(), place.across * uf()) + "," +
                   toleranceGroup(tol) + ",{" + num(place.anchorX * uf()) + "," + num(place.anchorY * uf()) + "}" +
                   "," + (place.radiusWord.empty() ? std::string("\"is_shortradiusmeasure\"") : place.radiusWord) +
                   "," + arrowsGroup(d) + ",E" + std::to_string(arc) + tail(entry, d));
}

// ---- Diameter ----------------------------------------------------------------------------------------------

int ses530(int entry, IgsDimension& d, const TransformMatrix* m, IdList& ids) {
  if (kitRoad() || dxfRoad()) {
    auto* k = d.kindData.as<DiameterDimensionData>();
    if (!k) return -1;
    DimensionParts parts;
    if (kitRoad()) kitPreparation(d, m, parts, 1, d.ownText.length(), true);
    else dxfPreparation(d);
    Vector3d p0 = transformed(k->firstEnd, m), p1 = transformed(k->secondEnd, m);
    Vector3d D = kitRoad() ? transformed(k->linePoint, m) : p0;
    int first = 0, second = 0;
    if (dxfRoad()) {
      first = ses1001(entry, &d.attributes, nullptr, p0);
      second = ses1001(entry, &d.attributes, &p0, p1);
    }
    Vector3d textPosition;
    ses504_text(d.text);
    Vector3d Ds = D * uf();
    bool arc = d.geometryCount == 1 && d.geometry && entityType(d.geometry[0]) == 100 && usable(d.geometry[0]);
    if (arc) {
      OwnTexts o = ownTexts(d.text);
      return diameterStatement(entry, d, ses562_text(d), o.value, o.pre, o.post, o.tolerance, o.height, Ds.x, Ds.y,
                               textPosition.x, textPosition.y, usable(d.geometry[0]), k->angle, ids);
    }
    if (kitRoad()) {
      if (ses190_pair(&p0, &p1) != 0) return -99;
      first = ses1001(entry, &d.attributes, nullptr, p0);
      second = ses1001(entry, &d.attributes, &p0, p1);
    }
    d.text.setSymbol("diam");
    return linearRecord(entry, d, 7, ses562_text(d), Ds, textPosition, first, second, 0, kitRoad() ? k->angle : 0);
  }
  DimensionParts parts;
  ses506(d, m, parts);
  if (!parts.leader1 || !parts.leader2 || !parts.note) return -1;
  char mode = 'd';
  int arc = 0;
  if (d.geometryCount > 0 && d.geometry && entityType(d.geometry[0]) == 100) arc = usable(d.geometry[0]);
  if (d.geometryCount == 0) mode = 'a';
  DimensionTextParts t;
  if (ses501(*parts.note, parts.noteIndex, m, t) != 0) return -1;
  std::string format = ses502(t.digits, t.showZeros, t.symbol, parts.leader1, parts.leader2, parts.leader1Index,
                              parts.leader2Index, mode);
  DimensionPlacement place;
  if (ses503(parts.leader1, parts.leader2, nullptr, 0, t.startPoint, t.height, t.angle, t.width, mode, place) != 0)
    return -1;
  ToleranceTexts tol;
  ses504(t.toleranceMode == 2 ? t.middleText : std::string(), t.upperDeviation, t.lowerDeviation,
         t.toleranceMode == 2 ? std::string() : t.middleText, tol);
  double lx = place.anchorX * uf(), ly = place.anchorY * uf(), tx = place.along * uf(), ty = place.across * uf();
  if (arc)
    return diameterStatement(entry, d, format, t.value, t.preText, t.postText, tol, t.height, lx, ly, tx, ty, arc,
                             t.angle, ids);
  int first = ses1001(entry, &d.attributes, nullptr, parts.leader1->arrowPoint);
  int second = ses1001(entry, &d.attributes, &parts.leader1->arrowPoint, parts.leader2->arrowPoint);
  return linearParts(entry, d, 7, format, t.value, t.preText, t.postText, tol, t.height, 0, lx, ly, tx, ty, first,
                     second, 0);
}

// ---- Angular ----------------------------------------------------------------------------------------------

namespace {

std::string angularHead(const char* form, const std::string& format, const std::string& value, const std::string& pre,
                        const std::string& post, const ToleranceTexts& tol, double height, double arcX, double arcY,
                        double textX, double textY, const std::string& word, const std::string& arrows) {
  return "=ZVCreateAngularDimension(" + quoted(form) + "," + format + "," +
         textGroup(value, pre, post, height, textX, textY) + "," + toleranceGroup(tol) + ",{" + num(arcX) + "," +
         num(arcY) + "}" + "," + word + "," + arrows;
}

// ses546: the arc's length or its sector angle.
int arcChoice(const IgsCircularArc& arc, const std::string& value, IgsGeneralNote& note, const TransformMatrix* m) {
  int K = TXTP_INDX;
  if (note.textCount >= K && K >= 1 && note.texts[K - 1].length == 26) {
    ses_convert_note_text(note.texts[K - 1]);
    std::string s = note.texts[K - 1].text.c_str();
    if (s.size() >= 16) {
      if (s.compare(14, 2, "BO") == 0) return 9;
      if (s.compare(14, 2, "  ") == 0) return 10;
    }
  }
  if (note.textCount == 8) {
    ses_convert_note_text(note.texts[7]);
    if (static_cast<unsigned char>(note.texts[7].text.c_str()[0]) == 30) return 10;
  }
  double v = std::strtod(value.c_str(), nullptr);
  Vector3d C = transformed(arc.arc.centre, m), S = transformed(arc.arc.start, m), E = transformed(arc.arc.end, m);
  Vector3d a = S - C, b = E - C;
  double alpha = std::atan2(a.x * b.y - a.y * b.x, a.dot(b));
  double r = a.length();
  return std::fabs(v - alpha * 180 / kPi) <= std::fabs(v - r * alpha) ? 10 : 9;
}

}  // namespace

int ses540(int entry, IgsDimension& d, const TransformMatrix* m, IdList& ids) {
  if (kitRoad() || dxfRoad()) {
    auto* k = d.kindData.as<AngularDimensionData>();
    if (!k) return -1;
    DimensionParts parts;
    if (kitRoad()) kitPreparation(d, m, parts, 1, d.ownText.length(), true);
    else dxfPreparation(d);
    Vector3d V = transformed(k->vertex, m), D1 = transformed(k->firstPoint, m), D2 = transformed(k->secondPoint, m),
             A = transformed(k->arcPoint, m);
    std::string word = "\"is_shortmeasure\"";
    if (kitRoad()) {
      if (ses190_pair(&A, &V) != 0) return -99;
      const double e = ALLG_SYST_EPSL;
      bool hasValue = d.text.valueText.isSet() && *d.text.valueText.c_str();
      double valueAngle = 0;
      if (hasValue) {
        std::string v(d.text.valueText.c_str(), std::min<size_t>(19, std::strlen(d.text.valueText.c_str())));
        for (char& c : v)
          if (c == ',') c = '.';
        valueAngle = std::strtod(v.c_str(), nullptr) * kPi / 180;
      }
      Vector3d e1 = D1 - V, e2 = D2 - V;
      double a12 = e1.angleTo(e2), a21 = e2.angleTo(e1);
      bool mismatch = !hasValue;
      if (hasValue && std::fabs(valueAngle - a12) > e) {
        if (std::fabs(valueAngle - a21) <= e) {
          std::swap(D1, D2);
          a12 = a21;
        } else {
          mismatch = true;
        }
      }
      double b = a12;
      if (mismatch && parts.leader1 && parts.leader2) {
        Vector3d u1 = parts.leader1->arrowPoint - V, u2 = parts.leader2->arrowPoint - V;
        double b12 = u1.angleTo(u2), b21 = u2.angleTo(u1);
        b = std::fabs(a12 - b21) <= e ? b21 : b12;
      }
      if (std::fabs(a12 - b) > e && parts.leader1 && parts.leader2) {
        D1 = transformed(parts.leader1->arrowPoint, m);
        D2 = transformed(parts.leader2->arrowPoint, m);
        word = "\"is_longmeasure\"";
      }
    }
    int vv = ses1001(entry, &d.attributes, nullptr, V);
    int f = ses1001(entry, &d.attributes, &V, D1);
    int s = ses1001(entry, &d.attributes, &V, D2);
    std::string format = ses562_text(d);
    ses504_text(d.text);
    Vector3d As = A * uf();
    OwnTexts o = ownTexts(d.text);
    return statement(angularHead("angle3points", format, o.value, o.pre, o.post, o.tolerance, o.height, As.x, As.y, 0,
                                 0, word, arrowsGroup(d)) +
                     ",{" + E(vv) + "," + E(f) + "," + E(s) + "},0" + tail(entry, d));
  }
  DimensionParts parts;
  ses506(d, m, parts);
  if (!parts.leader1 || !parts.leader2 || !parts.note) return -1;
  auto* k = d.kindData.as<AngularDimensionData>();
  Vector3d V = k ? transformed(k->vertex, m) : Vector3d();
  double radius = k ? k->radius : 0;
  int kind = 1, firstVar = 0, secondVar = 0, arcVar = 0;
  int line1 = 0, line2 = 0;
  Vector3d L1a, L1b, L2a, L2b;
  const IgsCircularArc* arcRecord = nullptr;
  if (d.geometryCount == 2 && d.geometry) {
    const IgsSubEntity &g1 = d.geometry[0], &g2 = d.geometry[1];
    auto* a = g1.parameters.as<IgsLine>();
    auto* b = g2.parameters.as<IgsLine>();
    if (entityType(g1) == 110 && entityType(g2) == 110 && usable(g1) && usable(g2) && a && b) {
      kind = 2;
      line1 = usable(g1), line2 = usable(g2);
      L1a = a->line.start, L1b = a->line.end, L2a = b->line.start, L2b = b->line.end;
      auto cross = [&](const Vector3d& P) {
        Vector3d p = L1a - P, q = L1b - P;
        return std::fabs(p.x * q.y - p.y * q.x);
      };
      if (cross(parts.leader1->arrowPoint) > cross(parts.leader2->arrowPoint)) {
        std::swap(L1a, L2a);
        std::swap(L1b, L2b);
        std::swap(line1, line2);
      }
      L1a = transformed(L1a, m), L1b = transformed(L1b, m), L2a = transformed(L2a, m), L2b = transformed(L2b, m);
    } else if (entityType(g1) == 116 && entityType(g2) == 116) {
      firstVar = usable(g1);
      secondVar = usable(g2);
    }
  } else if (d.geometryCount == 1 && d.geometry && entityType(d.geometry[0]) == 100 && usable(d.geometry[0])) {
    kind = 3;
    arcVar = usable(d.geometry[0]);
    arcRecord = d.geometry[0].parameters.as<IgsCircularArc>();
  }
  bool longMeasure = false;
  for (IgsCopiousData** w : {&parts.witness1, &parts.witness2}) {
    if (!*w) continue;
    for (int i = 0; i < (*w)->count; ++i)
      if (std::fabs((*w)->points[i].x - V.x) <= ALLG_SYST_EPSL && std::fabs((*w)->points[i].y - V.y) <= ALLG_SYST_EPSL) {
        delete *w;
        *w = nullptr;
        longMeasure = true;
        break;
      }
  }
  int vertexVar = 0;
  if (kind == 1) {
    vertexVar = ses1001(entry, &d.attributes, nullptr, V);
    if (!firstVar || !secondVar) {
      Working w;
      measuredPoints(entry, d, 1, parts, w, &firstVar, &secondVar);
      if (vertexVar == firstVar) firstVar = ses1001(entry, &d.attributes, &V, parts.leader1->arrowPoint);
      if (vertexVar == secondVar) secondVar = ses1001(entry, &d.attributes, &V, parts.leader2->arrowPoint);
    }
    if (vertexVar == firstVar || vertexVar == secondVar) return -1;
  }
  DimensionTextParts t;
  if (ses501(*parts.note, parts.noteIndex, m, t) != 0) return -1;
  DimensionPlacement place;
  if (ses503(parts.leader1, parts.leader2, &V, radius, t.startPoint, t.height, t.angle, t.width, 'w', place) != 0)
    return -1;
  if (kind == 1 || kind == 2) {
    DimensionPlacement again;
    if (ses503(parts.leader2, parts.leader1, &V, radius, t.startPoint, t.height, t.angle, t.width, 'w', again) == 0) {
      place.anchorX = again.anchorX, place.anchorY = again.anchorY;
      if (std::hypot(place.along, place.across) > std::hypot(again.along, again.across)) {
        if (kind == 1) std::swap(firstVar, secondVar);
        else std::swap(line1, line2), std::swap(L1a, L2a), std::swap(L1b, L2b);
        std::swap(parts.leader1, parts.leader2);
        std::swap(parts.leader1Index, parts.leader2Index);
      }
    }
  }
  struct Removal {
    std::string* text;
    const char* line;
  } removals[] = {
      {&t.upperDeviation, "-> Gradzeichen im oberen Abmass wird nicht benoetigt, loeschen"},
      {&t.lowerDeviation, "-> Gradzeichen im unteren Abmass wird nicht benoetigt, loeschen"},
      {&t.middleText, "-> Gradzeichen im Abmasstext wird nicht benoetigt, loeschen"},
      {&t.postText, "-> Gradzeichen im Nachtext wird nicht benoetigt, loeschen"},
      {&t.preText, "-> Gradzeichen im Vortext wird nicht benoetigt, loeschen"},
  };
  for (Removal& r : removals)
    if (!r.text->empty() && static_cast<unsigned char>((*r.text)[0]) == 30) {
      r.text->erase(0, 1);
      if (protocol()) printf("%s\n", r.line);
    }
  std::string format = ses502(t.digits, t.showZeros, t.symbol, parts.leader1, parts.leader2, parts.leader1Index,
                              parts.leader2Index, 'w');
  ToleranceTexts tol;
  ses504(t.toleranceMode == 2 ? t.middleText : std::string(), t.upperDeviation, t.lowerDeviation,
         t.toleranceMode == 2 ? std::string() : t.middleText, tol);
  double ax = place.anchorX * uf(), ay = place.anchorY * uf();
  std::string word = longMeasure ? "\"is_longmeasure\"" : "\"is_shortmeasure\"";
  std::string arrows = arrowsGroup(d);
  if (kind == 3) {
    int code = arcRecord ? arcChoice(*arcRecord, t.value, *parts.note, m) : 10;
    std::string text = ", {" + quoted(escaped(t.value)) + ", " + quoted(escaped(t.preText)) + ", " +
                       quoted(escaped(t.postText)) + ",{\"\"," + heightText(t.height) + ",0,1},{0,0}}";
    return statement("=ZVCreateAngularDimension(" + quoted(code == 9 ? "arclength" : "anglesector") + "," + format +
                     text + "," + toleranceGroup(tol) + ",{" + num(ax) + "," + num(ay) + "}" + "," + word + "," +
                     arrows + ",{" + E(arcVar) + "},0" + tail(entry, d));
  }
  std::string head =
      angularHead(kind == 2 ? "angle2lines" : "angle3points", format, t.value, t.preText, t.postText, tol, t.height,
                  ax, ay, 0, 0, word, arrows);
  if (kind == 2) {
    double s1 = (parts.leader1->arrowPoint - V).dot(L1b - L1a), s2 = (parts.leader2->arrowPoint - V).dot(L2b - L2a);
    std::string side = std::string("{ ") + (s1 >= 0 ? "true" : "false") + " " + (s2 >= 0 ? "true" : "false") + " }";
    return statement(head + ",{" + E(line1) + "," + E(line2) + "}," + side + tail(entry, d));
  }
  return statement(head + ",{" + E(vertexVar) + "," + E(firstVar) + "," + E(secondVar) + "},0" + tail(entry, d));
}
