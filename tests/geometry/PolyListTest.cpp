// Polygon lists: the clipper mark, creation from the scene's faces and the dump.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/DumpText.h"
#include "geometry/GeometryFixtures.h"
#include "geometry/PolyList.h"
#include "core/Threads.h"
#include "scene/Cupboard.h"
#include "scene/LeftOut.h"
#include "scene/Scene.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

TEST(ClipperMark, OnlyTheExactWordInAnyCase) {
    const struct {
        const char* texture;
        int marked;
    } cases[] = {
        {"clipper", 1}, {"CLIPPER", 1},  {"ClIpPeR", 1}, {"clipper.bmp", 0}, {"maps\\clipper", 0}, {"clippers", 0},
        {"clippe", 0},  {" clipper", 0}, {"", 0},        {"stone", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.texture);
        Cupboard cupboard;
        test::addMaterial(cupboard, 0, -1, k.texture);
        PolyList list;
        list.add(test::floorAt(0), &cupboard);
        auto p = test::floorAt(0);
        p->materialRef = 0;
        list.add(std::move(p), &cupboard);
        EXPECT_EQ(list.at(0)->clipper, 0);  // material -1 is not in the cupboard
        EXPECT_EQ(list.at(1)->clipper, k.marked);
    }
}

TEST(ClipperMark, NeedsACupboardAndIsNeverCleared) {
    Cupboard cupboard;
    test::addMaterial(cupboard, 2, -1, "Clipper");
    test::addMaterial(cupboard, 2, 0, "rock");
    auto make = [](int ref, int sub, uint8_t clipper) {
        auto p = test::floorAt(0);
        p->materialRef = ref;
        p->subMaterial = sub;
        p->clipper = clipper;
        return p;
    };
    PolyList list;
    list.add(make(2, 9, 0));  // falls back to material 2 itself: marked
    list.add(make(2, 9, 0), &cupboard);
    list.add(make(2, 0, 0), &cupboard);  // the exact pair "rock" wins over the fall-back
    list.add(make(2, 0, 1), &cupboard);  // a mark stays on a non-clipper material
    list.add(make(5, 0, 1), &cupboard);  // and on a material that is not found
    EXPECT_EQ(list.at(0)->clipper, 0);
    EXPECT_EQ(list.at(1)->clipper, 1);
    EXPECT_EQ(list.at(2)->clipper, 0);
    EXPECT_EQ(list.at(3)->clipper, 1);
    EXPECT_EQ(list.at(4)->clipper, 1);
}

// Texture coordinates, colour and material fields keep their defaults; a test sets the ones it
// checks.
Face face(int a, int b, int c) {
    Face f;
    f.a = a;
    f.b = b;
    f.c = c;
    return f;
}

