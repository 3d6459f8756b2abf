// tests/database/drawing_file_test.cpp - the native drawing file: the header and its versions, the
// layer section, the duplicate-link list, the record search, re-linking, round trips, damaged
// and hostile files, and saving without losing the previous file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/drawing_file.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "database/database.h"
#include "display/display.h"
#include "display/recording_display.h"
#include "display/stroke_font.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "core/path.h"
#include "core/pointer_map.h"
#include "links/assoc_list.h"
#include "elements/point/coordpoint.h"
#include "elements/arc/arcwc.h"
#include "elements/arc/fillet.h"
#include "elements/ellipse/ellipse.h"
#include "elements/ellipse/ellipsewc.h"
#include "elements/line/linehelp.h"
#include "elements/point/refdrawing.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "dimension/dimension.h"
#include "dimension/vardim.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/hatch/shatch.h"
#include "elements/line/tangent.h"
#include "elements/partslist/partslist.h"
#include "elements/spline/spline.h"
#include "elements/text/balloon.h"
#include "elements/text/posnumber.h"
#include "elements/text/text.h"
#include "elements/text/valuetext.h"
#include "geometry/hatch_params.h"
#include "geometry/spline_curve.h"
#include "elements/base/factory.h"
#include "settings/settings.h"
#include "tests/tmpcheck/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Expected file bytes, big-endian like the file.
struct Builder {
    Bytes b;
    Builder& u8(unsigned v) {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Builder& u16(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
    Builder& u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Builder& f64(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 7; i >= 0; --i) u8(static_cast<unsigned>(bits >> (8 * i)) & 0xFF);
        return *this;
    }
    Builder& text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Builder& str(const std::string& s) { return u16(static_cast<unsigned>(s.size())).text(s); }
    Builder& append(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // The prefix of an element written in modes 1 to 4 without links, tag or name.
    Builder& prefix(unsigned type, std::uint32_t id, std::uint32_t partner, unsigned state = 0x0b) {
        return u32(0xCCCCCCCC).u8(type).u32(id).u32(partner).u16(0).str("").u8(state).str("");
    }
    Builder& attributes(unsigned pen, unsigned lineType, unsigned colour, unsigned layer, double scale) {
        return u8(pen).u8(lineType).u8(colour).u8(layer).f64(scale);
    }
};

std::tm fixed_time() {
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;      // March
    t.tm_year = 124;   // 2024
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
}

std::vector<C_geometric*> members(const C_group& g) {
    std::vector<C_geometric*> out;
    C_member_iter it(g);
    while (C_geometric* m = it.next()) out.push_back(m);
    return out;
}

// A file of version 902 written by hand: header without blocks, layer end, the given tail.
Bytes file_with(const Bytes& tail) {
    Builder f;
    f.text("Wendra Drawing 9\n9.0 2\nDIN 3\n1:1\nT\na\nb\n0 0\nNONE_NR %$\n");
    f.u32(0xCCCCCCCC).u8(6);
    f.append(tail);
    return f.b;
}

Bytes line_record(std::uint32_t id, std::uint32_t partner, double x0, double y0, double x1, double y1) {
    Builder r;
    r.prefix(11, id, partner).attributes(0, 0, 1, 1, 1.0).f64(x0).f64(y0).f64(x1).f64(y1);
    return r.b;
}

class DrawingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_clock_ = C_drawing_header::clock;
        C_drawing_header::clock = fixed_time;
        saved_mode_ = settings.outputMode();
        saved_origin_ = settings.origin();
        saved_scale_ = settings.scale();
        saved_paper_ = settings.paperFormat();
        C_layer_table& t = settings.layerTable();
        for (int i = 0; i < C_layer_table::layer_count; ++i) {
            saved_states_[i] = t.state(i);
            saved_names_[i] = t.layerName(i);
            t.setState(i, 0);
        }
        saved_merge_ = t.mergeMode();
        t.clearNames();
        t.setEditable(1);
        t.markUsed(1);
        settings.setOutputMode(1);
        settings.setScale(1.0);
        settings.setPaperFormat(3);
        // The layouts are compared byte for byte: the picture is left out unless a test asks.
        saved_preview_ = settings.previewSwitch();
        settings.setPreviewSwitch(0);
        C_file_stream::writeFailed = 0;
        saved_instance_ = C_database::instance;
        C_database::instance = nullptr;
    }
    void TearDown() override {
        C_database::instance = saved_instance_;
        settings.setPreviewSwitch(saved_preview_);
        C_drawing_header::clock = saved_clock_;
        settings.setOutputMode(saved_mode_);
        settings.setOrigin(saved_origin_);
        settings.setScale(saved_scale_);
        settings.setPaperFormat(saved_paper_);
        C_layer_table& t = settings.layerTable();
        t.setMergeMode(saved_merge_);
        for (int i = 0; i < C_layer_table::layer_count; ++i) {
            t.setState(i, saved_states_[i]);
            t.setMergeMode(layer_merge_replace);
            t.setLayerName(i, saved_names_[i].text());
            t.setState(i, saved_states_[i]);
        }
        t.setMergeMode(saved_merge_);
        C_file_stream::writeFailed = 0;
    }

    // The whole file of a database in the current output mode.
    Bytes save(C_database& db) {
        Bytes out;
        {
            C_output_file f(out);
            wendra::Status s = write_drawing(f, db);
            EXPECT_TRUE(s.ok());
        }
        return out;
    }

    // The text header and blocks that write_drawing puts in front of the layer section in mode 1.
    Bytes native_header(const C_drawing_header& h) {
        Builder b;
        b.text("Wendra Drawing 9\n");
        for (int i = 0; i < 8; ++i) b.text(h.line(i).str() + "\n");
        b.u32(0x77777777).u32(7).u32(2).u32(124);
        b.u32(0xDDDDDDDD).u32(0);
        b.str("kein Drucker").u32(4).u32(0).u32(0).u32(0).u32(0);
        return b.b;
    }

    static Bytes layer_section_for_layer_one() {
        Builder b;
        b.u32(0xCCCCCCCC).u8(5).u8(1).u8(0x06).str("");
        b.u32(0xCCCCCCCC).u8(6);
        return b.b;
    }

    // A minimal text header of the given version line, with no binary blocks.
    static Bytes text_header(const std::string& version, int lines = 9) {
        Builder b;
        b.text("Wendra Drawing " + std::to_string(lines) + "\n" + version + "\nDIN 3\n1:1\nT\n01.01.01  0:00\n01.01.01  0:00\n0.000000000000 0.000000000000\nNONE_NR %$\n");
        return b.b;
    }

private:
    C_drawing_header::T_clock saved_clock_ = nullptr;
    int saved_mode_ = 1;
    C_point saved_origin_;
    double saved_scale_ = 1.0;
    int saved_paper_ = 3;
    int saved_states_[C_layer_table::layer_count] = {};
    C_string saved_names_[C_layer_table::layer_count];
    int saved_merge_ = layer_merge_replace;
    C_database* saved_instance_ = nullptr;
    int saved_preview_ = 1;
};

// --- the header ----------------------------------------------------------------------------------

TEST_F(DrawingFileTest, HeaderDefaultsAndValueLines) {
    C_drawing_header h;
    EXPECT_EQ(h.versionLine(), "9.0 2");
    EXPECT_EQ(h.numberLine(), "NONE_NR %$");
    EXPECT_EQ(h.printerName(), "kein Drucker");
    EXPECT_EQ(h.version(), 902);
    EXPECT_EQ(C_drawing_header::versionOf(C_string("5.A D")), 690);

    h.setOrigin(C_point(1.5, -2));
    EXPECT_EQ(h.line(C_drawing_header::origin_line), "1.500000000000 -2.000000000000");
    EXPECT_EQ(h.origin().x, 1.5);
    EXPECT_EQ(h.origin().y, -2.0);
    h.line(C_drawing_header::origin_line) = "1";
    EXPECT_EQ(h.origin().x, 0.0);

    h.setScale(2.5);
    EXPECT_EQ(h.line(C_drawing_header::scale_line), "1:2.5");
    EXPECT_EQ(h.scale(), 2.5);
    h.line(C_drawing_header::scale_line) = "2:5";
    EXPECT_EQ(h.scale(), 1.0);

    h.setDinFormat(4);
    EXPECT_EQ(h.paperFormat(), 4);
    EXPECT_EQ(h.freeArea().max.x, 100.0);
    h.setFreeArea(C_box(1, 2, 300, 400));
    EXPECT_EQ(h.line(C_drawing_header::paper_line), "FREE 1 2 300 400");
    EXPECT_EQ(h.paperFormat(), -1);
    EXPECT_EQ(h.freeArea().max.y, 400.0);

    EXPECT_EQ(h.numberLinePrefix(), "NONE_NR ");
    h.appendToNumberLine(C_string("4711 "));
    EXPECT_EQ(h.numberLine(), "4711 %$");
    h.numberLine() = "plain";
    EXPECT_TRUE(h.numberLinePrefix().isEmpty());
    h.appendToNumberLine(C_string("x"));
    EXPECT_EQ(h.numberLine(), "x");

    h.stampDate(0);
    EXPECT_EQ(h.modifiedLine(), "07.03.24  9:05");
    EXPECT_EQ(h.createdLine(), "07.03.24  9:05");
    h.createdLine() = "01.01.99 10:00";
    h.stampDate(1);
    EXPECT_EQ(h.createdLine(), "01.01.99 10:00");
}

TEST_F(DrawingFileTest, NativeHeaderGoldenBytes) {
    C_database db;
    db.header()->titleLine() = "Welle";
    Bytes file = save(db);
    Builder expected;
    expected.append(native_header(*db.header())).append(layer_section_for_layer_one());
    expected.u32(0xCCCCCCCC).u8(30);   // the empty duplicate-link section
    EXPECT_EQ(file, expected.b);
    EXPECT_EQ(db.header()->versionLine(), "9.0 2");
    std::string text(file.begin(), file.begin() + 17);
    EXPECT_EQ(text, "Wendra Drawing 9\n");
}

TEST_F(DrawingFileTest, NewDrawingReadsBackWithItsPrinterBlock) {
    C_database db;
    db.header()->setPrinterName(C_string("Plotter A0"));
    for (int i = 0; i < 4; ++i) db.header()->setPrinterSetting(i, 10 * i + 1);
    db.header()->numberLine() = "777 %$";
    db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
    db.insert(new CMARKER(C_point(3, 4), 0, 0.0, C_string(), 0));
    Bytes file = save(db);

    C_database back;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_EQ(r.value(), 902);
    EXPECT_EQ(C_database::readVersion, 902);
    EXPECT_EQ(back.header()->printerName(), "Plotter A0");
    EXPECT_EQ(back.header()->printerSetting(3), 31);
    EXPECT_EQ(back.header()->numberLine(), "777 %$");
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]->getType(), 11);
    EXPECT_EQ(m[1]->getType(), 8);
    EXPECT_EQ(static_cast<CMARKER*>(m[1])->position().y, 4.0);
    EXPECT_EQ(back.isModified(), 1);

    // Without full the number line and the printer block stay as they were.
    C_database keep;
    keep.header()->numberLine() = "mine %$";
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), keep, nullptr, 0).ok());
    EXPECT_EQ(keep.header()->numberLine(), "mine %$");
    EXPECT_EQ(keep.header()->printerName(), "kein Drucker");
    EXPECT_EQ(members(*keep.rootGroup()).size(), 2u);
}

class PictureView : public C_database_view {
public:
    C_box window;
    bool previewImage(const C_box& w, const C_group*, std::vector<unsigned char>& bmp) override {
        window = w;
        bmp = {'B', 'M', 7};
        return true;
    }
    C_box viewWindow() override { return C_box(0, 0, 100, 50); }
};

TEST_F(DrawingFileTest, PreviewBlockHoldsThePictureOfTheWidenedWindow) {
    settings.setPreviewSwitch(1);
    PictureView view;
    C_database_view* saved = C_database_view::current;
    C_database_view::current = &view;
    C_database db;
    Bytes file = save(db);
    C_database_view::current = saved;
    Builder block;
    block.u32(0xDDDDDDDD).u32(3).u8('B').u8('M').u8(7).str("kein Drucker");
    EXPECT_NE(std::search(file.begin(), file.end(), block.b.begin(), block.b.end()), file.end());
    EXPECT_DOUBLE_EQ(view.window.min.x, -10.0);
    EXPECT_DOUBLE_EQ(view.window.max.x, 110.0);
    EXPECT_DOUBLE_EQ(view.window.min.y, -5.0);
    EXPECT_DOUBLE_EQ(view.window.max.y, 55.0);
    C_database back;
    EXPECT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
}

TEST_F(DrawingFileTest, CreatedLineOfAnExistingFile) {
    std::string s = "Wendra Drawing 9\n9.0 2\nDIN 3\n1:1\nT\n02.02.22 10:10\n01.01.21  8:00\n0 0\nN %$\n";
    C_drawing_header h;
    C_input_file in(s.data(), s.size());
    h.readCreatedLine(in);
    EXPECT_EQ(h.createdLine(), "01.01.21  8:00");
    EXPECT_TRUE(h.modifiedLine().isEmpty());
    EXPECT_EQ(h.numberLine(), "NONE_NR %$");
    std::string bad = "not a drawing at all";
    C_input_file in2(bad.data(), bad.size());
    C_drawing_header g;
    g.readCreatedLine(in2);
    EXPECT_TRUE(g.createdLine().isEmpty());
}

TEST_F(DrawingFileTest, ConverterModeHasItsVersionLineAndNoBlocks) {
    settings.setOutputMode(2);
    C_database db;
    db.insert(new CLINE(C_point(0, 0), C_point(1, 1)));
    Bytes file = save(db);
    std::string start(file.begin(), file.begin() + 23);
    EXPECT_EQ(start, "Wendra Drawing 9\n5.A D\n");
    // No preview marker anywhere: the date block is followed by the layer section.
    Bytes preview = {0xDD, 0xDD, 0xDD, 0xDD};
    EXPECT_EQ(std::search(file.begin(), file.end(), preview.begin(), preview.end()), file.end());

    C_database back;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_EQ(r.value(), 690);
    EXPECT_EQ(members(*back.rootGroup()).size(), 1u);
}

TEST_F(DrawingFileTest, HeaderLinesThatMakeNoDrawing) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"shorter than the magic", "Wendra Draw"},
        {"five characters after the magic", "Wendra Drawing 12345\n9.0 2\n"},
        {"no line after the magic", "Wendra Drawing "},
        {"header line missing", "Wendra Drawing 9\n9.0 2\nDIN 3\n"},
        {"other magic", "Wendra Zeichnung 9\n"},
        {"version below 400", "Wendra Drawing 2\n3.9 9\n"},
    };
    for (const Case& c : cases) {
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(c.bytes.data(), c.bytes.size(), db);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().code, drawing_error_not_drawing) << c.name;
    }
}

TEST_F(DrawingFileTest, ShortHeaderLeavesTheLastLinesAlone) {
    C_drawing_header h;
    h.line(6) = "six";
    h.line(7) = "seven";
    std::string s = "Wendra Drawing 7\n9.0 2\nDIN 2\n1:2\nTitel\nm\nc\n";
    C_input_file in(s.data(), s.size());
    EXPECT_EQ(h.read(in, 1), 902);
    EXPECT_EQ(h.line(4), "m");
    EXPECT_EQ(h.line(5), "c");
    EXPECT_EQ(h.line(6), "six");
    EXPECT_EQ(h.line(7), "seven");

    // Lines beyond the eighth are read and dropped; a lone CR ends a line.
    C_drawing_header g;
    std::string t = "Wendra Drawing 11\r9.0 1\r\nDIN 2\n1:2\nT\nm\nc\no\nn\nextra1\nextra2\n";
    C_input_file in2(t.data(), t.size());
    EXPECT_EQ(g.read(in2, 1), 901);
    EXPECT_EQ(g.line(7), "n");
}

TEST_F(DrawingFileTest, OlderPreviewLayoutAndColourBlockAreSkipped) {
    Builder f;
    f.append(text_header("8.5 0"));
    f.u32(0x77777777).u32(1).u32(2).u32(3);
    f.u32(0xDDDDDDDD);
    for (int i = 0; i < 14; ++i) f.u32(i);
    f.u32(3).u8(1).u8(2).u8(3);
    f.u32(0xEEEEEEEE);
    f.u32(1).u16(1).u16(2).u16(3).u32(2).u16(1).u16(2).u16(3);
    f.u32(1).u32(9).u16(1).u16(2).u16(3);
    f.u32(0);
    f.u32(0xCCCCCCCC).u8(6);                        // layer section end
    f.u32(0xCCCCCCCC).u8(30);                       // duplicate list end
    f.append(line_record(5, 0, 0, 0, 4, 0));
    Bytes rec = f.b;
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(rec.data(), rec.size(), db);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_EQ(r.value(), 850);
}

// --- the element stream ----------------------------------------------------------------------------

TEST_F(DrawingFileTest, RecordSearchNeedsFourMarkerBytes) {
    Bytes line = line_record(7, 0, 0, 0, 5, 0);
    Builder tail;
    tail.u32(0xCCCCCCCC).u8(30);
    // Three 0xCC and a type byte: no record; the record after five 0xCC is found.
    tail.u8(0xCC).u8(0xCC).u8(0xCC).u8(11).u8(0x12);
    tail.u8(0xCC);
    tail.append(line);
    Bytes file = file_with(tail.b);
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
    // The bytes in front of the marker are no record: skipped, and said so.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, drawing_error_elements);
    const std::size_t at = file_with({}).size() + 5;
    EXPECT_EQ(r.error().message, "6 bytes skipped at byte " + std::to_string(at));
    std::vector<C_geometric*> m = members(*db.rootGroup());
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(static_cast<CLINE*>(m[0])->endPoint().x, 5.0);
}

// A record of a type code no class reads is passed over, at the top as in a group: the records
// after it are read, and what was passed over is said.
TEST_F(DrawingFileTest, AnUnknownTypeIsPassedOverAndTheRecordsAfterItRead) {
    // The German text is the shipped catalogue's.
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    for (int code : {0, 6, 10, 20, 25, 29, 37, 169, 171, 255}) {
        SCOPED_TRACE(code);
        Builder tail;
        tail.u32(0xCCCCCCCC).u8(30);
        tail.append(line_record(1, 0, 0, 0, 1, 0));
        const std::size_t at = file_with({}).size() + tail.b.size() + 4;
        tail.u32(0xCCCCCCCC).u8(static_cast<unsigned char>(code)).u32(0x12345678);
        tail.append(line_record(2, 0, 0, 1, 1, 1));
        Bytes file = file_with(tail.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, drawing_error_elements);
        EXPECT_EQ(r.error().message, "the record of unknown element type " + std::to_string(code) + " at byte " +
                                         std::to_string(at) + " was passed over with 4 bytes");
        EXPECT_EQ(db.loadDamage(), "der Satz der unbekannten Elementart " + std::to_string(code) + " bei Byte " +
                                       std::to_string(at) + " wurde \xFC""bergangen: 4 Bytes");
        ASSERT_EQ(members(*db.rootGroup()).size(), 2u);
    }
}

TEST_F(DrawingFileTest, AnEndRecordAtTheTopIsReportedAndReadingGoesOn) {
    // The root has no end record: one there is left over from a damaged record, and the
    // elements after it are still the drawing's.
    auto group_with_line = [] {
        Builder g;
        g.prefix(15, 10, 0).f64(0).f64(0).f64(1).f64(1);
        g.append(line_record(11, 0, 5, 5, 6, 6));
        g.u32(0xCCCCCCCC).u8(0xAA);
        return g.b;
    };
    struct Row {
        const char* name;
        Bytes tail;
        std::size_t elements;
        const char* report;
    };
    Builder stray, shortRecord, two;
    stray.u32(0xCCCCCCCC).u8(30).append(line_record(1, 0, 0, 0, 1, 0)).u32(0xCCCCCCCC).u8(0xAA);
    stray.append(line_record(2, 0, 0, 1, 1, 1));
    // A line 8 bytes short takes the group's marker and type as its last number: the reading
    // goes back to the marker it took, and the group is read whole. The line, whose last value
    // is not its own, is left out.
    Bytes cut = line_record(1, 0, 0, 0, 1, 0);
    cut.resize(cut.size() - 8);
    shortRecord.u32(0xCCCCCCCC).u8(30).append(cut).append(group_with_line()).append(line_record(3, 0, 0, 2, 1, 2));
    two.u32(0xCCCCCCCC).u8(30).u32(0xCCCCCCCC).u8(0xAA).append(line_record(1, 0, 0, 0, 1, 0));
    two.u32(0xCCCCCCCC).u8(0xAA).append(line_record(2, 0, 0, 1, 1, 1));
    const Row rows[] = {
        {"a stray end record", stray.b, 2, "after 1 element "},
        {"a record 8 bytes short before a group", shortRecord.b, 2, "took in the records after it"},
        {"two end records", two.b, 2, "after 0 elements (the records after it were read as well), 2 such records"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes file = file_with(row.tail);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, drawing_error_elements);
        EXPECT_NE(r.error().message.find(row.report), std::string::npos) << r.error().message;
        std::vector<C_geometric*> m = members(*db.rootGroup());
        ASSERT_EQ(m.size(), row.elements);
        EXPECT_EQ(static_cast<CLINE*>(m.back())->endPoint().x, 1.0);
    }
}

