// elements/group/group_utils.h - the named groups of title blocks, frames and profile bars, the
// title-block placeholder texts and the file-name position file (the C_group operations are
// declared in elements/group.h).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/point.h"
#include "core/string.h"

/// Group names and the attribute with a fixed meaning.
constexpr const char* title_head_name = "XX_HEAD";
constexpr const char* frame_name = "CDB_Rahmen";
constexpr const char* profile_group_name = "XX_PROFILE_STL";
constexpr const char* bar_length_attribute = "ST.LAENGE";
/// The name text of the point that marks where the file name belongs.
constexpr const char* file_name_marker = "pos_filename";
/// The file-name position file, one "DINA<d> x y angle" line per paper format.
constexpr const char* file_name_position_file = "~\\defaults\\filename_pos.cfg";

/// The number after a prefix of n characters: leading blanks skipped, the digits up to the
/// first other character; 0 without digits (and for a text shorter than the prefix).
int placeholder_number(const char* text, int prefixLength);
/// "F" followed by a number 1..60, any length.
bool is_title_placeholder(const C_string& text);
/// "text" (6 characters, 1..9 or a fifth character A..F), "ind" (5, 1..8), "change" (8, 1..8),
/// "date" (6, 1..8), "nam" (5, 1..8) or "feld" (6, a fifth character A..L).
bool is_field_placeholder(const C_string& text);

/// Reads one line of the file-name position file: true for a line "DINA<d> x y v" whose digit
/// d equals the paper format; then position = (x, y) and angle = v (degrees).
bool parse_file_name_position(const C_string& line, int paperFormat, C_point& position, double& angle);
