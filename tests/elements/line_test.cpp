// tests/elements/line_test.cpp - CLINE: records in every output mode, the older layout,
// damaged records, copies, transformations, the layer rule, the text forms, drawing, links
// and dimensioning.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/line/line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "core/pointer_map.h"
#include "display/recording_display.h"
#include "core/transform.h"
#include "elements/arc/arc.h"
#include "geometry/dim_params.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "elements/point/marker.h"
#include "display/line_style.h"
#include "settings/settings.h"
#include "tests/elements/element_fixture.h"
#include "tests/tmpcheck/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr int binary_modes[] = {1, 2, 3, 4, 7, 8, 12, 13, 14};
constexpr int every_mode[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// Big-endian bytes of a value, as the streams write them.
using element_fixture::put;

template <class T> T get(const Bytes& b, std::size_t at) {
    unsigned char raw[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) raw[sizeof(T) - 1 - i] = b.at(at + i);
    T v;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

// A drawing host that answers a given file version and line-type layer table entry.
class TestHost : public C_element_host {
public:
    int version = current_file_version;
    int layerEntry = 0;
    int readVersion() const override { return version; }
    int lineTypeLayer(int row, int column) const override { return layerEntry; }
};

class LineTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_mode_ = settings.outputMode();
        saved_origin_ = settings.origin();
        saved_scale_ = settings.scale();
        saved_curve_ = settings.scaleCurveOutput();
        saved_layer_rule_ = settings.layerByAttributes();
        saved_attributes_ = *settings.currentAttributes();
        previous_host_ = set_element_host(&host_);
    }
    void TearDown() override {
        settings.setOutputMode(saved_mode_);
        settings.setOrigin(saved_origin_);
        settings.setScale(saved_scale_);
        settings.setScaleCurveOutput(saved_curve_);
        settings.setLayerByAttributes(saved_layer_rule_);
        *settings.currentAttributes() = saved_attributes_;
        set_element_host(previous_host_);
        C_file_stream::writeFailed = 0;
        curve3DGroup = 0;
    }

    static Bytes store(const C_geometric& e, int mode) {
        return element_fixture::store_record(e, mode);
    }

    static std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

    // Reads a record written in mode 1 back (the reader has taken marker and type code).
    static int retrieve(CLINE& line, const Bytes& record) {
        return element_fixture::retrieve_record(line, record);
    }

    static C_attributes attributes(unsigned char pen, unsigned char lineType, unsigned char colour,
                                   unsigned char layer, double scale) {
        return element_fixture::make_attributes(pen, lineType, colour, layer, scale);
    }

    TestHost host_;

private:
    int saved_mode_ = 1;
    C_point saved_origin_;
    double saved_scale_ = 1.0;
    int saved_curve_ = 0;
    int saved_layer_rule_ = 0;
    C_attributes saved_attributes_;
    C_element_host* previous_host_ = nullptr;
};

// --- the binary record ------------------------------------------------------------------------

TEST_F(LineTest, NativeRecordGoldenBytes) {
    CLINE line(C_point(1, 2), C_point(3, -4), attributes(2, 1, 5, 7, 0.5));
    line.setFlags(state_visible | state_selectable);
    Bytes expected = {0xCC, 0xCC, 0xCC, 0xCC, 11};
    put(expected, line.fileId());
    put(expected, std::uint32_t{0});   // no partner
    put(expected, std::int16_t{0});    // no links
    put(expected, std::int16_t{0});    // empty tag
    expected.push_back(0x09);          // state byte
    put(expected, std::int16_t{0});    // no name
    expected.insert(expected.end(), {2, 1, 5, 7});
    put(expected, 0.5);
    for (double v : {1.0, 2.0, 3.0, -4.0}) put(expected, v);
    EXPECT_EQ(store(line, 1), expected);
}

TEST_F(LineTest, ClassDataIsTheSameThirtyTwoBytesInEveryBinaryMode) {
    CLINE line(C_point(0.1, -7), C_point(1e9, 3.25));
    Bytes tail;
    for (double v : {0.1, -7.0, 1e9, 3.25}) put(tail, v);
    const Bytes native = store(line, 1);
    for (int mode : binary_modes) {
        Bytes b = store(line, mode);
        // The partner identifier is written only in the native modes 1 to 4.
        std::size_t prefix = native.size() - 32 - ((mode >= 1 && mode <= 4) ? 0 : 4);
        ASSERT_EQ(b.size(), prefix + 32) << "mode " << mode;
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), b.end() - 32)) << "mode " << mode;
    }
}

TEST_F(LineTest, EveryBinaryModeRoundTripsByteIdentical) {
    CLINE line(C_point(-1.5, 2e-9), C_point(1234.5678, -0.25), attributes(3, 61, 12, 200, 2.5));
    line.setName("kante");
    line.setAttribute("KISS", "a@b");
    for (int mode : binary_modes) {
        // Streams without the partner identifier are read as files from before it existed.
        host_.version = (mode >= 1 && mode <= 4) ? current_file_version : 459;
        const Bytes first = store(line, mode);
        CLINE copy;
        ASSERT_EQ(retrieve(copy, first), 1) << "mode " << mode;
        EXPECT_EQ(copy.startPoint().x, -1.5);
        EXPECT_EQ(copy.endPoint().y, -0.25);
        EXPECT_EQ(copy.colour(), 12);
        Bytes second = store(copy, mode);
        // The identifier is the only field that belongs to the element object, not its data.
        ASSERT_EQ(second.size(), first.size());
        std::copy(first.begin() + 5, first.begin() + 9, second.begin() + 5);
        EXPECT_EQ(second, first) << "mode " << mode;
    }
}

