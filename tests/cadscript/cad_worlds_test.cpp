// tests/cadscript/cad_worlds_test.cpp - worlds: scale rounding, the pre-scan against the run, the
// world functions, and the limits of the world table and the set-world list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cad_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/string.h"
#include "elements/line/line.h"

using namespace cad_testing;

namespace {

class Worlds : public CadTest {};

TEST_F(Worlds, ScalesAreRoundedToThreeDecimalsOfTheScaleOrItsReciprocal) {
    const struct {
        double in, out;
    } cases[] = {{2.5, 2.5}, {2.5004, 2.5}, {0.5, 0.5}, {0.3, 1.0 / 3.333}, {1.0, 1.0}, {1234.5678, 1234.568},
                 {0.001, 0.001}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rounded_world_scale(c.in), c.out) << c.in;
}

TEST_F(Worlds, PreScanNumbersSetWorldLinesAsTheRunNumbersWorlds) {
    const std::string script =
        "C0=ZVGetWorld ()\n"
        "E1=ZVCreatePointOrigin(C0,\"\")\n"
        "P1=ZVCreatePointRelative(E1,10,0,0,{0},{})\n"
        "C0=ZVCreateWorldFirstRota(P1,0,1)\n"          // world 1 at (10, 0)
        "W0=C0\n"
        "P2=ZVCreatePointRelative(E1,5,0,0,{0},{})\n"
        "C0=ZVCreateWorldRotaScale(P2,0,2,P2,1)\n"     // world 2 at (15, 0), scale 2
        "C0=ZVSetWorld(W0)\n"                          // back to world 1
        "P3=ZVCreatePointRelative(E1,1,0,0,{0},{})\n"
        "C0=ZVCreateWorldFirstRota(P3,0,3)\n";         // world 2 again, at (11, 0)
    ASSERT_EQ(run(script), 0);
    const C_cad_state& s = cad_state();
    EXPECT_EQ(s.set_world_list[0], 1);
    EXPECT_EQ(s.set_world_list[1], 0);
    EXPECT_EQ(s.currentWorld, 2);
    EXPECT_DOUBLE_EQ(s.world_table[1].x, 10.0);
    EXPECT_DOUBLE_EQ(s.world_table[2].x, 11.0);
    EXPECT_DOUBLE_EQ(s.world_table[2].scale, 3.0);
    EXPECT_EQ(value("C0"), "{7,3,3,11,0}");
}

TEST_F(Worlds, SetWorldBeforeAnyRememberedWorldSwitchesToWorldZero) {
    ASSERT_EQ(run("C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(E1,7,0,0,{0},{})\n"
                  "C0=ZVCreateWorldFirstRota(P,0,2)\nC0=ZVSetWorld(W0)\n"),
              0);
    EXPECT_EQ(cad_state().currentWorld, 0);
    EXPECT_DOUBLE_EQ(cad_state().worldX, 0.0);
    EXPECT_DOUBLE_EQ(cad_state().worldScale, 1.0);
}

TEST_F(Worlds, DefinitionsInARowMoveTheOriginTwiceAndGetWorldKeepsTheNumber) {
    ASSERT_EQ(run("C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(E1,3,4,0,{0},{})\n"
                  "C1=ZVCreateWorldFirstRota(P,0,1)\nC2=ZVCreateWorldFirstRota(P,0,1)\nC3=ZVGetWorld ()\n"
                  "C4=ZVCreateWorldFirstRota(P,0,1)\n"),
              0);
    EXPECT_EQ(value("C1"), "{7,1,1,3,4}");
    EXPECT_EQ(value("C2"), "{7,2,1,6,8}");
    EXPECT_EQ(value("C3"), "{7,3,1,0,0}");
    EXPECT_EQ(value("C4"), "{7,4,1,3,4}");
    EXPECT_EQ(cad_state().currentWorld, 3);
}

TEST_F(Worlds, BadScalesAreRefusedAndTheDefinitionStillCounts) {
    ASSERT_EQ(run("C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(E1,1,0,0,{0},{})\n"
                  "C1=ZVCreateWorldFirstRota(P,0,0)\nC2=ZVCreateWorldFirstRota(P,0,-2)\n"
                  "C3=ZVCreateWorldFirstRota(P,0,\"x\")\n"
                  // a world handle written by hand with scale 0 is not taken either
                  "L=ZVCreateLine(0,{\"1\" 0.1},{7,0,0.0,5.0,5.0},E1,0,{1},{})\n"),
              0);
    EXPECT_EQ(value("C1"), "-");
    EXPECT_EQ(value("C2"), "-");
    EXPECT_EQ(value("C3"), "-");
    const C_cad_state& s = cad_state();
    EXPECT_EQ(s.currentWorld, 3);
    EXPECT_DOUBLE_EQ(s.worldScale, 1.0);
    EXPECT_DOUBLE_EQ(s.worldX, 3.0);   // the origin still moved three times
    EXPECT_DOUBLE_EQ(s.world_table[3].scale, 1.0);
}

TEST_F(Worlds, WorldNumbersStopAtNinetyNine) {
    std::string script = "C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(E1,1,0,0,{0},{})\n";
    for (int i = 1; i <= 120; ++i) {
        script += "C0=ZVCreateWorldFirstRota(P,0,1)\n";
        if (i == 110) script += "W0=C0\n";
    }
    script += "C0=ZVSetWorld(W0)\n";   // world 100: not in the table
    const int before = reports();
    ASSERT_EQ(run(script), 0);
    const C_cad_state& s = cad_state();
    EXPECT_EQ(reports(), before + 21 + 1);
    EXPECT_DOUBLE_EQ(s.world_table[99].x, 99.0);
    EXPECT_DOUBLE_EQ(s.worldX, 99.0);   // refused definitions leave the world as it was
    EXPECT_EQ(s.set_world_list[0], world_count);
}

TEST_F(Worlds, SetWorldLinesPastTheListAreRefused) {
    std::string script = "C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(E1,1,0,0,{0},{})\n"
                         "C0=ZVCreateWorldFirstRota(P,0,2)\nW0=C0\n";
    for (int i = 0; i < set_world_limit + 5; ++i) script += "C0=ZVSetWorld(W0)\n";
    const int before = reports();
    ASSERT_EQ(run(script), 0);
    EXPECT_EQ(reports(), before + 5);
    EXPECT_EQ(cad_state().setWorldCursor, set_world_limit);
    EXPECT_EQ(cad_state().currentWorld, 1);
    EXPECT_DOUBLE_EQ(cad_state().worldScale, 2.0);
}

TEST_F(Worlds, AnUnreadableScriptRecordsNoWorld) {
    // Here, beside the caller (the state set by finish) and by the destructor.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        cad_state().set_world_list[0] = 5;
        cad_state().currentWorld = 7;
        cad_state().setWorldCursor = 3;
        const std::string path = (dir_ / "missing.aql").string();
        if (way == 0) {
            prescan_script_worlds(path.c_str());
        } else if (way == 1) {
            C_world_prescan scan(path.c_str(), true);
            scan.finish();
        } else {
            C_world_prescan scan(path.c_str(), true);
        }
        EXPECT_EQ(cad_state().set_world_list[0], 0);
        EXPECT_EQ(cad_state().currentWorld, 0);
        EXPECT_EQ(cad_state().setWorldCursor, 0);
    }
}

