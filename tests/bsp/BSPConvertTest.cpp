// Conversion of BSP nodes into plane nodes over polygon nodes, with the pools filled in post-order.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bsp/BSPNode.h"
#include "geometry/GeometryFixtures.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "output/GStringList.h"
#include "output/ZertexList.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

// Takes ownership of both polygons. The second is optional: a null b is left out, so the list then
// counts one polygon and not one polygon plus an empty slot.
std::unique_ptr<PolyList> listOf(std::unique_ptr<Poly> a, std::unique_ptr<Poly> b = nullptr) {
    auto list = std::make_unique<PolyList>();
    list->add(std::move(a));
    if (b) list->add(std::move(b));
    return list;
}

// A converted child: a node holding only an on-front list.
std::unique_ptr<BSPNode> leafAt(float z) {
    // The floor is made twice because each list owns its polygons: one copy sits in polys, a
    // separate one in the on-front list.
    auto node = std::make_unique<BSPNode>();
    node->polys.add(test::floorAt(z));
    node->onfront = listOf(test::floorAt(z));
    return node;
}

// Each test starts with empty pools, so the indices it expects follow directly from the order of
// conversion. Passing one Pools to two conversions lets the second find entries the first made,
// which the Node9 test relies on.
struct Pools {
    ZertexList vertices;
    ZertexList planes;
    GStringList strings;
};

// Every conversion here also checks the bytes counted as the nodes are made against a walk of the
// finished tree: dropped plane nodes, lone on-plane groups and groups of pairs all pass through it.
std::unique_ptr<Node> convert(BSPNode& node, Pools& pools) {
    // No tree has a size of -1, so a conversion that never writes the total fails the check below,
    // even when the result is null and 0 is expected.
    int64_t treeBytes = -1;
    std::unique_ptr<Node> tree = node.toNodes(&pools.vertices, &pools.planes, &pools.strings, nullptr, &treeBytes);
    // This has to be an EXPECT: gtest's ASSERT macros return without a value and do not compile in
    // a function that returns a pointer.
    EXPECT_EQ(treeBytes, tree ? tree->TreeSize() : 0);
    return tree;
}

// A plane entry keeps the plane's distance term in w and its normal in x, y, z, and the arguments
// follow that order. A floor at z = 2 has normal (0, 0, 1) and distance -2, so it is expected as
// -2, 0, 0, 1.
void expectPlaneEntry(const ZertexList& planes, int position, double w, double x, double y, double z) {
    const Zertex* e = planes.At(position);
    // A failed ASSERT leaves only this helper. The calling test runs on, so callers that need the
    // entry afterwards must check the pool's count themselves.
    ASSERT_NE(e, nullptr) << "no plane entry " << position;
    EXPECT_EQ(e->w, w);
    EXPECT_EQ(e->x, x);
    EXPECT_EQ(e->y, y);
    EXPECT_EQ(e->z, z);
}

