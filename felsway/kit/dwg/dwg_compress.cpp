// felsway/kit/dwg/dwg_compress.cpp - the LZ77 of 2004 written, and the check values of sections and file header.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/dwg/dwg_compress.h"

#include <algorithm>
#include <vector>

namespace kit::dwg {

// The sections' check value, four bytes a step (the same value as crc16).
std::uint16_t crc16_fast(std::uint16_t seed, const std::uint8_t* p, std::size_t n) {
  static const auto t = [] {
    struct T { std::uint16_t v[4][256]; } t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t c = static_cast<std::uint16_t>(i);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
      t.v[0][i] = c;
    }
    for (int k = 1; k < 4; ++k)
      for (unsigned i = 0; i < 256; ++i)
        t.v[k][i] = static_cast<std::uint16_t>((t.v[k - 1][i] >> 8) ^ t.v[0][t.v[k - 1][i] & 0xFF]);
    return t;
  }();
  std::uint16_t crc = seed;
  for (; n >= 4; n -= 4, p += 4)
    crc = static_cast<std::uint16_t>(t.v[3][(crc ^ p[0]) & 0xFF] ^ t.v[2][((crc >> 8) ^ p[1]) & 0xFF] ^ t.v[1][p[2]] ^
                                     t.v[0][p[3]]);
  for (; n; --n, ++p) crc = static_cast<std::uint16_t>((crc >> 8) ^ t.v[0][(crc ^ *p) & 0xFF]);
  return crc;
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    struct T { std::uint32_t v[256]; } t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.v[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table.v[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

namespace {

// A run length beyond its opcode's own bits: zero bytes of 255 each, then the rest (not zero).
void longCount(std::string& out, std::size_t count) {
  while (count > 0xFF) {
    out += '\0';
    count -= 0xFF;
  }
  out += static_cast<char>(count);
}

// A literal run of n bytes (n at least 4) where a run may stand: at the start, or after a copy.
void literalRun(std::string& out, const std::uint8_t* p, std::size_t n) {
  if (n - 3 <= 0x0F) out += static_cast<char>(n - 3);
  else out += '\0', longCount(out, n - 0x12);
  out.append(reinterpret_cast<const char*>(p), n);
}

}  // namespace

std::string literal_stream(const std::uint8_t* p, std::size_t n) {
  std::string out;
  out.reserve(n + n / 255 + 8);
  literalRun(out, p, n);
  out += "\x11";
  out.append(2, '\0');
  return out;
}

std::string compress_r2004(const std::uint8_t* p, std::size_t n) {
  if (n < 8) return literal_stream(p, n);
  std::string out;
  out.reserve(n / 2 + 16);
  constexpr std::size_t kWindow = 0x3FFF + 1;  // offsets the two shorter copy codes reach
  std::vector<std::int64_t> last(1 << 13, -1);
  auto hash = [&](std::size_t i) {
    return static_cast<std::size_t>((std::uint32_t(p[i] | p[i + 1] << 8 | p[i + 2] << 16) * 2654435761u) >> 19);
  };
  // The stream opens with at least four literals (a copy needs something behind it).
  std::size_t litStart = 0, i = 4;
  for (std::size_t k = 0; k < 4 && k + 2 < n; ++k) last[hash(k)] = static_cast<std::int64_t>(k);
  bool first = true;
  std::string pending;        // the copy code waiting for the count of the literals after it
  std::size_t countAt = 0;    // its byte whose low two bits take a count of 1 to 3
  auto flushLiterals = [&](std::size_t upTo) {
    const std::size_t count = upTo - litStart;
    if (first) {
      literalRun(out, p + litStart, count);
      first = false;
      return;
    }
    if (count >= 1 && count <= 3) pending[countAt] = static_cast<char>(pending[countAt] | count);
    out += pending;
    if (count >= 1 && count <= 3) out.append(reinterpret_cast<const char*>(p + litStart), count);
    else if (count > 3) literalRun(out, p + litStart, count);
    pending.clear();
  };
  while (i + 3 <= n) {
    const std::size_t h = hash(i);
    const std::int64_t cand = last[h];
    last[h] = static_cast<std::int64_t>(i);
    std::size_t len = 0;
    if (cand >= 0 && i - static_cast<std::size_t>(cand) <= kWindow) {
      const std::uint8_t* a = p + cand;
      while (i + len < n && len < 0xFFFF && a[len] == p[i + len]) ++len;
    }
    if (len < 3) {
      // Data that finds no copies is stepped through faster the longer it finds none.
      i += 1 + ((i - litStart) >> 6);
      continue;
    }
    flushLiterals(i);
    const std::size_t offset = i - static_cast<std::size_t>(cand) - 1;
    if (len <= 14 && offset <= 0x3FF) {
      // Length and the offset's low bits in the code, the rest of the offset in a second byte.
      countAt = 0;
      pending += static_cast<char>((len + 1) << 4 | (offset & 3) << 2);
      pending += static_cast<char>(offset >> 2);
    } else {
      if (len <= 0x21) pending += static_cast<char>(0x1E + len);
      else pending += '\x20', longCount(pending, len - 0x21);
      countAt = pending.size();
      pending += static_cast<char>((offset & 0x3F) << 2);
      pending += static_cast<char>(offset >> 6);
    }
    // The first places of a copy go into the table (all of a long copy would cost more than they give).
    for (std::size_t k = i + 1; k < i + std::min<std::size_t>(len, 16) && k + 2 < n; ++k)
      last[hash(k)] = static_cast<std::int64_t>(k);
    i += len;
    litStart = i;
  }
  flushLiterals(n);
  out += "\x11";
  out.append(2, '\0');
  return out;
}

}  // namespace kit::dwg
