// felsway/src/entity/igs_params.cpp - parameter records: copy rules, note texts, sub-entities and release by type.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_params.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "driver/config.h"

namespace {

// The first n entries of src, each copied by copyOne(target, source); null for none or without memory.
template <class T, class CopyOne>
std::unique_ptr<T[]> copyArray(const std::unique_ptr<T[]>& src, int n, CopyOne copyOne) {
  if (!src || n <= 0) return nullptr;
  std::unique_ptr<T[]> out(new (std::nothrow) T[n]);
  if (out)
    for (int i = 0; i < n; ++i) copyOne(out[i], src[i]);
  return out;
}

template <class T>
std::unique_ptr<T[]> copyArray(const std::unique_ptr<T[]>& src, int n) {
  return copyArray(src, n, [](T& d, const T& s) { d = s; });
}

// Notes and texts copy by their copyFrom; sub-entities of labels, symbols and dimensions
// as a full copy, records included.
void copyNote(IgsGeneralNote& d, const IgsGeneralNote& s) { d.copyFrom(s); }
void copyNoteText(NoteText& d, const NoteText& s) { d.copyFrom(s); }
void copySubEntity(IgsSubEntity& d, const IgsSubEntity& s) { d.duplicateFrom(s); }

// dst and count become a copy of src's srcCount entries (a negative count is none); count
// is 0 when nothing was copied.
template <class T, class CopyOne>
void copyCounted(std::unique_ptr<T[]>& dst, int& count, const std::unique_ptr<T[]>& src, int srcCount,
                 CopyOne copyOne) {
  count = srcCount > 0 ? srcCount : 0;
  dst = copyArray(src, count, copyOne);
  if (!dst) count = 0;
}

template <class T>
void copyCounted(std::unique_ptr<T[]>& dst, int& count, const std::unique_ptr<T[]>& src, int srcCount) {
  copyCounted(dst, count, src, srcCount, [](T& d, const T& s) { d = s; });
}

}  // namespace

RecordClass record_class_for(int type, int form) {
  switch (type) {
    case 100: return RecordClass::CircularArc;
    case 102: return RecordClass::CompositeCurve;
    case 104: return RecordClass::ConicArc;
    case 106: return RecordClass::CopiousData;
    case 108: return RecordClass::Plane;
    case 110: return RecordClass::Line;
    case 112: return RecordClass::ParametricSpline;
    case 116: return RecordClass::Point;
    case 118: case 120: case 122: case 999: return RecordClass::Surface;
    case 124: return RecordClass::TransformMatrix;
    case 125: return RecordClass::Flash;
    case 126: return RecordClass::BSplineCurve;
    case 202: case 206: case 216: case 218: case 220: case 222: case 444: return RecordClass::Dimension;
    case 210: return RecordClass::GeneralLabel;
    case 212: case 6050: case 6051: return RecordClass::GeneralNote;
    case 214: return RecordClass::Leader;
    case 228: return RecordClass::GeneralSymbol;
    case 230: return RecordClass::SectionedArea;
    case 308: case 408: case 409: return RecordClass::Group;
    case 314: return RecordClass::ColorDefinition;
    case 404: return RecordClass::Drawing;
    case 406: return RecordClass::Property;
    case 410: return RecordClass::View;
    case 8888: return RecordClass::Layer;
    case 402:
      if (form == 1 || form == 7 || form == 14 || form == 15) return RecordClass::Group;
      if (form == 13) return RecordClass::Dimension;
      return RecordClass::None;
    default: return RecordClass::None;
  }
}

