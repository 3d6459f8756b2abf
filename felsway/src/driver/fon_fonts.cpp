// felsway/src/driver/fon_fonts.cpp - fon: character and font tables, text runs, escapes of foreign texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/fon_fonts.h"
#include "driver/scl_utils.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

#include "driver/config.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

constexpr int kFontCodes = 223;  // output codes 32..254
constexpr size_t kRunLimit = 509;

int charsetTable[256];
int currentTable[kFontCodes];
int table1001[kFontCodes];
int table1002[kFontCodes];
int table1003[kFontCodes];
int currentFont = 0;
bool font1Missing = false;
bool charsetPending = true;
bool kitMapLoaded = false;

bool kit() { return settings.kitRoad != 0; }
bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

int* tableOf(int font) {
  switch (font) {
    case 0: return charsetTable;
    case 1001: return table1001;
    case 1002: return table1002;
    case 1003: return table1003;
    default: return currentTable;
  }
}

bool isFixedFont(int f) { return f == 1001 || f == 1002 || f == 1003; }

// Loads a font's table when it is empty or holds another font.
bool ensure(int f) {
  if (f == 1 && kit()) return kitMapLoaded || fon140(1) == 0;
  if (isFixedFont(f)) return tableOf(f)[0] != 0 || fon140(f) == 0;
  if (currentFont == f && currentTable[0] != 0) return true;
  return fon140(f) == 0;
}

int search(int f, unsigned char c) {
  const int* t = tableOf(f);
  for (int i = 0; i < kFontCodes; ++i)
    if (t[i] == c) return i;
  return -1;
}

bool ensureCharset() {
  if (!charsetPending) return true;
  if (fon140(0) != 0) return false;
  charsetPending = false;
  return true;
}

// Step 4 of the encoding: a character the font does not hold.
void fallback(const char* kind, unsigned char& c, int& f) {
  if (kind && strcmp(kind, "block") == 0) {
    if (!(f == 1 && fon_is_umlaut(c))) c = ' ';
    return;
  }
  if (!ensureCharset()) {
    c = ' ';
    return;
  }
  int g = charsetTable[c];
  if (g == 0) {
    c = ' ';
    return;
  }
  int order[5] = {1, 1001, 1002, 1003, g};
  int count = (g == 1 || isFixedFont(g)) ? 4 : 5;
  int first = 0;
  while (first < count && order[first] != g) ++first;
  for (int k = first; k < count; ++k) {
    int font = order[k];
    if (!ensure(font)) {
      if (!(font == 1 && printable(c))) c = ' ';
      return;
    }
    int i = search(font, c);
    if (i >= 0) {
      c = static_cast<unsigned char>(i + 32);
      f = font;
      return;
    }
    if (font == 1 && printable(c)) {
      f = 1;
      return;
    }
  }
  c = ' ';
}

}  // namespace

namespace {
long cutTexts = 0;
}  // namespace

long fon_cut_texts() { return cutTexts; }

void fon_reset() {
  cutTexts = 0;
  memset(charsetTable, 0, sizeof charsetTable);
  memset(currentTable, 0, sizeof currentTable);
  memset(table1001, 0, sizeof table1001);
  memset(table1002, 0, sizeof table1002);
  memset(table1003, 0, sizeof table1003);
  currentFont = 0;
  font1Missing = false;
  charsetPending = true;
  kitMapLoaded = false;
}

void fon_close() {}

bool fon_is_umlaut(int c) {
  return c == 196 || c == 214 || c == 220 || c == 223 || c == 228 || c == 246 || c == 252;
}

