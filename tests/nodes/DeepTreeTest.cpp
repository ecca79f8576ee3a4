// Trees far deeper than the call stack could follow: built, sized, written, dumped, read back, routed and freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/NodeSupport.h"
#include "nodes/PlaneNodes.h"
#include "output/GStringList.h"
#include "output/Lines.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::numbers;
using test::TraceCapture;
using test::wordsOf;
using test::writeTree;

// Deep enough that one stack frame per level would pass the default 8 MB stack several times.
constexpr int kLevels = 200000;

// Levels cycle through these classes from the top down, each holding the next level in the slot named.
enum Level { kGroup, kMaterial, kNine, kSplit, kSix, kTable, kEight, kLevelKinds };

std::unique_ptr<Node> above(int level, std::unique_ptr<Node> below) {
    switch (level % kLevelKinds) {
        case kGroup: {
            auto n = std::make_unique<Node4>();
            n->AddChild(std::move(below));
            return n;
        }
        case kMaterial: {
            auto n = std::make_unique<Node5>();
            n->kind = 5;
            n->stringid = 0;
            n->classid = 7;
            n->SetText("deep");
            n->a = std::move(below);
            return n;
        }
        case kNine: {
            auto n = test::planeNode(9, 0);
            n->c = std::move(below);
            return n;
        }
        case kSplit: {
            auto n = test::planeNode(0xB, 0);
            n->b = std::move(below);
            return n;
        }
        case kSix: {
            auto n = test::planeNode(6, 0);
            n->a = std::move(below);
            return n;
        }
        case kTable: {
            auto n = std::make_unique<Node11>();
            n->count = n->items = 1;
            n->branches.push_back(Branch{0.5f, -1, std::move(below)});
            return n;
        }
        default: {
            auto n = test::planeNode(8, 0);
            n->d = std::move(below);
            return n;
        }
    }
}

// Level 0 is the root; the leaf below the last level is a Node10 holding 7.
std::unique_ptr<Node> mixedChain(int levels) {
    std::unique_ptr<Node> tree = numbers({7});
    for (int level = levels - 1; level >= 0; --level) tree = above(level, std::move(tree));
    return tree;
}

int recordSize(int level) {
    switch (level % kLevelKinds) {
        case kGroup: return 12;
        case kMaterial: return 20;
        case kNine: return 20;
        case kSplit: return 16;
        case kSix: return 12;
        case kTable: return 28;
        default: return 24;
    }
}

// The full dump of the mixed chain written at offset 4, worked out level by level from the dump rules
// of each class and the post-order layout: the subtree of level L ends where the records of the
// levels above it begin, so its root lies at 4 + (its tree size) - (its own size).
std::string fullDumpAfterWriting(int levels) {
    std::vector<int64_t> treeSize(static_cast<size_t>(levels) + 1, 12);  // treeSize[levels]: the leaf
    for (int level = levels - 1; level >= 0; --level)
        treeSize[static_cast<size_t>(level)] = treeSize[static_cast<size_t>(level) + 1] + recordSize(level);
    auto childOffset = [&](int level) {
        const int below = level + 1;
        return below == levels ? int64_t{4} : 4 + treeSize[static_cast<size_t>(below)] - recordSize(below);
    };
    std::string out;
    char buffer[64];
    for (int level = 0; level < levels; ++level) {
        switch (level % kLevelKinds) {
            case kGroup:
                std::snprintf(buffer, sizeof buffer, "  [%8X]: ", static_cast<unsigned>(childOffset(level)));
                out += std::string("Type   4 node,     1 children\n") + buffer;
                break;
            case kMaterial: out += "[0x  5]: string id:    0, 'deep', class :   7\n"; break;
            case kNine: out += "Type   9, plane:      0\na: NULL\nb: NULL\n"; break;
            case kSplit: out += "Type   B, plane:      0\n"; break;
            case kSix: out += "Type   6, plane:      0\n"; break;
            case kTable:
                std::snprintf(buffer, sizeof buffer, "  [%8X]: value 0.5: ", static_cast<unsigned>(childOffset(level)));
                out += std::string("Type  11,     1 branches, params: 0, 0, 0\n") + buffer;
                break;
            default: out += "Type   8, plane:      0\na: NULL\nb: NULL\nc: NULL\n"; break;
        }
    }
    return out + "Type  10,     1 numbers.\n          7, .\n";
}

