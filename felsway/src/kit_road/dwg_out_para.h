// felsway/src/kit_road/dwg_out_para.h - DwgOutPara: the DWG parameter file dwg_para.iga, its keyword table and line grammar.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class DwgGraphAttr;

class DwgOutPara {
public:
  /// Sets the message threshold, loads the DWG messages and reads "dwg_para.iga" into the
  /// run's mapping from the directory named by the argument's first word (by default the
  /// assignment directory). -1 if the file will not open (defaults kept), else what the last
  /// handler called answered (0 if none was called).
  static int ReadPara(const char* parameterDirectory);
  static int ReadPara(const char* parameterDirectory, DwgGraphAttr& target);
  /// The keyword lines of an open file (the parser behind ReadPara).
  static int readLines(FILE* file, DwgGraphAttr& target);
  /// The arguments of one line after its keyword, as the grammar splits them.
  static std::vector<std::string> splitArguments(const std::string& line);
  /// "dwgin_graphattrmode", "dwgout_graphattrmode": 0 when the argument names a mode.
  static int handle_graphAttr(DwgGraphAttr& target, const std::string& kw, int n, const std::vector<std::string>& a);
  /// "oxumsgcmd": hands the words to the message command; 1.
  static int oxumsgcmd(const std::string& kw, int n, const std::vector<std::string>& a);
  /// felsway_pc6 knows 14 keywords: no fill-colour assignments and no block colour.
  static void setOlderToolkitKeywords(bool on);
};
