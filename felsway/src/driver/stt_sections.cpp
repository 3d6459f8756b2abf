// felsway/src/driver/stt_sections.cpp - IGES sections: fixed records, start, global, directory and parameter sections.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/stt_sections.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/scl_memory.h"
#include "iges_in/hvd_fields.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "driver/scl_utils.h"
#include "messages/sta_statistics.h"
#include "driver/stt_driver.h"
#include "messages/trc_trace.h"
#include "script/ses_registry.h"

SectionRecord sectionRecord;
int subfigureDefinitionCount = 0;

void clearSectionCounts(SectionRecord& r) { r.s = r.g = r.d = r.p = r.t = 0; }

namespace {

int terminatorLength = -1;
long sectionStart = 0;  // where the S section begins (after leading white space)

bool isControl(int c) { return c >= 0 && c < 32; }

bool sectionLetterAt(const char* record, int column) {
  return record[column] == 'G' || record[column] == 'S';
}

// Reads the record characters only: up to count of them, ended early by the end of the file
// or by a NUL (which is consumed); control characters become blanks. One block read; the
// characters behind a NUL go back to the stream (the input is a file: its terminate section
// was found by seeking).
int readColumns(char* buffer, int count, FILE* file) {
  if (count <= 0) return 0;
  std::size_t n = fread(buffer, 1, static_cast<std::size_t>(count), file);
  if (const void* zero = std::memchr(buffer, 0, n)) {
    std::size_t used = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer);
    std::size_t behind = n - used - 1;
    if (behind > 0) fseek(file, -static_cast<long>(behind), SEEK_CUR);
    n = used;
  }
  // Eight characters at a time: a word without a byte below 32 (the common case) stays as it is.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, buffer + i, sizeof word);
    if (((word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull) == 0) continue;
    for (std::size_t k = i; k < i + 8; ++k)
      if (isControl(static_cast<unsigned char>(buffer[k]))) buffer[k] = ' ';
  }
  for (; i < n; ++i)
    if (isControl(static_cast<unsigned char>(buffer[i]))) buffer[i] = ' ';
  return static_cast<int>(n);
}

// True when one of the 80 columns at p is a control character (or a NUL).
bool anyControl(const char* p) {
#if defined(__SSE2__)
  // Sixteen columns at a time: a byte is 32 or more where its maximum with 32 is itself.
  const __m128i space = _mm_set1_epi8(' ');
  __m128i all = _mm_set1_epi8(-1);
  for (int i = 0; i < 80; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    all = _mm_and_si128(all, _mm_cmpeq_epi8(_mm_max_epu8(x, space), x));
  }
  return _mm_movemask_epi8(all) != 0xFFFF;
#else
  std::uint64_t any = 0;
  for (int i = 0; i < 80; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    any |= (word - 0x2020202020202020ull) & ~word;
  }
  return (any & 0x8080808080808080ull) != 0;
#endif
}

void copyField(char* target, size_t size, const char* text) {
  scl_copy_n(target, text ? text : "", static_cast<int>(size) - 1);
}

}  // namespace

void stt_reset_terminator() { terminatorLength = -1; }

int stt_terminator_length() { return terminatorLength; }

void stt_skip_leading(FILE* file) {
  int c;
  // Control characters only: a start record may be all blanks.
  while ((c = fgetc(file)) != EOF && isControl(c)) {}
  if (c != EOF) ungetc(c, file);
  sectionStart = ftell(file);
}

