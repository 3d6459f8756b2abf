// tests/felsway/igs_tables_test.cpp - dimension part records, DXF table entries, the drawing list and name lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "driver/config.h"
#include "entity/igs_dim_parts.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_dxf_tables.h"
#include "entity/igs_name_list.h"
#include "entity/ldv_services.h"

namespace {

// The drawing data seen by the part readers: value lines and words in order.
std::deque<std::string> gLines;

int fakeLine(char* buffer, int size) {
  if (gLines.empty()) return -1;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", gLines.front().c_str());
  gLines.pop_front();
  return 0;
}

class PartRecords : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = entityModelServices;
    entityModelServices.readValueLine = fakeLine;
    entityModelServices.readWord = fakeLine;
    gLines.clear();
    savedMode_ = modeFlags.word;
    modeFlags.word = ModeFlags::OUT | ModeFlags::DWG;
  }
  void TearDown() override {
    entityModelServices = saved_;
    modeFlags.word = savedMode_;
  }
  EntityModelServices saved_;
  int savedMode_ = 0;
};

TEST(TrimmedCopy, RemovesLineEndsInPlace) {
  char buffer[] = "ab\r\n";
  char* copy = trimmedCopy(buffer);
  EXPECT_STREQ(copy, "ab");
  EXPECT_STREQ(buffer, "ab");
  std::free(copy);
  char empty[] = "";
  copy = trimmedCopy(empty);
  EXPECT_STREQ(copy, "");
  std::free(copy);
}

TEST_F(PartRecords, ConstructedLinePart) {
  DimLinePart part;
  EXPECT_EQ(part.colour.colourDefinition, -1);
  EXPECT_EQ(part.colour.igesColour, 0);
  EXPECT_EQ(part.value, 1);
  EXPECT_EQ(part.reserved.words[3], 0);
  EXPECT_EQ(part.line.attributes.scale, 0.0);
}

TEST_F(PartRecords, StatusWords) {
  struct Case {
    const char* word;
    int before;
    int after;
  } cases[] = {{"deleted", 0, 1}, {"visible", 1, 0}, {"hidden", 1, 1}, {"hidden", 0, 0}};
  for (const Case& c : cases) {
    gLines = {c.word};
    PartStatus s;
    s.deleted = c.before;
    EXPECT_EQ(s.read(), 0);
    EXPECT_EQ(s.deleted, c.after) << c.word;
    EXPECT_STREQ(s.statusWord.c_str(), c.word);
  }
}

TEST_F(PartRecords, NameAndNumberText) {
  gLines = {"Bohrung links\r\n", "d_line"};
  PartName n;
  n.read();
  EXPECT_STREQ(n.nameLine.c_str(), "Bohrung links");
  EXPECT_STREQ(n.nameWord.c_str(), "d_line");

  PartNumberText t;
  gLines = {"12"};
  EXPECT_EQ(t.read(), 0);
  EXPECT_EQ(t.number, 12);
  ASSERT_TRUE(t.text);
  EXPECT_STREQ(t.text.get(), "");
  gLines = {"13 abc"};
  t.read();
  EXPECT_EQ(t.number, 13);
  EXPECT_STREQ(t.text.get(), "abc");
  gLines = {"14 " + std::string(80, 'w')};
  t.read();
  EXPECT_EQ(std::strlen(t.text.get()), 49u);  // at most 49 characters are kept
  EXPECT_EQ(t.read(), -1);                    // nothing left to read
}

TEST_F(PartRecords, ColourLineAndRelease) {
  gLines = {"5 255 0 0 rot"};
  int savedKit = settings.kitRoad;
  settings.kitRoad = 1;
  DimArcPart part;
  part.colour.read();
  EXPECT_EQ(part.colour.colour.number, 5);
  EXPECT_EQ(part.colour.colour.red, 255);
  EXPECT_STREQ(part.colour.colour.name.c_str(), "rot");
  EXPECT_EQ(part.colour.igesColour, 5);  // the kit road takes the colour number as it is
  settings.kitRoad = savedKit;
  gLines = {"x", "deleted"};
  part.name.read();
  part.status.read();
  part.destroy(0);  // the reader's clear
  EXPECT_FALSE(part.colour.colour.name.isSet());
  EXPECT_EQ(part.colour.colourDefinition, -1);
  EXPECT_EQ(part.status.deleted, 0);
  DimLinePart* heap = new DimLinePart();
  heap->name.nameLine.set("freed with the part");
  heap->destroy(1);
}

TEST(DxfTables, FreshEntriesReleaseToZero) {
  DxfLineTypeEntry e;
  e.release();
  EXPECT_FALSE(e.name.isSet());
  EXPECT_EQ(e.dashCount, 0);
  EXPECT_FALSE(e.dashLengths);
  DxfDimStyleEntry d;
  d.dimblk2.set("ARCHTICK");
  d.dimtxt = 2.5;
  d.release();
  EXPECT_FALSE(d.dimblk2.isSet());
  EXPECT_EQ(d.dimtxt, 0);
}

