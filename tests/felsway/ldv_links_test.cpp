// tests/felsway/ldv_links_test.cpp - son and father links, the son order, the next-entity passes and the son walks.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ldv_test_support.h"

namespace {

using Links = EntityTableTest;

std::vector<int> sonsOf(int entry) {
  std::vector<int> out;
  for (EntityLink* l = entityTable[entry].sons; l; l = l->next) out.push_back(l->index);
  return out;
}

std::vector<int> walkSons(int entry) {
  std::vector<int> out;
  int id = 0, code = 0, son = 0;
  while (ldv011(entry, &id, &code, &son) == 0) out.push_back(son);
  return out;
}

TEST_F(Links, SonOrderKeys) {
  makeEntries({402, 110, 100, 110, 108, 444, 104, 106});
  entityTable[7].form = 1;
  entityTable[8].form = 40;
  for (int s : {2, 3, 4, 5, 6, 7, 8}) ASSERT_EQ(ldv846(1, s, 'f'), 0);
  // keys 99 keep their order; the 108 goes first; 444 is 99 in the IN direction
  EXPECT_EQ(sonsOf(1), (std::vector<int>{5, 2, 3, 4, 6, 7, 8}));
  EXPECT_EQ(entityTable[1].sonCount, 7);
  EXPECT_EQ(entityTable[1].sonCursor->index, 5);  // a new first son moves both cursors
  EXPECT_EQ(entityTable[1].nestedCursor->index, 5);
  EXPECT_EQ(son_order_key(7), 99);  // 104 form 1 and 106 form 40 in the IN direction
  EXPECT_EQ(son_order_key(8), 99);
  EXPECT_EQ(son_order_key(-3), 99);

  modeFlags.word = ModeFlags::OUT;
  EXPECT_EQ(son_order_key(6), 99);
  EXPECT_EQ(son_order_key(7), 19);
  modeFlags.word = ModeFlags::OUT | ModeFlags::PLUS;
  EXPECT_EQ(son_order_key(6), 20);
}

TEST_F(Links, OrderedInsertionAfterAnUnorderedAppend) {
  makeEntries({402, 110, 108, 402, 104});
  ldv847(1, 2);  // key 99
  ldv847(1, 3);  // key 0, appended behind it
  ldv846(1, 5, 'f');  // key 19: before the first greater key, the 110
  EXPECT_EQ(sonsOf(1), (std::vector<int>{5, 2, 3}));
  ldv846(1, 4, 'f');  // key 8
  EXPECT_EQ(sonsOf(1), (std::vector<int>{4, 5, 2, 3}));
}

TEST_F(Links, NullSonsAreCountedButNeverDelivered) {
  makeEntries({402, 110});
  ASSERT_EQ(ldv846(1, 0, 'f'), 0);
  ASSERT_EQ(ldv847(1, 0), 0);
  ASSERT_EQ(ldv846(1, 2, 'f'), 0);
  EXPECT_EQ(entityTable[1].sonCount, 3);
  EXPECT_EQ(sonsOf(1), (std::vector<int>{-3, -3, 2}));
  entityTable[1].sonCursor = entityTable[1].sons;
  EXPECT_EQ(walkSons(1), (std::vector<int>{2}));
  int id, code, son = -1;
  entityTable[1].nestedCursor = entityTable[1].sons;
  EXPECT_EQ(ldv012(1, &id, &code, &son), -1);
}

TEST_F(Links, FatherListsAndTheSonWalk) {
  makeEntries({402, 110, 402});
  ldv848(1, 2);
  ldv848(3, 2);
  EXPECT_EQ(entityTable[2].fatherCount, 2);
  EXPECT_EQ(entityTable[2].fathers->index, 3);  // newest first
  int id = -5, code = 0, son = 0;
  entityTable[1].sonCursor = entityTable[1].sons;
  ASSERT_EQ(ldv011(1, &id, &code, &son), 0);
  EXPECT_EQ(son, 2);
  EXPECT_EQ(code, 3);  // IN: the DE pointer 2i - 1
  EXPECT_EQ(id, 0);
  ASSERT_NE(entityTable[2].fatherCursor, nullptr);
  EXPECT_EQ(entityTable[2].fatherCursor->index, 1);  // the link that names the father walked
  EXPECT_EQ(ldv011(1, &id, &code, &son), -1);        // sons exhausted, no fathers
  EXPECT_EQ(code, -1);
}

TEST_F(Links, TheSonWalkEndsAccordingToTheFathers) {
  makeEntries({402, 402, 110, 110});
  ldv848(1, 2);
  ldv848(2, 3);
  ldv848(2, 4);
  ldv215(3);
  ldv215(4);  // every son of 2 removed
  EXPECT_EQ(sonsOf(2), (std::vector<int>{-99, -99}));
  int id, code, son;
  entityTable[2].sonCursor = entityTable[2].sons;
  EXPECT_EQ(ldv011(2, &id, &code, &son), -2);  // 2 has a father
  entityTable[1].sons->index = -99;
  entityTable[1].sonCursor = entityTable[1].sons;
  EXPECT_EQ(ldv011(1, &id, &code, &son), -1);
  EXPECT_EQ(ldv011(3, &id, &code, &son), -3);  // no sons at all
}

TEST_F(Links, OutDirectionCodesAndIds) {
  modeFlags.word = ModeFlags::OUT;
  makeEntries({402, 110});
  entityTable[2].outputCount = 1;
  entityTable[2].outputIds.reset(new int[1]{4711});
  ldv848(1, 2);
  int id = 0, code = 0, son = 0;
  entityTable[1].sonCursor = entityTable[1].sons;
  ASSERT_EQ(ldv011(1, &id, &code, &son), 0);
  EXPECT_EQ(code, 110);
  EXPECT_EQ(id, 4711);
}

TEST_F(Links, RangeChecksRejectWhatLiesOutsideTheTable) {
  makeEntries({402, 110, 110});
  int errors = messageErrors;
  struct Case {
    const char* name;
    int a, s;
  } cases[] = {{"negative son", 1, -1}, {"son past entityCount + 1", 1, 5}, {"negative father", -2, 2},
               {"father past the table", 40, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(ldv846(c.a, c.s, 'f'), -1) << c.name;
    EXPECT_EQ(ldv846(c.a, c.s, 'b'), -1) << c.name;
    EXPECT_EQ(ldv847(c.a, c.s), -1) << c.name;
    EXPECT_EQ(ldv848(c.a, c.s), -1) << c.name;
  }
  EXPECT_EQ(messageErrors, errors + 16);  // error 975 each time
  EXPECT_EQ(entityTable[1].sonCount, 0);
  EXPECT_EQ(entityTable[2].fatherCount, 0);
  // entityCount + 1 is allowed by the rule but lies past this table's array: refused too
  EXPECT_EQ(entityTable.capacity, 4);
  EXPECT_EQ(ldv846(1, 4, 'f'), -1);
  ASSERT_EQ(ldv848(1, 0), 0);  // 0 is stored unchanged by ldv848
  EXPECT_EQ(sonsOf(1), (std::vector<int>{0}));
}

TEST_F(Links, AncestorQueriesSurviveCycles) {
  makeEntries({308, 402, 110, 406, 110, 402, 402});
  ldv848(1, 2);
  ldv848(2, 3);
  ldv848(4, 5);
  EXPECT_EQ(ldv001(3, 308), 0);
  EXPECT_EQ(ldv001(3, 402), 0);
  EXPECT_EQ(ldv001(3, 124), 1);
  EXPECT_EQ(ldv001(1, 308), 1);  // its own type does not count
  EXPECT_EQ(ldv001(1, 0), 1);
  EXPECT_EQ(ldv001(3, 0), 0);
  EXPECT_EQ(ldv001(5, 0), 1);  // first father is a property
  ldv848(6, 7);
  ldv848(7, 6);  // a damaged file: 6 and 7 are each other's father
  EXPECT_EQ(ldv001(6, 308), 1);
  EXPECT_EQ(ldv001(7, 402), 0);

  entityTable[3].fatherCursor = entityTable[3].fathers;
  entityTable[2].fatherCursor = entityTable[2].fathers;
  EXPECT_EQ(ldv401(3, 308), 1);
  EXPECT_EQ(ldv401(3, 124), 0);
  entityTable[6].fatherCursor = entityTable[6].fathers;
  entityTable[7].fatherCursor = entityTable[7].fathers;
  EXPECT_EQ(ldv401(6, 308), 0);  // the chain of current fathers runs in a circle
}

TEST_F(Links, DimensionAncestorForThePseudoType) {
  makeEntries({216, 402, 110});
  ldv848(1, 2);
  ldv848(2, 3);
  entityTable[3].fatherCursor = entityTable[3].fathers;
  entityTable[2].fatherCursor = entityTable[2].fathers;
  EXPECT_EQ(ldv401(3, 444), 1);
}

TEST_F(Links, NestedSubfigureWalk) {
  // 1 -> 2 -> {3: 308, 4 -> 5: 308}, 1 -> 6: 308 ; 3's own sons are not entered
  makeEntries({402, 402, 308, 402, 308, 308, 308});
  ldv847(1, 2);
  ldv847(1, 6);
  ldv847(2, 3);
  ldv847(2, 4);
  ldv847(4, 5);
  ldv847(3, 7);
  for (int i = 1; i <= 7; ++i) entityTable[i].nestedCursor = entityTable[i].sons;
  std::vector<int> found;
  int id, code, son;
  while (ldv012(1, &id, &code, &son) == 0) found.push_back(son);
  EXPECT_EQ(found, (std::vector<int>{3, 5, 6}));
  EXPECT_EQ(code, -1);
}

TEST_F(Links, NestedWalkStopsOnCyclicLinks) {
  makeEntries({402, 402, 402, 308});
  ldv847(1, 2);
  ldv847(2, 3);
  ldv847(3, 1);  // back to the start
  ldv847(3, 4);
  for (int i = 1; i <= 4; ++i) entityTable[i].nestedCursor = entityTable[i].sons;
  int id, code, son = 0;
  ASSERT_EQ(ldv012(1, &id, &code, &son), 0);
  EXPECT_EQ(son, 4);
  EXPECT_EQ(ldv012(1, &id, &code, &son), -1);
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(entityTable[i].onPath);
}

TEST_F(Links, FirstAndNextSonOfAType) {
  makeEntries({402, 110, 100, 110});
  for (int s : {2, 3, 4}) ldv847(1, s);
  EXPECT_EQ(ldv020(1, 110), 2);
  EXPECT_EQ(ldv020(1, 124), 0);
  entityTable[1].sonCursor = entityTable[1].sons;
  EXPECT_EQ(ldv021(1, 110), 2);
  EXPECT_EQ(ldv021(1, 110), 4);
  EXPECT_EQ(ldv021(1, 110), 0);
  EXPECT_EQ(entityTable[1].sonCursor, entityTable[1].sons);  // rewound
}

// The order in which ldv005 hands out entries, with each entry's index.
std::vector<int> nextEntities() {
  std::vector<int> order;
  int index = 0, id = 0, code = 0;
  while (ldv005(&index, &id, &code) == 0) {
    order.push_back(index);
    ldv701(index, 'd');
  }
  EXPECT_EQ(index, -1);
  return order;
}

TEST_F(Links, NextEntityPasses) {
  //             1    2    3    4     5    6    7    8    9    10   11   12   13
  makeEntries({110, 216, 402, 8888, 308, 408, 402, 230, 102, 124, 110, 222, 8888});
  entityTable[7].directory.form = 13;  // a dimension group: only in the pass of all 402
  ldv848(6, 5);                        // an instance with its definition as son
  ldv848(3, 11);                       // a group with a member
  std::vector<int> order = nextEntities();
  // layers, the instance, definitions, groups, areas, composites, all 402, the dimensions,
  // then every other waiting entry except matrices (sons too: in a real run they are
  // converted with their fathers before)
  EXPECT_EQ(order, (std::vector<int>{4, 13, 6, 5, 3, 8, 9, 7, 2, 12, 1, 11}));
  EXPECT_EQ(entityTable[10].state, 'w');  // a matrix is never handed out
}

TEST_F(Links, NextEntityTopLevelPassComesBeforeTheRest) {
  makeEntries({110, 116, 402, 110});
  entityTable[3].directory.form = 13;
  ldv848(3, 4);
  ldv848(2, 1);  // a point with a son, below nothing
  // IN direction: the 402 of form 13 only in the pass of all 402, then 2 (sons, top-level)
  EXPECT_EQ(nextEntities(), (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(Links, NextEntityVisitsEachIndexOncePerPass) {
  int index = 0, id = 0, code = 0;
  EXPECT_EQ(ldv005(&index, &id, &code), -1);  // entityCount 0
  EXPECT_EQ(index, -1);
  makeEntries({110, 110});
  ASSERT_EQ(ldv005(&index, &id, &code), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(code, 1);
  // not converted: the pass has moved on, so the next call gives the next entry
  ASSERT_EQ(ldv005(&index, &id, &code), 0);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(ldv005(&index, &id, &code), -1);
  ldv061();
  ASSERT_EQ(ldv005(&index, &id, &code), 0);
  EXPECT_EQ(index, 1);
}

TEST_F(Links, NextEntityPassesOverTakeNoLaterTypeButResumeOnAGrownTable) {
  makeEntries({110, 110, 110});
  int index = 0, id = 0, code = 0;
  ASSERT_EQ(ldv005(&index, &id, &code), 0);
  EXPECT_EQ(index, 1);
  ldv701(index, 'd');
  // The pass of 408 is over: a later 408 comes with the rest, in table order.
  entityTable[3].type = 408;
  ASSERT_EQ(ldv005(&index, &id, &code), 0);
  EXPECT_EQ(index, 2);
  ldv701(index, 'd');
  ASSERT_EQ(ldv005(&index, &id, &code), 0);
  EXPECT_EQ(index, 3);
  ldv701(index, 'd');
  EXPECT_EQ(ldv005(&index, &id, &code), -1);
  // Entries added after every pass ended: each pass goes on from where it stopped, so the
  // definition comes before the line added before it.
  for (int type : {110, 308}) {
    const int added = ldv125();
    ASSERT_GT(added, 0);
    entityTable[added].type = type;
  }
  EXPECT_EQ(nextEntities(), (std::vector<int>{5, 4}));
}

// Members of compound elements as the drawing-data reader reports them: element id -> member ids.
std::map<int, std::vector<int>> gMembers;
std::size_t gMemberCursor = 0;
void restartMembers() { gMemberCursor = 0; }
int nextMember(int, int elementId, int* member) {
  const std::vector<int>& m = gMembers[elementId];
  if (gMemberCursor >= m.size()) return 1;
  *member = m[gMemberCursor++];
  return 0;
}

TEST_F(Links, MembershipLinksOfTheOutDirection) {
  modeFlags.word = ModeFlags::OUT;
  //             1    2    3    4    5    6
  makeEntries({402, 110, 110, 110, 102, 402});
  int ids[] = {0, 10, 20, 20, 30, 40, 50};
  for (int i = 1; i <= 6; ++i) {
    entityTable[i].outputCount = 1;
    entityTable[i].outputIds.reset(new int[1]{ids[i]});
  }
  gMembers = {{10, {20}}, {40, {30, 99}}};
  entityModelServices.hse120 = restartMembers;
  entityModelServices.hse131 = nextMember;
  testing::internal::CaptureStdout();
  settings.testLevel = 5;
  ASSERT_EQ(ldv965(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<int> groupSons = sonsOf(1);
  ASSERT_FALSE(groupSons.empty());
  // the group takes every entry with its member's id from the one the search found on
  EXPECT_EQ(groupSons.back(), 3);
  EXPECT_EQ(sonsOf(5), (std::vector<int>{4}));  // an unknown member (99) is passed over
  EXPECT_EQ(entityTable[4].fathers->index, 5);
  EXPECT_EQ(entityTable[1].sonCursor, entityTable[1].sons);
  EXPECT_EQ(entityTable[6].state, 'e');  // a group without members
  EXPECT_NE(out.find("ELEMENT : 402, INDEX : 6"), std::string::npos);
  ldv135();
  EXPECT_EQ(ldv965(), -1);
}

TEST_F(Links, ColourOfTheRecord) {
  makeEntries({110, 404, 110});
  entityTable[1].parameters.create<IgsLine>()->attributes.colour = 6;
  entityTable[2].parameters.create<IgsDrawing>();
  EXPECT_EQ(IgsEntity::colour(1), 6);
  EXPECT_EQ(IgsEntity::colour(2), 0);  // a drawing has no attribute block
  EXPECT_EQ(IgsEntity::colour(3), 0);
  EXPECT_EQ(IgsEntity::colour(77), 0);
}

}  // namespace
