// tests/elements/geometric_test.cpp - links, the update list, tags, state bits, defaults, the
// group ring and the record prefix of C_geometric.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/base/geometric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "links/assoc_list.h"
#include "core/error.h"
#include "core/file_stream.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "geometry/segment.h"
#include "settings/settings.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Report {
    std::string place;
    int code;
};
std::vector<Report> reports;
void capture_hook(const char* place, int code) {
    reports.push_back({place ? place : "", code});
}

// Which dependent was updated, in which order.
std::vector<std::tuple<const C_geometric*, int, const C_geometric*>> update_log;

class Probe : public C_element {
public:
    unsigned char type = 10;
    std::int16_t accept = 1;
    std::vector<std::tuple<int, const C_geometric*, Bytes>> removed;

    Probe() = default;
    Probe(const Probe& other) : C_element(other), type(other.type), accept(other.accept) {}
    Probe(const Probe& other, C_pointer_map& map) : C_element(other, map), type(other.type), accept(other.accept) {}

    using C_geometric::updateFromLink;
    unsigned char getType() const override { return type; }
    C_geometric* copy() const override { return new Probe(*this); }
    C_geometric* copyFor(C_pointer_map& map) const override { return new Probe(*this, map); }
    std::int16_t acceptsLink(std::int16_t, C_geometric*, void*) override { return accept; }
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void*, int) override {
        update_log.emplace_back(this, role, other);
        return 1;
    }
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override {
        const unsigned char* b = link_data_bytes(data);
        removed.emplace_back(role, other, Bytes(b, b + link_data_size(data)));
    }
    C_box getBox() const override { return C_box(0, 0, 1, 1); }
};

class GeometricTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_hook_ = core_error_hook;
        core_error_hook = capture_hook;
        reports.clear();
        update_log.clear();
        C_file_stream::writeFailed = 0;
        saved_mode_ = settings.outputMode();
        settings.setOutputMode(1);
    }
    void TearDown() override {
        core_error_hook = saved_hook_;
        settings.setOutputMode(saved_mode_);
        set_element_host(nullptr);
        C_geometric::bulkDelete = false;
    }

private:
    T_core_error_hook saved_hook_;
    int saved_mode_ = 1;
};

void* block_of(std::initializer_list<unsigned char> bytes) {
    std::vector<unsigned char> v(bytes);
    return link_data_new(v.data(), static_cast<int>(v.size()));
}

Bytes bytes_of(const void* block) {
    const unsigned char* b = link_data_bytes(block);
    return Bytes(b, b + link_data_size(block));
}

// --- links ------------------------------------------------------------------------------------

TEST_F(GeometricTest, AssociateHoldsTheLinkAtBothEndsWithOppositeRoles) {
    Probe fillet, line;
    fillet.associate(role_fillet, &line, block_of({1, 2, 3}));
    ASSERT_EQ(fillet.links().count(), 1);
    ASSERT_EQ(line.links().count(), 1);
    const C_assoc_node* here = fillet.links().first();
    const C_assoc_node* there = line.links().first();
    EXPECT_EQ(here->role, 25);
    EXPECT_EQ(here->other, &line);
    EXPECT_EQ(there->role, -25);
    EXPECT_EQ(there->other, &fillet);
    EXPECT_NE(here->data, there->data) << "each end owns its own block";
    EXPECT_EQ(bytes_of(there->data), (Bytes{1, 2, 3}));

    // Leaving the drawing: both ends forget the link, the other end is told with its role.
    fillet.detach(&fillet);
    EXPECT_TRUE(fillet.links().isEmpty());
    EXPECT_TRUE(line.links().isEmpty());
    ASSERT_EQ(line.removed.size(), 1u);
    EXPECT_EQ(std::get<0>(line.removed[0]), -25);
    EXPECT_EQ(std::get<1>(line.removed[0]), &fillet);
    EXPECT_EQ(std::get<2>(line.removed[0]), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fillet.isMarked());
    EXPECT_TRUE(reports.empty());
}

