// Tests of the collision subtree's layout: sizes, record order and offsets.
#include <gtest/gtest.h>

#include <utility>

#include "nodes/CollisionTree.h"
#include "output/Coll.h"
#include "output/ZertexList.h"
#include "support/WrittenBytes.h"

namespace ase2bzm {
namespace {

using test::bytesWritten;
using test::W;
using test::wordsOf;

// Checks the byte size and exact words of the tree written for a set of collision volumes.
// AddPlanes first puts the volumes' planes into the shared plane list and gives each its index
// there; WriteTree then lays the records out from a given start offset, children before parents,
// and returns the root's offset. The helper here numbers planes on across volumes, so counts {2,
// 3} give 0, 1 and then 2, 3, 4.
void addVolumes(Collisions& collisions, std::initializer_list<int> planeCounts) {
    int number = 0;
    for (int n : planeCounts) {
        Volume v;
        for (int i = 0; i < n; ++i) v.Add(VolumePlane{.a = 1, .b = 0, .c = 0, .d = 0, .number = number++});
        collisions.Add(std::move(v));
    }
}

TEST(Collisions, TreeSizeIsEightPlusTwelvePerVolumePlusTwentyEightPerPlane) {
    struct Case {
        // A plane costs a 12-byte Node10, a 12-byte Node6 and a 4-byte offset in its volume; a
        // volume costs 8 bytes plus its offset in the root. So {2, 3} gives 8 + 2 * 12 + 5 * 28 =
        // 172.
        std::initializer_list<int> planes;
        int size;
    } cases[] = {{{1}, 48}, {{2, 3}, 172}, {{0}, 20}, {{}, 8}, {{0, 4, 1}, 8 + 36 + 140}};
    for (const Case& c : cases) {
        Collisions collisions;
        addVolumes(collisions, c.planes);
        EXPECT_EQ(TreeSize(collisions), c.size);
    }
}

TEST(Collisions, OneVolumeOnePlaneWrittenAtHundred) {
    ZertexList vertices, planes;
    // Two planes already in the list push the volume's own to index 2, which sets it apart from a
    // default of 0 in the Node6 record below.
    planes.Add(0, 0, 1, 0);
    planes.Add(0, 1, 0, 0);
    Collisions collisions;
    Volume v;
    v.Add(VolumePlane{.a = 0, .b = 0, .c = 1, .d = -3, .number = 77});
    collisions.Add(std::move(v));
    collisions.AddPlanes(&planes);
    ASSERT_EQ(collisions.At(0).At(0).plane, 2);

    int root = -1;
    // The tree takes 48 bytes from 100 to 148, and the root's 12 come last, hence 136.
    auto bytes = bytesWritten([&](ByteWriter& f) { root = WriteTree(collisions, f, 100, &vertices, &planes); });
    EXPECT_EQ(root, 136);
    EXPECT_EQ(wordsOf(bytes), W({16, 1, 77,     // Node10 at 100
                                 6, 2, 100,     // Node6 at 112
                                 4, 1, 112,     // the volume at 124
                                 4, 1, 124}));  // the root at 136
}

TEST(Collisions, EqualPlanesAndAnEmptyVolumeLayout) {
    ZertexList vertices, planes;
    Collisions collisions;
    Volume v;
    v.Add(VolumePlane{.a = 0, .b = 1, .c = 0, .d = 4, .number = 10});
    v.Add(VolumePlane{.a = 0, .b = 1, .c = 0, .d = 4, .number = 11});
    collisions.Add(std::move(v));
    collisions.Add(Volume{});
    collisions.AddPlanes(&planes);
    // Both planes share index 0 but keep their numbers 10 and 11, so each still gets its own pair
    // of records.
    ASSERT_EQ(planes.Count(), 1);

    EXPECT_EQ(TreeSize(collisions), 88);
    int root = -1;
    auto bytes = bytesWritten([&](ByteWriter& f) { root = WriteTree(collisions, f, 4, &vertices, &planes); });
    EXPECT_EQ(root, 76);                                // 4 + 88 - (8 + 4 * 2)
    // The words after 6 are the plane index and the offset of the Node10 just before it.
    EXPECT_EQ(wordsOf(bytes), W({16, 1, 10, 6,  0, 4,   // plane 10 at 4, its Node6 at 16
                                 16, 1, 11, 6,  0, 28,  // plane 11 at 28, its Node6 at 40
                                 4,  2, 16, 40,         // first volume at 52
                                 4,  0,                 // empty volume at 68
                                 4,  2, 52, 68}));      // root at 76
}

}  // namespace
}  // namespace ase2bzm
