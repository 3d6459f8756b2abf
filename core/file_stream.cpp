// core/file_stream.cpp - the buffered binary streams.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/file_names.h"
#include "core/platform.h"

std::int16_t C_file_stream::writeFailed = 0;
std::int16_t C_file_stream::storeWarning = 0;

namespace {

// Longest string the readers accept: the length is a signed 16-bit number.
constexpr int max_string_length = 32767;
// Lines are assembled in 2048 bytes, the terminator included.
constexpr int max_line_length = 2047;

// Writes all bytes, retrying after interruptions; the number written.
std::size_t write_all(int fd, const unsigned char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (w == 0) break;
        done += static_cast<std::size_t>(w);
    }
    return done;
}

// The temporaries of the output files being written, for abandon_output_files (which a
// signal handler calls): fixed buffers, no allocation there.
constexpr int temp_slot_count = 16;
constexpr std::size_t temp_slot_size = 4096;
char temp_slots[temp_slot_count][temp_slot_size];
volatile sig_atomic_t temp_slot_used[temp_slot_count];

// The first free slot of the table, holding the path now; -1 when none is free or it is too long.
template <int N>
int claim_slot(char (&slots)[N][temp_slot_size], volatile sig_atomic_t (&used)[N], const std::string& path) {
    if (path.size() >= temp_slot_size) return -1;
    for (int i = 0; i < N; ++i) {
        if (used[i]) continue;
        std::memcpy(slots[i], path.c_str(), path.size() + 1);
        used[i] = 1;
        return i;
    }
    return -1;
}

} // namespace

int track_output_temporary(const std::string& path) { return claim_slot(temp_slots, temp_slot_used, path); }

void untrack_output_temporary(int slot) {
    if (slot >= 0) temp_slot_used[slot] = 0;
}

namespace {

// The work folders of started converters, for abandon_output_files: each holds files alone.
constexpr int folder_slot_count = 4;
char folder_slots[folder_slot_count][temp_slot_size];
volatile sig_atomic_t folder_slot_used[folder_slot_count];

struct T_dirent64 {
    ino64_t ino;
    off64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// The folder's files and then the folder, with system calls alone (no allocation).
void remove_flat_folder(const char* path) {
    const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dir < 0) return;
    alignas(8) char entries[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (n <= 0) break;
        bool removed = false;
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const T_dirent64*>(entries + at);
            at += e->reclen;
            if (e->name[0] == '.' && (e->name[1] == '\0' || (e->name[1] == '.' && e->name[2] == '\0'))) continue;
            if (::unlinkat(dir, e->name, 0) == 0) removed = true;
        }
        // Removing changes what is left to read: start over until a pass removes nothing.
        if (removed) ::lseek(dir, 0, SEEK_SET);
        else break;
    }
    ::close(dir);
    ::rmdir(path);
}

} // namespace

int track_work_folder(const std::string& path) { return claim_slot(folder_slots, folder_slot_used, path); }

void untrack_work_folder(int slot) {
    if (slot >= 0) folder_slot_used[slot] = 0;
}

void abandon_output_files() {
    for (int i = 0; i < temp_slot_count; ++i)
        if (temp_slot_used[i]) ::unlink(temp_slots[i]);
    for (int i = 0; i < folder_slot_count; ++i)
        if (folder_slot_used[i]) remove_flat_folder(folder_slots[i]);
}

