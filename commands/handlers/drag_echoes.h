// commands/handlers/drag_echoes.h - echoes that drag elements with the cursor while a
// command waits for the point that places or rotates them: the placement symbol, the
// selection, or the first or last picked element, moved, moved and rotated, or rotated.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// An echo draws its own copy and never the real elements. Texts, groups and hatches appear
// as their box outline unless the detailed drag echo is on. A copy above 120 elements is
// rendered once into the canvas's echo picture; after that each motion only tells the
// canvas the picture's position and rotation, so large groups drag without being
// redrawn.
#pragma once
#include <memory>

#include "commands/framework/handlers.h"
#include "core/box.h"
#include "core/transform.h"
#include "elements/base/geometric.h"

class C_display;
class C_group;

/// Above this element count a copy is shown through the echo picture.
constexpr int drag_image_limit = 120;

/// The box the selection commands fill and the drag echoes draw when they have nothing else.
extern C_box drag_box;
/// The group the last load of a drawing for placing produced; null when none.
extern C_geometric* placement_symbol;
/// How many elements that load read.
extern int loaded_element_count;

/// The box outline with its base line and the lines at a third and two thirds of the height
/// and of the width, each corner transformed.
void draw_drag_box(C_display* device, int mode, const C_box& box, const C_transform& t);

/// The common frame of the family; the members choose the transformation, the elements and
/// the picture's placement.
class C_drag_echo_base : public C_echo {
public:
    ~C_drag_echo_base() override;
    void echo(C_asm_data* data, C_point cursor, int flags) override;

    /// The element count of the last full draw (0 after construction).
    int count() const { return count_; }

protected:
    /// What the full draw shows.
    enum class T_show { symbol, selection_or_first, last_picked, rotate_last, rotate_selection };
    struct T_frame {
        C_transform full;      ///< the transformation of the full draw
        C_transform image;     ///< applied to a copy drawn into the picture
        C_point reference;     ///< the picture's anchor of a full draw
        C_point target;        ///< where the shortcut puts the anchor
        double angle = 0.0;    ///< the picture's turn
    };
    explicit C_drag_echo_base(T_show show, bool snapToPoint0, bool snapToPoint1, bool deleteQuietly)
        : show_(show), snap0_(snapToPoint0), snap1_(snapToPoint1), quiet_(deleteQuietly) {}
    /// The transformations and picture placement for the cursor.
    virtual T_frame frame(C_asm_data* data, const C_point& cursor) = 0;
    /// A move by the cursor from point 0 (the moved image follows the cursor).
    static T_frame moveFrame(C_asm_data* data, const C_point& cursor);
    /// A move from point 1 to point 0, turned about point 0 towards the cursor.
    static T_frame moveRotateFrame(C_asm_data* data, const C_point& cursor);

private:
    void dropCopy();
    void fullDraw(C_asm_data* data, const C_point& cursor, C_display* display);
    /// Draws the copy: into the picture when it has more than the limit, else transformed.
    void drawCopy(C_display* display, const T_frame& f, bool symbol);

    T_show show_;
    bool snap0_;
    bool snap1_;
    bool quiet_;
    std::unique_ptr<C_geometric> copy_;
    std::unique_ptr<C_transform> transform_;
    int count_ = 0;
    C_point reference_;
    C_point target_;
    double angle_ = 0.0;
};

/// The placement symbol with its origin at the cursor.
class C_move_echo : public C_drag_echo_base {
public:
    C_move_echo() : C_drag_echo_base(T_show::symbol, false, false, true) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// The placement symbol at point 0, turned towards the cursor.
class C_rotate_echo : public C_drag_echo_base {
public:
    C_rotate_echo() : C_drag_echo_base(T_show::symbol, true, false, true) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// The selection (or the first picked element) moved from point 0 to the cursor.
class C_move_elements_echo : public C_drag_echo_base {
public:
    C_move_elements_echo() : C_drag_echo_base(T_show::selection_or_first, false, false, false) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// Likewise, shifted by point 0 minus point 1 and rotated to face the cursor.
class C_move_rotate_elements_echo : public C_drag_echo_base {
public:
    C_move_rotate_elements_echo() : C_drag_echo_base(T_show::selection_or_first, true, false, false) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// The last picked element moved from point 0 to the cursor.
class C_move_element_echo : public C_drag_echo_base {
public:
    C_move_element_echo() : C_drag_echo_base(T_show::last_picked, false, false, false) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// The last picked element, shifted by point 0 minus point 1 and rotated to face the cursor.
class C_move_rotate_element_echo : public C_drag_echo_base {
public:
    C_move_rotate_element_echo() : C_drag_echo_base(T_show::last_picked, true, false, false) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// The last picked element (or the selection's box) turned about point 1.
class C_rotate_element_echo : public C_drag_echo_base {
public:
    C_rotate_element_echo() : C_drag_echo_base(T_show::rotate_last, false, true, false) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// The selection (or its box) turned about point 1.
class C_rotate_selection_echo : public C_drag_echo_base {
public:
    C_rotate_selection_echo() : C_drag_echo_base(T_show::rotate_selection, false, true, false) {}

protected:
    T_frame frame(C_asm_data* data, const C_point& cursor) override;
};
/// Draws nothing.
class C_idle_echo : public C_echo {
public:
    void echo(C_asm_data*, C_point, int) override {}
};
