// felsway/kit/dwg/dwg_write.cpp - the kit's DWG writer: file header, header values, classes, objects and the object map of release 2000.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kit/dwg/dwg_bit_writer.h"
#include "kit/dwg/dwg_bits.h"
#include "kit/dwg/dwg_compress.h"
#include "kit/dwg/dwg_writer.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit/kit_text.h"

namespace kit::dwg {

namespace {

const std::uint8_t kHeaderStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9, 0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const std::uint8_t kHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56, 0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
const std::uint8_t kClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const std::uint8_t kClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A, 0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
const std::uint8_t kFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5, 0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
const std::uint8_t kImageStart[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28, 0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
const std::uint8_t kImageEnd[16] = {0xE0, 0xDA, 0x92, 0xF8, 0x2B, 0xC9, 0xD7, 0xD7, 0x62, 0xA8, 0x35, 0xC0, 0x62, 0xBB, 0xEF, 0xD4};

// The fit points a spline edge carries from 2010 on: those it has, else for a valid B-spline
// points on the curve, four to a control point (8 to 96), else none.
std::vector<Point2> spline_edge_fit_points(const HatchEdge& e) {
  if (!e.fitPoints.empty()) return e.fitPoints;
  if (!spline_edge_valid(e)) return {};
  const int samples = static_cast<int>(std::clamp<std::size_t>(4 * (e.controlPoints.size() - 1), 8, 96));
  return spline_edge_points(e, samples);
}

// The unit directions of the curve at its ends: along the control polygon's first and last legs
// of some length (a clamped curve leaves and reaches its ends along them), along the fit points'
// for a periodic one or a polygon of no length.
void spline_edge_end_directions(const HatchEdge& e, const std::vector<Point2>& fit, Point2& start, Point2& end) {
  // Along the travel: from the first point to the next one at some distance, from the one
  // before the last at some distance to the last.
  auto leg = [](const std::vector<Point2>& p, bool atEnd) {
    const std::size_t n = p.size();
    for (std::size_t k = 1; k < n; ++k) {
      const Point2 d = atEnd ? p[n - 1] - p[n - 1 - k] : p[k] - p[0];
      const double l = d.length();
      if (l > 0) return d * (1.0 / l);
    }
    return Point2(1, 0);
  };
  const std::vector<Point2>& legs = e.periodic || e.controlPoints.size() < 2 ? fit : e.controlPoints;
  start = leg(legs, false);
  end = leg(legs, true);
}

// Reference codes of handles.
enum : unsigned { kSoftOwner = 2, kHardOwner = 3, kSoftPointer = 4, kHardPointer = 5 };

// Object types: the fixed ones, and the classes this writer declares.
enum : int {
  kText = 0x01, kAttrib = 0x02, kAttdef = 0x03, kBlock = 0x04, kEndblk = 0x05, kSeqend = 0x06, kInsert = 0x07,
  kMinsert = 0x08, kVertex2d = 0x0A, kVertex3d = 0x0B, kPolyline2d = 0x0F, kPolyline3d = 0x10, kArc = 0x11,
  kCircle = 0x12, kLine = 0x13, kDimOrdinate = 0x14, kDimLinear = 0x15, kDimAligned = 0x16, kDimAng3 = 0x17,
  kDimAng2 = 0x18, kDimRadius = 0x19, kDimDiameter = 0x1A, kPoint = 0x1B, kSolid = 0x1F, kViewport = 0x22,
  kEllipse = 0x23, kSpline = 0x24, kDictionary = 0x2A, kMtext = 0x2C, kLeader = 0x2D, kBlockControl = 0x30,
  kBlockHeader = 0x31, kLayerControl = 0x32, kLayer = 0x33, kStyleControl = 0x34, kStyle = 0x35,
  kLtypeControl = 0x38, kLtype = 0x39, kViewControl = 0x3C, kView = 0x3D, kUcsControl = 0x3E, kUcs = 0x3F,
  kVportControl = 0x40, kVport = 0x41, kAppidControl = 0x42, kAppid = 0x43, kDimstyleControl = 0x44,
  kDimstyle = 0x45, kVxControl = 0x46,
  kClassDictionaryWdflt = 500, kClassPlaceholder = 501, kClassLayout = 502, kClassLwpolyline = 503, kClassHatch = 504,
};

struct ClassEntry {
  int number;
  const char* dxfName;
  const char* cppName;
  bool entity;
};
const ClassEntry kClasses[] = {
    {kClassDictionaryWdflt, "ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", false},
    {kClassPlaceholder, "ACDBPLACEHOLDER", "AcDbPlaceHolder", false},
    {kClassLayout, "LAYOUT", "AcDbLayout", false},
    {kClassLwpolyline, "LWPOLYLINE", "AcDbPolyline", true},
    {kClassHatch, "HATCH", "AcDbHatch", true},
};

unsigned lineWeightCode(int w) {
  static const int widths[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (w == kLineWeightByLayer) return 29;
  if (w == kLineWeightByBlock) return 30;
  for (unsigned i = 0; i < sizeof widths / sizeof widths[0]; ++i)
    if (widths[i] == w) return i;
  return 31;
}

void put32(std::string& s, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                     static_cast<char>(v >> 24 & 0xFF)};
  s.append(b, 4);
}
void put16(std::string& s, unsigned v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
  s.append(b, 2);
}
void putBytes(std::string& s, const std::uint8_t* p, std::size_t n) { s.append(reinterpret_cast<const char*>(p), n); }
// A modular short: 15 bits a short, lowest first, the high bit set on all but the last.
void putMs(std::string& s, std::uint64_t u) {
  for (; u >= 0x8000; u >>= 15) put16(s, static_cast<unsigned>(0x8000 | (u & 0x7FFF)));
  put16(s, static_cast<unsigned>(u));
}

// A signed modular char of a value that is not negative: 0x40 of the last byte is its sign.
void putMc(std::string& s, std::uint64_t u) {
  for (; u >= 0x40; u >>= 7) s += static_cast<char>(0x80 | (u & 0x7F));
  s += static_cast<char>(u);
}

// One object being written: its data and its handles, joined when it is finished.
struct Obj {
  BitWriter d, s, h;  // data, strings (2007 on), handles
  std::uint64_t handle = 0;
  std::uint64_t sizeAt = 0;
};

class Writer {
public:
  Writer(const Database& db, int version, std::vector<std::string>& warnings) : db_(db), v_(version), warnings_(warnings) {}
  Status run(std::string& out);

private:
  const Database& db_;
  const int v_;  // the version written
  std::vector<std::string>& warnings_;
  std::string objects_;  // the objects' bytes, placed after the header and classes
  std::uint64_t objectsAt_ = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> map_;  // handle, file offset
  std::uint64_t next_ = 1;
  std::uint64_t vxControl_ = 0;
  std::unordered_map<std::uint64_t, std::uint64_t> synthetic_;  // owner handle * 4 + slot -> a handle made for it
  std::set<std::string> skipped_;
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> inserts_;  // block -> its references (2010 on)
  std::size_t cutTexts_ = 0;

  // ---- helpers --------------------------------------------------------------------------
  std::uint64_t made(Id owner, int slot, Id given) {
    if (given && db_.object(given)) return given.handle;
    std::uint64_t key = owner.handle * 4 + static_cast<std::uint64_t>(slot);
    auto it = synthetic_.find(key);
    if (it != synthetic_.end()) return it->second;
    return synthetic_[key] = next_++;
  }
  // Texts of 2007 on: UTF-16 in the string stream, at most 32767 units.
  static std::vector<std::uint16_t> utf16(const std::string& s) {
    std::vector<std::uint16_t> w;
    w.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      std::uint32_t cp = c;
      std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
      bool good = n > 0 && i + n <= s.size();
      if (good && n > 1) {
        cp = c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
          const unsigned char x = static_cast<unsigned char>(s[i + k]);
          if ((x & 0xC0) != 0x80) good = false;
          cp = cp << 6 | (x & 0x3F);
        }
      }
      if (!good) cp = c, n = 1;  // a byte that is no UTF-8 stands for its Latin-1 character
      i += n;
      if (cp >= 0x10000) {
        cp -= 0x10000;
        w.push_back(static_cast<std::uint16_t>(0xD800 | cp >> 10));
        w.push_back(static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
      } else {
        w.push_back(static_cast<std::uint16_t>(cp));
      }
    }
    return w;
  }
  std::vector<std::uint16_t> text16(const std::string& s) {
    std::vector<std::uint16_t> w = utf16(s);
    if (w.size() > 32767) {
      w.resize(32767);
      if (w.back() >= 0xD800 && w.back() < 0xDC00) w.pop_back();  // no half of a pair left
      ++cutTexts_;
    }
    return w;
  }
  void tu(BitWriter& w, const std::string& s) {
    const std::vector<std::uint16_t> u = text16(s);
    w.bs(static_cast<int>(u.size()));
    for (std::uint16_t c : u) w.rs(c);
  }
  std::string text8(const std::string& s) {
    std::string t = encode_cp1252(s);
    if (t.size() > 32767) {
      t.resize(32767);
      ++cutTexts_;
    }
    return t;
  }
  void tv(BitWriter& w, const std::string& s) { w.tv(text8(s)); }
  /// A text of an object: in its data before 2007, in its string stream from 2007 on.
  void tv(Obj& o, const std::string& s) {
    if (v_ >= R2007) tu(o.s, s);
    else tv(o.d, s);
  }
  /// An object's type: a short before 2010, from 2010 on two bits and one or two bytes.
  void objectType(BitWriter& w, int type) {
    if (v_ < R2010) return w.bs(type);
    if (type < 0x100) {
      w.bb(0);
      w.rc(static_cast<unsigned>(type));
    } else if (type >= 0x1F0 && type < 0x2F0) {
      w.bb(1);
      w.rc(static_cast<unsigned>(type - 0x1F0));
    } else {
      w.bb(2);
      w.rs(static_cast<unsigned>(type));
    }
  }
  /// Closes a data stream of 2007 on: its strings, their size in bits and the flag that they are there.
  static void closeStrings(BitWriter& d, const BitWriter& s) {
    const std::uint64_t n = s.pos();
    if (n == 0) {
      d.b(false);
      return;
    }
    d.append(s);
    if (n >= 0x8000) {
      d.rs(static_cast<unsigned>((n >> 15) & 0xFFFF));
      d.rs(static_cast<unsigned>(0x8000 | (n & 0x7FFF)));
    } else {
      d.rs(static_cast<unsigned>(n));
    }
    d.b(true);
  }
  std::uint64_t h(Id id) const { return id && db_.object(id) ? id.handle : 0; }

  // One object at a time is written: its streams are reused from object to object.
  Obj scratch_;
  Obj& start(int type, std::uint64_t handle, const Object* src) {
    Obj& o = scratch_;
    o.d.clear();
    o.s.clear();
    o.h.clear();
    o.handle = handle;
    objectType(o.d, type);
    o.sizeAt = o.d.pos();
    if (v_ < R2010) o.d.rl(0);
    o.d.h(0, handle);
    if (src) xdata(o.d, *src);
    o.d.bs(0);
    return o;
  }
  void finish(Obj& o) {
    std::uint64_t handleBits = 0;
    if (v_ >= R2010) {
      // The handles stand at the object's end; their size in bits (to the last byte's end) leads.
      closeStrings(o.d, o.s);
      const std::uint64_t dataEnd = o.d.pos();
      o.d.append(o.h);
      handleBits = o.d.bytes().size() * 8 - dataEnd;
    } else {
      // 2007: the strings close the data, whose size in bits (strings and flag with it) leads.
      if (v_ >= R2007) closeStrings(o.d, o.s);
      o.d.patchRl(o.sizeAt, static_cast<std::uint32_t>(o.d.pos()));
      o.d.append(o.h);
    }
    const std::vector<std::uint8_t>& body = o.d.bytes();
    const std::size_t at = objects_.size();
    map_.emplace_back(o.handle, objectsAt_ + at);
    putMs(objects_, body.size());
    if (v_ >= R2010) putMc(objects_, handleBits);
    objects_.append(reinterpret_cast<const char*>(body.data()), body.size());
    std::uint16_t crc = crc16_fast(0xC0C1, reinterpret_cast<const std::uint8_t*>(objects_.data() + at), objects_.size() - at);
    put16(objects_, crc);
  }

  void xdata(BitWriter& d, const Object& o);
  void objectCommon(Obj& o, std::uint64_t owner) {
    o.d.bl(0);  // reactors
    if (v_ >= R2004) o.d.b(true);  // no extension dictionary
    if (v_ >= R2013) o.d.b(false);  // no binary data of its own
    o.h.h(kSoftPointer, owner);
    if (v_ < R2004) o.h.h(kHardOwner, 0);  // no extension dictionary
  }
  // A colour: its index; from 2004 on with its colour value and no names.
  void cmc(BitWriter& w, int index) {
    w.bs(index);
    if (v_ >= R2004) {
      std::uint32_t method = index == 256 ? 0xC0u : index == 0 ? 0xC1u : 0xC3u;
      w.bl(static_cast<std::int32_t>(method << 24 | (index > 0 && index < 256 ? static_cast<std::uint32_t>(index) : 0u)));
      w.rc(0);
    }
  }
  // Owned entities: the first and the last before 2004, every one from 2004 on.
  template <class T>
  void ownedList(Obj& o, const std::vector<const T*>& list) {
    if (v_ < R2004) {
      o.h.h(kSoftPointer, list.empty() ? 0 : list.front()->id().handle);
      o.h.h(kSoftPointer, list.empty() ? 0 : list.back()->id().handle);
    } else {
      for (const T* e : list) o.h.h(kSoftPointer, e->id().handle);
    }
  }
  void entityCommon(Obj& o, const Entity& e, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next);
  // A polyline's vertices, chained to each other: flags and position, then what `rest` adds.
  template <class Rest>
  void vertices(const std::vector<const Vertex2d*>& vs, int type, std::uint64_t self, Rest rest) {
    for (std::size_t i = 0; i < vs.size(); ++i) {
      const Vertex2d& x = *vs[i];
      Obj& v = start(type, x.id().handle, &x);
      entityCommon(v, x, 0, self, i ? vs[i - 1]->id().handle : 0, i + 1 < vs.size() ? vs[i + 1]->id().handle : 0);
      v.d.rc(static_cast<unsigned>(x.flags & 0xFF));
      v.d.bd3(x.position);
      rest(v, x);
      finish(v);
    }
  }
  // The end of an owned list; one made up on the owner's layer where the file has none.
  void sequenceEnd(Id stored, std::uint64_t handle, const Entity& owner, std::uint64_t self) {
    const Entity* se = db_.get<Entity>(stored);
    SequenceEnd synth;
    if (!se) synth.layer = owner.layer, se = &synth;
    Obj& q = start(kSeqend, handle, se);
    entityCommon(q, *se, 0, self, 0, 0);
    finish(q);
  }
  // Dimension values of 2007 on: DIMFXL, DIMJOGANG, DIMTFILL, DIMTFILLCLR.
  void dim2007(BitWriter& d) {
    d.bd(1.0);
    d.bd(std::atan(1.0));
    d.bs(0);
    cmc(d, 0);
  }
  // Of 2010 on: DIMTXTDIRECTION, DIMALTMZF, DIMALTMZS, DIMMZF, DIMMZS.
  template <class Texts>
  void dim2010(Texts& t, BitWriter& d) {
    d.b(false);
    d.bd(100.0);
    tv(t, "");
    d.bd(100.0);
    tv(t, "");
  }
  // The dimension values the header and a dimension style share, DIMSCALE to DIMFXLON.
  void dimValues(BitWriter& w, const DimVars& x) {
    for (double v : {x.dimscale, x.dimasz, x.dimexo, x.dimdli, x.dimexe, x.dimrnd, x.dimdle, x.dimtp, x.dimtm}) w.bd(v);
    if (v_ >= R2007) dim2007(w);
    for (int v : {x.dimtol, x.dimlim, x.dimtih, x.dimtoh, x.dimse1, x.dimse2}) w.b(v != 0);
    w.bs(x.dimtad);
    w.bs(x.dimzin);
    w.bs(0);  // DIMAZIN
    if (v_ >= R2007) w.bs(0);  // DIMARCSYM
    for (double v : {x.dimtxt, x.dimcen, x.dimtsz, x.dimaltf, x.dimlfac, x.dimtvp, x.dimtfac, x.dimgap, 0.0}) w.bd(v);
    w.b(x.dimalt != 0);
    w.bs(x.dimaltd);
    for (int v : {x.dimtofl, x.dimsah, x.dimtix, x.dimsoxd}) w.b(v != 0);
    cmc(w, x.dimclrd);
    cmc(w, x.dimclre);
    cmc(w, x.dimclrt);
    for (int v : {x.dimadec, x.dimdec, x.dimtdec, x.dimaltu, x.dimalttd, x.dimaunit, 0, x.dimunit, 46, 0, x.dimjust}) w.bs(v);
    w.b(x.dimsd1 != 0);
    w.b(x.dimsd2 != 0);
    for (int v : {x.dimtolj, x.dimtzin, x.dimaltz, x.dimalttz}) w.bs(v);
    w.b(x.dimupt != 0);
    w.bs(x.dimatfit);
    if (v_ >= R2007) w.b(false);  // DIMFXLON
  }
  // Lighting of views and viewports from 2007 on: default lights, one distant light, brightness, contrast, ambient colour.
  void lighting(BitWriter& d) {
    d.b(true);
    d.rc(1);
    d.bd(0);
    d.bd(0);
    cmc(d, 250);
  }
  void backgroundStyleSun(Obj& o) {
    o.h.h(kSoftPointer, 0);
    o.h.h(kHardPointer, 0);
    o.h.h(kHardOwner, 0);
  }
  // Attributes from 2010 on: their version; from 2018 on their kind (a single line).
  void attributeHead(Obj& o) {
    if (v_ >= R2010) o.d.rc(0);
    if (v_ >= R2018) o.d.rc(1);
  }
  // What an attribute and its definition share: the text, the version, the tag and the flags.
  template <class A>
  void attributeFields(Obj& o, const A& a) {
    textBody(o, a);
    attributeHead(o);
    tv(o, a.tag);
    o.d.bs(0);
    o.d.rc(static_cast<unsigned>(a.flags));
    if (v_ >= R2007) o.d.b(false);  // position not locked
  }
  void recordHead(Obj& o, const SymbolTableRecord& r, const std::string& name) {
    tv(o, name);
    // Files of 2007 on set the flag on every record: other readers take a record without it for
    // one whose external reference index follows, and read every value after it shifted.
    o.d.b((r.flags & 64) != 0 || v_ >= R2007);
    if (v_ < R2007) o.d.bs(0);  // external reference index
    o.d.b((r.flags & 16) != 0);
  }

  // ---- sections ------------------------------------------------------------------------
  // The maintenance release: from 2010 on above 3 (the sections' sizes get their high part).
  int maintenance() const { return v_ >= R2018 ? 4 : v_ >= R2013 ? 8 : v_ >= R2010 ? 6 : 0; }
  void fileStart(std::string& out) const;
  std::string headerSection();
  std::string classesSection();
  std::string sentinelSection(const std::uint8_t* startMark, const std::uint8_t* endMark, Obj& o);
  std::string objectMap(std::uint64_t at);
  struct Section {
    const char* name;
    const std::string* data;
    std::uint32_t id;
    std::uint32_t pageSize;  // the most a page of it holds
    struct Page { std::uint32_t number, size; std::uint64_t start; };
    std::vector<Page> pages;
  };
  struct Small { std::string summary, preview, appInfo, revisions, templ, freeSpace, deps, aux; };
  Small smallSections() const;
  Status container2004(std::string& out, const std::string& header, const std::string& classes, const std::string& map);
  Status container2007(std::string& out, const std::string& header, const std::string& classes, const std::string& map);

  // ---- objects -------------------------------------------------------------------------
  void control(const SymbolTable& t, int type);
  void vxControl();
  void record(const SymbolTableRecord& r, std::uint64_t table);
  void blockHeader(const BlockTableRecord& b, std::uint64_t table);
  void blockEntities(const BlockTableRecord& b);
  std::vector<const Entity*> members(const BlockTableRecord& b) const;
  void entity(const Entity& e, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next);
  void textBody(Obj& o, const Text& t);
  void dimension(const Dimension& m, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next);
  void hatch(const Hatch& ha, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next);
  void viewport(const Viewport& p, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next);
  void nonGraphical(const Object& o);
  bool written(Id id) const;
};

bool Writer::written(Id id) const {
  const Object* o = db_.object(id);
  if (!o) return false;
  return cast<Dictionary>(o) || cast<Placeholder>(o) || cast<Layout>(o) || cast<SymbolTableRecord>(o) ||
         cast<SymbolTable>(o) || cast<Entity>(o);
}

// Extended data: one group an application, its items coded as the file holds them.
void Writer::xdata(BitWriter& d, const Object& o) {
  for (const XdataGroup& g : o.xdata()) {
    Id app = db_.findRecord(db_.regAppTable(), g.application);
    if (!app) {
      skipped_.insert("extended data of an application not registered");
      continue;
    }
    std::string b;
    auto rd = [&](double v) {
      std::uint8_t x[8];
      std::memcpy(x, &v, 8);
      b.append(reinterpret_cast<const char*>(x), 8);
    };
    auto handle8 = [&](std::uint64_t v) {
      for (int i = 7; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (const XdataItem& it : g.items) {
      int code = it.code - 1000;
      const std::string* s = it.text();
      if (code == 0 && v_ >= R2007) {
        // From 2007 on: the length in UTF-16 units, then the units.
        std::vector<std::uint16_t> t = utf16(s ? *s : std::string());
        if (t.size() > 255) {
          t.resize(255);
          if (t.back() >= 0xD800 && t.back() < 0xDC00) t.pop_back();
          ++cutTexts_;
        }
        b += '\0';
        put16(b, static_cast<unsigned>(t.size()));
        for (std::uint16_t c : t) put16(b, c);
      } else if (code == 0) {
        std::string t = text8(s ? *s : std::string());
        if (t.size() > 255) t.resize(255), ++cutTexts_;
        b += '\0';
        b += static_cast<char>(t.size());
        put16(b, 30);  // the code page: ANSI 1252
        b += t;
      } else if (code == 2) {
        b += '\x02';
        b += static_cast<char>(s && *s == "}" ? 1 : 0);
      } else if (code == 3) {
        Id layer = s ? db_.findRecord(db_.layerTable(), *s) : Id();
        b += '\x03';
        handle8(layer.handle);
      } else if (code == 4 || code == 5) {
        std::string v = s ? *s : std::string();
        if (code == 5) {
          b += '\x05';
          handle8(std::strtoull(v.c_str(), nullptr, 16));
        } else {
          std::string bytes;
          for (std::size_t i = 0; i + 1 < v.size() && bytes.size() < 255; i += 2)
            bytes += static_cast<char>(std::strtoul(v.substr(i, 2).c_str(), nullptr, 16));
          b += '\x04';
          b += static_cast<char>(bytes.size());
          b += bytes;
        }
      } else if (code >= 10 && code <= 13) {
        b += static_cast<char>(code);
        Point3 p = it.point();
        rd(p.x), rd(p.y), rd(p.z);
      } else if (code >= 40 && code <= 42) {
        b += static_cast<char>(code);
        rd(it.real());
      } else if (code == 70) {
        b += static_cast<char>(70);
        put16(b, static_cast<unsigned>(static_cast<std::int16_t>(it.integer())));
      } else if (code == 71) {
        b += static_cast<char>(71);
        put32(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(it.integer())));
      } else {
        skipped_.insert("extended data items of codes the file cannot hold");
      }
    }
    if (b.empty() || b.size() > 32767) continue;
    d.bs(static_cast<int>(b.size()));
    d.h(kHardPointer, app.handle);
    d.raw(b.data(), b.size());
  }
}

void Writer::entityCommon(Obj& o, const Entity& e, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next) {
  BitWriter& d = o.d;
  d.b(false);  // no proxy graphics
  d.bb(static_cast<unsigned>(mode));
  d.bl(0);  // reactors
  // Neighbours that are the handles next to the entity's own are not written (before 2004;
  // from 2004 on the owners list their entities).
  const std::uint64_t self = o.handle;
  const bool noLinks = v_ >= R2004 || ((prev == 0 || prev + 1 == self) && (next == 0 || next == self + 1));
  if (v_ >= R2004) d.b(true);  // no extension dictionary
  else d.b(noLinks);
  if (v_ >= R2013) d.b(false);  // no binary data of its own
  d.bs(e.color.colorIndex());
  d.bd(e.linetypeScale);
  unsigned ltFlags = 3;
  if (!e.linetype || e.linetype == db_.byLayerLinetype() || !db_.object(e.linetype)) ltFlags = 0;
  else if (e.linetype == db_.byBlockLinetype()) ltFlags = 1;
  d.bb(ltFlags);
  d.bb(0);  // plot style by layer
  if (v_ >= R2007) {
    d.bb(0);  // material by layer
    d.rc(0);  // casts and receives shadows
  }
  if (v_ >= R2010) {
    d.b(false);  // no visual styles of its own
    d.b(false);
    d.b(false);
  }
  d.bs(e.visible ? 0 : 1);
  d.rc(lineWeightCode(e.lineWeight));
  if (mode == 0) o.h.h(kSoftPointer, owner);
  if (v_ < R2004) o.h.h(kHardOwner, 0);
  if (!noLinks) {
    o.h.h(kSoftPointer, prev);
    o.h.h(kSoftPointer, next);
  }
  std::uint64_t layer = h(e.layer) ? e.layer.handle : h(db_.currentLayer());
  o.h.h(kHardPointer, layer);
  if (ltFlags == 3) o.h.h(kHardPointer, e.linetype.handle);
}

// ---- header values ---------------------------------------------------------------------

std::string Writer::headerSection() {
  Obj hd;  // data, strings and (from 2007 on) handles of the header values
  BitWriter& w = hd.d;
  auto text = [&](const std::string& t) { tv(hd, t); };
  auto ref = [&](unsigned code, std::uint64_t value) { (v_ >= R2007 ? hd.h : w).h(code, value); };
  const HeaderValues& hv = db_.header;
  const DimStyleTableRecord* ds = db_.get<DimStyleTableRecord>(db_.currentDimStyle());
  const DimVars dv = ds ? ds->vars : DimVars();
  std::time_t now = std::time(nullptr);
  // Julian day and milliseconds of the day.
  std::uint32_t day = static_cast<std::uint32_t>(2440588 + now / 86400);
  std::uint32_t ms = static_cast<std::uint32_t>((now % 86400) * 1000);
  auto bits = [&](std::initializer_list<int> v) { for (int b : v) w.b(b != 0); };
  if (v_ >= R2013) w.bits(3, 0);  // no releases required
  w.bd(412148564080.0);
  w.bd(1.0);
  w.bd(1.0);
  w.bd(1.0);
  text("m");
  text("");
  text("");
  text("");
  w.bl(24);
  w.bl(0);
  if (v_ < R2004) ref(kHardPointer, 0);  // current viewport entity header
  bits({1, 1});                       // DIMASO, DIMSHO
  bits({0, 0, 1, 1, 0, 1, 0});        // PLINEGEN ORTHOMODE REGENMODE FILLMODE QTEXTMODE PSLTSCALE LIMCHECK
  if (v_ >= R2004) w.b(false);
  bits({1, 0, 0, 0});                 // USRTIMER SKPOLY ANGDIR SPLFRAME
  bits({0, 1});                       // MIRRTEXT WORLDVIEW
  w.b(hv.tileMode);
  bits({0, 1});                       // PLIMCHECK VISRETAIN
  bits({0, 0});                       // DISPSILH PELLIPSE
  w.bs(1);                            // PROXYGRAPHICS
  w.bs(3020);                         // TREEDEPTH
  w.bs(2);                            // LUNITS
  w.bs(4);                            // LUPREC
  w.bs(0);                            // AUNITS
  w.bs(0);                            // AUPREC
  w.bs(hv.attributeMode);             // ATTMODE
  w.bs(0);                            // PDMODE
  if (v_ >= R2004) w.bl(0), w.bl(0), w.bl(0);
  for (int i = 0; i < 5; ++i) w.bs(0);  // USERI1-5
  for (int v : {8, 6, 6, 6, 6, 6, 6, 3, 70, 0, 64, 4, 0, 50}) w.bs(v);  // SPLINESEGS ... TEXTQLTY
  w.bd(hv.linetypeScale);
  w.bd(hv.textSize);
  for (double v : {1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) w.bd(v);  // TRACEWID SKETCHINC FILLETRAD THICKNESS ANGBASE PDSIZE PLINEWID
  for (int i = 0; i < 5; ++i) w.bd(0);  // USERR1-5
  for (int i = 0; i < 4; ++i) w.bd(0);  // CHAMFERA-D
  w.bd(0.5);                            // FACETRES
  w.bd(1.0);                            // CMLSCALE
  w.bd(1.0);                            // CELTSCALE
  text("acad");                         // MENUNAME
  w.bl(day); w.bl(ms);                  // TDCREATE
  w.bl(day); w.bl(ms);                  // TDUPDATE
  if (v_ >= R2004) w.bl(0), w.bl(0), w.bl(0);
  w.bl(0); w.bl(0);                     // TDINDWG
  w.bl(0); w.bl(0);                     // TDUSRTIMER
  cmc(w, 256);                          // CECOLOR
  w.h(0, next_);                        // HANDSEED
  ref(kHardPointer, h(db_.currentLayer()));
  ref(kHardPointer, h(db_.currentTextStyle()));
  ref(kHardPointer, h(db_.byLayerLinetype()));
  if (v_ >= R2007) ref(kHardPointer, 0);  // CMATERIAL
  ref(kHardPointer, h(db_.currentDimStyle()));
  ref(kHardPointer, 0);                 // CMLSTYLE
  w.bd(0);                              // PSVPSCALE
  // Paper space, then model space.
  for (int space = 0; space < 2; ++space) {
    w.bd3(space ? hv.insertionBase : Point3());
    w.bd3(space ? hv.extentsMin : Point3());
    w.bd3(space ? hv.extentsMax : Point3());
    w.rd2(space ? hv.limitsMin : Point2(0, 0));
    w.rd2(space ? hv.limitsMax : Point2(420, 297));
    w.bd(0);                            // ELEVATION
    w.bd3(Point3());                    // UCSORG
    w.bd3(Point3(1, 0, 0));             // UCSXDIR
    w.bd3(Point3(0, 1, 0));             // UCSYDIR
    ref(kHardPointer, 0);               // UCSNAME
    ref(kHardPointer, 0);               // UCSORTHOREF
    w.bs(0);                            // UCSORTHOVIEW
    ref(kHardPointer, 0);               // UCSBASE
    for (int i = 0; i < 6; ++i) w.bd3(Point3());  // the origins of the orthographic views
  }
  text(dv.dimpost);
  text(dv.dimapost);
  dimValues(w, dv);
  if (v_ >= R2010) dim2010(hd, w);
  ref(kHardPointer, h(dv.dimtxsty) ? dv.dimtxsty.handle : h(db_.currentTextStyle()));
  for (int i = 0; i < 4; ++i) ref(kHardPointer, 0);  // DIMLDRBLK DIMBLK DIMBLK1 DIMBLK2
  if (v_ >= R2007)
    for (int i = 0; i < 3; ++i) ref(kHardPointer, 0);  // DIMLTYPE DIMLTEX1 DIMLTEX2
  w.bs(-2);  // DIMLWD
  w.bs(-2);  // DIMLWE
  for (Id t : {db_.blockTable(), db_.layerTable(), db_.textStyleTable(), db_.linetypeTable(), db_.viewTable(),
               db_.ucsTable(), db_.viewportTable(), db_.regAppTable(), db_.dimStyleTable()})
    ref(kHardOwner, h(t));
  if (v_ < R2004) ref(kHardOwner, vxControl_);
  ref(kHardPointer, h(db_.groupDictionary()));
  Id mlineStyles = Id();
  if (const Dictionary* nod = db_.get<Dictionary>(db_.namedObjects())) mlineStyles = nod->find("ACAD_MLINESTYLE");
  ref(kHardPointer, h(mlineStyles));
  ref(kHardPointer, h(db_.namedObjects()));
  w.bs(1);    // TSTACKALIGN
  w.bs(70);   // TSTACKSIZE
  text("");   // HYPERLINKBASE
  text("");   // STYLESHEET
  ref(kHardPointer, h(db_.layoutDictionary()));
  ref(kHardPointer, 0);  // plot settings
  ref(kHardPointer, h(db_.plotStyleDictionary()));
  if (v_ >= R2004) ref(kHardPointer, 0), ref(kHardPointer, 0);  // materials, colours
  if (v_ >= R2007) ref(kHardPointer, 0);  // visual styles
  if (v_ >= R2013) ref(kHardPointer, 0);
  // Line weight by layer, line weights not shown, long names, plot styles by colour.
  w.bl(29 | 0x0200 | 0x0800);
  w.bs(hv.insertionUnits);
  w.bs(0);  // CEPSNTYPE by layer
  text("{5A6B7C8D-0000-4000-8000-00000000F00D}");
  text("{5A6B7C8D-0000-4000-8000-00000000F00E}");
  if (v_ >= R2004) {
    for (int i = 0; i < 6; ++i) w.rc(i == 4 ? 1 : 0);  // SORTENTS INDEXCTL HIDETEXT XCLIPFRAME DIMASSOC HALOGAP
    w.bs(257);  // OBSCUREDCOLOR
    w.bs(257);  // INTERSECTIONCOLOR
    w.rc(0);
    w.rc(0);
    text("");   // PROJECTNAME
  }
  ref(kHardPointer, h(db_.paperSpace()));
  ref(kHardPointer, h(db_.modelSpace()));
  ref(kHardPointer, h(db_.byLayerLinetype()));
  ref(kHardPointer, h(db_.byBlockLinetype()));
  ref(kHardPointer, h(db_.continuousLinetype()));
  if (v_ >= R2007) {
    // Camera, walking, solids' history, lofting, the geographic place (the default's), light glyphs,
    // interference and shadows.
    w.b(false);
    w.bl(0);
    w.bl(10);
    for (double v : {1.0, 2.0, 6.0, 2.0, 50.0, 0.0}) w.bd(v);
    w.rc(0);
    w.rc(1);
    for (double v : {0.25, 4.0, 2 * std::atan(1.0), 2 * std::atan(1.0), 0.0, 0.0}) w.bd(v);
    w.bs(7);
    w.rc(1);
    for (double v : {37.795, -122.394, 0.0}) w.bd(v);
    w.bl(-8000);
    for (int v : {1, 1, 2, 0}) w.rc(static_cast<unsigned>(v));
    w.b(true);
    cmc(w, 1);
    for (int i = 0; i < 3; ++i) ref(kHardPointer, 0);
    w.rc(0);
    w.bd(0);
  } else {
    for (int v : {4, 0x412, 5, 0}) w.bs(v);
  }
  return sentinelSection(kHeaderStart, kHeaderEnd, hd);
}

// A section framed by sentinels: its size, its data (from 2007 on the data's size in bits first,
// the strings and the handles after the data), its check value.
std::string Writer::sentinelSection(const std::uint8_t* startMark, const std::uint8_t* endMark, Obj& o) {
  BitWriter all;
  const BitWriter* data = &o.d;
  if (v_ >= R2007) {
    all.rl(0);
    all.append(o.d);
    closeStrings(all, o.s);
    all.patchRl(0, static_cast<std::uint32_t>(all.pos()));
    all.append(o.h);
    data = &all;
  }
  std::string s;
  putBytes(s, startMark, 16);
  std::string body;
  put32(body, static_cast<std::uint32_t>(data->bytes().size()));
  if (v_ >= R2010) put32(body, 0);  // the size's high part (the maintenance release above 3)
  body.append(data->bytes().begin(), data->bytes().end());
  std::uint16_t crc = crc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  s += body;
  put16(s, crc);
  putBytes(s, endMark, 16);
  return s;
}

std::string Writer::classesSection() {
  Obj c;
  BitWriter& w = c.d;
  if (v_ >= R2004) {
    w.bs(kClasses[sizeof kClasses / sizeof kClasses[0] - 1].number);
    w.rc(0);
    w.rc(0);
    w.b(true);
  }
  for (const ClassEntry& k : kClasses) {
    w.bs(k.number);
    w.bs(0);  // proxy flags
    tv(c, "ObjectDBX Classes");
    tv(c, k.cppName);
    tv(c, k.dxfName);
    w.b(false);  // not a zombie
    w.bs(k.entity ? 0x1F2 : 0x1F3);
    if (v_ >= R2004)
      for (int i = 0; i < 5; ++i) w.bl(0);  // objects of the class, the release that made it, two unknowns
  }
  return sentinelSection(kClassesStart, kClassesEnd, c);
}

// The object map: handles in ascending order with their offsets, as differences, in parts of
// at most 2032 bytes, each with its size and check value (highest byte first).
std::string Writer::objectMap(std::uint64_t) {
  // The objects come in a few runs of rising handles (tables, blocks, dictionaries): the runs are
  // merged, two at a time.
  std::vector<std::size_t> runs{0};
  for (std::size_t i = 1; i < map_.size(); ++i)
    if (map_[i] < map_[i - 1]) runs.push_back(i);
  runs.push_back(map_.size());
  while (runs.size() > 2) {
    std::vector<std::size_t> merged;
    std::size_t k = 0;
    for (; k + 2 < runs.size(); k += 2) {
      std::inplace_merge(map_.begin() + static_cast<std::ptrdiff_t>(runs[k]), map_.begin() + static_cast<std::ptrdiff_t>(runs[k + 1]),
                         map_.begin() + static_cast<std::ptrdiff_t>(runs[k + 2]));
      merged.push_back(runs[k]);
    }
    if (k + 1 < runs.size()) merged.push_back(runs[k]);
    merged.push_back(runs.back());
    runs.swap(merged);
  }
  std::string out;
  std::size_t i = 0;
  while (i < map_.size()) {
    BitWriter part;
    std::uint64_t lastHandle = 0;
    std::int64_t lastOffset = 0;
    while (i < map_.size() && part.bytes().size() < 2032 - 20) {
      part.umc(map_[i].first - lastHandle);
      part.mc(static_cast<std::int64_t>(map_[i].second) - lastOffset);
      lastHandle = map_[i].first;
      lastOffset = static_cast<std::int64_t>(map_[i].second);
      ++i;
    }
    std::string p;
    std::size_t size = part.bytes().size() + 2;
    p += static_cast<char>((size >> 8) & 0xFF);
    p += static_cast<char>(size & 0xFF);
    p.append(part.bytes().begin(), part.bytes().end());
    std::uint16_t crc = crc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(p.data()), p.size());
    p += static_cast<char>(crc >> 8);
    p += static_cast<char>(crc & 0xFF);
    out += p;
  }
  // The closing part: no entries.
  std::string last = std::string("\x00\x02", 2);
  std::uint16_t crc = crc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(last.data()), last.size());
  last += static_cast<char>(crc >> 8);
  last += static_cast<char>(crc & 0xFF);
  out += last;
  return out;
}

// ---- the container of 2004 -----------------------------------------------------------------

void put64(std::string& s, std::uint64_t v) {
  put32(s, static_cast<std::uint32_t>(v));
  put32(s, static_cast<std::uint32_t>(v >> 32));
}

// Pages of at most 0x7400 bytes, each an LZ77 stream, behind a page map and a section map.
// The small sections readers look for, empty of what the kit does not keep.
Writer::Small Writer::smallSections() const {
  Small k;
  std::string& summary = k.summary;
  // Title ... hyperlink base, empty: a length counting the closing zero, in bytes before 2007, in
  // UTF-16 units from then on.
  for (int i = 0; i < 8; ++i) {
    put16(summary, 1);
    if (v_ >= R2007) put16(summary, 0);
    else summary += '\0';
  }
  for (int i = 0; i < 6; ++i) put32(summary, 0);                     // editing time, creation, update
  put16(summary, 0);                                                // no properties
  put32(summary, 0);
  put32(summary, 0);
  std::string& preview = k.preview;
  putBytes(preview, kImageStart, 16);
  put32(preview, 1);
  preview += '\0';  // no pictures
  putBytes(preview, kImageEnd, 16);
  // The writing program: before 2007 its name and three texts (their lengths counting the closing
  // zero, one byte a character), from then on a class version, the name and two texts in UTF-16,
  // each text behind a check value (none).
  std::string& app = k.appInfo;
  auto appText = [&](const char* t) {
    const std::size_t n = std::strlen(t) + 1;
    put16(app, static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; ++i) v_ >= R2007 ? put16(app, static_cast<unsigned char>(t[i])) : void(app += t[i]);
  };
  if (v_ >= R2007) {
    put32(app, 3);
    appText("AppInfoDataList");
    put32(app, 2);
    app.append(16, '\0');
    appText("1.0");
    app.append(16, '\0');
    appText("wendra felsway");
  } else {
    appText("AppInfoDataList");
    put32(app, 2);
    appText("wendra felsway");
    appText("<ProductInformation name =\"felsway\"/>");
    appText("1.0");
  }
  std::string& revisions = k.revisions;
  revisions.assign(16, '\0');
  revisions[8] = 1;
  std::string& templ = k.templ;
  put16(templ, 0);  // no description
  put16(templ, static_cast<unsigned>(db_.header.measurement));
  // The free space of the objects: a zero, the number of handles, the update time (none), before
  // 2010 the objects' offset, then four limits of two halves each, 32-bit halves before 2010 and
  // 64-bit ones from then on.
  std::string& freeSpace = k.freeSpace;
  const bool wide = v_ >= R2010;
  auto putWide = [&](std::uint64_t v) { wide ? put64(freeSpace, v) : put32(freeSpace, static_cast<std::uint32_t>(v)); };
  putWide(0);
  putWide(map_.size());
  put32(freeSpace, 0);
  put32(freeSpace, 0);
  if (!wide) put32(freeSpace, 0);
  freeSpace += '\x04';
  for (std::uint64_t v : {0x32ull, 0ull, 0x64ull, 0ull, 0x200ull, 0ull, 0xFFFFFFFFull, 0ull}) putWide(v);
  std::string& deps = k.deps;
  put32(deps, 0);  // no features
  put32(deps, 0);  // no files
  // The auxiliary header: its sentinel, the releases that wrote the file, the handle seed.
  std::string& aux = k.aux;
  aux.assign("\xFF\x77\x01", 3);
  put16(aux, v_ >= R2018 ? 0x21 : 0x1F);  // the writing program's release as the header of 2000 counts it
  put16(aux, static_cast<unsigned>(maintenance()));
  put32(aux, 1);     // saves
  put32(aux, 0xFFFFFFFFu);
  put16(aux, 1);
  put16(aux, 0);
  put32(aux, 0);
  for (int i = 0; i < 4; ++i) put16(aux, i % 2 ? 0 : 0x1F);
  for (unsigned v : {0x0005u, 0x0893u, 0x0005u, 0x0893u, 0x0000u, 0x0001u}) put16(aux, v);
  for (int i = 0; i < 5; ++i) put32(aux, 0);
  for (int i = 0; i < 4; ++i) put32(aux, 0);  // creation and update times
  put32(aux, static_cast<std::uint32_t>(map_.empty() ? 1 : map_.back().first + 1));
  put32(aux, 0);
  put16(aux, 0);
  put16(aux, 1);
  for (int i = 0; i < 3; ++i) put32(aux, 0);
  put32(aux, 1);
  for (int i = 0; i < 3; ++i) put32(aux, 0);
  aux.resize(v_ >= R2018 ? 129 : 123, '\0');  // from 2018 on three more zero shorts
  return k;
}

// The first 0x80 bytes of a file of 2004 on: the version, the writing program and the code
// page, no preview, summary or VBA project, and where the coded header starts.
void Writer::fileStart(std::string& out) const {
  out += version_name(v_);
  out.append(5, '\0');
  out += static_cast<char>(maintenance());
  out += '\x03';
  put32(out, 0);  // no preview
  out += static_cast<char>(v_ >= R2018 ? 0x21 : 0x1F);  // the writing program's version
  out += static_cast<char>(v_ >= R2010 ? maintenance() : 0);
  put16(out, 30);  // code page ANSI 1252
  out.append(3, '\0');
  put32(out, 0);  // not secured
  put32(out, 0);
  put32(out, 0);  // no summary
  put32(out, 0);  // no VBA project
  put32(out, 0x80);
  out.resize(0x80, '\0');
}

Status Writer::container2004(std::string& out, const std::string& header, const std::string& classes,
                             const std::string& map) {
  constexpr std::uint32_t kPage = 0x7400;
  Small k = smallSections();
  std::string &summary = k.summary, &preview = k.preview, &revisions = k.revisions, &templ = k.templ,
              &freeSpace = k.freeSpace, &deps = k.deps, &aux = k.aux;
  // The small descriptive sections have small pages (readers refuse a summary in pages of more
  // than 0x100 bytes); the others pages of 0x7400.
  std::vector<Section> sections = {{"AcDb:Header", &header, 1, kPage, {}},
                                   {"AcDb:Classes", &classes, 2, kPage, {}},
                                   {"AcDb:Handles", &map, 3, kPage, {}},
                                   {"AcDb:AcDbObjects", &objects_, 4, kPage, {}},
                                   {"AcDb:SummaryInfo", &summary, 5, 0x100, {}},
                                   {"AcDb:Preview", &preview, 6, 0x400, {}},
                                   {"AcDb:AppInfo", &k.appInfo, 12, 0x300, {}},
                                   {"AcDb:RevHistory", &revisions, 7, kPage, {}},
                                   {"AcDb:Template", &templ, 8, kPage, {}},
                                   {"AcDb:ObjFreeSpace", &freeSpace, 9, kPage, {}},
                                   {"AcDb:FileDepList", &deps, 10, 0x80, {}},
                                   {"AcDb:AuxHeader", &aux, 11, kPage, {}}};
  struct PageAt { std::uint32_t number, size; };
  std::vector<PageAt> pageMap;
  std::string body;  // the pages from 0x100 on, each compressed into it behind the room for its head
  std::size_t total = 0;
  for (const Section& sec : sections) total += sec.data->size();
  body.reserve(total / 2 + 0x1000);
  auto pad = [&] { body.resize((body.size() + 0x1F) & ~std::size_t(0x1F), '\0'); };
  auto bodyBytes = [&](std::size_t at) { return reinterpret_cast<std::uint8_t*>(body.data()) + at; };
  std::uint32_t number = 0;
  for (Section& sec : sections) {
    const std::string& d = *sec.data;
    // Page bounds: every page (the last too) holds at least four bytes.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < d.size(); at += sec.pageSize) starts.push_back(at);
    if (starts.size() > 1 && d.size() - starts.back() < 4) starts.back() = d.size() - 4;
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::size_t from = starts[k], to = k + 1 < starts.size() ? starts[k + 1] : d.size();
      const std::size_t at = body.size();
      body.resize(at + 32);
      compress_r2004(reinterpret_cast<const std::uint8_t*>(d.data()) + from, to - from, body);
      const std::size_t compSize = body.size() - at - 32;
      std::uint8_t head[32] = {};
      auto set32 = [&](int i, std::uint32_t v) { for (int b = 0; b < 4; ++b) head[i + b] = static_cast<std::uint8_t>(v >> (8 * b)); };
      set32(0, 0x4163043B);
      set32(4, sec.id);
      set32(8, static_cast<std::uint32_t>(compSize));
      set32(12, static_cast<std::uint32_t>(to - from));
      set32(16, static_cast<std::uint32_t>(from));
      const std::uint32_t dataSum = page_checksum(0, bodyBytes(at + 32), compSize);
      set32(24, page_checksum(dataSum, head, 32));
      set32(20, dataSum);
      // The head masked with its place in the file.
      const std::uint32_t mask = 0x4164536B ^ static_cast<std::uint32_t>(0x100 + at);
      for (int i = 0; i < 32; i += 4) {
        const std::uint32_t v = (head[i] | head[i + 1] << 8 | head[i + 2] << 16 | std::uint32_t(head[i + 3]) << 24) ^ mask;
        for (int b = 0; b < 4; ++b) bodyBytes(at)[i + b] = static_cast<std::uint8_t>(v >> (8 * b));
      }
      pad();
      ++number;
      sec.pages.push_back({number, static_cast<std::uint32_t>(compSize), from});
      pageMap.push_back({number, static_cast<std::uint32_t>(body.size() - at)});
    }
  }
  // A system page at the end of the body; its size as the page map counts it (padded) is returned.
  auto systemPage = [&](std::uint32_t type, const std::string& data, bool padded) {
    const std::size_t at = body.size();
    body.resize(at + 20);
    compress_r2004(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), body);
    const std::size_t compSize = body.size() - at - 20;
    std::string head;
    put32(head, type);
    put32(head, static_cast<std::uint32_t>(data.size()));
    put32(head, static_cast<std::uint32_t>(compSize));
    put32(head, 2);
    put32(head, 0);
    std::uint32_t sum = page_checksum(page_checksum(0, reinterpret_cast<const std::uint8_t*>(head.data()), 20), bodyBytes(at + 20),
                                      compSize);
    head.resize(16);
    put32(head, sum);
    std::memcpy(bodyBytes(at), head.data(), 20);
    const std::size_t size = ((body.size() - at) + 0x1F) & ~std::size_t(0x1F);
    if (padded) pad();
    return static_cast<std::uint32_t>(size);
  };
  // The section map.
  std::string smap;
  put32(smap, static_cast<std::uint32_t>(sections.size()));
  put32(smap, 2);
  put32(smap, static_cast<std::uint32_t>(kPage));
  put32(smap, 0);
  put32(smap, static_cast<std::uint32_t>(sections.size()));
  for (const Section& sec : sections) {
    put64(smap, sec.data->size());
    put32(smap, static_cast<std::uint32_t>(sec.pages.size()));
    put32(smap, sec.pageSize);
    put32(smap, 1);
    put32(smap, 2);  // compressed
    put32(smap, sec.id);
    put32(smap, 0);  // not encrypted
    char name[64] = {};
    std::strncpy(name, sec.name, 63);
    smap.append(name, 64);
    for (const auto& pg : sec.pages) {
      put32(smap, pg.number);
      put32(smap, pg.size);
      put64(smap, pg.start);
    }
  }
  const std::uint32_t sectionMapId = ++number;
  pageMap.push_back({sectionMapId, systemPage(0x4163003B, smap, true)});
  // The page map, itself its last entry: written again until the size it names holds it (the
  // size only grows, so this ends). It is the last page, left unpadded: the copy of the file
  // header follows it.
  const std::uint32_t pageMapId = ++number;
  const std::size_t mapAt = body.size();
  const std::uint64_t pageMapAt = 0x100 + mapAt;
  std::string pmap;
  for (const PageAt& p : pageMap) put32(pmap, p.number), put32(pmap, p.size);
  put32(pmap, pageMapId);
  put32(pmap, 0);
  std::uint32_t mapSize = 0;
  for (;;) {
    body.resize(mapAt);
    pmap.resize(pmap.size() - 4);
    put32(pmap, mapSize);
    const std::uint32_t size = systemPage(0x41630E3B, pmap, false);
    if (size <= mapSize) break;
    mapSize = size;
  }
  // Behind it an empty head of a page map, then the copy of the file header's encrypted part.
  put32(body, 0x41630E3B);
  put32(body, 0);
  put32(body, 0);
  put32(body, 2);
  put32(body, 0);
  const std::uint64_t secondAt = 0x100 + body.size();

