// tools/igeslib/iges_atomic_file.cpp - temporary, sync, rename.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/igeslib/iges_atomic_file.h"

#include "core/file_stream.h"
#include "core/file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace {

std::string temp_template(const std::string& target) {
    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return temporary_template_beside(dir + base, ".");
}

/// A new temporary beside the target; -1 when none can be made.
int make_temp(const std::string& target, std::string& name) {
    name = temp_template(target);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return -1;
    name = buffer.data();
    return fd;
}

} // namespace

bool iges_atomic_probe(const std::string& target) {
    // A device or a FIFO is written as it is, no temporary beside it: it must take writing.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        return ::access(target.c_str(), W_OK) == 0;
    }
    std::string name;
    // Made and removed with the signals held back: a signal in between would leave it.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    int fd = make_temp(target, name);
    const int error = errno;
    if (fd >= 0) {
        close(fd);
        unlink(name.c_str());
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd >= 0;
}

bool iges_atomic_write(const std::string& target, const std::string& bytes, std::string* error) {
    // The core's output file: a replaced file keeps its mode, a planted link is not followed.
    return write_file_replacing(target.c_str(), bytes, error);
}

void iges_atomic_abandon() {
    abandon_output_files();
}

namespace {

void on_signal(int number) {
    if (number == 0 || stop_signal_held_back(number)) return;
    iges_atomic_abandon();
    char text[64];
    int n = 0;
    const char* head = "... Signal ";
    while (head[n]) text[n] = head[n], ++n;
    char digits[12];
    int d = 0;
    unsigned v = static_cast<unsigned>(number);
    do digits[d++] = static_cast<char>('0' + v % 10), v /= 10;
    while (v && d < 11);
    while (d) text[n++] = digits[--d];
    text[n++] = '\n';
    ssize_t ignored = ::write(2, text, static_cast<std::size_t>(n));
    (void)ignored;
    _exit(1);
}

} // namespace

void iges_atomic_abandon_on_signals() {
    struct sigaction caught {};
    caught.sa_handler = on_signal;
    // One handler at a time: a second signal waits for the first to end the program.
    sigfillset(&caught.sa_mask);
    for (int s : {SIGHUP, SIGINT, SIGSEGV, SIGPIPE, SIGTERM}) sigaction(s, &caught, nullptr);
    // A write beyond the file-size limit fails as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
}
