// Tests of the type-code factory, type peeking, the post-order layout and the read guards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nodes/Node.h"
#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/NodeSupport.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"
#include "output/ZertexList.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::bytesOfWords;
using test::fw;
using test::numbers;
using test::recordWords;
using test::TraceCapture;
using test::W;
using test::writeTree;

// Checks how type codes turn into nodes, how a tree is laid out as bytes and how bad records are
// refused. CreateNode makes one bare node from a code, PeekType looks up a code without building a
// node, and ReadChild builds the node at an offset together with its children. A failed read shows
// in the reader's Ok, because a null node can also mean a missing child or an unknown code.
// Writing puts children first and the root last. The template wraps a class check as a function
// that the case table can store.
template <class T>
bool is(const Node* n) {
    // The cast also succeeds for a class derived from T; the test compares the type code as well.
    return dynamic_cast<const T*>(n) != nullptr;
}

// A fresh plane node has the type word, the plane and one offset per slot, so Node8 is 8 + 4 * 4 =
// 24 bytes. A fresh Node5 is 12 bytes because its kind is none of those that add words. List
// classes start with no entries, and creating a known code prints nothing.
TEST(CreateNode, EveryKnownCodeMakesItsClassSilently) {
    struct Case {
        int code;
        std::function<bool(const Node*)> isClass;
        int size;   // own record size of the fresh node
        int count;  // its child slots (0 for list classes)
    } cases[] = {
        {0x4, is<Node4>, 8, 0},      {0x5, is<Node5>, 12, 1},     {0x6, is<Node6>, 12, 1},
        {0x8, is<Node8>, 24, 4},     {0x9, is<Node9>, 20, 3},     {0xB, is<NodeB>, 16, 2},
        {0x10, is<Node10>, 8, 0},    {0x11, is<Node11>, 20, 0},   {0x815, is<Node815>, 16, 0},
        {0x81B, is<Node81B>, 12, 0}, {0x81C, is<Node81C>, 12, 0}, {0x81D, is<Node81D>, 12, 0},
        {0x81E, is<Node81E>, 12, 0}, {0x81F, is<Node81F>, 16, 0}, {0x820, is<Node820>, 16, 0},
        {0x821, is<Node821>, 16, 0},
    };
    TraceCapture trace;
    for (const Case& c : cases) {
        std::unique_ptr<Node> node = CreateNode(c.code);
        ASSERT_NE(node, nullptr) << std::hex << c.code;
        EXPECT_TRUE(c.isClass(node.get())) << std::hex << c.code;
        EXPECT_EQ(node->type, c.code);
        EXPECT_EQ(node->Size(), c.size) << std::hex << c.code;
        EXPECT_EQ(node->TreeSize(), c.size) << std::hex << c.code;
        EXPECT_EQ(node->count, c.count) << std::hex << c.code;
        EXPECT_EQ(node->items, 0);
        EXPECT_FALSE(node->a || node->b || node->c || node->d);
    }
    EXPECT_EQ(trace.out(), "");
}

// Code 0 also gives no node but is not reported. Other unknown codes are printed in upper-case
// hex, padded to three columns and wider when needed. Here -1 is an ordinary unknown code, whereas
// as a child offset it means that there is no child.
TEST(CreateNode, ZeroIsSilentAndUnknownCodesAreReported) {
    struct Case {
        int code;
        const char* message;
    } cases[] = {
        {0, ""},
        {1, "Unknown type:   1\n"},
        {3, "Unknown type:   3\n"},
        {7, "Unknown type:   7\n"},
        {0xA, "Unknown type:   A\n"},
        {0xC, "Unknown type:   C\n"},
        {0xF, "Unknown type:   F\n"},
        {0x12, "Unknown type:  12\n"},
        {0x814, "Unknown type: 814\n"},
        {0x816, "Unknown type: 816\n"},
        {0x81A, "Unknown type: 81A\n"},
        {0x822, "Unknown type: 822\n"},
        {0x1000, "Unknown type: 1000\n"},
        {-1, "Unknown type: FFFFFFFF\n"},
    };
    for (const Case& c : cases) {
        TraceCapture trace;
        EXPECT_EQ(CreateNode(c.code), nullptr) << c.code;
        EXPECT_EQ(trace.out(), c.message) << c.code;
        // The message goes to the output stream alone, not to the log.
        EXPECT_EQ(trace.log(), "");
    }
    TraceCapture quiet;
    // With verbose off, an unknown code still gives null but prints nothing.
    run().verbose = false;
    EXPECT_EQ(CreateNode(0x816), nullptr);
    EXPECT_EQ(quiet.out(), "");
}

