// felsway/src/classlib/oxu_string.cpp - oxuString: heap text with checked access.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_string.h"

#include <cstdio>
#include <cstring>

char oxuString::dummyCharacter = ' ';

oxuString::oxuString() = default;

oxuString::oxuString(const char* text) { assign(text); }

oxuString::oxuString(const oxuString& other) { assign(other.text_); }

oxuString::~oxuString() { delete[] text_; }

oxuString& oxuString::operator=(const oxuString& other) {
  if (this != &other) assign(other.text_);
  return *this;
}

oxuString& oxuString::operator=(const char* text) {
  assign(text);
  return *this;
}

void oxuString::assign(const char* text) {
  if (text == text_ && text) return;  // self-assignment through the raw pointer
  if (!text || !*text) {
    if (text_) {
      delete[] text_;
      text_ = new char[1];
      text_[0] = 0;
      capacity_ = 0;
    }
    return;
  }
  int n = static_cast<int>(strlen(text));
  if (text_ && n + 1 <= capacity_) {
    memmove(text_, text, static_cast<size_t>(n) + 1);
    return;
  }
  char* fresh = new char[static_cast<size_t>(n) + 1];
  memcpy(fresh, text, static_cast<size_t>(n) + 1);
  delete[] text_;
  text_ = fresh;
  capacity_ = n + 1;
}

int oxuString::length() const { return text_ ? static_cast<int>(strlen(text_)) : 0; }

int oxuString::find(const oxuString& other) const {
  if (!text_ || !other.text_) return -1;
  const char* hit = strstr(text_, other.text_);
  return hit ? static_cast<int>(hit - text_) : -1;
}

oxuString oxuString::substr(int first, int last) const { return substr(c_str(), first, last); }

oxuString oxuString::substr(const char* text, int first, int last) {
  const char* t = text ? text : "";
  int n = static_cast<int>(strlen(t));
  if (last == -1) last = n - 1;
  if (first < 0 || last < first || last >= n) {
    fprintf(stderr, "parameter error oxuString::substr(%s,%d,%d)\n", t, first, last);
    return oxuString();
  }
  int count = last - first + 1;
  char* part = new char[static_cast<size_t>(count) + 1];
  memcpy(part, t + first, static_cast<size_t>(count));
  part[count] = 0;
  oxuString result(part);
  delete[] part;
  return result;
}

oxuString& oxuString::operator+=(const char* text) {
  if (!text) return *this;
  if (!text_) {
    assign(text);
    return *this;
  }
  int a = length();
  int b = static_cast<int>(strlen(text));
  char* joined = new char[static_cast<size_t>(a) + b + 1];
  memcpy(joined, text_, static_cast<size_t>(a));
  memcpy(joined + a, text, static_cast<size_t>(b) + 1);
  delete[] text_;
  text_ = joined;
  capacity_ = a + b + 1;
  return *this;
}

oxuString& oxuString::operator+=(const oxuString& other) {
  if (&other == this) {
    oxuString copy(other);
    return *this += copy.text_;
  }
  return *this += other.text_;
}

oxuString operator+(const oxuString& a, const oxuString& b) {
  oxuString result(a);
  result += b;
  return result;
}

char& oxuString::operator[](int index) {
  int n = length();
  int i = index < 0 ? index + n : index;
  if (i < 0) {
    fprintf(stderr, "oxuString::operator[]: Attempt to access negative index of oxuString\n\n");
    return dummyCharacter;
  }
  if (i >= n) {
    fprintf(stderr, "oxuString::operator[]: Attempt to access index %d for oxuString of length %d\n", index, n);
    return dummyCharacter;
  }
  return text_[i];
}

int oxuString::replace(const oxuString& pattern, const oxuString& replacement) {
  int p = find(pattern);
  if (p < 0) return -1;
  int e = p + pattern.length();
  oxuString result = p > 0 ? substr(0, p - 1) : oxuString();
  result += replacement;
  if (e < length()) result += text_ + e;
  assign(result.c_str());
  return p;
}

int oxuString::restrictTo(const char* allowed, char replacement) {
  if (!text_) return 0;
  int count = 0;
  for (char* c = text_; *c; ++c) {
    if (!allowed || !strchr(allowed, *c)) {
      *c = replacement;
      ++count;
    }
  }
  return count;
}

int oxuString::trimLeading() {
  int before = length();
  if (!text_) return 0;
  int skip = 0;
  while (text_[skip] == ' ' || text_[skip] == '\t' || text_[skip] == '\n') ++skip;
  if (skip) memmove(text_, text_ + skip, static_cast<size_t>(before - skip) + 1);
  return before;
}

namespace {

// The length of the well-formed UTF-8 sequence at p (lead byte 0x80 or above) and its code point;
// 0 when the bytes are no such sequence (overlong forms and surrogates included).
size_t utf8Sequence(const unsigned char* p, const unsigned char* end, unsigned long& cp) {
  const unsigned char b = *p;
  size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || static_cast<size_t>(end - p) < n) return 0;
  cp = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  const unsigned long least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string oxu_utf8_to_latin1(std::string_view text, bool keepStrayBytes) {
  const unsigned char* q = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = q + text.size();
  std::string out;
  out.reserve(text.size());
  while (q < end) {
    unsigned long cp = *q;
    const size_t n = *q >= 0x80 ? utf8Sequence(q, end, cp) : 1;
    if (n == 0) {
      if (keepStrayBytes) {
        out += static_cast<char>(*q++);
        continue;
      }
      cp = 0xFFFD;
    }
    q += n == 0 ? 1 : n;
    if (cp <= 0xFF) {
      out += static_cast<char>(cp);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\U+%04lX", cp > 0xFFFF ? 0xFFFDUL : cp);
      out += escape;
    }
  }
  return out;
}
