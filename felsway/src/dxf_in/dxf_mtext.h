// felsway/src/dxf_in/dxf_mtext.h - the plain lines of an MTEXT's contents, its formatting codes resolved, and their spacing.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

/// The lines of an MTEXT's contents: paragraphs, column and dimension line breaks begin a new
/// line; groups, font, height, colour and other codes with a value are dropped; a stacked
/// fraction becomes "a/b"; "\~" becomes fixedSpace (the text's own encoding of U+00A0); an
/// escaped backslash or brace is the character. Other codes ("\U+XXXX") stay for the reader.
std::vector<std::string> dxf_mtext_lines(const std::string& contents, const char* fixedSpace);

/// The drawing's line spacing (beside a line, in heights) of an MTEXT's spacing factor (group 44:
/// DXF's baselines stand 5/3 heights times it apart); a factor outside 0.25 to 4 is taken as the
/// nearest of them, one that is none as 1.
double dxf_mtext_line_spacing(double factor);
