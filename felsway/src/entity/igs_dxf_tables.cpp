// felsway/src/entity/igs_dxf_tables.cpp - DXF table entries: destroying single records and whole arrays.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_dxf_tables.h"

#include <cstring>

void DxfLayerEntry::destroyArray(DxfLayerEntry* array, int flags) { destroy_records(array, flags); }
void DxfLineTypeEntry::destroyArray(DxfLineTypeEntry* array, int flags) { destroy_records(array, flags); }
void DxfDimStyleEntry::destroyArray(DxfDimStyleEntry* array, int flags) { destroy_records(array, flags); }
void DxfTextStyleEntry::destroyArray(DxfTextStyleEntry* array, int flags) { destroy_records(array, flags); }

std::string dxf_valid_table_name(const std::string& name, bool r12) {
  std::string n = name;
  // A name that ends in a line end or blanks keeps neither.
  while (!n.empty() && (n.back() == '\r' || n.back() == '\n' || n.back() == ' ' || n.back() == '\t')) n.pop_back();
  const size_t max = r12 ? 31 : 255;
  if (n.size() > max) n.resize(max);
  for (char& c : n) {
    unsigned char u = static_cast<unsigned char>(c);
    if (r12) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_' || c == '-')) c = '_';
    } else if (u < 0x20 || std::strchr("<>/\\\":;?*|=,`", c)) {
      c = '_';
    }
  }
  return n.empty() ? "0" : n;
}

std::string dxf_text_signs(const std::string& text, const char* font) {
  if (!font || std::strcmp(font, "mass") != 0) return text;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '|') out += "%%d";
    else if (c == '~') out += "%%p";
    else if (c == '}') out += "%%c";
    else out += c;
  }
  return out;
}
