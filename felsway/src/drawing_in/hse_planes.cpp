// felsway/src/drawing_in/hse_planes.cpp - hse400 plane parts, hse700 contours, hse710 hatch lines and polygon primitives.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "driver/config.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

void setEntity(int index, const char* label, int form = -1) {
  if (!entityTable.valid(index)) return;
  IgsEntity& e = entityTable[index];
  if (form >= 0) e.form = form;
  snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", label);
}

// Seeks to the record: its keyword; the id goes to id. The rest of the '@' line is dropped.
std::string openRecord(int drawingPosition, std::string& id) {
  std::string keyword;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  if (keyword.size() > kKeywordWidth) keyword.resize(kKeywordWidth);
  return keyword;
}

// The name line of a versioned file (cut to 127 characters) and the word after it.
bool readName(HseRecord& r, IgsAttributes& a) {
  if (hse_file_version() == 0) return true;
  std::string t, w;
  if (!r.text(t) || !r.text(w)) return false;
  if (t.size() > kIdWidth) {
    hse_report_cut(kIdWidth);
    t.resize(kIdWidth);
  }
  a.layerName.set(t.c_str());
  return true;
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// A point of the record made relative to the reference point.
bool point(HseRecord& r, Vector3d& p, const Vector3d& ref) {
  double x = 0, y = 0;
  if (!r.real(x) || !r.real(y)) return false;
  p = Vector3d(x - ref.x, y - ref.y, 0 - ref.z);
  return true;
}

// N points, stored from the end backwards; the array gets room for extra points more. The
// points are collected as read, so a count the record does not hold allocates nothing.
int countedPoints(HseRecord& r, const Vector3d& ref, IgsCopiousData& d, int extra) {
  int n = 0;
  if (!r.integer(n)) return -1;
  if (n <= 0) return -99;
  std::vector<Vector3d> read;
  for (int i = 0; i < n; ++i) {
    Vector3d p;
    if (!point(r, p, ref)) return -1;
    read.push_back(p);
  }
  d.points.reset(new (std::nothrow) Vector3d[static_cast<size_t>(n + extra)]);
  if (!d.points) {
    mfa100("hse710", 370, 2);
    return -1;
  }
  for (int i = 0; i < n; ++i) d.points[n - 1 - i] = read[static_cast<size_t>(i)];
  d.count = n;
  d.capacity = n + extra;
  return 0;
}

}  // namespace

int hse400(int entityIndex, int drawingPosition, IgsSectionedArea& area) {
  trc_enter("hse400");
  area.boundaryMark = 0;
  area.attributes.lineWeight = zti320(0.0);
  std::string id;
  std::string keyword = openRecord(drawingPosition, id);
  if (keyword != "plane_part") return trc_exit(), -1;
  setEntity(entityIndex, "PLANE");
  HseRecord r("hse400");
  IgsAttributes& a = area.attributes;
  std::string word;
  int colour = 0;
  double plane = 0;
  bool ok = readName(r, a) && r.word(word);
  if (ok) a.status.blank = word == "deleted" ? 1 : 0;
  ok = ok && r.integer(colour);
  if (ok) a.colour = zti520(colour);
  ok = ok && r.real(plane);
  if (ok) a.level = hse_plane_level(plane, "hse400");
  ok = ok && r.word(word);
  if (ok) {
    if (word == "hatch_no") area.patternCode = 0;
    else if (word == "hatch_single") area.patternCode = 1;
    else if (word == "hatch_cross") area.patternCode = 16;
  }
  // The text export numbers a filled plane's part (from 1); a hatch's part has 0 there.
  if (ok) area.filledPlane = plane != 0 && area.patternCode == 0;
  ok = ok && r.real(area.distance) && r.real(area.angle);
  trc_exit();
  return r.finish();
}

int hse700(int entityIndex, int drawingPosition, IgsCompositeCurve& curve) {
  trc_enter("hse700");
  std::string id;
  std::string keyword = openRecord(drawingPosition, id);
  bool part = keyword == "contour_part";
  if (!part && keyword != "contour") return trc_exit(), -99;
  setEntity(entityIndex, "CONTOUR");
  HseRecord r("hse700");
  IgsAttributes& a = curve.attributes;
  bool ok = readName(r, a);
  if (part) {
    std::string word;
    ok = ok && r.word(word);
    if (ok) a.status.blank = startsWith(word, "deleted") ? 1 : 0;
    ok = ok && r.colourAttribute(a) && r.plane(a) && r.word(word);
    if (ok) {
      if (startsWith(word, "outside")) a.lineFont = 1;
      else if (startsWith(word, "inside")) a.lineFont = 2;
      else if (startsWith(word, "neutral")) a.lineFont = 3;
    }
  } else {
    ok = ok && r.plane(a);
  }
  trc_exit();
  return r.finish();
}