  // The file header: plain, then the encrypted part at 0x80.
  out.clear();
  out.reserve(0x100 + body.size() + 0x6C);
  fileStart(out);
  std::string h;
  h += "AcFssFcAJMB";
  h += '\0';
  put32(h, 0);
  put32(h, 0x6C);
  put32(h, 0x04);
  put32(h, 0);   // gaps of the page tree
  put32(h, 0);
  put32(h, 0);
  put32(h, 1);
  put32(h, pageMapId);                 // last page
  put64(h, pageMapAt + mapSize - 0x100);  // end of the last page
  put64(h, secondAt);                  // the copy of this header
  put32(h, 0);                         // gaps
  put32(h, number);                    // pages
  put32(h, 0x20);
  put32(h, 0x80);
  put32(h, 0x40);
  put32(h, pageMapId);
  put64(h, pageMapAt - 0x100);
  put32(h, sectionMapId);
  put32(h, number);                    // page array size
  put32(h, 0);                         // gap array size
  put32(h, 0);
  const std::uint32_t crc = crc32(reinterpret_cast<const std::uint8_t*>(h.data()), h.size());
  h.resize(0x68);
  put32(h, crc);
  std::uint32_t seed = 1;
  for (int i = 0; i < 0x80; ++i) {
    seed = seed * 0x343FD + 0x269EC3;
    const std::uint8_t plain = i < 0x6C ? static_cast<std::uint8_t>(h[static_cast<std::size_t>(i)]) : 0;
    out += static_cast<char>(plain ^ static_cast<std::uint8_t>(seed >> 16));
  }
  out += body;
  const std::string copy = out.substr(0x80, 0x6C);
  out += copy;
  return status_ok();
}

