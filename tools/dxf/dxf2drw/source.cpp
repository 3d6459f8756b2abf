// tools/dxf/dxf2drw/source.cpp - reading the DXF text through a window of the file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/dxf2drw/source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform.h"

namespace dxf2drw {

namespace {

constexpr std::size_t window_size = 1 << 20;

} // namespace

C_dxf_source::C_dxf_source(const char* data, std::size_t size) : data_(data), size_(size) {}

C_dxf_source::~C_dxf_source() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<C_dxf_source> C_dxf_source::open(const std::string& path, std::string* reason) {
    std::string native = native_path(path);
    int fd = open_regular_file(native.c_str(), reason);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::unique_ptr<C_dxf_source> s(new C_dxf_source());
    s->fd_ = fd;
    s->limit_ = ::fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    s->window_.resize(window_size);
    s->data_ = s->window_.data();
    return s;
}

bool C_dxf_source::fill() {
    if (fd_ < 0) return false;
    base_ += static_cast<long>(size_);
    size_ = pos_ = 0;
    if (base_ >= limit_) return false;
    const std::size_t want = std::min<std::size_t>(window_.size(), static_cast<std::size_t>(limit_ - base_));
    for (;;) {
        ssize_t n = ::read(fd_, window_.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        size_ = static_cast<std::size_t>(n);
        return true;
    }
}

void C_dxf_source::seek(long offset) {
    if (offset >= base_ && offset <= base_ + static_cast<long>(size_)) {
        pos_ = static_cast<std::size_t>(offset - base_);
        return;
    }
    if (fd_ < 0) {
        pos_ = offset < 0 ? 0 : size_;
        return;
    }
    if (::lseek(fd_, offset, SEEK_SET) < 0) offset = base_ + static_cast<long>(size_);
    base_ = offset;
    size_ = pos_ = 0;
}

bool C_dxf_source::readLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (pos_ >= size_ && !fill()) return any;
        const char* start = data_ + pos_;
        std::size_t left = size_ - pos_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', left));
        if (lf) {
            line.append(start, static_cast<std::size_t>(lf - start));
            pos_ += static_cast<std::size_t>(lf - start) + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line.append(start, left);
        pos_ = size_;
        any = true;
    }
}

} // namespace dxf2drw
