// felsway/pc6/ad_toolkit.cpp - the older toolkit's operations as kit operations: records and headers become kit entities and records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc6/ad_toolkit.h"

#include <cmath>
#include <cstring>

#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit/kit_services.h"
#include "kit/kit_text.h"

namespace pc6 {

namespace {

// Error numbers of the adapter.
enum : int {
  kErrorRefused = 1,    // the kit refused an entity or record
  kErrorNoRecord = 2,   // a handle that names no record of the kind asked for
  kErrorFile = 3,       // the file could not be written
  kErrorStart = 4,      // the kit could not be started
  kErrorNotSupported = 5,
  kErrorRead = 6,       // the file could not be read or was refused
};

AdErrorCallback errorCallback = nullptr;
int lastError = 0;

kit::SystemServices& systemServices() {
  static kit::SystemServices s;
  return s;
}
kit::HostAppServices& hostServices() {
  static kit::HostAppServices h;
  return h;
}

kit::Point3 kp(const AdPoint& p) { return kit::Point3(p.x, p.y, p.z); }
kit::Point2 kp2(double x, double y) { return kit::Point2(x, y); }

// The text of the toolkit (8-bit) as a kit string.
std::string ks(const std::string& s) { return kit::from_8bit(s); }

bool refused() {
  adRaise(kErrorRefused);
  return false;
}

void takeHeader(AdDrawing* d, const AdEntityHeader& h, kit::Entity& e) {
  e.setDatabaseDefaults(*d->db);
  if (d->db->get<kit::LayerTableRecord>(kit::Id(h.layer))) e.layer = kit::Id(h.layer);
  if (d->db->get<kit::LinetypeTableRecord>(kit::Id(h.linetype))) e.linetype = kit::Id(h.linetype);
  if (!e.color.setColorIndex(h.color)) e.color = kit::Color::byLayer();
  if (h.thickness != 0) e.setThickness(h.thickness);
}

std::vector<kit::Point3> points3(AdDataStream& s, int count) {
  std::vector<kit::Point3> out;
  s.rewind();
  for (int i = 0; i < count; ++i) {
    double x = 0, y = 0, z = 0;
    if (!s.readDouble(x) || !s.readDouble(y) || !s.readDouble(z)) break;
    out.emplace_back(x, y, z);
  }
  return out;
}

// The boundary paths of a hatch as the writer put them into the stream.
bool hatchLoops(AdDataStream& s, int paths, kit::Hatch& h) {
  s.rewind();
  for (int p = 0; p < paths; ++p) {
    long flag = 0, n = 0, sources = 0;
    if (!s.read32(flag) || !s.read32(n)) return false;
    std::vector<kit::HatchEdge> edges;
    for (long k = 0; k < n; ++k) {
      int type = 0;
      if (!s.read16(type)) return false;
      double v[7] = {};
      int ccw = 1;
      if (type == 4) {
        kit::HatchEdge edge;
        if (!adReadSplineEdge(s, edge)) return false;
        edges.push_back(std::move(edge));
        continue;
      }
      // A line, an arc and an elliptic arc edge hold 4, 5 and 7 values.
      static constexpr int kValues[] = {0, 4, 5, 7};
      if (type < 1 || type > 3) return false;
      for (int i = 0; i < kValues[type]; ++i)
        if (!s.readDouble(v[i])) return false;
      if (type != 1 && !s.read16(ccw)) return false;
      if (type == 1) edges.push_back(kit::HatchEdge::line(kp2(v[0], v[1]), kp2(v[2], v[3])));
      else if (type == 2) edges.push_back(kit::HatchEdge::arc(kp2(v[0], v[1]), v[2], v[3], v[4], ccw != 0));
      else edges.push_back(kit::HatchEdge::ellipse(kp2(v[0], v[1]), kp2(v[2], v[3]), v[4], v[5], v[6], ccw != 0));
    }
    if (!s.read32(sources)) return false;
    // A path of loose elements may hold its loops' edges in any order and direction.
    for (std::vector<kit::HatchEdge>& loop : kit::chain_edges(edges, 1e-6))
      if (!h.appendLoop(flag & 1 ? kit::HatchLoop::External : 0, std::move(loop)).ok()) return false;
  }
  return true;
}

std::unique_ptr<kit::Entity> dimensionOf(const AdEntityRecord& r) {
  const AdPoint* p = r.dimPoint;
  std::unique_ptr<kit::Dimension> d;
  switch (r.flag & 7) {
    case 0: {
      auto x = std::make_unique<kit::RotatedDimension>();
      x->xLine1Point = kp(p[3]), x->xLine2Point = kp(p[4]), x->dimLinePoint = kp(p[0]);
      x->rotation = r.rotang;
      d = std::move(x);
      break;
    }
    case 1: {
      auto x = std::make_unique<kit::AlignedDimension>();
      x->xLine1Point = kp(p[3]), x->xLine2Point = kp(p[4]), x->dimLinePoint = kp(p[0]);
      d = std::move(x);
      break;
    }
    case 2: {
      auto x = std::make_unique<kit::TwoLineAngularDimension>();
      x->xLine1Start = kp(p[3]), x->xLine1End = kp(p[4]), x->xLine2Start = kp(p[5]), x->xLine2End = kp(p[0]);
      x->arcPoint = kp(p[6]);
      d = std::move(x);
      break;
    }
    case 3: {
      auto x = std::make_unique<kit::DiametricDimension>();
      x->chordPoint = kp(p[5]), x->farChordPoint = kp(p[0]);
      d = std::move(x);
      break;
    }
    case 4: {
      auto x = std::make_unique<kit::RadialDimension>();
      x->chordPoint = kp(p[5]), x->center = kp(p[0]);
      d = std::move(x);
      break;
    }
    case 5: {
      auto x = std::make_unique<kit::ThreePointAngularDimension>();
      x->center = kp(p[5]), x->xLine1Point = kp(p[3]), x->xLine2Point = kp(p[4]), x->arcPoint = kp(p[0]);
      d = std::move(x);
      break;
    }
    default:
      return nullptr;
  }
  d->textPosition = kp(p[1]);
  d->useSetTextPosition = true;
  return d;
}

}  // namespace

// ---- Data streams ---------------------------------------------------------------------------------

void AdDataStream::write16(int v) {
  std::int16_t x = static_cast<std::int16_t>(v);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&x);
  bytes_.insert(bytes_.end(), b, b + sizeof x);
}
void AdDataStream::write32(long v) {
  std::int32_t x = static_cast<std::int32_t>(v);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&x);
  bytes_.insert(bytes_.end(), b, b + sizeof x);
}
void AdDataStream::writeDouble(double v) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&v);
  bytes_.insert(bytes_.end(), b, b + sizeof v);
}
void AdDataStream::write2d(double x, double y) { writeDouble(x), writeDouble(y); }
void AdDataStream::write3d(double x, double y, double z) { writeDouble(x), writeDouble(y), writeDouble(z); }
void AdDataStream::patch32(size_t offset, long v) {
  std::int32_t x = static_cast<std::int32_t>(v);
  if (offset + sizeof x <= bytes_.size()) std::memcpy(bytes_.data() + offset, &x, sizeof x);
}
bool AdDataStream::take(void* out, size_t n) {
  if (read_ + n > bytes_.size()) return false;
  std::memcpy(out, bytes_.data() + read_, n);
  read_ += n;
  return true;
}
bool AdDataStream::read16(int& v) {
  std::int16_t x = 0;
  if (!take(&x, sizeof x)) return false;
  v = x;
  return true;
}
bool AdDataStream::read32(long& v) {
  std::int32_t x = 0;
  if (!take(&x, sizeof x)) return false;
  v = x;
  return true;
}
bool AdDataStream::readDouble(double& v) { return take(&v, sizeof v); }

