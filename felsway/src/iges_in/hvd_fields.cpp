// felsway/src/iges_in/hvd_fields.cpp - hvd: the IGES record reader and the free-format field readers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "iges_in/hvd_fields.h"

#include <cerrno>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/config.h"
#include "driver/scl_utils.h"
#include "driver/stt_sections.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"

char hvdParameterDelimiter = ',';
char hvdRecordDelimiter = ';';

namespace {

constexpr int kRecordLength = 81;  // one parameter record in the temporary file

bool isDelimiter(char c) { return c == hvdParameterDelimiter || c == hvdRecordDelimiter; }

// After a well-formed field, p on its delimiter: flag 8 and stay on a record delimiter,
// else move past the parameter delimiter.
const char* closeField(const char* p, int* flags) {
  if (*p == hvdRecordDelimiter) {
    *flags |= kFieldEnd;
    return p;
  }
  return p + 1;
}

// The field at position after its blanks; null with flag 8 when there is none (no position,
// or the record's delimiter).
const char* openField(const char* position, int* flags) {
  if (!position) {
    *flags |= kFieldEnd;
    return nullptr;
  }
  while (*position == ' ') ++position;
  if (*position && *position == hvdRecordDelimiter) {
    *flags |= kFieldEnd;
    return nullptr;
  }
  return position;
}

// The delimiter that ends the field at p, or the end of the text.
const char* fieldEnd(const char* p) {
  while (*p && !isDelimiter(*p)) ++p;
  return p;
}

struct Trace {
  explicit Trace(const char* name) { trc_enter(name); }
  ~Trace() { trc_exit(); }
};

}  // namespace

// ---- Terminate record and global section ---------------------------------------------

int hvd950() {
  Trace trace("hvd950");
  clearSectionCounts(sectionRecord);
  FILE* f = translatorSession.inputFile;
  if (!f) return -1;
  long keep = ftell(f);
  if (fseek(f, 0, SEEK_END) != 0) return -1;
  long size = ftell(f);
  int result = -1;
  for (long back = 80; back <= 199 && back <= size; ++back) {
    char rec[81] = {};
    if (fseek(f, size - back, SEEK_SET) != 0) break;
    size_t got = fread(rec, 1, 80, f);
    if (got < 73) continue;
    if (rec[0] != 'S' || rec[8] != 'G' || rec[16] != 'D' || rec[24] != 'P' || rec[72] != 'T') continue;
    for (size_t i = 0; i < got; ++i)
      if (rec[i] == 0 || rec[i] == '\n' || rec[i] == '\r') rec[i] = ' ';
    long s = 0, g = 0, d = 0, p = 0, t = 0;
    int n = sscanf(rec, "S%ldG%ldD%ldP%ldT%ld", &s, &g, &d, &p, &t);
    if (n < 4) continue;
    sectionRecord.s = s;
    sectionRecord.g = g;
    sectionRecord.d = d;
    sectionRecord.p = p;
    sectionRecord.t = n == 5 ? t : 0;
    if (back >= 83) mfa110("hvd950", 350, 2);
    result = 0;
    break;
  }
  fseek(f, keep, SEEK_SET);
  return result;
}

char* hvd920() {
  Trace trace("hvd920");
  FILE* f = translatorSession.inputFile;
  if (!f) return nullptr;
  long start = ftell(f);
  char record[kRecordBufferSize];
  std::string text;
  for (;;) {
    long before = ftell(f);
    if (!stt_read_record(record, sizeof record, f)) break;
    if (record[72] == 'S' && text.empty()) continue;  // the driver leaves the start section before it
    if (record[72] != 'G') {
      fseek(f, before, SEEK_SET);
      break;
    }
    if (strnlen(record, 80) < 80) return nullptr;  // a NUL inside the record
    text.append(record, 72);
  }
  char* owned = static_cast<char*>(malloc(text.size() + 1));
  if (!owned) {
    mfa100("hvd920", 370, 2);
    fseek(f, start, SEEK_SET);
    return nullptr;
  }
  memcpy(owned, text.c_str(), text.size() + 1);
  return owned;
}

const char* hvd800_delimiter(const char* position, char* out) {
  Trace trace("hvd500");
  const char* p = position;
  if (p && *p == ',') {
    *out = ',';
    return p + 1;
  }
  if (p && p[0] == '1' && p[1] == 'H' && p[2]) {
    *out = p[2];
    return p[3] ? p + 4 : p + 3;
  }
  mfa110("hvd500", 730, 1);
  return nullptr;
}

