// Bulk classification must give, side by side, what classifying each polygon on its own gives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/GeomHelpers.h"
#include "geometry/CornerBlock.h"
#include "geometry/GeometryFixtures.h"
#include "geometry/PolyList.h"

namespace ase2bzm {
namespace {

using test::at;
using test::polyOf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The facing rule written out with the exact angle function.
Side facingByAngle(float dot) {
    if (std::isnan(dot)) return xdOnEither;
    dot = std::fmax(-1.0f, std::fmin(1.0f, dot));
    return roundToFloat(AcosDegrees(dot)) < 90 ? xdOnFront : xdOnBack;
}

Side facingOf(float dot) { return Poly::facing(Plane(dot, 0, 0, 0), Plane(1, 0, 0, 0)); }

TEST(Facing, SignShortcutAgreesWithTheAngleAroundEveryBoundary) {
    // The smallest positive dot whose rounded angle is below 90, found with the exact rule.
    float low = 0, high = 1;  // facingByAngle(low) is back, facingByAngle(high) is front
    while (std::nextafter(low, 2.0f) < high) {
        const float mid = low + (high - low) / 2;
        (facingByAngle(mid) == xdOnFront ? high : low) = mid == low ? std::nextafter(low, 2.0f) : mid;
    }
    ASSERT_EQ(facingByAngle(high), xdOnFront);
    ASSERT_EQ(facingByAngle(std::nextafter(high, 0.0f)), xdOnBack);
    ASSERT_GT(high, 1e-8f);
    ASSERT_LT(high, 1e-7f);

    std::vector<float> dots = {0.0f,
                               -0.0f,
                               1.0f,
                               -1.0f,
                               1e-6f,
                               -1e-6f,
                               1e-7f,
                               1e-5f,
                               0.5f,
                               -0.5f,
                               kInf,
                               -kInf,
                               kNaN,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min()};
    for (float centre : {high, 1e-6f, 1.0f, -1.0f, 0.0f}) {
        float up = centre, down = centre;
        for (int step = 0; step < 64; ++step) {
            dots.push_back(up = std::nextafter(up, kInf));
            dots.push_back(down = std::nextafter(down, -kInf));
        }
    }
    for (float dot : dots) EXPECT_EQ(facingOf(dot), facingByAngle(dot)) << std::hexfloat << dot;
}

// Every case of the per-corner rule, with triangles enough for full groups and a partial one.
PolyList mixedList() {
    PolyList list;
    const float e = kOnPlaneEpsilon;
    const std::vector<std::vector<APoint>> shapes = {
        {at(0, 0, 1), at(1, 0, 2), at(0, 1, 3)},     // in front
        {at(0, 0, -1), at(1, 0, -2), at(0, 1, -3)},  // behind
        {at(0, 0, -1), at(1, 0, 0), at(0, 1, 1)},    // crossing
        {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)},     // on, facing +z
        {at(0, 0, 0), at(0, 1, 0), at(1, 0, 0)},     // on, facing -z
        {at(0, 0, 0), at(1, 0, 0), at(0, 1, 1)},     // on and in front
        {at(0, 0, e), at(1, 0, -e), at(0, 1, 0)},    // exactly at the epsilon both ways
        {at(0, 0, std::nextafter(e, 0.0f)), at(1, 0, -std::nextafter(e, 0.0f)), at(0, 1, 0)},  // just inside
        {at(0, 0, kNaN), at(1, 0, 0), at(0, 1, 0)},           // a NaN distance is on the plane
        {at(0, 0, 3e38f), at(1, 0, 3e38f), at(0, 1, 3e38f)},  // the distance overflows the float range
        {at(0, 0, -3e38f), at(1, 0, 1), at(0, 1, 1)},
        {at(0, 0, kInf), at(1, 0, -kInf), at(0, 1, 0)},
        {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)},  // a quad on the plane
        {at(0, 0, 1), at(1, 0, -1), at(1, 1, 1), at(0, 1, 1), at(0, 0.5f, 2)},
        {at(0, 0, 0), at(1, 0, 0)},  // too few corners
        {},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& shape : shapes) {
            auto p = std::make_unique<Poly>();
            for (const APoint& c : shape) p->addPoint(c);
            p->computePlane();
            list.add(std::move(p));
        }
    list.add(nullptr);
    // Stored planes the corners do not give: the facing test uses the stored one.
    list.add(test::floorAt(0));
    list.at(list.count() - 1)->plane = Plane(kNaN, 0, 0, 0);
    list.add(test::floorAt(0));
    list.at(list.count() - 1)->plane = Plane(1e-7f, 0, 0, 0);
    return list;
}

