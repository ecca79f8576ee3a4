// Scoring a BSP node's polygons, choosing its splitter and sorting its polygons against it.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bsp/BSPNode.h"
#include "core/Threads.h"
#include "geometry/DumpText.h"
#include "geometry/GeometryFixtures.h"
#include "scene/Cupboard.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

// Comparisons such as < and > are false for NaN, so a polygon or plane containing it cannot be
// placed on a definite side.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Expected tallies in the order of the braces used below: in front, in back, on front, on back,
// crossing. This is not the order of the counts passed to build, where in back comes last.
struct Counters {
    int inFront, inBack, onFront, onBack, crossing;
};

void expectCounters(const Poly& p, Counters c) {
    EXPECT_EQ(p.inFront, c.inFront);
    EXPECT_EQ(p.inBack, c.inBack);
    EXPECT_EQ(p.onFront, c.onFront);
    EXPECT_EQ(p.onBack, c.onBack);
    EXPECT_EQ(p.crossing, c.crossing);
}

TEST(ScorePolys, CountsEveryOtherPolygonAgainstEachPlane) {
    BSPNode node;
    node.polys.add(test::floorAt(0));
    node.polys.add(test::floorAt(1));
    node.polys.add(test::ceilingAt(0));
    node.polys.add(test::polyOf({at(2, 0, -1), at(3, 0, -1), at(2, 0, 2)}));  // the plane y = 0, facing -y
    // Planes and counters start out wrong on purpose: scoring must work out each plane from the
    // corners and start every tally at zero, or the 9s would show up in the sums.
    for (auto& p : node.polys.polys) {
        p->plane = Plane(1, 0, 0, 0);
        p->inFront = p->inBack = p->onFront = p->onBack = p->crossing = 9;
    }
    test::TraceCapture trace;
    node.computeScores();
    node.polys.dump();

    EXPECT_EQ(node.polys.at(2)->plane.c, -1);
    EXPECT_EQ(node.polys.at(3)->plane.b, -1);
    // Seen from the floor at 0, the floor at 1 is in front, the ceiling faces against it on the
    // same plane, and the upright triangle, from z = -1 to 2, crosses.
    expectCounters(*node.polys.at(0), {1, 0, 0, 1, 1});
    expectCounters(*node.polys.at(1), {0, 2, 0, 0, 1});
    // This plane faces down, so the floor at 1 that was in front of polygon 0 is behind here.
    expectCounters(*node.polys.at(2), {0, 1, 0, 1, 1});
    // The floors and the ceiling touch y = 0 with an edge and otherwise lie at y > 0, behind a
    // plane facing -y. Touching is not crossing, so all three count as in back.
    expectCounters(*node.polys.at(3), {0, 3, 0, 0, 0});

    const std::string log = trace.log();
    EXPECT_EQ(log.rfind("PolyList with 4 polys\n", 0), 0u);
    size_t from = 0;
    for (const char* line : {"  InFront:   1, InBack:   0, OnFront:   0, OnBack:   1, Crossing:   1\n",
                             "  InFront:   0, InBack:   2, OnFront:   0, OnBack:   0, Crossing:   1\n",
                             "  InFront:   0, InBack:   1, OnFront:   0, OnBack:   1, Crossing:   1\n",
                             "  InFront:   0, InBack:   3, OnFront:   0, OnBack:   0, Crossing:   0\n"}) {
        size_t found = log.find(line, from);
        ASSERT_NE(found, std::string::npos) << line;
        // Each search starts after the previous hit, so the four lines must come in list order and
        // one line cannot satisfy two expectations.
        from = found + 1;
    }
}

