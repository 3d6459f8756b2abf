// core/file_stream.h - buffered binary streams behind all storing and retrieving:
// C_file_stream, C_output_file, C_block_output_file and C_input_file.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A stream moves bytes only; to get big-endian numbers in the file a caller passes
// `C_file_stream::swapBytes` as the reverse flag of each multi-byte value, which
// `writeValue` / `readValue` do for it. Streams work on files or, for tests and fuzzers, memory.
//
// File streams transfer blocks of buffer_size bytes; memory sinks take each write at once,
// so a sink with a size limit fails exactly at the overflowing write.
//
// A save cannot destroy the old file: a stream on a path writes a fresh temporary file in
// the same folder, which `close` renames over the target when all went well and removes
// otherwise.
#pragma once
#include <cerrno>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/string.h"

/// An open descriptor that a stream takes over and closes (a device from open_device); -1 for
/// one that could not be opened.
struct C_device_descriptor {
    int fd = -1;
};

class C_file_stream {
public:
    /// The bytes a file stream reads or writes with one call of the system.
    static constexpr int buffer_size = 64 * 1024;

    /// Write-failure flag shared by every stream. A failed flush sets it; only callers clear it,
    /// after reporting (opening a stream leaves it alone). While set, all writes, flushes and
    /// line writes of all output streams do nothing and answer 0.
    static std::int16_t writeFailed;
    /// Set by element writers that could not write something in the chosen form (the store
    /// leaves it out); cleared by the save commands once they have reported it.
    static std::int16_t storeWarning;
    /// The reverse flag of multi-byte numbers: 1 on a little-endian processor, so that numbers
    /// are stored most significant byte first.
    static constexpr short swapBytes = std::endian::native == std::endian::little ? 1 : 0;

    C_file_stream();
    virtual ~C_file_stream();
    C_file_stream(const C_file_stream&) = delete;
    C_file_stream& operator=(const C_file_stream&) = delete;

    /// Copies n bytes into the buffer, from data[n-1] down when reverse is non-zero; a full
    /// buffer is drained on the way. Answers 0 while writeFailed is set, and 0 with
    /// writeFailed set when draining failed; an input stream answers 0.
    virtual int write(const void* data, unsigned n, short reverse);

    /// True when the file could be opened (memory streams are always open).
    bool isOpen() const { return fd_ >= 0 || memory_; }

protected:
    /// Hands the buffered bytes to the file; 1, or 0 when not all of them could be written.
    virtual int drain() { return 0; }

    /// Gives a file stream its buffer; cur_ and end_ as an empty output buffer.
    void allocateBuffer();

    int fd_ = -1;
    unsigned char* cur_ = nullptr;
    unsigned char* end_ = nullptr;
    bool memory_ = false;
    std::unique_ptr<unsigned char[]> buffer_;
};

/// A number's bytes in file order (big-endian).
template <class T>
    requires(std::is_arithmetic_v<T> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8))
std::array<unsigned char, sizeof(T)> file_order(T value) {
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
    U u = std::bit_cast<U>(value);
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof(T) == 2) u = __builtin_bswap16(u);
        else if constexpr (sizeof(T) == 4) u = __builtin_bswap32(u);
        else u = __builtin_bswap64(u);
    }
    return std::bit_cast<std::array<unsigned char, sizeof(T)>>(u);
}

/// Names the sink of an output file that keeps no byte (a writer's dry run).
struct C_discarding_sink {};

class C_output_file : public C_file_stream {
public:
    /// Opens the file for writing by creating a new temporary file next to it; status -1 when
    /// that fails or the path is a folder, else 0. A file that is replaced keeps its mode, a
    /// new one gets 0666 less umask. A link of the user's own (or root's) is written through,
    /// also one that names no file yet (the file is made where it points); links that lead in
    /// a loop are refused (ELOOP); a link someone else owns is replaced, never followed. A
    /// device or a FIFO is written as it is. A path in the program's own form ('\', drive
    /// letters) is taken to its file-system form first.
    C_output_file(const char* path, int* status);
    /// Writes into sink (appending); more than capacity bytes in all fail like a full disk.
    explicit C_output_file(std::vector<unsigned char>& sink, std::size_t capacity = SIZE_MAX);
    /// Counts the bytes and drops them; never fails of itself.
    explicit C_output_file(C_discarding_sink);
    /// Writes straight to the device: no temporary file, nothing renamed or removed when it
    /// closes. Status -1 for a descriptor of -1 (the stream is then closed already), else 0.
    C_output_file(C_device_descriptor device, int* status);
    /// Closes (see close).
    ~C_output_file() override;

