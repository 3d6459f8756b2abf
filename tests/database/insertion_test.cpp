// tests/database/insertion_test.cpp - drawing insertion: files of every layout read into a
// group and placed, the layer section, the versions, the axonometric placement and the two
// repairs after reading.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/insertion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "core/layer_table.h"
#include "elements/base/element.h"
#include "elements/base/factory.h"
#include "elements/arc/arc.h"
#include "elements/arc/fillet.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "settings/settings.h"

namespace {

using Bytes = std::vector<unsigned char>;

class Vector_sink : public C_layer_sink {
public:
    explicit Vector_sink(Bytes& b) : b_(b) {}
    bool write(const void* data, std::size_t count) override {
        auto* p = static_cast<const unsigned char*>(data);
        b_.insert(b_.end(), p, p + count);
        return true;
    }

private:
    Bytes& b_;
};

struct Drawing {
    std::string version = "9.0 2";
    std::string scale = "1:1";
    std::string origin = "0 0";
    bool layers = true;
    int mode = 1;   // the output mode the elements are written in
};

// A drawing file: text header, layer section, duplicate-link section (from version 460) and
// the root's members.
Bytes drawing_bytes(const Drawing& d, const C_group& root) {
    std::string head = "Wendra Drawing 9\n" + d.version + "\nDIN 3\n" + d.scale + "\nTitel\n\n\n" + d.origin +
                       "\nNONE_NR %$\n";
    Bytes b(head.begin(), head.end());
    if (d.layers) {
        C_layer_table table;
        table.setEditable(1);
        table.markUsed(1);
        table.setLayerName(1, "Kontur");
        Vector_sink sink(b);
        table.storeBinary(sink);
    }
    if (C_drawing_header::versionOf(C_string(d.version.c_str())) >= 460)
        b.insert(b.end(), {0xCC, 0xCC, 0xCC, 0xCC, 0x1E});
    int saved = settings.outputMode();
    settings.setOutputMode(d.mode);
    C_output_file out(b);
    root.storeMembers(out);
    out.close();
    settings.setOutputMode(saved);
    return b;
}

CLINE* line(double x0, double y0, double x1, double y1) {
    return new CLINE(C_point(x0, y0), C_point(x1, y1));
}

C_group* group_of(std::initializer_list<C_geometric*> members) {
    auto* g = new C_group;
    for (C_geometric* m : members) m->link(*g);
    return g;
}

class InsertionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("wendra_insert_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        saved_scale_ = settings.scale();
        saved_state_ = settings.layerTable().state(1);
        saved_show_all_ = settings.layerTable().isShowAll();
        settings.layerTable().setEditable(1);
        settings.setScale(1.0);
        saved_instance_ = C_database::instance;
        database_ = std::make_unique<C_database>();
        C_database::instance = database_.get();
    }
    void TearDown() override {
        C_database::instance = saved_instance_;
        database_.reset();
        settings.setScale(saved_scale_);
        settings.layerTable().setState(1, saved_state_);
        if (saved_show_all_)
            settings.layerTable().showAll();
        else
            settings.layerTable().endShowAll();
        element_factory::elementCounting = false;
        std::filesystem::remove_all(dir_);
    }

    std::string write_file(const std::string& name, const Bytes& b) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                   static_cast<std::streamsize>(b.size()));
        return path;
    }

    // Inserts the file into a fresh group; the receiving group is kept for inspection.
    C_geometric* insert(const std::string& path, double factor = 1.0, C_point at = C_point(),
                        std::int16_t* mode = nullptr, bool withLayers = true) {
        receiver_ = std::make_unique<C_group>();
        C_geometric* result = receiver_->insertDrawing(C_string(path.c_str()), nullptr,
                                                       withLayers ? &layers_ : nullptr, factor, at, mode);
        if (result && result != receiver_.get()) taken_.reset(result);
        return result;
    }

    std::filesystem::path dir_;
    C_layer_table layers_;
    std::unique_ptr<C_group> receiver_;
    std::unique_ptr<C_geometric> taken_;

