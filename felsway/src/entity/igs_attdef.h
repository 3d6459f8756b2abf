// felsway/src/entity/igs_attdef.h - AttributeDefinition and AttributeDefinitionList: block attribute definitions with unique tags.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entity/geo_values.h"
#include "entity/igs_text_style.h"

/// The placement values of an attribute definition, in member order.
struct AttributeDefinitionPlacement {
  Vector3d position;
  double height = 3.5;
  double heightExtra = 0;
  double rotation = 0;
  double slant = 0;
  double widthFactor = 1.0;
  int alignment = 0;
  int visible = 0;
};

struct AttributeDefinition {
  int number = 0;  // position in its list, from 1
  int kind = 0;    // 1: value and defaultValue are owned by the entry; other kinds borrow them
  char* tag = nullptr;     // owned
  char* prompt = nullptr;  // owned
  Vector3d position;
  char* value = nullptr;  // owned for kind 1
  int valueFlags = 0;
  char* defaultValue = nullptr;  // owned for kind 1
  int defaultFlags = 0;
  double height = 3.5;
  double heightExtra = 0;  // set to 0 by the DWG/DXF reader
  double rotation = 0;
  double slant = 0;
  double widthFactor = 1.0;
  TextStyle style;
  int alignment = 0;
  int visible = 0;
  AttributeDefinition* next = nullptr;

  AttributeDefinition() = default;
  ~AttributeDefinition() { release(); }
  AttributeDefinition(const AttributeDefinition&) = delete;
  AttributeDefinition& operator=(const AttributeDefinition&) = delete;

  /// Runs the destructor; with flag 1 also frees the entry (allocated with new).
  void destroy(int flags);
  void setPlacement(const AttributeDefinitionPlacement& placement);
  /// The reset values; valueFlags and defaultFlags stay. Owned texts are freed first.
  void reset();
  /// Frees tag and prompt, and for kind 1 value and defaultValue; then resets.
  void release();
  /// Copies number, kind, texts (kind 1 values duplicated), position, height, the double
  /// after it, rotation, widthFactor and alignment; not slant, style or visible; next null.
  void copyFrom(const AttributeDefinition& src);
};

struct AttributeDefinitionList {
  int count = 0;
  AttributeDefinition* first = nullptr;

  AttributeDefinitionList() = default;
  ~AttributeDefinitionList() { release(); }
  AttributeDefinitionList(const AttributeDefinitionList&) = delete;
  AttributeDefinitionList& operator=(const AttributeDefinitionList&) = delete;
  AttributeDefinitionList(AttributeDefinitionList&& other) noexcept : count(other.count), first(other.first) {
    other.count = 0;
    other.first = nullptr;
  }
  AttributeDefinitionList& operator=(AttributeDefinitionList&& other) noexcept;

  /// Frees every entry; count 0.
  void clear() { release(); }
  void release();
  /// Appends copies of every entry of src in order (to an empty list).
  void copyFrom(const AttributeDefinitionList& src);
  /// A new entry linked at the end, numbered by its position; count unchanged; null without memory.
  AttributeDefinition* append();
  AttributeDefinition* lookup(const char* tag) const;
  /// Appends a kind-1 definition; count + 1; the entry's number (0 without memory).
  int addDefinition(const char* tag, const char* prompt, const char* defaultValue, const Vector3d& position,
                    double height, double rotation, double slant, double widthFactor, int alignment, int visible);
  /// Appends a kind-1 attribute (value without trailing blanks); count + 1; 0 (-1 without memory).
  int addAttribute(const char* tag, const char* value, const TextStyle& style, const Vector3d& position,
                   double height, double rotation, double slant, double widthFactor, int alignment, int visible);
  /// A new malloc'd text: tag, or tag followed by the smallest number from 2 not yet used.
  char* uniqueTag(const char* tag) const;
};
