// felsway/kit/kit_files.h - the kit's file interface: reading a DXF or DWG file into a database, writing one.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// One interface in front of the back ends: ASCII DXF (R12 and 2000 to 2018) is read and
// written here; DWG files are recognised by their version signature and go to the DWG back
// end (kit/dwg), which reads R13 to 2018.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_base.h"

namespace kit {

class Database;

enum class SaveType { Dwg = 0, Dxf = 1 };

/// The kit's file versions and the file header names that go with them.
enum FileVersion : int {
  kVersionAC1002 = 9, kVersionAC1003 = 10, kVersionAC1004 = 11, kVersionAC1006 = 13, kVersionAC1009 = 16,
  kVersionAC1012 = 19, kVersionAC1014 = 21, kVersionAC1015 = 23, kVersionAC1018 = 25, kVersionAC1021 = 27,
  kVersionAC1024 = 29, kVersionAC1027 = 31, kVersionAC1032 = 33,
};
/// "AC1015" for 23; null for a number that is no version.
const char* version_name(int version);
/// The version of a header name, -1 when unknown.
int version_of_name(const std::string& name);
/// The DXF version the kit writes for a version: R12 up to 16, 2000 for 19 to 23, 2004,
/// 2007 and 2010 as asked, 2010 above; -1 for a number that is no version.
int dxf_written_version(int version);

struct SaveOptions {
  int dxfPrecision = 16;  // significant digits of reals (numbers round-trip at 16 and above)
  bool preview = false;
};

struct SaveReport {
  int writtenVersion = 0;
  std::vector<std::string> warnings;  // a substituted version, entities the version cannot hold
};

/// Writes the database in the format and version given: into a temporary file beside the
/// target, checked at every write, flushed, synced and renamed over it; on any failure the
/// target is what it was and no temporary is left.
Result<SaveReport> write_file(const Database& db, const std::string& path, SaveType type, int version,
                              const SaveOptions& options = SaveOptions());
/// The DXF text of a database (the writer behind write_file), into out.
Status write_dxf(const Database& db, int version, std::string& out, SaveReport* report = nullptr);
/// True when the kit can write that format.
bool can_write(SaveType type);

enum class FileKind { AsciiDxf, BinaryDxf, Dwg, Unknown };
/// The kind of a file from its first bytes.
FileKind file_kind(std::string_view head);

struct ReadOptions {
  bool convertCodePage = false;
  bool partialLoad = false;
  bool allowOtherWriters = true;
  std::string password;
  int maxDepth = 64;             // block nesting the reader and the walkers accept
  long maxEntities = 50000000;   // counts above this are damage
  void (*growing)() = nullptr;   // called now and then while the database grows (memory advice)
};

/// Reads a file; FileRead when it cannot be read, BadFile (with the line or object) when it is
/// damaged, NotSupported for binary DXF and for DWG releases before R13 (naming the release).
Result<std::unique_ptr<Database>> read_file(const std::string& path, const ReadOptions& options = ReadOptions());
/// Reads ASCII DXF text; name appears in the messages.
Result<std::unique_ptr<Database>> read_dxf(std::string_view text, const std::string& name,
                                           const ReadOptions& options = ReadOptions());

}  // namespace kit