private:
    double saved_scale_ = 1.0;
    int saved_state_ = 0;
    int saved_show_all_ = 0;
    C_database* saved_instance_ = nullptr;
    std::unique_ptr<C_database> database_;
};

TEST(DrawingVersion, VersionTexts) {
    EXPECT_EQ(drawing_version(C_string("9.0 2")), 902);
    EXPECT_EQ(drawing_version(C_string("5.A D")), 690);
    EXPECT_EQ(drawing_version(C_string("4.5 9")), 459);
    EXPECT_EQ(drawing_version(C_string("9.0")), 0);
    EXPECT_EQ(drawing_version(C_string("")), 0);
}

// --- what comes back ----------------------------------------------------------------------------

TEST_F(InsertionTest, ADrawingOfOneGroupGivesThatGroupNamedAfterTheFile) {
    C_group root;
    group_of({line(0, 0, 1, 0), line(1, 0, 1, 1)})->link(root);
    std::string path = write_file("frame.wdb", drawing_bytes(Drawing{}, root));
    C_geometric* result = insert(path);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, receiver_.get());
    EXPECT_TRUE(receiver_->isEmpty());
    EXPECT_EQ(result->getType(), group_type_code);
    EXPECT_EQ(result->name(), "frame.wdb");
    EXPECT_EQ(static_cast<C_group*>(result)->memberCount(), 2);
    EXPECT_EQ(layers_.layerName(1), "Kontur");

    // A named group keeps its name.
    C_group root2;
    C_group* named = group_of({line(0, 0, 1, 0)});
    named->setName("Kopf");
    named->link(root2);
    std::string path2 = write_file("head.wdb", drawing_bytes(Drawing{}, root2));
    EXPECT_EQ(insert(path2)->name(), "Kopf");
}

TEST_F(InsertionTest, ALineAndAGroupComeBackInTheReceivingGroup) {
    C_group root;
    line(0, 0, 1, 0)->link(root);
    group_of({line(1, 0, 1, 1)})->link(root);
    std::string path = write_file("both.wdb", drawing_bytes(Drawing{}, root));
    C_geometric* result = insert(path);
    EXPECT_EQ(result, receiver_.get());
    EXPECT_EQ(receiver_->memberCount(), 2);
    EXPECT_EQ(receiver_->name(), "both.wdb");
}

TEST_F(InsertionTest, ADrawingAtOneToTenIsEnlargedAboutItsOriginOntoThePosition) {
    C_group root;
    line(2, 3, 4, 3)->link(root);
    Drawing d;
    d.scale = "1:10";
    d.origin = "2 3";
    std::string path = write_file("scaled.wdb", drawing_bytes(d, root));
    C_geometric* result = insert(path, 1.0, C_point(100, 200));
    ASSERT_EQ(result, receiver_.get());
    auto* l = static_cast<CLINE*>(receiver_->first());
    EXPECT_EQ(l->segment().start, C_point(100, 200));   // the origin lands on the position
    EXPECT_EQ(l->segment().end, C_point(120, 200));
    EXPECT_DOUBLE_EQ(l->getScale(), 0.1);
}

TEST_F(InsertionTest, ShowAllIsSwitchedOnForThePlacementOnly) {
    settings.layerTable().endShowAll();
    settings.layerTable().setState(7, 0);   // a layer that is not shown
    C_group root;
    CLINE* hidden = line(0, 0, 1, 0);
    hidden->setLayer(7);
    hidden->link(root);
    line(0, 0, 0, 1)->link(root);
    std::string path = write_file("hidden.wdb", drawing_bytes(Drawing{}, root));
    C_geometric* result = insert(path, 1.0, C_point(10, 0));
    ASSERT_EQ(result, receiver_.get());
    auto* moved = static_cast<CLINE*>(receiver_->first());
    EXPECT_EQ(moved->segment().start, C_point(10, 0));   // moved although its layer is hidden
    EXPECT_FALSE(settings.layerTable().isShowAll());
}

// --- versions and layouts -------------------------------------------------------------------------------

