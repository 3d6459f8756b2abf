// tests/felsway/ldv_entity_table_test.cpp - the entity table: growth, directory entries, parsing dispatch, OUT filling, states.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ldv_test_support.h"

// A failed allocation must come back as null under AddressSanitizer too (growth failure test).
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using EntityTable101 = EntityTableTest;

TEST_F(EntityTable101, AllocationAndIndexRule) {
  ASSERT_EQ(ldv130(100), 0);
  EXPECT_EQ(entityTable.capacity, 101);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(ldv125(), i);
  EXPECT_EQ(entityTable.capacity, 101);
  EXPECT_EQ(entityTable.entityCount, 100);
  EXPECT_EQ(entityTable.progressTotal, 100);
  EXPECT_EQ(entityTable[57].state, 'w');
  EXPECT_EQ(entityTable[0].state, 0);
  EXPECT_EQ(entry_from_pointer(1), 1);
  EXPECT_EQ(entry_from_pointer(3), 2);
  EXPECT_EQ(entry_from_pointer(-5), 3);
  EXPECT_EQ(pointer_from_entry(3), 5);
}

TEST_F(EntityTable101, GrowthDoublesThenStepsBy500AndKeepsTheEntriesInPlace) {
  ASSERT_EQ(ldv130(100), 0);
  for (int i = 1; i <= 100; ++i) ldv125();
  entityTable[100].parameters.create<IgsLine>()->line.end = Vector3d(3, 0, 0);
  entityTable[100].type = 110;
  const IgsEntity* before = &entityTable[100];
  std::vector<int> capacities;
  for (int i = 101; i <= 10000; ++i) {
    ASSERT_EQ(ldv125(), i);
    if (capacities.empty() || capacities.back() != entityTable.capacity) capacities.push_back(entityTable.capacity);
    entityTable[i].form = i;
  }
  std::vector<int> expected = {202, 404, 808};
  for (int c = 1308; c <= 10308; c += 500) expected.push_back(c);
  EXPECT_EQ(capacities, expected);
  EXPECT_EQ(&entityTable[100], before);  // growing moves no entry
  for (int i = 101; i <= 10000; ++i) ASSERT_EQ(entityTable[i].form, i);
  ASSERT_NE(entityTable[100].parameters.as<IgsLine>(), nullptr);
  EXPECT_EQ(entityTable[100].parameters.as<IgsLine>()->line.end.x, 3);
  EXPECT_EQ(entityTable[100].state, 'w');
}

TEST_F(EntityTable101, LargeFirstAllocationIsContiguousAndGrowthKeepsItInPlace) {
  ASSERT_EQ(ldv130(70000), 0);  // more entries than one chunk of the store's memory holds
  IgsEntity* first = entityTable.entries.get();
  for (int i = 0; i <= 70000; i += 997) ASSERT_EQ(&entityTable[i], first + i) << i;
  for (int i = 1; i <= 70000; ++i) ASSERT_EQ(ldv125(), i);
  entityTable[70000].parameters.create<IgsLine>()->line.end = Vector3d(7, 0, 0);
  const IgsEntity* last = &entityTable[70000];
  for (int i = 70001; i <= 90000; ++i) {
    ASSERT_EQ(ldv125(), i);
    entityTable[i].form = i;
  }
  EXPECT_EQ(&entityTable[70000], last);
  EXPECT_EQ(entityTable[70000].parameters.as<IgsLine>()->line.end.x, 7);
  for (int i = 70001; i <= 90000; ++i) ASSERT_EQ(entityTable[i].form, i);
  for (int i = 1; i <= 90000; i += 1111) ASSERT_EQ(entityTable[i].state, 'w') << i;
}