// ---- the container of 2007 -----------------------------------------------------------------

// Blocks of Reed-Solomon code, interleaved: byte j of block b lands at j * blocks + b. The data
// holds blocks times (255 - parity) bytes.
void putCoded(std::string& out, const std::uint8_t* data, std::size_t blocks, std::size_t parity) {
  const std::size_t k = 255 - parity;
  const std::size_t at = out.size();
  out.resize(at + blocks * 255);
  std::uint8_t* q = reinterpret_cast<std::uint8_t*>(out.data()) + at;
  std::uint8_t check[16];
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::uint8_t* d = data + b * k;
    for (std::size_t j = 0; j < k; ++j) q[j * blocks + b] = d[j];
    rs_parity(d, parity, check);
    for (std::size_t j = 0; j < parity; ++j) q[(k + j) * blocks + b] = check[j];
  }
}

// Pages from 0x480 on, every one compressed where that makes it shorter and Reed-Solomon coded:
// the data pages with four parity bytes a block, the section map and the page map with sixteen.
// The file header is coded the same way at 0x80, and again at the end of the file. Each data
// page carries the checksum of its uncompressed bytes and the 64-bit check value of what it
// stores, the maps theirs in the file header, which carries its own; the coded header's head
// carries the check value of the header's bytes, its first two check values are left zero.
Status Writer::container2007(std::string& out, const std::string& header, const std::string& classes,
                             const std::string& map) {
  constexpr std::size_t kPage = 0xF800;
  const Small k = smallSections();
  static const std::string kNone;
  // The sections with the hash of their name that the section map carries, and the most a page of
  // each holds: small pages for the small descriptive sections (as in the container of 2004). The
  // application history goes in empty, without pages: readers of 2007 take a file without it as flawed.
  const struct { const char* name; const std::string* data; std::uint32_t hash; std::size_t pageSize; } sections[] = {
      {"AcDb:Header", &header, 0x32B803D9, kPage},          {"AcDb:Classes", &classes, 0x3F54045F, kPage},
      {"AcDb:Handles", &map, 0x3F6E0450, kPage},            {"AcDb:AcDbObjects", &objects_, 0x674C05A9, kPage},
      {"AcDb:SummaryInfo", &k.summary, 0x717A060F, 0x80},   {"AcDb:Preview", &k.preview, 0x40AA0473, 0x400},
      {"AcDb:AppInfo", &k.appInfo, 0x3FA0043E, 0x300},      {"AcDb:RevHistory", &k.revisions, 0x60A205B3, kPage},
      {"AcDb:Template", &k.templ, 0x4A1404CE, kPage},       {"AcDb:ObjFreeSpace", &k.freeSpace, 0x77E2061F, kPage},
      {"AcDb:FileDepList", &k.deps, 0x6C4205CA, 0x80},      {"AcDb:AuxHeader", &k.aux, 0x54F0050A, kPage},
      {"AcDb:AppInfoHistory", &kNone, 0x96DE0737, 0x80}};
  struct PageAt { std::uint64_t id, size; };
  std::vector<PageAt> pageMap;
  std::string body;  // everything from 0x480 on
  std::size_t total = 0;
  for (const auto& sec : sections) total += sec.data->size();
  body.reserve(total + total / 50 + 0x2000);
  std::vector<std::uint8_t> plain;
  // A page ends on a multiple of 0x20 bytes.
  auto close = [&](std::size_t at) {
    body.resize(at + ((body.size() - at + 0x1F) & ~std::size_t(0x1F)), '\0');
    return static_cast<std::uint64_t>(body.size() - at);
  };
  // Readers count the blocks of a page from its stored size rounded up to eight bytes.
  auto coded = [&](const std::uint8_t* p, std::size_t n, std::size_t parity) {
    const std::size_t per = 255 - parity, blocks = (((n + 7) & ~std::size_t(7)) + per - 1) / per;
    plain.assign(blocks * per, 0);
    if (n) std::memcpy(plain.data(), p, n);
    const std::size_t at = body.size();
    putCoded(body, plain.data(), blocks, parity);
    return close(at);
  };
  std::uint64_t id = 0;
  std::string smap, packed, padded;
  for (const auto& sec : sections) {
    const std::string* data = sec.data;
    // Readers decompress every page whatever its sizes say: a last page that would not come out
    // shorter gets zeros behind the section's end (which readers pass over) until it does.
    if (!data->empty()) {
      const std::size_t page = sec.pageSize, last = (data->size() - 1) / page * page;
      auto shrinks = [&](const std::string& x) {
        packed.clear();
        compress_r2007(reinterpret_cast<const std::uint8_t*>(x.data()) + last, x.size() - last, packed);
        return packed.size() < x.size() - last;
      };
      if (!shrinks(*data)) {
        padded = *data;
        do padded.append(64, '\0');
        while (!shrinks(padded) && padded.size() - last + 64 <= page);
        data = &padded;
      }
    }
    const std::string& d = *data;
    const std::size_t page = sec.pageSize;
    const std::uint64_t pages = (d.size() + page - 1) / page;
    std::vector<std::uint16_t> name;
    for (const char* c = sec.name; *c; ++c) name.push_back(static_cast<std::uint16_t>(*c));
    name.push_back(0);
    put64(smap, d.size());
    put64(smap, page);
    put64(smap, 0);  // not encrypted
    put64(smap, sec.hash);
    put64(smap, name.size() * 2);
    put64(smap, 0);
    put64(smap, 4);  // Reed-Solomon coded pages
    put64(smap, pages);
    for (std::uint16_t c : name) put16(smap, c);
    for (std::uint64_t p = 0; p < pages; ++p) {
      const std::size_t from = static_cast<std::size_t>(p) * page, n = std::min(page, d.size() - from);
      const auto* src = reinterpret_cast<const std::uint8_t*>(d.data()) + from;
      // Compressed where that makes it shorter, else stored as it is.
      packed.clear();
      compress_r2007(src, n, packed);
      const bool shorter = packed.size() < n;
      const std::size_t comp = shorter ? packed.size() : n;
      const std::uint8_t* stored = shorter ? reinterpret_cast<const std::uint8_t*>(packed.data()) : src;
      const std::uint64_t size = coded(stored, comp, 4);
      pageMap.push_back({++id, size});
      put64(smap, from);
      put64(smap, size);
      put64(smap, id);
      put64(smap, n);
      put64(smap, comp);
      put64(smap, page_checksum_2007(src, n));
      put64(smap, crc64_2007(stored, comp));
    }
  }
  // The map closes with an empty entry.
  for (std::uint64_t v : {0ull, static_cast<unsigned long long>(kPage), 0ull, 0ull, 0ull, 0ull, 4ull, 0ull}) put64(smap, v);
  // The maps are compressed too (readers decompress them whatever their sizes say), stored only
  // where that would not be shorter.
  auto pack = [&](const std::string& data, std::string& to) {
    to.clear();
    compress_r2007(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), to);
    if (to.size() >= data.size()) to = data;
  };
  std::string smapPacked;
  pack(smap, smapPacked);
  const std::uint64_t sectionMapId = ++id;
  const std::uint64_t sectionMapSize = coded(reinterpret_cast<const std::uint8_t*>(smapPacked.data()), smapPacked.size(), 16);
  pageMap.push_back({sectionMapId, sectionMapSize});
  // The page map names itself last, with the size it takes: written again until that size holds
  // it (the size only grows, so this ends).
  const std::uint64_t pageMapId = ++id;
  pageMap.push_back({pageMapId, 0});
  const std::uint64_t pageMapAt = body.size();
  std::string pmap, pmapPacked;
  for (std::uint64_t pageMapSize = 0;;) {
    pageMap.back().size = pageMapSize;
    pmap.clear();
    for (const PageAt& p : pageMap) put64(pmap, p.size), put64(pmap, p.id);
    pack(pmap, pmapPacked);
    body.resize(static_cast<std::size_t>(pageMapAt));
    const std::uint64_t need = coded(reinterpret_cast<const std::uint8_t*>(pmapPacked.data()), pmapPacked.size(), 16);
    if (need <= pageMapSize) {
      body.resize(static_cast<std::size_t>(pageMapAt + pageMapSize), '\0');
      break;
    }
    pageMapSize = need;
  }
  const std::uint64_t secondAt = body.size();
  const std::uint64_t fileSize = 0x480 + secondAt + 0x400;

  // The file header's values, then its coded form: a head (the check value of the bytes it carries,
  // the length negative for data stored as it is) and the values, in three blocks.
  std::string h;
  auto crc = [](const std::string& x) { return crc64_2007(reinterpret_cast<const std::uint8_t*>(x.data()), x.size()); };
  for (std::uint64_t v : {std::uint64_t(0x70), fileSize, crc(pmapPacked), std::uint64_t(1), std::uint64_t(0),
                          pageMapAt, pageMapId, pageMapAt, pageMapId, secondAt, std::uint64_t(pmapPacked.size()),
                          std::uint64_t(pmap.size()), std::uint64_t(pageMap.size()), id, std::uint64_t(0x20),
                          std::uint64_t(0x40), crc(pmap), std::uint64_t(kPage), std::uint64_t(4), std::uint64_t(1),
                          std::uint64_t(std::size(sections) + 1), crc(smap), std::uint64_t(smapPacked.size()),
                          sectionMapId, sectionMapId, std::uint64_t(smap.size()), crc(smapPacked), std::uint64_t(1),
                          std::uint64_t(0), std::uint64_t(0x60100), std::uint64_t(0), std::uint64_t(0), std::uint64_t(0),
                          std::uint64_t(0)})
    put64(h, v);
  // The last value checks the others, counted with itself zero.
  const std::uint64_t hcrc = header_crc64_2007(reinterpret_cast<const std::uint8_t*>(h.data()), h.size());
  h.resize(h.size() - 8);
  put64(h, hcrc);
  std::string head(16, '\0');
  put64(head, header_crc64_2007(reinterpret_cast<const std::uint8_t*>(h.data()), h.size()));
  put32(head, static_cast<std::uint32_t>(-static_cast<std::int32_t>(h.size())));
  put32(head, 0);
  head += h;
  head.resize(3 * 239, '\0');
  std::string codedHead;
  putCoded(codedHead, reinterpret_cast<const std::uint8_t*>(head.data()), 3, 16);
  codedHead.resize(0x400, '\0');

  out.clear();
  out.reserve(static_cast<std::size_t>(fileSize));
  fileStart(out);
  out += codedHead;
  out += body;
  out += codedHead;
  return status_ok();
}