TEST_F(InsertionTest, TheConverterVersionIsReadWithItsDuplicateLinkList) {
    C_group root;
    line(0, 0, 5, 5)->link(root);
    line(5, 5, 9, 0)->link(root);
    Drawing d;
    d.version = "5.A D";
    d.mode = 2;
    std::string path = write_file("converter.wdb", drawing_bytes(d, root));
    C_geometric* result = insert(path);
    ASSERT_EQ(result, receiver_.get());
    EXPECT_EQ(C_database::readVersion, 690);
    EXPECT_EQ(receiver_->memberCount(), 2);
}

// Files of the converter version line have no arc fields of output mode 1: both roads read
// the arc and keep the element after it.
TEST_F(InsertionTest, ArcsOfAConverterFileKeepTheElementAfterThem) {
    C_group root;
    auto* arc = new CARC(C_arc_data(C_point(1, 1), 2.0, 0.5, 1.0));
    arc->setExtraPointFlags(1);
    arc->link(root);
    line(5, 5, 9, 0)->link(root);
    Drawing d;
    d.version = "5.A D";
    d.mode = 2;
    C_geometric* result = insert(write_file("arcs.wdb", drawing_bytes(d, root)));
    ASSERT_EQ(result, receiver_.get());
    ASSERT_EQ(receiver_->memberCount(), 2);
    EXPECT_EQ(static_cast<CARC*>(receiver_->first())->radius(), 2.0);
    EXPECT_EQ(static_cast<CLINE*>(receiver_->ring())->segment().end, C_point(9, 0));

    d.layers = false;
    Bytes b = drawing_bytes(d, root);
    C_input_file in(b.data(), b.size());
    C_drawing_header header;
    int version = header.read(in, 1);
    ASSERT_EQ(version, 690);
    C_group g;
    g.insertOpenedDrawing(in, version, C_point());
    ASSERT_EQ(g.memberCount(), 2);
    EXPECT_EQ(static_cast<CLINE*>(g.ring())->segment().end, C_point(9, 0));
}

TEST_F(InsertionTest, AVersion459FileHasNoPartnerIdentifiersOrDuplicateList) {
    C_group root;
    CLINE* a = line(0, 0, 5, 5);
    CLINE* b = line(5, 5, 9, 0);
    a->link(root);
    b->link(root);
    a->associate(26, b, nullptr);
    Drawing d;
    d.version = "4.5 9";
    d.mode = 7;   // element records without partner identifiers
    std::string path = write_file("old459.wdb", drawing_bytes(d, root));
    C_geometric* result = insert(path);
    ASSERT_EQ(result, receiver_.get());
    EXPECT_EQ(C_database::readVersion, 459);
    ASSERT_EQ(receiver_->memberCount(), 2);
    // Re-linked by remapLinks: the link joins the two elements read.
    C_geometric* first = receiver_->first();
    ASSERT_FALSE(first->links().isEmpty());
    EXPECT_EQ(first->links().first()->other, receiver_->ring());
}

TEST_F(InsertionTest, WithoutALayerTableNothingIsInserted) {
    C_group root;
    line(0, 0, 1, 1)->link(root);
    std::string path = write_file("layers.wdb", drawing_bytes(Drawing{}, root));
    EXPECT_EQ(insert(path, 1.0, C_point(), nullptr, false), nullptr);
    EXPECT_TRUE(receiver_->isEmpty());
}

TEST_F(InsertionTest, FilesThatAreNoDrawingOrHaveABrokenLayerSectionGiveNull) {
    C_group root;
    line(0, 0, 1, 1)->link(root);
    EXPECT_EQ(insert((dir_ / "missing.wdb").string()), nullptr);

    std::string text = "This is not a drawing at all\n";
    EXPECT_EQ(insert(write_file("text.wdb", Bytes(text.begin(), text.end()))), nullptr);

    Drawing shortVersion;
    shortVersion.version = "9.0";
    EXPECT_EQ(insert(write_file("short.wdb", drawing_bytes(shortVersion, root))), nullptr);

    Drawing noLayers;
    noLayers.layers = false;   // the elements stand where the layer section should
    EXPECT_EQ(insert(write_file("nolayers.wdb", drawing_bytes(noLayers, root))), nullptr);
    EXPECT_TRUE(receiver_->isEmpty());

    // A file cut inside its header.
    Bytes full = drawing_bytes(Drawing{}, root);
    EXPECT_EQ(insert(write_file("cut.wdb", Bytes(full.begin(), full.begin() + 20))), nullptr);
}

