// tests/cadscript/cad_groups_test.cpp - groups of earlier elements, contours of their copies, and the
// plane functions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cad_fixture.h"

#include <numbers>

#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"

using namespace cad_testing;

namespace {

// Three lines in the base world, a world at (100, 50) with scale 1 and a line of scale 2.
const char* const three_lines =
    "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,1,0,0,{0},{})\n"
    "L1=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\nL2=ZVCreateLine(0,{\"1\" 0.1},A,O,0,{1},{})\n"
    "L3=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\n"
    "Q=ZVCreatePointRelative(O,100,50,0,{0},{})\nW=ZVCreateWorldFirstRota(Q,0,2)\n"
    "L4=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\nW=ZVCreateWorldFirstRota(O,0,1)\n";

class Groups : public CadTest {};

TEST_F(Groups, GroupsTakeTheirMembersIntoTheCurrentWorld) {
    ASSERT_EQ(run(std::string(three_lines) + "G=ZVCreateGroup(\"g\",{L1,L2,7,L3,L4},0,{1},{})\n"), 0);
    auto all = elements();
    ASSERT_EQ(all.size(), 1u);   // the members left the drawing's top group
    ASSERT_EQ(all[0]->getType(), 15);
    EXPECT_EQ(value("G").substr(0, 5), "{12,4");
    std::vector<CLINE*> members;
    C_member_iter it(*static_cast<C_group*>(all[0]));
    while (C_geometric* e = it.next()) members.push_back(static_cast<CLINE*>(e));
    ASSERT_EQ(members.size(), 4u);
    for (CLINE* line : members) EXPECT_TRUE(line->tag().isEmpty());   // the named attributes are gone
    // Scale-1.0 members move by the current world origin minus their own.
    EXPECT_TRUE(near(members[0]->startPoint(), 100, 50));
    EXPECT_TRUE(near(members[1]->startPoint(), 101, 50));
    // The member of world scale 2 keeps its place.
    EXPECT_TRUE(near(members[3]->startPoint(), 100, 50));
    EXPECT_TRUE(near(members[3]->endPoint(), 102, 50));
}

// The drawing file leaves out the world records that hold their defaults: a member that has
// only some of them (as one read from a file) moves as it would with all three; one without any
// was placed in no world and stays.
TEST_F(Groups, MembersWithTheWorldRecordsAFileKeepsMoveAsWithAllThree) {
    ASSERT_EQ(run("C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,1,0,0,{0},{})\n"
                  "L1=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\n"
                  "Q=ZVCreatePointRelative(O,30,0,0,{0},{})\nW=ZVCreateWorldFirstRota(Q,0,1)\n"
                  "L2=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\n"
                  "R=ZVCreatePointRelative(O,-30,20,0,{0},{})\nW=ZVCreateWorldFirstRota(R,0,1)\n"
                  "L3=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\n"),
              0);
    const std::string handles = value("L1") + "," + value("L2") + "," + value("L3");
    auto all = elements();
    ASSERT_EQ(all.size(), 3u);
    for (C_geometric* e : all) e->setTag(C_string(e->storedTag()));
    EXPECT_TRUE(all[0]->tag().isEmpty());
    EXPECT_EQ(all[1]->tag(), "world_xp@9@30.000000@");
    EXPECT_EQ(all[2]->tag(), "world_yp@9@20.000000@");
    ASSERT_EQ(run("C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nQ=ZVCreatePointRelative(O,100,50,0,{0},{})\n"
                  "W=ZVCreateWorldFirstRota(Q,0,1)\nG=ZVCreateGroup(\"g\",{" + handles + "},0,{1},{})\n"),
              0);
    ASSERT_EQ(elements().size(), 1u);
    std::vector<CLINE*> members;
    C_member_iter it(*static_cast<C_group*>(elements()[0]));
    while (C_geometric* e = it.next()) members.push_back(static_cast<CLINE*>(e));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_TRUE(near(members[0]->startPoint(), 0, 0));
    EXPECT_TRUE(near(members[1]->startPoint(), 100, 50));
    EXPECT_TRUE(near(members[2]->startPoint(), 100, 50));
    EXPECT_TRUE(near(members[2]->endPoint(), 101, 50));
}

TEST_F(Groups, APointHandleAddsTheLastElementAgain) {
    ASSERT_EQ(run(std::string(three_lines) + "G=ZVCreateGroup(\"g\",{L1,L2,A},0,{1},{})\n"), 0);
    auto all = elements();
    auto* group = static_cast<C_group*>(all.back());
    EXPECT_EQ(group->memberCount(), 2);
    // L2 was taken out and linked again at the end.
    EXPECT_TRUE(near(static_cast<CLINE*>(group->first())->startPoint(), 100, 50));
    EXPECT_EQ(all.size(), 3u);   // L3, L4 and the group
}

TEST_F(Groups, ContoursHoldCopiesAndAreFreedAfterTheRun) {
    ASSERT_EQ(run(std::string(three_lines) + "K=ZVCreateContourOfElements(0,{L1,L2},0,0,0)\n"
                                             "U=ZVCreateContourUnion(0,{L1,3,L2},0,0,0)\n"
                                             "E=ZVCreateContourUnion(\"x\",{L1},0,0,0)\n"),
              0);
    EXPECT_EQ(elements().size(), 4u);   // the lines stay where they are
    const std::string k = value("K"), u = value("U"), e = value("E");
    ASSERT_EQ(k.substr(0, 4), "{12,");
    auto reference = [](const std::string& handle) { return std::stoi(handle.substr(handle.rfind(',') + 1)); };
    auto* contour = static_cast<C_group*>(script_element(reference(k)));
    auto* un = static_cast<C_group*>(script_element(reference(u)));
    auto* empty = static_cast<C_group*>(script_element(reference(e)));
    ASSERT_TRUE(contour && un && empty);
    EXPECT_EQ(contour->memberCount(), 2);
    EXPECT_EQ(un->memberCount(), 1);      // the number ends the collection
    EXPECT_EQ(empty->memberCount(), 0);   // level not a number: no member read
    EXPECT_FALSE(contour->isLinked());
    EXPECT_NE(contour->first(), script_element(reference(value("L1"))));
    closeSession();
    EXPECT_EQ(script_element(reference(k)), nullptr);   // freed with the run
    EXPECT_EQ(script_element(reference(u)), nullptr);
}

TEST_F(Groups, AContourTakenIntoAGroupStays) {
    ASSERT_EQ(run(std::string(three_lines) + "K=ZVCreateContourOfElements(0,{L1,L2},0,0,0)\n"
                                             "G=ZVCreateGroup(\"g\",{K},0,{1},{})\n"),
              0);
    closeSession();
    auto all = elements();
    auto* group = static_cast<C_group*>(all.back());
    ASSERT_EQ(group->memberCount(), 1);
    EXPECT_EQ(static_cast<C_group*>(group->first())->memberCount(), 2);
}

TEST_F(Groups, PlanesAndHatchesFromContoursAndElements) {
    ASSERT_EQ(run(std::string(three_lines) + "K=ZVCreateContourOfElements(0,{L1,L2},0,0,0)\n"
                                             "H=ZVCreatePlaneOfContour(0,{\"hatch\",true},K,5,45,0,{1},{})\n"
                                             "M=ZVCreateContourOfElements(0,{L1,L3},0,0,0)\n"
                                             "S=ZVCreatePlaneOfContour(0,{\"hatch_no\",true},M,5,45,0,{99},{})\n"
                                             "F=ZVCreatePlane(0,{\"hatch_no\",false},{L1,L2},5,45,0,{99},{})\n"
                                             "G=ZVCreatePlane(0,{\"hatch_no\",false},{L1},5,45,0,{3},{})\n"
                                             "X=ZVCreatePlane(0,{\"hatch_no\"},{L1},5,45,0,{1},{})\n"
                                             "Y=ZVCreatePlaneOfContour(0,{\"hatch\",true},K,\"d\",45,0,{1},{})\n"),
              0);
    EXPECT_EQ(value("X"), "-");   // the style group lacks its boolean
    EXPECT_EQ(value("Y"), "-");   // the distance is no number
    auto all = elements();
    ASSERT_EQ(all.size(), 8u);   // four lines, two hatches, two planes
    auto* hatch = static_cast<CHATCH*>(all[4]);
    ASSERT_EQ(hatch->getType(), 18);
    EXPECT_EQ(hatch->memberCount(), 2);   // taken out of the contour
    ASSERT_EQ(hatch->families().size(), 1u);
    EXPECT_NEAR(hatch->families()[0].angle, std::numbers::pi / 4, 1e-12);
    EXPECT_DOUBLE_EQ(hatch->families()[0].distance, 5.0);
    EXPECT_FALSE(hatch->isSolid());
    auto* solid = static_cast<CHATCH*>(all[5]);
    EXPECT_TRUE(solid->isSolid());
    EXPECT_EQ(solid->pen(), 1);   // 99 is no fill colour
    ASSERT_EQ(all[6]->getType(), 27);
    EXPECT_EQ(static_cast<CPLANE*>(all[6])->fillColour(), 0);
    EXPECT_EQ(static_cast<CPLANE*>(all[6])->memberCount(), 2);   // copies
    EXPECT_EQ(static_cast<CPLANE*>(all[7])->fillColour(), 3);
    // The contours were emptied by the hatches and went with the run.
    closeSession();
    EXPECT_EQ(elements().size(), 8u);
}

// A hatch of a union of contours (a boundary with its islands, as the IGES import gives a sectioned
// area) holds the contours' elements one by one, not groups of them.
TEST_F(Groups, AHatchOfAContourUnionHoldsTheElementsOfEachContour) {
    ASSERT_EQ(run(std::string(three_lines) + "K=ZVCreateContourOfElements(0,{L1,L2},0,0,0)\n"
                                             "M=ZVCreateContourOfElements(0,{L3},0,0,0)\n"
                                             "U=ZVCreateContourUnion(0,{K,M},1,{3},{})\n"
                                             "H=ZVCreatePlaneOfContour(0,{\"hatch_single\",false},U,5,45,0,{3},{})\n"),
              0);
    auto all = elements();
    ASSERT_EQ(all.size(), 5u);   // four lines and the hatch
    ASSERT_EQ(all[4]->getType(), 18);
    std::vector<int> types;
    C_member_iter it(*static_cast<CHATCH*>(all[4]));
    while (C_geometric* e = it.next()) types.push_back(e->getType());
    EXPECT_EQ(types, (std::vector<int>{11, 11, 11}));
    closeSession();
    EXPECT_EQ(elements().size(), 5u);
}

TEST_F(Groups, PlanesAndHatchesLieOnTheScriptsLayer) {
    // The elements and the planes of one layer statement share its layer, whatever the
    // drawing's current layer is.
    ASSERT_EQ(run(std::string(three_lines) + "Y=ZVCreateLayer(\"7\", \"active\", {0})\n"
                                             "L5=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\n"
                                             "K=ZVCreateContourOfElements(0,{L1,L2},0,0,0)\n"
                                             "H=ZVCreatePlaneOfContour(0,{\"hatch\",true},K,5,45,0,{1},{})\n"
                                             "F=ZVCreatePlane(0,{\"hatch_no\",false},{L1,L2},5,45,0,{3},{})\n"
                                             "G=ZVCreatePlane(0,{\"hatch\",false},{L1,L2},5,45,0,{3},{})\n"),
              0);
    auto all = elements();
    ASSERT_EQ(all.size(), 8u);   // five lines, a hatch, a plane and a hatch
    for (std::size_t i = 4; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->getLayer(), 7);
    }
}

} // namespace