// Calls f with a null pointer of the record class (a type tag for the generic code below).
template <class F>
static auto withRecordClass(RecordClass c, F&& f) {
  switch (c) {
    case RecordClass::CircularArc: return f(static_cast<IgsCircularArc*>(nullptr));
    case RecordClass::CompositeCurve: return f(static_cast<IgsCompositeCurve*>(nullptr));
    case RecordClass::ConicArc: return f(static_cast<IgsConicArc*>(nullptr));
    case RecordClass::CopiousData: return f(static_cast<IgsCopiousData*>(nullptr));
    case RecordClass::Plane: return f(static_cast<IgsPlane*>(nullptr));
    case RecordClass::Line: return f(static_cast<IgsLine*>(nullptr));
    case RecordClass::ParametricSpline: return f(static_cast<IgsParametricSpline*>(nullptr));
    case RecordClass::Point: return f(static_cast<IgsPoint*>(nullptr));
    case RecordClass::Surface: return f(static_cast<IgsSurface*>(nullptr));
    case RecordClass::TransformMatrix: return f(static_cast<IgsTransformMatrix*>(nullptr));
    case RecordClass::Flash: return f(static_cast<IgsFlash*>(nullptr));
    case RecordClass::BSplineCurve: return f(static_cast<IgsBSplineCurve*>(nullptr));
    case RecordClass::Dimension: return f(static_cast<IgsDimension*>(nullptr));
    case RecordClass::GeneralLabel: return f(static_cast<IgsGeneralLabel*>(nullptr));
    case RecordClass::GeneralNote: return f(static_cast<IgsGeneralNote*>(nullptr));
    case RecordClass::Leader: return f(static_cast<IgsLeader*>(nullptr));
    case RecordClass::GeneralSymbol: return f(static_cast<IgsGeneralSymbol*>(nullptr));
    case RecordClass::SectionedArea: return f(static_cast<IgsSectionedArea*>(nullptr));
    case RecordClass::Group: return f(static_cast<IgsGroup*>(nullptr));
    case RecordClass::ColorDefinition: return f(static_cast<IgsColorDefinition*>(nullptr));
    case RecordClass::Drawing: return f(static_cast<IgsDrawing*>(nullptr));
    case RecordClass::Property: return f(static_cast<IgsProperty*>(nullptr));
    case RecordClass::View: return f(static_cast<IgsView*>(nullptr));
    case RecordClass::Layer: return f(static_cast<IgsLayer*>(nullptr));
    case RecordClass::None: break;
  }
  return f(static_cast<IgsSurface*>(nullptr));  // callers rule out None first
}

void* record_create(OwnedRecord& holder, int type, int form) {
  RecordClass c = record_class_for(type, form);
  holder.reset();
  if (c == RecordClass::None) return nullptr;
  return withRecordClass(c, [&](auto* tag) -> void* {
    using T = std::remove_pointer_t<decltype(tag)>;
    return holder.create<T>();
  });
}

int record_copy(OwnedRecord& dst, const OwnedRecord& src, int type, int form) {
  RecordClass c = record_class_for(type, form);
  if (c == RecordClass::None) return -1;
  return withRecordClass(c, [&](auto* tag) -> int {
    using T = std::remove_pointer_t<decltype(tag)>;
    T* d = dst.as<T>();
    const T* s = src.as<T>();
    if (!d || !s || d == s) return -1;
    d->copyFrom(*s);
    return 0;
  });
}

namespace {

template <class T>
bool duplicateAs(OwnedRecord& dst, const OwnedRecord& src) {
  const T* s = src.as<T>();
  if (!s) return false;
  T* d = new (std::nothrow) T();
  if (d) d->copyFrom(*s);
  dst.adopt(d);
  return true;
}

template <class T>
IgsAttributes* attributesAs(const OwnedRecord& r) {
  T* p = r.as<T>();
  return p ? &p->attributes : nullptr;
}

}  // namespace

