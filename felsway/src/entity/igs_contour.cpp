// felsway/src/entity/igs_contour.cpp - contour segments, growth, chain ordering and the repair of open hatch loops.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_contour.h"

#include <cmath>
#include <new>
#include <vector>

#include "driver/config.h"

void ArcSegment::computeEnds() {
  double a = counterClockwise ? startAngle : endAngle;
  double b = counterClockwise ? endAngle : startAngle;
  arc.start.x = arc.centre.x + radius * std::cos(a);
  arc.start.y = arc.centre.y + radius * std::sin(a);
  arc.end.x = arc.centre.x + radius * std::cos(b);
  arc.end.y = arc.centre.y + radius * std::sin(b);
}

void EllipseSegment::computeEnds() {
  double a = counterClockwise ? startAngle : endAngle;
  double b = counterClockwise ? endAngle : startAngle;
  conic.start = conic.pointAt(a);
  conic.end = conic.pointAt(b);
}

void ContourSegment::copyFrom(const ContourSegment& other) {
  kind = other.kind;
  geometry.reset();
  if (const LineSegment* l = other.geometry.as<LineSegment>()) {
    if (LineSegment* n = geometry.create<LineSegment>()) n->line.set(l->line);
  } else if (const ArcSegment* a = other.geometry.as<ArcSegment>()) {
    geometry.adopt(new (std::nothrow) ArcSegment(*a));
  } else if (const PointSegment* p = other.geometry.as<PointSegment>()) {
    geometry.adopt(new (std::nothrow) PointSegment(*p));
  } else if (const EllipseSegment* e = other.geometry.as<EllipseSegment>()) {
    if (EllipseSegment* n = geometry.create<EllipseSegment>()) {
      n->conic.copyFrom(e->conic);
      n->counterClockwise = e->counterClockwise;
      n->ratio = e->ratio;
      n->startAngle = e->startAngle;
      n->endAngle = e->endAngle;
      n->majorAxis = e->majorAxis;
    }
  }
}

Vector3d ContourSegment::startPoint() const {
  if (const LineSegment* l = geometry.as<LineSegment>()) return l->line.start;
  if (const ArcSegment* a = geometry.as<ArcSegment>()) return a->arc.start;
  if (const PointSegment* p = geometry.as<PointSegment>()) return p->point;
  if (const EllipseSegment* e = geometry.as<EllipseSegment>()) return e->conic.start;
  return Vector3d();
}

Vector3d ContourSegment::endPoint() const {
  if (const LineSegment* l = geometry.as<LineSegment>()) return l->line.end;
  if (const ArcSegment* a = geometry.as<ArcSegment>()) return a->arc.end;
  if (const PointSegment* p = geometry.as<PointSegment>()) return p->point;
  if (const EllipseSegment* e = geometry.as<EllipseSegment>()) return e->conic.end;
  return Vector3d();
}

void Contour::init(int n) {
  segments.reset();
  pointsOnly = 1;
  count = 0;
  capacity = 0;
  if (n <= 0) return;
  segments.reset(new (std::nothrow) ContourSegment[n]);
  if (segments) capacity = n;
}

int Contour::grow() {
  if (capacity == 0) {
    init(10);
    return segments ? 0 : -1;
  }
  ContourSegment* fresh = move_into_new_array(segments.get(), capacity, 2 * capacity);
  if (!fresh) return -1;
  segments.release();  // deleted by move_into_new_array
  segments.reset(fresh);
  capacity *= 2;
  return 0;
}

ContourSegment* Contour::slot() {
  // One slot always stays free.
  if (count >= capacity - 1 && grow() != 0) return nullptr;
  return &segments[count];
}

template <class T>
T* Contour::appendSegment(short kind) {
  ContourSegment* s = slot();
  if (!s) return nullptr;
  T* geometry = s->geometry.create<T>();
  if (geometry) {
    s->kind = kind;
    ++count;
  }
  return geometry;
}

int Contour::addPoint(const Vector3d& point) {
  if (PointSegment* p = appendSegment<PointSegment>(3)) p->point = point;
  return count;
}

int Contour::addLine(const Vector3d& start, const Vector3d& end) {
  pointsOnly = 0;
  if (LineSegment* l = appendSegment<LineSegment>(1)) {
    l->line.start = start;
    l->line.end = end;
  }
  return count;
}

int Contour::addArc(const Vector3d& centre, double radius, double startAngle, double endAngle,
                    short counterClockwise) {
  pointsOnly = 0;
  if (ArcSegment* a = appendSegment<ArcSegment>(2)) {
    a->arc.centre = centre;
    a->radius = radius;
    a->startAngle = startAngle;
    a->endAngle = endAngle;
    a->counterClockwise = counterClockwise;
  }
  return count;
}

