// tests/database/database_test.cpp - C_database: the rings, inserting, removing and restoring,
// the hot group, the selection, the duplicate-link list and the layer operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/drawing_header.h"
#include "display/recording_display.h"
#include "core/error.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "settings/settings.h"

namespace {

std::vector<std::pair<std::string, int>> hook_calls;
void recording_hook(const char* place, int code) {
    hook_calls.emplace_back(place, code);
}

// An element of any type code, for the type-dependent paths.
class Typed : public CLINE {
public:
    static int destroyed;
    unsigned char type;
    Typed(unsigned char t, C_point a = {0, 0}, C_point b = {1, 0}) : CLINE(a, b), type(t) {}
    ~Typed() override { ++destroyed; }
    unsigned char getType() const override { return type; }
};
int Typed::destroyed = 0;

C_geometric* fillet_arc(C_geometric& fillet) {
    return new Typed(12);
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        hook_calls.clear();
        saved_hook_ = core_error_hook;
        core_error_hook = recording_hook;
        saved_state_ = settings.layerTable().state(1);
        settings.layerTable().setEditable(1);
        Typed::destroyed = 0;
        saved_instance_ = C_database::instance;
        C_database::instance = &db;
    }
    void TearDown() override {
        C_database::instance = saved_instance_;
        core_error_hook = saved_hook_;
        settings.layerTable().setState(1, saved_state_);
        database_services().filletToArc = nullptr;
    }

    C_database db;

private:
    T_core_error_hook saved_hook_ = nullptr;
    C_database* saved_instance_ = nullptr;
    int saved_state_ = 0;
};

std::vector<C_geometric*> members(const C_group& g) {
    std::vector<C_geometric*> out;
    C_member_iter it(g);
    while (C_geometric* m = it.next()) out.push_back(m);
    return out;
}

TEST_F(DatabaseTest, NewDatabaseIsEmptyWithTheRootAsHotGroup) {
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
    EXPECT_LE(db.elementCount(), 1);
    EXPECT_TRUE(db.selection()->isEmpty());
    EXPECT_EQ(db.dupLinks()->count(), 0);
    EXPECT_EQ(db.dupLinks()->blockSize(), 100);
    EXPECT_EQ(db.isModified(), 0);
    EXPECT_EQ(db.changedSinceAutosave(), 0);
    EXPECT_EQ(db.groupsOpen(), 1);
    EXPECT_EQ(db.groupsOpened(), 0);
    EXPECT_EQ(db.insertIndex(), 0);
    EXPECT_EQ(db.removedIndex(), 0);
    EXPECT_EQ(C_database::insertedDrawing, nullptr);
    EXPECT_EQ(db.header()->versionLine(), "9.0 2");
}

TEST_F(DatabaseTest, InsertRingStartsAtSlotOneAndWrapsAfterThirty) {
    std::vector<C_geometric*> lines;
    for (int i = 0; i < 31; ++i) {
        auto* line = new CLINE(C_point(i, 0), C_point(i, 1));
        lines.push_back(line);
        int slot = db.insert(line);
        EXPECT_EQ(slot, (i + 1) % 30) << i;
    }
    EXPECT_EQ(db.insertSlot(1), lines[30]);   // the 31st overwrote the first
    EXPECT_EQ(db.insertSlot(2), lines[1]);
    EXPECT_EQ(db.isModified(), 1);
    EXPECT_EQ(db.changedSinceAutosave(), 1);
    EXPECT_EQ(members(*db.rootGroup()).size(), 31u);

    // Newest first, walking backwards.
    EXPECT_EQ(db.takeLastInserted(), lines[30]);
    EXPECT_EQ(db.insertIndex(), 0);
    EXPECT_EQ(db.takeLastInserted(), lines[29]);
    EXPECT_EQ(db.insertIndex(), 29);
}

