// tests/elements/posnumber_test.cpp - CPOSNUMBER: text and layout, records of every output mode
// read back by the same mode, older versions, the '@' parts, the coordinate-table line, queries,
// drawing and the item-number selection of the store.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/posnumber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/database.h"
#include "display/recording_display.h"
#include "core/format.h"
#include "core/transform.h"
#include "core/typeset.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/text/balloon.h"
#include "elements/text/text.h"
#include "tests/elements/text_fixture.h"

namespace {

using text_fixture::Bytes;
using element_fixture::near_point;

class PosnumberTest : public text_fixture::TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        settings.textStyle() = text_fixture::text_record("");
        settings.textStyle().font = "std";
        settings.setCurrentColour(5);
        settings.setCurrentPen(2);
        settings.setCurrentLayer(6);
        savedName_ = settings.layerTable().layerName(6);
        settings.layerTable().setLayerName(6, "Pos");
        savedReference_ = current_parts_list_number;
        savedOrigin_ = settings.origin();
        savedDecimals_ = settings.dimensionStyle().decimals;
        savedScale_ = settings.scale();
        settings.setOrigin(C_point(0, 0));
        settings.setScale(1.0);
        settings.dimensionStyle().decimals = 2;
    }
    void TearDown() override {
        settings.layerTable().setLayerName(6, savedName_.text());
        current_parts_list_number = savedReference_;
        settings.setOrigin(savedOrigin_);
        settings.dimensionStyle().decimals = savedDecimals_;
        settings.setScale(savedScale_);
        TextFixture::TearDown();
    }

private:
    C_string savedName_;
    int savedReference_ = 1;
    C_point savedOrigin_;
    unsigned char savedDecimals_ = 2;
    double savedScale_ = 1.0;
};

TEST_F(PosnumberTest, TextAndLayout) {
    CPOSNUMBER item(C_point(0, 0), C_point(10, 5), 7, 2);
    EXPECT_STREQ(item.textRecord().text.text(), "2_7\n");
    EXPECT_FLOAT_EQ(item.textRecord().lineSpacing, 0.5f);
    EXPECT_EQ(item.colour(), 5);
    EXPECT_EQ(item.pen(), 2);
    EXPECT_EQ(item.lineType(), 0);
    CPOSNUMBER negative(C_point(0, 0), C_point(10, 5), -7, 0);
    EXPECT_STREQ(negative.textRecord().text.text(), "7\n");

    struct Row {
        const char* name;
        C_point part;
        C_point start, end;
    };
    // "7" is 2.1 wide at height 2.5.
    const Row rows[] = {
        {"leader to the right", C_point(0, 0), C_point(10, 5), C_point(12.1, 5)},
        {"leader to the left", C_point(20, 0), C_point(7.9, 5), C_point(10, 5)},
        {"vertical leader", C_point(10, 0), C_point(7.9, 5), C_point(10, 5)},
    };
    for (const Row& r : rows) {
        CPOSNUMBER p(r.part, C_point(10, 5), 7, 0);
        EXPECT_TRUE(near_point(p.underline().start, r.start, 1e-6)) << r.name;
        EXPECT_TRUE(near_point(p.underline().end, r.end, 1e-6)) << r.name;
        EXPECT_TRUE(near_point(p.textRecord().position, r.start, 1e-6)) << r.name;
    }
}

TEST_F(PosnumberTest, EveryBinaryModeReadsBackWhatItWrote) {
    // Modes 2 to 4, 7 and 8 write no reference number: their records come back whole, the
    // reference number taken from the text "3_12" they carry; a text "12" says there is none,
    // whatever the current reference number is.
    for (int current : {0, 1, 5}) {
        current_parts_list_number = current;
        for (int mode : {1, 2, 3, 4, 7, 8}) {
            for (int reference : {3, 0}) {
                host_.writtenIn(mode);
                CPOSNUMBER item(C_point(1, 2), C_point(-3, 4.5), -12, reference);
                C_geometric* read = nullptr;
                ASSERT_TRUE(round_trip(item, mode, &read)) << reference;
                auto* p = static_cast<CPOSNUMBER*>(read);
                EXPECT_EQ(p->number(), -12) << mode;
                EXPECT_EQ(p->referenceNumber(), reference) << "mode " << mode << ", current " << current;
                EXPECT_EQ(p->textRecord().text.str(), item.textRecord().text.str()) << mode;
                EXPECT_TRUE(near_point(p->leader().end, C_point(-3, 4.5))) << mode;
                delete read;
            }
        }
    }
    CPOSNUMBER item(C_point(1, 2), C_point(-3, 4.5), 12, 3);
    for (int mode : {5, 6}) EXPECT_TRUE(store(item, mode).empty());
}

