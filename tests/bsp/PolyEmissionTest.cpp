// Emission of polygon lists as polygon nodes, their pools and traces, and the plane of a list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "bsp/PolyEmission.h"
#include "core/Threads.h"
#include "geometry/GeometryFixtures.h"
#include "geometry/PolyList.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PolygonNodes.h"
#include "output/GStringList.h"
#include "output/ZertexList.h"
#include "scene/Cupboard.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

// Takes the polygon over and hands the same one back, so the call can sit inside list.add(). The
// emitter looks a material up by ref and sub together; displayClass takes no part in that and
// comes out as the classid of the Node5.
std::unique_ptr<Poly> withMaterial(std::unique_ptr<Poly> p, int ref, int sub, int displayClass) {
    p->materialRef = ref;
    p->subMaterial = sub;
    p->displayClass = displayClass;
    return p;
}

// The emitter is given pointers to vertices and strings but not to planes, so planes stays empty
// through an emission. Declare the pools before the node that comes out of them: a Node5's text
// points into the string table, so the table has to outlive it.
struct Pools {
    ZertexList vertices;
    ZertexList planes;
    GStringList strings;
};

// One list through an emitter of its own, its dump written at once.
std::unique_ptr<Node> emitList(const PolyList& list, Pools& pools, const Cupboard* cupboard) {
    // The emitter lives only for this call, so its held dump has to be flushed before the return;
    // callers compare the captured trace straight afterwards. The nodes outlive the emitter, the
    // pools and cupboard stay with the caller.
    PolyEmitter emitter(&pools.vertices, &pools.strings, cupboard);
    std::unique_ptr<Node> node = emitter.Emit(list);
    emitter.Flush();
    return node;
}

// The four lists share one plane pool, so the expected indices depend on their order: 0 is
// created, 0 is met again, then 1 and 2 are appended.
TEST(PlaneIndex, RegistersTheRecomputedPlaneOfTheFirstPolygonOnce) {
    ZertexList planes;
    PolyList raised;
    raised.add(test::floorAt(2));
    raised.at(0)->plane = Plane(1, 0, 0, 5);  // stale: recomputed before use
    raised.add(test::ceilingAt(7));
    // The floor at z = 2 faces up, so its plane is (0, 0, 1) with d = -2, from z - 2 = 0. The
    // ceiling at 7 in second place adds no entry, because the first polygon alone decides.
    EXPECT_EQ(planeIndex(raised, &planes), 0);
    ASSERT_EQ(planes.Count(), 1);
    // A plane entry keeps the normal in x, y, z and the distance d in w.
    const Zertex* e = planes.At(0);
    EXPECT_EQ(e->w, -2);
    EXPECT_EQ(e->x, 0);
    EXPECT_EQ(e->y, 0);
    EXPECT_EQ(e->z, 1);
    // The recomputed plane is also stored in the polygon itself, replacing the (1, 0, 0, 5) set
    // above.
    EXPECT_EQ(raised.at(0)->plane.d, -2);

    // Other corners, same plane: the edges (1, 0, 0) and (0, 1, 0) give the normal +z, and height
    // 2 gives d = -2, so entry 0 is found again and the pool does not grow.
    PolyList sameFacing;
    sameFacing.add(test::polyOf({at(5, 5, 2), at(6, 5, 2), at(5, 6, 2)}));
    EXPECT_EQ(planeIndex(sameFacing, &planes), 0);
    EXPECT_EQ(planes.Count(), 1);

    // The same height seen from the other side has all its signs turned round. Planes are matched
    // with their facing, so this one needs an entry of its own.
    PolyList facingDown;
    facingDown.add(test::ceilingAt(2));  // (0, 0, -1, 2)
    EXPECT_EQ(planeIndex(facingDown, &planes), 1);
    EXPECT_EQ(planes.At(1)->w, 2);
    EXPECT_EQ(planes.At(1)->z, -1);

    // Three corners on one line span no area and so give no normal. The plane still comes out as
    // +z with d = 0, which differs from entry 0 in d and is appended as entry 2.
    PolyList collinear;
    collinear.add(test::polyOf({at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)}));
    EXPECT_EQ(planeIndex(collinear, &planes), 2);  // (0, 0, 1, 0) is a usable plane
    EXPECT_EQ(planes.At(2)->z, 1);
    EXPECT_EQ(planes.At(2)->w, 0);
}

