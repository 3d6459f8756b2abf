// felsway/pc6/ad_toolkit.h - the older toolkit's operations over the kit: start and errors, drawings, handles, entity headers and records, tables, entity lists, data streams, the save.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// felsway_pc6 fills an entity header and an entity record field by field and adds them to
// an entity list, as the toolkit it was written for does; this adapter turns them into
// kit entities. Data streams grow as they are written: there is no fixed buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Database;
struct HatchEdge;
}

namespace pc6 {

using AdHandle = std::uint64_t;  // 0: none

enum AdEntityType : int {
  AdNone = 0, AdLine, AdPointEnt, AdCircle, AdArc, AdText, AdPolyline, AdVertex, AdSeqend, AdSolid, AdInsert,
  AdBlock, AdEndblk, AdDimension, AdEllipse, AdSpline, AdLeader, AdHatch, AdLwPolyline, AdAttrib, AdAttdef,
  AdMText, AdViewport, AdTrace, AdFace, AdOther,
  // Kinds the reading side meets besides those it writes.
  AdShape, AdRegion, Ad3dLine, Ad3dSolid, AdRay, AdXline, AdTolerance, AdMline, AdBody, AdOle2Frame,
  AdPolyline3d,
};

/// Entity header flags of a read entity.
enum : int { AdFlagPaperSpace = 1, AdFlagExtrusion = 2, AdFlagInvisible = 4 };

struct AdPoint {
  double x = 0, y = 0, z = 0;
};

/// A stream of values attached to an entity: vertices, fit points, boundary paths.
class AdDataStream {
public:
  void write16(int v);
  void write32(long v);
  void writeDouble(double v);
  void write2d(double x, double y);
  void write3d(double x, double y, double z);
  /// Overwrites the 32-bit value written at offset.
  void patch32(size_t offset, long v);
  size_t size() const { return bytes_.size(); }
  void clear() { bytes_.clear(), read_ = 0; }
  // Reading from the start.
  void rewind() { read_ = 0; }
  bool read16(int& v);
  bool read32(long& v);
  bool readDouble(double& v);
  bool atEnd() const { return read_ >= bytes_.size(); }

private:
  bool take(void* out, size_t n);
  std::vector<unsigned char> bytes_;
  size_t read_ = 0;
};

/// A spline edge of a hatch boundary in a stream (after its edge type 4): degree, rational,
/// periodic (16 bits each), knot and control counts (32), the knots, the control points x, y
/// (and the weight when rational), the fit count (32) and the fit points x, y.
void adWriteSplineEdge(AdDataStream& s, const kit::HatchEdge& e);
/// Reads what adWriteSplineEdge wrote into a spline edge; false when the stream ends early.
bool adReadSplineEdge(AdDataStream& s, kit::HatchEdge& e);

struct AdEntityHeader {
  int entType = AdNone;
  AdHandle handle = 0;
  AdHandle layer = 0;
  AdHandle linetype = 0;
  int color = 256;  // 0 by block, 256 by layer
  double thickness = 0;
  int flags = 0;
  AdPoint extrusion{0, 0, 1};  // read entities: the normal of their plane
};

/// The kind's values; which ones count goes by the entity type.
struct AdEntityRecord {
  AdPoint pt0, pt1, pt2, pt3;          // line ends; centre; corners; insertion and alignment points
  double radius = 0, stang = 0, endang = 0;
  double height = 0, rotang = 0, widthfactor = 1, oblique = 0;
  int halign = 0, valign = 0;
  int generation = 0;                  // TEXT, ATTRIB: 2 drawn backwards, 4 upside down
  std::string text;                    // text string; dimension text
  std::string name;                    // BLOCK name; the DXF name of a kind without a number of its own
  AdHandle style = 0;                  // text style
  AdHandle blockHeader = 0;            // INSERT, DIMENSION
  double xscale = 1, yscale = 1, zscale = 1;
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  int flag = 0;                        // POLYLINE, VERTEX, SPLINE flags; the dimension type
  double bulge = 0;
  double ratio = 1;                    // ELLIPSE, with stang and endang its parameters
  AdPoint dimPoint[7];                 // DIMENSION: the points of group codes 10 to 16
  AdHandle dimStyle = 0;
  int degree = 3;                      // SPLINE
  bool hasTangents = false;
  AdPoint startTangent, endTangent;
  int count = 0;                       // vertices of LEADER, fit points of SPLINE, paths of HATCH
  int annotation = 3;                  // LEADER
  // HATCH
  std::string patternName;
  int solidFill = 0, patternType = 0, patternDouble = 0;
  double patternAngle = 0, patternSpacing = 0;
  AdPoint patternBase;
  AdDataStream data;
  // Read entities besides.
  std::string tag, prompt;             // ATTDEF, ATTRIB
  double leaderLength = 0;             // DIMENSION
  int controlCount = 0;                // SPLINE: then its data hold the knots (columns of them) and per control
                                       // point x, y, z and weight, then the fit points (count of them) x, y, z
  int viewportId = 0;                  // VIEWPORT: its number, centre in pt0, view centre in pt1
  double width = 0, viewHeight = 0;    // VIEWPORT size and MTEXT reference width; view height
  AdPoint viewDirection{0, 0, 1};
  double twist = 0;
  int attachment = 1;                  // MTEXT
  double spacingFactor = 1;            // MTEXT: the pitch of its lines in 5/3 heights
};

struct AdLayer {
  std::string name;
  int color = 7;  // negative: off
  int flags = 0;  // 1 frozen, 2 frozen in new viewports, 4 locked
  AdHandle linetype = 0;
  AdHandle handle = 0;
};

struct AdLinetype {
  std::string name, description;
  int dashCount = 0;
  double patternLength = 0;
  double dashes[12] = {};
  AdHandle handle = 0;
};

struct AdDimStyle {
  std::string name;
  double textSize = 2.5, arrowSize = 2.5, scale = 1;
  int flag = 0;      // the text above the line
  int value = 0;     // the decimals of the value
  int tolerance = 0;
  double plus = 0, minus = 0;
  AdHandle textStyle = 0;
  AdHandle handle = 0;
};

struct AdBlockHeader {
  std::string name;
  int flags = 0;  // 1 anonymous
  AdHandle handle = 0;
  AdPoint base;
};

struct AdTextStyle {
  std::string name, fontFile;
  double height = 0, widthFactor = 1, oblique = 0;
  AdHandle handle = 0;
};

/// A position in the entity list of a block: the entities, their vertices and attributes in
/// the drawing's order, framed by BLOCK and ENDBLK for blocks that are no space.
struct AdEntityList {
  AdHandle block = 0;
  std::vector<AdHandle> order;  // handles; 0 marks a sequence end that the kit keeps with its owner
  std::vector<int> kinds;       // for the sequence ends: AdSeqend
  size_t next = 0;
};

/// One item of extended data.
struct AdXdataItem {
  int code = 0;
  std::string text;
  double real = 0;
  int integer = 0;
};

/// A drawing the toolkit works on: a kit database and its release.
struct AdDrawing {
  AdDrawing();
  ~AdDrawing();
  std::unique_ptr<kit::Database> db;
  int release = 7;
  AdHandle paperSpace = 0, modelSpace = 0;
};

/// Error number 182: the initialisation file was not found.
constexpr int kAdErrorInitFile = 182;

using AdErrorCallback = void (*)(int);

/// Starts the toolkit (the kit needs no initialisation file): 0, or the error number.
int adStart(const char* initFile);
void adStop();
void adSetErrorCallback(AdErrorCallback callback);
int adError();
/// The text of an error number.
std::string adErrorText(int number);
/// Reports an error through the callback and keeps it as the current error.
void adRaise(int number);
/// Records an error number for adError without calling the error callback.
void adNoteError(int number);

/// The kit's file version of a release number (0 to 7); -1 for any other.
int adVersionOfRelease(int release);

AdDrawing* adNewDrawing(int release);
void adCloseDrawing(AdDrawing* d);
void adSelectCodePage(AdDrawing* d, int page);
void adSetExtents(AdDrawing* d, const AdPoint& lower, const AdPoint& upper);
AdHandle adNewHandle(AdDrawing* d);

/// Clears header and record for an entity type: the first layer, line type by layer,
/// colour by layer, thickness 0.
void adInitEntity(AdDrawing* d, int type, AdEntityHeader& h, AdEntityRecord& r);
/// Adds the entity to the entity list of a block; false when the toolkit refuses it.
bool adAddEntity(AdDrawing* d, AdHandle entityList, AdEntityHeader& h, AdEntityRecord& r);

void adInitLayer(AdLayer& l);
bool adAddLayer(AdDrawing* d, AdLayer& l);
AdHandle adFindLayer(AdDrawing* d, const std::string& name);
/// Sets a layer's off, frozen, frozen-in-new-viewports and locked state.
bool adSetLayerState(AdDrawing* d, AdHandle layer, bool off, bool frozen, bool frozenNew, bool locked);
AdHandle adFirstLayer(AdDrawing* d);

void adInitLinetype(AdLinetype& t);
bool adAddLinetype(AdDrawing* d, AdLinetype& t);
AdHandle adFindLinetype(AdDrawing* d, const std::string& name);
AdHandle adFirstLinetype(AdDrawing* d);

bool adAddDimStyle(AdDrawing* d, AdDimStyle& s);
bool adUpdateDimStyle(AdDrawing* d, const AdDimStyle& s);

bool adAddBlockHeader(AdDrawing* d, AdBlockHeader& b);
AdHandle adFindBlockHeader(AdDrawing* d, const std::string& name);
AdHandle adFirstApplication(AdDrawing* d);

// ---- Reading ----
/// Loads a file (DXF through the kit's reader; a DWG file answers none): the drawing, or none
/// with the reason.
AdDrawing* adLoadFile(const char* file, bool switch1, bool switch2, std::string* why = nullptr);
/// The entity list of a block header; false for a handle that names no block.
bool adStartEntityGet(AdDrawing* d, AdHandle blockHeader, AdEntityList& list);
/// The next entity of the list (header and the kind's record, coordinates in the entity's own
/// plane as the toolkit gives them); false at the end.
bool adGetEntity(AdDrawing* d, AdEntityList& list, AdEntityHeader& h, AdEntityRecord& r);
bool adGetLayer(AdDrawing* d, AdHandle layer, AdLayer& out);
bool adGetLinetype(AdDrawing* d, AdHandle linetype, AdLinetype& out);
bool adGetTextStyle(AdDrawing* d, AdHandle style, AdTextStyle& out);
bool adGetDimStyle(AdDrawing* d, AdHandle style, AdDimStyle& out, std::string* arrowBlocks = nullptr);
bool adGetBlockHeader(AdDrawing* d, AdHandle block, AdBlockHeader& out);
/// The name of an application by handle ("" when none).
std::string adApplicationName(AdDrawing* d, AdHandle application);
/// The extended data of an entity, item by item from the start.
std::vector<AdXdataItem> adReadXdata(AdDrawing* d, AdHandle entity);
/// The application handle of a registered name (0 when none).
AdHandle adFindApplication(AdDrawing* d, const std::string& name);
/// The width of the extents box of a string in a text style (no font is read: characters are
/// 0.75 of the height wide times the width factor).
double adTextExtentsWidth(AdDrawing* d, const std::string& text, double height, double widthFactor, AdHandle style);
/// The arc through two points with an included angle (radians, positive counter-clockwise):
/// centre, radius, start and end angle; false for coincident points or no angle.
bool adArcFrom2PointsAndAngle(const AdPoint& p1, const AdPoint& p2, double angle, AdPoint& centre, double& radius,
                              double& startAngle, double& endAngle);

/// Saves the drawing: format 0 DWG, 1 DXF, in the release's version; false, with the
/// error raised, when the file could not be written whole.
bool adSaveFile(AdDrawing* d, const char* file, int format, int release, std::string* why = nullptr);

}  // namespace pc6
