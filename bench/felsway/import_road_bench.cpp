// bench/felsway/import_road_bench.cpp - the whole import road, file to saved drawing: felsway
// turns a DXF R12 or IGES file of lines, arcs and texts (a third each) into a script,
// aqlrun --drawing runs the script into a drawing and saves it. Both programs run as they are
// installed; each stage's time and peak memory (its maximum resident size) are counters, the
// peak the road had reached when the save began too (peak_before_save_MB), the size of the saved
// drawing (drawing_MB), and so are the peers' figures of the same file in the same run:
// Debian's libdxflib parsing the DXF, ezdxf reading the DXF file into its document (time and
// peak memory, a process of its own), Open CASCADE reading the IGES file (ReadFile) and
// translating it (TransferRoots). A DXF file of one polyline of up to 1,000,000 vertices shows
// the memory on hostile input.
// Goals: the road under 2 s for 200,000 entities, peak below ezdxf's at 200,000 and 1,000,000
// (peak_x_ezdxf under 1), at most 1.5 times libdxflib, at least 10 times faster than Open
// CASCADE, time linear in the entities.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Build with BUILD_TYPE=Release for figures. The 1,000,000-entity rows need several GB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dxf2000_head.h"
#include "tests/cadscript/road_files.h"

#ifdef ROAD_BENCH_DXFLIB
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#endif
#ifdef ROAD_BENCH_OCCT
#include <IGESControl_Reader.hxx>
#endif

namespace {

namespace fs = std::filesystem;

// --- the files -------------------------------------------------------------------------------

// The entities of the benchmark's DXF R12 file (road_files::bench_shape), as a drawing program of
// 2000 writes them: handles, owners, subclass markers, the tables and the block records; felsway
// reads it on the kit road.
std::string dxf2000_file(int n) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 160);
    out += dxf2000_head("FFFFFF");
    road_files::scatter s;
    char b[512];
    unsigned handle = 0x100;
    for (int i = 0; i < n; ++i) {
        const double x = s.next(), y = s.next();
        const char* layer = i % 3 ? "0" : "PARTS";
        const char* type = i % 3 == 0 ? "LINE" : i % 3 == 1 ? "ARC" : "TEXT";
        const int k = std::snprintf(b, sizeof b, "  0\n%s\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n%s\n", type, handle++, layer);
        if (i % 3 == 0)
            std::snprintf(b + k, sizeof b - k, "100\nAcDbLine\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 11\n%.1f\n 21\n%.1f\n 31\n0.0\n", x,
                          y, x + 5, y + 3);
        else if (i % 3 == 1)
            std::snprintf(b + k, sizeof b - k,
                          "100\nAcDbCircle\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n4.0\n100\nAcDbArc\n 50\n0.0\n 51\n90.0\n", x, y);
        else
            std::snprintf(b + k, sizeof b - k, "100\nAcDbText\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.5\n  1\nT%d\n100\nAcDbText\n",
                          x, y, i);
        out += b;
    }
    out += "  0\nENDSEC\n  0\nEOF\n";
    return out;
}

// One polyline of n vertices: a hostile file for the memory of the road.
std::string dxf_polyline(int n) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 48);
    out += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    out += "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
    char b[128];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "  0\nVERTEX\n  8\n0\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n", i * 0.5, (i % 100) * 0.3);
        out += b;
    }
    out += "  0\nSEQEND\n  8\n0\n  0\nENDSEC\n  0\nEOF\n";
    return out;
}

// --- the programs ----------------------------------------------------------------------------

fs::path bin_dir() {
    char exe[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", exe, PATH_MAX);
    exe[n > 0 ? n : 0] = 0;
    return fs::path(exe).parent_path().parent_path() / "bin";
}

// A private folder for the files of one run, removed at exit.
fs::path work_dir() {
    static fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "importroad-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        static fs::path d = made ? made : tmpl;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(d, ec);
        });
        return d;
    }();
    return dir;
}

struct stage {
    double seconds = -1;
    double peak_mb = 0;
    double peak_before_save_mb = -1;   ///< when asked and seen
};

// The child's peak resident size so far (VmHWM), in MiB; -1 when it cannot be read.
double resident_peak_mb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

// Whether a file named like the drawing (the save's temporary beside it, or the drawing) is in
// its folder: the save has begun.
bool save_begun(const fs::path& drawing) {
    std::error_code error;
    const std::string name = drawing.filename().string();
    for (const auto& entry : fs::directory_iterator(drawing.parent_path(), error))
        if (entry.path().filename().string().find(name) != std::string::npos) return true;
    return false;
}

