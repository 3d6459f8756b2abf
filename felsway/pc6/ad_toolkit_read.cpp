// felsway/pc6/ad_toolkit_read.cpp - the older toolkit's reading operations over the kit: loading, entity lists, headers and records, tables, extended data.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A read entity comes as the toolkit gave it: header (kind, layer, line type, colour, flags,
// extrusion) and record, coordinates in the entity's own plane. Attached data go into the
// record's stream:
//   POLYLINE   nothing (its VERTEX entities follow in the list, then SEQEND)
//   LWPOLYLINE per vertex x, y, bulge (doubles)
//   SPLINE     knots, then control points x, y, z, weight, then fit points x, y, z
//   LEADER     per vertex x, y, z
//   HATCH      per path: flags (32); a polyline path: has-bulge (16), closed (16), count (32),
//              per vertex x, y (and the bulge with has-bulge); an edge path: count (32), per
//              edge its type (16) and values: line x1 y1 x2 y2; arc cx cy r a1 a2 and ccw (16);
//              ellipse cx cy mx my ratio t1 t2 and ccw (16); spline degree, rational, periodic
//              (16 each), knot count, control count (32), knots, control x y (and weight when
//              rational), fit count (32), fit x y. After every path the count of its sources (32).
#include <cmath>
#include <cstring>

#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit/kit_services.h"
#include "kit/kit_text.h"
#include "kit_road/dwg_in_impl.h"
#include "pc6/ad_toolkit.h"

