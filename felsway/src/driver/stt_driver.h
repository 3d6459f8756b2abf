// felsway/src/driver/stt_driver.h - stt: the translation driver start and its import and export steps.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Runs one translation; 0, a positive exit code of a set-up step, or a
/// negative step result (import lowered by 20, export by 10).
int start(const char* modeCode, const char* levelWord, const char* foreignFile);
/// Import steps; 0 or -1 .. -9.
int stt200();
/// Export steps; 0 or -1 .. -6.
int stt100();
/// Further assignment tables of the run; 0 or non-zero.
int stt320();
/// Progress hook; does nothing.
void show_progress(const char* text, long current, long total);

class EdxReader;
/// Export from a parsed element file: entities 1..n from the items in list order, groups
/// linked to their members, the box as the drawing's extent; 0, or -6 when the table cannot
/// be allocated.
int stt_convert_element_file(EdxReader& reader);

/// The driver's current result.
extern int driverResult;
/// Import counters of the own DXF reader's sections.
struct ImportCounters {
  int header = 0;
  int tables = 0;
  int blocks = 0;
  int entities = 0;
  int total = 0;
  /// Entities of the file that were not converted, and a file that ends before its end: the
  /// run ends with exit code 4 (finished, not whole) instead of 0.
  int notConverted = 0;
  bool truncated = false;
  /// Objects of the file the own DXF reader could not convert (each warned with 790 where
  /// it stands); they count as not converted.
  int readFailures = 0;
};
extern ImportCounters importCounters;

/// The version text of the translator and its build date ("dd.mm.yyyy").
extern const char* kFelswayVersion;
const char* stt_build_date();
/// "Felsway (WINDOWS)" after start-up; "Felsway" and a padded "(unknown)" slot before.
const char* stt_title();
void stt_set_system_text(const char* text);
