// felsway/src/dxf_in/dxf_entities.cpp - ldv800, ldv820: attributes and object coordinates; ldv801-ldv813: geometry, texts, polylines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <deque>
#include <new>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/stt_driver.h"
#include "dxf_in/dxf_impl.h"
#include "dxf_in/dxf_mtext.h"
#include "dxf_out/dxf_writer.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

// A new table entry of type and form with an empty record of class R; the index goes to the
// slot (negative on failure, after error 370).
template <class R>
R* newEntry(const char* module, int type, int form, int* slot) {
  int index = ldv125();
  *slot = index;
  if (index < 0) {
    mfa100(module, 370, 2);
    return nullptr;
  }
  IgsEntity& e = entityTable[index];
  e.type = type;
  e.form = form;
  R* r = e.parameters.create<R>();
  if (!r) mfa100(module, 370, 2);
  return r;
}

// The message location of a line of the file (the DXF reader sets it itself).
void locateLine(long line) {
  messageContext.state = 1;
  messageContext.entityType = 1;
  messageContext.parameterPointer = static_cast<int>(line);
}

Vector3d turned(double r, double degrees) {
  double a = degrees * kDegree;
  return Vector3d(r * std::cos(a), r * std::sin(a), 0);
}

}  // namespace

void dxf_warning790(long line, bool fails) {
  locateLine(line);
  mfa110("stt847", 790, 1);
  if (fails) ++importCounters.readFailures;
}

// ---- Common attribute step and object coordinates ---------------------------------------------

namespace {

std::vector<unsigned char>& inheritance() {
  static std::vector<unsigned char> bits;
  return bits;
}

}  // namespace

unsigned dxf_block_inheritance(int index) {
  const auto& bits = inheritance();
  return index >= 0 && static_cast<size_t>(index) < bits.size() ? bits[static_cast<size_t>(index)] : 0;
}

void dxf_block_inheritance_clear() { inheritance().clear(); }

int ldv800(int index, long line, int father) {
  trc_enter("ldv800");
  if (!entityTable.valid(index)) return trc_exit(), 0;
  const DxfGroupRecord& g = dxfGroups;
  IgsEntity& e = entityTable[index];
  IgsDirectoryEntry& d = e.directory;
  bool inBlock = father != 0 && entityTable.valid(father);
  d.type = d.type2 = e.type;
  d.form = e.form;
  d.parameterPointer = d.sequence = static_cast<int>(line);
  d.sequence2 = static_cast<int>(line) + 1;
  int layer = dxf120(g.text(8).c_str());
  d.level = layer;
  int c = g.colourGiven ? g.colour : 256;  // without a 62 the entity is BYLAYER
  if (c == 0) d.colour = inBlock ? entityTable[father].directory.colour : 0;
  else if (c == 256 && layer >= 0) d.colour = dxfLayers[layer].colour;
  else d.colour = c;
  if (inBlock) {
    // The block's entities take from each insert what their layer and colour leave open.
    const bool layerZero = g.text(8).empty() || g.text(8) == "0";
    unsigned bits = (layerZero ? kDxfTakesLayer : 0) | (c == 0 ? kDxfTakesColour : 0) |
                    (c == 256 && layerZero ? kDxfTakesLayerColour : 0);
    auto& all = inheritance();
    if (bits != 0) {
      try {
        if (all.size() <= static_cast<size_t>(index)) all.resize(static_cast<size_t>(index) + 1, 0);
        all[static_cast<size_t>(index)] = static_cast<unsigned char>(bits);
      } catch (...) {
        mfa100("ldv800", 370, 2);
      }
    } else if (static_cast<size_t>(index) < all.size()) {
      all[static_cast<size_t>(index)] = 0;
    }
  }
  const std::string& n = g.text(6);
  d.lineWeight = 50;
  // The names BYLAYER and BYBLOCK in any case (ezdxf writes "ByLayer").
  if ((n.empty() || strcasecmp(n.c_str(), "BYLAYER") == 0) && layer >= 0) {
    d.lineFont = dxf_line_type_index(dxfLayers[layer].lineTypeName.c_str());
  } else if (strcasecmp(n.c_str(), "BYBLOCK") == 0) {
    d.lineFont = inBlock ? entityTable[father].directory.lineFont : -1;
    d.lineWeight = 25;
  } else {
    d.lineFont = dxf_line_type_index(n.c_str());
  }
  if (std::fabs(g.thickness) > ALLG_SYST_EPSL || std::fabs(g.points[8].z) > ALLG_SYST_EPSL) {
    locateLine(line);
    mfa_with_consequence(mfa100, "ldv800", 940, 944, 1);
  }
  std::memcpy(d.status, "00000001", 9);
  if (inBlock) {
    ldv846(father, index, 'f');
    ldv846(index, father, 'b');
    entityTable[index].directory.status[3] = '1';
  }
  IgsEntity& after = entityTable[index];
  if (after.type == 410) return trc_exit(), 0;
  if (IgsAttributes* a = record_attributes(after.parameters)) cee800(*a, after.directory);
  int drawing = dxf_drawing_entity();
  if (g.paperSpace != 0 && drawing > 0 && drawing != index) {
    ldv846(drawing, index, 'f');
    ldv846(index, drawing, 'b');
  }
  trc_exit();
  return 0;
}

