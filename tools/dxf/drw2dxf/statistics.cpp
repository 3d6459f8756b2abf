// tools/dxf/drw2dxf/statistics.cpp - the read and written counts of drw2dxf and their log.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/platform.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/drw2dxf/converter.h"

namespace drw2dxf {

using dxf_common::message_text;

namespace {

constexpr int slot_kinds[DxfStatistics::slot_count] = {7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                                                       19, 21, 22, 23, 24, 25, 26, 27, 28, 31};
constexpr int first_slot_message = 59;
// The log line of the records stepped over (a count the table of kinds has no slot for).
constexpr int skipped_message = 80;

} // namespace

int DxfStatistics::slotOf(int kind) {
    for (int i = 0; i < slot_count; ++i)
        if (slot_kinds[i] == kind) return i;
    return -1;
}

void DxfStatistics::countRead(int kind) {
    int s = slotOf(kind);
    if (s >= 0) ++read_[s];
}

void DxfStatistics::countWritten(int kind) {
    int s = slotOf(kind);
    if (s >= 0) ++written_[s];
}

std::string DxfStatistics::logText(const std::tm& now) const {
    char year[8];
    std::snprintf(year, sizeof year, "%04d", now.tm_year);
    std::string t;
    t += format_string("%s %s\n", message_text(51), "2006 Rev. 1");
    t += format_string("%s\n", message_text(52));
    t += format_string("%s %s\n", message_text(53), source_.c_str());
    t += format_string("%s %s\n", message_text(54), destination_.c_str());
    t += format_string("%s %02d.%02d.%c%c\n", message_text(55), now.tm_mday, now.tm_mon + 1, year[2], year[3]);
    t += format_string("%s %02d:%02d\n\n", message_text(56), now.tm_hour, now.tm_min);
    t += format_string("%s\n", message_text(57));
    t += format_string("%s\n", message_text(58));
    for (int i = 0; i < slot_count; ++i)
        t += format_string("%-40s%-15d%-15d\n", message_text(first_slot_message + i), read_[i], written_[i]);
    if (skipped > 0) t += format_string("\n%s %d\n", message_text(skipped_message), skipped);
    return t;
}

bool DxfStatistics::writeLog(const std::tm& now) const {
    std::string t = logText(now);
    int status = 0;
    auto path = protocol_beside_output(destination_);
    if (!path) return false;
    C_output_file out(path.value().c_str(), &status);
    if (status != 0) return false;
    out.write(t.data(), static_cast<unsigned>(t.size()), 0);
    out.close();
    C_file_stream::writeFailed = 0;
    return true;
}

} // namespace drw2dxf
