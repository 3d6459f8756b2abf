// felsway/src/script/ses_write_behind.cpp - ScriptWriteBehind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/ses_write_behind.h"

#include <system_error>

char* ScriptWriteBehind::start(std::FILE* stream) {
  finish();
  stream_ = stream;
  handed_ = done_ = 0;
  stop_ = failed_ = false;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // Written at once instead.
  }
  return blocks_[0];
}

void ScriptWriteBehind::write(unsigned block, std::size_t n) {
  if (n && std::fwrite(blocks_[block], 1, n, stream_) != n) failed_ = true;
}

char* ScriptWriteBehind::hand(std::size_t n) {
  if (!thread_.joinable()) {
    write(0, n);
    return blocks_[0];
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sizes_[handed_ % kBlocks] = n;
  ++handed_;
  filled_.notify_one();
  // The next block is free once the one handed over kBlocks ago is written.
  written_.wait(lock, [this] { return handed_ - done_ < kBlocks; });
  return blocks_[handed_ % kBlocks];
}

void ScriptWriteBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    filled_.wait(lock, [this] { return stop_ || done_ != handed_; });
    if (done_ == handed_) return;  // stopped with everything written
    const unsigned block = done_ % kBlocks;
    const std::size_t n = sizes_[block];
    lock.unlock();
    write(block, n);
    lock.lock();
    ++done_;
    written_.notify_one();
  }
}

bool ScriptWriteBehind::finish() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    filled_.notify_one();
    thread_.join();
  }
  stream_ = nullptr;
  return !failed_;
}
