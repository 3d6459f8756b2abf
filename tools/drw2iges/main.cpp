// tools/drw2iges/main.cpp - drw2iges, the drawing to IGES converter: drw2iges DRAWING IGES.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Exit code 0 when the IGES file was written, 1 for every failure, the version answer and a
// caught signal. A failed run leaves no IGES file behind.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/path.h"
#include "core/platform.h"
#include "tools/drw2iges/drw2iges_export.h"
#include "tools/igeslib/iges_atomic_file.h"
#include "tools/igeslib/iges_config_text.h"

namespace {

int usage() {
    std::printf("Usage : \n    drw2iges <wendra file> <iges file>\nUsage Version number : \n    drw2iges v\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Before anything is made: a signal leaves no temporary.
    iges_atomic_abandon_on_signals();
    if (argc == 2 && (argv[1][0] == 'v' || argv[1][0] == 'V')) {
        std::fprintf(stderr, "ZUDIDAZU: Version %s\n", drw2iges_version);
        return 1;
    }
    if (argc != 3) return usage();
    std::string drawing = argv[1], iges = argv[2];
    // By name, and by the file itself: "./name", a link or a hard link would be replaced too.
    if (drawing == iges || is_same_file(drawing, iges)) {
        std::fprintf(stderr, "Source and Destination file have the same name!\n");
        return 1;
    }
    init_user_dir();
    C_export_start_error error;
    std::unique_ptr<C_iges_export> converter = C_iges_export::create(drawing, iges, std::string(), error);
    if (!converter) {
        std::fprintf(stderr, "%s", error.text.c_str());
        return error.exitCode;
    }
    std::printf("%s\n", iges_msg(152));
    std::fflush(stdout);
    int result = converter->run();
    if (!converter->writeProtocol()) std::fprintf(stderr, "%s\n", iges_msg(300));
    converter.reset();
    if (result != 0) return 1;
    std::printf("%s\n", iges_msg(151));
    return 0;
}