// Runs the word list with its output discarded; the seconds and the peak resident size, or
// seconds -1 when it failed (exit codes 0 and 4, "parts not converted", count as done). With
// the drawing it saves, also the peak it had reached when the save began (watched every
// millisecond).
stage run(const std::vector<std::string>& words, const fs::path* saved = nullptr) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    if (saved) {
        std::error_code error;
        fs::remove(*saved, error);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        null = std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return {};
    int status = 0;
    struct rusage usage {};
    stage s;
    for (;;) {
        const pid_t done = wait4(pid, &status, saved ? WNOHANG : 0, &usage);
        if (done == pid) break;
        if (done < 0) return {};
        if (s.peak_before_save_mb < 0 && save_begun(*saved)) s.peak_before_save_mb = resident_peak_mb(pid);
        usleep(1000);
    }
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 4))
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return s;
}

// --- the peers -------------------------------------------------------------------------------

// Runs the peer in a child process and answers the two figures it hands back (-1 when it
// failed): what the peers allocate stays out of this process, whose size every later stage's
// child starts with.
template <class Peer>
std::pair<double, double> in_child(Peer peer) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::pair<double, double> r = peer();
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    std::pair<double, double> r{-1, -1};
    if (pid < 0 || read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {-1, -1};
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return r;
}