// A table made for the directory section: its entries are constructed as ldv954 fills them,
// the rest at the end of the section; a count that lies low still grows the table in place.
TEST_F(EntityTable101, DeferredTableIsConstructedAsItIsFilled) {
  sectionRecord.d = 200000;
  sectionRecord.p = 200000;
  for (int announced : {70000, 10}) {
    SCOPED_TRACE(announced);
    ASSERT_EQ(ldv130(announced, true), 0);
    EXPECT_EQ(entityTable.capacity, announced + 1);
    const int filled = announced == 10 ? 1500 : 5000;
    for (int i = 1; i <= filled; ++i) {
      ASSERT_EQ(ldv954(line1(110, 2 * i - 1, 1, 0, 0, "00000000", 2 * i - 1, 1).c_str()), 0);
      if (i == 3) entityTable[3].parameters.create<IgsLine>()->line.end = Vector3d(3, 0, 0);
    }
    const IgsEntity* third = &entityTable[3];
    entityTable.entries.settle();
    EXPECT_EQ(entityTable.entityCount, filled);
    EXPECT_GE(entityTable.capacity, filled + 1);
    for (int i = 1; i <= filled; i += 97) {
      ASSERT_EQ(entityTable[i].state, 'w') << i;
      ASSERT_EQ(entityTable[i].directory.sequence, 2 * i - 1) << i;
    }
    EXPECT_EQ(&entityTable[3], third);
    EXPECT_EQ(entityTable[3].parameters.as<IgsLine>()->line.end.x, 3);
    for (int i = filled + 1; i < entityTable.capacity; i += 101) ASSERT_EQ(entityTable[i].state, 0) << i;
    ldv135();
  }
  // Ended before the section's end: only what was constructed is taken apart.
  ASSERT_EQ(ldv130(70000, true), 0);
  ASSERT_EQ(ldv954(line1(110, 1, 1, 0, 0, "00000000", 1, 1).c_str()), 0);
  entityTable[1].parameters.create<IgsLine>();
  EXPECT_EQ(ldv135(), 0);
  EXPECT_FALSE(entityTable.entries);
}

TEST_F(EntityTable101, FailedGrowthLeavesTheTableAsItWas) {
  ASSERT_EQ(ldv130(2), 0);
  ldv125();
  ldv125();
  entityTable[2].type = 116;
  int realCapacity = entityTable.capacity;
  entityTable.capacity = INT_MAX / 2 + 1;  // so large that no allocation can succeed
  entityTable.lastIndex = entityTable.capacity - 1;
  EXPECT_EQ(ldv131(), -1);
  EXPECT_EQ(ldv125(), -1);
  EXPECT_EQ(entityTable.lastIndex, INT_MAX / 2);
  EXPECT_EQ(entityTable.entityCount, 2);
  entityTable.capacity = realCapacity;
  entityTable.lastIndex = 2;
  EXPECT_EQ(entityTable[2].type, 116);
}

TEST_F(EntityTable101, DirectoryEntryFieldsAndDefaults) {
  sectionRecord.d = 20;
  sectionRecord.p = 40;
  globalParameters.maxLineWeightGradations = 10;
  globalParameters.maxLineWeightWidth = 1.0f;
  ASSERT_EQ(ldv130(10), 0);

  ASSERT_EQ(ldv954(line1(110, 7, 3, 0, 0, "00010001", 1, 5).c_str()), 0);
  ASSERT_EQ(ldv958("     110       2       4       1       0                LINE_ONE       3D      2"), 0);
  IgsEntity& e = entityTable[1];
  EXPECT_EQ(e.type, 110);
  EXPECT_EQ(e.directory.type, 110);
  EXPECT_EQ(e.directory.parameterPointer, 7);
  EXPECT_EQ(e.directory.lineFont, 5);
  EXPECT_EQ(e.directory.level, 3);
  EXPECT_STREQ(e.directory.status, "00010001");
  EXPECT_EQ(e.directory.sequence, 1);
  EXPECT_EQ(e.dependence, 'p');
  EXPECT_EQ(e.state, 'w');
  EXPECT_EQ(e.directory.type2, 110);
  EXPECT_EQ(e.directory.lineWeight, 2);
  EXPECT_EQ(e.directory.colour, 4);
  EXPECT_EQ(e.directory.parameterLineCount, 1);
  EXPECT_STREQ(e.directory.label, "LINE_ONE");
  EXPECT_EQ(e.directory.subscript, 3);
  EXPECT_EQ(e.directory.sequence2, 2);

  // empty fields take their defaults: line font 1, colour 7, the weight of a 0.25 width
  ASSERT_EQ(ldv954("     116       9"), 0);
  ASSERT_EQ(ldv958("     116                               0"), 0);
  IgsEntity& d = entityTable[2];
  EXPECT_EQ(d.directory.lineFont, 1);
  EXPECT_EQ(d.directory.colour, 7);
  EXPECT_EQ(d.directory.lineWeight, 2);  // 10 gradations / width 1.0 * 0.25, truncated
  EXPECT_EQ(d.directory.sequence, 0);
  EXPECT_EQ(d.dependence, 'n');
}

