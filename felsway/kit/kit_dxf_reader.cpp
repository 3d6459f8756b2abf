// felsway/kit/kit_dxf_reader.cpp - the DXF back end's reader: group pairs, the sections, tables and blocks, the checks once the file is read.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// ASCII DXF of R12 and of 2000 to 2018. Damage inside one object (a value that is no number
// where one belongs, a count larger than the groups that follow, a name that leads nowhere)
// leaves that object out with a warning naming its line; faults that can be mended (a
// sequence left open, an ENDSEC without SECTION, a handle given twice) are mended with a
// warning. Damage to the group pairs themselves (a group code that is no number, a file cut
// short) ends the read there: what was read before is kept. A file of which nothing can be
// read, and a block that inserts itself, end the read with BadFile and the line.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "kit/kit_dxf_read_impl.h"
#include "kit/kit_text.h"

namespace kit {

namespace dxfread {

namespace {

std::string_view trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

std::string shown(std::string_view s) {
  std::string out(s.substr(0, 40));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return out;
}

// Names a file gives the two spaces in R12.
std::string spaceName(const std::string& name) {
  if (names_equal(name, "$MODEL_SPACE")) return "*Model_Space";
  if (names_equal(name, "$PAPER_SPACE")) return "*Paper_Space";
  return name;
}

}  // namespace

// ---- Pairs ------------------------------------------------------------------------------------

namespace {

// A digit's value, any other character's above 9.
inline unsigned digit(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); }

// The first line feed of the eight characters at s, or null (little-endian words).
inline const char* lineFeedIn8(const char* s) {
  std::uint64_t w;
  std::memcpy(&w, s, sizeof w);
  const std::uint64_t x = w ^ 0x0A0A0A0A0A0A0A0Aull;
  // A set top bit marks a line feed; the lowest one (the first of them in the text) is exact.
  const std::uint64_t feeds = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  return feeds ? s + (std::countr_zero(feeds) >> 3) : nullptr;
}

}  // namespace

Pairs::Pairs(std::string_view text) : text_(text) {
  if (text_.size() >= 3 && static_cast<unsigned char>(text_[0]) == 0xEF &&
      static_cast<unsigned char>(text_[1]) == 0xBB && static_cast<unsigned char>(text_[2]) == 0xBF)
    pos_ = 3;
}

bool Pairs::takeLine(std::string_view& out) {
  if (pos_ >= text_.size()) return false;
  const char* start = text_.data() + pos_;
  const void* nl = std::memchr(start, '\n', text_.size() - pos_);
  size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
  out = text_.substr(pos_, end - pos_);
  if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
  pos_ = nl ? end + 1 : text_.size();
  ++line_;
  return true;
}

bool Pairs::read(Pair& p) {
  // The pair as most files write it: the code right-aligned in three columns ("  0", " 10",
  // "330") and a value line of at most 15 characters, read here with nothing to save; every
  // other pair, and the end of the text, is left to readRest.
  const char* const begin = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  if constexpr (std::endian::native == std::endian::little) {
    if (end - begin >= 20 && begin[3] == '\n' && error.empty()) {
      const unsigned d0 = digit(begin[0]), d1 = digit(begin[1]), d2 = digit(begin[2]);
      if (d2 < 10 && (d1 < 10 ? d0 < 10 || begin[0] == ' ' : begin[1] == ' ' && begin[0] == ' ')) {
        const int code = static_cast<int>((d0 < 10 ? d0 * 100 : 0) + (d1 < 10 ? d1 * 10 : 0) + d2);
        const char* const v = begin + 4;
        const char* r = lineFeedIn8(v);
        if (!r) r = lineFeedIn8(v + 8);
        if (r && code != 999) {
          const char* const last = r > v && r[-1] == '\r' ? r - 1 : r;
          pos_ = static_cast<size_t>(r - text_.data()) + 1;
          line_ += 2;
          p.code = code;
          p.value = std::string_view(v, static_cast<size_t>(last - v));
          p.line = line_ - 1;
          return true;
        }
      }
    }
  }
  return readRest(p);
}

bool Pairs::readRest(Pair& p) {
  if (!error.empty()) return false;
  for (;;) {
    // The code line as files write it, blanks and up to four digits: read in place; the
    // code right-aligned in three columns ("  0", " 10", "330") at once.
    const char* const begin = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    const char* q = begin;
    int fast = 0;
    bool whole = false;
    if (end - begin >= 4 && begin[3] == '\n') {
      const unsigned d0 = digit(begin[0]), d1 = digit(begin[1]), d2 = digit(begin[2]);
      if (d2 < 10 && (d1 < 10 ? d0 < 10 || begin[0] == ' ' : begin[1] == ' ' && begin[0] == ' ')) {
        fast = static_cast<int>((d0 < 10 ? d0 * 100 : 0) + (d1 < 10 ? d1 * 10 : 0) + d2);
        q = begin + 3;
        whole = true;
      }
    }
    if (!whole) {
      while (q < end && *q == ' ') ++q;
      const char* const digits = q;
      while (q < end && q - digits < 4 && *q >= '0' && *q <= '9') fast = fast * 10 + (*q++ - '0');
      whole = q > digits && q < end && fast <= 1071 && (*q == '\n' || (*q == '\r' && q + 1 < end && q[1] == '\n'));
    }
    if (whole) {
      const char* const v = q + (*q == '\n' ? 1 : 2);
      const long at = ++line_;
      // The value line as takeLine takes it: a short one is scanned here, its first eight
      // characters at once where the text holds them.
      const char* r = v;
      const char* const shortEnd = end - v > 24 ? v + 24 : end;
      if constexpr (std::endian::native == std::endian::little) {
        if (end - v >= 8) {
          const char* const feed = lineFeedIn8(v);
          r = feed ? feed : v + 8;
        }
      }
      while (r < shortEnd && *r != '\n') ++r;
      if (r < end && *r == '\n' && fast != 999) {
        const char* last = r;
        if (last > v && last[-1] == '\r') --last;
        pos_ = static_cast<size_t>(r - text_.data()) + 1;
        ++line_;
        p.code = fast;
        p.value = std::string_view(v, static_cast<size_t>(last - v));
        p.line = at;
        return true;
      }
      pos_ = static_cast<size_t>(v - text_.data());
      std::string_view value;
      if (!takeLine(value)) {
        error = "line " + std::to_string(at) + ": the file ends after group code " + std::to_string(fast) +
                " (cut short)";
        return false;
      }
      if (fast == 999) continue;  // a comment
      p.code = fast;
      p.value = value;
      p.line = at;
      return true;
    }
    std::string_view codeLine;
    if (!takeLine(codeLine)) return false;
    const long at = line_;
    std::string_view c = trim(codeLine);
    if (c.empty() && pos_ >= text_.size()) return false;  // a last empty line
    int code = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size()) {
      error = "line " + std::to_string(at) + ": a group code expected, found \"" + shown(codeLine) + "\"";
      return false;
    }
    if (code < 0 || code > 1071) {
      error = "line " + std::to_string(at) + ": group code " + std::to_string(code) + " does not exist";
      return false;
    }
    std::string_view value;
    if (!takeLine(value)) {
      error = "line " + std::to_string(at) + ": the file ends after group code " + std::to_string(code) +
              " (cut short)";
      return false;
    }
    if (code == 999) continue;  // a comment
    p.code = code;
    p.value = value;
    p.line = at;
    return true;
  }
}

