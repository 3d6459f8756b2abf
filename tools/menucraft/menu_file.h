// tools/menucraft/menu_file.h - the menu file as the menu editors read and write it: the
// button record, the kind word, the reader (the editors' copy of the drawing program's
// reader), the writer and the running numbers of the function-95 placeholders.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// No GUI here: both editors and the tests share it. The reader takes the bytes of a file and
// never trusts them: a damaged record is refused with a status, never a crash.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

/// Load statuses (catalogue message numbers).
enum : int {
    menu_file_ok = 0,
    menu_file_not_found = 41,
    menu_file_bad_header = 42,
    menu_file_refused = 43,
};

/// The search list of the editors.
inline constexpr const char* editor_menu_search_list = "~menu,~~menu,!menu,!!menu,$menu,$$menu";
/// The narrowest panel a file records: the drawing program's main menu.
inline constexpr int main_menu_width = 376;
/// The largest picture side the reader takes; larger pictures are damage.
inline constexpr int max_picture_side = 1023;

/// One button record.
struct C_menu_record {
    char kind = 'T';          ///< T push, G toggle, R radio on, r radio off
    char mark = '-';          ///< '+' or '-' (toggle and radio)
    int group = 0;            ///< radio group, 0 to 255 (readers take 1 to 199)
    int colours[4] = {0, 0, 0, 0};   ///< menu colour numbers; all 0: the default colours
    int function = 0;
    int subcode = 0;
    std::string name;
    std::string argument;
    int width = 24;           ///< picture size in pixels
    int height = 24;
    int x = 0;                ///< top-left corner in the panel
    int y = 0;
    std::vector<std::uint16_t> words;   ///< height rows of (width + 15) / 16 words, LSB leftmost

    int wordsPerRow() const { return width > 0 ? (width + 15) / 16 : 0; }
    bool defaultColours() const { return colours[0] == 0; }
    bool operator==(const C_menu_record&) const = default;
};

/// What the reader needs to know of the program around it.
struct C_menu_read_rules {
    /// True when menu colour n is defined; null: none is.
    std::function<bool(int n)> colourDefined;
    /// The X editor reads the geometry as an X geometry: X and Y keep a minus sign.
    bool signedGeometry = false;
    /// The X editor refuses a panel larger than its screen (0: no limit).
    int maxPanelWidth = 0;
    int maxPanelHeight = 0;
};

/// The running numbers of function 95's placeholder subcodes 10000, 10100, 10200, 10300.
class C_subcode_counters {
public:
    /// The values at program start: 0, 100, 200, 300.
    C_subcode_counters() = default;
    /// A file is being read: 1, 101, 201, 301.
    void startReading();
    /// A record of the file read: function 95 raises the counter of its subcode's range
    /// (below 100, 100-199, 200-299, 300-400) to the subcode.
    void count(int function, int subcode);
    /// The subcode a record is written with: a placeholder takes its counter's next value
    /// (the counter keeps it); any other subcode stays.
    int number(int function, int subcode);
    int value(int i) const { return value_[i & 3]; }

private:
    int value_[4] = {0, 100, 200, 300};
};

/// Parses a kind word into kind, group, mark and colours of the record (the other fields stay).
/// The reader's rules: a group outside 1 to 199 leaves group 0, mark '-' and the default
/// colours; a mark other than '+' or '-' leaves the default mark and colours; fewer than four
/// colours, or one that is 0 or not defined, gives the default colours (all four 0).
void parse_kind_word(std::string_view word, C_menu_record& record, const std::function<bool(int)>& colourDefined);
/// The kind word written for a record ("T1,2,3,4", "G+0,0,0,0", "R12-0,0,0,0").
std::string kind_word(const C_menu_record& record);

/// A read menu file.
struct C_menu_file {
    int count = 0;            ///< the record count of line 3
    int panelWidth = 0;       ///< line 4
    int panelHeight = 0;
    std::vector<C_menu_record> records;   ///< in file order
    int refusedLine = 0;      ///< a refused file: the line (from 1) at which reading stopped
};

/// Reads a menu file's bytes: 0; 42 for a bad header; 43 for a refused record (a kind other
/// than T, G, R, r, a picture side below 1 or above max_picture_side) or a file without
/// records. The counters (may be null) start again and count the records read.
int read_menu_text(std::string_view text, const C_menu_read_rules& rules, C_subcode_counters* counters,
                   C_menu_file& out);
/// The same for the file at a path (file-system or program form): 41 when it cannot be read.
int read_menu_file(const char* path, const C_menu_read_rules& rules, C_subcode_counters* counters,
                   C_menu_file& out);

/// True for a name or argument that is empty or only blanks, TABs and line feeds.
bool blank_menu_text(std::string_view text);
/// One record line without its line end: kind word, function, subcode, name, argument,
/// geometry and the picture words. A TAB or line end inside the name or argument would break
/// the record: it is written as a blank.
std::string menu_record_line(const C_menu_record& record);
/// The panel size of line 4: the larger of 376 and X + W + 2, and of areaHeight and Y + H + 2.
void menu_panel_size(const std::vector<C_menu_record>& records, int areaHeight, int& width, int& height);
/// The whole file for the records in the order given: a blank name becomes "TempButton" and a
/// blank argument "arg", and placeholder subcodes of function 95 are numbered, in the records
/// themselves (the caller keeps them).
std::string menu_file_text(const std::string& name, std::vector<C_menu_record>& records, int areaHeight,
                           C_subcode_counters& counters);
