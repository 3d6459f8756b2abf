// felsway/src/entity/igs_dimension_text.h - DimensionText and ArrowList: the text parts and arrowheads of a dimension.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Texts are single-byte strings. The drawing data encodes diameter as 0x9B or 0x9E, square
// as 0x18, "almost" as 0x19 and plus-minus as 0xF1; DXF/DWG text uses "%%d", "%%p", "%%c".
#pragma once

#include <memory>
#include <string>

#include "entity/geo_values.h"
#include "entity/igs_owned.h"
#include "entity/igs_text_style.h"

struct NoteText;
struct IgsGeneralNote;
struct IgsDimension;
struct DxfDimStyleEntry;

struct DimensionText {
  int cursor = 0;
  int extraTextCount = 0;  // fit, tolerance and deviation texts set
  int fixedDecimals = 0;   // non-zero: decimals is given, not derived
  double unused = 0;
  std::string scratch;     // work text of the parsers (grows as needed)
  double measuredValue = 0;
  int decimals = 0;        // -1 when the value is plain text
  int alignment = 0;       // 0, 1 or 2 from an "\A" code
  Vector3d textCentre;
  Vector3d textPosition;
  double textAngle = 0;
  TextStyle style;
  int colour = 0;
  OwnedText valueText;     // "" means the measured value is used
  OwnedText symbol;        // "diam", "square" or "almost"
  OwnedText measureKind;   // "meas_raw", "meas_aux"
  OwnedText prefix;
  OwnedText suffix;
  double valueHeight = 0;
  OwnedText fitCode;
  double fitHeight = 0;
  OwnedText symmetricTolerance;
  double symmetricHeight = 0;
  OwnedText upperDeviation;
  OwnedText lowerDeviation;
  double deviationHeight = 0;

  void clear();
  /// Frees every text and the style's, then clears; textPosition becomes the origin.
  void release();
  /// Fills an empty record from src (cursor, scratch, textCentre and textAngle excepted).
  void copyFrom(const DimensionText& src);

  void setValueText(const char* text, double height);
  void appendPrefix(const char* text);
  void appendSuffix(const char* text, int spaces);
  void setFitCode(const char* text, double height);
  void setSymmetricTolerance(const char* text, double height);
  void setUpperDeviation(const char* text, double height);
  void setLowerDeviation(const char* text, double height);
  void setDeviations(const char* upper, const char* lower, double height);
  void setSymbol(const char* word);
  void setMeasureKind(const char* word);
  void setStyleFont(const char* name);
  void setStyleFontFile(const char* name);
  void setColour(int c) { colour = c; }

  /// From the strings of a drawing-data dimension; 0, or -1 (no strings, nothing found).
  int fromDrawingTexts(const NoteText* texts, int count, double measured);
  /// From a DXF/DWG dimension and its style; 0.
  int fromDimension(const IgsDimension& dimension, const DxfDimStyleEntry& style);
  /// From the strings of a note with formatting codes; the length of the text left in
  /// scratch, or -1 for a null note.
  int fromNote(const IgsGeneralNote* note, int valueTextAfter);

  /// The value group of the script; a malloc'd text the caller frees.
  char* valueTextScript(double factor, const Vector3d* point) const;
  /// The tolerance group of the script; a malloc'd text the caller frees.
  char* toleranceScript() const;

private:
  void deriveDecimals();
};

struct ArrowList {
  int cursor = 0;
  int bufferSize = 0;
  std::unique_ptr<char[]> buffer;
  double arrowSize = 0;
  int defaultCode = 0;
  int count = 0;
  std::unique_ptr<int[]> values;
  std::unique_ptr<OwnedText[]> names;
  std::unique_ptr<int[]> codes;

  /// Empties the list (cursor untouched).
  void clear();
  void release() { clear(); }
  /// A buffer of at least size characters (256 by default).
  int ensureBuffer(int size);
  /// Appends an entry (the name duplicated when given); -1 without memory.
  int append(const char* name, int value, int code);
  void copyFrom(const ArrowList& src);
  /// Entry n (from 1) gets code; a list shorter than n gets a new unnamed entry.
  void setCode(int n, int code);
  /// The arrows group of the script; a malloc'd text the caller frees.
  char* toScriptText();
};

/// Script name of an arrow block name ("" for null or unknown names).
const char* arrow_script_name(const char* blockName);

/// Deviations of the form "UPPER/LOWER" at the end of a dimension's own text, after a blank (DXF
/// R12 has no stacked text: "<> +0.1/-0.2", "%%c<> +0.02/0"): the two numbers, each with its sign
/// (none for 0), and the text before the blank; false when the text ends otherwise.
bool dimension_trailing_deviations(const std::string& text, std::string& before, std::string& upper,
                                   std::string& lower);
