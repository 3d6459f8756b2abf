// commands/catalogue/contour_commands.cpp - the contour, group and layer commands: closed
// contours as a selection (also inside a window) or a group, the hot group, deleting groups,
// the debug dump, the drawing scale and the current layer from an element, the selection of
// a layer, the offset contours of the selection.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/contour_actions.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "database/database.h"
#include "core/message.h"
#include "settings/settings.h"

namespace catalogue {

constexpr int message_dissolve_group_prompt = 1312;

// A new contour selection starts from an empty selection and no framed texts.
void start_contour_selection(bool clearTexts) {
    C_database* db = C_database::instance;
    if (db) db->clearSelection();
    release_contour_pieces();
    if (db && clearTexts) db->boundaryTexts().clear();
}

class enter_group : public C_asm {
public:
    enter_group()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new A_enter_group, new C_message(86))})) {}
};

class delete_group : public C_asm {
public:
    delete_group()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new A_delete_group, new C_message(88))})) {}
};

class dissolve_group : public C_asm {
public:
    dissolve_group()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new A_dissolve_group,
                                            new C_message(message_dissolve_group_prompt))})) {}
};

// Message 1 is the first prompt of the line commands ("Anfangspunkt der Linie"); the element
// this command dumps is asked for with the plain pick prompt instead.
class print_element : public C_asm {
public:
    print_element()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_top_element_pick_input, new C_echo, new A_print_element,
                                            new C_message(35))})) {}
};

class select_contour : public C_asm {
public:
    select_contour()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_contour_pick_input, new C_echo, new A_element_contour,
                                            new C_message(137))})) {
        start_contour_selection(true);
    }
};

class scale_from_curve : public C_asm {
public:
    scale_from_curve()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_drawn_element_pick_input, new C_echo, new A_blink_first_picked,
                                            new C_message(371))})) {}
};

class hot_group_from_element : public C_asm {
public:
    hot_group_from_element()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_xy_point_input, new C_echo, new A_enter_group_at,
                                            new C_message(377))})) {}
};

class pick_group : public C_asm {
public:
    pick_group()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_group_134,
                                            new C_message(489))})) {}
};

class select_contour_in_window : public C_asm {
public:
    select_contour_in_window()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(2, 0, new C_point_input, new C_echo, new A_window_contour, new C_message(137)),
                    make_step(2, 0, new C_point_input, new C_rectangle_echo, new C_action, new C_message(737)),
                    make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(736)),
                })) {
        start_contour_selection(true);
    }
};

class select_element_contour : public C_asm {
public:
    select_element_contour()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_contour_pick_input, new C_echo, new A_select_element_contour,
                                            new C_message(137))})) {
        start_contour_selection(true);
    }
};

class pick_group_2 : public C_asm {
public:
    pick_group_2()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_group_171,
                                            new C_message(489))})) {}
};

class contour_to_3d_group : public C_asm {
public:
    contour_to_3d_group()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_contour_pick_input, new C_echo, new A_contour_group,
                                            new C_message(137))})) {
        start_contour_selection(false);
    }
};

class layer_from_element : public C_asm {
public:
    layer_from_element()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_layer_pick_input, new C_echo, new A_blink_first_picked,
                                            new C_message(1158))})) {}
};

class select_layer_of_element : public C_asm {
public:
    select_layer_of_element()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_top_element_pick_input, new C_echo, new A_select_layer,
                                            new C_message(1288))})) {}
};

// Asks the offset distance at its start, offering the current one (message 211 for a value
// that is not above 0: the offered value stays).
class offset_contour : public C_asm {
public:
    offset_contour()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new A_offset_contour,
                                            new C_message(290))})) {
        const double offered = settings.offsetDistanceScaled() * settings.lengthUnitFactor() * settings.scale();
        double value = offered;
        C_message(537).askDouble(value);
        if (!(value > 0.0)) {
            C_message(211).showBox();
            value = offered;
        }
        settings.setOffsetDistance(value);
    }
};

class offset_contour_through_point : public C_asm {
public:
    offset_contour_through_point()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new A_offset_contour_through_point,
                                            new C_message(1028))})) {}
};

} // namespace catalogue

void register_contour_commands(T_command_factory* table) {
    using namespace catalogue;
    table[21] = build_command<enter_group>;
    table[29] = build_command<delete_group>;
    table[33] = build_command<dissolve_group>;
    table[36] = build_command<print_element>;
    table[43] = build_command<select_contour>;
    table[72] = build_command<scale_from_curve>;
    table[84] = build_command<hot_group_from_element>;
    table[109] = build_command<offset_contour>;
    table[134] = build_command<pick_group>;
    table[169] = build_command<select_contour_in_window>;
    table[170] = build_command<select_element_contour>;
    table[171] = build_command<pick_group_2>;
    table[247] = build_command<contour_to_3d_group>;
    table[263] = build_command<offset_contour_through_point>;
    table[291] = build_command<layer_from_element>;
    table[305] = build_command<select_layer_of_element>;
}
