// felsway/src/script/ses_dimtext.cpp - ses501: a dimension's note split into value, symbol, texts and deviations; its text pieces.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "entity/egr_geometry.h"
#include "script/ses_dimensions.h"
#include "script/ses_impl.h"

namespace {

bool protocol() { return settings.testLevel >= 4; }

// ---- Regular expressions --------------------------------------------------------------------------

/// A pattern compiled once per run; match and subexpression ranges of the last match.
class RegexMatcher {
public:
  explicit RegexMatcher(const std::string& pattern) {
    if (regcomp(&re_, pattern.c_str(), REG_EXTENDED) != 0) {
      if (settings.testLevel >= 4) printf("-> regcomp() error !!\n");
      std::exit(1);
    }
  }
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;
  bool match(const std::string& subject) {
    matched_ = regexec(&re_, subject.c_str(), 10, groups_, 0) == 0;
    return matched_;
  }
  /// Start and length of subexpression n (0 the whole match); -1 and 0 when it did not take part.
  int start(int n) const { return matched_ ? static_cast<int>(groups_[n].rm_so) : -1; }
  int length(int n) const {
    return matched_ && groups_[n].rm_so >= 0 ? static_cast<int>(groups_[n].rm_eo - groups_[n].rm_so) : 0;
  }
  std::string group(const std::string& subject, int n) const {
    if (!matched_ || groups_[n].rm_so < 0) return std::string();
    return subject.substr(static_cast<size_t>(groups_[n].rm_so), static_cast<size_t>(length(n)));
  }

private:
  regex_t re_{};
  regmatch_t groups_[10]{};
  bool matched_ = false;
};

std::string ch(int code) { return std::string(1, static_cast<char>(code)); }

RegexMatcher& guard(int n) {
  static RegexMatcher g1("(\\( *[0-9]+ *[x*] *\\))");
  static RegexMatcher g2("(([0-9]+[.,]?[0-9]*|[.,][0-9]+)" + ch(30) + " *[x*] *[.,0-9]+)");
  static RegexMatcher g3("([" + ch(31) + "+-]([0-9]+[.,]?[0-9]*|[.,][0-9]+))");
  static RegexMatcher g4("([0-9]+ *[*x] *[.,0-9]+.*=)");
  static RegexMatcher g5("[.,0-9]([a-zA-Z][0-9]+)([^.]|$)");
  RegexMatcher* all[5] = {&g1, &g2, &g3, &g4, &g5};
  return *all[n];
}

std::string valuePattern(bool atEnd) {
  return "([" + ch(24) + ch(25) + ch(29) + ch(216) + ch(248) + "R]?) *([0-9]+[.," + ch(30) +
         "]?[0-9]*'?[0-9]*\"?[0-9]*|[.,][0-9]+)(" + ch(30) + "?)" + (atEnd ? "$" : "");
}

RegexMatcher& valueAtEnd() {
  static RegexMatcher m(valuePattern(true));
  return m;
}
RegexMatcher& firstValue() {
  static RegexMatcher m(valuePattern(false));
  return m;
}
RegexMatcher& repeatEnd() {
  static RegexMatcher m("([0-9]+ *[*x] *[.,0-9]+.*=\\)?)$");
  return m;
}
RegexMatcher& fitStart() {
  static RegexMatcher m("^[A-Za-z][0-9]+");
  return m;
}

// ---- Numbers -------------------------------------------------------------------------------------

// The leading number of a text (blanks skipped, an optional sign, '.' as decimal point); the
// end of what was read goes to end (the start when nothing could be read).
double leadingNumber(const char* s, const char** end = nullptr) {
  const char* p = s;
  while (*p == ' ') ++p;
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  const char* digits = q;
  while (*q >= '0' && *q <= '9') ++q;
  if (*q == '.') {
    ++q;
    while (*q >= '0' && *q <= '9') ++q;
  }
  if (q == digits || (q == digits + 1 && *digits == '.')) {
    if (end) *end = s;
    return 0;
  }
  if (*q == 'e' || *q == 'E') {
    const char* r = q + 1;
    if (*r == '+' || *r == '-') ++r;
    if (*r >= '0' && *r <= '9') {
      while (*r >= '0' && *r <= '9') ++r;
      q = r;
    }
  }
  std::string text(p, q);
  if (end) *end = q;
  return std::strtod(text.c_str(), nullptr);
}

bool isSign(unsigned char c) { return c == 24 || c == 25 || c == 29 || c == 216 || c == 248; }

}  // namespace

