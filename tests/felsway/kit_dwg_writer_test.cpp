// tests/felsway/kit_dwg_writer_test.cpp - the kit's DWG writer: a drawing of every entity kind written and read
// back by the kit's own reader to the same database; the file's frame and check values; releases; the bit codes;
// a failed write that leaves the previous file whole.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/dwg/dwg_bit_writer.h"
#include "kit/dwg/dwg_bits.h"
#include "kit/dwg/dwg_compress.h"
#include "kit/dwg/dwg_file.h"
#include "kit/dwg/dwg_reader.h"
#include "kit/dwg/dwg_writer.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "felsway_testing.h"

using namespace kit;

namespace kit_dwg_writer_test {

template <class T>
T* add(Database& db, Id block, std::unique_ptr<T> e) {
  T* raw = e.get();
  if (!raw->layer) raw->setDatabaseDefaults(db);
  Result<Id> id = db.appendEntity(block, std::move(e));
  EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message);
  return raw;
}

// n short lines of their own lengths, enough for an object section of several pages.
void addShortLines(Database& db, int n) {
  for (int i = 0; i < n; ++i) {
    auto l = std::make_unique<Line>();
    l->setDatabaseDefaults(db);
    l->start = {double(i), 0, 0};
    l->end = {double(i), 1.0 / (i + 1), 0};
    ASSERT_TRUE(db.appendEntity(db.modelSpace(), std::move(l)).ok());
  }
}