TEST_F(InsertionTest, AnEmptyDrawingTakesTheVersionTextOfTheInsertedFile) {
    C_group root;
    line(0, 0, 1, 1)->link(root);
    Drawing d;
    d.version = "5.A D";
    d.mode = 2;
    std::string path = write_file("version.wdb", drawing_bytes(d, root));
    insert(path);
    EXPECT_EQ(C_database::instance->header()->versionLine(), "5.A D");
}

// A record of a type code without a class costs that record only: the one after it is read.
TEST_F(InsertionTest, ARecordOfAnUnknownTypeCostsOnlyItself) {
    C_group root;
    line(0, 0, 1, 1)->link(root);
    Bytes b = drawing_bytes(Drawing{}, root);
    b.insert(b.end(), {0xCC, 0xCC, 0xCC, 0xCC, 20, 1, 2, 3});
    C_group after;
    line(5, 5, 6, 6)->link(after);
    Bytes more = drawing_bytes(Drawing{}, after);
    Bytes record(more.end() - 64, more.end());   // the line record after the damage
    ASSERT_EQ(record[4], 11);
    b.insert(b.end(), record.begin(), record.end());
    C_geometric* result = insert(write_file("damaged.wdb", b));
    ASSERT_EQ(result, receiver_.get());
    ASSERT_EQ(receiver_->memberCount(), 2);
    EXPECT_EQ(static_cast<CLINE*>(receiver_->ring())->endPoint().x, 6.0);
}

// --- the axonometric placement ----------------------------------------------------------------------

TEST_F(InsertionTest, ModeWordTwoGivesATransformedCopyAndIsCleared) {
    C_group_services& services = group_services();
    auto saved = services.axoPlaneMatrix;
    services.axoPlaneMatrix = []() {
        C_transform t;
        t.scaling(2.0, 1.0);
        return t;
    };
    C_group root;
    line(1, 1, 2, 1)->link(root);
    line(0, 0, 0, 1)->link(root);
    std::string path = write_file("axo.wdb", drawing_bytes(Drawing{}, root));
    std::int16_t mode = 2;
    C_geometric* result = insert(path, 1.0, C_point(), &mode);
    services.axoPlaneMatrix = saved;
    EXPECT_EQ(mode, 0);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result, receiver_.get());
    EXPECT_TRUE(receiver_->isEmpty());   // its members went into the copy
    auto* copy = static_cast<C_group*>(result);
    ASSERT_EQ(copy->memberCount(), 2);
    EXPECT_EQ(static_cast<CLINE*>(copy->first())->segment().end, C_point(4, 1));
    EXPECT_EQ(dimensionUpdateMode, 0);
}

// --- a file opened by the caller ----------------------------------------------------------------------

TEST_F(InsertionTest, OpenedDrawingsAreMovedByThePositionOnly) {
    C_group root;
    line(1, 1, 2, 2)->link(root);
    Drawing d;
    d.scale = "1:10";   // not applied here
    d.layers = false;
    Bytes b = drawing_bytes(d, root);
    C_input_file in(b.data(), b.size());
    C_drawing_header header;
    int version = header.read(in, 1);
    ASSERT_EQ(version, 902);
    C_group g;
    EXPECT_EQ(g.insertOpenedDrawing(in, version, C_point(10, 20)), &g);
    ASSERT_EQ(g.memberCount(), 1);
    EXPECT_EQ(static_cast<CLINE*>(g.first())->segment().start, C_point(11, 21));

    C_group old;
    C_input_file none(b.data(), b.size());
    EXPECT_EQ(old.insertOpenedDrawing(none, 350, C_point()), &old);
    EXPECT_TRUE(old.isEmpty());
    EXPECT_EQ(old.insertOpenedDrawing(none, 0, C_point()), nullptr);
}

