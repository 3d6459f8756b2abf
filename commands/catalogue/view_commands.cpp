// commands/catalogue/view_commands.cpp - the view and sub-screen commands: zoom window, open a
// sub-screen, place an outside program's window, previous view, whole drawing area, pan,
// drawing extent and true size. All are one-shot; with sub-screens open most of them end with
// a click into the window that is to change.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/view_actions.h"
#include "core/message.h"

namespace catalogue {

bool subscreens_open() {
    return view_services().subscreenCount() > 0;
}

class zoom_window : public C_asm {
public:
    zoom_window()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_xy_point_input, new C_rectangle_echo, new A_zoom_window, new C_message(139)),
                    make_step(1, 1, new C_xy_point_input, new C_echo, new C_action, new C_message(138)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class zoom_window_in : public C_asm {
public:
    zoom_window_in()
        : C_asm(action_one_shot, 3,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_zoom_window_in, new C_message(567)),
                    make_step(2, 2, new C_xy_point_input, new C_rectangle_echo, new C_action, new C_message(139)),
                    make_step(1, 1, new C_xy_point_input, new C_echo, new C_action, new C_message(138)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class open_subscreen : public C_asm {
public:
    open_subscreen()
        : C_asm(action_one_shot, 4,
                steps_last_first({
                    make_step(0, 0, new C_raw_button_input, new C_view_cursor_echo_b, new A_open_subscreen, new C_message(557)),
                    make_step(3, 3, new C_raw_button_input, new C_view_cursor_echo_a, new C_action, new C_message(556)),
                    make_step(2, 2, new C_pop_element_input, new C_rectangle_echo, new C_action, new C_message(555)),
                    make_step(1, 1, new C_pop_element_input, new C_echo, new C_action, new C_message(554)),
                })) {}
};

// The constructor sets the upper-left corner cursor; the do-it restores the cursor.
class place_tool_window : public C_asm {
public:
    place_tool_window()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_display_name_input, new C_echo, new A_place_program_window, new C_message(811)),
                })) {
        view_services().cornerCursor(0);
    }
};

class previous_view : public C_asm {
public:
    previous_view()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_previous_view_in, new C_message(569)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class full_view : public C_asm {
public:
    full_view()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_view_all_in, new C_message(568)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class pan_view : public C_asm {
public:
    pan_view()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_pan, new C_message(502)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class pan_view_in : public C_asm {
public:
    pan_view_in()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_pan_in, new C_message(570)),
                    make_step(1, 1, new C_ref_pop_input, new C_echo, new C_action, new C_message(502)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class fit_drawing_window : public C_asm {
public:
    fit_drawing_window()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_zoom_extents, new C_message(567)),
                })) {}
    bool changesDrawing() const override { return false; }
};

class real_size_window : public C_asm {
public:
    real_size_window()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_zoom_true_size, new C_message(567)),
                })) {}
    bool changesDrawing() const override { return false; }
};

C_asm* make_zoom_window() {
    return subscreens_open() ? static_cast<C_asm*>(new zoom_window_in) : new zoom_window;
}
C_asm* make_pan_view() {
    return subscreens_open() ? static_cast<C_asm*>(new pan_view_in) : new pan_view;
}
// Without sub-screens 78 and 79 make no command: the main display changes at once.
C_asm* make_previous_view() {
    if (subscreens_open()) return new previous_view;
    main_view_step(1);
    return nullptr;
}
C_asm* make_full_view() {
    if (subscreens_open()) return new full_view;
    main_view_step(0);
    return nullptr;
}

} // namespace catalogue

void register_view_commands(T_command_factory* table) {
    using namespace catalogue;
    table[12] = make_zoom_window;
    table[32] = build_command<open_subscreen>;
    table[62] = build_command<place_tool_window>;
    table[78] = make_previous_view;
    table[79] = make_full_view;
    table[100] = make_pan_view;
    table[205] = build_command<fit_drawing_window>;
    table[264] = build_command<real_size_window>;
}