// Keeps the matching lines in their original order. There is no break after a match, so a line
// that fits two of the prefixes would be returned twice; callers should pass prefixes that exclude
// each other.
std::vector<std::string> linesStartingWith(const std::string& text, std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Gives the vertex pool index of one corner of the polygon in the pair's first slot. The pair must
// not be null. If that slot holds another type of node the result is -100, which no test expects,
// so the comparison fails with a readable value; a corner out of range throws from at().
int cornerVertex(Node* pair, int corner) {
    auto* polygon = dynamic_cast<Node81F*>(pair->a.get());
    return polygon ? polygon->corners.at(static_cast<size_t>(corner)).vertex : -100;
}

// An empty node still writes its type line and its counter line before null is returned, and
// convert() expects a byte total of 0 for it.
TEST(ToNodes, NothingAnywhereGivesNull) {
    BSPNode node;
    Pools pools;
    test::TraceCapture trace;
    EXPECT_EQ(convert(node, pools), nullptr);
    EXPECT_EQ(trace.out(), "@@ type null\n");
    // The four numbers stand for infront, onfront, onback and inback, in that order. The other
    // tests show this by filling one or more of the four and reading the same line.
    EXPECT_EQ(trace.log(), "##    0    0    0    0 ##\n");
}

TEST(ToNodes, OnFrontOnlyIsANode6OnTheListsPlane) {
    BSPNode node;
    node.onfront = listOf(test::floorAt(2));
    node.plane = Plane(1, 0, 0, 0);  // the splitter field is not the node's plane
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(node, pools);
    auto* n6 = dynamic_cast<Node6*>(result.get());
    ASSERT_NE(n6, nullptr);
    EXPECT_EQ(n6->type, 6);
    EXPECT_EQ(n6->plane, 0);
    // A list of one polygon becomes a Node5; a list of two becomes a Node4, as the stalled node's
    // test shows.
    ASSERT_NE(dynamic_cast<Node5*>(n6->a.get()), nullptr);
    ASSERT_EQ(pools.planes.Count(), 1);
    expectPlaneEntry(pools.planes, 0, -2, 0, 0, 1);
    EXPECT_EQ(trace.log(), "##    0    1    0    0 ##\n");
    // The whole trace is compared, so the order counts too: the plane node's type line comes
    // before the dump of the list it holds. The three corners take vertices 0, 1 and 2 because the
    // pool was empty.
    EXPECT_EQ(trace.out(),
              "@@ type 6\n"
              "PolyList::CreateBZM.  Number of polys:    1\n"
              "[0x  5]: string id:    0, '0', class :   0\n"
              "[0x81F]: col 0xFFFF7FBF,   3 vertices\n"
              "[   0]: vtx:      0, tx,ty: (0.00, 0.00)\n"
              "[   1]: vtx:      1, tx,ty: (0.00, 0.00)\n"
              "[   2]: vtx:      2, tx,ty: (0.00, 0.00)\n"
              "\n");
}

// The lone on-back list goes into slot b, the slot a Node9 otherwise uses for its on-front list,
// while both child slots stay null. The trace tells this case apart with the word "reversed".
TEST(ToNodes, OnBackOnlyIsAReversedNode9WithOnlyItsMiddleSlot) {
    BSPNode node;
    node.onback = listOf(test::ceilingAt(2));
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(node, pools);
    auto* n9 = dynamic_cast<Node9*>(result.get());
    ASSERT_NE(n9, nullptr);
    EXPECT_EQ(n9->a, nullptr);
    EXPECT_NE(dynamic_cast<Node5*>(n9->b.get()), nullptr);
    EXPECT_EQ(n9->c, nullptr);
    EXPECT_EQ(n9->plane, 0);
    expectPlaneEntry(pools.planes, 0, 2, 0, 0, -1);  // the on-back polygon's own plane, facing -z
    EXPECT_EQ(trace.log(), "##    0    0    1    0 ##\n");
    EXPECT_EQ(trace.out().rfind("@@ type 6, reversed\nPolyList::CreateBZM.  Number of polys:    1\n", 0), 0u);
}

TEST(ToNodes, ChildrenWithoutOnPlanePolygonsGiveANodeBOnItsOwnSplitter) {
    // Two nested NodeB with the same splitter: each appends its own entry after its subtree's.
    BSPNode root;
    // Both splitters are the plane z = 3. The leaves at 5, 4 and 1 carry planes of their own, so
    // in the pool a splitter's entry can be told from a leaf's.
    root.plane = Plane(0, 0, 1, -3);
    root.infront = std::make_unique<BSPNode>();
    root.infront->polys.add(test::floorAt(5));
    root.infront->plane = Plane(0, 0, 1, -3);
    root.infront->infront = leafAt(5);
    root.infront->inback = leafAt(4);
    root.inback = leafAt(1);
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(root, pools);

    auto* outer = dynamic_cast<NodeB*>(result.get());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->type, 0xB);
    auto* inner = dynamic_cast<NodeB*>(outer->a.get());
    ASSERT_NE(inner, nullptr);
    auto* back = dynamic_cast<Node6*>(outer->b.get());
    ASSERT_NE(back, nullptr);
    // The indices follow post-order, front before back: leaf 5 takes 0, leaf 4 takes 1, the inner
    // node 2, leaf 1 takes 3 and the outer node 4.
    EXPECT_EQ(dynamic_cast<Node6*>(inner->a.get())->plane, 0);
    EXPECT_EQ(dynamic_cast<Node6*>(inner->b.get())->plane, 1);
    EXPECT_EQ(inner->plane, 2);
    EXPECT_EQ(back->plane, 3);
    EXPECT_EQ(outer->plane, 4);
    ASSERT_EQ(pools.planes.Count(), 5);
    expectPlaneEntry(pools.planes, 0, -5, 0, 0, 1);
    expectPlaneEntry(pools.planes, 1, -4, 0, 0, 1);
    expectPlaneEntry(pools.planes, 2, -3, 0, 0, 1);
    expectPlaneEntry(pools.planes, 3, -1, 0, 0, 1);
    // Entries 2 and 4 hold the same values. A NodeB appends its splitter without looking for an
    // equal entry, whereas the plane of a Node9 is looked up and reused.
    expectPlaneEntry(pools.planes, 4, -3, 0, 0, 1);
    // The type lines come in pre-order, each parent before its children, although the pool entries
    // are made in post-order.
    EXPECT_EQ(linesStartingWith(trace.out(), {"@@"}),
              (std::vector<std::string>{"@@ type B", "@@ type B", "@@ type 6", "@@ type 6", "@@ type 6"}));
    EXPECT_EQ(trace.log(),
              "##    1    0    0    1 ##\n"
              "##    1    0    0    1 ##\n"
              "##    0    1    0    0 ##\n"
              "##    0    1    0    0 ##\n"
              "##    0    1    0    0 ##\n");
}