#ifdef ROAD_BENCH_DXFLIB
long dxflib_entities = 0;
struct dxflib_counter : DL_CreationAdapter {
    void addLine(const DL_LineData&) override { ++dxflib_entities; }
    void addArc(const DL_ArcData&) override { ++dxflib_entities; }
    void addText(const DL_TextData&) override { ++dxflib_entities; }
};
// Without optimisation, as felsway_dxf_import_bench has it: optimised, the loop has libdxflib
// hand over only part of the file (libdxflib itself is Debian's optimised build).
[[gnu::optimize("O0")]] double dxflib_parse(const fs::path& file, long* entities) {
    const auto start = std::chrono::steady_clock::now();
    dxflib_entities = 0;
    dxflib_counter counter;
    DL_Dxf dxf;
    dxf.in(file.string(), &counter);
    *entities = dxflib_entities;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#endif

// ezdxf, the Python DXF library, reading the whole file into its document (the DXF files'
// peer for time and peak memory): the first python3 that has it, or empty.
const std::string& ezdxf_python() {
    static const std::string found = [] {
        for (const char* python : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
            if (access(python, X_OK) != 0) continue;
            if (run({python, "-c", "import ezdxf"}).seconds >= 0) return std::string(python);
        }
        return std::string();
    }();
    return found;
}

stage ezdxf_read(const fs::path& file) {
    return run({ezdxf_python(), "-c",
                "import sys, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\nsys.exit(0 if len(doc.modelspace()) > 0 else 1)\n",
                file.string()});
}

#ifdef ROAD_BENCH_OCCT
// Open CASCADE's read of the file and its translation of every root entity.
void occt_read(const fs::path& file, double* read_s, double* transfer_s) {
    const auto start = std::chrono::steady_clock::now();
    IGESControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return;
    const auto read = std::chrono::steady_clock::now();
    reader.TransferRoots();
    *read_s = std::chrono::duration<double>(read - start).count();
    *transfer_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#endif

// --- the road --------------------------------------------------------------------------------

enum class road_file { dxf, dxf2000, iges, polyline };

void BM_import_road(benchmark::State& state, road_file kind) {
    const int n = static_cast<int>(state.range(0));
    const bool iges = kind == road_file::iges;
    const fs::path dir = work_dir();
    const std::string tag = (kind == road_file::polyline ? "polyline"
                             : kind == road_file::dxf2000 ? "dxf2000"
                             : iges                       ? "iges"
                                                          : "dxf") +
                            std::to_string(n);
    const fs::path file = dir / (tag + (iges ? ".igs" : ".dxf"));
    const fs::path script = dir / (tag + ".aql");
    const fs::path drawing = dir / (tag + ".wdn");
    const fs::path config = dir / "road.config";
    std::ofstream(file, std::ios::binary)
        << (kind == road_file::polyline  ? dxf_polyline(n)
            : kind == road_file::dxf2000 ? dxf2000_file(n)
            : iges                       ? road_files::iges(n, road_files::bench_shape)
                                         : road_files::dxf(n, road_files::bench_shape));
    std::ofstream(config) << "TR_PROT " << dir.string() << "\nTR_TEMP " << dir.string()
                          << "\nTR_LANG english\nTR_UNIT mm\n";
    const fs::path bin = bin_dir();
    double translate = 0, import = 0, peak = 0, beforeSave = 0;
    for (auto _ : state) {
        const stage a = run({(bin / "felsway").string(), iges ? "-iges2drw" : kind == road_file::dxf2000 ? "-dxf2drw" : "-dxf12in", file.string(), script.string(),
                             config.string()});
        const stage b = run({(bin / "aqlrun").string(), "--drawing", drawing.string(), "--config", config.string(),
                             script.string()},
                            &drawing);
        if (a.seconds < 0 || b.seconds < 0) {
            state.SkipWithError(a.seconds < 0 ? "felsway failed" : "aqlrun --drawing failed");
            break;
        }
        translate += a.seconds;
        import += b.seconds;
        peak = std::max({peak, a.peak_mb, b.peak_mb});
        beforeSave = std::max({beforeSave, a.peak_mb, b.peak_before_save_mb});
        state.SetIterationTime(a.seconds + b.seconds);
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs == 0) return;
    std::error_code sized;
    const auto drawingBytes = fs::file_size(drawing, sized);
    if (!sized) state.counters["drawing_MB"] = static_cast<double>(drawingBytes) / (1024.0 * 1024.0);
    const double total = (translate + import) / runs;
    state.counters["felsway_s"] = translate / runs;
    state.counters["drawing_s"] = import / runs;
    state.counters["total_s"] = total;
    state.counters["peak_MB"] = peak;
    // The peak the road had reached when the drawing's save began: what the save adds is the
    // difference.
    state.counters["peak_before_save_MB"] = beforeSave;
    state.counters["us_per_entity"] = total * 1e6 / n;
    state.counters["bytes_per_entity"] = peak * 1024 * 1024 / n;
    if (kind == road_file::dxf && !ezdxf_python().empty()) {
        const stage peer = ezdxf_read(file);
        if (peer.seconds > 0) {
            state.counters["ezdxf_s"] = peer.seconds;
            state.counters["ezdxf_peak_MB"] = peer.peak_mb;
            state.counters["peak_x_ezdxf"] = peak / peer.peak_mb;
        }
    }
#ifdef ROAD_BENCH_DXFLIB
    if (kind == road_file::dxf || kind == road_file::dxf2000) {
        const auto [parse, entities] = in_child([&] {
            long count = 0;
            const double seconds = dxflib_parse(file, &count);
            return std::pair<double, double>(seconds, static_cast<double>(count));
        });
        if (entities == n && parse > 0) {
            state.counters["dxflib_s"] = parse;
            state.counters["x_dxflib"] = total / parse;
        }
    }
#endif
#ifdef ROAD_BENCH_OCCT
    // Open CASCADE needs minutes and gigabytes for a million entities.
    if (iges && n <= 200000) {
        const auto [read, transfer] = in_child([&] {
            double r = 0, t = 0;
            occt_read(file, &r, &t);
            return std::pair<double, double>(r, t);
        });
        if (transfer > 0) {
            state.counters["occt_read_s"] = read;
            state.counters["occt_read_transfer_s"] = transfer;
            state.counters["occt_x_faster"] = transfer / total;
        }
    }
#endif
    std::error_code ec;
    for (const fs::path& f : {file, script, drawing}) fs::remove(f, ec);
}

void BM_dxf_road(benchmark::State& state) { BM_import_road(state, road_file::dxf); }
// The same drawing as DXF 2000 on the kit road (felsway -dxf2drw): goal within 1.2 times BM_dxf_road.
void BM_dxf2000_road(benchmark::State& state) { BM_import_road(state, road_file::dxf2000); }
void BM_iges_road(benchmark::State& state) { BM_import_road(state, road_file::iges); }
// The vertices of one polyline: memory per vertex (bytes_per_entity) stays as it is for 100,000.
void BM_polyline_road(benchmark::State& state) { BM_import_road(state, road_file::polyline); }

BENCHMARK(BM_dxf_road)->Arg(20000)->Arg(200000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dxf2000_road)->Arg(20000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_iges_road)->Arg(20000)->Arg(200000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_polyline_road)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
