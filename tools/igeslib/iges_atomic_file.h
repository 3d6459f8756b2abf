// tools/igeslib/iges_atomic_file.h - the output files of the converter programs: written to a
// temporary beside the target and renamed over it only when every byte was written, so a
// failed run or a signal leaves no partial file and an older file survives.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

/// True when a file can be created beside the target (a temporary is made and removed again);
/// for a device or a FIFO, which is written as it is, when it can be written.
bool iges_atomic_probe(const std::string& target);
/// Writes the bytes through write_file_replacing: a temporary beside the target, synced and
/// renamed over it; a replaced file keeps its mode. False with the system's reason in `error`
/// when anything failed (the temporary is then gone and the target untouched).
bool iges_atomic_write(const std::string& target, const std::string& bytes, std::string* error = nullptr);
/// Removes the temporary of a write that is under way; safe in a signal handler.
void iges_atomic_abandon();
/// Installs handlers for SIGHUP, SIGINT, SIGSEGV, SIGPIPE and SIGTERM that abandon the write in
/// progress, print "... Signal N" on standard error and exit with code 1; a write beyond the
/// file-size limit (SIGXFSZ) fails from then on as a full disk does.
void iges_atomic_abandon_on_signals();
