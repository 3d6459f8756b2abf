// tests/elements/factory_test.cpp - the element factory table and the group record: writing in
// every output mode, reading back byte for byte, and damaged, truncated and hostile records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/base/factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/pointer_map.h"
#include "elements/point/coordpoint.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "elements/text/text.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "settings/settings.h"
#include "tests/elements/element_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

using TestHost = element_fixture::VersionHost;

// Element classes standing in for the fillet and the variable dimension, whose classes come
// later: a prefix-only record, and a replacement the reader may put in their place.
template <unsigned char Code>
class Stand_in : public C_element {
public:
    unsigned char getType() const override { return Code; }
    void store(C_output_file& out) const override { storeHeader(out, Code); }
    int retrieve(C_input_file& in, C_pointer_map& map) override { return retrieveHeader(in, map); }
};

class Replacement : public C_element {
public:
    explicit Replacement(unsigned char code) : code_(code) {}
    unsigned char getType() const override { return code_; }

private:
    unsigned char code_;
};

Bytes store_members(const C_group& g, int mode) {
    settings.setOutputMode(mode);
    Bytes bytes;
    C_output_file out(bytes);
    g.storeMembers(out);
    out.close();
    return bytes;
}

Bytes store_element(const C_geometric& e, int mode) {
    settings.setOutputMode(mode);
    Bytes bytes;
    C_output_file out(bytes);
    e.store(out);
    out.close();
    return bytes;
}

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// The identifiers differ between a drawing and its copy read back; they are set to 0 (the
// records of these tests carry no links or partners).
Bytes without_ids(Bytes b) {
    for (std::size_t i = 0; i + 8 < b.size(); ++i) {
        if (b[i] == 0xCC && b[i + 1] == 0xCC && b[i + 2] == 0xCC && b[i + 3] == 0xCC && b[i + 4] != 0xCC &&
            b[i + 4] != group_end_code) {
            std::memset(&b[i + 5], 0, 4);
            i += 8;
        }
    }
    return b;
}

struct Read {
    wendra::Status status;
    std::unique_ptr<C_group> group;
};

Read read_members(const Bytes& bytes, C_group* into = nullptr) {
    std::unique_ptr<C_group> group(into ? into : new C_group);
    C_input_file in(bytes.data(), bytes.size());
    C_pointer_map map;
    wendra::Status status = group->restoreElement(in, map);
    group->remapReferences(map);
    element_factory::releaseDiscarded(map);
    return {status, std::move(group)};
}

C_group* group_of(std::initializer_list<C_geometric*> members) {
    auto* g = new C_group;
    for (C_geometric* m : members) m->link(*g);
    return g;
}

CLINE* line(double x0, double y0, double x1, double y1) {
    return new CLINE(C_point(x0, y0), C_point(x1, y1));
}

void append_record(Bytes& b, unsigned char code) {
    b.insert(b.end(), {0xCC, 0xCC, 0xCC, 0xCC, code});
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_mode_ = settings.outputMode();
        saved_state_ = settings.layerTable().state(1);
        settings.layerTable().setEditable(1);
        previous_host_ = set_element_host(&host_);
        element_factory::elementCounting = false;
    }
    void TearDown() override {
        settings.setOutputMode(saved_mode_);
        settings.layerTable().setState(1, saved_state_);
        set_element_host(previous_host_);
        export_contour_groups = export_group_records = export_auxiliary_elements = 0;
        export_record_counter = 1;
        export_enclosing_number = 0;
        curve3DGroup = 0;
        curve3DGroupCount = 0;
        element_factory::elementCounting = false;
        C_file_stream::writeFailed = 0;
    }

    TestHost host_;

private:
    int saved_mode_ = 1;
    int saved_state_ = 0;
    C_element_host* previous_host_ = nullptr;
};

// --- the class table -------------------------------------------------------------------------------

