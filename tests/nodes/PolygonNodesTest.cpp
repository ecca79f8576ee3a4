// Tests of the polygon and vertex-list records: texture-y flip, corner columns, reads and dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nodes/NodeSupport.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"
#include "output/ZertexList.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::bytesOfWords;
using test::fw;
using test::recordWords;
using test::TraceCapture;
using test::W;

// Polygon and vertex-list records are checked in both directions: filled in memory and written, or
// read from words and written back. Their data lies in columns behind a short header, so all the
// vertices stand together, then all the values of the next kind. Corners entered through AddCorner
// have their texture y mirrored on writing, while records that were read keep y as it was, which
// makes the round trip exact. The dumps print the stored y in both cases. The top bit of this
// colour is set, so it has to be cast for the signed colour field.
const uint32_t kColour = 0xFF8040C0u;

// Thirteen words are four of header, a texture x and y for each of the three corners, then three
// vertex numbers: 4 + 6 + 3, or 52 bytes. Vertices go out in the order the corners were added, 2,
// 0, 1, and are not sorted.
TEST(Node81F, ThreeCornersMakeThirteenWords) {
    ZertexList vertices;
    for (int i = 0; i < 3; ++i) vertices.AddVertex(i, 0, 0);
    Node81F n;
    n.colour = static_cast<int32_t>(kColour);
    n.AddCorner(2, -1, 0x11223344, -1, 0.5, 0.25);
    n.AddCorner(0, -1, 0x11223344, -1, 1.5, 0.75);
    n.AddCorner(1, -1, 0x11223344, -1, 0.0, 0.5);
    // The corner number is kept in items and goes out as word 3; AddCorner leaves count at 0.
    EXPECT_EQ(n.items, 3);
    EXPECT_EQ(n.count, 0);
    EXPECT_EQ(n.Size(), 52);
    EXPECT_EQ(n.TreeSize(), 52);
    // Largest y 0.75, top 1: y is written as 1 - y. The corner colour argument is not kept.
    EXPECT_EQ(recordWords(n, 4, &vertices),
              W({0x81F, 0, kColour, 3, fw(0.5f), fw(0.75f), fw(1.5f), fw(0.25f), fw(0.0f), fw(0.5f), 2, 0, 1}));
}

// The written y is top - y, where top is the largest y of the polygon rounded up to a whole
// number. For 1.5 and 2.2 top is 3; a largest y that is already whole, such as 1.0, is its own top
// and becomes 0.
TEST(Node81F, TextureYIsMirroredInsideTheTopIntegerBand) {
    struct Case {
        std::vector<double> ty;
        // Kept as bit patterns because a comparison of floats would take -0 and +0 as equal.
        std::vector<uint32_t> written;
    } cases[] = {
        {{0.25, 0.75}, {fw(0.75f), fw(0.25f)}},
        {{1.0, 0.0}, {fw(0.0f), fw(1.0f)}},
        {{-0.5, -0.25}, {fw(0.5f), fw(0.25f)}},     // top = ceil(-0.25) = -0.0
        {{1.5, 2.2}, {fw(1.5f), fw(0.8f)}},         // 3 - 2.2 in double is 0.7999999999999998, nearest float 0.8f
        {{-0.0, 0.0}, {0x00000000u, 0x80000000u}},  // top = -0.0: -0 - -0 = +0, -0 - +0 = -0
        {{-2e9}, {fw(1e9f)}},                       // the running maximum starts at -1e9
        {{3.0}, {fw(0.0f)}},
    };
    for (const Case& c : cases) {
        // Corners add up in a node and share one top, so a node used for two cases would mix their
        // values.
        Node81F n;
        n.colour = 0;
        for (double y : c.ty) n.AddCorner(0, -1, 0, -1, 0.125, y);
        std::vector<uint32_t> words = recordWords(n, 0);
        std::vector<uint32_t> second;
        // The texture pairs start behind the four header words: x of corner i is word 4 + 2i and
        // must come through unchanged, y is word 5 + 2i.
        for (size_t i = 0; i < c.ty.size(); ++i) {
            EXPECT_EQ(words[4 + 2 * i], fw(0.125f));
            second.push_back(words[5 + 2 * i]);
        }
        EXPECT_EQ(second, c.written) << c.ty[0];
    }
}

TEST(Node81F, WithoutCornersIsTheHeaderAlone) {
    Node81F n;
    n.colour = static_cast<int32_t>(kColour);
    EXPECT_EQ(n.Size(), 16);
    EXPECT_EQ(recordWords(n, 4), W({0x81F, 0, kColour, 0}));
}