TEST_F(DatabaseTest, TakingFromAnEmptyRingStepsTheIndexBack) {
    EXPECT_EQ(db.takeLastInserted(), nullptr);
    EXPECT_EQ(db.insertIndex(), 29);   // 0 wraps to 29
    EXPECT_EQ(db.takeLastInserted(), nullptr);
    EXPECT_EQ(db.insertIndex(), 28);
    EXPECT_EQ(db.takeLastRemoved(), nullptr);
    EXPECT_EQ(db.removedIndex(), 29);
}

TEST_F(DatabaseTest, RingSlotOperations) {
    CLINE a, b, c;
    db.rememberInsert(&a);
    db.rememberInsert(&b);
    db.replaceInsert(&a, &c);
    EXPECT_EQ(db.insertSlot(1), &c);
    db.forgetInsert(&b);
    EXPECT_EQ(db.insertSlot(2), nullptr);
    EXPECT_EQ(db.takeLastInserted(), &c);   // skips the cleared slot

    db.rememberRemoved(&a);
    EXPECT_EQ(db.isRemoved(&a), 1);
    EXPECT_EQ(db.isRemoved(nullptr), 0);
    db.forgetRemoved(&a);
    EXPECT_EQ(db.isRemoved(&a), 0);
}

TEST_F(DatabaseTest, RemoveKeepsTheElementForRestoring) {
    auto* sub = new C_group;
    db.insert(sub);
    db.group_hot(sub);
    auto* line = new CLINE(C_point(0, 0), C_point(5, 0));
    db.insert(line);
    db.resetHotGroup();
    db.setModified(0);

    db.remove(line);
    EXPECT_FALSE(line->isLinked());
    EXPECT_EQ(db.isRemoved(line), 1);
    EXPECT_EQ(db.isModified(), 1);
    EXPECT_EQ(db.insertSlot(2), nullptr);   // its insert slot is cleared
    EXPECT_TRUE(members(*sub).empty());

    db.restoreLastRemoved();
    EXPECT_TRUE(line->isLinked());
    EXPECT_EQ(line->owner(), sub);   // back into the group it came from
    EXPECT_EQ(db.isRemoved(line), 0);
    EXPECT_EQ(db.takeLastInserted(), line);
}

TEST_F(DatabaseTest, RestoredElementWhoseGroupIsGoneComesBackIntoTheHotGroup) {
    auto* sub = new C_group;
    db.insert(sub);
    db.group_hot(sub);
    auto* line = new CLINE(C_point(0, 0), C_point(5, 0));
    db.insert(line);
    auto* other = new CLINE(C_point(0, 1), C_point(5, 1));
    db.insert(other);
    db.resetHotGroup();
    db.remove(line);
    db.deleteElement(sub);   // the group it came from is destroyed

    db.restoreLastRemoved();
    EXPECT_TRUE(line->isLinked());
    EXPECT_EQ(line->owner(), db.rootGroup());
}

TEST_F(DatabaseTest, RemovedFilletComesBackAsItsArc) {
    database_services().filletToArc = fillet_arc;
    auto* fillet = new Typed(26);
    db.insert(fillet);
    db.remove(fillet);
    db.restoreLastRemoved();
    std::vector<C_geometric*> m = members(*db.rootGroup());
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0]->getType(), 12);
    EXPECT_EQ(Typed::destroyed, 1);   // the fillet itself
}

TEST_F(DatabaseTest, DimensionWithTextFlagsIsNotKept) {
    auto saved = group_services().dimensionTextFlags;
    group_services().dimensionTextFlags = [](const C_geometric&) { return 0x04; };
    auto* dim = new Typed(7);
    db.insert(dim);
    db.remove(dim);
    EXPECT_EQ(db.isRemoved(dim), 0);   // the caller deletes it
    delete dim;

    group_services().dimensionTextFlags = [](const C_geometric&) { return 0x01; };
    auto* kept = new Typed(7);
    db.insert(kept);
    db.remove(kept);
    EXPECT_EQ(db.isRemoved(kept), 1);
    group_services().dimensionTextFlags = saved;
}

