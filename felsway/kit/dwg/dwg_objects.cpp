// felsway/kit/dwg/dwg_objects.cpp - one DWG object into a kit object: the common parts, the entities and the table records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kit/dwg/dwg_parse.h"
#include "kit/kit_database.h"
#include "kit/kit_text.h"

namespace kit::dwg {

ObjectStreams::ObjectStreams(int v, const std::uint8_t* p, std::size_t size, std::uint64_t handleBits, bool hasHandleSize)
    : version(v), d(p, size), s(p, size), h(p, size), size_(size) {
  if (hasHandleSize) {
    // 2010 on: the handle stream is the last handleBits of the object.
    std::uint64_t total = std::uint64_t(size) * 8;
    if (handleBits > total) {
      d.fail();
      return;
    }
  }
}

void ObjectStreams::setDataEnd(std::uint64_t bit) {
  if (bit > std::uint64_t(size_) * 8) {
    d.fail();
    return;
  }
  h.seek(bit);
  d.setEnd(bit);
  if (version < R2007) return;
  // 2007 on: a flag bit closes the data; when set, the size of the strings stands before it
  // and the strings before that.
  s = BitReader(d.data(), d.size());
  if (bit < 1) return;
  BitReader f(d.data(), d.size());
  f.seek(bit - 1);
  if (!f.b()) {
    s.setEnd(0);
    return;
  }
  if (bit < 17) return d.fail();
  std::uint64_t at = bit - 17;
  f.seek(at);
  std::uint64_t size = f.rs();
  if (size & 0x8000) {
    if (at < 16) return d.fail();
    at -= 16;
    f.seek(at);
    std::uint64_t hi = f.rs();
    size = (size & 0x7FFF) | hi << 15;
  }
  if (size > at) return d.fail();
  s.seek(at - size);
  s.setEnd(at);
  d.setEnd(at - size);
}

std::string ObjectStreams::text() {
  if (version >= R2007) {
    int n = s.bs();
    if (n < 0 || std::uint64_t(n) * 16 > s.left()) {
      s.fail();
      return {};
    }
    std::vector<std::uint16_t> w(static_cast<std::size_t>(n));
    for (auto& c : w) c = s.rs();
    while (!w.empty() && w.back() == 0) w.pop_back();
    return utf8_of_utf16(w.data(), w.size());
  }
  int n = d.bs();
  if (n < 0 || std::uint64_t(n) * 8 > d.left()) {
    d.fail();
    return {};
  }
  std::string t(static_cast<std::size_t>(n), '\0');
  d.bytes(t.data(), t.size());
  while (!t.empty() && t.back() == 0) t.pop_back();
  return decode_cp1252(t);
}

namespace {

// From 2004 on a colour's method stands in the high byte of its colour value: by layer, by
// block, an index in the low byte, or a true colour (whose nearest index the old field keeps).
int colorOfValue(int index, std::uint32_t value) {
  switch (value >> 24) {
    case 0xC0: return 256;
    case 0xC1: return 0;
    case 0xC3: return static_cast<int>(value & 0xFF);
    default: return index;
  }
}

}  // namespace

int ObjectStreams::color() {
  int index = d.bs();
  if (version >= R2004) {
    std::uint32_t value = d.bl();
    unsigned flags = d.rc();
    if (flags & 1) text();  // colour name
    if (flags & 2) text();  // book name
    index = colorOfValue(index, value);
  }
  return index;
}

const char* fixed_type_name(int type) {
  static const char* const names[] = {
      nullptr, "TEXT", "ATTRIB", "ATTDEF", "BLOCK", "ENDBLK", "SEQEND", "INSERT", "MINSERT", nullptr,
      "VERTEX_2D", "VERTEX_3D", "VERTEX_MESH", "VERTEX_PFACE", "VERTEX_PFACE_FACE", "POLYLINE_2D", "POLYLINE_3D",
      "ARC", "CIRCLE", "LINE", "DIMENSION_ORDINATE", "DIMENSION_LINEAR", "DIMENSION_ALIGNED", "DIMENSION_ANG3PT",
      "DIMENSION_ANG2LN", "DIMENSION_RADIUS", "DIMENSION_DIAMETER", "POINT", "3DFACE", "POLYLINE_PFACE",
      "POLYLINE_MESH", "SOLID", "TRACE", "SHAPE", "VIEWPORT", "ELLIPSE", "SPLINE", "REGION", "3DSOLID", "BODY",
      "RAY", "XLINE", "DICTIONARY", "OLEFRAME", "MTEXT", "LEADER", "TOLERANCE", "MLINE", "BLOCK_CONTROL",
      "BLOCK_HEADER", "LAYER_CONTROL", "LAYER", "STYLE_CONTROL", "STYLE", nullptr, nullptr, "LTYPE_CONTROL",
      "LTYPE", nullptr, nullptr, "VIEW_CONTROL", "VIEW", "UCS_CONTROL", "UCS", "VPORT_CONTROL", "VPORT",
      "APPID_CONTROL", "APPID", "DIMSTYLE_CONTROL", "DIMSTYLE", "VP_ENT_HDR_CONTROL", "VP_ENT_HDR", "GROUP",
      "MLINESTYLE", "OLE2FRAME", "DUMMY", "LONG_TRANSACTION", "LWPOLYLINE", "HATCH", "XRECORD",
      "ACDBPLACEHOLDER", "VBA_PROJECT", "LAYOUT"};
  if (type < 0 || type >= int(sizeof names / sizeof names[0])) return nullptr;
  return names[type];
}

namespace {

bool isEntityType(int type) { return (type >= 1 && type <= 0x29 && type != 9) || type == 0x2C || type == 0x2D || type == 0x2E || type == 0x2F || type == 0x4D || type == 0x4E || type == 0x2B || type == 0x4A; }

int lineWeightOf(unsigned code) {
  static const int widths[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (code < sizeof widths / sizeof widths[0]) return widths[code];
  if (code == 29) return kLineWeightByLayer;
  if (code == 30) return kLineWeightByBlock;
  return kLineWeightDefault;
}

class Parser {
public:
  Parser(const ParseContext& c, ObjectStreams& st, Record& r) : ctx(c), v(c.version), s(st), d(st.d), rec(r) {}

  const ParseContext& ctx;
  int v;
  ObjectStreams& s;
  BitReader& d;
  Record& rec;
  std::string why;

  bool count(std::int64_t n, std::uint64_t bitsEach) {
    if (n < 0 || std::uint64_t(n) > ctx.maxItems || (bitsEach && std::uint64_t(n) * bitsEach > d.left() + 64)) {
      d.fail();
      why = "a count beyond the object's data";
      return false;
    }
    return true;
  }
  std::uint64_t href() { return s.handleRef(rec.handle); }

  // Extended data: groups of one application each.
  void xdata(Object& o) {
    for (int guard = 0; guard < 4096; ++guard) {
      int size = d.bs();
      if (!d.ok() || size == 0) return;
      if (size < 0 || std::uint64_t(size) * 8 > d.left()) return d.fail();
      Handle app = d.h();
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
      d.bytes(bytes.data(), bytes.size());
      XdataGroup g;
      g.application = "#" + std::to_string(app.value);  // the application's handle; named when linked
      decodeXdata(bytes, g);
      o.xdata().push_back(std::move(g));
    }
  }
  void decodeXdata(const std::vector<std::uint8_t>& b, XdataGroup& g) {
    std::size_t i = 0, n = b.size();
    auto need = [&](std::size_t k) { return n - i >= k; };
    auto rd = [&]() { double x; std::memcpy(&x, &b[i], 8); i += 8; return x; };
    while (i < n) {
      int code = b[i++];
      XdataItem it;
      it.code = 1000 + code;
      if (code == 0) {
        if (v >= R2007) {
          if (!need(2)) return;
          std::size_t len = b[i] | b[i + 1] << 8;
          i += 2;
          if (!need(len * 2)) return;
          std::vector<std::uint16_t> w(len);
          for (std::size_t k = 0; k < len; ++k) w[k] = static_cast<std::uint16_t>(b[i + 2 * k] | b[i + 2 * k + 1] << 8);
          i += len * 2;
          it.value = utf8_of_utf16(w.data(), w.size());
        } else {
          if (!need(3)) return;
          std::size_t len = b[i];
          i += 3;  // length, then the code page
          if (!need(len)) return;
          it.value = decode_cp1252(std::string(reinterpret_cast<const char*>(&b[i]), len));
          i += len;
        }
      } else if (code == 2) {
        if (!need(1)) return;
        it.value = std::string(b[i++] ? "}" : "{");
      } else if (code == 3 || code == 5) {
        if (!need(8)) return;
        std::uint64_t hv = 0;
        for (int k = 0; k < 8; ++k) hv = hv << 8 | b[i + k];
        i += 8;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(hv));
        it.value = std::string(buf);
      } else if (code == 4) {
        if (!need(1)) return;
        std::size_t len = b[i++];
        if (!need(len)) return;
        static const char hex[] = "0123456789ABCDEF";
        std::string t;
        for (std::size_t k = 0; k < len; ++k) t += hex[b[i + k] >> 4], t += hex[b[i + k] & 15];
        i += len;
        it.value = t;
      } else if (code >= 10 && code <= 13) {
        if (!need(24)) return;
        double x = rd(), y = rd(), z = rd();
        it.value = Point3(x, y, z);
      } else if (code >= 40 && code <= 42) {
        if (!need(8)) return;
        it.value = rd();
      } else if (code == 70) {
        if (!need(2)) return;
        it.value = static_cast<long long>(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
        i += 2;
      } else if (code == 71) {
        if (!need(4)) return;
        it.value = static_cast<long long>(static_cast<std::int32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | std::uint32_t(b[i + 3]) << 24));
        i += 4;
      } else {
        return;  // a code not of extended data: the rest cannot be told apart
      }
      g.items.push_back(std::move(it));
    }
  }

  void entityCommon(Entity& e) {
    if (d.b()) {  // proxy graphics
      std::uint64_t size = v >= R2010 ? d.bll() : d.rl();
      if (size > d.left() / 8) return d.fail();
      d.skipBytes(size);
    }
    if (v <= R14) s.setDataEnd(d.rl());
    rec.entMode = static_cast<int>(d.bb());
    std::int64_t reactors = d.bl();
    bool xdicMissing = false;
    if (v >= R2004) xdicMissing = d.b();
    if (v >= R2013) d.b();
    bool byLayerLt = false;
    if (v <= R14) byLayerLt = d.b();
    if (v <= R2000) rec.refs.noLinks = d.b();
    int colorFlags = 0;
    if (v >= R2004) {
      // The index with flags: a colour value follows (0x8000), a transparency (0x2000); the
      // colour's book is a reference (0x4000).
      int c = d.bs();
      colorFlags = c & 0xE000;
      int index = c & 0x1FF;
      if (c & 0x8000) index = colorOfValue(index, static_cast<std::uint32_t>(d.bl()));
      if (c & 0x2000) d.bl();
      (void)e.setColorIndex(index);
    } else {
      int c = d.bs();
      (void)e.setColorIndex(std::abs(c));
    }
    e.linetypeScale = d.bd();
    int ltFlags = 3, psFlags = 0, matFlags = 0;
    if (v >= R2000) {
      ltFlags = static_cast<int>(d.bb());
      psFlags = static_cast<int>(d.bb());
    } else {
      ltFlags = byLayerLt ? 0 : 3;
    }
    if (v >= R2007) {
      matFlags = static_cast<int>(d.bb());
      d.rc();
    }
    bool fullVs = false, faceVs = false, edgeVs = false;
    if (v >= R2010) {
      fullVs = d.b();
      faceVs = d.b();
      edgeVs = d.b();
    }
    e.visible = d.bs() == 0;
    if (v >= R2000) e.lineWeight = lineWeightOf(d.rc());
    rec.refs.linetypeFlags = ltFlags;
    // Handles of the common part.
    if (!count(reactors, 0)) return;
    if (rec.entMode == 0) rec.refs.owner = href();
    for (std::int64_t i = 0; i < reactors; ++i) href();
    if (!xdicMissing) href();
    if (v <= R14) {
      rec.refs.layer = href();
      if (!byLayerLt) rec.refs.linetype = href();
    }
    if (v <= R2000 && !rec.refs.noLinks) {
      rec.refs.prev = href();
      rec.refs.next = href();
    }
    if (v >= R2004 && (colorFlags & 0x4000)) href();
    if (v >= R2000) {
      rec.refs.layer = href();
      if (ltFlags == 3) rec.refs.linetype = href();
    }
    if (v >= R2007 && matFlags == 3) href();
    if (v >= R2000 && psFlags == 3) href();
    if (v >= R2010) {
      if (fullVs) href();
      if (faceVs) href();
      if (edgeVs) href();
    }
  }

  void objectCommon() {
    if (v <= R14) s.setDataEnd(d.rl());
    std::int64_t reactors = d.bl();
    bool xdicMissing = false;
    if (v >= R2004) xdicMissing = d.b();
    if (v >= R2013) d.b();
    if (!count(reactors, 0)) return;
    rec.refs.owner = href();
    for (std::int64_t i = 0; i < reactors; ++i) href();
    if (!xdicMissing) href();
  }

  // Symbol table records: name and flags, then the external reference block.
  std::string recordHead(SymbolTableRecord& r) {
    std::string name = s.text();
    int flags = 0;
    // Files of 2007 on set the referenced flag on every record, so there it says nothing.
    if (d.b() && v < R2007) flags |= 64;
    if (v < R2007) d.bs();  // external reference index (the test files of 2007 on have none)
    if (d.b()) flags |= 16;
    r.flags = flags;
    return name;
  }

  // ---- entities ------------------------------------------------------------------------
  std::unique_ptr<Entity> line() {
    auto e = std::make_unique<Line>();
    entityCommon(*e);
    if (v >= R2000) {
      bool zZero = d.b();
      double sx = d.rd(), ex = d.dd(sx), sy = d.rd(), ey = d.dd(sy);
      double sz = 0, ez = 0;
      if (!zZero) {
        sz = d.rd();
        ez = d.dd(sz);
      }
      e->start = {sx, sy, sz};
      e->end = {ex, ey, ez};
    } else {
      e->start = d.bd3();
      e->end = d.bd3();
    }
    e->thickness = s.thickness();
    e->normal = s.extrusion();
    return e;
  }
  std::unique_ptr<Entity> point() {
    auto e = std::make_unique<Point>();
    entityCommon(*e);
    e->position = d.bd3();
    e->thickness = s.thickness();
    e->normal = s.extrusion();
    d.bd();  // angle of the x axis
    return e;
  }
  std::unique_ptr<Entity> circle(bool arc) {
    std::unique_ptr<Entity> out;
    Point3 c;
    double r, t;
    Vector3 n;
    if (arc) {
      auto a = std::make_unique<Arc>();
      entityCommon(*a);
      c = d.bd3(); r = d.bd(); t = s.thickness(); n = s.extrusion();
      a->center = c; a->radius = r; a->thickness = t; a->normal = n;
      a->startAngle = d.bd();
      a->endAngle = d.bd();
      out = std::move(a);
    } else {
      auto a = std::make_unique<Circle>();
      entityCommon(*a);
      c = d.bd3(); r = d.bd(); t = s.thickness(); n = s.extrusion();
      a->center = c; a->radius = r; a->thickness = t; a->normal = n;
      out = std::move(a);
    }
    return out;
  }
  std::unique_ptr<Entity> ellipse() {
    auto e = std::make_unique<Ellipse>();
    entityCommon(*e);
    e->center = d.bd3();
    e->majorAxis = d.bd3();
    e->normal = d.bd3();
    e->ratio = d.bd();
    e->startParam = d.bd();
    e->endParam = d.bd();
    return e;
  }
  std::unique_ptr<Entity> solid() {
    auto e = std::make_unique<Solid>();
    entityCommon(*e);
    e->thickness = s.thickness();
    double z = d.bd();
    for (auto& c : e->corners) {
      Point2 p = d.rd2();
      c = Point3(p.x, p.y, z);
    }
    e->normal = s.extrusion();
    return e;
  }

  template <class T>
  void textBody(T& t) {
    if (v >= R2000) {
      unsigned df = d.rc();
      double elevation = (df & 0x01) ? 0.0 : d.rd();
      Point2 ins = d.rd2();
      // An alignment point left out is zero (the twins' alignment points settled it), not the
      // insertion point that stands as the default of its coding.
      Point2 al(0, 0);
      if (!(df & 0x02)) al = d.dd2(ins);
      t.normal = s.extrusion();
      t.thickness = s.thickness();
      t.oblique = (df & 0x04) ? 0.0 : d.rd();
      t.rotation = (df & 0x08) ? 0.0 : d.rd();
      t.height = d.rd();
      t.widthFactor = (df & 0x10) ? 1.0 : d.rd();
      t.text = s.text();
      int gen = (df & 0x20) ? 0 : d.bs();
      t.hAlign = (df & 0x40) ? 0 : d.bs();
      t.vAlign = (df & 0x80) ? 0 : d.bs();
      t.position = Point3(ins.x, ins.y, elevation);
      t.alignmentPoint = Point3(al.x, al.y, elevation);
      t.mirroredX = (gen & 2) != 0;
      t.mirroredY = (gen & 4) != 0;
    } else {
      double elevation = d.bd();
      Point2 ins = d.rd2(), al = d.rd2();
      t.normal = d.bd3();
      t.thickness = d.bd();
      t.oblique = d.bd();
      t.rotation = d.bd();
      t.height = d.bd();
      t.widthFactor = d.bd();
      t.text = s.text();
      int gen = d.bs();
      t.hAlign = d.bs();
      t.vAlign = d.bs();
      t.position = Point3(ins.x, ins.y, elevation);
      t.alignmentPoint = Point3(al.x, al.y, elevation);
      t.mirroredX = (gen & 2) != 0;
      t.mirroredY = (gen & 4) != 0;
    }
  }
  std::unique_ptr<Entity> text() {
    auto t = std::make_unique<Text>();
    entityCommon(*t);
    textBody(*t);
    rec.refs.a = href();  // style
    return t;
  }
  template <class T>
  bool attributeTail(T& a) {
    if (v >= R2010) d.rc();  // version
    if (v >= R2018) {
      unsigned kind = d.rc();
      if (kind > 1) {
        why = "multi-line attribute";
        return false;
      }
    }
    a.tag = s.text();
    d.bs();  // field length
    a.flags = d.rc();
    if (v >= R2007) d.b();  // lock position
    if constexpr (std::is_same_v<T, AttributeDefinition>) {
      if (v >= R2010) d.rc();
      a.prompt = s.text();
    }
    return true;
  }
  std::unique_ptr<Entity> attribute(bool definition) {
    std::unique_ptr<Entity> out;
    if (definition) {
      auto a = std::make_unique<AttributeDefinition>();
      entityCommon(*a);
      textBody(*a);
      if (!attributeTail(*a)) return nullptr;
      out = std::move(a);
    } else {
      auto a = std::make_unique<Attribute>();
      entityCommon(*a);
      textBody(*a);
      if (!attributeTail(*a)) return nullptr;
      out = std::move(a);
    }
    rec.refs.a = href();  // style
    return out;
  }
  std::unique_ptr<Entity> mtext() {
    auto m = std::make_unique<MText>();
    entityCommon(*m);
    m->location = d.bd3();
    m->normal = d.bd3();
    m->direction = d.bd3();
    m->width = d.bd();
    if (v >= R2007) d.bd();  // rectangle height
    m->height = d.bd();
    m->attachment = d.bs();
    m->drawingDirection = d.bs();
    d.bd();  // extents
    d.bd();
    m->contents = s.text();
    if (v >= R2000) {
      d.bs();
      m->lineSpacingFactor = d.bd();
      d.b();
    }
    rec.refs.a = href();  // style
    return m;
  }

  // Owned entities: first and last before 2004, a counted list after.
  void ownedList(std::int64_t n) {
    if (v <= R2000) {
      rec.refs.first = href();
      rec.refs.last = href();
    } else {
      if (!count(n, 0)) return;
      for (std::int64_t i = 0; i < n && d.ok() && s.h.ok(); ++i) rec.refs.owned.push_back(href());
    }
  }

  std::unique_ptr<Entity> insert(bool multiple) {
    auto b = std::make_unique<BlockReference>();
    entityCommon(*b);
    b->position = d.bd3();
    if (v >= R2000) {
      switch (d.bb()) {
        case 0: { double x = d.rd(); double y = d.dd(x); double z = d.dd(x); b->scale = {x, y, z}; break; }
        case 1: { double y = d.dd(1.0); double z = d.dd(1.0); b->scale = {1.0, y, z}; break; }
        case 2: { double x = d.rd(); b->scale = {x, x, x}; break; }
        default: b->scale = {1, 1, 1}; break;
      }
    } else {
      b->scale = d.bd3();
    }
    b->rotation = d.bd();
    b->normal = d.bd3();
    bool hasAttributes = d.b();
    std::int64_t owned = 0;
    if (v >= R2004 && hasAttributes) owned = d.bl();
    if (multiple) {
      b->columns = d.bs();
      b->rows = d.bs();
      b->columnSpacing = d.bd();
      b->rowSpacing = d.bd();
    }
    rec.refs.a = href();  // block
    if (hasAttributes) {
      ownedList(owned);
      rec.refs.c = href();  // sequence end
    }
    return b;
  }

  std::unique_ptr<Entity> vertex2d() {
    auto x = std::make_unique<Vertex2d>();
    entityCommon(*x);
    x->flags = d.rc();
    x->position = d.bd3();
    double sw = d.bd();
    if (sw < 0) {
      x->startWidth = x->endWidth = -sw;
    } else {
      x->startWidth = sw;
      x->endWidth = d.bd();
    }
    x->bulge = d.bd();
    if (v >= R2010) d.bl();
    d.bd();  // tangent direction
    return x;
  }
  std::unique_ptr<Entity> vertex3d(int flags) {
    auto x = std::make_unique<Vertex2d>();
    entityCommon(*x);
    x->flags = d.rc() | flags;
    x->position = d.bd3();
    return x;
  }
  std::unique_ptr<Entity> polyline2d() {
    auto p = std::make_unique<Polyline2d>();
    entityCommon(*p);
    int flags = d.bs();
    int curve = d.bs();
    p->defaultStartWidth = d.bd();
    p->defaultEndWidth = d.bd();
    p->thickness = s.thickness();
    p->elevation = d.bd();
    p->normal = s.extrusion();
    p->closed = (flags & 1) != 0;
    p->type = curve == 5 ? Polyline2d::QuadSpline : curve == 6 ? Polyline2d::CubicSpline
              : (flags & 2) ? Polyline2d::FitCurve : Polyline2d::Simple;
    std::int64_t owned = v >= R2004 ? d.bl() : 0;
    ownedList(owned);
    rec.refs.c = href();
    return p;
  }
  std::unique_ptr<Entity> polyline3d(int kind) {
    auto p = std::make_unique<Polyline3d>();
    entityCommon(*p);
    if (kind == 8) {
      unsigned spline = d.rc();
      unsigned closed = d.rc();
      p->flags = 8 | (closed & 1) | ((spline & 3) ? 4 : 0);
    } else if (kind == 16) {  // mesh
      int flags = d.bs();
      d.bs();
      d.bs(); d.bs(); d.bs(); d.bs();
      p->flags = 16 | (flags & 0x21);
    } else {  // face mesh
      d.bs();
      d.bs();
      p->flags = 64;
    }
    std::int64_t owned = v >= R2004 ? d.bl() : 0;
    ownedList(owned);
    rec.refs.c = href();
    return p;
  }
  std::unique_ptr<Entity> lwpolyline() {
    auto p = std::make_unique<LwPolyline>();
    entityCommon(*p);
    int flags = d.bs();
    if (flags & 4) p->constantWidth = d.bd();
    if (flags & 8) p->elevation = d.bd();
    if (flags & 2) p->thickness = d.bd();
    if (flags & 1) p->normal = d.bd3();
    std::int64_t n = d.bl();
    std::int64_t nb = (flags & 16) ? d.bl() : 0;
    std::int64_t nid = (v >= R2010 && (flags & 1024)) ? d.bl() : 0;
    std::int64_t nw = (flags & 32) ? d.bl() : 0;
    if (!count(n, 2) || !count(nb, 2) || !count(nid, 2) || !count(nw, 4)) return nullptr;
    p->closed = (flags & 512) != 0;
    p->points.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n && d.ok(); ++i) {
      if (v <= R14 || i == 0) p->points.push_back(d.rd2());
      else p->points.push_back(d.dd2(p->points.back()));
    }
    for (std::int64_t i = 0; i < nb && d.ok(); ++i) p->bulges.push_back(d.bd());
    for (std::int64_t i = 0; i < nid && d.ok(); ++i) d.bl();
    for (std::int64_t i = 0; i < nw && d.ok(); ++i) { d.bd(); d.bd(); }
    if (!p->bulges.empty()) p->bulges.resize(p->points.size(), 0.0);
    return p;
  }