void adWriteSplineEdge(AdDataStream& s, const kit::HatchEdge& e) {
  s.write16(e.degree), s.write16(e.rational ? 1 : 0), s.write16(e.periodic ? 1 : 0);
  s.write32(static_cast<long>(e.knots.size())), s.write32(static_cast<long>(e.controlPoints.size()));
  for (double k : e.knots) s.writeDouble(k);
  for (size_t i = 0; i < e.controlPoints.size(); ++i) {
    s.write2d(e.controlPoints[i].x, e.controlPoints[i].y);
    if (e.rational) s.writeDouble(i < e.weights.size() ? e.weights[i] : 1.0);
  }
  s.write32(static_cast<long>(e.fitPoints.size()));
  for (const kit::Point2& f : e.fitPoints) s.write2d(f.x, f.y);
}

bool adReadSplineEdge(AdDataStream& s, kit::HatchEdge& e) {
  e = kit::HatchEdge();
  e.kind = kit::HatchEdge::SplineEdge;
  int degree = 0, rational = 0, periodic = 0;
  long knots = 0, controls = 0, fits = 0;
  if (!s.read16(degree) || !s.read16(rational) || !s.read16(periodic) || !s.read32(knots) || !s.read32(controls) ||
      knots < 0 || controls < 0)
    return false;
  e.degree = degree, e.rational = rational != 0, e.periodic = periodic != 0;
  for (long q = 0; q < knots; ++q) {
    double k = 0;
    if (!s.readDouble(k)) return false;
    e.knots.push_back(k);
  }
  for (long q = 0; q < controls; ++q) {
    double x = 0, y = 0, w = 1;
    if (!s.readDouble(x) || !s.readDouble(y) || (e.rational && !s.readDouble(w))) return false;
    e.controlPoints.emplace_back(x, y);
    if (e.rational) e.weights.push_back(w);
  }
  if (!s.read32(fits) || fits < 0) return false;
  for (long q = 0; q < fits; ++q) {
    double x = 0, y = 0;
    if (!s.readDouble(x) || !s.readDouble(y)) return false;
    e.fitPoints.emplace_back(x, y);
  }
  return true;
}