bool Pairs::next(Pair& p) {
  if (hasAhead_) {
    hasAhead_ = false;
    p = ahead_;
    return true;
  }
  return read(p);
}

const Pair* Pairs::peek() {
  if (!hasAhead_) hasAhead_ = read(ahead_);
  return hasAhead_ ? &ahead_ : nullptr;
}

bool Pairs::takeGroups(std::vector<Pair>& out) {
  if (hasAhead_) {
    if (ahead_.code == 0) return true;
    out.push_back(ahead_);
    hasAhead_ = false;
  }
  // Each pair read straight into its place; the code 0 that ends the object becomes the look-ahead.
  for (;;) {
    Pair& p = out.emplace_back();
    if (!read(p)) {
      out.pop_back();
      return false;
    }
    if (p.code == 0) {
      ahead_ = p;
      hasAhead_ = true;
      out.pop_back();
      return true;
    }
  }
}

// ---- Numbers ----------------------------------------------------------------------------------

bool to_real(Reader& r, const Pair& p, double& out) {
  // A plain decimal has no blanks or sign to take off.
  if (plain_decimal(p.value, out)) return true;
  std::string_view v = trim(p.value);
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  // The number as most files write it: read whole at once.
  if (plain_decimal(v, out)) return true;
  if (!v.empty()) {
    auto whole = std::from_chars(v.data(), v.data() + v.size(), out);
    if (whole.ec == std::errc() && whole.ptr == v.data() + v.size() && finite(out)) return true;
  }
  // A decimal comma (written by programs that take the locale's): one comma and no point.
  char buffer[64];
  if (v.size() < sizeof buffer && v.find('.') == std::string_view::npos) {
    const size_t comma = v.find(',');
    if (comma != std::string_view::npos && v.find(',', comma + 1) == std::string_view::npos) {
      std::memcpy(buffer, v.data(), v.size());
      buffer[comma] = '.';
      v = std::string_view(buffer, v.size());
    }
  }
  auto res = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || !finite(out)) {
    r.fail(p.line, "group " + std::to_string(p.code) + ": a number expected, found \"" + shown(p.value) + "\"");
    out = 0;
    return false;
  }
  return true;
}

bool to_int(Reader& r, const Pair& p, long long& out) {
  std::string_view v = trim(p.value);
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  auto res = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size()) {
    r.fail(p.line, "group " + std::to_string(p.code) + ": an integer expected, found \"" + shown(p.value) + "\"");
    out = 0;
    return false;
  }
  return true;
}

// ---- Reader -----------------------------------------------------------------------------------

Reader::Reader(std::string_view text, const std::string& name, const ReadOptions& options)
    : text_(text), name_(name), options_(options), pairs_(text), db_(Database::create(false)), builder_(*db_) {
  // Handles up to this bound keep their number as the object's id; larger ones (no file of
  // this size has that many objects) are kept under a new id.
  handleBound_ = std::max<std::uint64_t>(4096, text.size() / 8);
  fileHandles_.assign(static_cast<size_t>(handleBound_), false);
}

void Reader::fail(long line, const std::string& what) {
  if (scope_ > 0) {
    if (scopeError_.empty()) scopeError_ = "line " + std::to_string(line) + ": " + what;
    return;
  }
  if (!error_.empty()) return;
  error_ = name_ + ": line " + std::to_string(line) + ": " + what;
}

void Reader::note(long line, const std::string& what) {
  warnings_.push_back(name_ + ": line " + std::to_string(line) + ": " + what);
}

bool Reader::endScope() {
  --scope_;
  if (scopeError_.empty() || scope_ > 0) return scopeError_.empty();
  warnings_.push_back(name_ + ": " + scopeError_ + " (left out)");
  ++leftOut_;
  scopeError_.clear();
  return false;
}

long Reader::drawingEntities() const {
  long n = 0;
  if (const SymbolTable* t = db_->table(db_->blockTable()))
    for (Id b : t->records())
      if (const BlockTableRecord* r = db_->get<BlockTableRecord>(b)) n += static_cast<long>(r->entities.size());
  return n;
}

bool Reader::keepWhatWasRead() {
  if (error_.empty() || errorCode_ != ErrorCode::BadFile || entityCount_ == 0) return false;
  warnings_.push_back(error_ + "; the rest of the file is left out");
  ++leftOut_;
  error_.clear();
  scope_ = 0;
  scopeError_.clear();
  return true;
}

double Reader::realOtherwise(const Pair& p) {
  double v = 0;
  to_real(*this, p, v);
  return v;
}

int Reader::integer(const Pair& p) {
  long long v = 0;
  if (!to_int(*this, p, v)) return 0;
  if (v < -2147483647LL || v > 2147483647LL) {
    fail(p.line, "group " + std::to_string(p.code) + ": integer out of range");
    return 0;
  }
  return static_cast<int>(v);
}

std::uint64_t Reader::handleOf(const Pair& p) {
  // A handle as files write it: hex digits alone on their line.
  if (!p.value.empty() && p.value.size() <= 16) {
    std::uint64_t h = 0;
    size_t i = 0;
    for (; i < p.value.size(); ++i) {
      const char c = p.value[i];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) break;
      h = h << 4 | static_cast<unsigned>(d);
    }
    if (i == p.value.size()) return h;
  }
  std::string_view v = trim(p.value);
  std::uint64_t h = 0;
  if (v.empty()) return 0;  // some writers leave handles of sequence ends empty
  auto res = std::from_chars(v.data(), v.data() + v.size(), h, 16);
  if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size()) {
    fail(p.line, "group " + std::to_string(p.code) + ": a handle expected, found \"" + shown(p.value) + "\"");
    return 0;
  }
  return h;
}