int record_duplicate(OwnedRecord& dst, const OwnedRecord& src) {
  if (&dst == &src) return -1;
  dst.reset();
  if (!src) return -1;
  bool done = duplicateAs<IgsCircularArc>(dst, src) || duplicateAs<IgsCompositeCurve>(dst, src) ||
              duplicateAs<IgsConicArc>(dst, src) || duplicateAs<IgsCopiousData>(dst, src) ||
              duplicateAs<IgsPlane>(dst, src) || duplicateAs<IgsLine>(dst, src) ||
              duplicateAs<IgsParametricSpline>(dst, src) || duplicateAs<IgsPoint>(dst, src) ||
              duplicateAs<IgsSurface>(dst, src) || duplicateAs<IgsTransformMatrix>(dst, src) ||
              duplicateAs<IgsFlash>(dst, src) || duplicateAs<IgsBSplineCurve>(dst, src) ||
              duplicateAs<IgsDimension>(dst, src) || duplicateAs<IgsGeneralLabel>(dst, src) ||
              duplicateAs<IgsGeneralNote>(dst, src) || duplicateAs<IgsLeader>(dst, src) ||
              duplicateAs<IgsGeneralSymbol>(dst, src) || duplicateAs<IgsSectionedArea>(dst, src) ||
              duplicateAs<IgsGroup>(dst, src) || duplicateAs<IgsColorDefinition>(dst, src) ||
              duplicateAs<IgsDrawing>(dst, src) || duplicateAs<IgsProperty>(dst, src) ||
              duplicateAs<IgsView>(dst, src) || duplicateAs<IgsLayer>(dst, src);
  return done && dst ? 0 : -1;
}

IgsAttributes* record_attributes(const OwnedRecord& r) {
  if (!r) return nullptr;
  IgsAttributes* a = nullptr;
  (a = attributesAs<IgsCircularArc>(r)) || (a = attributesAs<IgsCompositeCurve>(r)) ||
      (a = attributesAs<IgsConicArc>(r)) || (a = attributesAs<IgsCopiousData>(r)) ||
      (a = attributesAs<IgsPlane>(r)) || (a = attributesAs<IgsLine>(r)) ||
      (a = attributesAs<IgsParametricSpline>(r)) || (a = attributesAs<IgsPoint>(r)) ||
      (a = attributesAs<IgsSurface>(r)) || (a = attributesAs<IgsTransformMatrix>(r)) ||
      (a = attributesAs<IgsFlash>(r)) || (a = attributesAs<IgsBSplineCurve>(r)) ||
      (a = attributesAs<IgsDimension>(r)) || (a = attributesAs<IgsGeneralLabel>(r)) ||
      (a = attributesAs<IgsGeneralNote>(r)) || (a = attributesAs<IgsLeader>(r)) ||
      (a = attributesAs<IgsGeneralSymbol>(r)) || (a = attributesAs<IgsSectionedArea>(r)) ||
      (a = attributesAs<IgsGroup>(r)) || (a = attributesAs<IgsColorDefinition>(r)) ||
      (a = attributesAs<IgsProperty>(r)) || (a = attributesAs<IgsView>(r)) || (a = attributesAs<IgsLayer>(r));
  return a;
}

bool record_release_reports(const OwnedRecord& holder, int type, int form, bool subEntity) {
  if (!holder) return false;
  bool known = record_class_for(type, form) != RecordClass::None;
  if (subEntity && (type == 124 || type == 314 || type == 404 || type == 410 || type == 444 || type == 8888))
    known = false;
  return !known;
}

void record_release_by_type(OwnedRecord& holder, int type, int form, bool subEntity) {
  if (!holder) return;
  if (record_release_reports(holder, type, form, subEntity))
    std::printf("\n-> Unbekannter Typ (%d) beim freigeben (igs_strc), bitte eintragen !!!\n\n", type);
  // The holder knows the class the record was made as, so even a record whose type was
  // changed or is unknown is freed correctly instead of being left behind.
  holder.reset();
}

void IgsCircularArc::copyFrom(const IgsCircularArc& src) {
  zDisplacement = src.zDisplacement;
  arc.copyPoints(src.arc);
  arcTransformed.copyPoints(src.arcTransformed);
  attributes.copyFrom(&src.attributes);
}

void IgsConicArc::copyFrom(const IgsConicArc& src) {
  for (int i = 0; i < 7; ++i) coefficients[i] = src.coefficients[i];
  value1 = src.value1;
  value2 = src.value2;
  conic.copyFrom(src.conic);
  start = src.start;
  end = src.end;
  attributes.copyFrom(&src.attributes);
}

void IgsCopiousData::copyFrom(const IgsCopiousData& src) {
  interpretation = src.interpretation;
  count = src.count > 0 ? src.count : 0;
  points = copyArray(src.points, count);
  vertexValues = copyArray(src.vertexValues, count);
  if (!points) count = 0;
  // The copy's arrays hold exactly count entries; addPoint grows them from there.
  capacity = count;
  attributes.copyFrom(&src.attributes);
}