// ---- Start and errors -----------------------------------------------------------------------------

int adStart(const char*) {
  // The kit carries its modules and needs no initialisation file.
  kit::Status s = kit::start(&systemServices(), &hostServices());
  if (s.ok()) return 0;
  int refusal = kit::start_refusal();
  return refusal != 0 ? refusal : kErrorStart;
}

void adStop() { kit::stop(); }
void adSetErrorCallback(AdErrorCallback callback) { errorCallback = callback; }
int adError() { return lastError; }

std::string adErrorText(int number) {
  switch (number) {
    case kErrorRefused: return "the kit refused the entity or record";
    case kErrorNoRecord: return "no record of that handle";
    case kErrorFile: return "the file could not be written";
    case kErrorStart: return "the kit could not be started";
    case kErrorNotSupported: return "not supported by the kit";
    case kErrorRead: return "the file could not be read";
    case kAdErrorInitFile: return "initialisation file not found";
    default: return "kit error";
  }
}

void adNoteError(int number) { lastError = number; }

void adRaise(int number) {
  lastError = number;
  if (errorCallback) errorCallback(number);
}

int adVersionOfRelease(int release) {
  static const int versions[8] = {9, 10, 11, 13, 16, 19, 21, 23};
  return release >= 0 && release <= 7 ? versions[release] : -1;
}

// ---- Drawings ---------------------------------------------------------------------------------------

AdDrawing::AdDrawing() = default;
AdDrawing::~AdDrawing() = default;

AdDrawing* adNewDrawing(int release) {
  auto d = std::make_unique<AdDrawing>();
  d->db = kit::Database::create(true);
  if (!d->db) return nullptr;
  d->release = release;
  d->modelSpace = d->db->modelSpace().handle;
  d->paperSpace = d->db->paperSpace().handle;
  return d.release();
}