// ---- Text pieces -----------------------------------------------------------------------------------

double ses_view_scale() {
  if (settings.sendingSystem == 7) return 1.0;
  if (currentView.entity == 0 || !entityTable.valid(currentView.entity)) return 1.0;
  auto* v = entityTable[currentView.entity].parameters.as<IgsView>();
  return v ? v->scale : 1.0;
}

std::string ses_extract_string(const IgsGeneralNote& note, int position) {
  if (position < 0 || position >= note.textCount || !note.texts) return std::string();
  const NoteText& s = note.texts[position];
  if (s.length <= 0 || !s.text.isSet()) return std::string();
  std::string copy(s.text.c_str(), std::min<size_t>(23, std::strlen(s.text.c_str())));
  std::vector<char> buffer(copy.begin(), copy.end());
  buffer.push_back(0);
  fon_decode_text(buffer.data(), s.fontCode);
  std::string out = buffer.data();
  if (out.size() > 23) out.resize(23);
  if (out.find_first_not_of(' ') == std::string::npos) return std::string();
  return out;
}

void ses_align_start(double angle, const Vector3d& source, Vector3d& destination) {
  if (std::fabs(angle) <= 0.001) destination.y = source.y;
  else if (std::fabs(angle - 1.57079633) <= 0.001) destination.x = source.x;
}

