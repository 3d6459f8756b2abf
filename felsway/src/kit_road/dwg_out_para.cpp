// felsway/src/kit_road/dwg_out_para.cpp - the parameter file reader: message set-up, keyword table, arguments, handlers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_road/dwg_out_para.h"
#include "kit/kit_file_io.h"

#include <cstring>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "driver/scl_utils.h"
#include "kit/kit_base.h"
#include "kit_road/dwg_graph_attr.h"

namespace {

using Args = std::vector<std::string>;
using Handler = int (*)(DwgGraphAttr&, const std::string&, int, const Args&);

struct Keyword {
  const char* word;
  Handler handler;
  int arguments;  // -1 any number
  bool olderToolkit;
};

#define MEMBER(F) [](DwgGraphAttr& g, const std::string& k, int n, const Args& a) { return g.F(k, n, a); }

const Keyword kKeywords[18] = {
    {"dwg_colorassign", MEMBER(handle_colAssign), 2, true},
    {"dwgin_colorassign", MEMBER(handle_colAssignDwgIn), 2, true},
    {"dwgout_colorassign", MEMBER(handle_colAssignDwgOut), 2, true},
    {"dwg_fillcolorassign", MEMBER(handle_fillcolAssign), 2, false},
    {"dwgin_fillcolorassign", MEMBER(handle_fillcolAssignDwgIn), 2, false},
    {"dwgout_fillcolorassign", MEMBER(handle_fillcolAssignDwgOut), 2, false},
    {"dwg_colordefault", MEMBER(handle_colDefault), 1, true},
    {"dwgin_blockcolor", MEMBER(handle_blockColor), 1, false},
    {"dwg_layerassign", MEMBER(handle_layerAssign), 2, true},
    {"dwgout_layerdefault", MEMBER(handle_layerDefine), 3, true},
    {"dwgout_layerdefine", MEMBER(handle_layerDefine), 3, true},
    {"dwgout_linestylelayer", MEMBER(handle_lineStyleLayer), -1, true},
    {"dwg_linestyleassign", MEMBER(handle_lineStyleAssign), 2, true},
    {"dwgin_linestyleassign", MEMBER(handle_lineStyleAssign), 2, true},
    {"dwgout_linestyleassign", MEMBER(handle_lineStyleAssign), -1, true},
    {"dwgin_graphattrmode", &DwgOutPara::handle_graphAttr, 1, true},
    {"dwgout_graphattrmode", &DwgOutPara::handle_graphAttr, 1, true},
    {"oxumsgcmd", [](DwgGraphAttr&, const std::string& k, int n, const Args& a) { return DwgOutPara::oxumsgcmd(k, n, a); },
     -1, true},
};

#undef MEMBER

bool olderToolkit = false;

bool isQuote(char c) { return c == '"' || c == '\''; }
bool endsWord(char c) { return c == ' ' || c == '\t' || isQuote(c); }

std::string withSlash(const std::string& dir) {
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

void countMessage(const char* prefix, const char* defaults[4], int count, const std::string& kw, int required) {
  std::string k = std::string("DwgOutPara::ReadPara_") + prefix + "_";
  oxu_msg_stream() << oxu_msg_text((k + "1").c_str(), defaults[0]) << count
                   << oxu_msg_text((k + "2").c_str(), defaults[1]) << kw
                   << oxu_msg_text((k + "3").c_str(), defaults[2]) << required
                   << oxu_msg_text((k + "4").c_str(), defaults[3]);
  oxu_msg_emit(2);
}

}  // namespace

void DwgOutPara::setOlderToolkitKeywords(bool on) { olderToolkit = on; }

std::vector<std::string> DwgOutPara::splitArguments(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0, n = line.size();
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  const size_t first = i;
  while (i < n && line[i] != ' ' && line[i] != '\t') ++i;  // the keyword
  bool quoted = false;
  for (size_t k = first + 1; k < n; ++k)
    if (isQuote(line[k])) quoted = true;
  if (!quoted) {
    while (args.size() < 25) {
      while (i < n && endsWord(line[i])) ++i;
      if (i >= n) break;
      size_t s = i;
      while (i < n && !endsWord(line[i])) ++i;
      args.push_back(line.substr(s, i - s));
    }
    return args;
  }
  // Quoted lines are split once more from the start, the first piece being the keyword.
  i = first;
  bool keyword = true;
  while (i < n && args.size() < 24) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
    if (i >= n) break;
    std::string piece;
    if (isQuote(line[i])) {
      size_t s = ++i;
      while (i < n && !isQuote(line[i])) ++i;
      piece = line.substr(s, i - s);
      if (i < n) ++i;  // the closing quote
      else i = n;      // no closing quote: the rest of the line
    } else {
      size_t s = i;
      while (i < n && !endsWord(line[i])) ++i;
      piece = line.substr(s, i - s);
    }
    if (keyword) keyword = false;
    else args.push_back(piece);
  }
  return args;
}