TEST_F(DrawingFileTest, EmptyGroupsLeaveNoTrace) {
    C_database db;
    auto* outer = new C_group;
    db.insert(outer);
    auto* inner = new C_group;
    inner->link(*outer);
    Bytes file = save(db);
    Builder expected;
    expected.append(native_header(*db.header())).append(layer_section_for_layer_one()).u32(0xCCCCCCCC).u8(30);
    EXPECT_EQ(file, expected.b);
    C_database back;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
    EXPECT_TRUE(members(*back.rootGroup()).empty());
}

// Groups that hold only empty groups are left out at every depth; a group whose element lies
// below an empty sibling is kept with its whole path.
TEST_F(DrawingFileTest, GroupsOfEmptyGroupsLeaveNoTrace) {
    C_database db;
    auto* outer = new C_group;
    db.insert(outer);
    auto* hollow = new C_group;   // only empty groups below it
    hollow->link(*outer);
    (new C_group)->link(*hollow);
    auto* mid = new C_group;      // an empty group first, then one holding a line
    mid->link(*outer);
    (new C_group)->link(*mid);
    auto* deep = new C_group;
    deep->link(*mid);
    (new CLINE(C_point(0, 0), C_point(1, 0)))->link(*deep);
    auto* alone = new C_group;    // a second top group of empty groups
    db.insert(alone);
    (new C_group)->link(*alone);
    Bytes file = save(db);
    C_database back;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
    std::vector<C_geometric*> top = members(*back.rootGroup());
    ASSERT_EQ(top.size(), 1u);
    ASSERT_NE(top[0]->asGroup(), nullptr);
    std::vector<C_geometric*> below = members(*top[0]->asGroup());
    ASSERT_EQ(below.size(), 1u) << "the hollow group is left out";
    ASSERT_NE(below[0]->asGroup(), nullptr);
    std::vector<C_geometric*> inMid = members(*below[0]->asGroup());
    ASSERT_EQ(inMid.size(), 1u) << "the empty group of mid is left out";
    ASSERT_NE(inMid[0]->asGroup(), nullptr);
    EXPECT_EQ(members(*inMid[0]->asGroup()).size(), 1u);
}

TEST_F(DrawingFileTest, Version450HasNoReferencesAndRelinksByLinks) {
    Builder f;
    f.append(text_header("4.5 0"));
    f.u32(0xCCCCCCCC).u8(6);
    // Two lines linked to each other (roles 7 and -7) in the layout without partner fields.
    f.u32(0xCCCCCCCC).u8(11).u32(100).u16(7).u32(200).u16(0).u16(0).str("").u8(0x0b).str("");
    f.attributes(0, 0, 1, 1, 1.0).f64(0).f64(0).f64(1).f64(0);
    f.u32(0xCCCCCCCC).u8(11).u32(200).u16(static_cast<std::uint16_t>(-7)).u32(100).u16(0).u16(0).str("").u8(0x0b).str("");
    f.attributes(0, 0, 1, 1, 1.0).f64(0).f64(1).f64(1).f64(1);
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(f.b.data(), f.b.size(), db);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_EQ(r.value(), 450);
    std::vector<C_geometric*> m = members(*db.rootGroup());
    ASSERT_EQ(m.size(), 2u);
    ASSERT_NE(m[0]->links().first(), nullptr);
    EXPECT_EQ(m[0]->links().first()->other, m[1]);
    EXPECT_EQ(m[1]->links().first()->other, m[0]);
    EXPECT_TRUE(m[0]->referencesResolved());
    EXPECT_EQ(db.dupLinks()->count(), 0);
}

TEST_F(DrawingFileTest, DuplicateLinkSectionGoldenAndRelinked) {
    C_database db;
    auto* line = new CLINE(C_point(0, 0), C_point(4, 0));
    auto* partner = new CLINE(C_point(0, 0), C_point(6, 0));
    line->setPartner(partner);
    db.addDupLink(partner);
    db.insert(line);
    Bytes file = save(db);

    Builder expected;
    expected.append(native_header(*db.header())).append(layer_section_for_layer_one());
    expected.u32(0xCCCCCCCC).u8(29);
    expected.append(line_record(partner->fileId(), 0, 0, 0, 6, 0));
    expected.u32(0xCCCCCCCC).u8(30);
    expected.append(line_record(line->fileId(), partner->fileId(), 0, 0, 4, 0));
    EXPECT_EQ(file, expected.b);

    C_database back;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), 1u);
    auto* read = static_cast<CLINE*>(m[0]);
    ASSERT_NE(read->partner(), nullptr);
    EXPECT_EQ(static_cast<CLINE*>(read->partner())->endPoint().x, 6.0);
    ASSERT_EQ(back.dupLinks()->count(), 1);
    EXPECT_EQ(*(*back.dupLinks())[0], read->partner());
    EXPECT_FALSE(read->partner()->isLinked());
}

TEST_F(DrawingFileTest, HostilePartnersAndLinksAreDropped) {
    Builder tail;
    tail.u32(0xCCCCCCCC).u8(29);
    tail.append(line_record(50, 0, 0, 0, 9, 0));   // a partner nobody names
    tail.u32(0xCCCCCCCC).u8(30);
    // Partner names a member of the drawing; the second partner names an unknown identifier;
    // the third line links to the first, which does not link back.
    tail.append(line_record(1, 2, 0, 0, 1, 0));
    tail.append(line_record(2, 77, 0, 1, 1, 1));
    Builder linked;
    linked.u32(0xCCCCCCCC).u8(11).u32(3).u32(0).u16(5).u32(1).u16(3).u8(1).u8(2).u8(3).u16(0).str("").u8(0x0b).str("");
    linked.attributes(0, 0, 1, 1, 1.0).f64(0).f64(2).f64(1).f64(2);
    tail.append(linked.b);
    Bytes file = file_with(tail.b);
    C_database db;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), db).ok());
    std::vector<C_geometric*> m = members(*db.rootGroup());
    ASSERT_EQ(m.size(), 3u);
    for (C_geometric* e : m) {
        EXPECT_EQ(e->partner(), nullptr);
        EXPECT_EQ(e->links().first(), nullptr);
    }
    for (int i = 0; i < db.dupLinks()->count(); ++i) EXPECT_EQ(*(*db.dupLinks())[i], nullptr);
}

TEST_F(DrawingFileTest, NestedGroupsPointsAndLinesRoundTrip) {
    C_database db;
    db.header()->titleLine() = "Rundlauf";
    auto* a = new CLINE(C_point(0, 0), C_point(10, 0));
    db.insert(a);
    auto* outer = new C_group;
    outer->setName("aussen");
    db.insert(outer);
    db.group_hot(outer);
    db.insert(new CMARKER(C_point(1, 2), 0, 0.5, C_string("P"), 0));
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    db.insert(new CLINE(C_point(0, 5), C_point(5, 5)));
    db.insert(new CCOORDPOINT(C_point(7, 8), 12));
    db.resetHotGroup();
    auto* partner = new CLINE(C_point(0, 0), C_point(12, 0));
    a->setPartner(partner);
    db.addDupLink(partner);
    a->setAttribute("KEY", "value");

    Bytes first = save(db);
    C_database second;
    ASSERT_TRUE(read_drawing_buffer(first.data(), first.size(), second).ok());
    Bytes again = save(second);
    C_database third;
    ASSERT_TRUE(read_drawing_buffer(again.data(), again.size(), third).ok());
    Bytes once_more = save(third);

    // The structure came back.
    std::vector<C_geometric*> top = members(*third.rootGroup());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]->getType(), 11);
    EXPECT_EQ(top[0]->getAttribute("KEY"), "value");
    ASSERT_NE(top[0]->partner(), nullptr);
    ASSERT_EQ(top[1]->getType(), 15);
    EXPECT_EQ(top[1]->name(), "aussen");
    std::vector<C_geometric*> mid = members(*static_cast<C_group*>(top[1]));
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_EQ(mid[0]->getType(), 8);
    ASSERT_EQ(mid[1]->getType(), 15);
    std::vector<C_geometric*> low = members(*static_cast<C_group*>(mid[1]));
    ASSERT_EQ(low.size(), 2u);
    EXPECT_EQ(low[0]->getType(), 11);
    EXPECT_EQ(low[1]->getType(), 33);

    // Identifiers are counted per store, so every save of the same drawing is the same.
    EXPECT_EQ(again, once_more);
    EXPECT_EQ(first, again);
}

// Links and a fillet's partners of a current file come back after a load (the group's
// re-linking once re-pointed its members twice and dropped every link).
TEST_F(DrawingFileTest, LinksAndFilletPartnersSurviveALoad) {
    C_database db;
    auto* l1 = new CLINE(C_point(0, 0), C_point(10, 0));
    auto* l2 = new CLINE(C_point(0, 0), C_point(0, 10));
    db.insert(l1);
    db.insert(l2);
    for (CLINE* l : {l1, l2}) {   // a fillet's lines keep their uncut form as partners
        auto* uncut = new CLINE(*l);
        l->setPartner(uncut);
        db.addDupLink(uncut);
    }
    auto* fillet = new CFILLET(l1, l2, C_point(1, 1), C_point(1, 1));
    ASSERT_EQ(fillet->compute(2.0), 1);
    db.insert(fillet);
    fillet->associate(role_fillet, l1, nullptr);
    fillet->associate(role_fillet, l2, nullptr);
    l1->associate(7, l2, nullptr);

    Bytes bytes = save(db);
    C_database loaded;
    ASSERT_TRUE(read_drawing_buffer(bytes.data(), bytes.size(), loaded).ok());
    std::vector<C_geometric*> m = members(*loaded.rootGroup());
    ASSERT_EQ(m.size(), 3u);
    ASSERT_EQ(m[2]->getType(), 26) << "the fillet came back as a fillet";
    auto* f = static_cast<CFILLET*>(m[2]);
    EXPECT_EQ(f->firstElement(), m[0]);
    EXPECT_EQ(f->secondElement(), m[1]);
    int fillet_links = 0;
    for (const C_assoc_node* n = f->links().first(); n; n = n->next) fillet_links += n->other == m[0] || n->other == m[1];
    EXPECT_EQ(fillet_links, 2);
    bool line_link = false;
    for (const C_assoc_node* n = m[0]->links().first(); n; n = n->next) line_link |= n->role == 7 && n->other == m[1];
    EXPECT_TRUE(line_link);
}

// A dimension keeps the element it measures only through a link. A damaged file can hold the
// dimension's link without the element's link back: the load drops such a link, and the
// dimension must let go of the element with it. Before, it kept the element: a partner record
// nobody claims was freed under it (the next save read freed memory), a line of the drawing
// could later be deleted without the dimension being told.
TEST_F(DrawingFileTest, ADimensionLetsGoOfAnElementWhoseLinkIsOneSided) {
    struct Case {
        const char* name;
        bool partnerRecord;   // the line is a record of the duplicate-link section nobody claims
        bool oneSided;        // the line's link back to the dimension is left out of the file
    } const cases[] = {
        {"partner record, one-sided", true, true},
        {"line of the drawing, one-sided", false, true},
        {"line of the drawing, both sides (a sound file)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file;
        {
            C_database db;
            auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
            if (c.partnerRecord)
                db.addDupLink(line);
            else
                db.insert(line);
            auto* dim = new CDIMENSION(line, line, C_point(0, 0), C_point(40, 0), C_point(20, 10));
            db.insert(dim);
            ASSERT_EQ(dim->params().e1, line);
            ASSERT_NE(line->links().first(), nullptr);
            const std::int16_t back = line->links().first()->role;
            if (c.oneSided) line->links().removeValue(dim);
            file = save(db);
            if (c.oneSided) line->links().prepend(back, dim, nullptr);
        }
        C_database loaded;
        ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), loaded).ok());
        CDIMENSION* dim = nullptr;
        C_geometric* line = nullptr;
        for (C_geometric* m : members(*loaded.rootGroup())) {
            if (m->getType() == dimension_type_code) dim = static_cast<CDIMENSION*>(m);
            if (m->getType() == 11) line = m;
        }
        ASSERT_NE(dim, nullptr);
        ASSERT_EQ(line == nullptr, c.partnerRecord);
        if (c.oneSided) {
            EXPECT_EQ(dim->params().e1, nullptr);
            EXPECT_EQ(dim->params().e2, nullptr);
            EXPECT_EQ(dim->params().of1, 0);
            EXPECT_EQ(dim->links().first(), nullptr);
        } else {
            EXPECT_EQ(dim->params().e1, line);
            EXPECT_EQ(dim->params().e2, line);
            EXPECT_NE(dim->params().of1, 0);
            ASSERT_NE(dim->links().first(), nullptr);
            EXPECT_EQ(dim->links().first()->other, line);
            EXPECT_EQ(save(loaded), file) << "a sound file reads back as it was";
        }
        // The line of the drawing goes; the dimension is still sound enough to be written.
        if (line) loaded.deleteElement(line);
        Bytes again = save(loaded);
        EXPECT_FALSE(again.empty());
    }
}

TEST_F(DrawingFileTest, InvalidNumbersAreDroppedOnReading) {
    Builder tail;
    tail.u32(0xCCCCCCCC).u8(30);
    tail.append(line_record(1, 0, 0, 0, std::nan(""), 0));
    tail.append(line_record(2, 0, 0, 1, 1, 1));
    Bytes file = file_with(tail.b);
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, drawing_error_elements);
    EXPECT_NE(r.error().message.find("the record of element type 11 at byte "), std::string::npos);
    EXPECT_EQ(members(*db.rootGroup()).size(), 1u);
}

TEST_F(DrawingFileTest, WithoutAScreenThePreviewIsDrawnAllTheSame) {
    // A program without a screen (the script runner, the tools) saves the same picture: the
    // drawing area widened by a tenth on each side, fitted into 420 x 170 pixels.
    settings.setPreviewSwitch(1);
    C_box saved_area = *settings.drawingArea();
    settings.setDrawingArea(C_box(0, 0, 420, 297));
    C_database_view* saved_view = C_database_view::current;
    C_database_view::current = nullptr;
    C_database db;
    db.insert(new CLINE(C_point(0, 150), C_point(420, 150)));
    Bytes file = save(db);
    C_database_view::current = saved_view;
    settings.setDrawingArea(saved_area);
    const Bytes marker = {0xDD, 0xDD, 0xDD, 0xDD};
    auto at = std::search(file.begin(), file.end(), marker.begin(), marker.end());
    ASSERT_NE(at, file.end());
    ASSERT_GE(file.end() - at, 8);
    const std::size_t n = (std::size_t{at[4]} << 24) | (std::size_t{at[5]} << 16) | (std::size_t{at[6]} << 8) | at[7];
    ASSERT_GT(n, 54u);
    ASSERT_LE(n, static_cast<std::size_t>(file.end() - at - 8));
    QImage picture = QImage::fromData(&*(at + 8), static_cast<int>(n), "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.height(), 170);
    EXPECT_NEAR(picture.width(), 240, 1);   // 504 x 356.4 kept in proportion
    EXPECT_EQ(picture.dotsPerMeterX(), 15000);
    EXPECT_EQ(picture.dotsPerMeterY(), 15000);
    // The line across the middle is in the picture.
    bool drawn = false;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 80; y < 90; ++y) drawn = drawn || picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
    // Read back, the drawing skips the picture.
    C_database back;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
    EXPECT_EQ(members(*back.rootGroup()).size(), 1u);
}

// --- damage --------------------------------------------------------------------------------------

TEST_F(DrawingFileTest, TruncatedFilesNeverCrashAndAreReported) {
    C_database db;
    db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
    auto* g = new C_group;
    db.insert(g);
    db.group_hot(g);
    db.insert(new CMARKER(C_point(1, 2), 0, 0.0, C_string(), 0));
    db.insert(new CLINE(C_point(3, 0), C_point(10, 4)));
    db.resetHotGroup();
    Bytes file = save(db);

    Bytes header_and_layers = native_header(*db.header());
    std::size_t layers_end = header_and_layers.size() + layer_section_for_layer_one().size();
    std::size_t elements_start = layers_end + 5;
    // The root has no end record: a file that ends after a whole record at the root is
    // complete. One that ends after its layer section lacks the duplicate-link section that
    // every native file has.
    std::size_t first_record_end = elements_start + 64;
    for (std::size_t n = 0; n < file.size(); ++n) {
        C_database back;
        wendra::Result<int> r = read_drawing_buffer(file.data(), n, back);
        if (n == layers_end) {
            EXPECT_FALSE(r.ok()) << n;
            continue;
        }
        if (n == first_record_end) {
            EXPECT_TRUE(r.ok()) << n;
            continue;
        }
        if (n < elements_start) {
            EXPECT_FALSE(r.ok()) << n;
            continue;
        }
        // Cut inside an element record: reported; the elements before the cut stay.
        if (!r.ok()) {
            EXPECT_LE(back.elementCount(), db.elementCount()) << n;
        }
        if (n > elements_start && n < file.size()) {
            EXPECT_FALSE(r.ok()) << "cut at " << n << " not reported";
        }
    }
    C_database whole;
    EXPECT_TRUE(read_drawing_buffer(file.data(), file.size(), whole).ok());
}

// The list of the root's members a load keeps for redraws is the ring, whatever the load met: a
// whole file, one cut anywhere, a second drawing read into the first, a change after the load.
TEST_F(DrawingFileTest, TheRootsMemberListALoadKeepsIsItsRing) {
    C_database db;
    db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
    auto* g = new C_group;
    db.insert(g);
    db.group_hot(g);
    db.insert(new CLINE(C_point(1, 2), C_point(3, 4)));
    db.resetHotGroup();
    db.insert(new CMARKER(C_point(1, 2), 0, 0.0, C_string(), 0));
    db.insert(new CLINE(C_point(3, 0), C_point(10, 4)));
    Bytes file = save(db);
    auto holds = [](const C_database& d) {
        const std::vector<C_geometric*>* list = d.rootMembersInOrder();
        return !list || *list == members(*d.rootGroup());
    };
    for (std::size_t n = 0; n <= file.size(); ++n) {
        C_database back;
        (void)read_drawing_buffer(file.data(), n, back);
        EXPECT_TRUE(holds(back)) << "cut at " << n;
    }
    C_database back;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
    ASSERT_NE(back.rootMembersInOrder(), nullptr);
    EXPECT_EQ(back.rootMembersInOrder()->size(), 4u);
    EXPECT_TRUE(holds(back));
    // Read again into the same drawing: the members of both, in ring order.
    (void)read_drawing_buffer(file.data(), file.size(), back);
    EXPECT_TRUE(holds(back));
    back.insert(new CLINE(C_point(5, 5), C_point(6, 6)));
    EXPECT_TRUE(holds(back));
    // A drawing whose list does not hold when a load begins gets none from it.
    C_database changed;
    changed.insert(new CLINE(C_point(0, 0), C_point(1, 1)));
    (void)read_drawing_buffer(file.data(), file.size(), changed);
    EXPECT_TRUE(holds(changed));
}

TEST_F(DrawingFileTest, DamagedFieldsTable) {
    Bytes good_line = line_record(1, 0, 0, 0, 1, 0);
    struct Case {
        const char* name;   // what is broken
        Bytes tail;
        int minElements;
        int maxElements;
    };
    auto with = [](std::initializer_list<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    Builder dupEnd;
    dupEnd.u32(0xCCCCCCCC).u8(30);
    Builder negativeString;   // tag length -2
    negativeString.u32(0xCCCCCCCC).u8(11).u32(1).u32(0).u16(0).u16(0xFFFE).u8(0x0b);
    Builder hugeLink;         // a link data block that claims 32767 bytes the file does not have
    hugeLink.u32(0xCCCCCCCC).u8(11).u32(1).u32(0).u16(3).u32(2).u16(0x7FFF).u8(1);
    Builder layer255;         // layer 255 is no layer
    layer255.prefix(11, 1, 0).attributes(0, 0, 1, 255, 1.0).f64(0).f64(0).f64(1).f64(0);
    Builder badDupStart;      // the duplicate section starts with another code
    badDupStart.u32(0xCCCCCCCC).u8(0x44);
    Builder dupWithGroupEnd;  // 170 inside the duplicate section
    dupWithGroupEnd.u32(0xCCCCCCCC).u8(29).u32(0xCCCCCCCC).u8(170);
    Builder strayGroupEnd;    // an end record at the root
    strayGroupEnd.u32(0xCCCCCCCC).u8(170);
    Builder deepGroups;       // groups nested far too deep
    for (int i = 0; i < 400; ++i) deepGroups.prefix(15, 1000 + i, 0).f64(0).f64(0).f64(1).f64(1);
    Builder groupNoEnd;       // a group the file ends in
    groupNoEnd.prefix(15, 9, 0).f64(0).f64(0).f64(1).f64(1).append(line_record(2, 0, 0, 0, 1, 1));

    Builder discardedLinks;   // two records dropped for invalid numbers, the second linking the first
    discardedLinks.prefix(11, 1, 0).attributes(0, 0, 1, 1, 1.0).f64(std::nan("")).f64(0).f64(1).f64(0);
    discardedLinks.u32(0xCCCCCCCC).u8(11).u32(2).u32(0).u16(7).u32(1).u16(0).u16(0).str("").u8(0x0b).str("");
    discardedLinks.attributes(0, 0, 1, 1, 1.0).f64(std::nan("")).f64(0).f64(1).f64(0);

    Case cases[] = {
        {"discarded records linking each other", with({dupEnd.b, discardedLinks.b, good_line}), 1, 1},
        {"negative string length", with({dupEnd.b, negativeString.b, good_line}), 0, 1},
        {"link block longer than the file", with({dupEnd.b, hugeLink.b}), 0, 0},
        {"layer 255", with({dupEnd.b, layer255.b, good_line}), 0, 2},
        {"bad duplicate section start", with({badDupStart.b, good_line}), 1, 1},
        {"group end in the duplicate section", with({dupWithGroupEnd.b, good_line}), 0, 1},
        {"group end at the root", with({dupEnd.b, good_line, strayGroupEnd.b, good_line}), 1, 2},
        {"groups nested too deep", with({dupEnd.b, deepGroups.b}), 0, 400},
        {"group without its end", with({dupEnd.b, groupNoEnd.b}), 0, 2},
        {"garbage only", Bytes(300, 0x5A), 0, 0},
        {"markers only", Bytes(300, 0xCC), 0, 0},
    };
    for (const Case& c : cases) {
        Bytes file = file_with(c.tail);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        int n = db.elementCount();
        (void)r;
        EXPECT_GE(n, c.minElements) << c.name;
        EXPECT_LE(n, c.maxElements + 1) << c.name;
        // Whatever was read can be written again.
        Bytes again = save(db);
        EXPECT_FALSE(again.empty()) << c.name;
    }
}

TEST_F(DrawingFileTest, DamagedLayerSectionLoadsNothing) {
    Builder f;
    f.append(text_header("9.0 2"));
    f.u32(0xCCCCCCCC).u8(9);   // no layer record code
    f.append(line_record(1, 0, 0, 0, 1, 0));
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(f.b.data(), f.b.size(), db);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, drawing_error_layers);
    EXPECT_TRUE(members(*db.rootGroup()).empty());
}

