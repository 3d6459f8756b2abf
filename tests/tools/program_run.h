// tests/tools/program_run.h - runs a program of bin/ in a folder with its own environment, its
// standard output and error collected, killed after a time limit; the exit code, the time and
// the peak memory it took. A signal can be sent once the output shows a given text.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

struct Outcome {
    int code = -1000;      ///< exit code, or minus the signal that ended it
    double seconds = 0;
    long peakKilobytes = 0;
    bool killed = false;   ///< ran into the time limit
    std::string output;    ///< standard output and standard error
};

struct Signal_when {
    std::string shown;   ///< once the output holds this text ...
    int signal = 0;      ///< ... this signal is sent (0: none)
};

/// A full disk for the program: no file it writes grows beyond this many bytes (0: no limit);
/// the write beyond fails with EFBIG.
struct File_limit {
    long bytes = 0;
};

/// words[0] is the program's path; env is added to the test's environment.
inline Outcome run(const fs::path& dir, const std::vector<std::string>& words,
                   const std::map<std::string, std::string>& env, double limit = 30, Signal_when when = {},
                   File_limit fileLimit = {}) {
    const fs::path out = dir / ".output";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        if (!freopen(out.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0 || !freopen("/dev/null", "r", stdin))
            _exit(121);
        setvbuf(stdout, nullptr, _IONBF, 0);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (fileLimit.bytes > 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit r {};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = static_cast<rlim_t>(fileLimit.bytes);
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(122);
        }
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(123);
    }
    Outcome r;
    int status = 0;
    struct rusage usage {};
    bool signalled = when.signal == 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) break;
        if (!signalled && read_file(out).find(when.shown) != std::string::npos) {
            kill(pid, when.signal);
            signalled = true;
        }
        if (r.seconds > limit) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            r.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.peakKilobytes = usage.ru_maxrss;
    r.output = read_file(out);
    fs::remove(out);
    return r;
}

} // namespace program_run