char* stt_read_record(char* buffer, int size, FILE* file) {
  if (!buffer || size < 3 || !file) return nullptr;
  const int columns = size - 2;
  int n = readColumns(buffer, columns, file);
  if (n == 0 && feof(file)) return nullptr;
  memset(buffer + n, 0, static_cast<size_t>(columns - n));
  buffer[size - 2] = '\n';
  buffer[size - 1] = 0;
  if (n < columns) {
    // A short record: its end is the terminator of the string.
    buffer[n] = '\n';
    if (n + 1 < size) buffer[n + 1] = 0;
  }
  if (terminatorLength >= 0) {
    for (int i = 0; i < terminatorLength; ++i) {
      int c = getc_unlocked(file);
      if (c == EOF) break;
      if (!isControl(c)) {
        ungetc(c, file);
        break;
      }
    }
    return buffer;
  }
  // First record of the file: count the line-end characters after it.
  int count = 0;
  int c;
  while ((c = fgetc(file)) != EOF && isControl(c)) ++count;
  if (c != EOF) ungetc(c, file);
  if (count >= 2) {
    long ahead = ftell(file);
    char next[kRecordBufferSize];
    int m = readColumns(next, 80, file);
    for (int k = 72; k >= 0 && k < m && !sectionLetterAt(next, k) && count > 0; --k) --count;
    fseek(file, ahead, SEEK_SET);
  }
  terminatorLength = count;
  return buffer;
}

int stt820(int vdais) {
  trc_enter("stt820");
  TranslatorSession& s = translatorSession;
  FILE* temp = s.sectionNames[0].empty() ? nullptr : scl_open_write(s.sectionNames[0].c_str(), "wb");
  if (!temp) {
    mfa100("stt820", 140, 1);
    trc_exit();
    return 21;
  }
  s.sectionFiles[0] = temp;
  auto finish = [&](int result) {
    fclose(temp);
    s.sectionFiles[0] = nullptr;
    unlink(s.sectionNames[0].c_str());
    trc_exit();
    return result;
  };
  char record[kRecordBufferSize];
  bool have = stt_read_record(record, sizeof record, s.inputFile) != nullptr;
  if (have && record[72] != 'S') mfa110("stt820", 340, 2);
  bool vdaisFound = false;
  long lines = 0;
  while (have && record[72] == 'S') {
    if (strlen(record) != 81) {
      mfa100("stt820", 305, 2);
      return finish(152);
    }
    if (vdais && !vdaisFound && strncmp(record, "VDAIS", 5) == 0) {
      vdaisFound = true;
      if (strstr(record, "G1B1")) modeFlags.word |= ModeFlags::G1 | ModeFlags::B1;
      else if (strstr(record, "G1  ")) modeFlags.word |= ModeFlags::G1;
      else if (strstr(record, "PLUS")) modeFlags.word |= ModeFlags::PLUS;
      else {
        mfa100("stt820", 342, 2);
        return finish(153);
      }
    }
    fputs(record, temp);
    show_progress(nullptr, ++lines, 0);
    have = stt_read_record(record, sizeof record, s.inputFile) != nullptr;
  }
  if (vdais && !vdaisFound) {
    mfa100("stt820", 341, 2);
    return finish(154);
  }
  if (have && record[72] == 'G') {
    fseek(s.inputFile, sectionStart, SEEK_SET);
    return finish(0);
  }
  sta800(0, 0, 'G');
  mfa100("stt820", 310, 2);
  return finish(16);
}

