// felsway/kit/dwg/dwg_parse.h - the DWG reader's inner parts: one object's streams, the records read and their references.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/dwg/dwg_bits.h"
#include "kit/kit_objects.h"

namespace kit::dwg {

/// One object's three streams: data, strings (2007 on) and handles.
class ObjectStreams {
public:
  ObjectStreams(int version, const std::uint8_t* p, std::size_t size, std::uint64_t handleBits, bool hasHandleSize);
  int version;
  BitReader d;  // data
  BitReader s;  // strings: the data stream itself before 2007
  BitReader h;  // handles
  bool ok() const { return d.ok() && s.ok() && h.ok(); }
  /// Sets the handle stream and, from 2007 on, the string stream from the data's end bit.
  void setDataEnd(std::uint64_t bit);

  // Version-dependent values of the data stream.
  std::string text();          // TV before 2007, TU from the string stream after
  std::uint64_t handleRef(std::uint64_t self) { return h.h().resolve(self); }
  double thickness() { return version >= R2000 ? (d.b() ? 0.0 : d.bd()) : d.bd(); }
  Vector3 extrusion() {
    if (version >= R2000) return d.b() ? Vector3(0, 0, 1) : d.bd3();
    return d.bd3();
  }
  /// A colour (CMC): its index; from 2004 on the true colour and names are read over.
  int color();
  int objectType() {
    if (version < R2010) return d.bs();
    switch (d.bb()) {
      case 0: return d.rc();
      case 1: return d.rc() + 0x1F0;
      default: return d.rs();
    }
  }

private:
  std::size_t size_;
};

/// References of a record, as file handles, resolved once every object exists.
struct Refs {
  std::uint64_t owner = 0;
  std::uint64_t layer = 0, linetype = 0;
  int linetypeFlags = 0;  // 0 by layer, 1 by block, 2 continuous, 3 the handle
  std::uint64_t prev = 0, next = 0;
  bool noLinks = false;   // R13 to 2000: the next entity is the next handle
  std::uint64_t first = 0, last = 0;  // first and last owned entity (R13 to 2000)
  std::vector<std::uint64_t> owned;   // owned entities (2004 on), table entries, dictionary items
  std::vector<std::string> names;     // dictionary keys
  std::uint64_t a = 0, b = 0, c = 0;  // class-specific: block, style, begin/end, sequence end...
  std::vector<std::uint64_t> more;    // frozen layers of a viewport
};

/// One object of the file.
struct Record {
  std::uint64_t handle = 0;
  int type = 0;
  std::string dxfName;
  bool entity = false;
  std::unique_ptr<Object> object;  // until it is taken into the database
  Object* raw = nullptr;
  Refs refs;
  int entMode = 0;  // 0 owner given, 1 paper space, 2 model space
};

}  // namespace kit::dwg

namespace kit::dwg {

/// A class of the file's class section.
struct FileClass {
  int number = 0;
  std::string dxfName;
  bool entity = false;
};

struct ParseContext {
  int version = 0;
  int maintenance = 0;
  std::unordered_map<int, FileClass> classes;  // by class number (500 on)
  std::size_t maxItems = 1u << 22;             // counts of one object above this are damage
  bool checkObjectCrc = true;                  // the checksum after each object
};

/// Reads one object whose modular size begins at p (avail bytes from there): its record and
/// its kit object, or an object kept only by name (kept is false). False when damaged, with the reason.
bool parse_object(const ParseContext& ctx, const std::uint8_t* p, std::size_t avail, Record& out, std::string& why);

/// The DXF name of a fixed object type, or null.
const char* fixed_type_name(int type);

}  // namespace kit::dwg