int IgsCopiousData::addPoint(const Vector3d& point, double vertexValue) {
  bool counts = std::fabs(vertexValue) > ALLG_SYST_EPSL;
  if (count >= capacity || !points) {
    int cap = 2 * count < 2 ? 2 : 2 * count;
    std::unique_ptr<Vector3d[]> p(new (std::nothrow) Vector3d[cap]);
    if (!p) return -1;
    for (int i = 0; i < count && points; ++i) p[i] = points[i];
    std::unique_ptr<double[]> v;
    if (vertexValues) {
      v.reset(new (std::nothrow) double[cap]());
      if (!v) return -1;
      for (int i = 0; i < count; ++i) v[i] = vertexValues[i];
    }
    points = std::move(p);
    if (v) vertexValues = std::move(v);
    capacity = cap;
  }
  if (counts && !vertexValues) {
    vertexValues.reset(new (std::nothrow) double[capacity]());
    if (!vertexValues) return -1;
  }
  points[count] = point;
  if (counts) vertexValues[count] = vertexValue;
  ++count;
  return 0;
}

void IgsPlane::copyFrom(const IgsPlane& src) {
  a = src.a, b = src.b, c = src.c, d = src.d;
  symbolPoint = src.symbolPoint;
  symbolSize = src.symbolSize;
  attributes.copyFrom(&src.attributes);
}

int IgsParametricSpline::allocate(int n) {
  breakpoints.reset();
  xCoefficients.reset();
  yCoefficients.reset();
  zCoefficients.reset();
  segmentCount = 0;
  if (n < 0) return -1;
  breakpoints.reset(new (std::nothrow) double[n + 1]());
  xCoefficients.reset(new (std::nothrow) double[4 * n + 1]());
  yCoefficients.reset(new (std::nothrow) double[4 * n + 1]());
  zCoefficients.reset(new (std::nothrow) double[4 * n + 1]());
  if (!breakpoints || !xCoefficients || !yCoefficients || !zCoefficients) {
    allocate(-1);
    return -1;
  }
  segmentCount = n;
  return 0;
}

void IgsParametricSpline::copyFrom(const IgsParametricSpline& src) {
  splineType = src.splineType;
  continuity = src.continuity;
  dimensions = src.dimensions;
  value4 = src.value4;
  segmentCount = src.segmentCount;
  startPoint = src.startPoint;
  endPoint = src.endPoint;
  int n = segmentCount > 0 ? segmentCount : 0;
  breakpoints = copyArray(src.breakpoints, n + 1);
  xCoefficients = copyArray(src.xCoefficients, 4 * n);
  yCoefficients = copyArray(src.yCoefficients, 4 * n);
  zCoefficients = copyArray(src.zCoefficients, 4 * n);
  for (int i = 0; i < 12; ++i) terminal[i] = src.terminal[i];
  degree = src.degree;
  knots = src.knots;
  controlPoints = src.controlPoints;
  attributes.copyFrom(&src.attributes);
}

IgsTransformMatrix& IgsTransformMatrix::operator=(const IgsTransformMatrix& other) {
  if (this == &other) return *this;
  copyFrom(other);
  extraCount = other.extraCount;
  return *this;
}

void IgsTransformMatrix::copyFrom(const IgsTransformMatrix& src) {
  value = src.value;
  matrix = src.matrix;
  attributes.copyFrom(&src.attributes);
}

IgsFlash& IgsFlash::operator=(const IgsFlash& other) {
  if (this == &other) return *this;
  copyFrom(other);
  extraCount = other.extraCount;
  return *this;
}

void IgsFlash::copyFrom(const IgsFlash& src) {
  reference = src.reference;
  size1 = src.size1;
  size2 = src.size2;
  rotation = src.rotation;
  attributes.copyFrom(&src.attributes);
}