// ---- Parameter text of one entity --------------------------------------------------

namespace {

// The record's first field as hvd200 reads it where it is the type's digits right before a
// parameter delimiter (the common record): the position after the delimiter, else null.
const char* typeField(const char* record, int type) {
  if (type <= 0 || type > 99999 || static_cast<unsigned char>(hvdParameterDelimiter) - 48u <= 9 ||
      static_cast<unsigned char>(hvdRecordDelimiter) - 48u <= 9 || hvdParameterDelimiter == hvdRecordDelimiter ||
      hvdParameterDelimiter == 0)
    return nullptr;
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, type);
  const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
  if (std::memcmp(record, digits, n) != 0 || record[n] != hvdParameterDelimiter) return nullptr;
  return record + n + 1;
}

// The 64 columns of a parameter record from bytes into record, NULs as blanks; record[64] 0.
void takeColumns(char* record, const char* bytes) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), none = _mm_setzero_si128();
  for (int i = 0; i < 64; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + i), _mm_or_si128(x, _mm_and_si128(_mm_cmpeq_epi8(x, none), blank)));
  }
#else
  if (record != bytes) std::memcpy(record, bytes, 64);
  for (int i = 0; i < 64; ++i)
    if (record[i] == 0) record[i] = ' ';
#endif
  record[64] = 0;
}

}  // namespace

char* hvd800(int type, int firstLine, int lineCount) { return hvd800_in(type, firstLine, lineCount, nullptr, 0); }

char* hvd800_in(int type, int firstLine, int lineCount, char* buffer, std::size_t size) {
  Trace trace("hvd800");
  if (lineCount <= 0) {
    mfa110("hvd800", 740, 1);
    return nullptr;
  }
  // The announced lines must lie inside the parameter section; the reader also never reads
  // past its last record while it looks for the record delimiter.
  long last = sectionRecord.p;
  if (firstLine < 1 || (last > 0 && static_cast<long>(firstLine) + lineCount - 1 > last)) {
    mfa100("hvd800-1", 160, 1);
    return nullptr;
  }
  FILE* f = translatorSession.workFile;
  size_t capacity = static_cast<size_t>(lineCount) * 64 + 1;
  // The caller's buffer while the text fits; the heap's text is freed on every failure.
  char* text = buffer && capacity <= size ? buffer : static_cast<char*>(malloc(capacity));
  if (!text) {
    mfa100("hvd800", 370, 2);
    return nullptr;
  }
  auto drop = [&] {
    if (text != buffer) free(text);
    return nullptr;
  };
  // The records kept in memory are read in place; any seek of that stream succeeds.
  std::size_t got = 0;
  const bool inMemory = stt_parameter_bytes(f, 0, 0, &got) != nullptr;
  text[0] = 0;
  size_t length = 0;
  for (long k = firstLine;; ++k) {
    // The entities come in the order of their records: a seek only where the stream is not
    // there already (glibc's fseek costs a system call even inside the buffer).
    const long offset = (k - 1) * kRecordLength;
    TranslatorSession& s = translatorSession;
    const bool there = f && s.workFileRead == f && s.workFilePosition == offset;
    s.workFileRead = nullptr;
    if (!f || (last > 0 && k > last) ||
        (!inMemory && !there && ftell(f) != offset && fseek(f, offset, SEEK_SET) != 0)) {
      mfa100("hvd800-1", 160, 1);
      return drop();
    }
    char record[kRecordLength + 1];
    const char* bytes = inMemory ? stt_parameter_bytes(f, offset, kRecordLength, &got) : nullptr;
    if (!bytes) {
      got = fread(record, 1, kRecordLength, f);
      bytes = record;
    }
    if (got < 64) {
      mfa100("hvd800-2", 160, 1);
      return drop();
    }
    s.workFileRead = f;
    s.workFilePosition = offset + static_cast<long>(got);
    takeColumns(record, bytes);
    const char* piece = record;
    if (k == firstLine) {
      const char* after = typeField(record, type);
      if (!after) {
        int flags = 0;
        int value = 0;
        after = hvd200(record, &flags, &value);
        if (!after || value != type) {
          mfa100("hvd800", 900, 1);
          return drop();
        }
      }
      piece = after;
    }
    if (k > firstLine + lineCount - 1) {
      size_t need = static_cast<size_t>(k - firstLine + 1) * 64 + 1;
      char* grown = nullptr;
      if (text == buffer && need <= size) {
        grown = text;
      } else if (text == buffer) {
        grown = static_cast<char*>(malloc(need));
        if (grown) std::memcpy(grown, text, length + 1);
      } else {
        grown = static_cast<char*>(realloc(text, need));
      }
      if (!grown) {
        mfa100("hvd800", 370, 2);
        return drop();
      }
      text = grown;
      capacity = need;
      mfa110("hvd800-2", 930, 1);
    }
    // The columns hold no NUL: the piece runs to column 64.
    size_t n = static_cast<size_t>(record + 64 - piece);
    if (length + n + 1 > capacity) n = capacity - length - 1;
    memcpy(text + length, piece, n);
    length += n;
    text[length] = 0;
    if (k >= firstLine + lineCount - 1 && memchr(text, hvdRecordDelimiter, length)) return text;
  }
}