int fon140(int n) {
  trc_enter("fon140");
  const std::string& dir = translatorSession.assignmentDirectory;
  char name[1024];
  if (n == 0) snprintf(name, sizeof name, "%scharset.cfg", dir.c_str());
  else if (isFixedFont(n)) snprintf(name, sizeof name, "%sfont%d.cfg", dir.c_str(), n);
  else if (n == 1 && modeFlags.has(ModeFlags::DXF | ModeFlags::DWG)) snprintf(name, sizeof name, "%sfont.cfg", dir.c_str());
  else snprintf(name, sizeof name, "%sfont%d.cfg", dir.c_str(), n);
  int previous = currentFont;
  bool numbered = n != 0 && !isFixedFont(n);
  if (numbered) currentFont = n;
  FILE* f = (n == 1 && font1Missing) ? nullptr : scl_open_read(name, "r");
  if (!f) {
    // Only a missing font 1 stays silent (and is not tried again).
    if (n == 1) {
      font1Missing = true;
    } else {
      messageArgs.setText(name);
      mfa110("fon140", 150, 1);
      messageArgs.clear();
    }
    currentFont = previous;
    trc_exit();
    return -1;
  }
  bool byteMap = kit() && n == 1;
  int* table = byteMap ? charsetTable : tableOf(n);
  if (!byteMap) memset(table, 0, (n == 0 ? 256 : kFontCodes) * sizeof(int));
  char line[256];
  while (fgets(line, 255, f)) {
    if (line[0] == '/') continue;
    int a = 0, b = 0;
    if (sscanf(line, "%d,%d", &a, &b) != 2) continue;
    if (byteMap) {
      bool exporting = modeFlags.has(ModeFlags::OUT);
      int index = exporting ? a : b;
      int value = exporting ? b : a;
      if (a >= 0 && a <= 255 && index >= 0 && index <= 255) charsetTable[index] = value;
    } else if (n == 0) {
      if (a >= 0 && a <= 255) charsetTable[a] = b;
    } else if (a - 32 >= 0 && a - 32 < kFontCodes) {
      table[a - 32] = b;
    }
  }
  fclose(f);
  if (byteMap) kitMapLoaded = true;
  if (n == 0) charsetPending = false;
  trc_exit();
  return 0;
}

void fon_encode_char(const char* kind, unsigned char& c, int& f) {
  if (f == 1 && kit()) {
    if (!ensure(1)) {
      if (!printable(c)) fallback(kind, c, f);
      return;
    }
    c = static_cast<unsigned char>(charsetTable[c] ? charsetTable[c] : c);
    return;
  }
  if (f == 1) {
    if (!ensure(1)) {
      if (!printable(c)) fallback(kind, c, f);
      return;
    }
    int i = search(1, c);
    if (i >= 0) c = static_cast<unsigned char>(i + 32);
    else fallback(kind, c, f);
    return;
  }
  if (f == 0) {
    c = ' ';
    return;
  }
  if (!ensure(f)) {
    c = ' ';
    return;
  }
  int i = search(f, c);
  if (i >= 0) c = static_cast<unsigned char>(i + 32);
  else fallback(kind, c, f);
}

int fon100(const char* kind, const char* text, std::vector<FontRun>& runs) {
  trc_enter("fon100");
  runs.clear();
  int f = 1, previous = 1;
  std::string run;
  auto close = [&](int font) {
    FontRun r;
    r.text = run;
    r.font = font;
    runs.push_back(std::move(r));
    run.clear();
  };
  size_t n = text ? strlen(text) : 0;
  if (n > 0 && text[n - 1] == '\r') --n;  // a trailing carriage return is dropped
  for (size_t i = 0; i < n; ++i) {
    unsigned char original = static_cast<unsigned char>(text[i]);
    unsigned char c = original;
    fon_encode_char(kind, c, f);
    if ((i > 0 && f != previous) || run.size() >= kRunLimit) close(previous);
    previous = f;
    // Umlauts stay single Latin-1 bytes in every output: the own DXF writer declares its code
    // page as ANSI_1252, which holds them ("Maße" written as "Masse" would be another word).
    run += static_cast<char>(c);
  }
  close(f);
  trc_exit();
  return static_cast<int>(runs.size());
}

void fon_decode_char(unsigned char& c, int& f) {
  // Codes without a table entry (below 32, above 254, unmapped) stay as they are.
  auto map = [&](const int* table) {
    if (c >= 32 && c <= 254 && table[c - 32] != 0) c = static_cast<unsigned char>(table[c - 32]);
  };
  if (f == 1 && kit()) {
    if (!ensure(1)) return;
    if (charsetTable[c] != 0) c = static_cast<unsigned char>(charsetTable[c]);
    return;
  }
  if (isFixedFont(f)) {
    if (!ensure(f)) {
      c = ' ';
      f = 1;
      return;
    }
    map(tableOf(f));
    return;
  }
  if (!ensure(f)) {
    if (!printable(c)) c = ' ';
    f = 1;
    return;
  }
  map(currentTable);
}

