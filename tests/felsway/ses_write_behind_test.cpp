// tests/felsway/ses_write_behind_test.cpp - ScriptWriteBehind: blocks written in order, failures kept.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/ses_write_behind.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

}  // namespace
