// felsway/src/drawing_in/hvd_fields.h - hvd: IGES field readers and the terminate-record search of the IGES input.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The field readers take a position in a parameter text and return the position
// after the field and its delimiter, or null for a malformed field.
#pragma once

constexpr int kFieldDefaulted = 4;  // the field was empty
constexpr int kFieldEnd = 8;        // the end of the parameter text was reached

/// Delimiters of the parameter text being read (',' and ';' until a global section sets them).
extern char hvdParameterDelimiter;
extern char hvdRecordDelimiter;

/// Finds the terminate record of the open IGES input and stores the S, G, D, P
/// counts in sectionRecord; 0 when found.
int hvd950();
/// Joins the parameter columns of the G records from the current position; an
/// owned (malloc) text, or null when there is no global section.
char* hvd920();
/// Global section start: the parameter delimiter into *out; the position after
/// its field, or null (warning 730) when the field is neither defaulted nor "1H".
const char* hvd800(const char* position, char* out);
/// Integer field.
const char* hvd200(const char* position, int* flags, long* value);
/// Text (Hollerith) field; *value becomes an owned (malloc) copy, null when defaulted.
const char* hvd280(const char* position, int* flags, char** value);
/// Real-number field ('D' exponents accepted).
const char* hvd_real_field(const char* position, int* flags, double* value);
