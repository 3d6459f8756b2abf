// bench/felsway/felsway_layers_bench.cpp - a DXF R12 file of many layers, each with one line on it, imported by
// felsway on the R12 road (-dxf12in) and the kit road (-dxf2drw), and by felsway_pc6 on its kit road: the cost per
// layer at 100,000 layers stays within 1.5 times the cost at 10,000 (layer look-up and creation by name).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The programs run as they are, from the build's bin folder; the counter "us_per_layer" is the
// figure to compare between the two sizes of one road.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path binFolder() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "bin";
  buffer[n] = 0;
  return fs::path(buffer).parent_path().parent_path() / "bin";
}

// A private folder for the files and the protocols, removed at the end.
struct Work {
  fs::path dir;
  Work() {
    char name[] = "/tmp/felsway_layers_XXXXXX";
    if (mkdtemp(name)) dir = name;
    std::ofstream(dir / "run.config") << "TR_PROT " << dir.string() << "\nTR_TEMP " << dir.string()
                                      << "\nTR_LANG english\nTR_STAT nein\n";
  }
  ~Work() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Work& work() {
  static Work w;
  return w;
}

// n layers in the LAYER table, then one line on each of them.
fs::path layerFile(int n) {
  const fs::path file = work().dir / ("layers_" + std::to_string(n) + ".dxf");
  if (fs::exists(file)) return file;
  std::string out = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n";
  out += "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n" + std::to_string(n) + "\n";
  char b[160];
  for (int i = 0; i < n; ++i) {
    snprintf(b, sizeof b, "  0\nLAYER\n  2\nLAYER_%d\n 70\n0\n 62\n%d\n  6\nCONTINUOUS\n", i, 1 + i % 250);
    out += b;
  }
  out += "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < n; ++i) {
    snprintf(b, sizeof b, "  0\nLINE\n  8\nLAYER_%d\n 10\n%d\n 20\n0\n 11\n%d\n 21\n5\n", i, i, i);
    out += b;
  }
  out += "  0\nENDSEC\n  0\nEOF\n";
  std::ofstream(file, std::ios::binary) << out;
  return file;
}

// Runs the program with the words, its output to /dev/null; the exit code, -1 when it did not run.
int run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  else status = -1;
  posix_spawn_file_actions_destroy(&actions);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void importLayers(benchmark::State& state, const char* program, const char* mode) {
  const int n = static_cast<int>(state.range(0));
  const fs::path file = layerFile(n);
  const std::string binary = (binFolder() / program).string();
  const std::string script = (work().dir / "out.aql").string();
  const std::string config = (work().dir / "run.config").string();
  double seconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const int code = run({binary, mode, file.string(), script, config});
    const auto end = std::chrono::steady_clock::now();
    if (code != 0) {
      state.SkipWithError((std::string(program) + " " + mode + " ended with " + std::to_string(code)).c_str());
      return;
    }
    const double s = std::chrono::duration<double>(end - begin).count();
    state.SetIterationTime(s);
    seconds += s;
  }
  state.counters["us_per_layer"] = benchmark::Counter(seconds * 1e6 / n / static_cast<double>(state.iterations()));
  state.counters["layers"] = n;
}

void BM_R12Road(benchmark::State& state) { importLayers(state, "felsway", "-dxf12in"); }
void BM_KitRoad(benchmark::State& state) { importLayers(state, "felsway", "-dxf2drw"); }
void BM_Pc6KitRoad(benchmark::State& state) { importLayers(state, "felsway_pc6", "-dxf2drw"); }

BENCHMARK(BM_R12Road)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_KitRoad)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Pc6KitRoad)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
