// felsway/src/dxf_in/dxf_mtext.h - the plain lines of an MTEXT's contents, its formatting codes resolved.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

/// The lines of an MTEXT's contents: paragraphs, column and dimension line breaks begin a new
/// line; groups, font, height, colour and other codes with a value are dropped; a stacked
/// fraction becomes "a/b"; "\~" becomes fixedSpace (the text's own encoding of U+00A0); an
/// escaped backslash or brace is the character. Other codes ("\U+XXXX") stay for the reader.
std::vector<std::string> dxf_mtext_lines(const std::string& contents, const char* fixedSpace);