int ldv820(int index, const Vector3d& extrusion) {
  if (!entityTable.valid(index)) return 0;
  Vector3d N = extrusion;
  double L = N.length();
  if (!(L > ALLG_SYST_EPSL)) return 0;
  N = Vector3d(N.x / L, N.y / L, N.z / L);
  Vector3d ax;
  if (std::fabs(N.x) < 1.0 / 64 && std::fabs(N.y) < 1.0 / 64) ax = Vector3d(N.z, 0, -N.x);
  else ax = Vector3d(-N.y, N.x, 0);
  ax.normalize();
  Vector3d ay;
  ay.setCross(N, ax);
  ay.normalize();
  auto* m = new (std::nothrow) IgsTransformMatrix();
  if (!m) {
    mfa100("ldv820", 370, 2);
    return -1;
  }
  TransformMatrix& t = m->matrix;
  t.identity = 0;
  t.R11 = ax.x, t.R12 = ay.x, t.R13 = N.x;
  t.R21 = ax.y, t.R22 = ay.y, t.R23 = N.y;
  t.R31 = ax.z, t.R32 = ay.z, t.R33 = N.z;
  entityTable[index].matrix.reset(m);
  return 0;
}

// ---- Geometry and texts -------------------------------------------------------------------------

int ldv801(int* slot) {
  auto* r = newEntry<IgsLine>("ldv801", 110, 0, slot);
  if (!r) return -1;
  r->line.start = dxfGroups.points[0];
  r->line.end = dxfGroups.points[1];
  return 0;
}

int ldv802(int* slot) {
  auto* r = newEntry<IgsPoint>("ldv802", 116, 0, slot);
  if (!r) return -1;
  r->point = dxfGroups.points[0];
  return 0;
}

int ldv803(int* slot) {
  auto* r = newEntry<IgsCircularArc>("ldv803", 100, 0, slot);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  r->arc.centre = g.points[0];
  r->arc.start = r->arc.end = g.points[0] + Vector3d(g.reals[0], 0, 0);
  return ldv820(*slot, g.extrusion);
}

int ldv804(int* slot) {
  const DxfGroupRecord& g = dxfGroups;
  // An arc whose end angle is its start angle turned by whole turns (0 to 360) is a circle.
  const double sweep = std::fmod(g.angles[1] - g.angles[0], 360.0);
  if (std::fabs(sweep) < 1e-9 || std::fabs(std::fabs(sweep) - 360.0) < 1e-9) return ldv803(slot);
  auto* r = newEntry<IgsCircularArc>("ldv804", 100, 1, slot);
  if (!r) return -1;
  double radius = g.reals[0];
  r->arc.centre = g.points[0];
  r->arc.start = g.points[0] + turned(radius, g.angles[0]);
  r->arc.end = g.points[0] + turned(radius, g.angles[1]);
  return ldv820(*slot, g.extrusion);
}

int ldv806(int* slot) {
  auto* r = newEntry<IgsCopiousData>("ldv806", 106, 63, slot);
  if (!r) return -1;
  r->points.reset(new (std::nothrow) Vector3d[4]);
  if (!r->points) {
    mfa100("ldv806", 370, 2);
    return -1;
  }
  r->interpretation = 2;
  r->count = r->capacity = 4;
  // DXF stores the corners of SOLID and TRACE in the order 1, 2, 4, 3: the outline runs over
  // the first, second, fourth and third.
  static const int order[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) r->points[i] = dxfGroups.points[order[i]];
  return ldv820(*slot, dxfGroups.extrusion);
}