// Each refusal returns -1, and the count at the end shows that none of them left an entry behind.
TEST(PlaneIndex, NoPlaneForEmptyListMissingPoolOrShortFirstPolygon) {
    ZertexList planes;
    PolyList empty;
    EXPECT_EQ(planeIndex(empty, &planes), -1);
    PolyList full;
    full.add(test::floorAt(0));
    EXPECT_EQ(planeIndex(full, nullptr), -1);
    // Two corners give no plane, and the search does not move on to the next polygon: the floor at
    // 3 would have had a usable one, yet the answer is -1.
    PolyList shortFirst;
    shortFirst.add(test::polyOf({at(0, 0, 0), at(1, 0, 0)}));
    shortFirst.add(test::floorAt(3));
    EXPECT_EQ(planeIndex(shortFirst, &planes), -1);
    EXPECT_EQ(planes.Count(), 0);
}

TEST(EmitList, EmptyListGivesNothing) {
    Pools pools;
    PolyList list;
    // The capture has to exist before the emission, because even an empty list writes its heading
    // line. That line is all it leaves: no node and no name in the string table.
    test::TraceCapture trace;
    EXPECT_EQ(emitList(list, pools, nullptr), nullptr);
    EXPECT_EQ(trace.out(), "PolyList::CreateBZM.  Number of polys:    0\n");
    EXPECT_EQ(pools.strings.count(), 0);
}

TEST(EmitList, OnePolygonIsANode5OverANode81F) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 1, 0, "stone", 1, 0.5f, 0);
    Pools pools;
    PolyList list;
    // The fourth and fifth numbers of each APoint are the texture coordinates expected in tx and
    // ty below.
    auto p = test::polyOf(
        {APoint(0, 0, 2, 0, 0, 0, 0, 0), APoint(1, 0, 2, 1, 0.25f, 0, 0, 0), APoint(0, 1, 2, 0.5f, 1, 0, 0, 0)});
    list.add(withMaterial(std::move(p), 1, 0, 7));
    test::TraceCapture trace;
    auto node = emitList(list, pools, &cupboard);

    auto* group = dynamic_cast<Node5*>(node.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, 5);
    EXPECT_EQ(group->stringid, 0);
    EXPECT_EQ(group->classid, 7);
    EXPECT_EQ(group->text, "stone");
    // The node names the string table's own text instead of holding a copy of it.
    EXPECT_EQ(group->text.data(), pools.strings.Get(0)->text.data());
    auto* polygon = dynamic_cast<Node81F*>(group->a.get());
    ASSERT_NE(polygon, nullptr);
    // Red 1 gives 0xFF in the lowest byte, green 0.5 gives 127.5 cut down to 0x7F, blue 0 gives
    // 0x00, and the top byte is 0xFF.
    EXPECT_EQ(static_cast<uint32_t>(polygon->colour), 0xFF007FFFu);
    ASSERT_EQ(polygon->items, 3);
    ASSERT_EQ(polygon->corners.size(), 3u);
    // All these values are exact in binary, so the comparison holds without a tolerance whether
    // they are kept as float or double.
    const double tx[] = {0, 1, 0.5}, ty[] = {0, 0.25, 1};
    for (int i = 0; i < 3; ++i) {
        // The vertex pool starts empty and the three corners differ, so pool indices and corner
        // numbers agree here.
        EXPECT_EQ(polygon->corners[i].vertex, i);
        EXPECT_EQ(polygon->corners[i].spare, -1);
        EXPECT_EQ(polygon->corners[i].tx, tx[i]);
        EXPECT_EQ(polygon->corners[i].ty, ty[i]);
    }
    ASSERT_EQ(pools.vertices.Count(), 3);
    EXPECT_EQ(pools.vertices.At(1)->x, 1);
    EXPECT_EQ(pools.vertices.At(1)->z, 2);
    EXPECT_EQ(pools.vertices.At(1)->w, 0);
    EXPECT_EQ(pools.planes.Count(), 0);
    // A single pair is dumped once and ends with an empty line; the "N*!F:" repeat belongs to
    // pairs inside a group.
    EXPECT_EQ(trace.out(),
              "PolyList::CreateBZM.  Number of polys:    1\n"
              "[0x  5]: string id:    0, 'stone', class :   7\n"
              "[0x81F]: col 0xFF007FFF,   3 vertices\n"
              "[   0]: vtx:      0, tx,ty: (0.00, 0.00)\n"
              "[   1]: vtx:      1, tx,ty: (1.00, 0.25)\n"
              "[   2]: vtx:      2, tx,ty: (0.50, 1.00)\n"
              "\n");
    EXPECT_EQ(trace.log(), "");
}