// --- saving ---------------------------------------------------------------------------------------

std::string temp_dir() {
    std::string pattern_buf = test_temp_template("wendra-drawing-XXXXXX");
    char* pattern = pattern_buf.data();
    const char* d = mkdtemp(pattern);
    return d ? d : "/tmp";
}

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int files_in(const std::string& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST_F(DrawingFileTest, SaveWritesTheFileAndOpensItAgain) {
    std::string dir = temp_dir();
    std::string path = dir + "/teil.wdb";
    C_database db;
    db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
    settings.setOutputMode(5);
    ASSERT_TRUE(save_drawing_file(path.c_str(), db).ok());
    EXPECT_EQ(settings.outputMode(), 5);   // restored
    EXPECT_EQ(db.isModified(), 0);
    EXPECT_EQ(files_in(dir), 1);

    C_database back;
    wendra::Result<int> r = read_drawing_file(path.c_str(), back, nullptr);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_EQ(members(*back.rootGroup()).size(), 1u);

    wendra::Result<int> missing = read_drawing_file((dir + "/none.wdb").c_str(), back, nullptr);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, drawing_error_open);
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(DrawingFileTest, FailedSaveKeepsThePreviousFile) {
    std::string dir = temp_dir();
    std::string path = dir + "/teil.wdb";
    C_database small;
    small.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
    ASSERT_TRUE(save_drawing_file(path.c_str(), small).ok());
    Bytes before = file_bytes(path);

    C_database big;
    for (int i = 0; i < 2000; ++i) big.insert(new CLINE(C_point(i, 0), C_point(i, 1)));
    big.setModified(1);
    // The disk is full after a few kilobytes.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    wendra::Status s = save_drawing_file(path.c_str(), big);
    setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, drawing_error_write);
    EXPECT_EQ(file_bytes(path), before);   // the old drawing is untouched
    EXPECT_EQ(files_in(dir), 1);           // and no half-written file is left
    EXPECT_EQ(big.isModified(), 1);        // still unsaved
    EXPECT_EQ(C_file_stream::writeFailed, 0);

    // A save into a folder that does not exist fails cleanly.
    EXPECT_FALSE(save_drawing_file((dir + "/no/such.wdb").c_str(), small).ok());
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

TEST_F(DrawingFileTest, WriteFailureStaysSetWhileAnotherStreamOpens) {
    C_database db;
    for (int i = 0; i < 200; ++i) db.insert(new CLINE(C_point(i, 0), C_point(i, 1)));
    Bytes sink;
    C_output_file out(sink, 2000);
    C_drawing_header& h = *db.header();
    h.write(out, nullptr, 1);
    C_output_layer_sink layers(out);
    settings.layerTable().store(layers, 1);
    {
        std::string other = "x";
        C_input_file unrelated(other.data(), other.size());   // opened meanwhile
    }
    db.store(out);
    EXPECT_NE(C_file_stream::writeFailed, 0);
    C_file_stream::writeFailed = 0;
}

// --- every output mode reads back as written ------------------------------------------------------

// One kind of element of the mode table: what it adds to a drawing and what comes back.
struct Element_kind {
    const char* name;
    void (*add)(C_database& db);
    unsigned char type;   // the type code of its last record
    bool partnerless;     // its records need partners (the lines of a fillet)
};

CLINE* line_with_partner(C_database& db, C_point a, C_point b) {
    auto* l = new CLINE(a, b);
    auto* uncut = new CLINE(*l);
    l->setPartner(uncut);
    db.addDupLink(uncut);
    db.insert(l);
    return l;
}

void add_fillet(C_database& db) {
    CLINE* l1 = line_with_partner(db, C_point(0, 0), C_point(10, 0));
    CLINE* l2 = line_with_partner(db, C_point(0, 0), C_point(0, 10));
    auto* fillet = new CFILLET(l1, l2, C_point(1, 1), C_point(1, 1));
    ASSERT_EQ(fillet->compute(2.0), 1);
    db.insert(fillet);
    fillet->associate(role_fillet, l1, nullptr);
    fillet->associate(role_fillet, l2, nullptr);
    // More than one link on the lines too (as a dimension between them would give).
    const unsigned char data[] = {4, 5};
    l1->associate(7, l2, link_data_new(data, 2));
}

const Element_kind element_kinds[] = {
    {"marker", [](C_database& db) { db.insert(new CMARKER(C_point(1, 2), 3, 0.5, C_string("M"), 0)); }, 8, false},
    {"line", [](C_database& db) { db.insert(new CLINE(C_point(1, 2), C_point(3, 4))); }, 11, false},
    {"arc with its extra point",
     [](C_database& db) {
         auto* a = new CARC(C_arc_data(C_point(5, 5), 2.0, 0.25, 1.5));
         a->setExtraPointFlags(1);
         a->setExtraPoint(C_point(6, 7));
         db.insert(a);
     },
     12, false},
    {"circle", [](C_database& db) { db.insert(new CARC(C_point(5, 5), 3.0)); }, 12, false},
    {"ellipse", [](C_database& db) { db.insert(new CELLIPSE(C_point(0, 0), C_point(4, 0), 4.0, 2.0)); }, 13, false},
    {"axis circle", [](C_database& db) { db.insert(new CARCWC(C_point(2, 2), 1.5)); }, 16, false},
    {"axis ellipse", [](C_database& db) { db.insert(new CELLIPSEWC(C_point(0, 0), C_point(0, 4), 4.0, 1.0)); }, 17, false},
    {"construction line", [](C_database& db) { db.insert(new CLINEHELP(C_point(0, 0), C_point(1, 1))); }, 24, false},
    {"fillet between two lines", add_fillet, 26, true},
    {"group",
     [](C_database& db) {
         auto* g = new C_group;
         g->setName("G");
         db.insert(g);
         db.group_hot(g);
         db.insert(new CARC(C_arc_data(C_point(1, 1), 1.0, 0.0, 1.0)));
         db.resetHotGroup();
     },
     15, false},
    {"reference drawing",
     [](C_database& db) { db.insert(new CREFDRAWING(C_point(3, 3), 0.5, C_string(), nullptr, C_string("R"), 2.0)); },
     32, false},
    {"reference drawing, second kind",
     [](C_database& db) { db.insert(new CREFDRAWINGALT(C_point(3, 3), 0.5, C_string(), nullptr, C_string("R"), 2.0)); },
     34, false},
    {"coordinate point", [](C_database& db) { db.insert(new CCOORDPOINT(C_point(7, 8), 12)); }, 33, false},
};

// Whether an element of the type is written at all in the output mode.
bool written_in(unsigned char type, int mode) {
    bool converter = mode == 2 || mode == 3;
    switch (type) {
    case 24: return mode >= 1 && mode <= 4;
    case 32: case 34: return !converter;
    default: return true;
    }
}

// The type an element of the type is written as in the output mode: for drw2dxf (mode 2) a
// coordinate point is a marker.
unsigned char written_type(unsigned char type, int mode) {
    return type == 33 && mode == 2 ? 8 : type;
}

// Every mode that writes a drawing file: 1 the native file, 2 to 4 for the converter programs,
// 7, 8 and the rest the element stream alone.
const int drawing_modes[] = {1, 2, 3, 4, 7, 8, 0, 12, 13, 14};

// Equal bytes, or the first offset where they differ.
::testing::AssertionResult same_bytes(const Bytes& a, const Bytes& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return ::testing::AssertionFailure() << "first difference at byte " << i << " of " << a.size() << "/"
                                                 << b.size() << ": " << int(a[i]) << " vs " << int(b[i]);
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " vs " << b.size();
    return ::testing::AssertionSuccess();
}

std::vector<unsigned char> member_types(const C_group& g) {
    std::vector<unsigned char> out;
    for (C_geometric* m : members(g)) out.push_back(m->getType());
    return out;
}

TEST_F(DrawingFileTest, EveryModeReadsBackEveryElementAsWritten) {
    for (int mode : drawing_modes) {
        for (const Element_kind& kind : element_kinds) {
            SCOPED_TRACE(std::string(kind.name) + " in mode " + std::to_string(mode));
            settings.setOutputMode(mode);
            C_database db;
            kind.add(db);
            // The element after it: a reader that takes too much or too little loses it.
            db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
            Bytes first = save(db);

            C_database back;
            wendra::Result<int> r = read_drawing_buffer(first.data(), first.size(), back);
            ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
            EXPECT_EQ(r.value(), mode == 1 ? 902 : 690);
            std::vector<C_geometric*> read = members(*back.rootGroup());
            std::vector<unsigned char> expected;
            // The element stream has no partners: a fillet's lines lose theirs, and its arc
            // takes its place.
            bool stream = mode < 1 || mode > 4;
            bool same = true;
            if (kind.partnerless && stream) {
                expected = {11, 11, 12, 11};
                same = false;
            } else {
                if (kind.partnerless) expected = {11, 11};
                if (written_in(kind.type, mode)) expected.push_back(written_type(kind.type, mode));
                // An element left out renumbers the identifiers of the next store.
                else same = false;
                expected.push_back(11);
            }
            EXPECT_EQ(member_types(*back.rootGroup()), expected);
            ASSERT_EQ(read.size(), expected.size());
            auto* next = dynamic_cast<CLINE*>(read[expected.size() - 1]);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->startPoint().x, 100);
            EXPECT_EQ(next->endPoint().y, 102);

            // What came back stores the same bytes again, in the same mode.
            Bytes again = save(back);
            if (same) {
                EXPECT_TRUE(same_bytes(again, first));
            }
            C_database third;
            ASSERT_TRUE(read_drawing_buffer(again.data(), again.size(), third).ok());
            EXPECT_TRUE(same_bytes(save(third), again));
        }
    }
}

// --- every element kind, read with the output-mode setting at 1 or at the saving mode --------------

// The rectangle (0, 0)-(w, h) as a boundary list.
void rectangle_list(C_tslist<C_geometric>& list, double w, double h) {
    list.append(new CLINE(C_point(0, 0), C_point(w, 0)));
    list.append(new CLINE(C_point(w, 0), C_point(w, h)));
    list.append(new CLINE(C_point(w, h), C_point(0, h)));
    list.append(new CLINE(C_point(0, h), C_point(0, 0)));
}

C_text_data text_record(const char* text, C_point position) {
    C_text_data d;
    d.text = text;
    d.position = position;
    d.height = 2.5f;
    d.font = "std";
    d.countLines();
    return d;
}

// The symbol drawing of the value text: one line; written once into the suite's temporary folder.
const std::string& symbol_file() {
    static const std::string path = [] {
        std::string dir = test_temp_folder() + "/wendra-drawing-kinds";
        std::filesystem::create_directories(dir);
        std::string file = dir + "/symbol.wdn";
        C_database symbol;
        symbol.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
        EXPECT_TRUE(save_drawing_file(file.c_str(), symbol, 1).ok());
        return file;
    }();
    return path;
}

void remove_symbol_file() {
    std::filesystem::remove_all(std::filesystem::path(symbol_file()).parent_path());
}

C_dim_params linear_dimension(C_point a, C_point b) {
    C_dim_params d = settings.dimensionStyle();
    d.type = 0;
    d.hv = 0;
    d.p1 = a;
    d.p2 = b;
    d.intersection = C_point((a.x + b.x) / 2, a.y + 5);
    d.dtd = 1.0;
    d.height = 2.5f;
    d.font = "std";
    return d;
}

// The element kinds built on groups, texts and dimensions. `itself` tells the modes that write the
// element as its own record (the others write its parts, or nothing).
struct Compound_kind {
    const char* name;
    void (*add)(C_database& db);
    bool (*itself)(int mode);
};

bool every_mode(int) { return true; }
// The converter modes 2 and 3 write the element's parts instead.
bool not_for_the_converters(int mode) { return mode != 2 && mode != 3; }
// A filled plane writes nothing in mode 2.
bool not_in_mode_two(int mode) { return mode != 2; }
// A dimension writes nothing outside modes 1 to 4 (a linear one passes on as itself in 2 and 3).
bool drawing_modes_only(int mode) { return mode >= 1 && mode <= 4; }

const Compound_kind compound_kinds[] = {
    {"tangent line",
     [](C_database& db) {
         db.insert(new CTANGENT(C_segment(C_point(2.5, 4.33), C_point(10, 0)), C_point(0, 5), C_point(10, 0)));
     },
     every_mode},
    {"text", [](C_database& db) { db.insert(new CTEXT(text_record("Welle\nDIN 6885\n", C_point(3, 4)))); }, every_mode},
    {"title-block field",
     [](C_database& db) { db.insert(new CTITLEFIELD(CTEXT(text_record("%Benennung\n", C_point(3, 4))))); }, every_mode},
    {"item number with its reference number",
     [](C_database& db) { db.insert(new CPOSNUMBER(C_point(0, 0), C_point(8, 6), 7, 2)); }, every_mode},
    {"balloon at a line",
     [](C_database& db) {
         auto* target = new CLINE(C_point(-5, 0), C_point(5, 0));
         db.insert(target);
         db.insert(new CBALLOON(C_point(0, 0), C_point(10, 10), target, 4, 1));
     },
     not_for_the_converters},
    {"value text",
     [](C_database& db) {
         C_database symbol;
         auto* line = new CLINE(C_point(0, 0), C_point(1, 0));
         symbol.insert(line);
         C_valuetext_record r;
         r.position = C_point(10, 5);
         r.kind = 3;
         r.fileName = symbol_file().c_str();
         r.symbol = symbol.rootGroup();
         r.label = text_record("R1@12\n", C_point(12, 5));
         r.value = 2.5;
         db.insert(new CVALUETEXT(r));
     },
     every_mode},
    {"parts-list entry",
     [](C_database& db) {
         db.insert(new CPARTSLIST(C_string("Welle"), C_string("b"), C_string("c"), C_string("d"), 2.5, C_string("DB"),
                                  C_string("12"), C_point(0, 0), C_point(10, 10)));
     },
     every_mode},
    {"spline",
     [](C_database& db) {
         C_spline_curve c;
         for (C_point p : {C_point(0, 0), C_point(10, 10), C_point(20, 0)}) c.appendNode(p);
         EXPECT_TRUE(c.interpolate());
         db.insert(new C_spline(c));
     },
     every_mode},
    {"hatch",
     [](C_database& db) {
         C_tslist<C_geometric> list;
         rectangle_list(list, 20, 10);
         C_hatch_params f;
         f.distance = 3.0;
         db.insert(new CHATCH(f, list, 0));
         list.clear();
     },
     not_for_the_converters},
    {"symbol hatch",
     [](C_database& db) {
         C_tslist<C_geometric> list;
         rectangle_list(list, 25, 12);
         db.insert(new CSHATCH(list, new CLINE(C_point(100, 100), C_point(110, 105))));
         list.clear();
     },
     not_for_the_converters},
    {"filled plane",
     [](C_database& db) {
         C_tslist<C_geometric> list;
         rectangle_list(list, 10, 10);
         db.insert(new CPLANE(list));
         list.clear();
     },
     not_in_mode_two},
    {"dimension of two points",
     [](C_database& db) { db.insert(new CDIMENSION(linear_dimension(C_point(0, 0), C_point(30, 0)))); },
     drawing_modes_only},
    {"dimension of a line",
     [](C_database& db) {
         auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
         db.insert(line);
         db.insert(new CDIMENSION(line, line, C_point(0, 0), C_point(40, 0), C_point(20, 10)));
     },
     drawing_modes_only},
    // Read as a member of a group, a variable dimension becomes a plain dimension.
    {"variable dimension",
     [](C_database& db) {
         auto* v = new CVARDIM();
         v->params() = linear_dimension(C_point(0, 0), C_point(30, 0));
         v->setFixPoint(1);
         v->setValue(30.0);
         db.insert(v);
     },
     [](int) { return false; }},
};

// Re-linking keeps exactly the links whose other element names this one back with the opposite
// role, in the order they were stored, wherever the two stand in the tree: before or after each
// other, in nested groups, among the members of a hatch. Random drawings with mutual, one-sided,
// doubled and self links; the expected lists follow from the stored ones alone.
TEST_F(DrawingFileTest, ALoadKeepsTheMutualLinksInTheirStoredOrder) {
    using Link = std::pair<std::int16_t, int>;   // role, preorder index of the other element
    auto elements = [](C_group& root) {
        std::vector<C_geometric*> out;
        C_tree_iter it(root, true);
        while (C_geometric* e = it.next()) out.push_back(e);
        return out;
    };
    auto lists = [](const std::vector<C_geometric*>& all) {
        std::vector<std::vector<Link>> out(all.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            for (const C_assoc_node* n = all[i]->links().first(); n; n = n->next) {
                auto at = std::find(all.begin(), all.end(), n->other);
                out[i].push_back({n->role, at == all.end() ? -1 : static_cast<int>(at - all.begin())});
            }
        return out;
    };
    // The large drawings have more elements waiting for the ends of their links than the
    // re-linking's list holds at first, some of them until the end; the last one holds only
    // lines and plain groups, which are all re-linked while the records are read (links to
    // records further on included), with no walk after them.
    struct Drawing {
        unsigned seed;
        int elements;
        int links;
        bool hatches = true;
    };
    for (const Drawing& d : {Drawing{1, 60, 150}, Drawing{2, 60, 150}, Drawing{3, 60, 150}, Drawing{4, 60, 150},
                             Drawing{5, 60, 150}, Drawing{6, 60, 150}, Drawing{7, 60, 150}, Drawing{8, 60, 150},
                             Drawing{9, 5000, 12000}, Drawing{10, 5000, 12000, false}}) {
        const unsigned seed = d.seed;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        C_database db;
        std::vector<C_geometric*> linkable;
        std::vector<C_group*> groups{db.rootGroup()};
        auto put = [&](C_geometric* e, C_group* into) {
            if (into == db.rootGroup())
                db.insert(e);
            else
                e->link(*into);
        };
        for (int i = 0; i < d.elements; ++i) {
            const int kind = static_cast<int>(random() % 10);
            C_group* into = groups[random() % groups.size()];
            if (kind == 0) {
                auto* g = new C_group;
                (new CLINE(C_point(i, 0), C_point(i, 5)))->link(*g);   // an empty group is not stored
                put(g, into);
                groups.push_back(g);
                linkable.push_back(g);
            } else if (kind == 1 && into == db.rootGroup() && d.hatches) {
                C_tslist<C_geometric> list;
                rectangle_list(list, 20, 10);
                auto* hatch = new CHATCH(C_hatch_params{}, list, 0);
                list.clear();
                db.insert(hatch);
                C_member_iter it(*hatch);
                while (C_geometric* m = it.next()) linkable.push_back(m);
            } else {
                auto* line = new CLINE(C_point(i, 0), C_point(i, 10));
                put(line, into);
                linkable.push_back(line);
            }
        }
        for (int k = 0; k < d.links; ++k) {
            C_geometric* a = linkable[random() % linkable.size()];
            C_geometric* b = linkable[random() % linkable.size()];
            const auto role = static_cast<std::int16_t>(static_cast<int>(random() % 9) - 4);
            if (role == 0) continue;
            switch (random() % 4) {
            case 0:   // one-sided
                a->links().prepend(role, b, nullptr);
                break;
            case 1:   // the back link with a role of its own
                a->links().prepend(role, b, nullptr);
                b->links().prepend(static_cast<std::int16_t>(role == 4 ? 3 : role == -1 ? -2 : role + 1), a, nullptr);
                break;
            default:
                a->associate(role, b, nullptr);
            }
        }
        const std::vector<C_geometric*> before = elements(*db.rootGroup());
        const std::vector<std::vector<Link>> stored = lists(before);
        std::vector<std::vector<Link>> expected(stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
            for (const Link& l : stored[i]) {
                const int j = l.second;
                if (j < 0 || j == static_cast<int>(i)) continue;
                const auto& back = stored[static_cast<std::size_t>(j)];
                const Link mirror{static_cast<std::int16_t>(-l.first), static_cast<int>(i)};
                if (std::find(back.begin(), back.end(), mirror) != back.end()) expected[i].push_back(l);
            }
        const Bytes bytes = save(db);
        C_database loaded;
        const wendra::Result<int> read = read_drawing_buffer(bytes.data(), bytes.size(), loaded);
        ASSERT_TRUE(read.ok()) << read.error().message;
        const std::vector<C_geometric*> after = elements(*loaded.rootGroup());
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(lists(after), expected);
        for (C_geometric* e : after) EXPECT_FALSE(e->settlePending());
        if (!d.hatches) {
            EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const C_geometric* e) { return !e->relinkedEarly(); }), 0);
        }
    }
}