namespace {

struct TextPiece {
  int index = 0;
  NoteText* string = nullptr;
  double along = 0;
  double across = 0;
  int level = 0;
  int heightClass = 0;
  bool out = false;
  TextPiece* next = nullptr;
  std::string text;
};

double tolerance() { return 100 * ALLG_SYST_EPSL; }
double pieceHeight(const TextPiece& p) { return ses_view_scale() * p.string->boxHeight; }
double rightEdge(const TextPiece& p) {
  const TextPiece* l = &p;
  for (int guardCount = 0; l->next && guardCount < 1000; ++guardCount) l = l->next;
  return l->along + ses_view_scale() * l->string->boxWidth;
}

// Two values closer than the tolerance compare equal.
int compare(double a, double b) {
  if (std::fabs(a - b) < tolerance()) return 0;
  return a < b ? -1 : 1;
}

std::vector<TextPiece> buildPieces(IgsGeneralNote& note, const TransformMatrix* m) {
  std::vector<TextPiece> pieces(static_cast<size_t>(note.textCount));
  int reference = 0;
  for (int i = 0; i < note.textCount; ++i)
    if (std::fabs(note.texts[i].boxHeight) > tolerance()) {
      reference = i;
      break;
    }
  NoteText& r = note.texts[reference];
  double a = r.rotation;
  egr355(&a, m);
  Vector3d u(std::cos(a), std::sin(a), 0), v(-std::sin(a), std::cos(a), 0);
  Vector3d base = r.start + v * (r.boxHeight / 2);
  if (protocol()) {
    printf("-> Textwinkel : %f, nach Transformation : %f\n", r.rotation, a);
    printf("-> Textposition (Basis) : %f,%f\n", r.start.x, r.start.y);
    printf("-> Basisstring : %s mit Laenge : %f\n", r.text.c_str(), r.boxWidth);
    printf("---------------------------------------\n");
  }
  for (int i = 0; i < note.textCount; ++i) {
    NoteText& s = note.texts[i];
    Vector3d mid = s.start + v * (s.boxHeight / 2);
    Vector3d d = mid - base;
    TextPiece& p = pieces[static_cast<size_t>(i)];
    p.index = i;
    p.string = &s;
    p.along = d.dot(u);
    p.across = d.dot(v);
    if (protocol()) {
      printf("-> aktueller String %s, Textposition : %f,%f\n", s.text.c_str(), s.start.x, s.start.y);
      printf("   Relative Position : (%f,%f) Laenge : %f, Text : %s\n", p.along, p.across, s.boxWidth, s.text.c_str());
    }
  }
  if (protocol()) printf("---------------------------------------\n");
  return pieces;
}

bool singleN(const NoteText& s) { return s.fontCode >= 1000 && std::strcmp(s.text.c_str(), "n") == 0; }

void joinTo(TextPiece& a, TextPiece& b) {
  TextPiece* l = &a;
  for (int guardCount = 0; l->next && guardCount < 1000; ++guardCount) l = l->next;
  l->next = &b;
  b.out = true;
}

bool joinTest(TextPiece& a, TextPiece& b) {
  double h = pieceHeight(a) + 0.001, r = rightEdge(a), l = a.along, hb = pieceHeight(b), t = tolerance();
  bool sameLevel = a.level == b.level, sameHeight = std::fabs(h - hb) < t;
  if (protocol()) {
    printf("-> Texte aneinanderfuegen\n");
    printf("   Levels : %d %d %d\n", sameLevel ? 1 : 0, a.level, b.level);
    printf("   Hoehen : %d, diff : %d\n", sameHeight ? 1 : 0, pieceHeight(a) > std::fabs(r - b.along) ? 1 : 0);
  }
  bool joins = false;
  if (sameLevel && sameHeight)
    joins = std::fabs(r - b.along) < h || std::fabs(l - b.along) < 1000 * ALLG_SYST_EPSL || singleN(*b.string);
  if (joins) {
    if (settings.sendingSystem == 4) std::swap(a.string, b.string);
    return true;
  }
  if (settings.sendingSystem == 4 && std::fabs(l - b.along) < t && a.string->text.c_str()[0] == ' ' &&
      b.string->fontCode >= 1000) {
    std::swap(a.string, b.string);
    return true;
  }
  return false;
}

bool highLow(const TextPiece& a, const TextPiece& b) {
  double h = pieceHeight(a), r = rightEdge(a);
  int system = settings.sendingSystem;
  double d = system == 5 || system == 4 || system == kOwnExportSystem ? h : system == 6 ? h + 0.001 : 0.8 * h;
  double e = 2 * h;
  if (protocol()) {
    printf("-> Test auf Hoch- oder Tieftext\n");
    printf("   trying to adjoin : (%f,%f)(%f,%f)\n", r, b.along, a.across, b.across);
  }
  bool classes = system == 6 ? a.heightClass >= b.heightClass : a.heightClass > b.heightClass;
  return std::abs(a.level - b.level) <= 1 && std::fabs(a.across - b.across) < d && std::fabs(r - b.along) < e &&
         classes;
}

std::string joinedText(const IgsGeneralNote& note, const TextPiece& p) {
  std::string out;
  int guardCount = 0;
  for (const TextPiece* m = &p; m && guardCount < 1000; m = m->next, ++guardCount)
    out += ses_extract_string(note, static_cast<int>(m->string - note.texts.get()));
  return out;
}

// ---- The positional road ----------------------------------------------------------------------------

int positional(IgsGeneralNote& note, int form, int p, DimensionTextParts& out) {
  int count = note.textCount;
  int value = -1, upper = -1, lower = -1, middle = -1, post = -1, pre = -1, symbol = p;
  auto configured = [count](int position) { return count >= position ? position - 1 : -1; };
  auto extract = [&note](int i) { return ses_extract_string(note, i); };
  auto noNumber = [&note](int i, bool* stoppedEarly) {
    const char* s = i < note.textCount ? note.texts[i].text.c_str() : "";
    const char* end = nullptr;
    double v = leadingNumber(s, &end);
    if (stoppedEarly) *stoppedEarly = end && *end != 0;
    std::string e = ses_extract_string(note, i);
    size_t b = e.find_first_not_of(' ');
    unsigned char c0 = b == std::string::npos ? 0 : static_cast<unsigned char>(e[b]);
    return v == 0 && !(c0 == 'R' || c0 == '(' || c0 == '[' || isSign(c0));
  };
  auto first = [&extract](int i) -> unsigned char {
    std::string e = extract(i);
    size_t b = e.find_first_not_of(' ');
    return b == std::string::npos ? 0 : static_cast<unsigned char>(e[b]);
  };
  if (count >= 5) {
    if (form == 5) value = 0, upper = 1, lower = 2;
    else value = configured(TXTB_INDX), upper = configured(TXTH_INDX), lower = configured(TXTT_INDX);
    pre = configured(TXTV_INDX);
    post = configured(TXTN_INDX);
    middle = configured(TXTM_INDX);
  } else if (count == 3 || count == 4) {
    if (form == 5) value = 0, upper = 1, lower = 2, post = count == 4 ? 3 : -1;
    else if (form == 4) value = 0, lower = 1, post = 2, pre = count == 4 ? 3 : -1;
    else if (form == 3) value = 0, upper = 1, post = 2, pre = count == 4 ? 3 : -1;
    else if (form == 2) value = 0, middle = 1, post = 2, pre = count == 4 ? 3 : -1;
    else {
      unsigned char c1 = first(1), c2 = first(2);
      int n = 0;
      if (noNumber(0, nullptr)) pre = 0, value = 1, n += 1;
      else value = 0;
      if (value != 1 && c1 == '+') upper = 1, n += 1;
      if (upper != 1 && c2 == '+') upper = 2, n += 2;
      if (value != 1 && c1 == '-') lower = 1, n += 1;
      if (lower != 1 && c2 == '-') lower = 2, n += 2;
      if (upper == 1 && c2 == '0') lower = 2, n += 2;
      if (lower == 1 && c2 == '0') upper = 2, n += 2;
      if (upper == 2 && c1 == '0') lower = 1, n += 1;
      if (lower == 2 && c1 == '0') upper = 1, n += 1;
      if (n < 2) post = 2, n += 2;
      if (n == 2) middle = 1;
      if (count == 4) {
        if (post == -1) post = 3;
        else if (pre == -1) pre = 3;
      }
    }
  } else if (count == 2) {
    if (form == 3) value = 0, upper = 1;
    else if (form == 4) value = 0, lower = 1;
    else if (form == 2) value = 0, post = 1;
    else {
      unsigned char c1 = first(1);
      int n = 0;
      bool early = false;
      if (noNumber(0, &early)) {
        value = 1, n += 2;
        if (early) pre = 0, n += 1;
      } else {
        value = 0, n += 1;
      }
      if (value != 1) {
        if (c1 == '+') upper = 1, n += 2;
        else if (c1 == '-') lower = 1, n += 2;
      }
      if (n == 1) middle = 1;
    }
  } else {
    value = 0;
  }
  std::string v = extract(value);
  size_t a = v.find_first_of("0123456789.,");
  std::string run;
  for (size_t i = a; a != std::string::npos && i < v.size(); ++i) {
    char c = v[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',')) break;
    run += c == ',' ? '.' : c;
  }
  out.value = run;
  size_t dot = run.find('.');
  out.digits = run.empty() ? 127 : dot == std::string::npos ? 0 : static_cast<int>(run.size() - dot - 1);
  out.showZeros = dot != std::string::npos && !run.empty() && run.back() == '0' ? 1 : 0;
  out.upperDeviation = extract(upper);
  if (out.upperDeviation.empty()) {
    std::string w = v;
    std::replace(w.begin(), w.end(), ',', '.');
    for (size_t i = 0; i < w.size(); ++i) {
      const char* end = nullptr;
      double n = leadingNumber(w.c_str() + i, &end);
      if (n != 0) {
        out.upperDeviation = end ? std::string(end) : std::string();
        break;
      }
    }
  }
  out.lowerDeviation = extract(lower);
  out.toleranceMode = out.upperDeviation.empty() && out.lowerDeviation.empty() ? 0 : 1;
  out.middleText = extract(middle);
  std::string lead;
  for (char c : v) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u < 128 && std::ispunct(u))) break;
    lead += c;
  }
  out.preText = extract(pre) + lead;
  out.postText = extract(post);
  if (symbol > 0 && symbol < count && note.texts[symbol].length == 26) {
    ses_convert_note_text(note.texts[symbol]);
    out.symbol = note.texts[symbol].text.c_str();
  } else {
    out.symbol = extract(symbol);
  }
  if (symbol == -1) {
    for (const char* pair : {"()", "[]"}) {
      std::string open(1, pair[0]), close(1, pair[1]);
      auto bracket = [&](const std::string& t) { return t == open || t == close; };
      if (bracket(out.preText) || bracket(out.postText)) {
        out.symbol = pair;
        for (std::string* t : {&out.preText, &out.postText, &out.middleText})
          if (bracket(*t)) t->clear();
      }
    }
    if (!out.preText.empty() && isSign(static_cast<unsigned char>(out.preText[0]))) {
      out.symbol = out.preText;
      out.preText[0] = ' ';
    }
  }
  int vi = value >= 0 && value < count ? value : 0;
  const NoteText& vs = note.texts[vi];
  out.height = vs.boxHeight * ses_view_scale();
  out.angle = vs.rotation;
  out.startPoint = pre >= 0 && pre < count && !out.preText.empty() ? note.texts[pre].start : vs.start;
  out.width = 0;
  for (int i = 0; i < 7 && i < count; ++i)
    if (note.texts[i].emptiness() == 0) out.width += note.texts[i].boxWidth;
  return 0;
}