void adCloseDrawing(AdDrawing* d) { delete d; }

void adSelectCodePage(AdDrawing*, int) {
  // The kit writes its own code page (1252 before 2007, UTF-8 after).
}

void adSetExtents(AdDrawing* d, const AdPoint& lower, const AdPoint& upper) {
  if (!d || !d->db) return;
  d->db->header.extentsMin = kp(lower);
  d->db->header.extentsMax = kp(upper);
}

AdHandle adNewHandle(AdDrawing* d) { return d && d->db ? d->db->handleSeed() : 0; }

// ---- Entities -----------------------------------------------------------------------------------------

void adInitEntity(AdDrawing* d, int type, AdEntityHeader& h, AdEntityRecord& r) {
  h = AdEntityHeader();
  r = AdEntityRecord();
  h.entType = type;
  h.layer = adFirstLayer(d);
  h.linetype = d && d->db ? d->db->byLayerLinetype().handle : 0;
  h.color = 256;
  h.thickness = 0;
}

bool adAddEntity(AdDrawing* d, AdHandle list, AdEntityHeader& h, AdEntityRecord& r) {
  if (!d || !d->db) return refused();
  kit::Database& db = *d->db;
  kit::Id block(list);
  kit::BlockTableRecord* b = db.get<kit::BlockTableRecord>(block);
  if (!b) {
    adRaise(kErrorNoRecord);
    return false;
  }
  std::unique_ptr<kit::Entity> e;
  switch (h.entType) {
    case AdLine: {
      auto x = std::make_unique<kit::Line>();
      x->start = kp(r.pt0), x->end = kp(r.pt1);
      e = std::move(x);
      break;
    }
    case AdPointEnt: {
      auto x = std::make_unique<kit::Point>();
      x->position = kp(r.pt0);
      e = std::move(x);
      break;
    }
    case AdCircle: {
      auto x = std::make_unique<kit::Circle>();
      x->center = kp(r.pt0);
      if (!x->setRadius(r.radius).ok()) return refused();
      e = std::move(x);
      break;
    }
    case AdArc: {
      auto x = std::make_unique<kit::Arc>();
      x->center = kp(r.pt0);
      if (!x->setRadius(r.radius).ok()) return refused();
      x->startAngle = r.stang, x->endAngle = r.endang;
      e = std::move(x);
      break;
    }
    case AdText: {
      auto x = std::make_unique<kit::Text>();
      takeHeader(d, h, *x);
      x->position = kp(r.pt0), x->alignmentPoint = kp(r.pt1);
      if (!x->setHeight(r.height).ok() || !x->setTextString(ks(r.text)).ok()) return refused();
      (void)x->setWidthFactor(r.widthfactor);
      x->rotation = r.rotang, x->oblique = r.oblique, x->hAlign = r.halign, x->vAlign = r.valign;
      x->mirroredX = (r.flag & 2) != 0;
      x->mirroredY = (r.flag & 4) != 0;
      if (db.get<kit::TextStyleTableRecord>(kit::Id(r.style))) x->style = kit::Id(r.style);
      e = std::move(x);
      break;
    }
    case AdPolyline: {
      auto x = std::make_unique<kit::Polyline2d>();
      x->closed = (r.flag & 1) != 0;
      x->type = (r.flag & 4) ? kit::Polyline2d::QuadSpline : (r.flag & 2) ? kit::Polyline2d::FitCurve
                                                                           : kit::Polyline2d::Simple;
      e = std::move(x);
      break;
    }
    case AdVertex: {
      auto x = std::make_unique<kit::Vertex2d>();
      x->position = kp(r.pt0), x->bulge = r.bulge, x->flags = r.flag;
      e = std::move(x);
      break;
    }
    case AdSeqend:
      e = std::make_unique<kit::SequenceEnd>();
      break;
    case AdSolid: {
      auto x = std::make_unique<kit::Solid>();
      const AdPoint* c[4] = {&r.pt0, &r.pt1, &r.pt2, &r.pt3};
      for (int i = 0; i < 4; ++i)
        if (!x->setPointAt(i, kp(*c[i])).ok()) return refused();
      e = std::move(x);
      break;
    }
    case AdInsert: {
      auto x = std::make_unique<kit::BlockReference>();
      kit::BlockTableRecord* target = db.get<kit::BlockTableRecord>(kit::Id(r.blockHeader));
      if (!target || target->isLayout()) return refused();
      x->block = target->id();
      x->position = kp(r.pt0);
      if (!x->setScaleFactors(kit::Vector3(r.xscale, r.yscale, r.zscale)).ok()) return refused();
      x->rotation = r.rotang, x->columns = r.columns, x->rows = r.rows;
      x->columnSpacing = r.columnSpacing, x->rowSpacing = r.rowSpacing;
      e = std::move(x);
      break;
    }
    case AdBlock:
      // The BLOCK entity of a block: its base point.
      b->origin = kp(r.pt0);
      return true;
    case AdEndblk:
      return true;
    case AdDimension: {
      e = dimensionOf(r);
      kit::Dimension* x = static_cast<kit::Dimension*>(e.get());
      if (!x || !x->setDimensionText(ks(r.text)).ok()) return refused();
      takeHeader(d, h, *x);
      kit::BlockTableRecord* target = db.get<kit::BlockTableRecord>(kit::Id(r.blockHeader));
      if (!target) return refused();
      x->setDimBlockId(target->id(), true);
      if (db.get<kit::DimStyleTableRecord>(kit::Id(r.dimStyle))) x->dimStyle = kit::Id(r.dimStyle);
      break;
    }
    case AdEllipse: {
      auto x = std::make_unique<kit::Ellipse>();
      if (!x->set(kp(r.pt0), kit::kZAxis, kp(r.pt1), r.ratio, r.stang, r.endang).ok()) return refused();
      e = std::move(x);
      break;
    }
    case AdSpline: {
      auto x = std::make_unique<kit::Spline>();
      if (r.controlCount > 0) {
        // The B-spline itself: the knots, then per control point x, y, z and its weight.
        std::vector<double> knots;
        std::vector<kit::Point3> controls;
        std::vector<double> weights;
        r.data.rewind();
        for (int i = 0; i < r.columns; ++i) {
          double k = 0;
          if (!r.data.readDouble(k)) return refused();
          knots.push_back(k);
        }
        for (int i = 0; i < r.controlCount; ++i) {
          double px = 0, py = 0, pz = 0, w = 1;
          if (!r.data.readDouble(px) || !r.data.readDouble(py) || !r.data.readDouble(pz) || !r.data.readDouble(w))
            return refused();
          controls.emplace_back(px, py, pz);
          weights.push_back(w);
        }
        const bool rational = (r.flag & 4) != 0;
        if (!x->setNurbsData(std::max(1, r.degree), rational, r.flag & 1, r.flag & 2, std::move(controls),
                             std::move(knots), rational ? std::move(weights) : std::vector<double>(), 1e-9)
                 .ok())
          return refused();
        e = std::move(x);
        break;
      }
      // Fit data only: the points the curve runs through.
      std::vector<kit::Point3> fit = points3(r.data, r.count);
      if (fit.size() < 2 || !x->setNurbsData(std::max(1, r.degree), false, r.flag & 1, r.flag & 2, {}, {}, {}, 0).ok())
        return refused();
      for (size_t i = 0; i < fit.size(); ++i) (void)x->setFitPointAt(static_cast<int>(i), fit[i]);
      if (r.hasTangents) {
        x->hasStartTangent = x->hasEndTangent = true;
        x->startTangent = kp(r.startTangent), x->endTangent = kp(r.endTangent);
      }
      e = std::move(x);
      break;
    }
    case AdLeader: {
      auto x = std::make_unique<kit::Leader>();
      for (const kit::Point3& p : points3(r.data, r.count)) (void)x->appendVertex(p);
      if (x->vertices.size() < 2) return refused();
      x->annotationType = r.annotation;
      e = std::move(x);
      break;
    }
    case AdHatch: {
      auto x = std::make_unique<kit::Hatch>();
      takeHeader(d, h, *x);
      if (r.solidFill) {
        (void)x->setPattern(kit::Hatch::Predefined, "SOLID");
      } else {
        // The record's lines leave under the standard name of lines like them, their own definition
        // kept; the names are those of the imperial pattern file, as the reading side takes them.
        if (!x->setLinePattern(r.patternAngle, r.patternSpacing, r.patternDouble != 0).ok()) return refused();
        for (kit::PatternLine& l : x->patternLines) l.base = kp2(r.patternBase.x, r.patternBase.y);
        d->db->header.measurement = 0;
      }
      if (!hatchLoops(r.data, r.count, *x) || x->loops.empty()) return refused();
      e = std::move(x);
      break;
    }
    default:
      adRaise(kErrorNotSupported);
      return false;
  }
  if (h.entType != AdText && h.entType != AdDimension && h.entType != AdHatch) takeHeader(d, h, *e);
  kit::Result<kit::Id> id = db.appendEntity(block, std::move(e));
  if (!id) return refused();
  h.handle = id.value().handle;
  return true;
}