// A file of records of every prefix (links with and without data blocks, up to a dozen of them,
// tags, names, state bits) read from the disk, where records lie across the stream's fills,
// stores the bytes it was read from again, as the same bytes read from memory do.
TEST_F(DrawingFileTest, RecordsAcrossTheFillsOfAFileReadAsFromMemory) {
    std::mt19937 random(11);
    C_database db;
    std::vector<C_geometric*> lines;
    for (int i = 0; i < 4000; ++i) {
        auto* line = new CLINE(C_point(i, 0.5 * i), C_point(i + 3, 0.25 * i));
        if (random() % 7 == 0) line->setTag(C_string("name@4@teil"));
        if (random() % 9 == 0) line->setName(("L" + std::to_string(i)).c_str());
        if (random() % 5 == 0) line->setFlags(static_cast<std::uint8_t>(line->flags() | state_auxiliary));
        db.insert(line);
        lines.push_back(line);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int links = static_cast<int>(random() % 13);
        for (int k = 0; k < links; ++k) {
            C_geometric* other = lines[random() % i];
            const unsigned char block[3] = {1, 2, static_cast<unsigned char>(k)};
            void* data = random() % 6 == 0 ? link_data_new(block, 3) : nullptr;
            lines[i]->associate(static_cast<std::int16_t>(1 + random() % 4), other, data);
        }
    }
    const Bytes stored = save(db);
    ASSERT_GT(stored.size(), 4u * C_file_stream::buffer_size);
    const std::string dir = temp_dir(), path = dir + "/fills.wdb";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    }
    C_database fromFile, fromMemory;
    wendra::Result<int> r = read_drawing_file(path.c_str(), fromFile, nullptr);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    r = read_drawing_buffer(stored.data(), stored.size(), fromMemory);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_TRUE(save(fromFile) == stored);
    EXPECT_TRUE(save(fromMemory) == stored);
    std::filesystem::remove_all(dir);
}

// Reads the file with the output-mode setting as given, then stores it again in the saving mode.
Bytes read_and_store(const Bytes& file, int setting, int mode, C_database& back, const char* what) {
    settings.setOutputMode(setting);
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
    EXPECT_TRUE(r.ok()) << what << ": " << (r.ok() ? std::string() : wendra::to_text(r.error()));
    // The line after the element: a reader that takes too much or too little loses it.
    int sentinels = 0;
    for (C_geometric* m : members(*back.rootGroup()))
        if (auto* l = dynamic_cast<CLINE*>(m); l && l->startPoint() == C_point(100, 100) && l->endPoint() == C_point(101, 102))
            ++sentinels;
    EXPECT_EQ(sentinels, 1) << what;
    settings.setOutputMode(mode);
    Bytes out;
    {
        C_output_file f(out);
        EXPECT_TRUE(write_drawing(f, back).ok());
    }
    return out;
}

// Every element kind and compound kind: its name, how to add it, the modes that write it as
// its own record (null: written_in by its type, 0 for the kinds that take partners).
struct Any_kind {
    std::string name;
    void (*add)(C_database&);
    bool (*itself)(int);
    unsigned char type;
};

std::vector<Any_kind> any_kinds(bool withPartnerless) {
    std::vector<Any_kind> kinds;
    for (const Element_kind& k : element_kinds)
        if (withPartnerless || !k.partnerless) kinds.push_back({k.name, k.add, nullptr, k.partnerless ? std::uint8_t{0} : k.type});
    for (const Compound_kind& k : compound_kinds) kinds.push_back({k.name, k.add, k.itself, 0});
    return kinds;
}

TEST_F(DrawingFileTest, EveryKindReadsBackWhateverTheOutputModeSettingIs) {
    // A drawing opens with the output mode at 1: what a file holds is decided by the file.
    // Texts load their fonts, which report through the shipped catalogue.
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    const std::vector<Any_kind> kinds = any_kinds(false);
    for (int mode : drawing_modes) {
        for (const Any_kind& kind : kinds) {
            SCOPED_TRACE(kind.name + " in mode " + std::to_string(mode));
            settings.setOutputMode(mode);
            C_database db;
            kind.add(db);
            db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
            Bytes first = save(db);

            C_database atMode, atOne;
            Bytes fromMode = read_and_store(first, mode, mode, atMode, "setting at the saving mode");
            Bytes fromOne = read_and_store(first, 1, mode, atOne, "setting at 1");
            EXPECT_EQ(member_types(*atOne.rootGroup()), member_types(*atMode.rootGroup()));
            EXPECT_TRUE(same_bytes(fromOne, fromMode));
            // Element for element: written as itself, it stores the same bytes again.
            bool itself = kind.itself ? kind.itself(mode) : written_in(kind.type, mode);
            if (itself) {
                EXPECT_TRUE(same_bytes(fromOne, first));
            }
        }
    }
    remove_symbol_file();
}

// Values and texts of a sound drawing may hold four or more 0xCC bytes followed by any byte a
// reader takes for a record type: decimals such as x.8 have 0xCC runs in their mantissa, and
// 'Ì' is 0xCC in Latin-1. Every kind in every mode reads back with no report and stores the same
// bytes again.
TEST_F(DrawingFileTest, ValuesAndTextsHoldingMarkerRunsReadBackUnsaid) {
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    const std::vector<Any_kind> kinds = any_kinds(true);
    std::vector<unsigned> codes{29, 30, 170};
    for (unsigned c = 0; c < 256; ++c)
        if (element_factory::plannedClassName(static_cast<int>(c))) codes.push_back(c);
    auto bits = [](std::uint64_t b) {
        double d;
        std::memcpy(&d, &b, 8);
        return d;
    };
    int checked = 0;
    for (int mode : drawing_modes) {
        for (const Any_kind& kind : kinds) {
            for (std::size_t i = 0; i < codes.size(); ++i) {
                const std::uint64_t code = codes[i];
                // The run inside the double, or at its end with the type byte after it.
                const double shift = i % 2 ? bits(0x40CCCCCCCC000000ull | code << 16) : bits(0x40B2F0CCCCCCCC00ull | code);
                SCOPED_TRACE(kind.name + " in mode " + std::to_string(mode) + ", type byte " + std::to_string(code));
                settings.setOutputMode(mode);
                C_database db;
                kind.add(db);
                const std::string marked = std::string(4, '\xCC') + static_cast<char>(code) + " Ecke";
                db.insert(new CTEXT(text_record((marked + "\n").c_str(), C_point(0, 0))));
                C_transform move;
                move.translation(C_point(shift, shift));
                db.rootGroup()->transform(move);
                auto* last = new CLINE(C_point(100, 100), C_point(101, 102));
                last->setName(marked.c_str());
                last->setTag(C_string(marked.c_str()));
                db.insert(last);
                const Bytes first = save(db);
                C_database back;
                const Bytes again = read_and_store(first, 1, mode, back, "marker runs in values");
                if (kind.itself ? kind.itself(mode) : kind.type && written_in(kind.type, mode)) {
                    EXPECT_TRUE(same_bytes(again, first));
                }
                ++checked;
            }
        }
    }
    settings.setOutputMode(1);
    remove_symbol_file();
    EXPECT_GT(checked, 5000);
}

TEST_F(DrawingFileTest, SymbolHatchPatternHasAnIdentifierOfItsOwn) {
    // The pattern lies in no group; with the identifier it was made with it could name the
    // measured line as well, and the dimension lost its line on reading.
    for (bool lineFirst : {true, false}) {
        for (int mode : {1, 4}) {
            SCOPED_TRACE(std::string(lineFirst ? "line before" : "line after") + " the hatch, mode " +
                         std::to_string(mode));
            settings.setOutputMode(mode);
            C_database db;
            auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
            if (lineFirst) db.insert(line);
            auto* pattern = new CLINE(C_point(100, 100), C_point(110, 105));
            C_tslist<C_geometric> list;
            rectangle_list(list, 25, 12);
            db.insert(new CSHATCH(list, pattern));
            list.clear();
            if (!lineFirst) db.insert(line);
            db.insert(new CDIMENSION(line, line, C_point(0, 0), C_point(40, 0), C_point(20, 10)));
            (void)save(db);   // numbers the drawing
            pattern->setFileId(line->fileId());
            Bytes file = save(db);
            C_database back;
            ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), back).ok());
            std::vector<C_geometric*> m = members(*back.rootGroup());
            ASSERT_EQ(m.size(), 3u);
            C_geometric* measured = m[lineFirst ? 0 : 1];
            auto* d = dynamic_cast<CDIMENSION*>(m[2]);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->params().e1, measured);
            EXPECT_EQ(d->params().e2, measured);
            EXPECT_EQ(d->params().of1, 1);
        }
    }
}

TEST_F(DrawingFileTest, FontsAndSymbolsNamedInADrawingAreReadOnlyFromRegularFiles) {
    // A font named as a folder ended the reading with a stream exception, a FIFO blocked it
    // and /dev/zero read until memory ran out; a symbol file that is a FIFO blocked the value
    // text's reading. The elements stay, without the font or the symbol.
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    std::string dir = temp_dir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {dir, fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        clear_font_chain();
        C_database db;
        db.insert(new CTEXT(text_record("Welle\n", C_point(3, 4))));
        static_cast<CTEXT*>(members(*db.rootGroup())[0])->textData().font = name.c_str();
        C_valuetext_record r;
        r.position = C_point(10, 5);
        r.fileName = name.c_str();
        r.label = text_record("R1\n", C_point(12, 5));
        C_database symbol;
        symbol.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
        r.symbol = symbol.rootGroup();
        db.insert(new CVALUETEXT(r));
        Bytes file = save(db);
        C_database back;
        wendra::Result<int> read = read_drawing_buffer(file.data(), file.size(), back);
        ASSERT_TRUE(read.ok()) << wendra::to_text(read.error());
        std::vector<C_geometric*> m = members(*back.rootGroup());
        ASSERT_EQ(m.size(), 2u);
        EXPECT_STREQ(static_cast<CTEXT*>(m[0])->textData().font.text(), name.c_str());
        EXPECT_EQ(static_cast<CVALUETEXT*>(m[1])->symbol(), nullptr);
    }
    clear_font_chain();
    std::filesystem::remove_all(dir);
}

TEST_F(DrawingFileTest, ArcsOfTheConverterModesKeepTheirNeighbours) {
    // Mode 2 is what the DXF export writes: the arcs' extra-point fields are left out, and the
    // version line says so; the element after an arc must not be lost.
    settings.setOutputMode(2);
    C_database db;
    auto* arc = new CARC(C_arc_data(C_point(5, 5), 2.0, 0.25, 1.5));
    arc->setExtraPointFlags(1);
    arc->setExtraPoint(C_point(6, 7));
    db.insert(arc);
    db.insert(new CMARKER(C_point(1, 2), 0, 0.0, C_string(), 0));
    Bytes file = save(db);
    C_database back;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), 2u);
    auto* read = static_cast<CARC*>(m[0]);
    EXPECT_EQ(read->radius(), 2.0);
    EXPECT_EQ(read->span(), 1.5);
    EXPECT_EQ(read->getExtraPointFlags(), 0);
    EXPECT_EQ(m[1]->getType(), 8);
    // A native file of a version from 688 on keeps the fields.
    settings.setOutputMode(1);
    Bytes native = save(db);
    C_database full;
    ASSERT_TRUE(read_drawing_buffer(native.data(), native.size(), full).ok());
    auto* kept = static_cast<CARC*>(members(*full.rootGroup())[0]);
    EXPECT_EQ(kept->getExtraPointFlags(), 1);
    EXPECT_EQ(kept->extraPoint().y, 7);
}

TEST_F(DrawingFileTest, ElementStreamStartsWithItsFirstRecord) {
    // Mode 7 writes no duplicate-link section and no partner identifiers: the record after the
    // layer section is the first element, and a line keeps its links without a partner.
    settings.setOutputMode(7);
    C_database db;
    CLINE* a = line_with_partner(db, C_point(0, 0), C_point(4, 0));
    auto* b = new CLINE(C_point(0, 1), C_point(4, 1));
    db.insert(b);
    a->associate(7, b, nullptr);
    Bytes file = save(db);
    // After the layer section's end: a's record, its identifier, then at once its link to b.
    Builder expected;
    expected.u32(0xCCCCCCCC).u8(6);
    expected.u32(0xCCCCCCCC).u8(11).u32(a->fileId()).u16(7).u32(b->fileId()).u16(0);
    const Bytes layer_end = {0xCC, 0xCC, 0xCC, 0xCC, 6};
    auto at = std::search(file.begin(), file.end(), layer_end.begin(), layer_end.end());
    ASSERT_LE(static_cast<std::size_t>(file.end() - at), file.size());
    ASSERT_GE(file.end() - at, static_cast<long>(expected.b.size()));
    EXPECT_EQ(Bytes(at, at + static_cast<long>(expected.b.size())), expected.b);

    C_database back;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]->partner(), nullptr);
    ASSERT_NE(m[0]->links().first(), nullptr);
    EXPECT_EQ(m[0]->links().first()->other, m[1]);
    EXPECT_EQ(static_cast<CLINE*>(m[1])->endPoint().x, 4);
    // An element stream that holds nothing reads as an empty drawing.
    C_database empty;
    Bytes nothing = save(empty);
    C_database none;
    ASSERT_TRUE(read_drawing_buffer(nothing.data(), nothing.size(), none).ok());
    EXPECT_TRUE(members(*none.rootGroup()).empty());
}

TEST_F(DrawingFileTest, ExportModesWriteTheExportAlone) {
    std::string dir = temp_dir();
    std::string path = dir + "/export.out";
    C_database db;
    auto* g = new C_group;
    g->setName("3D_GROUP");
    db.insert(g);
    db.group_hot(g);
    db.insert(new CLINE(C_point(0, 0), C_point(5, 0)));
    db.resetHotGroup();
    for (int mode : {5, 6, 9, 10, 11}) {
        SCOPED_TRACE(mode);
        export_record_counter = 1;
        ASSERT_TRUE(save_drawing_file(path.c_str(), db, mode).ok());
        Bytes expected;
        settings.setOutputMode(mode);
        export_record_counter = 1;
        {
            std::unique_ptr<C_output_file> out;
            if (mode == 6)
                out = std::make_unique<C_block_output_file>(expected);
            else
                out = std::make_unique<C_output_file>(expected);
            db.store(*out);
        }
        settings.setOutputMode(1);
        EXPECT_TRUE(same_bytes(file_bytes(path), expected));
    }
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

// A drawing with fillets stores the same bytes after a reload: the links of each element keep
// their order (the reader puts each entry it reads at the front of the list).
TEST_F(DrawingFileTest, FilletDrawingSavesTheSameBytesAfterAReload) {
    C_database db;
    add_fillet(db);
    Bytes first = save(db);
    C_database back;
    ASSERT_TRUE(read_drawing_buffer(first.data(), first.size(), back).ok());
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), 3u);
    ASSERT_EQ(m[2]->getType(), 26);
    // Newest link first, as when the links were made.
    const C_assoc_node* link = m[2]->links().first();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->other, m[1]);
    ASSERT_NE(link->next, nullptr);
    EXPECT_EQ(link->next->other, m[0]);
    EXPECT_EQ(m[0]->links().first()->role, 7);
    EXPECT_TRUE(same_bytes(save(back), first));
}

TEST_F(DrawingFileTest, NegativeLinkByteCountHasNoBlock) {
    // The first line's link says 0xFFFF bytes: no block follows, and reading goes on.
    Builder tail;
    tail.u32(0xCCCCCCCC).u8(30);
    tail.u32(0xCCCCCCCC).u8(11).u32(1).u32(0).u16(7).u32(2).u16(0xFFFF).u16(0).str("").u8(0x0b).str("");
    tail.attributes(0, 0, 1, 1, 1.0).f64(0).f64(0).f64(1).f64(0);
    tail.u32(0xCCCCCCCC).u8(11).u32(2).u32(0).u16(static_cast<std::uint16_t>(-7)).u32(1).u16(0).u16(0).str("").u8(0x0b).str("");
    tail.attributes(0, 0, 1, 1, 1.0).f64(0).f64(1).f64(1).f64(1);
    tail.append(line_record(3, 0, 0, 2, 1, 2));
    Bytes file = file_with(tail.b);
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    std::vector<C_geometric*> m = members(*db.rootGroup());
    ASSERT_EQ(m.size(), 3u);
    ASSERT_NE(m[0]->links().first(), nullptr);
    EXPECT_EQ(m[0]->links().first()->other, m[1]);
    EXPECT_EQ(m[0]->links().first()->data, nullptr);
    EXPECT_EQ(m[1]->links().first()->other, m[0]);
    EXPECT_EQ(static_cast<CLINE*>(m[2])->endPoint().y, 2);
}

TEST_F(DrawingFileTest, RecordHeadsOfEverySizeKeepTheirLayout) {
    // The head of a record is composed in a block of 512 bytes when it fits: records below, at
    // and just past the block (in the links, in the texts) and texts cut at 32767 characters.
    struct Row {
        int tag, name, links, data;
    };
    const Row rows[] = {
        {0, 0, 0, 0},   {3, 2, 2, 5},   {0, 0, 4, 112},  // 512 bytes with the attributes
        {1, 0, 4, 112}, {0, 1, 4, 112}, {480, 0, 0, 0},  {481, 0, 0, 0},
        {0, 0, 2, 300}, {0, 0, 70, 0},  {600, 700, 1, 9}, {40000, 3, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "tag " << row.tag << " name " << row.name << " links " << row.links
                                        << " of " << row.data);
        C_database db;
        auto* a = new CLINE(C_point(1, 2), C_point(3, 4));
        auto* b = new CLINE(C_point(5, 6), C_point(7, 8));
        const std::string tag(static_cast<std::size_t>(row.tag), 't'), name(static_cast<std::size_t>(row.name), 'n');
        if (row.tag) a->setTag(C_string(tag.c_str()));
        if (row.name) a->setName(name.c_str());
        std::vector<Bytes> blocks;
        for (int i = 1; i <= row.links; ++i) {
            Bytes data(static_cast<std::size_t>(row.data));
            for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<unsigned char>(i * 7 + k);
            blocks.push_back(data);
            a->associate(static_cast<std::int16_t>(i), b, data.empty() ? nullptr : link_data_new(data.data(), row.data));
        }
        db.insert(a);
        db.insert(b);
        Bytes file = save(db);

        // The links in list order (the last made first), each block reversed.
        auto record = [&](C_geometric* e, C_geometric* other, int sign, const std::string& t, const std::string& n,
                          double x0, double y0, double x1, double y1) {
            Builder r;
            r.u32(0xCCCCCCCC).u8(11).u32(e->fileId()).u32(0);
            for (int i = row.links; i >= 1; --i) {
                r.u16(static_cast<std::uint16_t>(sign * i)).u32(other->fileId()).u16(static_cast<unsigned>(row.data));
                const Bytes& data = blocks[static_cast<std::size_t>(i - 1)];
                r.b.insert(r.b.end(), data.rbegin(), data.rend());
            }
            r.u16(0).str(t.substr(0, 32767)).u8(0x0b).str(n.substr(0, 32767));
            r.attributes(0, 0, 1, 1, 1.0).f64(x0).f64(y0).f64(x1).f64(y1);
            return r.b;
        };
        Builder expected;
        expected.append(native_header(*db.header())).append(layer_section_for_layer_one());
        expected.u32(0xCCCCCCCC).u8(30);
        expected.append(record(a, b, 1, tag, name, 1, 2, 3, 4)).append(record(b, a, -1, "", "", 5, 6, 7, 8));
        EXPECT_EQ(file, expected.b);
    }
}

} // namespace