TEST_F(PosnumberTest, OlderDrawingsTakeTheNumberFromTheTextAndTheCurrentReference) {
    // A record without the reference number, as drawings below version 688 hold it.
    CPOSNUMBER item(C_point(0, 0), C_point(10, 5), 7, 0);
    const Bytes record = store(item, 2);
    host_.version = 687;
    current_parts_list_number = 4;
    struct Row {
        const char* text;
        int number;
    };
    for (const Row& r : {Row{"7\n", 7}, Row{"-7\n", 7}, Row{"12\n", 12}}) {
        CPOSNUMBER stored(item);
        Bytes b = record;
        // Replace the text: the last string of the record.
        b.resize(b.size() - 2 - 2);
        const std::string t = r.text;
        b.push_back(0);
        b.push_back(static_cast<unsigned char>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
        settings.setOutputMode(1);
        CPOSNUMBER read;
        ASSERT_EQ(retrieve(read, b), 1) << r.text;
        EXPECT_EQ(read.number(), r.number) << r.text;
        EXPECT_EQ(read.referenceNumber(), 4);
        EXPECT_STREQ(read.textRecord().text.text(), format_string("4_%d\n", r.number));
    }
}

TEST_F(PosnumberTest, TextExportWritesThreePartsAndTheirGroup) {
    export_record_counter = 3;
    CPOSNUMBER item(C_point(0, 0), C_point(10, 5), 7, 0);
    item.setLineType(1);
    const std::string header = "#Pos\n#6\n#visible\n#1 0 0 0 default\n";
    const std::string style = "#0\n#1\n#" + std::string(format_string("%.2f", settings.penWidth(1))) + "\n";
    EXPECT_EQ(export_text(item),
              "\n"
              "\n@text 4\n" + header +
                  "#10.000000\n#5.000000\n#2.500000\n#0.000000\n#9.825000\n#11.925000\n#5.625000\n#9.375000\n"
                  "#mnone\n#0\n#0.848057\n#0\n#str\n#1\n#7\n"
                  "\n@line 5\n" + header + "#0.000000\n#0.000000\n#10.000000\n#5.000000\n" + style +
                  "\n@line 6\n" + header + "#10.000000\n#5.000000\n#12.100000\n#5.000000\n" + style +
                  "@group 3\n#Pos\n#6\n#4\n#5\n#6\n");
    EXPECT_EQ(export_record_counter, 7);
}

TEST_F(PosnumberTest, CoordinateTableLines) {
    struct Row {
        const char* name;
        int number, reference;
        const char* line;
    };
    const Row rows[] = {
        {"no reference number", 12, 0, "    12           10.50           3.25\r\n"},
        {"reference number 2", 12, 2, "    2_12         10.50           3.25\r\n"},
        {"no circle at a negative number: positive, no value", -5, 0, "     5           10.50           3.25\r\n"},
    };
    for (const Row& r : rows) {
        CPOSNUMBER item(C_point(10.5, 3.25), C_point(20, 10), r.number, r.reference);
        Bytes bytes;
        C_output_file out(bytes);
        C_group table;
        EXPECT_EQ(item.writeTableLine(out, table, C_point(100, 50)), 1);
        out.close();
        EXPECT_EQ(element_fixture::text(bytes), r.line) << r.name;
        EXPECT_EQ(item.number(), r.number < 0 ? -r.number : r.number);
        ASSERT_EQ(table.memberCount(), 1);
        const auto& t = static_cast<CTEXT*>(table.first())->textData();
        EXPECT_TRUE(near_point(t.position, C_point(100, 50)));
        EXPECT_EQ(t.lines, 1);
        EXPECT_EQ(t.longestLine, static_cast<int>(std::string(r.line).size()) - 2);
    }
}

TEST_F(PosnumberTest, ANegativeNumberAtAFullCircleReportsTheDiameter) {
    C_database* saved = C_database::instance;
    auto database = std::make_unique<C_database>();
    C_database::instance = database.get();
    database->insert(new CARC(C_point(0, 0), 5.0));
    CPOSNUMBER item(C_point(5, 0), C_point(20, 10), -3, 0);
    Bytes bytes;
    C_output_file out(bytes);
    C_group table;
    item.writeTableLine(out, table, C_point(0, 0));
    out.close();
    EXPECT_EQ(element_fixture::text(bytes), "     3            5.00           0.00          10.00\r\n");
    EXPECT_EQ(item.number(), -3);
    C_database::instance = saved;
}

TEST_F(PosnumberTest, QueriesDrawingAndEditing) {
    CPOSNUMBER item(C_point(0, 0), C_point(10, 0), 7, 0);
    EXPECT_NEAR(item.squaredDistance(C_point(5, 2)), 4.0, 1e-12);
    EXPECT_TRUE(near_point(item.nearestPoint(C_point(11, 1)), C_point(11, 0)));
    EXPECT_NEAR(item.endPointDistance(C_point(12.1, 1)), 1.0, 1e-9);
    EXPECT_TRUE(near_point(item.significantPoint(), C_point(10, 0)));
    const C_box b = item.getBox();
    EXPECT_NEAR(b.max.y, 0.625 + 3.75, 1e-6);   // the text box on top of the underline

    C_recording_display display;
    display.setExpand(false);
    item.draw(&display, normal_mode);
    ASSERT_EQ(display.lines().size(), 3u);
    EXPECT_NE(display.lines()[0].find("colour=1"), std::string::npos);
    EXPECT_NE(display.lines()[2].find("colour=5"), std::string::npos);
    display.clearLog();
    item.drawPen(&display, normal_mode, 1);
    EXPECT_EQ(display.lines().size(), 2u);
    display.clearLog();
    item.drawPen(&display, normal_mode, 5);
    EXPECT_EQ(display.lines().size(), 1u);

    // Moving the bend point across the part point turns the underline round.
    item.stretch(C_box(8, -1, 12, 1), C_point(-20, 0));
    EXPECT_TRUE(near_point(item.underline().end, C_point(-10, 0)));
    EXPECT_TRUE(near_point(item.underline().start, C_point(-12.1, 0), 1e-6));
    // A turn moves the points but keeps the text upright.
    C_transform turn;
    turn.rotation(1.0);
    item.transformValue(turn);
    EXPECT_EQ(item.textRecord().angle, 0.0);
    EXPECT_EQ(item.underline().start.y, item.underline().end.y);

    std::unique_ptr<C_geometric> copy(item.copy());
    EXPECT_EQ(item.isaCopyOf(copy.get()), 1);
}

TEST_F(PosnumberTest, SelectingItemNumbersFiltersByTheCurrentPartsListNumber) {
    C_database database;
    auto* first = new CPOSNUMBER(C_point(1, 1), C_point(2, 2), 1, 1);
    auto* second = new CPOSNUMBER(C_point(3, 3), C_point(4, 4), 2, 2);
    auto* balloon = new CBALLOON(C_point(5, 5), C_point(6, 6), nullptr, 3, 1);
    database.insert(first);
    database.insert(second);
    database.insert(balloon);
    const C_typeset types(22, 35, 0);
    for (int current : {1, 2, 3}) {
        current_parts_list_number = current;
        C_tslist<C_geometric> found;
        database.selectItemNumbersInWindow(C_box(-100, -100, 100, 100), found, 0x8000, nullptr, types);
        bool hasFirst = false, hasSecond = false, hasBalloon = false;
        while (C_geometric* e = found.get()) {
            hasFirst |= e == first;
            hasSecond |= e == second;
            hasBalloon |= e == balloon;
        }
        EXPECT_EQ(hasFirst, current == 1) << current;
        EXPECT_EQ(hasSecond, current == 2) << current;
        EXPECT_TRUE(hasBalloon) << current;
    }
}

}  // namespace
