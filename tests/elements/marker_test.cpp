// tests/elements/marker_test.cpp - CMARKER: records in every output mode, the older layout,
// damaged records, comparisons, dimensioning, point queries and transformations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/point/marker.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "core/pointer_map.h"
#include "core/transform.h"
#include "geometry/dim_params.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "settings/settings.h"
#include "tests/elements/element_fixture.h"
#include "tests/tmpcheck/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr int binary_modes[] = {1, 2, 3, 4, 7, 8, 12};

using element_fixture::put;

using TestHost = element_fixture::VersionHost;

class MarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_mode_ = settings.outputMode();
        previous_host_ = set_element_host(&host_);
    }
    void TearDown() override {
        settings.setOutputMode(saved_mode_);
        set_element_host(previous_host_);
    }

    static Bytes store(const C_geometric& e, int mode) {
        return element_fixture::store_record(e, mode);
    }

    static int retrieve(CMARKER& marker, const Bytes& record) {
        return element_fixture::retrieve_record(marker, record);
    }

    static C_attributes attributes(unsigned char lineType, unsigned char colour,
                                   unsigned char layer) {
        C_attributes a;
        a.lineType = lineType;
        a.colour = colour;
        a.layer = layer;
        return a;
    }

    TestHost host_;

private:
    int saved_mode_ = 1;
    C_element_host* previous_host_ = nullptr;
};

TEST_F(MarkerTest, NativeRecordGoldenBytes) {
    CMARKER marker(C_point(2.5, -1), -3, 0.75, C_string("ab"), 1);
    marker.setAttributes(1, 2, 3, 4, 2.0);
    marker.setFlags(state_visible | state_linked);   // the ring bit is never stored
    Bytes expected = {0xCC, 0xCC, 0xCC, 0xCC, 8};
    put(expected, marker.fileId());
    put(expected, std::uint32_t{0});
    put(expected, std::int16_t{0});
    put(expected, std::int16_t{0});
    expected.push_back(0x01);
    put(expected, std::int16_t{0});
    expected.insert(expected.end(), {1, 2, 3, 4});
    put(expected, 2.0);
    put(expected, 2.5);
    put(expected, -1.0);
    put(expected, std::int16_t{-3});
    put(expected, 0.75);
    expected.insert(expected.end(), {0, 2, 'a', 'b'});
    marker.setFlags(state_visible);
    EXPECT_EQ(store(marker, 1), expected);
}

TEST_F(MarkerTest, EveryBinaryModeRoundTripsByteIdentical) {
    CMARKER marker(C_point(-7.125, 1e12), 42, -1e-7, C_string(file_name_marker_text), 5);
    for (int mode : binary_modes) {
        host_.version = (mode >= 1 && mode <= 4) ? current_file_version : 459;
        const Bytes first = store(marker, mode);
        CMARKER read;
        read.setMarkerStyle(9);
        ASSERT_EQ(retrieve(read, first), 1) << "mode " << mode;
        EXPECT_EQ(read.kind(), 42);
        EXPECT_EQ(read.value(), -1e-7);
        EXPECT_EQ(read.nameText(), file_name_marker_text);
        EXPECT_EQ(read.markerStyle(), 0);   // the style is not stored
        Bytes second = store(read, mode);
        ASSERT_EQ(second.size(), first.size());
        std::copy(first.begin() + 5, first.begin() + 9, second.begin() + 5);
        EXPECT_EQ(second, first) << "mode " << mode;
    }
}

TEST_F(MarkerTest, TextExportAndExchangeModes) {
    CMARKER marker(C_point(1.0000005, -2), 0, 0.0, C_string(), 0);
    marker.setAttributes(0, 0, 2, 3, 1.0);
    const C_string layerName = settings.layerTable().layerName(3);
    const std::string layerLine =
        layerName.isEmpty() ? "#layer3" : std::string("#") + layerName.text();
    export_record_counter = 12;
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const Bytes b = store(marker, 10);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "\n@point 12\n" + layerLine +
                  "\n#3\n#visible\n#2 0 0 0 default\n#1.000001\n#-2.000000\n");
    curve3DGroup = 1;   // points never take part in the 3D exchanges
    EXPECT_TRUE(store(marker, 5).empty());
    EXPECT_TRUE(store(marker, 6).empty());
    curve3DGroup = 0;
}

TEST_F(MarkerTest, DamagedRecords) {
    CMARKER marker(C_point(1, 2), 1, 2.0, C_string("x"), 0);
    const Bytes record = store(marker, 1);
    for (std::size_t n = 5; n < record.size(); ++n) {
        CMARKER read;
        EXPECT_EQ(retrieve(read, Bytes(record.begin(), record.begin() + static_cast<long>(n))), 0)
            << "cut at " << n;
    }
    // A name length that runs past the end of the record.
    Bytes longName = record;
    ASSERT_GE(longName.size(), 3u);
    longName[longName.size() - 3] = 0x7F;
    CMARKER read;
    EXPECT_EQ(retrieve(read, longName), 0);
}