// With all four parts present, slots a to d hold the front child, the on-front list, the on-back
// list and the back child.
TEST(ToNodes, OnBackWithMoreIsANode8ConvertedFrontListsBack) {
    BSPNode node;
    node.infront = leafAt(1);
    node.onfront = listOf(test::floorAt(0));
    node.onback = listOf(test::ceilingAt(0));
    node.inback = leafAt(-1);
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(node, pools);

    auto* n8 = dynamic_cast<Node8*>(result.get());
    ASSERT_NE(n8, nullptr);
    auto* front = dynamic_cast<Node6*>(n8->a.get());
    auto* back = dynamic_cast<Node6*>(n8->d.get());
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(dynamic_cast<Node5*>(n8->b.get()), nullptr);
    ASSERT_NE(dynamic_cast<Node5*>(n8->c.get()), nullptr);
    EXPECT_EQ(front->plane, 0);
    EXPECT_EQ(back->plane, 1);
    // The node's own plane is added last, after those of both children, and comes from the
    // on-front floor at z = 0.
    EXPECT_EQ(n8->plane, 2);
    expectPlaneEntry(pools.planes, 0, -1, 0, 0, 1);
    expectPlaneEntry(pools.planes, 1, 1, 0, 0, 1);
    // EXPECT_EQ treats 0 and -0 as equal, so this check passes for either. The sign needs the
    // separate signbit test that follows.
    expectPlaneEntry(pools.planes, 2, 0, 0, 0, 1);
    EXPECT_TRUE(std::signbit(pools.planes.At(2)->w));  // d = -0 of the triangle at the origin

    // Vertices in conversion order: front child, on-front, on-back (sharing), back child.
    EXPECT_EQ(cornerVertex(front->a.get(), 0), 0);
    EXPECT_EQ(cornerVertex(n8->b.get(), 0), 3);
    // The ceiling has the floor's three corners with the last two swapped. The floor took vertices
    // 3, 4 and 5, so the ceiling's corners 1 and 2 are vertices 5 and 4. It adds none of its own,
    // which is why the pool ends at 9 and not 12.
    EXPECT_EQ(cornerVertex(n8->c.get(), 1), 5);
    EXPECT_EQ(cornerVertex(n8->c.get(), 2), 4);
    EXPECT_EQ(cornerVertex(back->a.get(), 0), 6);
    EXPECT_EQ(pools.vertices.Count(), 9);

    // The node's two own lists are dumped between the front child and the back child, matching the
    // order in which the vertices were numbered.
    EXPECT_EQ(linesStartingWith(trace.out(), {"@@", "PolyList::"}),
              (std::vector<std::string>{"@@ type 8", "@@ type 6", "PolyList::CreateBZM.  Number of polys:    1",
                                        "PolyList::CreateBZM.  Number of polys:    1",
                                        "PolyList::CreateBZM.  Number of polys:    1", "@@ type 6",
                                        "PolyList::CreateBZM.  Number of polys:    1"}));
    EXPECT_EQ(trace.log(), "##    1    1    1    1 ##\n##    0    1    0    0 ##\n##    0    1    0    0 ##\n");
}

