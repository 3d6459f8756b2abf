// felsway/src/drawing_in/hvd_fields.cpp - hvd: IGES field readers and the terminate-record search.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_in/hvd_fields.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/config.h"
#include "messages/mfa_messages.h"
#include "driver/stt_sections.h"
#include "messages/trc_trace.h"

char hvdParameterDelimiter = ',';
char hvdRecordDelimiter = ';';

namespace {

bool isDelimiter(char c) { return c == hvdParameterDelimiter || c == hvdRecordDelimiter; }

// After a field's content: blanks, then a delimiter or the end of the text.
const char* finishField(const char* p, int* flags) {
  while (*p == ' ') ++p;
  if (*p == 0) {
    *flags |= kFieldEnd;
    return p;
  }
  if (*p == hvdRecordDelimiter) {
    *flags |= kFieldEnd;
    return p + 1;
  }
  if (*p == hvdParameterDelimiter) return p + 1;
  return nullptr;
}

// An empty field: true with the position after its delimiter.
bool defaulted(const char*& p, int* flags) {
  const char* q = p;
  while (*q == ' ') ++q;
  if (*q != 0 && !isDelimiter(*q)) return false;
  *flags |= kFieldDefaulted;
  p = finishField(q, flags);
  return true;
}

// The frame of every field reader, traced under name: *flags (optional) cleared and *value
// set to empty; a null position gives null, a defaulted field the position after it;
// otherwise readContent(start of the content, flags) reads the field.
template <class T, class ReadContent>
const char* readField(const char* name, const char* position, int* flags, T* value, T empty,
                      ReadContent readContent) {
  trc_enter(name);
  int dummy = 0;
  if (!flags) flags = &dummy;
  *flags = 0;
  *value = empty;
  const char* p = position;
  if (!p) return trc_exit(), nullptr;
  if (defaulted(p, flags)) return trc_exit(), p;
  while (*p == ' ') ++p;
  const char* after = readContent(p, flags);
  trc_exit();
  return after;
}

}  // namespace

const char* hvd200(const char* position, int* flags, long* value) {
  return readField("hvd200", position, flags, value, 0L, [value](const char* p, int* f) -> const char* {
    const char* b = p;
    if (*b == '+') ++b;
    auto [end, ec] = std::from_chars(b, b + strlen(b), *value);
    if (ec != std::errc() || end == b) return nullptr;
    return finishField(end, f);
  });
}

const char* hvd_real_field(const char* position, int* flags, double* value) {
  return readField("hvd210", position, flags, value, 0.0, [value](const char* p, int* f) -> const char* {
    std::string number;
    const char* q = p;
    while (*q && !isDelimiter(*q) && *q != ' ') {
      number += (*q == 'D' || *q == 'd') ? 'E' : *q;
      ++q;
    }
    const char* b = number.c_str();
    if (*b == '+') ++b;
    auto [end, ec] = std::from_chars(b, number.c_str() + number.size(), *value);
    if (ec != std::errc() || end != number.c_str() + number.size()) return nullptr;
    return finishField(q, f);
  });
}

const char* hvd280(const char* position, int* flags, char** value) {
  return readField("hvd280", position, flags, value, static_cast<char*>(nullptr),
                   [value](const char* p, int* f) -> const char* {
    char* end = nullptr;
    long n = strtol(p, &end, 10);
    if (end == p || (*end != 'H' && *end != 'h') || n < 0) return nullptr;
    const char* text = end + 1;
    if (static_cast<long>(strnlen(text, static_cast<size_t>(n))) < n) return nullptr;
    char* copy = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (!copy) return nullptr;
    memcpy(copy, text, static_cast<size_t>(n));
    copy[n] = 0;
    const char* after = finishField(text + n, f);
    if (!after) {
      free(copy);
      return nullptr;
    }
    *value = copy;
    return after;
  });
}

const char* hvd800(const char* position, char* out) {
  trc_enter("hvd800");
  const char* p = position;
  if (p && *p == ',') {
    *out = ',';
    return trc_exit(), p + 1;
  }
  if (p && (p[0] == '1') && (p[1] == 'H' || p[1] == 'h') && p[2]) {
    *out = p[2];
    // The field ends with the delimiter it names.
    const char* q = p + 3;
    while (*q == ' ') ++q;
    if (*q == *out) ++q;
    return trc_exit(), q;
  }
  mfa110("hvd800", 730, 2);
  trc_exit();
  return nullptr;
}

char* hvd920() {
  trc_enter("hvd920");
  FILE* f = translatorSession.inputFile;
  char record[kRecordBufferSize];
  std::string text;
  bool inside = false;
  long before = f ? ftell(f) : -1;
  while (f && (before = ftell(f), stt_read_record(record, sizeof record, f))) {
    char letter = record[72];
    if (letter == 'G') {
      inside = true;
      text.append(record, 72);
    } else if (inside) {
      fseek(f, before, SEEK_SET);
      break;
    } else if (letter != 'S') {
      fseek(f, before, SEEK_SET);
      break;
    }
  }
  if (!inside) return trc_exit(), nullptr;
  char* owned = static_cast<char*>(malloc(text.size() + 1));
  if (owned) memcpy(owned, text.c_str(), text.size() + 1);
  trc_exit();
  return owned;
}

int hvd950() {
  trc_enter("hvd950");
  FILE* f = translatorSession.inputFile;
  if (!f) return trc_exit(), -1;
  long keep = ftell(f);
  if (fseek(f, 0, SEEK_END) != 0) return trc_exit(), -1;
  long size = ftell(f);
  long from = size > 2048 ? size - 2048 : 0;
  fseek(f, from, SEEK_SET);
  std::string tail(static_cast<size_t>(size - from), 0);
  size_t got = fread(tail.data(), 1, tail.size(), f);
  tail.resize(got);
  fseek(f, keep, SEEK_SET);
  while (!tail.empty() && (static_cast<unsigned char>(tail.back()) < 32 || tail.back() == ' ')) tail.pop_back();
  // The terminate record is the last 80 columns; its sequence field may have lost its blanks.
  if (tail.size() < 73) return trc_exit(), -1;
  size_t t = tail.rfind('T');
  if (t == std::string::npos || t < 72) return trc_exit(), -1;
  const char* rec = tail.c_str() + (t - 72);
  long counts[4];
  const char letters[4] = {'S', 'G', 'D', 'P'};
  for (int i = 0; i < 4; ++i) {
    const char* field = rec + 8 * i;
    if (field[0] != letters[i]) return trc_exit(), -1;
    char digits[8] = {};
    memcpy(digits, field + 1, 7);
    char* end = nullptr;
    counts[i] = strtol(digits, &end, 10);
    if (end == digits || counts[i] < 0) return trc_exit(), -1;
  }
  sectionRecord.s = counts[0];
  sectionRecord.g = counts[1];
  sectionRecord.d = counts[2];
  sectionRecord.p = counts[3];
  sectionRecord.t = 1;
  trc_exit();
  return 0;
}
