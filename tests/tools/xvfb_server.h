// tests/tools/xvfb_server.h - a private X server (Xvfb) started on a display it chooses itself,
// for the screen tests of the drawing program and of the companion programs.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace x_testing {

/// Starts Xvfb with one 1280x1024 screen of the depth; the server's process (0 when it did not
/// start). display gets ":N" once the server reports its display, else stays as it is. The
/// server does not reset when its last client leaves, so that a program started right after
/// another one ended finds it ready.
inline pid_t start_xvfb(int depth, std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t server = 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0",
                                  "1280x1024x" + std::to_string(depth), "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&server, argv[0], &fa, nullptr, argv.data(), environ) != 0) server = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string number;
    char c;
    while (server && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
    return server;
}

/// Ends a server that start_xvfb started (nothing for 0).
inline void stop_xvfb(pid_t server) {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

} // namespace x_testing