// ---- Tables ---------------------------------------------------------------------------------------------

void adInitLayer(AdLayer& l) { l = AdLayer(); }

bool adAddLayer(AdDrawing* d, AdLayer& l) {
  if (!d || !d->db) return refused();
  auto r = std::make_unique<kit::LayerTableRecord>();
  if (!r->setName(ks(l.name)).ok()) return refused();
  int c = std::abs(l.color);
  r->color = c >= 1 && c <= 255 ? kit::Color::index(c) : kit::Color::index(7);
  r->off = l.color < 0;
  r->frozen = (l.flags & 1) != 0, r->frozenInNewViewports = (l.flags & 2) != 0, r->locked = (l.flags & 4) != 0;
  r->linetype = d->db->get<kit::LinetypeTableRecord>(kit::Id(l.linetype)) ? kit::Id(l.linetype)
                                                                        : d->db->continuousLinetype();
  kit::Result<kit::Id> id = d->db->addRecord(d->db->layerTable(), std::move(r));
  if (!id) return refused();
  l.handle = id.value().handle;
  return true;
}

AdHandle adFindLayer(AdDrawing* d, const std::string& name) {
  return d && d->db ? d->db->findRecord(d->db->layerTable(), ks(name)).handle : 0;
}

bool adSetLayerState(AdDrawing* d, AdHandle layer, bool off, bool frozen, bool frozenNew, bool locked) {
  kit::LayerTableRecord* l = d && d->db ? d->db->get<kit::LayerTableRecord>(kit::Id(layer)) : nullptr;
  if (!l) return false;
  l->off = off, l->frozen = frozen, l->frozenInNewViewports = frozenNew, l->locked = locked;
  return true;
}