TEST(Node81F, DumpShowsTheUnflippedY) {
    Node81F n;
    n.colour = static_cast<int32_t>(kColour);
    n.AddCorner(12, -1, 0, -1, 0.5, 0.25);
    n.AddCorner(345678, -1, 0, -1, -1.25, 10.0);
    TraceCapture trace;
    n.Dump();
    EXPECT_EQ(trace.out(),
              "[0x81F]: col 0xFF8040C0,   2 vertices\n"
              "[   0]: vtx:     12, tx,ty: (0.50, 0.25)\n"
              "[   1]: vtx: 345678, tx,ty: (-1.25, 10.00)\n"
              "\n");
}

// Node820 adds a colour per corner behind the vertex column, so two corners take 4 + 4 + 2 + 2
// words, 48 bytes. The largest y, 1.5, gives top 2, which turns 0.5 into 1.5 and 1.5 into 0.5. The
// argument 99 shows up in neither the record nor the dump.
TEST(Node820, CornerColoursFormTheLastColumn) {
    ZertexList vertices;
    for (int i = 0; i < 8; ++i) vertices.AddVertex(i, 1, 0);
    Node820 n;
    n.colour = 0x01020304;
    n.AddCorner(7, -1, static_cast<int32_t>(0xAABBCCDDu), 99, 0.0, 0.5);
    n.AddCorner(3, -1, 0x00000010, 99, 1.0, 1.5);
    EXPECT_EQ(n.Size(), 48);
    EXPECT_EQ(recordWords(n, 4, &vertices),
              W({0x820, 0, 0x01020304, 2, fw(0.0f), fw(1.5f), fw(1.0f), fw(0.5f), 7, 3, 0xAABBCCDD, 0x10}));
    // The dump runs after the write and still shows 0.50 and 1.50, so mirroring works on the
    // values going out and leaves the node alone.
    TraceCapture trace;
    n.Dump();
    EXPECT_EQ(trace.out(),
              "[0x820]: col 0x01020304,   2 vertices\n"
              "[   0]: vtx:      7, col: 0xAABBCCDD, tx,ty: (0.00, 0.50)\n"
              "[   1]: vtx:      3, col: 0x00000010, tx,ty: (1.00, 1.50)\n"
              "\n");
}

// The size stays at the 16 bytes of the header. A Node821 gets its corners by being read, as in
// the round trip below.
TEST(Node821, IgnoresAddCornerAndPrintsNothing) {
    Node821 n;
    n.AddCorner(1, -1, 5, -1, 0.5, 0.5);
    EXPECT_EQ(n.items, 0);
    EXPECT_EQ(n.Size(), 16);
    TraceCapture trace;
    n.Dump();
    EXPECT_EQ(trace.out(), "");
}

// Records as a reader meets them; each is read, checked, and written back word for word.
TEST(PolygonNodes, ReadColumnsAndWriteBackUnchanged) {
    // The vertex lists have a header of 12 bytes and then, per item, 4 bytes in Node81B, 8 in
    // Node81C and Node81D, and 12 in Node81E. Node815 has no item number and is fixed at 16. In
    // the Node81F case a mirrored y would swap 0.25 and 0.75, so the comparison would notice it.
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        int size;
    } cases[] = {
        {"Node81F keeps y as read", W({0x81F, 0, kColour, 2, fw(0.5f), fw(0.25f), fw(1.0f), fw(0.75f), 4, 5}), 40},
        {"Node820", W({0x820, 0, 7, 1, fw(2.0f), fw(-3.5f), 9, 0x55}), 32},
        {"Node821", W({0x821, 0, 1234, 2, fw(0.0f), fw(0.25f), fw(1.0f), fw(0.5f), 1, 2, -5, 6}), 48},
        {"Node815", W({0x815, 77, 3, 4}), 16},
        {"Node81B", W({0x81B, 8, 3, 10, 11, 12}), 24},
        {"Node81C", W({0x81C, 9, 2, 5, 6, 100, 200}), 28},
        {"Node81D", W({0x81D, -9, 1, 5, 300}), 20},
        {"Node81E", W({0x81E, 1, 2, 5, 6, 100, 200, 300, 400}), 36},
        {"Node81B empty", W({0x81B, 8, 0}), 12},
    };
    for (const Case& c : cases) {
        ByteReader r(bytesOfWords(c.words));
        auto node = ReadChild(r, 0, 0, nullptr);
        ASSERT_TRUE(r.Ok()) << c.what << ": " << r.Error();
        ASSERT_NE(node, nullptr) << c.what;
        // The size noted while reading must agree with the one computed from the contents.
        EXPECT_EQ(node->size, c.size) << c.what;
        EXPECT_EQ(node->Size(), c.size) << c.what;
        EXPECT_EQ(recordWords(*node, 0), c.words) << c.what;
    }
}