TEST_F(FactoryTest, EveryCodeOfTheFileHasItsClassOrNone) {
    // Classes of this build are linked through their constructors.
    CLINE l;
    CMARKER m;
    CCOORDPOINT c;
    struct Row {
        int code;
        const char* className;
    };
    const Row planned[] = {
        {7, "CDIMENSION"},   {8, "CMARKER"},     {9, "CVARDIM"},      {11, "CLINE"},
        {12, "CARC"},        {13, "CELLIPSE"},   {14, "CTEXT"},       {15, "C_group"},
        {16, "CARCWC"},      {17, "CELLIPSEWC"}, {18, "CHATCH"},      {19, "CSHATCH"},
        {21, "CPARTSLIST"},  {22, "CPOSNUMBER"}, {23, "C_spline"},    {24, "CLINEHELP"},
        {26, "CFILLET"},     {27, "CPLANE"},     {28, "CVALUETEXT"},  {31, "CTANGENT"},
        {32, "CREFDRAWING"}, {33, "CCOORDPOINT"}, {34, "CREFDRAWINGALT"}, {35, "CBALLOON"},
        {36, "CTITLEFIELD"},
    };
    for (int code = 0; code < 256; ++code) {
        const char* expected = nullptr;
        for (const Row& r : planned)
            if (r.code == code) expected = r.className;
        const char* name = element_factory::plannedClassName(code);
        if (!expected) {
            EXPECT_EQ(name, nullptr) << code;
            EXPECT_EQ(element_factory::find(code), nullptr) << code;
            continue;
        }
        ASSERT_NE(name, nullptr) << code;
        EXPECT_STREQ(name, expected);
        if (const C_element_class* entry = element_factory::find(code)) {
            std::unique_ptr<C_geometric> e(entry->create());
            // The tangent line is stored with 31 and answers 11.
            EXPECT_EQ(e->getType(), code == 31 ? 11 : code) << expected;
        }
    }
    for (int code : {8, 11, 15, 33}) EXPECT_NE(element_factory::find(code), nullptr) << code;
    EXPECT_EQ(element_factory::create(20), nullptr);
}

TEST_F(FactoryTest, RegistrationRefusesCodesWithoutAClassSecondClassesAndNullCreators) {
    auto make = []() -> C_geometric* { return new CMARKER; };
    EXPECT_FALSE(element_factory::registerClass(C_element_class{20, "X", make, nullptr}));
    EXPECT_FALSE(element_factory::registerClass(C_element_class{170, "X", make, nullptr}));
    EXPECT_FALSE(element_factory::registerClass(C_element_class{11, "X", make, nullptr}));
    EXPECT_FALSE(element_factory::registerClass(C_element_class{35, "X", nullptr, nullptr}));
    EXPECT_EQ(element_factory::find(20), nullptr);
}

// A record of a code no class reads (a damaged type byte) costs that record only: the members
// after it are read, and the bytes passed over are noted.
TEST_F(FactoryTest, ARecordOfACodeWithoutAClassIsPassedOverAndTheMembersAfterItRead) {
    for (int code : {0, 6, 10, 20, 25, 29, 30, 37, 169, 171, 255}) {
        Bytes b = store_element(*std::unique_ptr<CLINE>(line(0, 0, 1, 1)), 1);
        const long at = static_cast<long>(b.size()) + 4;
        append_record(b, static_cast<unsigned char>(code));
        b.insert(b.end(), 20, 0);
        Bytes more = store_element(*std::unique_ptr<CLINE>(line(5, 5, 6, 6)), 1);
        b.insert(b.end(), more.begin(), more.end());
        element_factory::C_load_notes notes;
        element_factory::C_load_notes* previous = element_factory::collectNotes(&notes);
        Read r = read_members(b);
        element_factory::collectNotes(previous);
        ASSERT_TRUE(r.status.ok()) << code << ": " << r.status.error().message;
        ASSERT_EQ(r.group->memberCount(), 2) << code;
        EXPECT_EQ(static_cast<CLINE*>(r.group->ring())->endPoint().x, 6.0) << code;
        ASSERT_EQ(notes.unknown.size(), 1u) << code;
        EXPECT_EQ(notes.unknown[0].at, at) << code;
        EXPECT_EQ(notes.unknown[0].code, code);
        EXPECT_EQ(notes.unknown[0].count, 20) << code;
        EXPECT_TRUE(notes.skipped.empty()) << code;
        EXPECT_NE(notes.text().find("unknown element type " + std::to_string(code) + " at byte " +
                                    std::to_string(at) + " was passed over with 20 bytes"),
                  std::string::npos)
            << notes.text();
    }
}

// --- the native record ---------------------------------------------------------------------------------

