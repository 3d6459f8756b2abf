// tests/felsway/ses_write_behind_test.cpp - ScriptWriteBehind: blocks written in order, their numbers formatted
// in place, failures kept.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/ses_write_behind.h"
#include "script/ses_impl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
  return s;
}

// Fills and hands over blocks of the given sizes, each byte telling its block and place.
std::string handBlocks(ScriptWriteBehind& w, std::FILE* f, std::initializer_list<std::size_t> sizes) {
  std::string expected;
  char* block = w.start(f);
  int k = 0;
  for (std::size_t n : sizes) {
    for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<char>('a' + (k * 7 + i) % 26);
    expected.append(block, n);
    block = w.hand(n);
    ++k;
  }
  return expected;
}

TEST(ScriptWriteBehind, BlocksReachTheStreamWholeAndInOrder) {
  constexpr std::size_t full = ScriptWriteBehind::kBlockSize;
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  auto owned = std::make_unique<ScriptWriteBehind>();  // a megabyte of blocks: not on the stack
  ScriptWriteBehind& w = *owned;
  // More blocks than the writer holds at once, full, short and empty ones among them.
  const std::string expected = handBlocks(w, f, {full, 1, 0, full, full, 17, full, full, full, 5, full, 0, 3});
  EXPECT_TRUE(w.finish());
  EXPECT_EQ(contents(f), expected);
  // Started again on the same stream: the second run follows the first.
  std::fseek(f, 0, SEEK_END);
  const std::string more = handBlocks(w, f, {9, full});
  EXPECT_TRUE(w.finish());
  EXPECT_EQ(contents(f), expected + more);
  std::fclose(f);
}

TEST(ScriptWriteBehind, AFailedWriteIsReportedAtTheEndAndNotCarriedOver) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(full, nullptr, _IONBF, 0);
  auto owned = std::make_unique<ScriptWriteBehind>();
  ScriptWriteBehind& w = *owned;
  handBlocks(w, full, {100, 200});
  EXPECT_FALSE(w.finish());
  std::fclose(full);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const std::string expected = handBlocks(w, f, {10});
  EXPECT_TRUE(w.finish());
  EXPECT_EQ(contents(f), expected);
  std::fclose(f);
}

// The values where the formatting takes its different roads, and random ones.
std::vector<double> edgeReals() {
  std::vector<double> v = {0.0, -0.0, 1, -4, 8443.8, 0.5, 1e-4, 9.99e-5, 9999999999.0, 9999999999.5, 1e10,
                           -1e10, 12345678901.0, 4294967296.0, 2.8284271245, 1234567891.5, 0.1 + 0.2,
                           1.00000000005, 1e300, -1e-300, std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(), std::nan(""), INFINITY, -INFINITY};
  std::mt19937_64 random(7);
  for (int i = 0; i < 3000; ++i) {
    v.push_back(static_cast<double>(random() % 20000000000ull) / std::pow(10.0, static_cast<int>(random() % 16)) *
                (i % 2 ? -1 : 1));
    std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    v.push_back(any);
  }
  return v;
}

ScriptValue real(std::uint32_t offset, double v) {
  ScriptValue r{};
  r.offset = offset;
  r.form = ScriptValue::Real;
  r.real = v;
  return r;
}

ScriptValue integer(std::uint32_t offset, ScriptValue::Form form, long v) {
  ScriptValue r{};
  r.offset = offset;
  r.form = form;
  r.integer = v;
  return r;
}

std::string direct(const ScriptValue& v) {
  if (v.form == ScriptValue::Real) return ses_format_real(v.real);
  const char* prefix = v.form == ScriptValue::Element ? "E" : v.form == ScriptValue::Length ? "L" : "";
  return prefix + std::to_string(v.integer);
}

