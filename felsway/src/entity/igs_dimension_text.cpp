// felsway/src/entity/igs_dimension_text.cpp - dimension texts from drawing data, DXF/DWG dimensions and notes; script groups.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_dimension_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "entity/igs_dxf_tables.h"
#include "entity/igs_params.h"
#include "entity/ldv_services.h"

namespace {

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// The diameter sign as a text read from a Unicode file gives it (Latin-1's capital and small
// letter o with stroke) leads the value like "%%c".
bool isDiameterSign(unsigned char c) { return c == 0xD8 || c == 0xF8; }
bool startsWith(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }


// Appends t between double quotes (two quotes for a missing text). Built with append: the
// operator+ chains draw a false -Wrestrict from GCC 12.
// The text escaped for the script (fon_escape_script_text): no text from outside ends the literal.
void appendQuoted(std::string& out, const OwnedText& t, ScriptString kind = ScriptString::Coded) {
  char* e = fon_escape_script_text(t.c_str(), kind);
  out.append("\"").append(e ? e : "").append("\"");
  std::free(e);
}

// The texts quoted and separated by commas.
void appendQuotedList(std::string& out, std::initializer_list<const OwnedText*> texts) {
  const char* separator = "";
  for (const OwnedText* t : texts) {
    out.append(separator);
    appendQuoted(out, *t);
    separator = ",";
  }
}

std::string format(const char* fmt, double v) {
  char b[64];
  std::snprintf(b, sizeof b, fmt, v);
  return b;
}

// "%+f" without trailing zeros (from position 2 on) and a trailing point; "0" below eps.
std::string deviationText(double v) {
  if (std::fabs(v) < ALLG_SYST_EPSL) return "0";
  std::string s = format("%+f", v);
  while (s.size() > 2 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

int countLetters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += isLetter(c);
  return n;
}

}  // namespace

void DimensionText::clear() {
  colour = extraTextCount = fixedDecimals = decimals = alignment = 0;
  valueHeight = fitHeight = symmetricHeight = deviationHeight = 0;
  textAngle = 0;
  valueText.reset();
  symbol.reset();
  measureKind.reset();
  prefix.reset();
  suffix.reset();
  fitCode.reset();
  symmetricTolerance.reset();
  upperDeviation.reset();
  lowerDeviation.reset();
}

void DimensionText::release() {
  style.release();
  clear();
  textPosition.clear();
}

void DimensionText::copyFrom(const DimensionText& src) {
  colour = src.colour;
  extraTextCount = src.extraTextCount;
  fixedDecimals = src.fixedDecimals;
  decimals = src.decimals;
  alignment = src.alignment;
  textPosition = src.textPosition;
  measuredValue = src.measuredValue;
  valueHeight = src.valueHeight;
  fitHeight = src.fitHeight;
  symmetricHeight = src.symmetricHeight;
  deviationHeight = src.deviationHeight;
  style.copyFrom(src.style);
  valueText.copyFrom(src.valueText);
  symbol.copyFrom(src.symbol);
  measureKind.copyFrom(src.measureKind);
  prefix.copyFrom(src.prefix);
  suffix.copyFrom(src.suffix);
  fitCode.copyFrom(src.fitCode);
  symmetricTolerance.copyFrom(src.symmetricTolerance);
  upperDeviation.copyFrom(src.upperDeviation);
  lowerDeviation.copyFrom(src.lowerDeviation);
}

void DimensionText::setValueText(const char* text, double height) {
  if (!text) return;
  valueText.set(std::strcmp(text, "<>") == 0 ? "" : text);
  valueHeight = height;
}

void DimensionText::appendPrefix(const char* text) {
  if (!text || !*text) return;
  if (prefix.isSet() && !(prefix == text)) {
    std::string joined = std::string(prefix.c_str()) + text;
    prefix.set(joined.c_str());
  } else {
    prefix.set(text);
  }
}

void DimensionText::appendSuffix(const char* text, int spaces) {
  if (!text || !*text) return;
  std::string joined;
  if (suffix.isSet() && !(suffix == text)) joined = suffix.c_str();
  joined.append(spaces > 0 ? static_cast<std::size_t>(spaces) : 0, ' ');
  joined += text;
  suffix.set(joined.c_str());
}

void DimensionText::setFitCode(const char* text, double height) {
  if (!text) return;
  fitCode.set(text);
  fitHeight = height;
  ++extraTextCount;
}

void DimensionText::setSymmetricTolerance(const char* text, double height) {
  if (!text) return;
  symmetricTolerance.set(text);
  symmetricHeight = height;
  // A plus-minus tolerance replaces fit and deviations: they move to the texts around the
  // value (where that is still free) and are gone.
  auto moveInto = [](OwnedText& target, OwnedText& source) {
    if (!source.isSet()) return;
    if (!target.isSet()) target = std::move(source);
    source.reset();
  };
  moveInto(prefix, fitCode);
  moveInto(prefix, upperDeviation);
  moveInto(suffix, lowerDeviation);
  ++extraTextCount;
}

void DimensionText::setUpperDeviation(const char* text, double height) {
  if (!text || !*text) return;
  upperDeviation.set(text);
  deviationHeight = height;
  ++extraTextCount;
}

void DimensionText::setLowerDeviation(const char* text, double height) {
  if (!text || !*text) return;
  lowerDeviation.set(text);
  deviationHeight = height;
  ++extraTextCount;
}

void DimensionText::setDeviations(const char* upper, const char* lower, double height) {
  setUpperDeviation(upper, height);
  setLowerDeviation(lower, height);
}

void DimensionText::setSymbol(const char* word) {
  if (word) symbol.set(word);
}

void DimensionText::setMeasureKind(const char* word) {
  if (word) measureKind.set(word);
}

void DimensionText::setStyleFont(const char* name) {
  if (!name) return;
  style.release();
  style.fontName.set(name);
}

void DimensionText::setStyleFontFile(const char* name) {
  if (name) style.fontFile.set(name);
}

void DimensionText::deriveDecimals() {
  const char* v = valueText.c_str();
  const char* last = nullptr;
  for (const char* p = v; *p; ++p)
    if (*p == '.' || *p == ',') last = p;
  decimals = last ? static_cast<int>(std::strlen(last + 1)) : 0;
}

int DimensionText::fromDrawingTexts(const NoteText* texts, int count, double measured) {
  if (!texts || count <= 0) return -1;
  const NoteText& first = texts[0];
  Vector3d half(first.boxWidth / 2, -first.boxHeight / 2, 0);
  double len = half.length();
  double ang = half.angleXY() + first.rotation;
  textCentre = first.start + Vector3d(len * std::cos(ang), len * std::sin(ang), 0);

  std::vector<std::string> strings(static_cast<std::size_t>(count));
  int valueIndex = -1;
  double m = 0, smallest = 9999.9;
  for (int i = 0; i < count; ++i) {
    std::string& s = strings[static_cast<std::size_t>(i)];
    s = texts[i].text.c_str();
    bool digits = std::all_of(s.begin(), s.end(), [](unsigned char c) {
      return isDigit(c) || c == ' ' || c == '.' || c == ',';
    });
    double h = texts[i].boxHeight;
    // A number string is the value unless a taller string holds it already: otherwise a
    // deviation written without sign ("0", "0.2") would replace the measured value.
    if (digits && h >= m) valueIndex = i;
    if (h > m || valueIndex < 0) {
      valueIndex = i;
      m = h;
    }
    if (!digits) {
      for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        const char* word = u == 0x9B || u == 0x9E ? "diam" : u == 0x18 ? "square" : u == 0x19 ? "almost" : nullptr;
        if (word) {
          c = ' ';
          setSymbol(word);
        }
      }
    }
    smallest = std::min(smallest, h);
  }
  const double deviationH = smallest;