// A Node8 takes its plane from the on-front list alone. The on-back ceiling has a plane, but it is
// not used in its place, so the index is -1 and the pool holds just the front leaf's entry. When
// the on-back list is the only part, its plane is used.
TEST(ToNodes, Node8WithoutOnFrontListHasPlaneMinusOne) {
    BSPNode node;
    node.infront = leafAt(1);
    node.onback = listOf(test::ceilingAt(0));
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(node, pools);
    auto* n8 = dynamic_cast<Node8*>(result.get());
    ASSERT_NE(n8, nullptr);
    EXPECT_EQ(n8->plane, -1);
    EXPECT_NE(n8->a, nullptr);
    EXPECT_EQ(n8->b, nullptr);
    EXPECT_NE(n8->c, nullptr);
    EXPECT_EQ(n8->d, nullptr);
    EXPECT_EQ(pools.planes.Count(), 1);
    EXPECT_EQ(trace.log(), "##    1    0    1    0 ##\n##    0    1    0    0 ##\n");
}

TEST(ToNodes, OnFrontWithChildrenIsANode9) {
    BSPNode node;
    node.infront = leafAt(1);
    node.onfront = listOf(test::floorAt(0));
    node.inback = leafAt(-1);
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(node, pools);
    auto* n9 = dynamic_cast<Node9*>(result.get());
    ASSERT_NE(n9, nullptr);
    // Front leaf 0, back leaf 1, then the node itself 2: the same post-order as for a Node8.
    EXPECT_EQ(dynamic_cast<Node6*>(n9->a.get())->plane, 0);
    EXPECT_NE(dynamic_cast<Node5*>(n9->b.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Node6*>(n9->c.get())->plane, 1);
    EXPECT_EQ(n9->plane, 2);
    EXPECT_EQ(linesStartingWith(trace.out(), {"@@"}),
              (std::vector<std::string>{"@@ type 9", "@@ type 6", "@@ type 6"}));
    EXPECT_EQ(trace.log().rfind("##    1    1    0    1 ##\n", 0), 0u);

    BSPNode frontOnly;
    frontOnly.infront = leafAt(1);
    frontOnly.onfront = listOf(test::floorAt(0));
    // The pools are reused on purpose. They already hold z = 1 at index 0, z = -1 at 1 and z = 0
    // at 2, so this node must get 2 again; a fresh entry would have been 3.
    auto second = convert(frontOnly, pools);
    auto* n9b = dynamic_cast<Node9*>(second.get());
    ASSERT_NE(n9b, nullptr);
    EXPECT_NE(n9b->a, nullptr);
    EXPECT_EQ(n9b->c, nullptr);
    EXPECT_EQ(n9b->plane, 2);  // the same plane, found again
}

TEST(ToNodes, FirstPolygonWithoutAPlaneDropsThePlaneNode) {
    // Two points span no plane. The floor behind them in the list has one, but only the first
    // polygon is asked, so its place in the list decides the outcome.
    auto shortFirst = [] { return listOf(test::polyOf({at(0, 0, 0), at(1, 0, 0)}), test::floorAt(0)); };
    const char* rows[] = {"@@ type 6", "@@ type 6, reversed", "@@ type 8", "@@ type 9"};
    // The rows give one case for each plane node that takes its plane from a list: on-front alone,
    // on-back alone, both with a front child, and on-front with a front child. In row 2 the
    // ceiling's valid plane does not save the node.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(rows[row]);
        BSPNode node;
        if (row == 1)
            node.onback = shortFirst();
        else
            node.onfront = shortFirst();
        if (row == 2) node.onback = listOf(test::ceilingAt(0));
        if (row >= 2) node.infront = leafAt(1);
        Pools pools;
        test::TraceCapture trace;
        // The helper also checks that the byte total is back at 0, so bytes counted for parts of a
        // dropped node must not remain in it.
        EXPECT_EQ(convert(node, pools), nullptr);
        EXPECT_EQ(linesStartingWith(trace.out(), {"@@"}).at(0), rows[row]);
        // What was converted for the dropped node is still dumped, the group of two with it.
        EXPECT_EQ(linesStartingWith(trace.out(), {"N*!F"}).size(), 2u);
    }
}