  std::unique_ptr<Entity> spline() {
    auto sp = std::make_unique<Spline>();
    entityCommon(*sp);
    std::int64_t scenario = d.bl();
    if (v >= R2013) {
      std::int64_t flags1 = d.bl();
      std::int64_t knotParam = d.bl();
      if (flags1 & 1) scenario = 2;
      if (knotParam == 15) scenario = 1;
    }
    sp->degree = d.bl();
    std::int64_t nknots = 0, nctrl = 0, nfit = 0;
    bool weighted = false;
    if (scenario & 2) {
      sp->fitTolerance = d.bd();
      sp->startTangent = d.bd3();
      sp->endTangent = d.bd3();
      sp->hasStartTangent = sp->startTangent.length() > 0;
      sp->hasEndTangent = sp->endTangent.length() > 0;
      nfit = d.bl();
    }
    if (scenario & 1) {
      sp->rational = d.b();
      sp->closed = d.b();
      sp->periodic = d.b();
      sp->knotTolerance = d.bd();
      sp->controlTolerance = d.bd();
      nknots = d.bl();
      nctrl = d.bl();
      weighted = d.b();
    }
    if (!(scenario & 3)) {
      why = "spline of an unknown kind";
      d.fail();
      return nullptr;
    }
    if (!count(nknots, 2) || !count(nctrl, 6) || !count(nfit, 6)) return nullptr;
    for (std::int64_t i = 0; i < nknots && d.ok(); ++i) sp->knots.push_back(d.bd());
    for (std::int64_t i = 0; i < nctrl && d.ok(); ++i) {
      sp->controlPoints.push_back(d.bd3());
      if (weighted) sp->weights.push_back(d.bd());
    }
    for (std::int64_t i = 0; i < nfit && d.ok(); ++i) sp->fitPoints.push_back(d.bd3());
    return sp;
  }