  setValueText(strings[static_cast<std::size_t>(valueIndex)].c_str(), texts[valueIndex].boxHeight);
  measuredValue = measured;
  if (!fixedDecimals) deriveDecimals();

  bool gave = false;
  int words = 0;
  double upper = 0, lower = 0;
  bool upperSet = false, lowerSet = false;
  for (int i = 0; i < count; ++i) {
    const std::string& s = strings[static_cast<std::size_t>(i)];
    std::size_t b = s.find_first_not_of(' ');
    scratch = b == std::string::npos ? std::string() : s.substr(b);
    double h = texts[i].boxHeight;
    unsigned char c0 = scratch.empty() ? 0 : static_cast<unsigned char>(scratch[0]);
    bool toleranceLike = count == 1 || !isLetter(c0) || c0 == '%' || c0 == 0xF1;
    if (toleranceLike) {
      bool plusMinus = startsWith(scratch, "%%p") || startsWith(scratch, "%%P");
      if (!(h <= 0.9 * m || startsWith(scratch, "%%p"))) continue;
      if (plusMinus) {
        setSymmetricTolerance(scratch.c_str() + 3, h);
        gave = true;
      } else if (c0 == 0xF1) {
        setSymmetricTolerance(scratch.c_str() + 1, h);
        gave = true;
      } else {
        std::string num = scratch;
        std::replace(num.begin(), num.end(), ',', '.');
        double v = std::atof(num.c_str());
        if (std::fabs(v) < ALLG_SYST_EPSL && isLetter(c0)) continue;
        if (v > upper) {
          if (upperSet && !lowerSet) {
            lower = upper;
            lowerSet = true;
          }
          upper = v;
          upperSet = true;
        } else {
          if (lowerSet && !upperSet) {
            upper = lower;
            upperSet = true;
          }
          lower = v;
          lowerSet = true;
        }
        gave = true;
      }
    } else {
      if (words == 0 && scratch == "R") {
        appendPrefix("R");
        gave = true;
        continue;
      }
      if (words == 0) {
        setFitCode(scratch.c_str(), h);
      } else if (words == 1) {
        if (symmetricTolerance.isSet()) {
          appendSuffix(scratch.c_str(), 0);
        } else {
          std::string fit = fitCode.c_str();
          fitCode.set("");
          setUpperDeviation(fit.c_str(), h);
          setLowerDeviation(scratch.c_str(), h);
        }
      }
      ++words;
      gave = true;
    }
  }
  // Two numbers that arrived smallest first would leave the upper deviation below the lower one.
  if (upperSet && lowerSet && upper < lower) std::swap(upper, lower);
  if (upperSet) setUpperDeviation(deviationText(upper).c_str(), deviationH);
  if (lowerSet) setLowerDeviation(deviationText(lower).c_str(), deviationH);
  return gave ? 0 : -1;
}

