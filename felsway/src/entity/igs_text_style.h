// felsway/src/entity/igs_text_style.h - TextStyle: the font and size part shared by note texts, dimensions and attributes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entity/igs_owned.h"

struct TextStyle {
  int styleNumber = 0;
  int fontKind = 0;  // 20: the font came from a shape font file (".shx")
  OwnedText styleName;
  OwnedText fontName;  // for a shape font the file name without ".shx"
  OwnedText fontFile;  // full shape font file name, or the font of a "\F" code
  double height = 0;
  double widthFactor = 0;
  double slant = 0;

  /// Numbers 0 and no texts (the texts held are freed).
  void clear();
  void release() { clear(); }
  /// Copies the numbers and duplicates every text the source has.
  void copyFrom(const TextStyle& src);
  /// A new malloc'd duplicate of fontName, or null.
  char* fontNameCopy() const;
  /// Releases, then sets the style name and the font from fontFile: a ".shx"/".SHX" file
  /// gives the name without the extension, the full file name and kind 20.
  void set(const char* styleName, const char* fontFile, int number, double height, double widthFactor,
           double slant);
  /// Each text given replaces its field; null arguments leave fields unchanged.
  void setNames(const char* fontName, const char* fontFile, const char* styleName);
  void setFontFile(const char* text);
};
