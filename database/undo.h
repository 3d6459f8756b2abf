// database/undo.h - C_undo_record, the one undo step of the drawing program: what the last
// command changed, and its execution, which for most kinds leaves the record ready to redo.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The command step handlers record after changing the drawing; built-in function 71 executes
// the record, and every other built-in function makes it invalid first. The lists name
// elements of the drawing (or taken out of it) and own none of them, except the copies of
// kinds 13, 14, 22 and 23 in `previous` (freed by setValid) and the polygon points.
#pragma once
#include <cstdint>

#include "core/box.h"
#include "core/mglist.h"
#include "core/point.h"
#include "core/slist.h"
#include "core/transform.h"

class C_asm_data;
class C_dim_params;
class C_dispatcher;
class C_geometric;
class CFILLET;

/// What the undo needs of the command framework and the dispatcher, whose classes lie above the
/// database; their own files fill the entries. A null entry skips the step that needs it.
struct C_undo_services {
    /// The point pushed at that index from the bottom of the command's point stack (0 the first
    /// pushed); null when there is none.
    C_point* (*pushedPoint)(C_asm_data& data, int fromBottom) = nullptr;
    /// Takes the first picked element out of the command's list; null when there is none.
    C_geometric* (*takeFirstPicked)(C_asm_data& data) = nullptr;
    /// Empties the command's point stack and picked elements.
    void (*clearData)(C_asm_data& data) = nullptr;
    /// Appends a picked element to the command's list.
    void (*appendPicked)(C_asm_data& data, C_geometric* element) = nullptr;
    /// Runs a built-in function through the dispatcher.
    int (*callFunction)(C_dispatcher& dispatcher, int number, int subcode, const char* argument) = nullptr;
    /// The parameters of a dimension (type 7).
    const C_dim_params* (*dimensionParams)(const C_geometric& dimension) = nullptr;
    /// The selection box of the commands, recomputed by kinds 4 and 5.
    C_box* selectionBox = nullptr;
    /// Told of an element taken out of the drawing (the construction record forgets it).
    void (*forgetElement)(const C_geometric& element) = nullptr;
};

/// The one set of undo services (never null; entries may be).
C_undo_services& undo_services();

class C_undo_record {
public:
    double value = 0.0;                  ///< the previous fillet radius (kind 15)
    CFILLET* fillet = nullptr;           ///< kind 15
    C_geometric* firstPartner = nullptr; ///< partner slots of the trim kinds
    C_geometric* lastPartner = nullptr;
    C_transform transform;               ///< the transformation the command applied
    C_mglist moved{100};
    C_mglist previous{100};
    C_mglist current{100};
    int kind = 0;
    int valid = 0;
    C_asm_data* commandData = nullptr;
    C_box window;                        ///< kind 11
    C_tslist<C_point> polygon;           ///< kind 12; the points are owned
    C_point vector;                      ///< kinds 11 and 12
    /// The newest element of the insert ring when the record was made: an insertion after it
    /// is the newer change.
    const C_geometric* newestInsert = nullptr;

    C_undo_record() = default;
    /// Frees the polygon points; the lists are emptied without freeing what they name.
    ~C_undo_record();
    C_undo_record(const C_undo_record&) = delete;
    C_undo_record& operator=(const C_undo_record&) = delete;

    /// The three lists become copies of the given ones (null: empty).
    void record(C_asm_data* data, C_transform t, C_mglist* moved, C_mglist* previous, C_mglist* current, int kind);
    /// Kinds 14 and 23.
    void recordTrim(C_mglist* current, C_mglist* previous, C_mglist* moved, C_geometric* firstPartner,
                    C_geometric* lastPartner, int kind);
    /// Kind 29: `moved` stays empty.
    void recordCorner(C_mglist* current, C_mglist* previous, C_geometric* firstPartner,
                      C_geometric* lastPartner, int kind);
    /// Kind 15: the lists stay as they are.
    void recordFillet(CFILLET* fillet, double radius, int kind);
    /// Kinds 11 and 12: copies of the points.
    void recordStretch(C_mglist* moved, C_box window, C_tslist<C_point>* points, C_point vector, int kind);
    /// Stores the flag; for kinds 13, 14, 22 and 23 also frees the copies in `previous`.
    void setValid(int valid);
    /// Executes a valid record (an invalid one does nothing); answers 1.
    int undo(C_dispatcher* dispatcher);
    /// An element taken out of the drawing by anything but the record's own execution: a
    /// record that names it is no longer valid.
    void forget(const C_geometric& element);

private:
    bool executing_ = false;
    /// Empties the lists before a new recording; the copies of kinds 28 and 29 that nothing
    /// else holds are freed with them.
    void releaseLists();
    void exchange(bool filletsFirst, bool withSelection);
    void transformEach(bool withPoint);
    void transformTogether();
    void transformPlain(bool firstOnly);
    void stretchBack(bool byPolygon);
    void changeFilletRadius();
    void filletUndo();
    void filletRedo();
    void trimmedLinesUndo(bool redo);
    /// The trimmed-element step for every element of `current`.
    void trimmedElements(bool redo, bool linesOnly, bool withDependents);
    void replacePushedPoint(int fromBottom, const C_transform& t);
    void recomputeSelectionBox();
};

/// The one undo record of the program.
C_undo_record& program_undo();

/// Tells the undo record and the services that the element left the drawing.
void forget_undone_element(const C_geometric& element);
