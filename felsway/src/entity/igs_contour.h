// felsway/src/entity/igs_contour.h - Contour: the boundary segments of a hatch loop, their chain order and loop closing.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "entity/geo_values.h"
#include "entity/igs_owned.h"

struct LineSegment {
  LineGeometry line;
  Vector3d startPoint() const { return line.start; }
  Vector3d endPoint() const { return line.end; }
  void setStartPoint(const Vector3d& p) { line.start = p; }
  void setEndPoint(const Vector3d& p) { line.end = p; }
};

struct ArcSegment {
  ArcGeometry arc;
  double radius = 0;
  double startAngle = 0;  // radians
  double endAngle = 0;
  short counterClockwise = 1;
  /// End points from centre, radius and angles (x and y only); the flag 0 swaps the angles' roles.
  void computeEnds();
  Vector3d startPoint() const { return arc.start; }
  Vector3d endPoint() const { return arc.end; }
  void setStartPoint(const Vector3d& p) { arc.start = p; }
  void setEndPoint(const Vector3d& p) { arc.end = p; }
};

struct PointSegment {
  Vector3d point;
};

struct EllipseSegment {
  ConicGeometry conic;
  short counterClockwise = 1;
  double ratio = 0;       // minor to major axis
  double startAngle = 0;  // parameters on the ellipse
  double endAngle = 0;
  Vector3d majorAxis;
  /// The conic's start and end points at the two parameters; the flag 0 swaps their roles.
  void computeEnds();
};

struct ContourSegment {
  short kind = 0;  // 1 line, 2 circular arc, 3 point, 4 elliptical arc
  OwnedRecord geometry;

  void release() {
    geometry.reset();
    kind = 0;
  }
  /// kind and a new copy of the geometry (an ellipse without its approximation arrays).
  void copyFrom(const ContourSegment& other);
  Vector3d startPoint() const;
  Vector3d endPoint() const;
};

struct Contour {
  int capacity = 0;
  int count = 0;
  int pointsOnly = 1;  // 1 while only points were added
  std::unique_ptr<ContourSegment[]> segments;

  /// pointsOnly 1, count 0, n constructed segments (none for 0; capacity 0 without memory).
  void init(int n);
  void release() { init(0); }
  /// Doubles the array (10 entries for an empty contour); -1 without memory.
  int grow();
  int addPoint(const Vector3d& point);
  int addLine(const Vector3d& start, const Vector3d& end);
  int addArc(const Vector3d& centre, double radius, double startAngle, double endAngle, short counterClockwise);
  /// The major axis vector is normalised in the stored segment; its length is the semi-major axis.
  int addEllipseArc(const Vector3d& centre, const Vector3d& majorAxis, double ratio, double startParameter,
                    double endParameter, short counterClockwise);
  /// Chains the segments by their end points; 1 when closed or every segment was taken
  /// (the array is then rebuilt in chain order when it changed), else 0.
  int orderSegments();
  /// 0 when orderSegments closed the loop; otherwise the circular arcs' end points are pulled
  /// onto their neighbours and the number of circular arcs is returned.
  int closeLoop();

private:
  ContourSegment* slot();
  /// A new segment of class T and kind in the free slot, counted; null without memory.
  template <class T>
  T* appendSegment(short kind);
};