namespace {

// A note of one string from the current groups: TEXT and MTEXT with their style's font.
int noteEntry(const char* module, int type, bool font, int* slot, bool mtext = false) {
  auto* r = newEntry<IgsGeneralNote>(module, type, 0, slot);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  std::string fontName;
  if (font) {
    int style = dxf420(g.text(7).c_str());
    if (style >= 0) {
      fontName = dxfTextStyles[style].fontFile.c_str();
      for (char& ch : fontName)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      if (fontName.size() >= 4 && fontName.compare(fontName.size() - 4, 4, ".shx") == 0)
        fontName.resize(fontName.size() - 4);
    }
  }
  const char* font_ = fontName.empty() ? nullptr : fontName.c_str();
  if (mtext) {
    // MTEXT: code 71 is the attachment point (1 top left to 9 bottom right), the drawing's
    // position codes; a direction (code 11) turns the text as code 50 does; paragraphs ("\P")
    // are lines of a text block.
    double rotation = g.angles[0] * kDegree;
    if (std::fabs(g.points[1].x) > ALLG_SYST_EPSL || std::fabs(g.points[1].y) > ALLG_SYST_EPSL)
      rotation = std::atan2(g.points[1].y, g.points[1].x);
    // The lines' plain text as the kit road reads it (the file's bytes: a fixed space is 0xA0);
    // what stays is the text of a TEXT entity ("\U+XXXX", "%%d").
    // A long text comes in pieces of 250 bytes (code 3) before its last one (code 1).
    std::vector<std::string> lines = dxf_mtext_lines(g.continued + g.text(1), "\xA0");
    // What follows the last paragraph break, when empty, is no line (an empty paragraph before it is one).
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    // An empty last line keeps a blank: a text of the drawing ends in no empty line.
    if (lines.size() > 1 && lines.back().empty()) lines.back().assign(1, ' ');
    const double spacing = dxf_mtext_line_spacing(g.reals[4]);
    // An empty paragraph after the first words is an empty line; one before them keeps a blank.
    bool words = false;
    for (std::string& line : lines) {
      if (!line.empty()) words = true;
      else if (!words) line.assign(1, ' ');
      if (r->addText(line.c_str(), font_, g.points[0], g.reals[0], rotation, 90 * kDegree, 1.0, 0) != 0) {
        mfa100(module, 370, 2);
        return -1;
      }
      NoteText& n = r->texts[r->textCount - 1];
      n.positionCode = g.ints[1] >= 1 && g.ints[1] <= 9 ? g.ints[1] : 1;
      n.lineSpacing = spacing;
    }
    if (r->textCount >= 2) entityTable[*slot].form = 6;
    return ldv820(*slot, g.extrusion);
  }
  int mirror = (g.ints[1] & 6) / 2;
  // A TEXT justified by code 72 or 73 stands at its alignment point (point 1); an aligned or
  // fitted one (72 = 3, 5) runs from point 0 as a left one does.
  const int h = g.ints[2], v = g.ints[3];
  const Vector3d& p1 = g.points[1];
  const bool given = p1.x != 0 || p1.y != 0 || p1.z != 0;
  const bool aligned = given && h != 3 && h != 5 && (h == 1 || h == 2 || h == 4 || (v >= 1 && v <= 3));
  // The width factor (41): 1 where the file gives none.
  const double width = g.reals[1] > ALLG_SYST_EPSL && std::isfinite(g.reals[1]) ? g.reals[1] : 1.0;
  if (r->addText(g.text(1).c_str(), font_, aligned ? g.points[1] : g.points[0], g.reals[0], g.angles[0] * kDegree,
                 (90 - g.angles[1]) * kDegree, width, mirror) != 0) {
    mfa100(module, 370, 2);
    return -1;
  }
  if (aligned) {
    // Rows: top 1-3, middle 4-6 (also 72 = 4), baseline or bottom 7-9; columns left, centre, right.
    const int column = h == 1 || h == 4 ? 1 : h == 2 ? 2 : 0;
    const int row = h == 4 ? 3 : v == 3 ? 0 : v == 2 ? 3 : 6;
    r->texts[r->textCount - 1].positionCode = row + column + 1;
  }
  return ldv820(*slot, g.extrusion);
}

}  // namespace

