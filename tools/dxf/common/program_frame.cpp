// tools/dxf/common/program_frame.cpp - signals, names and the clock of the DXF programs.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/common/program_frame.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "core/file_stream.h"
#include "tools/dxf/common/safe_file.h"

namespace dxf_common {

namespace {

void (*volatile signal_also)() = nullptr;

void on_signal(int number) {
    if (number == 0 || stop_signal_held_back(number)) return;
    char text[48] = "... Signal ";
    std::size_t n = std::strlen(text);
    char digits[12];
    int d = 0;
    unsigned v = static_cast<unsigned>(number);
    do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && d < 11);
    while (d > 0) text[n++] = digits[--d];
    text[n++] = '\n';
    ssize_t ignored = ::write(2, text, n);
    (void)ignored;
    if (signal_also) signal_also();
    discard_temporary_files_now();
    _exit(20);
}

} // namespace

void catch_signals(void (*also)()) {
    signal_also = also;
    struct sigaction caught {};
    caught.sa_handler = on_signal;
    // One handler at a time: a second signal waits for the first to end the program.
    sigfillset(&caught.sa_mask);
    for (int s : {SIGHUP, SIGINT, SIGSEGV, SIGPIPE, SIGTERM}) sigaction(s, &caught, nullptr);
    // A write beyond the file-size limit fails as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string base_name(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::tm local_now() {
    std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

} // namespace dxf_common
