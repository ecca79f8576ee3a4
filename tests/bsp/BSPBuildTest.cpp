// The recursive BSP build: its shape, the order of its trace, and the stall rule with its leftover list.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "bsp/BSPNode.h"
#include "geometry/GeometryFixtures.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

// A root filled as the driver fills it: a reset list and a copy of every polygon.
void fill(BSPNode& root, std::vector<std::unique_ptr<Poly>> polys) {
    // The vector arrives by value and its polygons die when this returns, so the root must own
    // copies. The null second argument means that no cupboard takes part.
    root.polys.reset();
    for (auto& p : polys) root.polys.add(p->copy(), nullptr);
}

// Builds a list of one to four polygons in argument order; a null argument, the default for the
// last three, is dropped and leaves no gap.
std::vector<std::unique_ptr<Poly>> polys(std::unique_ptr<Poly> a, std::unique_ptr<Poly> b = nullptr,
                                         std::unique_ptr<Poly> c = nullptr, std::unique_ptr<Poly> d = nullptr) {
    std::vector<std::unique_ptr<Poly>> out;
    // The elements of a braced list are const, so a unique_ptr could not be moved out of one. The
    // list holds the parameters' addresses instead, and the move goes through them.
    for (auto* p : {&a, &b, &c, &d})
        if (*p) out.push_back(std::move(*p));
    return out;
}