// The drawing's own file keeps a line of no length (it reads back as itself); every other
// mode leaves it out and takes no record number for it.
TEST_F(LineTest, DegenerateLineWritesOnlyTheDrawingsOwnRecord) {
    CLINE line(C_point(1, 1), C_point(1, 1));
    curve3DGroup = 1;   // not even inside a 3D group
    export_record_counter = 40;
    for (int mode : every_mode) {
        if (mode == 1) continue;
        EXPECT_TRUE(store(line, mode).empty()) << "mode " << mode;
    }
    EXPECT_EQ(export_record_counter, 40);   // no record number taken
    // Points closer than the point tolerance count as equal.
    CLINE almost(C_point(1, 1), C_point(1 + 1e-13, 1));
    EXPECT_TRUE(store(almost, 4).empty());
    for (const CLINE* l : {&line, &almost}) {
        const Bytes native = store(*l, 1);
        ASSERT_FALSE(native.empty());
        CLINE copy;
        ASSERT_EQ(retrieve(copy, native), 1);
        EXPECT_EQ(copy.startPoint().x, l->startPoint().x);
        EXPECT_EQ(copy.endPoint().x, l->endPoint().x);
        EXPECT_TRUE(copy.isDegenerate());
    }
}

// --- the '@' export ---------------------------------------------------------------------------

TEST_F(LineTest, TextExportRecord) {
    CLINE line(C_point(1.5, -2), C_point(3, 4.1234567), attributes(0, 2, 3, 7, 1.0));
    const C_string layerName = settings.layerTable().layerName(7);
    const std::string layerLine =
        layerName.isEmpty() ? "#layer7" : std::string("#") + layerName.text();
    const std::string expected = "\n@line 5\n" + layerLine +
                                 "\n#7\n#visible\n#3 0 0 0 default\n"
                                 "#1.500000\n#-2.000000\n#3.000000\n#4.123457\n#0\n#2\n" +
                                 std::string(format_string("#%.2f", settings.penWidth(3))) + "\n";
    for (int mode : {9, 10, 11}) {
        export_record_counter = 5;
        EXPECT_EQ(text(store(line, mode)), expected) << "mode " << mode;
        EXPECT_EQ(export_record_counter, 6);
    }
}

TEST_F(LineTest, TextExportIgnoresTheLocale) {
    CLINE line(C_point(0.5, 0), C_point(2, 0.25));
    export_record_counter = 1;
    const std::string c_locale = text(store(line, 9));
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    export_record_counter = 1;
    const std::string german = text(store(line, 9));
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(german, c_locale);
    EXPECT_NE(german.find("#0.500000\n"), std::string::npos);
    EXPECT_EQ(german.find(','), std::string::npos);
}

// --- curve text and binary 3D exchange --------------------------------------------------------

TEST_F(LineTest, ExchangeModesWriteOnlyInsideA3DGroup) {
    CLINE line(C_point(0, 0), C_point(10, 0));
    EXPECT_TRUE(store(line, 5).empty());
    EXPECT_TRUE(store(line, 6).empty());

    curve3DGroup = 1;
    EXPECT_EQ(text(store(line, 5)), "l 0.0000000000 0.0000000000 10.0000000000 0.0000000000\n");

    settings.setOrigin(C_point(1, 2));
    Bytes expected;
    put(expected, std::int32_t{11});
    put(expected, std::int32_t{4});
    for (double v : {-1.0, -2.0, 9.0, -2.0}) put(expected, v);
    EXPECT_EQ(store(line, 6), expected);
    // Storing leaves the line alone.
    EXPECT_EQ(line.startPoint().x, 0.0);
    EXPECT_EQ(line.endPoint().x, 10.0);
}

TEST_F(LineTest, ExchangeValuesAreScaledAndRounded) {
    CLINE line(C_point(0.1234567, 1), C_point(2, 3));
    curve3DGroup = 1;
    settings.setOrigin(C_point(0, 0));
    settings.setScale(2.0);
    settings.setScaleCurveOutput(1);
    const Bytes b = store(line, 6);
    ASSERT_EQ(b.size(), 8u + 32u);
    EXPECT_EQ(get<double>(b, 8), 0.246913);   // 0.2469134 rounded to six decimals
    EXPECT_EQ(get<double>(b, 16), 2.0);
    EXPECT_EQ(get<double>(b, 24), 4.0);
    EXPECT_EQ(text(store(line, 5)), "l 0.2469134000 2.0000000000 4.0000000000 6.0000000000\n");
    EXPECT_EQ(line.startPoint().x, 0.1234567);
    // Without the switch the drawing scale does not matter.
    settings.setScaleCurveOutput(0);
    EXPECT_EQ(text(store(line, 5)), "l 0.1234567000 1.0000000000 2.0000000000 3.0000000000\n");
}

// --- damaged records --------------------------------------------------------------------------

TEST_F(LineTest, EveryTruncatedRecordFails) {
    CLINE line(C_point(1, 2), C_point(3, 4));
    line.setName("n");
    const Bytes record = store(line, 1);
    for (std::size_t n = 5; n < record.size(); ++n) {
        Bytes cut(record.begin(), record.begin() + static_cast<long>(n));
        CLINE read;
        EXPECT_EQ(retrieve(read, cut), 0) << "cut at " << n;
    }
}

TEST_F(LineTest, BadValuesInARecord) {
    CLINE line(C_point(1, 2), C_point(3, 4), attributes(0, 0, 4, 9, 1.0));
    Bytes record = store(line, 1);
    const std::size_t layerAt = record.size() - 32 - 8 - 1;
    ASSERT_EQ(record[layerAt], 9);

    Bytes badLayer = record;
    badLayer[layerAt] = 255;   // outside every layer loop
    CLINE read;
    EXPECT_EQ(retrieve(read, badLayer), 0);

    // A NaN coordinate is read as it is and reported, so the reader can drop the element.
    Bytes nan = record;
    const double q = std::numeric_limits<double>::quiet_NaN();
    Bytes nanBytes;
    put(nanBytes, q);
    std::copy(nanBytes.begin(), nanBytes.end(), nan.end() - 16);
    CLINE withNan;
    ASSERT_EQ(retrieve(withNan, nan), 1);
    EXPECT_EQ(withNan.hasInvalidNumber(), 1);
    EXPECT_EQ(line.hasInvalidNumber(), 0);
    // Infinities are not reported.
    CLINE infinite(C_point(HUGE_VAL, 0), C_point(1, 1));
    EXPECT_EQ(infinite.hasInvalidNumber(), 0);
}