// Neither direction counts: the floor has no side of a NaN plane, and the triangle with the NaN
// corner has none of the floor's plane. The five counters of a polygon can therefore add up to
// less than the number of other polygons.
TEST(ScorePolys, OnEitherCountsNowhere) {
    BSPNode node;
    node.polys.add(test::floorAt(0));
    node.polys.add(test::polyOf({at(0, 0, 0), at(1, 0, 0), at(kNaN, 0, 0)}));  // its plane is NaN
    node.computeScores();
    expectCounters(*node.polys.at(0), {0, 0, 0, 0, 0});
    expectCounters(*node.polys.at(1), {0, 0, 0, 0, 0});
}

// Many polygons share each plane bit for bit: the per-plane tally less each polygon's own term
// must give what classifying every ordered pair gives.
TEST(ScorePolys, SharedPlanesGiveThePairwiseCounters) {
    BSPNode node;
    // Four groups of six polygons, each group on one plane. The floor triangles and their reversed
    // twins share z = 0 but not the normal, so they must not be tallied as one plane. The quads
    // add polygons with more than three corners.
    for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(i);
        node.polys.add(test::polyOf({at(x, 0, 0), at(x + 1, 0, 0), at(x, 1, 0)}));                  // z = 0, up
        node.polys.add(test::polyOf({at(x, 0, 0), at(x, 1, 0), at(x + 1, 0, 0)}));                  // z = 0, down
        node.polys.add(test::polyOf({at(0, x, -1), at(0, x + 1, -1), at(0, x, 2)}));                // x = 0
        node.polys.add(test::polyOf({at(x, 0, 3), at(x + 1, 0, 3), at(x, 1, 3), at(x, 0.5f, 3)}));  // z = 3
    }
    node.polys.add(test::polyOf({at(-5, -5, -2), at(9, 1, 4), at(1, 9, 1)}));  // crosses the others
    node.polys.add(test::polyOf({at(0, 0, 0), at(1, 0, 0), at(kNaN, 0, 0)}));  // a NaN plane
    // An empty slot must be passed over without shifting the indices of the others.
    node.polys.add(nullptr);
    node.computeScores();

    const int n = node.polys.count();
    for (int i = 0; i < n; ++i) {
        const Poly* p = node.polys.at(i);
        if (p == nullptr) continue;
        // The side value is the index, 0 to 5. Slot 4, on either, is filled but not compared,
        // since a polygon has no counter for it.
        int counts[6] = {};
        // The plain pairwise count to compare with: skipping j == i is what taking off a polygon's
        // own term must amount to.
        for (int j = 0; j < n; ++j)
            if (j != i && node.polys.at(j) != nullptr) ++counts[node.polys.at(j)->classifyAgainst(p->plane)];
        SCOPED_TRACE(testing::Message() << "polygon " << i);
        expectCounters(*p,
                       {counts[xdInFront], counts[xdInBack], counts[xdOnFront], counts[xdOnBack], counts[xdCrossing]});
    }
    // The first floor triangle: the z = 3 quads in front, the other five up-facing floor triangles
    // on its plane facing its way, the six down-facing ones against it, the walls and the slanted
    // triangle crossing; the NaN-plane triangle counts nowhere.
    expectCounters(*node.polys.at(0), {6, 0, 5, 6, 7});
}

// The counters one polygon brings to the choice. Crossing comes before on front here, unlike in
// Counters, so rows cannot be copied between the two.
struct Candidate {
    uint8_t clipper;
    int inFront, inBack, crossing, onFront;
};

struct ChooseCase {
    const char* name;
    std::vector<Candidate> polys;
    int chosen;  // -1: none
};