  // Dimensions: the common part, then the kind's points.
  void dimensionCommon(Dimension& m) {
    if (v >= R2010) d.rc();
    m.normal = d.bd3();
    Point2 mid = d.rd2();
    double elevation = d.bd();
    unsigned flags = d.rc();
    m.textPosition = Point3(mid.x, mid.y, elevation);
    m.useSetTextPosition = (flags & 1) == 0;
    m.blockOnly = (flags & 2) != 0;
    m.userText = s.text();
    m.textRotation = d.bd();
    d.bd();   // horizontal direction
    d.bd3();  // insertion scale
    d.bd();   // insertion rotation
    if (v >= R2000) {
      d.bs();
      d.bs();
      d.bd();
      d.bd();  // measurement
    }
    if (v >= R2007) {
      d.b();
      d.b();
      d.b();
    }
    d.rd2();  // insertion point of clones
  }
  std::unique_ptr<Entity> dimension(int type) {
    std::unique_ptr<Dimension> m;
    switch (type) {
      case 0x14: {
        auto o = std::make_unique<OrdinateDimension>();
        entityCommon(*o);
        dimensionCommon(*o);
        o->origin = d.bd3();
        o->definingPoint = d.bd3();
        o->leaderEndPoint = d.bd3();
        o->useXAxis = (d.rc() & 1) != 0;
        m = std::move(o);
        break;
      }
      case 0x15: {
        auto r = std::make_unique<RotatedDimension>();
        entityCommon(*r);
        dimensionCommon(*r);
        r->xLine1Point = d.bd3();
        r->xLine2Point = d.bd3();
        r->dimLinePoint = d.bd3();
        r->oblique = d.bd();
        r->rotation = d.bd();
        m = std::move(r);
        break;
      }
      case 0x16: {
        auto a = std::make_unique<AlignedDimension>();
        entityCommon(*a);
        dimensionCommon(*a);
        a->xLine1Point = d.bd3();
        a->xLine2Point = d.bd3();
        a->dimLinePoint = d.bd3();
        a->oblique = d.bd();
        m = std::move(a);
        break;
      }
      case 0x17: {
        auto a = std::make_unique<ThreePointAngularDimension>();
        entityCommon(*a);
        dimensionCommon(*a);
        a->arcPoint = d.bd3();
        a->xLine1Point = d.bd3();
        a->xLine2Point = d.bd3();
        a->center = d.bd3();
        m = std::move(a);
        break;
      }
      case 0x18: {
        auto a = std::make_unique<TwoLineAngularDimension>();
        entityCommon(*a);
        dimensionCommon(*a);
        Point2 p16 = d.rd2();
        a->xLine1Start = d.bd3();
        a->xLine1End = d.bd3();
        a->xLine2Start = d.bd3();
        a->xLine2End = d.bd3();
        a->arcPoint = Point3(p16.x, p16.y, a->textPosition.z);
        m = std::move(a);
        break;
      }
      case 0x19: {
        auto r = std::make_unique<RadialDimension>();
        entityCommon(*r);
        dimensionCommon(*r);
        r->center = d.bd3();
        r->chordPoint = d.bd3();
        r->leaderLength = d.bd();
        m = std::move(r);
        break;
      }
      default: {
        auto r = std::make_unique<DiametricDimension>();
        entityCommon(*r);
        dimensionCommon(*r);
        // The point on the circle (DXF 15) first, then the definition point opposite (DXF 10).
        r->chordPoint = d.bd3();
        r->farChordPoint = d.bd3();
        r->leaderLength = d.bd();
        m = std::move(r);
        break;
      }
    }
    rec.refs.b = href();  // style
    rec.refs.a = href();  // block
    return m;
  }

