// Tests of the plane node records, their sizes, reads and dumps.
#include <gtest/gtest.h>

#include <functional>

#include "nodes/NodeSupport.h"
#include "nodes/PlaneNodes.h"
#include "output/ZertexList.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::bytesOfWords;
using test::numbers;
using test::planeNode;
using test::recordWords;
using test::TraceCapture;
using test::W;
using test::writeTree;

// Plane nodes are built in memory, written at a chosen offset and compared as 32-bit words, and
// one tree is read back and written again. A node's children go out before the node itself, so the
// node can name their offsets, and the offset the write returns is that of the node's own record.
// A slot without a child holds -1. The dump test compares the printed text instead of the words.
TEST(PlaneNodes, EmptySlotsAreWrittenAsMissing) {
    ZertexList planes;
    for (int i = 0; i < 4; ++i) planes.Add(0, 0, 0, 1);
    // The size is 8 bytes for type and plane plus 4 for each child slot, filled or not: one slot
    // gives 12, two 16, three 20 and four 24.
    struct Case {
        int code;
        int size;
        std::vector<uint32_t> words;
    } cases[] = {
        {6, 12, W({6, 3, -1})},
        {8, 24, W({8, 3, -1, -1, -1, -1})},
        {9, 20, W({9, 3, -1, -1, -1})},
        {0xB, 16, W({11, 3, -1, -1})},
    };
    for (const Case& c : cases) {
        auto n = planeNode(c.code, 3);
        EXPECT_EQ(n->Size(), c.size) << c.code;
        EXPECT_EQ(n->TreeSize(), c.size) << c.code;
        auto written = writeTree(*n, 4, nullptr, &planes);
        EXPECT_EQ(written.root, 4);
        EXPECT_EQ(test::wordsOf(written.bytes, 4), c.words) << c.code;
    }
}

TEST(PlaneNodes, PresentChildrenAreWrittenInSlotOrder) {
    ZertexList planes;
    planes.Add(0, 0, 0, 1);
    planes.Add(0, 1, 0, 0);

    // The lists take 8 bytes plus 4 per number, so they lie at 4 (12 bytes) and 16 (16 bytes),
    // which puts the node's own record at 32.
    auto b = planeNode(0xB, 1);
    b->a = numbers({1});
    b->b = numbers({2, 3});
    EXPECT_EQ(b->TreeSize(), 16 + 12 + 16);
    auto wb = writeTree(*b, 4, nullptr, &planes);
    EXPECT_EQ(wb.root, 32);
    EXPECT_EQ(test::wordsOf(wb.bytes, 4), W({16, 1, 1, 16, 2, 2, 3, 11, 1, 4, 16}));

    // Empty slots keep their place: b at 4 and d at 16 leave a and c as -1 between them.
    auto eight = planeNode(8, 0);
    eight->b = numbers({5});
    eight->d = numbers({6});
    EXPECT_EQ(recordWords(*eight, 4, nullptr, &planes), W({16, 1, 5, 16, 1, 6, 8, 0, -1, 4, -1, 16}));

    auto nine = planeNode(9, 1);
    nine->a = numbers({5});
    nine->c = numbers({6});
    EXPECT_EQ(recordWords(*nine, 4, nullptr, &planes), W({16, 1, 5, 16, 1, 6, 9, 1, 4, -1, 16}));

    // Starting at 20 shows that a child's offset counts from the start of the file, not of the
    // tree. The empty list still takes 8 bytes.
    auto six = planeNode(6, 1);
    six->a = numbers({});
    EXPECT_EQ(recordWords(*six, 20, nullptr, &planes), W({16, 0, 6, 1, 20}));
}

TEST(PlaneNodes, Node8WithoutPlaneWritesMinusOne) {
    ZertexList planes;
    planes.Add(0, 0, 0, 1);
    auto n = planeNode(8, -1);
    n->a = numbers({1});
    EXPECT_EQ(recordWords(*n, 4, nullptr, &planes), W({16, 1, 1, 8, -1, 4, -1, -1, -1}));
}

// Offset 0 names a real child here; only -1 stands for an empty slot. Writing back computes new
// offsets: a, read from 12, now goes out first at 0, and c, read from 0, follows at 16.
TEST(PlaneNodes, ReadTakesPlaneAndChildrenInSlotOrder) {
    // Two number lists at 0 and 12, then a Node9 at 28 with its b slot empty.
    ByteReader r(bytesOfWords(W({16, 1, 1, 16, 2, 2, 3, 9, 5, 12, -1, 0})));
    auto node = ReadChild(r, 0, 28, nullptr);
    ASSERT_TRUE(r.Ok()) << r.Error();
    auto* n = dynamic_cast<Node9*>(node.get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->plane, 5);
    EXPECT_EQ(n->offset, 28);
    EXPECT_EQ(n->size, 20);
    ASSERT_NE(n->a, nullptr);
    EXPECT_EQ(n->a->count, 2);
    EXPECT_EQ(n->b, nullptr);
    ASSERT_NE(n->c, nullptr);
    EXPECT_EQ(n->c->count, 1);
    // With no pool the plane word goes back out as it was read.
    EXPECT_EQ(recordWords(*n, 0), W({16, 2, 2, 3, 16, 1, 1, 9, 5, 0, -1, 16}));
}

TEST(PlaneNodes, Dumps) {
    auto six = planeNode(6, 3);
    six->a = numbers({1});
    auto nineEmpty = planeNode(9, 3);
    auto nineMiddle = planeNode(9, 0);
    nineMiddle->b = numbers({2});
    auto splitter = planeNode(0xB, 12);
    splitter->a = numbers({3});
    // This Node6 has no child and prints its own line only, unlike Node9, which prints a NULL line
    // per empty slot.
    splitter->b = planeNode(6, 4);
    auto eight = planeNode(8, 1);
    eight->a = numbers({4});
    eight->b = planeNode(9, 2);

    struct Case {
        PlaneNode* node;
        const char* dump;
    } cases[] = {
        {six.get(), "Type   6, plane:      3\nType  10,     1 numbers.\n          1, .\n"},
        {nineEmpty.get(), "Type   9, plane:      3\na: NULL\nb: NULL\nc: NULL\n"},
        {nineMiddle.get(), "Type   9, plane:      0\na: NULL\nType  10,     1 numbers.\n          2, .\nc: NULL\n"},
        {splitter.get(),
         "Type   B, plane:     12\nType  10,     1 numbers.\n          3, .\nType   6, plane:      4\n"},
        {eight.get(), ""},  // prints nothing and does not visit its children
    };
    for (const Case& c : cases) {
        TraceCapture trace;
        c.node->Dump();
        EXPECT_EQ(trace.out(), c.dump) << c.node->type;
    }
}

}  // namespace
}  // namespace ase2bzm
