// tools/iges2drw/main.cpp - iges2drw, the IGES to drawing converter: iges2drw IGES DRAWING.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Exit code 0 when the drawing was written, 4 when it was written but entities of the file
// were left behind (named in one line on standard error), 1 for every failure, the version
// answer and a caught signal. A failed run leaves no drawing behind.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/path.h"
#include "core/platform.h"
#include "tools/iges2drw/iges_converter.h"
#include "tools/igeslib/iges_atomic_file.h"
#include "tools/igeslib/iges_config_text.h"
#include "tools/igeslib/iges_reader.h"

namespace {

int usage() {
    std::printf("Usage : \n    iges2drw <iges file> <wendra file>\nUsage Version number : \n    iges2drw v\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Before anything is made: a signal leaves no temporary.
    iges_atomic_abandon_on_signals();
    if (argc > 3 || argc < 2) return usage();
    if (argc == 2) {
        const char* w = argv[1];
        if (w[0] == 'v' || w[0] == 'V' || std::strcmp(w, "-v") == 0 || std::strcmp(w, "-V") == 0) {
            std::fprintf(stderr, "DORERID: Version %s\n", iges2drw_version);
            return 1;
        }
        return usage();
    }
    std::string iges = argv[1], drawing = argv[2];
    // By name, and by the file itself: "./name", a link or a hard link would be replaced too.
    if (iges == drawing || is_same_file(iges, drawing)) {
        std::fprintf(stderr, "Source and Destination file have the same name!\n");
        return 1;
    }
    init_user_dir();
    C_iges_start_error error;
    std::unique_ptr<C_iges_converter> converter = C_iges_converter::create(iges, drawing, error);
    if (!converter) {
        std::printf("%s", error.outText.c_str());
        std::fprintf(stderr, "%s", error.text.c_str());
        return error.exitCode;
    }
    std::printf("%s\n", iges_msg(150));
    std::fflush(stdout);
    int result = converter->run();
    const std::string left = converter->leftOut;
    converter.reset();
    iges_release_all();
    if (result != 0) return 1;
    std::printf("%s\n", iges_msg(151));
    // Entities the conversion did not take: one line, and the file did not arrive whole.
    if (!left.empty()) {
        std::fprintf(stderr, "%s %s\n", iges_msg(163), left.c_str());
        return 4;
    }
    return 0;
}
