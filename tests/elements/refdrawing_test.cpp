// tests/elements/refdrawing_test.cpp - CREFDRAWING and CREFDRAWINGALT: records in every output
// mode, loading and placing the named drawing, missing files, drawings that name themselves,
// transformations, layers and copies.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/point/refdrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "database/database.h"
#include "database/drawing_file.h"
#include "core/file_stream.h"
#include "core/layer_table.h"
#include "core/pointer_map.h"
#include "display/recording_display.h"
#include "core/transform.h"
#include "elements/base/factory.h"
#include "elements/arc/fillet.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"
#include "tests/elements/element_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double pi = std::numbers::pi;

using element_fixture::near_point;

class TestHost : public C_element_host {
public:
    int version = current_file_version;
    int filletConversions = 0;
    int readVersion() const override { return version; }
    C_geometric* convertFilletToArc(C_geometric*) override {
        ++filletConversions;
        return nullptr;
    }
};

std::vector<C_geometric*> members(const C_group* group) {
    std::vector<C_geometric*> m;
    if (!group) return m;
    C_member_iter it(*group);
    while (C_geometric* e = it.next()) m.push_back(e);
    return m;
}

// The first line of a loaded drawing, at any depth of plain groups.
const CLINE* first_line(const C_group* group) {
    for (C_geometric* e : members(group)) {
        if (auto* line = dynamic_cast<const CLINE*>(e)) return line;
        if (auto* g = dynamic_cast<const C_group*>(e))
            if (const CLINE* line = first_line(g)) return line;
    }
    return nullptr;
}

const CREFDRAWING* first_reference(const C_group* group) {
    for (C_geometric* e : members(group))
        if (auto* r = dynamic_cast<const CREFDRAWING*>(e)) return r;
    return nullptr;
}

class RefDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("wendra_refdrawing_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        mode_ = settings.outputMode();
        scale_ = settings.scale();
        attributes_ = *settings.currentAttributes();
        C_layer_table& t = settings.layerTable();
        for (int i = 0; i < C_layer_table::layer_count; ++i) {
            states_[i] = t.state(i);
            names_[i] = t.layerName(i);
        }
        t.setEditable(1);
        t.markUsed(1);
        t.setEditable(5);
        settings.setScale(1.0);
        settings.currentAttributes()->layer = 1;
        instance_ = C_database::instance;
        C_database::instance = nullptr;
        previousHost_ = set_element_host(&host_);
    }
    void TearDown() override {
        set_element_host(previousHost_);
        C_database::instance = instance_;
        settings.setOutputMode(mode_);
        settings.setScale(scale_);
        *settings.currentAttributes() = attributes_;
        C_layer_table& t = settings.layerTable();
        for (int i = 0; i < C_layer_table::layer_count; ++i) {
            t.setState(i, states_[i]);
            t.setLayerName(i, names_[i].text());
            t.setState(i, states_[i]);
        }
        element_factory::elementCounting = false;
        std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Saves a drawing of a line from (0, 0) to (10, 0) on layer 1 and, when given, a reference
    // to another file.
    void save(const std::string& file, const std::string& reference = "") {
        C_database db;
        db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
        if (!reference.empty())
            db.insert(new CREFDRAWING(C_point(100, 0), 0.0, C_string(reference.c_str()), nullptr, C_string(), 1.0));
        ASSERT_TRUE(save_drawing_file(file.c_str(), db, 1).ok());
    }

    static Bytes store(const C_geometric& e, int mode) {
        return element_fixture::store_record(e, mode);
    }

    static int retrieve(C_geometric& e, const Bytes& bytes) {
        C_input_file in(bytes.data() + 5, bytes.size() - 5);
        C_pointer_map map;
        return e.retrieve(in, map);
    }

    TestHost host_;
    std::filesystem::path dir_;

private:
    int mode_ = 1;
    double scale_ = 1.0;
    C_attributes attributes_;
    int states_[C_layer_table::layer_count] = {};
    C_string names_[C_layer_table::layer_count];
    C_database* instance_ = nullptr;
    C_element_host* previousHost_ = nullptr;
};

