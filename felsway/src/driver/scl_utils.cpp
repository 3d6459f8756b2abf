// felsway/src/driver/scl_utils.cpp - scl: configuration lines, file joining, text, date and DXF pair helpers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/scl_utils.h"

#include "kit/kit_file_io.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstdint>
#include <cstring>

#include "driver/stt_driver.h"
#include "messages/trc_trace.h"

long dxfLineCounter = 0;

namespace {

// A "/*" comment still open at the end of the previous physical line.
bool inComment = false;
FILE* commentFile = nullptr;

char dateBuffer[64];

// Reads one physical line of at most size - 1 characters, without its line end.
bool readPhysical(FILE* file, char* buffer, int size) {
  if (!fgets(buffer, size, file)) return false;
  size_t n = strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') buffer[--n] = 0;
  if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = 0;
  return true;
}

// Removes comment text in place, carrying an open comment across lines.
void stripComments(char* line) {
  char* out = line;
  for (char* in = line; *in;) {
    if (inComment) {
      if (in[0] == '*' && in[1] == '/') {
        inComment = false;
        in += 2;
      } else {
        ++in;
      }
    } else if (in[0] == '/' && in[1] == '*') {
      inComment = true;
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
}

bool blankOnly(const char* line) {
  for (; *line; ++line)
    if (*line != ' ' && *line != '\t') return false;
  return true;
}

}  // namespace

char* scl510(FILE* file, char* buffer, int size) {
  trc_enter("scl510");
  if (!file || !buffer || size < 2) {
    trc_exit();
    return nullptr;
  }
  if (file != commentFile) {
    commentFile = file;
    inComment = false;
  }
  for (;;) {
    if (!readPhysical(file, buffer, size)) {
      inComment = false;
      trc_exit();
      return nullptr;
    }
    bool hadComment = inComment || strstr(buffer, "/*");
    stripComments(buffer);
    // An empty line and a line of only comment text are skipped; a line of
    // blanks without a comment is returned as it stands (its callers skip it).
    if (buffer[0] == 0) continue;
    if (hadComment && blankOnly(buffer)) continue;
    trc_exit();
    return buffer;
  }
}

int scl200(const char* const* names, const char* target) {
  trc_enter("scl200");
  // The files are joined into a new file beside the target, which replaces the target only
  // when everything was written: a failed join leaves no partial target (kit::open_replacing:
  // the old file's mode is kept, a planted link is not followed, a device is written as it is).
  FILE* out = target ? kit::open_replacing(target, "wb") : nullptr;
  if (!out) {
    trc_exit();
    return -1;
  }
  int missing = 0;
  bool failed = false;
  int error = 0;  // the first failure's, for the caller's message
  char chunk[8192];
  for (int i = 0; names && names[i] && names[i][0]; ++i) {
    FILE* in = kit::open_regular(names[i], "rb");
    if (!in) {
      ++missing;
      continue;
    }
    if (scl250(names[i]) > 0) {
      size_t n;
      while ((n = fread(chunk, 1, sizeof chunk, in)) > 0)
        if (fwrite(chunk, 1, n, out) != n) {
          if (!failed) error = errno;
          failed = true;
        }
      if (ferror(in)) {
        if (!failed) error = errno;
        failed = true;
      }
    }
    fclose(in);
    unlink(names[i]);
  }
  errno = 0;
  if (!kit::close_replacing(out, !failed)) {
    if (!failed) error = errno;
    failed = true;
  }
  trc_exit();
  if (failed) errno = error;
  return failed ? -1 : missing;
}

long scl250(const char* name) {
  struct stat st;
  if (!name || stat(name, &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  return static_cast<long>(st.st_size);
}

void scl_to_lower(char* text) {
  for (; text && *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

void scl_to_upper(char* text) {
  for (; text && *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

int scl_find_text(const char* text, const char* pattern) {
  if (!text || !pattern || strlen(pattern) > strlen(text)) return -1;
  const char* hit = strstr(text, pattern);
  return hit ? static_cast<int>(hit - text) : -1;
}

void scl_base_name(const char* path, char* buffer, int size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  if (!path) return;
  const char* base = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\') base = c + 1;
  const char* dot = strrchr(base, '.');
  size_t n = dot ? static_cast<size_t>(dot - base) : strlen(base);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  memcpy(buffer, base, n);
  buffer[n] = 0;
}

void scl_to_backslashes(char* text) {
  if (!text) return;
  for (char* c = text; *c; ++c)
    if (*c == '/') *c = '\\';
  // A leading pair (a network path) stays; inner pairs become one.
  char* keep = (text[0] == '\\' && text[1] == '\\') ? text + 2 : text;
  char* out = keep;
  for (char* in = keep; *in; ++in) {
    if (*in == '\\' && out > keep && out[-1] == '\\') continue;
    *out++ = *in;
  }
  *out = 0;
}

namespace {

// One whole line into the reused buffer, its line end ("\r\n" or "\n") cut off, however long;
// null at the end of the file. The buffer stays terminated. The characters come without the
// stream's lock (one thread reads the input): most lines of a DXF file are a few characters,
// so the function is inlined into the pair reader (two calls a pair).
[[gnu::always_inline]] inline const char* nextLine(FILE* file, size_t* length) {
  static char* buffer = nullptr;  // reused by every call: one line at a time
  static size_t capacity = 0;
  size_t n = 0;
  // Room for more characters and the terminator.
  auto reserve = [&](size_t more) {
    if (n + more + 1 <= capacity) return true;
    size_t fresh = capacity < 128 ? 128 : capacity;
    while (fresh < n + more + 1) fresh *= 2;
    char* grown = static_cast<char*>(realloc(buffer, fresh));
    if (!grown) return false;
    buffer = grown;
    capacity = fresh;
    return true;
  };
  for (;;) {
#ifdef __GLIBC__
    // The characters the stream holds already, up to the line end at once: what getc_unlocked
    // hands out one by one, taken through the same pointers of the stream.
    // Lines are short: a plain copy loop with everything in registers beats memchr and memcpy.
    const char* held = file->_IO_read_ptr;
    if (held < file->_IO_read_end) {
      if (!reserve(64)) return nullptr;
      const size_t count = static_cast<size_t>(file->_IO_read_end - held);
      const size_t room = capacity - n - 1;
      char* out = buffer + n;
      char* const stop = out + (count < room ? count : room);
      bool ended = false;
      while (out < stop) {
        const char c = *held++;
        *out++ = c;
        if (c == '\n') {
          ended = true;
          break;
        }
      }
      n = static_cast<size_t>(out - buffer);
      file->_IO_read_ptr = const_cast<char*>(held);
      if (ended) break;
      continue;
    }
#endif
    int c = getc_unlocked(file);  // refills the stream's buffer
    if (c == EOF) break;
    if (!reserve(1)) return nullptr;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return nullptr;
  buffer[n] = 0;
  if (buffer[n - 1] == '\n') {
    --n;
    if (n > 0 && buffer[n - 1] == '\r') --n;
  }
  *length = n;
  return buffer;
}

// The group code as strtol reads the line of n characters (leading blanks, a sign, digits up
// to the first other character), bounded to the int range.
int groupCode(const char* p, size_t n) {
  const char* end = p + n;
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  long long v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    if (v <= 2147483647LL) v = v * 10 + (*p - '0');
  if (v > 2147483647LL) v = 2147483647LL;
  return static_cast<int>(negative ? -v : v);
}

// A whole line the stream's buffer holds already, taken in place: its start, its length
// without the line end ("\r\n" or "\n"), the stream after it. Null (the stream untouched)
// when the buffer holds no line end.
[[gnu::always_inline]] inline const char* heldLine(FILE* file, size_t* length) {
#ifdef __GLIBC__
  const char* start = file->_IO_read_ptr;
  const char* const end = file->_IO_read_end;
  for (const char* p = start; p < end; ++p) {
    if (*p != '\n') continue;
    file->_IO_read_ptr = const_cast<char*>(p + 1);
    if (p > start && p[-1] == '\r') --p;
    *length = static_cast<size_t>(p - start);
    return start;
  }
#else
  (void)file;
  (void)length;
#endif
  return nullptr;
}

// The usual code line, blanks and up to nine digits before its line end, read in the stream's
// buffer while looking for the end: its code, the stream after it. False (the stream untouched)
// for any other line or one across the buffer's end.
[[gnu::always_inline]] inline bool heldCode(FILE* file, int* code) {
#ifdef __GLIBC__
  const char* p = file->_IO_read_ptr;
  const char* const end = file->_IO_read_end;
  if (!p) return false;  // nothing read yet: the stream has no buffer
  while (p < end && *p == ' ') ++p;
  int v = 0;
  for (const char* last = end - p > 9 ? p + 9 : end; p < last && *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  if (p < end && *p == '\r') ++p;
  if (p < end && *p == '\n') {
    file->_IO_read_ptr = const_cast<char*>(p + 1);
    *code = v;
    return true;
  }
#else
  (void)file;
  (void)code;
#endif
  return false;
}

}  // namespace

int scl521(FILE* file, int* code, std::string& value) {
  trc_enter("scl520");
  size_t n = 0;
  const char* line = nullptr;
  int c = 0;
  if (!file || !heldCode(file, &c)) {
    if (file && (line = heldLine(file, &n)) == nullptr) line = nextLine(file, &n);
    if (!line) {
      trc_exit();
      return -1;
    }
    c = groupCode(line, n);
  }
  if (!(line = heldLine(file, &n)) && !(line = nextLine(file, &n))) {
    trc_exit();
    return -1;
  }
  value.assign(line, n);
  if (code) *code = c;
  dxfLineCounter += 2;
  trc_exit();
  return 0;
}

const char* scl_plain_decimal(const char* first, const char* last, double* value) {
  // m / 10^k with m below 10^15 is one correctly rounded division of two exact doubles: the
  // value a correctly rounding reader gives.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = first;
  bool negative = p < last && *p == '-';
  if (negative) ++p;
  std::uint64_t m = 0;
  int digits = 0, fraction = 0;
  for (; p < last && *p >= '0' && *p <= '9'; ++p, ++digits) m = m * 10 + static_cast<unsigned>(*p - '0');
  if (p < last && *p == '.')
    for (++p; p < last && *p >= '0' && *p <= '9'; ++p, ++digits, ++fraction) m = m * 10 + static_cast<unsigned>(*p - '0');
  if (digits == 0 || digits > 15 || (p < last && (*p == 'e' || *p == 'E'))) return nullptr;
  double v = static_cast<double>(m) / kPowers[fraction];
  *value = negative ? -v : v;
  return p;
}

int scl520(FILE* file, int* code, char* value, int size) {
  static std::string line;
  if (!value || size < 1 || scl521(file, code, line) != 0) return -1;
  // A value longer than the buffer is cut; the rest of its line goes with it, so the next
  // pair still starts on a code line.
  size_t n = line.size() < static_cast<size_t>(size - 1) ? line.size() : static_cast<size_t>(size - 1);
  memcpy(value, line.data(), n);
  value[n] = 0;
  return 0;
}

const char* scl_format_time(int kind, time_t when) {
  struct tm t;
  localtime_r(&when, &t);
  int year = t.tm_year + 1900;
  int mon = t.tm_mon + 1;
  switch (kind) {
    case 0:
      dateBuffer[0] = 0;
      break;
    case 1:
      snprintf(dateBuffer, sizeof dateBuffer, "%02d.%02d.%02d", t.tm_mday, mon, year % 100);
      break;
    case 2:
      snprintf(dateBuffer, sizeof dateBuffer, "%02d.%02d.%d %02d:%02d:%02d", t.tm_mday, mon, year, t.tm_hour,
               t.tm_min, t.tm_sec);
      break;
    case 4:
      snprintf(dateBuffer, sizeof dateBuffer, "%d%02d%02d.%02d%02d%02d", year, mon, t.tm_mday, t.tm_hour, t.tm_min,
               t.tm_sec);
      break;
    case 5:
      snprintf(dateBuffer, sizeof dateBuffer, "%02d.%02d.%02d", t.tm_mday, mon, year);
      break;
    default:
      snprintf(dateBuffer, sizeof dateBuffer, "%02d%02d%02d.%02d%02d%02d", year % 100, mon, t.tm_mday, t.tm_hour,
               t.tm_min, t.tm_sec);
      break;
  }
  return dateBuffer;
}

const char* scl_date_time(int kind, time_t* when) {
  time_t now = time(nullptr);
  if (when) *when = now;
  return scl_format_time(kind, now);
}

int scl_append_n(char* target, const char* source, int n) {
  if (!target) return 0;
  size_t len = strlen(target);
  int count = 0;
  for (; source && count < n && source[count]; ++count) target[len + count] = source[count];
  target[len + count] = 0;
  return count;
}

int scl_copy_n(char* target, const char* source, int n) {
  if (!target) return 0;
  int count = 0;
  for (; source && count < n && source[count]; ++count) target[count] = source[count];
  target[count] = 0;
  return count;
}

FILE* scl_open_read(const char* name, const char* mode) {
  return kit::open_regular(name, mode);
}

FILE* scl_open_write(const char* name, const char* mode) {
  return kit::create_in_place(name, mode);
}

FILE* scl_open_replacing(const char* target, const char* mode) {
  return kit::open_replacing(target, mode);
}

bool scl_close_replacing(FILE* f, bool keep) {
  return kit::close_replacing(f, keep);
}

bool scl_same_file(const char* a, const char* b) {
  if (!a || !b || !*a || !*b) return false;
  struct stat sa, sb;
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string scl_reason(int error, bool german) {
  if (!german) return strerror(error);
  struct Row {
    int error;
    const char* text;
  };
  static const Row rows[] = {
      {ENOSPC, "Kein Platz mehr auf dem Datentraeger"},
      {EDQUOT, "Der Speicherplatz des Benutzers (Quota) ist erschoepft"},
      {EACCES, "Keine Berechtigung"},
      {EPERM, "Vorgang nicht erlaubt"},
      {ENOENT, "Datei oder Verzeichnis nicht vorhanden"},
      {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
      {EISDIR, "Ist ein Verzeichnis"},
      {EROFS, "Das Dateisystem ist nur lesbar"},
      {EIO, "Ein- oder Ausgabefehler"},
      {ENAMETOOLONG, "Der Dateiname ist zu lang"},
      {EMFILE, "Zu viele offene Dateien"},
      {ENFILE, "Zu viele offene Dateien im System"},
      {EFBIG, "Die Datei ist zu gross"},
      {ETXTBSY, "Die Datei ist belegt"},
      {EBUSY, "Das Geraet oder die Datei ist belegt"},
      {ELOOP, "Zu viele Ebenen symbolischer Verknuepfungen"},
      {EINVAL, "Keine gewoehnliche Datei"},
      {ENOMEM, "Nicht genuegend Speicher"},
  };
  for (const Row& r : rows)
    if (r.error == error) return r.text;
  return "Systemfehler " + std::to_string(error);
}
