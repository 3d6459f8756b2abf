// devices/plot_job.cpp - the plot runs of the window commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/plot_job.h"

#include "core/message.h"

namespace {

int not_available() {
    C_message(status_no_function).showBox();
    return status_no_function;
}

} // namespace

int plot_to_file(C_plot_job&, int, int) {
    return not_available();
}

int plot_oce(C_spool_plot_job&, int, int) {
    return not_available();
}