// --- the older layout -------------------------------------------------------------------------

Bytes old_prefix(std::int16_t code, std::int16_t colour, std::int16_t style, unsigned char layer) {
    Bytes r(60, 0);
    r[11] = layer;   // the 16-bit layer field
    r[12] = static_cast<unsigned char>(code >> 8);
    r[13] = static_cast<unsigned char>(code);
    r[14] = static_cast<unsigned char>(style >> 8);
    r[15] = static_cast<unsigned char>(style);
    r[16] = static_cast<unsigned char>(colour >> 8);
    r[17] = static_cast<unsigned char>(colour);
    Bytes scale;
    put(scale, 1.0);
    std::copy(scale.begin(), scale.end(), r.begin() + 52);
    return r;
}

TEST_F(LineTest, OlderLayoutRecords) {
    struct Case {
        const char* why;
        std::int16_t code;
        double x2;
        int refused;
        bool auxiliary;
    };
    const Case cases[] = {
        {"plain line", 1, 10.0, 0, false},
        {"code 2 is an auxiliary line", 2, 10.0, 0, true},
        {"shorter than 0.001 is refused", 1, 0.0009, 1, false},
        {"a NaN length is refused", 1, std::numeric_limits<double>::quiet_NaN(), 1, false},
    };
    for (const Case& c : cases) {
        Bytes data;
        for (double v : {0.0, 0.0, c.x2, 0.0}) put(data, v);
        const Bytes prefix = old_prefix(c.code, 4, 1, 17);
        C_input_file in(data.data(), data.size());
        CLINE line;
        line.setFlags(state_visible);
        EXPECT_EQ(line.retrieveOldFormat(in, prefix.data()), c.refused) << c.why;
        EXPECT_EQ(line.isAuxiliary(), c.auxiliary) << c.why;
        if (!c.refused) {
            EXPECT_EQ(line.endPoint().x, c.x2);
            EXPECT_EQ(line.colour(), 5) << c.why;   // the old colour plus 1
            EXPECT_EQ(line.layer(), 17) << c.why;
        }
    }
    // A record cut short by the end of the file is refused.
    Bytes shortData;
    put(shortData, 1.0);
    const Bytes prefix = old_prefix(1, 4, 1, 17);
    C_input_file in(shortData.data(), shortData.size());
    CLINE line;
    EXPECT_EQ(line.retrieveOldFormat(in, prefix.data()), 1);
}

// --- queries, copies and text forms -----------------------------------------------------------

TEST_F(LineTest, IsaCopyOf) {
    CLINE line(C_point(0, 0), C_point(5, 5), attributes(0, 1, 1, 1, 1.0));
    struct Case {
        const char* why;
        C_point a, b;
        unsigned char lineType;
        int expected;
    };
    const Case cases[] = {
        {"same points", {0, 0}, {5, 5}, 1, 1},
        {"opposite order", {5, 5}, {0, 0}, 1, 1},
        {"within the point tolerance", {1e-13, 0}, {5, 5}, 1, 1},
        {"only the line type differs", {0, 0}, {5, 5}, 2, 0},
        {"one end moved", {0, 0}, {5, 5.001}, 1, 0},
    };
    for (const Case& c : cases) {
        CLINE other(c.a, c.b, attributes(0, c.lineType, 1, 1, 1.0));
        EXPECT_EQ(line.isaCopyOf(&other), c.expected) << c.why;
    }
    CMARKER marker(C_point(0, 0), 0, 0.0, C_string(), 0);
    EXPECT_EQ(line.isaCopyOf(&marker), 0);
    EXPECT_EQ(line.isaCopyOf(nullptr), 0);
}

TEST_F(LineTest, BoxAndMathRecord) {
    CLINE line(C_point(5, -1), C_point(-2, 3));
    C_box box = line.getBox();
    EXPECT_EQ(box.min.x, -2);
    EXPECT_EQ(box.min.y, -1);
    EXPECT_EQ(box.max.x, 5);
    EXPECT_EQ(box.max.y, 3);
    C_box filled;
    line.getBox(filled);
    EXPECT_TRUE(filled == box);
    EXPECT_EQ(std::string(line.toMathRecord(C_point(1, 0.5)).text()),
              "L 6.000000000000 -0.500000000000 -1.000000000000 3.500000000000\n");
    EXPECT_EQ(line.getDataPoi(), static_cast<void*>(const_cast<C_segment*>(&line.segment())));
}

TEST_F(LineTest, PrintDump) {
    CLINE line(C_point(1, 2.5), C_point(-3, 4), attributes(0, 0, 1, 12, 1.0));
    testing::internal::CaptureStdout();
    line.print();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string address =
        format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(&line)));
    EXPECT_EQ(out, "\nI am a CLINE (ADDR=" + address + ")\np1(1, 2.5)\np2(-3, 4)\nEbene = 12\n");
}

TEST_F(LineTest, ConstructorsAndCopies) {
    *settings.currentAttributes() = attributes(4, 2, 6, 33, 2.0);
    CLINE fromSettings(C_point(1, 2), C_point(3, 4));
    EXPECT_EQ(fromSettings.pen(), 4);
    EXPECT_EQ(fromSettings.layer(), 33);
    EXPECT_EQ(fromSettings.getScale(), 2.0);
    CLINE fromSegment(C_segment(C_point(1, 2), C_point(3, 4)));
    EXPECT_EQ(fromSegment.colour(), 6);
    CLINE given(attributes(1, 3, 2, 8, 1.0), C_segment(C_point(1, 2), C_point(3, 4)));
    EXPECT_EQ(given.lineType(), 3);   // the break line type is kept
    CLINE empty;
    EXPECT_TRUE(empty.isDegenerate());

    given.setName("name");
    std::unique_ptr<C_geometric> copy(given.copy());
    ASSERT_EQ(copy->getType(), 11);
    auto* line = static_cast<CLINE*>(copy.get());
    EXPECT_TRUE(line->startPoint() == given.startPoint() && line->endPoint() == given.endPoint());
    EXPECT_EQ(line->lineType(), 3);
    EXPECT_TRUE(line->name().isEmpty());   // a template copy has no name
    C_pointer_map map;
    std::unique_ptr<C_geometric> groupCopy(given.copyFor(map));
    EXPECT_EQ(groupCopy->name(), "name");
    EXPECT_EQ(map.find(&given), groupCopy.get());

    std::unique_ptr<C_geometric> made(element_factory::create(11));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CLINE*>(made.get()), nullptr);
}