TEST_F(GeometricTest, DestructionDetachesUnlessBulkDelete) {
    Probe line;
    {
        Probe dimension;
        dimension.associate(role_dimension_first, &line, nullptr);
        dimension.associate(role_dimension_second, &line, nullptr);
    }
    EXPECT_TRUE(line.links().isEmpty());
    EXPECT_EQ(line.removed.size(), 2u);

    C_geometric::suppressLinkNotification = true;
    {
        Probe dimension;
        dimension.associate(role_dimension_first, &line, nullptr);
    }
    C_geometric::suppressLinkNotification = false;
    EXPECT_TRUE(line.links().isEmpty());
    EXPECT_EQ(line.removed.size(), 2u) << "no notification while suppressed";

    C_geometric::bulkDelete = true;
    {
        Probe dimension;
        dimension.associate(role_dimension_first, &line, nullptr);
    }
    C_geometric::bulkDelete = false;
    EXPECT_EQ(line.links().count(), 1) << "a bulk delete does not detach";
    line.links().clear();
    EXPECT_TRUE(reports.empty());
}

TEST_F(GeometricTest, UpdateListFollowsLinksInRolePriorityOrder) {
    Probe a, b, c, d;
    a.associate(-21, &b, nullptr);   // b sees 21 (priority 9)
    a.associate(-25, &c, nullptr);   // c sees 25 (priority 2)
    c.associate(-1, &d, nullptr);    // d sees 1 (priority 1), through c
    // Every link is also seen from its other end, so each walk meets the element it came
    // from again: the mark bit stops it there.
    C_update_list list(&a);
    ASSERT_EQ(list.entries().size(), 3u);
    list.execute();
    // The highest priority first, and the whole list twice.
    ASSERT_EQ(update_log.size(), 6u);
    for (std::size_t pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(std::get<0>(update_log[3 * pass]), &b);
        EXPECT_EQ(std::get<0>(update_log[3 * pass + 1]), &c);
        EXPECT_EQ(std::get<0>(update_log[3 * pass + 2]), &d);
        EXPECT_EQ(std::get<1>(update_log[3 * pass + 2]), 1);
        EXPECT_EQ(std::get<2>(update_log[3 * pass + 2]), &c);
    }
    EXPECT_FALSE(a.isMarked() || b.isMarked() || c.isMarked() || d.isMarked());

    // Fillets and dimensions start nothing; an element that refuses is not collected.
    update_log.clear();
    a.type = 26;
    C_update_list none(&a);
    EXPECT_TRUE(none.entries().empty());
    a.type = 10;
    b.accept = 0;
    c.accept = 0;
    C_update_list refused(&a);
    EXPECT_TRUE(refused.entries().empty());

    EXPECT_EQ(C_update_list::priority(-24), 3);
    EXPECT_EQ(C_update_list::priority(26), 0);
    EXPECT_EQ(C_update_list::priority(22), 23);
}

TEST_F(GeometricTest, DamagedFileLinksThatPointOneWayAreDropped) {
    Probe a, b;
    a.associate(5, &b, nullptr);
    a.links().prepend(7, &b, nullptr);   // no -7 at b
    a.links().prepend(3, &a, nullptr);   // a link to itself
    EXPECT_EQ(a.removeOneSidedLinks(), 2);
    ASSERT_EQ(a.links().count(), 1);
    EXPECT_EQ(a.links().first()->role, 5);
}

TEST_F(GeometricTest, AssocWalkers) {
    Probe a, b, c;
    a.associate(1, &b, nullptr);
    a.associate(2, &c, nullptr);
    std::int16_t role;
    C_geometric* other;
    void* data;
    C_assoc_iter it(a);
    EXPECT_EQ(it.next(role, other, data), 1);
    EXPECT_EQ(role, 2);
    EXPECT_EQ(it.next(role, other, data), 1);
    EXPECT_EQ(role, 1);
    EXPECT_EQ(it.next(role, other, data), 0);
    EXPECT_EQ(it.next(role, other, data), 1) << "starts again after the 0";
    EXPECT_EQ(role, 2);

    C_assoc_cursor cursor(a.links());
    EXPECT_EQ(cursor.next(role, other, data), 1);
    EXPECT_EQ(cursor.next(role, other, data), 1);
    EXPECT_EQ(cursor.next(role, other, data), 0);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(cursor.next(role, other, data), 0);
}

// --- tag attributes -------------------------------------------------------------------------