// A drawing with every entity kind the kit exports, on layers and line types of its own, with
// extended data, a block with an attribute definition, an anonymous dimension block and texts
// outside the code page.
std::unique_ptr<Database> everyKind() {
  auto db = Database::create();
  Database& d = *db;
  auto dashed = std::make_unique<LinetypeTableRecord>();
  EXPECT_TRUE(dashed->setName("DASHED").ok());
  dashed->comments = "__ __ __";
  EXPECT_TRUE(dashed->setDashes({5, -2.5}).ok());
  Id dashedId = d.addRecord(d.linetypeTable(), std::move(dashed)).value();
  auto wall = std::make_unique<LayerTableRecord>();
  EXPECT_TRUE(wall->setName("WAND_Außen").ok());
  wall->color = Color::index(3);
  wall->linetype = dashedId;
  wall->lineWeight = 35;
  Id wallId = d.addRecord(d.layerTable(), std::move(wall)).value();
  auto hidden = std::make_unique<LayerTableRecord>();
  EXPECT_TRUE(hidden->setName("HIDDEN").ok());
  hidden->color = Color::index(5);
  hidden->off = true;
  hidden->locked = true;
  hidden->linetype = d.continuousLinetype();
  Id hiddenId = d.addRecord(d.layerTable(), std::move(hidden)).value();
  EXPECT_TRUE(d.registerApplication("WENDRA").ok());
  const Id ms = d.modelSpace();

  auto line = std::make_unique<Line>();
  line->start = {1.5, -2.25, 0};
  line->end = {1e6 + 0.1, 3.0000000001, 0};
  line->layer = wallId;
  line->linetype = d.byLayerLinetype();
  line->color = Color::index(1);
  line->lineWeight = 50;
  line->linetypeScale = 2.5;
  XdataGroup g;
  g.application = "WENDRA";
  g.items.push_back({1000, std::string("Straße ½")});
  g.items.push_back({1002, std::string("{")});
  g.items.push_back({1070, 42LL});
  g.items.push_back({1071, -70000LL});
  g.items.push_back({1040, 0.125});
  g.items.push_back({1010, Point3(1, 2, 3)});
  g.items.push_back({1002, std::string("}")});
  line->xdata().push_back(g);
  add(d, ms, std::move(line));
  auto line3 = std::make_unique<Line>();
  line3->start = {0, 0, 1};
  line3->end = {-4, 5, -6.5};
  line3->thickness = 2;
  line3->visible = false;
  add(d, ms, std::move(line3));
  auto pt = std::make_unique<Point>();
  pt->position = {7, 8, 0};
  pt->layer = hiddenId;
  add(d, ms, std::move(pt));
  auto c = std::make_unique<Circle>();
  c->center = {10, 10, 0};
  EXPECT_TRUE(c->setRadius(4.75).ok());
  c->setDatabaseDefaults(d);
  c->linetype = dashedId;
  add(d, ms, std::move(c));
  auto a = std::make_unique<Arc>();
  a->center = {-3, 2, 0};
  EXPECT_TRUE(a->setRadius(2).ok());
  a->startAngle = 0.25;
  a->endAngle = 5.5;
  a->normal = {0, 0, -1};
  a->color = Color::byBlock();
  add(d, ms, std::move(a));
  auto el = std::make_unique<Ellipse>();
  EXPECT_TRUE(el->set({1, 1, 0}, kZAxis, {3, 4, 0}, 0.4, 0.5, 4).ok());
  add(d, ms, std::move(el));
  auto sp = std::make_unique<Spline>();
  EXPECT_TRUE(sp->setNurbsData(3, true, false, false, {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {5, 0, 0}},
                               {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0.5, 0.75, 1}, 1e-10)
                  .ok());
  add(d, ms, std::move(sp));
  auto fit = std::make_unique<Spline>();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(fit->setFitPointAt(i, {double(i), double(i * i), 0}).ok());
  fit->hasStartTangent = true;
  fit->startTangent = {1, 0, 0};
  add(d, ms, std::move(fit));
  auto t = std::make_unique<Text>();
  t->setDatabaseDefaults(d);
  t->position = {2, 3, 0};
  t->alignmentPoint = {6, 3, 0};
  t->hAlign = Text::Center;
  t->vAlign = Text::VMiddle;
  t->rotation = 0.5;
  t->widthFactor = 0.8;
  t->oblique = 0.1;
  EXPECT_TRUE(t->setHeight(3.5).ok());
  EXPECT_TRUE(t->setTextString("Maß Ω 10°").ok());
  add(d, ms, std::move(t));
  auto mt = std::make_unique<MText>();
  mt->setDatabaseDefaults(d);
  mt->location = {0, 20, 0};
  mt->width = 30;
  mt->attachment = 5;
  mt->contents = "Erste Zeile\\PZweite";
  add(d, ms, std::move(mt));
  auto pl = std::make_unique<Polyline2d>();
  pl->closed = true;
  pl->elevation = 1.5;
  Polyline2d* plRaw = add(d, ms, std::move(pl));
  for (int i = 0; i < 3; ++i) {
    auto v = std::make_unique<Vertex2d>();
    v->position = {double(i), double(i % 2), 0};
    v->bulge = i == 1 ? 0.5 : 0;
    v->startWidth = i == 2 ? 0.25 : 0;
    v->endWidth = i == 2 ? 0.75 : 0;
    add(d, ms, std::move(v));
  }
  add(d, ms, std::make_unique<SequenceEnd>());
  EXPECT_EQ(plRaw->vertices.size(), 3u);
  auto p3 = std::make_unique<Polyline3d>();
  p3->flags = 8 | 1;
  Polyline3d* p3Raw = add(d, ms, std::move(p3));
  for (int i = 0; i < 3; ++i) {
    auto v = std::make_unique<Vertex2d>();
    v->position = {double(i), 1, double(i) * 2};
    v->flags = 32;
    Id id = d.add(std::move(v), p3Raw->id());
    p3Raw->vertices.push_back(id);
  }
  auto lw = std::make_unique<LwPolyline>();
  lw->points = {{0, 0}, {10, 0}, {10, 5}, {0.1, 5.000001}};
  lw->bulges = {0, 1, 0, -0.25};
  lw->closed = true;
  lw->constantWidth = 0.5;
  add(d, ms, std::move(lw));
  auto so = std::make_unique<Solid>();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(so->setPointAt(i, {double(i & 1), double(i >> 1), 0}).ok());
  add(d, ms, std::move(so));

  // A block with an attribute definition and a circle, placed twice with attributes.
  Id part = d.addBlock("PART").value();
  d.get<BlockTableRecord>(part)->origin = {1, 1, 0};
  auto ad = std::make_unique<AttributeDefinition>();
  ad->setDatabaseDefaults(d);
  ad->tag = "NUMMER";
  ad->prompt = "Nummer?";
  ad->text = "0";
  add(d, part, std::move(ad));
  auto pc = std::make_unique<Circle>();
  EXPECT_TRUE(pc->setRadius(1).ok());
  add(d, part, std::move(pc));
  for (int k = 0; k < 2; ++k) {
    auto r = std::make_unique<BlockReference>();
    r->setDatabaseDefaults(d);
    r->block = part;
    r->position = {20.0 + k * 5, 5, 0};
    r->rotation = k ? 2 * kPi - 0.3 : 0;
    EXPECT_TRUE(r->setScaleFactors(k ? Vector3(-1, 2, 1) : Vector3(2, 2, 2)).ok());
    BlockReference* rr = add(d, ms, std::move(r));
    auto at = std::make_unique<Attribute>();
    at->setDatabaseDefaults(d);
    at->tag = "NUMMER";
    at->text = "A-" + std::to_string(k);
    at->position = {20.0 + k * 5, 7, 0};
    EXPECT_TRUE(d.appendAttribute(rr->id(), std::move(at)).ok());
  }
  auto grid = std::make_unique<BlockReference>();
  grid->setDatabaseDefaults(d);
  grid->block = part;
  grid->columns = 3;
  grid->rows = 2;
  grid->columnSpacing = 4;
  grid->rowSpacing = 3;
  add(d, ms, std::move(grid));

  // Dimensions of every kind on one anonymous block.
  Id dimBlock = d.addBlock("*D1").value();
  auto dl = std::make_unique<Line>();
  dl->end = {10, 0, 0};
  add(d, dimBlock, std::move(dl));
  auto rot = std::make_unique<RotatedDimension>();
  rot->setDatabaseDefaults(d);
  rot->xLine1Point = {0, 0, 0};
  rot->xLine2Point = {10, 0, 0};
  rot->dimLinePoint = {10, 5, 0};
  rot->textPosition = {5, 5, 0};
  rot->rotation = 0;
  rot->userText = "<> mm";
  rot->block = dimBlock;
  add(d, ms, std::move(rot));
  auto al = std::make_unique<AlignedDimension>();
  al->setDatabaseDefaults(d);
  al->xLine1Point = {0, 0, 0};
  al->xLine2Point = {3, 4, 0};
  al->dimLinePoint = {-1, 5, 0};
  al->block = dimBlock;
  add(d, ms, std::move(al));
  auto ra = std::make_unique<RadialDimension>();
  ra->setDatabaseDefaults(d);
  ra->center = {10, 10, 0};
  ra->chordPoint = {14.75, 10, 0};
  ra->leaderLength = 2;
  ra->block = dimBlock;
  add(d, ms, std::move(ra));
  auto di = std::make_unique<DiametricDimension>();
  di->setDatabaseDefaults(d);
  di->chordPoint = {5.25, 10, 0};
  di->farChordPoint = {14.75, 10, 0};
  di->block = dimBlock;
  add(d, ms, std::move(di));
  auto a3 = std::make_unique<ThreePointAngularDimension>();
  a3->setDatabaseDefaults(d);
  a3->center = {0, 0, 0};
  a3->xLine1Point = {5, 0, 0};
  a3->xLine2Point = {0, 5, 0};
  a3->arcPoint = {3, 3, 0};
  a3->block = dimBlock;
  add(d, ms, std::move(a3));
  auto a2 = std::make_unique<TwoLineAngularDimension>();
  a2->setDatabaseDefaults(d);
  a2->xLine1Start = {0, 0, 0};
  a2->xLine1End = {5, 0, 0};
  a2->xLine2Start = {0, 1, 0};
  a2->xLine2End = {4, 4, 0};
  a2->arcPoint = {4, 2, 0};
  a2->block = dimBlock;
  add(d, ms, std::move(a2));
  auto od = std::make_unique<OrdinateDimension>();
  od->setDatabaseDefaults(d);
  od->origin = {0, 0, 0};
  od->definingPoint = {7, 3, 0};
  od->leaderEndPoint = {7, 9, 0};
  od->useXAxis = true;
  od->block = dimBlock;
  add(d, ms, std::move(od));

  auto le = std::make_unique<Leader>();
  le->setDatabaseDefaults(d);
  EXPECT_TRUE(le->appendVertex({0, 0, 0}).ok());
  EXPECT_TRUE(le->appendVertex({5, 5, 0}).ok());
  EXPECT_TRUE(le->appendVertex({9, 5, 0}).ok());
  add(d, ms, std::move(le));

  auto ha = std::make_unique<Hatch>();
  ha->setDatabaseDefaults(d);
  EXPECT_TRUE(ha->setPattern(Hatch::UserDefined, "_U").ok());
  EXPECT_TRUE(ha->setPatternSpace(2.5).ok());
  EXPECT_TRUE(ha->setPatternAngle(kPi / 4).ok());
  EXPECT_TRUE(ha->setPatternDouble(true).ok());
  EXPECT_TRUE(ha->appendPolylineLoop(HatchLoop::External | HatchLoop::Polyline, {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                     {0, 0.5, 0, 0}, true)
                  .ok());
  HatchEdge spline;
  spline.kind = HatchEdge::SplineEdge;
  spline.degree = 2;
  spline.knots = {0, 0, 0, 1, 1, 1};
  spline.controlPoints = {{2, 2}, {3, 4}, {4, 2}};
  EXPECT_TRUE(ha->appendLoop(HatchLoop::Default,
                             {HatchEdge::line({4, 2}, {8, 2}), HatchEdge::arc({8, 4}, 2, -kPi / 2, kPi / 2, true),
                              HatchEdge::ellipse({5, 6}, {3, 0}, 0.5, 0, kPi, true), spline})
                  .ok());
  add(d, ms, std::move(ha));
  auto solidFill = std::make_unique<Hatch>();
  solidFill->setDatabaseDefaults(d);
  EXPECT_TRUE(solidFill->appendPolylineLoop(HatchLoop::Polyline, {{20, 0}, {25, 0}, {25, 5}}, {}, true).ok());
  add(d, d.paperSpace(), std::move(solidFill));
  return db;
}

// The tables, blocks and entities of a database as the kit's DXF writer puts them: two
// databases that give the same text hold the same records, entities and geometry bit for bit.
std::string body(const Database& db) {
  std::string text;
  EXPECT_TRUE(write_dxf(db, kVersionAC1015, text).ok());
  std::size_t from = text.find("\nTABLES\n"), to = text.find("\nOBJECTS\n");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  text = text.substr(from, to - from);
  // A block reference's sequence end that the database lacks is made by the writer: its handle
  // is new. A layer's plot style is not read back (the reader keeps none).
  for (const char* key : {"SEQEND\n  5\n", "\n390\n"})
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      std::size_t v = at + std::strlen(key), end = text.find('\n', v);
      text.replace(v, end - v, "*");
    }
  // Records of a table in the order of their handles: the file lists "ByLayer" and "ByBlock" last.
  std::size_t tablesEnd = text.find("\nENDSEC\n");
  std::string tables = text.substr(0, tablesEnd), rest = text.substr(tablesEnd);
  std::string sorted;
  std::size_t at = 0;
  while (at < tables.size()) {
    std::size_t tab = tables.find("\n  0\nTABLE\n", at);
    if (tab == std::string::npos) tab = tables.size();
    std::vector<std::string> records;
    std::size_t r = at;
    while (r < tab) {
      std::size_t next = tables.find("\n  0\n", r + 1);
      if (next == std::string::npos || next > tab) next = tab;
      records.push_back(tables.substr(r, next - r));
      r = next;
    }
    if (records.size() > 2) std::sort(records.begin() + 1, records.end() - 1);
    for (const std::string& x : records) sorted += x;
    if (tab == tables.size()) break;
    sorted += "\n  0\nTABLE\n";
    at = tab + 12;
  }
  return sorted + rest;
}