TEST_F(LineTest, LayerByAttributes) {
    settings.setCurrentLayer(5);
    host_.layerEntry = 42;
    settings.setLayerByAttributes(0);
    CLINE off(C_point(0, 0), C_point(1, 0));
    EXPECT_EQ(off.layer(), 5);
    off.setLayer(9);
    off.applyLayerByAttributes();
    EXPECT_EQ(off.layer(), 9);   // nothing while the switch is off
    off.toCurrentLayer();
    EXPECT_EQ(off.layer(), 5);

    settings.setLayerByAttributes(1);
    CLINE on(C_point(0, 0), C_point(1, 0));
    EXPECT_EQ(on.layer(), 42);
    CLINE copied(on);
    EXPECT_EQ(copied.layer(), 42);
    on.setLayer(9);
    on.toCurrentLayer();
    EXPECT_EQ(on.layer(), 42);
    // A zero table entry leaves the layer alone.
    host_.layerEntry = 0;
    on.setLayer(9);
    on.toCurrentLayer();
    EXPECT_EQ(on.layer(), 9);
    CLINE unchanged(C_point(0, 0), C_point(1, 0));
    EXPECT_EQ(unchanged.layer(), 5);
}

// --- transformations --------------------------------------------------------------------------

TEST_F(LineTest, TransformMovesThePartnerToo) {
    CLINE line(C_point(1, 0), C_point(2, 0));
    CLINE partner(C_point(1, 0), C_point(3, 0));
    line.setPartner(&partner);
    C_transform rotation;
    rotation.rotation(std::numbers::pi / 2);
    line.transform(rotation);
    EXPECT_NEAR(line.startPoint().y, 1, 1e-15);
    EXPECT_NEAR(line.endPoint().y, 2, 1e-15);
    EXPECT_NEAR(partner.endPoint().y, 3, 1e-15);
    EXPECT_NEAR(partner.endPoint().x, 0, 1e-15);

    C_transform move;
    move.translation(C_point(10, 0));
    line.transformPosition(move, 123.0);   // the factor is ignored
    EXPECT_NEAR(line.startPoint().x, 10, 1e-15);
    EXPECT_NEAR(partner.startPoint().x, 10, 1e-15);
    line.setPartner(nullptr);
}

TEST_F(LineTest, PartnerRingOfADamagedFileEnds) {
    CLINE a(C_point(0, 0), C_point(1, 0));
    CLINE b(C_point(0, 0), C_point(2, 0));
    a.setPartner(&b);
    b.setPartner(&a);
    C_transform move;
    move.translation(C_point(0, 1));
    a.transform(move);
    a.transformPosition(move, 1.0);
    EXPECT_EQ(a.startPoint().y, 2);
    EXPECT_EQ(b.startPoint().y, 2);
    EXPECT_FALSE(a.isMarked());
    EXPECT_FALSE(b.isMarked());
    a.setPartner(&a);
    a.transform(move);
    EXPECT_EQ(a.startPoint().y, 3);
    a.setPartner(nullptr);
    b.setPartner(nullptr);
}

TEST_F(LineTest, TransformExtendsTheOwningGroupsBox) {
    C_group group;
    auto* line = new CLINE(C_point(0, 0), C_point(1, 1));
    line->link(group);
    C_transform move;
    move.translation(C_point(100, 50));
    line->transform(move);
    C_box box = group.getBox();
    EXPECT_GE(box.max.x, 101);
    EXPECT_GE(box.max.y, 51);

    // A copy still names the group but is no member: the group's box stays.
    std::unique_ptr<C_geometric> copy(line->copy());
    C_transform far;
    far.translation(C_point(1000, 0));
    copy->transform(far);
    EXPECT_LT(group.getBox().max.x, 1000);
}

// --- drawing ----------------------------------------------------------------------------------

// A line-style file for line type 10 (file "7") in a private library folder: a dash of colour 4
// stretched over 3 of every 5 units and a dot of colour 5 at 4.
class LineDrawTest : public LineTest {
protected:
    void SetUp() override {
        LineTest::SetUp();
        std::string pattern_buf = test_temp_template("wendra-line-draw-XXXXXX");
        char* pattern = pattern_buf.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "lib/linestyles");
        std::ofstream(root_ / "lib/linestyles/7") << "LINETYPE DESCRIPTIONFILE\nMUSTERLAENGE\n5\nFESTLAENGE\n0\n"
                                                     "MUSTER\nL 0 0 3 0 0 3 4 1\nL 0 0 1 0 4 1 5 1\nEND MUSTER\nEND\n";
        const char* old = std::getenv("WENDRA");
        hadInstall_ = old != nullptr;
        savedInstall_ = old ? old : "";
        setenv("WENDRA", root_.c_str(), 1);
        reset_path_state_for_testing();
        C_linestyle::clearCache();
        savedColorMode_ = settings.colorMode();
        settings.setColorMode(0);
        settings.clearNcDrawing();
        display_.setExpand(false);
    }
    void TearDown() override {
        settings.setColorMode(savedColorMode_);
        settings.clearNcDrawing();
        if (hadInstall_)
            setenv("WENDRA", savedInstall_.c_str(), 1);
        else
            unsetenv("WENDRA");
        reset_path_state_for_testing();
        C_linestyle::clearCache();
        fs::remove_all(root_);
        LineTest::TearDown();
    }

    std::string drawn(CLINE& line, int pen = -1) {
        display_.clearLog();
        if (pen < 0)
            line.draw(&display_, normal_mode);
        else
            line.drawPen(&display_, normal_mode, pen);
        return display_.text();
    }

    C_recording_display display_;
    fs::path root_;
    std::string savedInstall_;
    bool hadInstall_ = false;
    int savedColorMode_ = 0;
};