// Keeps matching lines in log order. A line is added once for each prefix it starts with, so no
// prefix in the list should begin another, or that line would show up twice.
std::vector<std::string> linesStartingWith(const std::string& log, std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

TEST(Build, SingleTriangleRestsOnTheRootsOnFrontList) {
    BSPNode root;
    fill(root, polys(test::floorAt(0)));
    test::TraceCapture trace;
    // Real counts are never below zero, so four times -1 matches no node and keeps the stall rule
    // from firing on a root.
    root.build(-1, -1, -1, -1, nullptr);
    EXPECT_EQ(root.built, 1);
    ASSERT_NE(root.onfront, nullptr);
    EXPECT_EQ(root.onfront->count(), 1);
    EXPECT_EQ(root.onback, nullptr);
    EXPECT_EQ(root.infront, nullptr);
    EXPECT_EQ(root.inback, nullptr);
    EXPECT_EQ(root.leftover, nullptr);
    EXPECT_EQ(root.plane.c, 1);
    const std::string log = trace.log();
    // The number after x is the plane's d, the negated height along the normal. At height 0 that
    // is negative zero, which prints with its minus sign.
    EXPECT_NE(log.find("Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -0.000000\n"), std::string::npos);
    // The triangle is sorted against its own plane and faces the same way, hence on-front. With
    // nothing in front or behind, no child exists and no "BSP'ing" line follows.
    EXPECT_NE(log.find("Side of poly [    0]: 2 (xdOnFront)\n"), std::string::npos);
    EXPECT_EQ(log.find("BSP'ing"), std::string::npos);
}

// Pins the log of one node in full: the scored polygons, the splitter, one side line for each
// polygon, then the four groups. Both triangles score 0 without crossings, so the earlier one,
// [0], becomes the splitter.
TEST(Build, TwoOppositeCoplanarTrianglesWriteThisExactLog) {
    BSPNode root;
    fill(root, polys(test::floorAt(0), test::ceilingAt(0)));
    test::TraceCapture trace;
    root.build(-1, -1, -1, -1, nullptr);

    const std::string origin =
        "    (   0.000,    0.000,    0.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n";
    const std::string onX =
        "    (   1.000,    0.000,    0.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n";
    const std::string onY =
        "    (   0.000,    1.000,    0.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n";
    // Each triangle is counted against the other only, and the two face opposite ways on one
    // plane, so both show OnBack 1 and nothing else.
    const std::string counters = "  InFront:   0, InBack:   0, OnFront:   0, OnBack:   1, Crossing:   0\n";
    const std::string up =
        "  Plane (      0.000,       0.000,       1.000)      -0.000\n" + counters + origin + onX + onY;
    // The ceiling has the floor's corners with the last two swapped, which turns the normal to -z.
    const std::string down =
        "  Plane (      0.000,       0.000,      -1.000)      -0.000\n" + counters + origin + onY + onX;
    // The up and down blocks appear twice with the same counters, since sorting hands the polygons
    // on with their scores. A child that was not made leaves its heading alone, without even a
    // "PolyList with 0 polys" line.
    EXPECT_EQ(trace.log(), "PolyList with 2 polys\n" + up + down +
                               "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -0.000000\n"
                               "Side of poly [    0]: 2 (xdOnFront)\n"
                               "Side of poly [    1]: 3 (xdOnBack)\n"
                               "The polylists/bspnodes after sorting contain:\n"
                               "--BSPNode::infront---\n"
                               "--BSPNode::inback----\n"
                               "--PolyList::onfront--\n"
                               "PolyList with 1 polys\n" +
                               up +
                               "--PolyList::onback---\n"
                               "PolyList with 1 polys\n" +
                               down);
    ASSERT_NE(root.onfront, nullptr);
    ASSERT_NE(root.onback, nullptr);
    EXPECT_EQ(root.onfront->at(0)->plane.c, 1);
    EXPECT_EQ(root.onback->at(0)->plane.c, -1);
    EXPECT_EQ(trace.out(), "");
}

// A closed unit cube, two triangles per face, every normal pointing inwards.
std::vector<std::unique_ptr<Poly>> inwardBox() {
    std::vector<std::unique_ptr<Poly>> out;
    // The winding sets the normal: for the first triangle (1,0,0) x (1,1,0) = (0,0,1), into the
    // cube. With every face turned inwards, the rest of the cube is in front of each face's plane
    // and nothing is ever split.
    auto tri = [&](APoint a, APoint b, APoint c) { out.push_back(test::polyOf({a, b, c})); };
    tri(at(0, 0, 0), at(1, 0, 0), at(1, 1, 0));  // z = 0, facing +z
    tri(at(0, 0, 0), at(1, 1, 0), at(0, 1, 0));
    tri(at(0, 0, 1), at(1, 1, 1), at(1, 0, 1));  // z = 1, facing -z
    tri(at(0, 0, 1), at(0, 1, 1), at(1, 1, 1));
    tri(at(0, 0, 0), at(0, 1, 0), at(0, 1, 1));  // x = 0, facing +x
    tri(at(0, 0, 0), at(0, 1, 1), at(0, 0, 1));
    tri(at(1, 0, 0), at(1, 1, 1), at(1, 1, 0));  // x = 1, facing -x
    tri(at(1, 0, 0), at(1, 0, 1), at(1, 1, 1));
    tri(at(0, 0, 0), at(0, 0, 1), at(1, 0, 1));  // y = 0, facing +y
    tri(at(0, 0, 0), at(1, 0, 1), at(1, 0, 0));
    tri(at(0, 1, 0), at(1, 1, 1), at(0, 1, 1));  // y = 1, facing -y
    tri(at(0, 1, 0), at(1, 1, 0), at(1, 1, 1));
    return out;
}

// All twelve triangles tie with |10 - 0| = 10 and no crossings, so the first in the list wins. Its
// face's two triangles stay on the front list and the other ten go in front; the same happens with
// 8, 6, 4 and 2 left, which never repeats the parent's counts.
TEST(Build, InwardBoxGivesAChainOfSixNodesOneFacePerNode) {
    BSPNode root;
    fill(root, inwardBox());
    test::TraceCapture trace;
    root.build(-1, -1, -1, -1, nullptr);

    // Splitter planes face by face, in the order of the list: (a, b, c, d).
    const float planes[6][4] = {{0, 0, 1, 0}, {0, 0, -1, 1}, {1, 0, 0, 0}, {-1, 0, 0, 1}, {0, 1, 0, 0}, {0, -1, 0, 1}};
    const BSPNode* node = &root;
    for (int depth = 0; depth < 6; ++depth) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->built, 1);
        // count() still gives the number of polygons the node received, 12 at the root and 2 at
        // the last node, although the list itself has been emptied by now.
        EXPECT_EQ(node->count(), 12 - 2 * depth);
        EXPECT_EQ(node->polys.count(), 0);  // released once its children were scored
        // Exact comparison works because the corners are all 0 or 1; a negative zero in a plane
        // equals the 0 in the table.
        EXPECT_EQ(node->plane.a, planes[depth][0]);
        EXPECT_EQ(node->plane.b, planes[depth][1]);
        EXPECT_EQ(node->plane.c, planes[depth][2]);
        EXPECT_EQ(node->plane.d, planes[depth][3]);
        ASSERT_NE(node->onfront, nullptr);
        EXPECT_EQ(node->onfront->count(), 2);
        EXPECT_EQ(node->onback, nullptr);
        EXPECT_EQ(node->inback, nullptr);
        EXPECT_EQ(node->leftover, nullptr);
        // The node at depth 5 holds the last face and has no front child to look into.
        if (depth < 5) {
            EXPECT_EQ(node->infront->count(), 10 - 2 * depth);
        }
        node = node->infront.get();
    }
    EXPECT_EQ(node, nullptr);
    const std::string log = trace.log();
    // Six nodes in a chain make five descents, all to the front, and no stall line.
    EXPECT_EQ(linesStartingWith(log, {"BSP'ing", "Recursion"}), std::vector<std::string>(5, "BSP'ing infront."));
    // OnFront is 1 here while the on-front list gets 2: scoring leaves out the polygon itself,
    // sorting does not.
    EXPECT_NE(log.find("  InFront:  10, InBack:   0, OnFront:   1, OnBack:   0, Crossing:   0\n"), std::string::npos);
}

