// core/platform.h - the Linux layer: environment, directories, exchange folder, path forms, files.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Paths inside the program may be written with '\' or '/' and with a drive letter; every
// function here that touches the file system takes them through native_path first.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

/// The installation directory when "WENDRA" is not set.
inline constexpr const char* default_install_directory = "c:\\vqz\\Wendra";

/// Error codes of this layer (wendra::Error::code).
enum T_platform_error {
    platform_error_exchange_dir = 1,   ///< the exchange folder cannot be made private
    platform_error_temp_template = 2,  ///< a temporary-name template without "XXXXXX" at its end
    platform_error_create = 3,         ///< a file or folder cannot be created
};

// --- environment -------------------------------------------------------------------------

/// The value of an environment variable; null when it is unset or empty (an empty value
/// would otherwise turn "$lib" into the root folder "/lib").
const char* env_text(const char* name);

/// The user's home folder: "HOME", else the password database; "" when neither knows it.
std::string home_directory();

/// The host name the system reports, written into a buffer of the given size and terminated
/// inside it; "" when the system has none or it does not fit.
std::string host_name(std::size_t bufferSize);

// --- the three directories ---------------------------------------------------------------

/// The files a new user directory's "defaults" folder is made with: each an installation
/// template (relative to the installation directory) and its name in "defaults".
struct C_user_template {
    const char* shipped;
    const char* name;
};
extern const C_user_template user_directory_templates[4];

/// What finding the user directory gave.
struct C_user_directory {
    std::string path;     ///< the user directory; "" only when not even a private one could be had
    std::string notice;   ///< what the user is told: what was made, or why the usual place is not used
};

/// The user directory: "WDN_USERDIR" when it is set (taken as it is), else "<home>/Wendra" when
/// its "defaults" folder exists. Otherwise, with set_up, "<home>/Wendra" and its "defaults"
/// are made (mode 0700) from the templates of the installation directory `install`, once,
/// with a notice naming it; when the home folder is missing or not writable the same is made
/// as "Wendra" in the exchange folder, with a notice naming both. Without set_up nothing is
/// made and "" comes back. A user directory that is no writable folder comes with a notice.
C_user_directory find_user_directory(const std::string& install, bool set_up);

/// The installation directory: "WENDRA"; else, for a program installed as
/// "<prefix>/bin/<name>", "<prefix>/share/wendra" when that folder exists; else
/// default_install_directory.
std::string determine_install_directory();

/// The folder of the running program's executable file (links resolved, no trailing '/');
/// "" when the system does not tell.
std::string executable_directory();

/// The installation directory of a program whose executable lies in program_dir: for
/// "<prefix>/bin" the folder "<prefix>/share/wendra" when it exists, else "".
std::string installed_directory_beside(std::string_view program_dir);

/// The site directory: "<DEVARO_HOME>/Wendra" when "DEVARO_HOME" is set, else install.
std::string determine_site_directory(const std::string& install);

// --- the exchange folder (every Windows "c:\temp") ---------------------------------------

/// The private exchange folder for the fixed-name exchange files. "WENDRA_TEMP" when set (an
/// absolute path; created with mode 0700 when missing, an existing folder of ours is used as
/// it is; one that others can write or that is not ours is said to be shared, once, on
/// standard error, and its private folder "wendra-<uid>" is used as below).
/// Else "$XDG_RUNTIME_DIR/wendra" when that runtime folder is ours, else
/// "<TMPDIR or /tmp>/wendra-<uid>"; these are created with mode 0700, a wider mode is
/// repaired, and a folder that is a link or belongs to another user is refused.
/// Every call checks again, so a removed folder is made anew.
wendra::Result<std::string> exchange_dir();

/// True for "c:\temp" and names below it, with either separator and in any case.
bool is_exchange_path(std::string_view path);

/// The place of an exchange file: "c:\temp\name" (either separator, any case) or a bare
/// "name" becomes "<exchange_dir>/name"; an error when the folder cannot be made private.
wendra::Result<std::string> exchange_path(std::string_view name);

/// The protocol of a converter's run on the file at path: "<exchange_dir>/<its file name>.log",
/// so that no protocol lands in the user's (perhaps read-only) source folder.
wendra::Result<std::string> converter_protocol_path(std::string_view path);