TEST_F(LineDrawTest, DeviceLineTypesGoToTheDevice) {
    for (int type : {0, 1, 2, 3, 61}) {
        CLINE line(C_point(0, 0), C_point(10, 0), attributes(2, static_cast<unsigned char>(type), 3, 1, 1.0));
        EXPECT_EQ(drawn(line), "drawStyledLine 0 0 10 0 pen=2 type=" + std::to_string(type) +
                                   " colour=3 layer=1 scale=1 mode=0\n");
    }
}

TEST_F(LineDrawTest, LineStylePiecesGoldenLog) {
    CLINE line(C_point(0, 0), C_point(10, 0), attributes(2, 10, 3, 1, 1.0));
    EXPECT_EQ(drawn(line),
              "drawStyledLine 0 0 3 0 pen=2 type=0 colour=4 layer=1 scale=1 mode=0\n"
              "drawStyledLine 5 0 8 0 pen=2 type=0 colour=4 layer=1 scale=1 mode=0\n"
              "drawStyledLine 4 0 5 0 pen=2 type=0 colour=5 layer=1 scale=1 mode=0\n"
              "drawStyledLine 9 0 10 0 pen=2 type=0 colour=5 layer=1 scale=1 mode=0\n");
    EXPECT_EQ(settings.ncDrawing(), 0);   // set for the pieces only
    // Without the own-colour rule the pieces take the element's attributes.
    settings.setColorMode(2);
    const std::string layerColours = drawn(line);
    EXPECT_EQ(display_.count("drawStyledLine"), 4);
    EXPECT_NE(layerColours.find("drawStyledLine 4 0 5 0 pen="), std::string::npos);
    EXPECT_EQ(layerColours.find("colour=5"), std::string::npos);
    EXPECT_EQ(layerColours.find("type=0"), std::string::npos);
    // A flag that was set before stays set.
    settings.setColorMode(0);
    settings.setNcDrawing();
    drawn(line);
    EXPECT_EQ(settings.ncDrawing(), 1);
}

TEST_F(LineDrawTest, DrawPenDrawsOnlyThatColour) {
    CLINE line(C_point(0, 0), C_point(10, 0), attributes(2, 10, 3, 1, 1.0));
    EXPECT_EQ(drawn(line, 5),
              "drawStyledLine 4 0 5 0 pen=2 type=0 colour=5 layer=1 scale=1 mode=0\n"
              "drawStyledLine 9 0 10 0 pen=2 type=0 colour=5 layer=1 scale=1 mode=0\n");
    drawn(line, 0);
    EXPECT_EQ(display_.count("drawStyledLine"), 4);
    EXPECT_EQ(drawn(line, 3), "");   // the element's colour has no piece of its own
    EXPECT_EQ(settings.ncDrawing(), 0);

    CLINE plain(C_point(0, 0), C_point(1, 0), attributes(0, 0, 5, 1, 1.0));
    EXPECT_EQ(display_.count("drawStyledLine"), 0);
    drawn(plain, 5);
    EXPECT_EQ(display_.count("drawStyledLine"), 1);
    drawn(plain, 4);
    EXPECT_EQ(display_.count("drawStyledLine"), 0);
    drawn(plain, 0);
    EXPECT_EQ(display_.count("drawStyledLine"), 1);
}

// A missing style file draws the line solid, and the element keeps its line type: the next
// drawing (with the file back in place) uses the style again.
TEST_F(LineDrawTest, AMissingStyleDrawsSolidAndKeepsTheLineType) {
    CLINE line(C_point(0, 0), C_point(10, 0), attributes(2, 60, 3, 1, 1.0));
    EXPECT_EQ(drawn(line), "drawStyledLine 0 0 10 0 pen=2 type=0 colour=3 layer=1 scale=1 mode=0\n");
    EXPECT_EQ(line.lineType(), 60);
    EXPECT_EQ(drawn(line, 3), "drawStyledLine 0 0 10 0 pen=2 type=0 colour=3 layer=1 scale=1 mode=0\n");
    EXPECT_EQ(drawn(line, 4), "");
    EXPECT_EQ(line.lineType(), 60);
    // Storing still writes the line type it had.
    const Bytes record = store(line, 1);
    EXPECT_EQ(record[record.size() - 32 - 8 - 3], 60);

    std::ofstream(root_ / "lib/linestyles/60") << "LINETYPE DESCRIPTIONFILE\nMUSTERLAENGE\n5\nFESTLAENGE\n0\n"
                                                  "MUSTER\nL 0 0 3 0 0 3 4 1\nEND MUSTER\nEND\n";
    C_linestyle::clearCache();
    drawn(line);
    EXPECT_EQ(display_.count("drawStyledLine"), 2);
}

TEST_F(LineDrawTest, ThePenIsChosenForDrawingAndPutBack) {
    settings.setColorMode(1);   // pen from the colour
    CLINE line(C_point(0, 0), C_point(10, 0), attributes(7, 0, 3, 1, 1.0));
    EXPECT_EQ(drawn(line), "drawStyledLine 0 0 10 0 pen=2 type=0 colour=3 layer=1 scale=1 mode=0\n");
    EXPECT_EQ(line.pen(), 7);
    EXPECT_EQ(drawn(line, 0), "drawStyledLine 0 0 10 0 pen=7 type=0 colour=3 layer=1 scale=1 mode=0\n");
    line.draw(nullptr, normal_mode);
    line.drawPen(nullptr, normal_mode, 0);
    line.collectSnapPoints(nullptr);
}

