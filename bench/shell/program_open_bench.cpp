// bench/shell/program_open_bench.cpp - the drawing program opening a drawing of 200,000 and
// 1,000,000 elements on a private X server (Xvfb): the time from starting the program to its
// first frame (the test mode's "mark" after the first pass of the event loop).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The drawings are those of the screen benchmark (bench/display/bench_drawings.h). The program
// is ended with SIGKILL once it has reported: tearing a large drawing down is not part of the
// figure.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/display/bench_drawings.h"
#include "core/path.h"
#include "database/drawing_file.h"
#include "tests/tools/xvfb_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct World {
    fs::path root;
    std::string display;
    pid_t server = 0;
    std::map<std::pair<int, bool>, std::string> drawings;

    World() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/wendra-open-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        fs::create_directories(root / "user" / "defaults");
        fs::create_directories(root / "temp");
        std::ofstream(root / "script.txt") << "wait 1\nelements\nmark frame\nquit\n";
        if (!std::getenv("WENDRA")) setenv("WENDRA", WENDRA_SOURCE_DIR "/data", 1);
        reset_path_state_for_testing();
        server = x_testing::start_xvfb(24, display);
    }
    ~World() {
        x_testing::stop_xvfb(server);
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    const std::string& drawing(int count, bool mixed) {
        auto found = drawings.find({count, mixed});
        if (found != drawings.end()) return found->second;
        C_database db;
        C_database* saved = C_database::instance;
        C_database::instance = &db;
        bench_drawings::Peer_scene peer;
        bench_drawings::make_drawing(db, peer, count, mixed);
        const std::string path = (root / (std::to_string(count) + (mixed ? "-mixed.wdn" : "-lines.wdn"))).string();
        if (!save_drawing_file(path.c_str(), db, 1).ok()) std::fprintf(stderr, "cannot save %s\n", path.c_str());
        C_database::instance = saved;
        return drawings.emplace(std::make_pair(count, mixed), path).first->second;
    }
};

// The program built here, or the one WENDRA_PROGRAM names (to compare builds).
std::string program_file() {
    const char* p = std::getenv("WENDRA_PROGRAM");
    return p && *p ? p : WENDRA_PROGRAM_FILE;
}

World& world() {
    static World w;
    return w;
}

// Seconds from the start of the program to its mark; negative when it never came. elements
// gets the count the program reported.
double open_once(World& w, const std::string& drawing, long& elements) {
    std::vector<std::string> envText;
    const std::map<std::string, std::string> own = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"DISPLAY", w.display},
        {"WDN_USERDIR", (w.root / "user").string()},
        {"WENDRA_TEMP", (w.root / "temp").string()},
        {"WENDRA_SELFTEST", (w.root / "script.txt").string()},
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!own.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : own) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{program_file(), drawing};
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string seen;
    char buffer[256];
    double seconds = -1;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find("mark frame") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(out[0]);
    const std::size_t at = seen.find("elements ");
    elements = at == std::string::npos ? -1 : std::atol(seen.c_str() + at + 9);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return seconds;
}

void BM_ProgramOpenToFirstFrame(benchmark::State& state) {
    World& w = world();
    if (w.display.empty() || !fs::exists(program_file())) {
        state.SkipWithError("no Xvfb or no program");
        return;
    }
    const std::string& drawing = w.drawing(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        long elements = 0;
        const double s = open_once(w, drawing, elements);
        if (s < 0 || elements < state.range(0)) {
            state.SkipWithError("the program gave no mark or did not open the drawing");
            return;
        }
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProgramOpenToFirstFrame)
    ->ArgNames({"elements", "mixed"})
    ->Args({0, 0})
    ->Args({200000, 0})
    ->Args({1000000, 0})
    ->Args({200000, 1})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
