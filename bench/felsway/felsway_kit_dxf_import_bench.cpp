// bench/felsway/felsway_kit_dxf_import_bench.cpp - a generated DXF 2000 file of 200,000 entities loaded into the kit
// (and through the kit road's counting and filling passes), next to Debian's libdxflib parsing the same file.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The libdxflib figures come from a second build of this file (FELSWAY_BENCH_DXFLIB_ONLY,
// felsway_kit_dxf_import_bench_dxflib) that links libdxflib alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "dxf2000_head.h"

#ifndef FELSWAY_BENCH_DXFLIB_ONLY
#include "entity/igs_name_list.h"
#include "entity/ldv_entity_table.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit_road/dwg_in.h"
#endif

#ifdef FELSWAY_BENCH_DXFLIB
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#endif

namespace {

constexpr int kEntities = 200000;

// Lines, arcs, circles and texts at scattered places on two layers, as a drawing program of
// 2000 writes them: handles, owners, subclass markers, the tables and the block records.
std::string generate(int n) {
  std::string out;
  out.reserve(static_cast<size_t>(n) * 200);
  out += dxf2000_head("30D41");
  unsigned seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 10.0;
  };
  char b[512];
  unsigned handle = 0x100;
  for (int i = 0; i < n; ++i) {
    double x = next(), y = next();
    const char* layer = i % 3 ? "0" : "PARTS";
    const char* head = "  0\n%s\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n%s\n";
    int k = snprintf(b, sizeof b, head,
                     i % 5 < 2 ? "LINE" : i % 5 == 2 ? "ARC" : i % 5 == 3 ? "CIRCLE" : "TEXT", handle++, layer);
    switch (i % 5) {
      case 0:
      case 1:
        snprintf(b + k, sizeof b - k, "100\nAcDbLine\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 11\n%.1f\n 21\n%.1f\n 31\n0.0\n",
                 x, y, x + 5, y + 3);
        break;
      case 2:
        snprintf(b + k, sizeof b - k,
                 "100\nAcDbCircle\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n4.0\n100\nAcDbArc\n 50\n0.0\n 51\n90.0\n", x, y);
        break;
      case 3:
        snprintf(b + k, sizeof b - k, "100\nAcDbCircle\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.0\n", x, y);
        break;
      default:
        snprintf(b + k, sizeof b - k,
                 "100\nAcDbText\n 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.5\n  1\nT%d\n100\nAcDbText\n", x, y, i);
        break;
    }
    out += b;
  }
  out += "  0\nENDSEC\n  0\nEOF\n";
  return out;
}

const std::string& file() {
  static const std::string text = generate(kEntities);
  return text;
}

#ifndef FELSWAY_BENCH_DXFLIB_ONLY
// The kit's reader: the file's text into a database.
void BM_KitRead(benchmark::State& state) {
  size_t entities = 0;
  for (auto _ : state) {
    kit::Result<std::unique_ptr<kit::Database>> r = kit::read_dxf(file(), "bench.dxf");
    if (!r.ok()) {
      state.SkipWithError(r.error().message.c_str());
      return;
    }
    entities = r.value()->get<kit::BlockTableRecord>(r.value()->modelSpace())->entities.size();
    benchmark::DoNotOptimize(entities);
  }
  if (entities != kEntities) state.SkipWithError(("the kit read " + std::to_string(entities) + " entities").c_str());
  state.counters["entities/s"] =
      benchmark::Counter(double(kEntities) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KitRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The read and the kit road's counting and filling passes into the entity table.
void BM_KitRoadImport(benchmark::State& state) {
  int r = 0;
  for (auto _ : state) {
    kit::Result<std::unique_ptr<kit::Database>> db = kit::read_dxf(file(), "bench.dxf");
    dwgLayerList.clear();
    // The passes print their counts: not into the benchmark's report.
    fflush(stdout);
    const int saved = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    r = db.ok() ? DwgIn::convertDatabase(*db.value(), "bench.dxf") : -1;
    fflush(stdout);
    dup2(saved, 1);
    close(saved), close(null);
    benchmark::DoNotOptimize(r);
    ldv135();
  }
  if (r != 0) state.SkipWithError("the import failed");
  state.counters["entities/s"] =
      benchmark::Counter(double(kEntities) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KitRoadImport)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

#ifdef FELSWAY_BENCH_DXFLIB
// Counts what libdxflib hands over (into a variable of its own, outside the adapter object).
long dxflibEntities = 0;
struct Counter : DL_CreationAdapter {
  void addLine(const DL_LineData&) override { ++dxflibEntities; }
  void addArc(const DL_ArcData&) override { ++dxflibEntities; }
  void addCircle(const DL_CircleData&) override { ++dxflibEntities; }
  void addText(const DL_TextData&) override { ++dxflibEntities; }
};

// libdxflib reads the same text from a file by name.
// Built without optimisation: optimised, this loop has libdxflib hand over only a part of the file
// (libdxflib itself is Debian's optimised build, so its figures stay its own).
[[gnu::optimize("O0")]] void BM_Dxflib(benchmark::State& state) {
  char name[] = "/tmp/felsway_bench_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0 || write(fd, file().data(), file().size()) != static_cast<ssize_t>(file().size())) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  long entities = 0;
  for (auto _ : state) {
    dxflibEntities = 0;
    Counter counter;
    DL_Dxf dxf;
    dxf.in(std::string(name), &counter);
    benchmark::ClobberMemory();
    entities = dxflibEntities;
    benchmark::DoNotOptimize(entities);
  }
  unlink(name);
  if (entities != kEntities)
    state.SkipWithError(("libdxflib read " + std::to_string(entities) + " entities").c_str());
  state.counters["entities/s"] =
      benchmark::Counter(double(kEntities) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Dxflib)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