TEST_F(FactoryTest, AGroupOfThreeLinesEndsWithTheEndMarkerAndReadsBackTheSame) {
    C_group root;
    CLINE* third = line(4, 4, 5, 9);
    C_group* g = group_of({line(0, 0, 1, 1), line(1, 1, 2, 3), third});
    g->setName("frame");
    g->link(root);
    Bytes bytes = store_members(root, 1);
    Bytes tail = store_element(*third, 1);
    tail.insert(tail.end(), {0xCC, 0xCC, 0xCC, 0xCC, 0xAA});
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));

    Read r = read_members(bytes);
    ASSERT_TRUE(r.status.ok()) << r.status.error().message;
    ASSERT_EQ(r.group->memberCount(), 1);
    auto* back = static_cast<C_group*>(r.group->first());
    EXPECT_EQ(back->name(), "frame");
    ASSERT_EQ(back->memberCount(), 3);
    C_member_iter it(*back);
    EXPECT_EQ(static_cast<CLINE*>(it.next())->segment().start, C_point(0, 0));
    EXPECT_EQ(static_cast<CLINE*>(it.next())->segment().start, C_point(1, 1));
    EXPECT_EQ(static_cast<CLINE*>(it.next())->segment().end, C_point(5, 9));
    EXPECT_EQ(back->getBox(), g->getBox());
    EXPECT_EQ(without_ids(store_members(*r.group, 1)), without_ids(bytes));
}

TEST_F(FactoryTest, NestedGroupsRoundTripInEveryBinaryMode) {
    for (int mode : {1, 2, 3, 4, 7, 8}) {
        C_group root;
        C_group* inner = group_of({line(0, 0, 1, 0), new CMARKER(C_point(2, 2), 3, 1.5, C_string("m"), 0)});
        C_group* outer = group_of({line(5, 5, 6, 6), inner, new CCOORDPOINT(C_point(5.5, 5.5), 4)});   // inside the box
        outer->link(root);
        line(9, 9, 8, 8)->link(root);
        Bytes bytes = store_members(root, mode);
        // Modes 7 and 8 write no partner identifiers: read as a file below version 460.
        host_.version = mode == 1 ? 902 : mode <= 4 ? 690 : 459;
        Read r = read_members(bytes);
        ASSERT_TRUE(r.status.ok()) << mode;
        // Every element comes back; a coordinate point of mode 2 as a marker.
        EXPECT_EQ(r.group->countElements(), root.countElements()) << mode;
        EXPECT_EQ(without_ids(store_members(*r.group, mode)), without_ids(bytes)) << mode;
    }
}