std::string Reader::text(std::string_view raw) const {
  bool plain = true;
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
      plain = false;
      break;
    }
  if (plain) return std::string(raw);
  return utf8_ ? decode_utf8(raw) : decode_cp1252(raw);
}

kit::Object* Reader::resolve(std::uint64_t fileHandle) const {
  if (fileHandle == 0) return nullptr;
  if (!moved_.empty()) {
    auto it = moved_.find(fileHandle);
    if (it != moved_.end()) return db_->object(it->second);
  }
  if (fileHandle >= handleBound_ || !fileHandles_[static_cast<size_t>(fileHandle)]) return nullptr;
  return db_->object(Id(fileHandle));
}

Id Reader::take(std::unique_ptr<kit::Object> o, Id owner, std::uint64_t fileHandle) {
  if (fileHandle == 0) return db_->add(std::move(o), owner);
  if (fileHandle < handleBound_) {
    const size_t h = static_cast<size_t>(fileHandle);
    if (fileHandles_[h] || moved_.count(fileHandle)) {
      note(pairs_.line(), "handle " + std::to_string(fileHandle) + " is given to two objects (the second one kept under a new handle)");
      return db_->add(std::move(o), owner);
    }
    if (!db_->object(Id(fileHandle), true)) {
      fileHandles_[h] = true;
      return db_->add(std::move(o), owner, fileHandle);
    }
  } else if (moved_.count(fileHandle)) {
    note(pairs_.line(), "handle " + std::to_string(fileHandle) + " is given to two objects (the second one kept under a new handle)");
    return db_->add(std::move(o), owner);
  }
  // Its number is taken by an object without a file handle, or too large: a new id.
  Id id = db_->add(std::move(o), owner);
  moved_[fileHandle] = id;
  return id;
}

bool Reader::pair(Pair& p) {
  if (pairs_.next(p)) return true;
  if (!pairs_.error.empty() && error_.empty()) error_ = name_ + ": " + pairs_.error;
  return false;
}

bool Reader::nextItem(Item& o) {
  Pair p;
  if (!pair(p)) return false;
  if (p.code != 0) {
    fail(p.line, "group 0 expected, found group " + std::to_string(p.code));
    return false;
  }
  o.type = trim(p.value);
  o.line = p.line;
  o.groups.clear();
  if (!pairs_.takeGroups(o.groups)) {
    // The file ends inside the object: it is cut, and so is what it holds (an ENDSEC is
    // whole; the missing EOF is told after it).
    if (pairs_.error.empty() && o.type == "ENDSEC") return !failed();
    if (error_.empty())
      error_ = !pairs_.error.empty() ? name_ + ": " + pairs_.error
                                     : name_ + ": line " + std::to_string(pairs_.line()) + ": the file ends inside " +
                                           shown(o.type) + " (cut short)";
    return false;
  }
  return !failed();
}

Result<std::unique_ptr<Database>> Reader::run() {
  Pair p;
  bool eof = false;
  while (!failed() && pair(p)) {
    std::string_view v = trim(p.value);
    if (p.code != 0 || (v != "EOF" && v != "SECTION")) {
      // Groups outside every section (dxflib ends its HEADER early, other programs write an
      // ENDSEC too many): passed over up to the next SECTION or EOF.
      note(p.line, p.code != 0 ? "group " + std::to_string(p.code) + " outside a section, passed over up to the next section"
                               : "\"" + shown(v) + "\" outside a section, passed over");
      const Pair* q;
      while ((q = pairs_.peek()) && !(q->code == 0 && (trim(q->value) == "SECTION" || trim(q->value) == "EOF")))
        pairs_.next(p);
      if (!q && !pairs_.error.empty() && error_.empty()) error_ = name_ + ": " + pairs_.error;
      continue;
    }
    if (v == "EOF") {
      eof = true;
      break;
    }
    Pair n;
    if (!pair(n)) break;
    if (n.code != 2) {
      fail(n.line, "a section name (group 2) expected");
      break;
    }
    std::string_view section = trim(n.value);
    if (section == "HEADER") header();
    else if (section == "TABLES") tables();
    else if (section == "BLOCKS") blocks();
    else if (section == "ENTITIES") entities();
    else skipSection();
  }
  if (!failed() && !eof) fail(pairs_.line(), "the file ends before its EOF (cut short)");
  keepWhatWasRead();
  if (!failed()) finish();
  if (failed()) return Error{errorCode_, error_};
  // A file of which no entity could be read holds no drawing: refused with its first damage.
  if (leftOut_ > 0 && drawingEntities() == 0) {
    for (const std::string& w : warnings_)
      if (w.size() > 11 && w.compare(w.size() - 11, 11, " (left out)") == 0)
        return Error{ErrorCode::BadFile, w.substr(0, w.size() - 11)};
    return Error{ErrorCode::BadFile, warnings_.front()};
  }
  db_->header.readWarnings = std::move(warnings_);
  db_->header.readLeftOut = leftOut_;
  return std::move(db_);
}

void Reader::skipSection() {
  // A section the kit does not read may open with groups other than 0 (ACDSDATA): its pairs
  // are passed over up to its ENDSEC.
  Pair p;
  while (pair(p))
    if (p.code == 0 && trim(p.value) == "ENDSEC") return;
  if (!failed()) fail(pairs_.line(), "a section without ENDSEC (cut short)");
}

// ---- HEADER -----------------------------------------------------------------------------------

