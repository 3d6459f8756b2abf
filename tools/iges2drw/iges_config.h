// tools/iges2drw/iges_config.h - C_iges_config, the converter configuration "iges2drw.cfg",
// and the four character tables of the note fonts.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "tools/igeslib/iges_config_text.h"

class C_iges_config {
public:
    /// Reads the file: 0 on success, 1 if it will not open or a line exceeds 254 characters
    /// (message 102). A line with an over-long section, key or value is skipped with message 103
    /// to 105. All messages go to standard error.
    int read(const std::string& path);

    /// The `map` switch; 1 when absent.
    int mapValue(const std::string& key) const;
    /// The `layer` value of a key; null when absent.
    const std::string* layerFor(const std::string& key) const;
    std::string* layerValue(int index);
    int layerCount() const { return static_cast<int>(layer_.size()); }
    /// The `color` and `ltype` values of a number (keys read as numbers); -1 when absent.
    int colorFor(int number) const;
    int ltypeFor(int number) const;
    const std::string* fontFor(const std::string& key) const;
    /// 1.0 when absent.
    double fontFactor(const std::string& key) const;
    double approxFactor(const std::string& key) const;
    int lweightCount() const { return static_cast<int>(lweight_.size()); }
    /// Entry i of `lweight`: its key as a width and its value; false (width and value -1)
    /// when either is 0 or the index is out of range.
    bool lweightEntry(int index, double& width, int& value) const;

private:
    iges_cfg_list map_, layer_, color_, ltype_, font_, fontfac_, approx_, lweight_;
};

/// Four tables of 95 characters (codes 32..126): 0 "RUV_FN1.TAB", 1 "RUV_FN1001.TAB",
/// 2 "RUV_FN1002.TAB", 3 "RUV_FN1003.TAB".
using C_font_tables = std::array<std::array<char, 95>, 4>;

/// The file names of the four tables.
extern const char* const font_table_files[4];

/// Starts from identity tables, then applies each table file found in the user,
/// installation and site `iges` folders: line i's first character replaces entry i if
/// its code is within 20..127.
void font_tables_load(C_font_tables& tables);
/// One table from an open file (tests).
void font_table_read(std::FILE* in, std::array<char, 95>& table);
/// Maps the text in place for the font (1001 to 1003 their tables, others table 0); answers
/// its length.
int font_map_text(const C_font_tables& tables, std::string& text, int font);

/// The configuration file's path: the user, installation and site folder `iges` in this
/// order; the last candidate when none holds it (the caller's open then fails).
std::string find_iges_file(const char* name);