TEST(EmitList, SeveralPolygonsGroupUnderANode4AndShareCornersAndNames) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 1, 0, "stone", 1, 0.5f, 0);
    Pools pools;
    PolyList list;
    // The first two triangles form a unit square and share the edge from (1, 0, 0) to (0, 1, 0).
    // The third lies apart, and its reference 9 has no material in the cupboard.
    list.add(withMaterial(test::polyOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}), 1, 0, 7));
    list.add(withMaterial(test::polyOf({at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)}), 1, 0, 7));
    list.add(withMaterial(test::polyOf({at(5, 5, 5), at(6, 5, 5), at(5, 6, 5)}), 9, 0, 2));
    test::TraceCapture trace;
    auto node = emitList(list, pools, &cupboard);

    auto* group = dynamic_cast<Node4*>(node.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 3u);
    EXPECT_EQ(group->count, 3);
    // Equal corners reuse their pool entry: the second triangle finds (1, 0, 0) at 1, adds (1, 1,
    // 0) as 3 and finds (0, 1, 0) at 2. Nine corners thus need seven vertices.
    const int vertices[3][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* pair = dynamic_cast<Node5*>(group->children[i].node.get());
        ASSERT_NE(pair, nullptr);
        auto* polygon = dynamic_cast<Node81F*>(pair->a.get());
        ASSERT_NE(polygon, nullptr);
        ASSERT_EQ(polygon->corners.size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(polygon->corners[k].vertex, vertices[i][k]);
    }
    auto* third = dynamic_cast<Node5*>(group->children[2].node.get());
    EXPECT_EQ(third->stringid, 6);  // after "stone" and its zero byte
    EXPECT_EQ(third->text, "0");
    EXPECT_EQ(third->classid, 2);
    EXPECT_EQ(pools.vertices.Count(), 7);
    EXPECT_EQ(pools.strings.count(), 2);

    const std::string stoneA =
        "[0x81F]: col 0xFF007FFF,   3 vertices\n"
        "[   0]: vtx:      0, tx,ty: (0.00, 0.00)\n"
        "[   1]: vtx:      1, tx,ty: (0.00, 0.00)\n"
        "[   2]: vtx:      2, tx,ty: (0.00, 0.00)\n\n";
    const std::string stoneB =
        "[0x81F]: col 0xFF007FFF,   3 vertices\n"
        "[   0]: vtx:      1, tx,ty: (0.00, 0.00)\n"
        "[   1]: vtx:      3, tx,ty: (0.00, 0.00)\n"
        "[   2]: vtx:      2, tx,ty: (0.00, 0.00)\n\n";
    // Without a material the polygon gets a fixed colour, 0xFFFF7FBF, and the name "0".
    const std::string bare =
        "[0x81F]: col 0xFFFF7FBF,   3 vertices\n"
        "[   0]: vtx:      4, tx,ty: (0.00, 0.00)\n"
        "[   1]: vtx:      5, tx,ty: (0.00, 0.00)\n"
        "[   2]: vtx:      6, tx,ty: (0.00, 0.00)\n\n";
    // In a group each pair writes its own line, then its polygon, then "N*!F:" and the same
    // polygon once more. The order is that of the list.
    EXPECT_EQ(trace.out(),
              "PolyList::CreateBZM.  Number of polys:    3\n"
              "[0x  5]: string id:    0, 'stone', class :   7\n" +
                  stoneA + "N*!F: \n" + stoneA + "[0x  5]: string id:    0, 'stone', class :   7\n" + stoneB +
                  "N*!F: \n" + stoneB + "[0x  5]: string id:    6, '0', class :   2\n" + bare + "N*!F: \n" + bare);
}

