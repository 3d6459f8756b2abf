// felsway/kit/kit_file_io.h - the translator's one file input and output service: regular files
// read up to their size, and files replaced whole through a temporary beside them.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every module of the translator (the kit, the readers, the writers, the protocols) opens its
// files here. Reading takes only a regular file and never waits: a folder, a device or a FIFO is
// refused at once. Writing a file goes to a new temporary in the target's folder that is renamed
// over the target when it is whole, so that a failure (a full disk) leaves the old file; the new
// file keeps the old one's mode, a link of the user's own is written through (also one that
// names no file yet; links in a loop are refused with ELOOP), a link someone
// else planted (a shared exchange folder) is replaced and never followed, and a device or a
// FIFO is written as it is.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "kit/kit_base.h"

namespace kit {

/// fopen for reading, but only of a regular file, opened without waiting; null with errno set
/// (EISDIR for a folder, EINVAL for a device or a FIFO) otherwise.
FILE* open_regular(const char* path, const char* mode);
/// The whole content of a regular file, no more than its size when it was opened; FileOpen
/// ("<path>: it is a folder", "...: it is not a regular file", the system's text) or FileRead.
Result<std::string> read_regular(const std::string& path);

/// A stdio stream for a file that replaces target when close_replacing finishes it; null with
/// errno set (EISDIR for a folder) when it cannot be created. A stream still open when the
/// process exits normally is finished as if closed.
FILE* open_replacing(const char* target, const char* mode);
/// Flushes, syncs and closes a stream (of open_replacing or any other); with keep the new file
/// takes the target's place, else its temporary is removed. False when anything failed or keep
/// was false; the old file then stays.
bool close_replacing(FILE* f, bool keep = true);
/// Replaces the file by the bytes through open_replacing; FileOpen or FileWrite with the path and
/// the system's reason.
Status write_replacing(const std::string& path, std::string_view bytes);
/// A new file in the place of path at once, for a text written as it goes (a protocol, a
/// report): made beside it and renamed over it, so that a planted link is replaced, never
/// written through; the old file's mode is kept. Null with errno set when it cannot be made.
FILE* create_in_place(const char* path, const char* mode);
/// Removes the temporaries of the files being written; safe in a signal handler.
void abandon_replacing();
/// True from the moment a file of open_replacing is about to take its target's place (safe in a
/// signal handler): a run whose output is in place ends with its own code, not a signal's.
bool output_in_place();

}  // namespace kit
