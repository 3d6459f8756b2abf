// bench/database/drawing_file_bench.cpp - loading and saving drawings of 10,000 to 1,000,000 linked lines in
// groups, side by side with a plain read and write of the same bytes and with building the same
// drawing in memory.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each size is one argument: BM_PlainRead/N, BM_BuildInMemory/N and BM_LoadDrawingFile/N are the
// three figures to compare (the database is destroyed outside the timing in the last two);
// BM_LoadAgainstBuild/N takes the load and the building in turns and gives their ratio;
// BM_LoadAgainstBuildAtStart/N does the same with each turn in a process of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "database/database.h"
#include "database/drawing_file.h"
#include "core/file_stream.h"
#include "core/platform.h"
#include "core/process.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

constexpr int lines_per_group = 100;

// The drawing: groups of 100 lines, every tenth group nested in the one before; each line is
// linked to the one before it (a link at both ends, as construction links are). advised: the
// heap's growth is advised every 1024 lines, as the drawing reader does every 1024 records.
std::unique_ptr<C_database> make_drawing(int lines, bool advised = false) {
    auto db = std::make_unique<C_database>();
    C_group* previous = nullptr;
    C_geometric* before = nullptr;
    for (int g = 0; g < lines / lines_per_group; ++g) {
        auto* group = new C_group;
        if (previous && g % 10 == 0)
            group->link(*previous);
        else
            db->insert(group);
        for (int i = 0; i < lines_per_group; ++i) {
            double x = g * 10.0, y = i * 0.5;
            auto* line = new CLINE(C_point(x, y), C_point(x + 7.5, y + 0.25));
            line->link(*group);
            if (before) line->associate(role_construction, before, nullptr);
            before = line;
            if (advised && ((g * lines_per_group + i) & 1023) == 0) advise_heap_growth();
        }
        previous = group;
    }
    return db;
}

long minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::string temp_path(int lines) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/wendra-bench-" + std::to_string(getpid()) + "-" +
           std::to_string(lines) + ".wdb";
}

// The saved drawing of each size, in memory and in a file that is removed at exit.
struct Saved {
    std::vector<unsigned char> bytes;
    std::string path;
};

