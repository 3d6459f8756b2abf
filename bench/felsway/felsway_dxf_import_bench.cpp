// bench/felsway_dxf_import_bench.cpp - a generated DXF R12 file of 200,000 entities read (and converted into a
// script) by the own DXF reader, next to Debian's libdxflib reading the same file.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The libdxflib figures come from a second build of this file (FELSWAY_BENCH_DXFLIB_ONLY,
// felsway_dxf_import_bench_dxflib) that links libdxflib alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#ifndef FELSWAY_BENCH_DXFLIB_ONLY
#include "dxf_in/dxf_memory.h"
#endif

#include "dxf_import_fixture.h"

namespace {

const std::string& file() {
  static const std::string text = dxf_import_fixture::generate(200000, dxf_import_fixture::form::r12);
  return text;
}

#ifndef FELSWAY_BENCH_DXFLIB_ONLY
void BM_DxfImport(benchmark::State& state) {
  char name[] = "/tmp/felsway_bench_XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  int r = 0;
  for (auto _ : state) {
    r = dxf_import_buffer(file().data(), file().size(), name);
    benchmark::DoNotOptimize(r);
  }
  unlink(name);
  if (r != 0) state.SkipWithError(("the import failed: " + std::to_string(r)).c_str());
  state.counters["entities/s"] =
      benchmark::Counter(200000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DxfRead(benchmark::State& state) {
  int r = 0;
  for (auto _ : state) {
    r = dxf_import_buffer(file().data(), file().size(), "");
    benchmark::DoNotOptimize(r);
  }
  if (r != 0) state.SkipWithError(("the read failed: " + std::to_string(r)).c_str());
  state.counters["entities/s"] =
      benchmark::Counter(200000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DxfRead)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

#ifdef FELSWAY_BENCH_DXFLIB
void BM_Dxflib(benchmark::State& state) { dxf_import_fixture::dxflib_read(state, file(), 200000); }
BENCHMARK(BM_Dxflib)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
