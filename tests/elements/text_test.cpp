// tests/elements/text_test.cpp - CTEXT and CTITLEFIELD: the box and its inverse, records in every
// output mode, the older layout, the '@' record, title-field numbers, drawing, mirroring,
// editing the box, the font message and the group services.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "database/old_layout.h"
#include "display/recording_display.h"
#include "core/transform.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "tests/elements/text_fixture.h"

namespace {

using text_fixture::Bytes;
using text_fixture::text_record;
using element_fixture::near_point;
using element_fixture::put;
constexpr double pi = std::numbers::pi;

class TextTest : public text_fixture::TextFixture {};

// --- the box and its inverse ---------------------------------------------------------------------

TEST_F(TextTest, TheBoxOfADefaultFourCharacterText) {
    CTEXT t(text_record("abcd"));
    C_point c[4];
    t.boxCorners(c);
    EXPECT_NEAR(t.textData().lineWidth(), 8.4, 1e-6);
    EXPECT_NEAR(t.textData().blockHeight(), 5.0, 1e-12);
    EXPECT_TRUE(near_point(c[0], C_point(-0.175, 1.25), 1e-6));
    EXPECT_TRUE(near_point(c[1], C_point(-0.175, 6.25), 1e-6));
    EXPECT_TRUE(near_point(c[2], C_point(8.225, 6.25), 1e-6));
    EXPECT_TRUE(near_point(c[3], C_point(8.225, 1.25), 1e-6));
    EXPECT_TRUE(near_point(t.significantPoint(), C_point(4.025, 3.75), 1e-6));
    EXPECT_TRUE(near_point(t.position() - c[0], t.cornerOffset(), 1e-12));
    const C_box b = t.getBox();
    EXPECT_TRUE(near_point(b.min, c[0], 1e-6));
    EXPECT_TRUE(near_point(b.max, c[2], 1e-6));
}

// The box is kept between queries: every value of the record changed in place (the database
// hears of none of it) gives the box of the record as it now stands.
TEST_F(TextTest, TheKeptBoxFollowsTheRecordChangedInPlace) {
    struct Row {
        const char* name;
        void (*change)(C_text_data&);
    };
    const Row rows[] = {
        {"string", [](C_text_data& d) { d.text = "a longer\nstring\nof three"; d.countLines(); }},
        {"line counts alone", [](C_text_data& d) { d.lines = 4; d.longestLine = 11; }},
        {"height", [](C_text_data& d) { d.height = 7.0f; }},
        {"angle", [](C_text_data& d) { d.angle = 0.75; }},
        {"negative zero angle", [](C_text_data& d) { d.angle = -0.0; }},
        {"position x", [](C_text_data& d) { d.position.x += 12.5; }},
        {"position y", [](C_text_data& d) { d.position.y -= 3.0; }},
        {"width factor", [](C_text_data& d) { d.widthFactor = 0.5f; }},
        {"character spacing", [](C_text_data& d) { d.charSpacing = 1.0f; }},
        {"line spacing", [](C_text_data& d) { d.lineSpacing = 0.25f; }},
        {"font", [](C_text_data& d) { d.font = "iso"; }},
    };
    auto box_of = [](const C_text_data& d) {
        C_point c[4];
        text_box_corners(d, c);
        C_box b(c[0], c[2]);
        b.unite(C_box(c[1], c[3]));
        return b;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTEXT t(text_record("abcd\nef", C_point(5, 6), 0.0));
        const C_box before = t.getBox();
        const C_box again = t.getBox();
        EXPECT_EQ(std::memcmp(&before, &again, sizeof(C_box)), 0);
        r.change(t.textData());
        const C_box expected = box_of(t.textData());
        const C_box after = t.getBox();
        EXPECT_EQ(after.min.x, expected.min.x);
        EXPECT_EQ(after.min.y, expected.min.y);
        EXPECT_EQ(after.max.x, expected.max.x);
        EXPECT_EQ(after.max.y, expected.max.y);
        EXPECT_EQ(std::signbit(after.min.x), std::signbit(expected.min.x));
        // A copy measures its own box to the same values.
        CTEXT copy(t);
        const C_box fresh = copy.getBox();
        EXPECT_EQ(std::memcmp(&after, &fresh, sizeof(C_box)), 0);
    }
}

TEST_F(TextTest, FitToCornersIsTheInverseOfTheBox) {
    struct Row {
        const char* name;
        C_point position;
        double angle, expectedAngle;
        float height, widthFactor;
    };
    const Row rows[] = {
        {"default", C_point(0, 0), 0.0, 0.0, 2.5f, 1.0f},
        {"rotated and scaled", C_point(3, -4), 2.0, 2.0, 5.0f, 0.5f},
        {"a negative angle comes back in [0, 2pi)", C_point(1, 1), -1.0, 2 * pi - 1.0, 3.5f, 1.25f},
        {"more than a turn", C_point(-7, 2), 7.0, 7.0 - 2 * pi, 1.0f, 2.0f},
    };
    for (const Row& r : rows) {
        C_text_data d = text_record("two\nlines", r.position, r.angle);
        d.height = r.height;
        d.widthFactor = r.widthFactor;
        CTEXT t(d);
        C_point c[4];
        t.boxCorners(c);
        CTEXT fitted(d);
        fitted.textData().height = 1.0f;
        fitted.textData().widthFactor = 3.0f;
        fitted.textData().position = C_point(100, 100);
        fitted.fitToCorners(c);
        EXPECT_NEAR(fitted.textData().height, r.height, 1e-5) << r.name;
        EXPECT_NEAR(fitted.textData().widthFactor, r.widthFactor, 1e-5) << r.name;
        EXPECT_NEAR(fitted.textData().angle, r.expectedAngle, 1e-9) << r.name;
        EXPECT_TRUE(near_point(fitted.position(), r.position, 1e-5)) << r.name;
    }
}

// The corners are the position's offsets turned one by one: stored boxes and pictures rely on
// the exact values, so they are compared bit for bit for angles that round differently.
TEST_F(TextTest, TheBoxCornersAreEachOffsetTurnedOnItsOwn) {
    auto turned = [](double x, double y, double a) {
        return C_point(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
    };
    auto same_bits = [](const C_point& a, const C_point& b) {
        return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0;
    };
    const double angles[] = {0.0, -0.0, pi / 2, pi, 2.0, -1.0, 7.0, 1e-300, 1e17, std::nan("")};
    const double widths[] = {0.0, 12.5};
    for (double a : angles)
        for (double w : widths) {
            C_text_data d = text_record("two\nlines", C_point(3.25, -4.5), a);
            d.height = 3.5f;
            d.widthFactor = 0.75f;
            d.charSpacing = 0.125f;
            d.lineSpacing = 0.5f;
            CTEXT t(d);
            C_point c[4];
            t.boxCorners(c, w);
            const C_text_data& k = t.textData();
            const double h = k.height, W = w != 0.0 ? w : k.lineWidth(), B = k.blockHeight();
            const C_point c0 =
                k.position + turned(-0.35 * h * k.widthFactor * k.charSpacing, 0.5 * h * k.lineSpacing, k.angle);
            const C_point expected[4] = {c0, c0 + turned(0.0, B, k.angle), c0 + turned(W, B, k.angle),
                                         c0 + turned(W, 0.0, k.angle)};
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(same_bits(c[i], expected[i])) << "angle " << a << " width " << w << " corner " << i;
        }
}

TEST_F(TextTest, AnEmptyBoxLeavesWhatWouldDivideByZeroAndKeepsTheAngle) {
    // No lines: the height stays. Empty lines only: no width, the width factor and the
    // direction stay.
    CTEXT none(text_record("", C_point(1, 2), 0.5));
    ASSERT_EQ(none.textData().lines, 0);
    C_transform move;
    move.translation(C_point(10, 0));
    none.transformValue(move);
    EXPECT_FLOAT_EQ(none.textData().height, 2.5f);
    EXPECT_FLOAT_EQ(none.textData().widthFactor, 1.0f);
    EXPECT_NEAR(none.textData().angle, 0.5, 1e-12);
    EXPECT_TRUE(near_point(none.position(), C_point(11, 2), 1e-9));

    CTEXT blank(text_record("\n\n", C_point(0, 0), 0.5));
    ASSERT_EQ(blank.textData().lines, 2);
    ASSERT_EQ(blank.textData().longestLine, 0);
    blank.transformValue(move);
    EXPECT_NEAR(blank.textData().angle, 0.5, 1e-9);
    EXPECT_NEAR(blank.textData().height, 2.5, 1e-6);
    EXPECT_TRUE(near_point(blank.position(), C_point(10, 0), 1e-9));
}

// --- records -------------------------------------------------------------------------------------

TEST_F(TextTest, NativeRecordGoldenBytes) {
    C_text_data d = text_record("ab", C_point(1, 2), 0.5);
    d.font = "mass";
    d.alignment = 2;
    CTEXT t(element_fixture::make_attributes(3, 1, 4, 7, 2.0), d);
    t.setFlags(state_visible | state_selectable);
    Bytes expected = {0xCC, 0xCC, 0xCC, 0xCC, 14};
    put(expected, t.fileId());
    put(expected, std::uint32_t{0});
    put(expected, std::int16_t{0});
    put(expected, std::int16_t{0});
    expected.push_back(state_visible | state_selectable);
    put(expected, std::int16_t{0});
    expected.insert(expected.end(), {3, 0, 4, 7});   // a text keeps line type 0
    put(expected, 2.0);
    for (double v : {1.0, 2.0, 0.5}) put(expected, v);
    for (float v : {0.0f, 2.5f, 1.0f, 0.2f, 1.0f}) put(expected, v);
    expected.insert(expected.end(), {2, 0});
    put(expected, std::int16_t{1});
    put(expected, std::int16_t{2});
    put(expected, std::int16_t{4});
    expected.insert(expected.end(), {'m', 'a', 's', 's'});
    put(expected, std::int16_t{3});
    expected.insert(expected.end(), {'a', 'b', '\n'});
    EXPECT_EQ(store(t, 1), expected);
}

TEST_F(TextTest, EveryBinaryModeRoundTripsByteIdentical) {
    C_text_data d = text_record("first\n\nthird", C_point(-3.5, 1e6), 4.0);
    d.font = "std";
    d.slant = 0.25f;
    for (int mode : {1, 2, 3, 4, 7, 8}) {
        host_.version = mode <= 4 ? current_file_version : 459;   // modes 7, 8 write no partner
        CTEXT t(element_fixture::make_attributes(2, 0, 5, 9, 1.0), d);
        EXPECT_TRUE(round_trip(t, mode));
        CTITLEFIELD field(t);
        EXPECT_TRUE(round_trip(field, mode));
    }
    // Output mode 2 writes the text with its empty lines padded.
    host_.version = current_file_version;
    CTEXT t(d);
    C_geometric* read = nullptr;
    ASSERT_TRUE(round_trip(t, 2, &read));
    EXPECT_STREQ(static_cast<CTEXT*>(read)->textData().text.text(), "first\n \nthird\n");
    delete read;
    for (int mode : {5, 6}) EXPECT_TRUE(store(t, mode).empty()) << mode;
}

TEST_F(TextTest, ATitleFieldKeepsNameAndNumberInModeOneAndIsAPlainTextElsewhere) {
    CTEXT placeholder(text_record("textB"));
    CTITLEFIELD field(placeholder);
    EXPECT_EQ(field.fieldNumber(), 11);
    EXPECT_STREQ(field.textData().text.text(), "");
    EXPECT_EQ(field.textData().lines, 1);   // the placeholder's box stays for the exchange

    C_geometric* read = nullptr;
    ASSERT_TRUE(round_trip(field, 1, &read));
    ASSERT_EQ(read->getType(), 36);
    EXPECT_STREQ(static_cast<CTITLEFIELD*>(read)->fieldName().text(), "textB\n");
    EXPECT_EQ(static_cast<CTITLEFIELD*>(read)->fieldNumber(), 11);
    delete read;

    const Bytes plain = store(field, 2);
    ASSERT_GT(plain.size(), 5u);
    EXPECT_EQ(plain[4], 14);
    ASSERT_TRUE(round_trip(field, 2, &read));
    EXPECT_EQ(read->getType(), 14);
    delete read;
}

TEST_F(TextTest, TitleFieldNumbers) {
    const struct {
        const char* name;
        int number;
    } rows[] = {
        {"F12", 12},   {"text3", 3},   {"textA", 10}, {"textB", 11},   {"textF", 15}, {"ind2", 32},
        {"change1", 41}, {"date3", 53}, {"nam1", 61}, {"feldA", 19},  {"feldL", 30}, {"Titel", 0},
        {"", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(title_field_number(C_string(r.name)), r.number) << r.name;

    // Fields enter the caller's array at their numbers; one outside the array stays out.
    C_geometric* fields[title_field_slots] = {};
    CTITLEFIELD date(CTEXT(text_record("date3")));
    CTITLEFIELD far(CTEXT(text_record("F99")));
    CTEXT plain(text_record("date3"));
    date.collectTitleFields(fields);
    far.collectTitleFields(fields);
    plain.collectTitleFields(fields);
    for (int i = 0; i < title_field_slots; ++i) EXPECT_EQ(fields[i], i == 53 ? &date : nullptr) << i;
}

TEST_F(TextTest, DamagedRecordsAreRefused) {
    CTEXT t(text_record("abc"));
    const Bytes full = store(t, 1);
    for (std::size_t cut : {full.size() - 1, full.size() - 4, std::size_t{40}}) {
        Bytes b(full.begin(), full.begin() + static_cast<long>(cut));
        CTEXT read;
        EXPECT_EQ(retrieve(read, b), 0) << cut;
    }
}

TEST_F(TextTest, AFontThatCannotBeFoundIsNamedInAMessageAndTheTextKeepsIt) {
    C_text_data d = text_record("x");
    d.font = "kein_solcher_font";
    CTEXT t(d);
    CTEXT read;
    ASSERT_EQ(retrieve(read, store(t, 1)), 1);
    EXPECT_STREQ(read.textData().font.text(), "kein_solcher_font");
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("kein_solcher_font", 0), 0u) << shown[0];
    // The font is in the chain now: a second text with it shows nothing more.
    CTEXT again;
    ASSERT_EQ(retrieve(again, store(t, 1)), 1);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(TextTest, OutputModeThreeScalesTheHeightWhenTheRetrieveFlagIsSet) {
    CTEXT t(element_fixture::make_attributes(0, 0, 1, 1, 4.0), text_record("x"));
    settings.setRetrieveFlag(1);
    CTEXT read;
    ASSERT_EQ(retrieve(read, store(t, 3)), 1);
    EXPECT_FLOAT_EQ(read.textData().height, 10.0f);
    CTEXT native;
    ASSERT_EQ(retrieve(native, store(t, 1)), 1);
    EXPECT_FLOAT_EQ(native.textData().height, 2.5f);
}

// The text part of an older-layout record after its 60-byte prefix.
Bytes old_text_record(int count, const char* characters, int fontSwitch, const char* font) {
    Bytes prefix(60, 0);
    prefix[12] = 0;
    prefix[13] = 8;
    prefix[16] = 0;
    prefix[17] = 3;   // colour 4
    prefix[20] = static_cast<unsigned char>(count >> 8);
    prefix[21] = static_cast<unsigned char>(count);
    prefix[27] = static_cast<unsigned char>(fontSwitch);
    Bytes tail;
    put(tail, 10.0);
    put(tail, 20.0);
    put(tail, 90.0);
    std::copy(tail.begin(), tail.end(), prefix.begin() + 28);
    Bytes body;
    put(body, 5.0);
    std::vector<char> chars(80, 0);
    std::memcpy(chars.data(), characters, std::strlen(characters));
    body.insert(body.end(), chars.begin(), chars.end());
    body.insert(body.end(), 8, 0);
    std::vector<char> name(24, 0);
    std::memcpy(name.data(), font, std::strlen(font));
    body.insert(body.end(), name.begin(), name.end());
    put(body, 0.84);
    prefix.insert(prefix.end(), body.begin(), body.end());
    return prefix;
}

TEST_F(TextTest, OlderLayoutRecords) {
    T_old_reader reader = old_layout_readers().text;
    ASSERT_NE(reader, nullptr);
    struct Row {
        const char* name;
        int count;
        const char* characters;
        int fontSwitch;
        bool read;
        const char* text;
        const char* font;
    };
    const Row rows[] = {
        {"four characters in the stored font", 4, "abcdefgh", 1, true, "abcd\n", "std"},
        {"font switch 0 means mass", 2, "xy", 0, true, "xy\n", "mass"},
        {"no characters: refused", 0, "", 1, false, "", ""},
        {"more than 40 characters count as none", 41, "long", 1, false, "", ""},
    };
    for (const Row& r : rows) {
        const Bytes b = old_text_record(r.count, r.characters, r.fontSwitch, "std");
        C_input_file in(b.data() + 60, b.size() - 60);
        std::unique_ptr<C_geometric> e(reader(in, b.data()));
        EXPECT_FALSE(in.failed()) << r.name;
        ASSERT_EQ(e != nullptr, r.read) << r.name;
        if (!e) continue;
        const auto& t = static_cast<CTEXT&>(*e).textData();
        EXPECT_STREQ(t.text.text(), r.text) << r.name;
        EXPECT_STREQ(t.font.text(), r.font) << r.name;
        EXPECT_NEAR(t.angle, pi / 2, 1e-12);
        EXPECT_TRUE(near_point(t.position, C_point(15, 20), 1e-9)) << r.name;   // moved by h to the right
        EXPECT_FLOAT_EQ(t.height, 5.0f);
        EXPECT_NEAR(t.charSpacing, 0.2, 1e-6);
        EXPECT_EQ(t.lines, 1);
        EXPECT_EQ(t.longestLine, r.count);
        EXPECT_EQ(static_cast<CTEXT&>(*e).colour(), 4);
    }
    // A record cut short.
    const Bytes b = old_text_record(3, "abc", 1, "std");
    C_input_file in(b.data() + 60, 50);
    EXPECT_EQ(reader(in, b.data()), nullptr);
}

// --- the '@' record --------------------------------------------------------------------------------

class TextExportTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        savedName_ = settings.layerTable().layerName(6);
        settings.layerTable().setLayerName(6, "Text");
    }
    void TearDown() override {
        settings.layerTable().setLayerName(6, savedName_.text());
        export_font_table().clear();
        TextTest::TearDown();
    }
    C_string savedName_;
};

TEST_F(TextExportTest, OneLine) {
    C_text_data d = text_record("abcd");
    d.font = "mass";
    export_font_table().add("std", "Arial");
    export_font_table().add("mass", "ISOCP");
    export_font_table().add("mass", "Other");
    export_record_counter = 5;
    CTITLEFIELD field(CTEXT(element_fixture::make_attributes(0, 0, 2, 6, 1.0), d));
    field.textString()->operator=("abcd\n");
    EXPECT_EQ(export_text(field, 10),
              "\n@text 5\n#Text\n#6\n#visible\n#2 0 0 0 default\n"
              "#0.700000\n#2.500000\n#2.500000\n#0.000000\n"
              "#-0.175000\n#8.225000\n#1.250000\n#6.250000\n"
              "#mnone\n#0 ISOCP\n#0.848057\n#8.400000\n#str\n#4\n#abcd\n");
    EXPECT_EQ(export_record_counter, 6);
}

TEST_F(TextExportTest, ABlockWithAnEmptyMiddleLine) {
    CTEXT t(element_fixture::make_attributes(0, 0, 2, 6, 1.0), text_record("ab\n\ncd"));
    EXPECT_EQ(export_text(t),
              "\n@text 1\n#Text\n#6\n#visible\n#2 0 0 0 default\n"
              "#0.700000\n#12.500000\n#2.500000\n#0.000000\n"
              "#-0.175000\n#4.025000\n#1.250000\n#16.250000\n"
              "#mnone\n#0 \n#0.848057\n#4.200000\n#block\n#5.000000\n#3\n#ab\n# \n#cd\n");
}

// --- drawing -------------------------------------------------------------------------------------

TEST_F(TextTest, DrawingShowsTheGlyphsOrOnlyTheBoxOfATooSmallText) {
    C_recording_display display;
    display.setExpand(false);
    display.resetView(C_box(0, 0, 297, 210));
    display.clearLog();
    CTEXT big(element_fixture::make_attributes(2, 0, 3, 1, 1.0), text_record("ab"));
    big.draw(&display, normal_mode);
    ASSERT_EQ(display.lines().size(), 1u);
    EXPECT_EQ(display.lines()[0].rfind("drawText \"ab\\n\"", 0), 0u) << display.lines()[0];

    // An apparent height below the minimum text size: the four box edges.
    C_text_data tiny = text_record("ab");
    tiny.height = 0.01f;
    CTEXT small(element_fixture::make_attributes(2, 0, 3, 1, 1.0), tiny);
    settings.setCentreMarks(1);
    display.clearLog();
    small.draw(&display, highlight_mode);
    ASSERT_EQ(display.lines().size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(display.lines()[i].rfind("drawStyledLine ", 0), 0u) << display.lines()[i];
    EXPECT_EQ(display.lines()[4].rfind("drawCross ", 0), 0u);

    // Drawing by colour: only the text's own colour (or 0) draws the glyphs.
    settings.setCentreMarks(0);
    display.clearLog();
    big.drawPen(&display, normal_mode, 2);
    EXPECT_TRUE(display.lines().empty());
    big.drawPen(&display, normal_mode, 3);
    EXPECT_EQ(display.lines().size(), 1u);
}

// A text made from a record it takes over is the text made from a copy of that record: the same
// stored bytes, each of font and text null or allocated as in the record, `reserved` not taken,
// colour by height and the default text layer applied; the record keeps neither text.
TEST_F(TextTest, ATextTakingOverItsRecordEqualsOneMadeFromACopy) {
    struct Row {
        const char* font;   // null: the null string
        const char* text;
        int byHeight, layer;
    } rows[] = {
        {"std", "T2", 0, 0}, {nullptr, "ab\ncd", 0, 0}, {"", "x", 1, 0}, {"mass", nullptr, 0, 12},
        {"std", "", 1, 7},   {nullptr, nullptr, 0, 0},
    };
    for (const Row& r : rows) {
        settings.setTextHeightFollowsColour(r.byHeight);
        settings.setDefaultTextLayer(r.layer);
        C_text_data d = text_record("", C_point(2.5, -1.0), 0.5);
        d.font = r.font;
        d.text = r.text;
        if (r.text) d.countLines();
        d.height = 5.0f;
        d.reserved = 9;
        C_text_data taken = d;   // the copy leaves `reserved`
        taken.reserved = 9;
        const CTEXT copied(d);
        CTEXT moved(std::move(taken));
        moved.setFileId(copied.fileId());
        const std::string what = std::string(r.font ? r.font : "(null)") + " / " + (r.text ? r.text : "(null)");
        EXPECT_EQ(store(moved, 1), store(copied, 1)) << what;
        EXPECT_EQ(moved.textData().font.isNull(), copied.textData().font.isNull()) << what;
        EXPECT_EQ(moved.textData().text.isNull(), copied.textData().text.isNull()) << what;
        EXPECT_EQ(moved.textData().reserved, 0) << what;
        EXPECT_EQ(moved.colour(), copied.colour()) << what;
        EXPECT_EQ(moved.layer(), copied.layer()) << what;
        EXPECT_TRUE(taken.font.isNull() && taken.text.isNull()) << what;
    }
}

TEST_F(TextTest, ColourByHeight) {
    const struct {
        float height;
        int before, after;
    } rows[] = {{2.5f, 9, 1}, {3.5f, 9, 2}, {5.0f, 9, 3}, {7.0f, 1, 4}, {10.0f, 1, 5},
                {14.0f, 1, 6}, {20.0f, 1, 7}, {28.0f, 1, 8}, {40.0f, 12, 12}};
    for (const auto& r : rows) {
        C_text_data d = text_record("x");
        d.height = r.height;
        CTEXT t(element_fixture::make_attributes(0, 0, static_cast<unsigned char>(r.before), 1, 1.0), d);
        t.colourByHeight();
        EXPECT_EQ(t.colour(), r.after) << r.height;
    }
}

// --- transformations and editing -------------------------------------------------------------------

TEST_F(TextTest, MirroringKeepsTheTextReadableInMirrorModeTwo) {
    C_transform mirror;
    mirror.reflection(C_point(0, 0), C_point(0, 1));
    settings.setTextMirrorMode(2);
    CTEXT readable(text_record("ab", C_point(1, 1)));
    C_point before[4];
    readable.boxCorners(before);
    readable.transform(mirror);
    EXPECT_GT(readable.textData().height, 0.0f);
    EXPECT_GT(readable.textData().widthFactor, 0.0f);
    EXPECT_NEAR(readable.textData().angle, 0.0, 1e-12);
    // The mirrored box is the same rectangle.
    const C_box b = readable.getBox();
    EXPECT_NEAR(b.min.x, -before[2].x, 1e-6);
    EXPECT_NEAR(b.max.x, -before[0].x, 1e-6);

    settings.setTextMirrorMode(0);
    CTEXT mirrored(text_record("ab", C_point(1, 1)));
    mirrored.transform(mirror);
    EXPECT_LT(mirrored.textData().height, 0.0f);
    EXPECT_LT(mirrored.textData().widthFactor, 0.0f);

    // A rotation is no mirror: mode 2 turns the text as it is.
    settings.setTextMirrorMode(2);
    C_transform turn;
    turn.rotation(pi / 2);
    CTEXT turned(text_record("ab", C_point(1, 0)));
    turned.transform(turn);
    EXPECT_NEAR(turned.textData().angle, pi / 2, 1e-9);
    EXPECT_NEAR(turned.textData().height, 2.5, 1e-6);
    EXPECT_NEAR(turned.textData().widthFactor, 1.0, 1e-6);
    EXPECT_TRUE(near_point(turned.position(), C_point(0, 1), 1e-9));
}

TEST_F(TextTest, TransformPositionAndTheWorldScaling) {
    C_transform scale;
    scale.scaling(2, 2);
    settings.setScaleTexts(1);
    CTEXT t(text_record("ab", C_point(1, 1)));
    C_point before[4];
    t.boxCorners(before);
    t.transformPosition(scale, 2.0);
    C_point after[4];
    t.boxCorners(after);
    EXPECT_FLOAT_EQ(t.textData().height, 5.0f);
    EXPECT_TRUE(near_point(after[0], scale.apply(before[0]), 1e-6));   // the first corner follows

    settings.setScaleTexts(0);
    CTEXT fixed(text_record("ab", C_point(1, 1)));
    fixed.transformPosition(scale, 2.0);
    EXPECT_FLOAT_EQ(fixed.textData().height, 2.5f);
    EXPECT_TRUE(near_point(fixed.position(), C_point(2, 2)));

    // The groups' text transformation: position mapped, height by the factor.
    settings.setScaleTexts(1);
    ASSERT_NE(group_services().transformText, nullptr);
    CTEXT member(text_record("ab", C_point(1, 1)));
    group_services().transformText(member, scale, 3.0f, 1);
    EXPECT_TRUE(near_point(member.position(), C_point(2, 2)));
    EXPECT_FLOAT_EQ(member.textData().height, 7.5f);
}

TEST_F(TextTest, MovingAnEdgeOfTheBoxRefitsTheText) {
    CTEXT t(text_record("abcd"));
    t.moveEndTo(C_point(8.3, 3.0), C_point(12.425, 3.0));   // the right edge to x = 12.425
    EXPECT_NEAR(t.textData().widthFactor, 1.5, 1e-6);
    EXPECT_NEAR(t.textData().height, 2.5, 1e-6);
    EXPECT_NEAR(t.textData().angle, 0.0, 1e-12);
    EXPECT_TRUE(near_point(t.position(), C_point(0.0875, 0), 1e-6));   // the wider gap of the first corner

    CTEXT up(text_record("abcd"));
    up.moveEndTo(C_point(4.0, 6.3), C_point(4.0, 11.25));   // the top edge up by 5
    EXPECT_NEAR(up.textData().height, 5.0, 1e-6);
    EXPECT_NEAR(up.textData().widthFactor, 0.5, 1e-6);
}

TEST_F(TextTest, TrimmingTheEdgesNextToThePickedOneWidensTheText) {
    CTEXT t(text_record("abcd"));
    t.trimWith(C_point(8.3, 3.0), 4.2, 0, 0);   // right edge picked: top and bottom grow by 4.2
    EXPECT_NEAR(t.textData().widthFactor, 1.5, 1e-6);
    EXPECT_NEAR(t.textData().height, 2.5, 1e-6);
}

TEST_F(TextTest, AParallelTextStartsOnTheOffsetBaseline) {
    const double saved = settings.offsetDistance();
    settings.setOffsetDistance(10.0);
    settings.setDefaultTextLayer(7);
    CTEXT t(text_record("abcd", C_point(1, 1)));
    std::unique_ptr<C_geometric> above(t.compute_parallele(C_point(3, 20)));
    auto* p = static_cast<CTEXT*>(above.get());
    EXPECT_TRUE(near_point(p->position(), C_point(1, 1 + 10.0 / settings.scale()), 1e-9));
    EXPECT_STREQ(p->textData().text.text(), "abcd\n");
    EXPECT_EQ(p->layer(), 7);
    settings.setOffsetDistance(saved);
}

TEST_F(TextTest, StyleChangesTakeOneValueOfTheSettingsTextStyle) {
    settings.textStyle() = text_record("");
    settings.textStyle().height = 7.0f;
    settings.textStyle().font = "DIN1";
    settings.textStyle().angle = 1.0;
    CTEXT t(text_record("ab"));
    t.applyTextHeight();
    EXPECT_FLOAT_EQ(t.textData().height, 7.0f);
    EXPECT_EQ(t.textData().angle, 0.0);
    t.applyTextFont();
    EXPECT_STREQ(t.textData().font.text(), "DIN1");
    CTEXT all(text_record("ab"));
    all.applyTextGeometry();
    EXPECT_EQ(all.textData().angle, 1.0);
    EXPECT_FLOAT_EQ(all.textData().height, 7.0f);
    EXPECT_STREQ(all.textData().text.text(), "ab\n");   // the characters stay
}

TEST_F(TextTest, FollowsAVariableDimension) {
    C_ellipse_link_services& s = ellipse_link_services();
    const C_ellipse_link_services saved = s;
    static int kind = 0;
    s.linkFlag = [](const C_geometric&) { return 1; };
    s.kind = [](const C_geometric&) { return kind; };
    s.adjustment = [](C_geometric&, C_transform& out) {
        out.translation(C_point(3, 4));
        return true;
    };
    CLINE vardim(C_point(0, 0), C_point(1, 0));
    CTEXT t(text_record("ab", C_point(1, 1)));
    EXPECT_EQ(t.acceptsLink(role_vardim_first, &vardim, nullptr), 1);
    EXPECT_EQ(t.acceptsLink(-26, &vardim, nullptr), 1);
    EXPECT_EQ(t.acceptsLink(5, &vardim, nullptr), 0);
    kind = 0;   // moved by the image of the origin
    EXPECT_EQ(t.updateFromLink(role_vardim_first, &vardim, nullptr), 1);
    EXPECT_TRUE(near_point(t.position(), C_point(4, 5), 1e-9));
    kind = 1;   // transformed
    EXPECT_EQ(t.updateFromLink(role_vardim_first, &vardim, nullptr), 1);
    EXPECT_TRUE(near_point(t.position(), C_point(7, 9), 1e-6));
    EXPECT_EQ(t.updateFromLink(-22, &vardim, nullptr), 0);
    s = saved;
    EXPECT_EQ(t.acceptsLink(role_vardim_first, &vardim, nullptr), 0);
}

TEST_F(TextTest, StretchMovesTheTextWhenTheWindowHoldsTheBoxCentre) {
    CTEXT t(text_record("abcd"));
    t.stretch(C_box(0, 0, 5, 5), C_point(1, 1));
    EXPECT_TRUE(near_point(t.position(), C_point(1, 1)));
    t.stretch(C_box(0, 0, 2, 2), C_point(1, 1));
    EXPECT_TRUE(near_point(t.position(), C_point(1, 1)));
}

TEST_F(TextTest, QueriesWorkOnTheBox) {
    CTEXT t(text_record("abcd"));
    EXPECT_NEAR(t.squaredDistance(C_point(4.025, 0.75)), 9.0, 1e-9);
    EXPECT_TRUE(near_point(t.nearestPoint(C_point(4, -10)), C_point(4, 1.25), 1e-9));
    EXPECT_TRUE(near_point(t.nearestPoint(C_point(20, 4)), C_point(8.225, 4), 1e-6));
    // Snap corners: the box corners, then the line boundaries.
    EXPECT_TRUE(near_point(t.nearestEndPoint(C_point(-1, 7)), C_point(-0.175, 6.25), 1e-6));
    CTEXT two(text_record("ab\ncd"));
    EXPECT_TRUE(near_point(two.nearestEndPoint(C_point(-0.3, 6.3)), C_point(-0.175, 6.25), 1e-6));
    EXPECT_TRUE(near_point(t.getLeftPoint(C_point(3, 5)), C_point(8.4, 0), 1e-6));
    EXPECT_TRUE(near_point(t.getLeftPoint(C_point(3, -5)), C_point(0, 0), 1e-9));
    EXPECT_EQ(t.findTextAt(C_point(0, 0)), &t);
    EXPECT_EQ(t.findTextAt(C_point(0, 1)), nullptr);

    C_text_data nan = text_record("x");
    nan.angle = -std::nan("");
    EXPECT_EQ(CTEXT(nan).hasInvalidNumber(), 1);
    nan.angle = HUGE_VAL;
    EXPECT_EQ(CTEXT(nan).hasInvalidNumber(), 0);

    // A line through the box meets two edges.
    CLINE cut(C_point(4, -5), C_point(4, 20));
    C_tslist<C_point> real, apparent;
    int nReal = 0, nApparent = 0;
    t.intersect(&cut, real, apparent, nReal, nApparent);
    EXPECT_EQ(nReal, 2);
    real.deleteAll();
    apparent.deleteAll();
}

TEST_F(TextTest, CopiesAndComparisons) {
    C_text_data d = text_record("ab", C_point(1, 2), 0.25);
    CTEXT a(d);
    std::unique_ptr<C_geometric> copy(a.copy());
    EXPECT_EQ(a.isaCopyOf(copy.get()), 1);
    C_text_data other = d;
    other.text = "ac\n";
    EXPECT_EQ(a.isaCopyOf(std::make_unique<CTEXT>(other).get()), 0);
    CTEXT dashed(d);
    dashed.setLineType(1);
    EXPECT_EQ(a.isaCopyOf(&dashed), 0);
    C_text_data emptyFont = d;
    emptyFont.font = "";
    C_text_data nullFont = d;
    nullFont.font = C_string();
    EXPECT_EQ(CTEXT(emptyFont).isaCopyOf(std::make_unique<CTEXT>(nullFont).get()), 1);
    CTITLEFIELD field(a);
    std::unique_ptr<C_geometric> fieldCopy(field.copy());
    EXPECT_EQ(fieldCopy->getType(), 36);
}

TEST_F(TextTest, TheConstructorFromACornerUsesTheStyleAndTheOrthogonalAngle) {
    settings.textStyle() = text_record("xy");
    settings.textStyle().height = 5.0f;
    settings.setOrthoOn(1);
    settings.setOrthoAngle(pi / 2);
    settings.setDefaultTextLayer(12);
    settings.setTextHeightFollowsColour(1);
    CTEXT t(C_point(10, 10));
    C_point c[4];
    t.boxCorners(c);
    EXPECT_TRUE(near_point(c[0], C_point(10, 10), 1e-9));
    EXPECT_NEAR(t.textData().angle, pi / 2, 1e-12);
    EXPECT_EQ(t.layer(), 12);
    EXPECT_EQ(t.colour(), 3);
}

}  // namespace
