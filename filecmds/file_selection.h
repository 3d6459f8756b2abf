// filecmds/file_selection.h - the answer file of the "pickfile" file selector: the chosen
// directory on line 1, the chosen file name on line 2.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <string>

/// The answer file's name in the exchange folder.
constexpr const char* selector_answer_name = "dirname.txt";

struct C_selector_answer {
    bool hasDirectory = false;   ///< a first line was there
    bool hasFile = false;        ///< a second line was there
    std::string directory;
    std::string file;
};

/// The two lines of an answer (LF or CR LF; a line is cut at 1023 bytes and at a NUL).
C_selector_answer parse_selector_answer(const char* data, std::size_t size);
/// The same from the file; no lines when it cannot be read.
C_selector_answer read_selector_answer(const std::string& path);

/// The modes that skip the command reset and pass "_" to the selector.
bool selector_mode_without_reset(int mode);