namespace {

// A decimal number 1..254 of at most three digits at p; its length, 0 when none.
int number(const char* p, int& value) {
  int len = 0;
  value = 0;
  while (len < 3 && p[len] >= '0' && p[len] <= '9') value = value * 10 + (p[len++] - '0');
  if (len == 0 || value < 1 || value > 254) return 0;
  return len;
}

unsigned char sdrcSign(char s) {
  static const struct { char sign; unsigned char c; } table[] = {
      {'a', 0xE0}, {'A', 0xC0}, {'c', 0xE7}, {'C', 0xC7}, {'d', 0xEC}, {'D', 0xCC}, {'e', 0xEF}, {'E', 0xCF},
      {'f', 0xF2}, {'F', 0xD2}, {'g', 0xF9}, {'G', 0xD9}, {'i', 0xE5}, {'I', 0xC5}, {'j', 0xE1}, {'J', 0xC1},
      {'k', 0xE9}, {'K', 0xC9}, {'l', 0xED}, {'L', 0xCD}, {'m', 0xF5}, {'M', 0xD5}, {'n', 0xF1}, {'N', 0xD1},
      {'o', 0xEA}, {'p', 0xEE}, {'q', 0xE4}, {'Q', 0xC4}, {'r', 0xF6}, {'R', 0xD6}, {'s', 0xE8}, {'S', 0xC8},
      {'t', 0xFC}, {'T', 0xDC}, {'u', 0xE5}, {'U', 0xC5}, {'v', 0xE3}, {'V', 0xC3}, {'w', 0xEB}, {'W', 0xCB},
      {'x', 0xF0}, {'X', 0xD0}, {'y', 0xFF}, {'1', 0xDF}, {'2', 0xB5}, {'6', 0xA7}, {'-', 0xE6}, {'#', 0xA3},
      {'$', 0xA4}, {'^', 0xC4}, {'/', 0xCA}, {'_', 0xC6}, {'{', 0xD4}, {'[', 0xF4}, {'}', 0xDB}, {']', 0xFB},
      {'|', 0xD8}, {'\\', 0xB1}, {',', 0xE7}, {'<', 0xC7}, {'?', 0xBF}};
  for (auto& row : table)
    if (row.sign == s) return row.c;
  return 0;
}

}  // namespace

int fon_decode_text(char* text, int font) {
  trc_enter("fon_decode_text");
  if (!text) return trc_exit(), 0;
  const int system = settings.sendingSystem;
  size_t len = strlen(text);
  // Replaces count characters at i by one character v.
  auto collapse = [&](size_t i, size_t count, unsigned char v) {
    text[i] = static_cast<char>(v);
    memmove(text + i + 1, text + i + count, len - (i + count) + 1);
    len -= count - 1;
  };
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char n1 = text[i + 1];
    char n2 = n1 ? text[i + 2] : 0;
    int value = 0, digits = 0;
    if (fon_is_umlaut(c)) continue;
    if (system == 9 && c == '@') {
      text[i] = static_cast<char>(0xB1);
      continue;
    }
    if (system == 2 && static_cast<unsigned char>(n1) == 0xC8 && strchr("aAoOuU", c) && c) {
      static const unsigned char to[] = {0xE4, 0xC4, 0xF6, 0xD6, 0xFC, 0xDC};
      collapse(i, 2, to[strchr("aAoOuU", c) - "aAoOuU"]);
      continue;
    }
    if (system == 1) {
      if (c == '@') {
        bool singleSignDigit = (n1 == '1' || n1 == '2' || n1 == '6') && !(n2 >= '0' && n2 <= '9');
        if (!singleSignDigit && (digits = number(text + i + 1, value)) > 0) {
          collapse(i, 1 + static_cast<size_t>(digits), static_cast<unsigned char>(value));
          continue;
        }
        unsigned char s = n1 ? sdrcSign(n1) : 0;
        if (s) {
          collapse(i, 2, s);
          continue;
        }
        continue;  // '@' with anything else stays
      }
      if (c == '^') {
        if ((digits = number(text + i + 1, value)) > 0) {
          collapse(i, 1 + static_cast<size_t>(digits), static_cast<unsigned char>(value));
          continue;
        }
        if (n1 == '`') {
          collapse(i, 2, 0xB0);
          continue;
        }
      }
      if (c == '$' && n1 && n2 == '$') {
        if (n1 >= '1' && n1 <= '9') {
          collapse(i, 3, static_cast<unsigned char>(n1 - '0'));
          continue;
        }
        if (n1 == 'T') {
          collapse(i, 3, 0x18);
          continue;
        }
        if (n1 == 'H') {
          collapse(i, 3, 0xD8);
          continue;
        }
      }
    }
    // The Unicode escape of DXF writers, "\U+" and four hex digits: a code of Latin-1 becomes its
    // byte (the degree, plus-minus and diameter signs 0xB0, 0xB1 and 0xD8, as every road gives
    // them), the diameter signs of Unicode 0xD8, the ohm sign the word "Ohm", micro the micro
    // sign; what no drawing font holds becomes '?'.
    if (c == '\\' && (n1 == 'U' || n1 == 'u') && n2 == '+' && len - i >= 7 && isxdigit(static_cast<unsigned char>(text[i + 3])) &&
        isxdigit(static_cast<unsigned char>(text[i + 4])) && isxdigit(static_cast<unsigned char>(text[i + 5])) &&
        isxdigit(static_cast<unsigned char>(text[i + 6]))) {
      const unsigned long u = strtoul(std::string(text + i + 3, 4).c_str(), nullptr, 16);
      if (u == 0x03A9 || u == 0x2126) {
        memcpy(text + i, "Ohm", 3);
        memmove(text + i + 3, text + i + 7, len - (i + 7) + 1);
        len -= 4;
        i += 2;
        continue;
      }
      unsigned char v = u == 0x2205 || u == 0x2300 ? 0xD8
                      : u == 0x03BC ? 0xB5 : u >= 0x20 && u <= 0xFF ? static_cast<unsigned char>(u) : '?';
      collapse(i, 7, v);
      continue;
    }
    if (c == '%' && n1 == '%') {
      if ((digits = number(text + i + 2, value)) > 0) {
        collapse(i, 2 + static_cast<size_t>(digits), static_cast<unsigned char>(value));
        continue;
      }
      switch (n2) {
        case 'd': case 'D': collapse(i, 3, 0xB0); continue;
        case 'p': case 'P': collapse(i, 3, 0xB1); continue;
        case 'c': case 'C': collapse(i, 3, 0xD8); continue;
        case '#': collapse(i, 3, 0x18); continue;
        case '%': collapse(i, 3, '%'); continue;
        case 'u': case 'U':
          memmove(text + i, text + i + 3, len - (i + 3) + 1);
          len -= 3;
          --i;
          continue;
        default: collapse(i, 2, '%'); continue;
      }
    }
    fon_decode_char(c, font);
    text[i] = static_cast<char>(c);
  }
  trc_exit();
  return static_cast<int>(len);
}