void Reader::header() {
  std::string var;
  HeaderValues& h = db_->header;
  Pair p;
  while (pair(p)) {
    if (p.code == 0) {
      if (trim(p.value) == "ENDSEC") return;
      fail(p.line, "ENDSEC of the HEADER expected");
      return;
    }
    if (p.code == 9) {
      var = std::string(trim(p.value));
      continue;
    }
    auto coord = [&](Point3& pt) {
      if (p.code == 10) pt.x = real(p);
      else if (p.code == 20) pt.y = real(p);
      else if (p.code == 30) pt.z = real(p);
    };
    auto coord2 = [&](Point2& pt) {
      if (p.code == 10) pt.x = real(p);
      else if (p.code == 20) pt.y = real(p);
    };
    if (var == "$ACADVER" && p.code == 1) {
      std::string name(trim(p.value));
      int v = version_of_name(name);
      if (v < 0) {
        int number = 0;
        if (name.size() == 6 && name.compare(0, 2, "AC") == 0 &&
            std::from_chars(name.data() + 2, name.data() + 6, number).ec == std::errc() && number > 1032) {
          errorCode_ = ErrorCode::NotSupported;
          fail(p.line, "DXF version " + name + " is newer than the kit reads (up to AC1032, 2018)");
        } else {
          fail(p.line, "\"" + shown(name) + "\" is no DXF version");
        }
        return;
      }
      version_ = v;
      utf8_ = v >= kVersionAC1021;
      h.fileVersion = name;
      continue;
    }
    // A value that cannot be read keeps its default.
    beginScope();
    if (var == "$DWGCODEPAGE" && p.code == 3) {
      h.codePage = std::string(trim(p.value));
    } else if (var == "$INSBASE") {
      coord(h.insertionBase);
    } else if (var == "$EXTMIN") {
      coord(h.extentsMin);
    } else if (var == "$EXTMAX") {
      coord(h.extentsMax);
    } else if (var == "$LIMMIN") {
      coord2(h.limitsMin);
    } else if (var == "$LIMMAX") {
      coord2(h.limitsMax);
    } else if (var == "$TILEMODE" && p.code == 70) {
      h.tileMode = integer(p) != 0;
    } else if (var == "$MEASUREMENT" && p.code == 70) {
      h.measurement = integer(p);
    } else if (var == "$INSUNITS" && p.code == 70) {
      h.insertionUnits = integer(p);
    } else if (var == "$TEXTSIZE" && p.code == 40) {
      h.textSize = real(p);
    } else if (var == "$LTSCALE" && p.code == 40) {
      h.linetypeScale = real(p);
    } else if (var == "$ATTMODE" && p.code == 70) {
      h.attributeMode = integer(p);
    } else if (var == "$CLAYER" && p.code == 8) {
      clayer_ = text(trim(p.value));
    }
    endScope();
    if (failed()) return;
  }
  fail(pairs_.line(), "the HEADER ends without ENDSEC (cut short)");
}

// ---- TABLES -----------------------------------------------------------------------------------

Id Reader::ensureTable(const char* name) {
  // The table of a known name is the database's own slot for it (set when it was made).
  const Id slot = std::strcmp(name, "LAYER") == 0      ? db_->layerTable()
                  : std::strcmp(name, "STYLE") == 0    ? db_->textStyleTable()
                  : std::strcmp(name, "LTYPE") == 0    ? db_->linetypeTable()
                  : std::strcmp(name, "BLOCK_RECORD") == 0 ? db_->blockTable()
                  : std::strcmp(name, "DIMSTYLE") == 0 ? db_->dimStyleTable()
                                                       : Id();
  if (slot)
    if (const SymbolTable* st = db_->table(slot); st && st->tableName == name) return slot;
  for (Id t : db_->tables())
    if (const SymbolTable* st = db_->table(t); st && st->tableName == name) return t;
  auto t = std::make_unique<SymbolTable>();
  t->tableName = name;
  Id id = db_->add(std::move(t), Id());
  builder_.setTable(name, id);
  return id;
}

void Reader::tables() {
  Item o;
  while (nextItem(o)) {
    if (o.type == "ENDSEC") return;
    if (o.type != "TABLE") {
      note(o.line, "TABLE expected, found \"" + shown(o.type) + "\" (passed over)");
      continue;
    }
    table(o);
    if (failed()) return;
  }
  if (!failed()) fail(pairs_.line(), "the TABLES section ends without ENDSEC (cut short)");
}

void Reader::table(const Item& head) {
  std::string name;
  std::uint64_t handle = 0;
  for (const Pair& p : head.groups) {
    if (p.code == 2 && name.empty()) name = std::string(trim(p.value));
    else if (p.code == 5) handle = handleOf(p);
  }
  if (failed()) return;
  static const char* known[] = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"};
  bool isKnown = false;
  for (const char* k : known) isKnown = isKnown || name == k;
  Id tableId;
  if (isKnown) {
    tableId = Id();
    for (Id t : db_->tables())
      if (const SymbolTable* st = db_->table(t); st && st->tableName == name) tableId = t;
    if (!tableId) {
      auto t = std::make_unique<SymbolTable>();
      t->tableName = name;
      tableId = take(std::move(t), Id(), handle);
      builder_.setTable(name, tableId);
    }
    if (name == "BLOCK_RECORD") haveBlockRecords_ = true;
  }
  Item o;
  while (nextItem(o)) {
    if (o.type == "ENDTAB") return;
    if (isKnown) {
      if (o.type != name) {
        note(o.line, "a " + shown(o.type) + " record in the " + name + " table (passed over)");
        continue;
      }
      beginScope();
      record(name, tableId, o);
      endScope();
    }
    if (failed()) return;
  }
  if (!failed()) fail(pairs_.line(), "the " + name + " table ends without ENDTAB (cut short)");
}

