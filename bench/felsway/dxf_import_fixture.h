// bench/felsway/dxf_import_fixture.h - the file of the felsway DXF import benchmarks, lines, arcs,
// circles and texts at scattered places on two layers, in DXF R12 or as a drawing program of
// 2000 writes them; and the peer beside them, Debian's libdxflib reading the same text.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <string>

#include "dxf2000_head.h"

#ifdef FELSWAY_BENCH_DXFLIB
#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <unistd.h>
#endif

namespace dxf_import_fixture {

enum class form { r12, r2000 };

// Two lines, an arc, a circle and a text in every five entities; the DXF 2000 form adds the
// handles, owners and subclass markers.
inline std::string generate(int n, form f) {
  const bool r2000 = f == form::r2000;
  std::string out;
  out.reserve(static_cast<size_t>(n) * (r2000 ? 200 : 120));
  if (r2000) {
    out += dxf2000_head("30D41");
  } else {
    out += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n";
    out += "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
           "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
           "  0\nLAYER\n  2\nPARTS\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n";
    out += "  0\nSECTION\n  2\nENTITIES\n";
  }
  unsigned seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 10.0;
  };
  // The subclass marker of the DXF 2000 form, nothing in DXF R12.
  auto marker = [r2000](const char* subclass) { return r2000 ? subclass : ""; };
  char b[512];
  unsigned handle = 0x100;
  for (int i = 0; i < n; ++i) {
    double x = next(), y = next();
    const char* layer = i % 3 ? "0" : "PARTS";
    const char* type = i % 5 < 2 ? "LINE" : i % 5 == 2 ? "ARC" : i % 5 == 3 ? "CIRCLE" : "TEXT";
    int k = r2000 ? snprintf(b, sizeof b, "  0\n%s\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n%s\n", type, handle++, layer)
                  : snprintf(b, sizeof b, "  0\n%s\n  8\n%s\n", type, layer);
    switch (i % 5) {
      case 0:
      case 1:
        snprintf(b + k, sizeof b - k, "%s 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 11\n%.1f\n 21\n%.1f\n 31\n0.0\n",
                 marker("100\nAcDbLine\n"), x, y, x + 5, y + 3);
        break;
      case 2:
        snprintf(b + k, sizeof b - k, "%s 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n4.0\n%s 50\n0.0\n 51\n90.0\n",
                 marker("100\nAcDbCircle\n"), x, y, marker("100\nAcDbArc\n"));
        break;
      case 3:
        snprintf(b + k, sizeof b - k, "%s 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.0\n", marker("100\nAcDbCircle\n"), x, y);
        break;
      default:
        snprintf(b + k, sizeof b - k, "%s 10\n%.1f\n 20\n%.1f\n 30\n0.0\n 40\n2.5\n  1\nT%d\n%s", marker("100\nAcDbText\n"),
                 x, y, i, marker("100\nAcDbText\n"));
        break;
    }
    out += b;
  }
  out += "  0\nENDSEC\n  0\nEOF\n";
  return out;
}

#ifdef FELSWAY_BENCH_DXFLIB
// Counts what libdxflib hands over (into a variable of its own, outside the adapter object).
inline long dxflibEntities = 0;
struct Counter : DL_CreationAdapter {
  void addLine(const DL_LineData&) override { ++dxflibEntities; }
  void addArc(const DL_ArcData&) override { ++dxflibEntities; }
  void addCircle(const DL_CircleData&) override { ++dxflibEntities; }
  void addText(const DL_TextData&) override { ++dxflibEntities; }
};

// libdxflib reads the text from a file by name; it must hand over every one of the entities.
// Built without optimisation: optimised, this loop has libdxflib hand over only a part of the file
// (libdxflib itself is Debian's optimised build, so its figures stay its own).
[[gnu::optimize("O0")]] inline void dxflib_read(benchmark::State& state, const std::string& text, long count) {
  char name[] = "/tmp/felsway_bench_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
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
  if (entities != count)
    state.SkipWithError(("libdxflib read " + std::to_string(entities) + " entities").c_str());
  state.counters["entities/s"] =
      benchmark::Counter(double(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
#endif

}  // namespace dxf_import_fixture