std::string writeDwg(const Database& db, int version = kVersionAC1015, std::vector<std::string>* warnings = nullptr) {
  std::string out;
  Status s = dwg::write(db, version, out, warnings);
  EXPECT_TRUE(s.ok()) << s.message;
  return out;
}

std::uint32_t le32(const std::string& s, std::size_t at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data() + at);
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// Line by line, the first place where two texts differ (for a readable failure).
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  int n = 0;
  std::vector<std::string> last;
  while (true) {
    bool ga = static_cast<bool>(std::getline(x, l)), gb = static_cast<bool>(std::getline(y, m));
    ++n;
    if (!ga && !gb) return "";
    if (ga != gb || l != m) {
      std::string before;
      for (const std::string& s : last) before += s + "|";
      return "line " + std::to_string(n) + " after [" + before + "]: \"" + (ga ? l : "<end>") + "\" vs \"" +
             (gb ? m : "<end>") + "\"";
    }
    last.push_back(l);
    if (last.size() > 8) last.erase(last.begin());
  }
}

TEST(KitDwgWriter, EveryKindReadsBackToTheSameDatabase) {
  auto db = everyKind();
  const std::string want = body(*db);
  for (int version : {kVersionAC1015, kVersionAC1018, kVersionAC1021, kVersionAC1024, kVersionAC1027, kVersionAC1032}) {
    std::vector<std::string> warnings;
    std::string bytes = writeDwg(*db, version, &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    dwg::ReadReport report;
    auto back = dwg::read(bytes, "every.dwg", ReadOptions(), &report);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(report.version, version);
    EXPECT_EQ(report.damaged, 0u);
    EXPECT_TRUE(report.warnings.empty()) << version << ": " << report.warnings.front();
    EXPECT_EQ(back.value()->header.fileVersion, version_name(version));
    const std::string got = body(*back.value());
    EXPECT_EQ(want, got) << version << ": " << firstDifference(want, got);
  }
}

TEST(KitDwgWriter, FrameSectionsAndCheckValues) {
  auto db = everyKind();
  std::string bytes = writeDwg(*db);
  ASSERT_GT(bytes.size(), 0x100u);
  EXPECT_EQ(bytes.substr(0, 6), "AC1015");
  EXPECT_EQ(dwg::dwg_version_of(bytes), dwg::R2000);
  // The file header's check value covers the locators; every section's covers its size and data.
  const std::uint32_t count = le32(bytes, 0x15);
  ASSERT_EQ(count, 5u);
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::uint16_t stored = p[0x19 + count * 9] | p[0x1A + count * 9] << 8;
  EXPECT_EQ(stored, dwg::crc16(0xC0C1, p, 0x19 + count * 9));
  for (int section : {0, 1}) {
    std::uint32_t at = le32(bytes, 0x19 + section * 9 + 1), size = le32(bytes, 0x19 + section * 9 + 5);
    ASSERT_LE(std::uint64_t(at) + size, bytes.size());
    std::uint32_t data = le32(bytes, at + 16);
    ASSERT_EQ(data + 38u, size) << "section " << section;
    std::uint16_t crc = p[at + 20 + data] | p[at + 21 + data] << 8;
    EXPECT_EQ(crc, dwg::crc16(0xC0C1, p + at + 16, 4 + data)) << "section " << section;
  }
  // The reader finds no checksum to complain about.
  Result<dwg::FileSections> split = dwg::split_file(bytes, "frame.dwg");
  ASSERT_TRUE(split.ok()) << split.error().message;
  EXPECT_TRUE(split.value().warnings.empty()) << split.value().warnings.front();
  // An empty drawing is a file too.
  auto empty = Database::create();
  for (int version : {kVersionAC1015, kVersionAC1018, kVersionAC1021, kVersionAC1024, kVersionAC1027, kVersionAC1032}) {
    auto back = dwg::read(writeDwg(*empty, version), "empty.dwg", ReadOptions());
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(body(*empty), body(*back.value()));
  }
}

// 2004: the encrypted file header, pages behind a page map and a section map, each page's
// checksum; a section larger than a page spans several.
TEST(KitDwgWriter, PagesAndMapsOf2004) {
  auto db = everyKind();
  addShortLines(*db, 3000);
  const std::string bytes = writeDwg(*db, kVersionAC1018);
  EXPECT_EQ(bytes.substr(0, 6), "AC1018");
  Result<dwg::FileSections> split = dwg::split_file(bytes, "pages.dwg");
  ASSERT_TRUE(split.ok()) << split.error().message;
  EXPECT_TRUE(split.value().warnings.empty()) << split.value().warnings.front();
  EXPECT_GT(split.value().objects.size(), 0x7400u * 3);
  // Literal runs and compressed data decompress to what was written: run lengths at the edges
  // of their codes, copies near and far (short and long offsets), runs of one byte, noise.
  std::uint32_t noise = 12345;
  auto next = [&] { return noise = noise * 1103515245u + 12345u, static_cast<std::uint8_t>(noise >> 16); };
  struct Data { const char* what; std::vector<std::uint8_t> bytes; double most; };  // the compressed size at most, of n
  std::vector<Data> cases;
  for (std::size_t n : {4, 18, 19, 273, 274, 529}) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = next();
    cases.push_back({"noise", v, 1.1});
  }
  std::vector<std::uint8_t> text, far, same(5000, 0x2A), mixed;
  for (int i = 0; i < 700; ++i) for (char c : std::string("LINE ") + std::to_string(i % 37) + "\n") text.push_back(static_cast<std::uint8_t>(c));
  for (int i = 0; i < 9000; ++i) far.push_back(next());
  for (int i = 0; i < 9000; ++i) far.push_back(far[static_cast<std::size_t>(i)]);  // a copy 9000 bytes back
  for (int i = 0; i < 4000; ++i) mixed.push_back(i % 7 == 0 ? next() : static_cast<std::uint8_t>(i % 5));
  cases.push_back({"text", text, 0.1});
  cases.push_back({"far copies", far, 0.51});
  cases.push_back({"one byte", same, 0.01});
  cases.push_back({"mixed", mixed, 0.7});
  for (const Data& c : cases) {
    const std::size_t n = c.bytes.size();
    for (int compressed = 0; compressed < 2; ++compressed) {
      std::string stream = compressed ? dwg::compress_r2004(c.bytes.data(), n) : dwg::literal_stream(c.bytes.data(), n);
      std::vector<std::uint8_t> out(n);
      std::size_t got = 0;
      ASSERT_TRUE(dwg::decompress_r2004(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size(), out.data(),
                                        n, &got))
          << c.what << " " << n << " " << compressed;
      EXPECT_EQ(got, n) << c.what;
      EXPECT_TRUE(out == c.bytes) << c.what << " " << n << " " << compressed;
      if (compressed) {
        EXPECT_LE(stream.size(), c.most * double(n) + 8) << c.what;
      }
    }
  }
  auto back = dwg::read(bytes, "pages.dwg", ReadOptions());
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(body(*db), body(*back.value()));
}