namespace {

// --- damage is reported ------------------------------------------------------------------------

// Every element of the drawing, groups and their members at any depth.
int tree_count(const C_database& db) {
    int n = 0;
    C_tree_iter it(*db.rootGroup(), true);
    while (it.next()) ++n;
    return n;
}

// Values whose doubles hold four 0xCC bytes in a row (1.3 is 3F F4 CC CC CC CC CC CD), and a
// tolerance text of four 0xCC characters.
C_dim_params marker_byte_dimension() {
    C_dim_params d = linear_dimension(C_point(1.3, 0.65), C_point(3.6, 0.65));
    d.intersection = C_point(1.8, 6.5);
    d.dtd = 1.3;
    d.lld = 0.9;
    d.textOffsetDistance = 1.3;
    d.textOffsetAngle = 0.65;
    d.secondUnitFactor = 3.6;
    d.font = "mass";
    d.text = "2.3";
    d.upper = "\xCC\xCC\xCC\xCC";
    d.suffix = "mm";
    return d;
}

// A line, the dimension, then a line that a reader taking too much or too little loses.
void add_marker_byte_dimension(C_database& db) {
    db.insert(new CLINE(C_point(0, 0), C_point(1.3, 0.65)));
    db.insert(new CDIMENSION(marker_byte_dimension()));
    db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
}

TEST_F(DrawingFileTest, DimensionValuesHoldingMarkerBytesReadBackInEveryDrawingMode) {
    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        settings.setOutputMode(mode);
        C_database db;
        add_marker_byte_dimension(db);
        Bytes file = save(db);
        settings.setOutputMode(1);
        C_database back;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
        ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
        EXPECT_EQ(member_types(*back.rootGroup()), (std::vector<unsigned char>{11, 7, 11}));
        std::vector<C_geometric*> m = members(*back.rootGroup());
        ASSERT_EQ(m.size(), 3u);
        auto* dim = dynamic_cast<CDIMENSION*>(m[1]);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->params().font.str(), "mass");
        EXPECT_EQ(dim->params().upper.str(), "\xCC\xCC\xCC\xCC");
        EXPECT_EQ(dim->params().suffix.str(), "mm");
        EXPECT_EQ(dim->params().dtd, 1.3);
        if (mode == 1 || mode == 4) {
            EXPECT_EQ(dim->params().textOffsetDistance, 1.3);
            EXPECT_EQ(dim->params().secondUnitFactor, 3.6);
        }
        EXPECT_EQ(static_cast<CLINE*>(m[2])->endPoint().y, 102.0);
    }
}

TEST_F(DrawingFileTest, FullDimensionsOfAConverterFileReadBackFromAFileAcrossItsBuffers) {
    // The layout of each record is tried by reading it again: also where a record crosses the
    // end of a buffer of the file stream.
    settings.setOutputMode(4);
    C_database db;
    const int count = 2 * C_file_stream::buffer_size / 150;
    for (int i = 0; i < count; ++i) {
        C_dim_params d = marker_byte_dimension();
        d.p1.x += i;
        db.insert(new CDIMENSION(d));
    }
    db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
    std::string dir = temp_dir();
    std::string path = dir + "/masse.wdb";
    ASSERT_TRUE(save_drawing_file(path.c_str(), db, 4).ok());
    settings.setOutputMode(1);
    ASSERT_GT(file_bytes(path).size(), 2u * C_file_stream::buffer_size);
    C_database back;
    wendra::Result<int> r = read_drawing_file(path.c_str(), back, nullptr);
    std::remove(path.c_str());
    rmdir(dir.c_str());
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), static_cast<std::size_t>(count + 1));
    for (int i = 0; i < count; ++i) {
        auto* dim = dynamic_cast<CDIMENSION*>(m[static_cast<std::size_t>(i)]);
        ASSERT_NE(dim, nullptr) << i;
        EXPECT_EQ(dim->params().p1.x, 1.3 + i) << i;
        EXPECT_EQ(dim->params().textOffsetDistance, 1.3) << i;
        EXPECT_EQ(dim->params().suffix.str(), "mm") << i;
    }
}

TEST_F(DrawingFileTest, AFileCutInsideADimensionIsReportedInEveryDrawingMode) {
    for (int mode : {1, 2, 4}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        settings.setOutputMode(mode);
        C_database db;
        db.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
        db.insert(new CDIMENSION(marker_byte_dimension()));
        Bytes file = save(db);
        settings.setOutputMode(1);
        // The dimension's record runs from the marker after the line's record to the end.
        const Bytes dimension_start = {0xCC, 0xCC, 0xCC, 0xCC, 7};
        auto at = std::search(file.begin(), file.end(), dimension_start.begin(), dimension_start.end());
        ASSERT_NE(at, file.end());
        for (std::size_t n = static_cast<std::size_t>(at - file.begin()) + 1; n < file.size(); ++n) {
            C_database back;
            wendra::Result<int> r = read_drawing_buffer(file.data(), n, back);
            ASSERT_FALSE(r.ok()) << "cut at " << n << " of " << file.size() << " not reported";
            EXPECT_EQ(r.error().code, drawing_error_truncated) << n << ": " << wendra::to_text(r.error());
            EXPECT_EQ(tree_count(back), 1) << n;
        }
    }
}

TEST_F(DrawingFileTest, AFileCutInsideNestedGroupsKeepsWhatTheGroupsHold) {
    // G { line, H { line, line }, line }: cut inside the second line of H.
    C_database db;
    auto* g = new C_group;
    g->setName("G");
    db.insert(g);
    db.group_hot(g);
    db.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
    auto* inner = new C_group;
    inner->setName("H");
    db.insert(inner);
    db.group_hot(inner);
    db.insert(new CLINE(C_point(0, 1), C_point(1, 1)));
    db.insert(new CLINE(C_point(0, 2), C_point(1, 2)));
    db.resetHotGroup();
    db.group_hot(g);
    db.insert(new CLINE(C_point(0, 3), C_point(1, 3)));
    db.resetHotGroup();
    Bytes file = save(db);
    const Bytes line_start = {0xCC, 0xCC, 0xCC, 0xCC, 11};
    auto at = file.begin();
    for (int i = 0; i < 3; ++i) at = std::search(at + 1, file.end(), line_start.begin(), line_start.end());
    ASSERT_NE(at, file.end());
    std::size_t cut = static_cast<std::size_t>(at - file.begin()) + 20;
    C_database back;
    wendra::Result<int> r = read_drawing_buffer(file.data(), cut, back);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, drawing_error_truncated);
    // The message names the groups the cut ended, the innermost first.
    EXPECT_NE(r.error().message.find("in the group \"H\", in the group \"G\""), std::string::npos) << r.error().message;
    // G with its first line, H with its first line.
    EXPECT_EQ(tree_count(back), 4);
    std::vector<C_geometric*> top = members(*back.rootGroup());
    ASSERT_EQ(top.size(), 1u);
    ASSERT_NE(top[0]->asGroup(), nullptr);
    EXPECT_EQ(member_types(*top[0]->asGroup()), (std::vector<unsigned char>{11, 15}));
}

// A native file always has its duplicate-link section: one that ends after its layers was cut.
// An element stream of no elements does end there (and so may a file of the converter modes,
// whose version line is the stream's).
TEST_F(DrawingFileTest, ANativeFileEndingAfterItsLayersWasCut) {
    for (int mode : {1, 8}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        settings.setOutputMode(mode);
        C_database db;
        db.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
        Bytes file = save(db);
        settings.setOutputMode(1);
        const Bytes dup = {0xCC, 0xCC, 0xCC, 0xCC, mode == 8 ? std::uint8_t{11} : std::uint8_t{30}};
        auto at = std::search(file.begin(), file.end(), dup.begin(), dup.end());
        ASSERT_NE(at, file.end());
        const std::size_t layersEnd = static_cast<std::size_t>(at - file.begin());
        C_database back;
        wendra::Result<int> r = read_drawing_buffer(file.data(), layersEnd, back);
        EXPECT_EQ(tree_count(back), 0);
        if (mode == 8) {
            EXPECT_TRUE(r.ok());
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().code, drawing_error_truncated);
        }
    }
}

TEST_F(DrawingFileTest, SkippedBytesAndLeftOutRecordsAreReportedAndReadingGoesOn) {
    Builder dupEnd;
    dupEnd.u32(0xCCCCCCCC).u8(30);
    Bytes first = line_record(1, 0, 0, 0, 1, 0), second = line_record(2, 0, 0, 1, 1, 1),
          third = line_record(3, 0, 0, 2, 1, 2);
    const std::size_t start = file_with({}).size() + dupEnd.b.size();
    auto tail = [&](const Bytes& a, const Bytes& b, const Bytes& c) {
        Builder t;
        t.append(dupEnd.b).append(a).append(b).append(c);
        return t.b;
    };
    Bytes badMarker = second;   // CC CC CD CC: the record is no record
    badMarker[2] = 0xCD;
    Bytes longer = first;       // 8 bytes more than the line reads
    for (int i = 0; i < 8; ++i) longer.push_back(0x11);
    Bytes shorter = first;      // 8 bytes less: the next record's marker goes into its last number
    shorter.resize(shorter.size() - 8);
    Builder nan;                // a coordinate that is not a number
    nan.prefix(11, 2, 0).attributes(0, 0, 1, 1, 1.0).f64(std::nan("")).f64(1).f64(1).f64(1);
    Bytes garbage(7, 0x42);
    struct Row {
        const char* name;
        Bytes tail;
        int elements;
        std::string report;
    };
    const std::size_t secondAt = start + first.size();
    const Row rows[] = {
        {"a damaged marker", tail(first, badMarker, third), 2,
         std::to_string(second.size()) + " bytes skipped at byte " + std::to_string(secondAt)},
        {"a record longer than it reads", tail(longer, second, third), 3,
         "8 bytes skipped at byte " + std::to_string(secondAt)},
        // The reading goes back to the marker the record took in; the record goes.
        {"a record shorter than it reads", tail(shorter, second, third), 2, "took in the records after it"},
        {"a coordinate that is not a number", tail(first, nan.b, third), 2,
         "the record of element type 11 at byte " + std::to_string(secondAt + 4) + " left out"},
        {"bytes after the last record", tail(first, second, garbage), 2,
         "7 bytes skipped at byte " + std::to_string(secondAt + second.size())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes file = file_with(row.tail);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, drawing_error_elements);
        EXPECT_NE(r.error().message.find(row.report), std::string::npos) << r.error().message;
        EXPECT_EQ(tree_count(db), row.elements);
    }
    // The same inside a group: the group's members after the damage are read.
    Builder group;
    group.append(dupEnd.b).prefix(15, 10, 0).f64(0).f64(0).f64(1).f64(1);
    group.append(first).append(badMarker).append(third).u32(0xCCCCCCCC).u8(0xAA);
    Bytes file = file_with(group.b);
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(" bytes skipped at byte "), std::string::npos) << r.error().message;
    EXPECT_EQ(tree_count(db), 3);
}

// Marker bytes and a type byte inside a record's values are its values; a record whose bytes
// end in whole records took them in through a damaged length, and is said.
TEST_F(DrawingFileTest, OnlyARecordThatTookInWholeRecordsIsSaid) {
    Builder dupEnd;
    dupEnd.u32(0xCCCCCCCC).u8(30);
    auto bits = [](std::uint64_t b) {
        double d;
        std::memcpy(&d, &b, 8);
        return d;
    };
    struct Row {
        const char* name;
        std::uint64_t value;
        int coordinate;   // which of x0, y0, x1, y1 holds it
    };
    // y1 is the record's last eight bytes, x0 lies across its second and third sixteen.
    const Row rows[] = {
        {"four marker bytes and the type of a line", 0x402400CCCCCCCC0Bull, 3},
        {"six marker bytes and the type of a line", 0x40CCCCCCCCCCCC0Bull, 3},
        {"three marker bytes", 0x40240000CCCCCC0Bull, 3},
        {"four marker bytes and no type", 0x402400CCCCCCCC00ull, 3},
        {"four marker bytes at the record's end", 0x4024000000CCCCCCull, 3},
        {"two runs of two", 0x4024CCCC00CCCC0Bull, 3},
        {"x0: four marker bytes and the type of a line", 0x402400CCCCCCCC0Bull, 0},
        {"x0: four marker bytes and the type of a line in its middle", 0x00CCCCCCCC0B0000ull, 0},
        {"x0: three marker bytes", 0x40240000CCCCCC0Bull, 0},
        {"y0: four marker bytes and the type of a line", 0x000000CCCCCCCC0Bull, 1},
        {"y0: the type of a group's end", 0x000000CCCCCCCCAAull, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double c[4] = {0, 0, 1, 1};
        c[row.coordinate] = bits(row.value);
        Builder t;
        t.append(dupEnd.b).append(line_record(1, 0, c[0], c[1], c[2], c[3])).append(line_record(2, 0, 0, 1, 1, 1));
        Bytes file = file_with(t.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        EXPECT_TRUE(r.ok()) << r.error().message;
        ASSERT_EQ(tree_count(db), 2);
        EXPECT_EQ(std::memcmp(&static_cast<CLINE*>(members(*db.rootGroup())[0])->endPoint().y, &c[3], 8), 0);
    }

    // The first line's name claims the 64 bytes of the line after it: its values would be read
    // from that line's end, so it is left out, and the line taken in is read again as what it
    // is. The same for a group's name and its first member.
    auto swallowing_line = [](std::uint32_t id) {
        Builder r;
        r.u32(0xCCCCCCCC).u8(11).u32(id).u32(0).u16(0).str("").u8(0x0b).u16(64);
        r.attributes(0, 0, 1, 1, 1.0).f64(0).f64(0).f64(1).f64(0);
        return r.b;
    };
    {
        Builder t;
        t.append(dupEnd.b).append(swallowing_line(1)).append(line_record(2, 0, 5, 5, 6, 6)).append(line_record(3, 0, 0, 2, 1, 2));
        Bytes file = file_with(t.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("the record of element type 11 at byte "), std::string::npos) << r.error().message;
        EXPECT_NE(r.error().message.find(" took in the records after it"), std::string::npos) << r.error().message;
        EXPECT_NE(r.error().message.find(" left out"), std::string::npos) << r.error().message;
        ASSERT_EQ(tree_count(db), 2);
        const auto* taken = static_cast<CLINE*>(members(*db.rootGroup())[0]);
        EXPECT_EQ(taken->startPoint().x, 5.0);
        EXPECT_EQ(taken->endPoint().y, 6.0);
    }
    {
        Builder group;
        group.append(dupEnd.b).u32(0xCCCCCCCC).u8(15).u32(10).u32(0).u16(0).str("").u8(0x0b).u16(64);
        group.f64(0).f64(0).f64(1).f64(1).append(line_record(11, 0, 5, 5, 6, 6));
        group.append(line_record(12, 0, 0, 2, 1, 2)).u32(0xCCCCCCCC).u8(0xAA);
        Bytes file = file_with(group.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("the record of element type 15 at byte "), std::string::npos) << r.error().message;
    }
}

// A record that cannot be read (a negative name length, or a name that runs past the end of the
// file) costs that record only, inside a group or outside: the records after it are read, and
// the loss is said.
TEST_F(DrawingFileTest, ADamagedMemberOfAGroupCostsOnlyThatMember) {
    Builder dupEnd;
    dupEnd.u32(0xCCCCCCCC).u8(30);
    auto damaged_line = [](unsigned nameLength) {
        Builder r;
        r.u32(0xCCCCCCCC).u8(11).u32(12).u32(0).u16(0).str("").u8(0x0b).u16(nameLength);
        r.attributes(0, 0, 1, 1, 1.0).f64(0).f64(0).f64(1).f64(0);
        return r.b;
    };
    const struct Row {
        const char* name;
        unsigned nameLength;
    } rows[] = {{"a negative name length", 0x8000}, {"a name past the end of the file", 0x7FFF}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Builder t;
        t.append(dupEnd.b).u32(0xCCCCCCCC).u8(15).u32(10).u32(0).u16(0).str("").u8(0x0b).str("G");
        t.f64(0).f64(0).f64(9).f64(9).append(line_record(11, 0, 1, 1, 2, 1));
        const std::size_t damagedAt = file_with({}).size() + t.b.size() + 4;
        t.append(damaged_line(row.nameLength)).append(line_record(13, 0, 3, 3, 4, 3));
        t.append(line_record(14, 0, 5, 5, 6, 5)).u32(0xCCCCCCCC).u8(0xAA).append(line_record(15, 0, 7, 7, 8, 7));
        Bytes file = file_with(t.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("the record of element type 11 at byte " + std::to_string(damagedAt) + " left out"),
                  std::string::npos)
            << r.error().message;
        const std::vector<C_geometric*> top = members(*db.rootGroup());
        ASSERT_EQ(top.size(), 2u);
        ASSERT_NE(top[0]->asGroup(), nullptr);
        std::vector<double> starts;
        for (C_geometric* m : members(*top[0]->asGroup())) starts.push_back(static_cast<CLINE*>(m)->startPoint().x);
        EXPECT_EQ(starts, (std::vector<double>{1, 3, 5}));
        EXPECT_EQ(static_cast<CLINE*>(top[1])->startPoint().x, 7.0);
    }
    // The same record among the drawing's own elements.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", outside a group");
        Builder t;
        t.append(dupEnd.b).append(line_record(11, 0, 1, 1, 2, 1));
        const std::size_t damagedAt = file_with({}).size() + t.b.size() + 4;
        t.append(damaged_line(row.nameLength)).append(line_record(13, 0, 3, 3, 4, 3));
        Bytes file = file_with(t.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("the record of element type 11 at byte " + std::to_string(damagedAt) + " left out"),
                  std::string::npos)
            << r.error().message;
        std::vector<double> starts;
        for (C_geometric* m : members(*db.rootGroup())) starts.push_back(static_cast<CLINE*>(m)->startPoint().x);
        EXPECT_EQ(starts, (std::vector<double>{1, 3}));
    }
}

// A version line the program knows is read; one that reads as a version it does not know (a
// newer program's) is refused; one that reads as no version at all is damage, passed over like
// a damaged magic word: the layers and elements behind it are read, and the damage said.
TEST_F(DrawingFileTest, OnlyKnownVersionLinesAreRead) {
    enum Outcome { known, refused, passed };
    struct Row {
        const char* line;
        Outcome outcome;
    };
    const Row rows[] = {
        {"9.0 2", known},   {"5.A D", known},   {"4.0 A", known},   {"4.5 0", known},   {"8.5 0", known},
        {"4.0 0", known},
        {"9.0 3", refused},  // newer than the program
        {"9.1 2", refused},  {"3.9 9", refused}, {"0.0 0", refused},
        {"5.A E", passed},  // one byte off the converter line: 691
        {"u.A D", passed},  // 7090
        {"X.0 2", passed},  {"9,0 2", passed},  {"9.0", passed},     {"", passed},
        {"\xFF\xFF\xFF\xFF\xFF", passed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(C_drawing_header::isKnownVersionLine(C_string(row.line)), row.outcome == known);
        Builder f;
        f.append(text_header(row.line));
        f.append(layer_section_for_layer_one());
        f.u32(0xCCCCCCCC).u8(30).append(line_record(1, 0, 0, 0, 1, 0));
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(f.b.data(), f.b.size(), db);
        switch (row.outcome) {
        case known:
            // The records of the hand-made file are those of version 902: the others read
            // them as damage, but they do read them.
            EXPECT_TRUE(r.ok() || r.error().code != drawing_error_not_drawing) << wendra::to_text(r.error());
            if (std::string(row.line) == "9.0 2") {
                EXPECT_TRUE(r.ok());
            }
            break;
        case refused:
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().code, drawing_error_not_drawing);
            EXPECT_EQ(tree_count(db), 0);
            break;
        case passed:
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().code, drawing_error_elements) << wendra::to_text(r.error());
            EXPECT_NE(r.error().message.find("the header could not be read and was passed over"), std::string::npos)
                << r.error().message;
            EXPECT_EQ(tree_count(db), 1);
            EXPECT_EQ(db.header()->version(), 902);
            break;
        }
    }
}

TEST_F(DrawingFileTest, AFilletReplacedByItsArcKeepsItsPlace) {
    C_database db;
    add_fillet(db);
    db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
    Bytes file = save(db);
    const int before = settings.filletsAsArcs();
    settings.setFilletsAsArcs(1);
    C_database back;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
    settings.setFilletsAsArcs(before);
    ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
    EXPECT_EQ(member_types(*back.rootGroup()), (std::vector<unsigned char>{11, 11, 12, 11}));
}

std::size_t find_bytes(const Bytes& b, const Bytes& what, std::size_t from = 0) {
    auto at = std::search(b.begin() + static_cast<long>(from), b.end(), what.begin(), what.end());
    return at == b.end() ? std::string::npos : static_cast<std::size_t>(at - b.begin());
}

// An element as a reader sees it: its kind and its box, in a multiset of the whole tree.
struct Sweep_element {
    unsigned char type = 0;
    double box[4] = {0, 0, 0, 0};
    bool operator<(const Sweep_element& o) const {
        if (type != o.type) return type < o.type;
        for (int k = 0; k < 4; ++k)
            if (box[k] != o.box[k]) return box[k] < o.box[k];
        return false;
    }
    bool operator==(const Sweep_element& o) const { return !(*this < o) && !(o < *this); }
};

