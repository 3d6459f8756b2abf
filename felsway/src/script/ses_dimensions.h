// felsway/src/script/ses_dimensions.h - ses501-ses546: dimension texts, format options, placement, parts and statements.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dimensions come to their statement writer by three roads: the kit road, the DXF road (the
// own DXF reader) and the IGES road. A writer answers the statement's variable (> 0), -1 if
// the dimension cannot be written, -99 if it is outside the view.
#pragma once

#include <string>

#include "entity/igs_params.h"
#include "script/ses_writer.h"

/// A dimension's note taken apart (ses501).
struct DimensionTextParts {
  std::string value;
  int digits = 0;
  int showZeros = 0;
  std::string preText;
  std::string upperDeviation;
  std::string lowerDeviation;
  std::string middleText;
  std::string postText;
  std::string symbol;
  double height = 0;
  double angle = 0;
  Vector3d startPoint;
  double width = 0;
  int toleranceMode = 0;  // 0 none, 1 deviations, 2 fit
};

/// Splits the note into parts; 0, or -1 when it cannot be read as a dimension text (out then
/// partly filled). The note itself changes (trailing blanks, a converted attribute string).
int ses501(IgsGeneralNote& note, int entity, const TransformMatrix* m, DimensionTextParts& out);
/// The view scale of the text pieces (1.0 without a view and for PROREN).
double ses_view_scale();
/// The first 23 characters of string position, converted by font; empty for a blank string.
std::string ses_extract_string(const IgsGeneralNote& note, int position);
/// Takes the source's y (angle about 0) or x (angle about pi/2) into the destination.
void ses_align_start(double angle, const Vector3d& source, Vector3d& destination);

/// The parts of a dimension (ses506), each a copy owned by the record.
struct DimensionParts {
  IgsGeneralNote* note = nullptr;
  int noteIndex = 0;
  IgsLeader* leader1 = nullptr;
  int leader1Index = 0;
  IgsLeader* leader2 = nullptr;
  int leader2Index = 0;
  IgsCopiousData* witness1 = nullptr;
  IgsCopiousData* witness2 = nullptr;
  DimensionParts() = default;
  DimensionParts(const DimensionParts&) = delete;
  DimensionParts& operator=(const DimensionParts&) = delete;
  ~DimensionParts() { release(); }
  /// ses508.
  void release();
};

/// The note, leaders and witness lines among the dimension's parts, carried through their own
/// matrices and m (IGES form).
void ses506(IgsDimension& dimension, const TransformMatrix* m, DimensionParts& parts);
/// The kit form: every note merged into the first, witness lines and inserts as leaders; the
/// number of line parts.
int ses506_kit(IgsDimension& dimension, const TransformMatrix* m, DimensionParts& parts, bool leaders);
/// The texts of all notes among the parts joined (cut at limit - 1 characters); the string count.
int ses509(const IgsDimension& dimension, std::string* font, int limit, std::string& text);
/// The font name of the last note string; the string count.
int ses533(const IgsDimension& dimension, std::string& font);

/// The format-options group of a dimension read from an IGES note.
std::string ses502(int digits, int showZeros, const std::string& symbol, const IgsLeader* first,
                   const IgsLeader* second, int firstIndex, int secondIndex, char mode);
/// The format-options group of a DXF dimension from its style, and from the DimensionText.
std::string ses562_style(const DxfDimStyleEntry& style, const IgsDimension& dimension);
std::string ses562_text(const IgsDimension& dimension);

/// Outputs of the placement (ses503).
struct DimensionPlacement {
  double anchorX = 0, anchorY = 0;
  double along = 0, across = 0;
  std::string radiusWord;
};
int ses503(const IgsLeader* first, const IgsLeader* second, const Vector3d* centre, double referenceDistance,
           const Vector3d& textStart, double height, double angle, double width, char mode, DimensionPlacement& out);

/// Tolerance texts of the statement form (escaped) and the scaled points (ses504).
struct ToleranceTexts {
  std::string fit, single, lower, upper;
};
void ses504(const std::string& fit, const std::string& upper, const std::string& lower, const std::string& middle,
            ToleranceTexts& out);
/// The DimensionText form: the texts of the record sorted the same way, some converted by font.
void ses504_text(DimensionText& text);

/// The deviation reader of a DXF or DWG dimension's notes; 0 when a deviation was found.
int ses_dimension_deviations(const IgsDimension& dimension, std::string* text, std::string* symmetric,
                             std::string* upper, std::string* lower);

/// The kind entries.
int ses510(int entry, IgsDimension& dimension, const TransformMatrix* m, IdList& ids);
int ses520(int entry, IgsDimension& dimension, const TransformMatrix* m, IdList& ids);
int ses530(int entry, IgsDimension& dimension, const TransformMatrix* m, IdList& ids);
int ses540(int entry, IgsDimension& dimension, const TransformMatrix* m, IdList& ids);
/// An ordinate dimension without parts drawn from its points; 0, or -1 when it has parts.
int ses570(int entry, IgsDimension& dimension, const TransformMatrix* m, IdList& ids);

/// Registers the writer's services with the entity model.
void ses_register_dimension_services();