namespace {

volatile sig_atomic_t stop_exit_code = -1;
void (*volatile stop_also)() = nullptr;
volatile sig_atomic_t stops_held = 0;
volatile sig_atomic_t stop_pending = 0;

void on_stop_signal(int number) {
    if (stop_signal_held_back(number)) return;
    if (void (*also)() = stop_also) also();
    abandon_output_files();
    const int code = stop_exit_code;
    ::_exit(code >= 0 ? code : 128 + number);
}

constexpr int stop_signals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

void end_cleanly_on_stop_signals(int exit_code, void (*also)()) {
    stop_exit_code = exit_code;
    stop_also = also;
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    // One handler at a time: a second signal waits for the first to end the process.
    ::sigfillset(&stop.sa_mask);
    for (int s : stop_signals) ::sigaction(s, &stop, nullptr);
    ::signal(SIGXFSZ, SIG_IGN);
}

void hold_stop_signals(bool hold) {
    if (hold) {
        stops_held = 1;
        return;
    }
    stops_held = 0;
    // One that came meanwhile acts now, through the handler that noted it.
    if (const int pending = stop_pending) {
        stop_pending = 0;
        ::raise(pending);
    }
}

bool stop_signal_held_back(int number) {
    if (!stops_held || (number != SIGTERM && number != SIGHUP && number != SIGINT)) return false;
    stop_pending = number;
    return true;
}

// --- C_file_stream ------------------------------------------------------------------------

C_file_stream::C_file_stream() = default;

C_file_stream::~C_file_stream() = default;

void C_file_stream::allocateBuffer() {
    buffer_.reset(new unsigned char[buffer_size]);   // not cleared: only bytes read or written count
    cur_ = buffer_.get();
    end_ = cur_ + buffer_size;
}

int C_file_stream::write(const void* data, unsigned n, short reverse) {
    if (writeFailed || !buffer_) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Runs are copied as far as the buffer has room; a full buffer is drained at once.
    while (n > 0) {
        unsigned room = static_cast<unsigned>(end_ - cur_);
        unsigned k = n < room ? n : room;
        if (reverse) {
            for (unsigned i = 0; i < k; ++i) cur_[i] = bytes[n - 1 - i];
        } else {
            std::memcpy(cur_, bytes, k);
            bytes += k;
        }
        cur_ += k;
        n -= k;
        if (cur_ >= end_ && !drain()) {
            writeFailed = 1;
            return 0;
        }
    }
    return 1;
}

// --- C_output_file ------------------------------------------------------------------------

namespace {

// The file a path names through the links of our own (or the system's) on it, one after the
// other, also when that file does not exist yet: a link of ours is always written through,
// dangling or not. A link someone else planted (in a shared exchange folder, say) is not
// followed: it is the file to replace. False (errno ELOOP) for links that lead in a loop.
bool follow_own_links(std::string& target) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
        if (link.st_uid != ::geteuid() && link.st_uid != 0) return true;
        std::string text(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return true;
        text.resize(static_cast<std::size_t>(n));
        const std::size_t slash = target.rfind('/');
        target = text[0] == '/' || slash == std::string::npos ? text : target.substr(0, slash + 1) + text;
    }
    errno = ELOOP;
    return false;
}

// The place an output file on a path is written: the target in file-system form and, unless it
// is a device or a FIFO written as it is, a new temporary beside it with the mode the file is to
// have (tracked for abandon_output_files). The descriptor, or -1 (errno set; a folder: EISDIR).
int open_output_target(const char* path, std::string& target, std::string& temporary, int& slot) {
    temporary.clear();
    slot = -1;
    target = path && *path ? native_path(path) : std::string();
    if (target.empty()) {
        errno = path && *path ? EACCES : ENOENT;
        return -1;
    }
    if (!follow_own_links(target)) return -1;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;   // a folder is never written over
        return -1;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO is written as it is: renaming a file over it would replace it.
        // Opened without waiting: a FIFO without a reader is refused instead of blocking.
        const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    std::string name = temporary_template_beside(target);
    // Made and tracked with the signals held back: a signal in between would leave it behind.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) slot = track_output_temporary(name);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) {
        errno = error;
        return -1;
    }
    temporary = name;
    // mkstemp makes the file private: a file that is replaced keeps its mode, a new one gets
    // the usual 0666 less umask.
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// Renames a finished temporary over its target, or removes it; false when it was not renamed.
bool finish_output_target(const std::string& target, const std::string& temporary, int slot, bool keep) {
    bool ok = keep;
    if (!temporary.empty()) {
        if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
        if (!ok) {
            const int error = errno;
            ::unlink(temporary.c_str());
            errno = error;
        }
        untrack_output_temporary(slot);
    }
    return ok;
}

} // namespace

C_output_file::C_output_file(const char* path, int* status) {
    allocateBuffer();
    fd_ = open_output_target(path, path_, tempPath_, slot_);
    if (status) *status = fd_ >= 0 ? 0 : -1;
}

C_output_file::C_output_file(std::vector<unsigned char>& sink, std::size_t capacity)
    : sink_(&sink), capacity_(capacity) {
    memory_ = true;
    // A sink without a limit takes the bytes in blocks; one with a limit takes each write as it
    // comes, so that the write that overflows it is the one that fails.
    if (capacity == SIZE_MAX) allocateBuffer();
}

C_output_file::C_output_file(C_discarding_sink) : discarding_(true) {
    memory_ = true;
    allocateBuffer();
}

C_output_file::C_output_file(C_device_descriptor device, int* status) {
    allocateBuffer();
    fd_ = device.fd;
    if (fd_ < 0) {
        // Nothing to close: a record whose device did not open is deleted without a fault.
        closed_ = true;
        closeResult_ = 0;
    }
    if (status) *status = fd_ >= 0 ? 0 : -1;
}