// A text with numbers between its pieces (several at one place, at its start and at its end)
// and what it expands to.
struct Expansion {
  std::string text;
  std::vector<ScriptValue> values;
  std::string expected;
  void piece(const std::string& t) {
    text += t;
    expected += t;
  }
  void add(const ScriptValue& v) {
    values.push_back(v);
    values.back().offset = static_cast<std::uint32_t>(text.size());
    expected += direct(v);
  }
};

Expansion numbers(std::size_t longPiece) {
  Expansion e;
  e.add(integer(0, ScriptValue::Element, 1));
  int k = 0;
  for (double v : edgeReals()) {
    e.add(real(0, v));
    if (++k % 3) e.piece(k % 5 ? "," : "\n");
  }
  for (long n : {0L, 7L, -12L, 999999L, 2147483647L, -2147483648L, 9223372036854775807L}) {
    e.add(integer(0, ScriptValue::Integer, n));
    e.add(integer(0, ScriptValue::Element, n));
    e.piece("=");
    e.add(integer(0, ScriptValue::Length, n));
  }
  e.piece(std::string(longPiece, 'x'));
  e.add(real(0, -1.17157288));
  return e;
}

std::string expanded(const Expansion& e, std::size_t room) {
  std::FILE* f = std::tmpfile();
  if (!f) return "no file";
  std::vector<char> buffer(room);
  const bool ok =
      ses_write_expanded(f, e.text.data(), e.text.size(), e.values.data(), e.values.size(), buffer.data(), room);
  std::string s = contents(f);
  std::fclose(f);
  return ok ? s : "failed";
}

TEST(ScriptWriteBehind, NumbersExpandToTheirDirectFormatting) {
  // Buffers from the least the expansion takes on, with text pieces longer than the buffer.
  for (std::size_t room : {2 * kRealChars, std::size_t{100}, std::size_t{4096}, ScriptWriteBehind::kBlockSize}) {
    const Expansion e = numbers(3 * room);
    EXPECT_EQ(expanded(e, room), e.expected) << room;
  }
  // The cases the script has most, as they stand in it.
  Expansion e;
  for (double v : {0.0, -0.0, 5.0, -1.17157288, 1e10, 9999999999.5, 0.00012345678905}) {
    e.add(real(0, v));
    e.piece(" ");
  }
  e.add(integer(0, ScriptValue::Element, 42));
  e.add(integer(0, ScriptValue::Length, -3));
  EXPECT_EQ(expanded(e, 4096), "0 0 5 -1.17157288 1e+10 1e+10 0.0001234567891 E42L-3");
}

// Blocks with numbers: the stream gets each block's text with them in place, across the blocks
// in order; blocks of numbers only, a block of text only.
TEST(ScriptWriteBehind, NumbersOfEveryBlockInPlace) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  auto w = std::make_unique<ScriptWriteBehind>();
  const Expansion all = numbers(ScriptWriteBehind::kBlockSize / 2);
  const std::size_t n = all.values.size();
  char* block = w->start(f);
  std::size_t from = 0;
  // The first block and the last hold one number each and no text.
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, n / 3, n / 3 + 1, n - 1, n}) {
    const std::size_t start = all.values[from].offset;
    const std::size_t end = cut < n ? all.values[cut].offset : all.text.size();
    ASSERT_LE(end - start, ScriptWriteBehind::kBlockSize);
    std::memcpy(block, all.text.data() + start, end - start);
    for (std::size_t i = from; i < cut; ++i) {
      w->values()[i - from] = all.values[i];
      w->values()[i - from].offset -= static_cast<std::uint32_t>(start);
    }
    block = w->hand(end - start, cut - from);
    from = cut;
  }
  std::memcpy(block, "\nend\n", 5);
  w->hand(5);
  EXPECT_TRUE(w->finish());
  EXPECT_EQ(contents(f), all.expected + "\nend\n");
  std::fclose(f);
  // A write of expanded numbers that fails is reported.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(full, nullptr, _IONBF, 0);
  w->start(full);
  w->values()[0] = real(0, 2.5);
  w->hand(0, 1);
  EXPECT_FALSE(w->finish());
  std::fclose(full);
}

