// felsway/src/drawing_in/hse_dim_assembly.cpp - hse502 linear and diameter, hse503 radius, hse504 angular dimensions assembled from their parts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>

#include "driver/config.h"
#include "drawing_in/hse_dim_impl.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/ldv_entity_table.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"

namespace {

bool isText(const std::string& k) { return k.compare(0, 14, "d_string_angle") == 0; }
bool isArrowKeyword(const std::string& k) { return k == "d_nonfill_triangle" || k == "d_triangle" || k == "d_circle"; }

bool classic() { return settings.obdVersion == 1; }

double distanceXY(const Vector3d& a, const Vector3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool near(const Vector3d& a, const Vector3d& b) { return distanceXY(a, b) < ALLG_SYST_EPSL; }
Vector3d middle(const Vector3d& a, const Vector3d& b) { return Vector3d((a.x + b.x) / 2, (a.y + b.y) / 2, 0); }

struct Arrowhead {
  IgsCopiousData data;
  double height = 0, width = 0;
  Vector3d reference;
  int form = 4;
  bool read = false;
  int readPart() {
    int r = hse515(data, height, width, reference, form);
    if (r == 0) read = true;
    return r;
  }
  void none() {
    height = width = 0;
    form = 4;
  }
};

struct Side {
  bool witnessExpected = false;
  Vector3d witness[3];
  int witnessCount = 0;
  IgsAttributes witnessAttributes;
  bool outerExpected = false, outerRead = false;
  Vector3d outerEnd;
  bool arrowExpected = false;
  Arrowhead arrow;
  Vector3d leader[4];
  int leaderCount = 0;
  IgsAttributes leaderAttributes;
  bool witnessRead() const { return witnessCount > 0; }
};

void skipWith(const char* format, const std::string& keyword) {
  if (settings.testLevel >= 5) printf(format, keyword.c_str());
  hse_skip_part();
}

// A text part of the record read by read(position), else a part it does not know, skipped; false
// when a text failed.
template <class Read>
bool textOrUnknown(const std::string& keyword, int position, const char* module, Read read) {
  if (isText(keyword)) return read(position) == 0;
  if (settings.testLevel >= 5)
    printf("%s : Masssubelement '%s' unbekannt, wird ignoriert !\n", module, keyword.c_str());
  hse_skip_part();
  return true;
}

// The texts that open a record of the older layout; keyword holds the part after them. False when
// a text failed.
template <class Read>
bool leadingTexts(std::string& keyword, Read read) {
  int position = 0;
  while (hse_next_part(keyword, &position) == 0 && isText(keyword))
    if (read(position) != 0) return false;
  return true;
}

// A text-frame line or arc, written with frame graphics on, else skipped.
void frameLine(const char* module, const std::string& keyword, bool arc) {
  if (settings.graphicsFlag) {
    arc ? hse525(1) : hse524(1);
    return;
  }
  if (settings.testLevel >= 5) printf("%s : IGES_GRAF false, Massrahmen '%s' werden ignoriert !\n", module, keyword.c_str());
  hse_skip_part();
}

// DXF road: an arrowhead as a circle (form 5) or as its leader record.
void writeArrowhead(Arrowhead& a, const IgsAttributes& attributes) {
  IgsLeader leader;
  int converted = hse522(a.height, a.width, a.form, a.data, leader);
  if (a.form == 5) {
    IgsCircularArc c;
    c.attributes.copyFrom(&attributes);
    c.arc.centre = a.reference;
    c.arc.start = c.arc.end = Vector3d(a.reference.x + a.width, a.reference.y, 0);
    c.arcTransformed = c.arc;
    hse_scratch(100, 0, "MSPF");
    dpe280(0, c);
  } else if (converted == 0) {
    hse_scratch(214, a.form, "MSPF");
    dpe560(0, leader);
  }
}

void writeLine(const Vector3d& s, const Vector3d& e, const IgsAttributes& attributes) {
  IgsLine l;
  l.attributes.copyFrom(&attributes);
  l.line.start = s;
  l.line.end = e;
  hse_scratch(110, 0, "MSL");
  dpe240(0, l);
}

bool dxfRoad() { return !dpe_iges(); }

// A blanked witness line from the measured point to 2 units beyond the dimension line's end.
void synthesiseWitness(Side& side, const Vector3d& measured, const Vector3d& end, const Vector3d& p3,
                       const Vector3d& p4, const IgsAttributes& attributes) {
  Vector3d n(p4.y - p3.y, -(p4.x - p3.x), 0);
  if (n.x * (end.x - measured.x) + n.y * (end.y - measured.y) < 0) n = n * -1.0;
  double len = std::hypot(n.x, n.y);
  if (len != 0) n = n * (1.0 / len);
  side.witness[0] = measured;
  side.witness[1] = Vector3d(end.x + 2 * n.x, end.y + 2 * n.y, 0);
  side.witnessCount = 2;
  side.witnessAttributes.copyFrom(&attributes);
  side.witnessAttributes.status.blank = 1;
}

int writeWitness(Side& side, int& pointer) {
  if (side.witnessCount == 0) return 0;
  return hse523(1, side.witnessCount, side.witness, side.witnessAttributes, pointer);
}

// The parts the record's flags promise on each side.
void expectSides(Side& R, Side& L, int inside, int right, int left, int rightArrow, int leftArrow) {
  R.witnessExpected = right == 1;
  L.witnessExpected = left == 1;
  R.arrowExpected = rightArrow == 1;
  L.arrowExpected = leftArrow == 1;
  R.outerExpected = inside != 1 && right == 1;
  L.outerExpected = inside != 1 && left == 1;
}

// A text-frame part while frame parts are owed; true when it was one.
bool framePart(int& owed, const char* module, const std::string& keyword, bool arc) {
  if (owed <= 0) return false;
  frameLine(module, keyword, arc);
  --owed;
  return true;
}

// The owed witness line, the right side's first, read by read(side, anchor): true when the part
// was taken, r its answer. A right one that is not there (-99) leaves the part to the left side.
template <class Read>
bool witnessPart(Side& R, Side& L, const Vector3d& rightAnchor, const Vector3d& leftAnchor, Read read, int& r) {
  if (R.witnessExpected) {
    r = read(R, rightAnchor);
    if (r == 0) {
      R.witnessExpected = false;
      return true;
    }
    if (r != -99) return r = -1, true;
  }
  if (!L.witnessExpected) return false;
  r = read(L, leftAnchor);
  if (r == 0) L.witnessExpected = false;
  return true;
}

// The owed outer dimension line, once no arrowhead is owed: true when the part was taken, r its answer.
bool outerPart(Side& R, Side& L, int& r) {
  if (R.arrowExpected || L.arrowExpected) return false;
  Side* outer = R.outerExpected ? &R : L.outerExpected ? &L : nullptr;
  if (!outer) return false;
  Vector3d s;
  r = hse511(s, outer->outerEnd, nullptr);
  if (r != 0) return true;
  outer->outerRead = true;
  outer->outerExpected = false;
  return true;
}

// The side that owes its arrowhead, the right one first.
Side* arrowSide(Side& R, Side& L) { return R.arrowExpected ? &R : L.arrowExpected ? &L : nullptr; }

// Both leaders from the dimension line's ends; a side off is blanked, starts at its own anchor and
// gives the text point its end of the line, else the text stands in the middle.
Vector3d leaderStarts(Side& R, Side& L, const IgsLine& line, bool rightOff, bool leftOff, const Vector3d& p4,
                      const Vector3d& p3) {
  L.leaderAttributes.copyFrom(&line.attributes);
  R.leaderAttributes.copyFrom(&line.attributes);
  L.leader[0] = line.line.start;
  R.leader[0] = line.line.end;
  if (rightOff) {
    R.arrow.none();
    R.leaderAttributes.status.blank = 1;
    R.leader[0] = p4;
    return line.line.end;
  }
  if (leftOff) {
    L.arrow.none();
    L.leaderAttributes.status.blank = 1;
    L.leader[0] = p3;
    return line.line.start;
  }
  return middle(line.line.start, line.line.end);
}

// The two sides' leaders (parts 1 and 2) and witness lines (parts 3 and 4), first before second.
int writeLeaders(Side& first, Side& second, int* pointers) {
  int r = hse522(first.leaderCount, first.arrow.height, first.arrow.width, first.leader, first.leaderAttributes,
                 first.arrow.form, pointers[1]);
  if (r == 0)
    r = hse522(second.leaderCount, second.arrow.height, second.arrow.width, second.leader, second.leaderAttributes,
               second.arrow.form, pointers[2]);
  return r;
}

int writeWitnesses(Side& first, Side& second, int* pointers) {
  int r = writeWitness(first, pointers[3]);
  if (r == 0) r = writeWitness(second, pointers[4]);
  return r;
}

int finish(int entityIndex, IgsDimension& d, DimensionTexts& texts, double measured, int type, const int* pointers,
           int n) {
  IgsGeneralNote note;
  texts.fillNote(note);
  d.text.fromDrawingTexts(note.texts.get(), note.textCount, measured);
  if (hse_dim_symmetric()) hse_dim_symmetric_tolerance(d.text);
  hse_dimension_entity(entityIndex, type);
  return hse520(pointers, n, d);
}

}  // namespace

bool& hse_dim_symmetric() {
  static bool symmetric = false;
  return symmetric;
}

void hse_dim_symmetric_tolerance(DimensionText& t) {
  if (t.symmetricTolerance.isSet()) return;
  const bool upper = t.upperDeviation.isSet() && *t.upperDeviation.c_str();
  const bool lower = t.lowerDeviation.isSet() && *t.lowerDeviation.c_str();
  if (!upper && !lower) return;
  // One value: its sign goes, the plus-minus sign stands for it.
  std::string v = upper ? t.upperDeviation.c_str() : t.lowerDeviation.c_str();
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) v.erase(0, 1);
  const double h = t.deviationHeight;
  t.extraTextCount -= (upper ? 1 : 0) + (lower ? 1 : 0);
  t.upperDeviation.reset();
  t.lowerDeviation.reset();
  t.setSymmetricTolerance(v.c_str(), h);
}