int IgsBSplineCurve::allocate(int upperIndex, int degree) {
  knots.reset();
  weights.reset();
  controlPoints.reset();
  k = m = 0;
  if (upperIndex < 0 || degree < 0) return -1;
  knots.reset(new (std::nothrow) double[upperIndex + degree + 2]());
  weights.reset(new (std::nothrow) double[upperIndex + 1]());
  controlPoints.reset(new (std::nothrow) Vector3d[upperIndex + 1]);
  if (!knots || !weights || !controlPoints) {
    allocate(-1, -1);
    return -1;
  }
  k = upperIndex;
  m = degree;
  return 0;
}

void IgsBSplineCurve::copyFrom(const IgsBSplineCurve& src) {
  k = src.k;
  m = src.m;
  planar = src.planar, closed = src.closed, polynomial = src.polynomial, periodic = src.periodic;
  if (k > 0) {
    knots = copyArray(src.knots, k + m + 2);
    weights = copyArray(src.weights, k + 1);
    controlPoints = copyArray(src.controlPoints, k + 1);
  }
  // The further int belongs to the record it was read into: a copy starts it at 0.
  startParameter = src.startParameter;
  endParameter = src.endParameter;
  normal = src.normal;
  attributes.copyFrom(&src.attributes);
}

void IgsLeader::copyFrom(const IgsLeader& src) {
  segmentCount = src.segmentCount;
  arrowHeight = src.arrowHeight;
  arrowWidth = src.arrowWidth;
  zDepth = src.zDepth;
  arrowPoint = src.arrowPoint;
  segmentPoints = copyArray(src.segmentPoints, segmentCount);
  attributes.copyFrom(&src.attributes);
}

void NoteText::fill(const char* t, double height, double factor, double box, int font, const char* fontName,
                    double rotationAngle, const char* mirrorWord, double x, double y) {
  if (!t) return;
  if (text.set(t) != 0) return;
  length = static_cast<int>(std::strlen(t));
  boxWidth = box;
  boxHeight = charHeight = height;
  fontCode = font;
  style.fontName.set(fontName && *fontName ? fontName : nullptr);
  slant = 1.57079632679489662;
  rotation = rotationAngle;
  widthFactor = factor;
  std::string m = mirrorWord ? mirrorWord : "";
  flags = m == "mx" ? 2 : m == "my" ? 1 : 0;
  value1 = 0;
  start = Vector3d(x, y, 0);
}

void NoteText::copyFrom(const NoteText& src) {
  value0 = src.value0;
  length = src.length;
  boxWidth = src.boxWidth;
  boxHeight = src.boxHeight;
  charHeight = src.charHeight;
  fontCode = src.fontCode;
  style.clear();
  style.copyFrom(src.style);
  slant = src.slant;
  rotation = src.rotation;
  widthFactor = src.widthFactor;
  positionCode = src.positionCode;
  formatted = src.formatted;
  flags = src.flags;
  keepBlanks = src.keepBlanks;
  value1 = src.value1;
  lineSpacing = src.lineSpacing;
  start = src.start;
  text.copyFrom(src.text);
}

int NoteText::emptiness() const {
  if (length == 0) return 1;
  if (text.isSet() && !*text.get()) return 2;
  return 0;
}

int NoteText::isBlank() const {
  for (const char* p = text.c_str(); *p; ++p)
    if (*p != ' ') return 0;
  return 1;
}

double NoteText::estimateWidth() {
  double sum = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str()); *p; ++p) {
    double f = 1.0;
    switch (*p) {
      case '!': case '.': case ':': case 'i': case '|': f = 0.33; break;
      case '"': case '(': case ')': case '1': case 'I': case 0xB0: f = 0.67; break;
      case '\'': case ',': case ';': case '`': case 'l': f = 0.5; break;
      case '0': case '<': case '>': case 'j': case 0xA7: f = 0.84; break;
      default: break;
    }
    sum += f * charHeight * widthFactor;
  }
  boxWidth = sum;
  return boxWidth;
}

bool note_format_code(const char* s, std::size_t n, std::size_t i, char& code, std::size_t& after) {
  unsigned char ch = static_cast<unsigned char>(s[i]);
  if (ch != '\\' && ch != 0xB1) return false;
  code = ch == 0xB1 ? '#' : (i + 1 < n ? s[i + 1] : 0);
  after = ch == 0xB1 ? i + 1 : i + 2;
  return true;
}

