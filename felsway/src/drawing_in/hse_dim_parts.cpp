// felsway/src/drawing_in/hse_dim_parts.cpp - hse511-hse525: the part readers of a dimension record and the leader and witness-line writers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <new>
#include "driver/stt_sections.h"

#include "driver/config.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_dim_impl.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"

namespace {

double distanceXY(const Vector3d& a, const Vector3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The record's next part read as one leaf through `read`, its attributes fresh.
template <class T>
int readPart(T& e, int (*read)(int, int, T&)) {
  e.attributes.reset();
  int position = 0;
  std::string keyword;
  int r = hse_next_part(keyword, &position);
  return r == 0 ? read(0, position, e) : r;
}

// n frame parts, each moved into the frame (`map`) and written with frame graphics on; the last
// part's answer.
template <class T, class Map>
int frameParts(int n, int (*read)(int, int, T&), Map map, int type, int (*write)(int, T&)) {
  int result = 0;
  for (int k = 0; k < n; ++k) {
    T e;
    result = readPart(e, read);
    if (result != 0) continue;
    map(e);
    e.attributes.status.entityUse = 1;
    if (settings.graphicsFlag) {
      hse_scratch(type, 0, "MSL");
      write(0, e);
    }
  }
  return result;
}

// A leader's arrow and segments from count points (the first the arrow's); false when out of memory.
bool leaderPoints(IgsLeader& leader, double height, double width, const Vector3d* points, int count) {
  leader.segmentCount = count > 1 ? count - 1 : 0;
  leader.arrowHeight = height;
  leader.arrowWidth = width;
  leader.arrowPoint = count > 0 ? points[0] : Vector3d();
  if (leader.segmentCount > 0) {
    leader.segmentPoints.reset(new (std::nothrow) Vector3d[static_cast<size_t>(leader.segmentCount)]);
    if (!leader.segmentPoints) {
      leader.segmentCount = 0;
      mfa100("hse522", 370, 2);
      return false;
    }
    for (int i = 1; i < count; ++i) leader.segmentPoints[i - 1] = points[i];
  }
  return true;
}

}  // namespace

int hse511(Vector3d& start, Vector3d& end, IgsAttributes* attributes) {
  trc_enter("hse511");
  IgsLine line;
  int r = readPart(line, hse240);
  if (r == 0) {
    start = hse_map(line.line.start);
    end = hse_map(line.line.end);
    start.z = end.z = 0;
    if (attributes) attributes->copyFrom(&line.attributes);
  }
  trc_exit();
  return r;
}

int hse512(IgsCopiousData& data) {
  trc_enter("hse512");
  int r = readPart(data, hse710);
  if (r == 0)
    for (int i = 0; i < data.count; ++i) data.points[i] = hse_map(data.points[i]);
  trc_exit();
  return r;
}

int hse513(Vector3d& centre, Vector3d& start, Vector3d& end, IgsAttributes* attributes) {
  trc_enter("hse513");
  IgsCircularArc arc;
  int r = readPart(arc, hse280);
  if (r == 0) {
    Vector3d c = hse_map(arc.arc.centre), s = hse_map(arc.arc.start), e = hse_map(arc.arc.end);
    centre.x = c.x, centre.y = c.y;
    start.x = s.x, start.y = s.y;
    end.x = e.x, end.y = e.y;
    if (attributes) attributes->copyFrom(&arc.attributes);
  }
  trc_exit();
  return r;
}

int hse514(Vector3d& centre, double& radius, IgsAttributes* attributes) {
  trc_enter("hse514");
  IgsCircularArc arc;
  int r = readPart(arc, hse280);
  if (r == 0) {
    centre = hse_map(arc.arc.centre);
    // The radius as stored: it does not follow the frame's scale.
    radius = distanceXY(arc.arc.start, arc.arc.centre);
    if (attributes) attributes->copyFrom(&arc.attributes);
  }
  trc_exit();
  return r;
}

int hse515(IgsCopiousData& data, double& height, double& width, Vector3d& reference, int& form) {
  trc_enter("hse515");
  std::string keyword;
  int r = hse_next_part(keyword);
  if (r != 0) return trc_exit(), r;
  if (keyword == "d_polyline" || keyword == "d_nonfill_triangle" || keyword == "d_triangle") {
    r = hse512(data);
    if (r != 0) return trc_exit(), r;
    int n = data.count;
    const Vector3d& tip = data.points[n - 1];
    if (n >= 3) {
      const Vector3d &b1 = data.points[n - 2], &b2 = data.points[n - 3];
      reference = Vector3d((b1.x + b2.x) / 2, (b1.y + b2.y) / 2, 0);
      width = distanceXY(b1, b2);
    } else {
      // No base: the arrowhead runs from the first point to the tip (one point: the tip alone).
      reference = Vector3d(data.points[0].x, data.points[0].y, 0);
      width = 0;
    }
    height = distanceXY(reference, tip);
    form = 2;
  } else if (keyword == "d_circle") {
    Vector3d centre;
    double radius = 0;
    r = hse514(centre, radius, nullptr);
    if (r != 0) return trc_exit(), r;
    height = width = radius;
    data.points.reset(new (std::nothrow) Vector3d[1]);
    if (!data.points) return mfa100("hse515", 370, 2), trc_exit(), -1;
    data.points[0] = centre;
    data.count = data.capacity = 1;
    reference = centre;
    form = 5;
  } else {
    if (settings.testLevel >= 5) printf("hse515 : Unbekannter Pfeiltyp '%s'\n", keyword.c_str());
    Vector3d s, e;
    r = hse511(s, e, nullptr);
    if (r != 0) return trc_exit(), r;
    double l = distanceXY(s, e);
    height = width = l * std::sqrt(0.125);
    data.points.reset(new (std::nothrow) Vector3d[1]);
    if (!data.points) return mfa100("hse515", 370, 2), trc_exit(), -1;
    data.points[0] = Vector3d((s.x + e.x) / 2, (s.y + e.y) / 2, 0);
    data.count = data.capacity = 1;
    reference = data.points[0];
    form = 9;
  }
  trc_exit();
  return 0;
}

int hse516(const Vector3d* measured, Vector3d& start, Vector3d& end, IgsAttributes* attributes, int& pointCount) {
  trc_enter("hse516");
  std::string keyword;
  int position = 0;
  int r = hse_next_part(keyword, &position);
  if (r != 0) return trc_exit(), r;
  if (keyword != "d_line") return trc_exit(), 0;
  Vector3d s, e;
  IgsAttributes a;
  r = hse511(s, e, &a);
  if (r != 0) return trc_exit(), r;
  double d1 = 0, d3 = 0;
  if (measured) {
    d1 = (s.x - measured->x) * (s.x - measured->x) + (s.y - measured->y) * (s.y - measured->y);
    d3 = (e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y);
  }
  if (d3 < ALLG_SYST_EPSL || d1 < ALLG_SYST_EPSL) {
    pointCount = pointCount == 0 ? 2 : pointCount + 1;
    start = s;
    end = e;
    if (attributes) attributes->copyFrom(&a);
    return trc_exit(), 0;
  }
  // Back before the line's value line: the next look-ahead sees it again.
  hse_seek_offset(textReader.length - position - 1);
  trc_exit();
  return -99;
}

int hse517(const Vector3d& outerEnd, const Vector3d& arrowReference, const Vector3d& textPoint, int outer, int form,
           Vector3d* points, int& count) {
  int n = 1;
  if (outer == 1) {
    points[n++] = outerEnd;
  } else if (form == 2) {
    const Vector3d& f = points[0];
    double dot = (textPoint.x - f.x) * (arrowReference.x - f.x) + (textPoint.y - f.y) * (arrowReference.y - f.y);
    if (dot <= 0) points[n++] = arrowReference;
  }
  points[n++] = textPoint;
  count = n;
  return 0;
}

int hse522(double height, double width, int, const IgsCopiousData& data, IgsLeader& leader) {
  trc_enter("hse522");
  leader.segmentPoints.reset();
  leader.segmentCount = 0;
  if (data.count <= 0 || !data.points) return trc_exit(), -1;
  leader.zDepth = 0;
  if (!leaderPoints(leader, height, width, data.points.get(), data.count)) return trc_exit(), -1;
  leader.attributes.copyFrom(&data.attributes);
  leader.attributes.status.subordinate = 1;
  trc_exit();
  return 0;
}

int hse522(int count, double height, double width, const Vector3d* points, const IgsAttributes& attributes, int form,
           int& pointer) {
  trc_enter("hse522");
  IgsLeader leader;
  if (!leaderPoints(leader, height, width, points, count)) return trc_exit(), -1;
  leader.attributes.copyFrom(&attributes);
  leader.attributes.status.subordinate = 1;
  leader.attributes.auxValue1 = leader.attributes.auxValue2 = 0;
  hse_scratch(214, zti620(form), "MSPF");
  pointer = static_cast<int>(sectionRecord.d);
  dpe560(0, leader);
  trc_exit();
  return 0;
}

int hse523(int interpretation, int count, const Vector3d* points, const IgsAttributes& attributes,
           IgsCopiousData& out) {
  trc_enter("hse523");
  out.points.reset();
  out.count = out.capacity = 0;
  int m = 2 * count - 1;
  if (count <= 0) return trc_exit(), -1;
  out.points.reset(new (std::nothrow) Vector3d[static_cast<size_t>(m)]);
  if (!out.points) return mfa100("hse523", 370, 2), trc_exit(), -1;
  out.interpretation = interpretation;
  out.count = out.capacity = m;
  for (int i = 0; i < m; ++i) out.points[i] = points[i / 2];
  out.attributes.copyFrom(&attributes);
  out.attributes.status.subordinate = 1;
  out.attributes.auxValue1 = out.attributes.auxValue2 = 0;
  trc_exit();
  return 0;
}

int hse523(int interpretation, int count, const Vector3d* points, const IgsAttributes& attributes, int& pointer) {
  trc_enter("hse523");
  IgsCopiousData data;
  int r = hse523(interpretation, count, points, attributes, data);
  if (r != 0) return trc_exit(), r;
  hse_scratch(106, 40, "MSHL");
  pointer = static_cast<int>(sectionRecord.d);
  dpe710(0, data);
  trc_exit();
  return 0;
}

int hse520(const int* pointers, int n, IgsDimension& d) {
  trc_enter("hse520");
  d.parts.reset();
  d.partCount = 0;
  if (n <= 0) return trc_exit(), 0;
  d.parts.reset(new (std::nothrow) IgsSubEntity[static_cast<size_t>(n)]);
  if (!d.parts) return mfa100("hse520", 370, 2), trc_exit(), -1;
  for (int i = 0; i < n; ++i) d.parts[i].value = pointers[i];
  d.partCount = n;
  trc_exit();
  return 0;
}

int hse524(int n) {
  trc_enter("hse524");
  auto map = [](IgsLine& l) {
    l.line.start = hse_map(l.line.start);
    l.line.end = hse_map(l.line.end);
  };
  int result = frameParts<IgsLine>(n, hse240, map, 110, dpe240);
  trc_exit();
  return result;
}

int hse525(int n) {
  trc_enter("hse525");
  auto map = [](IgsCircularArc& a) {
    a.arc.centre = hse_map(a.arc.centre);
    a.arc.start = hse_map(a.arc.start);
    a.arc.end = hse_map(a.arc.end);
  };
  int result = frameParts<IgsCircularArc>(n, hse280, map, 100, dpe280);
  trc_exit();
  return result;
}
