// Polygon classification against planes and other polygons, copy and the log dumps.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/GeomHelpers.h"
#include "geometry/GeometryFixtures.h"
#include "geometry/Poly.h"
#include "geometry/PolyList.h"
#include "support/Bytes.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;
using test::fw;
using test::polyOf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One polygon to be classified against z = 0. Where recompute is set, stored is not read and stays
// empty.
struct ClassifyCase {
    const char* name;
    std::vector<APoint> corners;
    bool recompute;  // compute the polygon's plane from its corners, else keep `stored`
    Plane stored;
    Side expected;
};

// The corners decide first: some in front and none behind is xdInFront, the reverse xdInBack, and
// both is xdCrossing. Only when all corners are on the plane does the angle between the two
// normals choose, below 90 degrees for xdOnFront and otherwise xdOnBack.
TEST(ClassifyAgainst, FollowsTheCornerCountsAndTheAngleOfTheNormals) {
    const Plane z0(0, 0, 1, 0);
    // The edges (1, 0, 0) and (0, 1, 0) give the normal (0, 0, 1), the same as z0. The list below
    // swaps the last two corners, which turns the normal to (0, 0, -1) and the angle to 180
    // degrees.
    const std::vector<APoint> ccw = {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)};
    const std::vector<APoint> cw = {at(0, 0, 0), at(0, 1, 0), at(1, 0, 0)};
    // Corners on the plane do not count towards either side: "on and in front" is xdInFront with
    // two of its three corners on it. Distances of -0.0009 and 0.0009 both count as on, so that
    // case goes on to the normals. A NaN normal ends as xdOnEither, and a polygon without corners
    // as xdCrossing.
    const ClassifyCase cases[] = {
        {"in the plane, same normal", ccw, true, {}, xdOnFront},
        {"in the plane, opposite normal", cw, true, {}, xdOnBack},
        // dot 0: AcosDegrees gives 89.99999999987, which rounds to 90.0f and is not below 90.
        {"in the plane, normal at right angles", ccw, false, Plane(1, 0, 0, 0), xdOnBack},
        {"in the plane, plane of a two-corner polygon", ccw, false, Plane(0, 0, 0, 0), xdOnBack},
        // The stored normal counts, not the winding of the corners.
        {"in the plane, stale opposite plane", ccw, false, Plane(0, 0, -1, 0), xdOnBack},
        {"in the plane, NaN normal", ccw, false, Plane(kNaN, 0, 0, 0), xdOnEither},
        {"on and in front", {at(0, 0, 0), at(1, 0, 0), at(0, 1, 1)}, true, {}, xdInFront},
        {"on and behind", {at(0, 0, 0), at(1, 0, 0), at(0, 1, -1)}, true, {}, xdInBack},
        {"wholly in front", {at(0, 0, 1), at(1, 0, 2), at(0, 1, 3)}, true, {}, xdInFront},
        {"both sides and on", {at(0, 0, -1), at(1, 0, 0), at(0, 1, 1)}, true, {}, xdCrossing},
        {"within the epsilon on both sides", {at(0, 0, -0.0009f), at(1, 0, 0.0009f), at(0, 1, 0)}, true, {}, xdOnFront},
        {"no corners", {}, false, Plane(0, 0, 1, 0), xdCrossing},
    };
    for (const ClassifyCase& k : cases) {
        SCOPED_TRACE(k.name);
        Poly p;
        for (const APoint& c : k.corners) p.addPoint(c);
        if (k.recompute)
            p.computePlane();
        else
            p.plane = k.stored;
        EXPECT_EQ(p.classifyAgainst(z0), k.expected);
    }
}

