// felsway/src/entity/igs_params.h - the parameter records, one class per IGES entity type, with NoteText and IgsSubEntity.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every record: the constructor gives the empty record (numbers 0, no texts or arrays;
// scale 1.0 in IgsGroup and IgsView), clear() frees what it owns and empties it again
// (the destructor does the same), copyFrom() fills an empty record from another one.
// extraCount/extra belong to the owner and are never copied. Records move (ownership
// goes with them) but never copy implicitly.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "entity/geo_values.h"
#include "entity/igs_attdef.h"
#include "entity/igs_attributes.h"
#include "entity/igs_dimension_text.h"
#include "entity/igs_owned.h"
#include "entity/igs_text_style.h"

/// The record classes; record_class_for() maps an entity type and form to one.
enum class RecordClass {
  None,
  CircularArc,
  CompositeCurve,
  ConicArc,
  CopiousData,
  Plane,
  Line,
  ParametricSpline,
  Point,
  Surface,
  TransformMatrix,
  Flash,
  BSplineCurve,
  Dimension,
  GeneralLabel,
  GeneralNote,
  Leader,
  GeneralSymbol,
  SectionedArea,
  Group,
  ColorDefinition,
  Drawing,
  Property,
  View,
  Layer,
};

/// The record class of an entity type (and form, for 402); None when the type has none.
RecordClass record_class_for(int type, int form);

#define IGS_RECORD_BASICS(T)         \
  T() = default;                     \
  ~T() = default;                    \
  T(T&&) noexcept = default;         \
  T& operator=(T&&) noexcept = default; \
  T(const T&) = delete;              \
  T& operator=(const T&) = delete

struct IgsCircularArc {  // 100
  ArcGeometry arc;             // as read
  ArcGeometry arcTransformed;  // after the entity's matrices
  double zDisplacement = 0;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsCircularArc);
  void clear() { *this = IgsCircularArc(); }
  /// zDisplacement and the three points of both arcs; the target's depths stay.
  void copyFrom(const IgsCircularArc& src);
};

struct IgsCompositeCurve {  // 102; the constituent curves are the entry's sons
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsCompositeCurve);
  void clear() { *this = IgsCompositeCurve(); }
  void copyFrom(const IgsCompositeCurve& src) { attributes.copyFrom(&src.attributes); }
};

struct IgsSurface {  // 118, 120, 122, 999; the defining curves are sons
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsSurface);
  void clear() { *this = IgsSurface(); }
  void copyFrom(const IgsSurface& src) { attributes.copyFrom(&src.attributes); }
};

struct IgsConicArc {  // 104
  ConicGeometry conic;
  double coefficients[7] = {};  // A, B, C, D, E, F, z displacement
  double value1 = 0;
  double value2 = 0;
  Vector3d start;
  Vector3d end;
  Vector3d third;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsConicArc);
  void clear() { *this = IgsConicArc(); }
  /// Coefficients, both doubles, the conic (not its arrays), start and end (not third).
  void copyFrom(const IgsConicArc& src);
};

struct IgsCopiousData {  // 106
  int interpretation = 0;
  int capacity = 0;  // allocated entries of both arrays when filled point by point
  int count = 0;
  std::unique_ptr<Vector3d[]> points;
  std::unique_ptr<double[]> vertexValues;  // one per point, or none
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsCopiousData);
  void clear() { *this = IgsCopiousData(); }
  void copyFrom(const IgsCopiousData& src);
  /// Appends a point; a value above eps in magnitude goes into the value array, which is
  /// created zero-filled when needed. -1 (record unchanged) without memory.
  int addPoint(const Vector3d& point, double vertexValue);
};

struct IgsPlane {  // 108; the bounding curve is a son
  double a = 0, b = 0, c = 0, d = 0;
  Vector3d symbolPoint;
  double symbolSize = 0;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsPlane);
  void clear() { *this = IgsPlane(); }
  void copyFrom(const IgsPlane& src);
};

struct IgsLine {  // 110
  LineGeometry line;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsLine);
  void clear() { *this = IgsLine(); }
  void copyFrom(const IgsLine& src) {
    line = src.line;
    attributes.copyFrom(&src.attributes);
  }
};