void Reader::record(const std::string& tableName, Id tableId, const Item& o) {
  std::unique_ptr<SymbolTableRecord> rec;
  LayerTableRecord* layer = nullptr;
  LinetypeTableRecord* ltype = nullptr;
  TextStyleTableRecord* style = nullptr;
  DimStyleTableRecord* dim = nullptr;
  ViewportTableRecord* vport = nullptr;
  ViewTableRecord* view = nullptr;
  UcsTableRecord* ucs = nullptr;
  if (tableName == "LAYER") rec.reset(layer = new LayerTableRecord());
  else if (tableName == "LTYPE") rec.reset(ltype = new LinetypeTableRecord());
  else if (tableName == "STYLE") rec.reset(style = new TextStyleTableRecord());
  else if (tableName == "DIMSTYLE") rec.reset(dim = new DimStyleTableRecord());
  else if (tableName == "VPORT") rec.reset(vport = new ViewportTableRecord());
  else if (tableName == "VIEW") rec.reset(view = new ViewTableRecord());
  else if (tableName == "UCS") rec.reset(ucs = new UcsTableRecord());
  else if (tableName == "APPID") rec.reset(new RegAppTableRecord());
  else rec.reset(new BlockTableRecord());

  std::string name, linetype;
  std::uint64_t handle = 0;
  std::uint64_t refs[4] = {0, 0, 0, 0};  // dimension style: text style, arrow blocks
  std::string styleName;                  // dimension style: the text style's group as it stands
  int dashesAnnounced = -1;
  std::vector<double> dashes;
  bool inBraces = false;
  for (const Pair& p : o.groups) {
    if (p.code == 102) {
      inBraces = !trim(p.value).empty() && trim(p.value)[0] == '{';
      continue;
    }
    if (inBraces) continue;
    if (p.code >= 1000) break;  // extended data of records is not kept
    const int c = p.code;
    if (c == 2) name = text(p.value);
    else if ((c == 5 && !dim) || (c == 105 && dim)) handle = handleOf(p);
    else if (c == 70) rec->flags = integer(p) & ~7;
    if (layer) {
      if (c == 70) {
        int f = integer(p);
        layer->frozen = f & 1, layer->frozenInNewViewports = (f & 2) != 0, layer->locked = (f & 4) != 0;
      } else if (c == 62) {
        int v = integer(p);
        layer->off = v < 0;
        if (!layer->color.setColorIndex(v < 0 ? -v : v) || v == 0) layer->color = Color::index(7);
      } else if (c == 6) {
        linetype = text(p.value);
      } else if (c == 290) {
        layer->plottable = integer(p) != 0;
      } else if (c == 370) {
        layer->lineWeight = integer(p);
      }
    } else if (ltype) {
      if (c == 3) ltype->comments = text(p.value);
      else if (c == 73) dashesAnnounced = integer(p);
      else if (c == 40) ltype->patternLength = real(p);
      else if (c == 49) dashes.push_back(real(p));
    } else if (style) {
      if (c == 3) style->fontFile = text(p.value);
      else if (c == 4) style->bigFontFile = text(p.value);
      else if (c == 40) style->textSize = real(p);
      else if (c == 41) style->xScale = real(p);
      else if (c == 50) style->oblique = real(p) * kPi / 180;
      else if (c == 71) style->generationFlags = integer(p);
      else if (c == 42) style->lastHeight = real(p);
      if (c == 70) style->styleFlags = integer(p);
    } else if (dim) {
      DimVars& v = dim->vars;
      switch (c) {
        case 3: v.dimpost = text(p.value); break;
        case 4: v.dimapost = text(p.value); break;
        case 5: v.dimblk = text(p.value); break;
        case 6: v.dimblk1 = text(p.value); break;
        case 7: v.dimblk2 = text(p.value); break;
        case 40: v.dimscale = real(p); break;
        case 41: v.dimasz = real(p); break;
        case 42: v.dimexo = real(p); break;
        case 43: v.dimdli = real(p); break;
        case 44: v.dimexe = real(p); break;
        case 45: v.dimrnd = real(p); break;
        case 46: v.dimdle = real(p); break;
        case 47: v.dimtp = real(p); break;
        case 48: v.dimtm = real(p); break;
        case 140: v.dimtxt = real(p); break;
        case 141: v.dimcen = real(p); break;
        case 142: v.dimtsz = real(p); break;
        case 143: v.dimaltf = real(p); break;
        case 144: v.dimlfac = real(p); break;
        case 145: v.dimtvp = real(p); break;
        case 146: v.dimtfac = real(p); break;
        case 147: v.dimgap = real(p); break;
        case 71: v.dimtol = integer(p); break;
        case 72: v.dimlim = integer(p); break;
        case 73: v.dimtih = integer(p); break;
        case 74: v.dimtoh = integer(p); break;
        case 75: v.dimse1 = integer(p); break;
        case 76: v.dimse2 = integer(p); break;
        case 77: v.dimtad = integer(p); break;
        case 78: v.dimzin = integer(p); break;
        case 170: v.dimalt = integer(p); break;
        case 171: v.dimaltd = integer(p); break;
        case 172: v.dimtofl = integer(p); break;
        case 173: v.dimsah = integer(p); break;
        case 174: v.dimtix = integer(p); break;
        case 175: v.dimsoxd = integer(p); break;
        case 176: v.dimclrd = integer(p); break;
        case 177: v.dimclre = integer(p); break;
        case 178: v.dimclrt = integer(p); break;
        case 179: v.dimadec = integer(p); break;
        case 270: v.dimunit = integer(p); break;
        case 271: v.dimdec = integer(p); break;
        case 272: v.dimtdec = integer(p); break;
        case 273: v.dimaltu = integer(p); break;
        case 274: v.dimalttd = integer(p); break;
        case 275: v.dimaunit = integer(p); break;
        case 280: v.dimjust = integer(p); break;
        case 281: v.dimsd1 = integer(p); break;
        case 282: v.dimsd2 = integer(p); break;
        case 283: v.dimtolj = integer(p); break;
        case 284: v.dimtzin = integer(p); break;
        case 285: v.dimaltz = integer(p); break;
        case 286: v.dimalttz = integer(p); break;
        case 288: v.dimupt = integer(p); break;
        case 289: v.dimatfit = integer(p); break;
        case 340: {
          // The text style: a handle, or (libdxfrw) the style's name.
          std::string_view v = trim(p.value);
          std::uint64_t h = 0;
          auto res = std::from_chars(v.data(), v.data() + v.size(), h, 16);
          if (!v.empty() && res.ec == std::errc() && res.ptr == v.data() + v.size()) refs[0] = h;
          styleName = text(v);
          break;
        }
        case 342: refs[1] = handleOf(p); break;
        case 343: refs[2] = handleOf(p); break;
        case 344: refs[3] = handleOf(p); break;
        default: break;
      }
    } else if (vport) {
      if (c == 10) vport->lowerLeft.x = real(p);
      else if (c == 20) vport->lowerLeft.y = real(p);
      else if (c == 11) vport->upperRight.x = real(p);
      else if (c == 21) vport->upperRight.y = real(p);
      else if (c == 12) vport->center.x = real(p);
      else if (c == 22) vport->center.y = real(p);
      else if (c == 16) vport->viewDirection.x = real(p);
      else if (c == 26) vport->viewDirection.y = real(p);
      else if (c == 36) vport->viewDirection.z = real(p);
      else if (c == 17) vport->viewTarget.x = real(p);
      else if (c == 27) vport->viewTarget.y = real(p);
      else if (c == 37) vport->viewTarget.z = real(p);
      else if (c == 40) vport->height = real(p);
      else if (c == 41) vport->aspect = real(p);
    } else if (view) {
      if (c == 10) view->center.x = real(p);
      else if (c == 20) view->center.y = real(p);
      else if (c == 40) view->height = real(p);
      else if (c == 41) view->width = real(p);
      else if (c == 11) view->viewDirection.x = real(p);
      else if (c == 21) view->viewDirection.y = real(p);
      else if (c == 31) view->viewDirection.z = real(p);
    } else if (ucs) {
      if (c == 10) ucs->origin.x = real(p);
      else if (c == 20) ucs->origin.y = real(p);
      else if (c == 30) ucs->origin.z = real(p);
      else if (c == 11) ucs->xAxis.x = real(p);
      else if (c == 21) ucs->xAxis.y = real(p);
      else if (c == 31) ucs->xAxis.z = real(p);
      else if (c == 12) ucs->yAxis.x = real(p);
      else if (c == 22) ucs->yAxis.y = real(p);
      else if (c == 32) ucs->yAxis.z = real(p);
    }
    if (failed()) return;
  }
  if (ltype) {
    if (dashesAnnounced >= 0 && dashesAnnounced != static_cast<int>(dashes.size()))
      note(o.line, "line type \"" + shown(name) + "\": " + std::to_string(dashesAnnounced) + " dashes announced, " +
                       std::to_string(dashes.size()) + " found (the dashes found kept)");
    ltype->dashes = std::move(dashes);
  }
  if (BlockTableRecord* b = cast<BlockTableRecord>(rec.get())) {
    name = spaceName(name);
    if (!name.empty() && name[0] == '*') b->blockFlags |= BlockTableRecord::Anonymous;
  }
  // A record without a name cannot be listed (an R12 shape file's style): it is left out.
  if (!DatabaseBuilder::nameRecord(*rec, name)) return;
  SymbolTableRecord* raw = rec.get();
  Id id = take(std::move(rec), tableId, handle);
  if (!builder_.indexRecord(*db_->table(tableId), *raw)) {
    raw->erase();  // a second record of the same name: the first one counts
    return;
  }
  if (layer && !linetype.empty()) deferred_.push_back({id, linetype, 0, 0});
  if (dim)
    for (int k = 0; k < 4; ++k)
      if (refs[k] || (k == 0 && !styleName.empty()))
        deferred_.push_back({id, k == 0 ? styleName : std::string(), 1 + k, refs[k]});
}