int fon_decode_text_record(char* text, int font, int* length) {
  int n = fon_decode_text(text, font);
  if (length) *length = n;
  return n;
}

char* fon_escape_script_text(const char* text, ScriptString kind) {
  size_t n = text ? strlen(text) : 0;
  if (n > kMaxScriptText) {
    // The drawing keeps no more of a text or name: cut here, said once, and counted.
    n = kMaxScriptText;
    if (cutTexts++ == 0) mfa110("fon_escape", 984, 2);
  }
  char* out = static_cast<char*>(malloc(4 * n + 1));
  if (!out) return nullptr;
  // The script reads '@' and the characters after it as one code ("@@" is the '@' itself).
  const bool coded = kind == ScriptString::Coded;
  size_t o = 0;
  for (size_t j = 0; j < n; ++j) {
    unsigned char c = static_cast<unsigned char>(text[j]);
    if (c == '"') {
      out[o++] = '\\';
      out[o++] = '"';
    } else if (c == '\\') {
      out[o++] = '\\';
      out[o++] = '\\';
    } else if (c == '@' && !coded) {
      out[o++] = '@';
      out[o++] = '@';
    } else if (c == '@' && text[j + 1] == '+' && text[j + 2] == '-') {
      out[o++] = '@';
    } else if (c == '@' && j > 0 && text[j + 1] != '@' && text[j - 1] != '@') {
      out[o++] = '@';
      out[o++] = '@';
    } else if (c < 32 || c >= 127 || c == '$') {
      o += static_cast<size_t>(snprintf(out + o, 5, "@%03d", c));
    } else {
      out[o++] = static_cast<char>(c);
    }
  }
  // An '@' kept single just before a vowel at the end would take the closing quote as the
  // diaeresis mark and the literal would run on into the statement; such an '@' is doubled.
  if (coded && o >= 2 && strchr("AaEeIiOoUu", out[o - 1])) {
    size_t i = 0;
    while (i < o - 2) {
      if (out[i] == '\\') i += 2;
      else if (out[i] == '@' && out[i + 1] == '@') i += 2;
      else ++i;
    }
    if (i == o - 2 && out[i] == '@') {
      out[o] = out[o - 1];
      out[o - 1] = '@';
      ++o;
    }
  }
  out[o] = 0;
  return out;
}
