// felsway/src/dwg/dwg_kit.h - DwgIn, DwgOut, DwgOutPara: the DWG and DXF road through the kit.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The kit is not part of this build: every entry answers failure, so the kit
// modes end with exit code 9 (start-up) or the failed step's code.
#pragma once

#include <string>
#include <vector>

/// A line type of the DWG input that the parameter file's assignment does not list.
struct DwgLineType {
  int lineStyle = 0;  // drawing line style chosen from the dash pattern
  std::string name;
  std::string description;
  std::vector<double> dashes;
};
/// The line types met, in the order met (names compared without regard to case).
extern std::vector<DwgLineType> dwgLineTypeList;

class DwgIn {
public:
  /// 0 when the kit's reading side is ready.
  static int init(const char* programDirectory);
  /// 0 when the file was loaded through the kit and the entity table filled.
  static int ReadFile(const char* foreignFile);
};

class DwgOut {
public:
  /// 0 when the kit services and an empty database are ready.
  static int init(const char* programDirectory);
  /// Audits and saves the built database; 0 on success.
  static int saveFile(const char* outputFile);
};

class DwgOutPara {
public:
  /// Reads the kit parameter file; 0 on success.
  static int ReadPara(const char* parameterFile);
};