// ---- hse502, keyword variant ------------------------------------------------------------

int hse502(int entityIndex, IgsDimension& d, int kind, const Vector3d& p2, const Vector3d& p1, const Vector3d& p4,
           const Vector3d& p3, int inside, int frameCount, int, int right, int left, int rightArrow, int leftArrow) {
  trc_enter("hse502");
  DimensionTexts texts;
  texts.trackLargest = true;
  Side R, L;
  expectSides(R, L, inside, right, left, rightArrow, leftArrow);
  IgsLine dimLine;
  bool found = false, lineRead = false;
  int m = frameCount;
  auto arrowhead = [&]() -> int {
    Side* side = arrowSide(R, L);
    if (!side) return 1;  // not an arrowhead here
    return side->arrowExpected = false, side->arrow.readPart();
  };
  auto readText = [&](int at) { return texts.read(at, "hse502"); };
  auto witness = [](Side& side, const Vector3d& measured) {
    return hse516(&measured, side.witness[0], side.witness[1], &side.witnessAttributes, side.witnessCount);
  };
  if (!classic()) {
    for (;;) {
      std::string k;
      int position = 0;
      if (hse_next_part(k, &position) != 0) break;
      if (k == "d_line") {
        if (int r = 0; witnessPart(R, L, p2, p1, witness, r)) {
          if (r != 0) return trc_exit(), r;
          continue;
        }
        if (framePart(m, "hse502", k, false)) continue;
        if (!found) {
          int r = hse511(dimLine.line.start, dimLine.line.end, &dimLine.attributes);
          if (r != 0) return trc_exit(), r;
          lineRead = true;
          const Vector3d &s = dimLine.line.start, &e = dimLine.line.end;
          found = (near(s, p4) || near(s, p3)) && (near(e, p4) || near(e, p3));
          continue;
        }
        if (int r = 0; outerPart(R, L, r)) {
          if (r != 0) return trc_exit(), r;
          continue;
        }
      }
      if (k == "d_line" || isArrowKeyword(k)) {
        int r = arrowhead();
        if (r == 0) continue;
        if (r != 1) return trc_exit(), r;
      }
      if (k == "d_arc_3p") {
        if (!framePart(m, "hse502", k, true)) {
          skipWith("hse502 : Masssubelement '%s' gehoert nicht zum Ma\xdf" "rahmen und wird ignoriert !\n", k);
        }
      } else if (!textOrUnknown(k, position, "hse502", readText)) {
        return trc_exit(), -1;
      }
    }
  } else {
    std::string k;
    if (!leadingTexts(k, readText)) return trc_exit(), -1;
    for (int i = 0; i < m; ++i)
      if (hse_skip_part() != 0) return trc_exit(), -1;
    Vector3d s;
    if (R.outerExpected) {
      if (hse511(s, R.outerEnd, nullptr) != 0) return trc_exit(), -1;
      R.outerRead = true;
    }
    if (L.outerExpected) {
      Vector3d e;
      if (hse511(L.outerEnd, e, nullptr) != 0) return trc_exit(), -1;
      L.outerRead = true;
    }
    if (hse511(dimLine.line.start, dimLine.line.end, &dimLine.attributes) != 0) return trc_exit(), -1;
    lineRead = true;
    if (right == 1) {
      if (hse516(&p2, R.witness[0], R.witness[1], &R.witnessAttributes, R.witnessCount) != 0) return trc_exit(), -1;
      if (R.arrow.readPart() != 0) return trc_exit(), -1;
    }
    if (left == 1) {
      if (hse516(&p1, L.witness[0], L.witness[1], &L.witnessAttributes, L.witnessCount) != 0) return trc_exit(), -1;
      if (L.arrow.readPart() != 0) return trc_exit(), -1;
    }
  }
  // Completion.
  if (texts.strings.empty()) return trc_exit(), -1;
  int pointers[5] = {0, 0, 0, 0, 0};
  if (texts.writeNote(d.attributes, pointers[0]) != 0) return trc_exit(), -1;
  int family = kind & 7;
  if (family == 2 && (R.witnessRead() || L.witnessRead())) {
    kind = (kind & ~0x2) | 0x1;
    family = 1;
    d.kindCode = kind;
  }
  Vector3d textPoint = leaderStarts(R, L, dimLine, right != 1, left != 1, p4, p3);
  if (!R.arrow.read) R.arrow.none();
  if (!L.arrow.read) L.arrow.none();
  hse517(R.outerEnd, R.arrow.reference, textPoint, R.outerRead ? 1 : 0, R.arrow.form, R.leader, R.leaderCount);
  hse517(L.outerEnd, L.arrow.reference, textPoint, L.outerRead ? 1 : 0, L.arrow.form, L.leader, L.leaderCount);
  if (dxfRoad()) {
    writeArrowhead(L.arrow, d.attributes);
    writeArrowhead(R.arrow, d.attributes);
    if (right == 1 || left == 1) {
      Vector3d s = L.outerRead ? L.outerEnd : !lineRead ? L.leader[0] : dimLine.line.start;
      Vector3d e = R.outerRead ? R.outerEnd : !lineRead ? R.leader[0] : dimLine.line.end;
      writeLine(s, e, d.attributes);
    }
  } else if (int r = writeLeaders(L, R, pointers); r != 0) {
    return trc_exit(), r;
  }
  if (family == 1) {
    if (!L.witnessRead()) synthesiseWitness(L, p1, p3, p3, p4, d.attributes);
    if (!R.witnessRead()) synthesiseWitness(R, p2, p4, p3, p4, d.attributes);
    if (int r = writeWitnesses(L, R, pointers); r != 0) return trc_exit(), r;
  } else if (DiameterDimensionData* m2 = d.kindData.as<DiameterDimensionData>()) {
    m2->linePoint = middle(p1, p2);
  }
  double measured = dimLine.line.lengthXY();
  if (texts.largestAt >= 0 && std::fabs(measured - texts.largest) > 100 * ALLG_SYST_EPSL)
    d.ownText.set(texts.strings[static_cast<size_t>(texts.largestAt)].text.c_str());
  int r = finish(entityIndex, d, texts, measured, family == 2 ? 206 : 216, pointers, family == 2 ? 3 : 5);
  trc_exit();
  return r;
}