std::multiset<Sweep_element> sweep_elements(const C_database& db) {
    std::multiset<Sweep_element> out;
    C_tree_iter it(*db.rootGroup(), true);
    while (C_geometric* e = it.next()) {
        Sweep_element s;
        // A fillet that lost an element it rounds is read as its arc, and said: it is no loss.
        s.type = e->getType() == fillet_type_code ? arc_type_code : e->getType();
        C_box b;
        e->getBox(b);
        s.box[0] = b.min.x;
        s.box[1] = b.min.y;
        s.box[2] = b.max.x;
        s.box[3] = b.max.y;
        // The arc of a fillet that lost a partner need not have the fillet's box.
        if (s.type == arc_type_code) s.box[0] = s.box[1] = s.box[2] = s.box[3] = 0;
        out.insert(s);
    }
    return out;
}

// How many of a are not in b (as multisets). A dimension goes with the element it measures: it
// is not counted when dimensions are left out.
std::size_t sweep_missing(const std::multiset<Sweep_element>& a, const std::multiset<Sweep_element>& b,
                          bool dimensions = true) {
    std::vector<Sweep_element> d;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
    if (!dimensions)
        d.erase(std::remove_if(d.begin(), d.end(), [](const Sweep_element& e) { return e.type == dimension_type_code; }),
                d.end());
    return d.size();
}

bool marker_at(const Bytes& b, std::size_t i) {
    return i + 4 < b.size() && b[i] == 0xCC && b[i + 1] == 0xCC && b[i + 2] == 0xCC && b[i + 3] == 0xCC &&
           b[i + 4] != 0xCC && (i == 0 || b[i - 1] != 0xCC);
}

// A record of the element stream: where it starts, where the next marker is, and how many
// records hold it (group-likes open levels, end records close them).
struct Sweep_record {
    std::size_t at, end;
    int depth;
    bool groupEnd = false;   // a group's end record: damage there touches the group
};

// Where the element stream starts (after the layer section and the duplicate-link section), and
// whether the file has that section.
std::size_t sweep_stream_start(const Bytes& b, std::size_t& layersEnd, bool& section) {
    const std::size_t layers = find_bytes(b, {0xCC, 0xCC, 0xCC, 0xCC, 0x06});
    layersEnd = layers == std::string::npos ? b.size() : layers + 5;
    section = b.size() > layersEnd + 4 && (b[layersEnd + 4] == 0x1D || b[layersEnd + 4] == 0x1E);
    if (!section) return layersEnd;
    const std::size_t end = find_bytes(b, {0xCC, 0xCC, 0xCC, 0xCC, 0x1E}, layersEnd);
    return end == std::string::npos ? b.size() : end + 5;
}

std::vector<Sweep_record> sweep_records(const Bytes& b, std::size_t stream) {
    std::vector<Sweep_record> records;
    int depth = 0;
    std::vector<std::size_t> marks;
    for (std::size_t k = stream; k < b.size(); ++k)
        if (marker_at(b, k)) marks.push_back(k);
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const unsigned char code = b[marks[m] + 4];
        const std::size_t end = m + 1 < marks.size() ? marks[m + 1] : b.size();
        if (code == group_end_code) {
            if (depth > 0) --depth;
            records.push_back({marks[m], end, depth, true});
            continue;
        }
        const C_element_class* entry = element_factory::find(code);
        if (!entry) continue;
        records.push_back({marks[m], end, depth});
        std::unique_ptr<C_geometric> probe(entry->create());
        if (probe->asGroup()) depth += code == symbol_hatch_type_code ? 2 : 1;
    }
    return records;
}

// How many elements a damage of the bytes from lo to hi may cost: each record it touches, and
// the records that hold it.
std::size_t sweep_allowed(const std::vector<Sweep_record>& records, std::size_t lo, std::size_t hi) {
    std::size_t allowed = 0;
    for (const Sweep_record& r : records)
        if (r.at < hi && r.end > lo) allowed += 1 + static_cast<std::size_t>(r.depth);
    return allowed;
}

// The drawings the damage is done to: every record kind that frames itself differently (groups
// in groups, a dimension with marker bytes in its values, a fillet with its partners, texts,
// arcs, points), as the native file and for the converter programs (short and full records).
std::vector<Bytes> damage_bases(const std::function<Bytes(C_database&)>& save,
                                std::initializer_list<int> smallModes = {1, 2, 4},
                                std::initializer_list<int> everyModes = {1, 4, 8}) {
    std::vector<Bytes> bases;
    for (int mode : smallModes) {
        settings.setOutputMode(mode);
        C_database db;
        add_marker_byte_dimension(db);
        add_fillet(db);
        auto* g = new C_group;
        g->setName("G");
        db.insert(g);
        db.group_hot(g);
        db.insert(new CMARKER(C_point(1, 2), 3, 0.5, C_string("M"), 0));
        auto* inner = new C_group;
        db.insert(inner);
        db.group_hot(inner);
        db.insert(new CARC(C_arc_data(C_point(5, 5), 2.0, 0.25, 1.5)));
        db.insert(new CLINE(C_point(0, 5), C_point(5, 5)));
        db.resetHotGroup();
        db.group_hot(g);
        db.insert(new CTEXT(text_record("Welle\n", C_point(3, 4))));
        db.resetHotGroup();
        db.insert(new CELLIPSE(C_point(0, 0), C_point(4, 0), 4.0, 2.0));
        db.insert(new CCOORDPOINT(C_point(7, 8), 12));
        db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
        bases.push_back(save(db));
    }
    // Every kind in one drawing, as the native file, for the converter programs and as the
    // element stream.
    for (int mode : everyModes) {
        settings.setOutputMode(mode);
        C_database every;
        for (const Element_kind& k : element_kinds) k.add(every);
        for (const Compound_kind& k : compound_kinds) k.add(every);
        every.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
        bases.push_back(save(every));
    }
    settings.setOutputMode(1);
    return bases;
}

// Where two lists of kinds part, in words.
std::string first_other_type(const std::vector<unsigned char>& read, const std::vector<unsigned char>& written) {
    std::size_t i = 0;
    while (i < read.size() && i < written.size() && read[i] == written[i]) ++i;
    if (i == read.size() && i == written.size()) return "";
    return ", element " + std::to_string(i) + " of type " + (i < read.size() ? std::to_string(read[i]) : "none") +
           " where type " + (i < written.size() ? std::to_string(written[i]) : "none") + " was written";
}

// The kinds of the elements of a drawing in preorder.
std::vector<unsigned char> tree_types(const C_database& db) {
    std::vector<unsigned char> out;
    C_tree_iter it(*db.rootGroup(), true);
    while (C_geometric* e = it.next()) out.push_back(e->getType());
    return out;
}

TEST_F(DrawingFileTest, DamagedDrawingsNeverLoseElementsWithoutAWord) {
    // A damaged font name reports through the shipped catalogue.
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    struct Base {
        Bytes bytes;
        int elements = 0;
        std::vector<unsigned char> types;
        std::vector<std::size_t> markers;   // where the record markers start
        std::vector<std::size_t> ends;      // where a record ends (a marker start or the end)
        std::multiset<Sweep_element> elements_read;
        std::vector<Sweep_record> records;
        std::size_t layersEnd = 0;
    };
    auto prepare = [](const std::vector<Bytes>& bases) {
        std::vector<Base> prepared;
        for (const Bytes& b : bases) {
            Base base;
            base.bytes = b;
            C_database db;
            wendra::Result<int> r = read_drawing_buffer(b.data(), b.size(), db);
            EXPECT_TRUE(r.ok()) << wendra::to_text(r.error());
            base.elements = tree_count(db);
            base.types = tree_types(db);
            for (std::size_t i = 0; i + 4 < b.size(); ++i)
                if (b[i] == 0xCC && b[i + 1] == 0xCC && b[i + 2] == 0xCC && b[i + 3] == 0xCC && b[i + 4] != 0xCC &&
                    (i == 0 || b[i - 1] != 0xCC))
                    base.markers.push_back(i);
            base.ends = base.markers;
            base.ends.push_back(b.size());
            base.elements_read = sweep_elements(db);
            bool section = false;
            base.records = sweep_records(b, sweep_stream_start(b, base.layersEnd, section));
            prepared.push_back(base);
        }
        return prepared;
    };
    // A cut the format cannot see: the file then ends after a whole record.
    auto at_record_start = [](const Bytes& b, std::size_t n) {
        return n + 4 <= b.size() && b[n] == 0xCC && b[n + 1] == 0xCC && b[n + 2] == 0xCC && b[n + 3] == 0xCC;
    };
    auto run = [&](const std::vector<Base>& prepared, int count, unsigned seed) {
        std::mt19937 random(seed);
        auto below = [&random](std::size_t n) { return n ? static_cast<std::size_t>(random() % n) : 0; };
        const char* kinds[] = {"bit flip", "byte change", "cut", "bytes inserted", "bytes deleted", "marker edit",
                               "record length edit"};
        int silent = 0, reported = 0, unchanged = 0;
        std::size_t undamagedLost = 0;
        std::string examples, lostExamples;
        for (int i = 0; i < count; ++i) {
            const Base& base = prepared[static_cast<std::size_t>(i) % prepared.size()];
            Bytes f = base.bytes;
            const int kind = static_cast<int>(random() % 7);
            std::size_t at = below(f.size());
            bool invisible = false;
            std::size_t lo = at, hi = at + 1;   // the bytes of the drawing the damage touched
            switch (kind) {
            case 0: f[at] = static_cast<unsigned char>(f[at] ^ (1u << below(8))); break;
            case 1: f[at] = static_cast<unsigned char>(random()); break;
            case 2:
                f.resize(at);
                invisible = at_record_start(base.bytes, at);
                hi = base.bytes.size();
                break;
            case 3: {
                const std::size_t n = 1 + below(8);
                lo = at ? at - 1 : 0;
                for (std::size_t k = 0; k < n; ++k) f.insert(f.begin() + static_cast<long>(at), static_cast<unsigned char>(random()));
                break;
            }
            case 4: {
                const std::size_t n = std::min<std::size_t>(1 + below(8), f.size() - at);
                f.erase(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at + n));
                if (at + n == base.bytes.size()) invisible = at_record_start(base.bytes, at);
                hi = at + n;
                break;
            }
            case 5: {
                // One of the four marker bytes or the type byte after them.
                at = base.markers[below(base.markers.size())] + below(5);
                f[at] = static_cast<unsigned char>(random());
                lo = at;
                hi = at + 1;
                break;
            }
            default: {
                // A record that holds more or fewer bytes than its reader takes.
                at = base.ends[1 + below(base.ends.size() - 1)];
                const std::size_t n = 1 + below(16);
                if (random() % 2) {
                    for (std::size_t k = 0; k < n; ++k) f.insert(f.begin() + static_cast<long>(at), static_cast<unsigned char>(random()));
                    lo = at ? at - 1 : 0;
                    hi = at + 1;
                } else {
                    const std::size_t m = std::min(n, at);
                    f.erase(f.begin() + static_cast<long>(at - m), f.begin() + static_cast<long>(at));
                    at -= m;
                    lo = at;
                    hi = at + m;
                }
                break;
            }
            }
            C_database db;
            wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
            // Elements whose records the damage did not touch are read, wherever it hit after the
            // layer section (the duplicate-link section included). Values changed in place read
            // as other values, unseen.
            // A type byte changed to that of a group-like makes the records after it its members,
            // up to the end of the file: not counted.
            bool groupLikeType = false;
            if (at >= 4 && at < f.size() && f[at - 4] == 0xCC && f[at - 3] == 0xCC && f[at - 2] == 0xCC &&
                f[at - 1] == 0xCC && f[at] != base.bytes[at])
                if (const C_element_class* c = element_factory::find(f[at])) {
                    std::unique_ptr<C_geometric> probe(c->create());
                    groupLikeType = probe->asGroup() != nullptr;
                }
            if (lo >= base.layersEnd && !groupLikeType) {
                const std::multiset<Sweep_element> read = sweep_elements(db);
                const std::size_t lost = sweep_missing(base.elements_read, read);
                const std::size_t counted = sweep_missing(base.elements_read, read, false);
                const std::size_t allowed = sweep_allowed(base.records, lo, hi);
                if (!(r.ok() && lost == sweep_missing(read, base.elements_read)) && counted > allowed) {
                    undamagedLost += counted - allowed;
                    if (lostExamples.size() < 1500)
                        lostExamples += std::string("\n  ") + kinds[kind] + " at byte " + std::to_string(at) +
                                        " of base " + std::to_string(static_cast<std::size_t>(i) % prepared.size()) +
                                        ": " + std::to_string(counted) + " lost, " + std::to_string(allowed) +
                                        " touched";

                }
            }
            if (!r.ok()) {
                ++reported;
                // The file as written is never reported.
                if (f == base.bytes && ++unchanged <= 10) examples += "\n  unchanged file reported: " + r.error().message;
                continue;
            }
            // Read without a word: the same elements of the same kinds, or a cut that ends after a
            // whole record, or a type byte changed to one of a class of the same layout (nothing
            // can see that one: the file says the other kind).
            const bool typeByte = kind <= 1 || kind == 5 ? std::binary_search(base.markers.begin(), base.markers.end(), at - 4)
                                                         : false;
            const bool sameCount = tree_count(db) == base.elements;
            if (tree_types(db) != base.types && !(invisible && tree_count(db) < base.elements) && !(typeByte && sameCount)) {
                if (++silent <= 10)
                    examples += std::string("\n  ") + kinds[kind] + " at byte " + std::to_string(at) + " of base " +
                                std::to_string(static_cast<std::size_t>(i) % prepared.size()) + ": " +
                                std::to_string(tree_count(db)) + " of " + std::to_string(base.elements) + " elements" +
                                first_other_type(tree_types(db), base.types);
            }
        }
        EXPECT_EQ(undamagedLost, 0u) << "elements lost whose records the damage did not touch:" << lostExamples;
        EXPECT_EQ(silent, 0) << "loads with other elements and no message:" << examples;
        EXPECT_EQ(unchanged, 0) << examples;
        // The damage is real: most of it is seen.
        EXPECT_GT(reported, count / 2);
    };
    run(prepare(damage_bases([this](C_database& db) { return save(db); })), 20000, 20261229);

    // Drawings of symbol hatches with linked lines around them (the records a hatch holds,
    // links and partners), and a drawing with its preview picture (most damage then falls in
    // the header).
    std::vector<Bytes> more;
    for (int mode : {1, 4}) {
        settings.setOutputMode(mode);
        C_database db;
        add_fillet(db);
        C_tslist<C_geometric> list;
        rectangle_list(list, 25, 12);
        db.insert(new CSHATCH(list, new CLINE(C_point(100, 100), C_point(110, 105))));
        list.clear();
        auto* measured = new CLINE(C_point(0, -20), C_point(40, -20));
        db.insert(measured);
        db.insert(new CDIMENSION(measured, measured, C_point(0, -20), C_point(40, -20), C_point(20, -10)));
        rectangle_list(list, 8, 30);
        db.insert(new CSHATCH(list, new CARC(C_point(3, 3), 1.0)));
        list.clear();
        add_fillet(db);
        db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
        more.push_back(save(db));
    }
    settings.setOutputMode(1);
    settings.setPreviewSwitch(1);
    {
        C_database db;
        add_marker_byte_dimension(db);
        add_fillet(db);
        db.insert(new CTEXT(text_record("Welle\n", C_point(3, 4))));
        db.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
        more.push_back(save(db));
    }
    settings.setPreviewSwitch(0);
    run(prepare(more), 6000, 20270101);
}

// --- a damaged drawing is read as far as it goes -------------------------------------------------

namespace {

// Where each element record of a file starts (markers that a run of 0xCC does not precede and
// that name an element class), after the offset.
std::vector<std::size_t> element_markers(const Bytes& b, std::size_t from = 0) {
    std::vector<std::size_t> out;
    for (std::size_t i = from; i + 4 < b.size(); ++i)
        if (b[i] == 0xCC && b[i + 1] == 0xCC && b[i + 2] == 0xCC && b[i + 3] == 0xCC && (i == 0 || b[i - 1] != 0xCC) &&
            element_factory::find(b[i + 4]))
            out.push_back(i);
    return out;
}

// Where the layer section of a written file starts: the layer records or their end record,
// right before the duplicate-link section's end.
std::size_t layer_section_start(const Bytes& b) {
    const std::size_t dupEnd = find_bytes(b, {0xCC, 0xCC, 0xCC, 0xCC, 0x06, 0xCC, 0xCC, 0xCC, 0xCC});
    if (dupEnd == std::string::npos) return dupEnd;
    std::size_t at = dupEnd;
    // Back over the layer records (5, layer, state, name).
    for (std::size_t i = dupEnd; i-- > 0;)
        if (i + 4 < b.size() && b[i] == 0xCC && b[i + 1] == 0xCC && b[i + 2] == 0xCC && b[i + 3] == 0xCC &&
            b[i + 4] == 0x05)
            at = i;
        else if (dupEnd - i > 4096)
            break;
    return at;
}

} // namespace

