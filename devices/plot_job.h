// devices/plot_job.h - the plot requests of the window commands: C_plot_job (built-in
// function 7) and C_spool_plot_job (built-in function 93), each a built-in function made with
// the window to plot, and the two plot runs that take them.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The plotter devices are not built yet: a plot run shows message 49 and answers it, so a plot
// never reports a success it did not have.
#pragma once
#include "core/box.h"
#include "core/function.h"

class C_plot_job : public C_function {
public:
    explicit C_plot_job(const C_box& window) : window_(window) {}
    const C_box& window() const { return window_; }

private:
    C_box window_;
};

class C_spool_plot_job : public C_function {
public:
    explicit C_spool_plot_job(const C_box& window) : window_(window) {}
    const C_box& window() const { return window_; }

private:
    C_box window_;
};

/// Plots the job's window into a plot file; answers the status (0 done).
int plot_to_file(C_plot_job& job, int mode, int flag);
/// Plots the job's window through the OCE plot script; answers the status (0 done).
int plot_oce(C_spool_plot_job& job, int mode, int flag);
