// felsway/src/kit_road/dwg_graph_attr.h - DwgGraphAttr: layers, colours, fill colours, line types and styles between the drawing system and DWG.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/kit_base.h"
#include "kit_road/dwg_base.h"

namespace kit {
class Database;
class Entity;
class Text;
class Dimension;
}  // namespace kit
struct IgsAttributes;
struct IgsDimension;

/// A line type of the parameter file or of an imported file.
struct LineTypeDef {
  int id = 0;     // the application line type number
  int cls = 0;    // the class a collected line type gets
  std::string name;
  std::string description;
  int dashCount = 0;
  double dashes[6] = {};  // positive dash, negative gap
  double patternLength = 0;
  unsigned char opaque[8] = {};
  int flag = 0;
};

class LineTypeTable {
public:
  /// Appends a copy; its index.
  int add(const LineTypeDef& def);
  /// The index of the name (without regard to case), or -1.
  int findByName(const std::string& name) const;
  /// The index of the id; unknown ids take the entry of id 0, made on demand ("DEFAULT").
  int findById(int id);
  /// Adds the entry of id 0; its index.
  int addDefault();
  /// Gives a collected entry its class (and id) from its dash count and pattern length.
  void classify(int index);
  int count() const { return static_cast<int>(defs_.size()); }
  LineTypeDef& operator[](int i) { return defs_[static_cast<size_t>(i)]; }
  const LineTypeDef& operator[](int i) const { return defs_[static_cast<size_t>(i)]; }

private:
  std::vector<LineTypeDef> defs_;
};

struct LayerAssign {
  std::string level;     // the application level name, as written
  std::string dwgLayer;  // corrected
};
struct LayerDef {
  std::string name;
  int lineType = 0;
  std::int16_t colour = 7;
  bool off = false;  // a hidden layer of the drawing
};
struct StyleLayer {
  int kind = 0;  // what the entry styles: lines, texts, dimensions or one of the three hatch forms
  int lineType = 0;
  double lower = 0, upper = 1011.92;
  std::string layer;
};

/// The one graphic attribute mapping of a run (dwg_graph_attr()); tests build their own.
class DwgGraphAttr : public DwgBase {
public:
  DwgGraphAttr();

  // ---- State (the parameter file's handlers write it) ----
  int mode = 0;  // 0 "useKelvaraSettings", 1 "useLineStyleLayer"
  std::int16_t exportColor[256] = {}, importColor[256] = {}, exportFillColor[256] = {}, importFillColor[256] = {};
  static constexpr int kApplicationColorMax = 255;
  std::int16_t importFallbackColor = 5;
  int defaultLineType = 0;  // solid
  std::vector<LayerAssign> layerAssigns;
  std::vector<LayerDef> layerDefs;  // entry 0 the default layer definition
  std::string layerTemplate = "#";
  int layerTemplateLineType = 0;
  std::int16_t layerTemplateColor = 7;
  int unassignedMode = 2;  // 0 database default, 1 the template, 2 the template with '#' replaced
  std::vector<StyleLayer> styleLayers;
  static constexpr double kLowerThickness = 0.0, kUpperThickness = 1011.92;
  LineTypeTable assignedLineTypes;
  LineTypeTable collectedLineTypes;
  std::string dimStyleCache[6];
  double dimTextHeight = 3.5;
  /// The longest name the written file holds: 31 for R12 and older, 255 otherwise.
  int maxNameLength() const;

