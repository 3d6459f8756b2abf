// commands/handlers/construction.h - C_construction, the record of the last construction
// step (a transformation of the selection, a fillet, ...) that built-in function 71 hands to
// the construction executor.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The record holds what the step changed: up to three element lists, the matrix and a kind.
// It is on from setMode(1) until the dispatcher calls another built-in function. What the
// executor does with each kind belongs to the construction commands; until they are built
// it answers 0 and changes nothing.
#pragma once
#include <vector>

#include "core/transform.h"

class C_event_sink;
class C_geometric;

class C_construction {
public:
    /// Replaces the record; mode stays as it was.
    void setParameters(const C_transform& matrix, std::vector<C_geometric*> first,
                       std::vector<C_geometric*> second, std::vector<C_geometric*> third, int kind);
    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    int kind() const { return kind_; }
    const C_transform& matrix() const { return matrix_; }
    const std::vector<C_geometric*>& list(int i) const { return lists_[i < 0 ? 0 : i > 2 ? 2 : i]; }
    /// Runs the executor on a record that is on; answers its status (0 without a record).
    int execute(C_event_sink* dispatcher);
    /// Forgets an element that is being deleted.
    void forget(const C_geometric* element);

    /// The recorded transformation of the selection may be taken back by the menu's undo;
    /// newest is the newest element of the insert ring after it.
    void markUndoable(const C_geometric* newest) {
        undoable_ = true;
        newestInsert_ = newest;
    }
    void clearUndoable() { undoable_ = false; }
    bool undoable() const { return undoable_; }
    const C_geometric* newestInsert() const { return newestInsert_; }
    /// Takes the recorded transformation back: moved elements (kinds 18 and 27) by the inverse,
    /// the copies made (kinds 19, 20 and 21) out of the drawing; the record is no longer
    /// undoable. False when there is nothing to take back.
    bool undoTransform();

private:
    bool undoable_ = false;
    const C_geometric* newestInsert_ = nullptr;
    int mode_ = 0;
    int kind_ = 0;
    C_transform matrix_;
    std::vector<C_geometric*> lists_[3];
};

/// The one construction record of the program.
C_construction& construction();

/// Transforms e as a transformation of the selection reaches it: an element on a shown layer,
/// a group's members on shown layers, inside groups too.
void transform_shown(C_geometric* e, const C_transform& m);
