// tests/filecmds/pending_group_test.cpp - files read as the pending insert group: the merge
// and the loaders of the clipboard, the coordinate table and a named drawing leave the group
// pending and start the placing command, which then puts it into the drawing; layers, shown
// layers, the symbol factor and the cases without a file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "commands/framework/asm.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

class Pending_group : public File_test {
protected:
    Pending_group() {
        dispatcher.startCommands = true;
        fs::remove(File_environment::root / "user" / "CandP");
        fs::remove(File_environment::root / "user" / "koortab.sym");
        settings.setSymbolFactor(1.0);
    }
    ~Pending_group() override {
        fs::remove(File_environment::root / "user" / "CandP");
        fs::remove(File_environment::root / "user" / "koortab.sym");
        settings.setSymbolFactor(1.0);
    }
    /// A drawing of three lines on layer 7 and two on layer 8.
    static fs::path twoLayerFile(const fs::path& path) {
        C_database db;
        for (int i = 0; i < 5; ++i) {
            auto* l = new CLINE(C_point(i, 0), C_point(i + 10.0, 5.0));
            l->setLayer(i < 3 ? 7 : 8);
            db.insert(l);
        }
        EXPECT_TRUE(save_drawing_file(path.c_str(), db, 1).ok());
        return path;
    }
    static int members(const C_geometric* g) {
        auto* group = dynamic_cast<const C_group*>(g);
        return group ? group->memberCount() : -1;
    }
    static std::vector<int> layersOf(const C_geometric* g) {
        std::vector<int> out;
        C_member_iter it(*static_cast<const C_group*>(g));
        while (C_geometric* m = it.next()) out.push_back(m->getLayer());
        return out;
    }
    int startedCommand() const {
        const auto calls = dispatcher.of(20);
        return calls.empty() ? -1 : calls.back().subcode;
    }
};

// "Zeichnung einfügen": the merged drawing waits as the pending group; one click puts a copy in,
// unturned, its origin on the clicked point, on the write layer (the alternative placing keeps
// its layers); every further click another copy.
TEST_F(Pending_group, MergeLeavesTheGroupAndOneClickPutsItIn) {
    const fs::path file = twoLayerFile(folder / "teil.wdn");
    settings.setCurrentLayer(3);
    files->setExchangeName(file.c_str());
    EXPECT_EQ(files->execute(55, ""), 0);
    ASSERT_NE(placement_symbol, nullptr);
    EXPECT_EQ(members(placement_symbol), 5);
    EXPECT_EQ(startedCommand(), 265);
    ASSERT_NE(h.command(), nullptr);
    EXPECT_EQ(elementCount(), 0) << "nothing is in the drawing before it is placed";
    h.point(100, 50);
    ASSERT_EQ(elementCount(), 1) << "one click inserts the drawing";
    const C_geometric* placed = h.database().rootGroup()->first();
    EXPECT_EQ(members(placed), 5);
    for (int layer : layersOf(placed)) EXPECT_EQ(layer, 3);
    // The lines of the file, (i, 0)-(i + 10, 5), moved by the clicked point and not turned.
    int i = 0;
    C_member_iter it(*static_cast<const C_group*>(placed));
    while (C_geometric* m = it.next()) {
        auto* l = dynamic_cast<CLINE*>(m);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(command_testing::near(l->startPoint(), C_point(100 + i, 50), 1e-9)) << l->startPoint();
        EXPECT_TRUE(command_testing::near(l->endPoint(), C_point(110 + i, 55), 1e-9)) << l->endPoint();
        ++i;
    }
    EXPECT_EQ(i, 5);
    h.point(0, 200);
    EXPECT_EQ(elementCount(), 2) << "the next click another copy";
    EXPECT_EQ(members(placement_symbol), 5) << "the pending group stays for the next copy";
    // The alternative placing keeps the layers; the name asked first (operation 15).
    files->execute(25, "1");
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(15, ""), 0);
    EXPECT_EQ(startedCommand(), 266);
    EXPECT_EQ(layersOf(placement_symbol), (std::vector<int>{7, 7, 7, 8, 8}));
    h.point(300, 0);
    ASSERT_EQ(elementCount(), 3);
    EXPECT_EQ(layersOf(h.database().rootGroup()->ring()), (std::vector<int>{7, 7, 7, 8, 8}));
}