C_output_file::~C_output_file() {
    close();
}

int C_output_file::writeRuns(const void* data, unsigned n, short reverse) {
    if (buffer_) return C_file_stream::write(data, n, reverse);
    if (writeFailed) return 0;
    // Straight into a sink with a limit; what exceeds it fails like a full disk.
    std::size_t room = capacity_ > sink_->size() ? capacity_ - sink_->size() : 0;
    std::size_t k = n < room ? n : room;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t at = sink_->size();
    sink_->resize(at + k);
    unsigned char* to = sink_->data() + at;
    for (std::size_t i = 0; i < k; ++i) to[i] = reverse ? bytes[n - 1 - i] : bytes[i];
    drained_ += k;
    if (k < n) {
        writeFailed = 1;
        return 0;
    }
    return 1;
}

std::uint64_t C_output_file::bytesWritten() const {
    return drained_ + (buffer_ ? static_cast<std::uint64_t>(cur_ - buffer_.get()) : 0);
}

int C_output_file::drain() {
    if (!buffer_) return 1;   // a sink with a limit holds no bytes back
    std::size_t n = static_cast<std::size_t>(cur_ - buffer_.get());
    std::size_t written = 0;
    if (sink_) {
        sink_->insert(sink_->end(), buffer_.get(), buffer_.get() + n);
        written = n;
    } else if (discarding_) {
        written = n;
    } else if (fd_ >= 0) {
        errno = 0;
        written = write_all(fd_, buffer_.get(), n);
    }
    drained_ += written;
    if (written < n) {
        noteFailure();
        return 0;
    }
    cur_ = buffer_.get();
    end_ = cur_ + buffer_size;
    return 1;
}

int C_output_file::flush() {
    if (writeFailed || closed_) return 0;
    if (!drain()) return 0;
    flushedAt_ = bytesWritten();
    return 1;
}

int C_output_file::writeByteNow(unsigned char byte) {
    if (writeFailed || closed_) return 0;
    if (!flush() || !write(&byte, 1, 0) || !flush()) {
        writeFailed = 1;
        return 0;
    }
    return 1;
}

int C_output_file::writeString(const C_string& s) {
    int length = s.length();
    if (length > max_string_length) length = max_string_length;
    std::int16_t n = static_cast<std::int16_t>(length);
    writeValue(n);
    write(s.text(), static_cast<unsigned>(length), 0);
    return 1;
}

int C_output_file::writeLine(const char* text, short crlf) {
    if (writeFailed) return 0;
    if (text) {
        std::size_t n = std::strcspn(text, "\r\n");
        if (!write(text, static_cast<unsigned>(n), 0)) return 0;
    }
    return crlf ? write("\r\n", 2, 0) : write("\n", 1, 0);
}

int C_output_file::closeFile() {
    if (closed_) return closeResult_;
    closed_ = true;
    if (!writeFailed && buffer_ && cur_ > buffer_.get() && !drain()) writeFailed = 1;
    if (fd_ >= 0) {
        if (!writeFailed && ::fsync(fd_) != 0 && errno != EINVAL) writeFailed = 1, noteFailure();
        if (::close(fd_) != 0) writeFailed = 1, noteFailure();
        fd_ = -1;
    } else if (!sink_ && !discarding_) {
        writeFailed = 1;   // the file never opened: nothing reached it
    }
    if (!tempPath_.empty()) {
        errno = 0;
        const bool kept = !writeFailed;
        if (!finish_output_target(path_, tempPath_, slot_, kept)) {
            writeFailed = 1;
            if (kept) noteFailure();
        }
        slot_ = -1;
        tempPath_.clear();
    }
    closeResult_ = writeFailed ? 0 : 1;
    return closeResult_;
}

int C_output_file::close() {
    return closeFile();
}

// --- C_block_output_file ------------------------------------------------------------------

C_block_output_file::~C_block_output_file() {
    close();
}

int C_block_output_file::close() {
    if (isClosed()) return C_output_file::close();
    if (!writeFailed) {
        // Zeros to the end of the current 1024-byte block, counted from the last flush (a
        // whole block when the content ends on a boundary), then one more zero block: an even
        // number of blocks padded here. A failing write ends the padding; no trailer follows.
        static const unsigned char zeros[block_size] = {};
        std::uint64_t used = (bytesWritten() - flushedAt_) % block_size;
        bool ok = write(zeros, static_cast<unsigned>(block_size - used), 0);
        if (ok) ++blockCount_;
        if (ok) ok = write(zeros, block_size, 0);
        if (ok) ++blockCount_;
        if (ok) {
            const unsigned char trailer[4] = {0x00, 0x08, 0x00, 0x00};   // 2048, little-endian
            write(trailer, sizeof trailer, 0);
        }
    }
    return C_output_file::close();
}

