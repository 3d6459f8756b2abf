// felsway/src/drawing_in/hse_dim_model.cpp - DimDis, DimDia, DimRam, DimAng: the dimension records with counted parts, their model and frame parts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <memory>

#include "driver/config.h"
#include "driver/stt_sections.h"
#include "driver/zti_tables.h"
#include "drawing_in/edx_reader.h"
#include "drawing_in/hse_dim_impl.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"

namespace {

double distanceXY(const Vector3d& a, const Vector3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct WitnessPart {
  std::vector<IgsLine> lines;
  IgsCopiousData data;
  int read() {
    int n = 0;
    if (hse_value_int(n) != 0) return hse_clear(), 0;
    for (int i = 0; i < n; ++i) {
      int position = 0;
      std::string k;
      if (hse_next_part(k, &position) != 0) break;
      IgsLine l;
      l.attributes.reset();
      if (hse240(0, position, l) != 0) break;
      lines.push_back(std::move(l));
      std::string word;
      hse_value_word(word);
    }
    return 0;
  }
  // Three points per line: the previous end (the first line's start), the start, the end.
  int prepare() {
    int n = static_cast<int>(lines.size());
    data.interpretation = 1;
    data.count = data.capacity = 0;
    if (n == 0) return 0;
    data.points.reset(new (std::nothrow) Vector3d[static_cast<size_t>(3 * n)]);
    if (!data.points) return mfa100("hse523", 370, 2), -1;
    for (int i = 0; i < n; ++i) {
      data.points[3 * i] = i == 0 ? lines[0].line.start : lines[static_cast<size_t>(i) - 1].line.end;
      data.points[3 * i + 1] = lines[static_cast<size_t>(i)].line.start;
      data.points[3 * i + 2] = lines[static_cast<size_t>(i)].line.end;
    }
    data.count = data.capacity = 3 * n;
    return 0;
  }
  // A part without lines writes nothing: its place in the part list stays 0.
  void write(const IgsAttributes& a) {
    if (data.count == 0) {
      hse_part_list().push_back(0);
      return;
    }
    int k = hse_part_entry(106, 40, "MSHL", "hse523");
    if (k < 0) return hse_part_list().push_back(0);
    data.attributes.copyFrom(&a);
    data.attributes.status.subordinate = 1;
    hse_part_list().push_back(static_cast<int>(sectionRecord.d));
    dpe710(k, data);
    dpe_store_level_bits(k);
    ldv701(k, 'd');
  }
};

struct ArrowPart {
  int arrowCount = 0;
  Vector3d reference;
  IgsCopiousData data;
  IgsLeader leader;
  double height = 0, width = 0;
  int form = 4;
  Vector3d leaderPoints[3];
  int leaderPointCount = 0;
  int read() {
    int n = 0;
    if (hse_value_int(n) != 0) return hse_clear(), 0;
    int result = 0;
    for (int i = 0; i < n; ++i) {
      int r = hse515(data, height, width, reference, form);
      if (r != 0) {
        result += r;
        break;
      }
      ++arrowCount;
      result += hse522(height, width, form, data, leader);
      std::string word;
      hse_value_word(word);
    }
    if (arrowCount == 0) form = 4;
    return result;
  }
};

struct LineSet {
  std::vector<IgsLine> lines;
  std::vector<IgsCircularArc> arcs;
  void read() {
    int n = 0;
    if (hse_value_int(n) != 0) return hse_clear(), void();
    for (int i = 0; i < n; ++i) {
      std::string k;
      int position = 0;
      if (hse_next_part(k, &position) != 0) return;
      int r = 0;
      if (k == "d_line") {
        IgsLine l;
        l.attributes.reset();
        r = hse240(0, position, l);
        if (r == 0) lines.push_back(std::move(l));
      } else if (k == "d_arc_3p") {
        IgsCircularArc a;
        a.attributes.reset();
        r = hse280(0, position, a);
        if (r == 0) arcs.push_back(std::move(a));
      } else {
        r = hse_skip_part();
      }
      if (r != 0) return;
      std::string word;
      hse_value_word(word);
    }
  }
  // The end points of the lines from the second on, else of the arcs from the second on.
  std::vector<Vector3d> candidates() const {
    std::vector<Vector3d> c;
    if (lines.size() >= 2) {
      for (size_t i = 1; i < lines.size(); ++i) c.push_back(lines[i].line.start), c.push_back(lines[i].line.end);
    } else {
      for (size_t i = 1; i < arcs.size(); ++i) c.push_back(arcs[i].arc.start), c.push_back(arcs[i].arc.end);
    }
    return c;
  }
};

struct ExtraElement {
  IgsLine line;
  IgsCircularArc arc;
};

// Writes a leader from the arrow part's points (IGES); the pointer goes into the part list.
int WriteMspf(ArrowPart& arrow, const IgsAttributes& a) {
  IgsLeader l;
  int n = arrow.leaderPointCount;
  l.segmentCount = n > 1 ? n - 1 : 0;
  l.arrowHeight = arrow.height;
  l.arrowWidth = arrow.width;
  l.arrowPoint = n > 0 ? arrow.leaderPoints[0] : Vector3d();
  if (l.segmentCount > 0) {
    l.segmentPoints.reset(new (std::nothrow) Vector3d[static_cast<size_t>(l.segmentCount)]);
    if (!l.segmentPoints) {
      mfa100("WriteMspf", 370, 2);
      hse_part_list().push_back(0);
      return -1;
    }
    for (int i = 1; i < n; ++i) l.segmentPoints[i - 1] = arrow.leaderPoints[i];
  }
  l.attributes.copyFrom(&a);
  l.attributes.status.subordinate = 1;
  int k = hse_part_entry(214, zti620(arrow.form), "MSPF", "WriteMspf");
  if (k < 0) return hse_part_list().push_back(0), -1;
  hse_part_list().push_back(static_cast<int>(sectionRecord.d));
  dpe560(k, l);
  dpe_store_level_bits(k);
  ldv701(k, 'd');
  return 0;
}

// DXF road: an arrow as a circle (form 5) or as its leader record as read.
void writeArrowDxf(ArrowPart& arrow, const IgsAttributes& a) {
  if (arrow.arrowCount <= 0) return;
  bool circle = arrow.form == 5;
  int k = hse_part_entry(circle ? 100 : 214, circle ? 0 : arrow.form, "MSPF", "hse500");
  if (k < 0) return;
  hse_part_list().push_back(static_cast<int>(sectionRecord.d));
  if (circle) {
    IgsCircularArc c;
    c.attributes.copyFrom(&a);
    c.arc.centre = arrow.reference;
    c.arc.start = c.arc.end = Vector3d(arrow.reference.x + arrow.width, arrow.reference.y, 0);
    c.arcTransformed = c.arc;
    dpe280(k, c);
  } else {
    dpe560(k, arrow.leader);
  }
  dpe_store_level_bits(k);
  ldv701(k, 'd');
}

void writeLinesDxf(const LineSet& set, const IgsAttributes& a, bool arcs) {
  for (const IgsLine& l : set.lines) {
    IgsLine c;
    c.copyFrom(l);
    c.attributes.copyFrom(&a);
    hse_scratch(110, 0, "MSL");
    dpe240(0, c);
  }
  if (!arcs) return;
  for (const IgsCircularArc& x : set.arcs) {
    IgsCircularArc c;
    c.copyFrom(x);
    c.attributes.copyFrom(&a);
    c.arcTransformed = c.arc;
    hse_scratch(100, 0, "MSL");
    dpe280(0, c);
  }
}

// The model of one record: the parts common to the four kinds.
struct Model {
  int state = 0;
  std::string kindWord;
  int kind = 0;
  Vector3d p[5];
  double r = 0;
  WitnessPart witness[2];
  ArrowPart arrows[2];
  LineSet lineSet;
  DimensionTexts texts;
  IgsAttributes attributes;
  EdxList<ExtraElement> extras;
  std::vector<int> partList;

  void read(int points, bool real, bool witnesses, int arrowParts) {
    std::string w;
    attributes.reset();
    if (hse_file_version() != 0) {
      std::string name;
      if (hse_value_text(name) == 0) attributes.layerName.set(name.c_str());
      hse_value_word(w);
    }
    if (hse_value_word(w) == 0) hse501(w, kDimensionStates, 2, &state);
    ColorValue colour;
    if (hse_value_colour(colour) == 0) attributes.colour = hse_colour_number(colour);
    // The ids of the dimensioned elements up to "end"; the record's end stops the reading.
    while (hse_value_word(w) == 0 && w != "end") {}
    if (hse_value_word(kindWord) == 0) hse501(kindWord, kDimensionKinds, 11, &kind);
    for (int i = 0; i < points; ++i)
      if (hse_value_point(p[i]) != 0) hse_clear();
    if (real && hse_value_real(r) != 0) hse_clear();
    for (int i = 0; i < 3; ++i) hse_value_word(w);
    if (witnesses)
      for (WitnessPart& x : witness) x.read();
    for (int i = 0; i < arrowParts; ++i) arrows[i].read();
    lineSet.read();
    std::string k;
    int position = 0;
    while (hse_next_part(k, &position) == 0 && k.compare(0, 14, "d_string_angle") == 0)
      if (texts.read(position, "hse500") != 0) break;
    while (hse_next_part(k, &position) == 0) {
      if (k == "d_line" || k == "d_arc_3p") {
        auto e = std::make_unique<ExtraElement>();
        bool line = k == "d_line";
        (line ? e->line.attributes : e->arc.attributes).reset();
        int q = line ? hse240(0, position, e->line) : hse280(0, position, e->arc);
        if (q == 0) extras.add(std::move(e), line ? 1 : 2);
        else hse_skip_part();
        continue;
      }
      printf("hse502 : Masssubelement '%s' mit der id '%d' unbekannt, wird ignoriert !\n", k.c_str(), position);
      hse_skip_part();
    }
    attributes.status.blank = static_cast<unsigned char>(state);
    Vector3d ref = hse101();
    for (Vector3d& q : p) {
      q -= ref;
      q.z = 0;
    }
  }

  // Tips of both leaders; a missing arrow takes the end of the first line away from the other
  // tip (the other tip itself without lines), so both leaders are defined.
  void tips(Vector3d& t1, Vector3d& t2) const {
    const ArrowPart &a = arrows[0], &b = arrows[1];
    t1 = a.leader.arrowPoint;
    t2 = b.leader.arrowPoint;
    bool have1 = a.arrowCount > 0, have2 = b.arrowCount > 0;
    if (have1 && have2) return;
    const IgsLine* first = lineSet.lines.empty() ? nullptr : &lineSet.lines[0];
    auto away = [&](const Vector3d& from) {
      if (!first) return from;
      return distanceXY(first->line.start, from) >= distanceXY(first->line.end, from) ? first->line.start
                                                                                       : first->line.end;
    };
    if (!have1 && !have2) {
      if (first) t1 = first->line.start, t2 = first->line.end;
      else if (!lineSet.arcs.empty()) t1 = lineSet.arcs[0].arc.start, t2 = lineSet.arcs[0].arc.end;
      return;
    }
    if (!have1) t1 = away(t2);
    else t2 = away(t1);
  }

  void leaderPoints() {
    Vector3d t1, t2, mid;
    tips(t1, t2);
    if (!lineSet.arcs.empty()) {
      const ArcGeometry& a = lineSet.arcs[0].arc;
      double radius = distanceXY(a.start, a.centre);
      double l = distanceXY(t1, t2);
      if (l == 0) l = 1;
      mid = Vector3d(a.centre.x + (t2.y - t1.y) * radius / l, a.centre.y + (t1.x - t2.x) * radius / l, 0);
    } else {
      mid = Vector3d((t1.x + t2.x) / 2, (t1.y + t2.y) / 2, 0);
    }
    std::vector<Vector3d> c = lineSet.candidates();
    double b = 0;
    bool f1 = false, f2 = false;
    Vector3d F1, F2;
    for (const Vector3d& e : c)
      if (distanceXY(e, t2) > b && distanceXY(e, t1) > ALLG_SYST_EPSL) F1 = e, b = distanceXY(e, t2), f1 = true;
    for (const Vector3d& e : c)
      if (distanceXY(e, t1) > b && distanceXY(e, t2) > ALLG_SYST_EPSL) F2 = e, b = distanceXY(e, t1), f2 = true;
    ArrowPart &a = arrows[0], &z = arrows[1];
    a.leaderPoints[0] = t1, a.leaderPoints[1] = mid, a.leaderPointCount = 2;
    if (f1) a.leaderPoints[a.leaderPointCount++] = F1;
    z.leaderPoints[0] = t2, z.leaderPoints[1] = mid, z.leaderPointCount = 2;
    if (f2) z.leaderPoints[z.leaderPointCount++] = F2;
  }

  // The radius leader: the first line, and the far end of the second.
  void radiusLeaderPoints() {
    ArrowPart& a = arrows[0];
    const std::vector<IgsLine>& l = lineSet.lines;
    if (l.empty()) {
      // Without lines the leader runs from the arrow tip (the chord point without one) to the centre.
      a.leaderPoints[0] = a.arrowCount > 0 ? a.leader.arrowPoint : p[1];
      a.leaderPoints[1] = p[0];
      a.leaderPointCount = 2;
      return;
    }
    if (a.arrowCount == 0) a.leader.arrowPoint = l[0].line.start;
    a.leaderPoints[0] = l[0].line.start;
    a.leaderPoints[1] = l[0].line.end;
    a.leaderPointCount = 2;
    if (l.size() >= 2) {
      const Vector3d& s = l[0].line.start;
      a.leaderPoints[2] =
          distanceXY(l[1].line.start, s) > distanceXY(l[1].line.end, s) ? l[1].line.start : l[1].line.end;
      a.leaderPointCount = 3;
    }
  }

  void writeText() {
    int pointer = 0;
    texts.writeNote(attributes, pointer);
    if (hse_part_list().empty()) hse_part_list().push_back(pointer);
  }

  void writeExtras() {
    extras.setCursor(0);
    for (int i = 0; i < extras.count(); ++i) {
      bool line = extras.kindAt(i) == 1;
      std::unique_ptr<ExtraElement> e = extras.take();
      if (!e) continue;
      int k = hse_part_entry(line ? 110 : 100, 0, line ? "LINE" : "ARC", "hse500");
      if (k < 0) continue;
      if (line) {
        e->line.attributes.copyFrom(&attributes);
        e->line.attributes.status.subordinate = 1;
        dpe240(k, e->line);
      } else {
        e->arc.attributes.copyFrom(&attributes);
        e->arc.attributes.status.subordinate = 1;
        e->arc.arcTransformed = e->arc.arc;
        dpe280(k, e->arc);
      }
      dpe_store_level_bits(k);
      ldv701(k, 'd');
    }
  }

  void writeLinear() {
    writeText();
    leaderPoints();
    if (dpe_iges()) {
      WriteMspf(arrows[0], attributes);
      WriteMspf(arrows[1], attributes);
    } else {
      writeArrowDxf(arrows[0], attributes);
      writeArrowDxf(arrows[1], attributes);
      writeLinesDxf(lineSet, attributes, true);
    }
    for (WitnessPart& w : witness) w.prepare();
    for (WitnessPart& w : witness) w.write(attributes);
    writeExtras();
    partList = hse_part_list();
  }

  void writeRadius() {
    writeText();
    radiusLeaderPoints();
    if (dpe_iges()) WriteMspf(arrows[0], attributes);
    else {
      writeArrowDxf(arrows[0], attributes);
      writeLinesDxf(lineSet, attributes, false);
    }
    writeExtras();
    partList = hse_part_list();
  }
};

double foldedAngle(const Vector3d& d) {
  double a = d.angleXY();
  while (a > 2 * M_PI) a -= 2 * M_PI;
  if (std::fabs(a - M_PI) < ALLG_SYST_EPSL) a = 0;
  else if (std::fabs(a - 3 * M_PI / 2) < ALLG_SYST_EPSL) a = M_PI / 2;
  return a * 180.0 / M_PI;
}

// The conversion common to the four records.
int convert(int entityIndex, IgsDimension& d, const char* module, int type) {
  void* record = d.createKindData(type);
  if (!record) {
    mfa100(module, 370, 2);
    return -1;
  }
  d.kind = type;
  // These records carry their parts in place: no frame mapping of an earlier record applies.
  hse_reset_frame();
  hse_part_list().clear();
  Model m;
  bool angular = type == 202, radius = type == 222;
  m.read(angular ? 5 : radius ? 2 : 4, angular, !radius, radius ? 1 : 2);
  d.kindCode = m.kind;
  d.attributes.copyFrom(&m.attributes);
  double measured = 0;
  if (type == 216) {
    LinearDimensionData* g = static_cast<LinearDimensionData*>(record);
    g->firstPoint = m.p[1], g->secondPoint = m.p[0], g->linePoint = m.p[3];
    if (m.kindWord == "pointpointhor") g->orientation = 1, g->angle = 0.0;
    else if (m.kindWord == "pointpointvert") g->orientation = 2, g->angle = 90.0;
    else g->angle = foldedAngle(m.p[3] - m.p[2]);
    measured = distanceXY(m.p[1], m.p[0]);
  } else if (type == 206) {
    DiameterDimensionData* g = static_cast<DiameterDimensionData*>(record);
    g->firstEnd = m.p[1], g->secondEnd = m.p[0], g->linePoint = m.p[3];
    g->angle = (m.p[3] - m.p[2]).angleXY() * 180.0 / M_PI;
    measured = distanceXY(m.p[1], m.p[0]);
  } else if (type == 222) {
    RadiusDimensionData* g = static_cast<RadiusDimensionData*>(record);
    g->centre = m.p[0], g->arcPoint = m.p[1];
    measured = distanceXY(m.p[0], m.p[1]);
  } else {
    AngularDimensionData* g = static_cast<AngularDimensionData*>(record);
    g->vertex = m.p[2], g->firstPoint = m.p[1], g->secondPoint = m.p[0];
    measured = distanceXY(m.p[1], m.p[0]);
  }
  IgsGeneralNote note;
  m.texts.fillNote(note);
  d.text.fromDrawingTexts(note.texts.get(), note.textCount, measured);
  hse_dimension_entity(entityIndex, type);
  if (radius) m.writeRadius();
  else m.writeLinear();
  return hse520(m.partList.data(), static_cast<int>(m.partList.size()), d);
}

}  // namespace

int DimDis(int entityIndex, IgsDimension& d) {
  trc_enter("DimDis");
  int r = convert(entityIndex, d, "DimDis", 216);
  trc_exit();
  return r;
}

int DimDia(int entityIndex, IgsDimension& d) {
  trc_enter("DimDia");
  int r = convert(entityIndex, d, "DimDia", 206);
  trc_exit();
  return r;
}

int DimRam(int entityIndex, IgsDimension& d) {
  trc_enter("DimRam");
  int r = convert(entityIndex, d, "DimRam", 222);
  trc_exit();
  return r;
}

int DimAng(int entityIndex, IgsDimension& d) {
  trc_enter("DimDia");
  int r = convert(entityIndex, d, "DimAng", 202);
  trc_exit();
  return r;
}