TEST_F(GeometricTest, TagAttributes) {
    Probe e;
    e.setAttribute("A", "x@y");
    e.setAttribute("B", "z");
    EXPECT_EQ(e.tag(), "A@3@x@y@B@1@z@");
    EXPECT_EQ(e.getAttribute("A"), "x@y");
    EXPECT_EQ(e.getAttribute("B"), "z");
    EXPECT_TRUE(e.getAttribute("C").isEmpty());
    EXPECT_EQ(e.getAttribute(""), "A=x@y\x06" "B=z\x06");

    e.setAttribute("A", "new");
    EXPECT_EQ(e.tag(), "A@3@new@B@1@z@") << "a replaced value keeps its place";
    e.setAttribute("B", "");
    EXPECT_EQ(e.tag(), "A@3@new@");
    e.setAttribute("C", "");
    EXPECT_EQ(e.tag(), "A@3@new@") << "removing an attribute the tag does not hold changes nothing";
    e.setAttribute("D", "d");
    EXPECT_EQ(e.getAttribute("D"), "d");

    // With an empty name the value is a listing that becomes the whole tag.
    e.setAttribute("", "K=1\x06" "bad\x06" "L=\x06" "M=two\x06");
    EXPECT_EQ(e.tag(), "K@1@1@M@3@two@");
    e.readKissAttribute();
}

// Elements given one tag share its text; changing one element's attributes leaves the others'.
TEST_F(GeometricTest, SharedTagsChangeApart) {
    Probe a, b, c;
    a.setAttribute("world_xp", "1.000000");
    b.setTag(a.sharedTag());
    c.setTag(a.tag());
    EXPECT_EQ(b.sharedTag(), a.sharedTag());
    b.setAttribute("world_xp", "2.000000");
    c.setAttribute("", "");
    EXPECT_EQ(a.tag(), "world_xp@8@1.000000@");
    EXPECT_EQ(b.tag(), "world_xp@8@2.000000@");
    EXPECT_TRUE(c.tag().isEmpty());
    b.setTag(C_string());
    EXPECT_TRUE(b.tag().isNull());
}

// --- state bits, defaults -------------------------------------------------------------------

TEST_F(GeometricTest, StateBitsAndVisibility) {
    int savedTemplate = settings.newElementState();
    int savedAux = settings.showHelperElements();
    Probe plain;
    EXPECT_EQ(plain.flags(), 0x0b);
    settings.setNewElementState(0x0b | state_auxiliary);
    Probe aux;
    settings.setNewElementState(savedTemplate);
    EXPECT_TRUE(aux.isAuxiliary());

    settings.setShowHelperElements(0);
    EXPECT_TRUE(plain.C_geometric::isVisible());
    EXPECT_FALSE(aux.C_geometric::isVisible());
    EXPECT_FALSE(aux.C_geometric::isSelectable());
    settings.setShowHelperElements(1);
    EXPECT_TRUE(aux.C_geometric::isVisible());
    EXPECT_TRUE(aux.C_geometric::isSelectable());
    settings.setShowHelperElements(savedAux);

    plain.setDisplayFlag(false);
    EXPECT_FALSE(plain.C_geometric::isSelectable());
    EXPECT_TRUE(plain.C_geometric::isVisible());
    plain.setInvisible();
    EXPECT_FALSE(plain.C_geometric::isVisible());
    plain.mark();
    EXPECT_TRUE(plain.isMarked());
    plain.unmark();
    EXPECT_FALSE(plain.isMarked());
}