// ---- Field readers -------------------------------------------------------------------

const char* hvd200(const char* position, int* flags, int* value) {
  Trace trace("hvd200");
  int dummy = 0;
  if (!flags) flags = &dummy;
  *flags = 0;
  const char* p = openField(position, flags);
  if (!p) return nullptr;
  if (*p == 0) {
    *value = 0;
    *flags |= kFieldDefaulted;
    mfa110("hvd200", 580, 1);
    return nullptr;
  }
  if (*p == hvdParameterDelimiter) {
    *value = 0;
    *flags |= kFieldDefaulted;
    mfa110("hvd200", 580, 1);
    return p + 1;
  }
  // The common field, [sign]digits (at most ten) right before its delimiter: as the road below
  // reads it (unless a delimiter is a digit).
  if (static_cast<unsigned char>(hvdParameterDelimiter) - 48u > 9 && static_cast<unsigned char>(hvdRecordDelimiter) - 48u > 9) {
    const bool negative = *p == '-';
    const char* q = negative || *p == '+' ? p + 1 : p;
    const char* first = q;
    long v = 0;
    for (unsigned d; (d = static_cast<unsigned char>(*q) - 48u) <= 9 && q - first < 10; ++q) v = v * 10 + d;
    if (q != first && *q && isDelimiter(*q)) {
      if (negative) v = -v;
      if (v <= INT_MAX && v >= INT_MIN) {
        *value = static_cast<int>(v);
        return closeField(q, flags);
      }
    }
  }
  char digits[16];
  int n = 0;
  bool bad = false;
  for (; *p && !isDelimiter(*p); ++p) {
    char c = *p;
    if (c == ' ') continue;
    bool sign = (c == '+' || c == '-');
    if (!((c >= '0' && c <= '9') || (sign && n == 0)) || n >= 12) bad = true;
    if (!bad) digits[n++] = c;
  }
  digits[n] = 0;
  if (bad) {
    *value = 0;
    mfa110("hvd200", 570, 1);
    return p;
  }
  if (*p == 0) {
    *value = 0;
    mfa110("hvd200", 930, 1);
    return nullptr;
  }
  // digits holds an optional sign and at most eleven digits: read as strtol reads it.
  const char* q = digits;
  bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  bool none = *q == 0;
  long v = 0;
  for (; *q; ++q) v = v * 10 + (*q - '0');
  if (negative) v = -v;
  if (none || v > INT_MAX || v < INT_MIN) {
    // A lone sign, or more than a 32-bit integer holds.
    *value = 0;
    mfa110("hvd200", 570, 1);
    return p;
  }
  *value = static_cast<int>(v);
  return closeField(p, flags);
}

const char* hvd240(const char* position, int* count) {
  Trace trace("hvd240");
  *count = 0;
  const char* p = position;
  if (!p) return nullptr;
  while (*p == ' ') ++p;
  if (*p == 0 || isDelimiter(*p)) return p;
  long n = 0;
  for (; *p && *p != 'H'; ++p) {
    if (*p < '0' || *p > '9') {
      *count = 0;
      return fieldEnd(p);
    }
    if (n < 100000000) n = n * 10 + (*p - '0');
  }
  if (*p == 0) {
    mfa110("hvd240", 930, 1);
    return nullptr;
  }
  *count = static_cast<int>(n);
  return p + 1;
}

