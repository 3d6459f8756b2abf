// tools/dxf/dxf2drw/protocol.cpp - counting the DXF records and writing the protocol file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/dxf2drw/protocol.h"

#include <cstdarg>
#include <cstring>

#include "core/file_stream.h"
#include "core/platform.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/dxf2drw/config.h"

namespace dxf2drw {

namespace {

constexpr const char* version_text = "2.3 Rev. 1";
// Catalogue message of a slot's row: 9 for LINE up to 25 for SONSTIGE.
constexpr int first_row_message = 9;
constexpr int first_extra_slot = 14;

std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[4096];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

} // namespace

const char* const C_import_protocol::slot_names[slot_count] = {
    "LINE", "POINT", "CIRCLE", "ARC", "TRACE", "SOLID", "TEXT", "SHAPE", "ATTRIB",
    "POLYLINE", "3DFACE", "DIMENSION", "BLOCK", "INSERT", "ATTDEF", "XDATA", "SONSTIGE"};

int C_import_protocol::slotOf(const char* name) {
    for (int i = 0; i < slot_count; ++i)
        if (std::strcmp(slot_names[i], name) == 0) return i;
    return -1;
}

void C_import_protocol::count(int converted, const char* name) {
    int slot = slotOf(name);
    if (slot < 0) return;
    if (slot >= first_extra_slot) converted = 0;
    ++read_[static_cast<std::size_t>(slot)];
    converted_[static_cast<std::size_t>(slot)] += converted ? 1 : 0;
}

std::string C_import_protocol::text(const C_unknown_names& unknown, const std::tm& now) const {
    using dxf_common::message_text;
    std::string t;
    t += line("%s %s\n", message_text(1), version_text);
    t += line("%s\n", message_text(2));
    t += line("%s %s\n", message_text(3), input_.c_str());
    t += line("%s %s\n", message_text(4), output_.c_str());
    int year = now.tm_year % 100;
    t += line("%s %02d.%02d.%c%c\n", message_text(5), now.tm_mday, now.tm_mon + 1, '0' + year / 10, '0' + year % 10);
    t += line("%s %02d:%02d\n\n", message_text(6), now.tm_hour, now.tm_min);
    for (const std::string& note : notes_) t += note + "\n";
    if (!notes_.empty()) t += "\n";
    t += unknown.reportText();
    t += line("%s\n", message_text(7));
    t += line("%s\n", message_text(8));
    auto row = [&](int slot) {
        t += line("%-40s%-15d%-15d\n", message_text(first_row_message + slot), read_[static_cast<std::size_t>(slot)],
                  converted_[static_cast<std::size_t>(slot)]);
    };
    for (int slot = 0; slot < first_extra_slot; ++slot) row(slot);
    t += line("\n%s\n", message_text(26));
    for (int slot = first_extra_slot; slot < slot_count; ++slot) row(slot);
    return t;
}

std::string C_import_protocol::path() const {
    auto p = converter_protocol_path(input_);
    return p ? p.value() : std::string();
}

bool C_import_protocol::write(const C_unknown_names& unknown, const std::tm& now) const {
    const std::string where = path();
    if (where.empty()) return false;
    std::string t = text(unknown, now);
    int status = 0;
    C_output_file out(where.c_str(), &status);
    if (status != 0) return false;
    out.write(t.data(), static_cast<unsigned>(t.size()), 0);
    bool ok = out.close() != 0;
    C_file_stream::writeFailed = 0;
    return ok;
}

} // namespace dxf2drw
