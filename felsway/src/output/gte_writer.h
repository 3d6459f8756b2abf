// felsway/src/output/gte_writer.h - IGES file sections: the line packer, directory entries, start, global and terminate sections.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every section goes to its own temporary (TranslatorSession's five section files); the
// driver joins them. Sequence numbers have seven columns: a line that would need a number
// above 9,999,999 is not written and marks the export as failed (iges_overflow()).
#pragma once

#include <cstdio>
#include <string>

struct IgsDirectoryEntry;

/// Descriptor of one parameter token.
struct IgesToken {
  int kind = 65535;  // 0 Hollerith, 1 integer, 2 real, 65535 other
  int prefixLength = 0;
  int length = 0;
};

/// Classifies text and normalises a real in place (trailing mantissa zeros removed).
IgesToken vds860(std::string& text);
/// The first "E" or "e" becomes "D".
void vds920(std::string& text);
/// Appends one token to the pending line of letter's section ('P' width 64, 'G' width 72).
void vds840(FILE* file, long* counter, const char* token, char letter, int width);
/// Parameter token of the entity being written (parameter file, 'P', 64).
void iges_token(const char* token);
void iges_int(int value);
void iges_real(double value);
/// "%dH%s," or "1H ," for a missing or empty text.
void iges_string(const char* text);
/// Ends a record with its pointer lists; the number of property pointers written.
int vds777(const int* associativities, int na, const int* properties, int np);
/// The two directory lines; their sequence numbers are taken from the counter and written back.
void vds800(IgsDirectoryEntry& entry, std::string& line1, std::string& line2);
void vds820(const std::string& line1, const std::string& line2);
/// "%.12E" cut to digits significant digits (a 9 after them carries); 0.
int gte_round_real(double value, int digits, char* out, size_t size);
/// Global section (or the own DXF HEADER section).
int gte100();
/// Start section (or the own DXF comment records); -1 when startsection.txt cannot be opened.
int sse100();
/// One text as S lines.
int sse110(const char* text);
/// Terminate line.
int gte200();
/// The terminate line of the given counts.
std::string gte_terminate_record(long s, long g, long d, long p);
/// Forgets the pending line and the overflow mark (start of an export).
void iges_reset_output();
/// True when a sequence number ran past seven columns.
bool iges_overflow();
/// Test hook: the largest sequence number a line may carry (9,999,999).
void iges_set_sequence_limit(long limit);