/// The protocol that lies beside the output at path: "<path>.log", or, for an output that is
/// a device or another file that is no regular file (/dev/null), converter_protocol_path, so
/// that nothing is ever made beside a device.
wendra::Result<std::string> protocol_beside_output(std::string_view path);

// --- path forms --------------------------------------------------------------------------

inline bool is_path_separator(char c) { return c == '/' || c == '\\'; }

/// True for "/x", "\x", "X:/x", "X:\x" and "\\server\x".
bool is_absolute_path(std::string_view path);

/// The file-system form of a path: every '\' becomes '/', a drive letter in front of a
/// separator is dropped, and "c:\temp" names lie in the exchange folder ("" when that
/// folder cannot be made private, so nothing is ever written to a shared place).
std::string native_path(std::string_view path);

/// dir and name with one '/' between (none added when dir is empty or ends in a separator).
std::string join_path(std::string_view dir, std::string_view name);

// --- files -------------------------------------------------------------------------------

/// True when something exists at the path (any kind of file).
bool file_exists(std::string_view path);
/// True for a regular file (links followed).
bool is_regular_file(std::string_view path);
/// True for a folder (links followed).
bool is_directory(std::string_view path);

/// The names of the regular files in a folder (links followed; no folders), sorted by name
/// without regard to case; empty when the folder cannot be read. Read from the file system
/// directly, never through a command interpreter.
std::vector<std::string> list_regular_files(std::string_view dir);
/// Deletes the file with unlink; false when it could not be deleted (missing included).
bool remove_file(std::string_view path);
/// Renames a file to a name that is not taken yet; false when the target exists (it is left
/// alone) or the rename fails.
bool rename_file_no_replace(std::string_view from, std::string_view to);

/// Creates a folder with the given mode (before umask); success also when it is there.
wendra::Status make_directory(std::string_view path, unsigned mode = 0777);

/// fopen on the file-system form of the path; null on failure (errno set). A mode that only
/// reads opens nothing but a regular file (see open_regular_file; errno EISDIR for a folder,
/// EINVAL for a device or a FIFO).
std::FILE* open_file(std::string_view path, const char* mode);

/// Opens a character device that exists (a serial port, a tablet) for reading or, with write,
/// for writing, as a descriptor closed on exec; never creates, truncates or replaces a file.
/// -1 when the path is no character device or cannot be opened.
int open_device(std::string_view path, bool write);
/// Opens a file for reading only when it is a regular file: a folder, a device or a FIFO (which
/// would block the open or read without end) is refused. The descriptor (close-on-exec), or -1
/// with the reason in words ("it is a folder", "it is not a regular file", or the system's
/// text) and errno set (EISDIR, EINVAL). The path is taken as it is (no program path form).
int open_regular_file(const char* path, std::string* reason = nullptr);

/// A new file in the place of path, for a text written as it goes (a protocol): created under a
/// temporary name beside it and renamed over it at once, so that whatever lay there, a link
/// planted in a shared folder included, is replaced and never written through. A regular file
/// replaced keeps its mode; a new one gets 0666 less umask; a device or a FIFO is written as it
/// is. The descriptor (close-on-exec), or -1 with errno set (EISDIR for a folder).
int create_replacing(std::string_view path);

/// The whole content of a regular file (either path form, links followed), read without
/// waiting: a folder, a device or a FIFO is refused at once, and no more than the size the
/// file had when it was opened is read, so a file that grows meanwhile cannot make it grow
/// without end. Errors: code 1, the reason in words ("it is a folder", "it is not a regular
/// file", the system's text), where = the path.
wendra::Result<std::string> read_regular_file(const char* path);

/// Writes all of data to the open file descriptor, interrupted calls retried; false when a
/// write fails or writes nothing.
bool write_fully(int fd, std::string_view data);

/// The process's current directory; "" when the system does not tell.
std::string current_directory();
/// Makes the folder the current directory; false when it cannot be entered.
bool change_directory(std::string_view path);
/// Removes an empty folder with rmdir; refuses an empty path and the root folder. The error
/// says why it was not removed (not empty included).
wendra::Status remove_directory(std::string_view path);

