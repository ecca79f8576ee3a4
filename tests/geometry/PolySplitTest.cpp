// Cutting a polygon by a plane: the pieces, their attributes and the edge-by-edge trace.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "geometry/GeometryFixtures.h"
#include "geometry/Poly.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

// An expected corner by position alone. Texture coordinates and colours are left to the tests that
// interpolate them, so the case tables stay short.
struct XYZ {
    float x, y, z;
};

// Compares the corners in order, so a piece that starts at another corner fails even if its
// outline is the same. The equality is exact: the inputs are chosen so that crossing points fall
// on halves, which floats hold without rounding, and 0 equals -0 here. The count is asserted first
// because the loop indexes p.points by the expected size. A failed assertion leaves only this
// helper, and the calling test goes on.
void expectPositions(const Poly& p, const std::vector<XYZ>& expected) {
    ASSERT_EQ(p.count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "corner " << i);
        EXPECT_EQ(p.points[i].x, expected[i].x);
        EXPECT_EQ(p.points[i].y, expected[i].y);
        EXPECT_EQ(p.points[i].z, expected[i].z);
    }
}

// The per-edge decision lines of a split trace, without dumps and side lines.
std::vector<std::string> actionLines(const std::string& log) {
    // Keeps whatever no prefix matches, so a new kind of trace line would turn up among the
    // actions and fail the comparison.
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        bool trace = false;
        // The prefixes are matched at the start of the line only, and the leading blanks matter.
        // The counters line contains "Crossing:" but starts with "  InFront", so it is dropped,
        // while an action line starting with "Crossing front to back" stays.
        for (const char* prefix : {"Splitting", "  Plane", "  InFront", "    (", "---", "Points", "Side"})
            if (line.rfind(prefix, 0) == 0) trace = true;
        if (!trace) out.push_back(line);
    }
    return out;
}

// A triangle with corners A and B in front of z = 0 and C behind it, each with its own
// attributes, and the trace lines of the three corners.
void addTriangleABC(Poly& source) {
    // Each corner has one colour channel at 1 and the others at 0, so an interpolated colour tells
    // which two corners it was mixed from. The values must agree with kLineA, kLineB and kLineC.
    source.addPoint(APoint(0, 0, 1, 0, 0, 1, 0, 0));   // A, in front
    source.addPoint(APoint(2, 0, 1, 1, 0, 0, 1, 0));   // B, in front
    source.addPoint(APoint(0, 0, -1, 0, 1, 0, 0, 1));  // C, behind
}
const char* const kLineA =
    "    (   0.000,    0.000,    1.000) tx( 0.00000,  0.00000), (1.000000, 0.000000, 0.000000)\n";
const char* const kLineB =
    "    (   2.000,    0.000,    1.000) tx( 1.00000,  0.00000), (0.000000, 1.000000, 0.000000)\n";
const char* const kLineC =
    "    (   0.000,    0.000,   -1.000) tx( 0.00000,  1.00000), (0.000000, 0.000000, 1.000000)\n";

// Checks the whole trace of one split: the source's dump with its counters, a rule, then for each
// edge its two corners, their sides and the action taken. The last edge is 2 & 0, which closes the
// polygon. The five counters differ so that a swapped pair would show in the header.
TEST(Split, TwoCornersInFrontTraceEveryEdge) {
    Poly source;
    addTriangleABC(source);
    source.inFront = 1;
    source.inBack = 2;
    source.onFront = 3;
    source.onBack = 4;
    source.crossing = 5;
    Poly front, back;
    const std::string log = test::splitTraced(source, Plane(0, 0, 1, 0), front, back);

    const std::string a = kLineA, b = kLineB, c = kLineC;
    EXPECT_EQ(log,
              "Splitting polygon of 3 points...\n"
              "  Plane (      0.000,       0.000,       1.000)       0.000\n"
              "  InFront:   1, InBack:   2, OnFront:   3, OnBack:   4, Crossing:   5\n" +
                  a + b + c +
                  "------------------\n"
                  "Points   0 &    1:\n" +
                  a + b +
                  "Side1: 0 (xdInFront)\nSide2: 0 (xdInFront)\n"
                  "Segment all on front, adding to infront.\n"
                  "Points   1 &    2:\n" +
                  b + c +
                  "Side1: 0 (xdInFront)\nSide2: 1 (xdInBack)\n"
                  "Crossing front to back, adding to infront & adding crossing point.\n"
                  "Points   2 &    0:\n" +
                  c + a +
                  "Side1: 1 (xdInBack)\nSide2: 0 (xdInFront)\n"
                  "Crossing back to front, adding to inback & adding crossing point.\n");

    // X1 on B-C and X2 on C-A, both at t = 0.5.
    expectPositions(front, {{0, 0, 1}, {2, 0, 1}, {1, 0, 0}, {0, 0, 0}});
    // Each edge adds its own start corner and, if it crosses, the crossing point to both pieces.
    // A-B adds nothing behind, so the back piece starts with X1 from B-C, then takes C and X2 from
    // C-A. The front piece collects A, B, X1, X2 in the same walk.
    expectPositions(back, {{1, 0, 0}, {0, 0, -1}, {0, 0, 0}});
    // X1 lies between B (u 1, v 0, green) and C (u 0, v 1, blue). Halfway, u, v, green and blue
    // are each 0.5.
    const APoint& x1 = back.points[0];
    EXPECT_EQ(x1.u, 0.5f);
    EXPECT_EQ(x1.v, 0.5f);
    EXPECT_EQ(x1.g, 0.5f);
    EXPECT_EQ(x1.b, 0.5f);
    // X2 lies between C (v 1, blue) and A (v 0, red), so v, red and blue are 0.5. It is the last
    // corner of the front piece because C-A is the last edge walked.
    const APoint& x2 = front.points[3];
    EXPECT_EQ(x2.v, 0.5f);
    EXPECT_EQ(x2.r, 0.5f);
    EXPECT_EQ(x2.b, 0.5f);
    // Splitting reads the source and leaves its corners in place.
    EXPECT_EQ(source.count(), 3);
}