// A leftover list with polygons in it overrides the rest of the node. The on-front floor at 7 and
// the child at 8 are there to show they are ignored: only the six vertices of the two leftover
// floors reach the pool, no plane is added and no counter line is written.
TEST(ToNodes, StalledNodeIsJustItsLeftoverList) {
    BSPNode node;
    node.leftover = listOf(test::floorAt(0), test::floorAt(1));
    node.onfront = listOf(test::floorAt(7));
    node.infront = leafAt(8);
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(node, pools);
    auto* group = dynamic_cast<Node4*>(result.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count, 2);
    EXPECT_EQ(pools.vertices.Count(), 6);
    EXPECT_EQ(pools.planes.Count(), 0);
    EXPECT_EQ(trace.log(), "");
    EXPECT_EQ(trace.out().rfind("PolyList::CreateBZM.  Number of polys:    2\n", 0), 0u);
    EXPECT_EQ(trace.out().find("@@"), std::string::npos);

    // An empty leftover list does not count as a stall, so the node is converted from its other
    // parts, here into a Node6.
    BSPNode emptyLeftover;
    emptyLeftover.leftover = std::make_unique<PolyList>();
    emptyLeftover.onfront = listOf(test::floorAt(7));
    EXPECT_NE(dynamic_cast<Node6*>(convert(emptyLeftover, pools).get()), nullptr);
}

// The conversion lets go of each node's polygons as it goes, keeping only the first on-front
// polygon until the plane node is finished: that one still names the plane, even when the list
// held more and the front subtree was converted in between.
TEST(ToNodes, ConversionReleasesTheTreeButKeepsTheFirstOnFrontPlane) {
    BSPNode root;
    root.infront = std::make_unique<BSPNode>();
    root.infront->leftover = listOf(test::floorAt(8), test::floorAt(9));
    root.onfront = listOf(test::floorAt(2), test::floorAt(5));
    root.onback = listOf(test::ceilingAt(2));
    root.inback = leafAt(-1);
    Pools pools;
    test::TraceCapture trace;
    auto result = convert(root, pools);

    auto* n8 = dynamic_cast<Node8*>(result.get());
    ASSERT_NE(n8, nullptr);
    EXPECT_NE(dynamic_cast<Node4*>(n8->a.get()), nullptr);  // the stalled front child's two floors
    EXPECT_NE(dynamic_cast<Node4*>(n8->b.get()), nullptr);  // both on-front floors
    // Pool: back leaf's floor at -1, then the node's own plane from the floor at 2, not the one at 5.
    ASSERT_EQ(pools.planes.Count(), 2);
    // The stalled front child adds no plane, so the back leaf takes entry 0. Its floor at z = -1
    // gives the distance +1.
    expectPlaneEntry(pools.planes, 0, 1, 0, 0, 1);
    EXPECT_EQ(n8->plane, 1);
    expectPlaneEntry(pools.planes, 1, -2, 0, 0, 1);

    // Conversion uses up the BSP tree. Anything that has to read the children or the lists must do
    // so before toNodes, and a second call would not find them.
    EXPECT_EQ(root.infront, nullptr);
    EXPECT_EQ(root.inback, nullptr);
    EXPECT_EQ(root.onfront, nullptr);
    EXPECT_EQ(root.onback, nullptr);
    EXPECT_EQ(root.leftover, nullptr);
}

