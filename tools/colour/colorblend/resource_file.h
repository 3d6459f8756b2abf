// tools/colour/colorblend/resource_file.h - the target application's X resource file: its text
// as the X resource manager writes it, and its safe replacement.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <X11/Xresource.h>

#include <string>
#include <string_view>
#include <vector>

/// Every entry of the database, one "specifier:\tvalue" line each, in the form and order of
/// XrmPutFileDatabase (loose bindings as '*', a leading blank or TAB of a value escaped,
/// backslashes doubled, line feeds and control characters as escapes).
std::string resource_database_text(XrmDatabase db);
/// Replaces the file by the database's text through a temporary file beside it; false (the old
/// file as it was) when anything fails.
bool write_resource_file(const char* path, XrmDatabase db);
/// Replaces the file by a text, as write_resource_file does.
bool write_resource_text(const char* path, std::string_view text);

/// A file's text as the resource manager is to read it: a CR before a line end dropped, so
/// that a file written with CR LF gives its values without the CR.
std::string resource_text_without_cr(std::string_view text);

/// One resource to be set: the specifier as written ("app.name", "app*.name") and its value.
struct C_resource_setting {
    std::string specifier;
    std::string value;
};
/// The file's text with the settings in it: a line whose specifier names the same resource
/// (bindings and names) gets the new value, and stays byte for byte when the value is the one
/// it holds; a setting no line names is added at the end in the manager's form. Every other
/// line (comments, empty lines, other resources) stays as it was and where it was; only a CR
/// before a line end is dropped. A later setting of the same resource wins.
std::string updated_resource_text(std::string_view text, const std::vector<C_resource_setting>& settings);