// An 8-column field as "%ld" reads it: blanks and tabs before an optional sign and digits.
TEST_F(EntityTable101, DirectoryFieldFormsReadAsScanfReadsThem) {
  sectionRecord.d = 20;
  sectionRecord.p = 40;
  ASSERT_EQ(ldv130(30), 0);
  const struct {
    const char* field;
    int type;
  } cases[] = {{"     110", 110}, {"110     ", 110}, {"\t    110", 110}, {" \t  +110", 110}, {"    -110", -110},
               {"  12 34 ", 12},  {"        ", 0},   {"  +     ", 0},     {"      x1", 0},    {"1", 1},
               {"99999999", 99999999}, {"00000012", 12}, {"01234567", 1234567}, {"12345678", 12345678},
               {"  1234:6", 1234}, {"1234567/", 1234567}, {"       /", 0}, {"   12\xb9  ", 12}, {"\xff  12345", 0},
               {"  9 ", 9}};
  int i = 0;
  for (const auto& c : cases) {
    std::string line = std::string(c.field) + (std::strlen(c.field) < 8 ? "" : "       7");
    ASSERT_EQ(ldv954(line.c_str()), 0) << c.field;
    EXPECT_EQ(entityTable[++i].type, c.type) << '"' << c.field << '"';
  }
}

// The sequence numbers: seven columns after the letter D of the first line, the last seven of
// the second.
TEST_F(EntityTable101, SequenceNumbersReadAsScanfReadsThem) {
  sectionRecord.d = 20;
  sectionRecord.p = 40;
  ASSERT_EQ(ldv130(20), 0);
  const struct {
    const char* field;
    int value;
  } cases[] = {{"      5", 5},   {"1234567", 1234567}, {"0000012", 12}, {"  +5   ", 5},  {"     5x", 5},
               {"       ", 0},   {"  12 34", 12},      {" \t  -3", -3}, {"  12:  ", 12}, {"5", 5},
               {"   \xb9" "1", 0}};
  int i = 0;
  for (const auto& c : cases) {
    const std::string first = line1(110, 1, 0, 0, 0, "00000000", 1).substr(0, 72) + "D" + c.field;
    // A digit before the field (where the letter D stands) is not read with it.
    const std::string second = "     110       0       7       1       0                                9" + std::string(c.field);
    ASSERT_EQ(ldv954(first.c_str()), 0) << c.field;
    ASSERT_EQ(ldv958(second.c_str()), 0) << c.field;
    EXPECT_EQ(entityTable[++i].directory.sequence, c.value) << '"' << c.field << '"';
    EXPECT_EQ(entityTable[i].directory.sequence2, c.value) << '"' << c.field << '"';
  }
}

// Random directory lines, most of them in the common form and many with damaged fields: read
// at once where every field is common, they give every value the field-by-field road gives.
TEST_F(EntityTable101, WholeLinesReadAsFieldByField) {
  sectionRecord.d = 5000;
  sectionRecord.p = 3000;
  std::mt19937 random(954);
  // Fields of eight columns: common (blanks then digits) and damaged ones.
  const char* damaged[] = {"        ", "-      5", "     -12", "    +123", "  12 34 ", "1234    ", "   x1234",
                           "12345678", "00000000", "\t    110", "  1234:6", "1234567/", "       /", "   12\xb9  ",
                           "\xff  12345", "  9     ", " 1 2 3 4", "       D", "0       ", "99999999"};
  auto common = [&](int width) {
    std::uniform_int_distribution<int> digits(1, width), digit(0, 9);
    std::string f(static_cast<std::size_t>(width), ' ');
    const int n = digits(random);
    for (int i = width - n; i < width; ++i) f[static_cast<std::size_t>(i)] = static_cast<char>('0' + digit(random));
    return f;
  };
  auto anyField = [&](int width) {
    std::string f = random() % 10 ? common(width) : std::string(damaged[random() % std::size(damaged)]);
    f.resize(static_cast<std::size_t>(width), ' ');
    return f;
  };
  std::vector<std::string> lines;
  for (int n = 0; n < 4000; ++n) {
    std::string l;
    for (int k = 0; k < 8; ++k) l += anyField(8);
    if (n % 2 == 0) {
      l += random() % 3 ? "00010001" : anyField(8);  // the status, characters
    } else {
      l.replace(56, 8, random() % 2 ? "  LABEL " : anyField(8));
      l += anyField(8);
    }
    l += random() % 9 ? "D" : anyField(1);
    l += anyField(7);
    if (random() % 40 == 0) l.resize(random() % 80);  // a short line
    lines.push_back(l);
  }
  std::vector<IgsEntity> read[2];
  for (bool whole : {false, true}) {
    ldvWholeDirectoryLines = whole;
    ASSERT_EQ(ldv130(2100), 0);
    ldv060();
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& l = lines[n];
      ASSERT_EQ(n % 2 == 0 ? ldv954(l.c_str(), l.size()) : ldv958(l.c_str(), l.size()), 0) << l;
    }
    for (int i = 1; i <= entityTable.entityCount; ++i) {
      read[whole].emplace_back();
      read[whole].back().type = entityTable[i].type;
      read[whole].back().form = entityTable[i].form;
      read[whole].back().dependence = entityTable[i].dependence;
      read[whole].back().directory = entityTable[i].directory;
    }
  }
  ldvWholeDirectoryLines = true;
  ASSERT_EQ(read[0].size(), read[1].size());
  for (std::size_t i = 0; i < read[0].size(); ++i) {
    const IgsEntity &a = read[0][i], &b = read[1][i];
    const IgsDirectoryEntry &x = a.directory, &y = b.directory;
    SCOPED_TRACE(lines[2 * i] + "|" + lines[2 * i + 1]);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.form, b.form);
    EXPECT_EQ(a.dependence, b.dependence);
    const int xs[] = {x.type,     x.parameterPointer, x.structure, x.lineFont,           x.level, x.view,
                      x.matrixPointer, x.labelDisplay, x.sequence, x.type2,             x.lineWeight, x.colour,
                      x.parameterLineCount, x.form,    x.subscript, x.sequence2};
    const int ys[] = {y.type,     y.parameterPointer, y.structure, y.lineFont,           y.level, y.view,
                      y.matrixPointer, y.labelDisplay, y.sequence, y.type2,             y.lineWeight, y.colour,
                      y.parameterLineCount, y.form,    y.subscript, y.sequence2};
    for (std::size_t k = 0; k < std::size(xs); ++k) EXPECT_EQ(xs[k], ys[k]) << "field " << k;
    EXPECT_EQ(std::memcmp(x.status, y.status, sizeof x.status), 0);
    EXPECT_EQ(std::memcmp(x.label, y.label, sizeof x.label), 0);
  }
}

