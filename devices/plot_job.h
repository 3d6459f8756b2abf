// devices/plot_job.h - the plot commands: C_plot_job (built-in function 7) plots a window into
// the plot file of the selected plotter or onto the printer, C_spool_plot_job (93) runs the
// spool converter; the plot file folder and the devices by device code.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every operation answers a status: 0 done, otherwise a catalogue message number. Outside
// programs start with argument vectors; an exit code of 2 is the scripts' "refused" answer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/box.h"
#include "core/function.h"
#include "core/string.h"

class C_display;
class C_point;

/// Statuses of the plot commands.
enum : int {
    plot_status_no_device = 174,        ///< no device name configured for the plotter
    plot_status_file_missing = 240,     ///< the plot file to send does not exist
    plot_status_no_folder = 261,        ///< the plot folder cannot be created
    plot_status_no_driver = 263,        ///< the device code has no driver: nothing was plotted
    plot_status_script_failed = 148,    ///< a plot script failed
    spool_status_failed = 725,          ///< the spool plot failed
    spool_status_no_file = 727,         ///< the file to spool does not exist
    spool_status_converter_2 = 728,     ///< the spool converter answered 2
    spool_status_converter_3 = 729,     ///< the spool converter answered 3
    spool_status_background = 730,      ///< the background converter could not be started
};

class C_plot_job : public C_function {
public:
    explicit C_plot_job(const C_box& window) : window_(window) {}
    const C_box& window() const { return window_; }
    void setWindow(const C_box& window) { window_ = window; }
    /// plot_to_file with the subcode.
    int execute(int subcode, const char* argument) override;

private:
    C_box window_;
};

class C_spool_plot_job : public C_function {
public:
    explicit C_spool_plot_job(const C_box& window) : window_(window) {}
    const C_box& window() const { return window_; }
    void setWindow(const C_box& window) { window_ = window; }
    /// plot_oce with the subcode.
    int execute(int subcode, const char* argument) override;

private:
    C_box window_;
};

/// Plots the job's window (subcode 1: the current view window, which the job keeps) into the
/// plot file "<plot folder>/plot.<code>" of the selected plotter, or prints it when the
/// settings send plots to the printer. The window plotted is the job's window grown by 0.001
/// over the plot scale on every side; the job's own window does not change. Answers 0, 174
/// (no device name), 261 (no plot folder), 263 (no driver for the code) or 60 (the file could
/// not be written; the previous file then stays).
int plot_to_file(C_plot_job& job, int subcode);

/// Plots the window of the drawing into the file `path` with the device the name stands for
/// (as a plotter's device name in the configuration), at the scale with the flag word; the
/// window is taken as it is. Answers 0, 263 (no driver for the name's code) or 60 (the file
/// could not be written; a previous file then stays).
int plot_window_to_path(const char* deviceName, const C_box& window, double scale, const char* path, int flags);

/// The spool plot: subcode 1 a file the user names, 2 the drawing itself (written to a
/// temporary drawing file), 3 a ".out" file sent through "binbiff" in the background. The
/// converter "oce" writes "biffile.out", which is moved to "<plot folder>/<name>.out"; an
/// existing file of that name is not replaced (725).
int plot_oce(C_spool_plot_job& job, int subcode);

/// The expanded name in the form of the file system ('/' between folders): what outside
/// programs are handed.
std::string plot_local_path(const char* name);

/// The plot folder "~plot", created when missing; when that fails the folder "plot" of the
/// user directory (created with it). False when neither can be made.
bool ensure_plot_folder(C_string& folder);
/// The expanded "~plot" without creating anything.
C_string plot_folder();

/// Makes the driver for a device code with the plot devices' construction arguments; null
/// (and nothing written) when the code has no driver. H codes take their variant from the
/// status; the status returned is 0 or 60.
std::unique_ptr<C_display> create_plot_device(const std::string& code, const C_box& window, const C_point& origin,
                                              double scale, const char* fileName, int* status, std::int16_t flags);