    int write(const void* data, unsigned n, short reverse) override {
        // A value that fits in the buffer without filling it is copied here, the rest below.
        if (n < static_cast<std::size_t>(end_ - cur_) && !writeFailed) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            if (reverse)
                for (unsigned i = 0; i < n; ++i) cur_[i] = bytes[n - 1 - i];
            else
                std::memcpy(cur_, bytes, n);
            cur_ += n;
            return 1;
        }
        return writeRuns(data, n, reverse);
    }
    /// Writes the buffered bytes; 1, or 0 when writeFailed is set or the write fell short
    /// (the caller sets writeFailed).
    int flush();
    /// Writes the byte between two flushes so it is in the file immediately; a flush failure sets
    /// writeFailed.
    int writeByteNow(unsigned char byte);
    /// 16-bit length, then the characters without terminator. A text longer than 32767
    /// characters is cut to 32767 (the readers take longer lengths for damage). Always 1.
    int writeString(const C_string& s);
    /// Writes the text as far as its first NUL, CR or LF (nothing for null) and a CR LF or, with
    /// crlf zero, an LF line end; 1, or 0 on failure.
    int writeLine(const char* text, short crlf);
    int putLine(const char* text, short crlf) { return writeLine(text, crlf); }

    /// One value in file byte order: numbers of two or more bytes big-endian.
    template <class T>
        requires std::is_arithmetic_v<T>
    int writeValue(T value) {
        // The common case in one store: the value's bytes turned to file order in a register.
        if constexpr (sizeof value == 2 || sizeof value == 4 || sizeof value == 8) {
            if (sizeof value < static_cast<std::size_t>(end_ - cur_) && !writeFailed) {
                std::memcpy(cur_, file_order(value).data(), sizeof value);
                cur_ += sizeof value;
                return 1;
            }
        }
        return C_output_file::write(&value, sizeof value, sizeof value > 1 ? swapBytes : 0);
    }

    /// Flushes and closes; on a path the temporary file is renamed over the target, or, when
    /// writeFailed is set or the rename fails (then writeFailed is set), unlinked so that the
    /// old file stays. Answers 1 on success, 0 on failure; later calls answer the same. The
    /// flag stays set for the caller to report.
    virtual int close();
    bool isClosed() const { return closed_; }

    /// Bytes written so far, those still buffered included.
    std::uint64_t bytesWritten() const;
    /// The errno value of the first write, sync, close or rename of this file that failed
    /// (ENOSPC for a full disk); 0 when none failed.
    int failure() const { return failure_; }

protected:
    int drain() override;
    int closeFile();
    /// write for what the inline copy does not take.
    int writeRuns(const void* data, unsigned n, short reverse);

private:
    std::string path_;       ///< the target, in file-system form
    std::string tempPath_;   ///< the file being written
    std::vector<unsigned char>* sink_ = nullptr;
    std::size_t capacity_ = 0;
    bool discarding_ = false;
    std::uint64_t drained_ = 0;   ///< bytes handed to the file or the sink

protected:
    /// bytesWritten at the last flush: the blocks of a C_block_output_file count from there.
    std::uint64_t flushedAt_ = 0;

private:
    bool closed_ = false;
    int closeResult_ = 0;
    int slot_ = -1;   ///< the temporary's entry for abandon_output_files
    int failure_ = 0;
    void noteFailure() {
        if (!failure_) failure_ = errno ? errno : EIO;
    }
};

/// An output file closed with block padding and a 4-byte little-endian trailer 00 08 00 00
/// (the binary 3D exchange file).
class C_block_output_file : public C_output_file {
public:
    static constexpr int block_size = 1024;

    C_block_output_file(const char* path, int* status) : C_output_file(path, status) {}
    explicit C_block_output_file(std::vector<unsigned char>& sink, std::size_t capacity = SIZE_MAX)
        : C_output_file(sink, capacity) {}
    ~C_block_output_file() override;

    /// Pads the content with zeros to its next 1024-byte boundary, adds one more zero block and
    /// the trailer (nothing of that once writeFailed is set), then closes as C_output_file.
    int close() override;

private:
    std::int16_t blockCount_ = 0;
};