// The converters' ids come from the table's blocks or from new[]; each array keeps its ids
// while the others are taken and freed, across blocks and a new table.
TEST_F(EntityTable101, OutputIdsFromBlocksAndFromNew) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ldv130(300), 0);
    const int counts[] = {1, 2, 70000, 3, 65535, 1, 9};  // one larger than a block, one across the end
    int n = 0;
    for (int i = 1; i <= 280; ++i) {
      IgsEntity& e = entityTable[i];
      const int count = i <= 7 ? counts[i - 1] : 1 + i % 4;
      e.outputIds.reset(i % 5 == 0 ? new int[static_cast<std::size_t>(count)] : output_ids_take(count));
      ASSERT_TRUE(e.outputIds);
      e.outputCount = count;
      for (int k = 0; k < count; ++k) e.outputIds[k] = ++n;
      if (i % 7 == 0) e.outputIds.reset();  // freed early
    }
    {
      IgsEntity moved;  // gone before the table, as the blocks require
      moved = std::move(entityTable[3]);
      n = 0;
      for (int i = 1; i <= 280; ++i) {
        const IgsEntity& e = i == 3 ? moved : entityTable[i];
        const int count = i <= 7 ? counts[i - 1] : 1 + i % 4;
        if (i % 7 == 0) {
          n += count;
          continue;
        }
        ASSERT_EQ(e.outputCount, count) << i;
        for (int k = 0; k < count; ++k) ASSERT_EQ(e.outputIds[k], ++n) << i << " " << k;
      }
    }
    ldv135();
  }
}