// Splitters that meet the corners of the blocks below at every kind of distance.
const Plane kSplitters[] = {Plane(0, 0, 1, 0),          Plane(0, 0, -1, 0),   Plane(0, 0, 1, -1),
                            Plane(0.6f, 0, 0.8f, 0.1f), Plane(0, 0, 1, kNaN), Plane(0, 0, 1, 2e-3f),
                            Plane(1e-7f, 0, 1, 0),      Plane(0, 0, 0, 0),    Plane(0, 0, 1, kOnPlaneEpsilon)};

// Every build of the kernel, each with its name for a failure's message.
struct Kernel {
    CornerBlock::Instructions use;
    const char* name;
};
constexpr Kernel kKernels[] = {{CornerBlock::Instructions::Best, "best"},
                               {CornerBlock::Instructions::Baseline, "baseline"},
                               {CornerBlock::Instructions::Scalar, "scalar"}};

// The block's tally against `s` with every kernel equals `expected`.
void expectTallyWithEveryKernel(const CornerBlock& block, const Plane& s, const SideTally& expected) {
    for (const Kernel& k : kKernels)
        EXPECT_EQ(block.tally(s, k.use), expected) << k.name << " " << s.a << " " << s.b << " " << s.c << " " << s.d;
}

// The block's tally against each splitter, with every kernel, equals each polygon classified on its own and
// summed by side (nulls skipped).
template <class Polys>
void expectTalliesAsOneByOne(const CornerBlock& block, const Polys& polys) {
    for (const Plane& s : kSplitters) {
        SideTally expected{};
        for (const auto& p : polys)
            if (p) ++expected[Poly::classifyCorners(p->points.data(), p->count(), p->plane, s)];
        expectTallyWithEveryKernel(block, s, expected);
    }
}

TEST(CornerBlock, TallyEqualsClassifyingEachPolygonAlone) {
    const PolyList list = mixedList();
    expectTalliesAsOneByOne(CornerBlock(list), list.polys);
}

// Polygons of 0 to 8 corners and one of 13, interleaved in the list; each count has 1 to 9 of
// them, so that the last group of four holds 1, 2, 3 or 4 and some counts fill whole groups
// before it. The corners' heights cycle through the distances where a side changes, so that each
// lane of a group sees other cases. Every second polygon lies in the plane z = 0 (heights within
// the epsilon, NaN among them) with a stored plane that faces up, down, sideways or is NaN, so
// that the facing test decides it.
TEST(CornerBlock, TallyOfMixedCornerCountsEqualsClassifyingEachPolygonAlone) {
    const float e = kOnPlaneEpsilon, inside = std::nextafter(e, 0.0f);
    const float anywhere[] = {1, -1, 0, e, -e, inside, -inside, kNaN, kInf, -kInf, 3e38f, -3e38f, 2e-3f, 1e-30f};
    const float onPlane[] = {0, inside, -inside, kNaN, 1e-30f, -0.0f, 5e-4f};
    const Plane facings[] = {Plane(0, 0, 1, 0),    Plane(0, 0, -1, 0),    Plane(1, 0, 0, 0),
                             Plane(kNaN, 0, 0, 0), Plane(1e-7f, 0, 0, 0), Plane(0.6f, 0, -0.8f, 0)};
    const int cornerCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13};
    // Polygons of each count: 1, 3, 5, 7, 9, 2, 4, 6, 8, 1.
    auto polygonsOf = [](size_t countIndex) { return 1 + static_cast<int>(countIndex * 2 % 9); };
    PolyList list;
    int made = 0;
    for (int round = 0; round < 9; ++round)
        for (size_t i = 0; i < std::size(cornerCounts); ++i) {
            if (round >= polygonsOf(i)) continue;
            auto p = std::make_unique<Poly>();
            const bool flat = made % 2 == 1;
            for (int c = 0; c < cornerCounts[i]; ++c) {
                const size_t pick = static_cast<size_t>(made * 5 + c * 3);
                const float z = flat ? onPlane[pick % std::size(onPlane)] : anywhere[pick % std::size(anywhere)];
                p->addPoint(at(static_cast<float>(c % 3), static_cast<float>(c / 3), z));
            }
            p->computePlane();
            if (flat) p->plane = facings[static_cast<size_t>(made) % std::size(facings)];
            list.add(std::move(p));
            ++made;
        }
    list.add(nullptr);
    expectTalliesAsOneByOne(CornerBlock(list), list.polys);
    // The same polygons picked by pointer, in another order and with gaps, tally the same.
    std::vector<const Poly*> picked;
    for (int i = list.count() - 1; i >= 0; --i) picked.push_back(i % 5 == 0 ? nullptr : list.at(i));
    expectTalliesAsOneByOne(CornerBlock(picked), picked);
}