struct IgsParametricSpline {  // 112
  int splineType = 0;
  int continuity = 0;
  int dimensions = 0;
  int value4 = 0;
  int segmentCount = 0;  // N
  Vector3d startPoint;
  Vector3d endPoint;
  std::unique_ptr<double[]> breakpoints;    // N + 1
  std::unique_ptr<double[]> xCoefficients;  // 4 N
  std::unique_ptr<double[]> yCoefficients;  // 4 N
  std::unique_ptr<double[]> zCoefficients;  // 4 N
  double terminal[12] = {};
  // The B-spline the segments were made from, when the reader knows it (degree 0: not known):
  // control points and knots, the curve running from knot[degree] to knot[control count].
  int degree = 0;
  std::vector<double> knots;
  std::vector<Vector3d> controlPoints;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsParametricSpline);
  void clear() { *this = IgsParametricSpline(); }
  /// segmentCount = n and zeroed arrays of the sizes above; -1 without memory (arrays none).
  int allocate(int n);
  void copyFrom(const IgsParametricSpline& src);
};

struct IgsPoint {  // 116; the display symbol is a son
  Vector3d point;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsPoint);
  void clear() { *this = IgsPoint(); }
  void copyFrom(const IgsPoint& src) {
    point = src.point;
    attributes.copyFrom(&src.attributes);
  }
};

struct IgsTransformMatrix {  // 124; also every entry's own matrix
  TransformMatrix matrix;
  int value = 0;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IgsTransformMatrix() = default;
  ~IgsTransformMatrix() = default;
  IgsTransformMatrix(IgsTransformMatrix&&) noexcept = default;
  IgsTransformMatrix& operator=(IgsTransformMatrix&&) noexcept = default;
  IgsTransformMatrix(const IgsTransformMatrix&) = delete;
  /// Whole-record assignment: every member, the attribute block deep; extra stays.
  IgsTransformMatrix& operator=(const IgsTransformMatrix& other);
  void clear() { *this = IgsTransformMatrix(); }
  void copyFrom(const IgsTransformMatrix& src);
};

struct IgsFlash {  // 125
  Vector3d reference;
  double size1 = 0;
  double size2 = 0;
  double rotation = 0;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IgsFlash() = default;
  ~IgsFlash() = default;
  IgsFlash(IgsFlash&&) noexcept = default;
  IgsFlash& operator=(IgsFlash&&) noexcept = default;
  IgsFlash(const IgsFlash&) = delete;
  /// Whole-record assignment: every member, the attribute block deep; extra stays.
  IgsFlash& operator=(const IgsFlash& other);
  void clear() { *this = IgsFlash(); }
  void copyFrom(const IgsFlash& src);
};

struct IgsBSplineCurve {  // 126
  int k = 0;  // upper index of the sum: k + 1 control points
  int m = 0;  // degree
  int planar = 0, closed = 0, polynomial = 0, periodic = 0;
  std::unique_ptr<double[]> knots;            // k + m + 2
  std::unique_ptr<double[]> weights;          // k + 1
  std::unique_ptr<Vector3d[]> controlPoints;  // k + 1
  int value = 0;  // not carried by copyFrom
  double startParameter = 0;
  double endParameter = 0;
  Vector3d normal;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsBSplineCurve);
  void clear() { *this = IgsBSplineCurve(); }
  /// k and m set and zeroed arrays of the sizes above; -1 for bad sizes or without memory.
  int allocate(int upperIndex, int degree);
  void copyFrom(const IgsBSplineCurve& src);
};

struct IgsLeader {  // 214
  int segmentCount = 0;
  double arrowHeight = 0;
  double arrowWidth = 0;
  double zDepth = 0;
  Vector3d arrowPoint;
  std::unique_ptr<Vector3d[]> segmentPoints;  // segmentCount
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsLeader);
  void clear() { *this = IgsLeader(); }
  void copyFrom(const IgsLeader& src);
};

/// One string of a general note.
struct NoteText {
  int value0 = 0;
  int length = 0;  // characters
  double boxWidth = 0;
  double boxHeight = 0;
  double charHeight = 0;
  int fontCode = 0;
  TextStyle style;  // its font name is the string's font
  double slant = 0;
  double rotation = 0;
  double widthFactor = 0;
  int positionCode = 0;
  int formatted = 0;  // 1: the text holds inline formatting codes
  int flags = 0;      // mirror and rotation flags of the converters
  int keepBlanks = 0;
  int value1 = 0;
  // The room between the lines of a block beside a line, in heights (its pitch is 1 + this);
  // negative: the drawing's own.
  double lineSpacing = -1;
  Vector3d start;
  OwnedText text;