int hse710(int entityIndex, int drawingPosition, IgsCopiousData& d) {
  trc_enter("hse710");
  static const struct {
    const char* keyword;
    const char* label;
    int form;
  } kinds[] = {{"hatch", "HATCH", 31},          {"d_triangle", "TRIANGLE", 63}, {"d_nonfill_triangle", "TRIANGLE", 11},
               {"d_rectangle", "BOX", 11},      {"d_fill_rectangle", "BOX", 63}, {"d_polyline", "POLYLINE", 11},
               {"d_fill_polygon", "POLYGON", 63}, {"d_multiline", "MULTILIN", 31}};
  Vector3d ref = hse101();
  std::string id;
  std::string keyword = openRecord(drawingPosition, id);
  int kind = -1;
  for (int k = 0; k < 8; ++k)
    if (keyword == kinds[k].keyword) kind = k;
  if (kind < 0) {
    if (settings.testLevel >= 5) printf("hse710 : Unbekannter CAD-Typ '%s'\n", keyword.c_str());
    return trc_exit(), -99;
  }
  if (entityIndex >= 0) setEntity(entityIndex, kinds[kind].label, kinds[kind].form);
  d.interpretation = 1;
  d.vertexValues.reset();
  IgsAttributes& a = d.attributes;
  a.status.entityUse = 1;
  HseRecord r("hse710");
  std::string word;
  bool ok = readName(r, a) && r.word(word);
  if (ok) a.status.blank = word == "deleted" ? 1 : 0;
  ok = ok && r.colourAttribute(a);
  if (!ok) return trc_exit(), r.finish();
  int result = 0;
  if (keyword == "hatch") {
    bool carried = (modeFlags.has(ModeFlags::G1) && modeFlags.has(ModeFlags::B1)) || settings.kitRoad != 0;
    if (!carried) return trc_exit(), -99;
    if (!r.plane(a) || !r.style(a) || !r.width(a)) return trc_exit(), r.finish();
    result = countedPoints(r, ref, d, 0);
  } else if (keyword == "d_triangle" || keyword == "d_nonfill_triangle") {
    Vector3d p[3];
    if (!point(r, p[0], ref) || !point(r, p[1], ref) || !point(r, p[2], ref) || !r.style(a) || !r.width(a))
      return trc_exit(), r.finish();
    d.points.reset(new (std::nothrow) Vector3d[4]);
    if (!d.points) return mfa100("hse710", 370, 2), trc_exit(), -1;
    for (int i = 0; i < 3; ++i) d.points[i] = p[i];
    d.points[3] = p[0];
    d.count = d.capacity = 4;
  } else if (keyword == "d_rectangle" || keyword == "d_fill_rectangle") {
    Vector3d c;
    double w = 0, h = 0;
    if (!point(r, c, ref) || !r.real(w) || !r.real(h) || !r.style(a) || !r.width(a)) return trc_exit(), r.finish();
    c.z = 0;
    d.points.reset(new (std::nothrow) Vector3d[5]);
    if (!d.points) return mfa100("hse710", 370, 2), trc_exit(), -1;
    const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    for (int i = 0; i < 5; ++i) d.points[i] = Vector3d(c.x + corners[i][0], c.y + corners[i][1], 0);
    d.count = d.capacity = 5;
  } else if (keyword == "d_polyline" || keyword == "d_multiline") {
    if (!r.style(a) || !r.width(a)) return trc_exit(), r.finish();
    result = countedPoints(r, ref, d, 0);
  } else {  // d_fill_polygon
    int unused = 0;
    if (!r.integer(unused)) return trc_exit(), r.finish();
    a.lineFont = zti220(0);
    a.lineWeight = zti320(0.0);
    result = countedPoints(r, ref, d, 1);
    if (result == 0) {
      const Vector3d& first = d.points[0];
      const Vector3d& last = d.points[d.count - 1];
      if (std::hypot(first.x - last.x, first.y - last.y) > 0.0001) d.points[d.count++] = first;
    }
  }
  if (result != 0) {
    d.points.reset();
    d.count = d.capacity = 0;
    r.finish();
    return trc_exit(), result;
  }
  if (r.finish() != 0) return trc_exit(), -1;
  if (settings.testLevel >= 99)
    printf("hse710_hole_copd_datn : ID %s Offset %d Type   %s\n", id.c_str(), drawingPosition, keyword.c_str());
  trc_exit();
  return 0;
}