// A group longer than one batch of formatted runs, with the material changing along it: the dump
// must keep list order, whatever thread formats which run, and every pair its own material.
TEST(EmitList, LongGroupDumpsInListOrderOnAnyNumberOfThreads) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 1, 0, "stone", 1, 0.5f, 0);
    constexpr int kPolygons = 4096 + 70;
    // Every third polygon has no material: it names "0" (id 0, met first), the others "stone" (id 2).
    std::string expected = "PolyList::CreateBZM.  Number of polys: " + std::to_string(kPolygons) + "\n";
    for (int i = 0; i < kPolygons; ++i) {
        // Polygon 0 is bare, so "0" enters the string table first and takes two bytes with its
        // zero byte; that puts "stone" at 2.
        const bool bare = i % 3 == 0;
        char line[128];
        std::snprintf(line, sizeof line, "[0x  5]: string id: %4d, '%s', class :%4d\n", bare ? 0 : 2,
                      bare ? "0" : "stone", i % 5);
        std::string polygon;
        char head[64];
        std::snprintf(head, sizeof head, "[0x81F]: col 0x%08X,   3 vertices\n", bare ? 0xFFFF7FBFu : 0xFF007FFFu);
        polygon += head;
        for (int k = 0; k < 3; ++k) {
            char corner[64];
            // Each polygon has its own x, so no corner is shared and corner k of polygon i is
            // vertex 3 * i + k. Polygon 2, for example, uses vertices 6, 7 and 8.
            std::snprintf(corner, sizeof corner, "[%4d]: vtx: %6d, tx,ty: (%4.2f, %4.2f)\n", k, 3 * i + k, 0.25 * k,
                          0.5);
            polygon += corner;
        }
        polygon += "\n";
        expected += line + polygon + "N*!F: \n" + polygon;
    }
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // List and pools are made anew for each thread count, so ids and vertex indices start from
        // 0 both times and one expected text serves both runs.
        PolyList list;
        for (int i = 0; i < kPolygons; ++i) {
            const auto x = static_cast<float>(i);
            auto p = test::polyOf({APoint(x, 0, 0, 0, 0.5f, 0, 0, 0), APoint(x, 1, 0, 0.25f, 0.5f, 0, 0, 0),
                                   APoint(x, 0, 1, 0.5f, 0.5f, 0, 0, 0)});
            list.add(i % 3 == 0 ? withMaterial(std::move(p), 9, 0, i % 5) : withMaterial(std::move(p), 1, 0, i % 5));
        }
        Pools pools;
        setThreadCount(threads);  // a batch of runs is work enough for a task per run or two
        test::TraceCapture trace;
        auto node = emitList(list, pools, &cupboard);
        // The count is put back before the assertions, since a failed ASSERT leaves the test at
        // once and would carry the setting into later tests.
        setThreadCount(0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(pools.vertices.Count(), 3 * kPolygons);
        EXPECT_EQ(pools.strings.count(), 2);
        // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print
        // both dumps, with thousands of pairs each.
        EXPECT_TRUE(trace.out() == expected) << "the dump differs";
    }
}

// A texture name can be megabytes long and every pair's dump shows it: what waits for the output is
// bounded by its bytes as well as its pairs, so a list of such pairs goes out while it is emitted.
TEST(EmitList, PairsWithLongNamesAreWrittenBeforeTheEmitterIsFlushed) {
    const std::string name(size_t{5} << 20, 'x');
    Cupboard cupboard;
    test::addMaterial(cupboard, 1, 0, name, 1, 0.5f, 0);
    PolyList list;
    list.add(withMaterial(test::polyOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}), 1, 0, 3));
    list.add(withMaterial(test::polyOf({at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)}), 1, 0, 3));
    Pools pools;
    test::TraceCapture trace;
    // emitList would flush before returning and hide what is tested here, so the emitter is used
    // directly and the trace is read between Emit and Flush.
    PolyEmitter emitter(&pools.vertices, &pools.strings, &cupboard);
    auto node = emitter.Emit(list);
    ASSERT_NE(node, nullptr);
    const std::string early = trace.out();
    const std::string pairLine = "[0x  5]: string id:    0, '" + name + "', class :   3\n";
    // rfind with position 0 matches only at the very start, so this checks that the heading and
    // the first pair's line open the dump.
    EXPECT_EQ(early.rfind("PolyList::CreateBZM.  Number of polys:    2\n" + pairLine, 0), 0u);
    // The first pair's line starts right behind the short heading. A search from pairLine.size(),
    // over five million characters in, is past that start and can only find the second pair's
    // line.
    EXPECT_NE(early.find(pairLine, pairLine.size()), std::string::npos) << "the second pair is still held";
    emitter.Flush();
    // An unchanged size shows that the flush had nothing left to write, the second pair's polygon
    // included.
    EXPECT_EQ(trace.out().size(), early.size());
}

