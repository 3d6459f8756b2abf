// felsway/pc6/pc6_dwg_in.cpp - felsway_pc6's reading side: the load, the two passes over the spaces, the entity walk and the kinds' records.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Both passes answer the same number of entries for every entity: the count is what the
// filling pass writes, and no entry is written at an index the count did not reserve.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "driver/stt_driver.h"
#include "dwg/dwg_kit.h"
#include "dxf_in/dxf_mtext.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_name_list.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "kit/kit_database.h"
#include "kit/kit_services.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_in.h"
#include "kit_road/dwg_in_impl.h"
#include "messages/sta_statistics.h"
#include "pc6/pc6_dwg.h"
#include "pc6/pc6_dwg_in_impl.h"

namespace pc6 {

namespace in {

State& state() {
  static State s;
  return s;
}

IgsEntity* entry(IgsEntity* table, int index) {
  State& s = state();
  return dwg_in::reserved_entry(table, index, s.reserved, s.refused, "DwgIn::convertBlockEntities_1",
                                "Entry beyond the counted entries refused: ");
}

int link(IgsEntity* table, int parent, int son, int tag, bool fathers) {
  return dwg_in::link_within(table, state().reserved, parent, son, tag, fathers);
}

namespace {
bool onLayerZero(const AdEntityHeader& h) {
  AdLayer l;
  return adGetLayer(state().drawing.get(), h.layer, l) && l.name == "0";
}
}  // namespace

void attributes(IgsAttributes& a, const AdEntityHeader& h, const IgsStatus& s) {
  a.reset();
  DwgGraphAttr::fillAttributes(state().drawing.get(), h, a);
  a.status = s;
  const dwg_in::State::Inherited& from = state().inherited;
  if (!from.active) return;
  dwg_in::take_inherited(a, from, onLayerZero(h), h.color == 256, h.color == 0);
}

dwg_in::State::Inherited inheritFrom(const AdEntityHeader& reference, const IgsStatus& s) {
  IgsAttributes a;
  attributes(a, reference, s);  // the reference itself may take from an enclosing one
  AdLayer l;
  const bool hasLayer = adGetLayer(state().drawing.get(), reference.layer, l);
  return dwg_in::inherited_by(a, state().inherited, hasLayer, hasLayer && l.name == "0", l.color);
}

void leftBehind(const std::string& kind) {
  ++state().leftBehind[kind];
  ++state().leftCount;
}

void note(int index, int type, const LineGeometry* line, const ArcGeometry* arc, const ConicGeometry* conic) {
  Made m;
  m.index = index;
  m.type = type;
  if (line) m.line = *line;
  if (arc) m.arc.copyPoints(*arc);
  if (conic) m.conic.copyFrom(*conic);
  state().made.push_back(std::move(m));
}

}  // namespace in

using namespace in;

namespace {

Vector3d v3(const AdPoint& p) { return Vector3d(p.x, p.y, p.z); }

using dwg_in::make_record;

// The line of an IGES 110 from two points (z 0).
int makeLine(bool countMode, IgsEntity* table, int index, const AdEntityHeader& h, const Vector3d& a, const Vector3d& b,
             const IgsStatus& s) {
  LineGeometry g;
  g.start = Vector3d(a.x, a.y, 0), g.end = Vector3d(b.x, b.y, 0);
  note(index, 110, &g, nullptr, nullptr);
  if (countMode) return 1;
  if (IgsEntity* e = entry(table, index))
    if (auto* r = make_record<IgsLine>(*e, 110, 0)) {
      r->line = g;
      attributes(r->attributes, h, s);
    }
  return 1;
}

// An IGES 100 arc in the plane at height z of the entity's own coordinates (its elevation).
int makeArc(bool countMode, IgsEntity* table, int index, const AdEntityHeader& h, const Vector3d& centre,
            const Vector3d& start, const Vector3d& end, const IgsStatus& s, double z = 0) {
  ArcGeometry g;
  g.centre = Vector3d(centre.x, centre.y, 0), g.start = Vector3d(start.x, start.y, 0), g.end = Vector3d(end.x, end.y, 0);
  note(index, 100, nullptr, &g, nullptr);
  if (countMode) return 1;
  if (IgsEntity* e = entry(table, index))
    if (auto* r = make_record<IgsCircularArc>(*e, 100, 0)) {
      r->arc.copyPoints(g);
      r->arc.centre.z = r->arc.start.z = r->arc.end.z = z;
      r->arc.depth = r->zDisplacement = z;
      attributes(r->attributes, h, s);
    }
  return 1;
}

int makeEllipseArc(bool countMode, IgsEntity* table, int index, const AdEntityHeader& h, const ConicGeometry& g,
                   const IgsStatus& s) {
  note(index, 104, nullptr, nullptr, &g);
  if (countMode) return 1;
  if (IgsEntity* e = entry(table, index))
    if (auto* r = make_record<IgsConicArc>(*e, 104, 1)) {
      r->conic.copyFrom(g);
      r->start = g.start, r->end = g.end;
      attributes(r->attributes, h, s);
    }
  return 1;
}

// One segment of a bulged path: an arc counter-clockwise (a negative bulge swaps its ends), or a line.
int makeBulgeSegment(bool countMode, IgsEntity* table, int index, const AdEntityHeader& h, const Vector3d& p1,
                     const Vector3d& p2, double bulge, const IgsStatus& s) {
  if (std::fabs(bulge) >= ALLG_SYST_EPSL) {
    AdPoint c;
    double r = 0, a1 = 0, a2 = 0;
    if (adArcFrom2PointsAndAngle(AdPoint{p1.x, p1.y, 0}, AdPoint{p2.x, p2.y, 0}, 4 * std::atan(bulge), c, r, a1, a2)) {
      Vector3d from = p1, to = p2;
      if (bulge < 0) std::swap(from, to);
      return makeArc(countMode, table, index, h, v3(c), from, to, s);
    }
  }
  return makeLine(countMode, table, index, h, p1, p2, s);
}

// A TEXT, or the value of a visible attribute (type 6051), as a note of one string.
void textNote(IgsEntity& e, int type, const AdEntityHeader& h, const AdEntityRecord& r, const IgsStatus& status) {
  State& s = state();
  auto* x = make_record<IgsGeneralNote>(e, 212, 0);
  if (!x) return;
  e.type = e.directory.type = e.directory.type2 = type;
  attributes(x->attributes, h, status);
  const bool atInsertion = (r.halign == 0 && r.valign == 0) || (r.halign >= 5 && r.valign == 0);
  const AdPoint& p = atInsertion ? r.pt0 : r.pt1;
  double height = r.height, width = DwgIn::textWidth(r);
  if (s.insideDimension && !s.paperSpace && height > 10) height *= s.viewportScale, width *= s.viewportScale;
  // Drawn backwards (1) and upside down (2): the note's mirror kinds.
  const int mirror = ((r.generation & 2) ? 1 : 0) | ((r.generation & 4) ? 2 : 0);
  if (x->addText(r.text.c_str(), nullptr, Vector3d(p.x, p.y, 0), height, r.rotang, r.oblique, r.widthfactor, mirror) ==
      0) {
    NoteText& t = x->texts[x->textCount - 1];
    t.positionCode = DwgIn::textAlignment(r.halign, r.valign);
    t.boxWidth = width;
    DwgIn::readTextStyle(r.style, t.style);
  }
}

}  // namespace

AdDrawing* DwgIn::drawing() { return state().drawing.get(); }
double DwgIn::viewportScale() { return state().viewportScale; }

void DwgIn::reset() {
  State& s = state();
  s = State();
}

std::unique_ptr<TransformMatrix> DwgIn::extrusionMatrix(const AdEntityHeader& h) {
  if (!(h.flags & AdFlagExtrusion)) return nullptr;
  Vector3d n = v3(h.extrusion);
  if (n.length() <= ALLG_SYST_EPSL) return nullptr;
  n.normalize();
  // The arbitrary axis rule.
  Vector3d x = std::fabs(n.x) >= 1.0 / 64 || std::fabs(n.y) >= 1.0 / 64 ? Vector3d(-n.y, n.x, 0) : Vector3d(n.z, 0, -n.x);
  x.normalize();
  Vector3d y;
  y.setCross(n, x);
  y.normalize();
  // From the entity's plane to world coordinates: the axes are the matrix's columns.
  auto m = std::make_unique<TransformMatrix>();
  m->identity = 0;
  m->R11 = x.x, m->R12 = y.x, m->R13 = n.x;
  m->R21 = x.y, m->R22 = y.y, m->R23 = n.y;
  m->R31 = x.z, m->R32 = y.z, m->R33 = n.z;
  return m;
}

int DwgIn::textAlignment(int h, int v) {
  static const int codes[4][4] = {{7, 7, 4, 1}, {8, 8, 5, 2}, {9, 9, 6, 3}, {5, 8, 5, 2}};
  int row = h == 1 ? 1 : h == 2 ? 2 : (h == 3 || h == 4) ? 3 : 0;
  return codes[row][v >= 0 && v <= 3 ? v : 0];
}

double DwgIn::textWidth(const AdEntityRecord& r) {
  std::string t = r.text;
  // A blank at either end is measured as an underscore.
  if (!t.empty() && (t.front() == ' ' || t.back() == ' ')) {
    if (t.front() == ' ') t.front() = '_';
    if (t.back() == ' ') t.back() = '_';
  }
  return adTextExtentsWidth(drawing(), t, r.height, r.widthfactor, r.style);
}

void DwgIn::readTextStyle(AdHandle style, TextStyle& out) {
  AdTextStyle s;
  if (!adGetTextStyle(drawing(), style, s)) return;
  out.set(s.name.c_str(), s.fontFile.c_str(), 0, s.height, s.widthFactor, s.oblique);
}

int DwgIn::ReadFile(const char* file) {
  State& s = state();
  drawingList.destroy();
  s.drawingEntry = 0;
  s.made.clear();
  s.leftBehind.clear();
  s.inherited = dwg_in::State::Inherited();
  std::string why;
  s.drawing.reset(adLoadFile(file, true, true, &why));
  int result = -1;
  if (!s.drawing) {
    oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_1", "Cannot load AC file ") << (file ? file : "");
    oxu_msg_emit(2);
    // The reason of the refusal names it, as the translator's own road does.
    if (why.empty()) DwgBase::reportLastError();
    if (!why.empty()) {
      oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_4", "Reason: ") << why;
      oxu_msg_emit(1);
    }
  } else {
    ::DwgIn::reportReadWarnings(*s.drawing->db);
    if (s.drawing->db->header.readLeftOut > 0) s.leftBehind["left out by the reader"] += s.drawing->db->header.readLeftOut;
    // Nested references beyond the visit limit refuse the file before the walk.
    const bool refused = ::DwgIn::refusedBeyondVisitLimit(*s.drawing->db);
    if (!refused) ::DwgIn::placeArrays(*s.drawing->db);
    const int needed = refused ? -1 : countEntities();
    if (!refused) printf("CountItems: %d\n", needed);
    // A file with nothing to convert gives an empty drawing: the converting pass still names
    // what it holds that did not arrive.
    if (needed < 0) {
      // refused, said above
    } else if (ldv130(needed) == 0) {
      EntityTable& t = entityTable;
      t.entityCount = t.lastIndex = t.progressTotal = t.capacity - 1;
      s.reserved = needed;
      s.refused = 0;
      const int made = convertSpaces(t.entries.get(), needed);
      printf("GenerateItems: %d\n", made - 1);
      if (made != needed || s.refused > 0) {
        oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_5", "Counted and made entries differ: ") << needed << " / "
                         << made;
        oxu_msg_emit(2);
      }
      t.entityCount = t.lastIndex = t.progressTotal = made;
      result = dwg_in::append_layers_and_line_types(true);
      if (result == 0) dwg_in::report_left_behind(s.leftBehind);
    }
  }
  adStop();
  return result;
}

int DwgIn::countEntities() {
  State& s = state();
  IgsStatus zero;
  int n = 0;
  s.made.clear();
  s.visits = 0;
  for (const char* space : {"*PAPER_SPACE", "*MODEL_SPACE"}) {
    AdHandle b = adFindBlockHeader(s.drawing.get(), space);
    if (b) n += convertBlockEntities(b, true, nullptr, n, zero);
  }
  return n;
}

int DwgIn::convertSpaces(IgsEntity* table, int) {
  State& s = state();
  IgsStatus status;
  status.set(0, 0, 0, 0);
  globalParameters.modelScale = 1.0;
  s.made.clear();
  s.visits = 0;
  int n = 0;
  for (const char* space : {"*PAPER_SPACE", "*MODEL_SPACE"}) {
    AdHandle b = adFindBlockHeader(s.drawing.get(), space);
    if (b) n += convertBlockEntities(b, false, table, n, status);
  }
  return n;
}

int DwgIn::convertBlockEntities(AdHandle block, bool countMode, IgsEntity* table, int b, IgsStatus status) {
  State& s = state();
  AdDrawing* d = s.drawing.get();
  // The mark of a dimension's block is taken even by a block that is not walked (none, or too
  // deep), so that it cannot pass to the next block.
  const bool dimensionBlock = s.dimensionBlock;
  s.dimensionBlock = false;
  AdEntityList list;
  if (!d || !adStartEntityGet(d, block, list)) return 0;
  if (s.depth >= 64) return 0;  // insertions nest no deeper than the kit reads them
  ++s.depth;
  int F = 0;
  int P = b, savedParent = b;
  int currentInstance = 0, outerInstance = 0;
  int nesting = 0, openPolyline = 0;
  AdEntityHeader h;
  AdEntityRecord r;
  while (adGetEntity(d, list, h, r)) {
    // Block references walk their block again each time: one pass meets this many entities
    // at most, and both passes leave out the same rest.
    if (++s.visits > ::DwgIn::visitLimit()) {
      if (countMode && s.visits == ::DwgIn::visitLimit() + 1) {
        oxu_msg_stream() << oxu_msg_text("DwgIn::convertBlockEntities_2", "The block references give more entities than ")
                         << ::DwgIn::visitLimit() << oxu_msg_text("DwgIn::convertBlockEntities_3", "; the rest is left out");
        oxu_msg_emit(2);
        ++importCounters.notConverted;
      }
      break;
    }
    s.paperSpace = false;
    // The drawing's own entities, each counted by its kind in the statistics (the vertices,
    // sequence ends and attribute values belong to the entity before them).
    const bool spaceEntity = !countMode && s.depth == 1 && h.entType != AdVertex && h.entType != AdSeqend &&
                             h.entType != AdAttrib && h.entType != AdBlock && h.entType != AdEndblk;
    auto kind = [&] {
      const kit::Entity* ke = d->db->get<kit::Entity>(kit::Id(h.handle));
      return ke ? dwg_in::kind_name(*ke) : std::string("UNKNOWN");
    };
    // Invisible entities are left out in both passes.
    if (h.flags & AdFlagInvisible) {
      if (spaceEntity) dwg_in::count_kind(kind(), false);
      continue;
    }
    const long leftBefore = s.leftCount;
    const int L = b + F + 1;
    // The entity's first entry, when the count reserved it (a write beyond is reported below).
    IgsEntity* e = !countMode && table && L >= 1 && L <= s.reserved ? &table[L] : nullptr;
    if (!countMode) {
      s.paperSpace = (h.flags & AdFlagPaperSpace) != 0;
      status.subordinate = P >= 1 ? 1 : 0;
    }
    const int before = F;
    bool linked = true;  // the entry takes the steps after the kind's record
    switch (h.entType) {
      case AdLine:
        F += makeLine(countMode, table, L, h, v3(r.pt0), v3(r.pt1), status);
        break;
      case AdCircle: {
        const Vector3d c = v3(r.pt0), p(r.pt0.x + r.radius, r.pt0.y, 0);
        F += makeArc(countMode, table, L, h, c, p, p, status, r.pt0.z);
        break;
      }
      case AdArc: {
        const Vector3d c = v3(r.pt0);
        const Vector3d p1(c.x + r.radius * std::cos(r.stang), c.y + r.radius * std::sin(r.stang), 0);
        const Vector3d p2(c.x + r.radius * std::cos(r.endang), c.y + r.radius * std::sin(r.endang), 0);
        F += makeArc(countMode, table, L, h, c, p1, p2, status, r.pt0.z);
        break;
      }
      case AdEllipse: {
        ConicGeometry g;
        Vector3d m = v3(r.pt1);
        g.centre = Vector3d(r.pt0.x, r.pt0.y, 0);
        g.rotation = Vector3d(m.x, m.y, 0).angleXY();
        g.semiAxisA = m.length();
        g.semiAxisB = r.ratio * g.semiAxisA;
        Vector3d n = v3(r.viewDirection);
        n.normalize();
        Vector3d minor;
        minor.setCross(n, m);
        minor.scale(r.ratio);
        auto at = [&](double t) {
          return Vector3d(r.pt0.x + m.x * std::cos(t) + minor.x * std::sin(t),
                          r.pt0.y + m.y * std::cos(t) + minor.y * std::sin(t), 0);
        };
        g.start = at(r.stang), g.end = at(r.endang);
        F += makeEllipseArc(countMode, table, L, h, g, status);
        break;
      }
      case AdSpline:
        ++F;
        if (e)
          if (auto* x = make_record<IgsBSplineCurve>(*e, 126, 0)) {
            x->planar = (r.flag & 8) ? 1 : 0, x->closed = r.flag & 1;
            x->periodic = (r.flag & 2) ? 1 : 0;
            // The curve as the drawing defines it: its knots, control points and weights, or for
            // a spline of fit points only the cubic through them (the kit road's conversion).
            kit::Spline sp;
            sp.degree = r.degree;
            sp.closed = (r.flag & 1) != 0, sp.periodic = (r.flag & 2) != 0, sp.rational = (r.flag & 4) != 0;
            AdDataStream& st = r.data;
            st.rewind();
            for (int k = 0; k < r.columns; ++k) {
              double v = 0;
              st.readDouble(v);
              sp.knots.push_back(v);
            }
            for (int k = 0; k < r.controlCount; ++k) {
              double px = 0, py = 0, pz = 0, w = 1;
              st.readDouble(px), st.readDouble(py), st.readDouble(pz), st.readDouble(w);
              sp.controlPoints.push_back(kit::Point3(px, py, pz));
              sp.weights.push_back(w);
            }
            for (int k = 0; k < r.count; ++k) {
              double px = 0, py = 0, pz = 0;
              st.readDouble(px), st.readDouble(py), st.readDouble(pz);
              sp.fitPoints.push_back(kit::Point3(px, py, pz));
            }
            if (!dwg_in::fill_spline(sp, *x)) leftBehind("SPLINE");
            attributes(x->attributes, h, status);
          }
        break;
      case AdText:
        ++F;
        if (e) textNote(*e, 212, h, r, status);
        break;
      case AdMText:
        ++F;
        if (e)
          if (auto* x = make_record<IgsGeneralNote>(*e, 212, 0)) {
            attributes(x->attributes, h, status);
            // The paragraphs' plain text: the formatting codes are the drawing's text style.
            std::vector<std::string> lines;
            // The record's text is 8-bit already: a fixed space is the byte 0xA0.
            if (!r.text.empty()) lines = dxf_mtext_lines(r.text, "\xA0");
            const double rotation = Vector3d(r.pt1.x, r.pt1.y, 0).angleXY();
            // What follows the last paragraph break, when empty, is no line (an empty paragraph before it is one).
            if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
            // An empty last line keeps a blank: a text of the drawing ends in no empty line.
            if (lines.size() > 1 && lines.back().empty()) lines.back().assign(1, ' ');
            const double spacing = dxf_mtext_line_spacing(r.spacingFactor);
            // An empty paragraph after the first words is an empty line; one before them keeps a blank.
            bool words = false;
            for (std::string& line : lines) {
              if (!line.empty()) words = true;
              else if (!words) line.assign(1, ' ');
              double height = r.height, width = r.width;
              if (s.insideDimension && !s.paperSpace && height > 10) height *= s.viewportScale, width *= s.viewportScale;
              if (x->addText(line.c_str(), nullptr, v3(r.pt0), height, rotation, 0.0, 1.0, 0) != 0) break;
              NoteText& t = x->texts[x->textCount - 1];
              t.positionCode = r.attachment;
              t.keepBlanks = 1;
              t.lineSpacing = spacing;
              t.boxWidth = width;
              readTextStyle(r.style, t.style);
            }
            if (x->textCount > 1) e->form = e->directory.form = 6;
          }
        break;
      case AdSolid:
        ++F;
        if (e)
          if (auto* x = make_record<IgsCopiousData>(*e, 106, 63)) {
            // The outline runs through the corners 1, 2, 4, 3 (in file order a bow tie).
            x->addPoint(v3(r.pt0), 0), x->addPoint(v3(r.pt1), 0);
            if (r.pt3.x != r.pt2.x || r.pt3.y != r.pt2.y || r.pt3.z != r.pt2.z) x->addPoint(v3(r.pt3), 0);
            x->addPoint(v3(r.pt2), 0);
            attributes(x->attributes, h, status);
          }
        break;
      case AdBlock:
        // A dimension's block makes no definition (in both passes): its entities go under the dimension.
        linked = false;
        if (dimensionBlock) break;
        ++F;
        if (!countMode) {
          if (e)
            if (auto* g = make_record<IgsGroup>(*e, 308, 0)) {
              g->setNames(pc6_group_name(r.name).c_str(), nullptr);
              g->origin = g->placement.basePoint = v3(r.pt0);
              attributes(g->attributes, h, status);
            }
          if (P >= 1 && s.depth >= 2) link(table, P, L, 99, true);
        }
        savedParent = P;
        P = L;
        break;
      case AdEndblk:
        linked = false;
        P = savedParent;
        break;
      case AdInsert: {
        ++F;
        if (e)
          if (auto* g = make_record<IgsGroup>(*e, 408, 0)) {
            g->origin = g->placement.translation = v3(r.pt0);
            g->placement.sx = r.xscale, g->placement.sy = r.yscale, g->placement.sz = r.zscale;
            g->angle = g->placement.angle = r.rotang;
            // One scale for both axes of the plane is the instance's (texts grow with it); signs,
            // a z factor of its own and unequal factors: the entry's own matrix, before the placement.
            const double sc = std::fabs(r.xscale) == std::fabs(r.yscale) && r.xscale != 0 ? std::fabs(r.xscale) : 1.0;
            g->scale = sc;
            if (r.xscale != sc || r.yscale != sc || r.zscale != sc) {
              g->value = 1;
              TransformMatrix f;
              f.R11 = r.xscale / sc, f.R22 = r.yscale / sc, f.R33 = r.zscale / sc;
              if (e->matrix) {
                e->matrix->matrix.compose(&f);
              } else if (auto* tm = new (std::nothrow) IgsTransformMatrix()) {
                tm->matrix = f;
                e->matrix.reset(tm);
              }
            }
            AdBlockHeader bh;
            if (adGetBlockHeader(d, r.blockHeader, bh)) g->setNames(pc6_group_name(bh.name).c_str(), nullptr);
            attributes(g->attributes, h, status);
          }
        if (r.flag & 1) outerInstance = currentInstance, currentInstance = L;
        {
          dwg_in::State::Inherited saved = s.inherited;
          if (!countMode) s.inherited = inheritFrom(h, status);
          F += convertBlockEntities(r.blockHeader, countMode, table, L, status);
          s.inherited = std::move(saved);
        }
        // Block references convert at the level PLUS only: below it they are left behind.
        if (!countMode && s.depth == 1 && !modeFlags.has(ModeFlags::PLUS)) leftBehind("INSERT (converted with -plus)");
        break;
      }
      case AdAttdef:
        linked = false;
        if (!countMode) {
          IgsGroup* g = P >= 1 && P <= s.reserved && table && table[P].type == 308 ? table[P].parameters.as<IgsGroup>() : nullptr;
          if (g) {
            char* tag = g->blockAttributes.uniqueTag(r.tag.c_str());
            g->blockAttributes.addDefinition(tag ? tag : r.tag.c_str(), r.prompt.c_str(), r.text.c_str(), v3(r.pt0),
                                             r.height, r.rotang, r.oblique, r.widthfactor,
                                             textAlignment(r.halign, r.valign), (r.flag & 1) ? 0 : 1);
            std::free(tag);
          }
        }
        break;
      case AdAttrib:
        linked = false;
        if (!countMode) {
          IgsGroup* g = currentInstance >= 1 && currentInstance <= s.reserved && table
                            ? table[currentInstance].parameters.as<IgsGroup>()
                            : nullptr;
          if (g) {
            const bool atInsertion = r.halign == 0 && r.valign == 0;
            TextStyle style;
            readTextStyle(r.style, style);
            char* tag = g->blockAttributes.uniqueTag(r.tag.c_str());
            g->blockAttributes.addAttribute(tag ? tag : r.tag.c_str(), r.text.c_str(), style,
                                            v3(atInsertion ? r.pt0 : r.pt1), r.height, r.rotang, r.oblique,
                                            r.widthfactor, textAlignment(r.halign, r.valign), (r.flag & 1) ? 0 : 1);
            std::free(tag);
          }
        }
        // The value of a visible attribute: a note of its own at its place, in both passes.
        if (!(r.flag & 1) && !r.text.empty()) {
          linked = true;
          ++F;
          if (e) textNote(*e, 6051, h, r, status);
        }
        break;
      case AdSeqend:
        linked = false;
        if (nesting > 0) {
          // A closed polyline ends at its first vertex again, so its closing segment is kept.
          if (!countMode && openPolyline > 0 && s.openPath && s.vertices > 1)
            if (IgsCopiousData* x = table && openPolyline <= s.reserved ? table[openPolyline].parameters.as<IgsCopiousData>()
                                                                      : nullptr)
              x->addPoint(s.firstVertex, 0);
          --nesting;
          openPolyline = 0;
        } else {
          currentInstance = outerInstance;
          outerInstance = 0;
        }
        break;
      case AdPolyline:
        if (r.flag & (16 | 64)) {
          // Meshes hold faces, not a path.
          linked = false;
          if (!countMode) leftBehind(r.flag & 64 ? "POLYFACE MESH" : "POLYGON MESH");
          ++nesting;
          openPolyline = -1;
          break;
        }
        ++F;
        ++nesting;
        openPolyline = L;
        // A 3D polyline: its vertices in world coordinates as a path (seen from above).
        if (e)
          if (auto* x = make_record<IgsCopiousData>(*e, 106, (r.flag & 8) ? 12 : 11)) {
            attributes(x->attributes, h, status);
            s.openPath = (r.flag & 1) ? 1 : 0;
            s.firstVertex = Vector3d();
            s.vertices = 0;
          }
        break;
      case AdVertex:
        linked = false;
        if (openPolyline < 0) break;  // a vertex of a mesh
        if (openPolyline > 0) {
          // The frame points of a spline-fit 3D polyline are no points of its path.
          if (!countMode && !((r.flag & 16) && table && openPolyline <= s.reserved &&
                              table[openPolyline].form == 12)) {
            if (IgsCopiousData* x = table && openPolyline <= s.reserved ? table[openPolyline].parameters.as<IgsCopiousData>()
                                                                      : nullptr) {
              x->addPoint(v3(r.pt0), std::fabs(r.bulge) >= ALLG_SYST_EPSL ? r.bulge : 0.0);
              if (s.vertices++ == 0) s.firstVertex = v3(r.pt0);
            }
          }
        }
        break;
      case AdDimension: {
        const bool was = s.insideDimension;
        s.insideDimension = true;
        F += convertDimension(countMode, L, table, h, r, status);
        s.insideDimension = was;
        break;
      }
      case AdViewport:
        linked = false;
        ++F;
        if (e) {
          if (r.viewportId == 1) {
            if (make_record<IgsDrawing>(*e, 404, 0) && drawingList.create(1) == 0) {
              drawingList.count = 1;
              drawingList[0].drawingIndex = L;
              s.drawingEntry = L;
            }
          } else if (auto* v = make_record<IgsView>(*e, 410, 0)) {
            v->viewNumber = r.viewportId;
            double scale = r.viewHeight != 0 ? r.height / r.viewHeight : 0.0;
            if (!std::isfinite(scale) || std::fabs(scale) < ALLG_SYST_EPSL) scale = 1.0;
            v->scale = scale;
            s.viewportScale = scale;
            const double xmin = r.pt1.x - r.width / 2 / scale, xmax = r.pt1.x + r.width / 2 / scale;
            const double ymin = r.pt1.y - r.height / 2 / scale, ymax = r.pt1.y + r.height / 2 / scale;
            v->clipMin.reset(new (std::nothrow) Vector3d(xmin, ymin, 0));
            v->clipMax.reset(new (std::nothrow) Vector3d(xmax, ymax, 0));
            AdEntityHeader viewHeader;
            viewHeader.flags = AdFlagExtrusion;
            viewHeader.extrusion = r.viewDirection;
            if (std::unique_ptr<TransformMatrix> m = extrusionMatrix(viewHeader)) {
              if (auto* tm = new (std::nothrow) IgsTransformMatrix()) {
                tm->matrix = *m;
                v->viewMatrix.reset(tm);
              }
            } else if (auto* tm = new (std::nothrow) IgsTransformMatrix()) {
              tm->matrix.R11 = tm->matrix.R22 = tm->matrix.R33 = 1;
              v->viewMatrix.reset(tm);
            }
            if (s.drawingEntry > 0 && drawingList.count > 0) {
              IgsDrawing* dr = table[s.drawingEntry].parameters.as<IgsDrawing>();
              DrawingEntry& de = drawingList[0];
              std::unique_ptr<Vector3d[]> origins(dr ? new (std::nothrow) Vector3d[static_cast<size_t>(dr->viewCount) + 1]
                                                     : nullptr);
              if (origins) {
                DrawingViewEntry* views = DrawingViewEntry::growArray(de.views, de.viewCount, de.viewCount + 1);
                if (views) {
                  for (int i = 0; i < dr->viewCount; ++i) origins[i] = dr->viewOrigins[i];
                  origins[dr->viewCount] = Vector3d(r.pt0.x - r.width / 2 - xmin * scale,
                                                    r.pt0.y - r.height / 2 - ymin * scale, 0);
                  dr->viewOrigins = std::move(origins);
                  ++dr->viewCount;
                  de.views = views;
                  de.views[de.viewCount].viewIndex = L;
                  ++de.viewCount;
                }
              }
            }
          }
        }
        break;
      case AdLeader:
        ++F;
        if (e)
          if (auto* x = make_record<IgsLeader>(*e, 214, 0)) {
            AdDataStream& st = r.data;
            st.rewind();
            if (r.count > 0) {
              x->segmentCount = r.count;
              x->segmentPoints.reset(new Vector3d[static_cast<size_t>(r.count)]);
              for (int k = 0; k < r.count; ++k) {
                double px = 0, py = 0, pz = 0;
                st.readDouble(px), st.readDouble(py), st.readDouble(pz);
                x->segmentPoints[k] = Vector3d(px, py, pz);
              }
              x->arrowPoint = x->segmentPoints[0];
            }
            std::string arrows;
            AdDimStyle ds;
            if (adGetDimStyle(d, r.dimStyle, ds, &arrows) && !arrows.empty()) {
              printf("-> Hier geht's. bitte DWG-Datei zwecks Leadernamen-Auswertung zusenden !!!!!!\n");
            } else {
              e->form = e->directory.form = 1;
            }
            attributes(x->attributes, h, status);
          }
        break;
      case AdLwPolyline: {
        const int n = r.count;
        const bool closed = (r.flag & 512) != 0;
        const bool bulged = (r.flag & 16) != 0;
        std::vector<Vector3d> pts;
        std::vector<double> bulges;
        AdDataStream& st = r.data;
        st.rewind();
        for (int k = 0; k < n; ++k) {
          double px = 0, py = 0, b0 = 0;
          st.readDouble(px), st.readDouble(py);
          if (bulged) st.readDouble(b0);
          pts.emplace_back(px, py, r.pt0.z);
          bulges.push_back(b0);
        }
        int made = 0;
        auto segment = [&](int from, int to) {
          const int index = L + made;
          makeBulgeSegment(countMode, table, index, h, pts[static_cast<size_t>(from)], pts[static_cast<size_t>(to)],
                           bulges[static_cast<size_t>(from)], status);
          if (!countMode && made > 0 && P >= 1 && s.depth >= 2) link(table, P, index, 99, true);
          // Every segment carries the polyline's plane.
          if (!countMode && made > 0)
            if (IgsEntity* seg = entry(table, index))
              if (std::unique_ptr<TransformMatrix> m = extrusionMatrix(h))
                if (auto* tm = new (std::nothrow) IgsTransformMatrix()) {
                  tm->matrix = *m;
                  seg->matrix.reset(tm);
                }
          ++made;
        };
        for (int k = 1; k < n; ++k) segment(k - 1, k);
        if (closed && n > 0) segment(n - 1, 0);
        F += made;
        break;
      }
      case AdHatch: {
        const int made = convertHatch(countMode, table, h, r, L, P, status);
        F += made;
        if (!countMode && made == 0) leftBehind("HATCH");
        else if (!countMode && s.depth == 1 && !modeFlags.has(ModeFlags::PLUS)) leftBehind("HATCH (converted with -plus)");
        break;
      }
      case AdPointEnt:
        ++F;
        if (e)
          if (auto* x = make_record<IgsPoint>(*e, 116, 0)) {
            x->point = Vector3d(r.pt0.x, r.pt0.y, 0);
            attributes(x->attributes, h, status);
          }
        break;
      // The kinds not converted: counted and named.
      case AdShape: linked = false; if (!countMode) leftBehind("SHAPE"); break;
      case AdTrace: linked = false; if (!countMode) leftBehind("TRACE"); break;
      case AdRegion: linked = false; if (!countMode) leftBehind("REGION"); break;
      case Ad3dLine: linked = false; if (!countMode) leftBehind("3DLINE"); break;
      case AdFace: linked = false; if (!countMode) leftBehind("3DFACE"); break;
      case Ad3dSolid: linked = false; if (!countMode) leftBehind("3DSOLID"); break;
      case AdRay: linked = false; if (!countMode) leftBehind("RAY"); break;
      case AdXline: linked = false; if (!countMode) leftBehind("XLINE"); break;
      case AdTolerance: linked = false; if (!countMode) leftBehind("TOLERANCE"); break;
      case AdMline: linked = false; if (!countMode) leftBehind("MLINE"); break;
      case AdBody: linked = false; if (!countMode) leftBehind("BODY"); break;
      default:
        linked = false;
        if (!countMode) leftBehind(r.name.empty() ? "UNKNOWN" : r.name);
        break;
    }
    if (spaceEntity) dwg_in::count_kind(kind(), F > before && s.leftCount == leftBefore);
    if (spaceEntity && e && F > before) {
      // Named by its kind and handle, should its conversion fail.
      char handle[24];
      std::snprintf(handle, sizeof handle, " %llX", static_cast<unsigned long long>(h.handle));
      ldv_set_source(L, kind() + handle);
    }
    if (!countMode && F > before && !e) entry(table, L);  // reports the refused write
    // The plane of an entity that made its entry (after the kind's record: the attributes,
    // vertices and sequence ends make none and must not give theirs to the next entry).
    if (!countMode && e && F > before && h.entType != AdVertex)
      if (std::unique_ptr<TransformMatrix> m = extrusionMatrix(h)) {
        if (e->matrix) {
          e->matrix->matrix.compose(m.get());
        } else if (auto* tm = new (std::nothrow) IgsTransformMatrix()) {
          tm->matrix = *m;
          e->matrix.reset(tm);
        }
      }
    if (!countMode && linked && F > before) {
      if (P >= 1 && s.depth >= 2) link(table, P, L, 99, true);
      if (s.paperSpace && s.drawingEntry > 0) link(table, s.drawingEntry, L, 99, true);
      if (e && P > 0)
        if (IgsAttributes* a = record_attributes(e->parameters); a && a->colour == -1) a->colour = IgsEntity::colour(P);
    }
  }
  --s.depth;
  return F;
}

}  // namespace pc6