TEST(DxfTables, GrowthMovesTextsAndFindTakesTheLast) {
  RecordArray<DxfLayerEntry> layers;
  ASSERT_EQ(layers.create(2), 0);
  const char* names[] = {"0", "WALLS", "0"};
  for (int i = 0; i < 3; ++i) {
    if (layers.count == layers.capacity) {
      ASSERT_EQ(layers.grow(2 * layers.capacity + 2), 0);
    }
    layers[layers.count].name.set(names[i]);
    layers[layers.count].colour = i + 1;
    layers[layers.count].lineTypeName.set("CONTINUOUS");
    ++layers.count;
  }
  EXPECT_EQ(layers.capacity, 6);
  EXPECT_STREQ(layers[1].name.c_str(), "WALLS");
  EXPECT_STREQ(layers[0].lineTypeName.c_str(), "CONTINUOUS");
  EXPECT_EQ(dxf_table_find(layers, "0"), 2);
  EXPECT_EQ(dxf_table_find(layers, "WALLS"), 1);
  EXPECT_EQ(dxf_table_find(layers, "ROOF"), -1);
  layers.destroy();
  EXPECT_EQ(layers.data, nullptr);
  EXPECT_EQ(layers.count, 0);

  // destroyArray with both flags: every element, whatever the fill count
  DxfTextStyleEntry* styles = new DxfTextStyleEntry[15];
  styles[14].fontFile.set("txt.shx");
  DxfTextStyleEntry::destroyArray(styles, 3);
  DxfLineTypeEntry* one = new DxfLineTypeEntry();
  one->dashLengths.reset(new double[2]);
  DxfLineTypeEntry::destroyArray(one, 1);
}

TEST(DrawingList, ViewsMoveWithGrowthAndReleaseOnce) {
  drawingList.destroy();
  ASSERT_EQ(drawingList.create(3), 0);
  for (int d = 0; d < 3; ++d) {
    DrawingEntry& e = drawingList[d];
    e.drawingIndex = 10 + d;
    e.views = new DrawingViewEntry[3];
    // three view pointers, one of which leads to no view: two entries filled, the third stays zero
    e.views[0].viewIndex = 20;
    e.views[1].viewIndex = 21;
    e.viewCount = 2;
    ++drawingList.count;
  }
  ASSERT_EQ(drawingList.grow(6), 0);
  EXPECT_EQ(drawingList.capacity, 6);
  EXPECT_EQ(drawingList[2].drawingIndex, 12);
  ASSERT_NE(drawingList[2].views, nullptr);
  EXPECT_EQ(drawingList[2].views[1].viewIndex, 21);
  EXPECT_EQ(drawingList[2].views[2].viewIndex, 0);
  EXPECT_EQ(drawingList[5].views, nullptr);

  DrawingViewEntry* grown = DrawingViewEntry::growArray(drawingList[0].views, 3, 4);
  ASSERT_NE(grown, nullptr);
  drawingList[0].views = grown;
  grown[3].viewIndex = 22;
  grown[3].buffer.reset(new char[4]);
  drawingList.destroy();

  DrawingEntry empty;
  empty.release();
  EXPECT_EQ(empty.views, nullptr);
  euclidViewList.destroy();
  ASSERT_EQ(euclidViewList.create(10), 0);
  euclidViewList[0].viewIndex = 4;
  ASSERT_EQ(euclidViewList.grow(15), 0);
  EXPECT_EQ(euclidViewList[0].viewIndex, 4);
  euclidViewList.destroy();
}

TEST(NameLists, AddFindAndMark) {
  NameList list;
  EXPECT_EQ(list.find("A", nullptr, nullptr), 0);
  EXPECT_EQ(list.markCurrent("A"), 0);
  EXPECT_EQ(list.add("A", 0, 3, 0, 0), 1);
  EXPECT_EQ(list.next, nullptr);  // the list object holds the first entry
  EXPECT_EQ(list.add("B", 0, 4, 1, 0), 2);
  ASSERT_NE(list.next, nullptr);
  EXPECT_EQ(list.add("a", 0, 5, 0, 0), 3);  // case matters
  EXPECT_EQ(list.add("B", 99, 99, 99, 99), 2);
  int current = -5, index = -5;
  EXPECT_EQ(list.find("B", &current, &index), 2);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.next->colour, 4);  // the second add of B stored nothing
  current = -5, index = -5;
  EXPECT_EQ(list.find("C", &current, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(current, -5);
  EXPECT_EQ(list.markCurrent("B"), 2);
  int marked = 0;
  for (NameList* e = &list; e; e = e->next) marked += e->current;
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(list.next->current, 1);
  EXPECT_EQ(list.markCurrent("C"), 0);
  EXPECT_EQ(list.next->current, 0);
  list.clear();
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.add("Z", 1, 1, 1, 1), 1);
}

TEST(NameLists, ALongListIsFreedWithoutRecursion) {
  NameList list;
  list.add("0", 0, 0, 0, 0);
  for (int i = 1; i < 300000; ++i) {  // linked directly: add() looks every name up first
    NameList* e = new NameList();
    e->name.set("n");
    e->number = i + 1;
    list.tail->next = e;
    list.tail = e;
  }
  EXPECT_EQ(list.add("last", 7, 0, 0, 0), 300001);
  int current = 0, index = 0;
  EXPECT_EQ(list.find("last", &current, &index), 300001);
  EXPECT_EQ(index, 7);
}

}  // namespace
