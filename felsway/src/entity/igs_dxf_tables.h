// felsway/src/entity/igs_dxf_tables.h - the LAYER, LTYPE, DIMSTYLE and STYLE table entries of the own DXF R12 reader and writer.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The tables are arrays made with new[]; growing one moves its entries into the new array
// (RecordArray::grow), so the texts go with them and the old array frees nothing of them.
#pragma once

#include <memory>
#include <string>

#include "entity/igs_owned.h"

struct DxfLayerEntry {
  OwnedText name;        // 2
  int flags = 0;         // 70, the three low bits
  int colour = 0;        // 62, absolute value
  bool hidden = false;   // reader: off (a negative 62) or frozen (70 bit 1)
  int lineStyle = 0;     // set by the writer
  double width = 0;      // set by the writer
  OwnedText lineTypeName;  // 6

  void clear() { *this = DxfLayerEntry(); }
  void release() { clear(); }
  /// Flag 2: delete[] of an array; else one record (flag 1 frees it, without flag 1 it is released in place).
  static void destroyArray(DxfLayerEntry* array, int flags);
};

struct DxfLineTypeEntry {
  OwnedText name;         // 2
  OwnedText description;  // 3
  int styleClass = 0;     // the drawing's line type: 0 solid, 1 dashed, 2 dash-dot, 61 dash-dot-dot
  int flags = 0;          // 70
  int alignment = 0;      // 72
  int dashCount = 0;      // 73
  double patternLength = 0;  // 40
  std::unique_ptr<double[]> dashLengths;  // 49, dashCount entries, or none

  void clear() { *this = DxfLineTypeEntry(); }
  void release() { clear(); }
  static void destroyArray(DxfLineTypeEntry* array, int flags);
};

struct DxfDimStyleEntry {
  OwnedText name;  // 2
  OwnedText dimpost, dimapost, dimblk, dimblk1, dimblk2;  // 3 .. 7
  double dimscale = 0, dimasz = 0, dimexo = 0, dimdli = 0, dimexe = 0, dimrnd = 0, dimdle = 0, dimtp = 0,
         dimtm = 0;  // 40 .. 48
  int dimtol = 0, dimlim = 0, dimtih = 0, dimtoh = 0, dimse1 = 0, dimse2 = 0, dimtad = 0, dimzin = 0;  // 71 .. 78
  double dimtxt = 0, dimcen = 0, dimtsz = 0, dimaltf = 0, dimlfac = 0, dimtvp = 0, dimtfac = 0,
         dimgap = 0;  // 140 .. 147
  int dimalt = 0, dimaltd = 0, dimtofl = 0, dimsah = 0, dimtix = 0, dimsoxd = 0, dimclrd = 0, dimclre = 0,
      dimclrt = 0;  // 170 .. 178

  void clear() { *this = DxfDimStyleEntry(); }
  void release() { clear(); }
  static void destroyArray(DxfDimStyleEntry* array, int flags);
};

struct DxfTextStyleEntry {
  OwnedText name;  // 2
  double fixedHeight = 0;   // 40, 0 when not fixed
  double widthFactor = 0;   // 41
  double obliqueAngle = 0;  // 50
  double lastHeight = 0;    // 42
  OwnedText fontFile;     // 3
  OwnedText bigFontFile;  // 4

  void clear() { *this = DxfTextStyleEntry(); }
  void release() { clear(); }
  static void destroyArray(DxfTextStyleEntry* array, int flags);
};

/// Index of the last entry named name (the last of equal names wins), -1 when none.
template <class T>
int dxf_table_find(const RecordArray<T>& table, const char* name) {
  if (!name) return -1;
  for (int i = table.count - 1; i >= 0; --i)
    if (table.data[i].name == name) return i;
  return -1;
}

/// A drawing's layer or block name as the DXF and DWG releases allow it, the same on every road:
/// release 12 (r12 set) keeps 31 characters, upper-cased, of A-Z 0-9 $ _ -; later releases keep
/// 255 characters with blanks and lower case and replace only < > / \ " : ; ? * | = , `.
/// Every replaced character becomes '_'; an empty name becomes "0".
std::string dxf_valid_table_name(const std::string& name, bool r12);

/// A text of the drawing as DXF and DWG write it: in the dimension font "mass", whose "|", "~"
/// and "}" are the degree, plus-minus and diameter signs, these become the control codes %%d,
/// %%p and %%c; in every other font they are the characters themselves.
std::string dxf_text_signs(const std::string& text, const char* font);