// ---- The pattern road ---------------------------------------------------------------------------------

int patterns(IgsGeneralNote& note, int entity, const TransformMatrix* m, DimensionTextParts& out) {
  const double eps = ALLG_SYST_EPSL;
  out.toleranceMode = 0;
  out.middleText.clear();
  out.lowerDeviation.clear();
  out.upperDeviation.clear();
  for (int i = 0; i < note.textCount; ++i) {
    NoteText& s = note.texts[i];
    if (!s.text.isSet()) continue;
    std::string t = s.text.c_str();
    while (!t.empty() && t.back() == ' ') t.pop_back();
    s.text.set(t.c_str());
    s.length = static_cast<int>(t.size());
  }
  int system = settings.sendingSystem;
  if ((system == 6 || system == 7) && note.textCount > 0) {
    NoteText* t = note.texts.get();
    if (note.textCount == 3 && std::strcmp(t[0].text.c_str(), "(") == 0 && std::strcmp(t[2].text.c_str(), ")") == 0) {
      for (int i : {0, 2}) {
        t[i].boxHeight = t[1].boxHeight;
        ses_align_start(t[i].rotation, t[1].start, t[i].start);
      }
    }
    for (int i = 1; i < note.textCount; ++i)
      if (singleN(t[i])) {
        t[i].boxHeight = t[0].boxHeight;
        ses_align_start(t[i].rotation, t[0].start, t[i].start);
      }
  }
  if (note.textCount <= 0) {
    if (protocol()) printf("-> Kein Masstext vorhanden !\n");
    return -1;
  }
  if (protocol()) printf("Index : %d, Anzahl Masstexte : %d\n", entity, note.textCount);
  for (int i = 1; i < note.textCount; ++i)
    if (std::fabs(note.texts[i].rotation - note.texts[0].rotation) > eps) {
      if (protocol()) printf("-> verschiedene Stringwinkel !\n");
      return -1;
    }
  std::vector<TextPiece> pieces = buildPieces(note, m);
  int form = entityTable.valid(entity) ? entityTable[entity].form : 0;
  if (protocol()) printf("   IGES-Formnummer : %d\n", form);
  std::vector<TextPiece*> order;
  for (TextPiece& p : pieces) order.push_back(&p);
  // Levels by cross position.
  if (protocol()) printf("-> Levels vergleichen :\n   --------------------\n");
  std::stable_sort(order.begin(), order.end(), [](TextPiece* a, TextPiece* b) { return compare(a->across, b->across) < 0; });
  int levels = 0;
  double levelAt = 0;
  for (TextPiece* p : order) {
    if (std::fabs(pieceHeight(*p)) <= tolerance()) {
      if (protocol()) printf("-> Text mit Hoehe 0 entfernt !\n");
      p->out = true;
      continue;
    }
    if (p->string->length <= 0) {
      if (protocol()) printf("-> Text mit Laenge 0 entfernt !\n");
      p->out = true;
      continue;
    }
    if (levels == 0 || std::fabs(p->across - levelAt) >= tolerance()) {
      ++levels;
      levelAt = p->across;
    }
    p->level = levels;
  }
  if (protocol()) printf("-> Anzahl verschiedener Levels : %d\n---------------------------------\n", levels);
  // Height classes.
  if (protocol()) printf("-> Levels vergleichen :\n   --------------------\n");
  std::stable_sort(order.begin(), order.end(),
                   [](TextPiece* a, TextPiece* b) { return compare(pieceHeight(*a), pieceHeight(*b)) < 0; });
  int classes = 0;
  double classAt = 0;
  for (TextPiece* p : order) {
    if (p->out) continue;
    double h = pieceHeight(*p);
    if (classes == 0 || std::fabs(h - classAt) >= tolerance()) {
      ++classes;
      classAt = h;
    }
    p->heightClass = classes;
    if (protocol()) printf("   Hoehe : %f, Wert : %s, Level: %d\n", h, p->string->text.c_str(), p->level);
  }
  if (protocol()) printf("-> Anzahl verschiedener Hoehen : %d\n---------------------------------\n", classes);
  const int H = classes;
  // Lines.
  if (protocol()) printf("-> Nach Positionen sortieren (links/rechts, unten/oben) :\n   --------------------\n");
  std::stable_sort(order.begin(), order.end(), [](TextPiece* a, TextPiece* b) {
    int c = compare(a->along, b->along);
    if (c == 0) c = compare(a->across, b->across);
    if (c == 0) return a->index < b->index;
    return c < 0;
  });
  for (size_t i = 0; i < order.size(); ++i) {
    TextPiece* a = order[i];
    if (a->out) continue;
    for (size_t j = i + 1; j < order.size(); ++j)
      if (!order[j]->out && joinTest(*a, *order[j])) joinTo(*a, *order[j]);
    a->text = joinedText(note, *a);
    if (protocol()) printf("   Hoehe : %f   Wert  : %s\n", pieceHeight(*a), a->text.c_str());
  }
  std::vector<TextPiece*> remaining;
  for (TextPiece* p : order)
    if (!p->out) remaining.push_back(p);
  if (remaining.empty()) return -1;
  TextPiece* main = remaining[0];
  if (main->heightClass != H) return -1;
  if (main->text == "0") {
    if (remaining.size() < 2 || remaining[1]->heightClass != H) return -1;
    remaining[1]->out = true;
  } else {
    for (size_t k = 1; k < remaining.size(); ++k)
      if (remaining[k]->text == "0" && remaining[k]->heightClass == main->heightClass &&
          remaining[k]->level != main->level)
        remaining[k]->out = true;
  }
  remaining.clear();
  for (TextPiece* p : order)
    if (!p->out) remaining.push_back(p);
  // Classification of the pieces after the main one.
  TextPiece *up = nullptr, *down = nullptr, *middle = nullptr, *post = nullptr;
  auto adjoinable = [&](TextPiece* x) { return highLow(*main, *x); };
  auto postfixable = [&](TextPiece* x) { return x->level == main->level && x->heightClass == main->heightClass; };
  auto say = [](const char* t) {
    if (protocol()) printf("%s\n", t);
  };
  size_t n = remaining.size();
  TextPiece* second = n > 1 ? remaining[1] : nullptr;
  TextPiece* third = n > 2 ? remaining[2] : nullptr;
  TextPiece* fourth = n > 3 ? remaining[3] : nullptr;
  if (second) {
    if (adjoinable(second)) {
      say("-> adjoining second text");
      if (second->level < main->level) down = second, say("   down");
      else if (second->level > main->level) up = second, say("   up");
      else middle = second, say("   middle");
      if (third) {
        if (adjoinable(third)) {
          say("-> third text adjoinable");
          if (third->level < main->level) {
            say("   down");
            if (down) {
              if (!joinTest(*down, *third)) return -1;
              joinTo(*down, *third);
              down->text = joinedText(note, *down);
            } else {
              down = third;
            }
          } else if (third->level > main->level) {
            say("   up");
            if (up) return -1;
            up = third;
          } else {
            say("   middle");
            if (up || down || middle) return -1;
            middle = third;
          }
          if (fourth) {
            if (!postfixable(fourth)) {
              say("-> fourth text not postfixable");
              return -1;
            }
            say("-> fourth text postfixable");
            if (n > 4) return -1;
            post = fourth;
          }
        } else {
          if (!postfixable(third)) {
            say("-> third text not adjoinable, not postfixable");
            return -1;
          }
          say("-> third text postfixable");
          if (fourth) return -1;
          post = third;
        }
      }
    } else {
      if (!postfixable(second)) {
        say("-> second can not be handled");
        return -1;
      }
      say("-> second text not adjoinable");
      if (third) return -1;
      post = second;
    }
  }
  // Masking and the value.
  const std::string T = main->text;
  std::string M = T;
  for (int g = 0; g < 5; ++g) {
    if (protocol()) printf("*\n");
    RegexMatcher& r = guard(g);
    for (int guardCount = 0; guardCount < 100 && r.match(M); ++guardCount) {
      int s = r.start(1), l = r.length(1);
      if (s < 0 || l <= 0) break;
      bool changed = false;
      for (int k = s; k < s + l; ++k)
        if (M[static_cast<size_t>(k)] != '_') M[static_cast<size_t>(k)] = '_', changed = true;
      if (protocol()) printf("   %s\n", M.c_str());
      if (!changed) break;
    }
  }
  if (protocol()) printf("   String left: %s\n", M.c_str());
  RegexMatcher& vp = (up || down || middle || post) ? valueAtEnd() : firstValue();
  if (!vp.match(M)) {
    if (protocol()) printf("-> Keine Masszahl gefunden !\n");
    return -1;
  }
  out.symbol = vp.group(T, 1);
  bool symbolFound = !out.symbol.empty();
  out.value = vp.group(T, 2);
  out.preText = T.substr(0, static_cast<size_t>(vp.start(0)));
  out.postText = T.substr(static_cast<size_t>(vp.start(0) + vp.length(0)));
  if (protocol()) {
    printf("   Gruppen : %d,%d %d,%d %d,%d\n", vp.start(1), vp.length(1), vp.start(2), vp.length(2), vp.start(3),
           vp.length(3));
    printf("   post : %s\n", out.postText.c_str());
  }
  if (post) {
    if (out.postText.empty()) {
      out.postText = post->text;
    } else {
      if (protocol()) printf("-> Zwei Posttexte !!\n");
      post = nullptr;
    }
  }
  if (protocol())
    printf("   paren? : %c|%c\n", out.preText.empty() ? ' ' : out.preText[0], out.postText.empty() ? ' ' : out.postText[0]);
  for (const char* pair : {"()", "[]"}) {
    if (!out.preText.empty() && !out.postText.empty() && out.preText[0] == pair[0] && out.postText[0] == pair[1]) {
      out.preText = out.preText.substr(1) + out.symbol;
      out.postText = out.postText.substr(1);
      out.symbol = pair;
      break;
    }
  }
  if (!symbolFound && repeatEnd().match(out.preText)) {
    size_t s = static_cast<size_t>(repeatEnd().start(0));
    for (const char* pair : {"()", "[]"})
      if (out.symbol == pair) {
        out.postText = std::string(1, pair[1]) + out.postText;
        out.preText.insert(s, 1, pair[0]);
        ++s;
      }
    out.symbol = out.preText.substr(s);
    out.preText = out.preText.substr(0, s);
  }
  if (!up && !down && !middle && fitStart().match(out.postText)) {
    int l = fitStart().length(0);
    out.middleText = out.postText.substr(0, static_cast<size_t>(l));
    out.postText = out.postText.substr(static_cast<size_t>(l));
    out.toleranceMode = 2;
    if (protocol()) printf("-> Fitting : %s\n", out.middleText.c_str());
  }
  std::replace(out.value.begin(), out.value.end(), ',', '.');
  if (protocol()) {
    printf("   Vorzeichen : %s\n   Masszahl   : %s\n", out.symbol.c_str(), out.value.c_str());
    printf("   pre        : %s\n   post       : %s\n", out.preText.c_str(), out.postText.c_str());
  }
  if (out.symbol == "R" && out.preText.empty()) {
    out.preText = "R";
    out.symbol.clear();
  }
  // A deviation led by the plus-minus sign, as the drawing's code 31, Latin-1's sign or "%%p", is a
  // symmetric tolerance; it is kept with the code 31. A sign written on its own string over the
  // blank before the number (a symbol font's sign) leaves that blank in the joined text: it goes.
  for (TextPiece* x : {up, down, middle}) {
    if (!x) continue;
    std::string& t = x->text;
    if (!t.empty() && static_cast<unsigned char>(t[0]) == 0xB1) t[0] = 31;
    else if (t.rfind("%%p", 0) == 0 || t.rfind("%%P", 0) == 0) t = std::string(1, static_cast<char>(31)) + t.substr(3);
    if (!t.empty() && t[0] == 31) {
      const size_t digits = t.find_first_not_of(' ', 1);
      t.erase(1, (digits == std::string::npos ? t.size() : digits) - 1);
    }
  }
  if (up && !down && !middle && !up->text.empty() && static_cast<unsigned char>(up->text[0]) == 31) middle = up, up = nullptr;
  if (down && !up && !middle && !down->text.empty() && static_cast<unsigned char>(down->text[0]) == 31)
    middle = down, down = nullptr;
  double right = rightEdge(*main);
  if (up) out.upperDeviation = up->text;
  if (down) out.lowerDeviation = down->text;
  if (middle) out.middleText = middle->text;
  for (TextPiece* x : {up, down, middle, post})
    if (x) right = std::max(right, rightEdge(*x));
  for (std::string* d : {&out.upperDeviation, &out.lowerDeviation}) {
    if (d->empty() || static_cast<unsigned char>(d->back()) != 31) continue;
    *d = std::string(1, static_cast<char>(31)) + d->substr(0, d->size() - 1);
    if (!middle) {
      out.middleText = *d;
      d->clear();
    }
  }
  out.width = right - main->along;
  if (!middle && !out.postText.empty() && static_cast<unsigned char>(out.postText[0]) == 31) {
    out.middleText = out.postText;
    out.postText.clear();
  }
  out.height = pieceHeight(*main);
  out.angle = main->string->rotation;
  out.startPoint = main->string->start;
  size_t at = out.value.find_first_of(std::string(".") + static_cast<char>(30));
  out.digits = at == std::string::npos ? 0 : static_cast<int>(out.value.size() - at - 1);
  out.showZeros = at != std::string::npos && !out.value.empty() && out.value.back() == '0' ? 1 : 0;
  if (!out.upperDeviation.empty() || !out.lowerDeviation.empty()) out.toleranceMode = 0;
  if (protocol()) printf("   oabma : %s\n   uabma : %s\n", out.upperDeviation.c_str(), out.lowerDeviation.c_str());
  return 0;
}

}  // namespace

int ses501(IgsGeneralNote& note, int entity, const TransformMatrix* m, DimensionTextParts& out) {
  out = DimensionTextParts();
  if (protocol()) {
    printf("Masstexte :\n-------------------\n");
    for (int i = 0; i < note.textCount; ++i) printf("%s\n", note.texts[i].text.c_str());
    printf("-------------------\n");
  }
  if (!note.texts && note.textCount > 0) return -1;
  int count = note.textCount;
  int p = count >= TXTP_INDX ? TXTP_INDX - 1 : -1;
  int form = entityTable.valid(entity) ? entityTable[entity].form : 0;
  int r = p > 0 && note.texts[p].length == 26 ? positional(note, form, p, out) : patterns(note, entity, m, out);
  if (r != 0) return -1;
  egr355(&out.angle, m);
  return 0;
}
