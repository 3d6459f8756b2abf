// felsway/kit/dwg/dwg_compress.h - what the DWG writer packs and checks: the LZ77 of 2004 and the check values.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit::dwg {

/// The sections' 16-bit check value (as dwg_bits.h's crc16), eight bytes a step.
std::uint16_t crc16_fast(std::uint16_t seed, const std::uint8_t* p, std::size_t n);
/// The 32-bit check value of the 2004 file header.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n);

/// The most bytes compress_r2004 packs into one stream; longer data is stored as literals.
constexpr std::size_t kMaxStream = 0xFFFF;

/// LZ77 data of 2004 that holds n bytes (at least 4) as one literal run, closed by the end code.
std::string literal_stream(const std::uint8_t* p, std::size_t n);
void literal_stream(const std::uint8_t* p, std::size_t n, std::string& out);  ///< appended to out
/// LZ77 data of 2004 of n bytes (at least 4): copies of up to 16 KiB back, literal runs between;
/// never more than a literal run's size plus a sixteenth.
std::string compress_r2004(const std::uint8_t* p, std::size_t n);
void compress_r2004(const std::uint8_t* p, std::size_t n, std::string& out);  ///< appended to out

}  // namespace kit::dwg
