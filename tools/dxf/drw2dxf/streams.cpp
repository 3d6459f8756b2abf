// tools/dxf/drw2dxf/streams.cpp - the drawing reader, the DXF output and the temporary texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/drw2dxf/streams.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/file_stream.h"
#include "core/platform.h"
#include "core/string.h"

namespace drw2dxf {

// --- the drawing reader --------------------------------------------------------------------------

C_record_reader::C_record_reader(const std::string& path) {
    int status = 0;
    in_ = std::make_unique<C_input_file>(path.c_str(), &status);
    if (status != 0) {
        openFailure_ = in_->openFailure();
        in_.reset();
    }
}

C_record_reader::C_record_reader(const void* data, std::size_t size)
    : in_(std::make_unique<C_input_file>(data, size)) {}

C_record_reader::~C_record_reader() = default;

bool C_record_reader::isOpen() const {
    return in_ != nullptr;
}

bool C_record_reader::failed() const {
    return !in_ || in_->failed();
}

namespace {

template <class T>
bool read_value(C_input_file* in, T& v) {
    if (!in || in->failed()) return false;
    T t{};
    if (!in->readValue(t)) return false;
    v = t;
    return true;
}

} // namespace

bool C_record_reader::byte(std::uint8_t& v) { return read_value(in_.get(), v); }
bool C_record_reader::int16(std::int16_t& v) { return read_value(in_.get(), v); }
bool C_record_reader::uint16(std::uint16_t& v) { return read_value(in_.get(), v); }
bool C_record_reader::int32(std::int32_t& v) { return read_value(in_.get(), v); }
bool C_record_reader::uint32(std::uint32_t& v) { return read_value(in_.get(), v); }
bool C_record_reader::real(double& v) { return read_value(in_.get(), v); }
bool C_record_reader::real32(float& v) { return read_value(in_.get(), v); }

bool C_record_reader::text(std::string& s) {
    std::int16_t n = 0;
    if (!int16(n)) return false;
    if (n < 1) {
        s.clear();
        return true;
    }
    std::string t(static_cast<std::size_t>(n), '\0');
    if (!in_->read(t.data(), static_cast<unsigned>(n), 0)) return false;
    s.swap(t);
    return true;
}

bool C_record_reader::skip(std::size_t n) {
    char scratch[1024];
    while (n > 0) {
        unsigned chunk = n < sizeof scratch ? static_cast<unsigned>(n) : static_cast<unsigned>(sizeof scratch);
        if (!in_ || !in_->read(scratch, chunk, 0)) return false;
        n -= chunk;
    }
    return true;
}

bool C_record_reader::line(std::string& s) {
    if (!in_) return false;
    C_string l;
    if (!in_->readLine(l, 0)) return false;
    s = l.str();
    return true;
}

void C_record_reader::stepBack(unsigned n) {
    if (in_) in_->unread(n);
}

bool C_record_reader::recordStart() {
    if (pending_) return true;
    std::uint32_t start = 0;
    return uint32(start);
}

bool C_record_reader::kind(std::uint8_t& k) {
    if (pending_) {
        pending_ = false;
        k = pendingKind_;
        return true;
    }
    return byte(k);
}

bool C_record_reader::skipToNextRecord() {
    int run = 0;
    std::uint8_t c = 0;
    for (;;) {
        if (!in_ || !in_->read(&c, 1, 0)) return false;
        if (c == 0xCC) {
            ++run;
            continue;
        }
        if (run >= 4) {
            pending_ = true;
            pendingKind_ = c;
            return true;
        }
        run = 0;
    }
}

// --- the DXF output ------------------------------------------------------------------------------

namespace {

constexpr std::size_t output_chunk = 1 << 16;

} // namespace

C_dxf_output::C_dxf_output(const std::string& target) {
    open_ = file_.create(native_path(target));
}

C_dxf_output::C_dxf_output(std::string* memory, std::size_t capacity)
    : memory_(memory), capacity_(capacity), open_(true) {}

C_dxf_output::~C_dxf_output() {
    discard();
}

bool C_dxf_output::isOpen() const {
    return open_;
}

bool C_dxf_output::flush() {
    if (failed_) return false;
    if (buffer_.empty()) return true;
    bool ok;
    if (memory_) {
        ok = written_ + buffer_.size() <= capacity_;
        if (ok) memory_->append(buffer_);
    } else {
        ok = open_ && file_.write(buffer_.data(), buffer_.size());
    }
    if (!ok) {
        failed_ = true;
        return false;
    }
    written_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool C_dxf_output::writeLine(const char* text) {
    if (failed_) return false;
    std::size_t n = std::strcspn(text, "\r\n");
    buffer_.append(text, n);
    buffer_ += '\n';
    return buffer_.size() < output_chunk || flush();
}

bool C_dxf_output::writeBytes(const char* data, std::size_t n) {
    if (failed_) return false;
    buffer_.append(data, n);
    return buffer_.size() < output_chunk || flush();
}

bool C_dxf_output::commit() {
    if (!flush()) return false;
    if (memory_) return true;
    return file_.commit();
}

void C_dxf_output::discard() {
    if (!memory_) file_.discard();
}

// --- temporary texts -----------------------------------------------------------------------------

C_temp_text::~C_temp_text() {
    remove();
}

bool C_temp_text::makeName() {
    auto dir = exchange_dir();
    if (!dir.ok()) {
        failure_ = to_text(dir.error());
        return false;
    }
    // Made and tracked with the stop signals held back: one in between would leave it.
    hold_stop_signals(true);
    auto name = make_temp_file(join_path(dir.value(), "DXFXXXXXX"));
    if (name.ok()) slot_ = dxf_common::track_temporary(name.value());
    hold_stop_signals(false);
    if (!name.ok()) {
        failure_ = to_text(name.error());
        return false;
    }
    path_ = name.value();
    return true;
}

bool C_temp_text::open() {
    if (path_.empty()) return false;
    file_ = std::fopen(path_.c_str(), "w+");
    return file_ != nullptr;
}

void C_temp_text::openMemory() {
    inMemory_ = true;
    file_ = open_memstream(&memory_, &memorySize_);
}

std::string C_temp_text::contents() {
    if (!file_) return {};
    std::fflush(file_);
    if (inMemory_) return std::string(memory_ ? memory_ : "", memorySize_);
    std::string text;
    long end = std::ftell(file_);
    if (end > 0) {
        text.resize(static_cast<std::size_t>(end));
        std::rewind(file_);
        std::size_t got = std::fread(text.data(), 1, text.size(), file_);
        text.resize(got);
        std::fseek(file_, 0, SEEK_END);
    }
    return text;
}

void C_temp_text::remove() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (inMemory_) {
        std::free(memory_);
        memory_ = nullptr;
        memorySize_ = 0;
    } else if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
    dxf_common::untrack_temporary(slot_);
    slot_ = -1;
    path_.clear();
}

} // namespace drw2dxf