int stt830() {
  trc_enter("stt830");
  sta800(0, 0, 'G');
  char* text = hvd920();
  if (!text) {
    trc_exit();
    return -1;
  }
  GlobalParameters& g = globalParameters;
  int flags = 0;
  int result = 0;
  const char* p = text;
  hvdParameterDelimiter = ',';
  hvdRecordDelimiter = ';';
  bool ended = false;  // the record delimiter or the end of the text was reached
  int n = 0;           // the parameter being read

  auto next = [&]() {
    ++n;
    if (n > 1) sta820();
  };
  // The next parameter through reader (hvd200, hvd320, hvd280) into value; false
  // when the record has ended before it or the field is malformed.
  auto readField = [&](auto reader, auto& value) -> bool {
    next();
    if (ended) return false;
    p = reader(p, &flags, &value);
    if (!p) return false;
    ended = (flags & kFieldEnd) != 0;
    return true;
  };
  auto readText = [&](char* target, size_t size) -> bool {
    char* value = nullptr;
    if (!readField(hvd280, value)) return false;
    if (target) copyField(target, size, value);
    free(value);
    return true;
  };
  auto readInt = [&](int& target, int dflt) -> bool {
    int value = 0;
    if (!readField(hvd200, value)) return false;
    target = (flags & kFieldDefaulted) ? dflt : static_cast<int>(value);
    return true;
  };
  auto readReal = [&](double& target, double dflt) -> bool {
    double value = 0;
    if (!readField(hvd320, value)) return false;
    target = (flags & kFieldDefaulted) ? dflt : value;
    return true;
  };

  do {
    // 1, 2: the delimiters.
    next();
    p = hvd800_delimiter(p, &g.parameterDelimiter);
    if (!p) { result = -1; break; }
    hvdParameterDelimiter = g.parameterDelimiter;
    {
      next();
      char* value = nullptr;
      p = hvd280(p, &flags, &value);
      if (!p) { result = -2; break; }
      g.recordDelimiter = (flags & kFieldDefaulted) || !value || !*value ? ';' : value[0];
      free(value);
      hvdRecordDelimiter = g.recordDelimiter;
      ended = (flags & kFieldEnd) != 0;
    }
    if (!readText(g.sendingSystemId, sizeof g.sendingSystemId)) { result = -3; break; }
    if (!readText(g.fileName, sizeof g.fileName)) { result = -4; break; }
    if (!readText(g.nativeSystemId, sizeof g.nativeSystemId)) { result = -5; break; }
    if (!readText(g.preprocessorVersion, sizeof g.preprocessorVersion)) { result = -6; break; }
    if (!readInt(g.integerBits, 0)) { result = -7; break; }
    if (!readInt(g.singleMagnitude, 0)) { result = -8; break; }
    if (!readInt(g.singleSignificance, 0)) { result = -9; break; }
    if (!readInt(g.doubleMagnitude, 0)) { result = -10; break; }
    if (!readInt(g.doubleSignificance, 0)) { result = -11; break; }
    if (!readText(g.receivingSystemId, sizeof g.receivingSystemId)) { result = -12; break; }
    if (!readReal(g.modelScale, 1.0)) { result = -13; break; }
    if (g.modelScale == 0.0) g.modelScale = 1.0;
    if (!readInt(g.unitFlag, 0)) { result = -14; break; }
    char unit[8] = {};
    if (!readText(unit, 7)) { result = -15; break; }
    memset(g.unitName, 0, sizeof g.unitName);
    scl_copy_n(g.unitName, unit, 6);
    if (!readInt(g.maxLineWeightGradations, 8)) { result = -16; break; }
    if (g.maxLineWeightGradations == 0) g.maxLineWeightGradations = 8;
    double width = 0;
    if (!readReal(width, 1.0)) { result = -17; break; }
    g.maxLineWeightWidth = static_cast<float>(width);
    if (!readText(g.dateTime, sizeof g.dateTime)) { result = -18; break; }
    if (!readReal(g.minResolution, MINM_RESO_WERT)) { result = -19; break; }
    if (g.minResolution < MINM_RESO_WERT) g.minResolution = MINM_RESO_WERT;
    if (!readReal(g.maxCoordinate, 0.0)) { result = -20; break; }
    // 21-24 may be missing at the end.
    if (ended) break;
    if (!readText(g.author, sizeof g.author)) { result = -21; break; }
    if (ended) break;
    if (!readText(nullptr, 0)) { result = -22; break; }
    if (ended) break;
    if (!readInt(g.versionFlag, 0)) { result = -23; break; }
    if (ended) break;
    if (!readInt(g.draftingStandard, 0)) { result = -24; break; }
  } while (false);
  free(text);
  trc_exit();
  return result;
}

