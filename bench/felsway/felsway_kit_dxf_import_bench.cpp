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

#include "dxf_import_fixture.h"

#ifndef FELSWAY_BENCH_DXFLIB_ONLY
#include "entity/igs_name_list.h"
#include "entity/ldv_entity_table.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit_road/dwg_in.h"
#endif

namespace {

constexpr int kEntities = 200000;

const std::string& file() {
  static const std::string text = dxf_import_fixture::generate(kEntities, dxf_import_fixture::form::r2000);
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
void BM_Dxflib(benchmark::State& state) { dxf_import_fixture::dxflib_read(state, file(), kEntities); }
BENCHMARK(BM_Dxflib)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