TEST(Build, FrontSubtreeIsBuiltAndTracedBeforeTheBackSubtree) {
    BSPNode root;
    fill(root, polys(test::floorAt(0), test::floorAt(1), test::floorAt(2), test::floorAt(-1)));
    test::TraceCapture trace;
    root.build(-1, -1, -1, -1, nullptr);
    // The floor at 0 scores |2 - 1| = 1 and ties with the floor at 1, so it wins by coming first.
    // The whole front branch, heights 1 and 2, is logged before "BSP'ing inback." brings the floor
    // at -1, whose d is +1.
    EXPECT_EQ(linesStartingWith(trace.log(), {"BSP'ing", "Plane of best", "Recursion"}),
              (std::vector<std::string>{
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -0.000000",
                  "BSP'ing infront.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -1.000000",
                  "BSP'ing infront.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -2.000000",
                  "BSP'ing inback.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 1.000000",
              }));
    ASSERT_NE(root.inback, nullptr);
    EXPECT_EQ(root.inback->built, 1);
    ASSERT_NE(root.infront, nullptr);
    ASSERT_NE(root.infront->infront, nullptr);
    EXPECT_EQ(root.infront->infront->built, 1);
    EXPECT_EQ(root.infront->inback, nullptr);
}

// A degenerate triangle at z = 5 has the plane z = 0; chosen as splitter, it sends itself and the
// triangle at z = 10 in front, so its front child repeats the counts (2, 0, 0, 0).
std::vector<std::unique_ptr<Poly>> stallingPair() {
    // The order matters: each polygon scores 1 against the other, so the first is chosen. With the
    // floor at 10 first, the degenerate triangle would go behind it and the counts would not
    // repeat.
    return polys(test::polyOf({at(0, 0, 5), at(1, 0, 5), at(2, 0, 5)}), test::floorAt(10));
}

TEST(Build, NodeRepeatingItsParentsCountsStallsIntoALeftoverList) {
    BSPNode root;
    fill(root, stallingPair());
    test::TraceCapture trace;
    root.build(-1, -1, -1, -1, nullptr);

    // The root was given -1 for each parent count, so it passes its own (2, 0, 0, 0) down, and the
    // front child is the first that can match.
    EXPECT_EQ(root.leftover, nullptr);
    ASSERT_NE(root.infront, nullptr);
    BSPNode& stalled = *root.infront;
    EXPECT_EQ(stalled.built, 1);
    ASSERT_NE(stalled.leftover, nullptr);
    ASSERT_EQ(stalled.leftover->count(), 2);
    EXPECT_EQ(stalled.leftover->at(0)->points[0].z, 5);
    EXPECT_EQ(stalled.leftover->at(1)->points[0].z, 10);
    // Its child keeps its polygons but is never built.
    ASSERT_NE(stalled.infront, nullptr);
    EXPECT_EQ(stalled.infront->polys.count(), 2);
    EXPECT_EQ(stalled.infront->built, 0);
    EXPECT_EQ(stalled.infront->infront, nullptr);
    // The leftover list holds copies: the child made by the sort keeps its own polygons, so the
    // two lists must not share a pointer.
    EXPECT_NE(stalled.leftover->at(0), stalled.infront->polys.at(0));

    const std::string log = trace.log();
    EXPECT_EQ(linesStartingWith(log, {"BSP'ing", "Plane of best", "Recursion"}),
              (std::vector<std::string>{
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 0.000000",
                  "BSP'ing infront.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 0.000000",
                  "Recursion occured, number of polys= 2(infront), 0(onfront), 0(onback), 0(inback)",
              }));
    // The stall line closes the log: the leftover copies are not traced.
    const std::string tail =
        "--PolyList::onback---\n"
        "Recursion occured, number of polys= 2(infront), 0(onfront), 0(onback), 0(inback)\n";
    // Both sizes are unsigned: with a log shorter than the tail the subtraction would wrap and
    // substr would throw.
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST(Build, StallComparesTheFourCountsInOrder) {
    BSPNode node;
    fill(node, stallingPair());
    test::TraceCapture trace;
    // The arguments run in front, on front, on back, in back. The node sorts into (2, 0, 0, 0),
    // which has the same sum and the same numbers as (0, 0, 0, 2) but not in the same places, so
    // it goes on and its front child stalls.
    node.build(0, 0, 0, 2, nullptr);  // the same numbers, in another order
    EXPECT_EQ(node.leftover, nullptr);
    ASSERT_NE(node.infront, nullptr);
    EXPECT_NE(node.infront->leftover, nullptr);

    BSPNode again;
    fill(again, stallingPair());
    // Now all four match, so this node stalls itself and leaves its front child unbuilt.
    again.build(2, 0, 0, 0, nullptr);
    ASSERT_NE(again.leftover, nullptr);
    EXPECT_EQ(again.leftover->count(), 2);
    EXPECT_EQ(again.infront->built, 0);
}

TEST(Build, ParentCountsDifferingInAnyOneCountDoNotStall) {
    // The stalling pair sorts into (2, 0, 0, 0): a parent that differs from it by one in a single count lets
    // the node split on, and its front child, repeating (2, 0, 0, 0), stalls instead.
    const std::array<int32_t, 4> parents[] = {{3, 0, 0, 0}, {1, 0, 0, 0},  {2, 1, 0, 0}, {2, -1, 0, 0},
                                              {2, 0, 1, 0}, {2, 0, -1, 0}, {2, 0, 0, 1}, {2, 0, 0, -1}};
    for (const std::array<int32_t, 4>& p : parents) {
        SCOPED_TRACE(testing::Message() << "parent counts " << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3]);
        BSPNode node;
        fill(node, stallingPair());
        test::TraceCapture trace;
        // The rows try each count one above and one below its real value. Whatever is passed in,
        // the child is given the node's real counts, so it is the child that stalls.
        node.build(p[0], p[1], p[2], p[3], nullptr);
        EXPECT_EQ(node.leftover, nullptr);
        ASSERT_NE(node.infront, nullptr);
        EXPECT_EQ(node.infront->built, 1);
        EXPECT_NE(node.infront->leftover, nullptr);
    }
}