/// Removes the folder with everything below it (links are removed, never followed); refuses
/// an empty path and the root folder. The error names the first entry that stayed.
wendra::Status remove_tree(std::string_view path);
/// True when both paths name the same existing file or folder.
bool is_same_file(std::string_view a, std::string_view b);

/// One entry of a folder listing.
struct C_directory_entry {
    std::string name;
    bool directory = false;
};
/// The entries of a folder ("." and ".." left out), sorted by name without regard to case;
/// empty when the folder cannot be read. Read from the file system directly.
std::vector<C_directory_entry> list_directory(std::string_view dir);
/// The full paths of every regular file below the folder, its sub-folders included (links to
/// folders are not followed), in the order of a sorted depth-first walk.
std::vector<std::string> list_regular_files_below(std::string_view dir);

/// Creates a new file exclusively (O_EXCL, mode 0666 before umask) and writes the text into
/// it; false when the file exists already or cannot be written (a half-written file is
/// removed).
bool create_exclusive_file(std::string_view path, std::string_view text);
/// True when the file exists and this process may write it.
bool is_writable_file(std::string_view path);

/// A unique temporary file from a template ending in "XXXXXX" (an already expanded name
/// such as the expansion of "~dxf-XXXXXX"): the file is created exclusively with mode 0600
/// and closed, and the template is answered with its X characters replaced, in the form in
/// which it was written.
wendra::Result<std::string> make_temp_file(std::string_view name_template);

// --- the system's encoding ------------------------------------------------------------------
//
// Drawings, messages and typed answers are Latin-1; the system's names (files, folders, the
// arguments of started programs, window titles) are UTF-8. A name met on disk that Latin-1
// cannot hold is kept byte for byte, so that it still opens.

/// The text as the system takes it: kept when it is valid UTF-8 (plain ASCII included), else
/// taken as Latin-1 and written as UTF-8.
std::string system_name(std::string_view text);
/// The system's text as drawings and messages hold it: valid UTF-8 whose characters all fit
/// Latin-1 becomes Latin-1; anything else (a name Latin-1 cannot hold, bytes that are no
/// UTF-8) stays as it is.
std::string drawing_text(std::string_view systemText);
/// The text as UTF-8 for showing it: its valid UTF-8 sequences of two bytes or more (names
/// from the system within a Latin-1 message) stay, every other byte from 0x80 on is taken as
/// Latin-1.
std::string shown_utf8(std::string_view text);
/// Has what the program writes to its standard output and error reach the terminal as UTF-8,
/// as shown_utf8 gives it (the texts of the message catalogues are Latin-1), also where a
/// sequence comes a byte at a time. For a program's main, before its first output; files are
/// not touched.
void show_console_in_utf8();

// --- memory ----------------------------------------------------------------------------------

/// Call after large allocations: once the heap has grown past a few megabytes, lets it grow in
/// steps of several megabytes and asks the system for huge pages on the part grown since the
/// last call (whole 2 MB pages not yet in use only), and has that part faulted in ahead
/// (prefault_memory). Each fresh 4 KB page costs a fault, which dominates the time of a program
/// that builds a large model; small runs are left as they are. Advice only: where the system
/// gives no huge pages, nothing changes. Not thread-safe.
void advise_heap_growth();
/// Has a thread of its own fault the memory in (writable, its content unchanged) while the
/// caller goes on: the system clears fresh pages there, on another core, instead of at their
/// first touch. Where the program has one CPU only, the caller faults it in itself, at once. For
/// memory about to be filled in order; a no-op where the system cannot do it. From one thread
/// only.
void prefault_memory(void* from, std::size_t bytes);
/// A block of at least bytes, aligned to 2 MB, on huge pages where the system gives them on
/// request (a picture whose every part is written at random); free it with std::free. Null when
/// there is no memory.
void* allocate_huge_page_block(std::size_t bytes);
/// A block of bytes (zero, each page taken at its first touch) mapped apart from the heaps, for
/// a helper thread's data that another thread gives back: it goes back to the system whole with
/// unmap_block (what a thread frees stays in that thread's heap). Null when there is no memory.
void* map_block(std::size_t bytes);
void unmap_block(void* block, std::size_t bytes);
