// tests/elements/line_test.cpp - CLINE: records in every output mode, the older layout,
// damaged records, copies, transformations, the layer rule and the text forms.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/pointer_map.h"
#include "core/transform.h"
#include "elements/factory.h"
#include "elements/group.h"
#include "elements/marker.h"
#include "shell/settings.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int binary_modes[] = {1, 2, 3, 4, 7, 8, 12, 13, 14};
constexpr int every_mode[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// Big-endian bytes of a value, as the streams write them.
template <class T> void put(Bytes& b, T v) {
    unsigned char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    for (std::size_t i = 0; i < sizeof v; ++i) b.push_back(raw[sizeof v - 1 - i]);
}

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
        settings.setOutputMode(mode);
        Bytes bytes;
        C_output_file out(bytes);
        e.store(out);
        out.close();
        return bytes;
    }

    static std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

    // Reads a record written in mode 1 back (the reader has taken marker and type code).
    static int retrieve(CLINE& line, const Bytes& record) {
        C_input_file in(record.data() + 5, record.size() - 5);
        C_pointer_map map;
        return line.retrieve(in, map);
    }

    static C_attributes attributes(unsigned char pen, unsigned char lineType, unsigned char colour,
                                   unsigned char layer, double scale) {
        C_attributes a;
        a.pen = pen;
        a.lineType = lineType;
        a.colour = colour;
        a.layer = layer;
        a.scale = scale;
        return a;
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

TEST_F(LineTest, DegenerateLineWritesNothingInAnyMode) {
    CLINE line(C_point(1, 1), C_point(1, 1));
    curve3DGroup = 1;   // not even inside a 3D group
    export_record_counter = 40;
    for (int mode : every_mode) EXPECT_TRUE(store(line, mode).empty()) << "mode " << mode;
    EXPECT_EQ(export_record_counter, 40);   // no record number taken
    // Points closer than the point tolerance count as equal.
    CLINE almost(C_point(1, 1), C_point(1 + 1e-13, 1));
    EXPECT_TRUE(store(almost, 1).empty());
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

} // namespace