// Distances a double step either side of the middle between the epsilon and the float below it:
// the float rounding decides the side, and the middle itself rounds to the even neighbour. With
// the splitter (0.5, 0.5, 2^-62, 0) a corner (x, y, z) is at 0.5 x + 0.5 y + 2^-62 z, exact in
// double; one such corner in each polygon, the others at the origin, on the plane.
TEST(CornerBlock, DistancesBesideTheEpsilonRoundToTheSidesOfTheFloats) {
    const float e = kOnPlaneEpsilon, below = std::nextafter(e, 0.0f);
    // The epsilon's last bit is odd, so the middle rounds down to `below`: on the plane.
    ASSERT_EQ(std::bit_cast<uint32_t>(e) % 2, 1u);
    const Plane s(0.5f, 0.5f, std::ldexp(1.0f, -62), 0);
    struct Case {
        APoint corner;
        Side side;
    };
    const Case cases[] = {
        {at(below, e, 0), xdOnFront},      // the middle
        {at(below, e, 1), xdInFront},      // a step above it rounds to the epsilon
        {at(below, e, -1), xdOnFront},     // a step below it
        {at(e, e, 0), xdInFront},          // the epsilon itself
        {at(below, below, 0), xdOnFront},  // the float below it
        {at(-below, -e, 0), xdOnFront},   {at(-below, -e, -1), xdInBack},     {at(-below, -e, 1), xdOnFront},
        {at(-e, -e, 0), xdInBack},        {at(-below, -below, 0), xdOnFront},
    };
    PolyList list;
    SideTally expected{};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Three to five corners, the one off the origin at each place in turn.
        const size_t corners = 3 + i % 3;
        auto p = std::make_unique<Poly>();
        for (size_t c = 0; c < corners; ++c) p->addPoint(c == i % corners ? cases[i].corner : at(0, 0, 0));
        p->plane = s;  // facing the splitter: on the plane means in front of it
        EXPECT_EQ(p->classifyAgainst(s), cases[i].side) << i;
        ++expected[cases[i].side];
        list.add(std::move(p));
    }
    expectTallyWithEveryKernel(CornerBlock(list), s, expected);
}

// One polygon of each kind against the floor plane z = 0, counted by hand.
TEST(CornerBlock, TallyOfOneOfEachKindAgainstTheFloor) {
    const float e = kOnPlaneEpsilon;
    PolyList list;
    list.add(test::planed(test::polyOf({at(0, 0, 1), at(1, 0, 1), at(0, 1, 1)})));                   // in front
    list.add(test::planed(test::polyOf({at(0, 0, -2), at(1, 0, -2), at(1, 1, -2), at(0, 1, -2)})));  // behind
    list.add(
        test::planed(test::polyOf({at(0, 0, -1), at(1, 0, 0), at(2, 1, 1), at(1, 2, 0), at(0, 1, 0)})));  // crossing
    // Six corners in z = 0 wound counter-clockwise seen from above: on the plane, facing it.
    list.add(
        test::planed(test::polyOf({at(0, 0, 0), at(1, 0, 0), at(2, 1, 0), at(2, 2, 0), at(1, 2, 0), at(0, 1, 0)})));
    // The same six wound the other way: facing away.
    list.add(
        test::planed(test::polyOf({at(0, 1, 0), at(1, 2, 0), at(2, 2, 0), at(2, 1, 0), at(1, 0, 0), at(0, 0, 0)})));
    // Two corners within the epsilon: on the plane, and its plane of zeros is at 90 degrees: facing away.
    list.add(test::planed(test::polyOf({at(0, 0, e / 2), at(1, 0, -e / 2)})));
    list.add(std::make_unique<Poly>());  // no corners: on no side, so crossing
    // Seven corners on the plane but one exactly at the epsilon: in front.
    list.add(test::planed(
        test::polyOf({at(0, 0, 0), at(1, 0, 0), at(2, 1, 0), at(2, 2, e), at(1, 3, 0), at(0, 2, 0), at(-1, 1, 0)})));
    const CornerBlock block(list);
    SideTally expected{};
    expected[xdInFront] = 2;
    expected[xdInBack] = 1;
    expected[xdOnFront] = 1;
    expected[xdOnBack] = 2;
    expected[xdCrossing] = 2;
    expectTallyWithEveryKernel(block, Plane(0, 0, 1, 0), expected);
}

}  // namespace
}  // namespace ase2bzm
