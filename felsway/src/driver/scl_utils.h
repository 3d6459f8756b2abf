// felsway/src/driver/scl_utils.h - scl: configuration line reader, file joining, text, date and DXF pair helpers.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

/// Next configuration line without "/*...*/" comments and line end; empty lines
/// are skipped; null at the end of the file. Lines longer than size - 1 are read in chunks.
char* scl510(FILE* file, char* buffer, int size);
/// Joins the files (list ends with an empty or null entry) into target, removing
/// each joined file; -1 (errno telling why) when target does not open or is not written whole,
/// else the number of files that did not open.
int scl200(const char* const* names, const char* target);
/// -1 missing, -2 a directory, else the size in bytes.
long scl250(const char* name);
/// Closest colour: an exact match if there is one, otherwise the least sum of differences,
/// the first on ties; -1 for an empty table or when no sum is below 9999.
template <class Entry>
int scl314(int red, int green, int blue, const Entry* table, int count) {
  if (!table || count <= 0) return -1;
  int best = -1;
  long bestSum = 9999;
  for (int i = 0; i < count; ++i) {
    long dr = table[i].red - red, dg = table[i].green - green, db = table[i].blue - blue;
    long sum = (dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db);
    if (sum == 0) return i;
    if (sum < bestSum) {
      bestSum = sum;
      best = i;
    }
  }
  return best;
}
void scl_to_lower(char* text);
void scl_to_upper(char* text);
/// First position of pattern in text; -1 when absent or longer than text.
int scl_find_text(const char* text, const char* pattern);
/// Part after the last '/' or '\' without its extension, at most size - 1 characters.
void scl_base_name(const char* path, char* buffer, int size);
/// '/' becomes '\'; doubled '\' reduced to one except a leading pair.
void scl_to_backslashes(char* text);
/// One DXF group pair, each line read whole: the code line as a decimal integer (leading
/// blanks skipped), the value without its line end into value (at most size - 1 characters,
/// the rest of a longer line dropped); 0, or -1 at the end of the file (counter unchanged).
int scl520(FILE* file, int* code, char* value, int size);
/// The same with the whole value line kept.
int scl521(FILE* file, int* code, std::string& value);
/// A real as std::from_chars reads it (the same value and end), for the plain decimals of at
/// most 15 digits without an exponent; null for every other text (the caller asks from_chars).
const char* scl_plain_decimal(const char* first, const char* last, double* value);
/// Line counter of the DXF reader, raised by 2 per pair.
extern long dxfLineCounter;
/// Current date and time as text of the given kind (module-wide buffer); time through when.
const char* scl_date_time(int kind, time_t* when);
/// Formats a given time (what scl_date_time does with the current one).
const char* scl_format_time(int kind, time_t when);
/// Appends at most n characters of source, NUL-terminated; the number appended.
int scl_append_n(char* target, const char* source, int n);
/// Copies at most n characters, NUL-terminated; the number copied.
int scl_copy_n(char* target, const char* source, int n);
/// fopen for reading, but only a regular file (kit::open_regular): a FIFO, a device or a folder
/// is refused (null, errno EISDIR for a folder, else EINVAL) before anything is read, so no
/// read of an input waits for a writer or runs on without end.
FILE* scl_open_read(const char* name, const char* mode);
/// A new file in the name's place for writing as it goes, "w" or "wb" (kit::create_in_place): a
/// link there is replaced, never followed; the old file's mode is kept.
FILE* scl_open_write(const char* name, const char* mode);
/// A stream for a file that replaces target only when scl_close_replacing keeps it
/// (kit::open_replacing: the old file's mode kept, a planted link not followed, a device or a
/// FIFO written as it is); null with errno set.
FILE* scl_open_replacing(const char* target, const char* mode);
/// Closes a stream of scl_open_replacing (kit::close_replacing): with keep the new file takes
/// the target's place; false when a write, the close or the rename failed, or keep was false.
bool scl_close_replacing(FILE* f, bool keep);
/// True when both names exist and are one file (the same device and inode): the same path,
/// another spelling of it, a symbolic or a hard link.
bool scl_same_file(const char* a, const char* b);
/// The system's reason for an errno value in words: in German from a small table (the
/// number for one it does not hold), else the C library's text.
std::string scl_reason(int error, bool german);