TEST_F(InsertionTest, InsertionCountsTheElementsRead) {
    C_group root;
    for (int i = 0; i < 4; ++i) line(i, 0, i, 1)->link(root);
    std::string path = write_file("count.wdb", drawing_bytes(Drawing{}, root));
    insert(path);
    EXPECT_TRUE(element_factory::elementCounting);
    EXPECT_EQ(element_factory::elementsRead, 4);
}

// --- repairs after reading -------------------------------------------------------------------------------

// Stand-ins for fillets and dimensions, whose classes come later.
class Fillet : public C_element {
public:
    static inline int destroyed = 0;
    ~Fillet() override { ++destroyed; }
    bool valid = true;
    unsigned char getType() const override { return 26; }
};

class Dimension : public C_element {
public:
    int textFlags = 0;
    std::vector<const C_geometric*> adjustedTo;
    unsigned char getType() const override { return 7; }
};

class ArcHost : public C_element_host {
public:
    int readVersion() const override { return C_database::readVersion; }
    C_geometric* convertFilletToArc(C_geometric* fillet) override {
        auto* arc = new Fillet;
        arc->setName("arc");
        return arc;
    }
};

TEST_F(InsertionTest, InvalidFilletsAreReplacedByTheirArcsInTheirGroup) {
    ArcHost host;
    C_element_host* previous = set_element_host(&host);
    C_group_services& services = group_services();
    auto saved = services.filletIsValid;
    auto savedToArc = services.filletToArc;  // the stand-in fillets go through the host
    services.filletToArc = nullptr;
    services.filletIsValid = [](const C_geometric& f) { return static_cast<const Fillet&>(f).valid; };

    C_group g;
    auto* good = new Fillet;
    auto* bad = new Fillet;
    bad->valid = false;
    C_group* sub = group_of({bad});
    good->link(g);
    sub->link(g);
    int destroyed = Fillet::destroyed;
    g.repairFillets(nullptr);
    services.filletIsValid = saved;
    services.filletToArc = savedToArc;
    set_element_host(previous);

    EXPECT_EQ(g.first(), good);
    ASSERT_EQ(sub->memberCount(), 1);
    EXPECT_EQ(sub->first()->name(), "arc");
    // The replaced fillet is out of the ring and, named by nobody, freed.
    EXPECT_EQ(Fillet::destroyed, destroyed + 1);
}

// A replaced fillet that an element still names (a damaged file) is kept alive, not freed.
TEST_F(InsertionTest, ReplacedFilletsStillNamedAreKept) {
    enum class Ref { partner, link };
    for (Ref ref : {Ref::partner, Ref::link}) {
        ArcHost host;
        C_element_host* previous = set_element_host(&host);
        C_group_services& services = group_services();
        auto saved = services.filletIsValid;
        auto savedToArc = services.filletToArc;  // the stand-in fillets go through the host
        services.filletToArc = nullptr;
        services.filletIsValid = [](const C_geometric& f) { return static_cast<const Fillet&>(f).valid; };

        C_group g;
        auto* bad = new Fillet;
        bad->valid = false;
        C_geometric* holder = line(0, 0, 1, 0);
        if (ref == Ref::partner)
            holder->setPartner(bad);
        else
            holder->associate(5, bad, nullptr);
        bad->link(g);
        holder->link(g);
        int destroyed = Fillet::destroyed;
        g.repairFillets(nullptr);
        services.filletIsValid = saved;
        services.filletToArc = savedToArc;
        set_element_host(previous);

        EXPECT_EQ(Fillet::destroyed, destroyed) << static_cast<int>(ref);
        EXPECT_FALSE(bad->isLinked());
        holder->setPartner(nullptr);
        delete bad;
    }
}

