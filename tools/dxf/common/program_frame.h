// tools/dxf/common/program_frame.h - what the frames of both DXF programs share: the signal
// handler, the program's own name and the clock.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <ctime>
#include <string>

namespace dxf_common {

/// Catches SIGHUP, SIGINT, SIGSEGV, SIGPIPE and SIGTERM: the handler writes "... Signal N" to
/// standard error, calls `also` (when given; it must be async-signal-safe), removes the
/// temporary files and ends the program with exit code 20. A write beyond the file-size limit
/// (SIGXFSZ) fails from then on as a full disk does.
void catch_signals(void (*also)() = nullptr);

/// The last part of a path (either separator).
std::string base_name(const std::string& path);

/// Local time now.
std::tm local_now();

} // namespace dxf_common