// The compressor on data of every kind and many sizes: each stream decompresses byte for byte to
// its input, ends where the reader ends, and never exceeds a literal run by more than a sixteenth.
TEST(KitDwgWriter, CompressionRoundTripsWithinItsBound) {
  std::uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<std::uint8_t>(state >> 24);
  };
  // Copies at a chosen distance and length between literal runs of chosen lengths.
  auto copies = [&](std::size_t n, std::size_t distance, std::size_t copyLen, std::size_t litLen) {
    std::vector<std::uint8_t> v;
    while (v.size() < n) {
      for (std::size_t k = 0; k < litLen && v.size() < n; ++k) v.push_back(next());
      for (std::size_t k = 0; k < copyLen && v.size() < n; ++k)
        v.push_back(v.size() >= distance ? v[v.size() - distance] : next());
    }
    return v;
  };
  struct Kind {
    const char* what;
    std::function<std::vector<std::uint8_t>(std::size_t)> make;
  };
  const std::vector<Kind> kinds = {
      {"noise", [&](std::size_t n) { std::vector<std::uint8_t> v(n); for (auto& b : v) b = next(); return v; }},
      {"zeros", [](std::size_t n) { return std::vector<std::uint8_t>(n, 0); }},
      {"period 3", [](std::size_t n) { std::vector<std::uint8_t> v(n); for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(i % 3); return v; }},
      {"period 7", [](std::size_t n) { std::vector<std::uint8_t> v(n); for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(i % 7 * 40); return v; }},
      {"near copies, single literals", [&](std::size_t n) { return copies(n, 9, 5, 1); }},
      {"near copies, three literals", [&](std::size_t n) { return copies(n, 700, 14, 3); }},
      {"copies of 15 over runs of 4", [&](std::size_t n) { return copies(n, 1000, 15, 4); }},
      {"long copies over runs of 18", [&](std::size_t n) { return copies(n, 40, 0x21, 18); }},
      {"longer copies over runs of 19", [&](std::size_t n) { return copies(n, 3000, 300, 19); }},
      {"copies at the window's edge", [&](std::size_t n) { return copies(n, 0x4000, 40, 273); }},
      {"copies beyond the window", [&](std::size_t n) { return copies(n, 0x4001, 600, 274); }},
      {"runs of 4 and copies of 4", [&](std::size_t n) { return copies(n, 0x3FF, 4, 4); }},
  };
  std::vector<std::size_t> sizes;
  for (std::size_t n = 4; n <= 80; ++n) sizes.push_back(n);
  for (std::size_t n : {127, 255, 256, 273, 274, 529, 1000, 4097, 16385, 0x7400 - 1, 0x7400, 0xFFFF, 0x10000, 70000})
    sizes.push_back(n);
  for (const Kind& k : kinds) {
    for (std::size_t n : sizes) {
      const std::vector<std::uint8_t> data = k.make(n);
      // Appended behind bytes already there, which stay.
      std::string stream = "head";
      dwg::compress_r2004(data.data(), n, stream);
      ASSERT_EQ(stream.substr(0, 4), "head");
      const auto* packed = reinterpret_cast<const std::uint8_t*>(stream.data()) + 4;
      const std::size_t size = stream.size() - 4;
      EXPECT_LE(size, n + n / 16 + 32) << k.what << " " << n;
      ASSERT_GE(size, 3u);
      EXPECT_EQ(stream.substr(stream.size() - 3), std::string("\x11\0\0", 3)) << k.what << " " << n;
      std::vector<std::uint8_t> out(n + 64, 0xEE);
      std::size_t got = 0;
      ASSERT_TRUE(dwg::decompress_r2004(packed, size, out.data(), out.size(), &got)) << k.what << " " << n;
      ASSERT_EQ(got, n) << k.what << " " << n;
      out.resize(n);
      ASSERT_TRUE(out == data) << k.what << " " << n;
      EXPECT_EQ(dwg::compress_r2004(data.data(), n), stream.substr(4)) << k.what << " " << n;
    }
  }
  // What repeats shrinks: a page of the objects' kind of data to a fraction.
  const std::vector<std::uint8_t> near = copies(0x7400, 120, 100, 8);
  EXPECT_LT(dwg::compress_r2004(near.data(), near.size()).size(), near.size() / 4);

  // The compression of 2007, on the same data up to a page of 2007 (0xF800): the kit's reader
  // brings back every byte and ends where the data ends; what repeats comes out shorter.
  for (const Kind& k : kinds) {
    for (std::size_t n : sizes) {
      if (n > 0xF800) continue;
      const std::vector<std::uint8_t> data = k.make(n);
      std::string stream = "head";
      dwg::compress_r2007(data.data(), n, stream);
      ASSERT_EQ(stream.substr(0, 4), "head");
      const auto* packed = reinterpret_cast<const std::uint8_t*>(stream.data()) + 4;
      const std::size_t size = stream.size() - 4;
      std::vector<std::uint8_t> out(n + 64, 0xEE);
      std::size_t got = 0;
      ASSERT_TRUE(dwg::decompress_r2007(packed, size, out.data(), out.size(), &got)) << k.what << " " << n;
      ASSERT_EQ(got, n) << k.what << " " << n;
      out.resize(n);
      ASSERT_TRUE(out == data) << k.what << " " << n;
      const std::string what = k.what;
      if (n >= 64 && (what == "zeros" || what.rfind("period", 0) == 0)) {
        EXPECT_LT(size, n / 4) << k.what << " " << n;
      }
      EXPECT_EQ(dwg::compress_r2007(data.data(), n), stream.substr(4)) << k.what << " " << n;
    }
  }
  EXPECT_LT(dwg::compress_r2007(near.data(), near.size()).size(), near.size() / 4);
}

// 2007 coding, checked on its own terms: every Reed-Solomon block of a file (the file header and
// its copy, the page map, the section map, every coded data page) evaluates to zero at the code's
// roots. The same walk over a file of the authoring program shows the check itself is right.
namespace coded2007 {

// GF(256) of the given polynomial: the file header and the system pages take x^8+x^6+x^5+x^3+1,
// the data pages x^8+x^4+x^3+x^2+1.
struct Field {
  std::uint8_t exp[512], log[256];
  explicit Field(unsigned poly) : exp{}, log{} {
    unsigned x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = static_cast<std::uint8_t>(x);
      log[x] = static_cast<std::uint8_t>(i);
      x <<= 1;
      if (x & 0x100) x ^= poly;
    }
    for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
  }
  std::uint8_t mul(unsigned a, unsigned b) const { return a && b ? exp[log[a] + log[b]] : 0; }
};

// The syndromes of the interleaved blocks at `at` that are not zero.
std::size_t badSyndromes(const std::string& file, std::size_t at, std::size_t blocks, std::size_t parity) {
  static const Field system(0x169), data(0x11D);
  const Field& f = parity == 16 ? system : data;
  std::size_t bad = 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(file.data()) + at;
  for (std::size_t b = 0; b < blocks; ++b)
    for (std::size_t i = 1; i <= parity; ++i) {
      // c(alpha^i) with byte j of the block as the coefficient of x^j, by Horner from the top.
      std::uint8_t s = 0;
      for (std::size_t j = 255; j-- > 0;) s = static_cast<std::uint8_t>(f.mul(s, f.exp[i]) ^ p[j * blocks + b]);
      if (s) ++bad;
    }
  return bad;
}

std::uint64_t le64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

std::vector<std::uint8_t> deinterleave(const std::string& file, std::size_t at, std::size_t blocks, std::size_t k) {
  std::vector<std::uint8_t> d(blocks * k);
  for (std::size_t b = 0; b < blocks; ++b)
    for (std::size_t j = 0; j < k; ++j) d[b * k + j] = static_cast<std::uint8_t>(file[at + j * blocks + b]);
  return d;
}

std::vector<std::uint8_t> plain(const std::uint8_t* p, std::size_t comp, std::size_t size) {
  std::vector<std::uint8_t> out(size);
  if (comp < size) EXPECT_TRUE(dwg::decompress_r2007(p, comp, out.data(), size));
  else std::memcpy(out.data(), p, size);
  return out;
}

