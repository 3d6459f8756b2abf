// felsway/src/drawing_in/hse_elements.cpp - hse200, hse240, hse280, hse220, hse214: points, lines, circles, symbols and leaders.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <new>

#include "driver/config.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

bool point(HseRecord& r, Vector3d& p) {
  if (!r.real(p.x) || !r.real(p.y)) return false;
  p.z = 0;
  return true;
}

void setEntity(int index, int type, int form, const char* label) {
  if (!entityTable.valid(index)) return;
  IgsEntity& e = entityTable[index];
  e.type = type;
  e.form = form;
  snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", label);
}

void trace(const char* prefix, const std::string& id, int position, const std::string& keyword) {
  if (settings.testLevel == 99)
    printf("%s%s Offset %d Type   %s\n", prefix, id.c_str(), position, keyword.c_str());
}

void traceOk(const char* prefix) {
  if (settings.testLevel == 99) printf("%s\n", prefix);
}

bool edxCopy(int index, IgsPoint& point) {
  if (!settings.elementFileInput || !entityTable.valid(index)) return false;
  IgsPoint* own = entityTable[index].parameters.as<IgsPoint>();
  if (!own) return false;
  point.copyFrom(*own);
  return true;
}

bool edxCopy(int index, IgsLine& line) {
  if (!settings.elementFileInput || !entityTable.valid(index)) return false;
  IgsLine* own = entityTable[index].parameters.as<IgsLine>();
  if (!own) return false;
  line.copyFrom(*own);
  return true;
}

bool edxCopy(int index, IgsCircularArc& arc) {
  if (!settings.elementFileInput || !entityTable.valid(index)) return false;
  IgsCircularArc* own = entityTable[index].parameters.as<IgsCircularArc>();
  if (!own) return false;
  arc.copyFrom(*own);
  arc.attributes.copyFrom(&own->attributes);
  return true;
}

}  // namespace

int hse200(int entityIndex, int drawingPosition, IgsPoint& p) {
  trc_enter("hse200");
  setEntity(entityIndex, 116, 0, "POINT");
  p.attributes.lineFont = zti_solid_line_font();
  if (edxCopy(entityIndex, p)) {
    p.attributes.lineFont = zti_solid_line_font();
    return trc_exit(), 0;
  }
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  trace("hse200_hole_pnkt_datn : ID ", id, drawingPosition, keyword);
  if (keyword != "point" && keyword != "d_point") return trc_exit(), -99;
  HseRecord r("hse200");
  int unused = 0;
  bool ok = r.layer(p.attributes) && r.status(p.attributes) && r.colourAttribute(p.attributes) && point(r, p.point);
  if (ok && keyword == "d_point") ok = r.integer(unused) && r.integer(unused);
  int result = r.finish();
  if (result != 0) return trc_exit(), result;
  traceOk("hse200_hole_pnkt_datn : ok ");
  p.point -= ref;
  trc_exit();
  return 0;
}

int hse240(int entityIndex, int drawingPosition, IgsLine& l) {
  trc_enter("hse240");
  setEntity(entityIndex, 110, 0, "LINE");
  if (edxCopy(entityIndex, l)) return trc_exit(), 0;
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  trace("hse240_hole_line_datn : ID ", id, drawingPosition, keyword);
  if (keyword != "line" && keyword != "d_line") return trc_exit(), -99;
  HseRecord r("hse240");
  IgsAttributes& a = l.attributes;
  bool ok = r.layer(a) && r.status(a) && r.colourAttribute(a) && point(r, l.line.start) && point(r, l.line.end);
  if (ok && keyword == "line") ok = r.plane(a);
  if (ok) ok = r.style(a) && r.width(a);
  int result = r.finish();
  if (result != 0) return trc_exit(), result;
  traceOk("hse240_hole_line_datn : ok ");
  l.line.start -= ref;
  l.line.end -= ref;
  trc_exit();
  return 0;
}

int hse280(int entityIndex, int drawingPosition, IgsCircularArc& c) {
  trc_enter("hse280");
  setEntity(entityIndex, 100, 0, "CIRCLE");
  if (edxCopy(entityIndex, c)) return trc_exit(), 0;
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  trace("hse280_hole_krbg_datn : ID ", id, drawingPosition, keyword);
  bool full = keyword == "d_circle" || keyword == "d_fill_arc";
  if (keyword != "circle" && !full && keyword != "d_arc_3p") return trc_exit(), -99;
  HseRecord r("hse280");
  IgsAttributes& a = c.attributes;
  ArcGeometry& g = c.arc;
  double radius = 0;
  bool ok = r.layer(a) && r.status(a) && r.colourAttribute(a) && point(r, g.centre);
  if (ok && keyword == "d_arc_3p") {
    ok = point(r, g.start) && point(r, g.end);
  } else if (ok && full) {
    ok = r.real(radius);
    g.start = g.centre;
    g.start.x += radius;
    g.end = g.start;
  } else if (ok) {
    std::string direction, kind;
    ok = r.real(radius) && r.text(direction) && r.word(kind);
    if (ok && kind == "cir") {
      g.start = g.centre;
      g.start.x += radius;
      g.end = g.start;
    } else if (ok) {
      ok = point(r, g.start) && point(r, g.end);
      size_t i = direction.find_first_not_of(" \t");
      if (ok && i != std::string::npos && direction[i] == '-') std::swap(g.start, g.end);
    }
    if (ok) ok = r.plane(a);
  }
  if (ok) ok = r.style(a) && r.width(a);
  int result = r.finish();
  if (result != 0) return trc_exit(), result;
  traceOk("hse280_hole_krbg_datn : ok ");
  g.centre -= ref;
  g.start -= ref;
  g.end -= ref;
  c.arcTransformed = c.arc;
  trc_exit();
  return 0;
}