// --- C_input_file -------------------------------------------------------------------------
//
// A file's buffer keeps the last bytes of the previous fill in front of the new ones, so that
// stepping back over up to four bytes is moving cur_ back, whatever the fill borders.

namespace {
constexpr unsigned max_unread = 4;
}

C_input_file::C_input_file(const char* path, int* status) {
    buffer_.reset(new unsigned char[max_unread + buffer_size]);
    base_ = cur_ = end_ = buffer_.get() + max_unread;
    unreadFloor_ = cur_;
    int result = -1;
    std::string native = path && *path ? native_path(path) : std::string();
    // Only a regular file: a FIFO would block the open, a device read without end.
    fd_ = open_regular_file(native.c_str(), &openFailure_);
    if (fd_ >= 0) result = 0;
    if (status) *status = result;
}

C_input_file::C_input_file(C_device_descriptor device, int* status) {
    buffer_.reset(new unsigned char[max_unread + buffer_size]);
    base_ = cur_ = end_ = buffer_.get() + max_unread;
    unreadFloor_ = cur_;
    fd_ = device.fd;
    if (status) *status = fd_ >= 0 ? 0 : -1;
}

C_input_file::C_input_file(const void* data, std::size_t size) {
    memory_ = true;
    const auto* p = static_cast<const unsigned char*>(data);
    if (p && size) data_.assign(p, p + size);
    base_ = cur_ = data_.data();
    end_ = cur_ + data_.size();
    unreadFloor_ = cur_;
}

C_input_file::~C_input_file() {
    if (fd_ >= 0) ::close(fd_);
}

int C_input_file::fill() {
    if (memory_ || fd_ < 0) return 0;
    unsigned char* data = buffer_.get() + max_unread;
    // The bytes that unread may step back over stay in front of the new ones.
    const unsigned keep = unreadable();
    std::memmove(data - keep, cur_ - keep, keep);
    ssize_t got;
    do {
        got = ::read(fd_, data, buffer_size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) failed_ = true;
    startOffset_ += static_cast<long>(cur_ - base_);
    base_ = cur_ = end_ = data;
    unreadFloor_ = data - keep;
    if (got <= 0) return 0;
    end_ = data + got;
    return 1;
}

bool C_input_file::nextByte(unsigned char& c) {
    if (cur_ >= end_ && !fill()) return false;
    c = *cur_++;
    return true;
}

int C_input_file::readRuns(void* buf, unsigned n, short reverse) {
    auto* out = static_cast<unsigned char*>(buf);
    unsigned i = 0;
    while (i < n) {
        if (cur_ >= end_ && !fill()) {
            // The rest reads as zeros so that a damaged record never yields stale values.
            for (unsigned j = i; j < n; ++j) out[reverse ? n - 1 - j : j] = 0;
            failed_ = true;
            return 0;
        }
        std::size_t available = static_cast<std::size_t>(end_ - cur_);
        unsigned run = n - i < available ? n - i : static_cast<unsigned>(available);
        if (reverse) {
            for (unsigned j = 0; j < run; ++j) out[n - 1 - i - j] = cur_[j];
        } else if (run <= 8) {
            for (unsigned j = 0; j < run; ++j) out[i + j] = cur_[j];
        } else {
            std::memcpy(out + i, cur_, run);
        }
        cur_ += run;
        i += run;
    }
    return 1;
}

int C_input_file::readStringRuns(C_string& s) {
    if (!s.isNull()) s = static_cast<const char*>(nullptr);
    std::int16_t n = 0;
    int result = readValue(n);
    if (!result) return result;
    if (n < 0) {
        failed_ = true;
        return 1;
    }
    if (n == 0) return result + 1;
    char* block = s.reserve(n);
    int got = read(block, static_cast<unsigned>(n), 0);
    if (!got) s = static_cast<const char*>(nullptr);
    return result + got;
}

int C_input_file::readLine(C_string& line, short crEndsLine) {
    // A whole line in the buffer, without a CR and not cut: taken at once.
    if (cur_ < end_) {
        const std::size_t available = static_cast<std::size_t>(end_ - cur_);
        if (const void* lf = std::memchr(cur_, '\n', available)) {
            const std::size_t len = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - cur_);
            if (len <= static_cast<std::size_t>(max_line_length) && !std::memchr(cur_, '\r', len)) {
                line.assign(static_cast<int>(len), reinterpret_cast<const char*>(cur_));
                took(len + 1);
                return 1;
            }
        }
    }
    unsigned char c;
    if (!nextByte(c)) return 0;
    char scratch[max_line_length + 1];
    int len = 0;
    for (;;) {
        if (c == '\n') break;
        if (c == '\r') {
            unsigned char d;
            if (!nextByte(d)) break;   // a CR at the end of the file ends the last line
            if (d == '\n') break;
            if (crEndsLine) {
                unread(1);
                break;
            }
            if (len < max_line_length) scratch[len++] = static_cast<char>(c);
            c = d;
            continue;
        }
        if (len < max_line_length) scratch[len++] = static_cast<char>(c);
        if (!nextByte(c)) break;
    }
    line.assign(len, scratch);
    return 1;
}