// ---- tables -----------------------------------------------------------------------------

void Writer::control(const SymbolTable& t, int type) {
  Obj& o = start(type, t.id().handle, &t);
  std::vector<std::uint64_t> entries;
  std::vector<std::uint64_t> tail;
  for (Id r : t.records()) {
    const SymbolTableRecord* rec = db_.get<SymbolTableRecord>(r);
    if (!rec || rec->isErased()) continue;
    if (type == kBlockControl && (r == db_.modelSpace() || r == db_.paperSpace())) continue;
    if (type == kLtypeControl && (r == db_.byLayerLinetype() || r == db_.byBlockLinetype())) continue;
    entries.push_back(r.handle);
  }
  if (type == kBlockControl) tail = {h(db_.modelSpace()), h(db_.paperSpace())};
  if (type == kLtypeControl) tail = {h(db_.byLayerLinetype()), h(db_.byBlockLinetype())};
  objectCommon(o, 0);
  o.d.bl(static_cast<std::int64_t>(entries.size()));
  if (type == kDimstyleControl) o.d.rc(0);
  for (std::uint64_t e : entries) o.h.h(kSoftOwner, e);
  for (std::uint64_t e : tail) o.h.h(kHardOwner, e);
  finish(o);
}

void Writer::vxControl() {
  Obj& o = start(kVxControl, vxControl_, nullptr);
  objectCommon(o, 0);
  o.d.bl(0);
  finish(o);
}

