// felsway/kit/dwg/dwg_bits.h - the DWG bit stream: bit codes read with every position checked.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every read past the end of the stream (or past a limit set on it) yields zero and marks the
// stream failed; callers test ok() after a record instead of after every value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "kit/kit_base.h"

namespace kit::dwg {

/// File versions as the kit numbers them.
enum : int { R13 = 19, R14 = 21, R2000 = 23, R2004 = 25, R2007 = 27, R2010 = 29, R2013 = 31, R2018 = 33 };

struct Handle {
  unsigned code = 0;
  std::uint64_t value = 0;
  /// The handle a reference names, resolved against the referring object's own handle.
  std::uint64_t resolve(std::uint64_t self) const {
    switch (code) {
      case 6: return self + 1;
      case 8: return self - 1;
      case 0xA: return self + value;
      case 0xC: return self - value;
      default: return value;
    }
  }
};

class BitReader {
public:
  BitReader() = default;
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), end_(std::uint64_t(size) * 8) {}

  bool ok() const { return !failed_; }
  void fail() { failed_ = true; }
  std::uint64_t pos() const { return pos_; }
  std::uint64_t end() const { return end_; }
  std::uint64_t left() const { return pos_ < end_ ? end_ - pos_ : 0; }
  /// Moves to a bit position; a position beyond the end fails the stream.
  void seek(std::uint64_t bit) {
    if (bit > end_) { failed_ = true; pos_ = end_; } else pos_ = bit;
  }
  /// Ends the stream at a bit position (never beyond its bytes).
  void setEnd(std::uint64_t bit) { end_ = bit < std::uint64_t(size_) * 8 ? bit : std::uint64_t(size_) * 8; if (pos_ > end_) pos_ = end_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

  /// n bits (0 to 32), first bit highest.
  std::uint32_t bits(int n) {
    if (n == 0) return 0;
    if (failed_ || pos_ > end_ || end_ - pos_ < std::uint64_t(n)) { failed_ = true; pos_ = end_; return 0; }
    std::uint64_t byte = pos_ >> 3;
    unsigned shift = pos_ & 7;
    std::uint64_t w = 0;
    // Up to 5 bytes cover 32 bits at any shift.
    for (int i = 0; i < 5; ++i) {
      w <<= 8;
      if (byte + i < size_) w |= data_[byte + i];
    }
    pos_ += n;
    return static_cast<std::uint32_t>((w >> (40 - shift - n)) & ((1ull << n) - 1));
  }
  unsigned b() { return bits(1); }
  unsigned bb() { return bits(2); }
  unsigned b3() {  // 3B: up to three 1 bits then a 0
    unsigned v = 0;
    for (int i = 0; i < 3; ++i) {
      v = (v << 1) | b();
      if (!(v & 1)) break;
    }
    return v;
  }
  std::uint8_t rc() { return static_cast<std::uint8_t>(bits(8)); }
  std::uint16_t rs() { unsigned lo = rc(); unsigned hi = rc(); return static_cast<std::uint16_t>(lo | hi << 8); }
  std::uint32_t rl() { std::uint32_t lo = rs(); std::uint32_t hi = rs(); return lo | hi << 16; }
  std::uint64_t rll() { std::uint64_t lo = rl(); std::uint64_t hi = rl(); return lo | hi << 32; }
  double rd() {
    std::uint64_t v = rll();
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  int bs() {
    switch (bb()) {
      case 0: return static_cast<std::int16_t>(rs());
      case 1: return rc();
      case 2: return 0;
      default: return 256;
    }
  }
  std::int32_t bl() {
    switch (bb()) {
      case 0: return static_cast<std::int32_t>(rl());
      case 1: return rc();
      case 2: return 0;
      default: failed_ = true; return 0;
    }
  }
  std::uint64_t bll() {  // 3 bits of byte count, then the bytes, lowest first
    unsigned n = bits(3);
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= std::uint64_t(rc()) << (8 * i);
    return v;
  }
  double bd() {
    switch (bb()) {
      case 0: return rd();
      case 1: return 1.0;
      case 2: return 0.0;
      default: failed_ = true; return 0.0;
    }
  }
  /// A double given as a change of a default.
  double dd(double def) {
    unsigned code = bb();
    if (code == 0) return def;
    if (code == 3) return rd();
    std::uint8_t b[8];
    std::memcpy(b, &def, 8);
    if (code == 2) {
      b[4] = rc();
      b[5] = rc();
    }
    for (int i = 0; i < 4; ++i) b[i] = rc();
    double d;
    std::memcpy(&d, b, 8);
    return d;
  }
  Point3 bd3() { double x = bd(), y = bd(), z = bd(); return {x, y, z}; }
  Point2 rd2() { double x = rd(), y = rd(); return {x, y}; }
  Point3 rd3() { double x = rd(), y = rd(), z = rd(); return {x, y, z}; }
  Point2 bd2() { double x = bd(), y = bd(); return {x, y}; }
  Point2 dd2(Point2 def) { double x = dd(def.x), y = dd(def.y); return {x, y}; }
  /// Modular char: seven bits a byte, the last byte's 0x40 the sign.
  std::int64_t mc() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      unsigned c = rc();
      if (!ok()) return 0;
      if (c & 0x80) {
        v |= std::uint64_t(c & 0x7F) << shift;
        continue;
      }
      bool negative = (c & 0x40) != 0;
      v |= std::uint64_t(c & 0x3F) << shift;
      return negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    }
    failed_ = true;
    return 0;
  }
  /// Modular char without sign.
  std::uint64_t umc() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      unsigned c = rc();
      if (!ok()) return 0;
      v |= std::uint64_t(c & 0x7F) << shift;
      if (!(c & 0x80)) return v;
    }
    failed_ = true;
    return 0;
  }
  /// Modular short: fifteen bits a word, the high bit to go on.
  std::uint64_t ms() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 60; shift += 15) {
      unsigned w = rs();
      if (!ok()) return 0;
      v |= std::uint64_t(w & 0x7FFF) << shift;
      if (!(w & 0x8000)) return v;
    }
    failed_ = true;
    return 0;
  }
  Handle h() {
    Handle r;
    r.code = bits(4);
    unsigned n = bits(4);
    for (unsigned i = 0; i < n; ++i) r.value = r.value << 8 | rc();
    return r;
  }
  /// Bytes copied out; false (and failed) when they are not all there.
  bool bytes(void* out, std::size_t n) {
    std::uint8_t* o = static_cast<std::uint8_t*>(out);
    if (n == 0) return ok();
    if ((pos_ & 7) == 0 && n <= left() / 8) {
      std::memcpy(o, data_ + (pos_ >> 3), n);
      pos_ += std::uint64_t(n) * 8;
      return true;
    }
    for (std::size_t i = 0; i < n; ++i) o[i] = rc();
    return ok();
  }
  /// Skips n bytes; fails when they are not there.
  void skipBytes(std::uint64_t n) {
    if (n > left() / 8) { failed_ = true; pos_ = end_; return; }
    pos_ += n * 8;
  }
  void skipBits(std::uint64_t n) {
    if (n > left()) { failed_ = true; pos_ = end_; return; }
    pos_ += n;
  }