// The score is |inFront - inBack|, lowest first, and an equal score does not displace an earlier
// polygon. Four passes run until one finds something: clippers without crossings, then all
// clippers, then polygons without crossings, then all polygons. A score must be below the pass's
// starting limit, ten million in the first and a hundred million afterwards.
TEST(ChooseSplitter, PassesPreferCleanClippersThenClippersThenCleanPolygons) {
    // As an example, the first row has a plain polygon with score 0 and no crossings, and a
    // clipper with score 5 and three crossings. Pass 1 finds nothing, pass 2 takes the clipper,
    // and the better score of the plain polygon is never looked at.
    const ChooseCase cases[] = {
        {"a crossing clipper beats a clean plain polygon", {{0, 1, 1, 0, 0}, {1, 5, 0, 3, 0}}, 1},
        {"a clean clipper beats every score", {{0, 0, 0, 0, 0}, {1, 9, 0, 2, 0}, {1, 7, 0, 0, 0}}, 2},
        {"clean before crossing", {{0, 0, 0, 1, 0}, {0, 4, 0, 0, 0}}, 1},
        {"all crossing: lowest score", {{0, 5, 0, 1, 0}, {0, 1, 3, 2, 0}, {0, 3, 1, 1, 0}}, 1},
        {"equal scores: the earlier wins", {{0, 3, 0, 1, 0}, {0, 2, 1, 0, 0}, {0, 1, 2, 0, 0}}, 1},
        {"the score is an absolute difference", {{0, 0, 5, 0, 0}, {0, 4, 0, 0, 0}}, 1},
        {"on-plane counts play no part", {{0, 2, 0, 0, 99}, {0, 3, 0, 0, 0}}, 0},
        {"pass 1 starts at ten million", {{1, 10000000, 0, 0, 0}, {1, 5, 0, 1, 0}}, 1},
        {"just below ten million", {{1, 9999999, 0, 0, 0}, {1, 5, 0, 1, 0}}, 0},
        {"pass 2 starts at a hundred million", {{1, 50000000, 0, 1, 0}, {0, 0, 0, 0, 0}}, 0},
        {"pass 3 starts at a hundred million", {{0, 50000000, 0, 0, 0}, {0, 1, 0, 1, 0}}, 0},
        {"no pass takes a hundred million", {{0, 100000000, 0, 0, 0}}, -1},
        {"just below a hundred million", {{0, 99999999, 0, 1, 0}}, 0},
        {"no polygons", {}, -1},
    };
    for (const ChooseCase& k : cases) {
        SCOPED_TRACE(k.name);
        BSPNode node;
        // A plane that no candidate has, so that a node left without a splitter can be told from
        // one that took a plane.
        node.plane = Plane(0, 1, 0, -42);
        for (size_t i = 0; i < k.polys.size(); ++i) {
            auto p = test::floorAt(0);
            // The geometry is the same for all candidates, and d carries the index plus one. After
            // the choice, node.plane.d names the winner.
            p->plane = Plane(0, 0, 1, static_cast<float>(i + 1));
            p->clipper = k.polys[i].clipper;
            p->inFront = k.polys[i].inFront;
            p->inBack = k.polys[i].inBack;
            p->crossing = k.polys[i].crossing;
            p->onFront = k.polys[i].onFront;
            // The same number goes into both on-plane counters, so a score that used either of
            // them would go wrong in the on-plane row.
            p->onBack = k.polys[i].onFront;
            node.polys.add(std::move(p));
        }
        test::TraceCapture trace;
        testing::internal::CaptureStderr();
        node.chooseSplitter();
        const std::string err = testing::internal::GetCapturedStderr();
        if (k.chosen < 0) {
            // With nothing chosen, the only output is the line on stderr: no trace, and the node's
            // plane stays as it was.
            EXPECT_EQ(err, "ARSE!\n");
            EXPECT_EQ(trace.log(), "");
            EXPECT_EQ(node.plane.b, 1);
            EXPECT_EQ(node.plane.d, -42);
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(node.plane.d, static_cast<float>(k.chosen + 1));
            std::ostringstream line;
            line << "Plane of best splitter [" << k.chosen << "]: (0.000000, 0.000000, 1.000000) x " << k.chosen + 1
                 << ".000000\n";
            EXPECT_EQ(trace.log(), line.str());
        }
    }
}