// --- records -------------------------------------------------------------------------------------

TEST_F(RefDrawingTest, RecordIsWrittenOnlyInTheNativeModes) {
    const CREFDRAWING plain(C_point(1.5, -2), 0.25, C_string(path("missing.drw").c_str()), nullptr,
                            C_string("Vorlage"), 2.0);
    const CREFDRAWINGALT alternative(C_point(1.5, -2), 0.25, C_string("x"), nullptr, C_string(), 1.0);
    for (const C_geometric* e : {static_cast<const C_geometric*>(&plain), static_cast<const C_geometric*>(&alternative)}) {
        for (int mode : {2, 3, 5, 6, 9, 10, 11}) EXPECT_TRUE(store(*e, mode).empty()) << mode;
        curve3DGroup = 1;
        EXPECT_TRUE(store(*e, 5).empty());
        curve3DGroup = 0;
    }
    // An unreadable file leaves the element with no drawing, and its record still reads and
    // writes the same.
    for (int mode : {1, 4, 7, 8}) {
        host_.version = mode <= 4 ? current_file_version : 459;
        const Bytes first = store(plain, mode);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first[4], 32);
        std::unique_ptr<C_geometric> read(element_factory::create(first[4]));
        ASSERT_EQ(retrieve(*read, first), 1);
        auto* r = static_cast<CREFDRAWING*>(read.get());
        EXPECT_EQ(r->drawing(), nullptr);
        EXPECT_STREQ(r->nameText().text(), "Vorlage");
        EXPECT_EQ(r->loadScale(), 2.0);
        Bytes second = store(*read, mode);
        ASSERT_EQ(second.size(), first.size());
        std::copy(first.begin() + 5, first.begin() + 9, second.begin() + 5);
        EXPECT_EQ(second, first) << mode;
    }
    EXPECT_EQ(store(alternative, 1)[4], 34);
    std::unique_ptr<C_geometric> alt(element_factory::create(34));
    EXPECT_NE(dynamic_cast<CREFDRAWINGALT*>(alt.get()), nullptr);
}

TEST_F(RefDrawingTest, DamagedRecordsAreRefusedWithoutLoading) {
    const std::string file = path("part.drw");
    save(file);
    const CREFDRAWING e(C_point(), 0.0, C_string(file.c_str()), nullptr, C_string("n"), 1.0);
    const Bytes bytes = store(e, 1);
    for (std::size_t n = 5; n < bytes.size(); ++n) {
        CREFDRAWING read;
        EXPECT_EQ(retrieve(read, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n))), 0) << n;
        EXPECT_EQ(read.drawing(), nullptr);
    }
}

// --- loading -------------------------------------------------------------------------------------

