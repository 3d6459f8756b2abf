// bench/drawing_file_bench.cpp - saving and loading a drawing of 100,000 lines in groups, next
// to reading and writing the same bytes without building or walking any element.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/database/database.h"
#include "core/database/drawing_file.h"
#include "core/file_stream.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "shell/settings/settings.h"

namespace {

constexpr int line_count = 100000;
constexpr int lines_per_group = 100;

// The drawing: 1000 groups of 100 lines each, every tenth group nested in the one before.
std::unique_ptr<C_database> make_drawing() {
    auto db = std::make_unique<C_database>();
    C_group* previous = nullptr;
    for (int g = 0; g < line_count / lines_per_group; ++g) {
        auto* group = new C_group;
        if (previous && g % 10 == 0)
            group->link(*previous);
        else
            db->insert(group);
        for (int i = 0; i < lines_per_group; ++i) {
            double x = g * 10.0, y = i * 0.5;
            (new CLINE(C_point(x, y), C_point(x + 7.5, y + 0.25)))->link(*group);
        }
        previous = group;
    }
    return db;
}

std::vector<unsigned char> saved_bytes() {
    static std::vector<unsigned char> bytes = [] {
        settings.setOutputMode(1);
        std::unique_ptr<C_database> db = make_drawing();
        std::vector<unsigned char> out;
        C_output_file f(out);
        (void)write_drawing(f, *db);
        f.close();
        return out;
    }();
    return bytes;
}

std::string temp_path() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/wendra-bench-" + std::to_string(getpid()) + ".wdb";
}

void BM_SaveDrawing(benchmark::State& state) {
    settings.setOutputMode(1);
    std::unique_ptr<C_database> db = make_drawing();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<unsigned char> out;
        out.reserve(saved_bytes().size());
        C_output_file f(out);
        (void)write_drawing(f, *db);
        f.close();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond);

void BM_SaveDrawingFile(benchmark::State& state) {
    std::unique_ptr<C_database> db = make_drawing();
    std::string path = temp_path();
    for (auto _ : state) {
        wendra::Status s = save_drawing_file(path.c_str(), *db);
        if (!s.ok()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * saved_bytes().size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveDrawingFile)->Unit(benchmark::kMillisecond);

void BM_PlainWrite(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = saved_bytes();
    std::string path = temp_path();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_StreamWrite(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = saved_bytes();
    for (auto _ : state) {
        std::vector<unsigned char> out;
        out.reserve(bytes.size());
        C_output_file f(out);
        f.write(bytes.data(), static_cast<unsigned>(bytes.size()), 0);
        f.close();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMillisecond);

void BM_LoadDrawing(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = saved_bytes();
    for (auto _ : state) {
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(bytes.data(), bytes.size(), db);
        if (!r.ok() || db.elementCount() < line_count) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);

void BM_LoadDrawingFile(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = saved_bytes();
    std::string path = temp_path();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        C_database db;
        wendra::Result<int> r = read_drawing_file(path.c_str(), db, nullptr);
        if (!r.ok()) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadDrawingFile)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = saved_bytes();
    std::string path = temp_path();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<unsigned char> in(bytes.size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::size_t got = std::fread(in.data(), 1, in.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// The same bytes through the input stream, 1024 at a time: the stream layer without parsing.
void BM_StreamRead(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = saved_bytes();
    std::vector<unsigned char> chunk(1024);
    for (auto _ : state) {
        C_input_file in(bytes.data(), bytes.size());
        std::size_t left = bytes.size();
        while (left >= chunk.size()) {
            in.read(chunk.data(), static_cast<unsigned>(chunk.size()), 0);
            left -= chunk.size();
        }
        benchmark::DoNotOptimize(chunk.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StreamRead)->Unit(benchmark::kMillisecond);

} // namespace