int DimensionText::fromNote(const IgsGeneralNote* note, int valueTextAfter) {
  if (!note) return -1;
  int result = 0;
  double lastHeight = 0;
  for (int k = 0; k < note->textCount && note->texts; ++k) {
    const NoteText& t = note->texts[k];
    const double h = t.boxHeight;
    lastHeight = h;
    result = 0;
    textCentre = t.start;
    textAngle = t.rotation;
    scratch.clear();
    const char* s = t.text.c_str();
    const std::size_t n = std::strlen(s);
    std::string up, low;
    std::size_t i = 0;
    while (i < n) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      char code = 0;
      std::size_t after = 0;
      if (note_format_code(s, n, i, code, after)) {
        switch (code) {
          case '#': {
            std::size_t j = after;
            while (j < n && !isLetter(static_cast<unsigned char>(s[j]))) ++j;
            std::string d(s + after, j - after);
            up = "+" + d;
            low = "-" + d;
            i = j;
            break;
          }
          case 'A':
            if (after < n && (s[after] == '0' || s[after] == '1' || s[after] == '2')) {
              alignment = s[after] - '0';
              i = std::min(n, after + 2);
            } else {
              alignment = 0;
              i = after;
            }
            break;
          case 'C': case 'H': case 'T': case 'W': case '`':
            i = note_code_argument(s, n, after, nullptr);
            break;
          case 'F': case 'f': {
            std::string name;
            i = note_code_argument(s, n, after, &name);
            if (code == 'F') {
              setStyleFontFile(name.c_str());
            } else {
              setStyleFont(name.substr(0, name.find('|')).c_str());
            }
            break;
          }
          case 'S': {
            std::string top, bottom;
            i = note_stacked_text(s, n, after, top, bottom);
            if (countLetters(top) >= 2) {
              appendPrefix(top.c_str());
              up.clear();
            } else {
              up = top;
            }
            if (countLetters(bottom) >= 2) {
              appendSuffix(bottom.c_str(), 0);
              low.clear();
            } else {
              low = bottom;
            }
            break;
          }
          case 'U': {
            std::string point(s + std::min(n, after), s + std::min(n, after + 5));
            if (point == "+00B0")
              scratch += "%%d";
            else if (point == "+00B1")
              scratch += "%%p";
            else if (point == "+2205")
              scratch += "%%c";
            i = std::min(n, i + 7);
            break;
          }
          case '{': case '}':
            scratch += code;
            i = after;
            break;
          case 'L': case 'O': case 'l': case 'o':
            i = after;
            break;
          case 0:
            i = n;
            break;
          default:
            i = i + 1;  // the backslash goes; the character is read normally
            break;
        }
        continue;
      }
      if (c == '"') {
        scratch += "\\\"";
      } else if (c != '{' && c != '}') {
        scratch += static_cast<char>(c);
      }
      ++i;
    }
    setUpperDeviation(up.c_str(), h);
    setLowerDeviation(low.c_str(), h);

    std::size_t p = scratch.find("<>");
    if (p == std::string::npos) {
      p = 0;
    } else {
      appendPrefix(scratch.substr(0, p).c_str());
    }
    std::size_t k2 = p;
    while (k2 < scratch.size()) {
      unsigned char ch = static_cast<unsigned char>(scratch[k2]);
      if (isLetter(ch) || ch == ' ' || ch == '%' || isDiameterSign(ch)) break;
      ++k2;
    }
    std::string candidate;
    if (k2 < scratch.size() && k2 == 0) {
      std::size_t run = 0;
      while (run < scratch.size()) {
        unsigned char ch = static_cast<unsigned char>(scratch[run]);
        if (!(isLetter(ch) || ch == ' ' || ch == '_' || ch == '=' || ch == '%' || isDiameterSign(ch))) break;
        ++run;
      }
      appendPrefix(scratch.substr(0, run).c_str());
      candidate = scratch.substr(run);
    } else if (k2 < scratch.size()) {
      candidate = scratch.substr(p, k2 - p);
      std::size_t blanks = 0;
      while (k2 + blanks < scratch.size() && scratch[k2 + blanks] == ' ') ++blanks;
      std::string rest = scratch.substr(k2 + blanks);
      if (rest.size() == 2 && isLetter(static_cast<unsigned char>(rest[0])) &&
          !isLetter(static_cast<unsigned char>(rest[1]))) {
        setFitCode(rest.c_str(), h);
      } else if (rest.size() > 2 && startsWith(rest, "%%p")) {
        std::size_t j = 3;
        while (j < rest.size() && (isDigit(static_cast<unsigned char>(rest[j])) || rest[j] == '.' || rest[j] == ','))
          ++j;
        setSymmetricTolerance(rest.substr(3, j - 3).c_str(), h);
        appendSuffix(rest.substr(j).c_str(), 0);
      } else {
        appendSuffix(rest.c_str(), static_cast<int>(blanks));
      }
    } else {
      candidate = scratch.substr(p);
    }
    bool plain = std::any_of(candidate.begin(), candidate.end(),
                             [](unsigned char ch) { return isLetter(ch) || ch == '/'; });
    if (plain) {
      if (valueTextAfter)
        appendSuffix(candidate.c_str(), 0);
      else
        appendPrefix(candidate.c_str());
      scratch.clear();
      decimals = -1;
    } else if (!candidate.empty()) {
      setValueText(candidate.c_str(), h);
      scratch = candidate;
      result = static_cast<int>(candidate.size());
    }
  }

  if (!valueText.isSet()) {
    std::string pre = prefix.c_str();
    std::size_t j = pre.size();
    while (j > 0 && (isDigit(static_cast<unsigned char>(pre[j - 1])) || pre[j - 1] == '.' || pre[j - 1] == ','))
      --j;
    if (pre.size() - j >= 2) {
      std::string number = pre.substr(j);
      prefix.set(pre.substr(0, j).c_str());
      setValueText(number.c_str(), lastHeight);
      scratch = number;
      result = static_cast<int>(number.size());
    } else if (!valueTextAfter) {
      decimals = -1;
    }
  }
  if (!fixedDecimals && valueText.isSet()) deriveDecimals();
  setColour(note->attributes.colour);
  return result;
}