TEST_F(GeometricTest, UnsupportedOperationsReportAndAnswerNeutralValues) {
    C_geometric g;
    C_segment segment;
    C_tslist<C_point> polygon, points;
    C_dim_params* none = nullptr;
    (void)none;
    EXPECT_EQ(g.split_angle(nullptr, C_point(), C_point(), segment), 1);
    EXPECT_EQ(g.lot(C_point()), 0.0);
    EXPECT_EQ(g.lotPoint(C_point(1, 1)).x, 0.0);
    EXPECT_EQ(g.getDataPoi(), nullptr);
    EXPECT_EQ(g.insideSection(C_point()), 0);
    EXPECT_EQ(g.whichPoint(C_point()), 0);
    EXPECT_EQ(g.getOppositePoint(C_point()).x, HUGE_VAL);
    EXPECT_FALSE(g.testPoint(C_point()));
    EXPECT_EQ(g.getDirPoint(C_point()).y, HUGE_VAL);
    EXPECT_EQ(g.getLeftPoint(C_point()).x, HUGE_VAL);
    EXPECT_EQ(g.getLength(), 0.0);
    EXPECT_EQ(g.insidePolygon(polygon, points), 0);
    EXPECT_EQ(g.isaCopyOf(&g), 0);
    g.putInList();
    g.putOutList();
    EXPECT_EQ(g.tangente(nullptr), 0);
    EXPECT_EQ(g.compute_parallele(C_point()), nullptr);
    g.objectToLayer(1, 2);
    g.moveLayer(1, 2);
    C_tslist<C_geometric> pieces;
    g.divideNParts(3, pieces);

    const char* expected[] = {
        "C_geometric::split_angle()", "C_geometric::lot", "C_geometric::lotPoint",
        "C_geometric::getDataPoi", "C_geometric::insideSection", "C_geometric::whichPoint",
        "C_geometric::getOppositePoint", "C_geometric::getOppositePoint", "C_geometric::getDirPoint",
        "C_geometric::getLeftPoint", "C_geometric::getLength()", "C_geometric::insidePolygon()",
        "C_geometric::isaCopyOf", "C_geometric:: putInList", "C_geometric:: putOutList",
        "C_geometric::tangente", "C_geometric::compute_parallele", "C_geometric::objectToLayer",
        "C_geometric::moveLayer", "C_geometric:: divideNParts",
    };
    ASSERT_EQ(reports.size(), std::size(expected));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].place, expected[i]);
        EXPECT_EQ(reports[i].code, 32);
    }

    C_box box;
    g.getBox(box);
    EXPECT_EQ(box.min.x, -3.40282347e38);
    EXPECT_EQ(box.max.y, 3.40282347e38);
    EXPECT_EQ(g.squaredDistance(C_point()), HUGE_VAL);
    EXPECT_EQ(g.getType(), 10);
    EXPECT_EQ(g.getScale(), 1.0);
    EXPECT_TRUE(g.isInList());
    EXPECT_EQ(g.countElements(), 1);
    EXPECT_EQ(g.countOnLayer(0), 1);
    EXPECT_EQ(g.countOnLayer(3), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(g.copy(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "C_geometric::copy() called\n");
}

// --- copies ---------------------------------------------------------------------------------

// The store numbers a drawing's elements afresh; elements made later must not reuse a number.
TEST_F(GeometricTest, SetFileIdRenumbersAndTheCounterMovesPast) {
    Probe a;
    std::uint32_t high = a.fileId() + 1000;
    a.setFileId(high);
    EXPECT_EQ(a.fileId(), high);
    a.setFileId(0);
    EXPECT_EQ(a.fileId(), high);
    Probe later;
    EXPECT_GT(later.fileId(), high);
    a.setFileId(1);
    EXPECT_EQ(a.fileId(), 1u);
}

TEST_F(GeometricTest, TemplateCopyAndGroupCopy) {
    Probe a, b, outside;
    a.setAttribute("KISS", "1");
    a.setName("NO_DUP");
    a.associate(-1, &b, block_of({9}));
    a.associate(-2, &outside, nullptr);

    std::unique_ptr<C_geometric> plain(a.copy());
    EXPECT_TRUE(plain->tag().isEmpty());
    EXPECT_TRUE(plain->name().isEmpty());
    EXPECT_TRUE(plain->links().isEmpty());
    EXPECT_NE(plain->fileId(), a.fileId());

    // A group copy of a and b: links between copies point to the copies, the rest go.
    C_pointer_map map;
    std::unique_ptr<C_geometric> ca(a.copyFor(map));
    std::unique_ptr<C_geometric> cb(b.copyFor(map));
    EXPECT_EQ(map.find(&a), ca.get());
    EXPECT_EQ(ca->symbolicPointer(), reinterpret_cast<std::uintptr_t>(&a));
    EXPECT_EQ(ca->getAttribute("KISS"), "1");
    EXPECT_EQ(ca->name(), "NO_DUP");
    EXPECT_EQ(ca->links().count(), 2);
    ca->remapLinks(map);
    cb->remapLinks(map);
    ASSERT_EQ(ca->links().count(), 1);
    EXPECT_EQ(ca->links().first()->other, cb.get());
    EXPECT_EQ(bytes_of(ca->links().first()->data), (Bytes{9}));
    ASSERT_EQ(cb->links().count(), 1);
    EXPECT_EQ(cb->links().first()->other, ca.get());
    EXPECT_EQ(ca->symbolicPointer(), 0u);
    ca.reset();
    EXPECT_TRUE(cb->links().isEmpty());
    EXPECT_EQ(b.links().count(), 1) << "the source keeps its links";
}

// --- the group ring -------------------------------------------------------------------------

TEST_F(GeometricTest, LinkAndUnlinkTheGroupRing) {
    C_group group;
    auto* a = new Probe;
    auto* b = new Probe;
    a->link(group);
    EXPECT_TRUE(a->isLinked());
    EXPECT_EQ(a->owner(), &group);
    EXPECT_EQ(a->next(), a);
    EXPECT_EQ(a->previous(), a);
    a->link(group);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].place, "C_geometric.link(), ");
    EXPECT_EQ(reports[0].code, 18);
    b->link(group);
    EXPECT_EQ(group.memberCount(), 2);

    auto* c = new Probe;
    a->replaceInRing(c);
    EXPECT_FALSE(a->isLinked());
    EXPECT_TRUE(c->isLinked());
    EXPECT_EQ(c->owner(), &group);
    EXPECT_EQ(group.first(), c) << "the new element takes the old one's place";
    c->replaceInRing(b);
    EXPECT_EQ(group.first(), b);
    EXPECT_EQ(group.first()->next(), c);

    b->unlink();
    c->unlink();
    EXPECT_EQ(group.first(), nullptr);
    EXPECT_FALSE(c->isLinked());
    EXPECT_EQ(c->owner(), &group) << "the owner stays after unlink";
    c->unlink();
    delete a;
    delete b;
    delete c;
}

