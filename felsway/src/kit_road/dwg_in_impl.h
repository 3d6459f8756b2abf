// felsway/src/kit_road/dwg_in_impl.h - the reading side's shared state and the record helpers of its converters.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "entity/ldv_entity_table.h"
#include "entity/igs_params.h"
#include "kit/kit_database.h"
#include "kit/kit_entities.h"
#include "kit_road/dwg_in.h"

namespace dwg_in {

/// The run's reading state.
struct State {
  int depth = 0;             // the walk depth
  bool paperSpace = false;   // the current entity lies in "*PAPER_SPACE"
  bool insideDimension = false;
  double viewportScale = 1.0;
  int reserved = 0;          // the records the count reserved
  int refused = 0;           // writes beyond them
  bool dimensionBlock = false;  // the walk about to start is a dimension's block: no definition of its own
  long visits = 0;              // entities the pass has met (insertions count their block's again)
  kit::Database* db = nullptr;
  std::map<std::string, long> leftBehind;  // entities of the file not converted, by kind (filling pass)
  long leftCount = 0;                      // the sum of leftBehind's counts
  // What the entities of an inserted block take from their reference: those on layer 0 its
  // level (and, by layer, that level's colour), those by block its colour.
  struct Inherited {
    bool active = false;
    std::string level;
    int layerColour = 0;
    int blockColour = -1;
  } inherited;
};
State& state();

/// The entry at index in the filling pass: null in the counting pass, and for an index the
/// count did not reserve (reported).
IgsEntity* entry_at(IgsEntity* table, int index);
/// The entry at index when the count reserved it (index 1 to reserved); else null, and the
/// first refusal of a pass (refused counts them) said under key with text.
IgsEntity* reserved_entry(IgsEntity* table, int index, int reserved, int& refused, const char* key, const char* text);
/// Entry index of table, constructed first when table is the translator's (whose entries the
/// walk constructs as it reaches them).
IgsEntity& reached(IgsEntity* table, int index);
/// The table's index of an entry.
int index_of(const IgsEntity* table, const IgsEntity* entry);
/// Gives the entry its type and form and a new record of class R.
template <class R>
R* make_record(IgsEntity& e, int type, int form) {
  e.type = type;
  e.form = form;
  e.directory.type = e.directory.type2 = type;
  e.directory.form = form;
  return e.parameters.create<R>();
}
/// The attribute block from the entity (the graphic attribute mapping) with the walk's status.
void fill_attributes(IgsAttributes& a, const kit::Entity& e, const IgsStatus& s);
/// What the entities of the reference's block take from it (see State::Inherited).
State::Inherited inherit_from(const kit::Entity& r, const IgsStatus& s);
/// Both readers' rule of what an entity inside a reference's block takes (in active): on layer
/// "0" the reference's level and, by layer, that level's colour; by block the reference's colour.
void take_inherited(IgsAttributes& a, const State::Inherited& in, bool layerZero, bool byLayer, bool byBlock);
/// Both readers' rule of what a reference (its attributes a) hands to its block's entities:
/// a reference on layer "0" inside another passes that one's layer colour on, any other the
/// colour of its layer (colour index layerColour) when it has one.
State::Inherited inherited_by(const IgsAttributes& a, const State::Inherited& outer, bool hasLayer, bool layerZero,
                              int layerColour);
/// A son link {son, code} at the end of the father's sons; with fathers also {father, code}
/// at the end of the son's fathers.
int link_coded(IgsEntity* table, int father, int son, int code, bool fathers);
/// link_coded within the first reserved entries of table.
int link_within(IgsEntity* table, int reserved, int father, int son, int code, bool fathers);
/// After the walk: one layer record per layer the attribute mapping met (marked as its layer
/// is off or frozen, or with listMark by the list's own mark), and the line types met for the
/// statistics. ldv201's answer.
int append_layers_and_line_types(bool listMark);
/// The B-spline record of a kit spline: its control points with their knots and weights, or
/// for a spline given by fit points only the cubic through them with the file's end tangents.
/// False when the spline holds no curve (or without memory).
bool fill_spline(const kit::Spline& sp, IgsBSplineCurve& r);
/// The points of the lines a hatch boundary's spline edge becomes: as many as keep every line
/// within a hundredth of a millimetre of the curve (the same for both passes).
std::vector<kit::Point2> spline_edge_path(const kit::HatchEdge& e);
/// The paragraphs of a multi-line text's contents without its formatting codes (fonts, heights,
/// alignments, colours, under- and over-lines, groups); stacked fractions as "a/b".
std::vector<std::string> mtext_paragraphs(const std::string& contents);
/// Names in one line what the file holds that the import left behind (counted by kind) and
/// counts it as not converted, which ends the import with exit code 4; nothing when all arrived.
void report_left_behind(const std::map<std::string, long>& leftBehind);
/// The DXF name of an entity's kind ("UNKNOWN" for a kind without one).
std::string kind_name(const kit::Entity& e);
/// Counts an entity of the drawing's spaces in the import's statistics under its kind, as
/// arrived or as left behind: the protocol's entity table names each kind with its count.
void count_kind(const std::string& kind, bool arrived);
/// 8-bit text of code page 1252 from a kit string; a sign beyond it as its "\U+XXXX" code.
std::string text_8bit(const std::string& s);

/// Forgets what the graphic attribute mapping found for the layers and line types of the
/// walk before (a new walk over a database begins, or its database goes).
void forget_graph_walk();

}  // namespace dwg_in
