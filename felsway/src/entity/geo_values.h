// felsway/src/entity/geo_values.h - Point3d, Vector3d, TransformMatrix, InstanceTransform and the shape records.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// All tolerances derive from the system tolerance ALLG_SYST_EPSL (eps). After rotations,
// transformations and matrix products, values up to eps/100 are set to 0; two points are
// equal when no coordinate differs by 100*eps or more; a direction within 10*eps of an
// axis is on it; two directions are parallel when their cosine is within eps/10 of +-1.
#pragma once

#include <memory>

#include "entity/igs_owned.h"

struct TransformMatrix;

struct Point3d {
  double x = 0;
  double y = 0;
  double z = 0;
  void clear() { x = y = z = 0; }
};

struct Vector3d : Point3d {
  Vector3d() = default;
  Vector3d(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
  }
  Vector3d(const Point3d& p) : Point3d(p) {}

  void assign(const Point3d& v) { x = v.x, y = v.y, z = v.z; }
  void copyConstruct(const Point3d& v) { assign(v); }
  double length() const;
  /// Divides by the length when it exceeds eps/100, else becomes the zero vector; the length.
  double normalize();
  /// A normalised copy; the length goes to length when given.
  Vector3d unit(double* length = nullptr) const;
  /// Direction in the XY plane, 0 to 2*pi (pi taken as 3.14159265).
  double angleXY() const;
  /// Counter-clockwise angle in the XY plane from this direction to v, 0 to 2*pi (never 2*pi).
  double angleTo(const Vector3d& v) const;
  double distanceXY(const Point3d& q) const;
  void setCross(const Vector3d& a, const Vector3d& b);
  double dot(const Point3d& v) const { return x * v.x + y * v.y + z * v.z; }
  void scale(double f) { x *= f, y *= f, z *= f; }
  void setScaled(double f, const Point3d& v) { x = v.x * f, y = v.y * f, z = v.z * f; }
  Vector3d operator*(double f) const { return {x * f, y * f, z * f}; }
  Vector3d operator+(const Point3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  Vector3d operator-(const Point3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  Vector3d& operator+=(const Point3d& v) {
    x += v.x, y += v.y, z += v.z;
    return *this;
  }
  Vector3d& operator-=(const Point3d& v) {
    x -= v.x, y -= v.y, z -= v.z;
    return *this;
  }
  /// Rotates about Z by a; x and y of magnitude at most eps/100 become 0.
  void rotateZ(double a);
  /// Applies M in place; a null or identity-flagged M leaves the point unchanged.
  void transform(const TransformMatrix* m);
  void setTransformed(const Point3d& p, const TransformMatrix* m);
  /// 1 parallel, -1 anti-parallel, 0 otherwise (also when either is shorter than eps/10).
  int parallelTo(const Vector3d& v) const;
  /// Each coordinate differs by less than 100*eps.
  bool isSame(const Point3d& p) const;
  bool insideBox(const Point3d& a, const Point3d& b) const;
  bool onSegment(const Point3d& a, const Point3d& b) const;
  /// The point on the line (base, direction) at this point's distance from base, on its side.
  Vector3d foldOntoLine(const Point3d& base, const Vector3d& direction) const;
  /// Distance from this point to its fold; 0 exactly when it lies on the line.
  double foldDistance(const Point3d& base, const Vector3d& direction) const;
  /// This point becomes the midpoint of its folds onto both lines; their distance.
  double refineIntersection(const Point3d& a, const Vector3d& da, const Point3d& b, const Vector3d& db);
};

double point_distance(const Point3d& p, const Point3d& q);
/// Intersection in the XY plane of a + t*da and b + u*db: 2 same base point, 1 found,
/// 0 parallel (result 9999999.9 in all three) or a near-zero determinant (result unchanged).
int line_intersection(Vector3d& result, const Vector3d& a, const Vector3d& da, const Vector3d& b,
                      const Vector3d& db);
/// Direction of (dx, dy) in degrees, in (-90, 270].
double direction_degrees(double dx, double dy);

struct TransformMatrix {
  short identity = 0;  // 1: the values are ignored
  double R11 = 0, R12 = 0, R13 = 0;
  double R21 = 0, R22 = 0, R23 = 0;
  double R31 = 0, R32 = 0, R33 = 0;
  double T1 = 0, T2 = 0, T3 = 0;

  void clear() { *this = TransformMatrix(); }
  /// Copies src; a null src gives the identity (flag 1, values 0).
  void copyFrom(const TransformMatrix* src);
  /// this = this o b (b applied first).
  void compose(const TransformMatrix* b);
  /// this = a o b (either may be this itself).
  void composeCopy(const TransformMatrix* a, const TransformMatrix* b);
};

/// Placement of one instance (IGES subfigure instance, DXF/DWG insert).
struct InstanceTransform {
  int mirror = 0;  // mirror bits: the low one flips the y axis, the next one the x axis
  double sx = 0, sy = 0, sz = 0;
  double angle = 0;  // about Z, radians
  Vector3d basePoint;  // carried for readers and writers; not part of the matrix
  Vector3d translation;

  void reset();
  /// Fills m; 1 when the placement is neutral (m flagged identity), else 0. Negative
  /// scale factors flip the stored mirror state.
  int toMatrix(TransformMatrix& m);
};

struct LineGeometry {
  Vector3d start;
  Vector3d end;
  void clear() { start.clear(), end.clear(); }
  void set(LineGeometry other) { *this = other; }
  double length() const { return point_distance(start, end); }
  double lengthXY() const { return start.distanceXY(end); }
};

/// Counter-clockwise arc from start to end about centre; depth is the IGES Z displacement.
struct ArcGeometry {
  Vector3d centre;
  Vector3d start;
  Vector3d end;
  double depth = 0;
  void clear() { *this = ArcGeometry(); }
  /// Centre, start and end; the depth stays.
  void copyPoints(const ArcGeometry& other);
  Vector3d pointAtHalfAngle(double a) const;
  Vector3d midPoint() const;
};

inline double segment_length(const LineGeometry& g) { return point_distance(g.start, g.end); }
/// The radius: centre to start.
inline double segment_length(const ArcGeometry& g) { return point_distance(g.centre, g.start); }

struct ConicGeometry {
  Vector3d start;
  Vector3d end;
  Vector3d centre;
  double semiAxisA = 0;  // along the ellipse's own x axis
  double semiAxisB = 0;
  double rotation = 0;   // radians, the ellipse's x axis measured from the drawing's
  int vertexCount = 0;
  std::unique_ptr<Vector3d[]> vertices;
  std::unique_ptr<double[]> bulges;

  void clear();
  void release() { clear(); }
  /// The three points, both semi-axes and the rotation; the approximation is not copied.
  void copyFrom(const ConicGeometry& other);
  Vector3d pointAt(double t) const;
  /// Polyline with bulges in 5-degree steps (16 vertices for a closed ellipse); the count,
  /// 0 when memory runs out.
  int approximateByArcs();
};

/// A colour of a table or layer.
struct ColorValue {
  short number = 0;
  short red = 0;
  short green = 0;
  short blue = 0;
  OwnedText name;
  void clear() {
    number = red = green = blue = 0;
    name.reset();
  }
  void copyFrom(const ColorValue& other) {
    number = other.number, red = other.red, green = other.green, blue = other.blue;
    name.copyFrom(other.name);
  }
};