TEST(EmitList, ColourPacksRedLowestAndClampsEachChannel) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is limited to 0..1, multiplied by 255 and cut down, not rounded: 0.1 gives 25.5
    // and so 0x19, 0.999 gives 254.7 and so 0xFE. Negative values, minus infinity and NaN give 0;
    // values above 1 and infinity give 0xFF.
    const struct {
        float r, g, b;
        uint32_t colour;
    } cases[] = {
        {1, 0.5f, 0, 0xFF007FFF}, {0.2f, 0.4f, 0.6f, 0xFF996633}, {0.1f, 0.999f, 0.5f, 0xFF7FFE19},
        {0, 0, 0, 0xFF000000},    {2, -0.5f, 1.5f, 0xFFFF00FF},   {nan, 1, -inf, 0xFF00FF00},
        {inf, 0, 0, 0xFF0000FF},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.r << " " << k.g << " " << k.b);
        Cupboard cupboard;
        // The material is filed under sub-number -1 while the polygon asks for 3, so the colour is
        // reached through the fallback to the material number alone.
        test::addMaterial(cupboard, 0, -1, "paint", k.r, k.g, k.b);
        Pools pools;
        PolyList list;
        list.add(withMaterial(test::floorAt(0), 0, 3, 1));
        test::TraceCapture trace;
        auto node = emitList(list, pools, &cupboard);
        auto* polygon = dynamic_cast<Node81F*>(node->a.get());
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(polygon->colour), k.colour);
    }
}

TEST(EmitList, MaterialLookupFallsBackToTheNumberAlone) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 4, -1, "slate", 0, 0, 1);
    test::addMaterial(cupboard, 4, 0, "marble", 1, 1, 1);
    // Sub-number 3 is not filed, so the entry with -1 answers; sub-number 0 is, and the exact
    // match wins over -1. An unknown number and a missing cupboard both end in the look without a
    // material.
    const struct {
        const Cupboard* cupboard;
        int ref, sub;
        uint32_t colour;
        const char* name;
    } cases[] = {
        {&cupboard, 4, 3, 0xFFFF0000, "slate"},
        {&cupboard, 4, 0, 0xFFFFFFFF, "marble"},
        {&cupboard, 5, 0, 0xFFFF7FBF, "0"},
        {nullptr, 4, 0, 0xFFFF7FBF, "0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Pools pools;
        PolyList list;
        list.add(withMaterial(test::floorAt(0), k.ref, k.sub, 1));
        test::TraceCapture trace;
        auto node = emitList(list, pools, k.cupboard);
        auto* group = dynamic_cast<Node5*>(node.get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->text, k.name);
        // The table is new for each case and the name is the first one in it, hence id 0.
        EXPECT_EQ(pools.strings.Find(k.name), 0);
        EXPECT_EQ(static_cast<uint32_t>(dynamic_cast<Node81F*>(group->a.get())->colour), k.colour);
    }
}

// Materials met again after others, in one list: each pair keeps its own material's name, id and
// colour, materials that differ only by sub-number included, and each name enters the table once.
TEST(EmitList, MaterialsMetAgainKeepTheirOwnLook) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 4, -1, "slate", 0, 0, 1);
    test::addMaterial(cupboard, 4, 0, "marble", 1, 1, 1);
    test::addMaterial(cupboard, 4, 1, "chalk", 1, 0, 0);
    // Ids by first use: "marble" at 0, "chalk" at 7 (after "marble" and its zero byte), "slate" at 13.
    const struct {
        int sub;
        const char* name;
        int id;
        uint32_t colour;
    } pairs[] = {
        {0, "marble", 0, 0xFFFFFFFF}, {1, "chalk", 7, 0xFF0000FF},  {3, "slate", 13, 0xFFFF0000},
        {0, "marble", 0, 0xFFFFFFFF}, {3, "slate", 13, 0xFFFF0000}, {1, "chalk", 7, 0xFF0000FF},
    };
    Pools pools;
    PolyList list;
    // The polygons are alike in everything but the sub-number, so any difference between the pairs
    // comes from the material lookup.
    for (const auto& k : pairs) list.add(withMaterial(test::floorAt(0), 4, k.sub, 1));
    test::TraceCapture trace;
    auto node = emitList(list, pools, &cupboard);
    auto* group = dynamic_cast<Node4*>(node.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), std::size(pairs));
    // Each of the three materials occurs twice, and "slate" is reached through the fallback both
    // times. A look carried over from the pair before would show as a wrong name, id or colour.
    for (size_t i = 0; i < std::size(pairs); ++i) {
        SCOPED_TRACE(i);
        auto* pair = dynamic_cast<Node5*>(group->children[i].node.get());
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->text, pairs[i].name);
        EXPECT_EQ(pair->stringid, pairs[i].id);
        EXPECT_EQ(static_cast<uint32_t>(dynamic_cast<Node81F*>(pair->a.get())->colour), pairs[i].colour);
    }
    EXPECT_EQ(pools.strings.count(), 3);
}

}  // namespace
}  // namespace ase2bzm
