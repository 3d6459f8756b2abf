// tools/dxf/common/config_lines.h - the configuration lines both DXF converters read:
// "kind:key=value" with '#' comments, blanks outside double quotes removed.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace dxf_common {

/// One line split at its first ':' and the first '=' after it.
struct C_config_line {
    std::string kind;
    std::string key;
    std::string value;
    bool hasColon = false;
    bool hasEquals = false;
};

/// Cuts the line at its line end and its first '#', removes blanks outside double quotes, every
/// tab and the quotes, then splits it.
C_config_line split_config_line(const std::string& raw);

/// True when kind, key and value hold at most 80 characters; otherwise message 112, 113 or 114
/// goes to err and the line is to be ignored.
bool config_fields_fit(const C_config_line& line, std::FILE* err);

/// Hands each line of the text, line end removed, to f. On a line over 254 characters, or a
/// final line lacking its line end, message 111 goes to err and the walk stops: 1.
/// Else 0.
int for_each_config_line(const std::string& text, std::FILE* err, const std::function<void(const std::string&)>& f);

/// The whole file; false when it cannot be opened or read.
bool read_text_file(const std::string& path, std::string& text);

} // namespace dxf_common
