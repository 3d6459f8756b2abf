// commands/handlers/pick_inputs.h - inputs that pick one element of given kinds under the
// cursor, the dimension-point input, the polygon and window selections and a few special
// inputs (bare buttons, a typed X display name, a typed rotation).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A pick takes the element of the set nearest to the cursor in the hot group
// (C_database::findElementsAt); the cursor pushed is always the raw cursor. "Cursor first"
// inputs push the cursor before they pick, so it stays on the stack when the pick fails;
// the others push it only with the element. Any event code picks (a key like a button).
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "commands/handlers/point_wrappers.h"
#include "core/typeset.h"

class C_geometric;

/// The common element pick; the classes below fix its set and rules.
class C_element_pick_base : public C_input {
public:
    /// Bits of the rules.
    enum : unsigned {
        cursor_first = 0x01,     ///< push the cursor before the pick
        push_no_point = 0x02,    ///< the element only
        hidden_refused = 0x04,   ///< an element on a hidden layer: message 23, rejected
        no_full_circle = 0x08,   ///< arcs and fillets that are full circles are refused
        no_full_span = 0x10,     ///< arcs, circles and fillets spanning 2π or more are refused
        not_picked_yet = 0x20,   ///< an element already in the picked list is refused
        scale_skip_groups = 0x40,   ///< scale rule, groups, hatches, planes and code 25 skipped
        scale_skip_group_only = 0x80,   ///< scale rule, groups and code 25 skipped
        scale_all = 0x100,       ///< scale rule for every kind
    };
    C_element_pick_base(const C_typeset& types, int depth, unsigned rules)
        : types_(types), depth_(depth), rules_(rules) {}
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;

protected:
    /// A further test of the found element: 0 accepts it.
    virtual std::int16_t check(C_geometric* element) { return 0; }
    /// After the element was appended.
    virtual void accepted(C_geometric* element) {}

private:
    C_typeset types_;
    int depth_;
    unsigned rules_;
};

// --- single-type picks ---------------------------------------------------------------------

class C_help_line_pick_input : public C_element_pick_base {
public:
    C_help_line_pick_input();
};
class C_value_text_pick_input : public C_element_pick_base {
public:
    C_value_text_pick_input();
};
class C_ref_drawing_pick_input : public C_element_pick_base {
public:
    C_ref_drawing_pick_input();
};
class C_ref_drawing_alt_pick_input : public C_element_pick_base {
public:
    C_ref_drawing_alt_pick_input();
};
class C_coord_point_pick_input : public C_element_pick_base {
public:
    C_coord_point_pick_input();
};
/// Lines, help lines, arcs and fillets; full circles refused.
class C_edge_pick_input : public C_element_pick_base {
public:
    C_edge_pick_input();
};
/// Lines and help lines.
class C_straight_pick_input : public C_element_pick_base {
public:
    C_straight_pick_input();
};
/// Lines, arcs, circles and fillets.
class C_segment_hit_input : public C_element_pick_base {
public:
    C_segment_hit_input();
};
/// As C_segment_hit_input; the right button appends the no-element marker instead.
class C_segment_or_button_input : public C_element_pick_base {
public:
    C_segment_or_button_input();
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// An element whose layer becomes the layer of new elements.
class C_layer_pick_input : public C_element_pick_base {
public:
    C_layer_pick_input();

protected:
    void accepted(C_geometric* element) override;
};
class C_plane_pick_input : public C_element_pick_base {
public:
    C_plane_pick_input();
    int buttonsMessage() const override;
};

// --- element picks ---------------------------------------------------------------------------

class C_old_group_pick_input : public C_element_pick_base {
public:
    C_old_group_pick_input();
};
class C_open_curve_pick_input : public C_element_pick_base {
public:
    C_open_curve_pick_input();
};
class C_text_pick_input : public C_element_pick_base {
public:
    C_text_pick_input();
};
class C_fillet_pick_input : public C_element_pick_base {
public:
    C_fillet_pick_input();
};
class C_line_arc_pick_input : public C_element_pick_base {
public:
    C_line_arc_pick_input();
};
class C_spline_pick_input : public C_element_pick_base {
public:
    C_spline_pick_input();
};
class C_curve_pick_input : public C_element_pick_base {
public:
    C_curve_pick_input();
};
class C_dimension_pick_input : public C_element_pick_base {
public:
    C_dimension_pick_input();
};
class C_scaled_element_pick_input : public C_element_pick_base {
public:
    C_scaled_element_pick_input();
};
class C_hatch_pick_input : public C_element_pick_base {
public:
    C_hatch_pick_input();
    int buttonsMessage() const override;
};
class C_top_element_pick_input : public C_element_pick_base {
public:
    C_top_element_pick_input();
};
class C_contour_pick_input : public C_element_pick_base {
public:
    C_contour_pick_input();
    int buttonsMessage() const override { return pick_buttons_either; }
};
class C_shape_pick_input : public C_element_pick_base {
public:
    C_shape_pick_input();
};
class C_any_element_pick_input : public C_element_pick_base {
public:
    C_any_element_pick_input();
};
class C_group_like_pick_input : public C_element_pick_base {
public:
    C_group_like_pick_input();
    int buttonsMessage() const override { return pick_buttons_either; }
};
/// A group-like element whose attribute MORLEX_TAG begins with "XXXX"; else message 1033.
class C_tagged_group_pick_input : public C_element_pick_base {
public:
    C_tagged_group_pick_input();
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;

protected:
    std::int16_t check(C_geometric* element) override;
};
class C_line_pick_input : public C_element_pick_base {
public:
    C_line_pick_input();
};
class C_ellipse_pick_input : public C_element_pick_base {
public:
    C_ellipse_pick_input();
};
class C_arc_pick_input : public C_element_pick_base {
public:
    C_arc_pick_input();
};
class C_segment_pick_input : public C_element_pick_base {
public:
    C_segment_pick_input();
};
/// Lines, arcs, circles and fillets not picked yet.
class C_new_curve_pick_input : public C_element_pick_base {
public:
    C_new_curve_pick_input();
};
/// Curves and texts; the element's scale becomes the drawing scale.
class C_drawn_element_pick_input : public C_element_pick_base {
public:
    C_drawn_element_pick_input();
};

// --- special inputs --------------------------------------------------------------------------

/// The three mouse buttons push the cursor; other codes are rejected.
class C_raw_button_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// The three mouse buttons are accepted, nothing is pushed.
class C_button_only_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// A button pushes the cursor with an empty text; d or D ask host, display and screen and
/// push the cursor with the text "host:display.screen".
class C_display_name_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// Points of dimensions: a caught point with its element (or the no-element marker), a grid
/// point or a nearest point with the marker.
class C_dimension_point_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
    bool takesPoints() const override { return true; }
};
/// 1002 adds a fence corner (rejected); another code closes the fence and adds the elements
/// inside it.
class C_polygon_select_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// As C_polygon_select_input, elements on hidden layers left out (message 23).
class C_layer_polygon_select_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// The standard input; the elements inside the window of the last two points are added.
class C_window_select_input : public C_point_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// As C_window_select_input; the data is replaced by the elements on shown layers.
class C_layer_window_select_input : public C_point_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// Every event pushes the cursor; 1002 rejects (another point), other codes accept.
class C_polygon_point_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// w and W turn the last point about the one before by a typed angle and push it; other
/// codes are C_pop_element_input.
class C_rotate_key_input : public C_pop_element_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// Set by the dimension-point input for a point taken on no caught element (1001, 1002).
extern int free_dimension_point_flag;
