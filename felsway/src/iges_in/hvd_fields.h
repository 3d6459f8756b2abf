// felsway/src/iges_in/hvd_fields.h - hvd: the IGES record reader: terminate record, global and parameter texts, field readers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The field readers take a position in a joined parameter text and return the position
// after the field (after its parameter delimiter, or on the record delimiter), or null.
// Every reader reads inside the NUL-terminated text only. Untrusted input throughout.
#pragma once

#include <cstddef>

#include "entity/geo_values.h"

// Bits of the flag byte the integer, string and real readers set.
constexpr int kFieldExponentD = 1;  // a real with a 'D' exponent
constexpr int kFieldReal = 2;       // the field was read as a real
constexpr int kFieldDefaulted = 4;  // the field was empty
constexpr int kFieldEnd = 8;        // the record delimiter was reached

/// Delimiters of the parameter text being read (',' and ';' until a global section sets them).
extern char hvdParameterDelimiter;
extern char hvdRecordDelimiter;

/// Finds the terminate record of the open IGES input (translatorSession.inputFile) from its
/// end and stores the counts in sectionRecord; 0, or -1 when there is none. Keeps the position.
int hvd950();
/// Joins columns 1-72 of the G records from the current position; an owned (malloc) text
/// (empty without G records), or null for a damaged record or no memory.
char* hvd920();
/// The parameter-delimiter field of the global text into *out; the position after it, or null
/// (warning 730) when the field is neither empty nor "1H".
const char* hvd800_delimiter(const char* position, char* out);
/// One entity's parameter text read from the parameter temporary file (translatorSession.workFile)
/// by type, first sequence number and announced line count; malloc'd, owned, or null.
char* hvd800(int type, int firstLine, int lineCount);
/// hvd800 with the text in buffer (size bytes) where it fits: the answer is then buffer
/// (not to be freed), else an owned (malloc) text or null.
char* hvd800_in(int type, int firstLine, int lineCount, char* buffer, std::size_t size);
/// Integer field.
const char* hvd200(const char* position, int* flags, int* value);
/// Count of a Hollerith string: the position after the 'H', the delimiter for an empty field, or null.
const char* hvd240(const char* position, int* count);
/// Hollerith string field; *value becomes an owned (malloc) text (an empty text when
/// defaulted, null when none was read).
const char* hvd280(const char* position, int* flags, char** value);
/// Real field; magnitudes below ALLG_SYST_EPSL become 0.
const char* hvd320(const char* position, int* flags, double* value);
/// Real field; magnitudes below ALLG_SYST_EPSL / 10^10 become 0.
const char* hvd320_fine(const char* position, int* flags, double* value);
/// The next delimiter or the end of the text.
const char* hvd820(const char* position);
/// One copious-data tuple of kind 1 (pairs with a common z), 2 (triples) or 3 (sextuples).
const char* hvd910(int followOn, int kind, const char* position, Vector3d* point, int* flags);
/// True when a count read from the text cannot be larger than the text after position holds
/// (every field needs at least its delimiter); guards the allocations sized by file counts.
bool hvd_count_fits(const char* position, long count, int fieldsPerItem);