void Writer::record(const SymbolTableRecord& r, std::uint64_t table) {
  if (const BlockTableRecord* b = cast<BlockTableRecord>(&r)) return blockHeader(*b, table);
  if (const LayerTableRecord* l = cast<LayerTableRecord>(&r)) {
    Obj& o = start(kLayer, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    int flags = (l->frozen ? 1 : 0) | (l->off ? 2 : 0) | (l->frozenInNewViewports ? 4 : 0) | (l->locked ? 8 : 0) |
                (l->plottable ? 16 : 0) | static_cast<int>(lineWeightCode(l->lineWeight) << 5);
    o.d.bs(flags);
    int c = l->color.colorIndex();
    if (c < 1 || c > 255) c = 7;
    if (v_ >= R2004) cmc(o.d, c);
    else o.d.bs(l->off ? -c : c);
    o.h.h(kHardPointer, 0);  // external reference block
    o.h.h(kHardPointer, h(db_.normalPlotStyle()));
    if (v_ >= R2007) o.h.h(kHardPointer, 0);  // material
    o.h.h(kHardPointer, h(l->linetype) ? l->linetype.handle : h(db_.continuousLinetype()));
    finish(o);
  } else if (const LinetypeTableRecord* lt = cast<LinetypeTableRecord>(&r)) {
    Obj& o = start(kLtype, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    tv(o, lt->comments);
    o.d.bd(lt->patternLength);
    o.d.rc('A');
    std::size_t n = std::min<std::size_t>(lt->dashes.size(), 255);
    o.d.rc(static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; ++i) {
      o.d.bd(lt->dashes[i]);
      o.d.bs(0);     // shape number
      o.d.rd(0);     // offsets
      o.d.rd(0);
      o.d.bd(1);     // scale
      o.d.bd(0);     // rotation
      o.d.bs(0);     // no shape, no text
    }
    if (v_ < R2007)
      for (int i = 0; i < 256; ++i) o.d.rc(0);  // the texts of complex line types (from 2007 on only with texts)
    o.h.h(kHardPointer, 0);
    for (std::size_t i = 0; i < n; ++i) o.h.h(kHardPointer, 0);  // shape files
    finish(o);
  } else if (const TextStyleTableRecord* s = cast<TextStyleTableRecord>(&r)) {
    Obj& o = start(kStyle, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    o.d.b((s->styleFlags & 4) != 0);
    o.d.b((s->styleFlags & 1) != 0);
    o.d.bd(s->textSize);
    o.d.bd(s->xScale);
    o.d.bd(s->oblique);
    o.d.rc(static_cast<unsigned>(s->generationFlags));
    o.d.bd(s->lastHeight);
    tv(o, s->fontFile);
    tv(o, s->bigFontFile);
    o.h.h(kHardPointer, 0);
    finish(o);
  } else if (const DimStyleTableRecord* m = cast<DimStyleTableRecord>(&r)) {
    const DimVars& x = m->vars;
    Obj& o = start(kDimstyle, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    BitWriter& d = o.d;
    tv(o, x.dimpost);
    tv(o, x.dimapost);
    dimValues(d, x);
    if (v_ >= R2010) dim2010(o, d);
    d.bs(-2);
    d.bs(-2);
    d.b(false);
    o.h.h(kHardPointer, 0);
    o.h.h(kHardPointer, h(x.dimtxsty) ? x.dimtxsty.handle : h(db_.currentTextStyle()));
    for (int i = 0; i < 4; ++i) o.h.h(kHardPointer, 0);  // arrow blocks
    if (v_ >= R2007)
      for (int i = 0; i < 3; ++i) o.h.h(kHardPointer, 0);  // line types of the dimension and extension lines
    finish(o);
  } else if (const ViewportTableRecord* p = cast<ViewportTableRecord>(&r)) {
    Obj& o = start(kVport, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    BitWriter& d = o.d;
    d.bd(p->height);
    d.bd(p->aspect * p->height);  // the file holds the view's width
    d.rd2(p->center);
    d.bd3(p->viewTarget);
    d.bd3(p->viewDirection);
    d.bd(0);   // twist
    d.bd(50);  // lens length
    d.bd(0);
    d.bd(0);   // clipping
    d.bits(4, 0);  // view mode
    d.rc(0);   // render mode
    if (v_ >= R2007) lighting(d);
    d.rd2(p->lowerLeft);
    d.rd2(p->upperRight);
    d.b(false);   // UCSFOLLOW
    d.bs(1000);   // circle zoom
    d.b(true);    // fast zoom
    d.b(true);
    d.b(true);    // UCS icon
    d.b(false);   // grid
    d.rd2(Point2(10, 10));
    d.b(false);   // snap
    d.b(false);   // snap style
    d.bs(0);      // isometric plane
    d.bd(0);      // snap rotation
    d.rd2(Point2(0, 0));
    d.rd2(Point2(10, 10));
    d.b(false);
    d.b(true);    // UCS per viewport
    d.bd3(Point3());
    d.bd3(Point3(1, 0, 0));
    d.bd3(Point3(0, 1, 0));
    d.bd(0);
    d.bs(0);
    if (v_ >= R2007) {
      d.bs(0);  // grid flags
      d.bs(5);  // a major grid line every fifth
    }
    o.h.h(kHardPointer, 0);
    if (v_ >= R2007) backgroundStyleSun(o);
    o.h.h(kHardPointer, 0);  // named UCS
    o.h.h(kHardPointer, 0);  // base UCS
    finish(o);
  } else if (const ViewTableRecord* w = cast<ViewTableRecord>(&r)) {
    Obj& o = start(kView, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    o.d.bd(w->height);
    o.d.bd(w->width);
    o.d.rd2(w->center);
    o.d.bd3(Point3());
    o.d.bd3(w->viewDirection);
    o.d.bd(0);
    o.d.bd(50);
    o.d.bd(0);
    o.d.bd(0);
    o.d.bits(4, 0);
    o.d.rc(0);
    if (v_ >= R2007) {
      lighting(o.d);
      o.d.b(false);  // model space
    }
    o.d.b(false);  // no UCS of its own
    if (v_ >= R2007) o.d.b(false);  // camera not plotted
    o.h.h(kHardPointer, 0);
    if (v_ >= R2007) {
      backgroundStyleSun(o);
      o.h.h(kSoftPointer, 0);  // live section
    }
    finish(o);
  } else if (const UcsTableRecord* u = cast<UcsTableRecord>(&r)) {
    Obj& o = start(kUcs, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    o.d.bd3(u->origin);
    o.d.bd3(u->xAxis);
    o.d.bd3(u->yAxis);
    o.d.bd(0);
    o.d.bs(0);
    o.d.bs(0);
    o.h.h(kHardPointer, 0);
    o.h.h(kHardPointer, 0);
    o.h.h(kHardPointer, 0);
    finish(o);
  } else if (cast<RegAppTableRecord>(&r)) {
    Obj& o = start(kAppid, r.id().handle, &r);
    objectCommon(o, table);
    recordHead(o, r, r.name());
    o.d.rc(0);
    o.h.h(kHardPointer, 0);
    finish(o);
  }
}

std::vector<const Entity*> Writer::members(const BlockTableRecord& b) const {
  std::vector<const Entity*> out;
  out.reserve(b.entities.size());
  for (Id id : b.entities) {
    const Entity* e = db_.get<Entity>(id);
    if (!e || e->isErased() || cast<BlockBegin>(e) || cast<BlockEnd>(e) || cast<Vertex2d>(e) || cast<SequenceEnd>(e) ||
        cast<Attribute>(e))
      continue;
    if (cast<UnknownEntity>(e)) continue;
    if (const Polyline3d* p = cast<Polyline3d>(e); p && !(p->flags & 8)) continue;
    out.push_back(e);
  }
  return out;
}

void Writer::blockHeader(const BlockTableRecord& b, std::uint64_t table) {
  std::vector<const Entity*> list = members(b);
  bool attributes = false;
  for (const Entity* e : list)
    if (cast<AttributeDefinition>(e)) attributes = true;
  Obj& o = start(kBlockHeader, b.id().handle, &b);
  objectCommon(o, table);
  recordHead(o, b, b.name());
  BitWriter& d = o.d;
  d.b(b.isAnonymous() && !b.isLayout());
  d.b(attributes);
  d.b(false);  // no external reference
  d.b(false);
  d.b(false);  // loaded
  if (v_ >= R2004) d.bl(static_cast<std::int64_t>(list.size()));
  d.bd3(b.origin);
  tv(o, "");    // path of an external reference
  // From 2010 on a block lists the references to it, as the files of those releases do.
  static const std::vector<std::uint64_t> none;
  auto refs = inserts_.find(b.id().handle);
  const std::vector<std::uint64_t>& inserted = v_ >= R2010 && refs != inserts_.end() ? refs->second : none;
  for (std::size_t i = 0; i < inserted.size(); ++i) d.rc(1);
  d.rc(0);
  tv(o, b.description);
  d.bl(0);     // no preview
  if (v_ >= R2007) {
    d.bs(0);     // insertion units
    d.b(true);   // explodable
    d.rc(0);     // any scaling
  }
  o.h.h(kHardPointer, 0);
  o.h.h(kHardOwner, made(b.id(), 0, b.blockBegin));
  ownedList(o, list);
  o.h.h(kHardOwner, made(b.id(), 1, b.blockEnd));
  for (std::uint64_t r : inserted) o.h.h(kSoftPointer, r);
  o.h.h(kHardPointer, h(b.layout));
  finish(o);
}

void Writer::blockEntities(const BlockTableRecord& b) {
  const int mode = b.id() == db_.modelSpace() ? 2 : b.id() == db_.paperSpace() ? 1 : 0;
  // BLOCK and ENDBLK take the layer of the block's own BLOCK entity.
  const Entity* begin = db_.get<Entity>(b.blockBegin);
  BlockBegin synthBegin;
  if (!begin) synthBegin.layer = db_.currentLayer(), begin = &synthBegin;
  {
    Obj& o = start(kBlock, made(b.id(), 0, b.blockBegin), begin);
    entityCommon(o, *begin, 0, b.id().handle, 0, 0);
    tv(o, b.name());
    finish(o);
  }
  std::vector<const Entity*> list = members(b);
  for (std::size_t i = 0; i < list.size(); ++i)
    entity(*list[i], mode, b.id().handle, i ? list[i - 1]->id().handle : 0,
           i + 1 < list.size() ? list[i + 1]->id().handle : 0);
  const Entity* end = db_.get<Entity>(b.blockEnd);
  BlockEnd synthEnd;
  if (!end) synthEnd.layer = begin->layer, end = &synthEnd;
  Obj& o = start(kEndblk, made(b.id(), 1, b.blockEnd), end);
  entityCommon(o, *end, 0, b.id().handle, 0, 0);
  finish(o);
}

// ---- entities ---------------------------------------------------------------------------

void Writer::textBody(Obj& o, const Text& t) {
  BitWriter& d = o.d;
  const double elevation = t.position.z;
  const Point2 ins = t.position.xy(), al = t.alignmentPoint.xy();
  const int gen = (t.mirroredX ? 2 : 0) | (t.mirroredY ? 4 : 0);
  unsigned flags = 0;
  if (elevation == 0) flags |= 0x01;
  if (al.x == 0 && al.y == 0) flags |= 0x02;
  if (t.oblique == 0) flags |= 0x04;
  if (t.rotation == 0) flags |= 0x08;
  if (t.widthFactor == 1) flags |= 0x10;
  if (gen == 0) flags |= 0x20;
  if (t.hAlign == 0) flags |= 0x40;
  if (t.vAlign == 0) flags |= 0x80;
  d.rc(flags);
  if (!(flags & 0x01)) d.rd(elevation);
  d.rd2(ins);
  if (!(flags & 0x02)) d.dd2(al, ins);
  d.be(t.normal);
  d.bt(t.thickness);
  if (!(flags & 0x04)) d.rd(t.oblique);
  if (!(flags & 0x08)) d.rd(t.rotation);
  d.rd(t.height);
  if (!(flags & 0x10)) d.rd(t.widthFactor);
  tv(o, t.text);
  if (!(flags & 0x20)) d.bs(gen);
  if (!(flags & 0x40)) d.bs(t.hAlign);
  if (!(flags & 0x80)) d.bs(t.vAlign);
}

void Writer::entity(const Entity& e, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next) {
  const std::uint64_t self = e.id().handle;
  // The kind's object with the common part of every entity written.
  auto begin = [&](int type) -> Obj& {
    Obj& o = start(type, self, &e);
    entityCommon(o, e, mode, owner, prev, next);
    return o;
  };
  // Centre, radius, thickness and normal: a circle, and an arc before its angles.
  auto circle = [](Obj& o, const auto& c) {
    o.d.bd3(c.center);
    o.d.bd(c.radius);
    o.d.bt(c.thickness);
    o.d.be(c.normal);
  };
  if (const Line* l = cast<Line>(&e)) {
    Obj& o = begin(kLine);
    bool zZero = l->start.z == 0 && l->end.z == 0;
    o.d.b(zZero);
    o.d.rd(l->start.x);
    o.d.dd(l->end.x, l->start.x);
    o.d.rd(l->start.y);
    o.d.dd(l->end.y, l->start.y);
    if (!zZero) {
      o.d.rd(l->start.z);
      o.d.dd(l->end.z, l->start.z);
    }
    o.d.bt(l->thickness);
    o.d.be(l->normal);
    finish(o);
  } else if (const Point* p = cast<Point>(&e)) {
    Obj& o = begin(kPoint);
    o.d.bd3(p->position);
    o.d.bt(p->thickness);
    o.d.be(p->normal);
    o.d.bd(0);
    finish(o);
  } else if (const Circle* c = cast<Circle>(&e)) {
    Obj& o = begin(kCircle);
    circle(o, *c);
    finish(o);
  } else if (const Arc* a = cast<Arc>(&e)) {
    Obj& o = begin(kArc);
    circle(o, *a);
    o.d.bd(a->startAngle);
    o.d.bd(a->endAngle);
    finish(o);
  } else if (const Ellipse* el = cast<Ellipse>(&e)) {
    Obj& o = begin(kEllipse);
    o.d.bd3(el->center);
    o.d.bd3(el->majorAxis);
    o.d.bd3(el->normal);
    o.d.bd(el->ratio);
    o.d.bd(el->startParam);
    o.d.bd(el->endParam);
    finish(o);
  } else if (const Spline* s = cast<Spline>(&e)) {
    Obj& o = begin(kSpline);
    BitWriter& d = o.d;
    const bool fit = s->hasFitData() && s->controlPoints.empty();
    d.bl(fit ? 2 : 1);
    if (v_ >= R2013) {
      d.bl(fit ? 1 : (s->closed ? 4 : 0));  // by fit points; closed
      d.bl(fit ? 0 : 15);                  // knots by chord length, or as given
    }
    d.bl(s->degree);
    if (fit) {
      d.bd(s->fitTolerance);
      d.bd3(s->hasStartTangent ? s->startTangent : Vector3());
      d.bd3(s->hasEndTangent ? s->endTangent : Vector3());
      d.bl(static_cast<std::int64_t>(s->fitPoints.size()));
      for (const Point3& p : s->fitPoints) d.bd3(p);
    } else {
      const bool weighted = s->rational && s->weights.size() == s->controlPoints.size();
      d.b(s->rational);
      d.b(s->closed);
      d.b(s->periodic);
      d.bd(s->knotTolerance);
      d.bd(s->controlTolerance);
      d.bl(static_cast<std::int64_t>(s->knots.size()));
      d.bl(static_cast<std::int64_t>(s->controlPoints.size()));
      d.b(weighted);
      for (double k : s->knots) d.bd(k);
      for (std::size_t i = 0; i < s->controlPoints.size(); ++i) {
        d.bd3(s->controlPoints[i]);
        if (weighted) d.bd(s->weights[i]);
      }
    }
    finish(o);
  } else if (const AttributeDefinition* ad = cast<AttributeDefinition>(&e)) {
    Obj& o = begin(kAttdef);
    attributeFields(o, *ad);
    if (v_ >= R2010) o.d.rc(0);      // version of the definition
    tv(o, ad->prompt);
    o.h.h(kHardPointer, h(ad->style) ? ad->style.handle : h(db_.currentTextStyle()));
    finish(o);
  } else if (const Attribute* at = cast<Attribute>(&e)) {
    Obj& o = begin(kAttrib);
    attributeFields(o, *at);
    o.h.h(kHardPointer, h(at->style) ? at->style.handle : h(db_.currentTextStyle()));
    finish(o);
  } else if (const Text* t = cast<Text>(&e)) {
    Obj& o = begin(kText);
    textBody(o, *t);
    o.h.h(kHardPointer, h(t->style) ? t->style.handle : h(db_.currentTextStyle()));
    finish(o);
  } else if (const MText* m = cast<MText>(&e)) {
    Obj& o = begin(kMtext);
    BitWriter& d = o.d;
    d.bd3(m->location);
    d.bd3(m->normal);
    d.bd3(m->direction);
    d.bd(m->width);
    if (v_ >= R2007) d.bd(0);  // height of the frame
    d.bd(m->height);
    d.bs(m->attachment);
    d.bs(m->drawingDirection);
    d.bd(0);
    d.bd(0);
    tv(o, m->contents);
    d.bs(1);
    d.bd(m->lineSpacingFactor);
    d.b(false);
    if (v_ >= R2010) d.bl(0);    // no background
    if (v_ >= R2018) d.b(true);  // not annotative
    o.h.h(kHardPointer, h(m->style) ? m->style.handle : h(db_.currentTextStyle()));
    finish(o);
  } else if (const Polyline2d* pl = cast<Polyline2d>(&e)) {
    std::vector<const Vertex2d*> vs;
    for (Id v : pl->vertices)
      if (const Vertex2d* x = db_.get<Vertex2d>(v); x && !x->isErased()) vs.push_back(x);
    const std::uint64_t seqend = made(e.id(), 2, pl->sequenceEnd);
    Obj& o = begin(kPolyline2d);
    int flags = (pl->closed ? 1 : 0) | (pl->type == Polyline2d::FitCurve ? 2 : 0) |
                (pl->type == Polyline2d::QuadSpline || pl->type == Polyline2d::CubicSpline ? 4 : 0);
    o.d.bs(flags);
    o.d.bs(pl->type == Polyline2d::QuadSpline ? 5 : pl->type == Polyline2d::CubicSpline ? 6 : 0);
    o.d.bd(pl->defaultStartWidth);
    o.d.bd(pl->defaultEndWidth);
    o.d.bt(pl->thickness);
    o.d.bd(pl->elevation);
    o.d.be(pl->normal);
    if (v_ >= R2004) o.d.bl(static_cast<std::int64_t>(vs.size()));
    ownedList(o, vs);
    o.h.h(kHardOwner, seqend);
    finish(o);
    vertices(vs, kVertex2d, self, [&](Obj& v, const Vertex2d& x) {
      if (x.startWidth == x.endWidth && x.startWidth > 0) {
        v.d.bd(-x.startWidth);
      } else {
        v.d.bd(x.startWidth);
        v.d.bd(x.endWidth);
      }
      v.d.bd(x.bulge);
      if (v_ >= R2010) v.d.bl(0);  // vertex number
      v.d.bd(0);  // tangent direction
    });
    sequenceEnd(pl->sequenceEnd, seqend, e, self);
  } else if (const Polyline3d* p3 = cast<Polyline3d>(&e)) {
    std::vector<const Vertex2d*> vs;
    for (Id v : p3->vertices)
      if (const Vertex2d* x = db_.get<Vertex2d>(v); x && !x->isErased()) vs.push_back(x);
    const std::uint64_t seqend = made(e.id(), 2, p3->sequenceEnd);
    Obj& o = begin(kPolyline3d);
    o.d.rc((p3->flags & 4) ? 1 : 0);
    o.d.rc((p3->flags & 1) ? 1 : 0);
    if (v_ >= R2004) o.d.bl(static_cast<std::int64_t>(vs.size()));
    ownedList(o, vs);
    o.h.h(kHardOwner, seqend);
    finish(o);
    vertices(vs, kVertex3d, self, [](Obj&, const Vertex2d&) {});
    sequenceEnd(p3->sequenceEnd, seqend, e, self);
  } else if (const LwPolyline* lw = cast<LwPolyline>(&e)) {
    Obj& o = begin(kClassLwpolyline);
    bool bulges = false;
    for (double b : lw->bulges)
      if (b != 0) bulges = true;
    const bool normal = !(lw->normal.x == 0 && lw->normal.y == 0 && lw->normal.z == 1);
    int flags = (lw->closed ? 512 : 0) | (lw->constantWidth != 0 ? 4 : 0) | (lw->elevation != 0 ? 8 : 0) |
                (lw->thickness != 0 ? 2 : 0) | (normal ? 1 : 0) | (bulges ? 16 : 0);
    BitWriter& d = o.d;
    d.bs(flags);
    if (flags & 4) d.bd(lw->constantWidth);
    if (flags & 8) d.bd(lw->elevation);
    if (flags & 2) d.bd(lw->thickness);
    if (flags & 1) d.bd3(lw->normal);
    d.bl(static_cast<std::int64_t>(lw->points.size()));
    if (bulges) d.bl(static_cast<std::int64_t>(lw->points.size()));
    for (std::size_t i = 0; i < lw->points.size(); ++i) {
      if (i == 0) d.rd2(lw->points[i]);
      else d.dd2(lw->points[i], lw->points[i - 1]);
    }
    if (bulges)
      for (std::size_t i = 0; i < lw->points.size(); ++i) d.bd(lw->bulgeAt(i));
    finish(o);
  } else if (const Solid* so = cast<Solid>(&e)) {
    Obj& o = begin(kSolid);
    o.d.bt(so->thickness);
    o.d.bd(so->corners[0].z);
    for (const Point3& c : so->corners) o.d.rd2(c.xy());
    o.d.be(so->normal);
    finish(o);
  } else if (const BlockReference* br = cast<BlockReference>(&e)) {
    std::vector<const Attribute*> as;
    for (Id a : br->attributes)
      if (const Attribute* x = db_.get<Attribute>(a); x && !x->isErased()) as.push_back(x);
    const bool multiple = br->columns > 1 || br->rows > 1;
    const std::uint64_t seqend = as.empty() ? 0 : made(e.id(), 2, br->sequenceEnd);
    Obj& o = begin(multiple ? kMinsert : kInsert);
    BitWriter& d = o.d;
    d.bd3(br->position);
    const Vector3& s = br->scale;
    if (s.x == 1 && s.y == 1 && s.z == 1) {
      d.bb(3);
    } else if (s.x == s.y && s.x == s.z) {
      d.bb(2);
      d.rd(s.x);
    } else if (s.x == 1) {
      d.bb(1);
      d.dd(s.y, 1.0);
      d.dd(s.z, 1.0);
    } else {
      d.bb(0);
      d.rd(s.x);
      d.dd(s.y, s.x);
      d.dd(s.z, s.x);
    }
    d.bd(br->rotation);
    d.bd3(br->normal);
    d.b(!as.empty());
    if (v_ >= R2004 && !as.empty()) d.bl(static_cast<std::int64_t>(as.size()));
    if (multiple) {
      d.bs(br->columns);
      d.bs(br->rows);
      d.bd(br->columnSpacing);
      d.bd(br->rowSpacing);
    }
    o.h.h(kHardPointer, h(br->block));
    if (!as.empty()) {
      ownedList(o, as);
      o.h.h(kHardOwner, seqend);
    }
    finish(o);
    if (!as.empty()) {
      for (std::size_t i = 0; i < as.size(); ++i)
        entity(*as[i], 0, self, i ? as[i - 1]->id().handle : 0, i + 1 < as.size() ? as[i + 1]->id().handle : 0);
      sequenceEnd(br->sequenceEnd, seqend, e, self);
    }
  } else if (const Dimension* dm = cast<Dimension>(&e)) {
    dimension(*dm, mode, owner, prev, next);
  } else if (const Leader* le = cast<Leader>(&e)) {
    Obj& o = begin(kLeader);
    BitWriter& d = o.d;
    d.b(false);
    d.bs(le->annotationType);
    d.bs(le->splined ? 1 : 0);
    d.bl(static_cast<std::int64_t>(le->vertices.size()));
    for (const Point3& p : le->vertices) d.bd3(p);
    d.bd3(le->vertices.empty() ? Point3() : le->vertices.back());  // end point projection
    d.bd3(le->normal);
    d.bd3(Vector3(1, 0, 0));  // horizontal direction
    d.bd3(Vector3());         // offset to the block's insertion point
    d.bd3(Vector3());         // offset of the annotation
    if (v_ < R2010) {
      d.bd(0);                // box height
      d.bd(0);                // box width
    }
    d.b(false);               // hook line on the x direction
    d.b(le->hasArrowHead);
    d.bs(0);
    d.b(false);
    d.b(false);
    o.h.h(kHardPointer, h(le->annotation));
    o.h.h(kHardPointer, h(le->dimStyle) ? le->dimStyle.handle : h(db_.currentDimStyle()));
    finish(o);
  } else if (const Hatch* ha = cast<Hatch>(&e)) {
    hatch(*ha, mode, owner, prev, next);
  } else if (const Viewport* vp = cast<Viewport>(&e)) {
    viewport(*vp, mode, owner, prev, next);
  } else {
    skipped_.insert(e.isA().name);
  }
}

void Writer::dimension(const Dimension& m, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next) {
  int type = kDimDiameter;
  if (cast<OrdinateDimension>(&m)) type = kDimOrdinate;
  else if (cast<RotatedDimension>(&m)) type = kDimLinear;
  else if (cast<AlignedDimension>(&m)) type = kDimAligned;
  else if (cast<ThreePointAngularDimension>(&m)) type = kDimAng3;
  else if (cast<TwoLineAngularDimension>(&m)) type = kDimAng2;
  else if (cast<RadialDimension>(&m)) type = kDimRadius;
  else if (!cast<DiametricDimension>(&m)) {
    skipped_.insert(m.isA().name);
    return;
  }
  Obj& o = start(type, m.id().handle, &m);
  entityCommon(o, m, mode, owner, prev, next);
  BitWriter& d = o.d;
  if (v_ >= R2010) d.rc(0);  // version
  d.bd3(m.normal);
  d.rd2(m.textPosition.xy());
  d.bd(m.textPosition.z);
  d.rc((m.useSetTextPosition ? 0 : 1) | (m.blockOnly ? 2 : 0));
  tv(o, m.userText);
  d.bd(m.textRotation);
  d.bd(0);                  // horizontal direction
  d.bd3(Vector3(1, 1, 1));  // insertion scale
  d.bd(0);                  // insertion rotation
  d.bs(5);                  // attachment: middle centre
  d.bs(1);                  // line spacing style
  d.bd(1);                  // line spacing factor
  d.bd(m.measurement());
  if (v_ >= R2007) {
    d.b(false);
    d.b(false);  // arrows not flipped
    d.b(false);
  }
  d.rd2(Point2(0, 0));      // insertion point of clones
  if (const OrdinateDimension* x = cast<OrdinateDimension>(&m)) {
    d.bd3(x->origin);
    d.bd3(x->definingPoint);
    d.bd3(x->leaderEndPoint);
    d.rc(x->useXAxis ? 1 : 0);
  } else if (const RotatedDimension* x = cast<RotatedDimension>(&m)) {
    d.bd3(x->xLine1Point);
    d.bd3(x->xLine2Point);
    d.bd3(x->dimLinePoint);
    d.bd(x->oblique);
    d.bd(x->rotation);
  } else if (const AlignedDimension* x = cast<AlignedDimension>(&m)) {
    d.bd3(x->xLine1Point);
    d.bd3(x->xLine2Point);
    d.bd3(x->dimLinePoint);
    d.bd(x->oblique);
  } else if (const ThreePointAngularDimension* x = cast<ThreePointAngularDimension>(&m)) {
    d.bd3(x->arcPoint);
    d.bd3(x->xLine1Point);
    d.bd3(x->xLine2Point);
    d.bd3(x->center);
  } else if (const TwoLineAngularDimension* x = cast<TwoLineAngularDimension>(&m)) {
    d.rd2(x->arcPoint.xy());
    d.bd3(x->xLine1Start);
    d.bd3(x->xLine1End);
    d.bd3(x->xLine2Start);
    d.bd3(x->xLine2End);
  } else if (const RadialDimension* x = cast<RadialDimension>(&m)) {
    d.bd3(x->center);
    d.bd3(x->chordPoint);
    d.bd(x->leaderLength);
  } else if (const DiametricDimension* x = cast<DiametricDimension>(&m)) {
    d.bd3(x->chordPoint);
    d.bd3(x->farChordPoint);
    d.bd(x->leaderLength);
  }
  o.h.h(kHardPointer, h(m.dimStyle) ? m.dimStyle.handle : h(db_.currentDimStyle()));
  o.h.h(kHardPointer, h(m.block));
  finish(o);
}

void Writer::hatch(const Hatch& ha, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next) {
  Obj& o = start(kClassHatch, ha.id().handle, &ha);
  entityCommon(o, ha, mode, owner, prev, next);
  BitWriter& d = o.d;
  if (v_ >= R2004) {  // no gradient
    d.bl(0);
    d.bl(0);
    d.bd(0);
    d.bd(0);
    d.bl(0);
    d.bd(0);
    d.bl(0);
    tv(o, "");
  }
  d.bd(ha.elevation);
  d.bd3(ha.normal);
  tv(o, ha.patternName);
  d.b(ha.solidFill);
  d.b(ha.associative);
  d.bl(static_cast<std::int64_t>(ha.loops.size()));
  bool pixel = false;
  for (const HatchLoop& l : ha.loops) {
    d.bl(l.type);
    if (l.type & HatchLoop::Derived) pixel = true;
    if (!l.isPolyline()) {
      d.bl(static_cast<std::int64_t>(l.edges.size()));
      for (const HatchEdge& e : l.edges) {
        d.rc(static_cast<unsigned>(e.kind));
        switch (e.kind) {
          case HatchEdge::ArcEdge:
            d.rd2(e.center); d.bd(e.radius); d.bd(e.startAngle); d.bd(e.endAngle); d.b(e.ccw);
            break;
          case HatchEdge::EllipseEdge:
            d.rd2(e.center); d.rd2(e.majorAxis); d.bd(e.ratio); d.bd(e.startAngle); d.bd(e.endAngle); d.b(e.ccw);
            break;
          case HatchEdge::SplineEdge: {
            const bool rational = e.rational && e.weights.size() == e.controlPoints.size();
            d.bl(e.degree);
            d.b(rational);
            d.b(e.periodic);
            d.bl(static_cast<std::int64_t>(e.knots.size()));
            d.bl(static_cast<std::int64_t>(e.controlPoints.size()));
            for (double k : e.knots) d.bd(k);
            for (std::size_t i = 0; i < e.controlPoints.size(); ++i) {
              d.rd2(e.controlPoints[i]);
              if (rational) d.bd(e.weights[i]);
            }
            if (v_ >= R2010) {
              // From 2010 on the edge carries fit data, and some readers (LibreCAD) build the
              // loop's outline from it alone: points on the curve, the control definition staying
              // what it is, and the directions of the curve at its ends.
              const std::vector<Point2> fit = spline_edge_fit_points(e);
              d.bl(static_cast<std::int64_t>(fit.size()));
              if (!fit.empty()) {
                for (const Point2& p : fit) d.rd2(p);
                Point2 t0, t1;
                spline_edge_end_directions(e, fit, t0, t1);
                d.rd2(t0);
                d.rd2(t1);
              }
            }
            break;
          }
          default:
            d.rd2(e.start); d.rd2(e.end);
            break;
        }
      }
    } else {
      bool bulges = false;
      for (double b : l.bulges)
        if (b != 0) bulges = true;
      d.b(bulges);
      d.b(l.closed);
      d.bl(static_cast<std::int64_t>(l.vertices.size()));
      for (std::size_t i = 0; i < l.vertices.size(); ++i) {
        d.rd2(l.vertices[i]);
        if (bulges) d.bd(i < l.bulges.size() ? l.bulges[i] : 0.0);
      }
    }
    d.bl(0);  // no boundary objects
  }
  d.bs(ha.style);
  d.bs(ha.patternType);
  if (!ha.solidFill) {
    d.bd(ha.patternAngle);
    d.bd(ha.patternType == Hatch::UserDefined ? ha.patternSpace : ha.patternScale);
    d.b(ha.patternDouble);
    d.bs(static_cast<int>(ha.patternLines.size()));
    for (const PatternLine& p : ha.patternLines) {
      d.bd(p.angle);
      d.bd2(p.base);
      d.bd2(p.offset);
      d.bs(static_cast<int>(p.dashes.size()));
      for (double x : p.dashes) d.bd(x);
    }
  }
  if (pixel) d.bd(ha.pixelSize);
  d.bl(static_cast<std::int64_t>(ha.seeds.size()));
  for (const Point2& s : ha.seeds) d.rd2(s);
  finish(o);
}

void Writer::viewport(const Viewport& p, int mode, std::uint64_t owner, std::uint64_t prev, std::uint64_t next) {
  Obj& o = start(kViewport, p.id().handle, &p);
  entityCommon(o, p, mode, owner, prev, next);
  BitWriter& d = o.d;
  std::vector<std::uint64_t> frozen;
  for (Id l : p.frozenLayers)
    if (h(l)) frozen.push_back(l.handle);
  d.bd3(p.center);
  d.bd(p.width);
  d.bd(p.height);
  d.bd3(p.viewTarget);
  d.bd3(p.viewDirection);
  d.bd(p.twist);
  d.bd(p.viewHeight);
  d.bd(p.lensLength);
  d.bd(0);
  d.bd(0);  // clipping
  d.bd(0);  // snap angle
  d.rd2(p.viewCenter);
  d.rd2(Point2(0, 0));    // snap base
  d.rd2(Point2(10, 10));  // snap spacing
  d.rd2(Point2(10, 10));  // grid spacing
  d.bs(1000);             // circle zoom
  if (v_ >= R2007) d.bs(5);  // a major grid line every fifth
  d.bl(static_cast<std::int64_t>(frozen.size()));
  d.bl(p.status == 0 ? 0x20000 : 0);
  tv(o, "");  // plot style sheet
  d.rc(0);   // render mode
  d.b(false);
  d.b(false);
  d.bd3(Point3());
  d.bd3(Point3(1, 0, 0));
  d.bd3(Point3(0, 1, 0));
  d.bd(0);
  d.bs(0);
  if (v_ >= R2004) d.bs(0);  // shade plot mode
  if (v_ >= R2007) lighting(d);
  for (std::uint64_t f : frozen) o.h.h(kHardPointer, f);
  o.h.h(kHardPointer, 0);  // clip boundary
  o.h.h(kHardPointer, 0);  // named UCS
  o.h.h(kHardPointer, 0);  // base UCS
  if (v_ >= R2007) {
    o.h.h(kSoftPointer, 0);  // background
    o.h.h(kHardPointer, 0);  // visual style
    o.h.h(kHardPointer, 0);  // shade plot
    o.h.h(kHardOwner, 0);    // sun
  }
  finish(o);
}

// ---- objects ----------------------------------------------------------------------------

void Writer::nonGraphical(const Object& ob) {
  const std::uint64_t owner = h(ob.owner());
  if (const Dictionary* dct = cast<Dictionary>(&ob)) {
    const DictionaryWithDefault* wd = cast<DictionaryWithDefault>(&ob);
    std::vector<std::pair<std::string, std::uint64_t>> items;
    for (const auto& [k, v] : dct->entries)
      if (written(v)) items.emplace_back(k, v.handle);
    Obj& o = start(wd ? kClassDictionaryWdflt : kDictionary, ob.id().handle, &ob);
    objectCommon(o, owner);
    o.d.bl(static_cast<std::int64_t>(items.size()));
    o.d.bs(1);  // cloning: keep existing
    o.d.rc(dct->hardOwner ? 1 : 0);
    for (const auto& it : items) tv(o, it.first);
    for (const auto& it : items) o.h.h(dct->hardOwner ? kHardOwner : kSoftOwner, it.second);
    if (wd) o.h.h(kHardPointer, h(wd->defaultEntry));
    finish(o);
  } else if (cast<Placeholder>(&ob)) {
    Obj& o = start(kClassPlaceholder, ob.id().handle, &ob);
    objectCommon(o, owner);
    finish(o);
  } else if (const Layout* l = cast<Layout>(&ob)) {
    Obj& o = start(kClassLayout, ob.id().handle, &ob);
    objectCommon(o, owner);
    BitWriter& d = o.d;
    // Plot settings.
    tv(o, "");
    tv(o, "none_device");
    d.bs(688);
    for (int i = 0; i < 6; ++i) d.bd(0);  // margins, paper size
    tv(o, "");
    d.bd2(Point2(0, 0));
    d.bs(1);  // millimetres
    d.bs(0);
    d.bs(5);  // plot the layout
    d.bd2(Point2(0, 0));
    d.bd2(Point2(0, 0));
    // The plot view: by its name before 2004, by a handle (none) from 2004 on.
    if (v_ < R2004) tv(o, "");
    d.bd(1);
    d.bd(1);
    tv(o, "");
    d.bs(0);
    d.bd(1);
    d.bd2(Point2(0, 0));
    if (v_ >= R2004) {
      d.bs(0);    // shade plot: as displayed
      d.bs(2);    // at normal resolution
      d.bs(300);  // dots per inch of a custom resolution
    }
    // The layout itself; its limits are raw doubles.
    tv(o, l->name);
    d.bs(l->tabOrder);
    d.bs(1);
    d.bd3(Point3());
    d.rd2(l->limitsMin);
    d.rd2(l->limitsMax);
    d.bd3(Point3());
    d.bd3(Point3(1, 0, 0));
    d.bd3(Point3(0, 1, 0));
    d.bd(0);
    d.bs(0);
    d.bd3(Point3());
    d.bd3(Point3());
    if (v_ >= R2004) d.bl(0);  // no viewport handles follow
    if (v_ >= R2004) o.h.h(kHardPointer, 0);  // plot view
    if (v_ >= R2007) o.h.h(kHardPointer, 0);  // visual style
    o.h.h(kSoftPointer, h(l->block));
    o.h.h(kSoftPointer, 0);  // last active viewport
    o.h.h(kHardPointer, 0);
    o.h.h(kHardPointer, 0);
    finish(o);
  }
}

Status Writer::run(std::string& out) {
  if (!db_.table(db_.blockTable()) || !db_.get<BlockTableRecord>(db_.modelSpace()))
    return status(ErrorCode::InvalidInput, "the drawing has no block table or no model space");
  for (const auto& o : db_.allObjects())
    if (o) next_ = std::max(next_, o->id().handle + 1);
  vxControl_ = next_++;
  // Handles made for missing block bounds and sequence ends are given out before the header
  // names the next free handle.
  for (const auto& ob : db_.allObjects()) {
    if (!ob || ob->isErased()) continue;
    if (const BlockTableRecord* b = cast<BlockTableRecord>(ob.get())) {
      made(b->id(), 0, b->blockBegin);
      made(b->id(), 1, b->blockEnd);
    } else if (const Polyline2d* p = cast<Polyline2d>(ob.get())) {
      made(p->id(), 2, p->sequenceEnd);
    } else if (const Polyline3d* p3 = cast<Polyline3d>(ob.get())) {
      made(p3->id(), 2, p3->sequenceEnd);
    } else if (const BlockReference* r = cast<BlockReference>(ob.get())) {
      if (!r->attributes.empty()) made(r->id(), 2, r->sequenceEnd);
      if (v_ >= R2010 && h(r->block) && written(r->id())) inserts_[r->block.handle].push_back(r->id().handle);
    }
  }

  // File header: version, the image's place, the code page and five section locators.
  const int kLocators = 5;
  const std::size_t headerSize = 0x19 + kLocators * 9 + 2 + 16;
  std::string image;
  putBytes(image, kImageStart, 16);
  put32(image, 1);
  image += '\0';  // no pictures
  putBytes(image, kImageEnd, 16);
  const std::string header = headerSection();
  const std::string classes = classesSection();
  const std::uint64_t imageAt = headerSize;
  const std::uint64_t headerAt = imageAt + image.size();
  const std::uint64_t classesAt = headerAt + header.size();
  objectsAt_ = classesAt + classes.size();
  if (v_ >= R2004) {
    // From 2004 on the objects are a section of their own, its offsets counted from its start.
    objectsAt_ = 0;
    put32(objects_, 0x0DCA);
  }
  objects_.reserve(db_.allObjects().size() * 64);
  map_.reserve(db_.allObjects().size() + synthetic_.size() + 1);

  // Objects: the tables with their records, the blocks' entities, then the dictionaries.
  static const struct { Id (Database::*table)() const; int type; } tables[] = {
      {&Database::blockTable, kBlockControl}, {&Database::layerTable, kLayerControl},
      {&Database::textStyleTable, kStyleControl}, {&Database::linetypeTable, kLtypeControl},
      {&Database::viewTable, kViewControl}, {&Database::ucsTable, kUcsControl},
      {&Database::viewportTable, kVportControl}, {&Database::regAppTable, kAppidControl},
      {&Database::dimStyleTable, kDimstyleControl}};
  for (const auto& t : tables) {
    const SymbolTable* table = db_.table((db_.*t.table)());
    if (!table) continue;
    control(*table, t.type);
    for (Id r : table->records())
      if (const SymbolTableRecord* rec = db_.get<SymbolTableRecord>(r); rec && !rec->isErased())
        record(*rec, table->id().handle);
  }
  if (v_ < R2004) vxControl();
  if (const SymbolTable* blocks = db_.table(db_.blockTable()))
    for (Id r : blocks->records())
      if (const BlockTableRecord* b = db_.get<BlockTableRecord>(r); b && !b->isErased()) blockEntities(*b);
  for (const auto& ob : db_.allObjects())
    if (ob && !ob->isErased()) nonGraphical(*ob);

  const std::uint64_t mapAt = objectsAt_ + objects_.size();
  const std::string map = objectMap(mapAt);
  if (v_ >= R2004) {
    Status s = v_ == R2007 ? container2007(out, header, classes, map) : container2004(out, header, classes, map);
    for (const std::string& w : skipped_) warnings_.push_back("not written to the DWG file: " + w);
    if (cutTexts_) warnings_.push_back(std::to_string(cutTexts_) + " texts were cut to the length the DWG file allows");
    return s;
  }
  const std::uint64_t measurementAt = mapAt + map.size();
  if (measurementAt + 4 > 0xFFFFFFFFull) return status(ErrorCode::NotSupported, "the drawing is too large for a DWG file of release 2000");

  out.clear();
  out.reserve(static_cast<std::size_t>(measurementAt + 4));
  out += "AC1015";
  out.append(5, '\0');
  out += static_cast<char>(0x0F);  // maintenance release
  out += static_cast<char>(0x01);
  put32(out, static_cast<std::uint32_t>(imageAt));
  out += static_cast<char>(0x1F);  // the writing program's version
  out += static_cast<char>(0x08);
  put16(out, 30);  // code page ANSI 1252
  put32(out, kLocators);
  const std::uint64_t locators[kLocators][2] = {{headerAt, header.size()},
                                                {classesAt, classes.size()},
                                                {mapAt, map.size()},
                                                {0, 0},
                                                {measurementAt, 4}};
  for (int i = 0; i < kLocators; ++i) {
    out += static_cast<char>(i);
    put32(out, static_cast<std::uint32_t>(locators[i][0]));
    put32(out, static_cast<std::uint32_t>(locators[i][1]));
  }
  put16(out, crc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
  putBytes(out, kFileHeaderEnd, 16);
  out += image;
  out += header;
  out += classes;
  out += objects_;
  out += map;
  put32(out, static_cast<std::uint32_t>(db_.header.measurement));
  for (const std::string& s : skipped_) warnings_.push_back("not written to the DWG file: " + s);
  if (cutTexts_) warnings_.push_back(std::to_string(cutTexts_) + " texts were cut to the length the DWG file allows");
  return status_ok();
}

}  // namespace

int dwg_written_version(int version) {
  if (!version_name(version)) return -1;
  if (version >= R2018) return R2018;
  if (version >= R2013) return R2013;
  if (version == R2007) return R2007;
  if (version >= R2010) return R2010;
  return version >= R2004 ? R2004 : R2000;
}

Status write(const Database& db, int version, std::string& out, std::vector<std::string>* warnings, int* writtenVersion) {
  std::vector<std::string> local;
  std::vector<std::string>& w = warnings ? *warnings : local;
  int written = dwg_written_version(version);
  if (written < 0) return status(ErrorCode::InvalidInput, "no file version " + std::to_string(version));
  if (written != version)
    w.push_back(std::string("file version ") + version_name(version) + " written as " + version_name(written));
  if (writtenVersion) *writtenVersion = written;
  try {
    Writer writer(db, written, w);
    return writer.run(out);
  } catch (const std::bad_alloc&) {
    return status(ErrorCode::FileWrite, "out of memory while writing the DWG file");
  }
}

}  // namespace kit::dwg