AdHandle adFirstLayer(AdDrawing* d) {
  const kit::SymbolTable* t = d && d->db ? d->db->table(d->db->layerTable()) : nullptr;
  return t && !t->records().empty() ? t->records().front().handle : 0;
}

void adInitLinetype(AdLinetype& t) { t = AdLinetype(); }

bool adAddLinetype(AdDrawing* d, AdLinetype& t) {
  if (!d || !d->db) return refused();
  auto r = std::make_unique<kit::LinetypeTableRecord>();
  if (!r->setName(ks(t.name)).ok()) return refused();
  r->comments = ks(t.description);
  int n = std::max(0, std::min(t.dashCount, 12));
  if (!r->setDashes(std::vector<double>(t.dashes, t.dashes + n)).ok()) return refused();
  r->patternLength = t.patternLength;
  kit::Result<kit::Id> id = d->db->addRecord(d->db->linetypeTable(), std::move(r));
  if (!id) return refused();
  t.handle = id.value().handle;
  return true;
}

AdHandle adFindLinetype(AdDrawing* d, const std::string& name) {
  return d && d->db ? d->db->findRecord(d->db->linetypeTable(), ks(name)).handle : 0;
}

AdHandle adFirstLinetype(AdDrawing* d) {
  const kit::SymbolTable* t = d && d->db ? d->db->table(d->db->linetypeTable()) : nullptr;
  return t && !t->records().empty() ? t->records().front().handle : 0;
}

