// core/colour_file.h - the colour file "wendra_colors.cfg": its lines as the drawing program and
// the menu editors read them, and the colour editor's table of cells with its writer.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A colour line is "lumbard.<key>:", one TAB and a value. Everything here works on the bytes
// of the file (8-bit text, keys ASCII); turning a value into a colour is the caller's part.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

/// The menu colours 0..19 of the colour file.
constexpr int colour_file_menu_count = 20;

class C_colour_file {
public:
    /// What a single-colour lookup found.
    enum class T_found { no_line, no_value, value };

    /// A menu colour line: set once some line names N; piece empty when the line has no
    /// second piece.
    struct T_menu_colour {
        bool set = false;
        bool hasValue = false;
        std::string value;
    };

    C_colour_file() = default;
    /// Reads the file (file-system or program form of the path); opened() is false when it
    /// cannot be read.
    explicit C_colour_file(const char* path);
    /// From a file's bytes. Lines end at LF, a CR before it is dropped.
    static C_colour_file fromText(std::string_view text);

    bool opened() const { return opened_; }
    const std::vector<std::string>& lines() const { return lines_; }

    /// The value of "lumbard.<key>:" on the first line that holds it anywhere: the text after
    /// the line's first TAB up to the next TAB (no_value for such a line without a TAB).
    T_found value(const char* key, std::string& value) const;
    /// The first piece (cut at ": ,\t") after the first occurrence of pattern, as atoi reads
    /// it, plus add; emptyValue for a matching line without a piece, fallback without a
    /// matching line or when the file was not opened.
    int count(const char* pattern, int fallback, int emptyValue, int add) const;
    /// The menu colours: every line holding "lumbard.Menucolor" whose first piece after it is
    /// N in 0..19; the line's second piece is the value; a later line replaces an earlier one.
    std::array<T_menu_colour, colour_file_menu_count> menuColours() const;
    /// A single window colour of the menu editor ("menucraft.Foreground"): the second piece of
    /// the first line holding the key, cut at ": ,\t"; false without such a line or piece.
    bool secondPiece(const char* key, std::string& value) const;

private:
    bool opened_ = false;
    std::vector<std::string> lines_;
};

// --- the colour editor's table ---------------------------------------------------------------

constexpr int colour_table_rows = 20;
constexpr int colour_table_columns = 5;

/// The header text of a column (UTF-8): "Stifte/Eigenfarben", "Allgemein", "Ebenen",
/// "Füllfarben", "Menüfarben"; "" for other columns.
const char* colour_column_header(int column);

/// The cell of a key the table shows, with its label (UTF-8); false for keys it does not show
/// (the counts, key number 0 of layers, fills and menus, numbers beyond the 20 rows, and a
/// number part that is not a plain decimal number).
bool colour_key_to_cell(std::string_view key, int& row, int& column, std::string& label);
/// The key of a cell label (the inverse of colour_key_to_cell); other texts come back unchanged.
std::string colour_cell_to_key(std::string_view label);

/// The editor's view of a colour file: the shown cells (label and value text) and every other
/// line in file order, written back as cells in column order, then the other lines, each
/// ended by LF (every reader of the file, the X resource manager too, takes a CR as part of
/// the value).
class C_colour_table {
public:
    struct T_cell {
        std::string label;   ///< empty: the file does not set this cell
        std::string value;   ///< the value text (as read, or set by the editor)
    };

    /// Splits each line at ":" TAB (empty parts dropped): key and value. A key the table shows
    /// fills its cell (a later line replaces an earlier one); every other line, empty lines
    /// included, is kept unchanged.
    static C_colour_table fromText(std::string_view text);

    T_cell& cell(int row, int column) { return cells_[static_cast<std::size_t>(row * colour_table_columns + column)]; }
    const T_cell& cell(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * colour_table_columns + column)];
    }
    const std::vector<std::string>& otherLines() const { return others_; }

    /// The file's new text: a "key:\tvalue" line for each shown cell, columns 0..4 and within
    /// each rows 0..19, then the other lines; LF after every line.
    std::string text() const;

private:
    std::array<T_cell, colour_table_rows * colour_table_columns> cells_;
    std::vector<std::string> others_;
};

/// Error codes of the colour file functions.
enum T_colour_file_error { colour_file_unreadable = 1, colour_file_write_failed = 2 };

/// Reads a whole file into text; an error when it exists but cannot be read. A missing file
/// is an empty text with exists false.
wendra::Result<std::string> read_colour_file_text(const char* path, bool& exists);
/// Replaces the file by the text through a temporary file in its folder; the old file stays
/// when anything fails.
wendra::Status write_colour_file_text(const char* path, std::string_view text);
