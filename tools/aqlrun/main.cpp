// tools/aqlrun/main.cpp - aqlrun SCRIPT [WORD...]: runs an aql script with its words as the
// argument group (the script's name first); output on standard output, error reports on
// standard error (or on the file a script redirected them to), the result code as exit code;
// memory that runs out is reported ("out of memory") and ends the program with 255; SIGTERM
// and SIGHUP end it with 128 + the signal's number, no temporary left; SIGINT interrupts the
// script at its next statement (255).
//
// aqlrun --drawing ...: the import into a drawing, run by aqlrun_drawing beside this program
// (drawing_main.cpp). This program links the interpreter and the base alone, no GUI library,
// so that it starts at once; the drawing file's preview needs Qt.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/sys.h"
#include "core/file_stream.h"
#include "core/platform.h"
#include "core/user_locale.h"
#include "core/process.h"
#include "tools/aqlrun/aqlrun_report.h"

namespace {

// Starts aqlrun_drawing with the same arguments and answers its exit status; 3 (nothing was
// saved) when it cannot be started. A stop signal to us is passed on to it and we wait for it
// to end: nothing is written after we have ended.
int run_drawing_import(int argc, char** argv) {
    const std::string program = executable_directory() + "/aqlrun_drawing";
    std::vector<std::string> words{program};
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    std::fflush(stdout);
    const int status = spawn_passing_stop_signals(words);
    if (status < 0) {
        std::fprintf(stderr, "aqlrun: cannot start %s\n", program.c_str());
        return 3;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return aqlrun::usage();
    if (std::strcmp(argv[1], "--drawing") == 0) return run_drawing_import(argc, argv);
    // The user's locale for the system's texts; numbers in the C locale.
    use_user_locale();
    // SIGTERM and SIGHUP end the run and leave no temporary of a file the script writes; SIGINT
    // stays the interpreter's interruption of the script while one runs.
    end_cleanly_on_stop_signals();
    sys_set_message_sink(aqlrun::report);
    // Memory that runs out ends the run as a run-time error does (-1).
    aql_end_program_on_out_of_memory(255);
    aql_register_libraries();
    int code = aql_run_file_args(argv[1], argc - 1, argv + 1);
    std::fflush(stdout);
    if (code == -3) aqlrun::report_unloadable(argv[1]);
    return code;
}
