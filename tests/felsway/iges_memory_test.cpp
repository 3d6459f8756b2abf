// tests/felsway/iges_memory_test.cpp - the IGES import of a file held in memory, run again in the same process.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "felsway_testing.h"
#include "iges_in/iges_memory.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

// Every run starts from a clean table: a second import of the same file writes the same
// statements (the scan cursors of the run before once left every entity unconverted).
TEST(IgesMemory, ASecondImportInTheSameProcessConvertsTheSameEntities) {
  IgesBuilder b;
  b.add(110, "1.,2.,0.,11.,2.,0.;");
  b.add(100, "0.,5.,5.,10.,5.,5.,10.;");
  b.add(116, "3.,4.,0.;");
  const std::string file = b.text();
  TempDir dir;
  std::string scripts[2];
  for (int run = 0; run < 2; ++run) {
    const std::string out = dir / "out.aql";
    ASSERT_EQ(iges_import_buffer(file.data(), file.size(), out), 0) << "run " << run;
    scripts[run] = readFile(out);
    EXPECT_NE(scripts[run].find("ZVCreateLine("), std::string::npos) << "run " << run << "\n" << scripts[run];
  }
  EXPECT_EQ(scripts[0], scripts[1]);
}

}  // namespace