// A traced split gives the pieces their corner lines from the source's and the crossing points'; each
// piece must dump its own corners, in its own order, with the plane it holds at the time.
TEST(Split, TracedPiecesDumpTheirOwnCornersThenTheirComputedPlane) {
    Poly source;
    addTriangleABC(source);
    Poly front, back;
    // The returned trace is not needed here. The split is run traced because the corner lines
    // handed on to the pieces are what the dumps below depend on.
    test::splitTraced(source, Plane(0, 0, 1, 0), front, back);
    const std::string a = kLineA, b = kLineB, c = kLineC;
    // X1 halfway from B to C, X2 halfway from C to A, every attribute interpolated.
    const std::string x1 =
        "    (   1.000,    0.000,    0.000) tx( 0.50000,  0.50000), (0.000000, 0.500000, 0.500000)\n";
    const std::string x2 =
        "    (   0.000,    0.000,    0.000) tx( 0.00000,  0.50000), (0.500000, 0.000000, 0.500000)\n";
    const std::string unset = "  Plane (      0.000,       0.000,       1.000)       0.000\n";
    const std::string zeros = "  InFront:   0, InBack:   0, OnFront:   0, OnBack:   0, Crossing:   0\n";
    // From A, B and X1: edges (2, 0, 0) and (1, 0, -1) give the normal (-0, 2, 0), so a is -0, and
    // d = -(-0 * 2 + 1 * 0 + 0 * 1) = -0.
    const std::string frontPlane = "  Plane (     -0.000,       1.000,       0.000)      -0.000\n";
    // Both pieces are dumped before any plane is computed, so both show the unset plane. Then only
    // front gets its plane, and its second dump must change in the plane line alone.
    std::string log = test::dumpOf(front) + test::dumpOf(back);
    front.computePlane();
    log += test::dumpOf(front);
    EXPECT_EQ(log,
              unset + zeros + a + b + x1 + x2 + unset + zeros + x1 + c + x2 + frontPlane + zeros + a + b + x1 + x2);
}

// One split: the source's corners, the corners expected in each piece, and one action line per
// edge in walking order. An empty front or back means that the piece gets no corners.
struct SplitCase {
    const char* name;
    std::vector<APoint> corners;
    std::vector<XYZ> front, back;
    std::vector<std::string> actions;
};