TEST(ScriptWriteBehind, BlocksHandedOverAreWrittenWhenItIsDestroyed) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::string expected;
  auto w = std::make_unique<ScriptWriteBehind>();
  expected = handBlocks(*w, f, {ScriptWriteBehind::kBlockSize, 42});
  w.reset();
  EXPECT_EQ(contents(f), expected);
  std::fclose(f);
}

// The primitives on a stream set directly (written at once): text and numbers past the borders of
// the block's text and of its numbers, each number as the direct formatting gives it.
TEST(ScriptPrimitives, NumbersAcrossTheBordersOfTheBlock) {
  ses_module_start();
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  scriptState.stream = f;
  const std::vector<double> reals = edgeReals();
  std::string expected;
  for (std::size_t i = 0; i < 3 * kValueRoom; ++i) {
    const double v = reals[i % reals.size()];
    const int n = static_cast<int>(i);
    ses_real(v);
    ses_chars(",", 1);
    ses_element(n);
    ses_int(-n);
    expected += ses_format_real(v) + ",E" + std::to_string(n) + std::to_string(-n);
    if (i % 1000 == 999) {
      const std::string long_text(5000 + i % 7, static_cast<char>('a' + i % 26));
      ses_chars(long_text.data(), long_text.size());
      expected += long_text;
    }
    if (i % 3 == 0 && ses_room(64, 2)) {
      ScriptCursor line;
      line.literal("=P(");
      line.real(v / 3);
      line.put(',');
      line.value(ScriptValue::Length, n);
      line.put('\n');
      line.close();
      expected += "=P(" + ses_format_real(v / 3) + ",L" + std::to_string(n) + "\n";
    }
  }
  ses_flush_script();
  EXPECT_FALSE(ses_script_failed());
  EXPECT_EQ(contents(f), expected);
  scriptState.stream = nullptr;
  std::fclose(f);
  // Without a script nothing is kept.
  ses_real(1.5);
  ses_element(3);
  EXPECT_FALSE(ses_room(10, 1));
  EXPECT_EQ(scriptState.pendingSize + scriptState.pendingValues, 0u);
  // A stream that takes nothing: the failure is the script's.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full) {
    std::setvbuf(full, nullptr, _IONBF, 0);
    scriptState.stream = full;
    ses_real(2.5);
    ses_flush_script();
    EXPECT_TRUE(ses_script_failed());
    scriptState.stream = nullptr;
    std::fclose(full);
  }
  ses_module_release();
}

// Texts of plain characters and of the characters the escape changes, both kinds: written as
// the escape gives them.
TEST(ScriptPrimitives, EscapedTextsAsTheEscapeGivesThem) {
  ses_module_start();
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  scriptState.stream = f;
  std::vector<std::string> texts = {"", "T9", "plain text 0123 ~}|{", "a\"b", "back\\slash", "@", "x@", "@@a",
                                    "@+-", "x@e", "dollar$", "\x7f", "tab\there", "\xe4\xf6", "~", " "};
  std::mt19937 random(5);
  const std::string alphabet = "aeEu @$\"\\+-~\x01\x7f\xc4";
  for (int i = 0; i < 2000; ++i) {
    std::string t;
    for (int k = static_cast<int>(random() % 8); k > 0; --k) t += alphabet[random() % alphabet.size()];
    texts.push_back(t);
  }
  std::string expected;
  for (const std::string& t : texts)
    for (ScriptString kind : {ScriptString::Text, ScriptString::Name}) {
      ses_escaped_text(t.c_str(), kind);
      ses_end_line();
      expected += ses_escaped(t, kind) + "\n";
    }
  ses_escaped_text(nullptr);
  ses_flush_script();
  EXPECT_EQ(contents(f), expected);
  scriptState.stream = nullptr;
  std::fclose(f);
  ses_module_release();
}

}  // namespace