void C_input_file::unread(unsigned n) {
    const unsigned back = unreadable();
    if (n > back) n = back;
    // What is left to step back over is what was left before less the n bytes.
    unreadFloor_ = cur_ - back;
    cur_ -= n;
}


bool C_input_file::seekBack(long to) {
    if (to < 0 || to > offset()) return false;
    if (to >= startOffset_) {
        // Still in the buffer (always so in memory).
        cur_ = base_ + (to - startOffset_);
    } else {
        if (memory_ || fd_ < 0 || ::lseek(fd_, static_cast<off_t>(to), SEEK_SET) != static_cast<off_t>(to)) return false;
        startOffset_ = to;
        base_ = cur_ = end_ = buffer_.get() + max_unread;
    }
    unreadFloor_ = cur_;
    return true;
}

bool write_file_replacing(const char* path, std::string_view text, std::string* reason) {
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool created = false, failed = true;
    int error = 0;   // the first failure's cause: later steps may set errno again or clear it
    if (reason) reason->clear();
    {
        int status = 0;
        errno = 0;
        C_output_file out(path, &status);
        created = status == 0;
        if (!created) error = errno ? errno : EISDIR;
        if (created) {
            // Texts longer than a write call takes go in pieces.
            std::size_t done = 0;
            while (done < text.size()) {
                const std::size_t n = std::min<std::size_t>(text.size() - done, 1u << 30);
                if (!out.write(text.data() + done, static_cast<unsigned>(n), 0) && !error) error = out.failure();
                done += n;
            }
            failed = !out.close() || C_file_stream::writeFailed;
            if (failed && !error) error = out.failure() ? out.failure() : EIO;
        }
    }
    C_file_stream::writeFailed = before;
    if (!created || failed) {
        if (reason) *reason = !created && error == EISDIR ? "it is a folder" : std::strerror(error);
        errno = error;
    }
    return created && !failed;
}

// --- stdio streams that replace their file ---------------------------------------------------

namespace {

struct C_replacing_stream {
    std::FILE* file;
    std::string target, temporary;
    int slot;
};

std::vector<C_replacing_stream>& replacing_streams() {
    static std::vector<C_replacing_stream> streams;
    return streams;
}

} // namespace

// Streams still open when the process ends normally are finished as if closed.
void finish_open_replacing_streams() {
    while (!replacing_streams().empty()) close_replacing_stream(replacing_streams().back().file, true);
}

std::FILE* open_replacing_stream(const char* path) {
    static const bool finishing = std::atexit(finish_open_replacing_streams) == 0;
    (void)finishing;
    std::string target, temporary;
    int slot = -1;
    const int fd = open_output_target(path, target, temporary, slot);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int error = errno;
        ::close(fd);
        finish_output_target(target, temporary, slot, false);
        errno = error;
        return nullptr;
    }
    if (!temporary.empty()) replacing_streams().push_back({f, target, temporary, slot});
    return f;
}

bool close_replacing_stream(std::FILE* f, bool keep) {
    if (!f) return false;
    auto& streams = replacing_streams();
    auto it = std::find_if(streams.begin(), streams.end(), [f](const C_replacing_stream& r) { return r.file == f; });
    if (it == streams.end()) return std::fclose(f) == 0 && keep;   // any other stream: closed
    // Every write counts: one that failed on the way (a full disk) leaves its mark.
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    if (ok && ::fsync(fileno(f)) != 0 && errno != EINVAL) ok = false;
    if (std::fclose(f) != 0) ok = false;
    const C_replacing_stream r = *it;
    streams.erase(it);
    return finish_output_target(r.target, r.temporary, r.slot, ok && keep) && ok;
}
