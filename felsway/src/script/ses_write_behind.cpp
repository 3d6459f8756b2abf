// felsway/src/script/ses_write_behind.cpp - ScriptWriteBehind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/ses_write_behind.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "messages/trc_trace.h"

bool ses_write_expanded(std::FILE* stream, const char* text, std::size_t n, const ScriptValue* values,
                        std::size_t count, char* buffer, std::size_t room) {
  bool ok = true;
  std::size_t used = 0;
  auto drain = [&] {
    if (used && std::fwrite(buffer, 1, used, stream) != used) ok = false;
    used = 0;
  };
  auto copy = [&](const char* p, std::size_t k) {
    if (k > room - used) {
      drain();
      if (k > room) {
        if (std::fwrite(p, 1, k, stream) != k) ok = false;
        return;
      }
    }
    std::memcpy(buffer + used, p, k);
    used += k;
  };
  std::size_t at = 0;
  for (const ScriptValue* v = values; v != values + count; ++v) {
    copy(text + at, v->offset - at);
    at = v->offset;
    if (room - used < kRealChars) drain();
    used += ses_format_value(buffer + used, *v);
  }
  copy(text + at, n - at);
  drain();
  return ok;
}

char* ScriptWriteBehind::start(std::FILE* stream) {
  finish();
  stream_ = stream;
  handed_ = done_ = current_ = 0;
  stop_ = failed_ = false;
  error_ = 0;
  try {
    const TrcStopSignalsHeldBack helper;
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // Written at once instead.
  }
  return blocks_[0];
}

void ScriptWriteBehind::write(unsigned block) {
  const std::size_t n = sizes_[block], count = counts_[block];
  if ((n || count) && !ses_write_expanded(stream_, blocks_[block], n, values_[block], count, out_, sizeof out_)) {
    if (!failed_) error_ = errno;
    failed_ = true;
  }
}

char* ScriptWriteBehind::hand(std::size_t n, std::size_t count) {
  if (!thread_.joinable()) {
    current_ = 0;
    sizes_[0] = n;
    counts_[0] = count;
    write(0);
    return blocks_[0];
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sizes_[current_] = n;
  counts_[current_] = count;
  ++handed_;
  filled_.notify_one();
  // The next block is free once the one handed over kBlocks ago is written.
  written_.wait(lock, [this] { return handed_ - done_ < kBlocks; });
  current_ = handed_ % kBlocks;
  return blocks_[current_];
}

void ScriptWriteBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    filled_.wait(lock, [this] { return stop_ || done_ != handed_; });
    if (done_ == handed_) return;  // stopped with everything written
    const unsigned block = done_ % kBlocks;
    lock.unlock();
    write(block);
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
