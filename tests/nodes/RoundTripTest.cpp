// Tests that a tree holding every node class reads back and rewrites byte for byte, and that cut files fail.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/NodeSupport.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"
#include "output/GStringList.h"
#include "output/ZertexList.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::Bytes;
using test::numbers;
using test::TraceCapture;
using test::writeTree;

// Builds one tree with varied node classes and empty slots, writes it, reads it back and writes it
// again. The helpers up to everyClass make the tree, Pools supplies the vertices and planes it
// refers to, and collectRecords lists the offset and size that the read stored in each node. The
// first test compares both writes; the second uses the listed records to predict which reads of a
// shortened file succeed. Both need the same string table for building and reading, since nodes
// name their texts by id.
std::unique_ptr<Node5> material(int kind, int stringid, int classid, std::unique_ptr<Node> child) {
    auto n = std::make_unique<Node5>();
    n->kind = kind;
    n->stringid = stringid;
    n->classid = classid;
    n->a = std::move(child);
    return n;
}

// T must have a plane member. The result keeps its concrete type so that callers can still fill
// the child slots.
template <class T>
std::unique_ptr<T> plane(int position) {
    auto n = std::make_unique<T>();
    n->plane = position;
    return n;
}

template <class T>
std::unique_ptr<T> vertexList(int param, std::vector<VertexRef> refs) {
    auto n = std::make_unique<T>();
    n->param = param;
    // The count must be taken before refs is moved from on the next line.
    n->items = static_cast<int32_t>(refs.size());
    n->refs = std::move(refs);
    return n;
}

std::unique_ptr<Node> everyClass(GStringList& strings) {
    // Ids are byte offsets: "stone" gets 0 and takes 6 bytes with its terminator, so "brick" gets
    // 6.
    const int stone = strings.Add("stone");
    const int brick = strings.Add("brick");

    auto polygon = std::make_unique<Node81F>();
    polygon->colour = static_cast<int32_t>(0xFF102030u);
    // The largest y is 1.7, so the top is 2 and the y values go out as 1.8, 0.3 and 2.4. Mirroring
    // them again on the second write would change the bytes.
    polygon->AddCorner(0, -1, 0, -1, 0.0, 0.2);
    polygon->AddCorner(1, -1, 0, -1, 1.0, 1.7);
    polygon->AddCorner(2, -1, 0, -1, 0.5, -0.4);
    auto six = plane<Node6>(0);
    six->a = material(5, stone, 3, std::move(polygon));

    auto coloured = std::make_unique<Node820>();
    coloured->colour = 0x7F;
    coloured->AddCorner(3, -1, static_cast<int32_t>(0xCAFEBABEu), -1, 0.25, 0.5);
    coloured->AddCorner(4, -1, 0x00ABCDEF, -1, 0.75, 0.25);
    auto segment = std::make_unique<Node815>();
    segment->param = 42;
    segment->vertex1 = 5;
    segment->vertex2 = 6;
    auto nine = plane<Node9>(2);
    nine->a = std::move(coloured);
    // Slot b stays empty between two used ones, so the rewrite also has to keep a gap.
    nine->c = std::move(segment);

    auto valued = std::make_unique<Node821>();
    valued->colour = 0x1234;
    // Node821 ignores AddCorner, so corners and their number are set by hand.
    valued->corners = {Corner{0.5, 3.25, 7, -1, -9}, Corner{0.0, 2.5, 0, -1, 10}};
    valued->items = 2;
    auto split = plane<NodeB>(3);
    split->a = material(1, brick, 3, std::move(valued));
    split->b = vertexList<Node81B>(-3, {VertexRef{1, 0, 0, -1}, VertexRef{2, 0, 0, -1}, VertexRef{3, 0, 0, -1}});

    auto table = std::make_unique<Node11>();
    table->param1 = 11;
    table->param2 = 22;
    table->param3 = 33;
    // Branch 1 gets no node, which puts a missing child between two present ones.
    table->branches.resize(3);
    table->branches[0].value = 2.5f;
    table->branches[0].node = vertexList<Node81C>(1, {VertexRef{4, 400, 0, -1}, VertexRef{5, 500, 0, -1}});
    table->branches[2].value = -1.25f;
    table->branches[2].node = vertexList<Node81D>(2, {VertexRef{6, 600, 0, -1}});
    table->count = table->items = 3;

    auto eight = plane<Node8>(1);
    eight->a = std::move(nine);
    eight->b = std::move(split);
    eight->c = material(4, 0, 9, numbers({1, 2, 3}));
    eight->d = std::move(table);

    // Has no plane although a pool is passed, so its -1 must survive both the read and the
    // rewrite.
    auto planeless = plane<Node8>(-1);
    planeless->a = vertexList<Node81E>(5, {VertexRef{7, 70, 71, -1}});

    auto root = std::make_unique<Node4>();
    root->AddChild(std::move(six));
    root->AddChild(std::move(eight));
    // A null child still takes a slot; the first test expects five children with number 2 empty.
    root->AddChild(nullptr);
    root->AddChild(std::move(planeless));
    // A group without children, to cover a child count of zero below the root.
    root->AddChild(material(7, 0, 3, std::make_unique<Node4>()));
    return root;
}

