// felsway/src/kit_road/dwg_graph_attr.cpp - DwgGraphAttr: its start values, the export mapping onto kit entities, layer names and lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_road/dwg_graph_attr.h"

#include <cmath>
#include <cstring>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/igs_attributes.h"
#include "entity/igs_dxf_tables.h"
#include "entity/igs_params.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit/kit_text.h"

namespace {

void emit(const char* key, const char* text, const std::string& value, int severity) {
  oxu_msg_stream() << oxu_msg_text(key, text) << value;
  oxu_msg_emit(severity);
}

bool ciEqual(const std::string& a, const std::string& b) { return kit::names_equal(a, b); }

constexpr const char* kDimStyleNames[6] = {"KV_UNKNOWN", "KV_DIST", "KV_DIA", "KV_RADIUS", "KV_ANGLE", "KV_ARC"};

}  // namespace

// ---- LineTypeTable ----------------------------------------------------------------------------

int LineTypeTable::add(const LineTypeDef& def) {
  defs_.push_back(def);
  return count() - 1;
}

int LineTypeTable::findByName(const std::string& name) const {
  for (int i = 0; i < count(); ++i)
    if (ciEqual(defs_[static_cast<size_t>(i)].name, name)) return i;
  return -1;
}

int LineTypeTable::addDefault() {
  LineTypeDef d;
  d.id = 0;
  d.name = "DEFAULT";
  d.description = "____________________________";
  d.dashCount = 2;
  d.dashes[0] = d.dashes[1] = 10.0;
  return add(d);
}

int LineTypeTable::findById(int id) {
  for (int i = 0; i < count(); ++i)
    if (defs_[static_cast<size_t>(i)].id == id) return i;
  for (int i = 0; i < count(); ++i)
    if (defs_[static_cast<size_t>(i)].id == 0) return i;
  return addDefault();
}

void LineTypeTable::classify(int index) {
  if (index < 0 || index >= count()) return;
  LineTypeDef& d = defs_[static_cast<size_t>(index)];
  // The drawing's line type of the pattern: 0 solid, 1 dashed (dotted as its nearest),
  // 2 dash-dot (centre line), 61 dash-dot-dot (phantom).
  int cls = 0;
  if (d.dashCount == 4) cls = 2;
  else if (d.dashCount == 6) cls = 61;
  else if (d.dashCount == 2) {
    double a = d.dashes[0], b = d.dashes[1];
    if ((a > b && d.patternLength - a < 0.001) || (a > 0 && b > 0 && std::fabs(a + b - d.patternLength) < 1e-9))
      cls = 0;
    else cls = 1;
  } else {
    for (int i = 0; i < d.dashCount && i < 6; ++i)
      if (d.dashes[i] < 0) cls = 1;  // a pattern with gaps is at least dashed
  }
  d.cls = cls;
  d.id = cls;
}

// ---- Construction -------------------------------------------------------------------------------

DwgGraphAttr::DwgGraphAttr() : DwgBase(0, 23) {
  for (int i = 0; i < 255; ++i)
    exportColor[i] = importColor[i] = exportFillColor[i] = importFillColor[i] = static_cast<std::int16_t>(i);
  layerDefs.push_back(LayerDef{"#", 0, 7});
  for (int n = 0; n < 30; ++n) handle_AddLayerDef("Kelvara_Style_" + std::to_string(n), n, 7, true);
  for (int n = 0; n < 30; ++n) addStyleLayer(0, n, kLowerThickness, kUpperThickness, "Kelvara_Style_" + std::to_string(n));
  const char* words[5] = {"text", "measure", "hatch", "filledhatch", "filledhiddenhatch"};
  for (int k = 0; k < 5; ++k)
    addStyleLayer(k + 1, 30, kLowerThickness, kUpperThickness, std::string("Kelvara_Style_") + words[k]);
  setLayerDefault("#", 0, 7);
}

DwgGraphAttr& dwg_graph_attr() {
  static DwgGraphAttr attributes;
  return attributes;
}

int DwgGraphAttr::maxNameLength() const {
  if (dwgInputMode == 1) return 255;
  int v = dwg_written_version();
  return v >= 0 && v <= kit::kVersionAC1009 ? 31 : 255;
}

// ---- Names and lists ------------------------------------------------------------------------------