  IGS_RECORD_BASICS(NoteText);
  void copyFrom(const NoteText& src);
  /// Sets one string of a note: the text (null leaves the string untouched; nothing further
  /// is set when its copy cannot be made), heights, box width, font, angles, mirror flag from
  /// the mirror word ("mx" 2, "my" 1, else 0) and start point (x, y, 0); slant pi/2.
  void fill(const char* text, double height, double widthFactor, double boxWidth, int fontCode,
            const char* fontName, double rotationAngle, const char* mirrorWord, double x, double y);
  /// 1 for a zero length, 2 for an empty text, 0 otherwise.
  int emptiness() const;
  /// 1 when every character is a blank.
  int isBlank() const;
  /// Stores and returns the width estimate from the character widths.
  double estimateWidth();
  /// The text without its formatting codes (a copy when not formatted); malloc'd, the caller frees.
  char* plainText();
  static NoteText* growArray(NoteText* old, int oldCount, int newCount) {
    return move_into_new_array(old, oldCount, newCount);
  }
};

/// The inline formatting codes of a note text of n characters s. At s[i] a code begins (a
/// backslash, or 0xB1 standing for "\#"): true with its letter in code (0 when the text ends
/// after the backslash) and in after the index behind the code letter.
bool note_format_code(const char* s, std::size_t n, std::size_t i, char& code, std::size_t& after);
/// Readers of a code's argument starting at from; both return the index after the closing ';'
/// (n without one). The argument up to ';' (a font name, a height) into arg, when given.
std::size_t note_code_argument(const char* s, std::size_t n, std::size_t from, std::string* arg);
/// A stacked text: up to '^' into top, after it up to ';' into bottom (both appended to).
std::size_t note_stacked_text(const char* s, std::size_t n, std::size_t from, std::string& top,
                              std::string& bottom);

struct IgsGeneralNote {  // 212, 6050, 6051
  int value1 = 0, value2 = 0, value3 = 0;
  int textCount = 0;
  std::unique_ptr<NoteText[]> texts;
  IgsAttributes attributes;
  int workValue = 0;  // not copied
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsGeneralNote);
  void clear() { *this = IgsGeneralNote(); }
  void copyFrom(const IgsGeneralNote& src);
  /// Appends one string; 0, or -1 (record unchanged) without memory.
  int addText(const char* text, const char* fontName, const Vector3d& start, double charHeight,
              double rotation, double slant, double widthFactor, int flags);
};

/// A lightweight entity: the sons carried within the records of labels, symbols and dimensions.
struct IgsSubEntity {
  int index = 0;  // the entity-table entry it came from
  int value = 0;
  int type = 0;
  int form = 0;
  int skip = 0;
  int outputCount = 0;
  std::unique_ptr<IgsTransformMatrix> matrix;
  OwnedRecord parameters;  // class by type and form
  std::unique_ptr<int[]> outputIds;  // element ids (one element id in the OUT direction)

  IGS_RECORD_BASICS(IgsSubEntity);
  /// Frees the matrix, the record and the ids; then every member 0.
  void release() { *this = IgsSubEntity(); }
  /// The five leading ints; matrix values and record contents only where both sides hold
  /// one already (nothing is allocated for them); the ids duplicated.
  void copyFrom(const IgsSubEntity& src);
  /// A deep copy into an empty sub-entity: matrix and record allocated as the source has them.
  int duplicateFrom(const IgsSubEntity& src);
  static IgsSubEntity* growArray(IgsSubEntity* old, int oldCount, int newCount) {
    return move_into_new_array(old, oldCount, newCount);
  }
};

struct IgsGeneralLabel {  // 210
  int noteCount = 0;
  std::unique_ptr<IgsGeneralNote[]> notes;
  Vector3d arrowPoint;
  Vector3d segmentStart;
  Vector3d segmentEnd;
  IgsAttributes attributes;
  std::unique_ptr<IgsSubEntity[]> leaders;
  int leaderCount = 0;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsGeneralLabel);
  void clear() { *this = IgsGeneralLabel(); }
  void copyFrom(const IgsGeneralLabel& src);
};

