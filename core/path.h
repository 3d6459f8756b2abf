// core/path.h - the three directories, prefixed names ("~", "$", "!") and search lists.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The three directories are process-wide and fixed on first use: the user directory by
// init_user_dir, the other two by the first expand_path. Our own environment is never
// changed; programs we start get "HOME" (and "WENDRA" when unset) in theirs (core/process.h).
#pragma once
#include <string>

#include "core/string.h"

/// Determines the user directory once (later calls do nothing): "WDN_USERDIR" when it is set,
/// else "<home>/Wendra" when its "defaults" folder exists; else a new "<home>/Wendra" made from the
/// installation's templates (find_user_directory). What was made, and a directory that cannot
/// be made or written, is told on standard error. Empty only when not even the stand-in in the
/// exchange folder could be made.
void init_user_dir();
/// True once init_user_dir ran.
bool user_directory_ready();
/// The user directory; empty until init_user_dir ran (and when it could not be found).
const C_string& user_directory();
/// The installation directory: "WENDRA", else "<prefix>/share/wendra" of a program installed
/// in "<prefix>/bin", else "c:\vqz\Wendra"; fixed on first use.
const C_string& install_directory();
/// The site directory: "<DEVARO_HOME>/Wendra", else the installation directory; fixed on
/// first use.
const C_string& site_directory();

/// The name with its prefix replaced: '~' user, '$' installation, '!' site directory. The
/// prefix alone gives the directory; a '/' or '\' after it is kept, otherwise '\' is put
/// between ("~font" -> "<user>\font"). Other names come back unchanged; null gives "".
/// An empty user directory stands for "." so that "~" names stay relative to the current
/// directory. The result lies in a format_string buffer (valid for the next nine calls).
const char* expand_path(const char* name);
inline const char* expand_path(const C_string& name) { return expand_path(name.text()); }

/// The "~" expansion of the small dialog programs, worked out anew on every call: the user
/// directory as init_user_dir finds it (made the same way when there is none), "." only when
/// not even a stand-in could be made, followed by the rest of the name, with '\\' put between unless the rest begins with a
/// separator. Names without '~' come back unchanged. The result lies in a format_string buffer.
const char* home_path(const char* name);

/// Finds a file along a comma-separated list of (prefixed) folders. A name that is absolute
/// after expansion is taken as it is: result = it, 1, without testing that it exists.
/// Otherwise each non-empty entry gives the candidate "<expanded entry>/<name as written>";
/// the first that exists is the result and 1 is answered. With none, result is the last
/// candidate (the expanded name for a list without entries) and 0 is answered.
int find_in_search_path(const char* name, const char* search_list, C_string& result);

/// Tries the folder with its first character (a placeholder, " dxf") replaced by '~', '$'
/// and '!' in turn as a one-entry search list for the name; 1 and the path at the first hit,
/// else 0 and the last candidate.
int find_in_prefix_dirs(const char* directory, const char* name, C_string& result);

/// The "HOME" of started programs and of '~' words in tool command lines: the user
/// directory when it is known and not empty, else our own home folder.
std::string home_for_children();

/// Forgets the three directories so that the next call reads the environment again.
/// Only for tests: the program keeps them fixed for its whole run.
void reset_path_state_for_testing();
