// felsway/kit/kit_dxf_writer.cpp - the DXF back end's writer: ASCII DXF R12 and 2000, 2004, 2007, 2010.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// R12 files carry no handles, subclass markers or objects; the newer versions carry every
// object with its handle and owner. Text is written in code page 1252 before 2007 (other
// characters as "\U+XXXX") and in UTF-8 from 2007 on.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit/kit_text.h"

namespace kit {

namespace {

constexpr double kDeg = 180.0 / kPi;

class Writer {
public:
  Writer(const Database& db, int version, std::string& out, SaveReport* report)
      : db_(db), version_(version), r12_(version <= kVersionAC1009), utf8_(version >= kVersionAC1021), out_(out),
        report_(report) {}

  Status run();

private:
  // ---- Group codes ----
  void code(int c) {
    char b[8];
    int n = c < 10 ? snprintf(b, sizeof b, "  %d\n", c) : c < 100 ? snprintf(b, sizeof b, " %d\n", c)
                                                                  : snprintf(b, sizeof b, "%d\n", c);
    out_.append(b, static_cast<size_t>(n));
  }
  void raw(int c, const char* v) {
    code(c);
    out_ += v;
    out_ += '\n';
  }
  void str(int c, const std::string& v) {
    code(c);
    if (utf8_) out_ += v;
    else out_ += encode_cp1252(v);
    out_ += '\n';
  }
  void integer(int c, long long v) {
    code(c);
    char b[24];
    auto [p, ec] = std::to_chars(b, b + sizeof b, v);
    out_.append(b, static_cast<size_t>(p - b));
    out_ += '\n';
  }
  void real(int c, double v) {
    code(c);
    if (!std::isfinite(v)) v = 0;
    if (v == 0) v = 0;  // no "-0"
    char b[40];
    auto [p, ec] = std::to_chars(b, b + sizeof b, v);
    bool dot = false;
    for (char* q = b; q < p; ++q)
      if (*q == '.' || *q == 'e' || *q == 'E') dot = true;
    out_.append(b, static_cast<size_t>(p - b));
    if (!dot) out_ += ".0";
    out_ += '\n';
  }
  void point(int c, const Point3& p, bool z = true) {
    real(c, p.x);
    real(c + 10, p.y);
    if (z) real(c + 20, p.z);
  }
  void point2(int c, const Point2& p) {
    real(c, p.x);
    real(c + 10, p.y);
  }
  void handle(int c, std::uint64_t h) {
    code(c);
    char b[24];
    auto [p, ec] = std::to_chars(b, b + sizeof b, h, 16);
    for (char* q = b; q < p; ++q)
      if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 32);
    out_.append(b, static_cast<size_t>(p - b));
    out_ += '\n';
  }
  void subclass(const char* name) {
    if (!r12_) raw(100, name);
  }
  void normal(const Vector3& n) {
    if (n.x != 0 || n.y != 0 || n.z != 1) point(210, n);
  }
  void warn(const std::string& w) {
    if (report_) report_->warnings.push_back(w);
  }

  // ---- Names ----
  std::string nameOf(Id id, const char* fallback) const {
    const SymbolTableRecord* r = db_.get<SymbolTableRecord>(id);
    return r ? r->name() : fallback;
  }
  // R12 knows no "ByLayer" and "ByBlock" records: the names are written in capitals.
  std::string linetypeName(Id id) const {
    std::string n = nameOf(id, "ByLayer");
    if (r12_) return name_key(n);
    return n;
  }

  // ---- Sections ----
  void header();
  void classes();
  void tables();
  void table(const SymbolTable& t);
  void record(const SymbolTable& t, const SymbolTableRecord& r);
  void blocks();
  void block(const BlockTableRecord& b, bool withEntities);
  void entities();
  void entity(const Entity& e, bool paper);
  void entityHead(const char* type, const Entity& e, bool paper, Id owner);
  void objects();
  void object(const Object& o);
  void xdata(const Object& o);
  void dimension(const Dimension& d, bool paper);
  void hatch(const Hatch& h, bool paper);
  void dimVars(const DimVars& v);
  bool writable(const Entity& e) const;