class C_input_file : public C_file_stream {
public:
    /// Opens for reading, binary; status -1 on failure (also for anything but a regular file:
    /// a folder, a device, a FIFO), else 0. A path in the program's own form is taken to its
    /// file-system form first.
    C_input_file(const char* path, int* status);
    /// Reads from a copy of the bytes.
    C_input_file(const void* data, std::size_t size);
    /// Reads from the device; status -1 for a descriptor of -1, else 0.
    C_input_file(C_device_descriptor device, int* status);
    ~C_input_file() override;

    /// Input streams write nothing: 0.
    int write(const void*, unsigned, short) override { return 0; }

    /// Fills n bytes of buf, stored from buf[n-1] down when reverse is non-zero. Answers 1, or
    /// 0 when the stream ran out of bytes: the bytes not read are then zero and the stream is
    /// in the failed state.
    int read(void* buf, unsigned n, short reverse) {
        // Most reads are a few bytes that the buffer holds: copied here, the rest below.
        if (n <= 8 && static_cast<std::size_t>(end_ - cur_) >= n) {
            auto* out = static_cast<unsigned char*>(buf);
            for (unsigned i = 0; i < n; ++i) out[reverse ? n - 1 - i : i] = cur_[i];
            took(n);
            return 1;
        }
        return readRuns(buf, n, reverse);
    }
    /// What writeString wrote: 2 on success, less on failure (the string is then empty and the
    /// stream failed; a negative length counts as damage).
    int readString(C_string& s) {
        // Most strings of a record are empty: a null string and a zero length are taken here.
        if (s.isNull() && end_ - cur_ >= 2 && cur_[0] == 0 && cur_[1] == 0) {
            took(2);
            return 2;
        }
        return readStringRuns(s);
    }
    /// The next line: it ends at LF or CR LF, with crEndsLine also at a lone CR; lines are cut
    /// to 2047 characters. 1 when a line was read, 0 when no byte was left (not a failure).
    int readLine(C_string& line, short crEndsLine);
    /// Steps back over the last n bytes read (n <= 4), also across a buffer fill.
    void unread(unsigned n);
    /// Goes back to an offset read before (0 up to the current offset), so that a reader can try
    /// a layout and read the bytes again; false, with the stream where it was, for an offset out
    /// of that range or a device that cannot go back. The failed state stays as it is.
    bool seekBack(long offset);
    /// The bytes read from the offset up to the current one, while they are all still in the
    /// buffer (always in memory); null otherwise.
    const unsigned char* bytesSince(long from) const {
        return from >= startOffset_ && from <= offset() ? base_ + (from - startOffset_) : nullptr;
    }

    /// The next n bytes while the buffer holds them all, without taking them; null otherwise.
    const unsigned char* peek(std::size_t n) const {
        return static_cast<std::size_t>(end_ - cur_) >= n ? cur_ : nullptr;
    }
    /// How many bytes the buffer holds from the current offset on (what peek can give).
    std::size_t buffered() const { return static_cast<std::size_t>(end_ - cur_); }
    /// Takes n bytes that peek gave.
    void skip(std::size_t n) { took(n); }

    /// One value in file byte order (see C_output_file::writeValue); 0 when the stream failed.
    template <class T>
        requires std::is_arithmetic_v<T>
    int readValue(T& value) {
        if (static_cast<std::size_t>(end_ - cur_) < sizeof value)
            return readRuns(&value, sizeof value, sizeof value > 1 ? swapBytes : 0);
        value = valueAt<T>(cur_);
        took(sizeof value);
        return 1;
    }
    /// The value readValue would take from the bytes at p (which peek gave), for a reader that
    /// walks a run of values with a cursor of its own.
    template <class T>
        requires std::is_arithmetic_v<T>
    static T valueAt(const unsigned char* p) {
        T value;
        if constexpr (sizeof value == 1 || !swapBytes) {
            std::memcpy(&value, p, sizeof value);
        } else if constexpr (sizeof value == 2 || sizeof value == 4 || sizeof value == 8) {
            T_word<sizeof value> word;
            std::memcpy(&word, p, sizeof word);
            word = byte_swapped(word);
            std::memcpy(&value, &word, sizeof value);
        } else {
            unsigned char bytes[sizeof value];
            for (std::size_t i = 0; i < sizeof value; ++i) bytes[i] = p[sizeof value - 1 - i];
            std::memcpy(&value, bytes, sizeof value);
        }
        return value;
    }

