// felsway/pc6/pc6_dwg.h - felsway_pc6's DWG road: toolkit start and error reports, the layer, colour and line-type glue, DWG writing.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The parameter file's state (colour tables, layer assignments and definitions, line types,
// style layers) is the kit road's mapping, used unchanged; only what fills toolkit records
// lives here. Writer answers: 0 written, -1 refused, -88 replacement written, -99 not written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc6/ad_toolkit.h"

struct IgsAttributes;
struct IgsEntity;
struct IgsStatus;
struct TextStyle;
struct TransformMatrix;
struct IgsPoint;
struct IgsLine;
struct IgsCircularArc;
struct IgsConicArc;
struct IgsParametricSpline;
struct IgsGeneralNote;
struct IgsLeader;
struct IgsCopiousData;
struct IgsGroup;
struct IgsSectionedArea;
struct IgsDimension;
struct DimensionText;

namespace pc6 {

/// 1 while reading, 0 while writing.
extern int dwgDirectionFlag;

struct DwgBase {
  /// 0 when the toolkit runs (a second call does nothing), -1 when it did not start, -2 for error 182.
  static int initDwg(const char* programPath);
  /// One toolkit error: "DWG error #", the number, ": " and the toolkit's text, at level 3.
  static void dwgError(int number);
  static void reportLastError();
  /// The four work records; none while reading. 0, or -1 without memory.
  static int allocAdPointers();
  static double angle2(double dy, double dx);
  /// The initialisation file the toolkit was started with.
  static const std::string& initFilePath();
  /// Forgets the work records (a new run starts the toolkit again).
  static void reset();
};

struct DwgIn {
  /// The reading side's start: 0, -1 without a path, else initDwg's answer.
  static int init(const char* programPath);
  /// Loads the file, counts, converts both spaces into a new entity table, appends the
  /// layers; 0, or -1 (the import ends with exit code 38).
  static int ReadFile(const char* file);
  static int countEntities();
  static int convertSpaces(IgsEntity* table, int needed);
  /// Entries made (count mode: needed) for the entities of a block, under base index b.
  static int convertBlockEntities(AdHandle block, bool countMode, IgsEntity* table, int b, IgsStatus status);
  /// The matrix from an entity's own plane to world coordinates (columns X, Y, N of the
  /// arbitrary axis rule); none without extrusion or for a normal of length 0.
  static std::unique_ptr<TransformMatrix> extrusionMatrix(const AdEntityHeader& h);
  static int convertHatch(bool countMode, IgsEntity* table, const AdEntityHeader& h, AdEntityRecord& r, int index,
                          int parent, const IgsStatus& status);
  static int convertDimension(bool countMode, int index, IgsEntity* table, const AdEntityHeader& h,
                              const AdEntityRecord& r, const IgsStatus& status);
  static int textAlignment(int horizontal, int vertical);
  static double textWidth(const AdEntityRecord& r);
  static void readTextStyle(AdHandle style, TextStyle& out);
  /// The drawing of the run (none before a read).
  static AdDrawing* drawing();
  static double viewportScale();
  /// Drops the drawing and the state of the last read.
  static void reset();
};

/// The extended-data overrides of a dimension's style.
struct DimStyleOverrides {
  std::vector<AdXdataItem> items;
  size_t next = 0;
  int itemCount = 0;
  std::string lastString, application;
  AdXdataItem current;
  int count = 0, positionCount = 0;
  std::string dimblk, dimblk1, dimblk2;
  bool hasDimblk = false, hasDimblk1 = false, hasDimblk2 = false;
  double dimscale = 0, dimasz = 0, dimtp = 0, dimtm = 0, dimtxt = 0, dimtfac = 0;
  int dimtol = 0, dimtih = 0, dimtoh = 0, dimzin = 0, dimaltd = 0, dimsah = 0, dimunit = 0, dimaltu = 0, dimjust = 0;
  int read(AdDrawing* d, const AdEntityHeader& h);
  int nextOverride();
  int nextXdataItem();
};

/// The toolkit glue of the graphic attribute mapping.
struct DwgGraphAttr {
  static int fillEntityHeader(const IgsAttributes& a, AdDrawing* d, AdEntityHeader& h, AdEntityRecord& r,
                              bool initialise, int kind);
  static int SetLayer(const IgsAttributes& a, AdDrawing* d, AdEntityHeader& h, const std::string& name);
  static int createAcLayer(const std::string& name, int colour, int style, AdDrawing* d, AdHandle* out);
  static int setLinetype(const IgsAttributes& a, AdDrawing* d, AdEntityHeader& h);
  static int createAcLinetype(int style, AdDrawing* d, AdHandle* out);
  static int clearThickness(const IgsAttributes& a, AdEntityHeader& h);
  // Reading side: the attributes of a converted record from its entity.
  static int fillAttributes(AdDrawing* d, const AdEntityHeader& h, IgsAttributes& a);
  static void layerFromDwg(AdDrawing* d, const AdEntityHeader& h, IgsAttributes& a);
  static int colorFromDwg(AdDrawing* d, const AdEntityHeader& h);
  static void lineStyleFromDwg(AdDrawing* d, const AdEntityHeader& h, IgsAttributes& a);
  static int dimStyleFor(AdDrawing* d, AdEntityRecord& r, const IgsDimension& dim);
  static int colorToDwg(const IgsAttributes& a, AdEntityHeader& h);
  static int createLayerFromDef(const std::string& name, AdDrawing* d, AdHandle* out);
  /// Layer name configured for the element kind and line style, falling back from 5 to 4 and
  /// 4 to 3; otherwise the default layer's name.
  static std::string layerForKind(const IgsAttributes& a, int kind);
  static int findAssignByAcName(const std::string& name);
  static int findAssignByName(const std::string& name);
  /// The line style table's entry of a style; the default entry is added for style 0.
  static int lineStyleIndex(int style);
  /// Forgets the line types and dimension styles made in the last drawing.
  static void reset();
};

struct DwgOut {
  static int init(const char* programPath);
  static AdDrawing* drawing();
  static void setHeaderValues(double x1, double y1, double x2, double y2);
  static AdHandle setCurrentBlock(AdHandle list);
  static AdHandle currentBlock();