// Rounding can take the dot product of two unit normals slightly past 1, where the arc cosine is
// NaN. Unclamped, a polygon in its own plane could then end like the NaN case above, as
// xdOnEither.
TEST(ClassifyAgainst, DotProductJustBeyondOneIsClampedNotOnEither) {
    // This triangle's unit normal (-0x3F3504F4, 0x3F3504F4, 0) has a self dot product of 1.0000001f.
    auto p = test::planed(polyOf({at(0, 0, 0), at(0, 0, 1), at(3, 3, 0)}));
    // The bit patterns are asserted because the test means something only with exactly this
    // rounding. A normal one bit shorter might give a dot product of at most 1 and never reach the
    // clamp.
    ASSERT_EQ(fw(p->plane.a), 0xBF3504F4u);
    ASSERT_EQ(fw(p->plane.b), 0x3F3504F4u);
    // The sum is formed in double and rounded to float once. The c term is left out because c is 0
    // for this triangle.
    const double selfDot = static_cast<double>(p->plane.a) * p->plane.a + static_cast<double>(p->plane.b) * p->plane.b;
    ASSERT_GT(roundToFloat(selfDot), 1.0f);
    EXPECT_EQ(p->classifyAgainst(p->plane), xdOnFront);

    // The same triangle wound the other way: dot -1.0000001f, clamped to -1.
    auto q = test::planed(polyOf({at(0, 0, 0), at(3, 3, 0), at(0, 0, 1)}));
    EXPECT_EQ(q->classifyAgainst(p->plane), xdOnBack);
}

// The answer belongs to the plane asked about: the floor at height 1 is in front of the one at 0,
// and the lower one is behind the upper.
TEST(ClassifyAgainst, AnotherPolygonsPlane) {
    auto low = test::planed(test::floorAt(0));
    auto high = test::planed(test::floorAt(1));
    EXPECT_EQ(high->classifyAgainst(low->plane), xdInFront);
    EXPECT_EQ(low->classifyAgainst(high->plane), xdInBack);
}

// The fields hold different values wherever a mix-up is likely, such as 1 to 5 in the counters, so
// a copy that swaps two of them fails.
TEST(Copy, CarriesEveryFieldAndTheCornersInOrder) {
    Poly p;
    // Corner i is at (i, 2i, 3), so its position gives its place in the order.
    for (int i = 0; i < 4; ++i) p.addPoint(APoint(i, 2.0f * i, 3, 0.5f, 0.25f, 0.1f, 0.2f, 0.3f));
    p.plane = Plane(0.5f, -0.5f, 0.25f, -7);
    p.materialRef = 7;
    p.subMaterial = 2;
    p.clipper = 1;
    p.displayClass = 9;
    p.inFront = 1;
    p.inBack = 2;
    p.onFront = 3;
    p.onBack = 4;
    p.crossing = 5;

    auto c = p.copy();
    EXPECT_EQ(c->plane.a, 0.5f);
    EXPECT_EQ(c->plane.b, -0.5f);
    EXPECT_EQ(c->plane.c, 0.25f);
    EXPECT_EQ(c->plane.d, -7);
    EXPECT_EQ(c->materialRef, 7);
    EXPECT_EQ(c->subMaterial, 2);
    EXPECT_EQ(c->clipper, 1);
    EXPECT_EQ(c->displayClass, 9);
    EXPECT_EQ(c->inFront, 1);
    EXPECT_EQ(c->inBack, 2);
    EXPECT_EQ(c->onFront, 3);
    EXPECT_EQ(c->onBack, 4);
    EXPECT_EQ(c->crossing, 5);
    ASSERT_EQ(c->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->points[i].x, static_cast<float>(i));
        EXPECT_EQ(c->points[i].y, 2.0f * i);
        EXPECT_EQ(c->points[i].v, 0.25f);
        EXPECT_EQ(c->points[i].b, 0.3f);
    }
    // The original is changed after copying; the copy must keep 0, so the two do not share their
    // corners.
    p.points[0].x = 99;
    EXPECT_EQ(c->points[0].x, 0);
}

