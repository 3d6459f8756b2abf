// tools/iges2drw/iges_protocol.cpp - the protocol text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_protocol.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/platform.h"
#include "core/file_stream.h"
#include "tools/igeslib/iges_atomic_file.h"
#include "tools/igeslib/iges_config_text.h"

namespace {

/// printf into a string; the catalogue texts 425 to 427 are formats of their own.
void put(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[2048];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1));
}

/// A catalogue text used as a format for four doubles: only %g, %f, %e and their widths and
/// precisions are taken (a bare %g in full precision); anything else is copied as it stands.
void put_format4(std::string& out, const std::string& format, const double (&v)[4]) {
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string("0123456789.-+ #l").find(format[j]) != std::string::npos) ++j;
        if (j < format.size() && std::string("gfeGFE").find(format[j]) != std::string::npos && used < 4) {
            std::string spec = format.substr(i, j - i + 1);
            std::string clean;
            for (char s : spec)
                if (s != 'l') clean.push_back(s);
            if (clean == "%g") {
                // A bare %g says the value in full: the shortest text that reads back as it (the
                // drawing's extent and how far it was moved, exactly).
                char text[64];
                const auto r = std::to_chars(text, text + sizeof text, v[used++], std::chars_format::general);
                out.append(text, r.ptr);
            } else {
                put(out, clean.c_str(), v[used++]);
            }
            i = j;
        } else {
            out.push_back(c);
        }
    }
}

} // namespace

std::string iges_moved_text(const double (&corners)[4]) {
    std::string out;
    put_format4(out, iges_messages().text(427), corners);
    return out;
}

std::string C_iges_protocol::text(const int (&stats)[4][iges_kind_count], const std::string& configPath) const {
    std::string out;
    std::string date, time;
    protocol_date_time(date, time);
    put(out, "%s %s\n", iges_msg(1), iges2drw_version);
    put(out, "%s\n", iges_msg(2));
    put(out, "%s %s\n", iges_msg(3), igesPath.c_str());
    put(out, "%s %s\n", iges_msg(4), drawingPath.c_str());
    put(out, "%s %s\n", iges_msg(5), date.c_str());
    put(out, "%s %s\n\n", iges_msg(6), time.c_str());
    put(out, "%s\n", iges_msg(7));
    put(out, "%s\n", iges_msg(8));
    int sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < iges_kind_count; ++k) {
        if (stats[0][k] == 0) continue;
        put(out, "%-47s%6d%6d%6d%6d\n", iges_msg(k + 10), stats[0][k], stats[1][k], stats[2][k], stats[3][k]);
        for (int a = 0; a < 4; ++a) sum[a] += stats[a][k];
    }
    put(out, "%s\n%-47s%6d%6d%6d%6d\n\n", iges_msg(8), iges_msg(9), sum[0], sum[1], sum[2], sum[3]);
    for (int m : {400, 401, 402, 403}) put(out, "%s\n", iges_msg(m));
    const std::int32_t first[4] = {count_404, count_405, count_406, count_407};
    for (int i = 0; i < 4; ++i)
        if (first[i] > 0) put(out, "%s Anzahl: %d\n", iges_msg(404 + i), first[i]);
    put(out, "%s\n", iges_msg(419));
    put(out, "%s\n", iges_msg(420));
    if (count_421 > 0) put(out, "%s Anzahl: %d\n", iges_msg(421), count_421);
    if (count_422 > 0) put(out, "%s Anzahl: %d\n", iges_msg(422), count_422);
    put(out, "%s\n%s\n", iges_msg(408), iges_msg(409));
    auto line = [&](int message, int number) {
        if (number != 0) put(out, "%s Anzahl: %d\n", iges_msg(message), number);
    };
    line(410, stats[0][iges_composite_curve]);
    line(411, count_411);
    line(412, count_412);
    line(413, count_413);
    line(414, count_414);
    line(424, count_424);
    line(415, stats[0][iges_general_label]);
    if (stats[0][iges_arrow] != 0) put(out, "%s Anzahl: %d\n", iges_msg(416), stats[0][iges_arrow] - leader_fix);
    line(417, stats[0][iges_ordinate_dim]);
    line(418, stats[0][iges_point_dim]);
    if (unitFactor != 1.0) {
        out += "\n";
        put(out, iges_msg(428), unitName.c_str(), unitFactor);
        out += "\n";
    }
    if (flag_425 || flag_426) {
        out += "\n";
        put_format4(out, iges_messages().text(flag_426 ? 426 : 425), values_425);
        out += "\n";
    }
    if (flag_427) {
        put_format4(out, iges_messages().text(427), values_427);
        out += "\n";
    }
    put(out, "\n%s\n", iges_msg(250));
    put(out, "%s\n\n", iges_msg(251));
    if (auto cfg = read_regular_file(configPath.c_str())) {
        out += cfg.value();
    } else {
        std::fprintf(stderr, "%s : %s\n", iges_msg(301), configPath.c_str());
    }
    put(out, "\n%s\n", iges_msg(252));
    put(out, "%s\n\n", iges_msg(253));
    return out;
}

int C_iges_protocol::write(const int (&stats)[4][iges_kind_count], const std::string& configPath) const {
    std::string content = text(stats, configPath);
    auto path = protocol_beside_output(drawingPath);
    return path && iges_atomic_write(native_path(path.value()), content) ? 1 : 0;
}