// ---- Names ------------------------------------------------------------------------------------

Id Reader::layerNamed(const std::string& name) {
  const std::string& n = name.empty() ? std::string("0") : name;
  // The layers named last, by the name as the file writes it: entities switch between a few.
  for (const auto& [known, id] : recentLayers_)
    if (known == n && db_->object(id)) return id;
  Id table = ensureTable("LAYER");
  Id id = db_->findRecord(table, n);
  if (!id) {
    // A layer that the file uses without listing it: made as drawing programs make it.
    auto l = std::make_unique<LayerTableRecord>();
    DatabaseBuilder::nameRecord(*l, n);
    l->linetype = linetypeNamed("Continuous");
    LayerTableRecord* raw = l.get();
    id = take(std::move(l), table, 0);
    builder_.indexRecord(*db_->table(table), *raw);
  }
  if (recentLayers_.size() < 8) recentLayers_.emplace_back(n, id);
  else recentLayers_[nextRecent_++ % 8] = {n, id};
  return id;
}

Id Reader::layerWritten(std::string_view written) {
  bool plain = !written.empty();
  for (char c : written)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') plain = false;
  if (plain)
    for (const auto& [known, id] : recentLayers_)
      if (known == written && db_->object(id)) return id;
  return layerNamed(text(written));
}

Id Reader::linetypeNamed(const std::string& name) {
  if (name.empty()) return Id();
  Id table = ensureTable("LTYPE");
  Id id = db_->findRecord(table, name);
  if (!id) {
    auto t = std::make_unique<LinetypeTableRecord>();
    DatabaseBuilder::nameRecord(*t, name);
    LinetypeTableRecord* raw = t.get();
    id = take(std::move(t), table, 0);
    builder_.indexRecord(*db_->table(table), *raw);
  }
  return id;
}

Id Reader::textStyleNamed(const std::string& name) {
  const std::string& n = name.empty() ? std::string("Standard") : name;
  if (lastStyle_ && n == lastStyleName_ && db_->object(lastStyle_)) return lastStyle_;
  Id table = ensureTable("STYLE");
  Id id = db_->findRecord(table, n);
  if (!id) {
    auto t = std::make_unique<TextStyleTableRecord>();
    DatabaseBuilder::nameRecord(*t, n);
    TextStyleTableRecord* raw = t.get();
    id = take(std::move(t), table, 0);
    builder_.indexRecord(*db_->table(table), *raw);
  }
  lastStyleName_ = n;
  lastStyle_ = id;
  return id;
}

Id Reader::dimStyleNamed(const std::string& name) {
  Id table = ensureTable("DIMSTYLE");
  const std::string& n = name.empty() ? std::string("Standard") : name;
  Id id = db_->findRecord(table, n);
  if (!id) {
    auto t = std::make_unique<DimStyleTableRecord>();
    DatabaseBuilder::nameRecord(*t, n);
    DimStyleTableRecord* raw = t.get();
    id = take(std::move(t), table, 0);
    builder_.indexRecord(*db_->table(table), *raw);
  }
  return id;
}

Id Reader::blockNamed(const std::string& name, bool create) {
  Id table = ensureTable("BLOCK_RECORD");
  Id id = db_->findRecord(table, name);
  if (!id && create) {
    auto b = std::make_unique<BlockTableRecord>();
    DatabaseBuilder::nameRecord(*b, name);
    if (name[0] == '*') b->blockFlags |= BlockTableRecord::Anonymous;
    BlockTableRecord* raw = b.get();
    id = take(std::move(b), table, 0);
    builder_.indexRecord(*db_->table(table), *raw);
  }
  return id;
}

void Reader::standardRecords() {
  // The records every drawing holds, made when the file does not list them.
  Id lt = ensureTable("LTYPE");
  for (const char* n : {"ByBlock", "ByLayer", "Continuous"})
    if (!db_->findRecord(lt, n)) linetypeNamed(n);
  if (!db_->findRecord(ensureTable("LAYER"), "0")) layerNamed("0");
  textStyleNamed("Standard");
  dimStyleNamed("Standard");
  ensureTable("VPORT");
  ensureTable("VIEW");
  ensureTable("UCS");
  Id apps = ensureTable("APPID");
  if (!db_->findRecord(apps, "ACAD")) {
    auto a = std::make_unique<RegAppTableRecord>();
    DatabaseBuilder::nameRecord(*a, "ACAD");
    RegAppTableRecord* raw = a.get();
    take(std::move(a), apps, 0);
    builder_.indexRecord(*db_->table(apps), *raw);
  }
  modelSpace_ = blockNamed("*Model_Space", true);
  paperSpace_ = blockNamed("*Paper_Space", true);
  byLayer_ = db_->findRecord(lt, "ByLayer");
}

// ---- BLOCKS and ENTITIES ----------------------------------------------------------------------

