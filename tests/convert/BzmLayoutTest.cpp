// The file layout's byte counts: what the writer puts down, and the size limit decided before writing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "convert/BzmWriter.h"
#include "nodes/Node4.h"
#include "output/Coll.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"
#include "support/Bytes.h"

namespace ase2bzm {
namespace {

using test::wordsOf;

// A record that only claims a size: enough to measure a tree far larger than memory could hold.
struct SizedNode : Node {
    int Size() override { return INT32_MAX; }
    void ReadRecord(ByteReader&, int, int, GStringList*, std::vector<ChildRef>&) override {}
    void WriteRecord(ByteWriter&, const int32_t*, ZertexList*, ZertexList*) override {}
};

TEST(BzmLayout, WrittenBytesAndSizeWordMatchThePlan) {
    // Empty pools are 12 bytes each, the empty string table 12 + 1 rounded up to 16: with the file
    // header, the PRIM header and its root word that is 68 bytes.
    {
        ZertexList vertices, planes;
        GStringList strings;
        const BzmLayout layout = PlanBzm(&vertices, &planes, &strings, nullptr, nullptr);
        EXPECT_EQ(layout.FileSize(), 68);
        MemorySink sink;
        EXPECT_EQ(WriteBzm(sink, &vertices, &planes, &strings, nullptr, nullptr), 68);
        const test::Bytes& bytes = sink.bytes;
        EXPECT_EQ(bytes.size(), 68u);
        EXPECT_EQ(wordsOf(bytes)[2], 56u);  // the size word counts what follows the file header
    }
    // One volume of one plane: the name "collision" makes the table 12 + 11 -> 24 bytes, the plane
    // pool holds one 16-byte entry, the subtree is 8 + 12 + 28 = 48 bytes and HAND adds 20.
    {
        ZertexList vertices, planes;
        GStringList strings;
        Collisions collisions;
        collisions.Add(Volume()).Add(VolumePlane());
        collisions.AddPlanes(&planes);
        const BzmLayout layout = PlanBzm(&vertices, &planes, &strings, nullptr, &collisions);
        EXPECT_TRUE(layout.hasVolumes);
        EXPECT_EQ(layout.collisionId, 0);
        EXPECT_EQ(layout.collisionSize, 48);
        EXPECT_EQ(layout.FileSize(), 12 + 12 + 28 + 24 + 12 + 4 + 48 + 20);
        MemorySink sink;
        EXPECT_EQ(WriteBzm(sink, &vertices, &planes, &strings, nullptr, &collisions), layout.FileSize());
        const test::Bytes& bytes = sink.bytes;
        EXPECT_EQ(static_cast<int64_t>(bytes.size()), layout.FileSize());
        EXPECT_EQ(wordsOf(bytes)[2], static_cast<uint32_t>(layout.FileSize() - 12));
    }
}

TEST(BzmLayout, FilesPastTheLargestSignedWordDoNotFit) {
    struct Case {
        const char* what;
        int64_t vertexSection, treeSize, collisionSize;
        bool hasVolumes;
        int64_t size;
    } cases[] = {
        // The other parts: 12 + 12 + 16 + 12 + 4 = 56 bytes.
        {"exactly the limit", 12, INT32_MAX - 56 - 12, 0, false, INT32_MAX},
        {"one byte more", 12, INT32_MAX - 56 - 11, 0, false, int64_t{INT32_MAX} + 1},
        {"the collision tree tips it over", 12, INT32_MAX - 56 - 12 - 20, 1, true, int64_t{INT32_MAX} + 1},
        {"the collision tree counts only with volumes", 12, INT32_MAX - 56 - 12, 1000, false, INT32_MAX},
        // 2^27 vertices of 16 bytes alone pass the limit.
        {"vertex pool", (int64_t{1} << 31) + 12, 0, 0, false, (int64_t{1} << 31) + 12 + 56},
        {"parts far past 32 bits", int64_t{1} << 40, int64_t{1} << 40, int64_t{1} << 40, true,
         (int64_t{3} << 40) + 56 + 20},
    };
    for (const Case& c : cases) {
        BzmLayout layout;
        layout.vertexSection = c.vertexSection;
        layout.planeSection = 12;
        layout.stringSection = 16;
        layout.treeSize = c.treeSize;
        layout.collisionSize = c.collisionSize;
        layout.hasVolumes = c.hasVolumes;
        EXPECT_EQ(layout.FileSize(), c.size) << c.what;
        EXPECT_EQ(layout.Fits(), c.size <= INT32_MAX) << c.what;
    }
}

// The root offset is written before the tree, worked out from the planned sizes: an empty group of 8 bytes right
// behind the root word sits at PRIM offset 4. A tree that does not come to the bytes it was planned at fails the
// write instead of leaving a file whose offsets point beside its records.
TEST(BzmLayout, RootOffsetComesFromThePlanAndTheTreeMustKeepToIt) {
    ZertexList vertices, planes;
    GStringList strings;
    Node4 root;
    MemorySink sink;
    EXPECT_EQ(WriteBzm(sink, &vertices, &planes, &strings, &root, nullptr, 8), 76);
    const std::vector<uint32_t> words = wordsOf(sink.bytes);
    ASSERT_EQ(words.size(), 19u);
    EXPECT_EQ(words[2], 64u);                                          // the size word
    EXPECT_EQ(std::vector<uint32_t>(words.begin() + 13, words.end()),  // PRIM: header, root word, the group
              (std::vector<uint32_t>{0x5052494D, 0, 12, 4, 4, 0}));

    for (const int64_t planned : {int64_t{4}, int64_t{12}}) {
        MemorySink wrong;
        errno = 0;
        EXPECT_EQ(WriteBzm(wrong, &vertices, &planes, &strings, &root, nullptr, planned), -1) << planned;
        EXPECT_EQ(errno, EIO) << planned;
    }
}

TEST(BzmLayout, TreeSizesAreSummedIn64Bits) {
    Node4 root;
    for (int i = 0; i < 3; ++i) root.AddChild(std::make_unique<SizedNode>());
    const int64_t size = 8 + 4 * 3 + 3 * int64_t{INT32_MAX};
    EXPECT_EQ(root.TreeSize(), size);

    ZertexList vertices, planes;
    GStringList strings;
    const BzmLayout layout = PlanBzm(&vertices, &planes, &strings, &root, nullptr);
    EXPECT_EQ(layout.treeSize, size);
    EXPECT_FALSE(layout.Fits());
}

}  // namespace
}  // namespace ase2bzm