  // A dimension kind of a class (an arc length, a large radius): the common part and its
  // block, which draws it; its own points stay in the data, as the DXF reader leaves them.
  std::unique_ptr<Entity> classDimension() {
    auto m = std::make_unique<Dimension>();
    entityCommon(*m);
    dimensionCommon(*m);
    rec.refs.b = href();  // style
    rec.refs.a = href();  // block
    return m;
  }

  std::unique_ptr<Entity> leader() {
    auto l = std::make_unique<Leader>();
    entityCommon(*l);
    d.b();
    l->annotationType = d.bs();
    l->splined = d.bs() == 1;
    std::int64_t n = d.bl();
    if (!count(n, 6)) return nullptr;
    for (std::int64_t i = 0; i < n && d.ok(); ++i) l->vertices.push_back(d.bd3());
    d.bd3();  // end point projection
    l->normal = d.bd3();
    d.bd3();  // horizontal direction
    d.bd3();  // offset to the block's insertion point
    if (v >= R14) d.bd3();  // offset of the annotation
    if (v <= R14) d.bd();   // text gap
    if (v < R2010) {        // box height and width: the files of 2010 on no longer hold them
      d.bd();
      d.bd();
    }
    d.b();
    l->hasArrowHead = d.b();
    if (v <= R14) {
      d.bs(); d.bd(); d.b(); d.b(); d.bs(); d.bs(); d.b(); d.b();
    } else {
      d.bs(); d.b(); d.b();
    }
    rec.refs.a = href();  // annotation
    rec.refs.b = href();  // style
    return l;
  }