TEST_F(DatabaseTest, UndoLastInsertRemovesTheNewestElement) {
    auto* a = new CLINE(C_point(0, 0), C_point(1, 0));
    auto* b = new CLINE(C_point(0, 1), C_point(1, 1));
    db.insert(a);
    db.insert(b);
    db.select(b);
    db.undoLastInsert();
    EXPECT_FALSE(b->isLinked());
    EXPECT_EQ(db.isRemoved(b), 1);
    EXPECT_TRUE(db.selection()->isEmpty());
    EXPECT_FALSE(b->isInList());
    EXPECT_TRUE(a->isLinked());
}

TEST_F(DatabaseTest, ElementsPushedOutOfTheRemovedRingAreFreed) {
    std::vector<Typed*> lines;
    for (int i = 0; i < 31; ++i) {
        auto* t = new Typed(11, C_point(i, 0), C_point(i, 1));
        db.insert(t);
        lines.push_back(t);
    }
    for (Typed* t : lines) db.remove(t);
    EXPECT_EQ(Typed::destroyed, 1);   // the first removed one
    EXPECT_EQ(db.isRemoved(lines[30]), 1);
    db.purgeRemoved();
    EXPECT_EQ(Typed::destroyed, 31);
}

TEST_F(DatabaseTest, UnlinkHandsTheElementToTheCaller) {
    auto* line = new CLINE(C_point(0, 0), C_point(1, 0));
    auto* partner = new CLINE(C_point(0, 0), C_point(2, 0));
    line->setPartner(partner);
    db.addDupLink(partner);
    db.insert(line);
    db.unlink(line);
    EXPECT_FALSE(line->isLinked());
    EXPECT_EQ(db.isRemoved(line), 0);
    EXPECT_EQ(*(*db.dupLinks())[0], nullptr);   // the partner's entry is cleared
    delete line;
    delete partner;
}

TEST_F(DatabaseTest, DuplicateListRefusesNullMembersAndRepeats) {
    auto* partner = new CLINE(C_point(0, 0), C_point(2, 0));
    auto* member = new CLINE(C_point(0, 0), C_point(2, 0));
    db.insert(member);
    db.addDupLink(nullptr);
    db.addDupLink(member);    // in the drawing: no partner
    db.addDupLink(partner);
    db.addDupLink(partner);   // once
    ASSERT_EQ(db.dupLinks()->count(), 1);
    db.removeDupLink(partner);
    EXPECT_EQ(*(*db.dupLinks())[0], nullptr);
    db.addDupLink(partner);   // the database deletes it with the drawing
}

TEST_F(DatabaseTest, HotGroupNavigation) {
    auto* outer = new C_group;
    db.insert(outer);
    db.group_hot(outer);
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    EXPECT_EQ(db.hotGroup(), inner);
    auto* line = new CLINE(C_point(0, 0), C_point(1, 0));
    db.insert(line);
    EXPECT_EQ(line->owner(), inner);
    db.leaveHotGroup();
    EXPECT_EQ(db.hotGroup(), outer);
    db.leaveHotGroup();
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
    db.leaveHotGroup();
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
    db.group_hot(inner);
    db.resetHotGroup();
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
}

// A line that notes its name when it is drawn.
class Noted : public CLINE {
public:
    static std::vector<std::string> drawn;
    std::string name;
    Noted(std::string n, double x) : CLINE(C_point(x, 0), C_point(x + 1, 0)), name(std::move(n)) { setLayer(1); }
    void draw(C_display*, T_drawmode) override { drawn.push_back(name); }
};
std::vector<std::string> Noted::drawn;

