// tools/dxf/drw2dxf/streams.h - the streams of drw2dxf: the drawing-file reader, the DXF output
// with its write-failure state, and the temporary texts (layer, block and shape block files).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/dxf/common/safe_file.h"

class C_input_file;

namespace drw2dxf {

/// The drawing file read field by field, numbers big-endian. A field that cannot be read keeps
/// the value its target had; the reader then stays failed, so the next record start fails.
class C_record_reader {
public:
    /// Opens the file; isOpen() tells whether it could be.
    explicit C_record_reader(const std::string& path);
    /// Reads from a copy of the bytes.
    C_record_reader(const void* data, std::size_t size);
    ~C_record_reader();
    C_record_reader(const C_record_reader&) = delete;
    C_record_reader& operator=(const C_record_reader&) = delete;

    bool isOpen() const;
    bool failed() const;
    /// Why the file could not be opened, in words ("it is a folder", ...); empty when it was.
    const std::string& openFailure() const { return openFailure_; }

    bool byte(std::uint8_t& v);
    bool int16(std::int16_t& v);
    bool uint16(std::uint16_t& v);
    bool int32(std::int32_t& v);
    bool uint32(std::uint32_t& v);
    bool real(double& v);
    bool real32(float& v);
    /// A 16-bit length and that many bytes; a length below 1 gives the empty text.
    bool text(std::string& s);
    bool skip(std::size_t n);
    /// Next line with its LF or CR LF stripped; false once the input is exhausted.
    bool line(std::string& s);

    /// The record start (4 bytes, not checked) and the kind byte of the next record; a record
    /// found by skipTo is handed out without reading.
    bool recordStart();
    bool kind(std::uint8_t& k);
    /// Steps over the rest of a record whose body is not known: up to the next run of four
    /// 0xCC bytes, whose kind byte the next recordStart and kind return. False at the end.
    bool skipToNextRecord();
    /// Hands the kind out once more at the next recordStart and kind.
    void putBack(std::uint8_t k) {
        pending_ = true;
        pendingKind_ = k;
    }
    /// Steps back over the last n bytes read (n <= 4).
    void stepBack(unsigned n);

private:
    std::unique_ptr<C_input_file> in_;
    std::string openFailure_;
    bool pending_ = false;
    std::uint8_t pendingKind_ = 0;
};

/// Where the DXF output goes: a file written under a temporary name, or memory (tests).
class C_dxf_output {
public:
    /// Creates the temporary file beside the target; isOpen() tells whether it could be.
    explicit C_dxf_output(const std::string& target);
    /// Into memory; a capacity makes every write beyond it fail like a full disk.
    explicit C_dxf_output(std::string* memory, std::size_t capacity = SIZE_MAX);
    ~C_dxf_output();

    bool isOpen() const;
    /// The text up to its end or first line end, then a line feed; false once a write failed.
    bool writeLine(const char* text);
    bool writeLine(const std::string& text) { return writeLine(text.c_str()); }
    /// Bytes as they are.
    bool writeBytes(const char* data, std::size_t n);
    bool flush();
    bool failed() const { return failed_; }
    /// Flushes and renames the file over its target; false (nothing renamed) on failure.
    bool commit();
    /// Removes the temporary file (after a failure).
    void discard();
    /// Bytes written so far.
    std::uint64_t size() const { return written_ + buffer_.size(); }

private:
    dxf_common::C_safe_file file_;
    std::string* memory_ = nullptr;
    std::size_t capacity_ = SIZE_MAX;
    std::string buffer_;
    std::uint64_t written_ = 0;
    bool failed_ = false;
    bool open_ = false;
};

/// A temporary text the block pass writes and the TABLES and BLOCKS writers copy: a file of
/// a unique name in the exchange folder, or memory.
class C_temp_text {
public:
    C_temp_text() = default;
    ~C_temp_text();
    C_temp_text(const C_temp_text&) = delete;
    C_temp_text& operator=(const C_temp_text&) = delete;

    /// A new file "<exchange folder>/DXFxxxxxx"; false when no name can be made (why: failure()).
    bool makeName();
    const std::string& failure() const { return failure_; }
    /// Opens the named file ("w+"); false when it cannot be.
    bool open();
    /// Memory instead of a file (always succeeds).
    void openMemory();
    bool isOpen() const { return file_ != nullptr; }
    std::FILE* file() { return file_; }
    /// Everything written so far.
    std::string contents();
    /// Closes and deletes the file.
    void remove();
    const std::string& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;
    char* memory_ = nullptr;
    std::size_t memorySize_ = 0;
    bool inMemory_ = false;
    int slot_ = -1;
};

} // namespace drw2dxf
