// felsway/src/drawing_in/edx_reader.h - EdxReader, EdxList and EdxItem: the EDX element file read into a flat item list.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The whole file is read, blanks and line ends dropped, and its brace records parsed into
// points, lines, circles, arcs, named groups and compound segments, memberships included.
// Reports go to the console only. Damaged input cannot run away: a record lacking its
// closing brace or double quote ends the reading, nesting is limited to kEdxMaxDepth, a
// coordinate token longer than kEdxTokenWidth rejects its element, and a group can never
// contain itself.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entity/geo_values.h"

constexpr int kEdxMaxDepth = 64;
constexpr size_t kEdxTokenWidth = 50;

/// A typed list of owned items with a cursor (the first kind field of each entry).
template <class T>
class EdxList {
public:
  /// Appends the item; the new count (the item's index is count - 1).
  int add(std::unique_ptr<T> item, int kind) {
    entries_.emplace_back(static_cast<short>(kind), std::move(item));
    return count();
  }
  /// The item at the cursor, the cursor moved on; null at the end.
  T* next() {
    if (cursor_ >= entries_.size()) return nullptr;
    return entries_[cursor_++].second.get();
  }
  /// 0 rewinds; an index makes the next next() answer that item.
  void setCursor(int index) { cursor_ = index < 0 ? 0 : static_cast<size_t>(index); }
  /// The kind at the cursor, -1 at the end.
  int peekKind() const { return cursor_ < entries_.size() ? entries_[cursor_].first : -1; }
  /// Hands the item at the cursor to the caller (its entry stays empty); null at the end.
  std::unique_ptr<T> take() {
    if (cursor_ >= entries_.size()) return nullptr;
    return std::move(entries_[cursor_++].second);
  }
  int count() const { return static_cast<int>(entries_.size()); }
  int kindAt(int i) const { return entries_[static_cast<size_t>(i)].first; }
  T* at(int i) const { return entries_[static_cast<size_t>(i)].second.get(); }

private:
  std::vector<std::pair<short, std::unique_ptr<T>>> entries_;
  size_t cursor_ = 0;
};

/// One item of an element file.
struct EdxItem {
  static constexpr int Point = 2, Line = 3, Circle = 4, Arc = 5, Group = 50, Compound = 1024;
  int kind = 0;
  // point: [0]; line: start, end; circle: centre, radius vector; arc: centre, start, end,
  // orientation; compound: its start point
  Vector3d points[4];
  std::string name;          // groups
  std::vector<int> members;  // item indices (groups and compounds)
};

class EdxReader {
public:
  /// Copies the name and notes whether the file exists.
  void setFileName(const char* name);
  /// Reads the whole file; 0, -1 when it cannot be opened (exists is then cleared).
  int load();
  /// Takes the content from a buffer instead of a file (tests, fuzzing).
  void loadBuffer(const char* data, size_t size);
  /// Compresses and parses the buffer into the item list and the box; 0.
  int parse();

  bool exists() const { return exists_; }
  bool hasBox() const { return boxSet_; }
  const Vector3d& lower() const { return lower_; }
  const Vector3d& upper() const { return upper_; }
  EdxList<EdxItem>& items() { return items_; }
  const std::string& fileName() const { return name_; }

private:
  struct Father {
    int index;
    int kind;
  };
  void records(size_t from, size_t to, int depth);
  void record(size_t from, size_t to, int depth);
  void elements(size_t from, size_t to);
  void namedGroup(size_t from, size_t to, int depth);
  void compound(size_t from, size_t to);
  void hierarchy(size_t from, size_t to);
  /// Index of the brace or parenthesis closing the one at open, or npos (quotes skipped).
  size_t closing(size_t open, size_t to) const;
  /// The triples (x,y,z) of [from, to) in order; false when a token is too long.
  bool triples(size_t from, size_t to, std::vector<Vector3d>& out) const;
  bool coordinates(size_t from, size_t to, Vector3d& out) const;
  int addItem(std::unique_ptr<EdxItem> item);
  void extend(const Vector3d& p);
  int groupNamed(const std::string& name) const;
  bool holds(int group, int item, int depth) const;

  std::string name_;
  bool exists_ = false;
  bool loaded_ = false;
  size_t bytesRead_ = 0;
  std::string buffer_;
  bool stopped_ = false;  // a record without its end stopped the reading
  Vector3d lower_, upper_;
  bool boxSet_ = false;
  std::vector<Father> fathers_;
  EdxList<EdxItem> items_;
};