// The window's redraw: the members of the root in ring order that are selectable and whose box
// meets the window, a group through its members, the hot group last; one, none and a single
// member as well.
TEST_F(DatabaseTest, RedrawingAWindowDrawsTheMembersThatMeetItInRingOrder) {
    C_recording_display display;
    const C_box window(C_point(-0.5, -1), C_point(10.5, 1));
    auto redraw = [&] {
        Noted::drawn.clear();
        db.redrawWindow(&display, window);
        std::string all;
        for (const std::string& n : Noted::drawn) all += n + " ";
        return all;
    };
    EXPECT_EQ(redraw(), "");
    db.insert(new Noted("a", 0));
    EXPECT_EQ(redraw(), "a ");
    EXPECT_EQ(C_group::drawnCount, 1);
    db.insert(new Noted("far", 50));
    auto* hidden = new Noted("hidden", 2);
    hidden->setDisplayFlag(false);
    db.insert(hidden);
    auto* group = new C_group;
    db.insert(group);
    for (C_geometric* m : {new Noted("g1", 3), new Noted("gfar", 60), new Noted("g2", 4)}) m->link(*group);
    db.insert(new Noted("b", 5));
    auto* hot = new C_group;
    db.insert(hot);
    db.group_hot(hot);
    db.insert(new Noted("h", 6));
    db.leaveHotGroup();
    db.insert(new Noted("c", 7));
    db.group_hot(hot);
    EXPECT_EQ(redraw(), "a g1 g2 b c h ");
    EXPECT_EQ(C_group::drawnCount, 6);
}

// The redraw keeps the list of the root's members while the ring stays: every change of the
// ring between two redraws (a member out, one put in another's place, two exchanged, a new one)
// is in the next one.
TEST_F(DatabaseTest, RedrawingAWindowFollowsEveryChangeOfTheRing) {
    C_recording_display display;
    const C_box window(C_point(-0.5, -1), C_point(10.5, 1));
    auto redraw = [&] {
        Noted::drawn.clear();
        db.redrawWindow(&display, window);
        std::string all;
        for (const std::string& n : Noted::drawn) all += n + " ";
        return all;
    };
    auto* a = new Noted("a", 0);
    auto* b = new Noted("b", 1);
    auto* c = new Noted("c", 2);
    for (Noted* n : {a, b, c}) db.insert(n);
    EXPECT_EQ(redraw(), "a b c ");
    EXPECT_EQ(redraw(), "a b c ");
    a->unlink();
    EXPECT_EQ(redraw(), "b c ");
    a->link(*db.rootGroup());
    EXPECT_EQ(redraw(), "b c a ");
    auto* d = new Noted("d", 3);
    db.rootGroup()->replaceMember(b, d);
    EXPECT_EQ(redraw(), "d c a ");
    c->replaceInRing(a);
    EXPECT_EQ(redraw(), "d a c ");
    delete b;
}

TEST_F(DatabaseTest, RemovingTheHotGroupHandsItToItsOwner) {
    auto* outer = new C_group;
    db.insert(outer);
    db.group_hot(outer);
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    db.remove(outer);
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
    auto* line = new CLINE(C_point(0, 0), C_point(1, 0));
    db.insert(line);
    EXPECT_EQ(line->owner(), db.rootGroup());
}

TEST_F(DatabaseTest, UnlinkedGroupIsRefusedAsHotGroup) {
    C_group loose;
    db.group_hot(&loose);
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].first, "C_database.group_hot(C_group*): ");
    EXPECT_EQ(hook_calls[0].second, 19);
    // New elements must not vanish into a group outside the drawing.
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
}

TEST_F(DatabaseTest, DeletingTheHotGroupOrTheRoot) {
    db.deleteElement(db.rootGroup());
    ASSERT_NE(db.rootGroup(), nullptr);
    auto* sub = new C_group;
    db.insert(sub);
    db.group_hot(sub);
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    db.deleteElement(sub);   // holds the hot group
    EXPECT_EQ(db.hotGroup(), db.rootGroup());
    auto* line = new CLINE(C_point(0, 0), C_point(1, 0));
    db.insert(line);
    db.select(line);
    db.deleteElement(line);
    EXPECT_TRUE(db.selection()->isEmpty());
    EXPECT_EQ(db.takeLastInserted(), nullptr);
}