std::size_t note_code_argument(const char* s, std::size_t n, std::size_t from, std::string* arg) {
  std::size_t end = from;
  while (end < n && s[end] != ';') ++end;
  if (arg) arg->assign(s + from, end - from);
  return end < n ? end + 1 : n;
}

std::size_t note_stacked_text(const char* s, std::size_t n, std::size_t from, std::string& top,
                              std::string& bottom) {
  std::size_t j = from;
  while (j < n && s[j] != '^' && s[j] != ';') top += s[j++];
  if (j < n && s[j] == '^') {
    ++j;
    while (j < n && s[j] != ';') bottom += s[j++];
  }
  return j < n ? j + 1 : n;
}

char* NoteText::plainText() {
  const char* s = text.c_str();
  if (!formatted) return text_duplicate(s);
  std::string out;
  std::size_t n = std::strlen(s);
  for (std::size_t i = 0; i < n;) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    char code = 0;
    std::size_t after = 0;
    if (note_format_code(s, n, i, code, after)) {
      switch (code) {
        case '#':
          out += static_cast<char>(0xF1);
          i = after;
          break;
        case 'A':
          if (after < n && (s[after] == '0' || s[after] == '1' || s[after] == '2'))
            i = i + 4 < n ? i + 4 : n;
          else
            i = after;
          break;
        case 'L': case 'O': case 'l': case 'o': case '{': case '}':
          i = after;
          break;
        case 'C': case 'H': case 'T': case 'W': case '`':
          i = note_code_argument(s, n, after, nullptr);
          break;
        case 'F': case 'f': {
          std::string name;
          i = note_code_argument(s, n, after, &name);
          if (code == 'f') name = name.substr(0, name.find('|'));
          if (code == 'F')
            style.setFontFile(name.c_str());
          else
            style.fontName.set(name.c_str());
          break;
        }
        case 'S': {
          std::string top, bottom;
          i = note_stacked_text(s, n, after, top, bottom);
          out += top;
          out += bottom;
          break;
        }
        case 'U':
          // The whole code, backslash, U and five characters ("\U+00B0"); six would leave
          // the last hex digit in the text.
          i = i + 7 < n ? i + 7 : n;
          break;
        case 0:
          i = n;
          break;
        default:
          i = after;
          break;
      }
      continue;
    }
    if (ch == '{' || ch == '}') {
      ++i;
      continue;
    }
    if (ch == '"') out += '\\';
    out += s[i++];
  }
  return text_duplicate(out.c_str());
}

void IgsGeneralNote::copyFrom(const IgsGeneralNote& src) {
  value1 = src.value1, value2 = src.value2, value3 = src.value3;
  copyCounted(texts, textCount, src.texts, src.textCount, copyNoteText);
  attributes.copyFrom(&src.attributes);
}

int IgsGeneralNote::addText(const char* text, const char* fontName, const Vector3d& start, double charHeight,
                            double rotation, double slant, double widthFactor, int flags) {
  int n = textCount > 0 ? textCount : 0;
  std::unique_ptr<NoteText[]> grown(new (std::nothrow) NoteText[n + 1]);
  if (!grown) return -1;
  NoteText& t = grown[n];
  if (text && t.text.set(text) != 0) return -1;
  for (int i = 0; i < n && texts; ++i) grown[i] = std::move(texts[i]);
  t.length = static_cast<int>(t.text.length());
  t.boxHeight = charHeight;
  t.charHeight = charHeight;
  t.rotation = rotation;
  t.slant = slant;
  t.widthFactor = widthFactor;
  t.flags = flags;
  t.fontCode = 1;
  if (fontName && *fontName) t.style.fontName.set(fontName);
  t.start = start;
  t.estimateWidth();
  texts = std::move(grown);
  textCount = n + 1;
  return 0;
}

void IgsSubEntity::copyFrom(const IgsSubEntity& src) {
  if (this == &src) return;
  index = src.index;
  value = src.value;
  type = src.type;
  form = src.form;
  skip = src.skip;
  if (matrix && src.matrix) matrix->matrix = src.matrix->matrix;
  if (parameters && src.parameters) record_copy(parameters, src.parameters, src.type, src.form);
  copyCounted(outputIds, outputCount, src.outputIds, src.outputCount);
}

