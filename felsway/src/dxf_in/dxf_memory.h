// felsway/src/dxf_in/dxf_memory.h - the own DXF R12 import of a file held in memory (fuzzing, benchmarks).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

/// Reads the DXF text (untrusted) into the entity table in the own DXF mode and, when script
/// is not empty, converts it into that script file. 0, or the failing step's negative result
/// (-8 when the text holds no section).
int dxf_import_buffer(const char* data, std::size_t size, const std::string& script);