// The cutting plane is z = 0, so a corner's z is its signed distance. A corner on the plane goes
// to both pieces, and so does each crossing point.
TEST(Split, CornersGoToTheirSidesAndCrossingPointsToBoth) {
    // In "front, on, behind" the edges add (0, 0, 1) to front, (1, 0, 0) to both, then (0, 0, -1)
    // to back with the crossing point (0, 0, 0) to both. With "two on, one in front" the back
    // piece still receives the two corners on the plane, so a piece may have fewer than three
    // corners. A distance of 0.0009 counts as on the plane, and the corner keeps that z instead of
    // being moved to 0.
    const SplitCase cases[] = {
        {"front, on, behind",
         {at(0, 0, 1), at(1, 0, 0), at(0, 0, -1)},
         {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}},
         {{1, 0, 0}, {0, 0, -1}, {0, 0, 0}},
         {"Front to On, adding to infront.", "On to Back, adding to both.",
          "Crossing back to front, adding to inback & adding crossing point."}},
        {"behind, on, front",
         {at(0, 0, -1), at(1, 0, 0), at(0, 0, 1)},
         {{1, 0, 0}, {0, 0, 1}, {0, 0, 0}},
         {{0, 0, -1}, {1, 0, 0}, {0, 0, 0}},
         {"Back to On, adding to inback.", "On to Front, adding to both.",
          "Crossing front to back, adding to infront & adding crossing point."}},
        {"wholly in front",
         {at(0, 0, 1), at(1, 0, 1), at(0, 1, 2)},
         {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}},
         {},
         {"Segment all on front, adding to infront.", "Segment all on front, adding to infront.",
          "Segment all on front, adding to infront."}},
        {"wholly behind",
         {at(0, 0, -1), at(1, 0, -1), at(0, 1, -2)},
         {},
         {{0, 0, -1}, {1, 0, -1}, {0, 1, -2}},
         {"Segment all on back, adding to inback.", "Segment all on back, adding to inback.",
          "Segment all on back, adding to inback."}},
        {"two on, one in front",
         {at(0, 0, 0), at(1, 0, 0), at(0, 1, 1)},
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}},
         {{0, 0, 0}, {1, 0, 0}},
         {"On to On, adding to both.", "On to Front, adding to both.", "Front to On, adding to infront."}},
        {"all on the plane",
         {at(0, 0, 0), at(1, 0, 0.0009f), at(0, 1, 0)},
         {{0, 0, 0}, {1, 0, 0.0009f}, {0, 1, 0}},
         {{0, 0, 0}, {1, 0, 0.0009f}, {0, 1, 0}},
         {"On to On, adding to both.", "On to On, adding to both.", "On to On, adding to both."}},
        {"quad across the plane",
         {at(0, 0, -1), at(1, 0, -1), at(1, 0, 1), at(0, 0, 1)},
         {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}},
         {{0, 0, -1}, {1, 0, -1}, {1, 0, 0}, {0, 0, 0}},
         {"Segment all on back, adding to inback.", "Crossing back to front, adding to inback & adding crossing point.",
          "Segment all on front, adding to infront.",
          "Crossing front to back, adding to infront & adding crossing point."}},
    };
    for (const SplitCase& k : cases) {
        SCOPED_TRACE(k.name);
        Poly source;
        for (const APoint& c : k.corners) source.addPoint(c);
        Poly front, back;
        // Fresh pieces are made for every case, so no corners carry over from the one before.
        const std::string log = test::splitTraced(source, Plane(0, 0, 1, 0), front, back);
        expectPositions(front, k.front);
        expectPositions(back, k.back);
        EXPECT_EQ(actionLines(log), k.actions);
    }
}