// Large enough for the highest positions the tree uses: vertex 7 and plane 3. A node that names a
// higher position needs more entries here.
struct Pools {
    ZertexList vertices, planes;
    Pools() {
        for (int i = 0; i < 8; ++i) vertices.AddVertex(i, -i, 0.5);
        for (int i = 0; i < 4; ++i) planes.Add(i, 0, 0, 1);
    }
};

// Every record of a read tree with its offset and own size, in visiting order.
void collectRecords(Node* n, std::vector<std::pair<int, int>>& out) {
    if (n == nullptr) return;
    out.emplace_back(n->offset, n->size);
    // Node4 and Node11 hold their children in lists of their own; the other classes use the slots
    // a to d. A new class with its own list needs a branch here, or its subtree goes uncounted.
    if (auto* g = dynamic_cast<Node4*>(n)) {
        for (ChildLink& link : g->children) collectRecords(link.node.get(), out);
    } else if (auto* t = dynamic_cast<Node11*>(n)) {
        for (Branch& b : t->branches) collectRecords(b.node.get(), out);
    } else {
        for (Node* child : {n->a.get(), n->b.get(), n->c.get(), n->d.get()}) collectRecords(child, out);
    }
}

TEST(NodeRoundTrip, TreeOfEveryClassRewritesTheSameBytes) {
    Pools pools;
    GStringList strings;
    std::unique_ptr<Node> tree = everyClass(strings);
    auto first = writeTree(*tree, 4, &pools.vertices, &pools.planes);
    EXPECT_EQ(static_cast<int>(first.bytes.size()), 4 + tree->TreeSize());
    // The root is written last, so it begins its own size before the end of the file.
    EXPECT_EQ(first.root, 4 + tree->TreeSize() - tree->Size());

    TraceCapture trace;
    ByteReader reader(first.bytes);
    std::unique_ptr<Node> read = ReadChild(reader, 0, first.root, &strings);
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(trace.out(), "");
    EXPECT_EQ(read->TreeSize(), tree->TreeSize());

    std::vector<std::pair<int, int>> records;
    collectRecords(read.get(), records);
    // Changes with everyClass: a node added there raises this number here and in the prefix test.
    EXPECT_EQ(records.size(), 21u);  // every record written, none lost or doubled

    auto* group = dynamic_cast<Node4*>(read.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 5u);
    EXPECT_EQ(group->children[2].node, nullptr);
    auto* stone = dynamic_cast<Node5*>(group->children[0].node->a.get());
    ASSERT_NE(stone, nullptr);
    // The record holds only the string id; the text was looked up in the table during the read.
    EXPECT_EQ(stone->text, "stone");

    // Child words are absolute file offsets, so the second write must start at 4 as well for the
    // bytes to match.
    auto second = writeTree(*read, 4, &pools.vertices, &pools.planes);
    EXPECT_EQ(second.root, first.root);
    EXPECT_EQ(test::hexOf(second.bytes), test::hexOf(first.bytes));
}

TEST(NodeRoundTrip, EveryPrefixIsRejectedAndEveryCompleteRecordAccepted) {
    Pools pools;
    GStringList strings;
    std::unique_ptr<Node> tree = everyClass(strings);
    auto written = writeTree(*tree, 4, &pools.vertices, &pools.planes);
    std::vector<std::pair<int, int>> records;
    {
        // Reads the complete file once to learn where the records lie; the loop below stops one
        // byte short of that length.
        ByteReader reader(written.bytes);
        std::unique_ptr<Node> read = ReadChild(reader, 0, written.root, &strings);
        ASSERT_TRUE(reader.Ok());
        collectRecords(read.get(), records);
    }
    ASSERT_EQ(records.size(), 21u);

    TraceCapture trace;
    for (size_t length = 0; length < written.bytes.size(); ++length) {
        Bytes prefix(written.bytes.begin(), written.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        {
            ByteReader reader(prefix);
            // The root ends with the last byte of the file, so any shorter prefix cuts it.
            auto node = ReadChild(reader, 0, written.root, &strings);
            ASSERT_FALSE(reader.Ok()) << "prefix of " << length << " bytes";
        }
        // A record reads cleanly exactly when it ends inside the prefix: post-order puts its
        // whole subtree in front of its own end.
        for (const auto& [offset, size] : records) {
            // A new reader for each attempt, so that Ok() speaks for this record alone. For a
            // 12-byte record at 4, lengths up to 15 must fail and 16 must succeed.
            ByteReader reader(prefix);
            auto node = ReadChild(reader, 0, offset, &strings);
            ASSERT_EQ(reader.Ok(), static_cast<size_t>(offset + size) <= length)
                << "record at " << offset << " of " << size << " bytes, prefix of " << length;
        }
    }
    // Failed reads report through the reader only and print nothing.
    EXPECT_EQ(trace.out(), "");
}

}  // namespace
}  // namespace ase2bzm