// --- record prefix --------------------------------------------------------------------------

class VersionHost : public C_element_host {
public:
    int version = current_file_version;
    int dupLinks = 0;
    int readVersion() const override { return version; }
    void addDupLink(C_geometric*) override { ++dupLinks; }
};

Bytes id_bytes(std::uint32_t id) {
    return {static_cast<unsigned char>(id >> 24), static_cast<unsigned char>(id >> 16),
            static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id)};
}

TEST_F(GeometricTest, RecordPrefixLayout) {
    Probe e;
    Bytes sink;
    {
        C_output_file out(sink);
        e.C_geometric::storeHeader(out, 11);
    }
    Bytes expected = {0xCC, 0xCC, 0xCC, 0xCC, 11};
    Bytes id = id_bytes(e.fileId());
    expected.insert(expected.end(), id.begin(), id.end());
    Bytes rest = {0, 0, 0, 0,   // partner identifier (mode 1)
                  0, 0,         // end of the links
                  0, 0,         // tag
                  0x0b,         // state byte
                  0, 0};        // name
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(sink, expected);

    // Other binary modes have no partner identifier; a link block is written reversed.
    Probe other;
    e.associate(-1, &other, block_of({1, 2, 3}));
    settings.setOutputMode(7);
    sink.clear();
    {
        C_output_file out(sink);
        e.C_geometric::storeHeader(out, 11);
    }
    Bytes link = {0xFF, 0xFF};
    Bytes oid = id_bytes(other.fileId());
    link.insert(link.end(), oid.begin(), oid.end());
    Bytes tail = {0, 3, 3, 2, 1, 0, 0, 0, 0, 0x0b, 0, 0};
    link.insert(link.end(), tail.begin(), tail.end());
    Bytes got(sink.begin() + 9, sink.end());
    EXPECT_EQ(got, link);
}

