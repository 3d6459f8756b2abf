// shell/functions/choice_list.h - the exchange lists of the outside choosers: every file of
// the user's, the site's and the installation's folder of a kind ("menu", "font"), one line
// "<prefix><kind>\<file>" each, and the chooser's "ok" answer.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The folders are read from the file system directly; the lists live in the private
// exchange folder (their fixed names are those of "c:\temp").
#pragma once
#include <string>

/// Writes the list file (an exchange name such as "c:\temp\menuauswahl.txt"): the files of
/// "~kind", then "!kind" (only while DEVARO_HOME is set), then "$kind". False when the file
/// cannot be written.
bool write_choice_list(const char* listName, const char* kind);
/// The chosen line of an answer file whose first line is "ok"; false for any other answer
/// or a missing file.
bool read_choice_answer(const char* answerName, std::string& chosen);