TEST(ToNodes, BuiltOppositeCoplanarPairBecomesANode8) {
    BSPNode root;
    root.polys.reset();
    root.polys.add(test::floorAt(0));
    root.polys.add(test::ceilingAt(0));
    Pools pools;
    test::TraceCapture trace;
    // Here build() sorts the pair itself, while the other tests fill the lists by hand. The floor
    // ends up on-front and the ceiling on-back, which gives a Node8 without children.
    root.build(-1, -1, -1, -1, nullptr);
    auto result = convert(root, pools);
    auto* n8 = dynamic_cast<Node8*>(result.get());
    ASSERT_NE(n8, nullptr);
    EXPECT_EQ(n8->a, nullptr);
    EXPECT_EQ(n8->d, nullptr);
    EXPECT_EQ(cornerVertex(n8->b.get(), 1), 1);
    // The ceiling shares the floor's vertices in reverse winding, so its corner 1 is vertex 2.
    EXPECT_EQ(cornerVertex(n8->c.get(), 1), 2);
    EXPECT_EQ(n8->plane, 0);
    ASSERT_EQ(pools.planes.Count(), 1);
    EXPECT_TRUE(std::signbit(pools.planes.At(0)->w));
    EXPECT_EQ(pools.planes.At(0)->z, 1);
}

}  // namespace
}  // namespace ase2bzm

namespace ase2bzm {
namespace {

// A one-sided chain far deeper than the call stack could follow: every node holds one floor on
// its own plane and the rest of the chain in front. Its children convert before its own lists, so
// the deepest floor takes the first pool entries.
TEST(ToNodes, DeepOneSidedChainConvertsInPostOrder) {
    constexpr int kLevels = 100000;
    auto root = std::make_unique<BSPNode>();
    // The chain is built from the top down through a raw pointer to its lowest node. Level n holds
    // a floor at z = n, so no two levels share a plane or a vertex and each index can be traced to
    // one level.
    BSPNode* last = root.get();
    for (int level = 0; level < kLevels; ++level) {
        if (level > 0) {
            last->infront = std::make_unique<BSPNode>();
            last = last->infront.get();
            last->polys.add(test::floorAt(static_cast<float>(level)));
        }
        last->onfront = listOf(test::floorAt(static_cast<float>(level)));
    }
    Pools pools;
    test::TraceCapture trace;
    run().verbose = false;
    std::unique_ptr<Node> tree = convert(*root, pools);
    // The conversion has already let go of the children, so at this point there is no long chain
    // left to destroy recursively.
    root.reset();

    ASSERT_EQ(pools.planes.Count(), kLevels);
    ASSERT_EQ(pools.vertices.Count(), 3 * kLevels);
    int level = 0;
    for (Node* n = tree.get(); n != nullptr; ++level) {
        // The deepest level has no child and becomes a Node6; each level above it has a front
        // child and becomes a Node9.
        const int expectedType = level == kLevels - 1 ? 6 : 9;
        ASSERT_EQ(n->type, expectedType) << "level " << level;
        // Counts the levels converted before this one. The deepest, 99999, gives 0 and so plane 0
        // and vertices from 0; the root gives 99999 and so vertices from 299997.
        const int converted = kLevels - 1 - level;
        ASSERT_EQ(static_cast<PlaneNode*>(n)->plane, converted) << "level " << level;
        // A Node6 keeps its list in slot a. A Node9 keeps it in b, because a holds the front child
        // that the walk follows next.
        Node* pair = level == kLevels - 1 ? n->a.get() : n->b.get();
        ASSERT_EQ(cornerVertex(pair, 0), 3 * converted) << "level " << level;
        n = level == kLevels - 1 ? nullptr : n->a.get();
    }
    // The loop also ends when a front child is missing, so the number of levels visited has to be
    // checked separately.
    EXPECT_EQ(level, kLevels);
    EXPECT_EQ(pools.planes.At(0)->w, -(kLevels - 1.0));  // the deepest floor, z = 99999
}

}  // namespace
}  // namespace ase2bzm