namespace {

// The damages of a sweep: every record's type byte changed to a code no class reads and every
// byte of the duplicate-link section damaged, or one of every record's 16-bit fields (its lengths
// and counts among them) changed.
enum class T_sweep { types_and_section, fields };

// Every record of every kind in the drawings damaged: each file reads every element whose record
// the damage did not touch, says what it passed over, and adds nothing that is not in the
// drawing. A damaged record may cost itself and the records that hold it (their boxes change),
// no more; the duplicate-link section costs no element of the drawing.

// An element as a drawing read back must hold it again: its kind, its depth in the tree of
// groups and its box.
struct Kept_element {
    unsigned char type;
    int depth;
    double box[4];
    auto operator<=>(const Kept_element&) const = default;
};

void kept_elements(const C_group& group, int depth, std::multiset<Kept_element>& out) {
    C_member_iter it(group);
    while (C_geometric* m = it.next()) {
        C_box b;
        m->getBox(b);
        out.insert({m->getType(), depth, {b.min.x, b.min.y, b.max.x, b.max.y}});
        if (const C_group* g = m->asGroup()) kept_elements(*g, depth + 1, out);
        if (auto* hatch = dynamic_cast<const CSHATCH*>(m); hatch && hatch->pattern()) {
            const C_geometric* pattern = hatch->pattern();
            pattern->getBox(b);
            out.insert({pattern->getType(), depth + 1, {b.min.x, b.min.y, b.max.x, b.max.y}});
            if (const C_group* g = pattern->asGroup()) kept_elements(*g, depth + 2, out);
        }
    }
}

std::multiset<Kept_element> kept_elements(const C_database& db) {
    std::multiset<Kept_element> out;
    kept_elements(*db.rootGroup(), 0, out);
    return out;
}

std::size_t kept_missing(const std::multiset<Kept_element>& a, const std::multiset<Kept_element>& b) {
    std::vector<Kept_element> d;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
    return d.size();
}

// The drawing in the program's own mode.
Bytes saved_native(C_database& db) {
    const int mode = settings.outputMode();
    settings.setOutputMode(1);
    Bytes out;
    {
        C_output_file f(out);
        EXPECT_TRUE(write_drawing(f, db).ok());
    }
    settings.setOutputMode(mode);
    return out;
}

// What a damaged drawing read, saved and read back gives against its first read: elements
// missing, changed and extra (a changed one is one missing and one extra), and whether the
// read-back said any damage. Empty when it is the same drawing, read without a word.
std::string read_back_differs(const C_database& first, C_database& db) {
    const std::multiset<Kept_element> before = kept_elements(first);
    const Bytes saved = saved_native(db);
    C_database back;
    wendra::Result<int> r = read_drawing_buffer(saved.data(), saved.size(), back);
    const std::multiset<Kept_element> after = kept_elements(back);
    const std::size_t missing = kept_missing(before, after), extra = kept_missing(after, before);
    const std::size_t changed = std::min(missing, extra);
    if (r.ok() && missing == 0 && extra == 0) return "";
    std::string said = "read back with " + std::to_string(missing - changed) + " missing, " +
                       std::to_string(changed) + " changed, " + std::to_string(extra - changed) + " extra";
    std::vector<Kept_element> gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    for (std::size_t i = 0; i < gone.size() && i < 3; ++i)
        said += ", lost type " + std::to_string(gone[i].type) + " at depth " + std::to_string(gone[i].depth);
    if (!r.ok()) said += " - said: " + r.error().message.substr(0, 160);
    return said;
}

void damage_sweep(const std::vector<Bytes>& bases, T_sweep sweep, bool readBack = false) {
    int files = 0, failures = 0;
    std::string examples;
    for (std::size_t base = 0; base < bases.size(); ++base) {
        const Bytes& b = bases[base];
        C_database clean;
        wendra::Result<int> cr = read_drawing_buffer(b.data(), b.size(), clean);
        ASSERT_TRUE(cr.ok()) << wendra::to_text(cr.error());
        const std::multiset<Sweep_element> original = sweep_elements(clean);
        if (const char* dump = std::getenv("SWEEP_DUMP")) {
            std::ofstream(std::string(dump) + "/base" + std::to_string(base) + ".wdn", std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        std::size_t layersEnd = 0;
        bool section = false;
        const std::size_t stream = sweep_stream_start(b, layersEnd, section);
        ASSERT_LT(layersEnd, b.size());
        const std::vector<Sweep_record> records = sweep_records(b, stream);
        auto check = [&](const Bytes& f, std::size_t allowed, const std::string& what, bool mustSay = false) {
            ++files;
            C_database db;
            wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
            std::string fault;
            if (readBack) {
                // The drawing as read is saved and read again: the same elements, no damage.
                C_database first;
                (void)read_drawing_buffer(f.data(), f.size(), first);
                fault = read_back_differs(first, db);
                if (!fault.empty() && ++failures <= (std::getenv("SWEEP_ALL") ? 100000 : 12))
                    examples += "\n  base " + std::to_string(base) + ", " + what + ": " + fault;
                return;
            }
            const std::multiset<Sweep_element> read = sweep_elements(db);
            const std::size_t lost = sweep_missing(original, read), added = sweep_missing(read, original);
            // Values changed in place read as other values, unseen, and may move the elements
            // linked to the one they belong to.
            const bool changedValues = r.ok() && lost == added && !mustSay;
            if (!changedValues && (sweep_missing(original, read, false) > allowed || added > allowed))
                fault = std::to_string(lost) + " elements lost, " + std::to_string(added) + " added (" +
                        std::to_string(allowed) + " allowed)";
            else if (r.ok() && (lost != added || (mustSay && read != original)))
                // A changed value reads as another value, unseen; an element fewer or more is said.
                fault = std::to_string(lost) + " elements lost, " + std::to_string(added) + " added without a word";
            if (!fault.empty() && ++failures <= (std::getenv("SWEEP_ALL") ? 100000 : 12))
                examples += "\n  base " + std::to_string(base) + ", " + what + ": " + fault +
                            (r.ok() ? std::string() : " - " + r.error().message.substr(0, 200));
        };
        for (const Sweep_record& rec : records) {
            if (rec.groupEnd) continue;
            const std::string where = "record of type " + std::to_string(b[rec.at + 4]) + " at byte " + std::to_string(rec.at);
            const std::size_t allowed = 1 + static_cast<std::size_t>(rec.depth);
            for (unsigned char code : {0x00, 0x14, 0x1F, 0xFE}) {
                if (sweep != T_sweep::types_and_section || element_factory::find(code)) continue;
                Bytes f = b;
                f[rec.at + 4] = code;
                check(f, allowed, where + ", type byte " + std::to_string(code), true);
            }
            // A type byte one bit off a group's (0x0B, a line, is 0x0F with a bit cleared): the
            // rest of the record is no group's, and the records after it are not its members.
            // A symbol hatch read as a group holds its pattern's record: that one comes to light.
            if (sweep == T_sweep::types_and_section && b[rec.at + 4] != group_type_code) {
                Bytes f = b;
                f[rec.at + 4] = group_type_code;
                check(f, allowed + (b[rec.at + 4] == symbol_hatch_type_code ? 1 : 0), where + ", type byte of a group",
                      true);
            }
            // Every 16-bit field of the record's first 48 bytes after its type byte: the
            // identifiers, the lengths of its links, tag and name, and the first counts of its data.
            for (std::size_t k = rec.at + 5; sweep == T_sweep::fields && k + 1 < rec.end && k < rec.at + 5 + 48; ++k) {
                for (std::uint16_t v : {0xFFFF, 0x7FFF, 0x0140}) {
                    Bytes f = b;
                    f[k] = static_cast<unsigned char>(v >> 8);
                    f[k + 1] = static_cast<unsigned char>(v);
                    check(f, allowed, where + ", bytes " + std::to_string(k) + " set to " + std::to_string(v));
                }
            }
        }
        // The duplicate-link section: every byte of it changed, a bit of it flipped, bytes taken
        // out and put in. The element stream behind it is untouched: all of it is read.
        if (section && sweep == T_sweep::types_and_section) {
            for (std::size_t k = layersEnd; k < stream; ++k) {
                const std::string where = "duplicate-link section at byte " + std::to_string(k);
                for (unsigned char x : {0x01, 0x10, 0xFF}) {
                    Bytes f = b;
                    f[k] = static_cast<unsigned char>(f[k] ^ x);
                    check(f, 0, where + " ^ " + std::to_string(x));
                }
                for (std::size_t n : {1u, 5u}) {
                    Bytes f = b;
                    f.erase(f.begin() + static_cast<long>(k), f.begin() + static_cast<long>(std::min(k + n, stream)));
                    check(f, 0, where + ", " + std::to_string(n) + " bytes deleted");
                }
                Bytes f = b;
                f.insert(f.begin() + static_cast<long>(k), {0x5A, 0xA5, 0x00, 0x7F});
                check(f, 0, where + ", 4 bytes inserted");
            }
        }
    }
    EXPECT_GT(files, 5000);
    EXPECT_EQ(failures, 0) << failures << " of " << files << " files:" << examples;
}

} // namespace

TEST_F(DrawingFileTest, TheDamageSweepPassesOverDamagedTypesAndTheDuplicateLinkSection) {
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    damage_sweep(damage_bases([this](C_database& db) { return save(db); }, {1, 2, 3, 4, 7, 8}, {1, 2, 3, 4, 7, 8}),
                 T_sweep::types_and_section);
}

// A damaged drawing read from the disk reads as from memory: a record whose reader tried two
// layouts (a dimension of the converter modes) went back in the file, which fills its buffer
// anew, and what it took in is found all the same.
TEST_F(DrawingFileTest, ADamagedFileReadsFromTheDiskAsFromMemory) {
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    const std::string dir = temp_dir(), path = dir + "/damaged.wdb";
    int files = 0, differ = 0;
    std::string examples;
    for (const Bytes& b : damage_bases([this](C_database& db) { return save(db); }, {1, 2}, {1, 2, 4})) {
        std::size_t layersEnd = 0;
        bool section = false;
        for (const Sweep_record& rec : sweep_records(b, sweep_stream_start(b, layersEnd, section))) {
            if (rec.groupEnd) continue;
            for (std::size_t k = rec.at + 5; k < rec.end; k += 3) {
                Bytes f = b;
                f.insert(f.begin() + static_cast<long>(k), 4, 0);
                {
                    std::ofstream out(path, std::ios::binary | std::ios::trunc);
                    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
                }
                ++files;
                C_database fromFile, fromMemory;
                wendra::Result<int> rf = read_drawing_file(path.c_str(), fromFile, nullptr);
                wendra::Result<int> rm = read_drawing_buffer(f.data(), f.size(), fromMemory);
                const std::string said = rf.ok() ? "" : rf.error().message, saidMemory = rm.ok() ? "" : rm.error().message;
                if (sweep_elements(fromFile) != sweep_elements(fromMemory) || said != saidMemory) {
                    if (++differ <= 5)
                        examples += "\n  record of type " + std::to_string(b[rec.at + 4]) + ", 4 bytes at " +
                                    std::to_string(k) + ": \"" + said.substr(0, 160) + "\" from the disk, \"" +
                                    saidMemory.substr(0, 160) + "\" from memory";
                }
            }
        }
    }
    std::filesystem::remove_all(dir);
    EXPECT_GT(files, 500);
    EXPECT_EQ(differ, 0) << differ << " of " << files << " files:" << examples;
}

TEST_F(DrawingFileTest, TheDamageSweepEndsARecordWithADamagedLengthAtTheNextRecord) {
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    damage_sweep(damage_bases([this](C_database& db) { return save(db); }, {1, 2, 3, 4, 7, 8}, {1, 2, 3, 4, 7, 8}),
                 T_sweep::fields);
}

// The records of a drawing file numbered from 1 on, as the store numbers them: a jump that the
// next record continues is records taken out, said with how many and where; a jump at the last
// record as well. One identifier off the sequence that the next record goes on from is its own
// damage, and a file numbered otherwise (another writer's identifiers) is read as it is.
TEST_F(DrawingFileTest, RecordsMissingFromTheNumberingAreSaid) {
    struct Row {
        std::vector<std::uint32_t> ids;
        std::string said;   // empty: read without a word
    };
    const Row rows[] = {
        {{1, 2, 3, 4, 5}, ""},
        {{1, 2, 5, 6}, "2 records missing before the record at byte @2 (the identifiers 3 to 4)"},
        {{1, 3, 4}, "1 record missing before the record at byte @1 (the identifier 2)"},
        {{1, 2, 3, 7}, "3 records missing before the record at byte @3 (the identifiers 4 to 6)"},
        {{1, 2, 900, 4, 5}, ""},
        {{1, 2, 0x00010003u, 4}, ""},
        {{7, 8, 20, 21}, ""},
        {{0x5501F0, 0x5502A8, 0x550320}, ""},
    };
    for (const Row& row : rows) {
        Builder t;
        t.u32(0xCCCCCCCC).u8(30);
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < row.ids.size(); ++i) {
            at.push_back(file_with(t.b).size() + 4);
            t.append(line_record(row.ids[i], 0, 0, static_cast<double>(i), 5, static_cast<double>(i)));
        }
        const Bytes file = file_with(t.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        SCOPED_TRACE(testing::PrintToString(row.ids));
        EXPECT_EQ(tree_count(db), static_cast<int>(row.ids.size()));
        if (row.said.empty()) {
            EXPECT_TRUE(r.ok()) << wendra::to_text(r.error());
            continue;
        }
        std::string said = row.said;
        const std::size_t mark = said.find('@');
        said.replace(mark, 2, std::to_string(at[static_cast<std::size_t>(said[mark + 1] - '0')]));
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find(said), std::string::npos) << r.error().message;
    }
}

// Hatches holding groups: a hatch whose boundary is a group of lines, a symbol hatch whose
// boundary is one and one whose pattern is one, groups nested in them, and the hatch itself in a
// group. Saved, read back and saved again, each drawing holds the same elements, none missing,
// changed or extra, read without a word.
TEST_F(DrawingFileTest, HatchesHoldingGroupsSaveAsTheyWereRead) {
    auto boundary_group = [](double w, double h, bool nested) {
        auto* g = new C_group;
        g->setName("Rand");
        C_group* into = g;
        if (nested) {
            auto* inner = new C_group;
            inner->link(*g);
            into = inner;
            (new CLINE(C_point(1, 1), C_point(2, 2)))->link(*g);
        }
        (new CLINE(C_point(0, 0), C_point(w, 0)))->link(*into);
        (new CLINE(C_point(w, 0), C_point(w, h)))->link(*into);
        (new CLINE(C_point(w, h), C_point(0, h)))->link(*into);
        (new CLINE(C_point(0, h), C_point(0, 0)))->link(*into);
        (new CLINE(C_point(0, 0), C_point(w, h)))->link(*into);
        return g;
    };
    auto pattern_group = []() {
        auto* g = new C_group;
        (new CLINE(C_point(0, 0), C_point(1, 1)))->link(*g);
        (new CARC(C_point(0.5, 0.5), 0.25))->link(*g);
        return g;
    };
    struct Row {
        const char* name;
        std::function<void(C_database&)> add;
    };
    auto hatch_of = [&](bool nested) {
        return [&, nested](C_database& db) {
            C_tslist<C_geometric> list;
            list.append(boundary_group(20, 10, nested));
            C_hatch_params f;
            f.distance = 3.0;
            db.insert(new CHATCH(f, list, 0));
            list.clear();
        };
    };
    auto symbol_hatch_of = [&](bool groupBoundary, bool groupPattern, bool nested) {
        return [&, groupBoundary, groupPattern, nested](C_database& db) {
            C_tslist<C_geometric> list;
            if (groupBoundary)
                list.append(boundary_group(25, 12, nested));
            else
                rectangle_list(list, 25, 12);
            C_geometric* pattern = groupPattern ? static_cast<C_geometric*>(pattern_group())
                                                : new CLINE(C_point(100, 100), C_point(110, 105));
            db.insert(new CSHATCH(list, pattern));
            list.clear();
        };
    };
    const Row rows[] = {
        {"a hatch whose boundary is a group", hatch_of(false)},
        {"a hatch whose boundary is a group in a group", hatch_of(true)},
        {"a symbol hatch whose boundary is a group", symbol_hatch_of(true, false, false)},
        {"a symbol hatch whose pattern is a group", symbol_hatch_of(false, true, false)},
        {"a symbol hatch of a group pattern and a nested group boundary", symbol_hatch_of(true, true, true)},
        {"a hatch of a group inside a group",
         [&](C_database& db) {
             auto* outer = new C_group;
             db.insert(outer);
             db.group_hot(outer);
             hatch_of(true)(db);
             symbol_hatch_of(true, true, false)(db);
             db.resetHotGroup();
         }},
    };
    // A boundary held in a group cuts the pattern as the same lines do unheld.
    {
        C_tslist<C_geometric> plain, held;
        rectangle_list(plain, 25, 12);
        auto* g = new C_group;
        rectangle_list(held, 25, 12);
        while (C_geometric* e = held.get()) e->link(*g);
        held.append(g);
        CSHATCH a(plain, pattern_group()), b(held, pattern_group());
        plain.clear();
        held.clear();
        EXPECT_GT(a.pieceCount(), 0);
        EXPECT_EQ(b.pieceCount(), a.pieceCount());
    }
    for (int mode : {1, 4}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", mode " + std::to_string(mode));
            settings.setOutputMode(mode);
            C_database db;
            db.insert(new CLINE(C_point(-5, -5), C_point(-1, -1)));
            row.add(db);
            db.insert(new CLINE(C_point(50, 50), C_point(60, 55)));
            const Bytes file = save(db);
            settings.setOutputMode(1);
            C_database first;
            wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), first);
            ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
            const std::multiset<Kept_element> read = kept_elements(first);
            // Drawn on a screen as it is read (its hatch lines made) it is the same drawing.
            {
                C_recording_display screen;
                C_database shown;
                ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), shown, &screen).ok());
                EXPECT_EQ(read_back_differs(shown, shown), "");
            }
            // Every group came in, with its members.
            EXPECT_GT(std::count_if(read.begin(), read.end(), [](const Kept_element& e) { return e.type == group_type_code; }),
                      0);
            EXPECT_EQ(read_back_differs(first, first), "");
            const Bytes saved = save(first);
            C_database back;
            ASSERT_TRUE(read_drawing_buffer(saved.data(), saved.size(), back).ok());
            EXPECT_EQ(kept_elements(back), read);
            EXPECT_EQ(save(back), saved);
        }
    }
    settings.setOutputMode(1);
}

// Every damaged file of both sweeps, as far as it reads, saves so that it reads back with the
// same elements (none missing, changed or extra) and without a word of damage.
TEST_F(DrawingFileTest, EveryDamagedDrawingReadSavesAsItWasRead) {
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    const std::vector<Bytes> bases =
        damage_bases([this](C_database& db) { return save(db); }, {1, 2, 3, 4, 7, 8}, {1, 2, 3, 4, 7, 8});
    damage_sweep(bases, T_sweep::types_and_section, true);
    damage_sweep(bases, T_sweep::fields, true);
}

// A header that does not read (its first line, its date, preview or printer block damaged) is
// passed over: the layer section behind it is found, every element read, and the damage said.
// Only a file that holds no drawing at all is none.
TEST_F(DrawingFileTest, ADamagedHeaderIsPassedOverAndTheDrawingRead) {
    settings.setPreviewSwitch(1);
    C_database db;
    db.insert(new CLINE(C_point(0, 0), C_point(40, 10)));
    db.insert(new CARC(C_point(5, 5), 3.0));
    db.insert(new CLINE(C_point(3, 0), C_point(4, 10)));
    const Bytes clean = save(db);
    settings.setPreviewSwitch(0);
    const std::size_t layers = layer_section_start(clean);
    const std::size_t textEnd = find_bytes(clean, {'%', '$', '\n'}) + 3;
    ASSERT_NE(layers, std::string::npos);
    ASSERT_LT(textEnd, layers);
    ASSERT_GT(layers - textEnd, 1000u) << "the file has its picture";
    C_database whole;
    ASSERT_TRUE(read_drawing_buffer(clean.data(), clean.size(), whole).ok());
    const std::vector<unsigned char> types = tree_types(whole);
    // The first line, and every byte of the blocks (every 61st of the picture's).
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < 17; ++i) places.push_back(i);
    for (std::size_t i = textEnd; i < layers; i += (i > textEnd + 40 && i + 40 < layers) ? 61 : 1) places.push_back(i);
    int failures = 0;
    std::string examples;
    for (std::size_t at : places) {
        for (int kind = 0; kind < 3; ++kind) {
            Bytes f = clean;
            if (kind == 0) f.insert(f.begin() + static_cast<long>(at), 0x5A);
            if (kind == 1) f.erase(f.begin() + static_cast<long>(at));
            if (kind == 2) f[at] = static_cast<unsigned char>(f[at] ^ 0x5A);
            C_database back;
            wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), back);
            std::string fault;
            if (tree_types(back) != types)
                fault = "elements lost: " + (r.ok() ? std::string("no error") : wendra::to_text(r.error()));
            else if (!r.ok() && r.error().code != drawing_error_elements)
                fault = wendra::to_text(r.error());
            if (!fault.empty() && ++failures <= 10)
                examples += "\n  " + std::string(kind == 0 ? "insert" : kind == 1 ? "delete" : "change") + " at byte " +
                            std::to_string(at) + ": " + fault;
        }
    }
    EXPECT_EQ(failures, 0) << examples;

    // The report names the header and where the layers were found.
    Bytes f = clean;
    f.insert(f.begin() + static_cast<long>(textEnd + 600), 9, 0x00);
    C_database back;
    wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), back);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("the header could not be read and was passed over, the layer section found at byte " +
                                     std::to_string(layers + 9)),
              std::string::npos)
        << r.error().message;
    EXPECT_EQ(tree_types(back), types);
    EXPECT_EQ(back.header()->versionLine().str(), "9.0 2");

    // Without any layer section behind it, a damaged header makes no drawing; a sound header
    // with a damaged layer section keeps its own error.
    Bytes noLayers(clean.begin(), clean.begin() + static_cast<long>(layers));
    noLayers[0] = 'X';
    C_database none;
    wendra::Result<int> n = read_drawing_buffer(noLayers.data(), noLayers.size(), none);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().code, drawing_error_not_drawing);
    Bytes brokenLayers = clean;
    brokenLayers[find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC, 0x06}, layers) + 1] = 0x00;   // its end record
    C_database broken;
    wendra::Result<int> b = read_drawing_buffer(brokenLayers.data(), brokenLayers.size(), broken);
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error().code, drawing_error_layers);
}

// A fillet that lost an element it rounds is read as its arc, and said with the file's name in
// front, no empty place after it.
TEST_F(DrawingFileTest, AFilletWithoutItsElementsIsSaidWithTheFilesName) {
    settings.setOutputMode(1);
    C_database db;
    add_fillet(db);
    Bytes f = save(db);
    // The fillet's first link names no element (identifier 0): the entry is dropped unsaid.
    const std::size_t fillet = find_bytes(f, {0xCC, 0xCC, 0xCC, 0xCC, fillet_type_code});
    ASSERT_NE(fillet, std::string::npos);
    ASSERT_NE(f[fillet + 13] | f[fillet + 14], 0);   // a link's role
    for (std::size_t k = fillet + 15; k < fillet + 19; ++k) f[k] = 0;
    const std::string dir = temp_dir(), path = dir + "/fillet.wdb";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    }
    C_database back;
    wendra::Result<int> r = read_drawing_file(path.c_str(), back, nullptr);
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("fillet without the elements it rounds read as an arc"), std::string::npos)
        << r.error().message;
    EXPECT_EQ(r.error().where.rfind(path, 0), 0u) << r.error().where;
    EXPECT_EQ(wendra::to_text(r.error()).find(": : "), std::string::npos) << wendra::to_text(r.error());
}

// A symbol hatch whose boundary records are gone writes nothing: the load leaves it out and says
// so, and the drawing read saves as it was read, in a group or at the top, save after save.
TEST_F(DrawingFileTest, ASymbolHatchWithoutItsBoundaryIsLeftOutAndTheDrawingSavesAsRead) {
    for (bool inGroup : {false, true}) {
        SCOPED_TRACE(inGroup ? "in a group" : "at the top");
        C_database db;
        C_group* g = nullptr;
        if (inGroup) {
            g = new C_group;
            db.insert(g);
            db.group_hot(g);
        }
        C_tslist<C_geometric> list;
        rectangle_list(list, 25, 12);
        db.insert(new CSHATCH(list, new CLINE(C_point(100, 100), C_point(110, 105))));
        list.clear();
        db.insert(new CLINE(C_point(0, 50), C_point(10, 50)));
        if (g) db.resetHotGroup();
        const Bytes clean = save(db);
        // The boundary records (after the pattern's end record and the box) taken out.
        const std::size_t hatch = find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC, symbol_hatch_type_code});
        ASSERT_NE(hatch, std::string::npos);
        const std::size_t patternEnd = find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC, 0xAA}, hatch);
        const std::size_t boundary = patternEnd + 5 + 32;
        const std::size_t hatchEnd = find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC, 0xAA}, boundary);
        ASSERT_NE(hatchEnd, std::string::npos);
        Bytes f(clean.begin(), clean.begin() + static_cast<long>(boundary));
        f.insert(f.end(), clean.begin() + static_cast<long>(hatchEnd), clean.end());
        C_database back;
        wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), back);
        ASSERT_FALSE(r.ok()) << "the symbol hatch went without a word";
        EXPECT_NE(r.error().message.find("the record of element type 19 at byte " + std::to_string(hatch + 4) +
                                         " left out"),
                  std::string::npos)
            << r.error().message;
        const std::vector<unsigned char> types = tree_types(back);
        EXPECT_EQ(types, inGroup ? (std::vector<unsigned char>{15, 11}) : (std::vector<unsigned char>{11}));
        // Saved and read again, twice: the same elements, no damage.
        C_database* from = &back;
        C_database again[2];
        for (C_database& next : again) {
            const Bytes saved = save(*from);
            wendra::Result<int> r2 = read_drawing_buffer(saved.data(), saved.size(), next);
            EXPECT_TRUE(r2.ok()) << wendra::to_text(r2.error());
            EXPECT_EQ(tree_types(next), types);
            from = &next;
        }
    }
}