TEST_F(RefDrawingTest, ReadingLoadsAndPlacesTheDrawing) {
    const std::string file = path("part.drw");
    save(file);
    C_database::readVersion = 555;
    const CREFDRAWING stored(C_point(10, 5), pi / 2.0, C_string(file.c_str()), nullptr, C_string(), 1.0);
    CREFDRAWING read;
    ASSERT_EQ(retrieve(read, store(stored, 1)), 1);
    EXPECT_EQ(C_database::readVersion, 555) << "the version of the drawing being read is kept";
    ASSERT_NE(read.drawing(), nullptr);
    EXPECT_EQ(read.drawing()->owner(), nullptr);
    const CLINE* line = first_line(read.drawing());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(near_point(line->startPoint(), C_point(10, 5)));
    EXPECT_TRUE(near_point(line->endPoint(), C_point(10, 15)));

    // The loaded drawing follows the element; the box is the point's alone.
    C_transform move;
    move.translation(C_point(1, 2));
    read.transformValue(move);
    EXPECT_TRUE(near_point(read.position(), C_point(11, 7)));
    EXPECT_TRUE(near_point(first_line(read.drawing())->endPoint(), C_point(11, 17)));
    C_transform turn;
    turn.rotation(pi / 2.0);
    read.transformValue(turn);
    EXPECT_NEAR(read.angle(), pi, 1e-12);
    EXPECT_TRUE(near_point(first_line(read.drawing())->endPoint(), C_point(-17, 11)));
    EXPECT_TRUE(near_point(read.getBox().max, C_point(-6.98, 11.02)));

    // Stretching moves it when the window strictly contains the position.
    read.stretch(C_box(C_point(-8, 10), C_point(-6, 12)), C_point(0, 1));
    EXPECT_TRUE(near_point(first_line(read.drawing())->endPoint(), C_point(-17, 12)));
    read.stretch(C_box(C_point(-7, 12), C_point(-6, 13)), C_point(0, 1));   // on the border
    EXPECT_TRUE(near_point(read.position(), C_point(-7, 12)));

    // The point itself is drawn only as a snap point; without a drawing nothing is drawn.
    C_recording_display display;
    display.setExpand(false);
    CREFDRAWING empty;
    empty.draw(&display, normal_mode);
    EXPECT_TRUE(display.lines().empty());
    read.collectSnapPoints(&display);
    EXPECT_EQ(display.text(), "drawCross -7 12 mode=0\n");
}

TEST_F(RefDrawingTest, ADrawingThatNamesItselfIsNotLoadedAgain) {
    const std::string self = path("self.drw");
    save(self, self);
    CREFDRAWING e(C_point(), 0.0, C_string(self.c_str()), nullptr, C_string(), 1.0);
    e.loadDrawing();
    ASSERT_NE(e.drawing(), nullptr);
    const CREFDRAWING* inner = first_reference(e.drawing());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->drawing(), nullptr) << "the file is being loaded already";
    EXPECT_EQ(C_drawing_load_scope::depth(), 0);

    // A drawing that names itself through another: a -> b -> a.
    const std::string a = path("a.drw"), b = path("b.drw");
    save(a, b);
    save(b, a);
    CREFDRAWING chain(C_point(), 0.0, C_string(a.c_str()), nullptr, C_string(), 1.0);
    chain.loadDrawing();
    ASSERT_NE(chain.drawing(), nullptr);
    const CREFDRAWING* toB = first_reference(chain.drawing());
    ASSERT_NE(toB, nullptr);
    ASSERT_NE(toB->drawing(), nullptr);
    const CREFDRAWING* backToA = first_reference(toB->drawing());
    ASSERT_NE(backToA, nullptr);
    EXPECT_EQ(backToA->drawing(), nullptr);

    // The same file named another way is the same file.
    const std::string other = (dir_ / "." / "self.drw").string();
    {
        C_drawing_load_scope opened(self.c_str());
        ASSERT_TRUE(opened.entered());
        CREFDRAWING again(C_point(), 0.0, C_string(other.c_str()), nullptr, C_string(), 1.0);
        again.loadDrawing();
        EXPECT_EQ(again.drawing(), nullptr) << "the drawing being opened";
    }
}

TEST_F(RefDrawingTest, NestingIsLimited) {
    const int files = refdrawing_max_depth + 4;
    for (int i = 0; i < files; ++i)
        save(path("n" + std::to_string(i) + ".drw"), i + 1 < files ? path("n" + std::to_string(i + 1) + ".drw") : "");
    CREFDRAWING top(C_point(), 0.0, C_string(path("n0.drw").c_str()), nullptr, C_string(), 1.0);
    top.loadDrawing();
    int depth = 0;
    const CREFDRAWING* r = &top;
    while (r && r->drawing()) {
        ++depth;
        r = first_reference(r->drawing());
    }
    EXPECT_EQ(depth, refdrawing_max_depth);
}

// --- layers, comparisons, copies -----------------------------------------------------------

