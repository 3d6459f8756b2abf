// felsway/src/entity/igs_text_style.cpp - TextStyle: construction, copy and the font name rules.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_text_style.h"

#include <cstring>

void TextStyle::clear() {
  styleNumber = 0;
  fontKind = 0;
  styleName.reset();
  fontName.reset();
  fontFile.reset();
  height = widthFactor = slant = 0;
}

void TextStyle::copyFrom(const TextStyle& src) {
  styleNumber = src.styleNumber;
  fontKind = src.fontKind;
  height = src.height;
  widthFactor = src.widthFactor;
  slant = src.slant;
  if (src.styleName.isSet()) styleName.copyFrom(src.styleName);
  if (src.fontName.isSet()) fontName.copyFrom(src.fontName);
  if (src.fontFile.isSet()) fontFile.copyFrom(src.fontFile);
}

char* TextStyle::fontNameCopy() const { return text_duplicate(fontName.get()); }

void TextStyle::set(const char* style, const char* file, int number, double h, double width, double sl) {
  release();
  if (style) styleName.set(style);
  if (file) {
    std::size_t n = std::strlen(file);
    if (n >= 4 && (std::strcmp(file + n - 4, ".shx") == 0 || std::strcmp(file + n - 4, ".SHX") == 0)) {
      fontName.setN(file, n - 4);
      fontFile.set(file);
      fontKind = 20;
    } else {
      fontName.set(file);
    }
  }
  styleNumber = number;
  height = h;
  widthFactor = width;
  slant = sl;
}

void TextStyle::setNames(const char* font, const char* file, const char* style) {
  if (font) fontName.set(font);
  if (file) fontFile.set(file);
  if (style) styleName.set(style);
}

void TextStyle::setFontFile(const char* text) {
  if (text) fontFile.set(text);
}