const char* hvd280(const char* position, int* flags, char** value) {
  Trace trace("hvd280");
  int dummy = 0;
  if (!flags) flags = &dummy;
  *flags = 0;
  *value = nullptr;
  const char* p = position;
  if (!p) return nullptr;
  if (*p == 0) {
    mfa110("hvd280", 250, 1);
    return nullptr;
  }
  if (*p == hvdRecordDelimiter) {
    *flags |= kFieldDefaulted;
    return nullptr;
  }
  int count = 0;
  const char* q = hvd240(p, &count);
  if (!q) {
    mfa110("hvd280", 830, 1);
    return nullptr;
  }
  if (count == 0) {
    *flags |= kFieldDefaulted;
    char* empty = static_cast<char*>(malloc(1));
    if (!empty) {
      mfa100("hvd280", 370, 2);
      return nullptr;
    }
    empty[0] = 0;
    *value = empty;
    // Past the delimiter of the empty field (or the character after the H); a record
    // delimiter is kept so that the end of the record is seen.
    if (*q == hvdRecordDelimiter) {
      *flags |= kFieldEnd;
      return q;
    }
    return *q ? q + 1 : q;
  }
  size_t available = strnlen(q, static_cast<size_t>(count));
  if (available < static_cast<size_t>(count)) {  // the count runs past the text
    mfa110("hvd280", 930, 1);
    return nullptr;
  }
  std::string s(q, static_cast<size_t>(count));
  q += count;
  if (s == " ") {
    s.clear();
    *flags |= kFieldDefaulted;
  }
  while (*q == ' ') ++q;
  if (*q == 0) {
    mfa110("hvd280", 930, 1);
    return nullptr;
  }
  if (!isDelimiter(*q)) {
    const char* end = fieldEnd(q);
    std::string overflow(q, static_cast<size_t>(end - q));
    size_t j = overflow.size();
    bool repaired = false;
    if (*end && j < static_cast<size_t>(count)) {
      std::string run(j, ' ');
      size_t limit = static_cast<size_t>(count) - j;  // the run starts before this index
      size_t at = s.rfind(run, limit - 1);
      if (at != std::string::npos && at < limit) {
        s.erase(at, j);
        s += overflow;
        repaired = true;
      }
    }
    if (!repaired) {
      mfa110("hvd280", 930, 1);
      return nullptr;
    }
    mfa110("hvd280", 810, 2);
    q = end;
  }
  char* copy = static_cast<char*>(malloc(s.size() + 1));
  if (!copy) {
    mfa100("hvd800", 370, 2);
    return nullptr;
  }
  memcpy(copy, s.c_str(), s.size() + 1);
  *value = copy;
  return closeField(q, flags);
}

namespace {

// The general road of hvd320_fine from the first character of the field on: blanks inside,
// exponents, signs; apart, so that the common field's road keeps no frame for it.
[[gnu::noinline]] const char* realField(const char* p, int* flags, double* value) {
  auto malformed = [&](const char* at) -> const char* {
    *value = 0;
    mfa110("hvd320", 450, 1);
    return fieldEnd(at);
  };
  char number[72];  // the field without its blanks; longer than 63 characters it is malformed
  std::size_t length = 0;
  int plus = 0, minus = 0;
  bool dot = false, exponent = false;
  char previous = 0;  // the previous character of the text, blanks included
  for (; *p && !isDelimiter(*p); previous = *p, ++p) {
    char c = *p;
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      number[length++] = c;
    } else if (c == '.') {
      if (dot) return malformed(p);
      dot = true;
      number[length++] = c;
    } else if (c == '+' || c == '-') {
      int& n = c == '+' ? plus : minus;
      if (++n >= 3) return malformed(p);
      if (!exponent && length != 0) return malformed(p);
      if (exponent && !(previous == 'E' || previous == 'e' || previous == 'D')) return malformed(p);
      number[length++] = c;
    } else if (c == 'E' || c == 'e' || c == 'D') {
      if (exponent) return malformed(p);
      char next = p[1];
      if (!(next >= '0' && next <= '9') && next != '+' && next != '-') return malformed(p);
      exponent = true;
      if (c == 'D') *flags |= kFieldExponentD;
      number[length++] = 'E';
    } else {
      return malformed(p);
    }
    if (length > 63) return malformed(p);
  }
  if (*p == 0) {
    mfa110("hvd320", 930, 1);
    return nullptr;
  }
  number[length] = 0;
  double v = 0;
  // from_chars reads what "%lf" reads (correctly rounded, in the C locale) without the scanf
  // machinery; a sign of + (which it does not take) and whatever it refuses go to sscanf.
  const char* first = number;
  const char* last = first + length;
  if (*first == '+' && first[1] != '+' && first[1] != '-') ++first;
  if (!scl_plain_decimal(first, last, &v)) {
    auto read = std::from_chars(first, last, v);
    if (read.ec != std::errc() || read.ptr == first) {
      v = 0;
      if (sscanf(number, "%lf", &v) != 1) return malformed(p);
    }
  }
  if (!std::isfinite(v)) return malformed(p);
  if (std::fabs(v) < ALLG_SYST_EPSL / 1e10) v = 0;
  *value = v;
  return closeField(p, flags);
}

}  // namespace

