// felsway/src/output/vds_records.cpp - vds: IGES parameter records, one token per parameter through the line packer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/vds_records.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "entity/igs_params.h"
#include "messages/trc_trace.h"
#include "output/gte_writer.h"

namespace {

void end() { vds777(nullptr, 0, nullptr, 0); }

// Pointer of part n (from 1) of a dimension, 0 when its list has none.
int part(const IgsDimension& d, int n) { return d.parts && n >= 1 && n <= d.partCount ? d.parts[n - 1].value : 0; }

void point(const Vector3d& p) {
  iges_real(p.x);
  iges_real(p.y);
}

}  // namespace

void vds200(const IgsPoint& p) {
  trc_enter("vds200");
  iges_int(116);
  iges_real(p.point.x);
  iges_real(p.point.y);
  iges_real(p.point.z);
  end();
  trc_exit();
}

void vds220(const IgsGeneralLabel&, const IgsSubEntity* m, int n) {
  trc_enter("vds220");
  iges_int(210);
  iges_int(n > 0 && m ? m[0].value : 0);
  // A note without leaders still names its leader count.
  iges_int(n >= 2 ? n - 1 : 0);
  for (int i = 1; i < n; ++i) iges_int(m[i].value);
  end();
  trc_exit();
}

void vds240(IgsLine& l) {
  trc_enter("vds240");
  l.line.start.z = l.line.end.z = 0.0;
  iges_int(110);
  for (const Vector3d* p : {&l.line.start, &l.line.end}) {
    iges_real(p->x);
    iges_real(p->y);
    iges_real(p->z);
  }
  end();
  trc_exit();
}

void vds280(const IgsCircularArc& a) {
  trc_enter("vds280");
  iges_int(100);
  iges_real(a.arc.depth);
  point(a.arc.centre);
  point(a.arc.start);
  point(a.arc.end);
  end();
  trc_exit();
}

void vds314(const IgsColorDefinition& c) {
  trc_enter("vds314");
  iges_int(314);
  char b[64];
  for (double v : {c.red, c.green, c.blue}) {
    snprintf(b, sizeof b, "%E,", v);
    iges_token(b);
  }
  if (c.name && *c.name) iges_string(c.name);
  else iges_token("7HNO_NAME,");
  end();
  trc_exit();
}

void vds320(const IgsConicArc& c) {
  trc_enter("vds320");
  iges_int(104);
  for (int i = 0; i < 7; ++i) iges_real(c.coefficients[i]);
  point(c.start);
  point(c.end);
  end();
  trc_exit();
}

void vds330(const IgsParametricSpline& s) {
  trc_enter("vds330");
  iges_int(112);
  iges_int(s.splineType);
  iges_int(s.continuity);
  iges_int(s.dimensions);
  iges_int(s.segmentCount);
  for (int i = 0; i <= s.segmentCount; ++i) iges_real(s.breakpoints ? s.breakpoints[i] : i);
  for (int i = 0; i < s.segmentCount; ++i) {
    for (int k = 0; k < 4; ++k) iges_real(s.xCoefficients[4 * i + k]);
    for (int k = 0; k < 4; ++k) iges_real(s.yCoefficients[4 * i + k]);
    for (int k = 0; k < 4; ++k) iges_real(0.0);
  }
  for (double t : s.terminal) iges_real(t);
  end();
  trc_exit();
}

namespace {

// Boehm's rule: the knot u inserted once into the B-spline of degree p (unit weights); u lies in
// the domain.
void insertKnot(int p, double u, std::vector<double>& knots, std::vector<Vector3d>& points) {
  const int n = static_cast<int>(points.size()) - 1;
  // The span [knots[k], knots[k + 1]] that holds u; at the domain's end the last one.
  int k = p;
  while (k < n && knots[static_cast<size_t>(k + 1)] <= u && knots[static_cast<size_t>(k + 1)] < knots[static_cast<size_t>(n + 1)]) ++k;
  std::vector<Vector3d> q(points.size() + 1);
  for (int i = 0; i <= n + 1; ++i) {
    const size_t I = static_cast<size_t>(i);
    if (i <= k - p) {
      q[I] = points[I];
    } else if (i > k) {
      q[I] = points[I - 1];
    } else {
      const double a = (u - knots[I]) / (knots[I + static_cast<size_t>(p)] - knots[I]);
      q[I] = Vector3d(a * points[I].x + (1 - a) * points[I - 1].x, a * points[I].y + (1 - a) * points[I - 1].y, 0);
    }
  }
  knots.insert(knots.begin() + k + 1, u);
  points.swap(q);
}

// A closed (periodic, uniform) B-spline as a clamped one over the same domain: both ends' knots
// raised to the degree, the knots and control points outside dropped. Readers of IGES take
// clamped knots more widely than periodic ones; the curve is the same.
void clampClosed(int p, std::vector<double>& knots, std::vector<Vector3d>& points) {
  const int n = static_cast<int>(points.size()) - 1;
  if (p < 2 || n < p) return;
  const double a = knots[static_cast<size_t>(p)], b = knots[static_cast<size_t>(n + 1)];
  for (int i = 1; i < p; ++i) insertKnot(p, a, knots, points);
  for (int i = 1; i < p; ++i) insertKnot(p, b, knots, points);
  const long drop = p - 1;
  knots.erase(knots.begin(), knots.begin() + drop);
  knots.erase(knots.end() - drop, knots.end());
  knots.front() = a;
  knots.back() = b;
  points.erase(points.begin(), points.begin() + drop);
  points.erase(points.end() - drop, points.end());
}

}  // namespace

