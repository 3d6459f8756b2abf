// felsway/src/entity/igs_attributes.h - IgsStatus, IgsAttributes, ElementHeader, SubfigureName and GlobalParameters.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entity/geo_values.h"
#include "entity/igs_attdef.h"
#include "entity/igs_owned.h"

/// An IGES status number split into its four digit pairs.
struct IgsStatus {
  unsigned char blank = 0;        // 0 visible, 1 blanked
  unsigned char subordinate = 0;  // 0..3
  unsigned char entityUse = 0;    // 0..5
  unsigned char hierarchy = 0;    // 0..2
  void set(int b, int s, int use, int h) {
    blank = static_cast<unsigned char>(b);
    subordinate = static_cast<unsigned char>(s);
    entityUse = static_cast<unsigned char>(use);
    hierarchy = static_cast<unsigned char>(h);
  }
  void copyFrom(const IgsStatus& src) { *this = src; }
};

/// The attribute block of every parameter record but IgsDrawing and IgsLayer.
struct IgsAttributes {
  int lineFont = 0;
  int auxValue1 = 0;
  OwnedText auxText;
  int level = 0;
  int levelCount = 0;  // 1 once the IGES reader has set the level
  int lineWeight = 0;
  int auxValue2 = 0;
  int colour = 0;  // negative: minus the DE number of a colour definition
  OwnedText layerName;
  int workValue = 0;  // owner's working value; copies do not carry it
  IgsStatus status;
  double scale = 0.0;

  IgsAttributes() = default;
  IgsAttributes(const IgsAttributes& other) { copyFrom(&other); }
  /// Deep copy (the target's texts are freed first); self-assignment changes nothing.
  IgsAttributes& operator=(const IgsAttributes& other) {
    if (this != &other) copyFrom(&other);
    return *this;
  }
  IgsAttributes(IgsAttributes&&) noexcept = default;
  IgsAttributes& operator=(IgsAttributes&&) noexcept = default;

  /// Frees both texts and clears as on construction (scale 0.0).
  void release();
  /// Clears as on construction (the texts held are freed), then scale 1.0.
  void reset();
  void resetWithStatus(const IgsStatus& s) {
    reset();
    status = s;
  }
  /// Deep copy of src (null: nothing happens); workValue becomes 0.
  void copyFrom(const IgsAttributes* src);
};

/// Header of one drawing-data element (OUT direction).
struct ElementHeader {
  int nameCount = 0;  // non-zero marks a header as present
  int value = 0;
  char name[256] = {};
  Vector3d point;
  double value1 = 0;
  double value2 = 0;
  int flag = 0;
  void reset() { *this = ElementHeader(); }
};

/// One entry of the subfigure name table; extractedName may be the same allocation as
/// igesName and is then freed once.
struct SubfigureName {
  int entityIndex = 0;
  int useCount = 0;
  Vector3d referencePoint;
  int value1 = 0;
  int value2 = 0;
  double number1 = 0;
  double number2 = 0;
  char* igesName = nullptr;       // owned (malloc)
  char* extractedName = nullptr;  // owned (malloc), possibly == igesName
  int value3 = 0;
  int flag = 0;

  SubfigureName() = default;
  ~SubfigureName() { release(); }
  SubfigureName(const SubfigureName&) = delete;
  SubfigureName& operator=(const SubfigureName&) = delete;
  SubfigureName(SubfigureName&& other) noexcept { *this = std::move(other); }
  SubfigureName& operator=(SubfigureName&& other) noexcept;

  /// Every field 0 or null; texts held are not freed (for moved-from slots).
  void reset();
  /// Frees the names (a shared allocation once), then resets.
  void release();
  /// A new array of newCount entries holding the first oldCount moved from old (which is
  /// deleted); null without memory (old untouched).
  static SubfigureName* growArray(SubfigureName* old, int oldCount, int newCount);
};

/// The one IGES global parameter record of a run.
struct GlobalParameters {
  char parameterDelimiter = 0;
  char recordDelimiter = 0;
  char sendingSystemId[80] = {};
  char fileName[256] = {};
  char nativeSystemId[80] = {};
  char preprocessorVersion[80] = {};
  int integerBits = 0;
  int singleMagnitude = 0;
  int singleSignificance = 0;
  int doubleMagnitude = 0;
  int doubleSignificance = 0;
  char receivingSystemId[80] = {};
  double modelScale = 1.0;
  int unitFlag = 0;
  char unitName[8] = {};
  int maxLineWeightGradations = 0;
  float maxLineWeightWidth = 0;
  char dateTime[20] = {};
  double minResolution = 0;
  double maxCoordinate = 0;
  unsigned char spare[32] = {};
  char author[80] = {};
  char organisation[80] = {};
  int versionFlag = 0;
  int draftingStandard = 0;
  AttributeDefinitionList attributes;  // attributes that belong to no block
  int bufferCount = 0;
  OwnedText buffer1;
  OwnedText buffer2;

  /// Empties the record (the attribute list and both buffers are freed).
  void reset();
};
extern GlobalParameters globalParameters;
