// tools/dxf/common/safe_file.cpp - the output file of the core written under a temporary name,
// renamed on success; the other temporaries the signal handler removes (the core's list).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/common/safe_file.h"

#include <algorithm>
#include <cstdint>

#include "core/file_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dxf_common {

// The file is the core's output file; the shared write-failure flag of the streams is kept out
// of it, so that a failure here is this file's alone and the drawing streams see none.
namespace {

struct C_flag_guard {
    std::int16_t before = C_file_stream::writeFailed;
    C_flag_guard() { C_file_stream::writeFailed = 0; }
    ~C_flag_guard() { C_file_stream::writeFailed = before; }
};

} // namespace

C_safe_file::C_safe_file() = default;

C_safe_file::~C_safe_file() {
    discard();
}

bool C_safe_file::create(const std::string& target) {
    discard();
    failed_ = false;
    C_flag_guard guard;
    int status = -1;
    errno = 0;
    auto out = std::make_unique<C_output_file>(target.c_str(), &status);
    if (status != 0) {
        if (errno == 0) errno = EISDIR;
        const int error = errno;
        C_file_stream::writeFailed = 1;   // nothing to keep
        out->close();
        errno = error;
        return false;
    }
    out_ = std::move(out);
    return true;
}

bool C_safe_file::write(const void* data, std::size_t size) {
    if (!out_ || failed_) return false;
    C_flag_guard guard;
    const char* p = static_cast<const char*>(data);
    while (size > 0 && !failed_) {
        const std::size_t n = std::min<std::size_t>(size, 1u << 30);
        if (!out_->write(p, static_cast<unsigned>(n), 0)) failed_ = true;
        p += n;
        size -= n;
    }
    return !failed_;
}

bool C_safe_file::commit() {
    if (!out_) return false;
    C_flag_guard guard;
    if (failed_) C_file_stream::writeFailed = 1;
    // From here on a stop signal waits to the end: a run whose file is in place ends with its
    // own code, not with a signal's.
    hold_stop_signals(true);
    const bool ok = out_->close() != 0 && !C_file_stream::writeFailed;
    if (!ok) hold_stop_signals(false);
    out_.reset();
    return ok;
}

void C_safe_file::discard() {
    if (!out_) return;
    C_flag_guard guard;
    C_file_stream::writeFailed = 1;   // the temporary goes, the target stays
    out_->close();
    out_.reset();
}

int track_temporary(const std::string& path) {
    return track_output_temporary(path);
}

void untrack_temporary(int slot) {
    untrack_output_temporary(slot);
}

void discard_temporary_files_now() {
    abandon_output_files();
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace dxf_common