void Reader::blocks() {
  standardRecords();
  Item o;
  Id current;
  while (nextItem(o)) {
    if (o.type == "ENDSEC") {
      if (current) note(o.line, "a BLOCK without ENDBLK (ended here)");
      skipBlock_ = false;
      return;
    }
    if (o.type == "BLOCK") {
      if (current || skipBlock_) note(o.line, "a BLOCK inside a BLOCK (the one before ended here)");
      current = Id();
      skipBlock_ = false;
      closeSequences(o.line);
      std::string name, description;
      int flags = 0;
      Point3 base;
      for (const Pair& p : o.groups) {
        if (p.code >= 1000) break;
        if (p.code == 2) name = text(p.value);
        else if (p.code == 70) flags = integer(p);
        else if (p.code == 10) base.x = real(p);
        else if (p.code == 20) base.y = real(p);
        else if (p.code == 30) base.z = real(p);
        else if (p.code == 4) description = text(p.value);
      }
      if (failed()) return;
      name = spaceName(name);
      if (name.empty()) {
        note(o.line, "a BLOCK without a name (its entities left out)");
        skipBlock_ = true;
        continue;
      }
      Id named = blockNamed(name, true);
      BlockTableRecord* b = db_->get<BlockTableRecord>(named);
      if (b->blockBegin) {
        note(o.line, "block \"" + shown(name) + "\" is defined twice (the second definition left out)");
        skipBlock_ = true;
        continue;
      }
      std::uint64_t handle = 0, owner = 0;
      bool paper = false;
      beginScope();
      std::unique_ptr<Entity> begin = entity(o, handle, paper, owner);
      endScope();
      if (failed()) return;
      if (!begin) begin = std::make_unique<BlockBegin>(), begin->layer = layerNamed("0"), begin->linetype = byLayer_;
      current = named;
      b->blockBegin = take(std::move(begin), current, handle);
      b->origin = base;
      b->blockFlags = (b->blockFlags & BlockTableRecord::Anonymous) | (flags & 7);
      b->description = description;
      continue;
    }
    if (o.type == "ENDBLK") {
      if (!current) {
        if (!skipBlock_) note(o.line, "an ENDBLK without BLOCK (passed over)");
        skipBlock_ = false;
        continue;
      }
      closeSequences(o.line);
      if (failed()) return;
      std::uint64_t handle = 0, owner = 0;
      bool paper = false;
      beginScope();
      std::unique_ptr<Entity> end = entity(o, handle, paper, owner);
      endScope();
      if (failed()) return;
      if (end) db_->get<BlockTableRecord>(current)->blockEnd = take(std::move(end), current, handle);
      current = Id();
      continue;
    }
    if (!current) {
      // An entity of a block left out, or one outside every block: left out (the block's note
      // names the first kind).
      ++leftOut_;
      if (!skipBlock_) note(o.line, shown(o.type) + " outside a BLOCK (left out)");
      continue;
    }
    entityInto(current, o);
    if (failed()) return;
  }
  if (!failed()) fail(pairs_.line(), "the BLOCKS section ends without ENDSEC (cut short)");
}

void Reader::entities() {
  standardRecords();
  Item o;
  while (nextItem(o)) {
    if (o.type == "ENDSEC") {
      closeSequences(o.line);
      return;
    }
    entityInto(Id(), o);
    if (failed()) return;
  }
  if (!failed()) fail(pairs_.line(), "the ENTITIES section ends without ENDSEC (cut short)");
}

void Reader::closeSequences(long line) {
  if (openPolyline_) note(openLine_ ? openLine_ : line, "a POLYLINE without SEQEND (ended here)");
  openPolyline_ = Id();
  openInsert_ = Id();
}

void Reader::entityInto(Id block, const Item& o) {
  beginScope();
  place(block, o);
  endScope();
}

void Reader::place(Id block, const Item& o) {
  std::uint64_t handle = 0, owner = 0;
  bool paper = false;
  pendingBlockName_.clear();
  attributesFollow_ = false;
  std::unique_ptr<Entity> e = entity(o, handle, paper, owner);
  if (!e || failed()) return;
  if (options_.growing && (entityCount_ & 255) == 0) options_.growing();
  if (++entityCount_ > options_.maxEntities) {
    if (error_.empty()) error_ = name_ + ": line " + std::to_string(o.line) + ": more than " +
                                 std::to_string(options_.maxEntities) + " entities";
    errorCode_ = ErrorCode::BadFile;
    return;
  }
  if (cast<Vertex2d>(e.get())) {
    Entity* pl = db_->get<Entity>(openPolyline_);
    if (!pl) {
      fail(o.line, "a VERTEX that follows no POLYLINE");
      return;
    }
    Id id = take(std::move(e), openPolyline_, handle);
    if (Polyline2d* p2 = cast<Polyline2d>(pl)) p2->vertices.push_back(id);
    else if (Polyline3d* p3 = cast<Polyline3d>(pl)) p3->vertices.push_back(id);
    return;
  }
  if (cast<SequenceEnd>(e.get())) {
    if (openPolyline_) {
      Id id = take(std::move(e), openPolyline_, handle);
      if (Polyline2d* p2 = db_->get<Polyline2d>(openPolyline_)) p2->sequenceEnd = id;
      else if (Polyline3d* p3 = db_->get<Polyline3d>(openPolyline_)) p3->sequenceEnd = id;
      openPolyline_ = Id();
    } else if (openInsert_) {
      Id id = take(std::move(e), openInsert_, handle);
      db_->get<BlockReference>(openInsert_)->sequenceEnd = id;
      openInsert_ = Id();
    } else {
      note(o.line, "a SEQEND that closes nothing (passed over)");
    }
    return;
  }
  if (cast<Attribute>(e.get())) {
    BlockReference* br = db_->get<BlockReference>(openInsert_);
    if (!br) {
      fail(o.line, "an ATTRIB that follows no INSERT");
      return;
    }
    br->attributes.push_back(take(std::move(e), openInsert_, handle));
    return;
  }
  closeSequences(o.line);
  if (failed()) return;
  Id target = block ? block : paper ? paperSpace_ : modelSpace_;
  if (!block && owner != 0 && haveBlockRecords_ && !cast<BlockTableRecord>(resolve(owner))) {
    char hex[24];
    snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(owner));
    note(o.line, std::string(o.type) + ": owner handle " + hex + " names no block (placed in its space)");
  }
  const bool polyline = cast<Polyline2d>(e.get()) || cast<Polyline3d>(e.get());
  const bool reference = cast<BlockReference>(e.get()) != nullptr;
  const bool dimension = cast<Dimension>(e.get()) != nullptr;
  Id id = take(std::move(e), target, handle);
  db_->get<BlockTableRecord>(target)->entities.push_back(id);
  if (polyline) openPolyline_ = id, openLine_ = o.line;
  if (reference && attributesFollow_) openInsert_ = id;
  if (reference) insertBlocks.push_back({id, pendingBlockName_, o.line});
  if (dimension && !pendingBlockName_.empty()) dimensionBlocks.push_back({id, pendingBlockName_, o.line});
}