TEST(PolygonNodes, ReadFieldsComeFromTheirColumns) {
    {
        ByteReader r(bytesOfWords(W({0x81C, 9, 2, 5, 6, 100, 200})));
        auto node = ReadChild(r, 0, 0, nullptr);
        auto* n = dynamic_cast<Node81C*>(node.get());
        // The cast gives null if the type word led to another class, and the lines below
        // dereference the result.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->param, 9);
        EXPECT_EQ(n->items, 2);
        ASSERT_EQ(n->refs.size(), 2u);
        EXPECT_EQ(n->refs[0].vertex, 5);
        EXPECT_EQ(n->refs[1].vertex, 6);
        EXPECT_EQ(n->refs[0].value1, 100);
        EXPECT_EQ(n->refs[1].value1, 200);
        // No column of the record feeds spare, so it is -1 after a read.
        EXPECT_EQ(n->refs[1].spare, -1);
    }
    {
        ByteReader r(bytesOfWords(W({0x81E, 1, 2, 5, 6, 100, 200, 300, 400})));
        auto node = ReadChild(r, 0, 0, nullptr);
        auto* n = dynamic_cast<Node81E*>(node.get());
        ASSERT_NE(n, nullptr);
        // With two items the columns are words 3-4 for vertex, 5-6 for value1 and 7-8 for value2.
        EXPECT_EQ(n->refs[1].vertex, 6);
        EXPECT_EQ(n->refs[1].value1, 200);
        EXPECT_EQ(n->refs[0].value2, 300);
        EXPECT_EQ(n->refs[1].value2, 400);
    }
    {
        ByteReader r(bytesOfWords(W({0x815, 77, 3, 4})));
        auto node = ReadChild(r, 0, 0, nullptr);
        auto* n = dynamic_cast<Node815*>(node.get());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->param, 77);
        EXPECT_EQ(n->vertex1, 3);
        EXPECT_EQ(n->vertex2, 4);
        EXPECT_EQ(n->spare1, -1);
        EXPECT_EQ(n->spare2, -1);
    }
    {
        // Word 1 is skipped; y is stored as read, and the dump shows it so.
        ByteReader r(bytesOfWords(W({0x81F, 123, kColour, 1, fw(0.5f), fw(0.25f), 4})));
        auto node = ReadChild(r, 0, 0, nullptr);
        auto* n = dynamic_cast<Node81F*>(node.get());
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->corners.size(), 1u);
        EXPECT_EQ(n->corners[0].tx, 0.5);
        EXPECT_EQ(n->corners[0].ty, 0.25);
        EXPECT_EQ(n->corners[0].vertex, 4);
        EXPECT_EQ(n->corners[0].spare, -1);
        // The 123 read from word 1 is not kept: 0 goes out in its place.
        EXPECT_EQ(recordWords(*n, 0), W({0x81F, 0, kColour, 1, fw(0.5f), fw(0.25f), 4}));
    }
}

TEST(PolygonNodes, VertexColumnsWriteThePoolIndex) {
    ZertexList vertices;
    for (int i = 0; i < 4; ++i) vertices.AddVertex(i, 2, 2);
    Node81E n;
    n.param = 3;
    n.refs = {VertexRef{2, 10, 20, -1}, VertexRef{3, 11, 21, -1}};
    // The refs are assigned directly, so items has to be set to match; it goes out as word 2.
    n.items = 2;
    EXPECT_EQ(n.Size(), 36);
    // The four members of a VertexRef are spread over the columns: 2, 3, then 10, 11, then 20, 21,
    // and the -1 of spare is left out.
    EXPECT_EQ(recordWords(n, 4, &vertices), W({0x81E, 3, 2, 2, 3, 10, 11, 20, 21}));
    Node815 line;
    line.param = 1;
    line.vertex1 = 3;
    line.vertex2 = 0;
    EXPECT_EQ(recordWords(line, 4, &vertices), W({0x815, 1, 3, 0}));
}

}  // namespace
}  // namespace ase2bzm