  std::unique_ptr<Entity> hatch() {
    auto h = std::make_unique<Hatch>();
    entityCommon(*h);
    if (v >= R2004) {
      d.bl(); d.bl(); d.bd(); d.bd(); d.bl(); d.bd();
      std::int64_t colors = d.bl();
      if (!count(colors, 8)) return nullptr;
      for (std::int64_t i = 0; i < colors && d.ok(); ++i) { d.bd(); s.color(); }
      s.text();
    }
    h->elevation = d.bd();
    h->normal = d.bd3();
    h->patternName = s.text();
    h->solidFill = d.b();
    h->associative = d.b();
    std::int64_t paths = d.bl();
    if (!count(paths, 4)) return nullptr;
    bool pixel = false;
    std::vector<std::int64_t> boundaryCounts;
    for (std::int64_t p = 0; p < paths && d.ok(); ++p) {
      HatchLoop loop;
      loop.type = d.bl();
      if (loop.type & 4) pixel = true;
      if (!(loop.type & 2)) {
        std::int64_t segs = d.bl();
        if (!count(segs, 8)) return nullptr;
        for (std::int64_t k = 0; k < segs && d.ok(); ++k) {
          HatchEdge e;
          e.kind = d.rc();
          switch (e.kind) {
            case 1: e.start = d.rd2(); e.end = d.rd2(); break;
            case 2: e.center = d.rd2(); e.radius = d.bd(); e.startAngle = d.bd(); e.endAngle = d.bd(); e.ccw = d.b(); break;
            case 3: e.center = d.rd2(); e.majorAxis = d.rd2(); e.ratio = d.bd(); e.startAngle = d.bd(); e.endAngle = d.bd(); e.ccw = d.b(); break;
            case 4: {
              e.degree = d.bl();
              e.rational = d.b();
              e.periodic = d.b();
              std::int64_t nk = d.bl(), nc = d.bl();
              if (!count(nk, 2) || !count(nc, 128)) return nullptr;
              for (std::int64_t i = 0; i < nk && d.ok(); ++i) e.knots.push_back(d.bd());
              for (std::int64_t i = 0; i < nc && d.ok(); ++i) {
                e.controlPoints.push_back(d.rd2());
                if (e.rational) e.weights.push_back(d.bd());
              }
              if (v >= R2010) {
                std::int64_t nf = d.bl();
                if (!count(nf, 128)) return nullptr;
                for (std::int64_t i = 0; i < nf && d.ok(); ++i) e.fitPoints.push_back(d.rd2());
                if (nf > 0) { d.rd2(); d.rd2(); }
              }
              break;
            }
            default: why = "hatch edge of an unknown kind"; d.fail(); return nullptr;
          }
          loop.edges.push_back(std::move(e));
        }
      } else {
        bool bulges = d.b();
        loop.closed = d.b();
        std::int64_t nv = d.bl();
        if (!count(nv, 128)) return nullptr;
        for (std::int64_t k = 0; k < nv && d.ok(); ++k) {
          loop.vertices.push_back(d.rd2());
          loop.bulges.push_back(bulges ? d.bd() : 0.0);
        }
        if (!bulges) loop.bulges.clear();
      }
      boundaryCounts.push_back(d.bl());
      if (!count(boundaryCounts.back(), 0)) return nullptr;
      h->loops.push_back(std::move(loop));
    }
    h->style = d.bs();
    h->patternType = d.bs();
    if (!h->solidFill) {
      h->patternAngle = d.bd();
      h->patternScale = d.bd();
      if (h->patternType == Hatch::UserDefined) h->patternSpace = h->patternScale;
      h->patternDouble = d.b();
      int lines = d.bs();
      if (!count(lines, 8)) return nullptr;
      for (int i = 0; i < lines && d.ok(); ++i) {
        PatternLine pl;
        pl.angle = d.bd();
        pl.base = d.bd2();
        pl.offset = d.bd2();
        int dashes = d.bs();
        if (!count(dashes, 2)) return nullptr;
        for (int k = 0; k < dashes && d.ok(); ++k) pl.dashes.push_back(d.bd());
        h->patternLines.push_back(std::move(pl));
      }
    }
    if (pixel) h->pixelSize = d.bd();
    std::int64_t seeds = d.bl();
    if (!count(seeds, 128)) return nullptr;
    for (std::int64_t i = 0; i < seeds && d.ok(); ++i) h->seeds.push_back(d.rd2());
    return h;
  }