// Every pair of sides an edge's ends can have, against the tilted plane 2x - y + 0.5z = 1: a two-corner polygon
// P, Q walks the edge P-Q and then Q-P, so each case shows its pair and the reverse pair. The crossing point of
// A-B, either way, is (0.5, 0.5, 1).
TEST(Split, EachPairOfSidesOnATiltedPlane) {
    // The two corners of each kind lie at different distances where they can, so the side has to
    // come from the sign and not from one particular value.
    const APoint a = at(0, 0, 0), a2 = at(0, 0, -2);  // behind: -1, -2
    const APoint b = at(1, 1, 2), b2 = at(2, 0, 0);   // in front: 1, 3
    const APoint o = at(1, 1, 0), o2 = at(0, -1, 0);  // on: 0, 0
    const char* const backToFront = "Crossing back to front, adding to inback & adding crossing point.";
    const char* const frontToBack = "Crossing front to back, adding to infront & adding crossing point.";
    // A is at distance -1 and B at 1, so the crossing is at t = 0.5 from either end, and both
    // directions must give the same floats.
    const XYZ x{0.5f, 0.5f, 1};
    // For {a, b} the edge a-b adds a to back and x to both, then b-a adds b to front and x to
    // both. That makes front x, b, x and back a, x, x: a repeated crossing point is kept, not
    // merged.
    const SplitCase cases[] = {
        {"behind, in front", {a, b}, {x, {1, 1, 2}, x}, {{0, 0, 0}, x, x}, {backToFront, frontToBack}},
        {"behind, behind",
         {a, a2},
         {},
         {{0, 0, 0}, {0, 0, -2}},
         {"Segment all on back, adding to inback.", "Segment all on back, adding to inback."}},
        {"in front, in front",
         {b, b2},
         {{1, 1, 2}, {2, 0, 0}},
         {},
         {"Segment all on front, adding to infront.", "Segment all on front, adding to infront."}},
        {"in front, behind", {b, a}, {{1, 1, 2}, x, x}, {x, {0, 0, 0}, x}, {frontToBack, backToFront}},
        {"behind, on",
         {a, o},
         {{1, 1, 0}},
         {{0, 0, 0}, {1, 1, 0}},
         {"Back to On, adding to inback.", "On to Back, adding to both."}},
        {"in front, on",
         {b, o},
         {{1, 1, 2}, {1, 1, 0}},
         {{1, 1, 0}},
         {"Front to On, adding to infront.", "On to Front, adding to both."}},
        {"on, behind",
         {o, a},
         {{1, 1, 0}},
         {{1, 1, 0}, {0, 0, 0}},
         {"On to Back, adding to both.", "Back to On, adding to inback."}},
        {"on, in front",
         {o, b},
         {{1, 1, 0}, {1, 1, 2}},
         {{1, 1, 0}},
         {"On to Front, adding to both.", "Front to On, adding to infront."}},
        {"on, on",
         {o, o2},
         {{1, 1, 0}, {0, -1, 0}},
         {{1, 1, 0}, {0, -1, 0}},
         {"On to On, adding to both.", "On to On, adding to both."}},
    };
    for (const SplitCase& k : cases) {
        SCOPED_TRACE(k.name);
        Poly source;
        for (const APoint& c : k.corners) source.addPoint(c);
        Poly front, back;
        // The plane is stored as ax + by + cz + d = 0, so 2x - y + 0.5z = 1 is passed with d = -1.
        const std::string log = test::splitTraced(source, Plane(2, -1, 0.5f, -1), front, back);
        expectPositions(front, k.front);
        expectPositions(back, k.back);
        EXPECT_EQ(actionLines(log), k.actions);
    }
}

// The trace spells this side "xdONeither" and numbers it 4, and the text is compared letter for
// letter. Each search string spans three lines, so the side lines must also come directly before
// their action.
TEST(Split, OnCornerIsNamedXdONeitherInTheTrace) {
    auto source = test::polyOf({at(0, 0, 1), at(1, 0, 0), at(0, 0, -1)});
    Poly front, back;
    const std::string log = test::splitTraced(*source, Plane(0, 0, 1, 0), front, back);
    EXPECT_NE(log.find("Side1: 0 (xdInFront)\nSide2: 4 (xdONeither)\nFront to On"), std::string::npos);
    EXPECT_NE(log.find("Side1: 4 (xdONeither)\nSide2: 1 (xdInBack)\nOn to Back"), std::string::npos);
}

// The pieces inherit the material fields, the clipper mark and the display class, but neither the
// counters nor the plane.
TEST(Split, PiecesTakeTheSourceAttributesAndZeroCounters) {
    auto source = test::polyOf({at(0, 0, 1), at(2, 0, 1), at(0, 0, -1)});
    source->plane = Plane(0, 1, 0, -3);
    source->materialRef = 6;
    source->subMaterial = 2;
    source->clipper = 1;
    source->displayClass = 11;
    source->inFront = 7;
    source->crossing = 9;
    Poly front, back;
    // The counters start at 3, so a zero afterwards shows that the split resets them rather than
    // leaving what the piece held.
    for (Poly* piece : {&front, &back})
        piece->inFront = piece->inBack = piece->onFront = piece->onBack = piece->crossing = 3;
    test::splitTraced(*source, Plane(0, 0, 1, 0), front, back);
    for (const Poly* piece : {&front, &back}) {
        EXPECT_EQ(piece->materialRef, 6);
        EXPECT_EQ(piece->subMaterial, 2);
        EXPECT_EQ(piece->clipper, 1);
        EXPECT_EQ(piece->displayClass, 11);
        EXPECT_EQ(piece->inFront + piece->inBack + piece->onFront + piece->onBack + piece->crossing, 0);
        // Planes wait for the next scoring pass.
        EXPECT_EQ(piece->plane.b, 0);
        // The source's plane is (0, 1, 0, -3). Finding b = 0, c = 1 and d = 0 shows that it was
        // not handed on.
        EXPECT_EQ(piece->plane.c, 1);
        EXPECT_EQ(piece->plane.d, 0);
    }
    // The counters and plane of the source keep their values, since only the pieces are written.
    EXPECT_EQ(source->inFront, 7);
    EXPECT_EQ(source->plane.d, -3);
}

}  // namespace
}  // namespace ase2bzm