// A lone polygon in front of the plane goes to the on-front list and one behind it to the on-back
// list, not into a child. A child would again hold just that polygon, so the recursion ends here,
// and no side line or group is traced.
TEST(SortPolys, SinglePolygonOffThePlaneGoesToAnOnListSilently) {
    const struct {
        float z;
        bool toOnFront;
    } cases[] = {{3, true}, {-3, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.z);
        BSPNode node;
        node.polys.add(test::planed(test::floorAt(k.z)));
        // Taken before the sort, because afterwards the node's slot is null and the address could
        // no longer be read from it.
        const Poly* const original = node.polys.at(0);
        node.plane = Plane(0, 0, 1, 0);
        test::TraceCapture trace;
        node.sortPolys(nullptr);
        EXPECT_EQ(trace.log(), "");
        EXPECT_EQ(node.infront, nullptr);
        EXPECT_EQ(node.inback, nullptr);
        PolyList* target = k.toOnFront ? node.onfront.get() : node.onback.get();
        PolyList* other = k.toOnFront ? node.onback.get() : node.onfront.get();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(other, nullptr);
        ASSERT_EQ(target->count(), 1);
        // Moved, not copied: the node keeps its count but no longer owns the polygon.
        EXPECT_EQ(target->at(0), original);
        EXPECT_EQ(target->at(0)->points[0].z, k.z);
        EXPECT_EQ(node.polys.at(0), nullptr);
        EXPECT_EQ(node.count(), 1);
    }
}

TEST(SortPolys, EmptyNodeDoesNothing) {
    BSPNode node;
    test::TraceCapture trace;
    // Without polygons there are no side lines, and the group headings are left out as well.
    node.sortPolys(nullptr);
    EXPECT_EQ(trace.log(), "");
    EXPECT_EQ(node.onfront, nullptr);
    EXPECT_EQ(node.infront, nullptr);
}

TEST(SortPolys, OnEitherGoesToBothLists) {
    BSPNode node;
    auto p = test::floorAt(0);
    // The corners all lie on the splitter's plane, so only the facing could decide between on
    // front and on back, and the NaN in the normal prevents that. The corners themselves stay
    // finite.
    p->plane = Plane(kNaN, 0, 1, 0);
    node.polys.add(std::move(p));
    node.plane = Plane(0, 0, 1, 0);
    test::TraceCapture trace;
    node.sortPolys(nullptr);
    ASSERT_NE(node.onfront, nullptr);
    ASSERT_NE(node.onback, nullptr);
    EXPECT_EQ(node.onfront->count(), 1);
    EXPECT_EQ(node.onback->count(), 1);
    // Two lists cannot own one polygon: one of them holds a copy.
    EXPECT_NE(node.onfront->at(0), node.onback->at(0));
    EXPECT_EQ(node.onfront->at(0)->points[0].z, 0);
    EXPECT_EQ(node.onback->at(0)->points[0].z, 0);
    // Being alone does not make this sort silent: that holds for a polygon off the plane, while
    // this one gets its side line.
    EXPECT_EQ(trace.log().rfind("Side of poly [    0]: 4 (xdOnEither)\n", 0), 0u);
}

