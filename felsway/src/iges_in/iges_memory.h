// felsway/src/iges_in/iges_memory.h - the IGES import of a file held in memory (fuzzing, benchmarks).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

/// Reads the IGES text (untrusted) into the entity table and, when script is not empty,
/// converts it into that script file. 0, or the failing step's negative result.
int iges_import_buffer(const char* data, std::size_t size, const std::string& script);
