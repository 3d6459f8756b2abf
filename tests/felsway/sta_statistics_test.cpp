// tests/felsway/sta_statistics_test.cpp - counting by state, level and type, naming from entity_tab, the report.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/sta_statistics.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/config.h"
#include "felsway_testing.h"
#include "entity/ldv_entity_table.h"

using namespace felsway_testing;

namespace {

class Statistics : public ::testing::Test {
protected:
  TempDir dir;
  StatisticsRecord r;
  void SetUp() override {
    resetGlobals();
    modeFlags.word = ModeFlags::IN;
    settings.messageLevel = -1;
    writeFile(dir / "entity_tab",
              "/* names */\n100,Circular Arc,0,Kreisbogen$\n104,Conic,\n 1,Ellipse$\n110,Line,0,Linie$\n"
              "124,Transformation Matrix Entity Type,0,M$\n");
  }
  void TearDown() override {
    sta154(r);
    resetGlobals();
  }
  std::string report() {
    FILE* f = fopen((dir / "report").c_str(), "w");
    sta515(f, nullptr, r);
    fclose(f);
    return readFile(dir / "report");
  }
};

TEST_F(Statistics, CountsByStateAndLevel) {
  sta_count_entity(r, 110, 0, ModeFlags::G1, 'd', '0', 1);
  sta_count_entity(r, 100, 0, ModeFlags::G1, 'c', '1', 2);
  sta_count_entity(r, 124, 0, 0, 'e', '0', 3);
  sta_count_entity(r, 212, 0, ModeFlags::B1, 'i', '0', 4);
  sta_count_entity(r, 314, 0, ModeFlags::PLUS, 'w', '0', 5);
  EXPECT_EQ(r.total, 5);
  EXPECT_EQ(r.converted, 2);
  EXPECT_EQ(r.special, 1);
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(r.ignored, 1);
  EXPECT_EQ(r.matrices, 1);
  EXPECT_EQ(r.blanked, 1);
  EXPECT_EQ(r.g1, 2);
  EXPECT_EQ(r.b1, 1);
  EXPECT_EQ(r.plus, 1);
  EXPECT_EQ(r.none, 1);
  StatisticsRecord sum;
  sta101(sum, r);
  sta101(sum, r);
  EXPECT_EQ(sum.total, 10);
  EXPECT_EQ(sum.matrices, 0);  // not added up
}

TEST_F(Statistics, TypeListIsSortedWhateverTheOrder) {
  for (int type : {110, 100, 124, 104, 100}) sta_count_entity(r, type, type == 104 ? 1 : 0, 0, 'd', '0', 1);
  sta_count_entity(r, 104, 0, 0, 'd', '0', 1);
  std::vector<int> types;
  for (TypeCount* t = sta_first_type(r); t; t = t->right) types.push_back(t->type);
  EXPECT_EQ(types, (std::vector<int>{100, 104, 110, 124}));
  TypeCount* t104 = sta_first_type(r)->right;
  ASSERT_NE(t104->forms, nullptr);
  FormCount* f = t104->forms;
  while (f->left) f = f->left;
  EXPECT_EQ(f->form, 0);
  EXPECT_EQ(f->right->form, 1);
  EXPECT_EQ(sta_first_type(r)->count, 2);
}

TEST_F(Statistics, NamesFromEntityTab) {
  for (int type : {110, 100, 104, 102}) sta_count_entity(r, type, type == 104 ? 1 : 0, 0, 'd', '0', 1);
  EXPECT_EQ(sta600(r, (dir / "entity_tab").c_str()), 0);
  TypeCount* t = sta_first_type(r);
  EXPECT_STREQ(t->name, "Circular Arc");
  EXPECT_STREQ(t->forms->name, "Kreisbogen");
  // No record for 102: it stays unnamed, and the types after it are still named.
  EXPECT_EQ(t->right->name, nullptr);
  EXPECT_STREQ(t->right->right->name, "Conic");
  EXPECT_STREQ(t->right->right->right->name, "Line");
  EXPECT_EQ(sta600(r, (dir / "missing").c_str()), -1);
}

TEST_F(Statistics, ReportRows) {
  sta_count_entity(r, 110, 0, ModeFlags::G1, 'd', '0', 1);
  sta_count_entity(r, 124, 0, ModeFlags::G1, 'd', '0', 2);
  sta_count_entity(r, 104, 0, ModeFlags::G1, 'i', '0', 3);
  sta_count_entity(r, 104, 1, ModeFlags::G1, 'd', '0', 4);
  sta600(r, (dir / "entity_tab").c_str());
  std::string text = report();
  // One form: "name/form" padded to 25, level text, type, form and the five numbers.
  EXPECT_NE(text.find("Line/Linie                 G1    110     0  :     1      1      0      0      0\n"),
            std::string::npos) << text;
  // Several forms: a type row and a row per form.
  EXPECT_NE(text.find("\nConic                            104        :     2      1      0      1      0\n"
                      "                           G1            0  :     1      0      0      1      0\n"
                      "Ellipse                    G1            1  :     1      1      0      0      0\n"),
            std::string::npos) << text;
  // A long name is wrapped at a blank within the first 25 characters, which begins the next line.
  EXPECT_NE(text.find("\nTransformation Matrix \n Entity Type/M             G1    124     0  :"), std::string::npos)
      << text;
  std::string rule(79, '-');
  EXPECT_NE(text.find(rule + "\n"), std::string::npos);
}

TEST_F(Statistics, NameWithoutABreakIsCutAt25) {
  writeFile(dir / "entity_tab", "300,ABCDEFGHIJKLMNOPQRSTUVWXYZ1234$\n");
  sta_count_entity(r, 300, 0, 0, 'd', '0', 1);
  sta600(r, (dir / "entity_tab").c_str());
  std::string text = report();
  EXPECT_NE(text.find("\nABCDEFGHIJKLMNOPQRSTUVWXY\nZ1234                      ??    300     0  :"), std::string::npos)
      << text;
}

TEST_F(Statistics, ReportWithoutEntities) {
  std::string text = report();
  EXPECT_NE(text.find(" = 0 !!!\n"), std::string::npos);
  modeFlags.word = 0x4011;
  text = report();
  EXPECT_NE(text.find(std::string(62, '*') + "\n"), std::string::npos);  // DXF rules are 62 wide
  EXPECT_EQ(text.find(std::string(79, '*')), std::string::npos);
}

TEST_F(Statistics, MessageLocation) {
  sta800(110, 7, 'D');
  EXPECT_STREQ(messageContext.sectionName, "DIRECTORY");
  EXPECT_EQ(messageContext.entityType, 110);
  EXPECT_EQ(messageContext.value, 7);
  sta820();
  sta820();
  EXPECT_EQ(messageContext.parameterPointer, 2);
  sta800(110, 7, 'G');
  EXPECT_STREQ(messageContext.sectionName, "GLOBAL");
  EXPECT_EQ(messageContext.entityType, 0);
  EXPECT_EQ(messageContext.value, 1);
  EXPECT_EQ(messageContext.parameterPointer, 0);
  sta800(5, 5, 'Z');
  EXPECT_STREQ(messageContext.sectionName, "NO");
  EXPECT_EQ(messageContext.value, 0);
}

TEST_F(Statistics, CountsTheEntityTable) {
  ASSERT_EQ(ldv130(3), 0);
  entityTable.entityCount = 2;
  entityTable[1].type = 106;
  entityTable[1].form = 12;
  entityTable[1].state = 'i';  // its level is computed when it is ignored
  entityTable[2].type = 110;
  entityTable[2].state = 'd';
  entityTable[2].levelBits = ModeFlags::G1;
  entityTable[2].directory.status[1] = '1';
  sta151(r, (dir / "entity_tab").c_str());
  EXPECT_EQ(r.total, 2);
  EXPECT_EQ(r.g2, 1);
  EXPECT_EQ(entityTable[1].levelBits, ModeFlags::G2);
  EXPECT_EQ(r.blanked, 1);
  ldv135();
}

}  // namespace