// ---- hse502, distance variant ------------------------------------------------------------

int hse502(int entityIndex, IgsDimension& d, int kind, const Vector3d& p2, const Vector3d& p1, const Vector3d& p4,
           const Vector3d& p3) {
  trc_enter("hse502");
  DimensionTexts texts;
  Side R, L;
  std::string word;
  // A counted group: its number, then each part and its closing word.
  auto group = [&](auto readPart) -> int {
    int n = 0;
    if (hse_value_int(n) != 0) {
      hse_clear();
      return -1;
    }
    for (int i = 0; i < n; ++i) {
      int r = readPart(i);
      if (r != 0) return r;
      if (hse_value_word(word) != 0) return -1;
    }
    return 0;
  };
  auto witnessGroup = [&](Side& side) {
    return group([&](int i) {
      Vector3d s, e;
      int count = 0;
      int r = hse516(nullptr, s, e, &side.witnessAttributes, count);
      if (r != 0 || count == 0) return r;
      // A witness line holds three points: a group's third and further parts are read and dropped.
      if (i == 0) {
        side.witness[0] = s;
        side.witness[1] = e;
        side.witnessCount = 2;
      } else if (i == 1) {
        side.witness[0] = s;
        side.witness[2] = e;
        side.witnessCount = 3;
      }
      return 0;
    });
  };
  auto arrowGroup = [&](Side& side) {
    return group([&](int) {
      int r = side.arrow.readPart();
      if (r != 0) return r;
      IgsLeader leader;
      return hse522(side.arrow.height, side.arrow.width, side.arrow.form, side.arrow.data, leader);
    });
  };
  IgsLine lines[3];
  int lineCount = 0;
  IgsLine last;
  int r = witnessGroup(L);
  if (r == 0) r = witnessGroup(R);
  if (r == 0) r = arrowGroup(L);
  if (r == 0) r = arrowGroup(R);
  if (r == 0)
    r = group([&](int) {
      IgsLine l;
      int q = hse511(l.line.start, l.line.end, &l.attributes);
      if (q != 0) return q;
      if (lineCount < 3) lines[lineCount++].copyFrom(l);
      last.copyFrom(l);
      return 0;
    });
  if (r != 0) return trc_exit(), r;
  for (;;) {
    std::string k;
    int position = 0;
    if (hse_next_part(k, &position) != 0) break;
    if (!textOrUnknown(k, position, "hse502", [&](int at) { return texts.read(at, "hse502"); })) return trc_exit(), -1;
  }
  if (texts.strings.empty()) return trc_exit(), -1;
  int pointers[5] = {0, 0, 0, 0, 0};
  if (texts.writeNote(d.attributes, pointers[0]) != 0) return trc_exit(), -1;
  if (texts.strings.size() >= 2)
    for (const NoteText& t : texts.strings)
      if (t.text == "%%c") d.text.setSymbol("diam");
  int family = kind & 7;
  bool witness = R.witnessRead() || L.witnessRead();
  if (family == 2 && witness) {
    kind = (kind & ~0x2) | 0x1;
    family = 1;
    d.kindCode = kind;
  }
  Vector3d textPoint = leaderStarts(R, L, last, !R.arrow.read, !L.arrow.read, p4, p3);
  if (!L.arrow.read) L.arrow.none();
  Vector3d none;
  hse517(none, R.arrow.reference, textPoint, 0, R.arrow.form, R.leader, R.leaderCount);
  hse517(none, L.arrow.reference, textPoint, 0, L.arrow.form, L.leader, L.leaderCount);
  if (dxfRoad()) {
    if (L.arrow.read) writeArrowhead(L.arrow, d.attributes);
    if (R.arrow.read) writeArrowhead(R.arrow, d.attributes);
    for (int i = 0; i < lineCount; ++i) writeLine(lines[i].line.start, lines[i].line.end, d.attributes);
  } else if ((r = writeLeaders(L, R, pointers)) != 0) {
    return trc_exit(), r;
  }
  if ((r = writeWitnesses(L, R, pointers)) != 0) return trc_exit(), r;
  (void)p1;
  (void)p2;
  r = finish(entityIndex, d, texts, lines[0].line.lengthXY(), 216, pointers, family == 2 && !witness ? 3 : 5);
  trc_exit();
  return r;
}

