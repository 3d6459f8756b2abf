// bench/elements/spline_bench.cpp - timings of the spline kernels: nearest point, the intersection with a
// segment, splitting at many cuts, flattening for the drawing, the grid's snapping, and the uniform B-spline
// the text export writes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "display/vector_ops.h"
#include "core/mglist.h"
#include "geometry/segment.h"
#include "geometry/spline_curve.h"
#include "elements/spline/spline_bspline.h"
#include "elements/interaction/grid.h"
#include "settings/settings.h"

namespace {

constexpr int pool = 1024;

// A wavy open spline of n segments through interpolated nodes.
C_spline_curve wave(int n) {
    C_spline_curve c;
    for (int i = 0; i <= n; ++i) c.appendNode(C_point(10.0 * i, 20.0 * std::sin(0.7 * i)));
    c.interpolate();
    return c;
}

std::vector<C_point> random_points(double lo, double hi) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> U(lo, hi);
    std::vector<C_point> out;
    for (int i = 0; i < pool; ++i) out.emplace_back(U(rng), U(rng));
    return out;
}

void BM_NearestParameter(benchmark::State& state) {
    const C_spline_curve c = wave(static_cast<int>(state.range(0)));
    const std::vector<C_point> points = random_points(-50, 10.0 * state.range(0) + 50);
    std::size_t i = 0;
    for (auto _ : state) {
        int segment;
        double t;
        c.nearestParameter(points[i++ % pool], segment, t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_NearestParameter)->Arg(10)->Arg(100);

void BM_IntersectSegment(benchmark::State& state) {
    const C_spline_curve c = wave(100);
    const std::vector<C_point> a = random_points(-50, 1050), b = random_points(-50, 1050);
    T_point_list on, off;
    std::size_t i = 0;
    long found = 0;
    for (auto _ : state) {
        int nOn = 0, nOff = 0;
        intersect_spline_segment(C_segment(a[i % pool], b[(i * 7 + 3) % pool]), c, on, off, nOn, nOff);
        ++i;
        found += nOn + nOff;
        on.deleteAll();
        off.deleteAll();
    }
    state.counters["points/call"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IntersectSegment);

// The text export's B-spline of an interpolated wave of n segments (a finer fit, the export's case) and of
// one with a corner in its middle (every fit tried, then refused).
void BM_UniformBspline(benchmark::State& state) {
    C_spline_curve c = wave(static_cast<int>(state.range(0)));
    if (state.range(1)) c.outTangent(static_cast<int>(state.range(0)) / 2) = C_point(0, 30);
    int controls = 0;
    for (auto _ : state) {
        C_uniform_bspline b;
        benchmark::DoNotOptimize(uniform_bspline_of(c, spline_bspline_tolerance, b));
        controls = static_cast<int>(b.controls.size());
    }
    state.counters["controls"] = controls;
}
BENCHMARK(BM_UniformBspline)->Args({10, 0})->Args({100, 0})->Args({10, 1})->Args({100, 1})->Unit(benchmark::kMillisecond);

void BM_SplitAtCuts(benchmark::State& state) {
    const C_spline_curve c = wave(255);
    std::vector<double> cuts;
    for (int i = 0; i < spline_max_cuts; ++i) cuts.push_back(i + 0.5);
    for (auto _ : state) {
        std::vector<std::unique_ptr<C_spline_curve>> pieces;
        c.split(cuts, pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
}
BENCHMARK(BM_SplitAtCuts);

void BM_FlattenForDrawing(benchmark::State& state) {
    const C_spline_curve c = wave(100);
    for (auto _ : state) {
        C_mplist points;
        for (int i = 0; i < c.segmentCount(); ++i) {
            C_point k[4];
            c.segmentCoefficients(i, k);
            flatten_cubic(k, 0.5, points);
        }
        benchmark::DoNotOptimize(points.count());
    }
}
BENCHMARK(BM_FlattenForDrawing);

void BM_GridSnap(benchmark::State& state) {
    settings.setCoordinateMode(static_cast<int>(state.range(0)));
    C_grid grid;
    grid.setActive(true);
    const std::vector<C_point> points = random_points(-500, 500);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(grid.constrainPoint(points[i++ % pool]));
    settings.setCoordinateMode(1);
}
BENCHMARK(BM_GridSnap)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
