// tests/drw2iges/levels_test.cpp - the drawing's layers through drw2iges: every entity on the level of its layer,
// blanked on a hidden layer, in the configured colour; each layer's name as a level function (406 form 3) on its
// level. Read back by the record library and by Open CASCADE.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/drw2iges/drw2iges_testing.h"

#include <map>

#include "core/layer_table.h"

using namespace drw2iges_testing;

namespace {

struct LayerCase {
    int number;
    const char* name;
    bool shown;
    const char* levelName;
    int colour;       // the line's drawing colour
    int igesColour;   // its IGES colour by the installed configuration
    double y;
};

const LayerCase layers[] = {
    {1, "Tavolo 1", true, "Tavolo 1", 3, 3, 10},
    {2, "Kontur", false, "Kontur", 1, 2, 30},
    {3, "", true, "layer3", 5, 4, 50},
    {7, "Achsen\tmitte ", false, "Achsen_mitte", 2, 5, 70},
    {12, "Tr\xe4ger", true, "Tr\xe4ger", 4, 7, 90},
};

class Drw2igesLevels : public Drw2igesTest {
protected:
    void SetUp() override {
        Drw2igesTest::SetUp();
        C_layer_table& t = settings.layerTable();
        t.resetAll();
        t.clearNames();
        for (const LayerCase& l : layers) {
            t.setState(l.number, layer_used | (l.shown ? layer_editable : 0));
            t.setLayerName(l.number, l.name);
            db->insert(new CLINE(C_point(0, l.y), C_point(100, l.y), attributes(1, 0, l.colour, l.number)));
        }
        // A contour on the hidden layer: its members take the contour's layer.
        C_tslist<C_geometric> contour;
        rectangle(contour, 200, 0, 240, 30);
        auto* plane = new CPLANE(contour);
        contour.clear();
        plane->setLayer(2);
        db->insert(plane);
    }
    void TearDown() override {
        settings.layerTable().resetAll();
        settings.layerTable().clearNames();
        Drw2igesTest::TearDown();
    }
};

TEST_F(Drw2igesLevels, LayersLeaveAsLevelsWithNamesHiddenStateAndColours) {
    ASSERT_EQ(exportDrawing(), 0);
    std::map<int, iges_record*> functions;
    for (iges_record* r : records(406, 3)) {
        EXPECT_EQ(functions.count(r->level.num), 0u) << r->level.num;
        functions[r->level.num] = r;
    }
    EXPECT_EQ(functions.size(), std::size(layers));
    for (const LayerCase& l : layers) {
        SCOPED_TRACE(l.number);
        ASSERT_EQ(functions.count(l.number), 1u);
        iges_record* f = functions[l.number];
        EXPECT_EQ(f->iges.property().val_cnt, 2);
        EXPECT_EQ(f->iges.property().int1, 0);
        EXPECT_EQ(f->iges.property().text, l.levelName);
        EXPECT_EQ(f->blank_stat, l.shown ? visible : blanked);
        iges_record* line = nullptr;
        for (iges_record* r : records(110))
            if (r->iges.line().start.y == l.y && r->iges.line().start.x == 0) line = r;
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->level.num, l.number);
        EXPECT_EQ(line->blank_stat, l.shown ? visible : blanked);
        EXPECT_EQ(line->color.num, l.igesColour);
    }
    // The contour's members on its hidden layer.
    int members = 0;
    for (iges_record* r : records(110)) {
        if (r->iges.line().start.x < 200) continue;
        ++members;
        EXPECT_EQ(r->level.num, 2);
        EXPECT_EQ(r->blank_stat, blanked);
    }
    EXPECT_EQ(members, 4);
}

TEST_F(Drw2igesLevels, OpenCascadeSeesLevelsNamesAndBlankStatus) {
#ifndef IGES_JUDGE
    GTEST_SKIP() << "Open CASCADE is not installed";
#else
    std::string in = save();
    std::string out = path("judged.igs");
    program_run r = run({DRW2IGES_BINARY, in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    program_run j = run({IGES_JUDGE, out});
    ASSERT_EQ(j.status, 0) << j.out;
    EXPECT_NE(j.out.find("load 0\n"), std::string::npos) << j.out.substr(0, 400);
    std::map<int, std::string> names;
    struct Entry {
        int type, form, level, blank, colour;
    };
    std::vector<Entry> entries;
    std::istringstream lines(j.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream l(line);
        std::string word;
        l >> word;
        if (word == "de") {
            int n = 0;
            Entry e{};
            l >> n >> e.type >> e.form >> e.level >> e.blank >> e.colour;
            entries.push_back(e);
        } else if (word == "levelname") {
            int n = 0, level = 0, code = 0;
            l >> n >> level >> code;
            std::string name;
            std::getline(l, name);
            names[level] = name.empty() ? name : name.substr(1);
        }
    }
    for (const LayerCase& c : layers) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(names[c.number], c.levelName) << j.out;
        int lines110 = 0;
        for (const Entry& e : entries)
            if (e.type == 110 && e.level == c.number && e.colour == c.igesColour) {
                ++lines110;
                EXPECT_EQ(e.blank, c.shown ? 0 : 1);
            }
        EXPECT_GE(lines110, 1) << j.out;
    }
#endif
}

} // namespace