TEST(Build, EqualFrontAndBackCountsAloneDoNotStall) {
    // The root sorts into (1, 1, 0, 1). Its back child holds a degenerate vertical triangle across
    // z = 0 whose plane is z = 0: it splits itself into one piece each side, (1, 0, 0, 1).
    BSPNode root;
    // The floor at 10 has one polygon on each side and scores 0, while the other two score 2, so
    // it becomes the root's splitter and the vertical triangle goes to the back child alone.
    fill(root, polys(test::floorAt(10), test::floorAt(20), test::polyOf({at(0, 0, -1), at(0, 0, 0), at(0, 0, 1)})));
    test::TraceCapture trace;
    root.build(-1, -1, -1, -1, nullptr);
    ASSERT_NE(root.inback, nullptr);
    BSPNode& back = *root.inback;
    // The parent's (1, 1, 0, 1) and this node's (1, 0, 0, 1) agree in front and in back but not on
    // front, which is enough to go on.
    EXPECT_EQ(back.leftover, nullptr);
    ASSERT_NE(back.infront, nullptr);
    ASSERT_NE(back.inback, nullptr);
    EXPECT_EQ(back.infront->built, 1);
    EXPECT_EQ(back.inback->built, 1);
    // Each piece is alone in its node, so it comes to rest on an on-plane list instead of going
    // into yet another child.
    ASSERT_NE(back.infront->onfront, nullptr);
    EXPECT_EQ(back.infront->onfront->at(0)->points[1].z, 1);
    ASSERT_NE(back.inback->onback, nullptr);
    EXPECT_EQ(back.inback->onback->at(0)->points[0].z, -1);
    EXPECT_EQ(trace.log().find("Recursion"), std::string::npos);
}

TEST(Build, EmptyNodeShowsArseAndOnlyTheRootCannotStall) {
    BSPNode root;
    root.polys.reset();
    test::TraceCapture trace;
    testing::internal::CaptureStderr();
    // An empty node sorts into four zeros, which cannot equal the root's -1 values. It still
    // counts as built and keeps the plane it had, since no splitter replaced it.
    root.build(-1, -1, -1, -1, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ARSE!\n");
    EXPECT_EQ(root.leftover, nullptr);
    EXPECT_EQ(root.built, 1);
    EXPECT_EQ(root.plane.c, 1);
    EXPECT_EQ(trace.log(), "PolyList with 0 polys\n");

    BSPNode inner;
    testing::internal::CaptureStderr();
    // Parent counts of zero do match an empty node, so it stalls and gets a leftover list that
    // exists but holds nothing.
    inner.build(0, 0, 0, 0, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ARSE!\n");
    ASSERT_NE(inner.leftover, nullptr);
    EXPECT_EQ(inner.leftover->count(), 0);
    // The capture spans both builds: the first line is the root's, the other two belong to this
    // node.
    EXPECT_EQ(trace.log(),
              "PolyList with 0 polys\n"
              "PolyList with 0 polys\n"
              "Recursion occured, number of polys= 0(infront), 0(onfront), 0(onback), 0(inback)\n");
}

}  // namespace
}  // namespace ase2bzm