namespace {

// The records of a section from the stream's position on, read from a mapping of the file (or
// in large blocks where it cannot be mapped): each record is taken as stt_read_record takes it
// once the line-end length is known, without library calls per record. The stream is left as
// reading record by record would leave it.
class BlockRecords {
public:
  // Line ends longer than this are read record by record.
  static constexpr int kLongestLineEnd = 64;

  explicit BlockRecords(FILE* file) : file_(file), base_(ftell(file)) {
    if (usable()) map();
  }
  ~BlockRecords() {
    if (mapped_) munmap(mapped_, mappedLength_);
  }
  BlockRecords(const BlockRecords&) = delete;
  BlockRecords& operator=(const BlockRecords&) = delete;

  bool usable() const { return base_ >= 0 && terminatorLength >= 0 && terminatorLength <= kLongestLineEnd; }
  long position() const { return base_ + static_cast<long>(pos_); }

  // The next record as stt_read_record gives it, its text (the 80 columns, or a record buffer)
  // and length (strnlen of the columns); null at the end of the file.
  const char* next(char* record, std::size_t* length) {
    constexpr std::size_t columns = kRecordBufferSize - 2;
    const std::size_t lineEnd = static_cast<std::size_t>(terminatorLength);
    if (!fill(columns + lineEnd)) return nullptr;
    const std::size_t got = std::min(columns, len_ - pos_);  // what one fread of the columns gives
    const char* p = data_ + pos_;
    const char* text = record;
    if (got == columns && !anyControl(p)) {
      text = p;  // the columns as they stand
      *length = columns;
      pos_ += columns;
    } else {
      std::size_t n = got;
      // The stream's end is seen when the read comes short, unless a NUL put characters back.
      bool atEnd = got < columns;
      if (const void* zero = std::memchr(p, 0, got)) {
        n = static_cast<std::size_t>(static_cast<const char*>(zero) - p);
        if (got - n - 1 > 0) atEnd = false;
        pos_ += n + 1;
      } else {
        pos_ += got;
      }
      if (n == 0 && atEnd) return nullptr;
      std::memcpy(record, p, n);
      for (std::size_t i = 0; i < n; ++i)
        if (isControl(static_cast<unsigned char>(record[i]))) record[i] = ' ';
      std::memset(record + n, 0, columns - n);
      record[columns] = '\n';
      record[columns + 1] = 0;
      if (n < columns) {
        record[n] = '\n';
        record[n + 1] = 0;
      }
      *length = strnlen(record, columns);
    }
    for (std::size_t i = 0; i < lineEnd && pos_ < len_ && isControl(static_cast<unsigned char>(data_[pos_])); ++i)
      ++pos_;
    return text;
  }

  // A failure: the stream is left after the records read.
  void stop() { fseek(file_, position(), SEEK_SET); }
  // The section has ended: the stream is left at the record at offset.
  void back(long offset) { fseek(file_, offset, SEEK_SET); }

private:
  // The rest of a regular file mapped from the page of the stream's position: no copy of it.
  void map() {
    struct stat st;
    const int fd = fileno(file_);
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= base_) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const off_t from = base_ / page * page;
    const std::size_t length = static_cast<std::size_t>(st.st_size - from);
    void* m = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, from);
    if (m == MAP_FAILED) return;
    madvise(m, length, MADV_WILLNEED);
    mapped_ = m;
    mappedLength_ = length;
    data_ = static_cast<const char*>(m) + (base_ - from);
    len_ = static_cast<std::size_t>(st.st_size - base_);
    ended_ = true;
  }

  // At least need characters from pos_ in the block, or all up to the end of the file; false
  // after a read error.
  bool fill(std::size_t need) {
    if (len_ - pos_ >= need || ended_) return true;
    std::memmove(block_, block_ + pos_, len_ - pos_);
    base_ += static_cast<long>(pos_);
    len_ -= pos_;
    pos_ = 0;
    const std::size_t want = sizeof block_ - len_;
    const std::size_t got = fread(block_ + len_, 1, want, file_);
    len_ += got;
    if (got < want) {
      ended_ = true;
      if (ferror(file_)) return false;
    }
    return true;
  }

  FILE* file_;
  long base_;  // file offset of data_[0]
  const char* data_ = block_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
  void* mapped_ = nullptr;
  std::size_t mappedLength_ = 0;
  static char block_[1 << 20];  // one reader at a time
};

