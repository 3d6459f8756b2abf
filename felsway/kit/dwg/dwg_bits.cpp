// felsway/kit/dwg/dwg_bits.cpp - the sections' check value and UTF-16 text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/dwg/dwg_bits.h"

#include <algorithm>

namespace kit::dwg {

std::uint16_t crc16(std::uint16_t seed, const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    struct T { std::uint16_t v[256]; } t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t c = static_cast<std::uint16_t>(i);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
      t.v[i] = c;
    }
    return t;
  }();
  std::uint16_t crc = seed;
  for (std::size_t i = 0; i < n; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ table.v[(crc ^ p[i]) & 0xFF]);
  return crc;
}

std::uint32_t page_checksum(std::uint32_t seed, const std::uint8_t* p, std::size_t n) {
  std::uint32_t a = seed & 0xFFFF, b = seed >> 16;
  while (n) {
    std::size_t chunk = n < 0x15B0 ? n : 0x15B0;
    n -= chunk;
    for (std::size_t i = 0; i < chunk; ++i) {
      a += *p++;
      b += a;
    }
    a %= 0xFFF1;
    b %= 0xFFF1;
  }
  return b << 16 | (a & 0xFFFF);
}

namespace {

// Feeds the bytes in the order the 2007 check values read them: each group of eight as
// 6,7,4,5,2,3,0,1, a remaining four as 2,3,0,1, the last bytes as they stand.
template <class Add>
void in_word_order(const std::uint8_t* p, std::size_t n, Add&& add) {
  std::size_t i = 0;
  for (; n - i >= 8; i += 8)
    for (int k : {6, 7, 4, 5, 2, 3, 0, 1}) add(p[i + static_cast<std::size_t>(k)]);
  if (n - i >= 4) {
    for (int k : {2, 3, 0, 1}) add(p[i + static_cast<std::size_t>(k)]);
    i += 4;
  }
  for (; i < n; ++i) add(p[i]);
}

}  // namespace

std::uint32_t page_checksum_2007(const std::uint8_t* p, std::size_t n) {
  const std::uint32_t seed = static_cast<std::uint32_t>(n) * 0x343FDu + 0x269EC3u;
  std::uint64_t a = (seed & 0xFFFF) % 0xFFF1, b = (seed >> 16) % 0xFFF1;
  auto add = [&](std::uint8_t x) { a += x, b += a; };
  std::size_t i = 0;
  // Runs of 0x15B0 bytes (whole groups of eight) keep the sums from overflowing.
  while (n - i >= 8) {
    const std::size_t run = std::min<std::size_t>((n - i) / 8 * 8, 0x15B0);
    in_word_order(p + i, run, add);
    i += run;
    a %= 0xFFF1;
    b %= 0xFFF1;
  }
  in_word_order(p + i, n - i, add);
  a %= 0xFFF1;
  b %= 0xFFF1;
  return static_cast<std::uint32_t>(b << 16 | a);
}

std::uint64_t crc64_2007(const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    struct T { std::uint64_t v[256]; } t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint64_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x95AC9329AC4BC9B5ull : c >> 1;
      t.v[i] = c;
    }
    return t;
  }();
  const std::uint32_t lo = static_cast<std::uint32_t>(n) * 0x343FDu + 0x269EC3u;
  const std::uint32_t hi = lo * 0x343FDu + 0x269EC3u;
  std::uint64_t crc = ~(std::uint64_t(hi) << 32 | lo);
  auto add = [&](std::uint8_t x) { crc = (crc >> 8) ^ table.v[(crc ^ x) & 0xFF]; };
  in_word_order(p, n, add);
  return crc;
}

namespace {

// CRC-64 of 0x42F0E1EBA9EA3693 taken from the top bit, over the bytes in the 2007 word order.
std::uint64_t top_bit_crc64(std::uint64_t crc, const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    struct T { std::uint64_t v[256]; } t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint64_t c = std::uint64_t(i) << 56;
      for (int k = 0; k < 8; ++k) c = (c >> 63) ? (c << 1) ^ 0x42F0E1EBA9EA3693ull : c << 1;
      t.v[i] = c;
    }
    return t;
  }();
  auto add = [&](std::uint8_t x) { crc = (crc << 8) ^ table.v[((crc >> 56) ^ x) & 0xFF]; };
  in_word_order(p, n, add);
  return crc;
}

}  // namespace

std::uint64_t header_crc64_2007(const std::uint8_t* p, std::size_t n) {
  // The seed step of the count, shifted up, plus its next step taken without dropping the carry
  // above 32 bits, plus the count itself.
  const std::uint64_t lo = static_cast<std::uint32_t>(n) * 0x343FDu + 0x269EC3u;
  const std::uint64_t start = (lo << 32) + lo * 0x343FDu + 0x269EC3u + n;
  return ~top_bit_crc64(~start, p, n);
}

std::string utf8_of_utf16(const std::uint16_t* p, std::size_t n) {
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = p[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace kit::dwg