int IgsSubEntity::duplicateFrom(const IgsSubEntity& src) {
  if (this == &src) return -1;
  release();
  copyFrom(src);
  if (src.matrix) {
    matrix.reset(new (std::nothrow) IgsTransformMatrix());
    if (matrix) matrix->copyFrom(*src.matrix);
  }
  if (src.parameters) record_duplicate(parameters, src.parameters);
  return 0;
}

void IgsGeneralLabel::copyFrom(const IgsGeneralLabel& src) {
  copyCounted(notes, noteCount, src.notes, src.noteCount, copyNote);
  copyCounted(leaders, leaderCount, src.leaders, src.leaderCount, copySubEntity);
  arrowPoint = src.arrowPoint;
  segmentStart = src.segmentStart;
  segmentEnd = src.segmentEnd;
  attributes.copyFrom(&src.attributes);
}

void IgsGeneralSymbol::copyFrom(const IgsGeneralSymbol& src) {
  std::memset(name, 0, sizeof name);
  std::memcpy(name, src.name, strnlen(src.name, sizeof name - 1));
  copyCounted(notes, noteCount, src.notes, src.noteCount, copyNote);
  copyCounted(leaders, leaderCount, src.leaders, src.leaderCount, copySubEntity);
  value1 = src.value1;
  value2 = src.value2;
  arrowPoint = src.arrowPoint;
  segmentStart = src.segmentStart;
  segmentEnd = src.segmentEnd;
  attributes.copyFrom(&src.attributes);
}

void IgsSectionedArea::copyFrom(const IgsSectionedArea& src) {
  patternCode = src.patternCode;
  passPoint = src.passPoint;
  distance = src.distance;
  angle = src.angle;
  patternName.copyFrom(src.patternName);
  word = src.word;
  filledPlane = src.filledPlane;
  attributes.copyFrom(&src.attributes);
}

void* IgsDimension::createKindData(int dimensionKind) {
  kindData.reset();
  switch (dimensionKind) {
    case 202: return kindData.create<AngularDimensionData>();
    case 206: return kindData.create<DiameterDimensionData>();
    case 216: return kindData.create<LinearDimensionData>();
    case 218: return kindData.create<OrdinateDimensionData>();
    case 220: return kindData.create<PointDimensionData>();
    case 222: return kindData.create<RadiusDimensionData>();
    default: return nullptr;
  }
}

namespace {

template <class T>
bool copyKind(OwnedRecord& dst, const OwnedRecord& src) {
  const T* s = src.as<T>();
  if (!s) return false;
  dst.adopt(new (std::nothrow) T(*s));
  return true;
}

}  // namespace

void IgsDimension::copyFrom(const IgsDimension& src) {
  textPoint = src.textPoint;
  styleIndex = src.styleIndex;
  ownText.copyFrom(src.ownText);
  text.release();
  text.copyFrom(src.text);
  arrows.release();
  arrows.copyFrom(src.arrows);
  kind = src.kind;
  kindCode = src.kindCode;
  kindData.reset();
  // The kind record is copied as the class it was made as (the kind number chose it).
  copyKind<AngularDimensionData>(kindData, src.kindData) || copyKind<DiameterDimensionData>(kindData, src.kindData) ||
      copyKind<LinearDimensionData>(kindData, src.kindData) || copyKind<OrdinateDimensionData>(kindData, src.kindData) ||
      copyKind<PointDimensionData>(kindData, src.kindData) || copyKind<RadiusDimensionData>(kindData, src.kindData);
  kitFlag = src.kitFlag;
  textPositionFlag = src.textPositionFlag;
  secondPoint = src.secondPoint;
  circleFlag = src.circleFlag;
  value = src.value;
  copyCounted(parts, partCount, src.parts, src.partCount, copySubEntity);
  copyCounted(geometry, geometryCount, src.geometry, src.geometryCount, copySubEntity);
  heldDimension = src.heldDimension;
  blockName.copyFrom(src.blockName);
  word = src.word;
  attributes.copyFrom(&src.attributes);
}

