// felsway/src/drawing_in/hse_dim_impl.h - the dimension road's shared parts: tables, frame mapping, part readers and writers, assemblers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every part of a dimension record is an embedded element: a value line "keyword 0", the
// element's values, and a value line "EOE". Reading stops at the record's end: the value-line
// search never passes the next '@'.
#pragma once

#include <string>
#include <vector>

#include "entity/geo_values.h"
#include "entity/igs_params.h"

struct KeywordValue {
  const char* word;
  int value;
};

/// 0 and the value of the first pair with the word; -1 (value untouched) when there is none.
int hse501(const std::string& word, const KeywordValue* table, int count, int* value);
extern const KeywordValue kDimensionKinds[11];
extern const KeywordValue kDimensionStates[2];

/// Mode 0 derives the frame mapping from A, B and their images C, D; every other mode maps A
/// to C (or to A itself for a null C).
int hse506(Vector3d* a, const Vector3d* b, Vector3d* c, const Vector3d* d, int mode);
/// The frame mapping applied to a point (z kept).
Vector3d hse_map(const Vector3d& p);
/// The identity mapping (the dimension model's records carry their parts in place).
void hse_reset_frame();
/// Text-frame elements of a record from its words.
int hse507(int* count, const std::string& measureKind, const std::string& box, const std::string& translated,
           const std::string& comment);

/// The next part's keyword and the drawing position of its value line; -1 at the record's end.
int hse_next_part(std::string& keyword, int* position = nullptr);
/// Skips the next part (its values up to "EOE").
int hse_skip_part();
/// The scratch entry 0: type, form and label before a part is written through it.
void hse_scratch(int type, int form, const char* label);
/// A new entry for a part written at once; -1 (error 370 from module) when the table is full.
int hse_part_entry(int type, int form, const char* label, const char* module);
/// The part list of the dimension being written: restarted by its note.
std::vector<int>& hse_part_list();

// Part readers: 0, or the failure of the element reader they call.
int hse511(Vector3d& start, Vector3d& end, IgsAttributes* attributes);
int hse512(IgsCopiousData& data);
int hse513(Vector3d& centre, Vector3d& start, Vector3d& end, IgsAttributes* attributes);
int hse514(Vector3d& centre, double& radius, IgsAttributes* attributes);
int hse515(IgsCopiousData& data, double& height, double& width, Vector3d& reference, int& form);
/// A witness line: 0 read (or the next part is no line), -99 a line that does not start at the
/// measured point (the stream stands before it again).
int hse516(const Vector3d* measured, Vector3d& start, Vector3d& end, IgsAttributes* attributes, int& pointCount);
int hse517(const Vector3d& outerEnd, const Vector3d& arrowReference, const Vector3d& textPoint, int outer,
           int form, Vector3d* points, int& count);
/// An arrowhead's points as a leader record (not written).
int hse522(double height, double width, int form, const IgsCopiousData& data, IgsLeader& leader);
/// A leader built and written at once; its directory pointer.
int hse522(int count, double height, double width, const Vector3d* points, const IgsAttributes& attributes, int form,
           int& pointer);
/// A witness line record: the points p1, p1, p2, p2, ...
int hse523(int interpretation, int count, const Vector3d* points, const IgsAttributes& attributes,
           IgsCopiousData& out);
/// A witness line built and written at once; its directory pointer.
int hse523(int interpretation, int count, const Vector3d* points, const IgsAttributes& attributes, int& pointer);
/// The dimension's sub-entity list from n pointers.
int hse520(const int* pointers, int n, IgsDimension& dimension);
/// n text-frame lines or arcs, written when frame graphics are on.
int hse524(int n);
int hse525(int n);

/// The texts of one dimension: every string of its text parts, and the string of largest value.
struct DimensionTexts {
  std::vector<NoteText> strings;
  int noteIndex = 0;  // the entry the note is written under
  double largest = 0;
  int largestAt = -1;
  bool trackLargest = false;
  /// Reads the text part at position into the strings; 0, -1 without memory (an unreadable
  /// text is skipped).
  int read(int position, const char* module);
  /// Writes the note under noteIndex with the attributes (subordinate 1); its pointer.
  int writeNote(const IgsAttributes& attributes, int& pointer);
  /// A note holding copies of the strings (for the dimension text).
  void fillNote(IgsGeneralNote& note) const;
};

/// Numeric value of a text string (',' read as '.'); 0 when it does not begin with a number.
double hse_text_value(const char* text);

int hse502(int entityIndex, IgsDimension& d, int kind, const Vector3d& p2, const Vector3d& p1, const Vector3d& p4,
           const Vector3d& p3, int inside, int frameCount, int arcCount, int right, int left, int rightArrow,
           int leftArrow);
int hse502(int entityIndex, IgsDimension& d, int kind, const Vector3d& p2, const Vector3d& p1, const Vector3d& p4,
           const Vector3d& p3);
int hse503(int entityIndex, IgsDimension& d, int shortFlag, const Vector3d& a, int inside, int frameCount,
           int arcCount, int arrow);
int hse504(int entityIndex, IgsDimension& d, int kind, const Vector3d& q3, const Vector3d& q1, const Vector3d& q2,
           const Vector3d& q4, const Vector3d& q5, double r, int inside, int frameCount, int arcCount, int right,
           int left, int rightArrow, int leftArrow);

int DimDis(int entityIndex, IgsDimension& d);
int DimDia(int entityIndex, IgsDimension& d);
int DimRam(int entityIndex, IgsDimension& d);
int DimAng(int entityIndex, IgsDimension& d);

/// Whether the dimension being read states its tolerance as one plus-minus value (its posttext
/// word "minismax"); hse500 sets it before the assembly reads the texts.
bool& hse_dim_symmetric();
/// The drawing's own sign codes of a text as the output writes them (R12's %%-codes, IGES's
/// Latin-1 signs; unchanged on the kit road).
std::string hse_output_signs(const std::string& text);
/// The symbol word of the dimension being read ("diam", "square", "almost" or empty).
std::string& hse_dim_symbol();
/// The text of a dimension part without the dimension font's sign of the record's symbol (its
/// first character): on the kit road the symbol word carries it, elsewhere the diameter sign
/// becomes the output's own (the square and almost signs have none there and stay).
void hse_dim_symbol_sign(std::string& text);
/// With a plus-minus tolerance, the deviation that the texts gave becomes that tolerance.
void hse_dim_symmetric_tolerance(DimensionText& t);

/// Final type, form 0 and the label "BEMASS" of the dimension's entry.
void hse_dimension_entity(int entityIndex, int type);
