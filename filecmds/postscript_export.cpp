// filecmds/postscript_export.cpp - file command 87: the view window as a PostScript file in the
// PostScript folder, placed and scaled to fit the drawing's extents on an A4 sheet. The drawing
// is plotted as HP-GL and turned into encapsulated PostScript by hp2xx.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include <algorithm>
#include <memory>

#include "core/format.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "database/database.h"
#include "devices/hpgl_display.h"
#include "elements/base/database_view.h"
#include "elements/group/group.h"
#include "filecmds/exchange.h"
#include "filecmds/folder_runs.h"
#include "filecmds/postscript_export.h"
#include "filecmds/raster_export.h"
#include "settings/settings.h"

namespace {

constexpr int status_no_folder = 261;
constexpr int message_failed = 1161;
constexpr int message_name = 1160;

} // namespace

C_postscript_placement postscript_placement(double width, double height) {
    C_postscript_placement p;
    if (width >= height) {
        p.landscape = true;
        p.scale = 0.95 * std::min(297.0 / width, 210.0 / height);
    } else {
        p.landscape = false;
        p.scale = 1.3 * std::min(210.0 / width, 297.0 / height);
    }
    return p;
}

std::vector<std::string> postscript_arguments(const C_postscript_placement& p, double width, double height,
                                              const std::string& log, const std::string& target,
                                              const std::string& plotFile) {
    // The scale is taken with the two decimals it is shown with; the picture's size on the
    // sheet follows from it.
    const double scale = std::stod(format_string("%.2f", p.scale));
    // hp2xx fits the turned picture into the size given, so a landscape picture turned onto the
    // sheet takes its width from the height.
    const double w = width * scale, h = height * scale;
    return {"-m",  "eps",
            "-w",  format_string("%.2f", p.landscape ? h : w),
            "-h",  format_string("%.2f", p.landscape ? w : h),
            "-r",  p.landscape ? "90" : "0",
            "-p",  "12345678",
            "-l",  log,
            "-f",  target,
            plotFile};
}

std::string postscript_target(const C_string& folder, const C_string& drawingName) {
    std::string f = native_path(expand_path(folder));
    // Without a folder of its own the file goes to the user directory, never to the root.
    if (f.empty()) f = native_path(expand_path("~"));
    return join_path(f, last_name_part(drawingName.view()) + ".ps");
}

int C_file_commands::exportPostScript() {
    C_database* db = C_database::instance;
    if (!db || !db->rootGroup()->first()) return 0;
    C_string name = drawingName_;
    if (name.isEmpty() && C_message(message_name).editString(name) == 2) return 0;
    if (name.isEmpty()) return 0;

    std::string folder = native_path(expand_path(settings.folder(142)));
    if (folder.empty()) folder = native_path(expand_path("~"));
    if (!is_directory(folder) && !make_directory(folder).ok()) return status_no_folder;
    const std::string target = postscript_target(C_string(folder.c_str()), name);

    C_converter_folder work;
    if (!work.ok()) {
        C_message(message_failed).showBox();
        return 0;
    }
    const std::string plotFile = work.file("plot");

    const C_box region = C_database_view::current ? C_database_view::current->viewWindow() : *settings.drawingArea();
    int status = 0;
    {
        // Texts as vectors: hp2xx draws no plotter characters.
        const int textMode = settings.hpgl2Option();
        settings.setHpgl2Option(0);
        {
            C_hpgl_display device(region, region.min, 1.0, plotFile.c_str(), &status,
                                  static_cast<std::int16_t>(settings.plotFlags()));
            if (status == 0) db->clipToWindow(&device, region);
        }
        settings.setHpgl2Option(textMode);
    }
    C_group* root = db->rootGroup();
    root->recomputeBox();
    C_box extents;
    root->getBox(extents);
    const double width = extents.max.x - extents.min.x, height = extents.max.y - extents.min.y;
    if (status != 0 || !(width > 0.0) || !(height > 0.0)) {
        C_message(message_failed).showBox();
        return 0;
    }
    std::vector<std::string> argv{"hp2xx"};
    const auto a = postscript_arguments(postscript_placement(width, height), width, height, "log", "picture.ps", "plot");
    argv.insert(argv.end(), a.begin(), a.end());
    const bool converted = work.run(argv) && deliver_converter_output(work.file("picture.ps"), target);
    (void)work.deliverLog();
    if (!converted) C_message(message_failed).showBox();
    return 0;
}
