// felsway/kit/dwg/dwg_bit_writer.h - the DWG bit stream written: the bit codes of the reader's stream, in the other direction.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Bits go in highest first; every code writes the shortest form the reader takes back to the
// same value (a double of 0 or 1 as two bits, a short below 256 as one byte...). A code goes in
// as one field of up to 57 bits, or-ed into the bytes at the current bit in one step.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit_base.h"

namespace kit::dwg {

class BitWriter {
public:
  /// The number of bits written.
  std::uint64_t pos() const { return pos_; }
  /// The bytes, the last one padded with zero bits.
  const std::vector<std::uint8_t>& bytes() const {
    buf_.resize(static_cast<std::size_t>((pos_ + 7) >> 3));
    return buf_;
  }

  void bits(int n, std::uint32_t v) {
    if (n > 0) put(static_cast<unsigned>(n), v & (0xFFFFFFFFu >> (32 - n)));
  }
  void bit(unsigned v) { put(1, v ? 1 : 0); }
  void b(bool v) { put(1, v ? 1 : 0); }
  void bb(unsigned v) { put(2, v & 3); }
  void reserve(std::size_t bytes) { buf_.reserve(bytes + kRoom); }
  /// Empty again, keeping the memory.
  void clear() {
    buf_.clear();
    pos_ = 0;
  }
  void rc(unsigned v) { put(8, v & 0xFF); }
  void rs(unsigned v) { put(16, (v & 0xFF) << 8 | (v >> 8 & 0xFF)); }
  void rl(std::uint32_t v) { put(32, swap32(v)); }
  void rd(double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    put64(__builtin_bswap64(v));  // lowest byte first
  }
  /// Eight bytes at once, at any bit.
  void bytes8(const std::uint8_t* b) { raw(b, 8); }
  void bs(int v) {
    if (v == 0) { put(2, 2); return; }
    if (v == 256) { put(2, 3); return; }
    if (v > 0 && v < 256) { put(10, 0x100u | static_cast<unsigned>(v)); return; }
    put(18, (static_cast<unsigned>(v) & 0xFF) << 8 | (static_cast<unsigned>(v) >> 8 & 0xFF));
  }
  void bl(std::int64_t v) {
    if (v == 0) { put(2, 2); return; }
    if (v > 0 && v < 256) { put(10, 0x100u | static_cast<unsigned>(v)); return; }
    put(34, swap32(static_cast<std::uint32_t>(v)));
  }
  void bd(double d) {
    if (d == 0.0 && !std::signbit(d)) { put(2, 2); return; }
    if (d == 1.0) { put(2, 1); return; }
    put(2, 0);
    rd(d);
  }
  /// A double as a change of a default: nothing, four or six bytes changed, or the whole.
  void dd(double d, double def) {
    std::uint8_t a[8], b8[8];
    std::memcpy(a, &d, 8);
    std::memcpy(b8, &def, 8);
    if (std::memcmp(a, b8, 8) == 0) { bb(0); return; }
    if (std::memcmp(a + 4, b8 + 4, 4) == 0) {
      bb(1);
      for (int i = 0; i < 4; ++i) rc(a[i]);
      return;
    }
    if (std::memcmp(a + 6, b8 + 6, 2) == 0) {
      bb(2);
      rc(a[4]);
      rc(a[5]);
      for (int i = 0; i < 4; ++i) rc(a[i]);
      return;
    }
    bb(3);
    rd(d);
  }
  void bd2(const Point2& p) { bd(p.x); bd(p.y); }
  void bd3(const Point3& p) { bd(p.x); bd(p.y); bd(p.z); }
  void rd2(const Point2& p) { rd(p.x); rd(p.y); }
  void rd3(const Point3& p) { rd(p.x); rd(p.y); rd(p.z); }
  void dd2(const Point2& p, const Point2& def) { dd(p.x, def.x); dd(p.y, def.y); }
  /// Extrusion of 2000 and later: one bit for the z axis.
  void be(const Vector3& n) {
    if (n.x == 0 && n.y == 0 && n.z == 1) { b(true); return; }
    b(false);
    bd3(n);
  }
  /// Thickness of 2000 and later: one bit for none.
  void bt(double t) {
    if (t == 0.0) { b(true); return; }
    b(false);
    bd(t);
  }
  /// Modular char, signed.
  void mc(std::int64_t v) {
    bool negative = v < 0;
    std::uint64_t u = negative ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
    while (u >= 0x40) {
      rc(static_cast<unsigned>(0x80 | (u & 0x7F)));
      u >>= 7;
    }
    rc(static_cast<unsigned>(u | (negative ? 0x40 : 0)));
  }
  /// Modular char without sign.
  void umc(std::uint64_t u) {
    while (u >= 0x80) {
      rc(static_cast<unsigned>(0x80 | (u & 0x7F)));
      u >>= 7;
    }
    rc(static_cast<unsigned>(u));
  }
  /// Modular short.
  void ms(std::uint64_t u) {
    while (u >= 0x8000) {
      rs(static_cast<unsigned>(0x8000 | (u & 0x7FFF)));
      u >>= 15;
    }
    rs(static_cast<unsigned>(u));
  }
  /// A handle reference: its code and the fewest bytes that hold its value, highest first.
  void h(unsigned code, std::uint64_t value) {
    const unsigned n = value ? static_cast<unsigned>(8 - std::countl_zero(value) / 8) : 0;
    const std::uint64_t head = (code & 0xF) << 4 | n;
    if (n <= 6) {
      put(8 + 8 * n, head << (8 * n) | value);
    } else {
      put(8, head);
      put(8 * (n - 4), value >> 32);
      put(32, value & 0xFFFFFFFFu);
    }
  }
  /// 8-bit text: its length as a short, then its bytes.
  void tv(const std::string& bytes8) {
    bs(static_cast<int>(bytes8.size()));
    raw(bytes8.data(), bytes8.size());
  }
  void raw(const void* p, std::size_t n) {
    const std::uint8_t* q = static_cast<const std::uint8_t*>(p);
    if ((pos_ & 7) == 0) {
      // On a byte boundary: copied as they are.
      const std::size_t at = static_cast<std::size_t>(pos_ >> 3);
      if (buf_.size() < at + n + 9) buf_.resize(at + n + kRoom);
      std::memcpy(buf_.data() + at, q, n);
      pos_ += 8 * static_cast<std::uint64_t>(n);
      return;
    }
    for (; n >= 4; n -= 4, q += 4) put(32, std::uint32_t(q[0]) << 24 | std::uint32_t(q[1]) << 16 | q[2] << 8 | q[3]);
    for (; n; --n, ++q) put(8, *q);
  }
  /// Appends another stream's bits.
  void append(const BitWriter& o) {
    const std::size_t whole = static_cast<std::size_t>(o.pos_ / 8);
    raw(o.buf_.data(), whole);
    const unsigned rest = o.pos_ & 7;
    if (rest) put(rest, static_cast<std::uint32_t>(o.buf_[whole] >> (8 - rest)));
  }
  /// Overwrites 32 bits at a bit position as a raw long (lowest byte first).
  void patchRl(std::uint64_t at, std::uint32_t v) {
    // The field in the five bytes it spans, highest bit first.
    const unsigned shift = 8 - (at & 7);
    const std::uint64_t field = std::uint64_t(swap32(v)) << shift, mask = 0xFFFFFFFFull << shift;
    std::uint8_t* q = buf_.data() + (at >> 3);
    for (int k = 0; k < 5; ++k) {
      const unsigned s = 8 * (4 - k);
      const auto m = static_cast<std::uint8_t>(mask >> s);
      if (m) q[k] = static_cast<std::uint8_t>((q[k] & ~m) | (field >> s & m));
    }
  }

private:
  static constexpr std::size_t kRoom = 64;  // bytes made at a time past the last one written
  static std::uint32_t swap32(std::uint32_t v) {
    return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
  }
  // The low n bits of v (n from 1 to 57, no bits above them set), highest first: or-ed into the
  // eight bytes from the current one, read and stored as one word highest byte first. The bytes
  // past pos_ are zero (bytes() trims them, the next field makes them again).
  [[gnu::always_inline]] void put(unsigned n, std::uint64_t v) {
    const std::size_t at = static_cast<std::size_t>(pos_ >> 3);
    if (buf_.size() < at + 8) buf_.resize(at + kRoom);
    std::uint8_t* q = buf_.data() + at;
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    word |= v << (64 - n) >> (pos_ & 7);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(q, &word, 8);
    pos_ += n;
  }

  // 64 bits, highest first: eight bytes or-ed from the current one, and the bits that spill into a ninth.
  void put64(std::uint64_t v) {
    const std::size_t at = static_cast<std::size_t>(pos_ >> 3);
    if (buf_.size() < at + 9) buf_.resize(at + kRoom);
    std::uint8_t* q = buf_.data() + at;
    const unsigned used = pos_ & 7;
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    word |= v >> used;
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(q, &word, 8);
    if (used) q[8] = static_cast<std::uint8_t>(v << (8 - used));
    pos_ += 64;
  }

  mutable std::vector<std::uint8_t> buf_;  // at least the bytes written; bytes() trims the rest
  std::uint64_t pos_ = 0;
};

}  // namespace kit::dwg