TEST_F(EntityTable101, BadPointersAndCountsTakeTheirDefaults) {
  sectionRecord.d = 10;
  sectionRecord.p = 20;
  ASSERT_EQ(ldv130(10), 0);
  struct Case {
    const char* name;
    std::string line1;
    std::string line2;
    int type, directoryType, view, matrix, lineCount;
  } cases[] = {
      {"parameter pointer beyond P", line1(110, 21, 0, 0, 0, "", 1), "     110", 110, 0, 0, 0, 0},
      {"negative parameter pointer", line1(110, -3, 0, 0, 0, "", 3), "     110", 110, 0, 0, 0, 0},
      {"view and matrix beyond D", line1(100, 5, 0, 11, 13, "", 5), "     100       0       1       2", 100, 100, 0,
       0, 2},
      {"negative view and matrix", line1(100, 5, 0, -1, -3, "", 7), "     100       0       1       1", 100, 100, 0,
       0, 1},
      {"parameter lines past the section", line1(100, 18, 0, 1, 3, "", 9), "     100       0       1       5", 100,
       0, 1, 3, 0},
      {"negative parameter lines", line1(100, 5, 0, 0, 0, "", 11), "     100       0       1      -1", 100, 0, 0,
       0, 0},
      {"unparsable parameter lines", line1(100, 5, 0, 0, 0, "", 13), "     100       0       1       x", 100, 0, 0,
       0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(ldv954(c.line1.c_str()), 0) << c.name;
    ASSERT_EQ(ldv958(c.line2.c_str()), 0) << c.name;
    IgsEntity& e = entityTable[++i];
    EXPECT_EQ(e.type, c.type) << c.name;
    EXPECT_EQ(e.directory.type, c.directoryType) << c.name;
    EXPECT_EQ(e.directory.view, c.view) << c.name;
    EXPECT_EQ(e.directory.matrixPointer, c.matrix) << c.name;
    EXPECT_EQ(e.directory.parameterLineCount, c.lineCount) << c.name;
  }
}

TEST_F(EntityTable101, DamagedLinesNeverReadOrWriteOutOfBounds) {
  sectionRecord.d = 4;
  sectionRecord.p = 4;
  ASSERT_EQ(ldv958("     110"), -1);  // a second line before any first line
  ASSERT_EQ(ldv130(1), 0);
  ASSERT_EQ(ldv958("     110"), -1);
  const char* lines[] = {"", "garbage", "     124  +     \t  9999999999999999999", nullptr,
                         "     124       1       0       1       7"};
  for (const char* l : lines) ASSERT_EQ(ldv954(l), 0);  // more first lines than the table holds: it grows
  EXPECT_EQ(entityTable.entityCount, 5);
  EXPECT_GE(entityTable.capacity, 6);
  EXPECT_EQ(entityTable[1].type, 0);
  EXPECT_EQ(entityTable[5].type, 124);
  EXPECT_EQ(entityTable[5].directory.level, 0);  // never stored for a matrix
  ASSERT_EQ(ldv958(nullptr), 0);
  EXPECT_EQ(entityTable[5].directory.colour, 7);
}

TEST_F(EntityTable101, StatusDigitsAndDependence) {
  struct Case {
    const char* status;
    char dependence;
    int blank, subordinate, use, hierarchy;
  } cases[] = {
      {"00010000", 'p', 0, 1, 0, 0}, {"00030000", 'p', 0, 3, 0, 0}, {"00020000", 'n', 0, 2, 0, 0},
      {"01000502", 'n', 1, 0, 5, 2}, {"00000700", 'n', 0, 0, 0, 0}, {"0", 'n', 0, 0, 0, 0},
  };
  sectionRecord.p = 100;
  ASSERT_EQ(ldv130(8), 0);
  int i = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(ldv954(line1(110, 1, 0, 0, 0, c.status, 2 * i + 1).c_str()), 0);
    IgsEntity& e = entityTable[++i];
    EXPECT_EQ(e.dependence, c.dependence) << c.status;
    IgsAttributes a;
    ldv600(a, e.directory);
    EXPECT_EQ(a.status.blank, c.blank) << c.status;
    EXPECT_EQ(a.status.subordinate, c.subordinate) << c.status;
    EXPECT_EQ(a.status.entityUse, c.use) << c.status;
    EXPECT_EQ(a.status.hierarchy, c.hierarchy) << c.status;
  }
}

std::vector<int> gParsed;
int parse(int entry) {
  gParsed.push_back(entry);
  return 0;
}

TEST_F(EntityTable101, ParameterDispatchByDirectoryType) {
  sectionRecord.p = 50;
  sectionRecord.d = 10;
  entityModelServices.pov100 = parse;
  entityModelServices.pov250 = parse;
  entityModelServices.pov280 = parse;
  gParsed.clear();
  ASSERT_EQ(ldv130(5), 0);
  ldv954(line1(102, 1, 0, 0, 0, "", 1).c_str());
  ldv954(line1(110, 2, 0, 0, 0, "", 3).c_str());  // no parser in the table
  ldv954(line1(404, 3, 0, 0, 0, "", 5).c_str());
  ldv954(line1(102, 99, 0, 0, 0, "", 7).c_str());  // bad pointer: no parsing
  ldv954(line1(406, 4, 0, 0, 0, "", 9).c_str());
  entityTable.propertiesPresent = 1;
  EXPECT_EQ(ldv966(), 0);
  EXPECT_EQ(gParsed, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(entityTable.drawingsPresent, 1);
  EXPECT_EQ(entityTable.propertiesPresent, 0);
  EXPECT_NE(entityTable[2].levelBits, 0);  // every entry gets its level bits
  EXPECT_EQ(modeFlags.requiredLevels & entityTable[2].levelBits, entityTable[2].levelBits);
}

TEST_F(EntityTable101, MatrixChains) {
  makeEntries({110, 124, 124, 116, 124, 124});
  entityTable[1].directory.matrixPointer = 3;   // -> entry 2
  entityTable[2].directory.matrixPointer = 5;   // -> entry 3
  MatrixLink* chain = nullptr;
  ASSERT_EQ(ldv500(1, &chain), 0);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->index, 3);  // the list starts with the last matrix
  ASSERT_NE(chain->next, nullptr);
  EXPECT_EQ(chain->next->index, 2);
  EXPECT_EQ(chain->next->next, nullptr);
  matrix_links_free(chain);

  int errors = messageErrors, warnings = messageWarnings;
  entityTable[4].directory.matrixPointer = 1;  // -> entry 1, not a matrix
  EXPECT_EQ(ldv500(4, &chain), -1);
  EXPECT_EQ(messageErrors, errors + 1);
  matrix_links_free(chain);

  entityTable[5].directory.matrixPointer = -11;  // negative: warned and followed
  entityTable[6].directory.matrixPointer = 9;    // and back to 5: a damaged, cyclic chain
  EXPECT_EQ(ldv500(5, &chain), -1);
  EXPECT_EQ(messageWarnings, warnings + 1);
  matrix_links_free(chain);

  entityTable[1].directory.matrixPointer = 999;  // beyond the table
  EXPECT_EQ(ldv500(1, &chain), -1);
  matrix_links_free(chain);
  EXPECT_EQ(ldv500(-1, &chain), -1);
  EXPECT_EQ(chain, nullptr);
}