// The values try the edges of the format. Numbers wider than their field, such as 4444 and
// 123456.5, widen the line and are not cut. -0.0625 is a tie at three decimals and comes out as
// -0.062, and a d of minus zero keeps its sign.
TEST(Dump, WritesTheFixedTextsToTheLog) {
    Poly p;
    p.addPoint(APoint(1, -2.5f, 1000.125f, 0.5f, 0.25f, 1, 0.5f, 0));
    p.addPoint(APoint(123456.5f, 0, -0.0625f, -0.125f, 10, 0.25f, 0.75f, 0.125f));
    p.plane = Plane(0.5f, -0.25f, 1, -0.0f);
    p.inFront = 1;
    p.inBack = 22;
    p.onFront = 333;
    p.onBack = 4444;
    p.crossing = 0;
    EXPECT_EQ(test::dumpOf(p),
              "  Plane (      0.500,      -0.250,       1.000)      -0.000\n"
              "  InFront:   1, InBack:  22, OnFront: 333, OnBack: 4444, Crossing:   0\n"
              "    (   1.000,   -2.500, 1000.125) tx( 0.50000,  0.25000), (1.000000, 0.500000, 0.000000)\n"
              "    (123456.500,    0.000,   -0.062) tx(-0.12500, 10.00000), (0.250000, 0.750000, 0.125000)\n");
}

// The corner lines are kept from one dump to the next; the plane line must follow the plane the
// polygon holds at each dump, bit for bit, while a copy made before keeps the plane it was made with.
TEST(Dump, PlaneLineFollowsARecomputedPlaneAndCopiesKeepTheirs) {
    auto p = polyOf({at(2, 0, 0), at(2, 1, 0), at(2, 0, 1)});
    const std::string corners =
        "    (   2.000,    0.000,    0.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n"
        "    (   2.000,    1.000,    0.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n"
        "    (   2.000,    0.000,    1.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n";
    const std::string counters = "  InFront:   0, InBack:   0, OnFront:   0, OnBack:   0, Crossing:   0\n";
    const std::string unset = "  Plane (      0.000,       0.000,       1.000)       0.000\n";
    // Edges (0, 1, 0) and (0, 0, 1): the normal is (1, 0, 0), and d = -(1 * 2).
    const std::string own = "  Plane (      1.000,       0.000,       0.000)      -2.000\n";
    std::string log = test::dumpOf(*p);
    // This copy is taken after a dump but before the plane is computed, so it must go on showing
    // the unset plane while p shows its own.
    auto before = p->copy();
    p->computePlane();
    log += test::dumpOf(*p) + test::dumpOf(*before);
    // A copy taken after computePlane must show the new plane, not the line written by the first
    // dump.
    auto after = p->copy();
    log += test::dumpOf(*after);
    EXPECT_EQ(log, unset + counters + corners + own + counters + corners + unset + counters + corners + own + counters +
                       corners);
    // Zero and minus zero are different planes to the trace: a plane in z = 0 has d = -(1 * 0).
    auto floor = polyOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)});
    log = test::dumpOf(*floor);
    floor->computePlane();
    log += test::dumpOf(*floor);
    // The two planes differ only in the sign of d. A check for a changed plane that used == would
    // treat 0 and -0 as equal and repeat the old line, and the second search would then fail.
    EXPECT_NE(log.find("  Plane (      0.000,       0.000,       1.000)       0.000\n" + counters), std::string::npos);
    EXPECT_NE(log.find("  Plane (      0.000,       0.000,       1.000)      -0.000\n" + counters), std::string::npos);
}

TEST(Dump, SilentWhenVerboseIsOff) {
    PolyList list;
    list.add(test::polyOf({at(1, 2, 3)}));
    test::TraceCapture trace;
    // The switch is turned off only around the dump, and even the line with the polygon count must
    // be missing. It is set back to true before the test ends so that the setting does not stay
    // off.
    run().verbose = false;
    list.dump();
    run().verbose = true;
    EXPECT_EQ(trace.log(), "");
}

}  // namespace
}  // namespace ase2bzm