Vertex vertex(float x, float y, float z) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Of the five faces of the first object two are skipped, the second object has none and the last
// has one, so 3 + 1 = 4 polygons remain, in face order. Skipped faces leave no null entry behind,
// which is why face (2, 1, 0) is found at index 1.
TEST(CreateFromScene, OneTrianglePerFaceWithThreeExistingCorners) {
    Scene scene;
    GeomObject first;
    first.addVertex(vertex(0, 0, 0));
    first.addVertex(vertex(1, 0, 0));
    first.addVertex(vertex(0, 1, 0));
    first.addVertex(vertex(2, 0, 0));
    auto textured = face(0, 1, 2);
    textured.ua = 0.125f;
    textured.va = 0.25f;
    textured.ub = 0.5f;
    textured.vb = 0.75f;
    textured.uc = 1;
    textured.vc = 2;
    textured.red = 0.1f;
    textured.green = 0.2f;
    textured.blue = 0.3f;
    textured.materialRef = 3;
    textured.materialId = 1;
    textured.displayClass = 5;
    first.addFace(textured);
    first.addFace(face(0, 1, 4));   // 4 is the vertex count: skipped
    first.addFace(face(-1, 1, 2));  // skipped
    first.addFace(face(2, 1, 0));
    first.addFace(face(0, 1, 3));  // collinear: still a polygon
    scene.add(std::move(first));
    scene.add(GeomObject{});
    GeomObject last;
    last.addVertex(vertex(0, 0, 2));
    last.addVertex(vertex(1, 0, 2));
    last.addVertex(vertex(0, 1, 2));
    last.addFace(face(0, 1, 2));
    scene.add(std::move(last));

    PolyList list;
    list.add(test::floorAt(9));  // replaced by the scene's polygons
    // Capturing starts after the list has been filled by hand, so the text compared below comes
    // from the creation alone.
    test::TraceCapture trace;
    list.createFromScene(scene);
    EXPECT_EQ(trace.out(), "...end PolyList creation \n");
    EXPECT_EQ(trace.log(), "");

    ASSERT_EQ(list.count(), 4);
    const Poly& p = *list.at(0);
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p.points[0].u, 0.125f);
    EXPECT_EQ(p.points[0].v, 0.25f);
    EXPECT_EQ(p.points[1].x, 1);
    EXPECT_EQ(p.points[1].u, 0.5f);
    EXPECT_EQ(p.points[1].v, 0.75f);
    EXPECT_EQ(p.points[2].y, 1);
    EXPECT_EQ(p.points[2].u, 1);
    EXPECT_EQ(p.points[2].v, 2);
    // A face has a single colour, and each of its corners gets a copy, whereas texture coordinates
    // are given per corner.
    for (const APoint& c : p.points) {
        EXPECT_EQ(c.r, 0.1f);
        EXPECT_EQ(c.g, 0.2f);
        EXPECT_EQ(c.b, 0.3f);
    }
    EXPECT_EQ(p.materialRef, 3);
    EXPECT_EQ(p.subMaterial, 1);
    EXPECT_EQ(p.displayClass, 5);
    EXPECT_EQ(p.clipper, 0);
    EXPECT_EQ(p.plane.c, 1);

    // The corner order of the face is kept, and with it the facing: the same three vertices as in
    // the first polygon, taken backwards, turn the normal from +z to -z.
    EXPECT_EQ(list.at(1)->points[0].y, 1);  // face (2, 1, 0)
    EXPECT_EQ(list.at(1)->plane.c, -1);
    EXPECT_EQ(list.at(2)->plane.c, 1);  // collinear: (0, 0, 1, 0)
    EXPECT_EQ(list.at(2)->plane.d, 0);
    EXPECT_EQ(list.at(2)->points[2].x, 2);
    // The plane equation holds at the corners: 1·2 + d = 0 at z = 2.
    EXPECT_EQ(list.at(3)->plane.d, -2);
}

// Faces are made side by side: the polygons must still come in face order across objects (an empty one among
// them), and every face left out be counted once, wherever the loop's pieces begin and end.
TEST(CreateFromScene, FacesMadeSideBySideKeepFaceOrderAndCounts) {
    constexpr int kFaces = 700;
    Scene scene;
    int64_t badIndex = 0, notFinite = 0, badPlane = 0;
    std::vector<int> made;  // the faces, numbered across objects, that give a polygon
    int number = 0;
    for (int o = 0; o < 3; ++o) {
        GeomObject object;
        object.addVertex(vertex(0, 0, 0));
        object.addVertex(vertex(1, 0, 0));
        object.addVertex(vertex(0, 1, 0));
        object.addVertex(vertex(0, std::numeric_limits<float>::quiet_NaN(), 0));
        object.addVertex(vertex(3e38f, 0, 0));  // with the next two: differences past the float range
        object.addVertex(vertex(-3e38f, 0, 0));
        object.addVertex(vertex(0, 3e38f, 0));
        for (int i = 0; i < kFaces; ++i, ++number) {
            Face f = face(0, 1, 2);
            if (number % 7 == 0) {
                f = face(0, 7, 2);
                ++badIndex;
            } else if (number % 11 == 0) {
                f = face(0, 3, 2);
                ++notFinite;
            } else if (number % 13 == 0) {
                f = face(4, 5, 6);
                ++badPlane;
            } else {
                made.push_back(number);
            }
            f.materialRef = number;
            object.addFace(f);
        }
        scene.add(std::move(object));
        if (o == 0) scene.add(GeomObject{});
    }
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        setThreadCount(threads);  // 2100 faces are work enough for several tasks
        PolyList list;
        LeftOut leftOut;
        list.createFromScene(scene, &leftOut);
        setThreadCount(0);
        ASSERT_EQ(list.count(), static_cast<int>(made.size()));
        for (size_t k = 0; k < made.size(); ++k) ASSERT_EQ(list.at(static_cast<int>(k))->materialRef, made[k]) << k;
        EXPECT_EQ(leftOut.facesBadIndex, badIndex);
        EXPECT_EQ(leftOut.facesNotFinite, notFinite);
        EXPECT_EQ(leftOut.facesBadPlane, badPlane);
    }
    EXPECT_EQ(badIndex, 300);  // 2100 faces: multiples of 7, then of 11 but not 7, then of 13 but neither
    EXPECT_EQ(notFinite, 163);
    EXPECT_EQ(badPlane, 126);
}