TEST_F(FactoryTest, GroupsHoldingOnlyEmptyGroupsWriteNothingInAnyMode) {
    C_group root;
    auto* outer = new C_group;
    outer->link(root);
    (new C_group)->link(*outer);
    for (int mode : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_TRUE(store_members(root, mode).empty()) << mode;
    EXPECT_TRUE(root.isEmptyTree());
    line(0, 0, 1, 1)->link(*static_cast<C_group*>(outer->first()));
    EXPECT_FALSE(root.isEmptyTree());
    EXPECT_FALSE(store_members(root, 1).empty());
}

// --- the record search -----------------------------------------------------------------------------------

TEST_F(FactoryTest, RecordSearchNeedsFourMarkerBytesAndSkipsGarbage) {
    Bytes record = store_element(*std::unique_ptr<CLINE>(line(1, 2, 3, 4)), 1);
    struct Case {
        const char* name;
        Bytes prefix;   // bytes before the record, whose own four 0xCC bytes follow
        int expected;   // lines read
    };
    const Case cases[] = {
        {"garbage before the run", {0x01, 0x02, 0xCC, 0x0B, 0xCC, 0xCC, 0x77}, 1},
        {"a longer run", {0xCC, 0xCC, 0xCC}, 1},
        {"nothing before", {}, 1},
    };
    for (const Case& c : cases) {
        Bytes b = c.prefix;
        b.insert(b.end(), record.begin(), record.end());
        Read r = read_members(b);
        EXPECT_TRUE(r.status.ok()) << c.name;
        EXPECT_EQ(r.group->memberCount(), c.expected) << c.name;
    }
    // Three 0xCC bytes and a type byte are no record: the bytes are skipped and the end of the
    // input ends the group without error.
    Bytes three = {0xCC, 0xCC, 0xCC, 0x0B, 0, 0, 0, 1};
    Read r = read_members(three);
    EXPECT_TRUE(r.status.ok());
    EXPECT_TRUE(r.group->isEmpty());
}

TEST_F(FactoryTest, CutsInsideAGroupOrARecordAreReportedAndKeepTheCompleteRecords) {
    C_group root;
    line(9, 9, 8, 8)->link(root);
    group_of({line(0, 0, 1, 1), line(2, 2, 3, 3)})->link(root);
    Bytes full = store_members(root, 1);
    std::size_t firstEnd = store_element(*std::unique_ptr<CLINE>(line(9, 9, 8, 8)), 1).size();
    for (std::size_t n = 0; n <= full.size(); ++n) {
        Read r = read_members(Bytes(full.begin(), full.begin() + static_cast<long>(n)));
        // Only the end of the top level between two records is a clean end.
        bool clean = n == 0 || n == firstEnd || n == full.size();
        EXPECT_EQ(r.status.ok(), clean) << n;
        if (!clean) {
            EXPECT_EQ(r.status.error().code, group_error_truncated) << n;
        }
        EXPECT_LE(r.group->countElements(), root.countElements()) << n;
        EXPECT_EQ(element_factory::discardedCount(), 0) << n;
        // No empty group is left from a cut group record.
        C_member_iter it(*r.group);
        while (C_geometric* m = it.next()) {
            if (m->getType() == group_type_code) {
                EXPECT_FALSE(static_cast<C_group*>(m)->isEmpty()) << n;
            }
        }
    }

    // Cut inside the group's second line: the first line stays, the cut one is not read.
    Bytes second = store_element(*std::unique_ptr<CLINE>(line(2, 2, 3, 3)), 1);
    Read r = read_members(Bytes(full.begin(), full.end() - 5 - static_cast<long>(second.size()) / 2));
    ASSERT_EQ(r.group->memberCount(), 2);
    EXPECT_EQ(static_cast<C_group*>(r.group->ring())->memberCount(), 1);
    // Cut right before the end marker: both lines.
    Read r2 = read_members(Bytes(full.begin(), full.end() - 5));
    EXPECT_EQ(r2.status.error().code, group_error_truncated);
    EXPECT_EQ(static_cast<C_group*>(r2.group->ring())->memberCount(), 2);
}

TEST_F(FactoryTest, AnUnknownCodeInANestedGroupCostsOnlyItsRecord) {
    C_group root;
    C_group* inner = group_of({line(0, 0, 1, 1)});
    C_group* outer = group_of({line(5, 5, 6, 6), inner});
    outer->link(root);
    Bytes bytes = store_members(root, 1);
    // Put a record of code 25 behind the inner group's line: before its end marker.
    Bytes innerLine = store_element(*static_cast<CLINE*>(inner->first()), 1);
    auto at = std::search(bytes.begin(), bytes.end(), innerLine.begin() + 9, innerLine.end());
    ASSERT_NE(at, bytes.end());
    Bytes bad = {0xCC, 0xCC, 0xCC, 0xCC, 25, 1, 2, 3};
    bytes.insert(at + static_cast<long>(innerLine.size() - 9), bad.begin(), bad.end());
    // A line after the damaged group must not be taken into the wrong group.
    Bytes after = store_element(*std::unique_ptr<CLINE>(line(7, 7, 8, 8)), 1);
    bytes.insert(bytes.end(), after.begin(), after.end());

    Read r = read_members(bytes);
    ASSERT_TRUE(r.status.ok()) << r.status.error().message;
    ASSERT_EQ(r.group->memberCount(), 2);
    auto* outerBack = static_cast<C_group*>(r.group->first());
    ASSERT_EQ(outerBack->getType(), group_type_code);
    ASSERT_EQ(outerBack->memberCount(), 2);
    auto* innerBack = static_cast<C_group*>(outerBack->ring());
    EXPECT_EQ(innerBack->getType(), group_type_code);
    EXPECT_EQ(innerBack->memberCount(), 1);
    EXPECT_EQ(r.group->ring()->getType(), 11);
}

TEST_F(FactoryTest, NestingIsLimitedByMemoryNotByTheStack) {
    // One group header (type 15, identifier, partner, no links, tag, state, name) and its box;
    // the records of the deeper groups follow, then the line, then the end markers.
    auto nested = [](int levels) {
        Bytes b;
        Bytes one = store_element(*std::unique_ptr<C_group>(group_of({line(0, 0, 1, 1)})), 1);
        Bytes header(one.begin(), one.end());
        // Header and box only: everything before the line record.
        Bytes lineRecord = store_element(*std::unique_ptr<CLINE>(line(0, 0, 1, 1)), 1);
        header.resize(one.size() - lineRecord.size() - 5);
        for (int i = 0; i < levels; ++i) b.insert(b.end(), header.begin(), header.end());
        b.insert(b.end(), lineRecord.begin(), lineRecord.end());
        for (int i = 0; i < levels; ++i) b.insert(b.end(), {0xCC, 0xCC, 0xCC, 0xCC, 0xAA});
        return b;
    };
    // 256 levels were the old reader's limit; the writer never had one.
    for (int levels : {255, 256, 257, 70000}) {
        Read r = read_members(nested(levels));
        ASSERT_TRUE(r.status.ok()) << levels << ": " << r.status.error().message;
        C_geometric* e = r.group.get();
        int depth = 0;
        while (e && e->getType() == group_type_code) {
            ASSERT_EQ(static_cast<C_group*>(e)->memberCount(), 1) << levels << " at " << depth;
            e = static_cast<C_group*>(e)->first();
            ++depth;
        }
        EXPECT_EQ(depth, levels + 1) << levels;   // the reading group and the levels read
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getType(), 11);
    }

    // Cut inside the deepest group: every level keeps what it read and the error comes up.
    Bytes cut = nested(70000);
    cut.resize(cut.size() - 70000 * 5);
    Read r = read_members(cut);
    ASSERT_FALSE(r.status.ok());
    EXPECT_EQ(r.status.error().code, group_error_truncated);
    EXPECT_EQ(r.group->countElements(), 70000 + 2);
}

