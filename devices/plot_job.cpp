// devices/plot_job.cpp - plotting a window into a plot file or onto the printer, and the spool
// plot.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/plot_job.h"

#include <string>
#include <vector>

#include "core/format.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "devices/hpgl2_display.h"
#include "devices/hpgl_display.h"
#include "devices/penplot_display.h"
#include "devices/plot_config.h"
#include "devices/printer_display.h"
#include "elements/base/database_view.h"
#include "elements/hatch/plane.h"
#include "settings/settings.h"

namespace {

// Draws the window of the drawing onto the device; filled planes fill while fills is set.
void draw_window(C_display* device, const C_box& window, bool fills) {
    C_database* db = C_database::instance;
    if (!db || !device) return;
    const std::int16_t kept = plot_fill;
    plot_fill = fills ? 1 : 0;
    db->clipToWindow(device, window);
    plot_fill = kept;
}

// Asks message 239 for the plot name; false when cancelled or left empty.
bool ask_plot_name(C_string& name) {
    name = "plot";
    return C_message(239).editString(name) == 0;
}

// The remembered file of spool subcode 1 (the drawing's name until the user names another).
C_string& remembered_spool_file() {
    static C_string name;
    return name;
}

} // namespace

int C_plot_job::execute(int subcode, const char*) {
    return plot_to_file(*this, subcode);
}

int C_spool_plot_job::execute(int subcode, const char*) {
    return plot_oce(*this, subcode);
}

std::string plot_local_path(const char* name) {
    return native_path(expand_path(name));
}

C_string plot_folder() {
    return C_string(plot_local_path("~plot").c_str());
}

bool ensure_plot_folder(C_string& folder) {
    folder = plot_folder();
    if (make_directory(folder.text(), 0777).ok()) return true;
    const C_string& user = user_directory();
    if (user.isEmpty() || !make_directory(user.text(), 0777).ok()) return false;
    folder = C_string(join_path(user.text(), "plot").c_str());
    return make_directory(folder.text(), 0777).ok();
}

std::unique_ptr<C_display> create_plot_device(const std::string& code, const C_box& window, const C_point& origin,
                                              double scale, const char* fileName, int* status, std::int16_t flags) {
    if (code.empty()) return nullptr;
    switch (code[0]) {
    case 'B': return std::make_unique<C_penplot_display>(window, origin, scale, fileName, status, flags);
    case 'H': return std::make_unique<C_hpgl2_display>(window, origin, scale, fileName, status, flags);
    case 'b': return std::make_unique<C_penplot2_display>(window, origin, scale, fileName, status, flags);
    case 'h': return std::make_unique<C_hpgl_display>(window, origin, scale, fileName, status, flags);
    default: return nullptr;
    }
}

int plot_to_file(C_plot_job& job, int subcode) {
    if (subcode == 1)
        job.setWindow(C_database_view::current ? C_database_view::current->viewWindow() : *settings.drawingArea());
    const double s = settings.plotScale();
    const double grow = 0.001 / s;
    const C_box& w = job.window();
    // The job keeps its own window: a repeated plot grows it from the same box again.
    const C_box window(w.min.x - grow, w.min.y - grow, w.max.x + grow, w.max.y + grow);
    const C_point origin = window.min;
    const auto flags = static_cast<std::int16_t>(settings.plotFlags());
    int status = 0;

    if (settings.plotViaPrinter()) {
        C_printer_display printer(window, origin, s, "UNTITLED.PRN", &status, flags);
        if (status == 0 && printer.isPrinting()) {
            hpgl2_mode = 1;
            draw_window(&printer, window, true);
        }
        return status;
    }

    const C_string name = plot_device_names(settings.plotMode());
    if (name.isEmpty()) return plot_status_no_device;
    C_string folder;
    if (!ensure_plot_folder(folder)) return plot_status_no_folder;
    const C_plot_device_code code = plot_device_code(name.text());
    if (!plot_code_has_driver(code.code)) return plot_status_no_driver;
    // The file is named by the user, the plot folder's "plot.<device code>" offered; a bare
    // name goes into the plot folder.
    std::string where = native_path(folder.text());
    if (!is_absolute_path(where)) where = current_directory() + "/" + where;
    const std::string offered = where + "/plot." + code.code;
    C_string asked(drawing_text(offered));
    if (C_message(1493).editString(asked) == 2) return 0;
    std::string file = native_path(expand_path(system_name(asked.view()).c_str()));
    if (file.empty()) file = offered;
    else if (!is_absolute_path(file)) file = where + "/" + file;

    status = plot_window_to_path(name.text(), window, s, file.c_str(), flags);
    if (status == 0) {
        // The name first: the prompt line cuts a long folder off at its end.
        const std::size_t slash = file.rfind('/');
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        const std::string folderText = slash == std::string::npos ? std::string(".") : file.substr(0, slash ? slash : 1);
        C_message(1, 1492, 2, " ", 2, name.c_str(), 2, "  in ", 2, folderText.c_str()).showAsNote();
    }
    return status;
}

