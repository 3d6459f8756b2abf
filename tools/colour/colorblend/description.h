// tools/colour/colorblend/description.h - the colorblend description file: the target
// application, the colour entries (label, resource, default colour, picture kind) and the fixed
// resource pairs; and the values an entry writes back.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

/// The first line of every description file begins with this text.
constexpr const char* description_magic = "COLORBLEND DESCRIPTION FILE";
/// The entry table holds this many entries; further entry lines are read and dropped.
constexpr int max_colour_entries = 100;
/// The longest colour name written back as a name; a longer one is written as "#rrggbb".
constexpr std::size_t max_saved_name = 23;

enum class T_box_kind { line_box, frame_box, full_box, cursor_box, back_box };

struct C_entry_description {
    std::string label;
    std::string resource;
    std::string defaultColour;
    T_box_kind kind = T_box_kind::line_box;
};

struct C_resource_pair {
    std::string name;
    std::string value;
};

struct C_description {
    std::string firstLine;
    std::string target;   ///< the second line, whole
    std::vector<C_entry_description> entries;
    std::vector<C_resource_pair> pairs;
};

/// The kind of a picture word; anything else is line_box.
T_box_kind box_kind_of(std::string_view word);
/// Splits an entry line: label up to the first TAB, then resource and default colour (runs of
/// TABs are one separator, TABs before a field skipped), then the kind word.
C_entry_description parse_entry_line(std::string_view line);
/// A pair line: the name up to the first TAB, the value the next word.
C_resource_pair parse_pair_line(std::string_view line);

/// Reads the description from the file's bytes. Lines end at LF (a CR before it is dropped);
/// a last line without LF is not read; a line longer than 1023 characters goes on as the next
/// line. Never fails: what the text lacks stays empty.
C_description parse_description(std::string_view text);
/// True when the text's first line begins with the magic text.
bool is_description(std::string_view text);

/// The value an entry writes back: its colour name without trailing blanks, or "#rrggbb" for a
/// mixed colour and for a name longer than max_saved_name.
std::string saved_colour_value(const std::string* name, int red, int green, int blue);

/// Title-bar name of a description path: what follows the last '\' or '/'; a "Kqb4" maker
/// prefix is dropped with the zeros behind it and the remainder cut at the next '0'; finally
/// everything from the first '.' on is dropped.
std::string description_title_name(std::string_view path);