// ---- hse503 radius ---------------------------------------------------------------------------

int hse503(int entityIndex, IgsDimension& d, int shortFlag, const Vector3d& a, int inside, int frameCount,
           int arcCount, int arrow) {
  trc_enter("hse503");
  DimensionTexts texts;
  RadiusDimensionData* geometry = d.kindData.as<RadiusDimensionData>();
  bool outerExpected = inside != 1, arrowExpected = arrow == 1, radiusRead = false, outerRead = false;
  IgsLine radius;  // runs from E (the arrowhead end) to S
  Vector3d s, e, outerEnd;
  Vector3d leader[4];
  int leaderCount = 0;
  Arrowhead head;
  int m = frameCount, n = arcCount;
  auto readText = [&](int position, bool flagR) -> int {
    size_t before = texts.strings.size();
    if (texts.read(position, "hse503") != 0) return -1;
    for (size_t i = before; i < texts.strings.size(); ++i)
      if (flagR && texts.strings[i].text == "R" && geometry) geometry->flag = 1;
    return 0;
  };
  if (!classic()) {
    for (;;) {
      std::string k;
      int position = 0;
      if (hse_next_part(k, &position) != 0) break;
      if (k == "d_line") {
        if (!radiusRead) {
          int r = hse511(s, e, &radius.attributes);
          if (r != 0) return trc_exit(), r;
          radiusRead = true;
          leader[0] = e;
          leader[1] = s;
          leaderCount = 2;
          continue;
        }
        if (framePart(m, "hse503", k, false)) continue;
        if (!arrowExpected && outerExpected) {
          Vector3d from;
          int r = hse511(from, outerEnd, nullptr);
          if (r != 0) return trc_exit(), r;
          leader[2] = outerEnd;
          std::swap(leader[1], leader[2]);
          leaderCount = 3;
          outerExpected = false;
          outerRead = true;
          continue;
        }
      }
      if ((k == "d_line" || isArrowKeyword(k)) && arrowExpected) {
        int r = head.readPart();
        if (r != 0) return trc_exit(), r;
        arrowExpected = false;
        continue;
      }
      if (k == "d_arc_3p") {
        if (n > 0) {
          hse525(1);
          --n;
        } else if (!framePart(m, "hse503", k, true)) {
          skipWith("hse503 : Masssubelement '%s' gehoert nicht zum Ma\xdf" "rahmen und wird ignoriert !\n", k);
        }
      } else if (!textOrUnknown(k, position, "hse503", [&](int at) { return readText(at, true); })) {
        return trc_exit(), -1;
      }
    }
  } else {
    std::string k;
    if (!leadingTexts(k, [&](int at) { return readText(at, false); })) return trc_exit(), -1;
    if (hse511(s, e, &radius.attributes) != 0) return trc_exit(), -1;
    radiusRead = true;
    if (head.readPart() != 0) return trc_exit(), -1;
    leader[0] = e;
    leader[1] = s;
    leaderCount = 2;
    if (shortFlag == 0 && (s.x - e.x) * (a.x - e.x) + (s.y - e.y) * (a.y - e.y) < 0) {
      Vector3d to;
      if (hse_next_part(k) != 0 || hse511(leader[2], to, nullptr) != 0) return trc_exit(), -1;
      leaderCount = 3;
    }
  }
  if (texts.strings.empty()) return trc_exit(), -1;
  // The line may run from either end: E is the end the arrowhead touches.
  if (radiusRead && head.read && head.data.points && head.data.count > 0) {
    double toS = 1e300, toE = 1e300;
    for (int i = 0; i < head.data.count; ++i) {
      toS = std::fmin(toS, distanceXY(head.data.points[i], s));
      toE = std::fmin(toE, distanceXY(head.data.points[i], e));
    }
    if (toS < toE) {
      for (int i = 1; i < leaderCount; ++i)
        if (distanceXY(leader[i], s) == 0.0) leader[i] = e;
      leader[0] = s;
      std::swap(s, e);
    }
  }
  int pointers[2] = {0, 0};
  if (texts.writeNote(d.attributes, pointers[0]) != 0) return trc_exit(), -1;
  radius.line.start = e;
  radius.line.end = s;
  if (!head.read) head.none();
  if (dxfRoad()) {
    writeArrowhead(head, d.attributes);
    writeLine(e, s, d.attributes);
    if (outerRead && head.data.count > 0 && head.data.points) writeLine(head.data.points[0], outerEnd, d.attributes);
  } else {
    int r = hse522(leaderCount, head.height, head.width, leader, radius.attributes, head.form, pointers[1]);
    if (r != 0) return trc_exit(), r;
  }
  int r = finish(entityIndex, d, texts, radius.line.lengthXY(), 222, pointers, 2);
  trc_exit();
  return r;
}

