// Collision hull planes: the coplanarity tolerance that merges the triangles of one face, and no more.
#include <gtest/gtest.h>

#include <vector>

#include "import/HullPlanes.h"

namespace ase2bzm {
namespace {

// A box from (0, 0, 0) to (2, 2, 2), outward, two triangles a face; `lift` raises corner (2, 2, 2).
std::vector<HullTriangle> box(float lift) {
    const std::array<float, 3> c[8] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0},        {0, 2, 0},
                                       {0, 0, 2}, {2, 0, 2}, {2, 2, 2 + lift}, {0, 2, 2}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<HullTriangle> t;
    for (const auto& q : quads) {
        t.push_back({c[q[0]], c[q[1]], c[q[2]]});
        t.push_back({c[q[0]], c[q[2]], c[q[3]]});
    }
    return t;
}

TEST(HullPlanes, TrianglesOfOneFaceMergeWithinTheTolerance) {
    // Lifted by far less than the tolerance, each face's two triangles stay one plane.
    HullPlanes flat = hullPlanes(box(kHullCoplanarTolerance / 20));
    EXPECT_EQ(flat.fault, HullFault::None);
    EXPECT_EQ(flat.volume.Count(), 6);
    // Lifted well past it, the top folds along its diagonal into two planes (the side faces keep the corner in
    // their planes): a ridge, still convex, with seven planes.
    HullPlanes bent = hullPlanes(box(0.05f));
    EXPECT_EQ(bent.fault, HullFault::None);
    EXPECT_EQ(bent.volume.Count(), 7);
    // Pushed in, it is not convex.
    EXPECT_EQ(hullPlanes(box(-0.05f)).fault, HullFault::NotConvex);
    // Every face turned inwards (a room seen from inside) is the same hull with its planes facing in.
    std::vector<HullTriangle> inward = box(0);
    for (HullTriangle& t : inward) std::swap(t[1], t[2]);
    HullPlanes in = hullPlanes(inward);
    ASSERT_EQ(in.fault, HullFault::None);
    ASSERT_EQ(in.volume.Count(), 6);
    EXPECT_EQ(in.volume.At(0).c, 1);  // the bottom, z = 0, now facing up
    EXPECT_EQ(in.volume.At(0).d, 0);
    EXPECT_EQ(in.volume.At(1).c, -1);  // the top, z = 2, facing down
    EXPECT_EQ(in.volume.At(1).d, 2);
}

TEST(HullPlanes, OpenOrEmptyHullsAreRefused) {
    std::vector<HullTriangle> open = box(0);
    open.pop_back();
    EXPECT_EQ(hullPlanes(open).fault, HullFault::Open);
    EXPECT_EQ(hullPlanes({}).fault, HullFault::Open);
    const HullTriangle t = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    EXPECT_EQ(hullPlanes(std::vector<HullTriangle>{t}).fault, HullFault::Open);
    // Two faces that meet in an edge the wrong way round (one of them turned inside out) leave it unbalanced.
    std::vector<HullTriangle> turned = box(0);
    std::swap(turned[0][1], turned[0][2]);
    std::swap(turned[1][1], turned[1][2]);
    EXPECT_EQ(hullPlanes(turned).fault, HullFault::Open);
}

}  // namespace
}  // namespace ase2bzm
