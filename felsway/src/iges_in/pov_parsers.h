// felsway/src/iges_in/pov_parsers.h - pov: parameter parsers of the IGES structure entities, and the field cursor they share.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Registers the parsers with the entity model (ldv966 calls them while loading).
void pov_register();

/// One entity's parameter text read field by field. Each read advances the located
/// message's parameter number first. A read answers 1 read, 0 the record had ended (the
/// value keeps its default), -1 the field was malformed.
class ParamCursor {
public:
  /// Gathers the text of the entry (hvd800 with its type, pointer and line count).
  explicit ParamCursor(int entry);
  ~ParamCursor();
  ParamCursor(const ParamCursor&) = delete;
  ParamCursor& operator=(const ParamCursor&) = delete;
  bool ok() const { return text_ != nullptr; }
  bool ended() const { return ended_; }
  int integer(int& value);
  int real(double& value);
  int realFine(double& value);
  /// An owned (malloc) text into *value (null when none was read).
  int string(char*& value);
  /// A directory pointer read as an integer.
  int pointer(int& value) { return integer(value); }
  /// True when count items of fieldsPerItem fields can still follow.
  bool fits(long count, int fieldsPerItem) const;
  const char* position() const { return p_; }
  void setPosition(const char* p) { p_ = p; }

private:
  template <class Reader, class T>
  int read(Reader reader, T& value);
  char* text_ = nullptr;  // local_, or owned (malloc)
  const char* p_ = nullptr;
  bool ended_ = false;
  char local_[4 * 64 + 1];  // the text of up to four records
};

/// Links the entity of directory pointer d as a son of entry (sorted, or appended in file
/// order) with the father link back; a zero pointer never links. 0, or -1.
int pov_link(int entry, int d, bool appended);
