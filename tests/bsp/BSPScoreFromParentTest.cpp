// Scoring a child from the counters its copies carry must give what classifying every pair gives.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "bsp/BSPNode.h"
#include "geometry/GeometryFixtures.h"
#include "support/TestSupport.h"

namespace ase2bzm::test {
namespace {

struct Counters {
    int inFront, inBack, onFront, onBack, crossing;
    bool operator==(const Counters&) const = default;
};

Counters countersOf(const Poly& p) { return {p.inFront, p.inBack, p.onFront, p.onBack, p.crossing}; }

// An inward-facing ring of wall triangles (each node peels one wall off, the rest stays in front)
// plus a few slanted triangles that cross the walls and so reach the children as split pieces.
void fillRing(PolyList& list, int walls) {
    const double step = 2 * 3.14159265358979 / walls;
    for (int k = 0; k < walls; ++k) {
        float x0 = static_cast<float>(10 * std::cos(k * step)), y0 = static_cast<float>(10 * std::sin(k * step));
        float x1 = static_cast<float>(10 * std::cos((k + 1) * step));
        float y1 = static_cast<float>(10 * std::sin((k + 1) * step));
        list.add(polyOf({at(x0, y0, 0), at(x0, y0, 3), at(x1, y1, 0)}));
        list.add(polyOf({at(x1, y1, 0), at(x0, y0, 3), at(x1, y1, 3)}));
    }
    for (int k = 0; k < 4; ++k) {
        float s = static_cast<float>(k);
        list.add(polyOf({at(-12 + s, -1, 1), at(12, 1 + s, 2), at(0.5f, 12, 1.5f)}));
    }
}

// Classifying every pair from scratch, on plain copies that know nothing of their parent.
std::vector<Counters> scoredFromScratch(const PolyList& polys) {
    BSPNode fresh;
    for (const auto& p : polys.polys) fresh.polys.add(p->copy());
    fresh.computeScores();
    std::vector<Counters> result;
    for (const auto& p : fresh.polys.polys) result.push_back(countersOf(*p));
    return result;
}

TEST(BSPScoreFromParent, ChildCountersEqualAFullRescoreAtEveryLevel) {
    TraceCapture capture;
    BSPNode root;
    fillRing(root.polys, 24);
    BSPNode* node = &root;
    node->computeScores();
    int incrementalLevels = 0;
    for (int level = 0; level < 12 && node != nullptr; ++level) {
        node->chooseSplitter();
        node->sortPolys(nullptr);
        BSPNode* child = node->infront.get();
        if (child == nullptr) break;
        const std::vector<Counters> expected = scoredFromScratch(child->polys);
        for (const auto& p : child->polys.polys) p->computePlane();
        if (child->computeScores()) ++incrementalLevels;
        ASSERT_EQ(child->polys.count(), static_cast<int>(expected.size()));
        for (int i = 0; i < child->polys.count(); ++i)
            EXPECT_EQ(countersOf(*child->polys.at(i)), expected[static_cast<size_t>(i)])
                << "level " << level << " polygon " << i;
        node = child;
    }
    // The ring peels one wall per level, so the short way must have been taken at least once.
    EXPECT_GT(incrementalLevels, 0);
}

// The sort moves the parent's polygons into its lists: a child's scoring must still find, through
// the parent, the polygons its sibling and the on-plane lists now hold, and the split originals.
// The splitter x = 9.9 cuts the ring near one side, so the front child keeps most of the parent's
// polygons and scores from the parent's counters; the small back child may score either way.
TEST(BSPScoreFromParent, ChildrenScoreFromPolygonsThatWentToTheirSiblingOrOnThePlane) {
    TraceCapture capture;
    BSPNode root;
    fillRing(root.polys, 48);
    root.polys.add(polyOf({at(9.9f, -1, 0), at(9.9f, 1, 0), at(9.9f, 0, 1)}));  // in x = 9.9, facing +x
    root.polys.add(polyOf({at(9.9f, 1, 0), at(9.9f, -1, 0), at(9.9f, 0, 1)}));  // in x = 9.9, facing -x
    root.computeScores();
    root.plane = Plane(-1, 0, 0, 9.9f);
    root.sortPolys(nullptr);
    ASSERT_NE(root.infront, nullptr);
    ASSERT_NE(root.inback, nullptr);
    ASSERT_NE(root.onfront, nullptr);
    ASSERT_NE(root.onback, nullptr);
    int pieces = 0;
    for (BSPNode* child : {root.infront.get(), root.inback.get()}) {
        const bool front = child == root.infront.get();
        const std::vector<Counters> expected = scoredFromScratch(child->polys);
        for (int o : child->origins) pieces += o < 0;
        const bool fromParent = child->computeScores();
        if (front) {
            EXPECT_TRUE(fromParent) << "the front child's counters must come from the parent's";
        }
        ASSERT_EQ(child->polys.count(), static_cast<int>(expected.size()));
        for (int i = 0; i < child->polys.count(); ++i)
            EXPECT_EQ(countersOf(*child->polys.at(i)), expected[static_cast<size_t>(i)])
                << (front ? "front" : "back") << " polygon " << i;
    }
    // The ring's walls across x = 9.9 and the slanted triangles were split.
    EXPECT_GT(pieces, 0);
}

TEST(BSPScoreFromParent, RefusedForNodesFilledFromOutsideOrWithForeignPolygons) {
    BSPNode root;
    fillRing(root.polys, 6);
    TraceCapture capture;
    EXPECT_FALSE(root.computeScores());
    root.chooseSplitter();
    root.sortPolys(nullptr);
    ASSERT_NE(root.infront, nullptr);
    // A polygon added behind the sort's back has no origin: the node must classify from scratch.
    root.infront->polys.add(floorAt(0.5f));
    EXPECT_FALSE(root.infront->computeScores());
}

}  // namespace
}  // namespace ase2bzm::test