bool dimension_trailing_deviations(const std::string& text, std::string& before, std::string& upper, std::string& lower) {
  const std::size_t blank = text.rfind(' '), slash = text.rfind('/');
  if (blank == std::string::npos || slash == std::string::npos || slash < blank) return false;
  auto number = [](const std::string& t, std::string& out) {
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size(); ++i) {
      if (isDigit(static_cast<unsigned char>(t[i]))) ++digits;
      else if (t[i] != '.' && t[i] != ',') return false;
    }
    if (digits == 0) return false;
    std::string n = t;
    std::replace(n.begin(), n.end(), ',', '.');
    const double v = std::strtod(n.c_str(), nullptr);
    if (std::fabs(v) <= ALLG_SYST_EPSL) {
      out = "0";
      return true;
    }
    char b[64];
    std::snprintf(b, sizeof b, "%+f", v);
    out = b;
    while (out.size() > 2 && out.back() == '0') out.pop_back();
    if (out.size() > 2 && out.back() == '.') out.pop_back();
    return true;
  };
  if (!number(text.substr(blank + 1, slash - blank - 1), upper) || !number(text.substr(slash + 1), lower)) return false;
  before = text.substr(0, blank);
  return true;
}

int DimensionText::fromDimension(const IgsDimension& dimension, const DxfDimStyleEntry& dimStyle) {
  const EntityModelServices& svc = entityModelServices;
  const double eps = ALLG_SYST_EPSL;
  double h = dimStyle.dimtxt > 0 ? dimStyle.dimtxt : 3.5;
  if (dimStyle.dimscale > 0) h *= dimStyle.dimscale;
  std::unique_ptr<IgsGeneralNote> note(svc.ses506 ? svc.ses506(dimension) : nullptr);
  const char* over = dimension.ownText.get();
  // Deviations written after the value, as DXF R12 holds them.
  std::string ownBefore, ownUpper, ownLower;
  const bool ownDeviations = over && dimension_trailing_deviations(over, ownBefore, ownUpper, ownLower);
  if (ownDeviations) {
    over = ownBefore.c_str();
    // The block draws the deviations as strings of their own after the value.
    if (note && note->textCount > 1) note->textCount = 1;
  }
  std::size_t firstLength =
      note && note->textCount > 0 && note->texts ? static_cast<std::size_t>(note->texts[0].length) : 0;
  if (over && std::strlen(over) > firstLength) {
    if (note && note->textCount > 0 && note->texts) {
      NoteText& f = note->texts[0];
      if (std::strncmp(over, f.text.c_str(), firstLength) != 0) {
        f.text.set(over);
        f.length = static_cast<int>(std::strlen(over));
      }
    } else {
      if (!note) note.reset(new (std::nothrow) IgsGeneralNote());
      if (note) note->addText(over, nullptr, Vector3d(), h, 0, 0, 1.0, 0);
    }
  }
  int fromText = fromNote(note.get(), 1);

  char symmetric[256] = "", upper[256] = "", lower[256] = "", joined[256] = "";
  bool produced = false;
  if (ownDeviations) {
    std::snprintf(upper, sizeof upper, "%s", ownUpper.c_str());
    std::snprintf(lower, sizeof lower, "%s", ownLower.c_str());
    produced = true;
  } else if (dimStyle.dimtol || dimStyle.dimlim) {
    if (std::fabs(dimStyle.dimtp - dimStyle.dimtm) >= eps) {
      std::snprintf(upper, sizeof upper, "@%+f", dimStyle.dimtp);
      std::snprintf(lower, sizeof lower, "@%+f", -dimStyle.dimtm);
      produced = true;
    } else if (dimStyle.dimtm > eps) {
      std::snprintf(symmetric, sizeof symmetric, "@+-%f", dimStyle.dimtm);
      produced = true;
    }
  }
  if (!produced && svc.dimensionToleranceTexts) {
    char ch = 0;
    int words = svc.dimensionToleranceTexts(dimension, &ch, symmetric, upper, lower);
    if (fromText <= 0 && words != 0 && svc.ses509) {
      int strings = 0;
      svc.ses509(dimension, &strings, 255, joined);
      joined[255] = 0;
      if (std::strlen(joined) <= 1) joined[0] = 0;  // only a text longer than one character is kept
    }
  }
  symmetric[255] = upper[255] = lower[255] = joined[255] = 0;
  if (*symmetric) setSymmetricTolerance(symmetric, 0.9 * h);
  if (*upper) setUpperDeviation(upper, 0.9 * h);
  if (*lower) setLowerDeviation(lower, 0.9 * h);
  if (*joined) appendPrefix(joined);
  return 0;
}