  std::unique_ptr<Entity> viewport() {
    auto p = std::make_unique<Viewport>();
    entityCommon(*p);
    p->center = d.bd3();
    p->width = d.bd();
    p->height = d.bd();
    std::int64_t frozen = 0;
    if (v >= R2000) {
      p->viewTarget = d.bd3();
      p->viewDirection = d.bd3();
      p->twist = d.bd();
      p->viewHeight = d.bd();
      p->lensLength = d.bd();
      d.bd(); d.bd(); d.bd();  // clipping, snap angle
      p->viewCenter = d.rd2();
      d.rd2(); d.rd2(); d.rd2();
      d.bs();
      if (v >= R2007) d.bs();
      frozen = d.bl();
      std::int64_t status = d.bl();
      p->status = (status & 0x20000) ? 0 : 1;
      if (!count(frozen, 0)) return nullptr;
    }
    for (std::int64_t i = 0; i < frozen; ++i) rec.refs.more.push_back(href());
    return p;
  }

  std::unique_ptr<Entity> blockBounds(bool begin) {
    std::unique_ptr<Entity> e;
    if (begin) e = std::make_unique<BlockBegin>();
    else e = std::make_unique<BlockEnd>();
    entityCommon(*e);
    if (begin) s.text();
    return e;
  }

  std::unique_ptr<Entity> unknownEntity(const std::string& name) {
    auto e = std::make_unique<UnknownEntity>();
    e->dxfName = name;
    entityCommon(*e);
    return e;
  }

  // ---- table records and objects --------------------------------------------------------
  std::unique_ptr<Object> control() {
    auto t = std::make_unique<SymbolTable>();
    objectCommon();
    std::int64_t n = d.bl();
    if (!count(n, 0)) return nullptr;
    // The dimension style table has a count of further handles of its own.
    if (rec.type == 0x44 && v >= R2000) d.rc();
    for (std::int64_t i = 0; i < n && s.h.ok(); ++i) rec.refs.owned.push_back(href());
    // The block table's model and paper space, the line type table's "ByBlock" and "ByLayer".
    if (rec.type == 0x30 || rec.type == 0x38) {
      rec.refs.owned.push_back(href());
      rec.refs.owned.push_back(href());
    }
    static const struct { int type; const char* name; } tables[] = {
        {0x30, "BLOCK_RECORD"}, {0x32, "LAYER"}, {0x34, "STYLE"}, {0x38, "LTYPE"}, {0x3C, "VIEW"},
        {0x3E, "UCS"}, {0x40, "VPORT"}, {0x42, "APPID"}, {0x44, "DIMSTYLE"}};
    for (const auto& tb : tables)
      if (tb.type == rec.type) t->tableName = tb.name;
    return t;
  }