// The bytes in the order the 2007 check values take them: each 64-bit word as its 16-bit words
// from the top one down, a shorter tail as 32, 16 and 8 bits.
std::vector<std::uint8_t> wordOrder(const std::uint8_t* d, std::size_t n) {
  std::vector<std::uint8_t> order;
  std::size_t i = 0;
  for (std::size_t group : {8, 4, 2, 1})
    for (; n - i >= group; i += group) {
      if (group == 1) order.push_back(d[i]);
      for (std::size_t w = group; w >= 2; w -= 2) order.insert(order.end(), {d[i + w - 2], d[i + w - 1]});
    }
  return order;
}

std::uint32_t lcgStep(std::uint32_t x) { return x * 0x343FDu + 0x269EC3u; }

// A data page's checksum, worked out on its own: the sums modulo 65521 of the page's bytes in
// that order, seeded from the byte count.
std::uint32_t pageChecksum(const std::vector<std::uint8_t>& d) {
  const std::uint32_t seed = lcgStep(static_cast<std::uint32_t>(d.size()));
  std::uint32_t a = (seed & 0xFFFF) % 65521, b = (seed >> 16) % 65521;
  for (std::uint8_t x : wordOrder(d.data(), d.size())) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// The 64-bit check value of pages and maps, bit by bit: the reflected CRC-64 of 0x95AC9329AC4BC9B5
// over the bytes in word order, the register starting as the complement of two seed steps.
std::uint64_t crc64(const std::uint8_t* d, std::size_t n) {
  const std::uint32_t lo = lcgStep(static_cast<std::uint32_t>(n));
  std::uint64_t crc = ~(std::uint64_t(lcgStep(lo)) << 32 | lo);
  for (std::uint8_t x : wordOrder(d, n)) {
    crc ^= x;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) ? 0x95AC9329AC4BC9B5ull : 0);
  }
  return crc;
}

// The file header's check value, bit by bit: CRC-64 of 0x42F0E1EBA9EA3693 from the top bit over
// the bytes in word order, the register starting from the value the authoring program's files show.
std::uint64_t headerCrc64(const std::uint8_t* d, std::size_t n) {
  std::uint64_t crc = 0x686A5C74BB328BE4ull;
  for (std::uint8_t x : wordOrder(d, n)) {
    crc ^= std::uint64_t(x) << 56;
    for (int k = 0; k < 8; ++k) crc = (crc << 1) ^ ((crc >> 63) ? 0x42F0E1EBA9EA3693ull : 0);
  }
  return crc;
}

// The check value of the coded file header's bytes, bit by bit: the same CRC, its register started
// as the complement of the seed step of the count shifted up plus the next step kept in 64 bits
// plus the count, the result complemented.
std::uint64_t headerDataCrc64(const std::uint8_t* d, std::size_t n) {
  const std::uint64_t lo = lcgStep(static_cast<std::uint32_t>(n));
  std::uint64_t crc = ~((lo << 32) + lo * 0x343FDu + 0x269EC3u + n);
  for (std::uint8_t x : wordOrder(d, n)) {
    crc ^= std::uint64_t(x) << 56;
    for (int k = 0; k < 8; ++k) crc = (crc << 1) ^ ((crc >> 63) ? 0x42F0E1EBA9EA3693ull : 0);
  }
  return ~crc;
}

struct Walk {
  std::size_t blocks = 0, bad = 0, dataPages = 0, systemPages = 0;
  std::size_t wrongCrcs = 0;  // pages and maps whose 64-bit check value is off
  std::size_t stored = 0;  // pages whose data is not shorter than what it holds
  std::size_t checked = 0, wrongChecksums = 0;  // data pages whose checksum was worked out, and those off
  std::size_t shortPages = 0;  // data pages holding fewer blocks than readers count from their stored size
};

Walk walk(const std::string& file) {
  Walk w;
  auto area = [&](std::size_t at, std::size_t blocks, std::size_t parity) {
    EXPECT_LE(at + blocks * 255, file.size());
    if (at + blocks * 255 > file.size()) return;
    w.blocks += blocks;
    w.bad += badSyndromes(file, at, blocks, parity);
  };
  area(0x80, 3, 16);
  std::vector<std::uint8_t> rs = deinterleave(file, 0x80, 3, 239);
  const std::int32_t comp = static_cast<std::int32_t>(le32(std::string(rs.begin(), rs.end()), 24));
  std::vector<std::uint8_t> h = comp < 0 ? std::vector<std::uint8_t>(rs.begin() + 32, rs.begin() + 32 - comp)
                                         : plain(rs.data() + 32, static_cast<std::size_t>(comp), 0x110);
  // The head's third value checks the bytes it carries, stored or compressed.
  const std::size_t carried = static_cast<std::size_t>(comp < 0 ? -std::int64_t(comp) : comp);
  if (carried > rs.size() - 32 || headerDataCrc64(rs.data() + 32, carried) != le64(rs.data() + 16)) ++w.wrongCrcs;
  EXPECT_GE(h.size(), 0x110u);
  if (h.size() < 0x110) return w;
  auto field = [&](int i) { return le64(h.data() + 8 * i); };
  EXPECT_EQ(field(1), file.size());
  std::vector<std::uint8_t> zeroCrc(h.begin(), h.begin() + 0x110);
  std::fill(zeroCrc.begin() + 0x108, zeroCrc.end(), std::uint8_t(0));
  if (headerCrc64(zeroCrc.data(), zeroCrc.size()) != field(33)) ++w.wrongCrcs;
  // The copy of the file header, where the file holds one.
  if (field(9) + 0x480 + 0x400 <= file.size()) area(field(9) + 0x480, 3, 16);
  // A map with the header's check values of what it stores and of its bytes.
  auto systemPage = [&](std::size_t at, std::uint64_t comp, std::uint64_t size, std::uint64_t repeat,
                        std::uint64_t storedCrc, std::uint64_t plainCrc) {
    const std::size_t blocks = static_cast<std::size_t>((((comp + 7) & ~std::uint64_t(7)) * repeat + 238) / 239);
    area(at, blocks, 16);
    ++w.systemPages;
    if (comp >= size) ++w.stored;
    std::vector<std::uint8_t> d = deinterleave(file, at, blocks, 239);
    std::vector<std::uint8_t> bytes = plain(d.data(), comp, size);
    if (comp > d.size() || crc64(d.data(), comp) != storedCrc) ++w.wrongCrcs;
    if (crc64(bytes.data(), bytes.size()) != plainCrc) ++w.wrongCrcs;
    return bytes;
  };
  std::vector<std::uint8_t> pages = systemPage(field(7) + 0x480, field(10), field(11), field(3), field(2), field(16));
  std::map<std::uint64_t, std::pair<std::size_t, std::size_t>> pageAt;
  std::size_t addr = 0x480;
  for (std::size_t i = 0; i + 16 <= pages.size(); i += 16) {
    pageAt[le64(pages.data() + i + 8)] = {addr, le64(pages.data() + i)};
    addr += le64(pages.data() + i);
  }
  EXPECT_EQ(pageAt.count(field(24)), 1u);
  if (!pageAt.count(field(24))) return w;
  std::vector<std::uint8_t> sections = systemPage(pageAt[field(24)].first, field(22), field(25), field(27), field(26), field(21));
  for (std::size_t i = 0; sections.size() - i >= 64;) {
    const std::uint8_t* d = sections.data() + i;
    const std::uint64_t nameLength = le64(d + 32), encoding = le64(d + 48), count = le64(d + 56);
    i += 64 + nameLength;
    for (std::uint64_t k = 0; k < count; ++k, i += 56) {
      const std::uint8_t* e = sections.data() + i;
      const auto& page = pageAt[le64(e + 16)];
      const std::size_t size = static_cast<std::size_t>(le64(e + 24)), comp = static_cast<std::size_t>(le64(e + 32));
      std::vector<std::uint8_t> bytes;
      // What the page stores: its check value covers that (the authoring program's pages of more
      // than a run of 0xF800 bytes are left out, they take it in another way).
      auto storedCrc = [&](const std::uint8_t* p) {
        if (comp <= 0xF800 && crc64(p, comp) != le64(e + 48)) ++w.wrongCrcs;
      };
      if (encoding == 4) {
        // Readers count the blocks from the stored size rounded up to eight bytes.
        if (((((comp + 7) & ~std::size_t(7)) + 250) / 251) * 255 > page.second) ++w.shortPages;
        area(page.first, page.second / 255, 4);
        ++w.dataPages;
        if (comp >= size) ++w.stored;
        const std::vector<std::uint8_t> d = deinterleave(file, page.first, page.second / 255, 251);
        EXPECT_LE(comp, d.size());
        if (comp <= d.size()) storedCrc(d.data());
        // A damaged page may not decompress: its checksum is then counted as off.
        bytes.resize(size);
        if (comp > d.size()) bytes.clear();
        else if (comp >= size) std::memcpy(bytes.data(), d.data(), size);
        else if (!dwg::decompress_r2007(d.data(), comp, bytes.data(), size)) bytes.clear();
      } else {
        EXPECT_LE(page.first + size, file.size());
        if (page.first + size <= file.size()) storedCrc(reinterpret_cast<const std::uint8_t*>(file.data()) + page.first);
        if (page.first + size <= file.size()) bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(page.first),
                                                          file.begin() + static_cast<std::ptrdiff_t>(page.first + size));
      }
      ++w.checked;
      if (bytes.size() != size || pageChecksum(bytes) != le64(e + 40)) ++w.wrongChecksums;
    }
  }
  return w;
}

}  // namespace coded2007