void vds332(const IgsParametricSpline& s) {
  trc_enter("vds332");
  // The rational B-spline curve of the control points: planar, polynomial (unit weights), closed
  // as the drawing's closed spline is, its knots clamped.
  const bool closed = s.value4 != 0;
  std::vector<double> knots = s.knots;
  std::vector<Vector3d> points = s.controlPoints;
  if (closed) clampClosed(s.degree, knots, points);
  const int k = static_cast<int>(points.size()) - 1;
  iges_int(126);
  iges_int(k);
  iges_int(s.degree);
  iges_int(1);
  iges_int(closed ? 1 : 0);
  iges_int(1);
  iges_int(0);
  for (double t : knots) iges_real(t);
  for (int i = 0; i <= k; ++i) iges_real(1.0);
  for (const Vector3d& p : points) {
    iges_real(p.x);
    iges_real(p.y);
    iges_real(0.0);
  }
  iges_real(knots[static_cast<size_t>(s.degree)]);
  iges_real(knots[static_cast<size_t>(k + 1)]);
  iges_real(0.0);
  iges_real(0.0);
  iges_real(1.0);
  end();
  trc_exit();
}

void vds360(const IgsTransformMatrix& t) {
  trc_enter("vds360");
  const TransformMatrix& m = t.matrix;
  iges_int(124);
  for (double v : {m.R11, m.R12, m.R13, m.T1, m.R21, m.R22, m.R23, m.T2, m.R31, m.R32, m.R33, m.T3}) iges_real(v);
  end();
  trc_exit();
}

namespace {

// The dimension font's degree, plus-minus and diameter signs ("|", "~", "}") as the characters
// themselves (Latin-1 B0, B1, D8): the note's font 1 has no other code for them. Other fonts
// draw these characters as they are.
std::string iges_text_signs(const NoteText& t) {
  std::string text = t.text.isSet() ? t.text.c_str() : "";
  if (t.formatted || !t.style.fontName.isSet() || std::strcmp(t.style.fontName.c_str(), "mass") != 0) return text;
  for (char& c : text) {
    if (c == '|') c = static_cast<char>(0xB0);
    else if (c == '~') c = static_cast<char>(0xB1);
    else if (c == '}') c = static_cast<char>(0xD8);
  }
  return text;
}

}  // namespace

void vds440(const IgsGeneralNote& n) {
  trc_enter("vds440");
  iges_int(212);
  iges_int(n.textCount);
  for (int i = 0; i < n.textCount; ++i) {
    const NoteText& t = n.texts[i];
    iges_int(t.length);
    iges_real(t.boxWidth);
    iges_real(t.boxHeight);
    iges_int(t.fontCode);
    iges_real(t.slant);
    iges_real(t.rotation);
    iges_int(t.flags);
    iges_int(t.value1);
    iges_real(t.start.x);
    iges_real(t.start.y);
    iges_real(t.start.z);
    iges_string(iges_text_signs(t).c_str());
  }
  end();
  trc_exit();
}

void vds520(const IgsLeader& l) {
  trc_enter("vds520");
  iges_int(214);
  iges_int(l.segmentCount);
  iges_real(l.arrowHeight);
  iges_real(l.arrowWidth);
  iges_real(l.zDepth);
  point(l.arrowPoint);
  for (int i = 0; i < l.segmentCount && l.segmentPoints; ++i) point(l.segmentPoints[i]);
  end();
  trc_exit();
}

void vds580(const IgsProperty& p) {
  trc_enter("vds580");
  iges_int(406);
  iges_int(p.valueCount);
  std::string t = p.data.c_str();
  if (!t.empty() && t.back() == '\r') t.pop_back();
  iges_string(t.c_str());
  end();
  trc_exit();
}

