// tools/areacalc/main.cpp - areacalc MODE: reads "~Modul_in.math", computes the values the mode
// letter asks for and writes them to "~Modul_out.math" in the user directory.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Exit codes: 0 written (or the usage case); 2 the input file is missing or unreadable;
// 255 (-1) the input file is malformed or the output file cannot be written (the file-size
// limit included); 128 + N stopped by signal N, the old output in place.
#include <cstdio>
#include <string>

#include "core/file_stream.h"
#include "core/platform.h"
#include "core/user_locale.h"
#include "tools/areacalc/math_catalogue.h"
#include "tools/areacalc/math_results.h"

namespace {

constexpr int exit_malformed = -1;
constexpr int exit_no_input = 2;

} // namespace

int main(int argc, char** argv) {
    // The system's reasons (a missing input file) in the user's language; numbers in the C locale.
    use_user_locale();
    // A stop signal leaves no temporary beside the output; the file-size limit is a write error.
    end_cleanly_on_stop_signals();
    MathResults results;
    (void)load_math_catalogue();

    const std::string input = math_user_path("~Modul_in.math");
    // Only a regular file, read up to its size: a FIFO or a device is refused at once.
    auto data = read_regular_file(input.c_str());
    if (!data) {
        std::printf("%s %s: %s\n", math_text(15), input.c_str(), data.error().message.c_str());
        return exit_no_input;
    }
    if (results.read(data->data(), data->size()) != 0) {
        std::printf("%s\n", math_text(2));
        return exit_malformed;
    }
    results.finish();

    if (argc < 2) {
        std::printf("%s", results.output('\0', math_text).c_str());
        std::printf("%s\n", math_text(6));
        int answer = 0;
        if (std::scanf("%d", &answer) != 1) answer = 0;
        return 0;
    }
    const std::string text = results.output(argv[1][0], math_text);

    int status = 0;
    C_output_file out(math_user_path("~Modul_out.math").c_str(), &status);
    bool ok = status == 0;
    if (ok && !text.empty()) ok = out.write(text.data(), static_cast<unsigned>(text.size()), 0) != 0;
    if (!ok) C_file_stream::writeFailed = 1;
    // A stop signal during the replace waits for it: once the output is in place, the run ends
    // with its own code.
    hold_stop_signals(true);
    if (status == 0 && !out.close()) ok = false;
    if (!ok) {
        hold_stop_signals(false);
        std::fputs("can't write on Mathout\n", stdout);
        return exit_malformed;
    }
    return 0;
}
