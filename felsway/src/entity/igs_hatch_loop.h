// felsway/src/entity/igs_hatch_loop.h - HatchLoopCollector: the boundary edges of one hatch loop, counter-clockwise, their ends joined.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "entity/geo_values.h"

struct HatchLoopEdge {
  enum Kind { Line = 1, Arc = 2, Point = 3, EllipticalArc = 4 };
  int kind = Line;
  LineGeometry line;        // Line
  ArcGeometry arc;          // Arc: counter-clockwise from start to end
  double radius = 0;
  double startAngle = 0, endAngle = 0;
  ConicGeometry conic;      // EllipticalArc: start, end, centre, semi-axes, rotation
  Vector3d majorAxis;       // EllipticalArc: the major axis vector
  double ratio = 1;
  double startParameter = 0, endParameter = 0;

  HatchLoopEdge() = default;
  HatchLoopEdge(const HatchLoopEdge& o) { *this = o; }
  HatchLoopEdge& operator=(const HatchLoopEdge& o);
  /// The edge's first and last point.
  Vector3d first() const;
  Vector3d last() const;
};

class HatchLoopCollector {
public:
  void clear() { edges_.clear(); }
  int addLine(const Vector3d& start, const Vector3d& end);
  /// A circular arc by its angles; the ends follow from them (swapped when counterClockwise is 0).
  int addArc(const Vector3d& centre, double radius, double startAngle, double endAngle, int counterClockwise);
  /// An elliptical arc by its major axis, axis ratio and parameters (ends swapped when counterClockwise is 0).
  int addEllipticalArc(const Vector3d& centre, const Vector3d& majorAxis, double ratio, double startParameter,
                       double endParameter, int counterClockwise);
  /// Snaps each arc end lying within tolerance of the next edge's end onto that end and
  /// recomputes the arc's angles; lines and the edge count are left alone.
  void joinEdges(double tolerance);
  int count() const { return static_cast<int>(edges_.size()); }
  const HatchLoopEdge& edge(int i) const { return edges_[static_cast<size_t>(i)]; }

private:
  std::vector<HatchLoopEdge> edges_;
};
