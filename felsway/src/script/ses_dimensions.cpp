// felsway/src/script/ses_dimensions.cpp - ses502-ses509, ses533, ses562: format options, placement, tolerance texts,
// dimension parts and dispatch; the deviation reader of DXF and DWG dimensions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "driver/zti_tables.h"
#include "entity/egr_geometry.h"
#include "entity/igs_dxf_tables.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "script/ses_dimensions.h"
#include "script/ses_impl.h"

namespace {

bool protocol() { return settings.testLevel >= 4; }

TransformMatrix identity() {
  TransformMatrix m;
  m.copyFrom(nullptr);
  return m;
}

std::string escaped(const std::string& text) { return ses_escaped(text, ScriptString::Coded); }

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// ---- Parts ------------------------------------------------------------------------------------

void DimensionParts::release() {
  delete note;
  delete leader1;
  delete leader2;
  delete witness1;
  delete witness2;
  note = nullptr;
  leader1 = leader2 = nullptr;
  witness1 = witness2 = nullptr;
  noteIndex = leader1Index = leader2Index = 0;
}

namespace {

// The part's own matrix, then m.
TransformMatrix partMatrix(const IgsSubEntity& s, const TransformMatrix* m) {
  TransformMatrix r = identity();
  if (m) r.copyFrom(m);
  if (s.matrix) r.compose(&s.matrix->matrix);
  return r;
}

int partType(const IgsSubEntity& s) { return entityTable.valid(s.index) ? entityTable[s.index].type : s.type; }

IgsGeneralNote* noteCopy(const IgsGeneralNote& src, const TransformMatrix* m) {
  auto* n = new (std::nothrow) IgsGeneralNote();
  if (!n) return nullptr;
  n->copyFrom(src);
  for (int i = 0; i < n->textCount && n->texts; ++i) n->texts[i].start.transform(m);
  return n;
}

IgsLeader* leaderCopy(const IgsLeader& src, const TransformMatrix* m) {
  auto* l = new (std::nothrow) IgsLeader();
  if (!l) return nullptr;
  l->copyFrom(src);
  l->arrowPoint.transform(m);
  for (int i = 0; i < l->segmentCount && l->segmentPoints; ++i) l->segmentPoints[i].transform(m);
  return l;
}

void addLeader(DimensionParts& parts, IgsLeader* l, int index) {
  if (!l) return;
  if (!parts.leader1) parts.leader1 = l, parts.leader1Index = index;
  else if (!parts.leader2) parts.leader2 = l, parts.leader2Index = index;
  else delete l;
}

double lineDistance(const IgsCopiousData& w, const Vector3d& p) {
  Vector3d a = w.points[0], d = w.points[w.count - 1] - w.points[0];
  Vector3d u = d.unit();
  double distance = 0;
  egr220(a, u, p, &distance);
  return distance;
}

}  // namespace

void ses506(IgsDimension& dimension, const TransformMatrix* m, DimensionParts& parts) {
  parts.release();
  for (int i = 0; i < dimension.partCount && dimension.parts; ++i) {
    IgsSubEntity& s = dimension.parts[i];
    TransformMatrix pm = partMatrix(s, m);
    switch (partType(s)) {
      case 106: {
        auto* c = s.parameters.as<IgsCopiousData>();
        if (!c || c->count < 3 || !c->points) break;
        auto* w = new (std::nothrow) IgsCopiousData();
        if (!w) break;
        w->copyFrom(*c);
        for (int k = 0; k < w->count; ++k) w->points[k].transform(&pm);
        if (!parts.witness1) parts.witness1 = w;
        else if (!parts.witness2) parts.witness2 = w;
        else delete w;
        break;
      }
      case 212:
        if (auto* n = s.parameters.as<IgsGeneralNote>()) {
          IgsGeneralNote* c = noteCopy(*n, &pm);
          if (c) {
            delete parts.note;
            parts.note = c;
            parts.noteIndex = s.index;
          }
        }
        break;
      case 214:
        if (auto* l = s.parameters.as<IgsLeader>()) addLeader(parts, leaderCopy(*l, &pm), s.index);
        break;
      default:
        s.index = 0;
        break;
    }
  }
  if (!parts.leader1 || !parts.leader2 || !parts.witness1) return;
  // Witness lines in the order of the leaders' arrowheads.
  Vector3d across = parts.leader2->arrowPoint - parts.leader1->arrowPoint;
  auto parallel = [&](const IgsCopiousData* w) {
    Vector3d d = w->points[w->count - 1] - w->points[0];
    double t = ALLG_SYST_EPSL / 10;
    if (d.length() < t || across.length() < t) return false;
    return std::fabs(d.unit().dot(across.unit())) >= 1 - t;
  };
  double first = 0, second = 0;
  if (parts.witness2) {
    if (parallel(parts.witness1)) {
      delete parts.witness1;
      parts.witness1 = nullptr;
    } else {
      first = lineDistance(*parts.witness1, parts.leader1->arrowPoint);
    }
    if (parallel(parts.witness2)) {
      delete parts.witness2;
      parts.witness2 = nullptr;
    } else {
      second = lineDistance(*parts.witness2, parts.leader1->arrowPoint);
    }
  } else if (parallel(parts.witness1)) {
    delete parts.witness1;
    parts.witness1 = nullptr;
  } else {
    first = lineDistance(*parts.witness1, parts.leader1->arrowPoint);
    second = lineDistance(*parts.witness1, parts.leader2->arrowPoint);
  }
  if (first > second) std::swap(parts.witness1, parts.witness2);
}

int ses506_kit(IgsDimension& dimension, const TransformMatrix* m, DimensionParts& parts, bool leaders) {
  parts.release();
  int lines = 0;
  std::vector<LineGeometry> scratch;
  for (int i = 0; i < dimension.partCount && dimension.parts; ++i) {
    IgsSubEntity& s = dimension.parts[i];
    TransformMatrix pm = partMatrix(s, m);
    switch (partType(s)) {
      case 212:
      case 6051:
        if (auto* n = s.parameters.as<IgsGeneralNote>()) {
          if (!parts.note) {
            parts.note = noteCopy(*n, &pm);
            parts.noteIndex = s.index;
          } else {
            for (int k = 0; k < n->textCount && n->texts; ++k) {
              const NoteText& t = n->texts[k];
              if (parts.note->addText(t.text.c_str(), t.style.fontName.get(), t.start, t.boxHeight, t.rotation,
                                      t.slant, t.widthFactor, t.flags) == 0) {
                NoteText& added = parts.note->texts[parts.note->textCount - 1];
                added = NoteText();
                added.copyFrom(t);
              }
            }
          }
        }
        break;
      case 214:
        if (leaders)
          if (auto* l = s.parameters.as<IgsLeader>()) addLeader(parts, leaderCopy(*l, &pm), s.index);
        break;
      case 106:
        if (leaders)
          if (auto* c = s.parameters.as<IgsCopiousData>()) {
            if (c->count < 1 || !c->points) break;
            auto* l = new (std::nothrow) IgsLeader();
            if (!l) break;
            l->segmentPoints.reset(new (std::nothrow) Vector3d[static_cast<size_t>(c->count)]);
            if (!l->segmentPoints) {
              delete l;
              break;
            }
            l->segmentCount = c->count;
            for (int k = 0; k < c->count; ++k) {
              l->segmentPoints[k] = c->points[k];
              l->segmentPoints[k].transform(&pm);
            }
            l->arrowPoint = l->segmentPoints[c->count - 1];
            l->attributes.copyFrom(&c->attributes);
            addLeader(parts, l, s.index);
          }
        break;
      case 408:
        if (leaders)
          if (auto* g = s.parameters.as<IgsGroup>()) {
            auto* l = new (std::nothrow) IgsLeader();
            if (!l) break;
            l->arrowPoint = g->origin;
            l->arrowPoint.transform(&pm);
            l->attributes.copyFrom(&g->attributes);
            addLeader(parts, l, s.index);
          }
        break;
      case 100:
        break;
      case 110:
        ++lines;
        if (auto* l = s.parameters.as<IgsLine>()) {
          LineGeometry g = l->line;
          g.start.transform(&pm);
          g.end.transform(&pm);
          scratch.push_back(g);
        }
        break;
      default:
        s.index = 0;
        break;
    }
  }
  if (dimension.kind == 222 && !scratch.empty())
    if (auto* r = dimension.kindData.as<RadiusDimensionData>()) {
      double R = point_distance(r->centre, r->arcPoint);
      double largest = -1, smallest = 1e300;
      Vector3d far;
      for (const LineGeometry& g : scratch) {
        if (g.length() / 2 <= ALLG_SYST_EPSL + r->length) continue;
        for (const Vector3d& p : {g.start, g.end}) {
          double d = point_distance(r->centre, p);
          if (d > largest) largest = d, far = p;
          smallest = std::min(smallest, d);
        }
      }
      if (largest > R) {
        r->placement = 2;
        r->thirdPoint = far;
      }
      if (R - ALLG_SYST_EPSL < smallest && smallest < 1e300) r->shortForm = 1;
    }
  return lines;
}

int ses509(const IgsDimension& dimension, std::string* font, int limit, std::string& text) {
  text.clear();
  int strings = 0;
  for (int i = 0; i < dimension.partCount && dimension.parts; ++i) {
    const IgsSubEntity& s = dimension.parts[i];
    int t = partType(s);
    if (t != 212 && t != 6051) continue;
    auto* n = s.parameters.as<IgsGeneralNote>();
    if (!n) continue;
    for (int k = 0; k < n->textCount && n->texts; ++k) {
      text += n->texts[k].text.c_str();
      if (font) *font = n->texts[k].style.fontName.c_str();
      ++strings;
    }
  }
  if (limit > 0 && static_cast<int>(text.size()) > limit - 1) text.resize(static_cast<size_t>(limit - 1));
  return strings;
}

int ses533(const IgsDimension& dimension, std::string& font) {
  std::string joined;
  font.clear();
  return ses509(dimension, &font, 0, joined);
}

// ---- Format options --------------------------------------------------------------------------------

namespace {

std::string digitsPair(int digits) { return "{ { \"digits\", " + std::to_string(digits) + " } "; }
std::string word(const char* w) { return std::string("\"") + w + "\" "; }

bool blanked(const IgsLeader* l) { return l && l->attributes.status.blank == 1; }

bool withoutArrow(int index) {
  if (!entityTable.valid(index)) return false;
  int code = zti640(entityTable[index].form);
  return code == 5 || code == 6 || code == 9;
}

}  // namespace

std::string ses502(int digits, int showZeros, const std::string& symbol, const IgsLeader* first,
                   const IgsLeader* second, int firstIndex, int secondIndex, char mode) {
  std::string g = digitsPair(digits);
  if (showZeros) g += word("show_zeros");
  if (!symbol.empty()) {
    auto at = [&symbol](size_t offset, const char* pair) { return symbol.compare(offset, 2, pair) == 0; };
    if (symbol.size() == 26) {
      if (at(8, "DU")) g += word("diam");
      else if (at(10, "QU")) g += word("square");
      else if (at(0, "()")) g += word("aux");
      else if (at(2, "[]")) g += word("raw");
      else if (at(6, "TH")) g += word("theoretical");
      if (at(4, "PR")) g += word("control");
    } else if (symbol == "[]") {
      g += word("raw");
    } else if (symbol == "()") {
      g += word("aux");
    } else if (symbol == "PR") {
      g += word("control");
    } else if (symbol == "TH") {
      g += word("theoretical");
    } else if (symbol == "DU") {
      g += word("diam");
    } else if (symbol == "QU") {
      g += word("square");
    } else {
      size_t cut = symbol.find_first_of("*x");
      if (cut != std::string::npos) {
        // The repetition count goes into the script as a number: only its digits are taken.
        std::string count;
        for (char c : symbol.substr(0, cut))
          if (c >= '0' && c <= '9') count += c;
        if (count.empty()) count = "1";
        g += word("repet") + "{ " + word("repeat") + count + " } ";
      } else {
        unsigned char c = static_cast<unsigned char>(symbol[0]);
        if (c == 24) g += word("square");
        else if (c == 25) g += word("almost");
        else if (c == 29 || c == 216 || c == 248) g += word("diam");
      }
    }
  }
  bool wd = mode == 'w' || mode == 'd';
  if (blanked(first) && mode != 'c') g += word(wd ? "left_half" : "right_half");
  if (blanked(second) && mode != 'c') g += word(wd ? "right_half" : "left_half");
  bool none1 = first && withoutArrow(firstIndex), none2 = second && withoutArrow(secondIndex);
  if (none1 && none2) return g + word("two_points") + "}";
  if (none1) g += word("arrow_right");
  else if (none2 || mode == 'r') g += word("arrow_left");
  return g + "}";
}

std::string ses562_style(const DxfDimStyleEntry& style, const IgsDimension& dimension) {
  int digits = 2;
  const char* own = dimension.ownText.c_str();
  if (*own && std::strchr(own, '<')) {
    const char* last = nullptr;
    for (const char* p = own; *p; ++p)
      if (*p == '.' || *p == ',') last = p;
    digits = last ? static_cast<int>(std::strlen(last + 1)) : 0;
  }
  std::string g = digitsPair(digits);
  if (style.dimzin < 8) g += word("show_zeros");
  if (style.dimse1) g += word("left_half");
  if (style.dimse2) g += word("right_half");
  return g + "}";
}

std::string ses562_text(const IgsDimension& dimension) {
  std::string g = digitsPair(dimension.text.decimals);
  if (!dimension.text.symbol.empty()) g += ses_quoted_name(dimension.text.symbol.c_str()) + " ";
  return g + "}";
}

// ---- Tolerance texts ------------------------------------------------------------------------------------

namespace {

// 1 equal texts, 2 a plus and a minus deviation of the same amount, 0 otherwise.
int symmetric(const std::string& u, const std::string& l) {
  if (u == l) return 1;
  if (!u.empty() && !l.empty() && u[0] == '+' && l[0] == '-' && u.substr(1) == l.substr(1)) return 2;
  return 0;
}

}  // namespace

void ses504(const std::string& fit, const std::string& upper, const std::string& lower, const std::string& middle,
            ToleranceTexts& out) {
  out = ToleranceTexts();
  std::string F = escaped(fit), U = escaped(upper), L = escaped(lower), M = escaped(middle);
  if (!F.empty() || !U.empty() || !L.empty()) {
    int s = F.empty() ? symmetric(U, L) : 0;
    if (!F.empty()) out.fit = F;
    else if (s == 1) out.single = U;
    else if (s == 2) out.single = "@031" + U.substr(1);
    else out.upper = U, out.lower = L;
  }
  if (out.single.empty() && !M.empty()) out.single = M;
}

void ses504_text(DimensionText& t) {
  std::string F = escaped(t.fitCode.c_str()), U = escaped(t.upperDeviation.c_str()), L = escaped(t.lowerDeviation.c_str());
  if (!F.empty() || !U.empty() || !L.empty()) {
    int s = F.empty() ? symmetric(U, L) : 0;
    if (!F.empty()) {
      double h = t.fitHeight;
      t.setFitCode(F.c_str(), h);
    } else if (s) {
      double h = t.deviationHeight;
      t.upperDeviation.reset();
      t.lowerDeviation.reset();
      t.setSymmetricTolerance(s == 1 ? U.c_str() : ("@031" + U.substr(1)).c_str(), h);
    } else {
      t.setDeviations(U.c_str(), L.c_str(), t.deviationHeight);
    }
  }
  auto convert = [](OwnedText& text) {
    if (text.isSet()) fon_decode_text(text.data(), 1);
  };
  if (std::strncmp(t.symmetricTolerance.c_str(), "%%", 2) == 0) convert(t.symmetricTolerance);
  convert(t.prefix);
  convert(t.suffix);
}

// ---- Deviations of DXF and DWG dimensions --------------------------------------------------------------

namespace {

std::string deviationNumber(double v) {
  if (std::fabs(v) <= ALLG_SYST_EPSL) return "0";
  char b[64];
  std::snprintf(b, sizeof b, "%+f", v);
  std::string s = b;
  while (s.size() > 2 && s.back() == '0') s.pop_back();
  if (s.size() > 2 && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

int ses_dimension_deviations(const IgsDimension& dimension, std::string* text, std::string* symmetricOut,
                             std::string* upperOut, std::string* lowerOut) {
  std::vector<const IgsGeneralNote*> notes;
  for (int i = 0; i < dimension.partCount && dimension.parts; ++i) {
    const IgsSubEntity& s = dimension.parts[i];
    int t = partType(s);
    if (t != 212 && t != 6051) continue;
    if (auto* n = s.parameters.as<IgsGeneralNote>()) notes.push_back(n);
  }
  double H = 0;
  for (const IgsGeneralNote* n : notes)
    for (int k = 0; k < n->textCount && n->texts; ++k) H = std::max(H, n->texts[k].boxHeight);
  bool found = false, hasUpper = false, hasLower = false;
  double upper = 0, lower = 0;
  int texts = 0;
  std::string first;
  for (const IgsGeneralNote* n : notes) {
    for (int k = 0; k < n->textCount && n->texts; ++k) {
      const NoteText& s = n->texts[k];
      std::string t = s.text.c_str();
      double h = s.boxHeight;
      unsigned char c0 = t.empty() ? 0 : static_cast<unsigned char>(t[0]);
      bool pm = t.compare(0, 3, "%%p") == 0 || t.compare(0, 3, "%%P") == 0;
      if (notes.size() > 1 && h <= H && isLetter(c0)) {
        ++texts;
        if (texts == 1) {
          first = t;
          if (text) *text = t;
        } else if (texts == 2) {
          if (upperOut) *upperOut = first;
          if (lowerOut) *lowerOut = t;
          if (text) text->clear();
        }
        continue;
      }
      if (h > 0.9 * H && !(t.compare(0, 3, "%%p") == 0 && h <= H)) continue;
      if (pm) {
        if (symmetricOut) *symmetricOut = "@+-" + t.substr(3);
        return 0;
      }
      std::string number = t;
      std::replace(number.begin(), number.end(), ',', '.');
      double v = std::strtod(number.c_str(), nullptr);
      if (std::fabs(v) <= ALLG_SYST_EPSL && isLetter(c0)) continue;
      found = true;
      if (v > upper) {
        if (hasUpper && !hasLower) lower = upper, hasLower = true;
        upper = v, hasUpper = true;
      } else {
        if (hasLower && !hasUpper) upper = lower, hasUpper = true;
        lower = v, hasLower = true;
      }
    }
  }
  if (hasUpper && upperOut) *upperOut = deviationNumber(upper);
  if (hasLower && lowerOut) *lowerOut = deviationNumber(lower);
  return found ? 0 : -1;
}

// ---- Placement ------------------------------------------------------------------------------------------

namespace {

struct DimensionLine {
  Vector3d first, second, direction;
  DimensionLine(const Vector3d& a, const Vector3d& b) : first(a), second(b), direction((b - a).unit()) {}
  double angle() const { return std::atan2(direction.y, direction.x); }
  void reorient() {
    double a = angle();
    if (a > 1.5882496193148399 || a < -1.5533430342749532) {
      if (protocol()) printf("   angle is %f\n-> reorienting\n", a);
      direction = direction * -1.0;
    }
  }
  double along(const Vector3d& p) const { return direction.x * (p.x - first.x) + direction.y * (p.y - first.y); }
  double across(const Vector3d& p) const { return direction.x * (p.y - first.y) - direction.y * (p.x - first.x); }
};

Vector3d flat(const Vector3d& p) { return Vector3d(p.x, p.y, 0); }

}  // namespace

int ses503(const IgsLeader* first, const IgsLeader* second, const Vector3d* centre, double referenceDistance,
           const Vector3d& textStart, double height, double angle, double width, char mode, DimensionPlacement& out) {
  const double e = ALLG_SYST_EPSL;
  const IgsLeader* L = first ? first : second;
  if (!L || L->segmentCount < 1 || !L->segmentPoints) return -1;
  Vector3d H = flat(L->arrowPoint);
  Vector3d Q = flat(L->segmentPoints[0]);
  if (point_distance(Q, H) < e && L->segmentCount >= 2) Q = flat(L->segmentPoints[1]);
  Vector3d C = centre ? flat(*centre) : Vector3d();
  Vector3d K = H, T;
  bool tSet = false;
  if (mode == 'r') {
    bool inside = (H - Q).dot(H - C) >= 0;
    K = inside ? (C + H) * 0.5 : C + (H - C) * 1.5;
    Q = C;
    bool longForm = false;
    for (int i = 0; i < L->segmentCount; ++i)
      if (std::fabs(L->segmentPoints[i].x - C.x) <= e && std::fabs(L->segmentPoints[i].y - C.y) <= e) longForm = true;
    out.radiusWord = longForm ? "\"is_longradiusmeasure\"" : "\"is_shortradiusmeasure\"";
    if (inside && longForm) {
      T = K;
      if (protocol()) printf("   in und lang\n");
    } else {
      T = H + (H - C).unit() * ((inside ? -0.5 : 0.5) * width);
    }
    tSet = true;
  }
  Vector3d A, B;
  double sx = 1, sy = 1;
  if (first && second && point_distance(first->arrowPoint, second->arrowPoint) >= e) {
    A = flat(first->arrowPoint);
    B = flat(second->arrowPoint);
    sx = B.x - A.x < 0 ? -1 : 1;
    sy = B.y - A.y < 0 ? -1 : 1;
  } else {
    B = H;
    A = mode == 'r' ? C : Q;
    if (point_distance(A, B) < e) return -1;
  }
  Vector3d u(std::cos(angle), std::sin(angle), 0);
  Vector3d TS = flat(textStart), TM = TS + u * (width / 2), TE = TS + u * width;
  if (mode == 'w') {
    Vector3d n(B.y - A.y, A.x - B.x, 0);
    double len = n.length();
    if (len < e) return -1;
    T = C + n * (referenceDistance / len);
    tSet = true;
  } else if (mode != 'r') {
    T = (A + B) * 0.5;
    tSet = true;
  }
  (void)tSet;
  if (protocol()) {
    printf("   mtb : %f p1 : %f,%f p2 : %f,%f\n", width, A.x, A.y, B.x, B.y);
    printf("   ta  : %f,%f tm : %f,%f te : %f,%f\n", TS.x, TS.y, TM.x, TM.y, TE.x, TE.y);
  }
  out.anchorX = K.x;
  out.anchorY = K.y;
  out.along = out.across = 0;
  if (mode == 'c') return 0;
  DimensionLine M(A, B);
  if (protocol()) printf("   ml before: %f,%f / %f,%f\n", M.first.x, M.first.y, M.second.x, M.second.y);
  if (mode != 'r') M.reorient();
  if (protocol()) printf("   ml after: %f,%f / %f,%f\n", M.first.x, M.first.y, M.second.x, M.second.y);
  double pa = M.along(TM) - M.along(T), pc = M.across(TM) - M.across(T);
  if (protocol()) printf("   bp  : %f,%f v_t : %f,%f proj : %f,%f\n", T.x, T.y, TM.x, TM.y, pa, pc);
  if (settings.sendingSystem == 7 && mode == 'a') return 0;
  if (sx < 0 || sy < 0) sx = -sx;
  out.along = std::fabs(pa) > 1.2 * height ? pa * sx : 0;
  out.across = std::fabs(pc) > 1.2 * height ? pc * sy : 0;
  return 0;
}

// ---- Dispatch --------------------------------------------------------------------------------------------

int ses505(int entry, IgsDimension& dimension, const TransformMatrix* first, const TransformMatrix* second,
           IdList& ids) {
  if (entry < 0) return -1;
  TransformMatrix M = identity();
  if (second) M.composeCopy(second, &M);
  if (first) M.composeCopy(first, &M);
  ses_layer_step(entry, dimension.attributes);
  int type = entityTable.valid(entry) ? entityTable[entry].type : 0;
  int r = -1;
  switch (type) {
    case 202: r = ses540(entry, dimension, &M, ids); break;
    case 206: r = ses530(entry, dimension, &M, ids); break;
    case 216: r = ses510(entry, dimension, &M, ids); break;
    case 222: r = ses520(entry, dimension, &M, ids); break;
    case 218:
      if (ses570(entry, dimension, &M, ids) == 0) {
        ldv701(entry, 'd');
        return 0;
      }
      break;
    default: r = -1; break;
  }
  if (r > 0) {
    ses1100(r, ids);
    if (settings.kitRoad) {
      ldv701(entry, 'd');
    } else if (!dimension.circleFlag && dimension.geometryCount > 0 && entityTable.valid(dimension.heldDimension) &&
               dimension.heldDimension != entry) {
      ldv701(dimension.heldDimension, 'd');
    }
    for (int i = 0; i < dimension.partCount && dimension.parts; ++i) {
      int index = dimension.parts[i].index;
      if (entityTable.valid(index) && entityTable[index].state != 'd') ldv701(index, 'd');
    }
    return 0;
  }
  return r == -99 ? -99 : -1;
}

// ---- Services for the entity model -------------------------------------------------------------------

namespace {

IgsGeneralNote* kitNote(const IgsDimension& dimension) {
  DimensionParts parts;
  ses506_kit(const_cast<IgsDimension&>(dimension), nullptr, parts, false);
  IgsGeneralNote* n = parts.note;
  parts.note = nullptr;
  return n;
}

void copyOut(char* buffer, const std::string& text) {
  std::snprintf(buffer, 256, "%s", text.c_str());
}

int deviations(const IgsDimension& dimension, char*, char* symmetricOut, char* upperOut, char* lowerOut) {
  std::string s, u, l;
  int r = ses_dimension_deviations(dimension, nullptr, &s, &u, &l);
  if (symmetricOut && !s.empty()) copyOut(symmetricOut, s);
  if (upperOut && !u.empty()) copyOut(upperOut, u);
  if (lowerOut && !l.empty()) copyOut(lowerOut, l);
  return r;
}

int joined(const IgsDimension& dimension, int* count, int size, char* buffer) {
  std::string text;
  int strings = ses509(dimension, nullptr, size, text);
  if (count) *count = strings;
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
  return strings;
}

}  // namespace

void ses_register_dimension_services() {
  entityModelServices.ses506 = kitNote;
  entityModelServices.dimensionToleranceTexts = deviations;
  entityModelServices.ses509 = joined;
}