namespace {
void dimStyleValues(const AdDimStyle& s, kit::DimStyleTableRecord& r, kit::Database& db) {
  r.vars.dimtxt = s.textSize;
  r.vars.dimasz = s.arrowSize;
  r.vars.dimscale = s.scale;
  r.vars.dimtad = s.flag;
  r.vars.dimdec = s.value;
  r.vars.dimtol = s.tolerance;
  r.vars.dimtp = s.plus;
  r.vars.dimtm = s.minus;
  r.vars.dimtxsty = db.get<kit::TextStyleTableRecord>(kit::Id(s.textStyle)) ? kit::Id(s.textStyle) : db.currentTextStyle();
}
}  // namespace

bool adAddDimStyle(AdDrawing* d, AdDimStyle& s) {
  if (!d || !d->db) return refused();
  auto r = std::make_unique<kit::DimStyleTableRecord>();
  if (!r->setName(ks(s.name)).ok()) return refused();
  dimStyleValues(s, *r, *d->db);
  kit::Result<kit::Id> id = d->db->addRecord(d->db->dimStyleTable(), std::move(r));
  if (!id) return refused();
  s.handle = id.value().handle;
  return true;
}

bool adUpdateDimStyle(AdDrawing* d, const AdDimStyle& s) {
  kit::DimStyleTableRecord* r = d && d->db ? d->db->get<kit::DimStyleTableRecord>(kit::Id(s.handle)) : nullptr;
  if (!r) return false;
  dimStyleValues(s, *r, *d->db);
  return true;
}

bool adAddBlockHeader(AdDrawing* d, AdBlockHeader& b) {
  if (!d || !d->db) return refused();
  kit::Result<kit::Id> id = d->db->addBlock(ks(b.name));
  if (!id) return refused();
  if (kit::BlockTableRecord* r = d->db->get<kit::BlockTableRecord>(id.value())) {
    if (b.flags & 1) r->blockFlags |= kit::BlockTableRecord::Anonymous;
  }
  b.handle = id.value().handle;
  return true;
}

AdHandle adFindBlockHeader(AdDrawing* d, const std::string& name) {
  if (!d || !d->db) return 0;
  if (kit::names_equal(name, "*MODEL_SPACE")) return d->modelSpace;
  if (kit::names_equal(name, "*PAPER_SPACE")) return d->paperSpace;
  return d->db->findRecord(d->db->blockTable(), ks(name)).handle;
}

AdHandle adFirstApplication(AdDrawing* d) {
  const kit::SymbolTable* t = d && d->db ? d->db->table(d->db->regAppTable()) : nullptr;
  return t && !t->records().empty() ? t->records().front().handle : 0;
}

bool adSaveFile(AdDrawing* d, const char* file, int format, int release, std::string* why) {
  if (!d || !d->db || !file) return refused();
  int version = adVersionOfRelease(release);
  if (version < 0) version = kit::kVersionAC1015;
  kit::Result<kit::SaveReport> r =
      kit::write_file(*d->db, file, format == 0 ? kit::SaveType::Dwg : kit::SaveType::Dxf, version);
  if (!r) {
    if (why) *why = r.error().message;
    adRaise(r.error().code == kit::ErrorCode::NotSupported ? kErrorNotSupported : kErrorFile);
    return false;
  }
  if (why) {
    why->clear();
    for (const std::string& w : r.value().warnings) *why += (why->empty() ? "" : "; ") + w;
  }
  return true;
}

}  // namespace pc6
