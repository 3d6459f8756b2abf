// felsway/kit/kit_dxf_read_impl.h - the DXF reader's inside: group pairs, one object's groups, the reading context.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/kit_database.h"
#include "kit/kit_files.h"

namespace kit::dxfread {

/// One group: its code, its value line (without the line end) and the line of its code.
struct Pair {
  int code = 0;
  std::string_view value;
  long line = 0;
};

/// The group pairs of a text, one at a time, with one pair of look-ahead.
class Pairs {
public:
  explicit Pairs(std::string_view text);
  /// The next pair; false at the end of the text or on a damaged pair (then error is set).
  bool next(Pair& p);
  /// The next pair without taking it.
  const Pair* peek();
  /// Takes the pair peek answered.
  void drop() { hasAhead_ = false; }
  /// Appends the pairs up to the next code 0, which is left to come next; false (the pairs
  /// of the cut object appended) when the text ends or is damaged before it.
  bool takeGroups(std::vector<Pair>& out);
  std::string error;  // "line N: what", empty while the pairs are whole
  long line() const { return line_; }

private:
  bool read(Pair& p);
  bool readRest(Pair& p);
  bool takeLine(std::string_view& out);
  std::string_view text_;
  size_t pos_ = 0;
  long line_ = 0;
  Pair ahead_;
  bool hasAhead_ = false;
};

/// One object of the file: its type name (the value of its code 0) and the groups up to the next code 0.
struct Item {
  std::string_view type;
  long line = 0;
  std::vector<Pair> groups;
};

class Reader;

// A plain decimal ("-12.5", "0.0", "90") of at most 15 digits: its digits as an integer are
// exact, and so is the power of ten they are divided by, so the one rounding of the division
// gives the nearest double, the value from_chars gives. False for any other form.
inline bool plain_decimal(std::string_view v, double& out) {
  static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* s = v.data();
  const char* const e = s + v.size();
  const bool negative = s < e && *s == '-';
  if (negative) ++s;
  std::uint64_t digits = 0;
  unsigned d = 0;
  const char* const first = s;
  while (s < e && (d = static_cast<unsigned>(static_cast<unsigned char>(*s) - '0')) < 10) digits = digits * 10 + d, ++s;
  const long whole = s - first;
  if (whole == 0) return false;
  long decimals = 0;
  if (s < e && *s == '.') {
    const char* const point = ++s;
    while (s < e && (d = static_cast<unsigned>(static_cast<unsigned char>(*s) - '0')) < 10) digits = digits * 10 + d, ++s;
    decimals = s - point;
    if (decimals == 0) return false;
  }
  if (s != e || whole + decimals > 15) return false;
  const double q = static_cast<double>(digits) / kPowers[decimals];
  out = negative ? -q : q;
  return true;
}


/// A value of a group read as a number: false (and the reader's error set) when it is none.
bool to_real(Reader& r, const Pair& p, double& out);
bool to_int(Reader& r, const Pair& p, long long& out);

class Reader {
public:
  Reader(std::string_view text, const std::string& name, const ReadOptions& options);
  Result<std::unique_ptr<Database>> run();

  // ---- services of the entity parsers ----
  /// Damage: inside an object's scope it leaves that object out (a warning with its line),
  /// elsewhere it ends the read.
  void fail(long line, const std::string& what);
  bool failed() const { return !error_.empty() || !scopeError_.empty(); }
  /// A mended fault, for the log: the file's name, the line and what was done.
  void note(long line, const std::string& what);
  double real(const Pair& p) {
    double v;
    return plain_decimal(p.value, v) ? v : realOtherwise(p);
  }
  int integer(const Pair& p);
  std::string text(std::string_view raw) const;
  std::uint64_t handleOf(const Pair& p);
  /// The object of a file handle, or null.
  kit::Object* resolve(std::uint64_t fileHandle) const;
  /// Takes an object in under its file handle (when it can keep it).
  Id take(std::unique_ptr<kit::Object> o, Id owner, std::uint64_t fileHandle);
  Id layerNamed(const std::string& name);
  /// layerNamed of the name as the file writes it: a plain one (no escape, no byte above
  /// 0x7F) met lately is found without making its text.
  Id layerWritten(std::string_view written);
  Id linetypeNamed(const std::string& name);
  Id textStyleNamed(const std::string& name);
  Id dimStyleNamed(const std::string& name);
  Database& db() { return *db_; }
  int version() const { return version_; }
  const ReadOptions& options() const { return options_; }

  /// Reads an entity object into a new kit entity (null with the error set, or for types
  /// that only close a sequence); sets the file handle and the paper-space flag.
  std::unique_ptr<Entity> entity(const Item& o, std::uint64_t& handle, bool& paper, std::uint64_t& owner);

  // References resolved once the file is read.
  struct NamedRef {
    Id entity;
    std::string name;
    long line;
  };
  std::vector<NamedRef> insertBlocks, dimensionBlocks;
  // What the entity parser leaves for the sequence: the block an INSERT or DIMENSION names,
  // the attributes-follow flag of an INSERT.
  std::string pendingBlockName_;
  bool attributesFollow_ = false;
  Id byLayer_;

private:
  double realOtherwise(const Pair& p);
  bool pair(Pair& p);
  bool nextItem(Item& o);
  void header();
  void tables();
  void table(const Item& head);
  void record(const std::string& tableName, Id tableId, const Item& o);
  void standardRecords();
  void blocks();
  void entities();
  void skipSection();
  void closeSequences(long line);
  void entityInto(Id block, const Item& o);
  void place(Id block, const Item& o);
  void finish();
  void checkNesting();
  // The scope of one object: damage inside it leaves the object out.
  void beginScope() { ++scope_; }
  /// Ends the scope: false when the object is to be left out (its warning is noted).
  bool endScope();
  /// The end of a read that damage cut off: what was read is kept when it holds a drawing.
  bool keepWhatWasRead();
  long drawingEntities() const;
  Id blockNamed(const std::string& name, bool create);
  Id ensureTable(const char* name);

  std::string_view text_;
  std::string name_;
  ReadOptions options_;
  Pairs pairs_;
  std::unique_ptr<Database> db_;
  DatabaseBuilder builder_;
  std::string error_;
  int scope_ = 0;
  std::string scopeError_;
  std::vector<std::string> warnings_;
  long leftOut_ = 0;
  bool skipBlock_ = false;  // the entities of a block defined a second time
  ErrorCode errorCode_ = ErrorCode::BadFile;
  int version_ = kVersionAC1009;
  bool utf8_ = false;
  bool haveBlockRecords_ = false;
  std::uint64_t handleBound_ = 0;
  std::vector<bool> fileHandles_;                 // the handles below the bound that file objects hold
  std::unordered_map<std::uint64_t, Id> moved_;  // file handles kept under another id
  long entityCount_ = 0;
  std::string clayer_;
  Id modelSpace_, paperSpace_;
  // Sequences: the polyline or block reference whose vertices or attributes follow.
  Id openPolyline_;
  Id openInsert_;
  long openLine_ = 0;
  // The cache of the layer lookup: the last layers named, by the name as written.
  std::vector<std::pair<std::string, Id>> recentLayers_;
  unsigned nextRecent_ = 0;
  std::string lastStyleName_;
  Id lastStyle_;
  struct Deferred {
    Id record;
    std::string name;
    int what;  // 0 layer line type, 1 dimension style text style handle (or name), 2..4 dimension style arrow block handles
    std::uint64_t handle;
  };
  std::vector<Deferred> deferred_;
};

}  // namespace kit::dxfread