// The writer's page checksum and 64-bit check value against the ones worked out above: every tail of a group of eight,
// the ends of the runs that keep its sums small, bytes of all ones (the largest sums).
TEST(KitDwgWriter, PageChecksumAndCrcOf2007ForEveryTailAndRun) {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 17; ++n) lengths.push_back(n);
  for (std::size_t run : {0x15B0u, 2 * 0x15B0u, 0xF800u})
    for (std::size_t n = run - 3; n <= run + 9; ++n) lengths.push_back(n);
  lengths.push_back(0x110);  // the file header itself, whose check value the fixed start gives too
  std::uint32_t x = 7;
  for (bool ones : {false, true})
    for (std::size_t n : lengths) {
      std::vector<std::uint8_t> d(n);
      for (auto& c : d) c = ones ? 0xFF : static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
      EXPECT_EQ(dwg::page_checksum_2007(d.data(), n), coded2007::pageChecksum(d)) << n << (ones ? " ones" : "");
      EXPECT_EQ(dwg::crc64_2007(d.data(), n), coded2007::crc64(d.data(), n)) << n << (ones ? " ones" : "");
      EXPECT_EQ(dwg::header_crc64_2007(d.data(), n), coded2007::headerDataCrc64(d.data(), n)) << n << (ones ? " ones" : "");
      if (n == 0x110) {
        EXPECT_EQ(dwg::header_crc64_2007(d.data(), n), coded2007::headerCrc64(d.data(), n)) << (ones ? "ones" : "");
      }
    }
}

TEST(KitDwgWriter, CodedBlocksOf2007HaveZeroSyndromes) {
  auto db = everyKind();
  // Enough lines for an object section of several pages, a text for a long string stream.
  addShortLines(*db, 3000);
  const std::string written = writeDwg(*db, kVersionAC1021);
  const std::string empty = writeDwg(*Database::create(), kVersionAC1021);
  struct Row { std::string what; std::string file; std::size_t minDataPages; };
  std::vector<Row> rows = {{"written", written, 12}, {"written empty", empty, 11}};
  for (const char* name : {"2007_Ellipse.dwg", "2007_circle.dwg", "2007_Text.dwg", "2007_Polyline.dwg", "2007_Leader.dwg"}) {
    std::ifstream in(std::string(KIT_DWG_DIR) + "/" + name, std::ios::binary);
    rows.push_back({name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), 1});
    ASSERT_GT(rows.back().file.size(), 0x480u) << name;
  }
  for (const Row& r : rows) {
    coded2007::Walk w = coded2007::walk(r.file);
    EXPECT_EQ(w.bad, 0u) << r.what;
    EXPECT_EQ(w.systemPages, 2u) << r.what;
    EXPECT_GE(w.dataPages, r.minDataPages) << r.what;
    EXPECT_GT(w.blocks, 10u) << r.what;
    // Every page's checksum checks, the authoring program's pages stored as they are too.
    EXPECT_GE(w.checked, std::max<std::size_t>(w.dataPages, 11)) << r.what;
    EXPECT_EQ(w.wrongChecksums, 0u) << r.what;
    EXPECT_EQ(w.wrongCrcs, 0u) << r.what;
    EXPECT_EQ(w.shortPages, 0u) << r.what;
  }
  // Some readers decompress every page whatever its sizes say: each of the written file's pages is
  // compressed, the small sections and the object map too.
  EXPECT_EQ(coded2007::walk(written).stored, 0u);
  EXPECT_EQ(coded2007::walk(empty).stored, 0u);
  // A changed byte anywhere in a coded block shows: in the file header, a system page, a data page.
  for (std::size_t at : {std::size_t(0x80 + 100), written.size() - 0x400 + 7, std::size_t(0x480 + 3), written.size() / 2}) {
    std::string damaged = written;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x21);
    EXPECT_GT(coded2007::walk(damaged).bad, 0u) << at;
  }
  // The sections read back whole, without a note.
  Result<dwg::FileSections> split = dwg::split_file(written, "coded.dwg");
  ASSERT_TRUE(split.ok()) << split.error().message;
  EXPECT_EQ(split.value().version, dwg::R2007);
  EXPECT_TRUE(split.value().warnings.empty()) << split.value().warnings.front();
}

// Drawings of one line more each: their pages' compressed sizes end at every byte of a block, also
// within the last eight bytes, and every page holds the blocks readers count.
TEST(KitDwgWriter, PagesOf2007HoldTheBlocksReadersCount) {
  std::size_t pages = 0;
  for (int n = 0; n <= 120; ++n) {
    auto db = Database::create();
    addShortLines(*db, n);
    coded2007::Walk w = coded2007::walk(writeDwg(*db, kVersionAC1021));
    EXPECT_EQ(w.shortPages, 0u) << n << " lines";
    EXPECT_EQ(w.bad, 0u) << n << " lines";
    pages += w.dataPages;
  }
  EXPECT_GT(pages, 121u * 11);
}

// The drawings of the authoring program's 2007 files, read by the kit and written again as 2007:
// read back, they bring what the same drawings written as 2010 bring, their entities as the
// authoring program's files hold them.
TEST(KitDwgWriter, AuthoredFilesOf2007WrittenAgainReadBackAs2010) {
  auto entities = [](const std::string& text) { return text.substr(text.find("\nENTITIES\n")); };
  for (const char* name : {"2007_circle.dwg", "2007_Ellipse.dwg", "2007_Text.dwg", "2007_Polyline.dwg", "2007_Leader.dwg"}) {
    SCOPED_TRACE(name);
    auto authored = read_file(std::string(KIT_DWG_DIR) + "/" + name);
    ASSERT_TRUE(authored.ok()) << authored.error().message;
    std::string got[2];
    const int versions[] = {kVersionAC1021, kVersionAC1024};
    for (int k = 0; k < 2; ++k) {
      auto back = dwg::read(writeDwg(*authored.value(), versions[k]), name, ReadOptions());
      ASSERT_TRUE(back.ok()) << back.error().message;
      EXPECT_EQ(back.value()->header.fileVersion, version_name(versions[k]));
      got[k] = body(*back.value());
    }
    EXPECT_TRUE(got[0] == got[1]) << firstDifference(got[0], got[1]);
    const std::string want = entities(body(*authored.value())), have = entities(got[0]);
    EXPECT_TRUE(want == have) << firstDifference(want, have);
  }
}