TEST_F(MarkerTest, UnusableCoordinatesReadAsZero) {
    const double values[][2] = {
        {HUGE_VAL, 5}, {-HUGE_VAL, 5}, {std::numeric_limits<double>::quiet_NaN(), 5}};
    for (const auto& v : values) {
        CMARKER marker(C_point(0, 0), 0, 0.0, C_string(), 0);
        Bytes record = store(marker, 1);
        Bytes xy;
        put(xy, v[0]);
        put(xy, v[1]);
        // x and y come before kind, value and the empty text (2 + 8 + 2 bytes).
        std::copy(xy.begin(), xy.end(), record.end() - 12 - 16);
        CMARKER read;
        ASSERT_EQ(retrieve(read, record), 1);
        EXPECT_EQ(read.position().x, 0.0);
        EXPECT_EQ(read.position().y, 5.0);
    }
}

TEST_F(MarkerTest, OlderLayoutRecord) {
    Bytes data;
    for (double v : {3.0, HUGE_VAL, 7.5}) put(data, v);
    Bytes prefix(60, 0);
    prefix[11] = 21;   // layer
    prefix[17] = 5;    // colour 5 + 1
    Bytes scale;
    put(scale, 1.0);
    std::copy(scale.begin(), scale.end(), prefix.begin() + 52);
    C_input_file in(data.data(), data.size());
    CMARKER marker(C_point(9, 9), 4, 0.0, C_string(), 0);
    ASSERT_EQ(marker.retrieveOldFormat(in, prefix.data()), 0);
    EXPECT_EQ(marker.position().x, 3.0);
    EXPECT_EQ(marker.position().y, 0.0);
    EXPECT_EQ(marker.value(), 7.5);
    EXPECT_EQ(marker.kind(), 0);
    EXPECT_EQ(marker.colour(), 6);
    EXPECT_EQ(marker.layer(), 21);
    C_input_file empty(data.data(), 8);
    EXPECT_EQ(marker.retrieveOldFormat(empty, prefix.data()), 1);
}