private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t pos_ = 0;
  std::uint64_t end_ = 0;
  bool failed_ = false;
};

/// The 16-bit checksum of the file's sections (reflected polynomial 0xA001), from a seed.
std::uint16_t crc16(std::uint16_t seed, const std::uint8_t* p, std::size_t n);
/// The 32-bit checksum of the pages of 2004 and later (sums modulo 65521 in runs of 0x15B0 bytes), from a seed.
std::uint32_t page_checksum(std::uint32_t seed, const std::uint8_t* p, std::size_t n);
/// The same sums over a 2007 data page's uncompressed bytes: seeded from their count, each eight
/// bytes taken as four 16-bit words from the top one down (a shorter tail as four, two, one).
std::uint32_t page_checksum_2007(const std::uint8_t* p, std::size_t n);
/// The 64-bit check value of 2007 pages and maps: CRC-64 of the reflected polynomial
/// 0x95AC9329AC4BC9B5 over the bytes in the same word order, its register set to the complement
/// of two steps of the sums' seed from the byte count.
std::uint64_t crc64_2007(const std::uint8_t* p, std::size_t n);
/// The check value of the 2007 file header (its 0x110 bytes, the value's own place zero) and of the
/// bytes its coded block carries (stored or compressed): CRC-64 of 0x42F0E1EBA9EA3693 taken from
/// the top bit, over the bytes in the same word order, its register started as the complement of a
/// start worked out from the byte count, the result complemented.
std::uint64_t header_crc64_2007(const std::uint8_t* p, std::size_t n);
/// UTF-8 of UTF-16 code units (unpaired surrogates become U+FFFD).
std::string utf8_of_utf16(const std::uint16_t* p, std::size_t n);

}  // namespace kit::dwg
