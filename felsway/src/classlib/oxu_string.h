// felsway/src/classlib/oxu_string.h - oxuString (checked heap text) and oxuPath (prefix paths, access checks).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

/// Heap text that knows its allocation size. Bad indexes and ranges are reported on the
/// error stream and give dummyCharacter or an empty string.
class oxuString {
public:
  oxuString();
  oxuString(const char* text);
  oxuString(const oxuString& other);
  virtual ~oxuString();

  oxuString& operator=(const oxuString& other);
  oxuString& operator=(const char* text);

  /// Copies text (null or empty: the empty string); reuses the buffer when it fits.
  void assign(const char* text);
  int length() const;
  /// Position of the first occurrence of other's text, -1 when absent.
  int find(const oxuString& other) const;
  /// Characters first..last of this string (last -1 = the final character).
  oxuString substr(int first, int last) const;
  /// Characters first..last of text; a bad range reports and yields an empty string.
  static oxuString substr(const char* text, int first, int last);

  oxuString& operator+=(const char* text);
  oxuString& operator+=(const oxuString& other);
  friend oxuString operator+(const oxuString& a, const oxuString& b);

  /// Negative indexes count from the end; a bad index reports and returns dummyCharacter.
  char& operator[](int index);

  /// Replaces the first occurrence of pattern; its position, or -1 (unchanged).
  int replace(const oxuString& pattern, const oxuString& replacement);
  /// Overwrites every character not in allowed; the number replaced.
  int restrictTo(const char* allowed, char replacement);
  /// Removes leading blanks, tabs and newlines; the length before.
  int trimLeading();

  /// The text, "" when absent (never null).
  const char* c_str() const { return text_ ? text_ : ""; }
  /// The raw text pointer, null when absent.
  const char* data() const { return text_; }
  int capacity() const { return capacity_; }

  static char dummyCharacter;

private:
  int capacity_ = 0;
  char* text_ = nullptr;
};

/// Path helper: resolves the prefixes '#', '+', '^' (program directory), '.'
/// (working directory) and '~' (home) and checks directories and files.
/// Texts given to setPath/setFile are normalised in place (drive letter
/// upper-cased, '\' turned into '/').
class oxuPath {
public:
  static constexpr int kWorkSize = 256;

  explicit oxuPath(char* path = nullptr, int capacity = -1);
  ~oxuPath();
  oxuPath(const oxuPath&) = delete;
  oxuPath& operator=(const oxuPath&) = delete;

  static bool isDrivePath(const char* text);
  static bool isUncPath(const char* text);
  static bool hasPrefix(const char* text);
  bool hasPrefix() const;
  static bool isAbsolute(const char* text);
  static void upcaseDrive(char* text);
  static void convertSeparators(char separator, char* text);
  static void toSlashes(char* text);
  static void toBackslashes(char* text);

  /// Borrows text as the current path; capacity is the size of its buffer
  /// (-1: only the text itself, so resolve() cannot lengthen it).
  void setPath(char* text, int capacity = -1);
  void setFile(char* name);
  /// Appends '/' in place when missing; text must have room for one more character.
  void appendSlash(char* text = nullptr);
  void setRootDirectory(const char* programFile);
  const char* rootDirectory() const;
  const char* homeDirectory();
  /// 0 done, 1 expansion too deep, 2 the expansion does not fit the path buffer (path unchanged).
  int resolve();
  /// -1 missing, -2 not a readable directory, 1 read-only, 2 read and write.
  int checkDirectory(char* text = nullptr);
  /// See the class comment of the module: 1/0 for an existing file, else a
  /// directory result below 1, else 2 when it could be opened (created for mode 2).
  int checkFile(char* name, int mode);

  const char* currentPath() const { return current_; }

private:
  int resolveOnce();
  void deriveDirectory();
  void releaseCurrent();

  char* current_ = nullptr;
  int currentCapacity_ = 0;
  char* file_ = nullptr;
  char* home_ = nullptr;
  char* root_ = nullptr;
  int lastSlash_ = 0;
  int ownsCurrent_ = 0;
  int prefixDepth_ = 0;
  char work_[kWorkSize] = {};
};

/// UTF-8 text as the drawing's Latin-1 bytes: a character Latin-1 holds as its byte, any other as
/// DXF's "\U+XXXX" (U+FFFD beyond four hex digits), which the character tables replace and count.
/// A byte of no well-formed sequence stays as it is with `keepStrayBytes`, else becomes U+FFFD.
std::string oxu_utf8_to_latin1(std::string_view text, bool keepStrayBytes);