struct Element {
  int id;
  int type;
  int headerCount;
};
std::vector<Element> gElements;
std::size_t gNext = 0;
int startReader() {
  gNext = 0;
  return 0;
}
int nextElement(int* id, int* type, ElementHeader* header) {
  if (gNext >= gElements.size()) return 1;
  const Element& e = gElements[gNext++];
  *id = e.id;
  *type = e.type;
  header->nameCount = e.headerCount;
  std::snprintf(header->name, sizeof header->name, "E%d", e.id);
  return 0;
}

TEST_F(EntityTable101, OutDirectionListFillAndSearch) {
  modeFlags.word = ModeFlags::OUT;
  gElements = {{9, 110, 0}, {7, 100, 1}, {5, 116, 0}, {8, 0, 0}, {7, 402, 0}};
  entityModelServices.hse100 = startReader;
  entityModelServices.hse110 = nextElement;
  ElementListNode* list = nullptr;
  ASSERT_EQ(ldv050(&list), 0);
  int count = 0;
  ldv120(list, &count);
  ASSERT_EQ(count, 4);  // type 0 gives no entity
  std::vector<int> ids, types;
  for (ElementListNode* n = list; n; n = n->next) ids.push_back(n->elementId), types.push_back(n->entityType);
  EXPECT_EQ(ids, (std::vector<int>{5, 7, 7, 9}));
  EXPECT_EQ(types, (std::vector<int>{116, 100, 402, 110}));  // equal ids keep their order
  EXPECT_NE(list->next->header, nullptr);
  EXPECT_EQ(list->next->next->header, nullptr);

  EXPECT_EQ(ldv140(list), -1);  // no entity count yet
  entityTable.entityCount = count;
  ASSERT_EQ(ldv130(count), 0);
  ASSERT_EQ(ldv140(list), 0);
  ldv150(list);
  EXPECT_EQ(entityTable.lastIndex, 4);
  EXPECT_EQ(entityTable.progressTotal, 4);
  EXPECT_EQ(entityTable[2].type, 100);
  EXPECT_EQ(entityTable[2].elementId(), 7);
  ASSERT_TRUE(entityTable[2].elementHeader);
  EXPECT_STREQ(entityTable[2].elementHeader->name, "E7");
  EXPECT_EQ(entityTable[4].state, 'w');

  int index = 0;
  EXPECT_EQ(ldv160(9, 1, 4, &index), 0);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(ldv160(5, 1, 4, &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ldv160(7, 1, 4, &index), 0);
  EXPECT_TRUE(index == 2 || index == 3);
  EXPECT_EQ(ldv160(6, 1, 4, &index), -1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(ldv160(9, -5, 900, &index), 0);  // bounds are kept inside the table
  EXPECT_EQ(index, 4);
}

TEST_F(EntityTable101, OutDirectionListKeepsLargeInputsSorted) {
  gElements.clear();
  for (int i = 0; i < 50000; ++i) gElements.push_back({(i * 7919) % 50000, 110, 0});
  entityModelServices.hse100 = startReader;
  entityModelServices.hse110 = nextElement;
  ElementListNode* list = nullptr;
  ASSERT_EQ(ldv050(&list), 0);
  int previous = -1, n = 0;
  for (ElementListNode* e = list; e; e = e->next, ++n) {
    EXPECT_LE(previous, e->elementId);
    previous = e->elementId;
  }
  EXPECT_EQ(n, 50000);
  ldv150(list);
}

std::vector<int> gPercent;
void percent(int p) { gPercent.push_back(p); }

TEST_F(EntityTable101, StatesAndProgress) {
  makeEntries({110, 110, 110, 110, 110});
  entityModelServices.writeStatusPercent = percent;
  gPercent.clear();
  struct Case {
    int result;
    char state;
  } cases[] = {{0, 'd'}, {-99, 'i'}, {-88, 'c'}, {-1, 'e'}, {5, 'e'}};
  int errors = messageErrors, warnings = messageWarnings;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(ldv700(i + 1, cases[i].result, "cee150"), 0);
    EXPECT_EQ(entityTable[i + 1].state, cases[i].state) << cases[i].result;
  }
  EXPECT_EQ(messageErrors, errors + 1);      // 790 for -1
  EXPECT_EQ(messageWarnings, warnings + 1);  // 560 for the unexpected result
  EXPECT_EQ(entityTable.doneCount, 5);
  EXPECT_EQ(gPercent, (std::vector<int>{20, 40, 60, 80, 100}));
  ldv701(1, 'd');  // already finished: not counted again
  EXPECT_EQ(entityTable.doneCount, 5);
  entityTable.countDone = 0;
  ldv701(2, 'w');
  ldv701(2, 'd');
  EXPECT_EQ(entityTable.doneCount, 5);
  entityTable.progressTotal = 0;  // no division by zero
  ldv701(3, 'r');
  ldv701(3, 'e');
  EXPECT_EQ(ldv701(99, 'd'), -1);
}

TEST_F(EntityTable101, RecursiveStatesVisitEachEntryOnce) {
  makeEntries({402, 402, 110, 110, 100});
  ldv848(1, 2);
  ldv848(1, 3);
  ldv848(2, 3);  // 3 is shared by 1 and 2
  ldv848(2, 4);
  ldv848(4, 1);  // and a damaged file links back to the top
  for (int i = 1; i <= 5; ++i) {
    entityTable[i].outputCount = 1;
    entityTable[i].outputIds.reset(new int[1]{i});
  }
  ASSERT_EQ(ldv200(1, 'd'), 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(entityTable[i].state, 'd') << i;
  EXPECT_EQ(entityTable[5].state, 'w');
  EXPECT_EQ(entityTable.doneCount, 4);

  ASSERT_EQ(ldv200(1, 'w'), 0);  // a restart reaches every son whatever its state, once
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(entityTable[i].state, 'w') << i;
    EXPECT_EQ(entityTable[i].outputCount, 0);
    EXPECT_EQ(entityTable[i].sonCursor, entityTable[i].sons);
  }
  EXPECT_EQ(entityTable[5].outputCount, 1);

  entityTable[2].state = 'w';
  ASSERT_EQ(ldv252(2, 'i'), 0);
  EXPECT_EQ(entityTable[2].state, 'w');  // only the subtree changes
  EXPECT_EQ(entityTable[4].state, 'i');
  ASSERT_EQ(ldv251(5, 'e'), 0);
  EXPECT_EQ(entityTable[5].state, 'e');
}

TEST_F(EntityTable101, DeepChainsNeedNoDeepStack) {
  const int n = 300000;
  ASSERT_EQ(ldv130(n), 0);
  for (int i = 1; i <= n; ++i) ldv125();
  for (int i = 1; i < n; ++i) ASSERT_EQ(ldv846(i, i + 1, 'f'), 0);
  ASSERT_EQ(ldv200(1, 'd'), 0);
  EXPECT_EQ(entityTable[n].state, 'd');
}

TEST_F(EntityTable101, TopLevelStateSkipsDefinitionsAndAnnotations) {
  makeEntries({124, 314, 404, 410, 402, 308, 110, 110, 402});
  entityTable[5].form = 3;
  entityTable[9].form = 7;
  ldv848(6, 7);  // 7 lies below a subfigure definition
  for (int i = 1; i <= 9; ++i) {
    entityTable[i].state = 'd';
    entityTable[i].outputIds.reset(new int[1]{1});
    entityTable[i].outputCount = 1;
  }
  ldv201('w');
  std::string states;
  for (int i = 1; i <= 9; ++i) states += entityTable[i].state;
  EXPECT_EQ(states, "ddddddd" "ww");
  EXPECT_EQ(entityTable[8].outputCount, 0);
  entityModelServices.converterGroupMode = 2;
  ldv201('i');
  states.clear();
  for (int i = 1; i <= 9; ++i) states += entityTable[i].state;
  EXPECT_EQ(states, "ddddd" "iiii");
}

// Ending a run with the entries kept gives the release reports of ldv135, in its order (the
// growths as they came, each from its last entry back), and leaves the table as ldv135 does.
TEST_F(EntityTable101, KeptEntriesEndTheRunAsReleasedOnesDo) {
  auto run = [](int (*end)()) {
    EXPECT_EQ(ldv130(3), 0);
    for (int i = 1; i <= 9000; ++i) ldv125();  // three growths
    for (int i : {2, 3, 4100, 8999}) {
      entityTable[i].parameters.create<IgsLine>();
      entityTable[i].type = 7000 + i;  // a type without a record class: its release is reported
    }
    entityTable[5].type = 110;
    entityTable[5].parameters.create<IgsLine>();
    entityTable[6].outputIds.reset(new int[1]{4});
    testing::internal::CaptureStdout();
    EXPECT_EQ(end(), 0);
    std::fflush(stdout);
    std::string reports = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(entityTable.entries);
    EXPECT_EQ(entityTable.capacity, 0);
    EXPECT_EQ(entityTable.entityCount, 0);
    EXPECT_EQ(entityTable.lastIndex, 0);
    EXPECT_EQ(entityTable.progressTotal, 0);
    return reports;
  };
  const std::string released = run(ldv135);
  EXPECT_NE(released.find("(7003)"), std::string::npos);
  EXPECT_LT(released.find("(7003)"), released.find("(7002)"));
  EXPECT_LT(released.find("(7002)"), released.find("(8999)"));
  EXPECT_EQ(run(ldv136), released);
  // The next table, and ldv135, free what was kept without reporting it again.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ldv130(10), 0);
  EXPECT_EQ(ldv135(), 0);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(EntityTable101, EntryReleaseAndGrowthMoveOwnership) {
  IgsEntity* a = new IgsEntity[2];
  a[1].type = 212;
  a[1].parameters.create<IgsGeneralNote>()->addText("text", "font", Vector3d(), 1, 0, 0, 1, 0);
  a[1].matrix.reset(new IgsTransformMatrix());
  a[1].elementHeader.reset(new ElementHeader());
  a[1].associativities.reset(new int[3]);
  a[1].outputIds.reset(new int[2]);
  IgsEntity* b = IgsEntity::growArray(a, 2, 4);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b[1].parameters.as<IgsGeneralNote>(), nullptr);
  EXPECT_STREQ(b[1].parameters.as<IgsGeneralNote>()->texts[0].text.c_str(), "text");
  EXPECT_TRUE(b[1].matrix);
  b[1].releaseAs(110);  // a changed type still frees the record as its own class
  EXPECT_EQ(b[1].type, 0);
  EXPECT_FALSE(b[1].parameters);
  EXPECT_FALSE(b[1].matrix);
  delete[] b;
}

TEST_F(EntityTable101, SubEntityArrays) {
  IgsSubEntity src[2];
  src[0].type = 110;
  src[0].parameters.create<IgsLine>()->line.end = Vector3d(1, 0, 0);
  src[1].type = 214;
  src[1].parameters.create<IgsLeader>()->segmentCount = 0;
  IgsSubEntity* out = nullptr;
  EXPECT_EQ(ldv156(src, 2, 4, nullptr), -1);
  ASSERT_EQ(ldv156(src, 2, 4, &out), 0);
  ASSERT_NE(out[0].parameters.as<IgsLine>(), nullptr);
  EXPECT_EQ(out[0].parameters.as<IgsLine>()->line.end.x, 1);
  EXPECT_EQ(out[3].type, 0);
  EXPECT_EQ(ldv155(out, 4), 0);
  EXPECT_FALSE(out[1].parameters);
  delete[] out;
  ASSERT_EQ(ldv156(src, 2, 1, &out), 0);  // never more copies than the new array holds
  EXPECT_EQ(out[0].type, 110);
  delete[] out;
}

TEST(DirectoryEntry, ResetsForOutput) {
  IgsDirectoryEntry d;
  d.form = 3;
  d.view = 2;
  d.colour = 5;
  d.resetForOutput();
  EXPECT_EQ(d.form, 0);
  EXPECT_EQ(d.view, 0);
  EXPECT_EQ(d.colour, 5);
  EXPECT_STREQ(d.status, "00000000");
  EXPECT_STREQ(d.label, "        ");
  d.resetForOutputLabelled("COL_DEF_AND_MORE");
  EXPECT_STREQ(d.label, "COL_DEF_");
}

}  // namespace
