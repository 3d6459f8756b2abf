// felsway/src/dxf_in/dxf_mtext.cpp - the plain lines of an MTEXT's contents, its formatting codes resolved.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxf_in/dxf_mtext.h"

#include <algorithm>
#include <cmath>

std::vector<std::string> dxf_mtext_lines(const std::string& contents, const char* fixedSpace) {
  std::vector<std::string> out(1);
  const size_t n = contents.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = contents[i];
    if (c == '{' || c == '}') continue;  // groups of formatting
    if (c == '^' && i + 1 < n && (contents[i + 1] == 'I' || contents[i + 1] == 'J')) {
      if (contents[++i] == 'J') out.emplace_back();
      else out.back() += ' ';
      continue;
    }
    if (c != '\\' || i + 1 >= n) {
      out.back() += c;
      continue;
    }
    const char k = contents[++i];
    switch (k) {
      case 'P':
      case 'N':
      case 'X':
        out.emplace_back();  // paragraph, column and dimension line breaks
        break;
      case '~':
        out.back() += fixedSpace;  // a space that does not break the line
        break;
      case '\\':
      case '{':
      case '}':
        out.back() += k;
        break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
        break;  // under-, over- and strike-through on and off
      case 'S': {
        // A stacked fraction "a^b;", "a/b;" or "a#b;": a/b.
        size_t end = contents.find(';', i + 1);
        if (end == std::string::npos) end = n;
        std::string stack = contents.substr(i + 1, end - i - 1);
        for (char& s : stack)
          if (s == '^' || s == '#') s = '/';
        if (!stack.empty() && stack.back() == '/') stack.pop_back();
        out.back() += stack;
        i = end;
        break;
      }
      case 'A': case 'C': case 'c': case 'f': case 'F': case 'H': case 'Q': case 'T': case 'W': case 'p': {
        // A value up to its semicolon: alignment, colour, font, height, slant, tracking, width, paragraph.
        size_t end = contents.find(';', i + 1);
        i = end == std::string::npos ? n : end;
        break;
      }
      default:
        out.back() += '\\';
        out.back() += k;
        break;
    }
  }
  return out;
}

double dxf_mtext_line_spacing(double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
  return std::clamp(factor, 0.25, 4.0) * 5.0 / 3.0 - 1.0;
}
