// felsway/src/entity/igs_dim_parts.h - the leading members of the drawing-data dimension parts and the line and arc parts.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The read operations take their values from the drawing-data reader through
// entityModelServices (readValueLine, readWord); without a reader they read nothing.
#pragma once

#include "entity/geo_values.h"
#include "entity/igs_owned.h"
#include "entity/igs_params.h"

/// Removes trailing CR and LF from buffer (in place) and returns a malloc'd duplicate.
char* trimmedCopy(char* buffer);

struct PartIdentity {
  int filePosition = 0;  // offset of the part's record in the drawing data
  OwnedText text1;
  OwnedText text2;
  OwnedText text3;
  void clear() { *this = PartIdentity(); }
  void release() { clear(); }
};

struct PartName {
  OwnedText nameLine;  // a whole line: the element's name
  OwnedText nameWord;  // the word after it
  /// Reads the name line and the word after it; 0.
  int read();
  void release() {
    nameWord.reset();
    nameLine.reset();
  }
};

struct PartStatus {
  OwnedText statusWord;
  int deleted = 0;
  /// Reads the status word; "deleted" gives 1, "visible" 0, any other word keeps the value; 0.
  int read();
  void release() {
    statusWord.reset();
    deleted = 0;
  }
};

struct PartColour {
  ColorValue colour;
  int igesColour = 0;
  int colourDefinition = -1;  // entry of the IGES colour definition; -1 none, -2 no valid RGB
  /// Reads the colour line (number, red, green, blue, name) and maps it to IGES; 0.
  int read();
  void release() {
    colour.name.reset();
    igesColour = 0;
    colourDefinition = -1;
  }
};

struct PartReserved {
  int words[4] = {0, 0, 0, 0};
};

struct PartNumberText {
  int number = 0;
  std::unique_ptr<char[]> text;  // 50 characters, created on the first read
  /// Reads "number" or "number word" from one value line; the reader's status (0 read).
  int read();
  void release() {
    number = 0;
    text.reset();
  }
};

/// The leading members of every dimension part record.
struct DimPartBase {
  PartIdentity identity;
  int value = 1;
  PartName name;
  PartStatus status;
  PartColour colour;
  PartReserved reserved;
  /// The reader's clear: name, status and colour released, reserved words zeroed.
  void clearBase();
};

/// A straight sub-element "d_line" of a dimension.
struct DimLinePart : DimPartBase {
  Vector3d point1;
  Vector3d point2;
  IgsLine line;
  ~DimLinePart() { clearBase(); }
  /// Runs the destructor; with flag 1 also frees the part (allocated with new).
  void destroy(int flags);
};

/// An arc sub-element "d_arc_3p" of a dimension.
struct DimArcPart : DimPartBase {
  Vector3d point1;
  Vector3d point2;
  Vector3d point3;
  IgsCircularArc arc;
  ~DimArcPart() { clearBase(); }
  void destroy(int flags);
};
