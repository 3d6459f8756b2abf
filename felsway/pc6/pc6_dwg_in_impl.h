// felsway/pc6/pc6_dwg_in_impl.h - felsway_pc6's reading state: the drawing, the walk's flags, the entries made so far.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entity/geo_values.h"
#include "kit_road/dwg_in_impl.h"
#include "pc6/ad_toolkit.h"

struct IgsEntity;
struct IgsAttributes;
struct IgsStatus;

/// The name a block gives its group: none for a group's anonymous block ("*U3"), as on the kit road.
inline std::string pc6_group_name(const std::string& n) {
  return n.size() >= 2 && n[0] == '*' && (n[1] == 'U' || n[1] == 'u') ? std::string() : n;
}

namespace pc6 {
namespace in {

/// A line, arc or elliptic arc entry made (or, counting, that will be made) at an index: the
/// hatch boundaries refer to such an entry instead of making its edge again.
struct Made {
  int index = 0;
  int type = 0;  // 110, 100, 104
  bool bounds = false;  // an edge of a hatch's boundary: a contour holds it
  LineGeometry line;
  ArcGeometry arc;
  ConicGeometry conic;
  Made() = default;
  Made(Made&& o) noexcept : index(o.index), type(o.type), bounds(o.bounds), line(o.line) {
    arc.copyPoints(o.arc);
    conic.copyFrom(o.conic);
  }
};

struct State {
  std::unique_ptr<AdDrawing, void (*)(AdDrawing*)> drawing{nullptr, &adCloseDrawing};
  int depth = 0;
  bool paperSpace = false;
  bool insideDimension = false;
  bool dimensionBlock = false;  // the walk about to start is a dimension's block
  double viewportScale = 1.0;
  int drawingEntry = 0;
  int reserved = 0, refused = 0;
  long visits = 0;  // entities the pass has met; the walk leaves out what lies beyond the bound
  std::vector<Made> made;
  // The open polyline: closed flag, first vertex, vertices added.
  int openPath = 0;
  Vector3d firstVertex;
  int vertices = 0;
  // What the entities of an inserted block or a dimension's block take from their reference
  // (converting pass), as on the kit road.
  dwg_in::State::Inherited inherited;
  std::map<std::string, long> leftBehind;  // entities of the file not converted, by kind (converting pass)
  long leftCount = 0;                      // the sum of leftBehind's counts
};
State& state();

/// The entry at an index the count reserved (null otherwise, reported once).
IgsEntity* entry(IgsEntity* table, int index);
/// A son node {son, tag} at the end of the parent's sons; with fathers {parent, tag} at the end of the son's fathers.
int link(IgsEntity* table, int parent, int son, int tag, bool fathers);
/// The attributes of a converted record from its entity, with the walk's status; inside a
/// reference's block what the entity takes from the reference.
void attributes(IgsAttributes& a, const AdEntityHeader& h, const IgsStatus& s);
/// What the entities of the reference's block take from it: those on layer 0 its level (by
/// layer, that level's colour), those by block its colour.
dwg_in::State::Inherited inheritFrom(const AdEntityHeader& reference, const IgsStatus& s);
/// An entity of the file that the import leaves behind, counted by its kind.
void leftBehind(const std::string& kind);
/// Notes an entry made (or counted) at an index.
void note(int index, int type, const LineGeometry* line, const ArcGeometry* arc, const ConicGeometry* conic);

}  // namespace in
}  // namespace pc6