namespace {

// hvd320_fine's reading, inline in both real readers.
[[gnu::always_inline]] inline const char* fineReal(const char* position, int* flags, double* value) {
  Trace trace("hvd320");
  int dummy = 0;
  if (!flags) flags = &dummy;
  *flags = kFieldReal;
  *value = 0;
  const char* p = openField(position, flags);
  if (!p) return nullptr;
  if (*p == 0) {
    mfa110("hvd320", 220, 1);
    return nullptr;
  }
  if (*p == hvdParameterDelimiter) {
    *flags |= kFieldDefaulted;
    mfa110("hvd320", 220, 1);
    return p + 1;
  }
  // The common field, [-]digits[.digits] with 1 to 15 digits right before its delimiter: read
  // in one pass as scl_plain_decimal (the road below) reads it, without the copy.
  {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = *p == '-';
    const char* q = negative ? p + 1 : p;
    std::uint64_t m = 0;
    const char* const first = q;
    for (unsigned d; (d = static_cast<unsigned char>(*q) - 48u) <= 9; ++q) m = m * 10 + d;
    std::ptrdiff_t digits = q - first, fraction = 0;
    if (*q == '.') {
      const char* const point = q;
      for (unsigned d; (d = static_cast<unsigned char>(*++q) - 48u) <= 9;) m = m * 10 + d;
      fraction = q - point - 1;
      digits += fraction;
    }
    if (digits >= 1 && digits <= 15 && *q && isDelimiter(*q)) {
      double v = static_cast<double>(m) / kPowers[fraction];
      if (negative) v = -v;
      if (std::fabs(v) < ALLG_SYST_EPSL / 1e10) v = 0;
      *value = v;
      return closeField(q, flags);
    }
  }
  return realField(p, flags, value);
}

}  // namespace

const char* hvd320_fine(const char* position, int* flags, double* value) { return fineReal(position, flags, value); }

const char* hvd320(const char* position, int* flags, double* value) {
  const char* p = fineReal(position, flags, value);
  if (std::fabs(*value) < ALLG_SYST_EPSL) *value = 0;
  return p;
}

const char* hvd820(const char* position) {
  if (!position) return nullptr;
  return fieldEnd(position);
}

namespace {
double commonZ = 0;
}

const char* hvd910(int followOn, int kind, const char* position, Vector3d* point, int* flags) {
  Trace trace("hvd910");
  const char* p = position;
  auto real = [&](double* v) {
    sta820();
    p = hvd320(p, flags, v);
    return p != nullptr;
  };
  auto zero = [&](double v) {
    if (v != 0) mfa_with_consequence(mfa110, "hvd910", 940, 945, 1);
  };
  double x = 0, y = 0, z = 0;
  switch (kind) {
    case 1:
      if (!followOn) {
        if (!real(&z)) return nullptr;
        zero(z);
        commonZ = z;
      }
      z = commonZ;
      if (!real(&x) || !real(&y)) return nullptr;
      break;
    case 2:
    case 3:
      if (!real(&x) || !real(&y) || !real(&z)) return nullptr;
      zero(z);
      if (kind == 3) {
        for (int i = 0; i < 3; ++i) {
          double v = 0;
          if (!real(&v)) return nullptr;
          zero(v);
        }
      }
      break;
    default:
      mfa100("hvd910", 600, 1);
      return nullptr;
  }
  *point = Vector3d(x, y, z);
  return p;
}

bool hvd_count_fits(const char* position, long count, int fieldsPerItem) {
  if (count < 0) return false;
  if (count == 0) return true;
  size_t room = position ? strlen(position) : 0;
  return static_cast<unsigned long long>(count) * static_cast<unsigned>(fieldsPerItem < 1 ? 1 : fieldsPerItem) <=
         room + 1;
}
