// felsway/src/script/ses_write_behind.h - ScriptWriteBehind: the script's blocks written on a thread of their own.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The line primitives fill one block while the blocks before it go to the stream: the
// formatting of a block's numbers (ScriptValue), the system's copy of each block into the file
// and the clearing of the file's fresh pages run on another core instead of holding up the
// conversion. Where no thread can be started the blocks are written at once, as a plain
// buffered stream would.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

#include "script/ses_writer.h"

/// Writes the n characters of text to stream with the count numbers of values (by offset) in
/// their places, through buffer (room characters, at least 2 * kRealChars); false when a write
/// failed.
bool ses_write_expanded(std::FILE* stream, const char* text, std::size_t n, const ScriptValue* values,
                        std::size_t count, char* buffer, std::size_t room);

class ScriptWriteBehind {
public:
  static constexpr std::size_t kBlockSize = 1 << 18;
  static constexpr std::size_t kValueCount = kValueRoom;

  ScriptWriteBehind() = default;
  ~ScriptWriteBehind() { finish(); }
  ScriptWriteBehind(const ScriptWriteBehind&) = delete;
  ScriptWriteBehind& operator=(const ScriptWriteBehind&) = delete;

  /// Starts writing to stream (finishing what came before); the first block to fill.
  char* start(std::FILE* stream);
  /// Hands over the first n bytes of the block last returned with the first count records of
  /// its values; the next block to fill (it waits while every block is still being written).
  char* hand(std::size_t n, std::size_t count = 0);
  /// The values of the block last returned (kValueCount of them).
  ScriptValue* values() { return values_[current_]; }
  /// Waits until every block handed over is written and stops the thread; false when a write
  /// failed since start. The stream stays open.
  bool finish();
  /// The system's error number of the first write that failed (0: none, or none known).
  int error() const { return error_; }
  /// Whether it writes to stream now (between start and finish).
  bool writes(const std::FILE* stream) const { return stream && stream == stream_; }
  /// A block for a caller that writes its text itself while none is started.
  char* idleBlock() { return blocks_[0]; }
  ScriptValue* idleValues() { return values_[0]; }

private:
  static constexpr unsigned kBlocks = 4;

  void run();
  void write(unsigned block);

  std::FILE* stream_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable filled_, written_;
  unsigned handed_ = 0;   // blocks handed over since start
  unsigned done_ = 0;     // of them, written
  unsigned current_ = 0;  // the block being filled
  bool stop_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::size_t sizes_[kBlocks] = {};
  std::size_t counts_[kBlocks] = {};
  char blocks_[kBlocks][kBlockSize];
  ScriptValue values_[kBlocks][kValueCount];
  char out_[kBlockSize];  // the writer's expanded text
};