// --- conversions and dropped elements ---------------------------------------------------------------------

TEST_F(FactoryTest, OldFilletsBecomeArcsAndVariableDimensionsPlainDimensionsInPlainGroups) {
    if (element_factory::find(26) || element_factory::find(9))
        GTEST_SKIP() << "the real classes take part; their own tests cover the conversion";
    ASSERT_TRUE(element_factory::registerClass(C_element_class{
        26, "CFILLET", []() -> C_geometric* { return new Stand_in<26>; },
        [](C_geometric&) -> C_geometric* { return new Replacement(12); }}));
    ASSERT_TRUE(element_factory::registerClass(C_element_class{
        9, "CVARDIM", []() -> C_geometric* { return new Stand_in<9>; },
        [](C_geometric&) -> C_geometric* { return new Replacement(7); }}));

    C_group root;
    (new Stand_in<26>)->link(root);
    (new Stand_in<9>)->link(root);
    // Mode 7 writes no partner identifier, as files below version 460 have none.
    Bytes old = store_members(root, 7);
    host_.version = 459;
    Read r = read_members(old);
    ASSERT_TRUE(r.status.ok());
    ASSERT_EQ(r.group->memberCount(), 2);
    EXPECT_EQ(r.group->first()->getType(), 12);
    EXPECT_EQ(r.group->ring()->getType(), 7);

    Bytes current = store_members(root, 1);
    host_.version = 460;
    Read r2 = read_members(current);
    EXPECT_EQ(r2.group->first()->getType(), 26);
    EXPECT_EQ(r2.group->ring()->getType(), 7);

    // Inside a group-like element of another type the variable dimension stays.
    struct Hatchlike : C_group {
        unsigned char getType() const override { return 18; }
    };
    Read r3 = read_members(current, new Hatchlike);
    EXPECT_EQ(r3.group->ring()->getType(), 9);
}

TEST_F(FactoryTest, ElementsWithInvalidNumbersAreDroppedAndTakeTheirLinksAlong) {
    C_group root;
    CLINE* kept = line(0, 0, 1, 1);
    // A text whose position is not a number.
    C_text_data nan;
    nan.position = C_point(std::nan(""), 0.0);
    nan.text = "x";
    nan.countLines();
    auto* bad = new CTEXT(nan);
    kept->link(root);
    bad->link(root);
    kept->associate(26, bad, nullptr);
    Bytes bytes = store_members(root, 1);

    Read r = read_members(bytes);
    ASSERT_TRUE(r.status.ok());
    ASSERT_EQ(r.group->memberCount(), 1);
    EXPECT_EQ(r.group->first()->getType(), 11);
    EXPECT_EQ(element_factory::discardedCount(), 0);
    // The link to the dropped element went with it.
    EXPECT_TRUE(r.group->first()->links().isEmpty());
}