// 2004: the encrypted part of the file header stands a second time at the file's end, where the
// header names it, behind an empty page-map head - as in the authoring program's files.
TEST(KitDwgWriter, HeaderCopyAtTheEndOf2004) {
  auto decrypted = [](const std::string& f) {
    std::string h(0x6C, '\0');
    std::uint32_t seed = 1;
    for (int i = 0; i < 0x6C; ++i) {
      seed = seed * 0x343FD + 0x269EC3;
      h[static_cast<std::size_t>(i)] = static_cast<char>(f[0x80 + static_cast<std::size_t>(i)] ^ static_cast<char>(seed >> 16));
    }
    return h;
  };
  auto le64 = [](const std::string& s, std::size_t at) { return le32(s, at) | std::uint64_t(le32(s, at + 4)) << 32; };
  auto db = everyKind();
  std::vector<std::pair<std::string, std::string>> files = {{"written 2004", writeDwg(*db, kVersionAC1018)},
                                                            {"written empty", writeDwg(*Database::create(), kVersionAC1018)}};
  for (const char* name : {"2004_Arc.dwg", "2010_Spline.dwg", "2018_Arc.dwg"}) {
    std::ifstream in(std::string(KIT_DWG_DIR) + "/" + name, std::ios::binary);
    files.emplace_back(name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  std::string emptyHead;
  for (const auto& [name, f] : files) {
    ASSERT_GT(f.size(), 0x100u) << name;
    const std::string h = decrypted(f);
    ASSERT_EQ(h.substr(0, 11), "AcFssFcAJMB") << name;
    const std::uint64_t second = le64(h, 0x34);
    ASSERT_EQ(second + 0x6C, f.size()) << name;
    EXPECT_EQ(f.substr(second), f.substr(0x80, 0x6C)) << name;
    // The page map ends where the empty head begins.
    const std::uint64_t pageMap = le64(h, 0x54) + 0x100;
    ASSERT_LT(pageMap + 20, second) << name;
    EXPECT_EQ(pageMap + 20 + le32(f, pageMap + 8), second - 20) << name;
    if (emptyHead.empty()) emptyHead = f.substr(second - 20, 20);
    EXPECT_EQ(f.substr(second - 20, 20), emptyHead) << name;
  }
  // The kit's reader still finds every page with its checksum.
  Result<dwg::FileSections> split = dwg::split_file(files.front().second, "copy.dwg");
  ASSERT_TRUE(split.ok()) << split.error().message;
  EXPECT_TRUE(split.value().warnings.empty()) << split.value().warnings.front();
}

TEST(KitDwgWriter, ReleasesWrittenAndSubstitutedWithANote) {
  auto db = everyKind();
  struct Case { int asked, written; };
  for (Case c : {Case{kVersionAC1009, kVersionAC1015}, Case{kVersionAC1012, kVersionAC1015},
                 Case{kVersionAC1014, kVersionAC1015}, Case{kVersionAC1015, kVersionAC1015},
                 Case{kVersionAC1018, kVersionAC1018}, Case{kVersionAC1021, kVersionAC1021},
                 Case{kVersionAC1024, kVersionAC1024}, Case{kVersionAC1027, kVersionAC1027},
                 Case{kVersionAC1032, kVersionAC1032}}) {
    std::vector<std::string> warnings;
    int written = 0;
    std::string out;
    ASSERT_TRUE(dwg::write(*db, c.asked, out, &warnings, &written).ok());
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(out.substr(0, 6), version_name(c.written));
    EXPECT_EQ(!warnings.empty(), c.asked != c.written) << c.asked;
    if (c.asked != c.written) {
      EXPECT_EQ(warnings.front(), std::string("file version ") + version_name(c.asked) + " written as " +
                                      version_name(c.written));
    }
  }
  std::string out;
  EXPECT_FALSE(dwg::write(*db, 5, out).ok());
  EXPECT_EQ(dwg::dwg_written_version(kVersionAC1021), kVersionAC1021);
}

// Texts longer than a file holds are cut with a note (names cannot be: records take at most 255 bytes);
// from 2010 on texts are UTF-16, without escapes, and a cut leaves no half of a surrogate pair.
TEST(KitDwgWriter, LongTextsAreCutWithANote) {
  auto db = Database::create();
  Database& d = *db;
  EXPECT_FALSE(LayerTableRecord().setName(std::string(256, 'L')).ok());
  auto t = std::make_unique<Text>();
  t->setDatabaseDefaults(d);
  ASSERT_TRUE(t->setTextString(std::string(32766, 'x') + "\xF0\x9D\x84\x9E" + "yz").ok());  // U+1D11E at the cut
  add(d, d.modelSpace(), std::move(t));
  auto greek = std::make_unique<Text>();
  greek->setDatabaseDefaults(d);
  ASSERT_TRUE(greek->setTextString("\xCE\xA9 \xE2\x82\xAC").ok());  // Omega, euro sign
  add(d, d.modelSpace(), std::move(greek));
  struct Row { int version; std::size_t textLength; };
  for (Row r : {Row{kVersionAC1015, 32767}, Row{kVersionAC1018, 32767}, Row{kVersionAC1021, 32766},
                Row{kVersionAC1024, 32766}, Row{kVersionAC1032, 32766}}) {
    std::vector<std::string> warnings;
    const std::string bytes = writeDwg(*db, r.version, &warnings);
    const std::string all = [&] { std::string x; for (const std::string& w : warnings) x += w + "|"; return x; }();
    EXPECT_NE(all.find("1 texts were cut to the length the DWG file allows"), std::string::npos) << r.version << all;
    auto back = dwg::read(bytes, "long.dwg", ReadOptions());
    ASSERT_TRUE(back.ok()) << back.error().message;
    std::vector<std::string> texts;
    for (Id id : back.value()->get<BlockTableRecord>(back.value()->modelSpace())->entities)
      if (const Text* x = back.value()->get<Text>(id)) texts.push_back(x->text);
    ASSERT_EQ(texts.size(), 2u);
    // Before 2007 the text is cut to 32767 bytes of its code page (the escape of U+1D11E cut too); from
    // 2007 on to 32767 UTF-16 units, the pair of U+1D11E left out as a whole.
    EXPECT_EQ(texts[0].size(), r.textLength) << r.version;
    EXPECT_EQ(texts[0].find_first_not_of('x'), r.version >= kVersionAC1021 ? std::string::npos : 32766u) << r.version;
    EXPECT_EQ(texts[1], "\xCE\xA9 \xE2\x82\xAC") << r.version;  // an escape before 2007, UTF-16 after
  }
}

// The bit codes written are read back to the same values, in their shortest forms.
TEST(KitDwgWriter, BitCodesRoundTrip) {
  dwg::BitWriter w;
  const double reals[] = {0.0, 1.0, -0.0, 0.1, -1e300, 123456.789, 1e-12};
  const int shorts[] = {0, 1, 255, 256, 257, -1, 32767, -32768};
  const std::int64_t longs[] = {0, 1, 255, 256, -1, 2147483647, -2147483647};
  const std::int64_t modular[] = {0, 1, 63, 64, -64, 127, 128, -1000000, 1ll << 40};
  w.b(true);  // an odd start: every code works at any bit
  for (double v : reals) w.bd(v);
  for (int v : shorts) w.bs(v);
  for (std::int64_t v : longs) w.bl(v);
  for (double v : reals) w.dd(v, 0.1);
  w.dd(0.1 + 1e-17, 0.1);
  w.dd(5.0000001, 5.0);
  for (std::int64_t v : modular) w.mc(v), w.umc(static_cast<std::uint64_t>(v < 0 ? -v : v));
  w.ms(0);
  w.ms(0x7FFF);
  w.ms(0x8000);
  w.ms(1ull << 40);
  w.h(5, 0);
  w.h(3, 0x1234567);
  w.be({0, 0, 1});
  w.be({0, 1, 0});
  w.bt(0);
  w.bt(2.5);
  w.tv("Stra\xDF" "e");
  const std::uint64_t at = w.pos();
  w.rl(0);
  w.patchRl(at, 0xDEADBEEF);
  dwg::BitReader r(w.bytes().data(), w.bytes().size());
  EXPECT_EQ(r.b(), 1u);
  for (double v : reals) {
    double got = r.bd();
    EXPECT_EQ(std::memcmp(&got, &v, 8), 0) << v;
  }
  for (int v : shorts) EXPECT_EQ(static_cast<std::int16_t>(r.bs()), v);
  for (std::int64_t v : longs) EXPECT_EQ(r.bl(), v);
  for (double v : reals) {
    double got = r.dd(0.1);
    EXPECT_EQ(std::memcmp(&got, &v, 8), 0) << v;
  }
  EXPECT_EQ(r.dd(0.1), 0.1 + 1e-17);
  EXPECT_EQ(r.dd(5.0), 5.0000001);
  for (std::int64_t v : modular) {
    EXPECT_EQ(r.mc(), v);
    EXPECT_EQ(r.umc(), static_cast<std::uint64_t>(v < 0 ? -v : v));
  }
  EXPECT_EQ(r.ms(), 0u);
  EXPECT_EQ(r.ms(), 0x7FFFu);
  EXPECT_EQ(r.ms(), 0x8000u);
  EXPECT_EQ(r.ms(), 1ull << 40);
  dwg::Handle h0 = r.h(), h1 = r.h();
  EXPECT_EQ(h0.code, 5u);
  EXPECT_EQ(h0.value, 0u);
  EXPECT_EQ(h1.code, 3u);
  EXPECT_EQ(h1.value, 0x1234567u);
  EXPECT_EQ(r.b(), 1u);
  EXPECT_EQ(r.b(), 0u);
  EXPECT_EQ(r.bd3(), Point3(0, 1, 0));
  EXPECT_EQ(r.b(), 1u);
  EXPECT_EQ(r.b(), 0u);
  EXPECT_EQ(r.bd(), 2.5);
  int n = r.bs();
  std::string t(static_cast<std::size_t>(n), '\0');
  r.bytes(t.data(), t.size());
  EXPECT_EQ(t, "Stra\xDF" "e");
  EXPECT_EQ(r.rl(), 0xDEADBEEFu);
  EXPECT_TRUE(r.ok());
  // The objects' check value, eight bytes a step, is the reader's for every length and seed.
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 127, 300})
    for (std::uint16_t seed : {0x0000, 0xC0C1, 0xFFFF})
      EXPECT_EQ(dwg::crc16_fast(seed, bytes.data(), n), dwg::crc16(seed, bytes.data(), n)) << n << " " << seed;
}

