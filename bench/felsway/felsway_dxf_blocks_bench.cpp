// bench/felsway/felsway_dxf_blocks_bench.cpp - chains of blocks (A0 inserts A1 inserts ...) read by the
// own DXF reader: the links between blocks and inserts and the nesting check cost the file's
// size, whether the chain is converted (64 levels) or refused (deeper).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <string>

#include "dxf_in/dxf_memory.h"

namespace {

std::string chain(int n) {
  std::string out = "  0\nSECTION\n  2\nBLOCKS\n";
  for (int i = 0; i < n; ++i) {
    out += "  0\nBLOCK\n  8\n0\n  2\nA" + std::to_string(i) + "\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n";
    if (i + 1 < n)
      out += "  0\nINSERT\n  8\n0\n  2\nA" + std::to_string(i + 1) + "\n 10\n1\n 20\n0\n 30\n0\n";
    else
      out += "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n";
    out += "  0\nENDBLK\n  8\n0\n";
  }
  out += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nA0\n 10\n0\n 20\n0\n 30\n0\n";
  out += "  0\nENDSEC\n  0\nEOF\n";
  return out;
}

void BM_DxfBlockChain(benchmark::State& state) {
  const std::string file = chain(static_cast<int>(state.range(0)));
  int r = 0;
  for (auto _ : state) {
    r = dxf_import_buffer(file.data(), file.size(), "");
    benchmark::DoNotOptimize(r);
  }
  // 64 levels are read (0); a deeper chain is refused (-8).
  if (r != (state.range(0) <= 64 ? 0 : -8)) state.SkipWithError(("unexpected result " + std::to_string(r)).c_str());
  state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(state.range(0)) *
                                                      static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DxfBlockChain)->Arg(64)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
