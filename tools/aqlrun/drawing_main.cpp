// tools/aqlrun/drawing_main.cpp - aqlrun_drawing, started by aqlrun --drawing with its arguments.
//
// aqlrun --drawing OUT [--config FILE] SCRIPT: imports the script into an empty drawing, as
// the drawing program imports a translator script (with the import settings of the translator
// configuration FILE when given), and saves the drawing as OUT. The CAD script functions'
// reports go to standard error, and a summary of them at the end. Exit code: the script's load
// code (253, 254, 255) when it could not be loaded, 3 when the drawing could not be saved, 5
// when it was saved but the script's run reported errors (in its error file, or here when that
// cannot be written), 4 when it was saved but CAD script functions refused elements, else 0;
// 255, nothing saved, when memory ran out ("out of memory");
// before anything is run, 6 when the configuration cannot be read and 7 when OUT is the script
// or the configuration itself (another name of it, a link to it). SIGTERM, SIGHUP or SIGINT
// before the save ends it with 128 + the signal's number, nothing saved and no temporary left.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "aql/aql.h"
#include "aql/futils.h"
#include "cadscript/cad_functions.h"
#include "cadscript/import_run.h"
#include "aql/sys.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "core/error.h"
#include "core/file_stream.h"
#include "core/platform.h"
#include "core/user_locale.h"
#include "tools/aqlrun/aqlrun_report.h"

namespace {

// The CAD script functions' reports, each a call that made no element, counted by text.
std::vector<std::pair<std::string, int>> refused;

void script_report_line(const char* text) {
    std::fprintf(stderr, "aqlrun: %s\n", text);
    for (auto& r : refused)
        if (r.first == text) {
            ++r.second;
            return;
        }
    refused.emplace_back(text, 1);
}

// The summary of the reports; the number of refused calls.
int summarise_refusals() {
    int total = 0;
    for (const auto& r : refused) total += r.second;
    if (total == 0) return 0;
    std::fprintf(stderr, "aqlrun: %d %s refused by the CAD script functions:\n", total,
                 total == 1 ? "element" : "elements");
    for (const auto& r : refused) std::fprintf(stderr, "aqlrun: %6d x %s\n", r.second, r.first.c_str());
    return total;
}

// A damaged catalogue or an element fault must not end the import.
void core_report(const char* place, int code) { std::fprintf(stderr, "aqlrun: %s%s (code %d)\n", place, core_error_text(code), code); }

// The drawing lives until the program ends: taking every element apart just before the exit
// would only cost time. Held here, it stays reachable for leak checks (volatile: the store is
// kept although nothing reads it).
C_database* volatile drawing = nullptr;

int import_into_drawing(const char* out, const char* config, const char* script) {
    core_error_hook = core_report;
    set_script_report_hook(script_report_line);
    set_import_run_mode("batch");
    // The drawing replaces OUT when it is saved: OUT must not be one of the files it is made from.
    for (const char* input : {script, config})
        if (input && is_same_file(out, input)) {
            std::fprintf(stderr, "aqlrun: %s is %s itself: nothing is imported, nothing overwritten\n", out, input);
            return 7;
        }
    std::string reason;
    if (config && !load_import_settings(config, true, &reason)) {
        std::fprintf(stderr, "aqlrun: cannot read %s: %s\n", config, reason.c_str());
        return 6;
    }
    drawing = new C_database;
    C_database& db = *drawing;
    C_database::instance = &db;
    int run = 0;
    const int load = run_import_script(script, db.rootGroup(), &run, true);
    std::fflush(stdout);
    if (load == -3) aqlrun::report_unloadable(script);
    if (load != 0) {
        C_database::instance = nullptr;
        return load;
    }
    // A stop signal during the save waits for it: ended by a signal, the import has saved nothing;
    // once the drawing is in place, the run ends with its own code.
    hold_stop_signals(true);
    wendra::Status saved = save_drawing_file(out, db);
    if (!saved.ok()) hold_stop_signals(false);
    C_database::instance = nullptr;
    const int refusals = summarise_refusals();
    if (!saved.ok()) {
        std::fprintf(stderr, "aqlrun: %s\n", wendra::to_text(saved.error()).c_str());
        return 3;
    }
    if (run < 0) {
        std::fprintf(stderr, "aqlrun: the run of %s reported errors; %s is saved with what the run made\n", script, out);
        return 5;
    }
    return refusals > 0 ? 4 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // The user's locale for the system's texts; numbers in the C locale.
    use_user_locale();
    show_console_in_utf8();   // the reports of the CAD script functions are Latin-1
    // Before anything is made: a stop signal leaves no temporary beside OUT. SIGINT stops the
    // import as the others do: a script it only interrupted would be saved half made.
    end_cleanly_on_stop_signals();
    aql_leave_interrupt_to_program(true);
    sys_set_message_sink(aqlrun::report);
    aql_end_program_on_out_of_memory(255);
    if (argc < 4 || std::strcmp(argv[1], "--drawing") != 0) return aqlrun::usage();
    int i = 2;
    const char* out = argv[i++];
    const char* config = nullptr;
    if (std::strcmp(argv[i], "--config") == 0) {
        if (argc < i + 3) return aqlrun::usage();
        config = argv[i + 1];
        i += 2;
    }
    if (argc != i + 1) return aqlrun::usage();
    return import_into_drawing(out, config, argv[i]);
}