char BlockRecords::block_[1 << 20];

// The records as stt_read_record reads them one by one (before the first record of a file,
// with long line ends).
class StreamRecords {
public:
  explicit StreamRecords(FILE* file) : file_(file) {}
  long position() const { return ftell(file_); }
  const char* next(char* record, std::size_t* length) {
    if (!stt_read_record(record, kRecordBufferSize, file_)) return nullptr;
    *length = strnlen(record, kRecordBufferSize - 2);
    return record;
  }
  void stop() {}
  void back(long offset) { fseek(file_, offset, SEEK_SET); }

private:
  FILE* file_;
};

// Field 1 of a directory record as atoi reads its eight columns (the record's control
// characters are blanks already).
long directoryType(const char* record) {
  int i = 0;
  while (i < 8 && record[i] == ' ') ++i;
  bool negative = false;
  if (i < 8 && (record[i] == '+' || record[i] == '-')) negative = record[i++] == '-';
  long v = 0;
  for (; i < 8 && record[i] >= '0' && record[i] <= '9'; ++i) v = v * 10 + (record[i] - '0');
  return negative ? -v : v;
}

// False when field 1 of a directory record cannot read as 308: none of its eight columns is
// the digit 8.
bool mayBe308(const char* record) {
  std::uint64_t word;
  std::memcpy(&word, record, sizeof word);
  word ^= 0x3838383838383838ull;  // zero bytes where the eights are
  return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// The parameter section's copy in memory, in records of 81 characters.
struct ParameterCopy {
  bool collecting = false;
  bool failed = false;
  HugeBlock memory;  // faulted in ahead while the records before are copied
  char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  long readAt = 0;  // the reading stream's offset
  FILE* stream = nullptr;  // the reading stream

  void clear() {
    stream = nullptr;
    memory.reset();
    data = nullptr;
    size = capacity = 0;
    failed = false;
  }
  void reserve(std::size_t bytes) {
    if (bytes <= capacity) return;
    HugeBlock grown;
    if (!grown.allocate(bytes)) {
      failed = true;
      return;
    }
    if (size) std::memcpy(grown.data(), data, size);
    memory = std::move(grown);
    data = static_cast<char*>(memory.data());
    capacity = bytes;
  }
  // The record of the columns at text (80 of them) and a line end.
  void append(const char* text) {
    constexpr std::size_t n = kRecordBufferSize - 1;
    if (failed) return;
    if (size + n > capacity) reserve(std::max(size + n, capacity + capacity / 2 + (1 << 16)));
    if (failed) return;
    std::memcpy(data + size, text, n - 1);
    data[size + n - 1] = '\n';
    size += n;
  }
};
ParameterCopy parameterCopy;

template <class Records>
int readSection(Records& records, char letter) {
  TranslatorSession& s = translatorSession;
  char record[kRecordBufferSize];
  long number = 1;
  ParameterCopy* copy = letter == 'P' && parameterCopy.collecting ? &parameterCopy : nullptr;
  for (;;) {
    long position = records.position();
    std::size_t length = 0;
    const char* text = records.next(record, &length);
    if (!text) {
      records.stop();
      return -1;
    }
    char l = text[72];
    if (l == letter) {
      if (letter == 'D') {
        if (number > sectionRecord.d) {
          records.stop();
          return -3;
        }
        if (number % 2 == 1) {
          if (mayBe308(text) && directoryType(text) == 308) ++subfigureDefinitionCount;
          ldv954(text, length);
        } else {
          ldv958(text, length);
        }
      } else if (copy) {
        copy->append(text);  // the work file's record: the 80 columns, '\n'
      } else if (s.workFile) {
        if (text != record) {
          std::memcpy(record, text, 80);
          record[80] = '\n';
          record[81] = 0;
        }
        fwrite(record, 1, 81, s.workFile);
      }
      ++number;
      show_progress(nullptr, number, 0);
      continue;
    }
    if (l != 'D' && l != 'P' && l != 'T') {
      records.stop();
      int n = static_cast<int>(number);
      mfa126("stt950", 909, 2, 1, 1, &n, 0, nullptr, nullptr, nullptr);
      mfa100("stt950", 322, 2);
      return -2;
    }
    records.back(position);
    return 0;
  }
}

// The read stream over the parameter copy: a file's behaviour (a seek beyond the end is
// allowed, a read there gives nothing).
ssize_t copyRead(void*, char* buffer, std::size_t size) {
  ParameterCopy& c = parameterCopy;
  if (c.readAt < 0 || static_cast<std::size_t>(c.readAt) >= c.size) return 0;
  std::size_t n = std::min(size, c.size - static_cast<std::size_t>(c.readAt));
  std::memcpy(buffer, c.data + c.readAt, n);
  c.readAt += static_cast<long>(n);
  return static_cast<ssize_t>(n);
}

int copySeek(void*, off64_t* offset, int whence) {
  ParameterCopy& c = parameterCopy;
  off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? c.readAt : static_cast<off64_t>(c.size);
  off64_t to = from + *offset;
  if (to < 0) {
    errno = EINVAL;
    return -1;
  }
  c.readAt = static_cast<long>(to);
  *offset = to;
  return 0;
}

int copyClose(void*) {
  parameterCopy.clear();
  return 0;
}

}  // namespace