// Lines of a sort trace that name a decision or a group, without corner and plane dumps.
std::vector<std::string> skeleton(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // This separator also starts with "--" and would otherwise be taken for a group heading.
        if (line == "------------------") continue;
        // "Side of" with its space lets the polygon's line through but not the "Side1:" and
        // "Side2:" lines of a split. No prefix begins another, so a line is added at most once.
        for (const char* prefix : {"Side of", "Splitting", "The polylists", "--", "PolyList with"})
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

TEST(SortPolys, MovesPolygonsAndSplitPiecesIntoTheListsAndTracesTheGroups) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 1, -1, "CLIPPER");
    BSPNode node;
    // sortPolys is called here without computeScores, which would have worked out the planes, so
    // each polygon is given its plane before it is added.
    node.polys.add(test::planed(test::floorAt(1)));
    node.polys.add(test::planed(test::floorAt(-1)));
    node.polys.add(test::planed(test::floorAt(0)));
    node.polys.add(test::planed(test::ceilingAt(0)));
    auto crossing = test::planed(test::polyOf({at(0, 0, -1), at(1, 0, 1), at(0, 1, 1)}));
    // Material 1 is the one named CLIPPER. The reference is set directly, without the cupboard, so
    // this polygon's clipper flag stays 0 and only pieces added through the cupboard get 1.
    crossing->materialRef = 1;
    node.polys.add(std::move(crossing));
    node.plane = Plane(0, 0, 1, 0);
    // Sorting empties the slots of polygons it moves, so the addresses are noted now to compare
    // with the lists and with node.sorted later.
    std::vector<const Poly*> originals;
    for (const auto& p : node.polys.polys) originals.push_back(p.get());
    test::TraceCapture trace;
    node.sortPolys(&cupboard);

    // The split is traced right after the side line that caused it, before any group. Each child
    // reports 2 polygons: one moved there whole and one piece of the split.
    EXPECT_EQ(skeleton(trace.log()), (std::vector<std::string>{
                                         "Side of poly [    0]: 0 (xdInFront)",
                                         "Side of poly [    1]: 1 (xdInBack)",
                                         "Side of poly [    2]: 2 (xdOnFront)",
                                         "Side of poly [    3]: 3 (xdOnBack)",
                                         "Side of poly [    4]: 5 (xdCrossing)",
                                         "Splitting polygon of 3 points...",
                                         "The polylists/bspnodes after sorting contain:",
                                         "--BSPNode::infront---",
                                         "PolyList with 2 polys",
                                         "--BSPNode::inback----",
                                         "PolyList with 2 polys",
                                         "--PolyList::onfront--",
                                         "PolyList with 1 polys",
                                         "--PolyList::onback---",
                                         "PolyList with 1 polys",
                                     }));
    ASSERT_NE(node.infront, nullptr);
    ASSERT_NE(node.inback, nullptr);
    ASSERT_EQ(node.infront->polys.count(), 2);
    ASSERT_EQ(node.inback->polys.count(), 2);
    EXPECT_EQ(node.infront->polys.at(0)->points[0].z, 1);
    EXPECT_EQ(node.inback->polys.at(0)->points[0].z, -1);
    EXPECT_EQ(node.onfront->at(0)->plane.c, 1);
    EXPECT_EQ(node.onback->at(0)->plane.c, -1);

    // Front piece X1, B, C, X2 and back piece A, X1, X2, with X1 = (0.5, 0, 0) and X2 = (0, 0.5, 0).
    const Poly& front = *node.infront->polys.at(1);
    const Poly& back = *node.inback->polys.at(1);
    ASSERT_EQ(front.count(), 4);
    ASSERT_EQ(back.count(), 3);
    // A and B have z = -1 and z = 1, so the edge meets z = 0 halfway: 0 + 0.5 * (1 - 0) = 0.5.
    // Halves are exact in binary, so the comparison can be exact too.
    EXPECT_EQ(front.points[0].x, 0.5f);
    EXPECT_EQ(front.points[1].x, 1);
    EXPECT_EQ(front.points[3].y, 0.5f);
    EXPECT_EQ(back.points[0].z, -1);
    EXPECT_EQ(back.points[2].y, 0.5f);
    // The pieces went through the cupboard; the node's own polygon is unchanged.
    EXPECT_EQ(front.clipper, 1);
    EXPECT_EQ(back.clipper, 1);
    EXPECT_EQ(node.polys.at(4)->clipper, 0);
    EXPECT_EQ(node.polys.count(), 5);
    // Sorting only fills the children; building them is left to build.
    EXPECT_EQ(node.infront->built, 0);

    // The polygons that went to one list are the node's own, moved there; only the split one stays,
    // and the node still finds each of them by its position.
    EXPECT_EQ(node.infront->polys.at(0), originals[0]);
    EXPECT_EQ(node.inback->polys.at(0), originals[1]);
    EXPECT_EQ(node.onfront->at(0), originals[2]);
    EXPECT_EQ(node.onback->at(0), originals[3]);
    // The first four slots are null but still there, so the split polygon keeps index 4 and the
    // positions in sorted stay valid.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(node.polys.at(i), nullptr) << i;
    EXPECT_EQ(node.polys.at(4), originals[4]);
    EXPECT_EQ(node.sorted, originals);
    // Each child names its polygons' positions there, a piece none.
    EXPECT_EQ(node.infront->originList, &node.sorted);
    // The front child's first polygon was at position 0 here; its second is a piece that never had
    // a position, hence -1.
    EXPECT_EQ(node.infront->origins, (std::vector<int>{0, -1}));
    EXPECT_EQ(node.inback->origins, (std::vector<int>{1, -1}));
}

