// Tests of the vertex and plane pools: find-or-add, positions, and the XYZS/PLAN sections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/WrittenBytes.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {
namespace {

using test::bytesWritten;
using test::fw;
using test::W;
using test::wordsOf;

// Exercises the pool through its positions: entries go in through Add, AddVertex and AddPlane, and
// the tests compare the returned position, the count, the stored components and the words that
// Write puts out. Add appends whatever it is given, while the other two look for an equal entry
// first, so the order of calls in a test decides the numbers it expects. Worked cases come first;
// the last test runs random steps against two plain scans that state the matching rule in its
// simplest form.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Rounds to 0 as a float, so it stays apart from zero only while components are compared as
// doubles.
const double kTiny = std::numeric_limits<double>::denorm_min();

std::vector<uint32_t> section(const ZertexList& pool, int32_t tag) {
    return wordsOf(bytesWritten([&](ByteWriter& f) { pool.Write(f, tag); }));
}

TEST(ZertexList, EmptyPoolWritesTwelveByteSection) {
    ZertexList pool;
    EXPECT_EQ(pool.Count(), 0);
    // Three words: the tag, a 0 and the payload length in bytes, which is 0 here.
    EXPECT_EQ(pool.SectionSize(), 12);
    EXPECT_EQ(section(pool, kTagXYZS), W({kTagXYZS, 0, 0}));
    EXPECT_EQ(section(pool, kTagPLAN), W({kTagPLAN, 0, 0}));
}

TEST(ZertexList, VerticesAndPlanesUseTheirOwnComponentOrder) {
    ZertexList vertices;
    EXPECT_EQ(vertices.AddVertex(1, 2, 3), 0);
    EXPECT_EQ(vertices.AddVertex(1, 2, 3), 0);
    EXPECT_EQ(vertices.Count(), 1);
    // 12 bytes of header plus 16 for one entry, whose four components take 4 bytes each.
    EXPECT_EQ(vertices.SectionSize(), 28);
    // A vertex is written w first, and AddVertex stores w as 0, hence the leading fw(0) before 1,
    // 2, 3.
    EXPECT_EQ(section(vertices, kTagXYZS), W({kTagXYZS, 0, 16, fw(0), fw(1), fw(2), fw(3)}));
    EXPECT_EQ(section(vertices, kTagNORM), W({kTagNORM, 0, 16, fw(0), fw(1), fw(2), fw(3)}));

    ZertexList planes;  // a, b, c, d all different, so that any two swapped components show
    EXPECT_EQ(planes.AddPlane(PlaneEntry(0.48, 0.6, 0.64, -4)), 0);
    // With the plane tag the fourth component goes last, so d = -4 ends the record instead of
    // opening it.
    EXPECT_EQ(section(planes, kTagPLAN), W({kTagPLAN, 0, 16, fw(0.48f), fw(0.6f), fw(0.64f), fw(-4)}));
}

TEST(ZertexList, DoublesNarrowOnlyWhenWritten) {
    ZertexList pool;
    // 0.1 and 0.1f differ as doubles, so they are two entries that write the same float.
    EXPECT_EQ(pool.AddVertex(0.1, 0, 0), 0);
    EXPECT_EQ(pool.AddVertex(static_cast<double>(0.1f), 0, 0), 1);
    EXPECT_EQ(pool.At(0)->x, 0.1);
    EXPECT_EQ(section(pool, kTagXYZS), W({kTagXYZS, 0, 32, 0, 0x3DCCCCCD, 0, 0, 0, 0x3DCCCCCD, 0, 0}));
}

TEST(ZertexList, VertexLookupIgnoresW) {
    ZertexList pool;
    EXPECT_EQ(pool.Add(5, 1, 2, 3), 0);
    EXPECT_EQ(pool.AddVertex(1, 2, 3), 0);
    EXPECT_EQ(pool.Count(), 1);
    // The match leaves the stored entry alone: w is still the 5 that Add gave it, not the 0 of a
    // new vertex.
    EXPECT_EQ(pool.At(0)->w, 5.0);
    EXPECT_EQ(pool.Find(Zertex(0, 1, 2, 3, 0)), -1);  // the full lookup does compare w
}

TEST(ZertexList, AddAlwaysAppendsAndLookupsFindTheFirst) {
    ZertexList pool;
    EXPECT_EQ(pool.Add(0, 0, 1, 0), 0);
    EXPECT_EQ(pool.Add(0, 0, 1, 0), 1);
    EXPECT_EQ(pool.Add(0, 0, 1, 0), 2);
    // The record handed in carries an index of its own, which the lookup does not compare.
    EXPECT_EQ(pool.AddPlane(Zertex(0, 0, 1, 0, 7)), 0);
    // Vertex (0, 1, 0) equals x, y, z of all three entries; the lowest position wins.
    EXPECT_EQ(pool.AddVertex(0, 1, 0), 0);
    EXPECT_EQ(pool.Count(), 3);
    for (int i = 0; i < pool.Count(); ++i) EXPECT_EQ(pool.At(i)->index, i);
}

TEST(ZertexList, AtOutsideThePoolIsNone) {
    ZertexList pool;
    EXPECT_EQ(pool.At(0), nullptr);
    pool.AddVertex(1, 1, 1);
    pool.AddVertex(2, 2, 2);
    EXPECT_EQ(pool.At(-1), nullptr);
    EXPECT_EQ(pool.At(2), nullptr);
    // Stops the test on null, since the next line dereferences the result.
    ASSERT_NE(pool.At(1), nullptr);
    EXPECT_EQ(pool.At(1)->x, 2.0);
}

TEST(ZertexList, SignedZerosMergeAndTheFirstSignIsWritten) {
    ZertexList negativeFirst;
    EXPECT_EQ(negativeFirst.AddVertex(-0.0, 1, 2), 0);
    EXPECT_EQ(negativeFirst.AddVertex(0.0, 1, 2), 0);
    // -0.0 == 0.0, so the second call finds the first entry, whose sign bit survives as the float
    // word 0x80000000.
    EXPECT_EQ(section(negativeFirst, kTagXYZS), W({kTagXYZS, 0, 16, 0, 0x80000000, fw(1), fw(2)}));

    ZertexList positiveFirst;
    EXPECT_EQ(positiveFirst.AddVertex(0.0, 1, 2), 0);
    EXPECT_EQ(positiveFirst.AddVertex(-0.0, 1, 2), 0);
    EXPECT_EQ(section(positiveFirst, kTagXYZS), W({kTagXYZS, 0, 16, 0, 0, fw(1), fw(2)}));

    ZertexList planes;  // the same for the fourth component of a plane
    EXPECT_EQ(planes.AddPlane(Zertex(-0.0, 0, 0, 1, 0)), 0);
    EXPECT_EQ(planes.AddPlane(Zertex(0.0, 0, 0, 1, 0)), 0);
    EXPECT_EQ(section(planes, kTagPLAN), W({kTagPLAN, 0, 16, 0, 0, fw(1), 0x80000000}));
}

// Worked by hand: the first position a scan from 0 would find, or a new one.
TEST(ZertexList, TrickyValuesFollowFirstMatchRules) {
    // One pool serves all the steps, so a position depends on the rows above it: a new row that
    // appends an entry moves each later new position up by one. The w column has no effect on 'V'
    // rows.
    ZertexList pool;
    struct Step {
        const char* what;
        char op;  // 'A' Add, 'V' AddVertex, 'P' AddPlane
        double w, x, y, z;
        int position;
    } steps[] = {
        {"origin", 'V', 0, 0, 0, 0, 0},
        {"negative-zero origin", 'V', 0, -0.0, -0.0, -0.0, 0},
        {"NaN is new", 'V', 0, kNaN, 0, 0, 1},
        {"NaN is new again", 'V', 0, kNaN, 0, 0, 2},
        {"Add makes an entry", 'A', 0, 1, 1, 1, 3},
        {"Add makes a duplicate", 'A', 0, 1, 1, 1, 4},
        {"vertex finds the lower duplicate", 'V', 0, 1, 1, 1, 3},
        {"plane with NaN w is new", 'P', kNaN, 1, 1, 1, 5},
        {"vertex still finds the first", 'V', 0, 1, 1, 1, 3},
        {"plane with w 7 is new", 'P', 7, 1, 1, 1, 6},
        {"plane with w 7 again", 'P', 7, 1, 1, 1, 6},
        {"plane of the origin with -0 finds the vertex entry", 'P', 0, -0.0, 0, 0, 0},
        {"infinities", 'V', 0, kInf, -kInf, 1, 7},
        {"infinities again", 'V', 0, kInf, -kInf, 1, 7},
        {"smallest subnormal", 'V', 0, kTiny, 0, 0, 8},
        {"its negative is different", 'V', 0, -kTiny, 0, 0, 9},
        {"NaN in y", 'V', 0, 0, kNaN, 0, 10},
        {"Add with NaN w", 'A', kNaN, 2, 2, 2, 11},
        {"vertex ignores that NaN w", 'V', 0, 2, 2, 2, 11},
        {"plane of it with w 0 is new", 'P', 0, 2, 2, 2, 12},
    };
    for (const Step& s : steps) {
        int got = s.op == 'A'   ? pool.Add(s.w, s.x, s.y, s.z)
                  : s.op == 'V' ? pool.AddVertex(s.x, s.y, s.z)
                                : pool.AddPlane(Zertex(s.w, s.x, s.y, s.z, 0));
        EXPECT_EQ(got, s.position) << s.what;
    }
    // The highest position handed out is 12, so there are 13 entries; the lookups that matched
    // added none.
    EXPECT_EQ(pool.Count(), 13);
}

// The plain scan the lookups must agree with: first position whose compared components are ==.
int scanXYZ(const ZertexList& pool, double x, double y, double z) {
    for (int i = 0; i < pool.Count(); ++i) {
        const Zertex* e = pool.At(i);
        // Plain == sets the rule: NaN matches nothing, not even itself, and -0.0 matches 0.0. A
        // hash has to give both zeros the same bucket to agree with this.
        if (e->x == x && e->y == y && e->z == z) return i;
    }
    return -1;
}

int scanWXYZ(const ZertexList& pool, double w, double x, double y, double z) {
    for (int i = 0; i < pool.Count(); ++i) {
        const Zertex* e = pool.At(i);
        if (e->w == w && e->x == x && e->y == y && e->z == z) return i;
    }
    return -1;
}

// Needed because == cannot tell 0.0 from -0.0 and calls a NaN different from itself.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ZertexList, HashedLookupAgreesWithAPlainScan) {
    const double otherNaN = -std::numeric_limits<double>::quiet_NaN();
    // Few enough values that random triples repeat: 10 * 10 * 10 = 1000 combinations against 4000
    // steps. The neighbour of 1.0 would merge with it if components were narrowed to float.
    const double xyz[] = {0.0, -0.0, 1.0, std::nextafter(1.0, 2.0), kNaN, otherNaN, kInf, -kInf, kTiny, -kTiny};
    const double ws[] = {0.0, -0.0, kNaN, 5.0};
    // A fixed seed repeats the same steps on each run, so a reported step number can be
    // reproduced.
    std::mt19937 rng(20240611u);
    auto pick = [&](const auto& values) { return values[rng() % std::size(values)]; };