const Saved& saved(int lines) {
    static std::map<int, Saved> files;
    static struct Cleanup {
        ~Cleanup() {
            for (auto& [n, s] : files) std::remove(s.path.c_str());
        }
    } cleanup;
    auto found = files.find(lines);
    if (found != files.end()) return found->second;
    settings.setOutputMode(1);
    std::unique_ptr<C_database> db = make_drawing(lines);
    Saved s;
    {
        C_output_file f(s.bytes);
        (void)write_drawing(f, *db);
        f.close();
    }
    s.path = temp_path(lines);
    std::FILE* f = std::fopen(s.path.c_str(), "wb");
    std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
    std::fclose(f);
    return files.emplace(lines, std::move(s)).first->second;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// --- loading, side by side -----------------------------------------------------------------------

void BM_PlainRead(benchmark::State& state) {
    const Saved& s = saved(static_cast<int>(state.range(0)));
    std::vector<unsigned char> in(s.bytes.size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(s.path.c_str(), "rb");
        std::size_t got = std::fread(in.data(), 1, in.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_PlainRead)->Apply(sizes);

void BM_BuildInMemory(benchmark::State& state) {
    int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<C_database> db = make_drawing(lines);
        benchmark::DoNotOptimize(db.get());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_BuildInMemory)->Apply(sizes);

void BM_LoadDrawingFile(benchmark::State& state) {
    int lines = static_cast<int>(state.range(0));
    const Saved& s = saved(lines);
    for (auto _ : state) {
        auto db = std::make_unique<C_database>();
        wendra::Result<int> r = read_drawing_file(s.path.c_str(), *db, nullptr);
        state.PauseTiming();
        if (!r.ok() || db->elementCount() < lines) state.SkipWithError("load failed");
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_LoadDrawingFile)->Apply(sizes);

void BM_LoadDrawingBuffer(benchmark::State& state) {
    int lines = static_cast<int>(state.range(0));
    const Saved& s = saved(lines);
    for (auto _ : state) {
        auto db = std::make_unique<C_database>();
        wendra::Result<int> r = read_drawing_buffer(s.bytes.data(), s.bytes.size(), *db);
        if (!r.ok()) state.SkipWithError("load failed");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_LoadDrawingBuffer)->Apply(sizes);

// The turns of the load and of the building in one benchmark (seconds, pages taken anew) and
// the counters they give.
struct Tally {
    double load_s = 0, build_s = 0, load_min = 0, build_min = 0;
    long load_faults = 0, build_faults = 0;

    void load(double seconds, long faults) { add(load_s, load_min, load_faults, seconds, faults); }
    void build(double seconds, long faults) { add(build_s, build_min, build_faults, seconds, faults); }
    void report(benchmark::State& state) const {
        if (build_s <= 0) return;
        const double runs = static_cast<double>(state.iterations());
        state.counters["load_ms"] = 1000 * load_s / runs;
        state.counters["build_ms"] = 1000 * build_s / runs;
        state.counters["ratio"] = load_s / build_s;
        state.counters["fastest_ratio"] = load_min / build_min;
        state.counters["load_faults"] = static_cast<double>(load_faults) / runs;
        state.counters["build_faults"] = static_cast<double>(build_faults) / runs;
    }

private:
    static void add(double& total, double& fastest, long& pages, double seconds, long faults) {
        total += seconds;
        fastest = fastest == 0 ? seconds : std::min(fastest, seconds);
        pages += faults;
    }
};

// Loading the drawing next to building it in memory, in the same iterations and in turns (the
// one first in one iteration goes second in the next), so that a busy machine slows both alike;
// each database is destroyed outside the timing. The counter "ratio" is the load's total time
// over the building's, "fastest_ratio" the ratio of the fastest of each (goal: 1.3 or less);
// "load_faults" and "build_faults" are the pages each took anew, a turn's mean.
// Both start from the same memory: with the second argument 1 the freed memory goes back to the
// system after each turn, so each takes its pages anew (the heap keeps its size: only its pages
// go back, so it does not grow as at a program's start, see BM_LoadAgainstBuildAtStart); with 0
// the heap keeps them (the trim threshold raised for the run), so both reuse the pages of the
// turn before.
void BM_LoadAgainstBuild(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const bool fresh = state.range(1) != 0;
    const Saved& s = saved(lines);
    if (!fresh) mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Tally tally;
    // Seconds and the pages taken anew (minor faults). The count is checked after the timing:
    // counting walks the whole tree.
    auto timed = [&state, fresh, lines](auto&& work, long& faults) {
        const long faultsBefore = minor_faults();
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<C_database> db = work();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        faults = minor_faults() - faultsBefore;
        if (db->elementCount() < lines) state.SkipWithError("load failed");
        db.reset();
        if (fresh) malloc_trim(0);
        return seconds;
    };
    auto load = [&] {
        auto db = std::make_unique<C_database>();
        if (!read_drawing_file(s.path.c_str(), *db, nullptr).ok()) state.SkipWithError("load failed");
        return db;
    };
    auto build = [&] { return make_drawing(lines); };
    // One untimed turn of each first: the memory the saved drawing left is then gone or reused.
    if (fresh) malloc_trim(0);
    long faults = 0;
    timed(load, faults);
    timed(build, faults);
    bool loadFirst = false;
    for (auto _ : state) {
        double l = 0;
        if (loadFirst) l = timed(load, faults), tally.load(l, faults);
        const double b = timed(build, faults);
        tally.build(b, faults);
        if (!loadFirst) l = timed(load, faults), tally.load(l, faults);
        loadFirst = !loadFirst;
        state.SetIterationTime(l);
    }
    tally.report(state);
    if (!fresh) mallopt(M_TRIM_THRESHOLD, 128 * 1024);   // the library's default
}
BENCHMARK(BM_LoadAgainstBuild)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- each turn in a process of its own -----------------------------------------------------------

// One turn, in a process started for it ("--turn KIND LINES FILE"): prints its milliseconds, the
// pages it took anew and the elements it made, and ends without tearing the drawing down.
int run_turn(const char* kind, int lines, const char* path) {
    const long faultsBefore = minor_faults();
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<C_database> db;
    if (std::strcmp(kind, "load") == 0) {
        db = std::make_unique<C_database>();
        if (!read_drawing_file(path, *db, nullptr).ok()) return 1;
    } else {
        db = make_drawing(lines, std::strcmp(kind, "advised-build") == 0);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %ld %ld\n", ms, minor_faults() - faultsBefore, static_cast<long>(db->elementCount()));
    std::fflush(stdout);
    std::_Exit(0);
}

struct Turn {
    double ms = -1;
    long faults = 0, elements = 0;
};

// Starts this program again for one turn and reads what it printed; ms stays negative when the
// turn failed.
Turn spawn_turn(const char* kind, int lines, const std::string& path) {
    Turn t;
    const std::string report = path + ".turn";
    if (run_program_output_to({"/proc/self/exe", "--turn", kind, std::to_string(lines), path}, report) == 0) {
        if (std::FILE* f = std::fopen(report.c_str(), "r")) {
            if (std::fscanf(f, "%lf %ld %ld", &t.ms, &t.faults, &t.elements) != 3) t.ms = -1;
            std::fclose(f);
        }
    }
    std::remove(report.c_str());
    return t;
}

// The load against the building as a program meets them at its start: each turn is a process of
// its own, with a heap that grows from nothing (load and building in turns, the one first in one
// iteration second in the next). The counters are those of BM_LoadAgainstBuild; besides,
// "advised_build_ms" and "advised_ratio" are those of a building that advises the heap's growth
// as the reader does.
void BM_LoadAgainstBuildAtStart(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const Saved& s = saved(lines);
    Tally tally;
    double advised_s = 0;
    // Seconds of one turn, 0 when it failed.
    auto take = [&](const char* kind, long& faults) {
        const Turn t = spawn_turn(kind, lines, s.path);
        faults = t.faults;
        if (t.ms >= 0 && t.elements >= lines) return t.ms / 1000;
        state.SkipWithError("turn failed");
        return 0.0;
    };
    bool loadFirst = false;
    long faults = 0;
    for (auto _ : state) {
        double l = 0;
        if (loadFirst) l = take("load", faults), tally.load(l, faults);
        const double b = take("build", faults);
        tally.build(b, faults);
        advised_s += take("advised-build", faults);
        if (!loadFirst) l = take("load", faults), tally.load(l, faults);
        loadFirst = !loadFirst;
        state.SetIterationTime(l);
    }
    tally.report(state);
    if (advised_s > 0) {
        state.counters["advised_build_ms"] = 1000 * advised_s / static_cast<double>(state.iterations());
        state.counters["advised_ratio"] = tally.load_s / advised_s;
    }
}
BENCHMARK(BM_LoadAgainstBuildAtStart)->Arg(100000)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bytes through the input stream, 1024 at a time: the stream layer without parsing.
void BM_StreamRead(benchmark::State& state) {
    const Saved& s = saved(static_cast<int>(state.range(0)));
    std::vector<unsigned char> chunk(1024);
    for (auto _ : state) {
        int status = 0;
        C_input_file in(s.path.c_str(), &status);
        while (in.read(chunk.data(), static_cast<unsigned>(chunk.size()), 0)) {}
        benchmark::DoNotOptimize(chunk.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_StreamRead)->Apply(sizes);

// --- saving ----------------------------------------------------------------------------------------

void BM_SaveDrawing(benchmark::State& state) {
    int lines = static_cast<int>(state.range(0));
    settings.setOutputMode(1);
    std::unique_ptr<C_database> db = make_drawing(lines);
    std::size_t size = saved(lines).bytes.size();
    for (auto _ : state) {
        std::vector<unsigned char> out;
        out.reserve(size);
        C_output_file f(out);
        (void)write_drawing(f, *db);
        f.close();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_SaveDrawing)->Apply(sizes);

void BM_SaveDrawingFile(benchmark::State& state) {
    int lines = static_cast<int>(state.range(0));
    std::unique_ptr<C_database> db = make_drawing(lines);
    std::string path = temp_path(lines) + ".save";
    for (auto _ : state) {
        wendra::Status st = save_drawing_file(path.c_str(), *db);
        if (!st.ok()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * saved(lines).bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveDrawingFile)->Apply(sizes);

void BM_PlainWrite(benchmark::State& state) {
    const Saved& s = saved(static_cast<int>(state.range(0)));
    std::string path = s.path + ".plain";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_PlainWrite)->Apply(sizes);

// Saving the drawing next to a plain write of the bytes it saves, both with their fsync, in the
// same iterations; the counter "ratio" is the save's time over the write's (goal: 2 or less).
void BM_SaveAgainstPlainWrite(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::unique_ptr<C_database> db = make_drawing(lines);
    const Saved& s = saved(lines);
    const std::string path = temp_path(lines) + ".saved", plain = temp_path(lines) + ".plain";
    double save_s = 0, write_s = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!save_drawing_file(path.c_str(), *db).ok()) state.SkipWithError("save failed");
        auto middle = std::chrono::steady_clock::now();
        std::FILE* f = std::fopen(plain.c_str(), "wb");
        std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        auto end = std::chrono::steady_clock::now();
        save_s += std::chrono::duration<double>(middle - start).count();
        write_s += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0 && write_s > 0) {
        state.counters["save_s"] = save_s / runs;
        state.counters["write_s"] = write_s / runs;
        state.counters["ratio"] = save_s / write_s;
    }
    std::remove(path.c_str());
    std::remove(plain.c_str());
}
BENCHMARK(BM_SaveAgainstPlainWrite)->Arg(100000)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bytes through the output stream into a file in values of 8 bytes: the stream layer alone.
void BM_StreamWrite(benchmark::State& state) {
    const Saved& s = saved(static_cast<int>(state.range(0)));
    std::string path = s.path + ".stream";
    for (auto _ : state) {
        int status = 0;
        C_output_file f(path.c_str(), &status);
        for (std::size_t i = 0; i + 8 <= s.bytes.size(); i += 8) f.write(&s.bytes[i], 8, 0);
        f.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_StreamWrite)->Apply(sizes);

} // namespace

// The benchmarks, or one turn of BM_LoadAgainstBuildAtStart.
int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--turn") == 0) return run_turn(argv[2], std::atoi(argv[3]), argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