void vds583(const std::string& levelName) {
  trc_enter("vds583");
  iges_int(406);
  iges_int(2);
  iges_int(0);
  iges_string(levelName.c_str());
  end();
  trc_exit();
}

std::string vds_name_text(const std::string& name) {
  std::string n = name;
  while (!n.empty() && (n.back() == '\r' || n.back() == '\n' || n.back() == ' ' || n.back() == '\t')) n.pop_back();
  for (char& c : n)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  return n;
}

std::string vds_level_name(const std::string& name, int number) {
  std::string n = vds_name_text(name);
  return n.empty() ? "layer" + std::to_string(number) : n;
}

void vds610(int type, const IgsSubEntity* m, int n, int property) {
  trc_enter("vds610");
  iges_int(type);
  iges_int(n);
  for (int i = 0; i < n; ++i) iges_int(m[i].value);
  vds777(nullptr, 0, property ? &property : nullptr, property ? 1 : 0);
  trc_exit();
}

void vds600(const IgsGroup&, const IgsSubEntity* m, int n, int nameProperty) { vds610(402, m, n, nameProperty); }

void vds680(const IgsGroup& g, int definition) {
  trc_enter("vds680");
  iges_int(408);
  iges_int(definition);
  iges_real(g.origin.x);
  iges_real(g.origin.y);
  iges_real(g.origin.z);
  iges_real(g.scale);
  end();
  trc_exit();
}

void vds690(const IgsGroup& g, const IgsSubEntity* m, int n) {
  trc_enter("vds690");
  iges_int(308);
  iges_int(0);
  const std::string name = vds_name_text(g.name ? g.name : "");
  iges_string(name.empty() ? "NO_NAME" : name.c_str());
  iges_int(n);
  for (int i = 0; i < n; ++i) iges_int(m[i].value);
  end();
  trc_exit();
}

void vds710(const IgsCopiousData& d) {
  trc_enter("vds710");
  iges_int(106);
  iges_int(1);
  iges_int(d.count);
  iges_real(0.0);
  for (int i = 0; i < d.count && d.points; ++i) point(d.points[i]);
  end();
  trc_exit();
}

void vds410(const IgsSectionedArea& a, const IgsSubEntity* m, int n) {
  trc_enter("vds410");
  iges_int(230);
  iges_int(n > 0 && m ? m[0].value : 0);
  iges_int(a.patternCode);
  iges_real(a.passPoint.x);
  iges_real(a.passPoint.y);
  iges_real(0.0);
  iges_real(a.distance);
  iges_real(a.angle);
  iges_int(n > 1 ? n - 1 : 0);
  for (int i = 1; i < n; ++i) iges_int(m[i].value);
  end();
  trc_exit();
}

void vds700(const IgsCompositeCurve&, const IgsSubEntity* m, int n) {
  trc_enter("vds700");
  iges_int(102);
  iges_int(n);
  for (int i = 0; i < n; ++i) iges_int(m[i].value);
  end();
  trc_exit();
}

void vds505(const IgsDimension& d) {
  trc_enter("vds505");
  int n = d.geometryCount;
  iges_int(402);
  iges_int(1);
  iges_int(n > 0 ? n - 1 : 0);
  for (int i = 0; i < n && d.geometry; ++i) iges_int(d.geometry[i].value);
  end();
  trc_exit();
}

void vds510(const IgsDimension& d) {
  trc_enter("vds510");
  iges_int(216);
  for (int k = 1; k <= 5; ++k) iges_int(part(d, k));
  end();
  trc_exit();
}

void vds512(const IgsDimension& d) {
  trc_enter("vds512");
  const RadiusDimensionData* r = d.kindData.as<RadiusDimensionData>();
  iges_int(222);
  iges_int(part(d, 1));
  iges_int(part(d, 2));
  point(r ? r->centre : Vector3d());
  end();
  trc_exit();
}

void vds514(const IgsDimension& d) {
  trc_enter("vds514");
  const AngularDimensionData* a = d.kindData.as<AngularDimensionData>();
  iges_int(202);
  iges_int(part(d, 1));
  iges_int(part(d, 4));
  iges_int(part(d, 5));
  point(a ? a->vertex : Vector3d());
  iges_real(a ? a->radius : 0.0);
  iges_int(part(d, 2));
  iges_int(part(d, 3));
  end();
  trc_exit();
}

void vds518(const IgsDimension& d) {
  trc_enter("vds518");
  const DiameterDimensionData* m = d.kindData.as<DiameterDimensionData>();
  iges_int(206);
  for (int k = 1; k <= 3; ++k) iges_int(part(d, k));
  point(m ? m->linePoint : Vector3d());
  end();
  trc_exit();
}