TEST_F(RefDrawingTest, LayersComparisonsAndCopies) {
    const std::string file = path("part.drw");
    save(file);
    CREFDRAWING e(C_point(1, 1), 0.5, C_string(file.c_str()), nullptr, C_string("n"), 1.0);
    e.setLayer(3);
    e.loadDrawing();
    ASSERT_NE(e.drawing(), nullptr);
    e.moveLayer(1, 5);
    EXPECT_EQ(first_line(e.drawing())->getLayer(), 5);
    EXPECT_EQ(e.getLayer(), 3);
    e.objectToLayer(12, 7);
    EXPECT_EQ(e.getLayer(), 3);
    e.objectToLayer(32, 0);
    EXPECT_EQ(e.getLayer(), 3);
    e.objectToLayer(32, 7);
    EXPECT_EQ(e.getLayer(), 7);

    std::unique_ptr<C_geometric> copy(e.copy());
    auto* c = static_cast<CREFDRAWING*>(copy.get());
    ASSERT_NE(c->drawing(), nullptr);
    EXPECT_NE(c->drawing(), e.drawing()) << "a private copy";
    EXPECT_TRUE(near_point(first_line(c->drawing())->startPoint(), first_line(e.drawing())->startPoint()));
    EXPECT_EQ(e.isaCopyOf(c), 1);
    C_pointer_map map;
    std::unique_ptr<C_geometric> groupCopy(e.copyFor(map));
    EXPECT_NE(static_cast<CREFDRAWING*>(groupCopy.get())->drawing(), nullptr);
    CREFDRAWING moved(C_point(1, 2), 0.5, C_string(file.c_str()), nullptr, C_string("n"), 1.0);
    EXPECT_EQ(e.isaCopyOf(&moved), 0);
    CREFDRAWINGALT alternative(C_point(1, 1), 0.5, C_string(file.c_str()), nullptr, C_string("n"), 1.0);
    EXPECT_EQ(e.isaCopyOf(&alternative), 0);
    std::unique_ptr<C_geometric> altCopy(alternative.copy());
    EXPECT_EQ(altCopy->getType(), 34);

    // The constructor from a drawing group keeps a copy of its own.
    C_group source;
    (new CLINE(C_point(0, 0), C_point(1, 0)))->link(source);
    CREFDRAWING held(C_point(), 0.0, C_string("x"), &source, C_string(), 1.0);
    ASSERT_NE(held.drawing(), nullptr);
    EXPECT_NE(held.drawing(), &source);
    EXPECT_EQ(held.drawing()->memberCount(), 1);

    // The loaded elements go with the element without detaching from one another: a fillet in
    // the loaded drawing is not turned into an arc of the edited drawing on the way.
    C_group cornered;
    auto* l1 = new CLINE(C_point(0, 0), C_point(10, 0));
    auto* l2 = new CLINE(C_point(0, 0), C_point(0, 10));
    auto* fillet = new CFILLET(l1, l2, C_point(5, 5), C_point(5, 5));
    l1->link(cornered);
    fillet->link(cornered);
    l2->link(cornered);
    fillet->associate(role_fillet, l1, nullptr);
    fillet->associate(role_fillet, l2, nullptr);
    for (bool replace : {false, true}) {
        auto* shown = new CREFDRAWING(C_point(), 0.0, C_string(replace ? file.c_str() : "x"), &cornered, C_string(), 1.0);
        ASSERT_EQ(shown->drawing()->memberCount(), 3);
        host_.filletConversions = 0;
        if (replace)
            shown->loadDrawing();   // the drawing held before is replaced by the file's
        else
            delete shown;
        EXPECT_EQ(host_.filletConversions, 0) << (replace ? "replaced" : "deleted");
        EXPECT_FALSE(C_geometric::bulkDelete);
        if (replace) delete shown;
    }

    // The point queries.
    EXPECT_EQ(e.squaredDistance(C_point(4, 5)), 25.0);
    EXPECT_EQ(e.distance(C_point(4, 5)), 5.0);
    EXPECT_TRUE(e.nearestEndPoint(C_point(9, 9)) == C_point(1, 1));
    EXPECT_EQ(e.whichPoint(C_point(9, 9)), 1);
}

} // namespace