namespace {
// From this many directory entries on the heap is advised at once.
constexpr int kManyEntities = 1 << 16;
}  // namespace

int stt950(char letter) {
  trc_enter("stt950");
  FILE* f = translatorSession.inputFile;
  BlockRecords blocks(f);
  int r = 0;
  if (blocks.usable()) {
    if (letter == 'P' && parameterCopy.collecting) {
      // Room for the records the terminate section announces, as far as the file holds them.
      long here = blocks.position(), end = -1;
      if (fseek(f, 0, SEEK_END) == 0) end = ftell(f);
      fseek(f, here, SEEK_SET);
      long lines = std::min(sectionRecord.p, end > here ? (end - here) / 80 + 1 : 0L);
      if (lines > 0) parameterCopy.reserve(static_cast<std::size_t>(lines) * 81);
    }
    r = readSection(blocks, letter);
  } else {
    StreamRecords records(f);
    r = readSection(records, letter);
  }
  // A table made for the directory section is constructed as it was filled; now all of it.
  if (letter == 'D') {
    entityTable.entries.settle();
    // Every entity gets a record on the heap: a large table makes it grow far.
    if (entityTable.entityCount >= kManyEntities) expectHeapGrowth();
  } else if (letter == 'P' && r == 0) {
    // The script's point registry is sized by the entities (ses100): its table is made while
    // the parameters are read.
    ses_registry_prepare(2 * static_cast<std::size_t>(entityTable.entityCount > 0 ? entityTable.entityCount : 0));
    // So is the root walk's list, room for every entity.
    if (entityTable.entityCount >= kManyEntities) cee_prepare_root_list(entityTable.entityCount + 1);
  }
  trc_exit();
  return r;
}

void stt_collect_parameters() {
  parameterCopy.clear();
  parameterCopy.collecting = true;
}

long stt_collected_parameters(bool* failed) {
  parameterCopy.collecting = false;
  if (failed) *failed = parameterCopy.failed;
  return static_cast<long>(parameterCopy.size);
}

void stt_drop_parameters() { parameterCopy.clear(); }

