// tools/igeslib/iges_dump.h - the debug dump of single records to "dump.out", filtered by the
// environment variable DUMP.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct iges_record;

/// One entry of a dump filter: a kind and, when `form` is not -1, a form number.
struct iges_dump_filter_entry {
    int kind = 0;
    int form = -1;
};

/// Parses a filter: kind names separated by commas, each with an optional ":" and form
/// number; up to 99 entries; unknown names are ignored.
std::vector<iges_dump_filter_entry> iges_parse_dump_filter(const std::string& text);

/// Writes one record: with an empty filter its common part, else nothing unless an entry
/// names its kind (and form), then the common part and, for some kinds, the parameter part.
void iges_dump_record_to(std::FILE* out, iges_record* record, const std::vector<iges_dump_filter_entry>& filter);

/// Appends the dump of the record to "dump.out" in the working directory; the first call
/// creates the file (a failure reports the system's error text and no dump is written) and
/// reads DUMP.
void iges_dump_record(iges_record* record);