// ---- Once the file is read --------------------------------------------------------------------

void Reader::finish() {
  standardRecords();
  Database& db = *db_;
  for (const Deferred& d : deferred_) {
    if (d.what == 0) {
      if (LayerTableRecord* l = db.get<LayerTableRecord>(d.record)) l->linetype = linetypeNamed(d.name);
    } else if (DimStyleTableRecord* s = db.get<DimStyleTableRecord>(d.record)) {
      kit::Object* target = resolve(d.handle);
      if (d.what == 1) {
        if (cast<TextStyleTableRecord>(target)) s->vars.dimtxsty = target->id();
        else if (!d.name.empty())
          if (Id t = db.findRecord(ensureTable("STYLE"), d.name)) s->vars.dimtxsty = t;
      } else if (const BlockTableRecord* b = cast<BlockTableRecord>(target)) {
        std::string& slot = d.what == 2 ? s->vars.dimblk : d.what == 3 ? s->vars.dimblk1 : s->vars.dimblk2;
        slot = b->name();
      }
    }
  }
  for (Id l : db.table(db.layerTable())->records())
    if (LayerTableRecord* r = db.get<LayerTableRecord>(l); r && !r->linetype) r->linetype = linetypeNamed("Continuous");
  // A reference to a block the file does not define is left out; a dimension without its
  // block keeps its definition points.
  std::vector<NamedRef> inserts;
  for (const NamedRef& r : insertBlocks) {
    Id b = db.findRecord(db.blockTable(), spaceName(r.name));
    BlockReference* br = db.get<BlockReference>(r.entity);
    if (!b) {
      note(r.line, "INSERT of block \"" + shown(r.name) + "\", which the file does not define (left out)");
      ++leftOut_;
      if (BlockTableRecord* owner = db.get<BlockTableRecord>(br->owner())) {
        auto& list = owner->entities;
        list.erase(std::remove(list.begin(), list.end(), r.entity), list.end());
      }
      br->erase();
      continue;
    }
    br->block = b;
    inserts.push_back(r);
  }
  insertBlocks = std::move(inserts);
  std::vector<NamedRef> dimensions;
  for (const NamedRef& r : dimensionBlocks) {
    Id b = db.findRecord(db.blockTable(), r.name);
    if (!b) {
      note(r.line, "DIMENSION with block \"" + shown(r.name) + "\", which the file does not define (drawn from its points)");
      continue;
    }
    db.get<Dimension>(r.entity)->block = b;
    dimensions.push_back(r);
  }
  dimensionBlocks = std::move(dimensions);
  // Every block gets its begin and end entities (a record the BLOCKS section left out has none).
  for (Id bid : db.table(db.blockTable())->records()) {
    BlockTableRecord* b = db.get<BlockTableRecord>(bid);
    if (!b) continue;
    if (!b->blockBegin) {
      auto begin = std::make_unique<BlockBegin>();
      begin->layer = layerNamed("0");
      begin->linetype = byLayer_;
      b->blockBegin = db.add(std::move(begin), bid);
    }
    if (!b->blockEnd) {
      auto end = std::make_unique<BlockEnd>();
      end->layer = layerNamed("0");
      end->linetype = byLayer_;
      b->blockEnd = db.add(std::move(end), bid);
    }
  }
  checkNesting();
  if (failed()) return;
  if (!clayer_.empty())
    if (Id l = db.findRecord(db.layerTable(), clayer_)) builder_.setCurrentLayer(l);
  if (db.header.fileVersion.empty()) db.header.fileVersion = version_name(version_);
  Status s = db.bindStandardObjects();
  if (!s.ok()) fail(pairs_.line(), s.message);
}

void Reader::checkNesting() {
  Database& db = *db_;
  // The blocks each block inserts (block references and the blocks of dimensions).
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> uses;
  auto note = [&](Id entity, Id block) {
    const Entity* e = db.get<Entity>(entity);
    if (e && block) uses[e->owner().handle].push_back(block.handle);
  };
  for (const NamedRef& r : insertBlocks) note(r.entity, db.get<BlockReference>(r.entity)->block);
  for (const NamedRef& r : dimensionBlocks) note(r.entity, db.get<Dimension>(r.entity)->block);
  if (uses.empty()) return;
  // Depth-first from every block: a block met again on its own path inserts itself; the
  // longest chain of insertions below a block is kept with it once it is done.
  enum : char { Unseen = 0, OnPath, Done };
  std::unordered_map<std::uint64_t, char> state;
  std::unordered_map<std::uint64_t, int> below;  // blocks in the longest chain from a done block, itself included
  struct Frame {
    std::uint64_t block;
    size_t next;
    int deepest;  // the longest chain below the block's children seen so far
  };
  const int limit = options_.maxDepth;
  auto tooDeep = [&]() { fail(pairs_.line(), "blocks are nested deeper than " + std::to_string(limit)); };
  for (const auto& start : uses) {
    if (state[start.first] == Done) continue;
    std::vector<Frame> path{{start.first, 0, 0}};
    state[start.first] = OnPath;
    while (!path.empty()) {
      Frame& f = path.back();
      auto it = uses.find(f.block);
      if (it == uses.end() || f.next >= it->second.size()) {
        const int depth = 1 + f.deepest;
        below[f.block] = depth;
        state[f.block] = Done;
        path.pop_back();
        if (!path.empty()) path.back().deepest = std::max(path.back().deepest, depth);
        continue;
      }
      std::uint64_t child = it->second[f.next++];
      char& st = state[child];
      if (st == OnPath) {
        const BlockTableRecord* b = db.get<BlockTableRecord>(Id(child));
        fail(pairs_.line(), "block \"" + (b ? shown(b->name()) : std::string("?")) + "\" inserts itself");
        return;
      }
      if (st == Done) {
        f.deepest = std::max(f.deepest, below[child]);
        if (static_cast<int>(path.size()) + below[child] > limit) return tooDeep();
        continue;
      }
      if (static_cast<int>(path.size()) + 1 > limit) return tooDeep();
      st = OnPath;
      path.push_back({child, 0, 0});
    }
  }
}

}  // namespace dxfread

Result<std::unique_ptr<Database>> read_dxf(std::string_view text, const std::string& name, const ReadOptions& options) {
  try {
    dxfread::Reader reader(text, name, options);
    return reader.run();
  } catch (const std::bad_alloc&) {
    return Error{ErrorCode::FileRead, name + ": out of memory while reading"};
  }
}

}  // namespace kit
