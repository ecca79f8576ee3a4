// Tests of line ends entering the vertex pool, collision planes and the collision subtree layout.
#include <gtest/gtest.h>

#include <memory>

#include "support/Bytes.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "output/ZertexList.h"

namespace ase2bzm {
namespace {

using test::bytesWritten;
using test::W;
using test::wordsOf;

std::unique_ptr<GPLLine> line(float x1, float y1, float z1, float x2, float y2, float z2) {
    return GPLLine::Segment(x1, y1, z1, x2, y2, z2, 0, 0, 0);
}

TEST(LineList, AddVerticesEntersEndsInOrderOnce) {
    ZertexList vertices;
    vertices.AddVertex(9, 9, 9);  // a polygon corner already in the pool
    LineList lines;
    lines.Add(line(0, 0, 0, 1, 0, 0));  // A-B
    lines.Add(line(1, 0, 0, 1, 1, 0));  // B-C
    lines.Add(line(5, 5, 5, 5, 5, 5));  // both ends equal
    lines.Add(line(1, 1, 0, 9, 9, 9));  // ends at the corner
    lines.AddVertices(&vertices);

    const int expected[][2] = {{1, 2}, {2, 3}, {4, 4}, {3, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines.At(i)->vertex1, expected[i][0]) << "line " << i;
        EXPECT_EQ(lines.At(i)->vertex2, expected[i][1]) << "line " << i;
    }
    EXPECT_EQ(vertices.Count(), 5);
    EXPECT_EQ(vertices.At(3)->y, 1.0);

    lines.AddVertices(&vertices);  // a second pass finds everything
    EXPECT_EQ(vertices.Count(), 5);
    EXPECT_EQ(lines.At(1)->vertex2, 3);

    LineList empty;
    empty.AddVertices(&vertices);
    EXPECT_EQ(vertices.Count(), 5);
}

std::unique_ptr<VolumePlane> plane(int number, float a, float b, float c, float d) {
    auto p = std::make_unique<VolumePlane>();
    p->number = number;
    p->a = a;
    p->b = b;
    p->c = c;
    p->d = d;
    return p;
}

TEST(Collisions, NewVolumePlaneIsThePlaneXEqualsZero) {
    VolumePlane p;
    EXPECT_EQ(p.a, 1.0f);
    EXPECT_EQ(p.b, 0.0f);
    EXPECT_EQ(p.c, 0.0f);
    EXPECT_EQ(p.d, 0.0f);
    EXPECT_EQ(p.number, 0);
    EXPECT_EQ(p.plane, -1);
}

TEST(Collisions, PlanesShareEqualPoolEntriesInVolumeOrder) {
    ZertexList planes;
    planes.Add(0, 0, 1, 0);  // a plane of the main tree: y = 0

    Collisions collisions;
    auto first = std::make_unique<Volume>();
    first->Add(plane(1, 1, 0, 0, -2));
    first->Add(plane(2, 0, 1, 0, 0));  // equals the main-tree plane
    auto second = std::make_unique<Volume>();
    second->Add(plane(3, 0, 0, 1, 5));
    second->Add(plane(4, 1, 0, 0, -2));  // equals the first collision plane
    second->Add(plane(5, 0, 0, -1, 0));
    collisions.Add(std::move(first));
    collisions.Add(std::move(second));
    collisions.AddPlanes(&planes);

    EXPECT_EQ(collisions.At(0)->At(0)->plane, 1);
    EXPECT_EQ(collisions.At(0)->At(1)->plane, 0);
    EXPECT_EQ(collisions.At(1)->At(0)->plane, 2);
    EXPECT_EQ(collisions.At(1)->At(1)->plane, 1);
    EXPECT_EQ(collisions.At(1)->At(2)->plane, 3);
    ASSERT_EQ(planes.Count(), 4);
    // Held as w = d, x = a, y = b, z = c.
    const Zertex* e = planes.At(1);
    EXPECT_EQ(e->w, -2.0);
    EXPECT_EQ(e->x, 1.0);
    EXPECT_EQ(e->y, 0.0);
    EXPECT_EQ(e->z, 0.0);
    EXPECT_EQ(planes.At(2)->w, 5.0);
    EXPECT_EQ(planes.At(3)->z, -1.0);
}

void addVolumes(Collisions& collisions, std::initializer_list<int> planeCounts) {
    int number = 0;
    for (int n : planeCounts) {
        auto v = std::make_unique<Volume>();
        for (int i = 0; i < n; ++i) v->Add(plane(number++, 1, 0, 0, 0));
        collisions.Add(std::move(v));
    }
}

TEST(Collisions, TreeSizeIsEightPlusTwelvePerVolumePlusTwentyEightPerPlane) {
    struct Case {
        std::initializer_list<int> planes;
        int size;
    } cases[] = {{{1}, 48}, {{2, 3}, 172}, {{0}, 20}, {{}, 8}, {{0, 4, 1}, 8 + 36 + 140}};
    for (const Case& c : cases) {
        Collisions collisions;
        addVolumes(collisions, c.planes);
        EXPECT_EQ(collisions.TreeSize(), c.size);
    }
}

TEST(Collisions, OneVolumeOnePlaneWrittenAtHundred) {
    ZertexList vertices, planes;
    planes.Add(0, 0, 1, 0);
    planes.Add(0, 1, 0, 0);
    Collisions collisions;
    auto v = std::make_unique<Volume>();
    v->Add(plane(77, 0, 0, 1, -3));
    collisions.Add(std::move(v));
    collisions.AddPlanes(&planes);
    ASSERT_EQ(collisions.At(0)->At(0)->plane, 2);

    int root = -1;
    auto bytes = bytesWritten([&](std::FILE* f) { root = collisions.WriteTree(f, 100, &vertices, &planes); });
    EXPECT_EQ(root, 136);
    EXPECT_EQ(wordsOf(bytes), W({16, 1, 77,    // Node10 at 100
                                 6, 2, 100,    // Node6 at 112
                                 4, 1, 112,    // the volume at 124
                                 4, 1, 124})); // the root at 136
}

TEST(Collisions, EqualPlanesAndAnEmptyVolumeLayout) {
    ZertexList vertices, planes;
    Collisions collisions;
    auto v = std::make_unique<Volume>();
    v->Add(plane(10, 0, 1, 0, 4));
    v->Add(plane(11, 0, 1, 0, 4));
    collisions.Add(std::move(v));
    collisions.Add(std::make_unique<Volume>());
    collisions.AddPlanes(&planes);
    ASSERT_EQ(planes.Count(), 1);

    EXPECT_EQ(collisions.TreeSize(), 88);
    int root = -1;
    auto bytes = bytesWritten([&](std::FILE* f) { root = collisions.WriteTree(f, 4, &vertices, &planes); });
    EXPECT_EQ(root, 76);  // 4 + 88 - (8 + 4 * 2)
    EXPECT_EQ(wordsOf(bytes), W({16, 1, 10, 6, 0, 4,      // plane 10 at 4, its Node6 at 16
                                 16, 1, 11, 6, 0, 28,     // plane 11 at 28, its Node6 at 40
                                 4, 2, 16, 40,            // first volume at 52
                                 4, 0,                    // empty volume at 68
                                 4, 2, 52, 68}));         // root at 76
}

TEST(Collisions, WriteTreeWithoutStreamReturnsTheOffsetGiven) {
    Collisions collisions;
    addVolumes(collisions, {2});
    ZertexList vertices, planes;
    collisions.AddPlanes(&planes);
    EXPECT_EQ(collisions.WriteTree(nullptr, 321, &vertices, &planes), 321);
}

}  // namespace
}  // namespace ase2bzm