  // Object-D modes: 0 native, 1 replacement, 2 nothing.
  static void setEllipseMode(int v);
  static void setSplineMode(int v);
  static void setDimensionMode(int v);
  static void setLeaderMode(int v);
  static void setHatchMode(int v);
  static int ellipseMode();
  static int splineMode();
  static int dimensionMode();
  static int leaderMode();
  static int hatchMode();
  static void resetModes();
  static int nextBlockNumber();
  static int nextEntityNumber();
  static void setTextHeight(double h);
  static double textHeight();
  /// The release number (0 to 7) this run writes.
  static int release();

  static int fillHeader(const IgsAttributes& a, AdEntityHeader& h, AdEntityRecord& r, int type, int kind);
  static int createPoint(IgsPoint& p);
  static int createLine(IgsLine& l);
  static int createArc(IgsCircularArc& a);
  static int createEllipse(IgsConicArc& c);
  static int createEllipsePolyline(IgsConicArc& c);
  static int createSpline(IgsParametricSpline& s);
  static int createSplinePolyline(IgsParametricSpline& s);
  static int createText(IgsGeneralNote& n);
  static int createSegmentPairs(IgsCopiousData& d);
  static int createCopiousChain(IgsCopiousData& d);
  /// A block header: "*x" and "*d" names anonymous as given, others corrected and kept
  /// distinct; 0 when refused.
  static AdHandle createBlockHeader(const char* name);
  static int beginBlock(const char* name);
  static int endBlock();
  static int createInsert(IgsGroup& instance, AdHandle block);
  static bool dimensionText(DimensionText& text, std::string& out);
  static int createDimension(IgsDimension& d, AdHandle block);
  static int createLeader(IgsLeader& l);
  static int createLeaderArrow(IgsLeader& l);
  static int beginHatch();
  static int beginBoundaryPath(int edges);
  /// The path's end; members: the elements written into it, when known (else the announced count counts).
  static int endBoundaryPath(int members = -1);
  static int CreateHatch(IgsSectionedArea& area, AdHandle block);
  /// The SOLIDs that fill a solid area written as the block of its boundary (R12), into the current block.
  static int fillHatchBlock(const IgsSectionedArea& area);
  static int endHatch();
  static bool boundaryMode();
  static void hideFilledHiddenHatchLayer();
  /// Writes the drawing in the run's format and release; 0, or -1 when the file is not whole.
  static int saveFile(const char* file);
};

}  // namespace pc6