// A Node4 (offset 0) whose first child has the unknown code 7 (offset 16) and whose second is a Node6
// (offset 20) with a child of the unknown code 0x12 (offset 32): both readers of child records name
// the codes, unless the reader is told they have been named already.
TEST(ReadChild, UnknownChildCodesAreNamedUnlessTheReaderSaysOtherwise) {
    const std::vector<uint32_t> words = W({4, 2, 16, 20, 7, 6, 0, 32, 0x12});
    for (bool report : {true, false}) {
        TraceCapture trace;
        ByteReader r(bytesOfWords(words));
        r.reportUnknownTypes = report;
        std::unique_ptr<Node> root = ReadChild(r, 0, 0, nullptr);
        ASSERT_NE(root, nullptr);
        // An unknown code is not a read error: the child is left out and the rest of the tree is
        // still read, whether or not the code is named.
        EXPECT_TRUE(r.Ok()) << r.Error();
        EXPECT_EQ(trace.out(), report ? "Unknown type:   7\nUnknown type:  12\n" : "") << report;
    }
}

TEST(PeekType, ReadsTheWordAtBasePlusOffset) {
    ByteReader r(bytesOfWords(W({7, 0x81F, 0xB})));
    EXPECT_EQ(PeekType(r, 0, 4), 0x81F);
    EXPECT_EQ(PeekType(r, 4, 4), 0xB);
    // The offset may be negative as long as the sum lies inside the data: 8 - 4 = 4. The value -1
    // is the exception and means that there is no child, whatever the base.
    EXPECT_EQ(PeekType(r, 8, -4), 0x81F);
    EXPECT_TRUE(r.Ok());
    ASSERT_TRUE(r.Seek(2));
    EXPECT_EQ(PeekType(r, 4, -1), 0);  // the missing child: nothing is read or moved
    EXPECT_EQ(r.Position(), 2);
    EXPECT_TRUE(r.Ok());
    // The data is 12 bytes long, so 12 is the first position past it. The result is 0 as for a
    // missing child, but here the reader is marked as failed.
    EXPECT_EQ(PeekType(r, 0, 12), 0);  // past the end
    EXPECT_FALSE(r.Ok());
}

TEST(PeekType, MissingChildReadsNothingEvenFromNoData) {
    ByteReader r(test::Bytes{});
    EXPECT_EQ(PeekType(r, 0, -1), 0);
    EXPECT_TRUE(r.Ok());
    // The -1 check comes before any access, so even an empty reader stays in order.
    EXPECT_EQ(ReadChild(r, 0, -1, nullptr), nullptr);
    EXPECT_TRUE(r.Ok());
}

// Node6 > Node5 (kind 5) > Node81F with three corners, written behind the PRIM root-offset word.
TEST(NodeWrite, WorkedLayoutOfPlaneOverMaterialOverPolygon) {
    ZertexList vertices, planes;
    vertices.AddVertex(0, 0, 0);
    vertices.AddVertex(1, 0, 0);
    vertices.AddVertex(0, 1, 0);
    planes.Add(0, 0, 0, 1);
    auto polygon = std::make_unique<Node81F>();
    polygon->colour = static_cast<int32_t>(0xFF336699u);
    // The second texture coordinate is written as 1 minus the value given here: corner 0 with (0,
    // 0) comes out as (0, 1), and corner 2 with (0, 1) as (0, 0).
    polygon->AddCorner(0, -1, polygon->colour, -1, 0.0, 0.0);
    polygon->AddCorner(1, -1, polygon->colour, -1, 1.0, 0.0);
    polygon->AddCorner(2, -1, polygon->colour, -1, 0.0, 1.0);
    auto material = std::make_unique<Node5>();
    material->kind = 5;
    material->stringid = 0;
    material->classid = 3;
    material->a = std::move(polygon);
    Node6 root;
    root.plane = 0;
    root.a = std::move(material);

    // The polygon takes 13 words or 52 bytes, the material 20 and the plane node 12, 84 in all.
    // From 4 on, that puts them at 4, 56 and 76, and each parent holds the start of the record
    // before it.
    EXPECT_EQ(root.TreeSize(), 84);
    auto written = writeTree(root, 4, &vertices, &planes);
    EXPECT_EQ(written.root, 76);
    EXPECT_EQ(written.bytes.size(), 4u + 84u);
    EXPECT_EQ(test::wordsOf(written.bytes, 4),
              W({0x81F, 0, 0xFF336699, 3, fw(0), fw(1), fw(1), fw(1), fw(0), fw(0), 0, 1, 2,  // at 4
                 5,     4, 5,          0, 3,                                                  // at 56
                 6,     0, 56}));                                                             // at 76
}