    ZertexList pool;
    for (int step = 0; step < 4000; ++step) {
        // Separate declarators draw in a fixed order; as arguments of a single call the draws
        // could come in a different order with another compiler.
        const double w = pick(ws), x = pick(xyz), y = pick(xyz), z = pick(xyz);
        const int before = pool.Count();
        int got, expected;
        switch (rng() % 3) {
            case 0:
                expected = before;
                got = pool.Add(w, x, y, z);
                break;
            case 1:
                // The scan has to run before the add, which may append the very entry being looked
                // for. No match means the new entry lands at the old count.
                expected = scanXYZ(pool, x, y, z);
                if (expected == -1) expected = before;
                got = pool.AddVertex(x, y, z);
                break;
            default:
                expected = scanWXYZ(pool, w, x, y, z);
                if (expected == -1) expected = before;
                got = pool.AddPlane(Zertex(w, x, y, z, 99));
                break;
        }
        ASSERT_EQ(got, expected) << "step " << step;
        // Positions of existing entries are below the old count, so equality means that an entry
        // was appended.
        if (got == before) {
            // A new entry keeps its components bit for bit, signs of zero included.
            ASSERT_EQ(pool.Count(), before + 1);
            const Zertex* e = pool.At(got);
            EXPECT_EQ(e->index, got);
            // w is left out because AddVertex does not receive the drawn w.
            EXPECT_TRUE(sameBits(e->x, x) && sameBits(e->y, y) && sameBits(e->z, z));
        } else {
            ASSERT_EQ(pool.Count(), before);
        }
    }
    for (double x : xyz)
        for (double y : xyz)
            for (double z : xyz) {
                // On a copy, so that a position not there yet is appended to the copy alone.
                const int found = scanXYZ(pool, x, y, z);
                ZertexList probe = pool;
                ASSERT_EQ(probe.AddVertex(x, y, z), found == -1 ? pool.Count() : found) << x << " " << y << " " << z;
                for (double w : ws)
                    ASSERT_EQ(pool.Find(Zertex(w, x, y, z, 0)), scanWXYZ(pool, w, x, y, z))
                        << w << " " << x << " " << y << " " << z;
            }
}

}  // namespace
}  // namespace ase2bzm
