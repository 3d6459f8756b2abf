// felsway/src/output/gte_writer.h - IGES section writers: start (sse100), global (gte100) and terminate (gte200) records.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

/// Writes text as fixed records of letter: 72 (or width) columns of text, blanks up
/// to column 72, the letter in column 73 and the sequence number in 74-80; the number
/// of records written. *sequence is the next sequence number and is advanced.
int gte_write_records(FILE* out, const std::string& text, char letter, long* sequence, int width = 72);
/// The parameter text of globalParameters ("1H,,1H;,...;").
std::string gte_global_text();
/// Global section into the second section temporary.
int gte100();
/// Start section into the first section temporary; 0, non-zero on failure.
int sse100();
/// Terminate record into the fifth section temporary.
int gte200();
/// The terminate record text of the given counts ("S%07dG%07dD%07dP%07d%-40sT      1\n").
std::string gte_terminate_record(long s, long g, long d, long p);