int Contour::addEllipseArc(const Vector3d& centre, const Vector3d& majorAxis, double ratio, double startParameter,
                           double endParameter, short counterClockwise) {
  pointsOnly = 0;
  if (EllipseSegment* e = appendSegment<EllipseSegment>(4)) {
    e->conic.centre = centre;
    e->majorAxis = majorAxis;
    e->conic.rotation = majorAxis.angleXY();
    e->conic.semiAxisA = e->majorAxis.normalize();
    e->conic.semiAxisB = ratio * e->conic.semiAxisA;
    e->ratio = ratio;
    e->startAngle = startParameter;
    e->endAngle = endParameter;
    e->counterClockwise = counterClockwise;
  }
  return count;
}

int Contour::orderSegments() {
  if (count <= 0 || !segments) return 1;
  const double eps = ALLG_SYST_EPSL;
  auto meet = [eps](const Vector3d& p, const Vector3d& q) { return point_distance(p, q) < eps; };
  Vector3d chainStart = segments[0].startPoint();
  Vector3d chainEnd = segments[0].endPoint();
  double gap = point_distance(chainStart, chainEnd);
  std::vector<char> taken(static_cast<std::size_t>(count), 0);
  std::vector<int> chain{0};
  taken[0] = 1;
  bool changed = false;
  for (int pass = 0; pass < count && gap > 100 * eps; ++pass) {
    bool any = false;
    for (int i = 0; i < count && gap > 100 * eps; ++i) {
      if (taken[static_cast<std::size_t>(i)]) continue;
      Vector3d s = segments[i].startPoint(), e = segments[i].endPoint();
      int rule = 0;
      if (meet(chainEnd, s)) {
        rule = 1;
        chainEnd = e;
      } else if (meet(chainEnd, e)) {
        rule = 2;
        chainEnd = s;
      } else if (meet(chainStart, s)) {
        rule = 3;
        chainStart = e;
      } else if (meet(chainStart, e)) {
        rule = 4;
        chainStart = s;
      }
      if (rule) {
        any = true;
        taken[static_cast<std::size_t>(i)] = 1;
        if (rule <= 2) {
          if (static_cast<int>(chain.size()) != i) changed = true;
          chain.push_back(i);
        } else {
          chain.insert(chain.begin(), i);
          changed = true;
        }
      }
      gap = point_distance(chainStart, chainEnd);
    }
    if (!any) break;  // a pass that joins nothing makes every later pass join nothing too
  }
  bool closed = gap < 100 * eps;
  bool all = static_cast<int>(chain.size()) == count;
  if (!closed && !all) return 0;
  if (!changed) return 1;
  std::unique_ptr<ContourSegment[]> fresh(new (std::nothrow) ContourSegment[count]);
  if (!fresh) return 1;
  int k = 0;
  for (int i : chain) fresh[k++].copyFrom(segments[i]);
  for (int i = 0; i < count; ++i)
    if (!taken[static_cast<std::size_t>(i)]) fresh[k++].copyFrom(segments[i]);
  segments = std::move(fresh);
  capacity = count;
  return 1;
}

int Contour::closeLoop() {
  if (orderSegments() == 1) return 0;
  const double eps = ALLG_SYST_EPSL;
  int arcs = 0;
  Vector3d previous = segments[count - 1].endPoint();
  for (int i = 0; i < count; ++i) {
    ContourSegment& seg = segments[i];
    Vector3d next = segments[(i + 1) % count].startPoint();
    if (LineSegment* l = seg.geometry.as<LineSegment>()) {
      previous = l->line.end;
    } else if (ArcSegment* a = seg.geometry.as<ArcSegment>()) {
      Vector3d s = a->arc.start, e = a->arc.end;
      double eP = point_distance(e, previous), sN = point_distance(s, next);
      double eN = point_distance(e, next), sP = point_distance(s, previous);
      bool applied = false;
      if (eP < eps) a->arc.start = next, applied = true;
      if (sN < eps) a->arc.end = previous, applied = true;
      if (eN < eps) a->arc.start = previous, applied = true;
      if (sP < eps) a->arc.end = next, applied = true;
      if (!applied) {
        ArcSegment work = *a;
        work.startAngle = (previous - a->arc.centre).angleXY();
        work.endAngle = (next - a->arc.centre).angleXY();
        work.computeEnds();
        a->arc.start = work.arc.start;
        a->arc.end = work.arc.end;
      }
      ++arcs;
      previous = a->arc.end;
    }
  }
  return arcs;
}