// The root's own record is the last thing written, so it starts its own size before the end. For
// the group of three at 4, the children take 12 + 8 + 16 = 36 bytes, so the root lands at 40,
// which equals 4 + 56 - 20.
TEST(NodeWrite, RootLandsAtOffsetPlusTreeSizeMinusSize) {
    std::function<std::unique_ptr<Node>()> trees[] = {
        [] { return numbers({7}); },
        [] {
            auto g = std::make_unique<Node4>();
            g->AddChild(numbers({1}));
            g->AddChild(std::make_unique<Node4>());
            g->AddChild(numbers({2, 3}));
            return std::unique_ptr<Node>(std::move(g));
        },
        [] {
            auto n = std::make_unique<Node8>();
            n->plane = 0;
            n->b = numbers({1});
            auto inner = std::make_unique<NodeB>();
            inner->plane = 0;
            inner->a = numbers({4, 5, 6});
            n->d = std::move(inner);
            return std::unique_ptr<Node>(std::move(n));
        },
    };
    for (auto& make : trees) {
        for (int at : {4, 1000}) {
            // The tree is built anew for each start, so offsets recorded by one write cannot
            // affect the next.
            std::unique_ptr<Node> tree = make();
            auto written = writeTree(*tree, at);
            EXPECT_EQ(written.root, at + tree->TreeSize() - tree->Size());
            EXPECT_EQ(static_cast<int>(written.bytes.size()) - at, tree->TreeSize());
        }
    }
}

TEST(NodeWrite, ChildlessNodeLandsWhereItIsWritten) {
    Node10 n;
    n.AddNumber(1);
    auto written = writeTree(n, 4);
    EXPECT_EQ(written.root, 4);
    EXPECT_EQ(recordWords(n, 4), W({16, 1, 1}));
}

// Reads that would loop or share a record are refused without a crash; nesting has no limit.
TEST(NodeRead, GuardsRefuseCyclesAndSharedChildren) {
    {
        ByteReader r(bytesOfWords(W({4, 1, 0})));  // a group that contains itself
        auto node = ReadChild(r, 0, 0, nullptr);
        EXPECT_FALSE(r.Ok());
    }
    {
        // The slots own their nodes, so one record under two entries would have to become two
        // nodes. The reader fails instead of making a second copy.
        ByteReader r(bytesOfWords(W({16, 1, 7, 4, 2, 0, 0})));  // two entries, one record
        auto node = ReadChild(r, 0, 12, nullptr);
        EXPECT_FALSE(r.Ok());
    }
    {
        ByteReader r(bytesOfWords(W({6, 0, 0})));  // a plane node whose child is itself
        auto node = ReadChild(r, 0, 0, nullptr);
        EXPECT_FALSE(r.Ok());
    }
    // A chain of five kind-4 material nodes, each over the previous one.
    ByteReader r(bytesOfWords(W({5, -1, 4, 3, 5, 0, 4, 3, 5, 16, 4, 3, 5, 32, 4, 3, 5, 48, 4, 3})));
    // The nodes are 16 bytes each, and each one points to the record before it, so the walk from
    // 64 goes down to 0. No record is visited twice, so the guard must not object.
    auto node = ReadChild(r, 0, 64, nullptr);
    EXPECT_TRUE(r.Ok()) << r.Error();
    std::vector<int> offsets;
    for (Node* n = node.get(); n != nullptr; n = n->a.get()) offsets.push_back(n->offset);
    EXPECT_EQ(offsets, std::vector<int>({64, 48, 32, 16, 0}));
}

// Counts have to be checked against the data left before they are used. 0x40000000 branches of 8
// bytes are 2^33 bytes, which wraps to 0 in 32-bit arithmetic, so a bound worked out that way
// would let the count through.
TEST(NodeRead, CorruptCountsAndOffsetsFailCleanly) {
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        // For the last case this is 8, exactly the length of the data and so the first offset
        // outside it. The material case has 16 bytes, enough for kinds 1 and 4 but 4 short for
        // kind 5, so the length needed depends on a word inside the record.
        int root;
    } cases[] = {
        {"group count too large", W({4, 0x7FFFFFFF}), 0},
        {"negative group count", W({4, -2, 0}), 0},
        {"number count too large", W({16, 3, 1, 2}), 0},
        {"negative number count", W({16, -1}), 0},
        {"corner count too large", W({0x81F, 0, 0, 1000000, 0, 0, 0}), 0},
        {"branch count too large", W({0x11, 0, 0, 0, 0x40000000}), 0},
        {"vertex list count too large", W({0x81E, 0, 2, 0, 0, 0, 0, 0}), 0},
        {"child beyond the end", W({4, 1, 500}), 0},
        {"negative child offset", W({4, 1, -8}), 0},
        {"plane node cut short", W({8, 0, -1, -1}), 0},
        {"material node kind 5 cut short", W({5, -1, 5, 0}), 0},
        {"root offset beyond the end", W({16, 0}), 8},
    };
    for (const Case& c : cases) {
        ByteReader r(bytesOfWords(c.words));
        auto node = ReadChild(r, 0, c.root, nullptr);
        // The test looks at Ok alone and leaves open whether a partly read node comes back.
        EXPECT_FALSE(r.Ok()) << c.what;
    }
}

}  // namespace
}  // namespace ase2bzm