struct IgsGeneralSymbol {  // 228
  char name[15] = {};
  int noteCount = 0;
  std::unique_ptr<IgsGeneralNote[]> notes;
  int leaderCount = 0;
  std::unique_ptr<IgsSubEntity[]> leaders;
  int value1 = 0;
  int value2 = 0;
  Vector3d arrowPoint;
  Vector3d segmentStart;
  Vector3d segmentEnd;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsGeneralSymbol);
  void clear() { *this = IgsGeneralSymbol(); }
  void copyFrom(const IgsGeneralSymbol& src);
};

struct IgsSectionedArea {  // 230; boundary curves and islands are sons
  short boundaryMark = 0;  // export: non-zero when the boundary curves are built from loose elements
  short patternCode = 0;
  Vector3d passPoint;
  double distance = 0;
  double angle = 0;
  OwnedText patternName;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  int word = 0;
  bool filledPlane = false;  // a filled plane of the drawing, not a solid hatch (both without lines)
  IGS_RECORD_BASICS(IgsSectionedArea);
  void clear() { *this = IgsSectionedArea(); }
  void copyFrom(const IgsSectionedArea& src);
};

struct AngularDimensionData {  // 202
  Vector3d vertex;
  Vector3d firstPoint;
  Vector3d secondPoint;
  Vector3d arcPoint;
  Vector3d furtherPoint;  // export: the fifth point of the record
  double radius = 0;
};
struct DiameterDimensionData {  // 206
  Vector3d firstEnd;
  Vector3d secondEnd;
  Vector3d linePoint;
  double angle = 0;
  double leaderLength = 0;
};
struct LinearDimensionData {  // 216
  Vector3d firstPoint;
  Vector3d secondPoint;
  Vector3d linePoint;
  double angle = 0;  // rotation: radians on import, degrees on export
  int aligned = 0;   // 1 aligned, 0 rotated
  int orientation = 0;
};
struct OrdinateDimensionData {  // 218
  Vector3d firstPoint;
  Vector3d secondPoint;
  Vector3d thirdPoint;
  int word = 0;
};
struct PointDimensionData {  // 220
  int word = 0;
};
struct RadiusDimensionData {  // 222
  Vector3d centre;
  Vector3d arcPoint;
  Vector3d thirdPoint;
  short flag = 0;
  int placement = 0;
  int shortForm = 0;
  double length = 0;
  double leaderLength = 0;
};

struct IgsDimension {  // what every IGES dimension entity (and the 402/13 and 444 groups) holds
  Vector3d textPoint;
  int styleIndex = 0;
  OwnedText ownText;
  DimensionText text;
  ArrowList arrows;
  int kind = 0;          // the IGES dimension type the kind data belongs to
  int kindCode = 0;      // export: the drawing's kind code (low three bits the family)
  OwnedRecord kindData;  // the *DimensionData record of kind
  short kitFlag = 0;
  short textPositionFlag = 0;
  Vector3d secondPoint;
  int circleFlag = 0;
  int value = 0;
  std::unique_ptr<IgsSubEntity[]> parts;  // leaders, witness lines and other sub-entities
  int partCount = 0;
  // The measured geometry: the sons of a 402 form 13 after its dimension, or the arc the
  // circle search attached. heldDimension is the dimension entity a 402 form 13 holds.
  std::unique_ptr<IgsSubEntity[]> geometry;
  int geometryCount = 0;
  int heldDimension = 0;
  OwnedText blockName;  // DXF: the block with the dimension's drawing
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  int word = 0;
  IGS_RECORD_BASICS(IgsDimension);
  void clear() { *this = IgsDimension(); }
  /// A new kind record for kind (the old one released); null for a kind without one.
  void* createKindData(int dimensionKind);
  void copyFrom(const IgsDimension& src);
};

struct IgsGroup {  // 308, 408, 409, 402 forms 1, 7, 14, 15; the members are sons
  int value = 0;  // depth or count as the parser stores it
  Vector3d origin;
  InstanceTransform placement;
  int mirror = 0;
  double angle = 0;
  double scale = 1.0;
  char* shortName = nullptr;  // owned (malloc); may be the same allocation as name
  char* name = nullptr;       // owned (malloc)
  AttributeDefinitionList blockAttributes;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  int word = 0;
  bool madeUpName = false;  // the name is the translator's own ("GRP.3"), not the file's

