// aql/version.h - version records of the interpreter's source files.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct aql_value;

/// What a source file records of itself: its name as compiled and the compiler's date and time.
struct aql_version_info {
    const char* file;
    const char* date;
    const char* time;
};

/// One entry of the version list (newest first); the texts are copies.
struct aql_version_record {
    char* file = nullptr;
    char* date = nullptr;
    char* time = nullptr;
    aql_version_record* next = nullptr;
};

/// Copies the three texts into the record and links it at the head of the list.
void aql_register_version(aql_version_record* record, const char* file, const char* date, const char* time);
/// Registers the records of every interpreter source file once (called by aql_init).
void aql_register_versions();
/// The head of the list.
const aql_version_record* aql_version_records();
/// A new group of "file:date:time" strings, in list order.
void aql_version_list(aql_value* result);
/// A new group of {yymmdd, file} groups, in list order; an unknown month word gives 00.
void aql_version_dates(aql_value* result);
/// The "%.2d%.2d%.2d" text of a compiler date such as "Nov  8 1999".
void aql_version_date_text(const char* date, char out[16]);
