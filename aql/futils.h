// aql/futils.h - the interpreter's file names and files: the prefixes "#" (program
// directory), "+" (standard library path) and "~" (home directory), directory names, name
// patterns and whole files read into memory.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <utility>
#include <vector>
#include <cstddef>

#include "aql/string.h"

/// Reads the working directory into the cache ("/tmp_mnt" in front dropped).
void fut_getcwd();
/// The cached working directory, read first when it never was.
aql_string fut_get_wd();
/// HOME, else HOMEDRIVE and HOMEPATH, else "."; slashes, ending in a slash.
aql_string fut_get_home();
/// The directory of the running program, absolute, ending in a slash.
aql_string fut_get_progdir();
/// Sets the standard library path; "" or a "+" path is refused with a message.
void fut_set_lib(const char* text);
/// The expanded standard library path ("#" when none was set, with a message).
aql_string fut_get_lib();
/// A name with its prefix expanded; other names unchanged.
aql_string fut_extend(const char* name);
/// The expansion into a 256-byte buffer, cut to 255 characters with a message.
void fut_extend_filename(const char* name, char buffer[256]);
/// Splits an expanded name at its last separator; false with a message on bad input.
bool fut_get_dirname_basename(const char* name, aql_string* directory, aql_string* base);
/// The absolute form of a directory (or of a file name's directory when is_directory is
/// false, followed by the base name), through realpath.
bool fut_normalize_dirname(const char* name, aql_string* result, bool is_directory);
/// Matches a name against a pattern whose only wildcard is "*" (one or more bytes, none at
/// the end); the bytes matched by stars go to capture when given.
bool fut_match(const char* name, const char* pattern, aql_string* capture = nullptr);

/// A whole file in memory: four zero bytes, the bytes, two zero bytes.
class fut_file {
public:
    /// map: a large file is mapped privately (its pages come from the file when first read,
    /// written ones are copies) instead of read into fresh memory; the file must then keep
    /// its length while this lives.
    explicit fut_file(const char* name, bool map = false);
    ~fut_file();
    fut_file(const fut_file&) = delete;
    fut_file& operator=(const fut_file&) = delete;

    /// The text (null when the file could not be opened); writable, zero-terminated.
    char* text() const { return text_; }
    std::size_t size() const { return size_; }
    const char* name() const { return name_.text(); }
    /// Why the file could not be loaded, in words; empty when it was.
    const std::string& failure() const { return failure_; }

    /// Gives the whole pages of the text in [from, to) back to the system; they read as zeros
    /// until restore() reads them from the file again.
    void release(const char* from, const char* to);
    bool has_released() const { return !released_.empty(); }
    /// Reads the released pages back from the file; false when it cannot be read.
    bool restore();

private:
    aql_string name_;
    std::string failure_;
    char* buffer_ = nullptr;
    std::size_t mapped_ = 0;  // bytes of the mapping at buffer_, 0 when buffer_ is from malloc
    char* text_ = nullptr;
    std::size_t size_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> released_;  // byte ranges of the text
};