TEST_F(LineDrawTest, SnapAndEndPoints) {
    CLINE line(C_point(1, 2), C_point(3, 4));
    line.collectSnapPoints(&display_);
    EXPECT_EQ(display_.text(), "drawCross 1 2 mode=0\ndrawCross 3 4 mode=0\n");
    display_.clearLog();
    line.collectEndPoint(&display_, highlight_mode, 2);
    line.collectEndPoint(&display_, echo_mode, 1);
    line.collectEndPoint(&display_, normal_mode, 3);
    EXPECT_EQ(display_.text(), "drawCross 3 4 mode=1\ndrawCross 1 2 mode=2\n");
}

// --- links ---------------------------------------------------------------------------------------

// An element that records what a line asks of it.
class Probe : public C_element {
public:
    std::vector<std::int16_t> roles;
    C_geometric* from = nullptr;
    int extra = -1;
    C_point p, q;
    int adapted = 0;
    bool bounce = false;
    C_geometric* lineA = nullptr;   // a fillet's two lines
    C_geometric* lineB = nullptr;

    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override {
        return updateFromLink(role, other, data, 0);
    }
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data, int e) override {
        roles.push_back(role);
        from = other;
        extra = e;
        // A fillet that answers with an update of its own, or updates its other line.
        if (roles.size() < 50) {
            if (bounce) other->updateFromLink(-25, this, data, e);
            if (lineA && lineB) (other == lineA ? lineB : lineA)->updateFromLink(-25, this, data, e);
        }
        return 1;
    }
    std::int16_t adaptToPoint(C_segment&, C_point a, C_point b) override {
        ++adapted;
        p = a;
        q = b;
        return 0;
    }
};

// A variable dimension as the line sees it through the services.
class FakeVardim : public C_element {
public:
    C_transform t;
    int kind = 1;
    int fixPoint = 0;
    int side = 1;
    bool linkFlag = true;
    std::vector<C_point> asked;
};

class FakeHatch : public C_group {
public:
    unsigned char getType() const override { return 18; }
};

int hatch_clears = 0;

class LineLinkTest : public LineTest {
protected:
    void SetUp() override {
        LineTest::SetUp();
        saved_ = line_link_services();
        C_line_link_services& s = line_link_services();
        s.dimensionLinkFlag = [](const C_geometric& d) { return static_cast<const FakeVardim&>(d).linkFlag; };
        s.dimensionKind = [](const C_geometric& d) { return static_cast<const FakeVardim&>(d).kind; };
        s.fixPoint = [](const C_geometric& d) { return static_cast<const FakeVardim&>(d).fixPoint; };
        s.adjustPoint = [](C_geometric& d) { return static_cast<FakeVardim&>(d).t; };
        s.sideOf = [](const C_geometric& d, const C_point& p) {
            auto& v = const_cast<FakeVardim&>(static_cast<const FakeVardim&>(d));
            v.asked.push_back(p);
            return v.side;
        };
        s.clearHatchContours = [](C_geometric&) { ++hatch_clears; };
        hatch_clears = 0;
    }
    void TearDown() override {
        line_link_services() = saved_;
        LineTest::TearDown();
    }

    static C_transform move(double dx, double dy) {
        C_transform t;
        t.translation(C_point(dx, dy));
        return t;
    }

private:
    C_line_link_services saved_;
};