TEST_F(DatabaseTest, SelectionAndGrouping) {
    auto* a = new CLINE(C_point(0, 0), C_point(1, 0));
    auto* b = new CLINE(C_point(0, 1), C_point(1, 1));
    db.insert(a);
    db.insert(b);
    db.select(a);
    db.select(a);   // once
    db.select(b);
    EXPECT_EQ(db.selection()->count(), 2);
    EXPECT_TRUE(a->isInList());
    db.setSelectionLayer(9);
    EXPECT_EQ(a->getLayer(), 9);
    db.setSelectionLayer(1);

    db.groupSelection();
    EXPECT_TRUE(db.selection()->isEmpty());
    std::vector<C_geometric*> top = members(*db.rootGroup());
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(top[0]->getType(), 15);
    EXPECT_EQ(members(*static_cast<C_group*>(top[0])), (std::vector<C_geometric*>{a, b}));

    db.select(a);
    db.deselect(a);
    EXPECT_TRUE(db.selection()->isEmpty());
    db.select(b);
    db.clearSelection();
    EXPECT_TRUE(db.selection()->isEmpty());
    EXPECT_FALSE(b->isInList());
}

TEST_F(DatabaseTest, GroupSelection3DIsNamedAndSelected) {
    auto* a = new CLINE(C_point(0, 0), C_point(1, 0));
    auto* b = new CLINE(C_point(1, 1), C_point(1, 0));
    db.insert(a);
    db.insert(b);
    db.select(b);
    db.select(a);
    db.groupSelection3D();
    std::vector<C_geometric*> top = members(*db.rootGroup());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->name(), "3D_GROUP");
    EXPECT_EQ(members(*static_cast<C_group*>(top[0])).size(), 2u);
    EXPECT_TRUE(db.selection()->isEmpty());
}

TEST_F(DatabaseTest, DeleteSelectionLeavesHiddenLayersAlone) {
    settings.layerTable().setState(4, 0);
    auto* shown = new CLINE(C_point(0, 0), C_point(1, 0));
    auto* hidden = new CLINE(C_point(0, 1), C_point(1, 1));
    hidden->setLayer(4);
    db.insert(shown);
    db.insert(hidden);
    db.select(shown);
    db.select(hidden);
    db.deleteSelection(nullptr);
    EXPECT_FALSE(shown->isLinked());
    EXPECT_EQ(db.isRemoved(shown), 1);
    EXPECT_TRUE(hidden->isLinked());
    EXPECT_TRUE(db.selection()->isEmpty());
}

TEST_F(DatabaseTest, DeleteSelectedTextsTakesOnlyTexts) {
    auto* text = new Typed(14);
    auto* field = new Typed(36);
    auto* line = new Typed(11);
    db.insert(text);
    db.insert(field);
    db.insert(line);
    db.select(text);
    db.select(field);
    db.select(line);
    db.deleteSelectedTexts(nullptr);
    EXPECT_FALSE(text->isLinked());
    EXPECT_FALSE(field->isLinked());
    EXPECT_TRUE(line->isLinked());
    EXPECT_EQ(db.selection()->count(), 1);
}

TEST_F(DatabaseTest, LayerOperationsOnTheWholeDrawing) {
    settings.layerTable().setEditable(2);
    auto* a = new CLINE(C_point(0, 0), C_point(1, 0));
    a->setLayer(2);
    auto* sub = new C_group;
    db.insert(a);
    db.insert(sub);
    db.group_hot(sub);
    auto* b = new CLINE(C_point(0, 1), C_point(1, 1));
    b->setLayer(2);
    db.insert(b);
    db.resetHotGroup();
    EXPECT_EQ(db.countOnLayer(2), 2);

    db.copyLayer(2, 3);
    EXPECT_EQ(db.countOnLayer(2), 2);
    EXPECT_EQ(db.countOnLayer(3), 2);

    db.moveLayer(3, 5);
    EXPECT_EQ(db.countOnLayer(3), 0);
    EXPECT_EQ(db.countOnLayer(5), 2);

    db.deleteLayer(2);
    EXPECT_EQ(db.countOnLayer(2), 0);
    EXPECT_FALSE(a->isLinked());
    EXPECT_EQ(db.isRemoved(a), 1);
}

} // namespace