namespace pc6 {

namespace {

AdPoint ap(const kit::Point3& p) { return {p.x, p.y, p.z}; }
AdPoint ap2(const kit::Point2& p) { return {p.x, p.y, 0}; }
// 8-bit text as the kit road gives it.
std::string bytes(const std::string& s) { return dwg_in::text_8bit(s); }

void header(const kit::Entity& e, int type, bool paper, AdEntityHeader& h) {
  h = AdEntityHeader();
  h.entType = type;
  h.handle = e.id().handle;
  h.layer = e.layer.handle;
  h.linetype = e.linetype.handle;
  h.color = e.color.colorIndex();
  h.flags = (paper ? AdFlagPaperSpace : 0) | (e.visible ? 0 : AdFlagInvisible);
}

// Only the kinds whose coordinates lie in their own plane carry the extrusion.
void extrusion(AdEntityHeader& h, const kit::Vector3& n) {
  h.extrusion = ap(n);
  if (!(n.x == 0 && n.y == 0 && n.z == 1)) h.flags |= AdFlagExtrusion;
}

int kindOfUnknown(const std::string& dxf) {
  struct Row {
    const char* name;
    int kind;
  };
  static const Row rows[] = {{"SHAPE", AdShape},   {"TRACE", AdTrace}, {"3DFACE", AdFace},     {"3DSOLID", Ad3dSolid},
                             {"RAY", AdRay},       {"XLINE", AdXline}, {"TOLERANCE", AdTolerance}, {"MLINE", AdMline},
                             {"BODY", AdBody},     {"REGION", AdRegion}, {"OLE2FRAME", AdOle2Frame}};
  for (const Row& r : rows)
    if (dxf == r.name) return r.kind;
  return AdOther;
}

void textRecord(const kit::Text& t, AdEntityRecord& r) {
  r.pt0 = ap(t.position), r.pt1 = ap(t.alignmentPoint);
  r.height = t.height, r.rotang = t.rotation, r.widthfactor = t.widthFactor, r.oblique = t.oblique;
  r.halign = t.hAlign, r.valign = t.vAlign;
  r.generation = (t.mirroredX ? 2 : 0) | (t.mirroredY ? 4 : 0);
  r.text = bytes(t.text);
  r.style = t.style.handle;
}

void hatchStream(const kit::Hatch& h, AdDataStream& s) {
  for (const kit::HatchLoop& l : h.loops) {
    s.write32(l.type);
    if (l.isPolyline()) {
      bool bulged = false;
      for (double b : l.bulges) bulged = bulged || b != 0;
      s.write16(bulged ? 1 : 0);
      s.write16(l.closed ? 1 : 0);
      s.write32(static_cast<long>(l.vertices.size()));
      for (size_t i = 0; i < l.vertices.size(); ++i) {
        s.write2d(l.vertices[i].x, l.vertices[i].y);
        if (bulged) s.writeDouble(i < l.bulges.size() ? l.bulges[i] : 0.0);
      }
    } else {
      s.write32(static_cast<long>(l.edges.size()));
      for (const kit::HatchEdge& e : l.edges) {
        s.write16(e.kind);
        switch (e.kind) {
          case kit::HatchEdge::LineEdge:
            s.write2d(e.start.x, e.start.y), s.write2d(e.end.x, e.end.y);
            break;
          case kit::HatchEdge::ArcEdge:
            s.write2d(e.center.x, e.center.y), s.writeDouble(e.radius);
            s.writeDouble(e.startAngle), s.writeDouble(e.endAngle), s.write16(e.ccw ? 1 : 0);
            break;
          case kit::HatchEdge::EllipseEdge:
            s.write2d(e.center.x, e.center.y), s.write2d(e.majorAxis.x, e.majorAxis.y), s.writeDouble(e.ratio);
            s.writeDouble(e.startAngle), s.writeDouble(e.endAngle), s.write16(e.ccw ? 1 : 0);
            break;
          default:
            adWriteSplineEdge(s, e);
            break;
        }
      }
    }
    s.write32(0);
  }
}

}  // namespace

AdDrawing* adLoadFile(const char* file, bool, bool, std::string* why) {
  kit::Result<std::unique_ptr<kit::Database>> r = kit::read_file(file ? file : "");
  if (!r.ok()) {
    // The caller names the file and the reason; no error report of its own.
    if (why) *why = r.error().message;
    adNoteError(6);
    return nullptr;
  }
  auto d = std::make_unique<AdDrawing>();
  d->db = std::move(r.value());
  d->modelSpace = d->db->modelSpace().handle;
  d->paperSpace = d->db->paperSpace().handle;
  return d.release();
}

bool adStartEntityGet(AdDrawing* d, AdHandle blockHeader, AdEntityList& list) {
  list = AdEntityList();
  const kit::BlockTableRecord* b = d && d->db ? d->db->get<kit::BlockTableRecord>(kit::Id(blockHeader)) : nullptr;
  if (!b) return false;
  kit::Database& db = *d->db;
  list.block = blockHeader;
  auto push = [&](kit::Id id, int kind) {
    list.order.push_back(id.handle);
    list.kinds.push_back(kind);
  };
  const bool space = b->isLayout() || kit::names_equal(b->name(), "*Model_Space") ||
                     kit::names_equal(b->name(), "*Paper_Space");
  if (!space) push(b->blockBegin, AdBlock);
  for (kit::Id id : b->entities) {
    const kit::Entity* e = db.get<kit::Entity>(id);
    if (!e) continue;
    push(id, 0);
    if (const kit::Polyline2d* p = kit::cast<kit::Polyline2d>(e)) {
      for (kit::Id v : p->vertices) push(v, AdVertex);
      push(p->sequenceEnd, AdSeqend);
    } else if (const kit::Polyline3d* p3 = kit::cast<kit::Polyline3d>(e)) {
      for (kit::Id v : p3->vertices) push(v, AdVertex);
      push(p3->sequenceEnd, AdSeqend);
    } else if (const kit::BlockReference* r = kit::cast<kit::BlockReference>(e); r && !r->attributes.empty()) {
      for (kit::Id a : r->attributes) push(a, AdAttrib);
      push(r->sequenceEnd, AdSeqend);
    }
  }
  if (!space) push(b->blockEnd, AdEndblk);
  return true;
}

bool adGetEntity(AdDrawing* d, AdEntityList& list, AdEntityHeader& h, AdEntityRecord& r) {
  if (!d || !d->db) return false;
  kit::Database& db = *d->db;
  const kit::BlockTableRecord* block = db.get<kit::BlockTableRecord>(kit::Id(list.block));
  const bool paper = block && kit::names_equal(block->name(), "*Paper_Space");
  while (list.next < list.order.size()) {
    const size_t at = list.next++;
    const kit::Entity* e = db.get<kit::Entity>(kit::Id(list.order[at]));
    const int given = list.kinds[at];
    r = AdEntityRecord();
    if (!e) {
      if (given != AdSeqend) continue;
      h = AdEntityHeader();
      h.entType = AdSeqend;
      return true;
    }
    if (given == AdBlock || given == AdEndblk) {
      header(*e, given, paper, h);
      if (block) r.name = bytes(block->name()), r.pt0 = ap(block->origin);
      return true;
    }
    if (const kit::Line* x = kit::cast<kit::Line>(e)) {
      header(*e, AdLine, paper, h);
      r.pt0 = ap(x->start), r.pt1 = ap(x->end);
      h.thickness = x->thickness;
    } else if (const kit::Point* x = kit::cast<kit::Point>(e)) {
      header(*e, AdPointEnt, paper, h);
      r.pt0 = ap(x->position);
    } else if (const kit::Circle* x = kit::cast<kit::Circle>(e)) {
      header(*e, AdCircle, paper, h);
      r.pt0 = ap(x->center), r.radius = x->radius;
      h.thickness = x->thickness;
      extrusion(h, x->normal);
    } else if (const kit::Arc* x = kit::cast<kit::Arc>(e)) {
      header(*e, AdArc, paper, h);
      r.pt0 = ap(x->center), r.radius = x->radius, r.stang = x->startAngle, r.endang = x->endAngle;
      h.thickness = x->thickness;
      extrusion(h, x->normal);
    } else if (const kit::Ellipse* x = kit::cast<kit::Ellipse>(e)) {
      header(*e, AdEllipse, paper, h);
      r.pt0 = ap(x->center), r.pt1 = ap(x->majorAxis), r.ratio = x->ratio;
      r.stang = x->startParam, r.endang = x->endParam;
      r.viewDirection = ap(x->normal);
    } else if (const kit::Spline* x = kit::cast<kit::Spline>(e)) {
      header(*e, AdSpline, paper, h);
      bool planar = std::fabs(x->normal.x) < 1e-12 && std::fabs(x->normal.y) < 1e-12;
      r.flag = (x->closed ? 1 : 0) | (x->periodic ? 2 : 0) | (x->rational ? 4 : 0) | (planar ? 8 : 0);
      r.degree = x->degree;
      r.controlCount = static_cast<int>(x->controlPoints.size());
      r.count = static_cast<int>(x->fitPoints.size());
      for (double k : x->knots) r.data.writeDouble(k);
      for (size_t i = 0; i < x->controlPoints.size(); ++i) {
        const kit::Point3& p = x->controlPoints[i];
        r.data.write3d(p.x, p.y, p.z);
        r.data.writeDouble(x->rational && i < x->weights.size() ? x->weights[i] : 1.0);
      }
      for (const kit::Point3& p : x->fitPoints) r.data.write3d(p.x, p.y, p.z);
      r.columns = static_cast<int>(x->knots.size());
    } else if (const kit::AttributeDefinition* x = kit::cast<kit::AttributeDefinition>(e)) {
      header(*e, AdAttdef, paper, h);
      textRecord(*x, r);
      r.tag = bytes(x->tag), r.prompt = bytes(x->prompt), r.flag = x->flags;
    } else if (const kit::Attribute* x = kit::cast<kit::Attribute>(e)) {
      header(*e, AdAttrib, paper, h);
      textRecord(*x, r);
      r.tag = bytes(x->tag), r.flag = x->flags;
      extrusion(h, x->normal);
    } else if (const kit::Text* x = kit::cast<kit::Text>(e)) {
      header(*e, AdText, paper, h);
      textRecord(*x, r);
      h.thickness = x->thickness;
      extrusion(h, x->normal);
    } else if (const kit::MText* x = kit::cast<kit::MText>(e)) {
      header(*e, AdMText, paper, h);
      r.pt0 = ap(x->location), r.pt1 = ap(x->direction), r.height = x->height, r.width = x->width;
      r.attachment = x->attachment;
      r.spacingFactor = x->lineSpacingFactor;
      r.text = bytes(x->contents);
      r.style = x->style.handle;
    } else if (const kit::Polyline2d* x = kit::cast<kit::Polyline2d>(e)) {
      header(*e, AdPolyline, paper, h);
      r.flag = (x->closed ? 1 : 0) | (x->type == kit::Polyline2d::FitCurve ? 2 : 0) |
               (x->type == kit::Polyline2d::QuadSpline || x->type == kit::Polyline2d::CubicSpline ? 4 : 0);
      r.pt0 = AdPoint{0, 0, x->elevation};
      h.thickness = x->thickness;
      extrusion(h, x->normal);
    } else if (const kit::Polyline3d* x = kit::cast<kit::Polyline3d>(e)) {
      header(*e, AdPolyline, paper, h);
      r.flag = x->flags;
    } else if (const kit::Vertex2d* x = kit::cast<kit::Vertex2d>(e)) {
      header(*e, AdVertex, paper, h);
      r.pt0 = ap(x->position), r.bulge = x->bulge, r.flag = x->flags;
      if (const kit::Polyline2d* owner = db.get<kit::Polyline2d>(x->owner())) r.pt0.z = owner->elevation;
    } else if (kit::cast<kit::SequenceEnd>(e)) {
      header(*e, AdSeqend, paper, h);
    } else if (const kit::LwPolyline* x = kit::cast<kit::LwPolyline>(e)) {
      header(*e, AdLwPolyline, paper, h);
      bool bulged = false;
      for (double b : x->bulges) bulged = bulged || b != 0;
      r.flag = (x->closed ? 512 : 0) | (bulged ? 16 : 0);
      r.count = static_cast<int>(x->points.size());
      r.pt0 = AdPoint{0, 0, x->elevation};
      for (size_t i = 0; i < x->points.size(); ++i) {
        r.data.write2d(x->points[i].x, x->points[i].y);
        if (bulged) r.data.writeDouble(x->bulgeAt(i));
      }
      h.thickness = x->thickness;
      extrusion(h, x->normal);
    } else if (const kit::Solid* x = kit::cast<kit::Solid>(e)) {
      header(*e, AdSolid, paper, h);
      r.pt0 = ap(x->corners[0]), r.pt1 = ap(x->corners[1]), r.pt2 = ap(x->corners[2]), r.pt3 = ap(x->corners[3]);
      h.thickness = x->thickness;
      extrusion(h, x->normal);
    } else if (const kit::BlockReference* x = kit::cast<kit::BlockReference>(e)) {
      header(*e, AdInsert, paper, h);
      r.pt0 = ap(x->position), r.xscale = x->scale.x, r.yscale = x->scale.y, r.zscale = x->scale.z;
      r.rotang = x->rotation, r.columns = x->columns, r.rows = x->rows;
      r.columnSpacing = x->columnSpacing, r.rowSpacing = x->rowSpacing;
      r.blockHeader = x->block.handle;
      r.flag = x->attributes.empty() ? 0 : 1;  // attributes follow
      extrusion(h, x->normal);
    } else if (const kit::Dimension* x = kit::cast<kit::Dimension>(e)) {
      header(*e, AdDimension, paper, h);
      AdPoint* p = r.dimPoint;
      int type = 7;
      if (const auto* q = kit::cast<kit::RotatedDimension>(x))
        type = 0, p[0] = ap(q->dimLinePoint), p[3] = ap(q->xLine1Point), p[4] = ap(q->xLine2Point), r.rotang = q->rotation;
      else if (const auto* q = kit::cast<kit::AlignedDimension>(x))
        type = 1, p[0] = ap(q->dimLinePoint), p[3] = ap(q->xLine1Point), p[4] = ap(q->xLine2Point);
      else if (const auto* q = kit::cast<kit::TwoLineAngularDimension>(x))
        type = 2, p[3] = ap(q->xLine1Start), p[4] = ap(q->xLine1End), p[5] = ap(q->xLine2Start),
        p[0] = ap(q->xLine2End), p[6] = ap(q->arcPoint);
      else if (const auto* q = kit::cast<kit::DiametricDimension>(x))
        type = 3, p[5] = ap(q->chordPoint), p[0] = ap(q->farChordPoint), r.leaderLength = q->leaderLength;
      else if (const auto* q = kit::cast<kit::RadialDimension>(x))
        type = 4, p[0] = ap(q->center), p[5] = ap(q->chordPoint), r.leaderLength = q->leaderLength;
      else if (const auto* q = kit::cast<kit::ThreePointAngularDimension>(x))
        type = 5, p[0] = ap(q->arcPoint), p[3] = ap(q->xLine1Point), p[4] = ap(q->xLine2Point), p[5] = ap(q->center);
      else if (const auto* q = kit::cast<kit::OrdinateDimension>(x))
        type = 6, p[0] = ap(q->origin), p[3] = ap(q->definingPoint), p[4] = ap(q->leaderEndPoint);
      r.flag = type | (x->blockOnly ? 32 : 0) | (x->useSetTextPosition ? 128 : 0);
      p[1] = ap(x->textPosition);
      r.text = bytes(x->userText);
      r.blockHeader = x->block.handle;
      r.dimStyle = x->dimStyle.handle;
    } else if (const kit::Leader* x = kit::cast<kit::Leader>(e)) {
      header(*e, AdLeader, paper, h);
      r.count = static_cast<int>(x->vertices.size());
      for (const kit::Point3& v : x->vertices) r.data.write3d(v.x, v.y, v.z);
      r.dimStyle = x->dimStyle.handle;
      r.annotation = x->annotationType;
    } else if (const kit::Hatch* x = kit::cast<kit::Hatch>(e)) {
      header(*e, AdHatch, paper, h);
      r.patternName = bytes(x->patternName);
      r.solidFill = x->solidFill ? 1 : 0;
      r.patternType = x->patternType;
      r.patternAngle = x->patternAngle;
      r.patternSpacing = x->patternType == kit::Hatch::UserDefined ? x->patternSpace : x->patternScale;
      r.patternDouble = x->crossedLines() ? 1 : 0;  // a named crossed pattern draws as a double hatch
      double lineAngle = 0, lineSpacing = 0;
      if (x->firstLineFamily(lineAngle, lineSpacing)) {
        // The definition lines hold the pattern as drawn, in the file's own pattern units.
        r.patternType = kit::Hatch::UserDefined;
        r.patternAngle = lineAngle;
        r.patternSpacing = lineSpacing;
      }
      r.count = static_cast<int>(x->loops.size());
      hatchStream(*x, r.data);
      extrusion(h, x->normal);
    } else if (const kit::Viewport* x = kit::cast<kit::Viewport>(e)) {
      header(*e, AdViewport, paper, h);
      r.pt0 = ap(x->center), r.width = x->width, r.height = x->height, r.viewportId = x->number;
      r.pt1 = ap2(x->viewCenter), r.viewHeight = x->viewHeight, r.viewDirection = ap(x->viewDirection);
      r.twist = x->twist;
    } else if (const kit::UnknownEntity* x = kit::cast<kit::UnknownEntity>(e)) {
      header(*e, kindOfUnknown(x->dxfName), paper, h);
      r.name = x->dxfName;
    } else {
      header(*e, AdOther, paper, h);
      r.name = e->isA().dxfName ? e->isA().dxfName : "";
    }
    r.data.rewind();
    return true;
  }
  return false;
}

bool adGetLayer(AdDrawing* d, AdHandle layer, AdLayer& out) {
  const kit::LayerTableRecord* l = d && d->db ? d->db->get<kit::LayerTableRecord>(kit::Id(layer)) : nullptr;
  if (!l) return false;
  out = AdLayer();
  out.name = bytes(l->name());
  const int c = l->color.colorIndex();
  out.color = l->off ? -c : c;
  out.flags = (l->frozen ? 1 : 0) | (l->frozenInNewViewports ? 2 : 0) | (l->locked ? 4 : 0);
  out.linetype = l->linetype.handle;
  out.handle = layer;
  return true;
}

bool adGetLinetype(AdDrawing* d, AdHandle linetype, AdLinetype& out) {
  const kit::LinetypeTableRecord* t = d && d->db ? d->db->get<kit::LinetypeTableRecord>(kit::Id(linetype)) : nullptr;
  if (!t) return false;
  out = AdLinetype();
  out.name = bytes(t->name());
  out.description = bytes(t->comments);
  out.dashCount = static_cast<int>(std::min<size_t>(t->dashes.size(), 12));
  for (int i = 0; i < out.dashCount; ++i) out.dashes[i] = t->dashes[static_cast<size_t>(i)];
  out.patternLength = t->patternLength;
  out.handle = linetype;
  return true;
}

bool adGetTextStyle(AdDrawing* d, AdHandle style, AdTextStyle& out) {
  const kit::TextStyleTableRecord* s = d && d->db ? d->db->get<kit::TextStyleTableRecord>(kit::Id(style)) : nullptr;
  if (!s) return false;
  out.name = bytes(s->name()), out.fontFile = bytes(s->fontFile);
  out.height = s->textSize, out.widthFactor = s->xScale, out.oblique = s->oblique;
  out.handle = style;
  return true;
}

bool adGetDimStyle(AdDrawing* d, AdHandle style, AdDimStyle& out, std::string* arrowBlocks) {
  const kit::DimStyleTableRecord* s = d && d->db ? d->db->get<kit::DimStyleTableRecord>(kit::Id(style)) : nullptr;
  if (!s) return false;
  out = AdDimStyle();
  out.name = bytes(s->name());
  out.textSize = s->vars.dimtxt, out.arrowSize = s->vars.dimasz, out.scale = s->vars.dimscale;
  out.flag = s->vars.dimtad, out.value = s->vars.dimdec, out.tolerance = s->vars.dimtol;
  out.plus = s->vars.dimtp, out.minus = s->vars.dimtm;
  out.textStyle = s->vars.dimtxsty.handle;
  out.handle = style;
  // The arrow block: the separate ones when they are on, else the common one.
  if (arrowBlocks) *arrowBlocks = bytes(s->vars.dimsah ? s->vars.dimblk1 : s->vars.dimblk);
  return true;
}

bool adGetBlockHeader(AdDrawing* d, AdHandle block, AdBlockHeader& out) {
  const kit::BlockTableRecord* b = d && d->db ? d->db->get<kit::BlockTableRecord>(kit::Id(block)) : nullptr;
  if (!b) return false;
  out = AdBlockHeader();
  out.name = bytes(b->name());
  out.flags = b->isAnonymous() ? 1 : 0;
  out.handle = block;
  out.base = ap(b->origin);
  return true;
}

std::string adApplicationName(AdDrawing* d, AdHandle application) {
  const kit::RegAppTableRecord* a = d && d->db ? d->db->get<kit::RegAppTableRecord>(kit::Id(application)) : nullptr;
  return a ? bytes(a->name()) : std::string();
}

AdHandle adFindApplication(AdDrawing* d, const std::string& name) {
  return d && d->db ? d->db->findRecord(d->db->regAppTable(), kit::from_8bit(name)).handle : 0;
}

std::vector<AdXdataItem> adReadXdata(AdDrawing* d, AdHandle entity) {
  std::vector<AdXdataItem> out;
  const kit::Object* o = d && d->db ? d->db->object(kit::Id(entity)) : nullptr;
  if (!o) return out;
  for (const kit::XdataGroup& g : o->xdata()) {
    AdXdataItem app;
    app.code = 1001;
    app.text = bytes(g.application);
    // The toolkit names the application by its record's handle.
    app.integer = static_cast<int>(adFindApplication(d, app.text));
    out.push_back(app);
    for (const kit::XdataItem& it : g.items) {
      AdXdataItem x;
      x.code = it.code;
      if (const std::string* t = it.text()) x.text = bytes(*t);
      else if (it.code == 1070 || it.code == 1071) x.integer = static_cast<int>(it.integer());
      else if (it.code >= 1040 && it.code <= 1042) x.real = it.real();
      out.push_back(std::move(x));
    }
  }
  return out;
}

double adTextExtentsWidth(AdDrawing*, const std::string& text, double height, double widthFactor, AdHandle) {
  return 0.75 * height * widthFactor * static_cast<double>(text.size());
}

bool adArcFrom2PointsAndAngle(const AdPoint& p1, const AdPoint& p2, double angle, AdPoint& centre, double& radius,
                              double& startAngle, double& endAngle) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double chord = std::hypot(dx, dy);
  if (chord <= 0 || angle == 0 || !std::isfinite(angle)) return false;
  // The centre lies on the chord's perpendicular bisector, at the side the angle turns to.
  const double half = angle / 2;
  radius = chord / (2 * std::fabs(std::sin(half)));
  const double h = chord / (2 * std::tan(half));  // signed distance of the centre from the chord's middle
  const double mx = (p1.x + p2.x) / 2, my = (p1.y + p2.y) / 2;
  centre = AdPoint{mx - dy / chord * h, my + dx / chord * h, 0};
  startAngle = std::atan2(p1.y - centre.y, p1.x - centre.x);
  endAngle = std::atan2(p2.y - centre.y, p2.x - centre.x);
  return true;
}

}  // namespace pc6