  std::unique_ptr<Object> blockHeader() {
    auto b = std::make_unique<BlockTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*b));
    bool anonymous = d.b(), hasAttributes = d.b(), xref = d.b(), overlaid = d.b();
    if (v >= R2000) d.b();  // loaded
    std::int64_t owned = 0;
    if (v >= R2004 && !xref && !overlaid) owned = d.bl();
    b->origin = d.bd3();
    s.text();  // path of an external reference
    std::int64_t inserts = 0;
    if (v >= R2000) {
      for (int guard = 0; guard < 1 << 20; ++guard) {
        if (!d.ok() || d.rc() == 0) break;
        ++inserts;
      }
      b->description = s.text();
      std::int64_t preview = d.bl();
      if (preview < 0 || std::uint64_t(preview) > d.left() / 8) {
        d.fail();
        return nullptr;
      }
      d.skipBytes(static_cast<std::uint64_t>(preview));
    }
    if (v >= R2007) {
      d.bs();
      d.b();
      d.rc();
    }
    b->blockFlags = (anonymous ? BlockTableRecord::Anonymous : 0) | (hasAttributes ? BlockTableRecord::HasAttributes : 0) |
                    (xref ? BlockTableRecord::External : 0);
    href();  // null
    rec.refs.a = href();  // BLOCK
    if (!xref && !overlaid) ownedList(owned);
    rec.refs.b = href();  // ENDBLK
    if (v >= R2000) {
      if (!count(inserts, 0)) return nullptr;
      for (std::int64_t i = 0; i < inserts; ++i) href();
      rec.refs.c = href();  // layout
    }
    return b;
  }

  std::unique_ptr<Object> layer() {
    auto l = std::make_unique<LayerTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*l));
    if (v <= R14) {
      // Frozen, a flag that the files of R14 leave clear for layers that are on (a layer
      // off shows by its negative colour), frozen in new viewports, locked.
      l->frozen = d.b();
      d.b();
      l->frozenInNewViewports = d.b();
      l->locked = d.b();
    } else {
      int f = d.bs();
      l->frozen = f & 1;
      l->off = f & 2;
      l->frozenInNewViewports = f & 4;
      l->locked = f & 8;
      l->plottable = f & 16;
      l->lineWeight = lineWeightOf(static_cast<unsigned>((f & 0x3E0) >> 5));
    }
    int c = s.color();
    if (c < 0) l->off = true;
    (void)l->color.setColorIndex(std::abs(c) >= 1 && std::abs(c) <= 255 ? std::abs(c) : 7);
    href();  // external reference block
    if (v >= R2000) href();  // plot style
    if (v >= R2007) href();  // material
    rec.refs.linetype = href();
    return l;
  }

  std::unique_ptr<Object> linetype() {
    auto l = std::make_unique<LinetypeTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*l));
    l->comments = s.text();
    l->patternLength = d.bd();
    d.rc();  // alignment
    int n = d.rc();
    bool hasText = false;
    for (int i = 0; i < n && d.ok(); ++i) {
      l->dashes.push_back(d.bd());
      d.bs();
      d.rd(); d.rd();
      d.bd(); d.bd();
      int shape = d.bs();
      if (shape & 2) hasText = true;
    }
    if (v <= R2004) d.skipBytes(256);
    else if (hasText) d.skipBytes(512);
    return l;
  }

  std::unique_ptr<Object> style() {
    auto t = std::make_unique<TextStyleTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*t));
    bool vertical = d.b(), shape = d.b();
    t->styleFlags = (shape ? 1 : 0) | (vertical ? 4 : 0);
    t->textSize = d.bd();
    t->xScale = d.bd();
    t->oblique = d.bd();
    t->generationFlags = d.rc();
    t->lastHeight = d.bd();
    t->fontFile = s.text();
    t->bigFontFile = s.text();
    return t;
  }

  std::unique_ptr<Object> dimstyle() {
    auto m = std::make_unique<DimStyleTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*m));
    DimVars& x = m->vars;
    auto flag = [&]() { return static_cast<int>(d.b()); };
    if (v <= R14) {
      x.dimtol = flag(); x.dimlim = flag(); x.dimtih = flag(); x.dimtoh = flag(); x.dimse1 = flag(); x.dimse2 = flag();
      x.dimalt = flag(); x.dimtofl = flag(); x.dimsah = flag(); x.dimtix = flag(); x.dimsoxd = flag();
      x.dimaltd = d.rc(); x.dimzin = d.rc(); x.dimsd1 = flag(); x.dimsd2 = flag(); x.dimtolj = d.rc(); x.dimjust = d.rc();
      d.rc();  // fit
      x.dimupt = flag(); x.dimtzin = d.rc(); x.dimaltz = d.rc(); x.dimalttz = d.rc(); x.dimtad = d.rc();
      x.dimunit = d.bs(); x.dimaunit = d.bs(); x.dimdec = d.bs(); x.dimtdec = d.bs(); x.dimaltu = d.bs(); x.dimalttd = d.bs();
      x.dimscale = d.bd(); x.dimasz = d.bd(); x.dimexo = d.bd(); x.dimdli = d.bd(); x.dimexe = d.bd(); x.dimrnd = d.bd();
      x.dimdle = d.bd(); x.dimtp = d.bd(); x.dimtm = d.bd(); x.dimtxt = d.bd(); x.dimcen = d.bd(); x.dimtsz = d.bd();
      x.dimaltf = d.bd(); x.dimlfac = d.bd(); x.dimtvp = d.bd(); x.dimtfac = d.bd(); x.dimgap = d.bd();
      x.dimpost = s.text(); x.dimapost = s.text(); x.dimblk = s.text(); x.dimblk1 = s.text(); x.dimblk2 = s.text();
      x.dimclrd = d.bs(); x.dimclre = d.bs(); x.dimclrt = d.bs();
    } else {
      x.dimpost = s.text(); x.dimapost = s.text();
      x.dimscale = d.bd(); x.dimasz = d.bd(); x.dimexo = d.bd(); x.dimdli = d.bd(); x.dimexe = d.bd(); x.dimrnd = d.bd();
      x.dimdle = d.bd(); x.dimtp = d.bd(); x.dimtm = d.bd();
      if (v >= R2007) { d.bd(); d.bd(); d.bs(); s.color(); }
      x.dimtol = flag(); x.dimlim = flag(); x.dimtih = flag(); x.dimtoh = flag(); x.dimse1 = flag(); x.dimse2 = flag();
      x.dimtad = d.bs(); x.dimzin = d.bs(); d.bs();  // DIMAZIN
      if (v >= R2007) d.bs();
      x.dimtxt = d.bd(); x.dimcen = d.bd(); x.dimtsz = d.bd(); x.dimaltf = d.bd(); x.dimlfac = d.bd(); x.dimtvp = d.bd();
      x.dimtfac = d.bd(); x.dimgap = d.bd(); d.bd();  // DIMALTRND
      x.dimalt = flag(); x.dimaltd = d.bs(); x.dimtofl = flag(); x.dimsah = flag(); x.dimtix = flag(); x.dimsoxd = flag();
      x.dimclrd = s.color(); x.dimclre = s.color(); x.dimclrt = s.color();
      x.dimadec = d.bs(); x.dimdec = d.bs(); x.dimtdec = d.bs(); x.dimaltu = d.bs(); x.dimalttd = d.bs(); x.dimaunit = d.bs();
      d.bs();  // DIMFRAC
      x.dimunit = d.bs();  // DIMLUNIT
      d.bs(); d.bs();      // DIMDSEP, DIMTMOVE
      x.dimjust = d.bs(); x.dimsd1 = flag(); x.dimsd2 = flag(); x.dimtolj = d.bs(); x.dimtzin = d.bs(); x.dimaltz = d.bs();
      x.dimalttz = d.bs(); x.dimupt = flag(); x.dimatfit = d.bs();
      if (v >= R2007) d.b();
      if (v >= R2010) { d.b(); d.bd(); s.text(); d.bd(); s.text(); }
      d.bs(); d.bs();  // DIMLWD, DIMLWE
    }
    d.b();
    href();  // external reference block
    if (v >= R2000) rec.refs.a = href();  // DIMTXSTY
    return m;
  }

  std::unique_ptr<Object> viewportRecord() {
    auto p = std::make_unique<ViewportTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*p));
    p->height = d.bd();
    p->aspect = d.bd();
    p->center = d.rd2();
    p->viewTarget = d.bd3();
    p->viewDirection = d.bd3();
    d.bd(); d.bd(); d.bd(); d.bd();
    d.bits(4);
    if (v >= R2000) d.rc();
    if (v >= R2007) { d.b(); d.rc(); d.bd(); d.bd(); s.color(); }
    p->lowerLeft = d.rd2();
    p->upperRight = d.rd2();
    if (p->height != 0) p->aspect = p->aspect / p->height;  // the file holds the view's width
    return p;
  }

  std::unique_ptr<Object> namedRecord(int type) {
    std::unique_ptr<SymbolTableRecord> r;
    if (type == 0x3D) r = std::make_unique<ViewTableRecord>();
    else if (type == 0x3F) r = std::make_unique<UcsTableRecord>();
    else r = std::make_unique<RegAppTableRecord>();
    objectCommon();
    rec.refs.names.push_back(recordHead(*r));
    if (ViewTableRecord* w = cast<ViewTableRecord>(r.get())) {
      w->height = d.bd();
      w->width = d.bd();
      w->center = d.rd2();
      d.bd3();
      w->viewDirection = d.bd3();
    } else if (UcsTableRecord* u = cast<UcsTableRecord>(r.get())) {
      u->origin = d.bd3();
      u->xAxis = d.bd3();
      u->yAxis = d.bd3();
    }
    return r;
  }

  std::unique_ptr<Object> dictionary(bool withDefault) {
    std::unique_ptr<Dictionary> o;
    if (withDefault) o = std::make_unique<DictionaryWithDefault>();
    else o = std::make_unique<Dictionary>();
    objectCommon();
    std::int64_t n = d.bl();
    if (v == R14) d.rc();
    if (v >= R2000) {
      d.bs();
      o->hardOwner = d.rc() != 0;
    }
    if (n < 0 || std::uint64_t(n) > ctx.maxItems || std::uint64_t(n) * 2 > s.s.left() + 64) {
      why = "a count beyond the object's data";
      return nullptr;
    }
    for (std::int64_t i = 0; i < n && s.ok(); ++i) rec.refs.names.push_back(s.text());
    for (std::int64_t i = 0; i < n && s.h.ok(); ++i) rec.refs.owned.push_back(href());
    if (withDefault) rec.refs.a = href();
    return o;
  }

  std::unique_ptr<Object> unknownObject(const std::string& name) {
    std::unique_ptr<Object> o;
    if (name == "XRECORD") o = std::make_unique<XRecord>();
    else if (name == "ACDBPLACEHOLDER") o = std::make_unique<Placeholder>();
    else {
      auto u = std::make_unique<UnknownObject>();
      u->dxfName = name;
      o = std::move(u);
    }
    objectCommon();
    return o;
  }
};

}  // namespace