int DwgOutPara::handle_graphAttr(DwgGraphAttr& target, const std::string& kw, int, const Args& a) {
  std::string word = a.empty() ? std::string() : a[0];
  for (int m = 0; m < 2; ++m)
    if (kit::names_equal(word, kDwgGraphAttrModeNames[m])) {
      target.mode = m;
      return 0;
    }
  oxu_msg_stream() << oxu_msg_text("DwgOutPara::handle_graphAttr_1", "Invalid Argument ") << word
                   << oxu_msg_text("DwgOutPara::handle_graphAttr_2", " for key ") << kw;
  oxu_msg_emit(2);
  return -1;
}

int DwgOutPara::oxumsgcmd(const std::string&, int n, const Args& a) {
  std::vector<const char*> words;
  for (const std::string& s : a) words.push_back(s.c_str());
  oxu_msg_command(n, words.data());
  return 1;
}

int DwgOutPara::readLines(FILE* f, DwgGraphAttr& target) {
  int result = 0;
  char buffer[512];
  while (scl510(f, buffer, sizeof buffer)) {
    std::string line = buffer;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t e = i;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
    std::string word = line.substr(i, e - i);
    if (word.empty() || word.compare(0, 2, "//") == 0 || word[0] == '#') continue;
    std::string lower = word;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    const Keyword* k = nullptr;
    for (const Keyword& row : kKeywords)
      if (lower == row.word && (!olderToolkit || row.olderToolkit)) k = &row;
    if (!k) {
      oxu_msg_stream() << oxu_msg_text("DwgOutPara::ReadPara_3_1", "Unknown keyword~") << word
                       << oxu_msg_text("DwgOutPara::ReadPara_3_2", ". line ignored");
      oxu_msg_emit(2);
      continue;
    }
    Args args = splitArguments(line);
    int count = static_cast<int>(args.size());
    if (k->arguments >= 0 && count < k->arguments) {
      const char* texts[4] = {"not enough tokens '", "' for key~", ". I need~", ". line ignored."};
      countMessage("4", texts, count, word, k->arguments);
      continue;
    }
    if (k->arguments >= 0 && count > k->arguments) {
      const char* texts[4] = {"too many tokens (", "' for key~", ". I need~", ". unnecessary ones ignored"};
      countMessage("5", texts, count, word, k->arguments);
    }
    result = k->handler(target, word, count, args);
  }
  return result;
}

int DwgOutPara::ReadPara(const char* parameterDirectory) { return ReadPara(parameterDirectory, dwg_graph_attr()); }

int DwgOutPara::ReadPara(const char* parameterDirectory, DwgGraphAttr& target) {
  std::string language = configRecord.language.empty() ? std::string("german") : configRecord.language;
  switch (settings.messageLevel) {
    case -1: oxu_msg_set_threshold(4); break;
    case 1: oxu_msg_set_threshold(2); break;
    case 2: oxu_msg_set_threshold(1); break;
    default: oxu_msg_set_threshold(0); break;
  }
  std::string messages = withSlash(translatorSession.messageDirectory) + "dwg_" + language.substr(0, 2) + ".msg";
  oxu_msg_load(messages.c_str());
  std::string dir;
  if (parameterDirectory && *parameterDirectory) {
    const char* p = parameterDirectory;
    while (*p && !endsWord(*p)) dir += *p++;
  }
  if (dir.empty()) dir = translatorSession.assignmentDirectory;
  std::string path = withSlash(dir) + "dwg_para.iga";
  FILE* f = kit::open_regular(path.c_str(), "rb");
  if (!f) {
    oxu_msg_stream() << oxu_msg_text("DwgOutPara::ReadPara_2_1", "Unable to open~") << path
                     << oxu_msg_text("DwgOutPara::ReadPara_2_2", ". Using program defaults");
    oxu_msg_emit(2);
    return -1;
  }
  int r = readLines(f, target);
  fclose(f);
  return r;
}