// The pre-scan as it read the script line by line, through the drawing file's line reader.
std::vector<std::uint16_t> line_by_line_prescan(const std::string& text) {
    std::vector<std::uint16_t> list;
    std::uint16_t counter = 0, remembered = 0;
    C_input_file in(text.data(), text.size());
    C_string line;
    while (in.readLine(line, 0)) {
        const char* t = line.text();
        if (std::strstr(t, "ZVCreateWorldRotaScale") || std::strstr(t, "ZVCreateWorldFirstRota")) {
            if (counter < world_count) ++counter;
        } else if (std::strstr(t, "ZVSetWorld")) {
            counter = remembered;
            if (list.size() < static_cast<std::size_t>(set_world_limit)) list.push_back(counter);
        } else if (std::strstr(t, "W0=C0")) {
            remembered = counter;
        }
    }
    return list;
}

// The block scan finds the lines the line reader gave: world lines among filler of every length,
// lines cut at 2047 bytes with a word just inside or just past the cut, CR LF and lone CR, a NUL
// before a word, lines across the 1 MB block edges, one line longer than a block, and a last line
// without its line feed.
TEST_F(Worlds, PreScanFindsTheLinesTheLineReaderGave) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
        // Mostly set-world lines, so that the list goes up and down.
        auto word = [&next]() -> std::string {
            const unsigned k = next() % 10;
            return k < 5 ? "C0=ZVSetWorld(W0)" : k < 6 ? "C0=ZVCreateWorldFirstRota(P,0,2)"
                   : k < 7 ? "C0=ZVCreateWorldRotaScale(P,0,2,P,1)" : "W0=C0";
        };
        // First a line that fills a whole block (of 1 MB) and holds a word just past it.
        std::string text = std::string((std::size_t{1} << 20) + 10, 'a') + word() + "\n";
        int huge = 0;
        while (text.size() < (std::size_t{5} << 20)) {
            const unsigned pick = next();
            std::string line;
            if (pick < 20) {
                line = word();
            } else if (pick < 30) {
                // A word at, just inside or just past the reader's cut.
                line = word();
                line = std::string(2047 - line.size() + next() % 3 - 1, 'x') + line + std::string(next(), 'y');
            } else if (pick < 33) {
                line = std::string("ab\0cd", 5) + word();   // the reader's text ends at the NUL
            } else if (pick < 35 && huge < 3) {
                // Longer than a block: the word counts at its start only.
                ++huge;
                const std::string big((std::size_t{1} << 20) + next(), 'z');
                line = pick == 33 ? word() + big : big + word();
            } else {
                line = std::string(next(), 'f') + (pick % 2 ? "W" : "");
            }
            text += line;
            text += pick % 4 == 0 ? "\r\n" : pick % 4 == 1 ? "\rq\n" : "\n";   // CR LF, a lone CR, LF
        }
        text += word();   // no line feed at the end
        const std::vector<std::uint16_t> expected = line_by_line_prescan(text);
        ASSERT_GT(expected.size(), 20u);
        const std::string path = write("scan.aql", text);
        // Here and beside the caller, over a list left full by a script before.
        for (const bool beside : {false, true}) {
            SCOPED_TRACE(beside);
            C_cad_state& s = cad_state();
            std::fill(std::begin(s.set_world_list), std::end(s.set_world_list), std::uint16_t{77});
            s.setWorldCursor = 9;
            s.currentWorld = 9;
            if (beside) {
                C_world_prescan scan(path.c_str(), true);
                scan.finish();
                scan.finish();   // once only
            } else {
                prescan_script_worlds(path.c_str());
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(set_world_limit); ++i)
                ASSERT_EQ(s.set_world_list[i], i < expected.size() ? expected[i] : 0) << i;
            EXPECT_EQ(s.setWorldCursor, 0);
            EXPECT_EQ(s.currentWorld, 0);
        }
    }
}

} // namespace