// Writes a and b linked to each other (with a partner for a), reads them back into new
// elements and re-links them.
TEST_F(GeometricTest, RecordPrefixRoundTrip) {
    VersionHost host;
    set_element_host(&host);
    Probe a, b, partner;
    partner.type = 11;
    a.setPartner(&partner);
    a.associate(role_fillet, &b, block_of({1, 2, 3}));
    a.associate(role_dimension_first, &b, nullptr);
    a.setAttribute("DB", "x");
    a.setName("REFERENCE");
    a.setFlags(a.flags() | state_linked);
    Bytes sink;
    {
        C_output_file out(sink);
        partner.C_geometric::storeHeader(out, 11);
        a.C_geometric::storeHeader(out, 10);
        b.C_geometric::storeHeader(out, 10);
    }
    a.setFlags(a.flags() & ~state_linked);

    C_input_file in(sink.data(), sink.size());
    C_pointer_map map;
    Probe ra, rb, rp;
    rp.type = 11;   // the class the reader would create for the partner's record
    std::uint32_t marker;
    unsigned char type;
    for (Probe* r : {&rp, &ra, &rb}) {
        ASSERT_EQ(in.readValue(marker), 1);
        ASSERT_EQ(marker, element_record_marker);
        ASSERT_EQ(in.readValue(type), 1);
        ASSERT_EQ(r->C_geometric::retrieveHeader(in, map), 1);
        EXPECT_FALSE(r->referencesResolved());
    }
    EXPECT_EQ(ra.symbolicPointer(), a.fileId());
    EXPECT_EQ(map.find(a.fileId()), &ra);
    EXPECT_EQ(ra.flags(), 0x0b) << "the ring bit is never stored";
    EXPECT_EQ(ra.getAttribute("DB"), "x");
    EXPECT_EQ(ra.name(), "REFERENCE");
    for (Probe* r : {&rp, &ra, &rb}) r->remapReferences(map);
    EXPECT_EQ(ra.partner(), &rp);
    EXPECT_EQ(host.dupLinks, 1) << "a line partner goes to the duplicate list";
    EXPECT_EQ(ra.links().count(), 2);
    // The links come back reversed against the file, and the file held a's list order (newest
    // first), so the oldest link is first again.
    EXPECT_EQ(ra.links().first()->role, role_fillet);
    EXPECT_EQ(ra.links().first()->other, &rb);
    EXPECT_EQ(bytes_of(ra.links().first()->data), (Bytes{1, 2, 3}));
    EXPECT_EQ(rb.links().count(), 2);
    EXPECT_EQ(ra.removeOneSidedLinks() + rb.removeOneSidedLinks(), 0);
    EXPECT_TRUE(ra.referencesResolved());
}

// The world records of the import scripts stay out of the file where they hold their defaults
// (0, 0, 1): every reader takes a missing one for its default. Any other value, any other record
// and a damaged tag come back exactly; elements sharing one tag all lose the same records.
TEST_F(GeometricTest, WorldRecordsHoldingTheirDefaultsStayOutOfTheFile) {
    VersionHost host;
    set_element_host(&host);
    struct Case {
        const char* tag;
        const char* stored;
    };
    const Case cases[] = {
        {"world_xp@8@0.000000@world_yp@8@0.000000@scale@8@1.000000@", ""},
        {"world_xp@10@100.000000@world_yp@8@0.000000@scale@8@2.000000@", "world_xp@10@100.000000@scale@8@2.000000@"},
        {"DB@1@x@world_xp@9@-0.000000@world_yp@9@-2.500000@scale@8@1.000000@ST@2@st@",
         "DB@1@x@world_yp@9@-2.500000@ST@2@st@"},
        {"world_xp@1@0@scale@3@1.0@", ""},                                 // any text of the value
        {"world_xp@8@0.000001@scale@9@1.0000001@", "world_xp@8@0.000001@scale@9@1.0000001@"},
        {"world_xp@9@0.000000x@world_yp@0@@scale@3@one@", "world_xp@9@0.000000x@world_yp@0@@scale@3@one@"},
        {"world_yp@0@@world_xp@8@0.000000@A@1@a@", "A@1@a@"},
        {"xp@8@0.000000@SCALE@8@1.000000@", "xp@8@0.000000@SCALE@8@1.000000@"},   // other names
        {"world_xp@8@0.000000@scale@x@1.000000@", "world_xp@8@0.000000@scale@x@1.000000@"},   // damaged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Probe a, b;
        a.setTag(C_string(c.tag));
        b.setTag(a.sharedTag());
        Bytes sink;
        {
            C_output_file out(sink);
            a.C_geometric::storeHeader(out, 10);
            b.C_geometric::storeHeader(out, 10);
        }
        C_input_file in(sink.data(), sink.size());
        C_pointer_map map;
        for (int i = 0; i < 2; ++i) {
            std::uint32_t marker;
            unsigned char type;
            ASSERT_EQ(in.readValue(marker), 1);
            ASSERT_EQ(in.readValue(type), 1);
            Probe r;
            ASSERT_EQ(r.C_geometric::retrieveHeader(in, map), 1);
            EXPECT_EQ(r.tag().str(), c.stored);
        }
        EXPECT_EQ(a.tag(), c.tag) << "the element keeps its tag";
    }
}

