// felsway/kit/dwg/dwg_writer.h - the kit's DWG writer: a kit database as a DWG file of release 2000, 2004, 2010, 2013 or 2018.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit_base.h"

namespace kit {

class Database;

namespace dwg {

/// The release a DWG file is written in for a kit version asked for: 2000 (AC1015) up to 2000,
/// 2004 (AC1018) for 2004, 2010 (AC1024) for 2007 and 2010, 2013 (AC1027), 2018 (AC1032); -1 for a
/// number that is no version.
int dwg_written_version(int version);

/// The sections' 16-bit check value (as dwg_bits.h's crc16), four bytes a step.
std::uint16_t crc16_fast(std::uint16_t seed, const std::uint8_t* p, std::size_t n);

/// LZ77 data of 2004 that holds n bytes (at least 4) as one literal run, closed by the end code.
std::string literal_stream(const std::uint8_t* p, std::size_t n);
/// LZ77 data of 2004 of n bytes (at least 4): copies of up to 16 KiB back, literal runs between.
std::string compress_r2004(const std::uint8_t* p, std::size_t n);

/// The bytes of a DWG file of the database in the version given (see dwg_written_version);
/// what was substituted or left out goes to warnings.
Status write(const Database& db, int version, std::string& out, std::vector<std::string>* warnings = nullptr,
             int* writtenVersion = nullptr);

}  // namespace dwg
}  // namespace kit