  // ---- Export ----
  int setGraphAttr(const IgsAttributes& a, kit::Database& db, kit::Entity& e, bool takeDefaults, int kind);
  void setColor(const IgsAttributes& a, kit::Entity& e) const;
  void setFillColor(const IgsAttributes& a, kit::Entity& e) const;
  /// The DWG colour index of a fill colour: the fill colour assignment, 256 (by layer) for a
  /// colour definition; the drawing's fill colour 0, unless assigned, the drawing colour 7.
  int exportFillIndex(int colour) const;
  static void clearThickness(kit::Entity& e);
  void setLineType(const IgsAttributes& a, kit::Database& db, kit::Entity& e);
  void SetLayer(const IgsAttributes& a, kit::Entity& e, kit::Database& db, const std::string& forced);
  kit::Id createLayer(const std::string& name, kit::Database& db);
  void setDimStyle(kit::Dimension& d, kit::Database& db, const IgsDimension& record);
  void setTextStyle(const IgsAttributes& a, kit::Text& t, kit::Database& db);
  /// The line type record of an assigned line type number, found or made in the database.
  kit::Id lineTypeRecord(int number, kit::Database& db);

  // ---- Import ----
  /// Level name, colour and line font of a kit entity (line weight 0); the entity's layer joins the level list.
  int getGraphAttr(const kit::Entity& e, IgsAttributes& a);
  /// The colour part through the import fill colour table.
  void getFillColor(const kit::Entity& e, IgsAttributes& a);

  // ---- Names, lists ----
  /// Upper case, A-Z 0-9 $ _ - only (and byte 0xCD), cut to the file's length, one
  /// trailing '_' removed.
  void correctAcLayerName(std::string& name) const;
  /// A read layer name as the assignments store it: upper case, other characters than A-Z, 0-9, $ _ - as "_".
  static std::string inputLayerName(std::string name);
  int findLayerAssignByLevel(const std::string& level) const;
  int findLayerAssignByDwg(const std::string& dwg) const;
  int findLayerDef(const std::string& name) const;
  std::string findStyleLayer(const IgsAttributes& a, int kind) const;
  void handle_AddLayerDef(const std::string& name, int lineType, int colour, bool overwrite, bool off = false);
  void setLayerDefault(const std::string& templ, int lineType, int colour);
  void addStyleLayer(int kind, int lineType, double lower, double upper, const std::string& name);

  // ---- Parameter file handlers (keyword as written, count, arguments) ----
  using Args = std::vector<std::string>;
  int handle_colAssign(const std::string& kw, int n, const Args& a);
  int handle_colAssignDwgIn(const std::string& kw, int n, const Args& a);
  int handle_colAssignDwgOut(const std::string& kw, int n, const Args& a);
  int handle_fillcolAssign(const std::string& kw, int n, const Args& a);
  int handle_fillcolAssignDwgIn(const std::string& kw, int n, const Args& a);
  int handle_fillcolAssignDwgOut(const std::string& kw, int n, const Args& a);
  int handle_colDefault(const std::string& kw, int n, const Args& a);
  int handle_blockColor(const std::string& kw, int n, const Args& a);
  int handle_layerAssign(const std::string& kw, int n, const Args& a);
  int handle_layerDefine(const std::string& kw, int n, const Args& a);
  int handle_lineStyleAssign(const std::string& kw, int n, const Args& a);
  int handle_lineStyleLayer(const std::string& kw, int n, const Args& a);

  /// A layer name made from a level that no other level's name has become (R12 cuts and
  /// the corrections can make two names one): the corrected name, or it with "_2", "_3", ...
  std::string distinctLayerName(const std::string& source, const std::string& corrected);

private:
  int importedColour(const kit::Entity& e, const std::int16_t* table) const;
  int colourFamily(const char* handler, const char* closingKey, const std::string& kw, const Args& a, bool exportTable,
                   bool importTable, std::int16_t* exportT, std::int16_t* importT);
  std::map<std::string, std::string> layerOfSource_;   // source name -> DWG name
  std::map<std::string, std::string> sourceOfLayer_;   // DWG name key -> source name
};

/// Dimension kind of a record: distance 1, diameter 2, radius 3, three-point angle 4, arc 5,
/// two-line angle 6, none 0. It follows from the record's type; for angles from the low
/// three bits of the drawing's kind code.
int dwg_dimension_kind(const IgsDimension& record);

/// The process-wide mapping, constructed at program start.
DwgGraphAttr& dwg_graph_attr();
