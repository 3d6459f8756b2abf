// felsway/kit/kit_entities.h - the kit's entity classes: curves, texts, polylines, solids, inserts, dimensions, leaders, hatches, viewports.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Angles are radians, points in the entity's coordinates as files hold them (world
// coordinates for lines, points, splines and leaders, the plane of the normal for the others).
#pragma once

#include <string>
#include <vector>

#include "kit/kit_objects.h"

namespace kit {

const Vector3 kZAxis{0, 0, 1};

/// The X axis of the plane of a normal by the arbitrary axis rule of DXF files.
Vector3 ocs_x_axis(const Vector3& normal);
/// World coordinates of a point given in the plane of a normal (its z the elevation).
Point3 ocs_to_wcs(const Vector3& normal, const Point3& p);

class Point : public Entity {
  KIT_CLASS(Point)
public:
  Point3 position;
  double thickness = 0;
  Vector3 normal = kZAxis;
  bool setThickness(double t) override { thickness = t; return true; }
};

class Line : public Entity {
  KIT_CLASS(Line)
public:
  Point3 start, end;
  double thickness = 0;
  Vector3 normal = kZAxis;
  bool setThickness(double t) override { thickness = t; return true; }
};

class Circle : public Entity {
  KIT_CLASS(Circle)
public:
  Point3 center;
  double radius = 1;
  double thickness = 0;
  Vector3 normal = kZAxis;
  Status setRadius(double r);
  bool setThickness(double t) override { thickness = t; return true; }
  Point3 centerWcs() const { return ocs_to_wcs(normal, center); }
};

class Arc : public Entity {
  KIT_CLASS(Arc)
public:
  Point3 center;
  double radius = 1;
  double startAngle = 0, endAngle = kPi;
  double thickness = 0;
  Vector3 normal = kZAxis;
  Status setRadius(double r);
  bool setThickness(double t) override { thickness = t; return true; }
  Point3 centerWcs() const { return ocs_to_wcs(normal, center); }
  /// The ends in world coordinates (the arc runs counter-clockwise about its normal from start to end).
  Point3 startPoint() const;
  Point3 endPoint() const;
};

class Ellipse : public Entity {
  KIT_CLASS(Ellipse)
public:
  Point3 center;
  Vector3 majorAxis{1, 0, 0};
  Vector3 normal = kZAxis;
  double ratio = 1;
  double startParam = 0, endParam = 2 * kPi;
  /// Centre, normal, major axis, radius ratio and angles: refused for a ratio outside
  /// (0, 1], a zero major axis or one not at right angles to the normal.
  Status set(const Point3& c, const Vector3& n, const Vector3& major, double r, double start, double end);
  /// The point of a parameter (0 the major axis' end) in world coordinates.
  Point3 pointAtParam(double t) const;
};

class Spline : public Entity {
  KIT_CLASS(Spline)
public:
  int degree = 3;
  bool closed = false, periodic = false, rational = false;
  std::vector<double> knots;
  std::vector<Point3> controlPoints;
  std::vector<double> weights;
  std::vector<Point3> fitPoints;
  bool hasStartTangent = false, hasEndTangent = false;
  Vector3 startTangent, endTangent;
  double knotTolerance = 1e-10, controlTolerance = 1e-10, fitTolerance = 1e-10;
  Vector3 normal = kZAxis;
  /// The definition by control points: degree 1 to 25; refused for knots or weights that do
  /// not go with the control points.
  Status setNurbsData(int degree, bool rational, bool closed, bool periodic, std::vector<Point3> controls,
                      std::vector<double> knots, std::vector<double> weights, double tolerance);
  /// Sets fit point i (appends when i is the count); the spline is then defined by its fit points.
  Status setFitPointAt(int i, const Point3& p);
  bool hasFitData() const { return !fitPoints.empty(); }
};

class Text : public Entity {
  KIT_CLASS(Text)
public:
  enum HAlign { Left = 0, Center = 1, Right = 2, Aligned = 3, Middle = 4, Fit = 5 };
  enum VAlign { Baseline = 0, Bottom = 1, VMiddle = 2, Top = 3 };
  Point3 position;
  Point3 alignmentPoint;
  double height = 2.5;
  double rotation = 0;
  double widthFactor = 1;
  double oblique = 0;
  std::string text;
  Id style;
  int hAlign = Left, vAlign = Baseline;
  bool mirroredX = false, mirroredY = false;  // drawn backwards, upside down
  double thickness = 0;
  Vector3 normal = kZAxis;
  void setDatabaseDefaults(const Database& db) override;
  Status setHeight(double h);
  Status setWidthFactor(double f);
  Status setTextString(const std::string& t);
  bool setThickness(double t) override { thickness = t; return true; }
  Point3 positionWcs() const { return ocs_to_wcs(normal, position); }
  Point3 alignmentPointWcs() const { return ocs_to_wcs(normal, alignmentPoint); }
  /// The corners of the box around the text in world coordinates (lowest and highest x and
  /// y): characters as wide as 0.75 of the height times the width factor, no font read.
  void boundingPoints(Point3& low, Point3& high) const;
};

class AttributeDefinition : public Text {
  KIT_CLASS(AttributeDefinition)
public:
  std::string tag, prompt;
  int flags = 0;  // 1 invisible, 2 constant, 4 verify, 8 preset
};

class Attribute : public Text {
  KIT_CLASS(Attribute)
public:
  std::string tag;
  int flags = 0;
};

class MText : public Entity {
  KIT_CLASS(MText)
public:
  Point3 location;
  double height = 2.5;
  double width = 0;
  Vector3 direction{1, 0, 0};
  int attachment = 1;  // 1 top left ... 9 bottom right
  int drawingDirection = 1;
  double lineSpacingFactor = 1;
  std::string contents;  // with its inline formatting codes
  Id style;
  Vector3 normal = kZAxis;
  void setDatabaseDefaults(const Database& db) override;
};

class Polyline2d : public Entity {
  KIT_CLASS(Polyline2d)
public:
  enum Type { Simple = 0, FitCurve = 1, QuadSpline = 2, CubicSpline = 3 };
  int type = Simple;
  bool closed = false;
  double elevation = 0;
  double thickness = 0;
  double defaultStartWidth = 0, defaultEndWidth = 0;
  Vector3 normal = kZAxis;
  std::vector<Id> vertices;  // owned, in order
  Id sequenceEnd;
  bool setThickness(double t) override { thickness = t; return true; }
  /// A vertex position (in the polyline's plane, at its elevation) in world coordinates.
  Point3 toWcs(const Point3& vertexPosition) const {
    return ocs_to_wcs(normal, Point3(vertexPosition.x, vertexPosition.y, elevation));
  }
};

/// A 3D polyline or a mesh read from a file: kept for its vertices.
class Polyline3d : public Entity {
  KIT_CLASS(Polyline3d)
public:
  int flags = 0;  // the file's polyline flags (8 3D polyline, 16 mesh, 64 face mesh)
  std::vector<Id> vertices;
  Id sequenceEnd;
};

class Vertex2d : public Entity {
  KIT_CLASS(Vertex2d)
public:
  Point3 position;
  double bulge = 0;
  double startWidth = 0, endWidth = 0;
  int flags = 0;  // 1 curve-fit extra, 8 spline-fit extra, 16 spline frame
};

class SequenceEnd : public Entity {
  KIT_CLASS(SequenceEnd)
};

class LwPolyline : public Entity {
  KIT_CLASS(LwPolyline)
public:
  std::vector<Point2> points;
  std::vector<double> bulges;  // one per point, or empty
  bool closed = false;
  double elevation = 0, thickness = 0, constantWidth = 0;
  Vector3 normal = kZAxis;
  double bulgeAt(size_t i) const { return i < bulges.size() ? bulges[i] : 0.0; }
  bool setThickness(double t) override { thickness = t; return true; }
  Point3 pointWcs(size_t i) const { return ocs_to_wcs(normal, Point3(points[i].x, points[i].y, elevation)); }
};

/// SOLID: corners in the order files hold them (drawn 0, 1, 3, 2).
class Solid : public Entity {
  KIT_CLASS(Solid)
public:
  Point3 corners[4];
  double thickness = 0;
  Vector3 normal = kZAxis;
  Status setPointAt(int i, const Point3& p);
  bool setThickness(double t) override { thickness = t; return true; }
  Point3 cornerWcs(int i) const { return ocs_to_wcs(normal, corners[i & 3]); }
};

class BlockReference : public Entity {
  KIT_CLASS(BlockReference)
public:
  Id block;
  Point3 position;
  Vector3 scale{1, 1, 1};
  double rotation = 0;
  Vector3 normal = kZAxis;
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  std::vector<Id> attributes;  // owned
  Id sequenceEnd;
  /// Scale factors: refused when one of them is 0 or not finite.
  Status setScaleFactors(const Vector3& s);
  Point3 positionWcs() const { return ocs_to_wcs(normal, position); }
};

class Dimension : public Entity {
  KIT_CLASS(Dimension)
public:
  Id block;
  Id dimStyle;
  Point3 textPosition;
  bool useSetTextPosition = false;
  std::string userText;  // "" or "<>" the measurement
  double textRotation = 0;
  Vector3 normal = kZAxis;
  void setDatabaseDefaults(const Database& db) override;
  /// The dimension text; refused above 255 characters.
  Status setDimensionText(const std::string& t);
  /// The block of the dimension's graphics; the flag: the block belongs to this dimension only.
  void setDimBlockId(Id b, bool only) { block = b; blockOnly = only; }
  bool blockOnly = true;
  /// A point the file gives in the dimension's plane (text position, the angular arc point) in world coordinates.
  Point3 toWcs(const Point3& p) const { return ocs_to_wcs(normal, p); }
  /// The value the dimension measures, worked out from its points: a length in drawing units,
  /// an angle in radians (the sector that holds the arc point); 0 for a kind without one.
  double measurement() const;
};

class RotatedDimension : public Dimension {
  KIT_CLASS(RotatedDimension)
public:
  Point3 xLine1Point, xLine2Point, dimLinePoint;
  double rotation = 0;
  double oblique = 0;
};

class AlignedDimension : public Dimension {
  KIT_CLASS(AlignedDimension)
public:
  Point3 xLine1Point, xLine2Point, dimLinePoint;
  double oblique = 0;
};

class RadialDimension : public Dimension {
  KIT_CLASS(RadialDimension)
public:
  Point3 center, chordPoint;
  double leaderLength = 0;
};

class DiametricDimension : public Dimension {
  KIT_CLASS(DiametricDimension)
public:
  Point3 chordPoint, farChordPoint;
  double leaderLength = 0;
};

class ThreePointAngularDimension : public Dimension {
  KIT_CLASS(ThreePointAngularDimension)
public:
  Point3 center, xLine1Point, xLine2Point, arcPoint;
};

class TwoLineAngularDimension : public Dimension {
  KIT_CLASS(TwoLineAngularDimension)
public:
  Point3 xLine1Start, xLine1End, xLine2Start, xLine2End;
  Point3 arcPoint;  // in the dimension's plane
};

class OrdinateDimension : public Dimension {
  KIT_CLASS(OrdinateDimension)
public:
  Point3 origin, definingPoint, leaderEndPoint;
  bool useXAxis = false;
};

class Leader : public Entity {
  KIT_CLASS(Leader)
public:
  std::vector<Point3> vertices;
  Id dimStyle;
  bool hasArrowHead = true;
  bool splined = false;
  int annotationType = 3;  // 3 none
  Vector3 normal = kZAxis;
  Id annotation;
  void setDatabaseDefaults(const Database& db) override;
  Status appendVertex(const Point3& p);
};

/// One edge of a hatch loop, in the hatch's plane.
struct HatchEdge {
  enum Kind { LineEdge = 1, ArcEdge = 2, EllipseEdge = 3, SplineEdge = 4 };
  int kind = LineEdge;
  Point2 start, end;       // line
  Point2 center;           // arc, ellipse
  double radius = 0;       // arc
  Point2 majorAxis;        // ellipse, relative to the centre
  double ratio = 1;        // ellipse
  double startAngle = 0, endAngle = 0;  // arc angles, ellipse parameters
  bool ccw = true;
  int degree = 3;          // spline
  bool rational = false, periodic = false;
  std::vector<double> knots;
  std::vector<Point2> controlPoints;
  std::vector<double> weights;
  std::vector<Point2> fitPoints;