TEST_F(MarkerTest, IsaCopyOf) {
    const CMARKER marker(attributes(1, 1, 1), C_point(1, 1), 2, 3.0);
    struct Case {
        const char* why;
        CMARKER other;
        int expected;
    };
    CMARKER named(attributes(1, 1, 1), C_point(1, 1), 2, 3.0);
    named.setNameText(C_string("n"));
    CMARKER styled(attributes(1, 1, 1), C_point(1, 1), 2, 3.0);
    styled.setMarkerStyle(1);
    const Case cases[] = {
        {"equal", CMARKER(attributes(1, 5, 9), C_point(1, 1 + 1e-13), 2, 3.0), 1},
        {"other kind", CMARKER(attributes(1, 1, 1), C_point(1, 1), 3, 3.0), 0},
        {"other value", CMARKER(attributes(1, 1, 1), C_point(1, 1), 2, 3.5), 0},
        {"other place", CMARKER(attributes(1, 1, 1), C_point(1.001, 1), 2, 3.0), 0},
        {"other line type", CMARKER(attributes(2, 1, 1), C_point(1, 1), 2, 3.0), 0},
        {"one name text set", named, 0},
        {"other style", styled, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(marker.isaCopyOf(&c.other), c.expected) << c.why;
    CMARKER sameName(named);
    EXPECT_EQ(named.isaCopyOf(&sameName), 1);
    EXPECT_EQ(marker.isaCopyOf(nullptr), 0);
}

TEST_F(MarkerTest, PointQueries) {
    CMARKER marker(C_point(3, 4), 0, 0.0, C_string(), 0);
    const C_point origin(0, 0);
    EXPECT_EQ(marker.distance(origin), 5.0);
    EXPECT_EQ(marker.lot(origin), 5.0);
    EXPECT_EQ(marker.squaredDistance(origin), 25.0);
    EXPECT_EQ(marker.endPointDistance(C_point(3, 7)), 9.0);   // squared
    EXPECT_TRUE(marker.nearestPoint(origin) == C_point(3, 4));
    EXPECT_TRUE(marker.lotPoint(origin) == C_point(3, 4));
    C_point significant;
    marker.significantPoint(significant);
    EXPECT_TRUE(significant == C_point(3, 4));
    EXPECT_EQ(marker.whichPoint(C_point(100, 100)), 1);
    C_box box;
    marker.getBox(box);
    EXPECT_DOUBLE_EQ(box.min.x, 2.98);
    EXPECT_DOUBLE_EQ(box.max.y, 4.02);

    C_point position;
    double angle = 1.5;
    EXPECT_EQ(marker.getFileNamePosition(position, angle), 0);
    marker.setNameText(C_string(file_name_marker_text));
    EXPECT_EQ(marker.getFileNamePosition(position, angle), 1);
    EXPECT_TRUE(position == C_point(3, 4));
}

TEST_F(MarkerTest, InsidePolygonAndStretch) {
    C_tslist<C_point> square;
    for (C_point p :
         {C_point(0, 0), C_point(10, 0), C_point(10, 10), C_point(0, 10), C_point(0, 0)})
        square.append(new C_point(p));
    C_tslist<C_point> out;
    out.append(new C_point(99, 99));   // emptied first
    CMARKER inside(C_point(5, 5), 0, 0.0, C_string(), 0);
    EXPECT_EQ(inside.insidePolygon(square, out), 1);
    ASSERT_EQ(out.count(), 1);
    C_point* p = out.get();
    EXPECT_TRUE(*p == C_point(5, 5));
    delete p;
    CMARKER outside(C_point(15, 5), 0, 0.0, C_string(), 0);
    EXPECT_EQ(outside.insidePolygon(square, out), 0);
    EXPECT_TRUE(out.isEmpty());

    inside.stretchRegion(square, C_point(1, 2));
    EXPECT_TRUE(inside.position() == C_point(6, 7));
    outside.stretchRegion(square, C_point(1, 2));
    EXPECT_TRUE(outside.position() == C_point(15, 5));
    // The window must hold the point strictly.
    CMARKER onBorder(C_point(10, 5), 0, 0.0, C_string(), 0);
    onBorder.stretch(C_box(0, 0, 10, 10), C_point(1, 0));
    EXPECT_TRUE(onBorder.position() == C_point(10, 5));
    inside.stretch(C_box(0, 0, 10, 10), C_point(-6, 0));
    EXPECT_TRUE(inside.position() == C_point(0, 7));
    square.deleteAll();
}

TEST_F(MarkerTest, TransformsAndTheGroupBox) {
    C_group group;
    auto* marker = new CMARKER(C_point(1, 0), 0, 0.0, C_string(), 0);
    marker->link(group);
    C_transform t;
    t.set(0, -1, 20, 1, 0, 30);   // a quarter turn, then a move
    marker->transform(t);
    EXPECT_TRUE(marker->position() == C_point(20, 31));
    EXPECT_GE(group.getBox().max.y, 31);
    marker->transformPosition(t, 5.0);
    EXPECT_TRUE(marker->position() == C_point(-11, 50));

    std::unique_ptr<C_geometric> copy(marker->copy());
    auto* copied = static_cast<CMARKER*>(copy.get());
    EXPECT_TRUE(copied->position() == marker->position());
    C_pointer_map map;
    std::unique_ptr<C_geometric> groupCopy(marker->copyFor(map));
    EXPECT_EQ(groupCopy->getType(), 8);
    std::unique_ptr<C_geometric> made(element_factory::create(8));
    EXPECT_NE(dynamic_cast<CMARKER*>(made.get()), nullptr);
}

// modifyDim asks the catalogue for message 200 when the point is not dimensioned.
class MarkerMessageTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        std::string pattern_buf = test_temp_template("wendra-marker-test-XXXXXX");
        char* pattern = pattern_buf.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "lib");
        std::ofstream(root_ / "lib/messages_qt") << "0 Null\n200 Punkt nicht bemasst\n374 frei\n";
        const char* old = std::getenv("WENDRA");
        savedInstall_ = old ? old : "";
        hadInstall_ = old != nullptr;
        setenv("WENDRA", root_.c_str(), 1);
        reset_path_state_for_testing();
        reset_message_tables_for_testing();
        previous_sink_ = set_message_sink(&sink_);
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
        MarkerTest::TearDown();
    }

    fs::path root_;
    std::string savedInstall_;
    bool hadInstall_ = false;
    C_scripted_message_sink sink_;
    C_message_sink* previous_sink_ = nullptr;
};

TEST_F(MarkerMessageTest, ModifyDimSetsTheMeasuredPoint) {
    CMARKER marker(C_point(4, 5), 0, 0.0, C_string(), 0);
    CMARKER other(C_point(0, 0), 0, 0.0, C_string(), 0);
    C_dim_params d;
    d.e1 = &marker;
    d.e2 = &other;
    marker.modifyDim(d, C_point());
    EXPECT_TRUE(d.p1 == C_point(4, 5));
    d.p1 = C_point(1, 1);
    d.e1 = &other;
    d.e2 = &marker;
    marker.modifyDim(d, C_point());
    EXPECT_TRUE(d.p2 == C_point(4, 5));
    EXPECT_TRUE(d.p1 == C_point(1, 1));
    EXPECT_TRUE(sink_.boxNumbers().empty());

    d.e2 = &other;
    message_boxes_enabled = 1;
    marker.modifyDim(d, C_point());
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{200});
    EXPECT_TRUE(d.p1 == C_point(1, 1));
}

} // namespace