// The stream at every bit a code can start on: the codes written whole, appended from another
// stream, patched and read off halfway (the bytes then written on) equal a bit-by-bit writing.
TEST(KitDwgWriter, BitStreamAtEveryOffset) {
  struct Bits {
    std::vector<bool> v;
    void put(std::uint64_t x, int n) { for (int k = n - 1; k >= 0; --k) v.push_back((x >> k) & 1); }
    void bytes(const std::vector<std::uint8_t>& b) { for (std::uint8_t c : b) put(c, 8); }
    std::vector<std::uint8_t> packed() const {
      std::vector<std::uint8_t> out((v.size() + 7) / 8, 0);
      for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i]) out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | 0x80 >> (i % 8));
      return out;
    }
  };
  for (int offset = 0; offset < 8; ++offset) {
    dwg::BitWriter w, other;
    Bits ref;
    w.bits(offset, 0x55), ref.put(0x55 & ((1u << offset) - 1), offset);
    w.rc(0xA5), ref.put(0xA5, 8);
    w.rs(0x1234), ref.put(0x3412, 16);
    w.rl(0x89ABCDEF), ref.put(0xEFCDAB89, 32);
    w.bs(300), ref.put(0, 2), ref.put(0x2C01, 16);
    w.bl(-2), ref.put(0, 2), ref.put(0xFEFFFFFF, 32);
    w.bl(7), ref.put(1, 2), ref.put(7, 8);
    w.rd(1.5), ref.put(0, 48), ref.put(0xF83F, 16);
    for (std::uint64_t value : {0ull, 0x7Full, 0x1234ull, 0x123456789Aull, 0x0102030405060708ull}) {
      int n = 0;
      for (std::uint64_t x = value; x; x >>= 8) ++n;
      w.h(4, value), ref.put(4, 4), ref.put(static_cast<std::uint64_t>(n), 4);
      for (int k = n - 1; k >= 0; --k) ref.put(value >> (8 * k) & 0xFF, 8);
    }
    // Read off halfway, then written on: the trimmed tail comes back as zero bits.
    EXPECT_EQ(w.bytes(), ref.packed()) << offset;
    w.tv("Zeichen"), ref.put(1, 2), ref.put(7, 8);
    for (char c : std::string("Zeichen")) ref.put(static_cast<unsigned char>(c), 8);
    const std::uint64_t at = w.pos();
    w.rl(0), ref.put(0, 32);
    const std::vector<std::uint8_t> tailBytes = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    for (int k = 0; k < 13; ++k) other.bit(k % 3 == 0);
    other.raw(tailBytes.data(), tailBytes.size());
    w.append(other);
    for (int k = 0; k < 13; ++k) ref.put(k % 3 == 0, 1);
    ref.bytes(tailBytes);
    w.patchRl(at, 0x0A0B0C0D);
    for (int k = 0; k < 32; ++k) ref.v[at + static_cast<std::size_t>(k)] = (0x0D0C0B0Au >> (31 - k)) & 1;
    EXPECT_EQ(w.pos(), ref.v.size()) << offset;
    EXPECT_EQ(w.bytes(), ref.packed()) << offset;
    w.clear();
    w.bit(1);
    EXPECT_EQ(w.bytes(), std::vector<std::uint8_t>{0x80}) << offset;
  }
}

TEST(KitDwgWriter, FileInterfaceWritesWholeFilesOnly) {
  felsway_testing::TempDir tmp;
  auto db = everyKind();
  const std::string target = tmp / "plan.dwg";
  ASSERT_TRUE(can_write(SaveType::Dwg));
  Result<SaveReport> first = write_file(*db, target, SaveType::Dwg, kVersionAC1015);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first.value().writtenVersion, kVersionAC1015);
  auto back = read_file(target);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(body(*db), body(*back.value()));
  // A database the writer refuses leaves the previous file as it was, and no temporary.
  std::ifstream in(target, std::ios::binary);
  std::ostringstream before;
  before << in.rdbuf();
  auto broken = Database::create(false);
  Result<SaveReport> second = write_file(*broken, target, SaveType::Dwg, kVersionAC1015);
  EXPECT_FALSE(second.ok());
  std::ifstream again(target, std::ios::binary);
  std::ostringstream after;
  after << again.rdbuf();
  EXPECT_EQ(before.str(), after.str());
  EXPECT_EQ(felsway_testing::listDir(tmp.path()).size(), 1u);
  // A folder that cannot be written: refused, nothing made.
  const std::string locked = tmp / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
  if (geteuid() != 0) {
    Result<SaveReport> third = write_file(*db, locked + "/plan.dwg", SaveType::Dwg, kVersionAC1015);
    EXPECT_FALSE(third.ok());
    EXPECT_EQ(third.error().code, ErrorCode::FileOpen);
  }
  chmod(locked.c_str(), 0700);
}

}  // namespace kit_dwg_writer_test