FILE* stt_parameter_stream() {
  parameterCopy.readAt = 0;
  cookie_io_functions_t io{copyRead, nullptr, copySeek, copyClose};
  FILE* f = fopencookie(nullptr, "rb", io);
  if (!f) parameterCopy.clear();
  parameterCopy.stream = f;
  return f;
}

const char* stt_parameter_bytes(FILE* file, long offset, std::size_t count, std::size_t* got) {
  const ParameterCopy& c = parameterCopy;
  if (!file || file != c.stream || !c.data) return nullptr;
  *got = offset < 0 || static_cast<std::size_t>(offset) >= c.size ? 0 : std::min(count, c.size - static_cast<std::size_t>(offset));
  return *got ? c.data + offset : c.data;
}

void stt810() {
  trc_enter("stt810");
  GlobalParameters& g = globalParameters;
  g.parameterDelimiter = ',';
  g.recordDelimiter = ';';
  snprintf(g.sendingSystemId, sizeof g.sendingSystemId, "VERS%s-%s", kFelswayVersion,
           configRecord.levelWord.c_str());
  copyField(g.fileName, sizeof g.fileName, configRecord.foreignFileName.c_str());
  copyField(g.nativeSystemId, sizeof g.nativeSystemId, stt_title());
  snprintf(g.preprocessorVersion, sizeof g.preprocessorVersion, "%s(%s)", kFelswayVersion, stt_build_date());
  g.integerBits = 32;
  g.singleMagnitude = 38;
  g.singleSignificance = 6;
  g.doubleMagnitude = 307;
  g.doubleSignificance = 15;
  if (!configRecord.project.empty())
    copyField(g.receivingSystemId, sizeof g.receivingSystemId, configRecord.project.c_str());
  g.modelScale = 1.0;
  g.unitFlag = 2;
  memset(g.unitName, 0, sizeof g.unitName);
  strcpy(g.unitName, "MM");
  g.maxLineWeightGradations = 10000;
  g.maxLineWeightWidth = 100.0f;
  copyField(g.dateTime, sizeof g.dateTime, scl_date_time(3, nullptr));
  g.minResolution = 0.0001;
  g.maxCoordinate = 0;
  if (!configRecord.author.empty()) copyField(g.author, sizeof g.author, configRecord.author.c_str());
  if (!configRecord.company.empty())
    copyField(g.organisation, sizeof g.organisation, configRecord.company.c_str());
  g.versionFlag = 6;
  g.draftingStandard = 6;
  trc_exit();
}

void stt_detect_sending_system() {
  trc_enter("stt830");
  if (settings.sendingSystem != 99) {
    trc_exit();
    return;
  }
  struct { const char* id; int system; } table[] = {
      {"SDRC Master Series 1 Drafting", 1}, {"PAFEC DOGS", 2},  {"EUCLID", 3},       {"EUKLID", 31},
      {"Wendra", 4},                        {"Computervision, Inc., Medusa", 5},    {"Unigraphics", 6},
      {"PROREN", 7},                        {"TIPREL DRAFT", 8}, {"MCS Inc. ANVIL-5000", 9},
      {"AutoCAD-12", 10},                   {"Ashlar", 11},
      // The translator's own export (its deviations a text height above and below the value).
      {"Felsway", kOwnExportSystem}};
  const char* native = globalParameters.nativeSystemId;
  const char* matched = nullptr;
  for (auto& row : table) {
    if (strncmp(native, row.id, strlen(row.id)) == 0) {
      settings.sendingSystem = row.system;
      matched = native;
      break;
    }
  }
  if (!matched && strncmp(globalParameters.sendingSystemId, "TIPREL DRAFT", 12) == 0) {
    settings.sendingSystem = 8;
    matched = globalParameters.sendingSystemId;
  }
  if (matched) {
    messageArgs.setText(matched);
    mfa120("start", 126, 8);
    messageArgs.clear();
  }
  trc_exit();
}