    /// True once a read ran out of bytes or the file could not be read; stays set.
    bool failed() const { return failed_; }
    /// Marks the stream failed (record readers that find damaged data).
    void setFailed() { failed_ = true; }
    void clearFailed() { failed_ = false; }
    /// Bytes consumed so far (for error places).
    long offset() const { return startOffset_ + static_cast<long>(cur_ - base_); }
    /// Why the file could not be opened, in words; empty when it was.
    const std::string& openFailure() const { return openFailure_; }

private:
    /// The unsigned integer of 2, 4 or 8 bytes, and its bytes in the other order in one step.
    template <std::size_t N>
    using T_word = std::conditional_t<N == 2, std::uint16_t, std::conditional_t<N == 4, std::uint32_t, std::uint64_t>>;
    static std::uint16_t byte_swapped(std::uint16_t v) { return __builtin_bswap16(v); }
    static std::uint32_t byte_swapped(std::uint32_t v) { return __builtin_bswap32(v); }
    static std::uint64_t byte_swapped(std::uint64_t v) { return __builtin_bswap64(v); }
    /// read across fills and at the end of the input.
    int readRuns(void* buf, unsigned n, short reverse);
    /// readString beyond its empty case.
    int readStringRuns(C_string& s);
    /// n bytes were taken from the buffer.
    void took(std::size_t n) { cur_ += n; }
    /// How many bytes unread may step back over: those since unreadFloor_, at most four.
    unsigned unreadable() const {
        const std::ptrdiff_t n = cur_ - unreadFloor_;
        return n < 4 ? static_cast<unsigned>(n) : 4;
    }
    /// Next byte into c; false at the end.
    bool nextByte(unsigned char& c);
    int fill();

    std::vector<unsigned char> data_;   ///< memory mode: the bytes
    bool failed_ = false;
    unsigned char* base_ = nullptr;     ///< where the bytes of the last fill start
    long startOffset_ = 0;              ///< the offset of base_
    const unsigned char* unreadFloor_ = nullptr;   ///< unread steps back to here at most
    std::string openFailure_;
};

/// Replaces the file (either path form) by the text through a C_output_file: the old file
/// stays when anything fails, and no reader ever sees half of the new one. False, with the
/// system's reason in words in reason and its errno value in errno (the first failure's), when
/// it cannot be created or written. The shared writeFailed flag is left as it was found.
bool write_file_replacing(const char* path, std::string_view text, std::string* reason = nullptr);

/// A stdio stream (binary) for a file that replaces path only when close_replacing_stream
/// finishes it: written to a temporary beside it as C_output_file is (mode kept, a planted link
/// not followed, a device or a FIFO written as it is, a folder refused). Null on failure (errno
/// set). A stream still open when the process exits normally is finished as if closed.
std::FILE* open_replacing_stream(const char* path);
/// Flushes and closes a stream of open_replacing_stream; with keep the new file replaces the
/// old one, else the temporary is removed. False when a write (the stream's error flag), the
/// sync, the close or the rename failed (the old file then stays) or keep was false. Any other
/// stream is closed with fclose: false when that fails or keep was false.
bool close_replacing_stream(std::FILE* f, bool keep = true);

/// Removes the temporaries of the output files being written and the tracked work folders, so
/// that a program ended by a signal leaves none behind; safe in a signal handler.
void abandon_output_files();
/// Catches SIGTERM, SIGHUP and SIGINT so that they end the program without leaving a temporary:
/// the handler runs also (when given; it must be safe in a handler), removes the temporaries of
/// abandon_output_files and ends the process with exit_code, or with 128 + the signal's number
/// when exit_code is negative. A write beyond the file-size limit (SIGXFSZ) from then on fails
/// as a full disk does instead of ending the program.
void end_cleanly_on_stop_signals(int exit_code = -1, void (*also)() = nullptr);
/// Holds SIGTERM, SIGHUP and SIGINT back (true) or lets them in again (false: one that came
/// meanwhile acts then). Held back to the exit, one that came is passed over. The handlers of
/// end_cleanly_on_stop_signals ask stop_signal_held_back, and so must a program's own.
void hold_stop_signals(bool hold);
/// For a signal handler: true when the signal is a stop signal that came while they are held
/// back; it is noted, and acts when hold_stop_signals(false) lets them in.
bool stop_signal_held_back(int number);
/// Adds a temporary of the caller's own to those abandon_output_files removes; the slot for
/// untrack_output_temporary, -1 when none is free (or the path is too long).
int track_output_temporary(const std::string& path);
void untrack_output_temporary(int slot);
/// Adds a work folder (of files alone, no folders) to what abandon_output_files removes; the
/// slot for untrack_work_folder, -1 when none is free (or the path is too long).
int track_work_folder(const std::string& path);
void untrack_work_folder(int slot);