char* DimensionText::valueTextScript(double factor, const Vector3d* point) const {
  std::string out("{");
  appendQuotedList(out, {&valueText, &prefix, &suffix});
  out.append(",{");
  appendQuoted(out, style.fontName, ScriptString::Name);
  out.append(",");
  out.append(valueHeight > ALLG_SYST_EPSL ? format("%-g,", valueHeight * factor) : std::string("3.5,"));
  out.append(textAngle > 0.001 ? format("%-g,0,1}", textAngle * 180 / 3.14159265) : std::string("0.0,0,1}"));
  const Vector3d& p = point ? *point : textPosition;
  char b[160];
  std::snprintf(b, sizeof b, ",{%-g,%-g,%-g}", p.x, p.y, p.z);
  out.append(b);
  std::snprintf(b, sizeof b, ",{%d}", colour);
  out.append(b).append("}");
  return text_duplicate(out.c_str());
}

char* DimensionText::toleranceScript() const {
  std::string out("{");
  // The order the dimension script functions read: fit, single, upper, lower.
  appendQuotedList(out, {&fitCode, &symmetricTolerance, &upperDeviation, &lowerDeviation});
  out.append("}");
  return text_duplicate(out.c_str());
}

void ArrowList::clear() {
  bufferSize = 0;
  arrowSize = 0;
  defaultCode = 0;
  count = 0;
  buffer.reset();
  values.reset();
  names.reset();
  codes.reset();
}