int ldv807(int* slot) { return noteEntry("ldv807", 212, true, slot); }
int ldv807_mtext(int* slot) { return noteEntry("ldv807", 212, true, slot, true); }
int ldv811(int* slot) { return noteEntry("ldv811", 6050, false, slot); }
int ldv812(int* slot) { return noteEntry("ldv812", 6051, false, slot); }

int ldv808(int* slot) {
  auto* r = newEntry<IgsGroup>("ldv808", 408, 0, slot);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  r->setNames(g.text(2).c_str(), nullptr);
  r->origin = g.points[0];
  r->angle = g.angles[0] * kDegree;
  r->scale = g.reals[1] < ALLG_SYST_EPSL ? 1.0 : g.reals[1];
  return ldv820(*slot, g.extrusion);
}

// ---- Polylines ------------------------------------------------------------------------------------

namespace {

struct DxfVertex {
  int flags = 0;
  double startWidth = 0, endWidth = 0, bulge = 0, tangent = 0;
  Vector3d point;
};

struct DxfPolylineHeader {
  int flags = 0;
  double startWidth = 0, endWidth = 0;
  std::deque<DxfVertex> vertices;  // the chain in file order; grows without copying what it holds
};

}  // namespace

int ldv813(FILE* f, int* slot, int* code, std::string& value) {
  trc_enter("ldv813");
  *slot = 0;
  DxfGroupRecord saved = dxfGroups;
  DxfPolylineHeader header;
  header.flags = saved.ints[0] & 127;
  header.startWidth = saved.reals[0];
  header.endWidth = saved.reals[1];
  if (saved.follows != 0) {
    for (;;) {
      if (*code != 0) {
        if (dxf_read_pair(f, code, value) != 0) break;
        continue;
      }
      if (value == "VERTEX") {
        long position = 0;
        bool ended = hvd502(f, &position, code, value) != 0;
        DxfVertex v;
        const DxfGroupRecord& g = dxfGroups;
        v.flags = g.ints[0] & 255;
        v.startWidth = g.reals[0];
        v.endWidth = g.reals[1];
        v.bulge = g.reals[2];
        v.tangent = g.angles[0] * kDegree;
        v.point = g.points[0];
        try {
          header.vertices.push_back(v);
        } catch (...) {
          mfa100("ldv813", 370, 2);
          dxfGroups = saved;
          return trc_exit(), -1;
        }
        if (ended) break;
        continue;
      }
      if (value == "SEQEND") {
        long position = 0;
        hvd502(f, &position, code, value);
        break;
      }
      if (dxf_read_pair(f, code, value) != 0) break;
    }
  }
  int n = static_cast<int>(header.vertices.size());
  int fl = header.flags;
  int result = 0;
  if (fl < 4 || (fl >= 8 && fl <= 15)) {
    bool close = fl == 1 && n > 0;
    auto* r = newEntry<IgsCopiousData>("ldv813", 106, 11, slot);
    int count = n + (close ? 1 : 0);
    if (r && count > 0) {
      r->points.reset(new (std::nothrow) Vector3d[static_cast<size_t>(count)]);
      r->vertexValues.reset(new (std::nothrow) double[static_cast<size_t>(count)]());
      if (!r->points || !r->vertexValues) {
        mfa100("ldv813", 370, 2);
        r = nullptr;
      } else {
        for (int i = 0; i < n; ++i) {
          r->points[i] = header.vertices[static_cast<size_t>(i)].point;
          r->vertexValues[i] = header.vertices[static_cast<size_t>(i)].bulge;
        }
        if (close) r->points[n] = header.vertices[0].point;
        r->count = r->capacity = count;
        r->interpretation = 2;
      }
    }
    if (!r) result = -1;
  } else if (fl < 8) {
    auto* r = newEntry<IgsBSplineCurve>("ldv813", 126, 0, slot);
    if (r && (n < 1 || r->allocate(n - 1, dxfHeader.splineType == 5 ? 2 : 3) != 0)) {
      // No control point, or no memory for them: the curve stays without points.
      if (n >= 1) mfa100("ldv813", 370, 2);
    } else if (r) {
      for (int i = 0; i < n; ++i) r->controlPoints[i] = header.vertices[static_cast<size_t>(i)].point;
      r->planar = 1;
      if (fl & 1) r->closed = r->periodic = 1;
    }
    if (!r) result = -1;
  }
  dxfGroups = saved;
  if (*slot > 0) ldv820(*slot, saved.extrusion);
  trc_exit();
  return result;
}