// ---- hse504 angular ------------------------------------------------------------------------

int hse504(int entityIndex, IgsDimension& d, int, const Vector3d& q3, const Vector3d& q1, const Vector3d& q2,
           const Vector3d& q4, const Vector3d& q5, double rr, int inside, int frameCount, int, int right, int left,
           int rightArrow, int leftArrow) {
  trc_enter("hse504");
  DimensionTexts texts;
  Side R, L;
  expectSides(R, L, inside, right, left, rightArrow, leftArrow);
  IgsCircularArc arc;
  bool arcRead = false;
  int m = frameCount;
  auto readText = [&](int at) { return texts.read(at, "hse504"); };
  // A witness line from the vertex, else from the side's own anchor.
  auto witness = [&](Side& side, const Vector3d& anchor) {
    int r = hse516(&q3, side.witness[0], side.witness[1], &side.witnessAttributes, side.witnessCount);
    if (r == -99) r = hse516(&anchor, side.witness[0], side.witness[1], &side.witnessAttributes, side.witnessCount);
    return r;
  };
  if (!classic()) {
    for (;;) {
      std::string k;
      int position = 0;
      if (hse_next_part(k, &position) != 0) break;
      if (k == "d_line") {
        int r = 0;
        if (witnessPart(R, L, q1, q2, witness, r) || framePart(m, "hse504", k, false) || outerPart(R, L, r)) {
          if (r != 0) return trc_exit(), r;
          continue;
        }
      }
      if (k == "d_line" || isArrowKeyword(k)) {
        if (Side* side = arrowSide(R, L)) {
          side->arrowExpected = false;
          int r = side->arrow.readPart();
          if (r != 0) return trc_exit(), r;
          continue;
        }
      }
      if (k == "d_arc_3p") {
        if (framePart(m, "hse504", k, true)) continue;
        if (!arcRead) {
          int r = hse513(arc.arc.centre, arc.arc.start, arc.arc.end, &arc.attributes);
          if (r != 0) return trc_exit(), r;
          arcRead = true;
        } else {
          skipWith("hse504 : Masssubelement '%s' ist nicht die Ma\xdf" "linie und gehoert auch nicht zum Ma\xdf"
                   "rahmen -> wird ignoriert !\n",
                   k);
        }
      } else if (!textOrUnknown(k, position, "hse504", readText)) {
        return trc_exit(), -1;
      }
    }
  } else {
    std::string k;
    if (!leadingTexts(k, readText)) return trc_exit(), -1;
    auto side = [&](Side& s, const Vector3d& anchor) {
      int r = witness(s, anchor);
      if (r == -1) return -1;
      if (r == 0 && s.witnessCount == 2) {
        Vector3d from = s.witness[1], a, b;
        int q = hse516(&from, a, b, nullptr, s.witnessCount);
        if (q == -1) return -1;
        if (q == 0 && s.witnessCount == 3) s.witness[2] = b;
      }
      return s.arrow.readPart() != 0 ? -1 : 0;
    };
    if (right == 1 && side(R, q1) != 0) return trc_exit(), -1;
    if (left == 1 && side(L, q2) != 0) return trc_exit(), -1;
    if (hse_next_part(k) != 0 || hse513(arc.arc.centre, arc.arc.start, arc.arc.end, &arc.attributes) != 0)
      return trc_exit(), -1;
    arcRead = true;
  }
  if (texts.strings.empty()) return trc_exit(), -1;
  int pointers[5] = {0, 0, 0, 0, 0};
  if (texts.writeNote(d.attributes, pointers[0]) != 0) return trc_exit(), -1;
  L.leaderAttributes.copyFrom(&arc.attributes);
  R.leaderAttributes.copyFrom(&arc.attributes);
  R.leader[0] = arc.arc.start;
  L.leader[0] = arc.arc.end;
  if (!R.arrow.read) R.arrow.none();
  if (!L.arrow.read) L.arrow.none();
  if (right != 1) {
    R.arrow.none();
    R.leaderAttributes.status.blank = 1;
    R.leader[1] = L.leader[1] = arc.arc.start;
    R.leader[0] = q4;
  } else if (left != 1) {
    L.arrow.none();
    L.leaderAttributes.status.blank = 1;
    R.leader[1] = L.leader[1] = arc.arc.end;
    L.leader[0] = q5;
  } else {
    Vector3d n(arc.arc.end.y - arc.arc.start.y, arc.arc.start.x - arc.arc.end.x, 0);
    double len = std::hypot(n.x, n.y);
    if (len == 0) len = 1;
    Vector3d t(q3.x + rr / len * n.x, q3.y + rr / len * n.y, 0);
    R.leader[1] = L.leader[1] = t;
  }
  for (Side* s : {&R, &L}) {
    s->leaderCount = 2;
    if (s->outerRead) {
      s->leader[2] = s->leader[0];
      s->leader[3] = s->outerEnd;
      s->leaderCount = 4;
    }
  }
  if (dxfRoad()) {
    writeArrowhead(L.arrow, d.attributes);
    writeArrowhead(R.arrow, d.attributes);
    if (arcRead) {
      IgsCircularArc c;
      c.copyFrom(arc);
      c.attributes.copyFrom(&d.attributes);
      c.arcTransformed = c.arc;
      hse_scratch(100, 0, "MSL");
      dpe280(0, c);
    }
    for (Side* s : {&L, &R})
      if (s->outerRead) writeLine(s->leader[0], s->outerEnd, d.attributes);
  } else if (int r = writeLeaders(R, L, pointers); r != 0) {
    return trc_exit(), r;
  }
  // Witness lines the record does not draw are blanked ones on the dimension's own layer.
  IgsAttributes blanked;
  blanked.copyFrom(&d.attributes);
  blanked.status.blank = 1;
  for (auto [side, end] : {std::pair<Side*, const Vector3d*>{&R, &q4}, {&L, &q5}})
    if (!side->witnessRead()) {
      side->witness[0] = q3;
      side->witness[1] = *end;
      side->witnessCount = 2;
      side->witnessAttributes.copyFrom(&blanked);
    }
  int r = writeWitnesses(R, L, pointers);
  if (r != 0) return trc_exit(), r;
  if (AngularDimensionData* g = d.kindData.as<AngularDimensionData>()) {
    g->vertex = q3;
    g->radius = rr;
  }
  r = finish(entityIndex, d, texts, 0.0, 202, pointers, 5);
  trc_exit();
  return r;
}