int ArrowList::ensureBuffer(int size) {
  if (!buffer) {
    // At least the size asked for, so that a caller never writes past the buffer.
    bufferSize = std::max(256, size);
  } else if (size > 0 && bufferSize < size) {
    buffer.reset();
    bufferSize = size;
  }
  if (!buffer) buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(bufferSize)]());
  return buffer ? 0 : -1;
}

int ArrowList::append(const char* name, int value, int code) {
  int n = count > 0 ? count : 0;
  std::unique_ptr<int[]> v(new (std::nothrow) int[n + 1]);
  std::unique_ptr<OwnedText[]> nm(new (std::nothrow) OwnedText[n + 1]);
  std::unique_ptr<int[]> c(new (std::nothrow) int[n + 1]);
  if (!v || !nm || !c) return -1;
  for (int i = 0; i < n; ++i) {
    v[i] = values ? values[i] : 0;
    c[i] = codes ? codes[i] : 0;
    if (names) nm[i] = std::move(names[i]);
  }
  v[n] = value;
  c[n] = code;
  if (name) nm[n].set(name);
  values = std::move(v);
  names = std::move(nm);
  codes = std::move(c);
  count = n + 1;
  cursor = n;
  return 0;
}

void ArrowList::copyFrom(const ArrowList& src) {
  values.reset();
  names.reset();
  codes.reset();
  arrowSize = src.arrowSize;
  defaultCode = src.defaultCode;
  count = src.count > 0 ? src.count : 0;
  if (count == 0) return;
  values.reset(new (std::nothrow) int[count]);
  names.reset(new (std::nothrow) OwnedText[count]);
  codes.reset(new (std::nothrow) int[count]);
  if (!values || !names || !codes) {
    values.reset();
    names.reset();
    codes.reset();
    count = 0;
    return;
  }
  for (int i = 0; i < count; ++i) {
    values[i] = src.values ? src.values[i] : 0;
    codes[i] = src.codes ? src.codes[i] : 0;
    if (src.names) names[i].copyFrom(src.names[i]);
  }
}

