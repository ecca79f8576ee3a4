// Plane computation from corners, point classification and the crossing point of a segment.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "geometry/GeometryFixtures.h"
#include "geometry/Plane.h"
#include "geometry/Poly.h"
#include "support/Bytes.h"

namespace ase2bzm {
namespace {

using test::at;
using test::fw;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The expected values are bit patterns because a float comparison takes +0 and -0 as equal, and
// several cases differ only in the sign of a zero d. They also pin results to the last bit, so a
// change in where rounding happens shows here.
struct PlaneCase {
    const char* name;
    std::vector<APoint> corners;
    uint32_t a, b, c, d;  // expected bit patterns
};

TEST(ComputePlane, GivesTheNormalisedPlaneOfTheFirstThreeCorners) {
    const uint32_t one = 0x3F800000, minusOne = 0xBF800000, zero = 0, minusZero = 0x80000000;
    const PlaneCase cases[] = {
        {"no corners", {}, zero, zero, zero, zero},
        {"one corner", {at(1, 2, 3)}, zero, zero, zero, zero},
        {"two corners", {at(0, 0, 0), at(1, 0, 0)}, zero, zero, zero, zero},
        {"collinear", {at(0, 0, 0), at(1, 1, 1), at(2, 2, 2)}, zero, zero, one, zero},
        {"coincident", {at(1, 2, 3), at(1, 2, 3), at(1, 2, 3)}, zero, zero, one, zero},
        {"first three collinear, fourth off the line",
         {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0), at(0, 1, 0)},
         zero,
         zero,
         one,
         zero},
        // The sum at the second corner is +0, so d is its negation -0.
        {"counter-clockwise in z = 0", {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, zero, zero, one, minusZero},
        {"clockwise in z = 0", {at(0, 0, 0), at(0, 1, 0), at(1, 0, 0)}, zero, zero, minusOne, minusZero},
        {"raised to z = 2", {at(0, 0, 2), at(1, 0, 2), at(0, 1, 2)}, zero, zero, one, 0xC0000000},
        {"later corners ignored", {at(0, 0, 2), at(1, 0, 2), at(0, 1, 2), at(7, 7, 7)}, zero, zero, one, 0xC0000000},
        {"normal of length 12", {at(0, 0, 0), at(3, 0, 0), at(0, 0, 4)}, zero, minusOne, zero, minusZero},
        // 1 / float(sqrt 3) rounded to float; d is -b at the second corner (0, 1, 0).
        {"tilted", {at(1, 0, 0), at(0, 1, 0), at(0, 0, 1)}, 0x3F13CD3A, 0x3F13CD3A, 0x3F13CD3A, 0xBF13CD3A},
        // The cross product is kept in double: rounding any one of its components to float first
        // changes c, and rounding nx or ny changes a too.
        {"cross product kept in double",
         {at(1.6f, 2.1f, 0.6f), at(-0.2f, 2.9f, -2.2f), at(2.6f, -0.7f, -2.4f)},
         0xBF3E2441,
         0xBF184308,
         0x3E9D7605,
         0x40102F3E},
    };
    for (const PlaneCase& k : cases) {
        SCOPED_TRACE(k.name);
        Poly p;
        for (const APoint& c : k.corners) p.addPoint(c);
        p.plane = Plane(9, 9, 9, 9);
        p.computePlane();
        EXPECT_EQ(fw(p.plane.a), k.a);
        EXPECT_EQ(fw(p.plane.b), k.b);
        EXPECT_EQ(fw(p.plane.c), k.c);
        EXPECT_EQ(fw(p.plane.d), k.d);
    }
}

TEST(ClassifyPoint, EpsilonIsStrictAndNaNLiesOnThePlane) {
    struct Case {
        Plane plane;
        APoint point;
        Side expected;
    } cases[] = {
        {Plane(0, 0, 1, 0), at(0, 0, 0.001f), xdInFront},  // exactly the epsilon is not "on"
        {Plane(0, 0, 1, 0), at(0, 0, 0.0009f), xdOnEither},
        {Plane(0, 0, 1, 0), at(0, 0, -0.001f), xdInBack},
        {Plane(0, 0, 1, 0), at(0, 0, -0.0009f), xdOnEither},
        {Plane(0, 0, 1, 0), at(5, -5, 0), xdOnEither},
        {Plane(0, 0, 1, 0), at(0, 0, 3), xdInFront},
        {Plane(0, 0, 1, 0), at(0, 0, -3), xdInBack},
        // 2.001f - 2 is 0.00099992..., below the float epsilon 0.0010000000475.
        {Plane(0, 0, 1, -2), at(0, 0, 2.001f), xdOnEither},
        {Plane(0, 0, 1, -2), at(0, 0, 1), xdInBack},
        // Tilted, every term counting, with both signs: 2x - y + 0.5z - 1 and -x + 2y - 0.5z + 0.5.
        {Plane(2, -1, 0.5f, -1), at(1, 1, 2), xdInFront},        // 2 - 1 + 1 - 1 = 1
        {Plane(2, -1, 0.5f, -1), at(0, 0, 0), xdInBack},         // -1
        {Plane(2, -1, 0.5f, -1), at(1, 1, 0), xdOnEither},       // 2 - 1 - 1 = 0
        {Plane(2, -1, 0.5f, -1), at(0, -1, 0), xdOnEither},      // 1 - 1 = 0
        {Plane(2, -1, 0.5f, -1), at(0, 0, 1.998f), xdOnEither},  // 0.999 - 1: -0.00099999
        {Plane(2, -1, 0.5f, -1), at(0, 0, 2.002f), xdInFront},   // 1.001 - 1: 0.00100005
        {Plane(-1, 2, -0.5f, 0.5f), at(2, 0, 0), xdInBack},      // -2 + 0.5
        {Plane(-1, 2, -0.5f, 0.5f), at(0, 1, 2), xdInFront},     // 2 - 1 + 0.5
        {Plane(-1, 2, -0.5f, 0.5f), at(1, 0.5f, 1), xdOnEither},
        {Plane(0, 0, 1, 0), at(0, 0, kNaN), xdOnEither},
        {Plane(kNaN, 0, 1, 0), at(1, 0, 5), xdOnEither},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "plane d " << k.plane.d << ", point z " << k.point.z);
        EXPECT_EQ(k.plane.classifyPoint(k.point), k.expected);
    }
}

// The polygon has no corners, so a plane computed from them would be all zeros and put every point
// on it. The sides come from the stored plane instead: z = 3 gives 3 - 2 = 1, z = 1 gives -1 and z
// = 2 gives 0.
TEST(ClassifyPoint, PolygonUsesItsStoredPlane) {
    Poly p;
    p.plane = Plane(0, 0, 1, -2);
    EXPECT_EQ(p.classifyPoint(at(0, 0, 3)), xdInFront);
    EXPECT_EQ(p.classifyPoint(at(0, 0, 1)), xdInBack);
    EXPECT_EQ(p.classifyPoint(at(0, 0, 2)), xdOnEither);
}

// The distances of the ends are -1 and 1, so t = -1 / (-1 - 1) = 0.5 and x = 2 + 0.5·(4 - 2) = 3.
// The inputs are exact in binary, which is why plain equality will do. Exchanging the two ends
// would go unseen at the midpoint; the test of touching ends catches that.
TEST(IntersectSegment, MidpointInterpolatesAllEightComponents) {
    const Plane z0(0, 0, 1, 0);
    const APoint from(2, 4, -1, 0, 1, 0, 1, 0.25f);
    const APoint to(4, 8, 1, 1, 0, 1, 0, 0.75f);
    auto x = z0.intersectSegment(from, to);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(x->x, 3);
    EXPECT_EQ(x->y, 6);
    EXPECT_EQ(x->z, 0);
    EXPECT_EQ(x->u, 0.5f);
    EXPECT_EQ(x->v, 0.5f);
    EXPECT_EQ(x->r, 0.5f);
    EXPECT_EQ(x->g, 0.5f);
    EXPECT_EQ(x->b, 0.5f);
}

// Both ends belong to the segment: t = 0 / (0 - 4) = 0 in the first call and t = 4 / (4 - 0) = 1
// in the second. The unequal x and u values at the two ends show which one was returned.
TEST(IntersectSegment, TouchingEndsGiveTheEndItself) {
    const Plane z0(0, 0, 1, 0);
    auto atStart = z0.intersectSegment(APoint(1, 2, 0, 0.25f, 0, 0, 0, 0), APoint(5, 6, 4, 1, 0, 0, 0, 0));
    ASSERT_TRUE(atStart.has_value());
    EXPECT_EQ(atStart->x, 1);
    EXPECT_EQ(atStart->u, 0.25f);
    auto atEnd = z0.intersectSegment(APoint(1, 2, 4, 0, 0, 0, 0, 0), APoint(5, 6, 0, 0.75f, 0, 0, 0, 0));
    ASSERT_TRUE(atEnd.has_value());
    EXPECT_EQ(atEnd->x, 5);
    EXPECT_EQ(atEnd->z, 0);
    EXPECT_EQ(atEnd->u, 0.75f);
}

// With t = from / (from - to) over the signed distances of the ends, the third call gives 1 / (1 -
// 2) = -1 and the fourth -2 / (-2 + 1) = 2, both outside 0 to 1. A segment lying in the plane
// gives nothing either, so an empty result does not mean that the ends are off the plane.
TEST(IntersectSegment, NothingWhenParallelOrOutsideTheSegment) {
    const Plane z0(0, 0, 1, 0);
    EXPECT_FALSE(z0.intersectSegment(at(0, 0, 1), at(5, 3, 1)).has_value());    // den = 0
    EXPECT_FALSE(z0.intersectSegment(at(0, 0, 0), at(5, 3, 0)).has_value());    // in the plane: den = 0
    EXPECT_FALSE(z0.intersectSegment(at(0, 0, 1), at(0, 0, 2)).has_value());    // t = -1
    EXPECT_FALSE(z0.intersectSegment(at(0, 0, -2), at(0, 0, -1)).has_value());  // t = 2
}

// Tilted planes where every term of the crossing point counts, with both signs: a term taken with the wrong sign
// moves the point off the plane or loses it, whichever way the segment runs.
TEST(IntersectSegment, TiltedPlanesUseEveryTermWithItsSign) {
    struct Case {
        const char* name;
        Plane plane;
        APoint from, to;
        APoint crossing;
    } cases[] = {
        // den = (0 - 1) * 2 + (0 - 1) * -1 + (0 - 2) * 0.5 = -2, num = -1, t = 0.5.
        {"2x - y + 0.5z = 1, behind to front", Plane(2, -1, 0.5f, -1), APoint(0, 0, 0, 0, 1, 0, 0.5f, 1),
         APoint(1, 1, 2, 1, 0, 1, 0.5f, 0), APoint(0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f)},
        // The same edge the other way: den = 2, num = 1, t = 0.5.
        {"2x - y + 0.5z = 1, front to behind", Plane(2, -1, 0.5f, -1), at(1, 1, 2), at(0, 0, 0), at(0.5f, 0.5f, 1)},
        // den = (2 - 0) * -1 + (0 - 1) * 2 + (0 - 2) * -0.5 = -3, num = -1.5, t = 0.5.
        {"-x + 2y - 0.5z = -0.5", Plane(-1, 2, -0.5f, 0.5f), at(2, 0, 0), at(0, 1, 2), at(1, 0.5f, 1)},
        // den = -2 - 1 - 1 = -4, num = -1, t = 0.25.
        {"x + y + z = 1, a quarter along", Plane(1, 1, 1, -1), APoint(0, 0, 0, 0, 0, 0, 0, 0),
         APoint(2, 1, 1, 4, 8, 1, 0.5f, 0.25f), APoint(0.5f, 0.25f, 0.25f, 1, 2, 0.25f, 0.125f, 0.0625f)},
        // den = (4 - 0) * -1 + (0 - 0) * 1 + (4 - 0) * -1 = -8, num = -4 - 4 + 6 = -2, t = 0.25.
        {"-x + y - z = -6", Plane(-1, 1, -1, 6), at(4, 0, 4), at(0, 0, 0), at(3, 0, 3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto x = k.plane.intersectSegment(k.from, k.to);
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(x->x, k.crossing.x);
        EXPECT_EQ(x->y, k.crossing.y);
        EXPECT_EQ(x->z, k.crossing.z);
        EXPECT_EQ(x->u, k.crossing.u);
        EXPECT_EQ(x->v, k.crossing.v);
        EXPECT_EQ(x->r, k.crossing.r);
        EXPECT_EQ(x->g, k.crossing.g);
        EXPECT_EQ(x->b, k.crossing.b);
    }
    // Parallel to a tilted plane: den = (0 - 1) * 2 + (0 - 2) * -1 + 0 = 0.
    EXPECT_FALSE(Plane(2, -1, 0.5f, -1).intersectSegment(at(0, 0, 0), at(1, 2, 0)).has_value());
    // Beyond the segment's end on a tilted plane: t = -1 / -0.5 = 2.
    EXPECT_FALSE(Plane(1, 1, 1, -1).intersectSegment(at(0, 0, 0), at(0.25f, 0.25f, 0)).has_value());
}

TEST(IntersectSegment, EachComponentIsRoundedOnceFromDouble) {
    // t = 2.4f / 2.5000001f = 0.96000004f; stepping through float products would give y 0x3E6D9170,
    // z exactly 0 and u 0x3F3126EA instead.
    const APoint from(0.9f, -1.4f, 2.4f, 0.5f, 1.0f, 0.2f, 0.0f, 1.0f);
    const APoint to(2.9f, 0.3f, -0.1f, 0.7f, 0.3f, 0.6f, 1.0f, 0.0f);
    auto x = Plane(0, 0, 1, 0).intersectSegment(from, to);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(fw(x->x), 0x40347AE2u);
    EXPECT_EQ(fw(x->y), 0x3E6D916Eu);
    // The crossing point is not snapped onto the plane: z comes out near -9.3e-8 because t was
    // rounded to float. That is far within the epsilon of 0.001, so the point still classifies as
    // on the plane.
    EXPECT_EQ(fw(x->z), 0xB3C7AE15u);
    EXPECT_EQ(fw(x->u), 0x3F3126E9u);
    EXPECT_EQ(fw(x->v), 0x3EA7EF9Du);
    EXPECT_EQ(fw(x->r), 0x3F158107u);
    EXPECT_EQ(fw(x->g), 0x3F75C290u);
    EXPECT_EQ(fw(x->b), 0x3D23D700u);
}

}  // namespace
}  // namespace ase2bzm