TEST(DeepTree, MixedChainIsSizedWrittenDumpedReadBackAndFreed) {
    std::unique_ptr<Node> tree = mixedChain(kLevels);

    int64_t total = 12;  // the Node10 leaf
    for (int level = 0; level < kLevels; ++level) total += recordSize(level);
    ASSERT_EQ(tree->TreeSize(), total);

    {
        // The converter's dump stops at the first Node11, which prints nothing: levels 0 to 4 only.
        TraceCapture trace;
        tree->Dump();
        EXPECT_EQ(trace.out(),
                  "Type   4 node,     1 children\n  [FFFFFFFF]: [0x  5]: string id:    0, 'deep', class :   7\n"
                  "Type   9, plane:      0\na: NULL\nb: NULL\nType   B, plane:      0\nType   6, plane:      0\n");
    }

    const test::WrittenTree written = writeTree(*tree, 4);
    ASSERT_EQ(written.bytes.size(), static_cast<size_t>(4 + total));
    EXPECT_EQ(written.root, 4 + total - recordSize(0));
    // Post-order: the leaf first, then the deepest level, a Node9 (199999 % 7 is 2) over it in slot c.
    static_assert((kLevels - 1) % kLevelKinds == kNine);
    const std::vector<uint32_t> words = wordsOf(written.bytes, 4);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 8), test::W({16, 1, 7, 9, 0, -1, -1, 4}));
    {
        // Writing recorded the child offsets of the groups and tables, which the full dump shows.
        TraceCapture trace;
        tree->Dump(DumpStyle::Full);
        EXPECT_TRUE(trace.out() == fullDumpAfterWriting(kLevels)) << "the full dump differs";
    }

    // Read back from the written bytes, the tree writes the same bytes again.
    ByteReader reader(written.bytes);
    GStringList strings;
    strings.Add("deep");
    std::unique_ptr<Node> read = ReadChild(reader, 0, written.root, &strings);
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TreeSize(), total);
    EXPECT_TRUE(writeTree(*read, 4).bytes == written.bytes) << "the read tree writes other bytes";
    {
        TraceCapture trace;
        read->Dump(DumpStyle::Full);
        EXPECT_TRUE(trace.out() == fullDumpAfterWriting(kLevels)) << "the read tree dumps otherwise";
    }

    // Every material node's text goes into the table, and each takes the id it gets there.
    GStringList table;
    table.Add("first");
    read->RegisterStrings(&table);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.Find("deep"), 6);
    auto* material = dynamic_cast<Node5*>(read->ChildSlot(0)->get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->stringid, 6);

    tree.reset();
    read.reset();  // both are freed level by level; a recursive teardown would overflow the stack here
}

// A chain of plane nodes that all pass a line on in front of z = 0, over a NodeB on x = -0.5 that
// splits it: the crossing point enters the vertex pool only if the line travelled every level.
TEST(DeepTree, LinesTravelDownAChainOfPlaneNodes) {
    ZertexList planes, vertices;
    planes.Add(0, 0, 0, 1);    // z = 0
    planes.Add(0.5, 1, 0, 0);  // x + 0.5 = 0
    auto bottom = test::planeNode(0xB, 1);
    bottom->a = numbers({1});
    bottom->b = numbers({2});
    std::unique_ptr<Node> tree = std::move(bottom);
    for (int level = kLevels - 1; level >= 0; --level) {
        const int code = level % 4 == 0 ? 6 : level % 4 == 1 ? 8 : level % 4 == 2 ? 9 : 0xB;
        std::unique_ptr<PlaneNode> n = test::planeNode(code, 0);
        if (level % 3 == 0) {
            auto material = std::make_unique<Node5>();
            material->a = std::move(tree);
            n->a = std::move(material);
        } else {
            n->a = std::move(tree);
        }
        tree = std::move(n);
    }

    LineList lines;
    lines.Add(GPLLine::Segment(-1, 0, 1, 1, 0, 1, 0.5f, 0.5f, 0.5f));
    lines.AddVertices(&vertices);
    tree->InsertLines(&lines, &planes, &vertices);
    ASSERT_EQ(vertices.Count(), 3);
    EXPECT_EQ(vertices.At(2)->x, -0.5);
    EXPECT_EQ(vertices.At(2)->y, 0.0);
    EXPECT_EQ(vertices.At(2)->z, 1.0);
}

}  // namespace
}  // namespace ase2bzm