void DwgGraphAttr::correctAcLayerName(std::string& name) const {
  size_t max = static_cast<size_t>(maxNameLength());
  if (name.size() > max) {
    name.resize(max);
    emit("DwgGraphAttr::correctAcLayerName", "Name too long, truncated to: ", name, 1);
  }
  // Written names keep what their release allows, as on the own DXF road; release 12 knows
  // upper case letters, digits and $ _ - only.
  if (dwgInputMode != 1) {
    int v = dwg_written_version();
    if (!name.empty()) name = dxf_valid_table_name(name, v >= 0 && v <= kit::kVersionAC1009);
    return;
  }
  name = inputLayerName(name);
}

std::string DwgGraphAttr::inputLayerName(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    unsigned char u = static_cast<unsigned char>(c);
    if (!(strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$_-", c) && c != 0) && u != 0xCD) c = '_';
  }
  if (name.size() > 1 && name.back() == '_') name.pop_back();
  return name;
}

int DwgGraphAttr::findLayerAssignByLevel(const std::string& level) const {
  for (size_t i = 0; i < layerAssigns.size(); ++i)
    if (layerAssigns[i].level == level) return static_cast<int>(i);
  return -1;
}

int DwgGraphAttr::findLayerAssignByDwg(const std::string& dwg) const {
  // Read names are stored corrected: the name looked for is corrected the same way (silently,
  // a file's layer name is no parameter line to complain about).
  std::string key = dwg;
  if (dwgInputMode == 1) {
    if (key.size() > static_cast<size_t>(maxNameLength())) key.resize(static_cast<size_t>(maxNameLength()));
    key = inputLayerName(std::move(key));
  }
  for (size_t i = 0; i < layerAssigns.size(); ++i)
    if (layerAssigns[i].dwgLayer == key) return static_cast<int>(i);
  return -1;
}

int DwgGraphAttr::findLayerDef(const std::string& name) const {
  // Layer names are one name in any case, as in the layer table.
  const std::string key = kit::name_key(name);
  for (size_t i = 0; i < layerDefs.size(); ++i)
    if (kit::name_key(layerDefs[i].name) == key) return static_cast<int>(i);
  return -1;
}

std::string DwgGraphAttr::findStyleLayer(const IgsAttributes& a, int kind) const {
  double t = a.lineWeight / 100.0;
  for (int k = kind;; k = k == 5 ? 4 : 3) {
    for (size_t i = styleLayers.size(); i-- > 0;) {
      const StyleLayer& s = styleLayers[i];
      if (s.kind != k) continue;
      if (k >= 1 && k <= 5) return s.layer;
      if (k == 0 && s.lineType == a.lineFont && s.lower <= t && t < s.upper) return s.layer;
    }
    if (k != 5 && k != 4) break;
  }
  return layerTemplate;
}

void DwgGraphAttr::handle_AddLayerDef(const std::string& rawName, int lineType, int colour, bool overwrite, bool off) {
  std::string name = rawName;
  correctAcLayerName(name);
  int found = findLayerDef(name);
  LayerDef def{name, lineType, static_cast<std::int16_t>(colour), off};
  if (found < 0) {
    layerDefs.push_back(def);
    return;
  }
  oxu_msg_stream() << oxu_msg_text("DwgGraphAttr::handle_AddLayerDef_1", "Autocad Layer ") << name
                   << oxu_msg_text("DwgGraphAttr::handle_layerDefine_7", " already defined.");
  oxu_msg_emit(0);
  if (overwrite) {
    oxu_msg_stream() << oxu_msg_text("DwgGraphAttr::handle_AddLayerDef_2", "Overwriting previous definition.");
    layerDefs[static_cast<size_t>(found)] = def;
  } else {
    oxu_msg_stream() << oxu_msg_text("DwgGraphAttr::handle_AddLayerDef_3", "Using previous definition.");
  }
  oxu_msg_emit(5);
}

void DwgGraphAttr::setLayerDefault(const std::string& templ, int lineType, int colour) {
  layerDefs[0] = LayerDef{templ, lineType, static_cast<std::int16_t>(colour)};
  layerTemplate = templ;
  layerTemplateLineType = lineType;
  layerTemplateColor = static_cast<std::int16_t>(colour);
  unassignedMode = templ.find('#') != std::string::npos ? 2 : 1;
  if (templ.size() > 31) emit("DwgGraphAttr::correctAcLayerName", "Name too long, truncated to: ", templ.substr(0, 31), 1);
}

void DwgGraphAttr::addStyleLayer(int kind, int lineType, double lower, double upper, const std::string& name) {
  styleLayers.push_back(StyleLayer{kind, lineType, lower, upper, name});
}

std::string DwgGraphAttr::distinctLayerName(const std::string& source, const std::string& corrected) {
  auto known = layerOfSource_.find(source);
  if (known != layerOfSource_.end()) return known->second;
  std::string name = corrected;
  size_t max = static_cast<size_t>(maxNameLength());
  for (int n = 2;; ++n) {
    auto owner = sourceOfLayer_.find(kit::name_key(name));
    if (owner == sourceOfLayer_.end() || owner->second == source) break;
    std::string suffix = "_" + std::to_string(n);
    name = corrected.substr(0, std::min(corrected.size(), max - suffix.size())) + suffix;
  }
  layerOfSource_[source] = name;
  sourceOfLayer_[kit::name_key(name)] = source;
  return name;
}

// ---- Export ---------------------------------------------------------------------------------------

int DwgGraphAttr::setGraphAttr(const IgsAttributes& a, kit::Database& db, kit::Entity& e, bool takeDefaults,
                               int kind) {
  if (takeDefaults) e.setDatabaseDefaults(db);
  if (mode == 0) {
    clearThickness(e);
    setColor(a, e);
    setLineType(a, db, e);
    SetLayer(a, e, db, std::string());
  } else if (mode == 1) {
    SetLayer(a, e, db, findStyleLayer(a, kind));
  }
  return 0;
}

void DwgGraphAttr::setColor(const IgsAttributes& a, kit::Entity& e) const {
  int c = a.colour;
  if (c >= 1 && c <= 255) (void)e.setColorIndex(exportColor[c]);
  else if (c < 0) e.color = kit::Color::byLayer();
  else (void)e.setColorIndex(c);  // 0 by block, 256 by layer; the kit refuses the rest
}

int DwgGraphAttr::exportFillIndex(int colour) const {
  if (colour < 0) return 256;
  if (colour > 255) return colour;
  // Index 0 would be "by block": a fill of its own colour is never that.
  int d = exportFillColor[colour];
  return d >= 1 && d <= 255 ? d : 7;
}

void DwgGraphAttr::setFillColor(const IgsAttributes& a, kit::Entity& e) const {
  int d = exportFillIndex(a.colour);
  if (d == 256) e.color = kit::Color::byLayer();
  else (void)e.setColorIndex(d);
}

void DwgGraphAttr::clearThickness(kit::Entity& e) {
  using namespace kit;
  if (cast<Line>(&e) || cast<Arc>(&e) || cast<Circle>(&e) || cast<Polyline2d>(&e) || cast<Text>(&e) ||
      cast<Solid>(&e) || cast<LwPolyline>(&e))
    e.setThickness(0);
}

kit::Id DwgGraphAttr::lineTypeRecord(int number, kit::Database& db) {
  int r = assignedLineTypes.findById(number);
  const LineTypeDef& def = assignedLineTypes[r];
  std::string name = kit::from_8bit(def.name);
  kit::Id found = db.findRecord(db.linetypeTable(), name);
  if (found) return found;
  auto record = std::make_unique<kit::LinetypeTableRecord>();
  if (!record->setName(name).ok()) return kit::Id();
  record->comments = kit::from_8bit(def.description);
  std::vector<double> dashes(def.dashes, def.dashes + std::min(std::max(def.dashCount, 0), 6));
  (void)record->setDashes(dashes);
  kit::Result<kit::Id> id = db.addRecord(db.linetypeTable(), std::move(record));
  return id ? id.value() : kit::Id();
}

void DwgGraphAttr::setLineType(const IgsAttributes& a, kit::Database& db, kit::Entity& e) {
  if (a.lineFont < 0) return;
  kit::Id lt = lineTypeRecord(a.lineFont, db);
  if (lt) e.linetype = lt;
}

void DwgGraphAttr::SetLayer(const IgsAttributes& a, kit::Entity& e, kit::Database& db, const std::string& forced) {
  std::string name;
  bool fromLevel = false;
  if (!forced.empty() && forced != layerTemplate) {
    name = forced;
  } else if (a.layerName.empty()) {
    emit("DwgGraphAttr::SetLayer_1", "Empty Layername in intermediate file. Using 'EMPTY'", "", 3);
    name = layerTemplate;
    size_t p = name.find('#');
    if (p != std::string::npos) name.replace(p, 1, "EMPTY");
  } else {
    std::string level = a.layerName.c_str();
    int k = findLayerAssignByLevel(level);
    if (k >= 0) {
      name = layerAssigns[static_cast<size_t>(k)].dwgLayer;
    } else if (unassignedMode == 0) {
      return;
    } else {
      name = layerTemplate;
      if (unassignedMode == 2) {
        size_t p = name.find('#');
        if (p != std::string::npos) name.replace(p, 1, level);
      }
      fromLevel = true;
    }
  }
  std::string source = name;
  correctAcLayerName(name);
  if (fromLevel) name = distinctLayerName(source, name);
  kit::Id layer = db.findRecord(db.layerTable(), kit::from_8bit(name));
  if (!layer) layer = createLayer(name, db);
  if (layer) e.layer = layer;
}

kit::Id DwgGraphAttr::createLayer(const std::string& name, kit::Database& db) {
  int k = findLayerDef(name);
  int colour = layerTemplateColor, lineType = layerTemplateLineType;
  bool off = false;
  if (k >= 0) colour = layerDefs[static_cast<size_t>(k)].colour, lineType = layerDefs[static_cast<size_t>(k)].lineType;
  if (k >= 0) off = layerDefs[static_cast<size_t>(k)].off;
  auto layer = std::make_unique<kit::LayerTableRecord>();
  if (!layer->setName(kit::from_8bit(name)).ok()) return kit::Id();
  layer->linetype = db.continuousLinetype();
  if (colour != 0 && colour != -1) {
    if (!layer->color.setColorIndex(std::abs(colour)) || std::abs(colour) > 255) layer->color = kit::Color::index(7);
    if (colour < 0) layer->off = true;
  }
  if (off) layer->off = true;
  if (lineType != -1) {
    kit::Id lt = lineTypeRecord(lineType, db);
    if (lt) layer->linetype = lt;
  }
  kit::Result<kit::Id> id = db.addRecord(db.layerTable(), std::move(layer));
  return id ? id.value() : kit::Id();
}

int dwg_dimension_kind(const IgsDimension& record) {
  switch (record.kind) {
    case 216: return 1;
    case 206: return 2;
    case 222: return 3;
    case 202: {
      int k = record.kindCode & 7;
      return k == 5 || k == 6 ? k : 4;
    }
    default: return record.kindCode & 7;
  }
}

void DwgGraphAttr::setDimStyle(kit::Dimension& d, kit::Database& db, const IgsDimension& record) {
  int k = dwg_dimension_kind(record);
  if (k > 5) k = 0;
  if (!dimStyleCache[k].empty()) {
    kit::Id s = db.findRecord(db.dimStyleTable(), dimStyleCache[k]);
    if (s) d.dimStyle = s;
    return;
  }
  auto style = std::make_unique<kit::DimStyleTableRecord>();
  (void)style->setName(kDimStyleNames[k]);
  const kit::SymbolTable* texts = db.table(db.textStyleTable());
  if (texts && !texts->records().empty()) style->vars.dimtxsty = texts->records().front();
  style->vars.dimtxt = dimTextHeight;
  style->vars.dimasz = dimTextHeight;
  style->vars.dimtvp = 2.0;
  style->vars.dimtad = 1;
  style->vars.dimdec = 2;
  style->vars.dimgap = 2.0;
  style->vars.dimtih = 0;
  style->vars.dimtoh = 0;
  kit::Result<kit::Id> id = db.addRecord(db.dimStyleTable(), std::move(style));
  if (!id) return;
  (void)db.setCurrentDimStyle(id.value());
  dimStyleCache[k] = kDimStyleNames[k];
  d.dimStyle = id.value();
}

void DwgGraphAttr::setTextStyle(const IgsAttributes& a, kit::Text& t, kit::Database& db) {
  if (a.auxText.empty()) return;
  std::string font = kit::from_8bit(a.auxText.c_str());
  kit::Id s = db.findRecord(db.textStyleTable(), font);
  if (!s) {
    auto style = std::make_unique<kit::TextStyleTableRecord>();
    if (!style->setName(font).ok()) return;  // a font name no table can hold: the text keeps its style
    style->fontFile = font;
    kit::Result<kit::Id> id = db.addRecord(db.textStyleTable(), std::move(style));
    if (!id) return;
    s = id.value();
  }
  t.style = s;
}
