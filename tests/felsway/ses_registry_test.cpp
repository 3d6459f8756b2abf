// tests/felsway/ses_registry_test.cpp - the point registry finds what a plain walk of the nine cells around a point finds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "script/ses_registry.h"

namespace {

// The registry as a map of cells one tolerance wide, each a list in insertion order; a lookup
// walks the nine cells around the point (by x, then y) and takes the first match.
struct PlainRegistry {
  double tolerance;
  struct Entry {
    double x, y;
    int context, element;
  };
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<Entry>> cells;

  std::int64_t cell(double v) const {
    double c = std::floor(v / (tolerance > 0 ? tolerance : 1e-12));
    if (!(c > -4e18)) c = -4e18;
    if (!(c < 4e18)) c = 4e18;
    return static_cast<std::int64_t>(c);
  }
  int find(double x, double y, int context) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0;
    const std::int64_t cx = cell(x), cy = cell(y);
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        auto it = cells.find({i, j});
        if (it == cells.end()) continue;
        for (const Entry& e : it->second)
          if (e.context == context && std::fabs(e.x - x) <= tolerance && std::fabs(e.y - y) <= tolerance)
            return e.element;
      }
    return 0;
  }
  int findOrAdd(double x, double y, int context, int element) {
    if (int found = find(x, y, context)) return found;
    if (std::isfinite(x) && std::isfinite(y)) cells[{cell(x), cell(y)}].push_back({x, y, context, element});
    return 0;
  }
};

// Feeds both registries the same points and compares every answer.
// prepared: the tiles of a table made ahead (prepare) before the reserve, 0 for none.
void compare(double tolerance, const std::vector<std::pair<double, double>>& points, int contexts,
             std::size_t reserved = 0, std::size_t prepared = 0) {
  PointRegistry fast;
  fast.tolerance = tolerance;
  if (prepared) fast.prepare(prepared);
  fast.reserve(reserved);
  PlainRegistry plain{tolerance, {}};
  int element = 1;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [x, y] = points[i];
    const int context = static_cast<int>(i % static_cast<std::size_t>(contexts));
    ASSERT_EQ(fast.find(x, y, context), plain.find(x, y, context)) << "find " << i << ": " << x << ", " << y;
    ASSERT_EQ(fast.findOrAdd(x, y, context, element), plain.findOrAdd(x, y, context, element))
        << "findOrAdd " << i << ": " << x << ", " << y;
    ++element;
  }
}

TEST(PointRegistry, AnswersAsTheNineCellWalk) {
  const double t = 1e-4;
  std::mt19937_64 random(41);
  // Clusters of points within one to two tolerances of each other, so that several entries
  // match and the first in cell order counts; around cell borders, tile borders (8 cells) and
  // zero, on both signs.
  std::vector<std::pair<double, double>> clustered;
  std::uniform_real_distribution<double> jitter(-2.2 * t, 2.2 * t);
  std::uniform_int_distribution<int> centre(-40, 40);
  for (int i = 0; i < 60000; ++i) {
    const double cx = centre(random) * 4 * t, cy = centre(random) * 4 * t;
    clustered.push_back({cx + jitter(random), cy + jitter(random)});
  }
  compare(t, clustered, 1);
  compare(t, clustered, 3);
  // Points exactly on cell and tile borders and one tolerance apart.
  std::vector<std::pair<double, double>> borders;
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j) {
      borders.push_back({i * t, j * t});
      borders.push_back({i * t + t, j * t});
      borders.push_back({std::nextafter(i * t, 1.0), std::nextafter(j * t, -1.0)});
      borders.push_back({i * 8 * t, j * 8 * t - t});
      borders.push_back({i * 8 * t + 4 * t, j * 8 * t - 4 * t});  // the tiles' own borders
      borders.push_back({std::nextafter(i * 8 * t - 3 * t, 1.0), std::nextafter(j * 8 * t + 3 * t, -1.0)});
    }
  compare(t, borders, 1);
  compare(t, borders, 2);
  // A drawing's scale: far apart, large coordinates, repeated points.
  std::vector<std::pair<double, double>> scattered;
  std::uniform_int_distribution<int> grid(0, 99999);
  for (int i = 0; i < 40000; ++i) scattered.push_back({grid(random) / 10.0, grid(random) / 10.0 - 5000});
  compare(t, scattered, 1);
  // A table sized ahead, too small and large enough.
  compare(t, scattered, 1, 3000);
  compare(t, scattered, 2, scattered.size());
  compare(t, clustered, 3, clustered.size());
  // A table made ahead: of the reserved size, of another one (not taken), without a reserve.
  compare(t, scattered, 2, scattered.size(), scattered.size());
  compare(t, scattered, 1, 3000, scattered.size());
  compare(t, clustered, 1, 0, 5000);
  // More entries than two blocks of the registry hold (each next block is made ahead).
  std::vector<std::pair<double, double>> many;
  for (int i = 0; i < 150000; ++i) many.push_back({(i % 400) * 3 * t, (i / 400) * 3 * t});
  for (int i = 0; i < 150000; i += 7) many.push_back({(i % 400) * 3 * t + t / 2, (i / 400) * 3 * t});
  compare(t, many, 1, many.size(), many.size());
}

TEST(PointRegistry, UnusualValuesAndTolerances) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<double, double>> odd = {
      {0, 0},      {nan, 0},      {0, inf},   {-inf, -inf}, {1e300, 1e300}, {1e300, 1e300}, {-1e300, 5},
      {-1e300, 5}, {1e18, -1e18}, {1e18, -1e18}, {-0.0, 0.0}, {0, 0},         {5e-5, -5e-5}, {1e-4, 1e-4}};
  compare(1e-4, odd, 1);
  compare(0, odd, 1);  // exact matches only, cells 1e-12 wide
  compare(2.5, odd, 2);
}

TEST(PointRegistry, ClearForgetsEverything) {
  PointRegistry r;
  r.tolerance = 1e-4;
  EXPECT_EQ(r.findOrAdd(1, 2, 7, 11), 0);
  EXPECT_EQ(r.findOrAdd(1 + 5e-5, 2, 7, 12), 11);
  EXPECT_EQ(r.find(1, 2, 8), 0);  // another context
  EXPECT_FALSE(r.empty());
  r.clear();
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(r.find(1, 2, 7), 0);
  EXPECT_EQ(r.findOrAdd(1, 2, 7, 13), 0);
  EXPECT_EQ(r.find(1, 2, 7), 13);
}

}  // namespace
