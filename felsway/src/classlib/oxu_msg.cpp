// felsway/src/classlib/oxu_msg.cpp - oxu_msg: the DWG side's message system.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_msg.h"
#include "kit/kit_file_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// A stream buffer over a fixed array that silently drops what does not fit.
class FixedBuffer : public std::streambuf {
public:
  FixedBuffer() { rewind(); }
  void rewind() {
    setp(data_, data_ + kOxuMsgBufferSize - 1);
    data_[0] = 0;
  }
  const char* text() {
    *pptr() = 0;
    return data_;
  }

protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }  // full: cut

private:
  char data_[kOxuMsgBufferSize];
};

FixedBuffer& buffer() {
  static FixedBuffer b;
  return b;
}

std::ostream& stream() {
  static std::ostream s(&buffer());
  return s;
}

std::vector<char> catalogueText;
std::vector<const char*> catalogueLines;
int lineCount = 0;
int threshold = 0;
int lastLevel = 0;
int emittedCounts[5] = {0, 0, 0, 0, 0};   // by level, since oxu_msg_reset_counts
int headerLength = 0;
bool headersOn = true;
std::ostream* sink = nullptr;
std::string textResult;

std::ostream& out() { return sink ? *sink : std::cerr; }

void freeCatalogue() {
  catalogueText.clear();
  catalogueLines.clear();
  lineCount = 0;
}

// A final carriage return is cut; trailing '~' become blanks (never the first character).
std::string clean(const char* text) {
  std::string t = text ? text : "";
  if (!t.empty() && t.back() == '\r') t.pop_back();
  for (size_t i = t.size(); i > 1 && t[i - 1] == '~'; --i) t[i - 1] = ' ';
  return t;
}

const char* kHeaderKeys[] = {"_HeaderMsgNote", "_HeaderMsgWarn", "_HeaderMsgApp", "_HeaderMsgProg",
                             "_HeaderMsgFatal"};
const char* kHeaderTexts[] = {"Note: ", "Warning: ", "Error: ", "Program Error: ", "Fatal Error: "};

}  // namespace

std::ostream& oxu_msg_stream() { return stream(); }

const char* oxu_msg_buffer() { return buffer().text(); }

void oxu_msg_set_threshold(int t) { threshold = t; }

void oxu_msg_set_sink(std::ostream* s) { sink = s; }

int oxu_msg_load(const char* fileName) {
  struct stat st;
  int err = 0;
  FILE* f = nullptr;
  if (!fileName || stat(fileName, &st) != 0) {
    err = errno ? errno : ENOENT;
    stream() << "unable to obtain status of message file " << (fileName ? fileName : "");
  } else if (!(f = kit::open_regular(fileName, "r"))) {
    err = errno;
    stream() << "can not open " << fileName;
  }
  if (!f) {
    freeCatalogue();
    stream() << ". Using defaults (english) ";
    oxu_msg_emit(1);
    stream() << "System errno is " << err << ", the message for it is: " << strerror(err);
    oxu_msg_emit(5);
    return err;
  }
  freeCatalogue();
  catalogueText.resize(static_cast<size_t>(st.st_size) + 2);
  size_t n = fread(catalogueText.data(), 1, static_cast<size_t>(st.st_size), f);
  fclose(f);
  catalogueText.resize(n + 2);
  catalogueText[n] = '\n';
  catalogueText[n + 1] = 0;
  catalogueLines.push_back(catalogueText.data());
  for (size_t i = 0; i <= n; ++i) {
    if (catalogueText[i] == '\n') {
      catalogueText[i] = 0;
      ++lineCount;
      catalogueLines.push_back(catalogueText.data() + i + 1);
    }
  }
  return 0;
}

const char* oxu_msg_text(const char* key, const char* dflt) {
  const char* found = nullptr;
  size_t k = key ? strlen(key) : 0;
  for (int i = 0; key && i < lineCount && !found; ++i) {
    const char* line = catalogueLines[static_cast<size_t>(i)];
    if (strncmp(line, key, k) != 0) continue;
    const char* p = line + k;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-') found = p + 1;
  }
  textResult = clean(found ? found : dflt);
  return textResult.c_str();
}

std::ostream& oxu_msg_output(int level, const char* text) {
  std::ostream& o = out();
  if (headersOn && level >= 0 && level <= 4) {
    std::string header = oxu_msg_text(kHeaderKeys[level], kHeaderTexts[level]);
    o << header;
    headerLength = static_cast<int>(header.size());
  } else if (level == 5) {
    o << std::string(static_cast<size_t>(headerLength), ' ');
  }
  o << (text ? text : "");
  o.flush();
  return o;
}

void oxu_msg_emit(int level) {
  int compared = level == 5 ? lastLevel : level;
  if (level != 5) lastLevel = level;
  if (level >= 0 && level <= 4) ++emittedCounts[level];
  if (compared >= threshold) {
    stream() << '\n';
    std::string text = buffer().text();
    oxu_msg_output(level, text.c_str());
  }
  buffer().rewind();
  stream().clear();
}

int oxu_msg_emitted(int level) { return level >= 0 && level <= 4 ? emittedCounts[level] : 0; }

void oxu_msg_reset_counts() {
  for (int& n : emittedCounts) n = 0;
}

void oxu_msg_flush() {
  std::string text = buffer().text();
  oxu_msg_output(6, text.c_str());
  buffer().rewind();
}

void oxu_msg_reset() {
  buffer().rewind();
  stream().clear();
}

void oxu_msg_print_all() {
  if (catalogueLines.empty()) {
    oxu_msg_output(6, "no internal messages present\n");
    return;
  }
  for (int i = 0; i < lineCount; ++i) {
    std::string line = std::string(catalogueLines[static_cast<size_t>(i)]) + "\n";
    oxu_msg_output(6, line.c_str());
  }
}

int oxu_msg_command(int count, const char* const* args) {
  if (count < 1) {
    stream() << oxu_msg_text("oxuMsg_01", "mode missing for msg");
    oxu_msg_emit(2);
  } else if (strcmp(args[0], "msgApp") == 0) {
    stream() << (count > 1 ? args[1] : "");
    oxu_msg_emit(2);
  } else if (strcmp(args[0], "flush") == 0) {
    oxu_msg_flush();
  } else if (strcmp(args[0], "reset") == 0) {
    oxu_msg_reset();
  } else if (strcmp(args[0], "all") == 0) {
    oxu_msg_print_all();
  } else {
    stream() << oxu_msg_text("oxuMsg_02", "invalid argument for msg: ") << args[0];
    oxu_msg_emit(2);
  }
  return 0;
}