  IgsGroup() = default;
  ~IgsGroup() { freeNames(); }
  IgsGroup(IgsGroup&& other) noexcept { *this = std::move(other); }
  IgsGroup& operator=(IgsGroup&& other) noexcept;
  IgsGroup(const IgsGroup&) = delete;
  IgsGroup& operator=(const IgsGroup&) = delete;
  void clear() { *this = IgsGroup(); }
  void copyFrom(const IgsGroup& src);
  /// Replaces both names; shortName null makes it share name.
  void setNames(const char* fullName, const char* baseName);

private:
  void freeNames();
};

struct IgsColorDefinition {  // 314
  double red = 0, green = 0, blue = 0;
  char* name = nullptr;  // owned (malloc); shared after operator=, see there
  int value = 0;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;

  IgsColorDefinition() = default;
  ~IgsColorDefinition() { std::free(name); }
  IgsColorDefinition(IgsColorDefinition&& other) noexcept { *this = std::move(other); }
  IgsColorDefinition& operator=(IgsColorDefinition&& other) noexcept;
  IgsColorDefinition(const IgsColorDefinition&) = delete;
  /// Whole-record assignment: the name pointer is shared, not duplicated; the target must
  /// set its name to null before it is destroyed (the source keeps the text).
  IgsColorDefinition& operator=(const IgsColorDefinition& other);
  void clear() { *this = IgsColorDefinition(); }
  void copyFrom(const IgsColorDefinition& src);
};

struct IgsDrawing {  // 404; no attribute block
  int viewCount = 0;
  std::unique_ptr<Vector3d[]> viewOrigins;
  int value = 0;
  std::unique_ptr<char[]> buffer;
  IGS_RECORD_BASICS(IgsDrawing);
  void clear() { *this = IgsDrawing(); }
  void copyFrom(const IgsDrawing& src);
};

struct IgsProperty {  // 406
  int valueCount = 0;
  OwnedText data;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsProperty);
  void clear() { *this = IgsProperty(); }
  void copyFrom(const IgsProperty& src);
};

struct IgsView {  // 410
  int viewNumber = 0;
  OwnedText name;
  double scale = 1.0;
  std::unique_ptr<Vector3d> clipMin;
  std::unique_ptr<Vector3d> clipMax;
  std::unique_ptr<IgsTransformMatrix> viewMatrix;
  IgsAttributes attributes;
  int extraCount = 0;
  std::unique_ptr<char[]> extra;
  IGS_RECORD_BASICS(IgsView);
  void clear() { *this = IgsView(); }
  void copyFrom(const IgsView& src);
};

struct IgsLayer {  // 8888; no extra buffer
  OwnedText name;
  int value = 0;
  ColorValue colour;
  IgsAttributes attributes;
  int word1 = 0;
  int word2 = 0;
  bool shown = true;  // the state word after the name: "invisible" clears it
  IGS_RECORD_BASICS(IgsLayer);
  void clear() { *this = IgsLayer(); }
  void copyFrom(const IgsLayer& src);
};

#undef IGS_RECORD_BASICS

/// A new empty record of the class of type and form; null for a type without one (or no memory).
void* record_create(OwnedRecord& holder, int type, int form);
/// Fills dst (which must hold an empty record of the same class) from src with the
/// class's copyFrom chosen by type and form; -1 when either side does not hold that class.
int record_copy(OwnedRecord& dst, const OwnedRecord& src, int type, int form);
/// A new record in dst (the old one released) as a copy of src's record, of src's class; -1 without one.
int record_duplicate(OwnedRecord& dst, const OwnedRecord& src);
/// The attribute block of the record, or null (no record, or IgsDrawing).
IgsAttributes* record_attributes(const OwnedRecord& holder);
/// True when record_release_by_type reports the record it frees (a holder with a record of a
/// type without a record class).
bool record_release_reports(const OwnedRecord& holder, int type, int form, bool subEntity);
/// Releases the record; a type that the table of record classes does not know is
/// reported on standard output (the record is still freed as the class it was made as).
void record_release_by_type(OwnedRecord& holder, int type, int form, bool subEntity);