bool near(const C_point& a, const C_point& b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

TEST_F(LineLinkTest, AcceptsLink) {
    CLINE line(C_point(0, 0), C_point(1, 0));
    FakeVardim dim;
    struct Case {
        std::int16_t role;
        bool flag;
        int expected;
    };
    const Case cases[] = {
        {24, true, 1},  {-25, true, 1}, {-26, true, 1}, {-21, true, 1}, {-22, true, 1},
        {-21, false, 0}, {-22, false, 0}, {-7, true, 0}, {-8, true, 0}, {-10, true, 0},
        {-11, true, 0}, {25, true, 0},  {1, true, 0},
    };
    for (const Case& c : cases) {
        dim.linkFlag = c.flag;
        EXPECT_EQ(line.acceptsLink(c.role, &dim, nullptr), c.expected) << c.role;
    }
    // Without the dimension's services a variable-dimension link is refused.
    line_link_services().dimensionLinkFlag = nullptr;
    EXPECT_EQ(line.acceptsLink(-21, &dim, nullptr), 0);
}

TEST_F(LineLinkTest, UpdateFromLinkByRole) {
    struct Case {
        std::int16_t role;
        int handled;
    };
    const Case cases[] = {{-26, 1}, {-7, 1}, {-8, 1}, {-10, 1}, {-11, 1}, {5, 0}, {-1, 0}, {26, 0}};
    for (const Case& c : cases) {
        CLINE line(C_point(0, 0), C_point(10, 0));
        Probe other;
        EXPECT_EQ(line.updateFromLink(c.role, &other, nullptr), c.handled) << c.role;
        EXPECT_TRUE(other.roles.empty()) << c.role;
        EXPECT_TRUE(line.endPoint() == C_point(10, 0)) << c.role;
    }
    // A tangent element adapts to the line's two points.
    CLINE line(C_point(1, 2), C_point(3, 4));
    Probe tangent;
    EXPECT_EQ(line.updateFromLink(24, &tangent, nullptr), 1);
    EXPECT_EQ(tangent.adapted, 1);
    EXPECT_TRUE(tangent.p == C_point(1, 2) && tangent.q == C_point(3, 4));
    // A fillet gets the update passed on, with the line and the extra word.
    Probe fillet;
    EXPECT_EQ(line.updateFromLink(-25, &fillet, nullptr, 7), 1);
    ASSERT_EQ(fillet.roles, std::vector<std::int16_t>{25});
    EXPECT_EQ(fillet.from, &line);
    EXPECT_EQ(fillet.extra, 7);
    // One that answers with an update of its own does not bounce it back for ever, nor does
    // one that passes it on to its other line.
    Probe bouncing;
    bouncing.bounce = true;
    EXPECT_EQ(line.updateFromLink(-25, &bouncing, nullptr), 1);
    EXPECT_EQ(bouncing.roles.size(), 1u);
    CLINE second(C_point(0, 0), C_point(0, 5));
    Probe relay;
    relay.lineA = &line;
    relay.lineB = &second;
    EXPECT_EQ(line.updateFromLink(-25, &relay, nullptr), 1);
    EXPECT_EQ(relay.roles.size(), 2u);   // once from each line
}

TEST_F(LineLinkTest, ThePartnerIsRewrittenInMatchedOrderExceptForFillets) {
    CLINE line(C_point(0, 0), C_point(10, 0));
    CLINE partner(C_point(12, 0), C_point(-2, 0));
    line.setPartner(&partner);
    Probe fillet;
    line.updateFromLink(-25, &fillet, nullptr);
    EXPECT_TRUE(partner.startPoint() == C_point(12, 0));   // untouched
    EXPECT_EQ(line.updateFromLink(5, &fillet, nullptr), 0);
    EXPECT_TRUE(partner.startPoint() == C_point(-2, 0));   // now runs the way the line does
    EXPECT_TRUE(partner.endPoint() == C_point(12, 0));
    line.setPartner(nullptr);
}

TEST_F(LineLinkTest, AVariableDimensionDrivesAnEnd) {
    struct Case {
        const char* why;
        std::int16_t role;
        int kind, fixPoint, side;
        C_segment expected;
    };
    const Case cases[] = {
        {"odd kind moves the start by the transformation", -21, 1, 0, 1, {{0, 5}, {10, 0}}},
        {"odd kind moves the end point", -22, 3, 0, 1, {{0, 0}, {10, 5}}},
        {"fixed point 4 on the other side inverts it", -22, 1, 4, 2, {{0, 0}, {10, -5}}},
        {"fixed point 4 on side 1 keeps it", -22, 1, 4, 1, {{0, 0}, {10, 5}}},
        {"even kind adds the translation", -21, 2, 0, 1, {{0, 5}, {10, 0}}},
        {"even kind, fixed point 4: times the side", -21, 2, 4, -1, {{0, -5}, {10, 0}}},
    };
    for (const Case& c : cases) {
        CLINE line(C_point(0, 0), C_point(10, 0));
        FakeVardim dim;
        dim.t = move(0, 5);
        dim.kind = c.kind;
        dim.fixPoint = c.fixPoint;
        dim.side = c.side;
        EXPECT_EQ(line.updateFromLink(c.role, &dim, nullptr), 1) << c.why;
        EXPECT_TRUE(near(line.startPoint(), c.expected.start)) << c.why;
        EXPECT_TRUE(near(line.endPoint(), c.expected.end)) << c.why;
    }
    // Without the variable dimension's services the line stays where it is.
    line_link_services().adjustPoint = nullptr;
    CLINE line(C_point(0, 0), C_point(10, 0));
    FakeVardim dim;
    dim.t = move(0, 5);
    EXPECT_EQ(line.updateFromLink(-21, &dim, nullptr), 1);
    EXPECT_TRUE(line.startPoint() == C_point(0, 0));
}

TEST_F(LineLinkTest, ADrivenLineStaysOnItsTurningPartner) {
    CLINE line(C_point(2, 0), C_point(8, 0));
    CLINE partner(C_point(0, 0), C_point(10, 0));
    line.setPartner(&partner);
    FakeVardim dim;
    dim.t = move(0, 10);
    dim.kind = 1;
    line.updateFromLink(-22, &dim, nullptr);
    EXPECT_TRUE(near(partner.endPoint(), C_point(10, 10)));
    EXPECT_TRUE(near(partner.startPoint(), C_point(0, 0)));
    EXPECT_TRUE(near(line.endPoint(), C_point(10, 10)));
    EXPECT_TRUE(near(line.startPoint(), C_point(std::sqrt(2.0), std::sqrt(2.0))));

    // An even kind moves the partner's end and puts the line onto the partner; with fixed
    // point 4 the side is asked for the partner's point.
    CLINE other(C_point(2, 0), C_point(8, 0));
    CLINE otherPartner(C_point(10, 0), C_point(0, 0));
    other.setPartner(&otherPartner);
    FakeVardim even;
    even.t = move(0, 3);
    even.kind = 2;
    even.fixPoint = 4;
    even.side = -1;
    other.updateFromLink(-21, &even, nullptr);
    ASSERT_EQ(even.asked.size(), 1u);
    EXPECT_TRUE(even.asked[0] == C_point(0, 0));
    EXPECT_TRUE(near(other.startPoint(), C_point(0, -3)));
    EXPECT_TRUE(near(other.endPoint(), C_point(10, 0)));
    EXPECT_TRUE(near(otherPartner.startPoint(), C_point(0, -3)));
    line.setPartner(nullptr);
    other.setPartner(nullptr);
}

TEST_F(LineLinkTest, ADrivenLineInAHatchMakesItRebuildItsContours) {
    FakeHatch hatch;
    auto* line = new CLINE(C_point(0, 0), C_point(10, 0));
    line->link(hatch);
    FakeVardim dim;
    dim.t = move(1, 0);
    line->updateFromLink(-21, &dim, nullptr);
    EXPECT_EQ(hatch_clears, 1);
    C_group plain;
    auto* free = new CLINE(C_point(0, 0), C_point(10, 0));
    free->link(plain);
    free->updateFromLink(-21, &dim, nullptr);
    EXPECT_EQ(hatch_clears, 1);
}

TEST_F(LineLinkTest, MarkDuplicate) {
    // A fillet arc from (2, 0) round to (0, 2) about (2, 2).
    CARC arc(C_arc_data(C_point(2, 2), 2.0, 1.5 * std::numbers::pi, -0.5 * std::numbers::pi));
    CLINE line(C_point(2, 0), C_point(10, 0));
    line.markDuplicate(&arc);   // no partner: nothing
    EXPECT_TRUE(line.name().isEmpty());
    CLINE partner(C_point(0, 0), C_point(10, 0));
    line.setPartner(&partner);
    CMARKER marker(C_point(0, 0), 0, 0.0, C_string(), 0);
    line.markDuplicate(&marker);   // not an arc: nothing
    EXPECT_TRUE(line.name().isEmpty());
    line.markDuplicate(&arc);
    EXPECT_EQ(line.name(), "NO_DUP");
    // Trimmed at its other end as well: a real duplicate.
    CLINE shorter(C_point(2, 0), C_point(9, 0));
    shorter.setPartner(&partner);
    shorter.markDuplicate(&arc);
    EXPECT_TRUE(shorter.name().isEmpty());
    line.setPartner(nullptr);
    shorter.setPartner(nullptr);
}

// --- dimensioning -----------------------------------------------------------------------------------

TEST_F(LineTest, DimensionChoosesTheReadingDirection) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* why;
        double theta;
        unsigned char hv;
        double angle;
        bool reversed;
    };
    const Case cases[] = {
        {"pointing left", pi, 0, 0, true},
        {"just past upright keeps its direction", pi / 2 + 0.0005, 0, 0, false},
        {"past upright by more than 0.001", pi / 2 + 0.002, 0, 0, true},
        {"pointing down-left", 1.25 * pi, 0, 0, true},
        {"pointing down", 1.5 * pi + 0.0005, 0, 0, true},
        {"pointing down-right", 1.75 * pi, 0, 0, false},
        {"bit 0x01: just past upright turns", pi / 2 + 0.0005, 0x01, 0, true},
        {"bit 0x02: upper half kept", 0.75 * pi, 0x02, 0, false},
        {"bit 0x02: lower half turned", 1.25 * pi, 0x02, 0, true},
        {"bit 0x20 along 90 degrees: pointing down", 1.5 * pi, 0x20, pi / 2, true},
        {"bit 0x20 along 90 degrees: pointing right", 0.25 * pi, 0x20, pi / 2, false},
    };
    for (const Case& c : cases) {
        const C_point s(1, 1);
        C_point e;
        e.polar(s, 10.0, c.theta);
        CLINE line(s, e);
        C_dim_params d;
        d.hv = static_cast<unsigned char>(c.hv | 0x10 | 0x40);
        d.ps = 0xff;
        d.angle = c.angle;
        line.dimension(d, C_point());
        EXPECT_EQ(d.hv, c.hv) << c.why;
        EXPECT_EQ(d.ps, 0x80) << c.why;
        EXPECT_EQ(d.e1, &line) << c.why;
        EXPECT_EQ(d.e2, &line) << c.why;
        EXPECT_TRUE(d.p1 == (c.reversed ? e : s)) << c.why;
        EXPECT_TRUE(d.p2 == (c.reversed ? s : e)) << c.why;
        EXPECT_EQ(d.of1, c.reversed ? 2 : 1) << c.why;
        EXPECT_EQ(d.of2, c.reversed ? 1 : 2) << c.why;
    }
}

