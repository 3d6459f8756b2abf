// tools/igeslib/iges_config_text.h - the line rules of the converters' configuration files
// ("section:key=value", comments after '#', blanks dropped outside double quotes) and the
// message catalogue "messages_iges" of both IGES converter programs.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

/// One configuration line taken apart.
struct iges_cfg_line {
    std::string section, key, value;
};

/// Reads the next line (at most 254 characters and the line end). 1 and the line without its
/// line end; 0 at the end of the file; -1 for a line longer than 254 characters. A last line
/// without line end is a line like the others.
int iges_cfg_next_line(std::FILE* in, std::string& line);

/// Cleans a line (cut at the first '#', blanks and tabs dropped except blanks inside double
/// quotes, the quotes dropped) and splits it at the first ':' and the first '='. 0 when split,
/// else the message number of the part that is too long: 103 section (81 characters or
/// more), 104 key, 105 value (more than 80 characters). A missing separator leaves its part
/// empty.
int iges_cfg_split(const std::string& line, iges_cfg_line& out);

/// The leading decimal integer of a text (0 without digits) and the leading real.
int iges_cfg_int(const std::string& text);
double iges_cfg_real(const std::string& text);

/// One entry of a configuration file: its key and its value as text, as integer and as real.
struct iges_cfg_entry {
    std::string key;
    std::string text;
    std::int32_t number = 0;
    double real = 0.0;
};
using iges_cfg_list = std::vector<iges_cfg_entry>;

/// The first entry with the key; null when none.
const iges_cfg_entry* iges_cfg_by_key(const iges_cfg_list& list, const std::string& key);
/// The first entry whose key read as a number equals the number; null when none.
const iges_cfg_entry* iges_cfg_by_number(const iges_cfg_list& list, int number);

/// What reading does with a line whose section, key or value is too long (messages 103 to
/// 105): stop there with the answer 1, or skip the line and read on.
enum class iges_cfg_long_part { stop, skip };

/// Reads configuration lines from `in`, passing each entry and its section to `take`, then
/// closes the file. 0 if all was read; 1 after a line over 254 characters (message 102) or,
/// with `stop`, an over-long part. Messages go to standard error; running out of memory gives
/// message 100 and exit code 1.
int iges_cfg_read(std::FILE* in, iges_cfg_long_part long_part,
                  const std::function<void(const std::string& section, const iges_cfg_entry& entry)>& take);

/// The numbered texts of a catalogue: 1000 slots; '#' lines are comments; other lines are a
/// number, one white-space character and the text.
class iges_catalogue {
public:
    static constexpr int slots = 1000;
    /// Reads the file; false when it cannot be opened.
    bool load(const std::string& path);
    bool loaded() const { return loaded_; }
    /// The text of a slot; slot 0 for a number outside 0..999; empty for a slot without text.
    const std::string& text(int number) const;

private:
    std::vector<std::string> texts_ = std::vector<std::string>(slots);
    bool loaded_ = false;
};

/// The one catalogue of the program.
iges_catalogue& iges_messages();
/// Shorthand for iges_messages().text(number).c_str().
const char* iges_msg(int number);

/// The clock of the protocols and the Start section: local time now; tests put a fixed one.
extern std::tm (*iges_clock)();
/// iges_clock's date as "%02d.%02d.%c%c" (day, month, two-digit year) and its time as
/// "%02d:%02d".
void protocol_date_time(std::string& date, std::string& time);