// Empty records ("C@0@@") that earlier versions wrote for an attribute set to nothing hide none
// of the records behind them and vanish when the tag is rebuilt; a value behind a length 0 is
// damage and ends the scan.
TEST_F(GeometricTest, EmptyRecordsInATagReadFromAFile) {
    VersionHost host;
    host.version = 459;   // no partner identifier
    set_element_host(&host);
    auto read_tag = [](Probe& r, const std::string& tag) {
        Bytes record = {0, 0, 0, 1, 0, 0, static_cast<unsigned char>(tag.size() >> 8),
                        static_cast<unsigned char>(tag.size())};
        record.insert(record.end(), tag.begin(), tag.end());
        record.insert(record.end(), {0x09, 0, 0});
        C_input_file in(record.data(), record.size());
        C_pointer_map map;
        ASSERT_EQ(r.C_geometric::retrieveHeader(in, map), 1);
        ASSERT_EQ(r.tag(), tag.c_str());
    };
    struct Case {
        const char* tag;
        const char* name;
        const char* value;
    };
    for (const Case& c : {Case{"C@0@@D@1@d@", "D", "d"}, Case{"C@0@@C@2@cc@", "C", "cc"}, Case{"A@1@a@C@0@", "A", "a"},
                          Case{"A@1@a@C@0@", "C", ""}, Case{"C@0@xD@1@d@", "D", ""}, Case{"C@x@@D@1@d@", "D", ""}}) {
        Probe r;
        read_tag(r, c.tag);
        EXPECT_EQ(r.getAttribute(c.name).str(), c.value) << c.tag << " " << c.name;
    }
    Probe r;
    read_tag(r, "A@1@a@C@0@@D@1@d@");
    EXPECT_EQ(r.getAttribute(""), "A=a\x06" "D=d\x06");
    r.setAttribute("A", "again");
    EXPECT_EQ(r.tag(), "A@5@again@D@1@d@") << "rebuilding keeps the records behind an empty one";
    r.setAttribute("C", "c");
    EXPECT_EQ(r.getAttribute("C"), "c");
}

TEST_F(GeometricTest, OldVersionsHaveNoPartnerAndZeroIdentifiersAreSkipped) {
    VersionHost host;
    host.version = 459;
    set_element_host(&host);
    const Bytes record = {0, 0, 0, 42,                 // identifier
                          0, 5, 0, 0, 0, 0, 0, 2, 7, 8,   // role 5 to identifier 0: skipped
                          0, 6, 0, 0, 0, 9, 0, 0,      // role 6 to identifier 9
                          0, 0,                        // end of the links
                          0, 0, 0x09, 0, 1, 'N'};
    C_input_file in(record.data(), record.size());
    C_pointer_map map;
    Probe r;
    ASSERT_EQ(r.C_geometric::retrieveHeader(in, map), 1);
    EXPECT_EQ(r.symbolicPointer(), 42u);
    EXPECT_EQ(r.partner(), nullptr);
    EXPECT_EQ(r.links().count(), 1);
    EXPECT_EQ(r.flags(), 0x09);
    EXPECT_EQ(r.name(), "N");
    // Nothing of the file answers to identifier 9: the link goes at re-linking.
    r.remapReferences(map);
    EXPECT_TRUE(r.links().isEmpty());
}

// Every cut of a valid record and a few damaged ones fail without a crash; elements left with
// file identifiers are destroyed without following them.
TEST_F(GeometricTest, DamagedRecordsFail) {
    Probe a, b;
    a.associate(3, &b, block_of({4, 5}));
    a.setAttribute("T", "v");
    Bytes sink;
    {
        C_output_file out(sink);
        a.C_geometric::storeHeader(out, 10);
    }
    Bytes body(sink.begin() + 5, sink.end());
    for (std::size_t cut = 0; cut < body.size(); ++cut) {
        C_input_file in(body.data(), cut);
        C_pointer_map map;
        Probe r;
        EXPECT_EQ(r.C_geometric::retrieveHeader(in, map), 0) << "cut at " << cut;
        EXPECT_TRUE(in.failed());
    }
    {
        C_input_file in(body.data(), body.size());
        C_pointer_map map;
        Probe r;
        EXPECT_EQ(r.C_geometric::retrieveHeader(in, map), 1);
    }

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"negative link byte count", {0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 7, 0xFF, 0xFE, 0, 0}},
        {"negative tag length", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 'x'}},
        {"link data beyond the end", {0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 7, 0x7F, 0xFF, 1}},
    };
    for (const Case& c : cases) {
        C_input_file in(c.bytes.data(), c.bytes.size());
        C_pointer_map map;
        Probe r;
        EXPECT_EQ(r.C_geometric::retrieveHeader(in, map), 0) << c.name;
        EXPECT_TRUE(in.failed()) << c.name;
    }
}

} // namespace