TEST_F(Pending_group, MergeOfShownLayersOnly) {
    const fs::path file = twoLayerFile(folder / "teil.wdn");
    files->setExchangeName(file.c_str());
    // Command 266 with every layer shown keeps all members.
    files->execute(25, "1");
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(46, ""), 0);
    EXPECT_EQ(startedCommand(), 266);
    EXPECT_EQ(members(placement_symbol), 5);
    // With layer 8 hidden only the members of layer 7 stay; with both hidden none.
    C_layer_table& layers = settings.layerTable();
    layers.endShowAll();
    layers.setEditable(7);
    layers.setOff(8);
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(46, ""), 0);
    EXPECT_EQ(layersOf(placement_symbol), (std::vector<int>{7, 7, 7}));
    layers.setOff(7);
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(46, ""), 0);
    EXPECT_EQ(placement_symbol, nullptr);
    layers.showAll();
    // Command 265 puts the group on the write layer.
    files->execute(25, "0");
    settings.setCurrentLayer(9);
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(46, ""), 0);
    EXPECT_EQ(startedCommand(), 265);
    EXPECT_EQ(layersOf(placement_symbol), std::vector<int>(5, 9));
}

TEST_F(Pending_group, TwoMergesInARowAndTheSymbolFactor) {
    const fs::path a = drawingFile(folder / "a.wdn", 2);
    const fs::path b = drawingFile(folder / "b.wdn", 4);
    files->setExchangeName(a.c_str());
    EXPECT_EQ(files->execute(55, ""), 0);
    files->setExchangeName(b.c_str());
    EXPECT_EQ(files->execute(55, ""), 0);
    EXPECT_EQ(members(placement_symbol), 4) << "the first group is gone";
    // The symbol factor scales what is read.
    settings.setSymbolFactor(2.0);
    files->setExchangeName(a.c_str());
    EXPECT_EQ(files->execute(55, ""), 0);
    placement_symbol->recomputeBox();
    C_box box;
    placement_symbol->getBox(box);
    EXPECT_NEAR(box.max.x - box.min.x, 2.0 * 11.0, 1e-9);
    // Not found: 2249, and no placing command starts.
    dispatcher.calls.clear();
    files->setExchangeName("fehlt.wdn");
    EXPECT_EQ(files->execute(55, ""), 2249);
    EXPECT_TRUE(dispatcher.of(20).empty());
}

TEST_F(Pending_group, TheClipboardAndTheCoordinateTable) {
    // No clipboard drawing anywhere on the search list: 249, nothing pending, nothing started.
    EXPECT_EQ(files->execute(19, ""), 249);
    EXPECT_EQ(placement_symbol, nullptr);
    EXPECT_TRUE(dispatcher.of(20).empty());
    EXPECT_EQ(files->execute(21, ""), 249);

    twoLayerFile(File_environment::root / "user" / "CandP");
    settings.setCurrentLayer(4);
    struct Row {
        int op;
        const char* placing;   // "0" off, "1" on
        int command;
        bool onWriteLayer;
    };
    const Row rows[] = {{19, "0", 183, true}, {19, "1", 218, false}, {108, "0", 303, true}, {108, "1", 304, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        files->execute(25, r.placing);
        EXPECT_EQ(files->execute(r.op, ""), 0);
        EXPECT_EQ(startedCommand(), r.command);
        ASSERT_NE(placement_symbol, nullptr);
        const std::vector<int> expected = r.onWriteLayer ? std::vector<int>(5, 4) : std::vector<int>{7, 7, 7, 8, 8};
        EXPECT_EQ(layersOf(placement_symbol), expected);
    }
    twoLayerFile(File_environment::root / "user" / "koortab.sym");
    EXPECT_EQ(files->execute(21, ""), 0);
    EXPECT_EQ(startedCommand(), 217);
    EXPECT_EQ(layersOf(placement_symbol), (std::vector<int>{7, 7, 7, 8, 8}));
}

TEST_F(Pending_group, InsertingANamedDrawing) {
    const fs::path file = twoLayerFile(folder / "teil.wdn");
    settings.setCurrentLayer(5);
    // Switch off: a copy goes into the drawing on the write layer, the group stays pending.
    EXPECT_EQ(files->execute(30, file.c_str()), 0);
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(layersOf(h.database().rootGroup()->first()), std::vector<int>(5, 5));
    ASSERT_NE(placement_symbol, nullptr);
    EXPECT_NE(placement_symbol, h.database().rootGroup()->first());
    EXPECT_TRUE(dispatcher.of(20).empty());
    // Switch on and every layer of the file hidden: no pending group, nothing inserted.
    files->execute(25, "1");
    C_layer_table& layers = settings.layerTable();
    layers.endShowAll();
    layers.setOff(7);
    layers.setOff(8);
    EXPECT_EQ(files->execute(30, file.c_str()), 0);
    EXPECT_EQ(placement_symbol, nullptr);
    EXPECT_EQ(elementCount(), 1);
    layers.setEditable(8);
    EXPECT_EQ(files->execute(30, file.c_str()), 0);
    EXPECT_EQ(layersOf(placement_symbol), (std::vector<int>{8, 8}));
    layers.showAll();
    EXPECT_TRUE(dispatcher.of(20).empty());
}

} // namespace