// A node longer than one batch of runs sorted against z = 0 on one thread and on several, with crossing polygons
// in both batches and at the first batch's end: its trace, worked from the trace's wording, must come in list
// order, each split's lines right after its polygon's side line, and the lists after the sort in list order too.
TEST(SortPolys, LongNodeTracesInListOrder) {
    constexpr int kPolygons = 4096 + 70;
    // The first two lie inside the first batch of 4096, 4095 is its last polygon and 4099 is in
    // the second. All four leave remainder 3 when divided by 4, so they replace polygons that
    // would have gone on back.
    const std::set<int> crossing = {99, 1099, 4095, 4099};
    // Nothing is scored in this test, so every dumped polygon shows zero counters.
    const test::DumpCounters none;
    // The signs count because the dump prints them: a floor at 2 has d = -2, one at -2 has d = 2,
    // and a plane worked out at height 0 has negative zero.
    const Plane ownFloor2(0, 0, 1, -2), ownFloorMinus2(0, 0, 1, 2), ownFloor0(0, 0, 1, -0.0f);
    // Split pieces are dumped with the default plane and its positive zero, not with their
    // parent's wall plane: the sort does not work out planes for them.
    const Plane ownCeiling0(0, 0, -1, -0.0f), ownWall(0, -1, 0, -0.0f), pieceDefault(0, 0, 1, 0);
    std::string sides, front, back, onFront, onBack;
    int fronts = 0, backs = 0, onFronts = 0, onBacks = 0;
    // The index is the side number. Slot 4 is empty since no polygon in this list is on either
    // side.
    const char* const sideText[] = {"0 (xdInFront)", "1 (xdInBack)", "2 (xdOnFront)", "3 (xdOnBack)", "",
                                    "5 (xdCrossing)"};
    auto sideLine = [&](int i, int side) {
        char line[64];
        std::snprintf(line, sizeof line, "Side of poly [%5d]: %s\n", i, sideText[side]);
        return std::string(line);
    };
    auto node = std::make_unique<BSPNode>();
    for (int i = 0; i < kPolygons; ++i) {
        const auto x = static_cast<float>(i);
        if (crossing.count(i) != 0) {
            // In the plane y = 0, facing -y: A behind, B and C in front; X1 = A + (B - A) / 2, X2 = C + (A - C) / 2.
            const APoint a = at(x, 0, -1), b = at(x + 1, 0, 1), c = at(x, 0, 1);
            const APoint x1 = at(x + 0.5f, 0, 0), x2 = at(x, 0, 0);
            node->polys.add(test::planed(test::polyOf({a, b, c})));
            sides += sideLine(i, 5) + "Splitting polygon of 3 points...\n" + test::polyDump(ownWall, none, {a, b, c}) +
                     "------------------\n";
            sides += "Points   0 &    1:\n" + test::cornerDump(a) + test::cornerDump(b) +
                     "Side1: 1 (xdInBack)\nSide2: 0 (xdInFront)\n"
                     "Crossing back to front, adding to inback & adding crossing point.\n";
            sides += "Points   1 &    2:\n" + test::cornerDump(b) + test::cornerDump(c) +
                     "Side1: 0 (xdInFront)\nSide2: 0 (xdInFront)\nSegment all on front, adding to infront.\n";
            sides += "Points   2 &    0:\n" + test::cornerDump(c) + test::cornerDump(a) +
                     "Side1: 0 (xdInFront)\nSide2: 1 (xdInBack)\n"
                     "Crossing front to back, adding to infront & adding crossing point.\n";
            // Pieces are appended to the same texts as whole polygons, in the order of i, because
            // the lists after the sort must mix the two in just that order.
            front += test::polyDump(pieceDefault, none, {x1, b, c, x2});
            back += test::polyDump(pieceDefault, none, {a, x1, x2});
            ++fronts;
            ++backs;
            continue;
        }
        // The remainder is the side number itself: 0 floors at z = 2, 1 floors at z = -2, 2 floors
        // on the plane, 3 ceilings on the plane.
        const int side = i % 4;
        const float z = side == 0 ? 2.0f : side == 1 ? -2.0f : 0.0f;
        const APoint p0 = at(x, 0, z), p1 = at(x + 1, 0, z), p2 = at(x, 1, z);
        sides += sideLine(i, side);
        switch (side) {
            case 0:
                node->polys.add(test::planed(test::polyOf({p0, p1, p2})));
                front += test::polyDump(ownFloor2, none, {p0, p1, p2});
                ++fronts;
                break;
            case 1:
                node->polys.add(test::planed(test::polyOf({p0, p1, p2})));
                back += test::polyDump(ownFloorMinus2, none, {p0, p1, p2});
                ++backs;
                break;
            case 2:
                node->polys.add(test::planed(test::polyOf({p0, p1, p2})));
                onFront += test::polyDump(ownFloor0, none, {p0, p1, p2});
                ++onFronts;
                break;
            default:
                // Swapping the last two corners turns the normal to -z, and the dump must list the
                // corners in that same order.
                node->polys.add(test::planed(test::polyOf({p0, p2, p1})));
                onBack += test::polyDump(ownCeiling0, none, {p0, p2, p1});
                ++onBacks;
                break;
        }
    }
    auto listDump = [](int count, const std::string& polygons) {
        return "PolyList with " + std::to_string(count) + " polys\n" + polygons;
    };
    // All side and split lines come first and the four groups follow. Each crossing polygon is
    // counted in front and in back, so the four counts add up to 4166 + 4 = 4170.
    const std::string expected = sides + "The polylists/bspnodes after sorting contain:\n--BSPNode::infront---\n" +
                                 listDump(fronts, front) + "--BSPNode::inback----\n" + listDump(backs, back) +
                                 "--PolyList::onfront--\n" + listDump(onFronts, onFront) + "--PolyList::onback---\n" +
                                 listDump(onBacks, onBack);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        BSPNode copy;
        // A sort moves polygons out of its node, so each run gets its own copies, which bring
        // along the planes that sorting needs.
        for (const auto& p : node->polys.polys) copy.polys.add(p->copy());
        copy.plane = Plane(0, 0, 1, 0);
        setThreadCount(threads);
        test::TraceCapture trace;
        copy.sortPolys(nullptr);
        // The thread count is not tied to the node and would stay at 4 for later tests, so it goes
        // to 0 before anything is checked.
        setThreadCount(0);
        // A plain truth test keeps a failure short; EXPECT_EQ would print both texts, which run to
        // many thousands of lines.
        EXPECT_TRUE(trace.log() == expected) << "the trace differs";
    }
}

}  // namespace
}  // namespace ase2bzm