void ArrowList::setCode(int n, int code) {
  if (n < 1) return;
  if (count < n) {
    append(nullptr, 0, code);
  } else if (codes) {
    codes[n - 1] = code;
  }
}

const char* arrow_script_name(const char* blockName) {
  static const struct {
    const char* block;
    const char* script;
  } kArrows[] = {
      {"NONE", "none"},         {"CLOSED", "empty"},     {"DOT", "point"},       {"CLOSEDBLANK", "empty"},
      {"ARCHTIK", "architekt"}, {"OPEN", "open"},        {"OBLIQUE", "oblique"}, {"ORIGIN", "origin"},
      {"OPEN90", "open90"},     {"OPEN30", "open30"},    {"DOTBLANK", "dotempty"}, {"DOTSMALL", "dotsmall"},
      {"BOXFILLED", "box"},     {"BOXEMPTY", "boxempty"}, {"DATUMFILLED", "tri"}, {"DATUMBLANK", "triemty"},
      {"INTEGRAL", "integral"},
  };
  if (!blockName) return "";
  const char* name = blockName[0] == '_' ? blockName + 1 : blockName;
  for (const auto& a : kArrows)
    if (std::strcmp(a.block, name) == 0) return a.script;
  return "";
}

char* ArrowList::toScriptText() {
  std::string out("{");
  out.append(std::to_string(count));
  if (count > 0) {
    out.append(",");
    for (int i = 0; i < count; ++i) {
      const char* name = names ? names[i].get() : nullptr;
      int code = codes ? codes[i] : 0;
      char b[96];
      std::snprintf(b, sizeof b, "%f,{%d}", arrowSize, code != 0 ? code : defaultCode);
      out.append("{\"").append(arrow_script_name(name)).append("\",").append(b).append("}");
    }
  }
  out.append("}");
  if (ensureBuffer(static_cast<int>(out.size()) + 1) == 0) std::memcpy(buffer.get(), out.c_str(), out.size() + 1);
  return text_duplicate(out.c_str());
}