// modifyDim shows message 200 when the side it would change belongs to another element.
class LineMessageTest : public LineTest {
protected:
    void SetUp() override {
        LineTest::SetUp();
        std::string pattern_buf = test_temp_template("wendra-line-test-XXXXXX");
        char* pattern = pattern_buf.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "lib");
        std::ofstream(root_ / "lib/messages_qt") << "0 Null\n200 Anderes Element\n374 frei\n";
        const char* old = std::getenv("WENDRA");
        hadInstall_ = old != nullptr;
        savedInstall_ = old ? old : "";
        setenv("WENDRA", root_.c_str(), 1);
        reset_path_state_for_testing();
        reset_message_tables_for_testing();
        previous_sink_ = set_message_sink(&sink_);
        message_boxes_enabled = 1;
    }
    void TearDown() override {
        set_message_sink(previous_sink_);
        if (hadInstall_)
            setenv("WENDRA", savedInstall_.c_str(), 1);
        else
            unsetenv("WENDRA");
        reset_message_tables_for_testing();
        reset_path_state_for_testing();
        fs::remove_all(root_);
        LineTest::TearDown();
    }

    fs::path root_;
    std::string savedInstall_;
    bool hadInstall_ = false;
    C_scripted_message_sink sink_;
    C_message_sink* previous_sink_ = nullptr;
};

TEST_F(LineMessageTest, ModifyDimFollowsTheLine) {
    CLINE line(C_point(10, 0), C_point(0, 0));
    CLINE other(C_point(5, 5), C_point(6, 6));
    C_dim_params d;
    // Both points on this line: dimensioned again.
    d.e1 = &line;
    d.e2 = &line;
    line.modifyDim(d, C_point());
    EXPECT_TRUE(d.p1 == C_point(0, 0));
    EXPECT_EQ(d.of1, 2);
    // Independent points (bit 0x40): the point of the first element by its code.
    d.nc = 0x40;
    d.of1 = 1;
    line.modifyDim(d, C_point());
    EXPECT_TRUE(d.p1 == C_point(10, 0));
    // The second point on this line, the first on another.
    d.nc = 0;
    d.e1 = &other;
    d.of2 = 2;
    d.p1 = C_point(7, 7);
    line.modifyDim(d, C_point());
    EXPECT_TRUE(d.p2 == C_point(0, 0));
    EXPECT_TRUE(d.p1 == C_point(7, 7));
    EXPECT_TRUE(sink_.boxNumbers().empty());
    // Neither side belongs to this line: one other element on both, or two others.
    d.e2 = &other;
    d.p2 = C_point(8, 8);
    line.modifyDim(d, C_point());
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{200});
    CLINE third(C_point(1, 5), C_point(2, 6));
    d.e2 = &third;
    line.modifyDim(d, C_point());
    EXPECT_EQ(sink_.boxNumbers(), (std::vector<int>{200, 200}));
    d.e1 = &other;
    d.e2 = nullptr;
    line.modifyDim(d, C_point());
    EXPECT_EQ(sink_.boxNumbers().size(), 2u);   // no element on the side to change
    EXPECT_TRUE(d.p1 == C_point(7, 7));
    EXPECT_TRUE(d.p2 == C_point(8, 8));
}

} // namespace
