// felsway/kit/kit_files.cpp - the file interface: the kind of a file, writing through a temporary, reading by back end.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/kit_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/dwg/dwg_reader.h"
#include "kit/dwg/dwg_writer.h"
#include "kit/kit_database.h"
#include "kit/kit_file_io.h"
#include "kit/kit_services.h"

namespace kit {

bool can_write(SaveType type) { return type == SaveType::Dxf || type == SaveType::Dwg; }

Result<SaveReport> write_file(const Database& db, const std::string& path, SaveType type, int version,
                              const SaveOptions&) {
  if (type != SaveType::Dxf && type != SaveType::Dwg) return Error{ErrorCode::NotSupported, "no such file format"};
  if (path.empty()) return Error{ErrorCode::FileOpen, "no file name"};
  SaveReport report;
  std::string text;
  try {
    if (type == SaveType::Dwg) {
      if (Status s = dwg::write(db, version, text, &report.warnings, &report.writtenVersion); !s.ok())
        return Error{s.code, path + ": " + s.message};
    } else if (Status s = write_dxf(db, version, text, &report); !s.ok()) {
      return s;
    }
  } catch (const std::bad_alloc&) {
    return Error{ErrorCode::FileWrite, path + ": out of memory"};
  }
  // A temporary beside the target, renamed over it once it is whole; the old file's mode kept.
  if (Status s = write_replacing(path, text); !s.ok()) return s;
  return report;
}

FileKind file_kind(std::string_view head) {
  // The releases before R13 name themselves "MC0.0", "AC1.2", "AC1.40", "AC1.50" and "AC2.10".
  if (head.substr(0, 5) == "MC0.0" || head.substr(0, 4) == "AC1." || head.substr(0, 4) == "AC2.") return FileKind::Dwg;
  if (head.size() >= 6 && head.compare(0, 2, "AC") == 0 && head[2] >= '1' && head[2] <= '9' &&
      head[3] >= '0' && head[3] <= '9' && head[4] >= '0' && head[4] <= '9' && head[5] >= '0' && head[5] <= '9')
    return FileKind::Dwg;
  static const char binary[] = "AutoCAD Binary DXF\r\n\x1a";
  if (head.size() >= 22 && head.compare(0, 22, std::string_view(binary, 22)) == 0) return FileKind::BinaryDxf;
  // ASCII DXF: a group code on the first line that is not blank.
  size_t i = 0;
  while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n' ||
                             static_cast<unsigned char>(head[i]) == 0xEF || static_cast<unsigned char>(head[i]) == 0xBB ||
                             static_cast<unsigned char>(head[i]) == 0xBF))
    ++i;
  if (i < head.size() && ((head[i] >= '0' && head[i] <= '9') || head[i] == '-')) return FileKind::AsciiDxf;
  return FileKind::Unknown;
}

Result<std::unique_ptr<Database>> read_file(const std::string& path, const ReadOptions& options) {
  Result<std::string> content = system_services() ? system_services()->readFileContent(path)
                                                  : SystemServices().readFileContent(path);
  if (!content) return content.error();
  switch (file_kind(std::string_view(content.value()).substr(0, 64))) {
    case FileKind::Dwg:
      return dwg::read(content.value(), path, options);
    case FileKind::BinaryDxf:
      return Error{ErrorCode::NotSupported, path + ": binary DXF is not read; save the drawing as ASCII DXF"};
    case FileKind::AsciiDxf:
      return read_dxf(content.value(), path, options);
    default:
      return Error{ErrorCode::BadFile, path + ": neither a DXF nor a DWG file"};
  }
}

}  // namespace kit