TEST_F(DrawingFileTest, ASymbolHatchWithASecondPatternRecordKeepsItAsItsBoundary) {
    C_database db;
    C_tslist<C_geometric> list;
    rectangle_list(list, 25, 12);
    db.insert(new CSHATCH(list, new CLINE(C_point(100, 100), C_point(110, 105))));
    list.clear();
    db.insert(new CLINE(C_point(0, 50), C_point(10, 50)));
    const Bytes clean = save(db);
    C_database whole;
    ASSERT_TRUE(read_drawing_buffer(clean.data(), clean.size(), whole).ok());
    const std::size_t hatch = find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC, symbol_hatch_type_code});
    ASSERT_NE(hatch, std::string::npos);
    const std::size_t patternEnd = find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC, 0xAA}, hatch);
    const std::size_t firstLine = patternEnd + 5 + 32;   // after the end record and the box
    ASSERT_EQ(clean[firstLine + 4], 11);
    const std::size_t secondLine = find_bytes(clean, {0xCC, 0xCC, 0xCC, 0xCC}, firstLine + 5);
    // Pattern, first boundary line, the pattern's end record, the box, the other lines.
    Bytes f(clean.begin(), clean.begin() + static_cast<long>(patternEnd));
    f.insert(f.end(), clean.begin() + static_cast<long>(firstLine), clean.begin() + static_cast<long>(secondLine));
    f.insert(f.end(), clean.begin() + static_cast<long>(patternEnd), clean.begin() + static_cast<long>(firstLine));
    f.insert(f.end(), clean.begin() + static_cast<long>(secondLine), clean.end());
    ASSERT_EQ(f.size(), clean.size());
    C_database back;
    wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), back);
    ASSERT_FALSE(r.ok()) << "the moved record went without a word";
    EXPECT_NE(r.error().message.find("the symbol hatch at byte " + std::to_string(hatch + 4) +
                                     " held more than one pattern record"),
              std::string::npos)
        << r.error().message;
    EXPECT_EQ(tree_count(back), tree_count(whole));
    std::vector<C_geometric*> m = members(*back.rootGroup());
    ASSERT_EQ(m.size(), 2u);
    auto* h = dynamic_cast<CSHATCH*>(m[0]);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(members(*h).size(), 4u);
    ASSERT_NE(h->pattern(), nullptr);
    EXPECT_EQ(h->pattern()->getType(), 11);
}

// A record whose damaged length took in the records after it is said, also when its own
// identifier is the damaged part (the record before it tells the identifier it had), and
// whatever value the damage left there.
TEST_F(DrawingFileTest, ARecordWithADamagedIdentifierThatTookInRecordsIsSaid) {
    Builder dupEnd;
    dupEnd.u32(0xCCCCCCCC).u8(30);
    const Bytes third = line_record(3, 0, 0, 3, 1, 3), fourth = line_record(4, 0, 0, 4, 1, 4),
                fifth = line_record(5, 0, 0, 5, 1, 5);
    // The holder's link block runs over the three records; the holder's own last fields are
    // those of the fifth record (a line's prefix tail, attributes and segment).
    const std::size_t tail = 13;   // marker, type, identifier and partner of a line record
    for (std::uint32_t id : {0u, 1u, 7u, 0xFFFFFFFFu, 0x00000200u}) {
        SCOPED_TRACE(id);
        Builder holder;
        holder.u32(0xCCCCCCCC).u8(11).u32(id).u32(0).u16(7).u32(9);
        holder.u16(static_cast<unsigned>(third.size() + fourth.size() + tail));
        holder.append(third).append(fourth);
        holder.b.insert(holder.b.end(), fifth.begin(), fifth.end());
        Builder t;
        t.append(dupEnd.b).append(line_record(1, 0, 0, 1, 1, 1)).append(holder.b).append(line_record(6, 0, 0, 6, 1, 6));
        const Bytes file = file_with(t.b);
        C_database db;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
        ASSERT_FALSE(r.ok()) << tree_count(db) << " elements without a word";
        EXPECT_NE(r.error().message.find("took in the records after it"), std::string::npos) << r.error().message;
    }
}

// Every record of a sound drawing read twice is said: identifiers are unique in a file.
TEST_F(DrawingFileTest, ARecordGivenTwiceIsSaid) {
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    const std::vector<Bytes> bases = damage_bases([this](C_database& db) { return save(db); });
    int silent = 0, records = 0;
    std::string examples;
    for (std::size_t base = 0; base < bases.size(); ++base) {
        const Bytes& b = bases[base];
        const std::vector<std::size_t> starts = element_markers(b);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : b.size();
            // A group's start up to its first member, or a whole record.
            Bytes f = b;
            f.insert(f.begin() + static_cast<long>(end), b.begin() + static_cast<long>(starts[i]),
                     b.begin() + static_cast<long>(end));
            C_database db;
            wendra::Result<int> r = read_drawing_buffer(f.data(), f.size(), db);
            ++records;
            if (r.ok() && ++silent <= 10)
                examples += "\n  base " + std::to_string(base) + ", record of type " + std::to_string(b[starts[i] + 4]) +
                            " at byte " + std::to_string(starts[i]);
        }
    }
    EXPECT_GT(records, 50);
    EXPECT_EQ(silent, 0) << "records given twice without a word:" << examples;

    // The words, with the identifier and where its second record starts.
    Builder t;
    t.u32(0xCCCCCCCC).u8(30).append(line_record(1, 0, 0, 0, 1, 0)).append(line_record(2, 0, 0, 1, 1, 1));
    const std::size_t again = file_with(t.b).size();
    t.append(line_record(1, 0, 5, 5, 6, 6));
    const Bytes file = file_with(t.b);
    C_database db;
    wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), db);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("the identifier 1 of the record at byte " + std::to_string(again + 4) +
                                     " was given before"),
              std::string::npos)
        << r.error().message;
    // In the program's words the byte number stands inside the sentence.
    EXPECT_NE(db.loadDamage().find("das Kennzeichen 1 des Satzes bei Byte " + std::to_string(again + 4) +
                                   " kam schon vorher vor"),
              std::string::npos)
        << db.loadDamage();
    EXPECT_EQ(tree_count(db), 3);
}

// Elements that write nothing take no identifier: a drawing read back and saved again keeps
// its bytes from the second save on, whatever in it wrote nothing.
TEST_F(DrawingFileTest, ADrawingSavedAgainKeepsItsBytesFromTheSecondSaveOn) {
    struct Row {
        const char* name;
        void (*add)(C_database& db);
    };
    const Row rows[] = {
        {"a group holding only a line of no length",
         [](C_database& db) {
             auto* g = new C_group;
             db.insert(g);
             db.group_hot(g);
             db.insert(new CLINE(C_point(5, 5), C_point(5, 5)));
             db.resetHotGroup();
         }},
        {"a line of no length among others",
         [](C_database& db) {
             db.insert(new CLINE(C_point(1, 1), C_point(2, 2)));
             db.insert(new CLINE(C_point(5, 5), C_point(5, 5)));
         }},
        {"an ellipse of no span and a group of empty groups",
         [](C_database& db) {
             db.insert(new CELLIPSE(C_point(0, 0), C_point(4, 0), 0.0, 0.0));
             auto* g = new C_group;
             db.insert(g);
             db.group_hot(g);
             db.insert(new C_group);
             db.resetHotGroup();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        C_database db;
        db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
        row.add(db);
        add_fillet(db);
        db.insert(new CLINE(C_point(0, 20), C_point(10, 20)));
        std::vector<Bytes> saves{save(db)};
        for (int i = 0; i < 3; ++i) {
            C_database back;
            const Bytes& last = saves.back();
            wendra::Result<int> r = read_drawing_buffer(last.data(), last.size(), back);
            ASSERT_TRUE(r.ok()) << wendra::to_text(r.error());
            saves.push_back(save(back));
        }
        EXPECT_EQ(saves[1], saves[2]);
        EXPECT_EQ(saves[2], saves[3]);
        // The identifiers of the records written run from 1 without a gap.
        C_database back;
        ASSERT_TRUE(read_drawing_buffer(saves[0].data(), saves[0].size(), back).ok());
        std::vector<std::uint32_t> ids;
        for (std::size_t at : element_markers(saves[0]))
            ids.push_back(C_input_file::valueAt<std::uint32_t>(saves[0].data() + at + 5));
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], i + 1);
    }
}

// A spline whose last node values hold, byte for byte, the record that follows it (a line with
// the next identifier) is a sound drawing: nothing is said.
TEST_F(DrawingFileTest, ValuesHoldingACopyOfTheNextRecordAreNoDamage) {
    auto spline_with = [](const Bytes& tailBytes) {
        C_spline_curve c;
        for (C_point p : {C_point(0, 0), C_point(10, 10), C_point(20, 0)}) c.appendNode(p);
        EXPECT_TRUE(c.interpolate());
        // The bytes as points, in file order, after zero padding to whole points.
        Bytes padded(static_cast<std::size_t>((16 - tailBytes.size() % 16) % 16), 0x00);
        padded.insert(padded.end(), tailBytes.begin(), tailBytes.end());
        for (std::size_t i = 0; i < padded.size(); i += 16)
            c.points.append(C_point(C_input_file::valueAt<double>(padded.data() + i),
                                    C_input_file::valueAt<double>(padded.data() + i + 8)));
        return new C_spline(c);
    };
    for (int mode : {1, 2, 4}) {
        SCOPED_TRACE(mode);
        settings.setOutputMode(mode);
        C_database first;
        first.insert(spline_with({}));
        first.insert(new CLINE(C_point(1, 2), C_point(3, 4)));
        const Bytes plain = save(first);
        const std::vector<std::size_t> at = element_markers(plain);
        ASSERT_EQ(at.size(), 2u);
        const Bytes lineRecord(plain.begin() + static_cast<long>(at[1]), plain.end());
        C_database db;
        db.insert(spline_with(lineRecord));
        db.insert(new CLINE(C_point(1, 2), C_point(3, 4)));
        const Bytes file = save(db);
        ASSERT_EQ(find_bytes(file, lineRecord) + lineRecord.size(), file.size() - lineRecord.size());
        C_database back;
        wendra::Result<int> r = read_drawing_buffer(file.data(), file.size(), back);
        EXPECT_TRUE(r.ok()) << wendra::to_text(r.error());
        EXPECT_EQ(member_types(*back.rootGroup()), (std::vector<unsigned char>{23, 11}));
    }
    settings.setOutputMode(1);
}

// Writes the seed files of the fuzz corpus when WENDRA_CORPUS_OUT names a folder:
//   WENDRA_CORPUS_OUT=tests/corpus/drawing build/tests/test_core_drawing_file --gtest_filter=*Seed*
TEST_F(DrawingFileTest, SeedCorpus) {
    const char* dir = std::getenv("WENDRA_CORPUS_OUT");
    if (!dir) GTEST_SKIP() << "WENDRA_CORPUS_OUT not set";
    auto write = [dir](const char* name, const Bytes& bytes) {
        std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    settings.layerTable().setLayerName(4, "Mitte");
    C_database db;
    auto* a = new CLINE(C_point(0, 0), C_point(10, 0));
    db.insert(a);
    auto* partner = new CLINE(C_point(0, 0), C_point(12, 0));
    a->setPartner(partner);
    db.addDupLink(partner);
    auto* g = new C_group;
    g->setName("G");
    db.insert(g);
    db.group_hot(g);
    db.insert(new CMARKER(C_point(1, 2), 0, 0.5, C_string("P"), 0));
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    auto* b = new CLINE(C_point(0, 5), C_point(5, 5));
    b->setLayer(4);
    db.insert(b);
    db.insert(new CCOORDPOINT(C_point(7, 8), 12));
    db.resetHotGroup();
    a->associate(7, b, nullptr);
    write("native_902.wdb", save(db));
    settings.setOutputMode(2);
    write("converter_690.wdb", save(db));
    settings.setOutputMode(1);

    // Arcs and a fillet: native, for the converter programs, and as an element stream.
    C_database curves;
    add_fillet(curves);
    auto* arc = new CARC(C_arc_data(C_point(5, 5), 2.0, 0.25, 1.5));
    arc->setExtraPointFlags(1);
    curves.insert(arc);
    curves.insert(new CMARKER(C_point(1, 2), 0, 0.0, C_string(), 0));
    for (int mode : {1, 2, 7}) {
        settings.setOutputMode(mode);
        write(("curves_mode" + std::to_string(mode) + ".wdb").c_str(), save(curves));
    }
    settings.setOutputMode(1);

    // Every element kind, for the converter programs (mode 4) and as an element stream (8).
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
    for (int mode : {4, 8}) {
        settings.setOutputMode(mode);
        C_database every;
        for (const Element_kind& k : element_kinds) k.add(every);
        for (const Compound_kind& k : compound_kinds) k.add(every);
        every.insert(new CLINE(C_point(100, 100), C_point(101, 102)));
        write(("every_kind_mode" + std::to_string(mode) + ".wdb").c_str(), save(every));
    }
    settings.setOutputMode(1);
    remove_symbol_file();

    // A symbol hatch whose pattern record carries the identifier of the measured line.
    {
        C_database hatch;
        auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
        hatch.insert(line);
        C_tslist<C_geometric> list;
        rectangle_list(list, 25, 12);
        hatch.insert(new CSHATCH(list, new CLINE(C_point(100, 100), C_point(110, 105))));
        list.clear();
        hatch.insert(new CDIMENSION(line, line, C_point(0, 0), C_point(40, 0), C_point(20, 10)));
        Bytes bytes = save(hatch);
        const Bytes shatch = {0xCC, 0xCC, 0xCC, 0xCC, 19}, record = {0xCC, 0xCC, 0xCC, 0xCC, 11};
        auto at = std::search(bytes.begin(), bytes.end(), shatch.begin(), shatch.end());
        at = std::search(at, bytes.end(), record.begin(), record.end());
        if (bytes.end() - at > 9) {
            const std::uint32_t id = line->fileId();
            for (int i = 0; i < 4; ++i) at[5 + i] = static_cast<unsigned char>(id >> (24 - 8 * i));
        }
        write("symbol-hatch-pattern-shares-an-identifier.wdb", bytes);
    }

    // A text whose font, and a value text whose symbol, name a folder and a device.
    for (const char* name : {"/", "/dev/zero"}) {
        C_database named;
        named.insert(new CTEXT(text_record("Welle\n", C_point(3, 4))));
        static_cast<CTEXT*>(members(*named.rootGroup())[0])->textData().font = name;
        C_valuetext_record r;
        r.position = C_point(10, 5);
        r.fileName = name;
        r.label = text_record("R1\n", C_point(12, 5));
        C_database symbol;
        symbol.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
        r.symbol = symbol.rootGroup();
        named.insert(new CVALUETEXT(r));
        write(std::strcmp(name, "/") == 0 ? "font-and-symbol-a-folder.wdb" : "font-and-symbol-a-device.wdb",
              save(named));
    }

    // An element record cut short before a group: the group's end record is met at the top.
    {
        Builder cut;
        Bytes first = line_record(1, 0, 0, 0, 1, 0);
        first.resize(first.size() - 8);
        cut.u32(0xCCCCCCCC).u8(30).append(first);
        cut.prefix(15, 10, 0).f64(0).f64(0).f64(1).f64(1).append(line_record(11, 0, 5, 5, 6, 6));
        cut.u32(0xCCCCCCCC).u8(0xAA).append(line_record(3, 0, 0, 2, 1, 2));
        write("end-record-at-the-top.wdb", file_with(cut.b));
    }

    // Dimensions whose values hold marker bytes, for the converter programs (short and full
    // records), and the full one cut inside its record.
    for (int mode : {2, 4}) {
        settings.setOutputMode(mode);
        C_database dims;
        add_marker_byte_dimension(dims);
        Bytes bytes = save(dims);
        write(("dimension-marker-bytes-mode" + std::to_string(mode) + ".wdb").c_str(), bytes);
        if (mode == 4) {
            bytes.resize(bytes.size() - 70);
            write("dimension-cut-mode4.wdb", bytes);
        }
    }
    settings.setOutputMode(1);

    // Groups in groups cut inside the inner group's second member.
    {
        C_database nested;
        auto* outer = new C_group;
        nested.insert(outer);
        nested.group_hot(outer);
        nested.insert(new CLINE(C_point(0, 0), C_point(1, 0)));
        auto* inner = new C_group;
        nested.insert(inner);
        nested.group_hot(inner);
        nested.insert(new CLINE(C_point(0, 1), C_point(1, 1)));
        nested.insert(new CLINE(C_point(0, 2), C_point(1, 2)));
        nested.resetHotGroup();
        Bytes bytes = save(nested);
        bytes.resize(bytes.size() - 40);
        write("nested-groups-cut.wdb", bytes);
    }

    // A damaged record marker and a record longer than its reader takes.
    {
        Builder damaged;
        Bytes bad = line_record(2, 0, 0, 1, 1, 1);
        bad[2] = 0xCD;
        Bytes longer = line_record(1, 0, 0, 0, 1, 0);
        longer.insert(longer.end(), 8, 0x11);
        damaged.u32(0xCCCCCCCC).u8(30).append(longer).append(bad).append(line_record(3, 0, 0, 2, 1, 2));
        write("damaged-marker-and-long-record.wdb", file_with(damaged.b));
    }

    // A version line one byte off the converter line.
    {
        Builder off;
        off.append(text_header("5.A E"));
        off.append(layer_section_for_layer_one());
        off.u32(0xCCCCCCCC).u8(30).append(line_record(1, 0, 0, 0, 1, 0));
        write("version-line-5AE.wdb", off.b);
    }

    Builder v450;
    v450.append(text_header("4.5 0"));
    v450.u32(0xCCCCCCCC).u8(5).u8(1).u8(2).str("L1").u32(0xCCCCCCCC).u8(6);
    v450.u32(0xCCCCCCCC).u8(11).u32(100).u16(7).u32(200).u16(2).u8(1).u8(2).u16(0).str("").u8(0x0b).str("");
    v450.attributes(0, 0, 1, 1, 1.0).f64(0).f64(0).f64(1).f64(0);
    v450.u32(0xCCCCCCCC).u8(11).u32(200).u16(static_cast<std::uint16_t>(-7)).u32(100).u16(0).u16(0).str("").u8(0x0b).str("");
    v450.attributes(0, 0, 1, 1, 1.0).f64(0).f64(1).f64(1).f64(1);
    write("version_450.wdb", v450.b);

    Builder v850;
    v850.append(text_header("8.5 0"));
    v850.u32(0x77777777).u32(1).u32(2).u32(3).u32(0xDDDDDDDD);
    for (int i = 0; i < 14; ++i) v850.u32(i);
    v850.u32(2).u8(1).u8(2).u32(0xEEEEEEEE);
    v850.u32(1).u16(1).u16(2).u16(3).u32(2).u16(1).u16(2).u16(3).u32(1).u32(9).u16(1).u16(2).u16(3).u32(0);
    v850.u32(0xCCCCCCCC).u8(6).u32(0xCCCCCCCC).u8(30);
    v850.append(line_record(5, 0, 0, 0, 4, 0));
    write("version_850.wdb", v850.b);

    // The older layout: header block, origin and scale, layer names, pens, records.
    Builder old;
    old.b.assign(2048, 0);
    std::memcpy(old.b.data() + 2, "2.05", 4);
    std::memcpy(old.b.data() + 30, "Alt", 3);
    old.b[60] = '3';
    old.b[1024] = 12;
    old.f64(0).f64(0).f64(1);
    old.text("$$EB");
    old.b.insert(old.b.end(), 32, 0);
    old.u32(0).u32(1).u32(5002).u32(4).text("Kant");
    old.u32(1);
    old.b.insert(old.b.end(), 24, 0);
    auto prefix = [&old](int code) {
        old.u32(0).u32(0).u16(0).u16(1).u16(static_cast<unsigned>(code)).u16(1).u16(2).u16(3).u16(0).u16(0).u32(0);
        old.f64(0).f64(0).f64(0).f64(1.0);
    };
    prefix(15);
    old.text("Gruppe");
    old.b.insert(old.b.end(), 122, 0);
    prefix(1);
    old.f64(0).f64(0).f64(10).f64(0);
    prefix(33);
    old.f64(1).f64(1).f64(0);
    prefix(16);
    old.b.insert(old.b.end(), 128, 0);
    prefix(81);
    old.f64(0).f64(0).f64(0).f64(5);
    prefix(32);
    old.f64(0).f64(0).f64(3).f64(0).f64(0).f64(4);
    write("old_layout_205.drw", old.b);
}

} // namespace