TEST(CreateFromScene, EmptySceneStillReportsTheEnd) {
    Scene scene;
    PolyList list;
    test::TraceCapture trace;
    list.createFromScene(scene);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(trace.out(), "...end PolyList creation \n");
}

// A null entry counts among the "2 polys" and prints as n/a. The plane of the first polygon was
// never computed, so the dump shows its initial (0, 0, 1) and 0, not the zeros that computing it
// from one corner would give.
TEST(PolyListDump, CountThenEachPolygonOrNa) {
    PolyList list;
    auto p = test::polyOf({at(1, 2, 3)});
    p->crossing = 2;
    list.add(std::move(p));
    list.add(nullptr);
    test::TraceCapture trace;
    list.dump();
    EXPECT_EQ(trace.log(),
              "PolyList with 2 polys\n"
              "  Plane (      0.000,       0.000,       1.000)       0.000\n"
              "  InFront:   0, InBack:   0, OnFront:   0, OnBack:   0, Crossing:   2\n"
              "    (   1.000,    2.000,    3.000) tx( 0.00000,  0.00000), (0.000000, 0.000000, 0.000000)\n"
              "n/a\n");
}

// Lines of equal counters are copied from the one before: a change in any counter, also back to earlier values,
// must show.
TEST(PolyListDump, EachPolygonShowsItsOwnCounters) {
    const int32_t counters[][5] = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 6},
                                   {1, 2, 3, 4, 5}, {0, 2, 3, 4, 5}, {1234, -5, 3, 4, 5}};
    PolyList list;
    for (const auto& c : counters) {
        auto p = test::polyOf({at(1, 2, 3)});
        p->inFront = c[0];
        p->inBack = c[1];
        p->onFront = c[2];
        p->onBack = c[3];
        p->crossing = c[4];
        list.add(std::move(p));
    }
    test::TraceCapture trace;
    list.dump();
    std::vector<std::string> lines;
    const std::string log = trace.log();
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        if (log.compare(at, 10, "  InFront:") == 0) lines.push_back(log.substr(at, end - at));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "  InFront:   1, InBack:   2, OnFront:   3, OnBack:   4, Crossing:   5",
                         "  InFront:   1, InBack:   2, OnFront:   3, OnBack:   4, Crossing:   5",
                         "  InFront:   1, InBack:   2, OnFront:   3, OnBack:   4, Crossing:   6",
                         "  InFront:   1, InBack:   2, OnFront:   3, OnBack:   4, Crossing:   5",
                         "  InFront:   0, InBack:   2, OnFront:   3, OnBack:   4, Crossing:   5",
                         "  InFront: 1234, InBack:  -5, OnFront:   3, OnBack:   4, Crossing:   5",
                     }));
}

// Lists longer than one run and than one batch of runs, dumped on one thread and on several: every polygon comes
// where its position says, whichever run and batch it falls in, an empty slot among them.
TEST(PolyListDump, LongListsComeOutInListOrder) {
    for (const int polygons : {64 + 1, 4096 + 64 + 1}) {
        PolyList list;
        std::string expected = "PolyList with " + std::to_string(polygons) + " polys\n";
        for (int i = 0; i < polygons; ++i) {
            if (i % 50 == 49) {
                list.add(nullptr);
                expected += "n/a\n";
                continue;
            }
            const auto x = static_cast<float>(i);
            const std::vector<APoint> corners = {at(x, 0, 0), at(x + 1, 0, 0), APoint(x, 1, 0, 0.25f, 0.5f, 1, 0, 0)};
            test::DumpCounters counters;
            counters.inFront = i / 3;  // runs of equal counters lines, cut at the runs' ends too
            counters.crossing = i % 7 == 0 ? 1 : 0;
            auto p = std::make_unique<Poly>();
            for (const APoint& c : corners) p->addPoint(c);
            p->inFront = counters.inFront;
            p->crossing = counters.crossing;
            list.add(std::move(p));
            expected += test::polyDump(Plane(0, 0, 1, 0), counters, corners);  // a new polygon's plane
        }
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << polygons << " polygons on " << threads << " threads");
            setThreadCount(threads);
            test::TraceCapture trace;
            list.dump();
            setThreadCount(0);
            EXPECT_TRUE(trace.log() == expected) << "the dump differs";
        }
    }
}

}  // namespace
}  // namespace ase2bzm