// A fillet built on a fillet that is replaced and freed must not keep pointing at it.
TEST_F(InsertionTest, FilletsBuiltOnAReplacedFilletForgetIt) {
    C_group g;
    auto* arc = new CARC(C_point(0, 0), 5.0);
    auto* bad = new CFILLET;   // no partners: not valid
    auto* onTop = new CFILLET(bad, arc, C_point(1, 0), C_point(0, 1));
    arc->link(g);
    bad->link(g);
    onTop->link(g);
    ASSERT_TRUE(onTop->isValid());
    g.repairFillets(nullptr);
    EXPECT_EQ(g.memberCount(), 3);
    for (C_geometric* m = g.first(); m; m = m == g.ring() ? nullptr : m->next()) EXPECT_NE(m, bad);
    EXPECT_EQ(onTop->firstElement(), nullptr);
    EXPECT_EQ(onTop->secondElement(), arc);
}

TEST_F(InsertionTest, DimensionsWithAllTextFlagsAdjustTheirLinkedDimensions) {
    C_group_services& services = group_services();
    C_group_services saved = services;
    services.dimensionTextFlags = [](const C_geometric& d) { return static_cast<const Dimension&>(d).textFlags; };
    services.adjustLinkedDimension = [](C_geometric& linked, const C_geometric& base) {
        static_cast<Dimension&>(linked).adjustedTo.push_back(&base);
    };
    C_group g;
    auto* base = new Dimension;
    base->textFlags = 0x15 | 0x40;
    auto* partial = new Dimension;
    partial->textFlags = 0x05;
    auto* linked = new Dimension;
    base->link(g);
    partial->link(g);
    group_of({linked})->link(g);
    base->associate(-2, linked, nullptr);
    partial->associate(-2, linked, nullptr);
    base->associate(-1, partial, nullptr);
    g.fixLinkedDimensions();
    services = saved;
    EXPECT_EQ(linked->adjustedTo, (std::vector<const C_geometric*>{base}));
    EXPECT_TRUE(partial->adjustedTo.empty());   // role -1 is not followed
}


// --- what each road repairs --------------------------------------------------------------------------

// A dimension record as the fix-up of versions 480 to 499 sees it (the class comes later).
class Dimension_record : public C_element {
public:
    unsigned char getType() const override { return 7; }
    void store(C_output_file& out) const override { storeHeader(out, 7); }
    int retrieve(C_input_file& in, C_pointer_map& map) override { return retrieveHeader(in, map); }
};

int fix_up_visits = 0;

TEST_F(InsertionTest, TheDimensionFixUpRunsOnceForAnOpenedDrawingAndNotForAnInsertedOne) {
    // The real dimension class when it is part of the program, else the stand-in.
    static const bool registered = element_factory::find(7)->create ||
        element_factory::registerClass(
            {7, "CDIMENSION", []() -> C_geometric* { return new Dimension_record; }, nullptr});
    ASSERT_TRUE(registered);
    C_group_services& services = group_services();
    C_group_services saved = services;
    services.dimensionTextFlags = [](const C_geometric&) {
        ++fix_up_visits;
        return 0;
    };
    services.adjustLinkedDimension = [](C_geometric&, const C_geometric&) {};
    C_group root;
    element_factory::create(7)->link(root);
    Drawing d;
    d.version = "4.8 5";
    Bytes b = drawing_bytes(d, root);

    Drawing opened = d;
    opened.layers = false;
    Bytes ob = drawing_bytes(opened, root);
    C_input_file in(ob.data(), ob.size());
    C_drawing_header header;
    ASSERT_EQ(header.read(in, 1), 485);
    fix_up_visits = 0;
    C_group g;
    g.insertOpenedDrawing(in, 485, C_point());
    EXPECT_EQ(g.memberCount(), 1);
    EXPECT_EQ(fix_up_visits, 1);

    fix_up_visits = 0;
    ASSERT_NE(insert(write_file("v485.wdb", b)), nullptr);
    EXPECT_EQ(fix_up_visits, 0);
    services = saved;
}