int plot_window_to_path(const char* deviceName, const C_box& window, double scale, const char* path, int flags) {
    const C_plot_device_code code = plot_device_code(deviceName);
    if (!plot_code_has_driver(code.code)) return plot_status_no_driver;
    if (code.hpgl2) hpgl2_mode = 1;
    int status = code.variant;
    {
        std::unique_ptr<C_display> device = create_plot_device(code.code, window, window.min, scale, path, &status,
                                                               static_cast<std::int16_t>(flags));
        if (status == 0) draw_window(device.get(), window, code.hpgl2);
        // Destroying the device finishes the file (status 60 when it could not be written).
    }
    hpgl2_mode = 0;
    return status;
}

int plot_oce(C_spool_plot_job& job, int subcode) {
    C_string folder = plot_folder();
    C_string name;
    C_string file;
    std::string temporary;

    if (subcode == 1) {
        C_string& remembered = remembered_spool_file();
        if (remembered.isEmpty() && C_database::instance) remembered = C_database::instance->name();
        if (C_message(726).editString(remembered) != 0) return 0;
        if (!ask_plot_name(name)) return 0;
        file = plot_local_path(remembered.text()).c_str();
        if (!is_regular_file(file.text())) return spool_status_no_file;
        job.setWindow(C_box(0.0, 0.0, 0.0, 0.0));
    } else if (subcode == 2) {
        if (!ask_plot_name(name)) return 0;
        C_database* db = C_database::instance;
        if (!db || !db->header()) return spool_status_failed;
        auto made = make_temp_file(plot_local_path("~oce-XXXXXX"));
        if (!made) return spool_status_failed;
        temporary = made.value();
        if (!save_drawing_file(temporary.c_str(), *db, 1).ok()) {
            remove_file(temporary);
            return spool_status_failed;
        }
        file = temporary.c_str();
    } else if (subcode == 3) {
        if (!ask_plot_name(name)) return 0;
        std::string path = std::string(folder.text()) + "/" + name.text() + ".out";
        if (!is_regular_file(path)) path = std::string(name.text()) + ".out";
        if (!is_regular_file(path)) return plot_status_file_missing;
        const int pid = spawn_argv(std::vector<std::string>{"binbiff", "@" + path}, spawn_no_wait);
        return pid < 0 ? spool_status_background : 0;
    } else {
        // Other subcodes spool the job's window under the plot name "plot".
        name = "plot";
    }

    int status = spool_status_failed;
    if (!ensure_plot_folder(folder)) {
        status = plot_status_no_folder;
    } else {
        const std::string out = plot_local_path("biffile.out");
        remove_file(out);
        const C_box& w = job.window();
        const std::vector<std::string> argv{"oce",
                                            file.text(),
                                            format_string("%d", settings.plotCopies()),
                                            format_string("%.3f", w.min.x),
                                            format_string("%.3f", w.min.y),
                                            format_string("%.3f", w.max.x),
                                            format_string("%.3f", w.max.y)};
        const int code = spawn_argv(argv, spawn_wait);
        status = code == 0 ? 0 : code == 2 ? spool_status_converter_2 : code == 3 ? spool_status_converter_3
                                                                                  : spool_status_failed;
        const std::string target = std::string(folder.text()) + "/" + name.text() + ".out";
        // A plot of the same name from before is kept: it may not have been sent yet. A failed
        // converter keeps its own answer.
        if (!rename_file_no_replace(out, target) && status == 0) status = spool_status_failed;
    }
    if (!temporary.empty()) remove_file(temporary);
    return status;
}
