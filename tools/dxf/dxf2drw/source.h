// tools/dxf/dxf2drw/source.h - C_dxf_source, the DXF text read line by line from a file or
// from memory, with the position query and seek the readers step back with.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dxf2drw {

class C_dxf_source {
public:
    /// Reads from the bytes (not copied: they must outlive the source).
    C_dxf_source(const char* data, std::size_t size);
    ~C_dxf_source();
    C_dxf_source(const C_dxf_source&) = delete;
    C_dxf_source& operator=(const C_dxf_source&) = delete;

    /// Opens a regular file for reading (a folder, a device or a FIFO is refused at once); null
    /// with the reason in words when it cannot be opened. No more than the size the file had
    /// when it was opened is read.
    static std::unique_ptr<C_dxf_source> open(const std::string& path, std::string* reason = nullptr);

    /// Byte offset of the next line.
    long position() const { return base_ + static_cast<long>(pos_); }
    /// Continues reading at an offset taken with position.
    void seek(long offset);
    /// The next line, whole, without its line end (LF, or CR LF); a last line without line end
    /// comes too. False when nothing is left.
    bool readLine(std::string& line);

private:
    C_dxf_source() = default;
    bool fill();

    int fd_ = -1;
    std::vector<char> window_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;   ///< valid bytes at data_
    std::size_t pos_ = 0;
    long base_ = 0;          ///< file offset of data_[0]
    long limit_ = 0;         ///< the file's size when it was opened
};

} // namespace dxf2drw
