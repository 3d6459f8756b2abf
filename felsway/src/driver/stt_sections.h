// felsway/src/driver/stt_sections.h - IGES sections: the fixed-record reader, start, global, directory and parameter sections.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdio>

/// Record buffer: 80 record characters, '\n', NUL.
constexpr int kRecordBufferSize = 82;

/// Line counts of the IGES sections. On import the S, G, D, P counts of the
/// terminate record; on export g, d and p are the next line numbers to write
/// (the driver starts them at 1) and s the S lines written.
struct SectionRecord {
  long s = 0;
  long g = 0;
  long d = 0;
  long p = 0;
  long t = 0;
  long nextParameterLine = 0;
};
extern SectionRecord sectionRecord;
/// The S, G, D, P and T counts become 0.
void clearSectionCounts(SectionRecord& record);

/// Subfigure definitions (type 308) met in the directory section.
extern int subfigureDefinitionCount;

/// Reads one fixed record into buffer (size - 2 characters, control characters as
/// blanks, a short record NUL-filled), then '\n' and NUL; null at the end of the file.
char* stt_read_record(char* buffer, int size, FILE* file);
/// Forgets the line-end length (a new file follows).
void stt_reset_terminator();
/// The learned line-end length, -1 before the first record.
int stt_terminator_length();
/// Skips control characters and blanks at the start of the file.
void stt_skip_leading(FILE* file);

/// Start section; 0, or 21, 152, 153, 154, 16.
int stt820(int vdaisFlag);
/// Global section into globalParameters; 0 or non-zero (-n for parameter n of 1..20).
int stt830();
/// Directory ('D') or parameter ('P') section; 0, -3 for more directory records than announced.
/// The parameter records go to the work file, or to the copy in memory while it is collected.
int stt950(char letter);
/// The parameter records of the next stt950('P') are kept in memory (an earlier copy is dropped).
void stt_collect_parameters();
/// Ends collecting: the bytes collected; *failed true when memory ran out on the way.
long stt_collected_parameters(bool* failed);
/// Frees the collected records.
void stt_drop_parameters();
/// A read stream over the collected records that behaves as the work file would (a seek
/// beyond the end is allowed, a read there gives nothing); the copy goes when it is closed.
/// Null (the copy dropped) without memory.
FILE* stt_parameter_stream();
/// Where file is the stream of stt_parameter_stream: the bytes that a read of up to count bytes
/// at offset would give, in place, and their number in *got (0 at or beyond the end); the
/// stream's position is left as it is. Null for any other stream.
const char* stt_parameter_bytes(FILE* file, long offset, std::size_t count, std::size_t* got);
/// Global values for output.
void stt810();
/// Sending-system detection of an IGES import (sending system "auto").
void stt_detect_sending_system();
