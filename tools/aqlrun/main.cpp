// tools/aqlrun/main.cpp - aqlrun SCRIPT [WORD...]: runs an aql script with its words as the
// argument group (the script's name first); output on standard output, error reports on
// standard error (or on the file a script redirected them to), the result code as exit code.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <clocale>
#include <cstdio>
#include <cstring>

#include "aql/aql.h"
#include "aql/sys.h"

namespace {

// Every message ends its line.
void report(const char* text) {
    std::FILE* out = aql_current_error_stream();
    if (!out) out = stderr;
    std::fputs(text, out);
    std::size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] != '\n') std::fputc('\n', out);
    std::fflush(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: aqlrun script.aql [word...]\n", stderr);
        return 2;
    }
    // The user's locale; the interpreter's own number formats do not depend on it.
    std::setlocale(LC_ALL, "");
    sys_set_message_sink(report);
    aql_register_libraries();
    int code = aql_run_file_args(argv[1], argc - 1, argv + 1);
    std::fflush(stdout);
    return code;
}