bool parse_object(const ParseContext& ctx, const std::uint8_t* p, std::size_t avail, Record& out, std::string& why) {
  const int v = ctx.version;
  BitReader head(p, avail);
  std::uint64_t size = head.ms();
  std::uint64_t handleBits = 0;
  if (v >= R2010) handleBits = head.umc();
  if (!head.ok() || size == 0 || size > avail - head.pos() / 8) {
    why = "object size beyond the data";
    return false;
  }
  const std::uint8_t* body = p + head.pos() / 8;
  // The object's checksum follows its data: over its size and its data, seed 0xC0C1.
  if (ctx.checkObjectCrc) {
    const std::size_t covered = head.pos() / 8 + static_cast<std::size_t>(size);
    if (covered + 2 > avail) {
      why = "object checksum beyond the data";
      return false;
    }
    const std::uint16_t stored = static_cast<std::uint16_t>(p[covered] | (p[covered + 1] << 8));
    if (crc16(0xC0C1, p, covered) != stored) {
      why = "checksum of the object does not match";
      return false;
    }
  }
  ObjectStreams st(v, body, static_cast<std::size_t>(size), handleBits, v >= R2010);
  BitReader& d = st.d;
  out.type = st.objectType();
  if (v >= R2010) st.setDataEnd(size * 8 - handleBits);
  else if (v >= R2000) st.setDataEnd(d.rl());
  // setDataEnd moved the data's end; it keeps the read position.
  out.handle = d.h().value;
  // Names: fixed types, classes from 500 on.
  std::string name;
  bool entity = false;
  if (out.type >= 500) {
    auto it = ctx.classes.find(out.type);
    if (it == ctx.classes.end()) {
      why = "object of a class the file does not declare";
      return false;
    }
    name = it->second.dxfName;
    entity = it->second.entity;
  } else if (const char* n = fixed_type_name(out.type)) {
    name = n;
    entity = isEntityType(out.type);
  } else {
    why = "object of an unknown type";
    return false;
  }
  out.dxfName = name;
  out.entity = entity;
  Parser ps(ctx, st, out);
  // Extended data follows the handle; it is read before the object's kind builds its object.
  std::vector<XdataGroup> xd;
  {
    UnknownObject scratch;
    ps.xdata(scratch);
    xd = std::move(scratch.xdata());
  }
  std::unique_ptr<Object> o;
  int t = out.type;
  if (t >= 500) {
    if (name == "LWPOLYLINE") o = ps.lwpolyline();
    else if (name == "HATCH") o = ps.hatch();
    else if (name == "ARC_DIMENSION" || name == "LARGE_RADIAL_DIMENSION") o = ps.classDimension();
    else if (name == "ACDBDICTIONARYWDFLT") o = ps.dictionary(true);
    else if (entity) o = ps.unknownEntity(name);
    else o = ps.unknownObject(name);
  } else {
    switch (t) {
      case 0x01: o = ps.text(); break;
      case 0x02: o = ps.attribute(false); break;
      case 0x03: o = ps.attribute(true); break;
      case 0x04: o = ps.blockBounds(true); break;
      case 0x05: o = ps.blockBounds(false); break;
      case 0x06: { auto e = std::make_unique<SequenceEnd>(); ps.entityCommon(*e); o = std::move(e); break; }
      case 0x07: o = ps.insert(false); break;
      case 0x08: o = ps.insert(true); break;
      case 0x0A: o = ps.vertex2d(); break;
      case 0x0B: o = ps.vertex3d(32); break;
      case 0x0C: o = ps.vertex3d(64); break;
      case 0x0D: o = ps.vertex3d(192); break;
      case 0x0F: o = ps.polyline2d(); break;
      case 0x10: o = ps.polyline3d(8); break;
      case 0x11: o = ps.circle(true); break;
      case 0x12: o = ps.circle(false); break;
      case 0x13: o = ps.line(); break;
      case 0x14: case 0x15: case 0x16: case 0x17: case 0x18: case 0x19: case 0x1A: o = ps.dimension(t); break;
      case 0x1B: o = ps.point(); break;
      case 0x1D: o = ps.polyline3d(64); break;
      case 0x1E: o = ps.polyline3d(16); break;
      case 0x1F: o = ps.solid(); break;
      case 0x22: o = ps.viewport(); break;
      case 0x23: o = ps.ellipse(); break;
      case 0x24: o = ps.spline(); break;
      case 0x2A: o = ps.dictionary(false); break;
      case 0x2C: o = ps.mtext(); break;
      case 0x2D: o = ps.leader(); break;
      case 0x30: case 0x32: case 0x34: case 0x38: case 0x3C: case 0x3E: case 0x40: case 0x42: case 0x44:
        o = ps.control(); break;
      case 0x31: o = ps.blockHeader(); break;
      case 0x33: o = ps.layer(); break;
      case 0x35: o = ps.style(); break;
      case 0x39: o = ps.linetype(); break;
      case 0x3D: case 0x3F: case 0x43: o = ps.namedRecord(t); break;
      case 0x41: o = ps.viewportRecord(); break;
      case 0x45: o = ps.dimstyle(); break;
      case 0x4D: o = ps.lwpolyline(); break;
      case 0x4E: o = ps.hatch(); break;
      default:
        if (entity) o = ps.unknownEntity(name);
        else o = ps.unknownObject(name);
        break;
    }
  }
  if (!o || !st.ok()) {
    why = ps.why.empty() ? "data of the object cut short or damaged" : ps.why;
    return false;
  }
  o->xdata() = std::move(xd);
  out.raw = o.get();
  out.object = std::move(o);
  return true;
}

}  // namespace kit::dwg