int hse214(int entityIndex, int drawingPosition, IgsLeader& leader) {
  trc_enter("hse214");
  setEntity(entityIndex, 214, 0, "MSPF");
  leader.attributes.lineFont = zti_solid_line_font();
  leader.zDepth = 0;
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  trace("hse214_hole_leader_daten : ID ", id, drawingPosition, keyword);
  std::string t;
  if (hse_file_version() != 0) {
    if (hse_value_text(t) == 0) leader.attributes.layerName.set(t.c_str());
    hse_value_word(t);
  }
  if (keyword != "symbol_pfeil") return trc_exit(), -99;
  std::string status, kind;
  ColorValue colour;
  if (hse_value_word(status) != 0 || hse_value_colour(colour) != 0 || hse_value_word(kind) != 0)
    return trc_exit(), -1;
  leader.attributes.colour = hse_colour_number(colour);
  int form = 1;
  double h = 0, w = 0;
  if (kind == "arrow") form = 3, h = 1.45, w = 4.5;
  else if (kind == "triangle") form = 3, h = 1.0, w = 3.0;
  else if (kind == "point") form = 5, h = 1.0, w = 1.0;
  if (entityTable.valid(entityIndex)) entityTable[entityIndex].form = form;
  leader.arrowHeight = h;
  leader.arrowWidth = w;
  double x = 0, y = 0;
  if (hse_value_real(x) != 0 || hse_value_real(y) != 0) return trc_exit(), -1;
  leader.arrowPoint = Vector3d(x - ref.x, y - ref.y, 0);
  std::unique_ptr<Vector3d[]> points(new (std::nothrow) Vector3d[2]);
  if (!points) {
    mfa100("hse214", 370, 2);
    return trc_exit(), -1;
  }
  for (int k = 0; k < 2; ++k) {
    if (hse_value_real(x) != 0 || hse_value_real(y) != 0) return trc_exit(), -1;
    points[k] = Vector3d(x - ref.x, y - ref.y, 0);
  }
  leader.segmentCount = 2;
  leader.segmentPoints = std::move(points);
  trc_exit();
  return 0;
}

int hse220(int entityIndex, int drawingPosition, int* subType, IgsGeneralLabel& label, IgsGeneralSymbol& symbol) {
  trc_enter("hse220");
  if (subType) *subType = 0;
  setEntity(entityIndex, 210, 0, "");
  label.attributes.lineFont = zti_solid_line_font();
  symbol.attributes.lineFont = zti_solid_line_font();
  std::string keyword, id, t;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  trace("hse220_hole_symbol_daten : ID ", id, drawingPosition, keyword);
  if (hse_file_version() != 0) {
    if (hse_value_text(t) == 0) label.attributes.layerName.set(t.c_str());
    hse_value_word(t);
  }
  if (keyword != "symbol") return trc_exit(), -99;
  ColorValue colour;
  std::string kind;
  if (hse_value_word(t) != 0 || hse_value_colour(colour) != 0 || hse_value_word(kind) != 0) return trc_exit(), -1;
  label.attributes.colour = symbol.attributes.colour = hse_colour_number(colour);
  auto setLabel = [&](const char* l) {
    if (entityTable.valid(entityIndex))
      snprintf(entityTable[entityIndex].directory.label, sizeof entityTable[entityIndex].directory.label, "%-8.8s", l);
  };
  if (kind == "name") setLabel("NAME");
  else if (kind == "formplace") setLabel("FORMTOL");
  else if (kind == "reference") setLabel("REFERENC");
  else if (kind != "comment") return trc_exit(), -99;
  if (kind != "comment") return trc_exit(), 0;
  if (subType) *subType = 210;
  setLabel("COMMENT");
  hse_value_word(t);
  // The embedded text and leader become sons of the symbol, each with its own record.
  auto embedded = [&](const char* word, int type, auto read) {
    int position = 0;
    std::string w;
    if (hse140(&position, w) != 0 || w != word) return -99;
    int son = ldv125();
    if (son < 0) {
      mfa100("hse220", 370, 2);
      return -1;
    }
    IgsEntity& e = entityTable[son];
    e.type = type;
    e.form = 0;
    // A failed embedded record changes nothing but its own entity, which is not written.
    if (read(son, position) != 0) {
      entityTable[son].state = 'e';
      return 0;
    }
    ldv847(entityIndex, son);
    return 0;
  };
  int r = embedded("text", 212, [&](int son, int position) {
    IgsGeneralNote* note = entityTable[son].parameters.create<IgsGeneralNote>();
    if (!note) return mfa100("hse220", 370, 2), -1;
    note->attributes.copyFrom(&label.attributes);
    return hse440(son, position, *note);
  });
  if (r != 0) return trc_exit(), r;
  r = embedded("symbol_pfeil", 214, [&](int son, int position) {
    IgsLeader* leader = entityTable[son].parameters.create<IgsLeader>();
    if (!leader) return mfa100("hse220", 370, 2), -1;
    leader->attributes.copyFrom(&label.attributes);
    return hse214(son, position, *leader);
  });
  if (r != 0) return trc_exit(), r;
  trc_exit();
  return 0;
}