TEST_F(FactoryTest, ElementCountingRunsAcrossCallsOnlyWhileSwitchedOn) {
    C_group root;
    for (int i = 0; i < 3; ++i) line(i, 0, i, 1)->link(root);
    Bytes bytes = store_members(root, 1);
    element_factory::elementsRead = 99;
    read_members(bytes);
    EXPECT_EQ(element_factory::elementsRead, 0);   // off: each call starts at 0 and counts nothing
    element_factory::elementCounting = true;
    element_factory::elementsRead = 0;
    read_members(bytes);
    read_members(bytes);
    EXPECT_EQ(element_factory::elementsRead, 6);
}

TEST_F(FactoryTest, ABrokenBoxIsRepairedWhenRead) {
    C_group root;
    C_group* g = group_of({line(0, 0, 1, 1)});
    g->link(root);
    Bytes bytes = store_members(root, 1);
    // Replace the four box doubles (right after the group's prefix) by huge and NaN values.
    Bytes lineRecord = store_element(*static_cast<CLINE*>(g->first()), 1);
    std::size_t box = bytes.size() - lineRecord.size() - 5 - 32;
    const unsigned char huge[8] = {0x7F, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char nan[8] = {0x7F, 0xF8, 0, 0, 0, 0, 0, 0};
    std::memcpy(&bytes[box], huge, 8);
    std::memcpy(&bytes[box + 8], nan, 8);
    std::memcpy(&bytes[box + 16], nan, 8);
    std::memcpy(&bytes[box + 24], huge, 8);
    // Without members, so that linking does not replace the box.
    bytes.erase(bytes.end() - 5 - static_cast<long>(lineRecord.size()), bytes.end() - 5);
    Read r = read_members(bytes);
    ASSERT_EQ(r.group->memberCount(), 1);
    C_box b = static_cast<C_group*>(r.group->first())->cachedBox();
    EXPECT_EQ(b.min.x, 0.0);
    EXPECT_EQ(b.min.y, 0.0);
    EXPECT_EQ(b.max.x, 0.1);
    EXPECT_EQ(b.max.y, 0.1);
}

// --- the text and curve forms --------------------------------------------------------------------------------

TEST_F(FactoryTest, TextExportWritesGroupRecordsAfterTheMembers) {
    C_group root;
    C_group* g = group_of({line(0, 0, 1, 0), line(1, 0, 1, 1)});
    g->link(root);
    settings.layerTable().setLayerName(1, "Kontur");

    export_group_records = 1;
    export_record_counter = 5;
    std::string withRecords = text(store_members(root, 9));
    EXPECT_NE(withRecords.find("@line 6\n"), std::string::npos);
    EXPECT_NE(withRecords.find("@line 7\n"), std::string::npos);
    EXPECT_NE(withRecords.find("\n@group 5\n#Kontur\n#1\n#6\n#7\n"), std::string::npos) << withRecords;
    EXPECT_LT(withRecords.find("@line 7"), withRecords.find("@group 5"));
    EXPECT_EQ(export_record_counter, 8);

    export_group_records = 0;
    export_record_counter = 1;
    std::string without = text(store_members(root, 9));
    EXPECT_EQ(without.find("@group"), std::string::npos);
    EXPECT_NE(without.find("@line 3\n"), std::string::npos);   // the group still took number 1

    export_contour_groups = 1;
    export_record_counter = 1;
    settings.layerTable().setLayerName(1, nullptr);
    std::string contour = text(store_members(root, 10));
    EXPECT_EQ(contour.rfind("\n@user 1\n#layer1\n#1\n#visible\n#\n#special\n", 0), 0u) << contour;
    EXPECT_NE(contour.find("@line 1.2\n"), std::string::npos) << contour;
    EXPECT_EQ(export_enclosing_number, 0);
    settings.layerTable().setLayerName(1, nullptr);
}

TEST_F(FactoryTest, TextExportCarriesANamedGroupsName) {
    // The name follows the number of the group record and stands in the file line of the
    // contour form; an unnamed group and a dimension's group keep the records of before.
    const struct {
        const char* name;
        const char* carried;  // "" for no name
    } rows[] = {
        {"", ""},
        {"N_dim", ""},                   // a dimension's parts: a kind, not a name
        {"Tavolo 1", "Tavolo 1"},        // blanks inside stay
        {"  Welle ", "Welle"},           // blanks at the ends go (the reader trims them)
        {"   ", ""},
        {"a\rb\nc\td", "a_b_c_d"},        // control bytes would break the record's lines
        {"\xD8 20 #1 @2", "\xD8 20 #1 @2"},  // Latin-1 and the record's signs as they are
        {"3D_GROUP", "3D_GROUP"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        C_group root;
        C_group* g = group_of({line(0, 0, 1, 0), line(1, 0, 1, 1)});
        g->setName(row.name);
        g->link(root);
        const std::string tail = *row.carried ? std::string(" ") + row.carried : std::string();
        export_group_records = 1;
        export_contour_groups = 0;
        export_record_counter = 5;
        std::string grouped = text(store_members(root, 9));
        EXPECT_NE(grouped.find("\n@group 5" + tail + "\n#layer1\n#1\n#6\n#7\n"), std::string::npos) << grouped;
        export_contour_groups = 1;
        export_record_counter = 1;
        std::string contour = text(store_members(root, 10));
        EXPECT_EQ(contour.rfind("\n@user 1\n#layer1\n#1\n#visible\n#" + std::string(row.carried) + "\n#special\n", 0), 0u)
            << contour;
        export_contour_groups = 0;
    }
}

TEST_F(FactoryTest, TextExportLeavesAuxiliaryMembersOutUnlessAsked) {
    C_group root;
    CLINE* aux = line(1, 0, 1, 1);
    aux->setFlags(static_cast<std::uint8_t>(aux->flags() | state_auxiliary));
    C_group* g = group_of({line(0, 0, 1, 0), aux});
    g->link(root);
    export_group_records = 1;
    export_record_counter = 1;
    std::string t = text(store_members(root, 9));
    EXPECT_EQ(t.find("@line 3"), std::string::npos);
    EXPECT_NE(t.find("@group 1\n#layer1\n#1\n#2\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("#3"), std::string::npos);
    export_auxiliary_elements = 1;
    export_record_counter = 1;
    EXPECT_NE(text(store_members(root, 9)).find("@line 3"), std::string::npos);
}

TEST_F(FactoryTest, ThreeDGroupsFrameTheirMembersInTheCurveForms) {
    C_group root;
    C_group* solid = group_of({line(0, 0, 1, 0)});
    solid->setName("3D_GROUP");
    solid->link(root);
    C_group* plain = group_of({line(0, 0, 0, 1)});
    plain->link(root);

    curve3DGroupCount = 0;
    std::string curve = text(store_members(root, 5));
    EXPECT_EQ(curve.rfind("C 1\n", 0), 0u) << curve;
    EXPECT_NE(curve.find("E\n"), std::string::npos);
    EXPECT_EQ(curve3DGroup, 0);
    EXPECT_EQ(curve3DGroupCount, 1);

    Bytes exchange = store_members(root, 6);
    ASSERT_GE(exchange.size(), 8u);
    EXPECT_EQ(Bytes(exchange.begin(), exchange.begin() + 8), (Bytes{0, 0, 0, 24, 0, 0, 0, 0}));
}

TEST_F(FactoryTest, TheFitTableGroupTakesItsPositionFromTheBoxRead) {
    static C_point position;
    C_group_services& services = group_services();
    auto saved = services.setFitTablePosition;
    services.setFitTablePosition = [](const C_point& p) { position = p; };
    C_group root;
    C_group* g = group_of({line(3, 4, 8, 9)});
    g->setName("pmt");
    g->link(root);
    Read r = read_members(store_members(root, 1));
    services.setFitTablePosition = saved;
    EXPECT_EQ(position, C_point(3, 9));
}

TEST_F(FactoryTest, OldLayoutGroupNameSkipsTheNameField) {
    Bytes b(128, 'x');
    b.push_back(0x42);
    C_input_file in(b.data(), b.size());
    C_group g;
    EXPECT_EQ(g.readOldName(in, C_string("Alt")), 1);
    EXPECT_EQ(g.name(), "Alt");
    unsigned char next = 0;
    in.read(&next, 1, 0);
    EXPECT_EQ(next, 0x42);
}

}  // namespace