IgsGroup& IgsGroup::operator=(IgsGroup&& other) noexcept {
  if (this == &other) return *this;
  freeNames();
  value = other.value;
  origin = other.origin;
  placement = other.placement;
  mirror = other.mirror;
  angle = other.angle;
  scale = other.scale;
  shortName = other.shortName;
  name = other.name;
  other.shortName = other.name = nullptr;
  blockAttributes = std::move(other.blockAttributes);
  attributes = std::move(other.attributes);
  extraCount = other.extraCount;
  extra = std::move(other.extra);
  word = other.word;
  madeUpName = other.madeUpName;
  return *this;
}

void IgsGroup::freeNames() {
  if (shortName && shortName != name) std::free(shortName);
  std::free(name);
  shortName = name = nullptr;
}

void IgsGroup::setNames(const char* fullName, const char* baseName) {
  // Either text may be one of the record's own names: copied before they are freed.
  char* full = text_duplicate(fullName);
  char* base = baseName ? text_duplicate(baseName) : nullptr;
  freeNames();
  name = full;
  shortName = base ? base : name;
  madeUpName = false;
}

void IgsGroup::copyFrom(const IgsGroup& src) {
  freeNames();
  value = src.value;
  origin = src.origin;
  placement = src.placement;
  mirror = src.mirror;
  angle = src.angle;
  scale = src.scale;
  name = text_duplicate(src.name);
  if (src.shortName) shortName = text_duplicate(src.shortName);
  blockAttributes.release();
  blockAttributes.copyFrom(src.blockAttributes);
  word = src.word;
  madeUpName = src.madeUpName;
  attributes.copyFrom(&src.attributes);
}

IgsColorDefinition& IgsColorDefinition::operator=(IgsColorDefinition&& other) noexcept {
  if (this == &other) return *this;
  std::free(name);
  red = other.red, green = other.green, blue = other.blue;
  name = other.name;
  other.name = nullptr;
  value = other.value;
  attributes = std::move(other.attributes);
  extraCount = other.extraCount;
  extra = std::move(other.extra);
  return *this;
}

IgsColorDefinition& IgsColorDefinition::operator=(const IgsColorDefinition& other) {
  if (this == &other) return *this;
  red = other.red, green = other.green, blue = other.blue;
  name = other.name;  // shared: the conversions that assign set it null before destruction
  value = other.value;
  attributes = other.attributes;
  extraCount = other.extraCount;
  return *this;
}

void IgsColorDefinition::copyFrom(const IgsColorDefinition& src) {
  red = src.red, green = src.green, blue = src.blue;
  std::free(name);
  name = text_duplicate(src.name);
  value = src.value;
  attributes.copyFrom(&src.attributes);
}

void IgsDrawing::copyFrom(const IgsDrawing& src) {
  copyCounted(viewOrigins, viewCount, src.viewOrigins, src.viewCount);
  value = src.value;
}

void IgsProperty::copyFrom(const IgsProperty& src) {
  valueCount = src.valueCount;
  data.copyFrom(src.data);
  attributes.copyFrom(&src.attributes);
}

void IgsView::copyFrom(const IgsView& src) {
  viewNumber = src.viewNumber;
  name.copyFrom(src.name);
  scale = src.scale;
  clipMin.reset(src.clipMin ? new (std::nothrow) Vector3d(*src.clipMin) : nullptr);
  clipMax.reset(src.clipMax ? new (std::nothrow) Vector3d(*src.clipMax) : nullptr);
  viewMatrix.reset();
  if (src.viewMatrix) {
    viewMatrix.reset(new (std::nothrow) IgsTransformMatrix());
    if (viewMatrix) viewMatrix->matrix = src.viewMatrix->matrix;
  }
  attributes.copyFrom(&src.attributes);
}

void IgsLayer::copyFrom(const IgsLayer& src) {
  name.copyFrom(src.name);
  value = src.value;
  colour.copyFrom(src.colour);
  attributes.copyFrom(&src.attributes);
  shown = src.shown;
}