  const Database& db_;
  int version_;
  bool r12_, utf8_;
  std::string& out_;
  SaveReport* report_;
  std::set<std::string> skipped_;
};

Status Writer::run() {
  out_.reserve(out_.size() + (1 << 16));
  header();
  if (!r12_) classes();
  tables();
  blocks();
  entities();
  if (!r12_) objects();
  raw(0, "EOF");
  for (const std::string& s : skipped_) warn("entities of class " + s + " are not written in this version");
  return status_ok();
}

// ---- HEADER -----------------------------------------------------------------------------------

void Writer::header() {
  const HeaderValues& h = db_.header;
  raw(0, "SECTION");
  raw(2, "HEADER");
  raw(9, "$ACADVER");
  raw(1, version_name(version_));
  if (!r12_) {
    raw(9, "$ACADMAINTVER");
    integer(70, 6);
  }
  raw(9, "$DWGCODEPAGE");
  str(3, h.codePage);
  raw(9, "$INSBASE");
  point(10, h.insertionBase);
  raw(9, "$EXTMIN");
  point(10, h.extentsMin);
  raw(9, "$EXTMAX");
  point(10, h.extentsMax);
  raw(9, "$LIMMIN");
  point2(10, h.limitsMin);
  raw(9, "$LIMMAX");
  point2(10, h.limitsMax);
  raw(9, "$TEXTSIZE");
  real(40, h.textSize);
  raw(9, "$LTSCALE");
  real(40, h.linetypeScale);
  raw(9, "$ATTMODE");
  integer(70, h.attributeMode);
  raw(9, "$CLAYER");
  str(8, nameOf(db_.currentLayer(), "0"));
  raw(9, "$TEXTSTYLE");
  str(7, nameOf(db_.currentTextStyle(), "Standard"));
  raw(9, "$DIMSTYLE");
  str(2, nameOf(db_.currentDimStyle(), "Standard"));
  raw(9, "$TILEMODE");
  integer(70, h.tileMode ? 1 : 0);
  if (r12_) {
    raw(9, "$HANDLING");
    integer(70, 0);
  } else {
    raw(9, "$HANDSEED");
    handle(5, db_.handleSeed());
  }
  // Every release says its unit: a reader that knows neither would take inches.
  raw(9, "$MEASUREMENT");
  integer(70, h.measurement);
  raw(9, "$INSUNITS");
  integer(70, h.insertionUnits);
  raw(0, "ENDSEC");
}

void Writer::classes() {
  raw(0, "SECTION");
  raw(2, "CLASSES");
  struct ClassRow {
    const char* dxf;
    const char* cpp;
    int flags;
    bool entity;
  };
  const ClassRow rows[] = {{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", 0, false},
                           {"ACDBPLACEHOLDER", "AcDbPlaceHolder", 0, false},
                           {"LAYOUT", "AcDbLayout", 0, false},
                           {"HATCH", "AcDbHatch", 0, true},
                           {"LWPOLYLINE", "AcDbPolyline", 0, true}};
  for (const ClassRow& c : rows) {
    raw(0, "CLASS");
    raw(1, c.dxf);
    raw(2, c.cpp);
    raw(3, "ObjectDBX Classes");
    integer(90, c.flags);
    if (version_ >= kVersionAC1018) integer(91, 0);
    integer(280, 0);
    integer(281, c.entity ? 1 : 0);
  }
  raw(0, "ENDSEC");
}

// ---- TABLES -----------------------------------------------------------------------------------

void Writer::tables() {
  raw(0, "SECTION");
  raw(2, "TABLES");
  for (Id id : db_.tables()) {
    const SymbolTable* t = db_.table(id);
    if (!t) continue;
    if (r12_ && t->tableName == "BLOCK_RECORD") continue;
    table(*t);
  }
  raw(0, "ENDSEC");
}

void Writer::table(const SymbolTable& t) {
  std::vector<const SymbolTableRecord*> records;
  for (Id r : t.records())
    if (const SymbolTableRecord* rec = db_.get<SymbolTableRecord>(r)) {
      // R12 holds the by-layer and by-block line types in no table.
      if (r12_ && t.tableName == "LTYPE" && (names_equal(rec->name(), "ByLayer") || names_equal(rec->name(), "ByBlock")))
        continue;
      records.push_back(rec);
    }
  raw(0, "TABLE");
  raw(2, t.tableName.c_str());
  if (!r12_) {
    handle(5, t.id().handle);
    raw(330, "0");
    raw(100, "AcDbSymbolTable");
  }
  integer(70, static_cast<long long>(records.size()));
  if (!r12_ && t.tableName == "DIMSTYLE") raw(100, "AcDbDimStyleTable");
  for (const SymbolTableRecord* r : records) record(t, *r);
  raw(0, "ENDTAB");
}

void Writer::dimVars(const DimVars& v) {
  str(3, v.dimpost);
  str(4, v.dimapost);
  if (r12_) {
    str(5, v.dimblk);
    str(6, v.dimblk1);
    str(7, v.dimblk2);
  }
  real(40, v.dimscale);
  real(41, v.dimasz);
  real(42, v.dimexo);
  real(43, v.dimdli);
  real(44, v.dimexe);
  real(45, v.dimrnd);
  real(46, v.dimdle);
  real(47, v.dimtp);
  real(48, v.dimtm);
  real(140, v.dimtxt);
  real(141, v.dimcen);
  real(142, v.dimtsz);
  real(143, v.dimaltf);
  real(144, v.dimlfac);
  real(145, v.dimtvp);
  real(146, v.dimtfac);
  real(147, v.dimgap);
  integer(71, v.dimtol);
  integer(72, v.dimlim);
  integer(73, v.dimtih);
  integer(74, v.dimtoh);
  integer(75, v.dimse1);
  integer(76, v.dimse2);
  integer(77, v.dimtad);
  integer(78, v.dimzin);
  integer(170, v.dimalt);
  integer(171, v.dimaltd);
  integer(172, v.dimtofl);
  integer(173, v.dimsah);
  integer(174, v.dimtix);
  integer(175, v.dimsoxd);
  integer(176, v.dimclrd);
  integer(177, v.dimclre);
  integer(178, v.dimclrt);
  if (!r12_) {
    integer(179, v.dimadec);
    integer(271, v.dimdec);
    integer(272, v.dimtdec);
    integer(273, v.dimaltu);
    integer(274, v.dimalttd);
    integer(275, v.dimaunit);
    integer(280, v.dimjust);
    integer(281, v.dimsd1);
    integer(282, v.dimsd2);
    integer(283, v.dimtolj);
    integer(284, v.dimtzin);
    integer(285, v.dimaltz);
    integer(286, v.dimalttz);
    integer(288, v.dimupt);
    integer(289, v.dimatfit);
    const TextStyleTableRecord* s = db_.get<TextStyleTableRecord>(v.dimtxsty);
    handle(340, (s ? s->id() : db_.currentTextStyle()).handle);
  }
}

void Writer::record(const SymbolTable& t, const SymbolTableRecord& r) {
  const std::string& tn = t.tableName;
  raw(0, tn.c_str());
  if (!r12_) {
    handle(tn == "DIMSTYLE" ? 105 : 5, r.id().handle);
    xdata(r);
    handle(330, t.id().handle);
    raw(100, "AcDbSymbolTableRecord");
  }
  std::string name = r.name();
  if (r12_ && tn == "VPORT" && names_equal(name, "*Active")) name = "*ACTIVE";
  if (r12_ && tn == "LTYPE") name = name_key(name);
  if (const LayerTableRecord* l = cast<LayerTableRecord>(&r)) {
    subclass("AcDbLayerTableRecord");
    str(2, name);
    integer(70, (l->frozen ? 1 : 0) | (l->frozenInNewViewports ? 2 : 0) | (l->locked ? 4 : 0));
    int c = l->color.method() == Color::ByIndex ? l->color.colorIndex() : 7;
    integer(62, l->off ? -c : c);
    str(6, linetypeName(l->linetype.isNull() ? db_.continuousLinetype() : l->linetype));
    if (!r12_) {
      if (!l->plottable) integer(290, 0);
      integer(370, l->lineWeight);
      handle(390, db_.normalPlotStyle().handle);
    }
  } else if (const LinetypeTableRecord* lt = cast<LinetypeTableRecord>(&r)) {
    subclass("AcDbLinetypeTableRecord");
    str(2, name);
    integer(70, r.flags & 64);
    str(3, lt->comments);
    integer(72, 65);
    integer(73, static_cast<long long>(lt->dashes.size()));
    real(40, lt->patternLength);
    for (double d : lt->dashes) {
      real(49, d);
      if (!r12_) integer(74, 0);
    }
  } else if (const TextStyleTableRecord* s = cast<TextStyleTableRecord>(&r)) {
    subclass("AcDbTextStyleTableRecord");
    str(2, name);
    integer(70, s->styleFlags);
    real(40, s->textSize);
    real(41, s->xScale);
    real(50, s->oblique * kDeg);
    integer(71, s->generationFlags);
    real(42, s->lastHeight);
    str(3, s->fontFile);
    str(4, s->bigFontFile);
  } else if (const DimStyleTableRecord* d = cast<DimStyleTableRecord>(&r)) {
    subclass("AcDbDimStyleTableRecord");
    str(2, name);
    integer(70, 0);
    dimVars(d->vars);
  } else if (cast<RegAppTableRecord>(&r)) {
    subclass("AcDbRegAppTableRecord");
    str(2, name);
    integer(70, 0);
  } else if (const ViewportTableRecord* v = cast<ViewportTableRecord>(&r)) {
    subclass("AcDbViewportTableRecord");
    str(2, name);
    integer(70, 0);
    point2(10, v->lowerLeft);
    point2(11, v->upperRight);
    point2(12, v->center);
    point2(13, Point2(0, 0));
    point2(14, Point2(10, 10));
    point2(15, Point2(10, 10));
    point(16, v->viewDirection);
    point(17, v->viewTarget);
    real(40, v->height);
    real(41, v->aspect);
    real(42, 50);
    real(43, 0);
    real(44, 0);
    real(50, 0);
    real(51, 0);
    integer(71, 0);
    integer(72, 1000);
    integer(73, 1);
    integer(74, 3);
    integer(75, 0);
    integer(76, 0);
    integer(77, 0);
    integer(78, 0);
  } else if (const BlockTableRecord* b = cast<BlockTableRecord>(&r)) {
    subclass("AcDbBlockTableRecord");
    str(2, name);
    if (const Object* layout = db_.object(b->layout)) handle(340, layout->id().handle);
  } else if (const ViewTableRecord* v = cast<ViewTableRecord>(&r)) {
    subclass("AcDbViewTableRecord");
    str(2, name);
    integer(70, 0);
    real(40, v->height);
    point2(10, v->center);
    real(41, v->width);
    point(11, v->viewDirection);
    point(12, Point3());
    real(42, 50);
    real(43, 0);
    real(44, 0);
    real(50, 0);
    integer(71, 0);
  } else if (const UcsTableRecord* u = cast<UcsTableRecord>(&r)) {
    subclass("AcDbUCSTableRecord");
    str(2, name);
    integer(70, 0);
    point(10, u->origin);
    point(11, u->xAxis);
    point(12, u->yAxis);
  } else {
    str(2, name);
    integer(70, 0);
  }
}

// ---- BLOCKS -----------------------------------------------------------------------------------

void Writer::blocks() {
  raw(0, "SECTION");
  raw(2, "BLOCKS");
  const SymbolTable* t = db_.table(db_.blockTable());
  if (t) {
    for (Id id : t->records()) {
      const BlockTableRecord* b = db_.get<BlockTableRecord>(id);
      if (!b) continue;
      bool layout = b->isLayout();
      if (r12_ && layout) continue;
      // The entities of the layouts lie in the ENTITIES section.
      block(*b, !layout);
    }
  }
  raw(0, "ENDSEC");
}

void Writer::block(const BlockTableRecord& b, bool withEntities) {
  const Entity* begin = db_.get<Entity>(b.blockBegin);
  raw(0, "BLOCK");
  Id layer = begin ? begin->layer : db_.currentLayer();
  if (!r12_) {
    handle(5, b.blockBegin ? b.blockBegin.handle : 0);
    handle(330, b.id().handle);
    raw(100, "AcDbEntity");
    if (names_equal(b.name(), "*Paper_Space")) integer(67, 1);
  }
  str(8, nameOf(layer, "0"));
  subclass("AcDbBlockBegin");
  str(2, b.name());
  int flags = b.blockFlags & (BlockTableRecord::Anonymous | BlockTableRecord::HasAttributes);
  if (b.isLayout()) flags = 0;
  bool attributes = false;
  for (Id e : b.entities)
    if (db_.get<AttributeDefinition>(e)) attributes = true;
  if (attributes) flags |= BlockTableRecord::HasAttributes;
  integer(70, flags);
  point(10, b.origin);
  str(3, b.name());
  raw(1, "");
  if (withEntities)
    for (Id e : b.entities)
      if (const Entity* en = db_.get<Entity>(e)) entity(*en, false);
  raw(0, "ENDBLK");
  if (!r12_) {
    handle(5, b.blockEnd ? b.blockEnd.handle : 0);
    handle(330, b.id().handle);
    raw(100, "AcDbEntity");
    if (names_equal(b.name(), "*Paper_Space")) integer(67, 1);
  }
  str(8, nameOf(layer, "0"));
  subclass("AcDbBlockEnd");
}

// ---- ENTITIES ---------------------------------------------------------------------------------

void Writer::entities() {
  raw(0, "SECTION");
  raw(2, "ENTITIES");
  for (Id space : {db_.modelSpace(), db_.paperSpace()}) {
    const BlockTableRecord* b = db_.get<BlockTableRecord>(space);
    if (!b) continue;
    bool paper = space == db_.paperSpace();
    for (Id e : b->entities)
      if (const Entity* en = db_.get<Entity>(e)) entity(*en, paper);
  }
  raw(0, "ENDSEC");
}

bool Writer::writable(const Entity& e) const {
  if (!r12_) return !cast<UnknownEntity>(&e) && !cast<BlockBegin>(&e) && !cast<BlockEnd>(&e);
  return cast<Point>(&e) || cast<Line>(&e) || cast<Circle>(&e) || cast<Arc>(&e) || cast<Text>(&e) ||
         cast<Polyline2d>(&e) || cast<Solid>(&e) || cast<BlockReference>(&e) || cast<Dimension>(&e);
}

void Writer::entityHead(const char* type, const Entity& e, bool paper, Id owner) {
  raw(0, type);
  if (!r12_) {
    handle(5, e.id().handle);
    xdata(e);
    handle(330, owner.handle);
    raw(100, "AcDbEntity");
  }
  if (paper) integer(67, 1);
  str(8, nameOf(e.layer, "0"));
  if (!e.linetype.isNull() && e.linetype != db_.byLayerLinetype()) str(6, linetypeName(e.linetype));
  if (e.color.method() != Color::ByLayer) integer(62, e.color.colorIndex());
  if (!r12_) {
    if (e.lineWeight != kLineWeightByLayer) integer(370, e.lineWeight);
    if (e.linetypeScale != 1.0) real(48, e.linetypeScale);
    if (!e.visible) integer(60, 1);
  }
}

void Writer::xdata(const Object& o) {
  // Extended data follows the entity's data; in newer files it closes the record, so it is
  // written by the callers at the end. Here only the records' reactors would go.
  (void)o;
}

void Writer::entity(const Entity& e, bool paper) {
  if (!writable(e)) {
    skipped_.insert(e.isA().name);
    return;
  }
  const Id owner = e.owner();
  if (const Line* l = cast<Line>(&e)) {
    entityHead("LINE", e, paper, owner);
    subclass("AcDbLine");
    if (l->thickness != 0) real(39, l->thickness);
    point(10, l->start);
    point(11, l->end);
    normal(l->normal);
  } else if (const Point* p = cast<Point>(&e)) {
    entityHead("POINT", e, paper, owner);
    subclass("AcDbPoint");
    point(10, p->position);
    if (p->thickness != 0) real(39, p->thickness);
    normal(p->normal);
  } else if (const Circle* c = cast<Circle>(&e)) {
    entityHead("CIRCLE", e, paper, owner);
    subclass("AcDbCircle");
    if (c->thickness != 0) real(39, c->thickness);
    point(10, c->center);
    real(40, c->radius);
    normal(c->normal);
  } else if (const Arc* a = cast<Arc>(&e)) {
    entityHead("ARC", e, paper, owner);
    subclass("AcDbCircle");
    if (a->thickness != 0) real(39, a->thickness);
    point(10, a->center);
    real(40, a->radius);
    normal(a->normal);
    subclass("AcDbArc");
    real(50, a->startAngle * kDeg);
    real(51, a->endAngle * kDeg);
  } else if (const Ellipse* el = cast<Ellipse>(&e)) {
    entityHead("ELLIPSE", e, paper, owner);
    subclass("AcDbEllipse");
    point(10, el->center);
    point(11, el->majorAxis);
    normal(el->normal);
    real(40, el->ratio);
    real(41, el->startParam);
    real(42, el->endParam);
  } else if (const Spline* s = cast<Spline>(&e)) {
    entityHead("SPLINE", e, paper, owner);
    subclass("AcDbSpline");
    point(210, s->normal);
    bool fit = s->hasFitData() && s->controlPoints.empty();
    int flags = (s->closed ? 1 : 0) | (s->periodic ? 2 : 0) | (s->rational && !fit ? 4 : 0) | 8;
    integer(70, flags);
    integer(71, s->degree);
    integer(72, fit ? 0 : static_cast<long long>(s->knots.size()));
    integer(73, fit ? 0 : static_cast<long long>(s->controlPoints.size()));
    integer(74, static_cast<long long>(s->fitPoints.size()));
    real(42, s->knotTolerance);
    real(43, s->controlTolerance);
    real(44, s->fitTolerance);
    if (s->hasStartTangent) point(12, s->startTangent);
    if (s->hasEndTangent) point(13, s->endTangent);
    if (!fit) {
      for (double k : s->knots) real(40, k);
      if (s->rational)
        for (double w : s->weights) real(41, w);
      for (const Point3& cp : s->controlPoints) point(10, cp);
    }
    for (const Point3& fp : s->fitPoints) point(11, fp);
  } else if (const Attribute* at = cast<Attribute>(&e)) {
    entityHead("ATTRIB", e, paper, owner);
    subclass("AcDbText");
    if (at->thickness != 0) real(39, at->thickness);
    point(10, at->position);
    real(40, at->height);
    str(1, at->text);
    if (at->rotation != 0) real(50, at->rotation * kDeg);
    if (at->widthFactor != 1) real(41, at->widthFactor);
    if (at->oblique != 0) real(51, at->oblique * kDeg);
    str(7, nameOf(at->style, "Standard"));
    if (at->mirroredX || at->mirroredY) integer(71, (at->mirroredX ? 2 : 0) | (at->mirroredY ? 4 : 0));
    if (at->hAlign) integer(72, at->hAlign);
    if (at->hAlign || at->vAlign) point(11, at->alignmentPoint);
    normal(at->normal);
    subclass("AcDbAttribute");
    str(2, at->tag);
    integer(70, at->flags);
    if (at->vAlign) integer(74, at->vAlign);
  } else if (const AttributeDefinition* ad = cast<AttributeDefinition>(&e)) {
    entityHead("ATTDEF", e, paper, owner);
    subclass("AcDbText");
    if (ad->thickness != 0) real(39, ad->thickness);
    point(10, ad->position);
    real(40, ad->height);
    str(1, ad->text);
    if (ad->rotation != 0) real(50, ad->rotation * kDeg);
    if (ad->widthFactor != 1) real(41, ad->widthFactor);
    if (ad->oblique != 0) real(51, ad->oblique * kDeg);
    str(7, nameOf(ad->style, "Standard"));
    if (ad->mirroredX || ad->mirroredY) integer(71, (ad->mirroredX ? 2 : 0) | (ad->mirroredY ? 4 : 0));
    if (ad->hAlign) integer(72, ad->hAlign);
    if (ad->hAlign || ad->vAlign) point(11, ad->alignmentPoint);
    normal(ad->normal);
    subclass("AcDbAttributeDefinition");
    str(3, ad->prompt);
    str(2, ad->tag);
    integer(70, ad->flags);
    if (ad->vAlign) integer(74, ad->vAlign);
  } else if (const Text* t = cast<Text>(&e)) {
    entityHead("TEXT", e, paper, owner);
    subclass("AcDbText");
    if (t->thickness != 0) real(39, t->thickness);
    point(10, t->position);
    real(40, t->height);
    str(1, t->text);
    if (t->rotation != 0) real(50, t->rotation * kDeg);
    if (t->widthFactor != 1) real(41, t->widthFactor);
    if (t->oblique != 0) real(51, t->oblique * kDeg);
    str(7, nameOf(t->style, "Standard"));
    if (t->mirroredX || t->mirroredY) integer(71, (t->mirroredX ? 2 : 0) | (t->mirroredY ? 4 : 0));
    if (t->hAlign) integer(72, t->hAlign);
    if (t->hAlign || t->vAlign) point(11, t->alignmentPoint);
    normal(t->normal);
    subclass("AcDbText");
    if (t->vAlign) integer(73, t->vAlign);
  } else if (const MText* m = cast<MText>(&e)) {
    entityHead("MTEXT", e, paper, owner);
    subclass("AcDbMText");
    point(10, m->location);
    real(40, m->height);
    real(41, m->width);
    integer(71, m->attachment);
    integer(72, m->drawingDirection);
    // Long contents go in pieces of 250 characters, the last under code 1.
    std::string c = m->contents;
    while (c.size() > 250) {
      str(3, c.substr(0, 250));
      c.erase(0, 250);
    }
    str(1, c);
    str(7, nameOf(m->style, "Standard"));
    normal(m->normal);
    point(11, m->direction);
    real(44, m->lineSpacingFactor);
  } else if (const Polyline2d* pl = cast<Polyline2d>(&e)) {
    entityHead("POLYLINE", e, paper, owner);
    subclass("AcDb2dPolyline");
    integer(66, 1);
    point(10, Point3(0, 0, pl->elevation));
    if (pl->thickness != 0) real(39, pl->thickness);
    int flags = (pl->closed ? 1 : 0) | (pl->type == Polyline2d::FitCurve ? 2 : 0) |
                (pl->type == Polyline2d::QuadSpline || pl->type == Polyline2d::CubicSpline ? 4 : 0);
    integer(70, flags);
    if (pl->defaultStartWidth != 0) real(40, pl->defaultStartWidth);
    if (pl->defaultEndWidth != 0) real(41, pl->defaultEndWidth);
    if (pl->type == Polyline2d::QuadSpline) integer(75, 5);
    if (pl->type == Polyline2d::CubicSpline) integer(75, 6);
    normal(pl->normal);
    for (Id vid : pl->vertices) {
      const Vertex2d* v = db_.get<Vertex2d>(vid);
      if (!v) continue;
      entityHead("VERTEX", *v, paper, pl->id());
      subclass("AcDbVertex");
      subclass("AcDb2dVertex");
      point(10, Point3(v->position.x, v->position.y, pl->elevation));
      if (v->startWidth != 0) real(40, v->startWidth);
      if (v->endWidth != 0) real(41, v->endWidth);
      if (v->bulge != 0) real(42, v->bulge);
      integer(70, v->flags);
    }
    const Entity* se = db_.get<SequenceEnd>(pl->sequenceEnd);
    raw(0, "SEQEND");
    if (!r12_) {
      handle(5, se ? se->id().handle : 0);
      handle(330, pl->id().handle);
      raw(100, "AcDbEntity");
    }
    if (paper) integer(67, 1);
    str(8, nameOf((se ? se : &e)->layer, "0"));
  } else if (const LwPolyline* lw = cast<LwPolyline>(&e)) {
    entityHead("LWPOLYLINE", e, paper, owner);
    subclass("AcDbPolyline");
    integer(90, static_cast<long long>(lw->points.size()));
    integer(70, lw->closed ? 1 : 0);
    if (lw->constantWidth != 0) real(43, lw->constantWidth);
    if (lw->elevation != 0) real(38, lw->elevation);
    if (lw->thickness != 0) real(39, lw->thickness);
    for (size_t i = 0; i < lw->points.size(); ++i) {
      point2(10, lw->points[i]);
      if (lw->bulgeAt(i) != 0) real(42, lw->bulgeAt(i));
    }
    normal(lw->normal);
  } else if (const Solid* so = cast<Solid>(&e)) {
    entityHead("SOLID", e, paper, owner);
    subclass("AcDbTrace");
    for (int i = 0; i < 4; ++i) point(10 + i, so->corners[i]);
    if (so->thickness != 0) real(39, so->thickness);
    normal(so->normal);
  } else if (const BlockReference* br = cast<BlockReference>(&e)) {
    entityHead("INSERT", e, paper, owner);
    subclass("AcDbBlockReference");
    std::vector<const Attribute*> attributes;
    for (Id a : br->attributes)
      if (const Attribute* at2 = db_.get<Attribute>(a)) attributes.push_back(at2);
    if (!attributes.empty()) integer(66, 1);
    str(2, nameOf(br->block, "0"));
    point(10, br->position);
    if (br->scale.x != 1) real(41, br->scale.x);
    if (br->scale.y != 1) real(42, br->scale.y);
    if (br->scale.z != 1) real(43, br->scale.z);
    if (br->rotation != 0) real(50, br->rotation * kDeg);
    if (br->columns != 1) integer(70, br->columns);
    if (br->rows != 1) integer(71, br->rows);
    if (br->columnSpacing != 0) real(44, br->columnSpacing);
    if (br->rowSpacing != 0) real(45, br->rowSpacing);
    normal(br->normal);
    if (!attributes.empty()) {
      for (const Attribute* at2 : attributes) entity(*at2, paper);
      const Entity* se = db_.get<SequenceEnd>(br->sequenceEnd);
      raw(0, "SEQEND");
      if (!r12_) {
        handle(5, se ? se->id().handle : 0);
        handle(330, br->id().handle);
        raw(100, "AcDbEntity");
      }
      if (paper) integer(67, 1);
      str(8, nameOf(e.layer, "0"));
    }
  } else if (const Dimension* d = cast<Dimension>(&e)) {
    dimension(*d, paper);
  } else if (const Leader* le = cast<Leader>(&e)) {
    entityHead("LEADER", e, paper, owner);
    subclass("AcDbLeader");
    str(3, nameOf(le->dimStyle, "Standard"));
    integer(71, le->hasArrowHead ? 1 : 0);
    integer(72, le->splined ? 1 : 0);
    integer(73, le->annotationType);
    integer(74, 0);
    integer(75, 0);
    real(40, 0);
    real(41, 0);
    integer(76, static_cast<long long>(le->vertices.size()));
    for (const Point3& v : le->vertices) point(10, v);
    point(210, le->normal);
    point(211, Vector3(1, 0, 0));
    point(212, Vector3());
    point(213, Vector3());
  } else if (const Hatch* h = cast<Hatch>(&e)) {
    hatch(*h, paper);
  } else if (const Viewport* vp = cast<Viewport>(&e)) {
    entityHead("VIEWPORT", e, paper, owner);
    subclass("AcDbViewport");
    point(10, vp->center);
    real(40, vp->width);
    real(41, vp->height);
    integer(68, vp->status);
    integer(69, vp->number);
    point2(12, vp->viewCenter);
    point2(13, Point2());
    point2(14, Point2(10, 10));
    point2(15, Point2(10, 10));
    point(16, vp->viewDirection);
    point(17, vp->viewTarget);
    real(42, vp->lensLength);
    real(43, 0);
    real(44, 0);
    real(45, vp->viewHeight);
    real(50, 0);
    real(51, vp->twist * kDeg);
    integer(72, 100);
    integer(90, 32864);
    raw(1, "");
    integer(281, 0);
    integer(71, 1);
    integer(74, 0);
    point(110, Point3());
    point(111, Vector3(1, 0, 0));
    point(112, Vector3(0, 1, 0));
    integer(79, 0);
    real(146, 0);
  }
  // Extended data closes the entity's record.
  for (const XdataGroup& g : e.xdata()) {
    if (r12_ && !db_.findRecord(db_.regAppTable(), g.application)) continue;
    str(1001, g.application);
    for (const XdataItem& it : g.items) {
      if (const std::string* s = it.text()) str(it.code, *s);
      else if (it.code >= 1010 && it.code <= 1013) point(it.code, it.point());
      else if (it.code == 1070 || it.code == 1071) integer(it.code, it.integer());
      else real(it.code, it.real());
    }
  }
}

void Writer::dimension(const Dimension& d, bool paper) {
  entityHead("DIMENSION", d, paper, d.owner());
  subclass("AcDbDimension");
  str(2, nameOf(d.block, ""));
  int type = 0;
  Point3 def, textAt = d.textPosition;
  if (const RotatedDimension* r = cast<RotatedDimension>(&d)) type = 0, def = r->dimLinePoint;
  else if (const AlignedDimension* a = cast<AlignedDimension>(&d)) type = 1, def = a->dimLinePoint;
  else if (const TwoLineAngularDimension* t2 = cast<TwoLineAngularDimension>(&d)) type = 2, def = t2->xLine2End;
  else if (const DiametricDimension* dd = cast<DiametricDimension>(&d)) type = 3, def = dd->farChordPoint;
  else if (const RadialDimension* rd = cast<RadialDimension>(&d)) type = 4, def = rd->center;
  else if (const ThreePointAngularDimension* t3 = cast<ThreePointAngularDimension>(&d)) type = 5, def = t3->arcPoint;
  else if (const OrdinateDimension* o = cast<OrdinateDimension>(&d)) type = 6, def = o->origin;
  const OrdinateDimension* ord = cast<OrdinateDimension>(&d);
  int flags = type | (d.blockOnly ? 32 : 0) | (ord && ord->useXAxis ? 64 : 0) | (d.useSetTextPosition ? 128 : 0);
  point(10, def);
  point(11, textAt);
  integer(70, flags);
  str(1, d.userText);
  real(42, d.measurement());
  if (d.textRotation != 0) real(53, d.textRotation * kDeg);
  normal(d.normal);
  str(3, nameOf(d.dimStyle, "Standard"));
  if (const RotatedDimension* r = cast<RotatedDimension>(&d)) {
    subclass("AcDbAlignedDimension");
    point(13, r->xLine1Point);
    point(14, r->xLine2Point);
    real(50, r->rotation * kDeg);
    if (r->oblique != 0) real(52, r->oblique * kDeg);
    subclass("AcDbRotatedDimension");
  } else if (const AlignedDimension* a = cast<AlignedDimension>(&d)) {
    subclass("AcDbAlignedDimension");
    point(13, a->xLine1Point);
    point(14, a->xLine2Point);
    if (a->oblique != 0) real(52, a->oblique * kDeg);
  } else if (const TwoLineAngularDimension* t2 = cast<TwoLineAngularDimension>(&d)) {
    subclass("AcDb2LineAngularDimension");
    point(13, t2->xLine1Start);
    point(14, t2->xLine1End);
    point(15, t2->xLine2Start);
    point(16, t2->arcPoint);
  } else if (const DiametricDimension* dd = cast<DiametricDimension>(&d)) {
    subclass("AcDbDiametricDimension");
    point(15, dd->chordPoint);
    real(40, dd->leaderLength);
  } else if (const RadialDimension* rd = cast<RadialDimension>(&d)) {
    subclass("AcDbRadialDimension");
    point(15, rd->chordPoint);
    real(40, rd->leaderLength);
  } else if (const ThreePointAngularDimension* t3 = cast<ThreePointAngularDimension>(&d)) {
    subclass("AcDb3PointAngularDimension");
    point(13, t3->xLine1Point);
    point(14, t3->xLine2Point);
    point(15, t3->center);
  } else if (ord) {
    subclass("AcDbOrdinateDimension");
    point(13, ord->definingPoint);
    point(14, ord->leaderEndPoint);
  }
}

void Writer::hatch(const Hatch& h, bool paper) {
  entityHead("HATCH", h, paper, h.owner());
  subclass("AcDbHatch");
  point(10, Point3(0, 0, h.elevation));
  point(210, h.normal);
  str(2, h.patternName);
  integer(70, h.solidFill ? 1 : 0);
  integer(71, h.associative ? 1 : 0);
  integer(91, static_cast<long long>(h.loops.size()));
  for (const HatchLoop& l : h.loops) {
    integer(92, l.type);
    if (l.isPolyline()) {
      bool bulges = false;
      for (double b : l.bulges)
        if (b != 0) bulges = true;
      integer(72, bulges ? 1 : 0);
      integer(73, l.closed ? 1 : 0);
      integer(93, static_cast<long long>(l.vertices.size()));
      for (size_t i = 0; i < l.vertices.size(); ++i) {
        point2(10, l.vertices[i]);
        if (bulges) real(42, i < l.bulges.size() ? l.bulges[i] : 0.0);
      }
    } else {
      integer(93, static_cast<long long>(l.edges.size()));
      for (const HatchEdge& e : l.edges) {
        integer(72, e.kind);
        switch (e.kind) {
          case HatchEdge::LineEdge:
            point2(10, e.start);
            point2(11, e.end);
            break;
          case HatchEdge::ArcEdge:
            point2(10, e.center);
            real(40, e.radius);
            real(50, e.startAngle * kDeg);
            real(51, e.endAngle * kDeg);
            integer(73, e.ccw ? 1 : 0);
            break;
          case HatchEdge::EllipseEdge:
            point2(10, e.center);
            point2(11, e.majorAxis);
            real(40, e.ratio);
            real(50, e.startAngle * kDeg);
            real(51, e.endAngle * kDeg);
            integer(73, e.ccw ? 1 : 0);
            break;
          default:
            integer(94, e.degree);
            integer(73, e.rational ? 1 : 0);
            integer(74, e.periodic ? 1 : 0);
            integer(95, static_cast<long long>(e.knots.size()));
            integer(96, static_cast<long long>(e.controlPoints.size()));
            for (double k : e.knots) real(40, k);
            for (size_t i = 0; i < e.controlPoints.size(); ++i) {
              point2(10, e.controlPoints[i]);
              if (e.rational) real(42, i < e.weights.size() ? e.weights[i] : 1.0);
            }
            if (version_ >= kVersionAC1024) {
              integer(97, static_cast<long long>(e.fitPoints.size()));
              for (const Point2& f : e.fitPoints) point2(11, f);
            }
            break;
        }
      }
    }
    integer(97, 0);
  }
  integer(75, h.style);
  integer(76, h.patternType);
  if (!h.solidFill) {
    real(52, h.patternAngle * kDeg);
    real(41, h.patternType == Hatch::UserDefined ? h.patternSpace : h.patternScale);
    integer(77, h.patternDouble ? 1 : 0);
    integer(78, static_cast<long long>(h.patternLines.size()));
    for (const PatternLine& p : h.patternLines) {
      real(53, p.angle * kDeg);
      real(43, p.base.x);  // the base point's y is 44, not 53 (the next line's angle)
      real(44, p.base.y);
      real(45, p.offset.x);
      real(46, p.offset.y);
      integer(79, static_cast<long long>(p.dashes.size()));
      for (double dsh : p.dashes) real(49, dsh);
    }
  }
  if (h.pixelSize != 0) real(47, h.pixelSize);
  integer(98, static_cast<long long>(h.seeds.size()));
  for (const Point2& s : h.seeds) point2(10, s);
}

// ---- OBJECTS ----------------------------------------------------------------------------------

void Writer::objects() {
  raw(0, "SECTION");
  raw(2, "OBJECTS");
  // The root dictionary first, then every other object in handle order.
  if (const Object* root = db_.object(db_.namedObjects())) object(*root);
  for (const auto& o : db_.allObjects()) {
    if (!o || o->isErased() || o->id() == db_.namedObjects()) continue;
    if (cast<Dictionary>(o.get()) || cast<Placeholder>(o.get()) || cast<Layout>(o.get())) object(*o);
  }
  raw(0, "ENDSEC");
}

void Writer::object(const Object& o) {
  if (const DictionaryWithDefault* dd = cast<DictionaryWithDefault>(&o)) {
    raw(0, "ACDBDICTIONARYWDFLT");
    handle(5, o.id().handle);
    raw(102, "{ACAD_REACTORS");
    handle(330, o.owner().handle);
    raw(102, "}");
    handle(330, o.owner().handle);
    raw(100, "AcDbDictionary");
    integer(281, 1);
    for (const auto& [k, v] : dd->entries) {
      str(3, k);
      handle(350, v.handle);
    }
    raw(100, "AcDbDictionaryWithDefault");
    handle(340, dd->defaultEntry.handle);
  } else if (const Dictionary* d = cast<Dictionary>(&o)) {
    raw(0, "DICTIONARY");
    handle(5, o.id().handle);
    if (!o.owner().isNull()) {
      raw(102, "{ACAD_REACTORS");
      handle(330, o.owner().handle);
      raw(102, "}");
    }
    handle(330, o.owner().handle);
    raw(100, "AcDbDictionary");
    if (d->hardOwner) integer(281, 1);
    for (const auto& [k, v] : d->entries) {
      str(3, k);
      handle(350, v.handle);
    }
  } else if (cast<Placeholder>(&o)) {
    raw(0, "ACDBPLACEHOLDER");
    handle(5, o.id().handle);
    raw(102, "{ACAD_REACTORS");
    handle(330, o.owner().handle);
    raw(102, "}");
    handle(330, o.owner().handle);
  } else if (const Layout* l = cast<Layout>(&o)) {
    raw(0, "LAYOUT");
    handle(5, o.id().handle);
    raw(102, "{ACAD_REACTORS");
    handle(330, o.owner().handle);
    raw(102, "}");
    handle(330, o.owner().handle);
    raw(100, "AcDbPlotSettings");
    raw(1, "");
    raw(2, "none_device");
    raw(4, "");
    raw(6, "");
    real(40, 0);
    real(41, 0);
    real(42, 0);
    real(43, 0);
    real(44, 0);
    real(45, 0);
    real(46, 0);
    real(47, 0);
    real(48, 0);
    real(49, 0);
    real(140, 0);
    real(141, 0);
    real(142, 1);
    real(143, 1);
    integer(70, 688);
    integer(72, 1);
    integer(73, 0);
    integer(74, 5);
    raw(7, "");
    integer(75, 16);
    real(147, 1);
    real(148, 0);
    real(149, 0);
    raw(100, "AcDbLayout");
    str(1, l->name);
    integer(70, 1);
    integer(71, l->tabOrder);
    point2(10, l->limitsMin);
    point2(11, l->limitsMax);
    point(12, Point3());
    point(14, Point3(1e20, 1e20, 1e20));
    point(15, Point3(-1e20, -1e20, -1e20));
    real(146, 0);
    point(13, Point3());
    point(16, Vector3(1, 0, 0));
    point(17, Vector3(0, 1, 0));
    integer(76, 0);
    handle(330, l->block.handle);
  }
}

}  // namespace

const char* version_name(int version) {
  switch (version) {
    case 9: return "AC1002";
    case 10: return "AC1003";
    case 11: return "AC1004";
    case 13: return "AC1006";
    case 16: return "AC1009";
    case 19: return "AC1012";
    case 21: return "AC1014";
    case 23: return "AC1015";
    case 25: return "AC1018";
    case 27: return "AC1021";
    case 29: return "AC1024";
    case 31: return "AC1027";
    case 33: return "AC1032";
    default: return nullptr;
  }
}

int version_of_name(const std::string& name) {
  for (int v : {9, 10, 11, 13, 16, 19, 21, 23, 25, 27, 29, 31, 33})
    if (name == version_name(v)) return v;
  return -1;
}

int dxf_written_version(int version) {
  if (!version_name(version)) return -1;
  if (version <= kVersionAC1009) return kVersionAC1009;
  if (version <= kVersionAC1015) return kVersionAC1015;
  // 2013 and 2018 add nothing this writer writes: their files carry the 2010 layout under
  // their own release.
  if (version >= kVersionAC1032) return kVersionAC1032;
  if (version >= kVersionAC1027) return kVersionAC1027;
  if (version >= kVersionAC1024) return kVersionAC1024;
  return version;
}

Status write_dxf(const Database& db, int version, std::string& out, SaveReport* report) {
  int written = dxf_written_version(version);
  if (written < 0) return status(ErrorCode::NotSupported, "file version " + std::to_string(version));
  if (report) {
    report->writtenVersion = written;
    if (written != version)
      report->warnings.push_back(std::string("file version ") + version_name(version) + " written as " +
                                 version_name(written));
  }
  Writer w(db, written, out, report);
  return w.run();
}

}  // namespace kit