  static HatchEdge line(Point2 s, Point2 e);
  static HatchEdge arc(Point2 c, double r, double a1, double a2, bool ccw);
  static HatchEdge ellipse(Point2 c, Point2 major, double ratio, double t1, double t2, bool ccw);
  /// The edge's first and last point.
  Point2 startPoint() const;
  Point2 endPoint() const;
};

/// Whether a spline edge is a valid B-spline: knots that go with its control points and a span
/// of some length.
bool spline_edge_valid(const HatchEdge& edge);

/// Points along a spline edge: a valid B-spline (knots that go with its control points) at
/// samples + 1 parameters spread evenly over its span, else its fit points, else its control points.
std::vector<Point2> spline_edge_points(const HatchEdge& edge, int samples);

/// Boundary edges as loops: each edge joins the loop whose end it meets within the tolerance
/// (turned round when it meets it backwards); a chain that does not close is a loop too.
std::vector<std::vector<HatchEdge>> chain_edges(const std::vector<HatchEdge>& edges, double tolerance);

struct HatchLoop {
  enum : int { Default = 0, External = 1, Polyline = 2, Derived = 4, Textbox = 8, Outermost = 16 };
  int type = Default;
  std::vector<HatchEdge> edges;        // an edge loop
  std::vector<Point2> vertices;        // a polyline loop
  std::vector<double> bulges;
  bool closed = true;
  bool isPolyline() const { return (type & Polyline) != 0; }
};

struct PatternLine {
  double angle = 0;
  Point2 base, offset;
  std::vector<double> dashes;
};

class Hatch : public Entity {
  KIT_CLASS(Hatch)
public:
  enum PatternType { UserDefined = 0, Predefined = 1, Custom = 2 };
  std::string patternName = "SOLID";
  int patternType = Predefined;
  bool solidFill = true;
  bool associative = false;
  int style = 0;  // 0 normal, 1 outer, 2 ignore
  double patternAngle = 0;
  double patternScale = 1, patternSpace = 1;
  bool patternDouble = false;
  double pixelSize = 0;
  double elevation = 0;
  Vector3 normal = kZAxis;
  std::vector<HatchLoop> loops;
  std::vector<PatternLine> patternLines;
  std::vector<Point2> seeds;
  /// The pattern: "SOLID" predefined fills; "_U" user-defined lines at the pattern angle and
  /// spacing (and at right angles for double hatching).
  Status setPattern(int type, const std::string& name);
  Status setPatternAngle(double a);
  Status setPatternSpace(double s);
  Status setPatternDouble(bool d);
  /// The name of the crossed line pattern setLinePattern writes.
  static constexpr const char* kCrossedLinePattern = "GOST_NON-METAL";
  /// Continuous lines at angle a (radians), spacing s apart, and at right angles to them when crossed,
  /// with the lines themselves as the definition: single, the imperial pattern file's ANSI31 (45 degrees,
  /// 0.125 apart) turned by a - 45 degrees and scaled by s / 0.125; crossed, the custom pattern
  /// GOST_NON-METAL (45 and 135 degrees, 3 apart, as LibreCAD's library draws it) turned by a - 45 degrees
  /// and scaled by s / 3. Refused for a spacing not positive or a value not finite.
  Status setLinePattern(double a, double s, bool crossed);
  /// Whether the pattern draws two line families at right angles: a user-defined double hatch or a
  /// named pattern of crossed continuous lines (GOST_NON-METAL, ANSI37, NET).
  bool crossedLines() const;
  /// The angle (radians) and the offset length of the first definition line, which say what the
  /// pattern draws whatever its name, scale and pattern file; false without such a line.
  bool firstLineFamily(double& angle, double& spacing) const;
  /// Appends an edge loop; refused without edges or with an edge not finite.
  Status appendLoop(int type, std::vector<HatchEdge> edges);
  Status appendPolylineLoop(int type, std::vector<Point2> vertices, std::vector<double> bulges, bool closed);

private:
  void makePatternLines();
};

class Viewport : public Entity {
  KIT_CLASS(Viewport)
public:
  Point3 center;
  double width = 0, height = 0;
  int number = 0;  // 1 the paper space viewport itself
  int status = 1;  // 0 off; else on (its stacking order)
  Point2 viewCenter;
  double viewHeight = 1;
  Vector3 viewDirection = kZAxis;
  Point3 viewTarget;
  double twist = 0;
  double lensLength = 50;
  std::vector<Id> frozenLayers;
};

/// The BLOCK and ENDBLK entities of a block table record.
class BlockBegin : public Entity {
  KIT_CLASS(BlockBegin)
};
class BlockEnd : public Entity {
  KIT_CLASS(BlockEnd)
};

/// An entity of a file whose class the kit does not know: kept by its DXF name for counting.
class UnknownEntity : public Entity {
  KIT_CLASS(UnknownEntity)
public:
  std::string dxfName;
};

}  // namespace kit
