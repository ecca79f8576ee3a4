// Tests of line ends entering the vertex pool and of collision planes entering the plane pool.
#include <gtest/gtest.h>

#include <memory>

#include "support/Bytes.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "output/ZertexList.h"

namespace ase2bzm {
namespace {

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
    Volume first;
    first.Add(VolumePlane{.a = 1, .b = 0, .c = 0, .d = -2, .number = 1});
    first.Add(VolumePlane{.a = 0, .b = 1, .c = 0, .d = 0, .number = 2});  // equals the main-tree plane
    Volume second;
    second.Add(VolumePlane{.a = 0, .b = 0, .c = 1, .d = 5, .number = 3});
    second.Add(VolumePlane{.a = 1, .b = 0, .c = 0, .d = -2, .number = 4});  // equals the first collision plane
    second.Add(VolumePlane{.a = 0, .b = 0, .c = -1, .d = 0, .number = 5});
    collisions.Add(std::move(first));
    collisions.Add(std::move(second));
    collisions.AddPlanes(&planes);

    EXPECT_EQ(collisions.At(0).At(0).plane, 1);
    EXPECT_EQ(collisions.At(0).At(1).plane, 0);
    EXPECT_EQ(collisions.At(1).At(0).plane, 2);
    EXPECT_EQ(collisions.At(1).At(1).plane, 1);
    EXPECT_EQ(collisions.At(1).At(2).plane, 3);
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

}  // namespace
}  // namespace ase2bzm
