// shell/function_table.cpp - which object stands at which number of the built-in function
// table. Slots whose functions come with later work stay empty and answer 49 meanwhile.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dispatcher.h"

#include "commands/catalogue/catalogue.h"
#include "commands/handlers/area_scale_actions.h"
#include "commands/handlers/document_link_actions.h"
#include "commands/handlers/bar_builder.h"
#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/construction.h"
#include "commands/handlers/label_box.h"
#include "commands/handlers/screw_part.h"
#include "core/process.h"
#include "database/undo.h"
#include "dimension/fit/fit_table.h"
#include "dimension/fit/fit_tolerance.h"
#include "devices/nctop_view.h"
#include "devices/plot_functions.h"
#include "devices/plot_job.h"
#include "filecmds/application_functions.h"
#include "filecmds/coordinate_tables.h"
#include "filecmds/file_commands.h"
#include "filecmds/group_reports.h"
#include "filecmds/math_export.h"
#include "filecmds/parts_list_report.h"
#include "filecmds/pdm_frame.h"
#include "filecmds/symbol_hatch.h"
#include "filecmds/title_block_functions.h"
#include "shell/functions/debug_dump.h"
#include "shell/functions/grid_functions.h"
#include "shell/functions/layer_function.h"
#include "shell/functions/selection_functions.h"
#include "shell/functions/sheet_functions.h"
#include "shell/functions/starter_functions.h"
#include "shell/functions/transform_functions.h"
#include "elements/point/refdrawing.h"
#include "shell/parts_screen_services.h"
#include "settings/settings.h"
#include "shell/view_functions.h"

namespace {

// The objects that live elsewhere and answer to a number of the table.
class C_tool_starter_function : public C_function {
public:
    explicit C_tool_starter_function(C_event_sink* owner) : C_function(owner) {
        tool_starter().hooks.startCommand = [owner](int number, const char* argument) {
            return owner ? owner->call(20, number, argument) : 0;
        };
    }
    ~C_tool_starter_function() override { tool_starter().hooks.startCommand = nullptr; }
    C_tool_starter_function(const C_tool_starter_function&) = delete;
    C_tool_starter_function& operator=(const C_tool_starter_function&) = delete;
    int execute(int subcode, const char* argument) override { return tool_starter().execute(subcode, argument); }
};

class C_fit_tolerance_function : public C_function {
public:
    int execute(int subcode, const char* argument) override {
        (void)fit_tolerance().execute(subcode, argument);
        return 0;
    }
};

class C_fit_table_function : public C_function {
public:
    int execute(int subcode, const char* argument) override { return fit_table().execute(subcode, argument); }
};

} // namespace

void C_dispatcher::buildTable() {
    auto own = [&](int n, C_function* f) {
        owned_[n].reset(f);
        table_[n] = f;
    };
    // The undo record takes a deletion back through function 60 and lets the construction
    // record forget what leaves the drawing.
    undo_services().callFunction = [](C_dispatcher& d, int number, int subcode, const char* argument) {
        return d.call(number, subcode, argument);
    };
    undo_services().forgetElement = [](const C_geometric& e) { construction().forget(&e); };
    own(1, new C_quit_function(this));
    own(2, new C_view_window_function);
    own(3, new C_menu_choice_function);
    own(4, new C_group_command(this));
    own(5, new C_crosshair_function);
    own(6, new C_paper_format_function);
    own(7, new C_plot_job(*settings.drawingArea()));
    own(8, new C_settings_save_function);
    own(9, new C_settings_reload_function);
    table_[10] = &settings;
    own(11, new C_font_editor_function);
    own(12, new C_screen_flag_function);
    auto* files = new C_file_commands(this);
    file_commands = files;
    document_selector_switch = [] { return !file_commands || file_commands->useFileSelector() != 0; };
    own(13, files);
    own(14, new C_menu_editor_function);
    own(15, new C_send_plot_file);
    own(16, new C_selection_command_function(this));
    own(17, new C_tool_starter_function(this));
    own(18, new C_system_command_function);
    own(19, new C_text_file_function(this));
    own(20, new C_action_starter(this, manager_));
    own(21, new C_view_command);
    own(22, new C_attribute_function);
    own(23, new C_symbol_name_function);
    own(30, new C_show_selection_command);
    own(31, new C_clear_selection_command);
    own(32, new C_delete_selection_command);
    own(43, new C_new_drawing_function(this));
    own(44, new C_delete_auxiliary_function);
    own(49, new C_debug_dump_function);
    own(50, new C_layer_function);
    own(51, new C_display_toggle_function);
    own(52, new C_remove_plot_jobs);
    table_[53] = &math_export();
    install_area_module_exchange();
    own(54, new C_plot_noop);
    own(55, new C_screw_selection_function(this));
    own(56, new C_screw_menu_function(this));
    own(60, new C_database_function);
    own(61, new C_hardcopy_screen);
    own(62, new C_hardcopy_to_file);
    own(63, new C_digitizer_function(this));
    own(64, new C_clear_selection_function(this));
    own(65, new C_pick_command_function(this));
    own(67, new C_database_toggle_function);
    own(68, new C_function);
    own(69, new C_coordinate_table_command(this));
    own(70, new C_noop_function);
    own(71, new C_construction_function(this));
    for (int n = 72; n <= 77; ++n) own(n, new C_nctop_function(n));
    own(78, new C_dimension_style_function);
    own(84, new C_axonometry_function);
    own(85, new C_factor_function);
    own(86, new C_pipe_switch_a_function);
    own(87, new C_pipe_switch_b_function);
    own(88, new C_symbol_hatch_command);
    own(92, new C_app_command(this));
    own(93, new C_spool_plot_job(C_box(0.0, 0.0, 0.0, 0.0)));
    table_[95] = &bar_builder();
    own(96, new C_part_loader_function(this));
    own(97, new C_value_display_function);
    own(120, new C_linked_symbol_loader_function(this, refdrawing_type_code));
    own(123, new C_linked_symbol_loader_function(this, refdrawing_alt_type_code));
    own(99, new C_transform_start_function(this));
    own(100, new C_transform_function(this));
    own(101, new C_subscreen_refresh_function);
    own(102, new C_selection_mode_function(this));
    own(104, new C_anchor_style_function);
    own(105, new C_sheet_metal_function(this));
    own(107, new C_noop_function(this));
    own(109, new C_view_all_function(this));
    own(110, new C_fit_tolerance_function);
    own(111, new C_fit_table_function);
    own(113, new C_select_all_function(this));
    own(114, new C_noop_function(this));
    own(115, new C_empty_function(this));
    own(116, new C_true_size_function(this));
    own(117, new C_command_function(this));
    own(118, new C_linestyle_edit_function(this));
    own(119, new C_plot_noop);
    own(121, new C_measure_start_function(this));
    own(122, new C_pdm_frame_function(this));
    own(124, new C_parts_list_command(this));
    own(125, new C_dimension_check_function(this));
    own(126, new C_fit_to_paper_function(this));
    own(127, new C_rescale_function(this));
    own(128, new C_delete_texts_command);
    own(129, new C_delete_dimensions_command);
    own(130, new C_title_block_dialog_command(this));
    own(132, new C_title_block_exchange_command(this));
    own(133, new C_delete_planes_command);
    own(134, new C_title_block_variant_command(this));
    own(135, new C_pdm_info_command(this));
    // The parts libraries reach the main screen, the label commands build their boxes and the
    // window plot cuts the elements that cross its window.
    install_parts_screen_services();
    label_group_builder = build_label_box;
    install_window_plot_routines();
}
