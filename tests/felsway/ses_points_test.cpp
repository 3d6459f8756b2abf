// tests/felsway/ses_points_test.cpp - point statements: each placed from the element the registry finds for its
// reference point.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/config.h"
#include "felsway_testing.h"
#include "script/ses_impl.h"
#include "script/ses_registry.h"

namespace {

class PointStatements : public ::testing::Test {
protected:
  void SetUp() override {
    felsway_testing::resetGlobals();
    ses_module_start();
    stream = std::tmpfile();
    scriptState.stream = stream;
    scriptState.elementCounter = 2;
    ses_set_origin(1, 0, 0);
  }
  void TearDown() override {
    scriptState.stream = nullptr;
    std::fclose(stream);
    ses_module_release();
  }
  // The element each point statement written so far is placed from, by its element.
  std::map<int, int> references() {
    ses_flush_script();
    std::fflush(stream);
    std::rewind(stream);
    std::map<int, int> found;
    char b[512];
    static const std::regex line(R"(^E(\d+)=(?:ZVCreatePoint\w+\()?E(\d+)\b)");
    std::cmatch m;
    while (std::fgets(b, sizeof b, stream))
      if (std::regex_search(b, m, line)) found[std::stoi(m[1])] = std::stoi(m[2]);
    return found;
  }
  std::FILE* stream = nullptr;
};

// A point added next to a statement's first point, in an earlier cell than the entry that point
// was found as, is what the first point is found as from then on.
TEST_F(PointStatements, ANearPointAddedChangesTheReference) {
  const double t = ALLG_SYST_EPSL;
  const Vector3d e(100, 100, 0), a(100 - 0.9 * t, 100, 0), q(100 - 1.5 * t, 100, 0);
  EXPECT_EQ(ses1000(nullptr, e), 2);
  EXPECT_EQ(ses1000(nullptr, a), 2);  // found as E2
  EXPECT_EQ(ses1000(&a, q), 3);       // q is not within the tolerance of E2
  EXPECT_EQ(ses1000(&a, Vector3d(200, 50, 0)), 4);
  EXPECT_EQ(ses1000(&a, Vector3d(300, 50, 0)), 5);
  EXPECT_EQ(ses1000(&e, Vector3d(400, 50, 0)), 6);
  const std::map<int, int> expected = {{2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 2}};
  EXPECT_EQ(references(), expected);
}

// Statements of a first point and points placed from it, crowded within some tolerances:
// every reference as a registry fed the same points finds it.
TEST_F(PointStatements, ReferencesAsTheRegistryFindsThem) {
  const double t = ALLG_SYST_EPSL;
  PointRegistry mirror;
  mirror.tolerance = t;
  mirror.findOrAdd(0, 0, 1, 1);
  std::map<int, int> expected;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> near(-20 * t, 20 * t);
  auto point = [&] { return Vector3d(50 + near(random), 70 + near(random), 0); };
  auto write = [&](const Vector3d* r, const Vector3d& p) {
    const int k = scriptState.elementCounter;
    const int n = r ? mirror.find(r->x, r->y, 1) : 1;
    const int found = mirror.findOrAdd(p.x, p.y, 1, k);
    EXPECT_EQ(ses1000(r, p), found ? found : k);
    if (!found) expected[k] = n;
  };
  for (int statement = 0; statement < 3000; ++statement) {
    const Vector3d first = point();
    write(nullptr, first);
    for (int i = static_cast<int>(random() % 4); i > 0; --i) write(&first, point());
  }
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(references(), expected);
}

}  // namespace