TEST_F(InsertionTest, OnlyTheInsertedDrawingRepairsItsFillets) {
    // A fillet without partners is not valid: the inserted drawing gets its arc, the opened
    // one keeps the fillet for its caller.
    C_group root;
    auto* fillet = new CFILLET;
    fillet->setArcData(C_arc_data(C_point(0, 0), 2.0, 0.0, 1.0));
    fillet->link(root);
    Drawing d;
    C_geometric* result = insert(write_file("fillet.wdb", drawing_bytes(d, root)));
    ASSERT_EQ(result, receiver_.get());
    ASSERT_EQ(receiver_->memberCount(), 1);
    EXPECT_EQ(receiver_->first()->getType(), 12);

    d.layers = false;
    Bytes b = drawing_bytes(d, root);
    C_input_file in(b.data(), b.size());
    C_drawing_header header;
    int version = header.read(in, 1);
    C_group g;
    g.insertOpenedDrawing(in, version, C_point());
    ASSERT_EQ(g.memberCount(), 1);
    EXPECT_EQ(g.first()->getType(), 26);
}

TEST_F(InsertionTest, TheFilletsAsArcsSwitchTurnsEveryFilletIntoItsArc) {
    // A valid fillet: two lines with their uncut partners in the duplicate-link section.
    Bytes file;
    C_database* current = C_database::instance;
    {
        C_database source;
        C_database::instance = &source;
        auto* l1 = line(0, 0, 10, 0);
        auto* l2 = line(0, 0, 0, 10);
        source.insert(l1);
        source.insert(l2);
        for (CLINE* l : {l1, l2}) {
            auto* uncut = new CLINE(*l);
            l->setPartner(uncut);
            source.addDupLink(uncut);
        }
        auto* fillet = new CFILLET(l1, l2, C_point(1, 1), C_point(1, 1));
        ASSERT_EQ(fillet->compute(2.0), 1);
        source.insert(fillet);
        fillet->associate(role_fillet, l1, nullptr);
        fillet->associate(role_fillet, l2, nullptr);
        int mode = settings.outputMode();
        settings.setOutputMode(1);
        C_output_file out(file);
        EXPECT_TRUE(write_drawing(out, source).ok());
        out.close();
        settings.setOutputMode(mode);
        C_database::instance = current;
    }
    std::string path = write_file("valid_fillet.wdb", file);
    auto fillets = [this]() {
        int n = 0;
        for (C_geometric* m = receiver_->first(); m; m = m == receiver_->ring() ? nullptr : m->next())
            n += m->getType() == 26;
        return n;
    };
    C_geometric* result = insert(path);
    ASSERT_EQ(result, receiver_.get());
    EXPECT_EQ(fillets(), 1);
    EXPECT_EQ(settings.filletsAsArcs(), 0);
    settings.setFilletsAsArcs(1);
    result = insert(path);
    ASSERT_EQ(result, receiver_.get());
    EXPECT_EQ(fillets(), 0);
    EXPECT_EQ(receiver_->memberCount(), 3);
    // Opening the drawing follows the same switch.
    C_database opened;
    ASSERT_TRUE(read_drawing_buffer(file.data(), file.size(), opened).ok());
    std::vector<unsigned char> types;
    for (C_geometric* m = opened.rootGroup()->first(); m; m = m == opened.rootGroup()->ring() ? nullptr : m->next())
        types.push_back(m->getType());
    EXPECT_EQ(types, (std::vector<unsigned char>{11, 11, 12}));
    settings.setFilletsAsArcs(0);
}

TEST_F(InsertionTest, InsertingLeavesThePlacingCommandsDrawingAlone) {
    C_group placing;
    C_database::insertedDrawing = &placing;
    C_group root;
    line(0, 0, 1, 1)->link(root);
    Drawing d;
    EXPECT_NE(insert(write_file("placed.wdb", drawing_bytes(d, root))), nullptr);
    EXPECT_EQ(C_database::insertedDrawing, &placing);
    d.layers = false;
    Bytes b = drawing_bytes(d, root);
    C_input_file in(b.data(), b.size());
    C_drawing_header header;
    int version = header.read(in, 1);
    C_group g;
    g.insertOpenedDrawing(in, version, C_point());
    EXPECT_EQ(g.memberCount(), 1);
    EXPECT_EQ(C_database::insertedDrawing, &placing);
    C_database::insertedDrawing = nullptr;
}

}  // namespace
