// Tests of the group, material, number-list and branch-table records, their reads, dumps and strings.
#include <gtest/gtest.h>

#include <string>

#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/NodeSupport.h"
#include "nodes/PlaneNodes.h"
#include "output/GStringList.h"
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

// Builds small trees of Node4, Node5, Node10 and Node11, by hand or from a row of 32-bit words,
// and checks the bytes, sizes, offsets and dump text they give. Children are written ahead of
// their parent, so the expected words open with the child records and the parent's own type word
// comes later. Child offsets are filled in by writing or reading and Dump prints them, which is
// why one test dumps both before and after a write. The helper here makes a Node5 without a child;
// a null text leaves the text as constructed.
std::unique_ptr<Node5> material(int kind, int stringid, int classid, const char* text = nullptr) {
    auto n = std::make_unique<Node5>();
    n->kind = kind;
    n->stringid = stringid;
    n->classid = classid;
    if (text) n->SetText(text);
    return n;
}

TEST(Node4, EmptyGroupIsTwoWords) {
    Node4 g;
    // With no entries the record is just the type word and the count, 2 * 4 = 8 bytes.
    EXPECT_EQ(g.Size(), 8);
    EXPECT_EQ(recordWords(g, 4), W({4, 0}));
}

TEST(Node4, ChildrenComeFirstInListOrderAndTheirOffsetsAreRecorded) {
    Node4 g;
    g.AddChild(numbers({1}));
    g.AddChild(numbers({2, 3}));
    g.AddChild(numbers({4}));
    EXPECT_EQ(g.count, 3);
    // Two header words and one offset per entry give 8 + 3 * 4 = 20 bytes; TreeSize adds the
    // records of the three children.
    EXPECT_EQ(g.Size(), 20);
    EXPECT_EQ(g.TreeSize(), 20 + 12 + 16 + 12);
    for (const ChildLink& link : g.children) EXPECT_EQ(link.offset, -1);  // nothing written yet

    // The children take 12, 16 and 12 bytes from 4 on, so they start at 4, 16 and 32 and the group
    // follows at 44. The write stores these starts in the links, and they are also the last three
    // words of the group's record.
    auto written = writeTree(g, 4);
    EXPECT_EQ(written.root, 44);
    EXPECT_EQ(test::wordsOf(written.bytes, 4), W({16, 1, 1, 16, 2, 2, 3, 16, 1, 4, 4, 3, 4, 16, 32}));
    EXPECT_EQ(g.children[0].offset, 4);
    EXPECT_EQ(g.children[1].offset, 16);
    EXPECT_EQ(g.children[2].offset, 32);
}

TEST(Node4, EntryWithoutNodeIsWrittenAsMissing) {
    Node4 g;
    // A null entry still takes its offset word, so the group is 8 + 2 * 4 = 16 bytes, but it adds
    // no record. Its place in the list is kept, with -1 as the written offset.
    g.AddChild(nullptr);
    g.AddChild(numbers({9}));
    EXPECT_EQ(g.TreeSize(), 16 + 12);
    EXPECT_EQ(recordWords(g, 4), W({16, 1, 9, 4, 2, -1, 4}));
}

TEST(Node4, DumpShowsRecordedOffsetsAndNullChildren) {
    Node4 g;
    g.AddChild(numbers({7}));
    g.AddChild(nullptr);
    // Until a write the links hold -1, which the hex column shows as FFFFFFFF.
    TraceCapture before;
    g.Dump();
    EXPECT_EQ(before.out(),
              "Type   4 node,     2 children\n"
              "  [FFFFFFFF]: Type  10,     1 numbers.\n"
              "          7, .\n"
              "  [FFFFFFFF]: Null child\n");
    // The one real child is written first, at the start offset itself, so its link then holds
    // 0x1234. The null entry has nothing to place and keeps -1.
    writeTree(g, 0x1234);
    TraceCapture after;
    g.Dump();
    EXPECT_EQ(after.out(),
              "Type   4 node,     2 children\n"
              "  [    1234]: Type  10,     1 numbers.\n"
              "          7, .\n"
              "  [FFFFFFFF]: Null child\n");
}

// A Node10 at 0, an unknown record at 12 and the group at 16 with a missing third entry.
TEST(Node4, ReadKeepsEntriesWhoseChildCannotBeMade) {
    ByteReader r(bytesOfWords(W({16, 1, 7, 0x816, 4, 3, 0, 12, -1})));
    TraceCapture trace;
    auto node = ReadChild(r, 0, 16, nullptr);
    ASSERT_TRUE(r.Ok()) << r.Error();
    // The one message comes from the record at 12; the -1 entry is passed over silently.
    EXPECT_EQ(trace.out(), "Unknown type: 816\n");
    auto* g = dynamic_cast<Node4*>(node.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 3);
    // The size covers the group's own record, 8 + 3 * 4 = 20 bytes, not its children.
    EXPECT_EQ(g->size, 20);
    EXPECT_EQ(g->offset, 16);
    ASSERT_EQ(g->children.size(), 3u);
    EXPECT_EQ(g->children[0].offset, 0);
    ASSERT_NE(g->children[0].node, nullptr);
    EXPECT_EQ(g->children[0].node->type, 0x10);
    // The offset from the record is kept though no node could be made, so entry count and order
    // still match what was read.
    EXPECT_EQ(g->children[1].offset, 12);
    EXPECT_EQ(g->children[1].node, nullptr);
    EXPECT_EQ(g->children[2].node, nullptr);

    g->Dump();
    EXPECT_EQ(trace.out(),
              "Unknown type: 816\n"
              "Type   4 node,     3 children\n"
              "  [       0]: Type  10,     1 numbers.\n"
              "          7, .\n"
              "  [       C]: Null child\n"
              "  [FFFFFFFF]: Null child\n");
    // Writing goes by the nodes, not by the offsets read. The second entry has no node, so its 12
    // turns into -1 and the unknown record is not written again.
    EXPECT_EQ(recordWords(*g, 0), W({16, 1, 7, 4, 3, 0, -1, -1}));
}

// The kind decides which words follow it: 1 has the string id, 4 the class id, 5 both in that
// order, other kinds neither. The size is 12 bytes plus 4 for each such word, so 20 for kind 5.
TEST(Node5, RecordOfEachKind) {
    struct Case {
        int kind;
        int size;
        std::vector<uint32_t> words;  // written at 4 without a child
    } cases[] = {
        {1, 16, W({5, -1, 1, 12})},    {4, 16, W({5, -1, 4, 3})},
        {5, 20, W({5, -1, 5, 12, 3})}, {7, 12, W({5, -1, 7})},  // another kind, as read from a file
        {0, 12, W({5, -1, 0})},
    };
    for (const Case& c : cases) {
        auto n = material(c.kind, 12, 3);
        EXPECT_EQ(n->Size(), c.size) << c.kind;
        EXPECT_EQ(n->TreeSize(), c.size) << c.kind;
        EXPECT_EQ(recordWords(*n, 4), c.words) << c.kind;
    }
}

TEST(Node5, ChildRecordComesFirst) {
    auto n = material(5, 6, 2);
    n->a = numbers({8});
    EXPECT_EQ(n->TreeSize(), 32);
    // The child fills bytes 4 to 15, so the material node starts at 16 and holds the child's
    // offset, 4, as its second word.
    auto written = writeTree(*n, 4);
    EXPECT_EQ(written.root, 16);
    EXPECT_EQ(test::wordsOf(written.bytes, 4), W({16, 1, 8, 5, 4, 5, 6, 2}));
}

TEST(Node5, ReadTakesTextFromTheTableAndClassByKind) {
    GStringList strings;
    strings.Add("ab");
    strings.Add("stone");
    // Fields that the kind does not store get fixed values: string id 0 with empty text for kinds
    // 4 and 9, class 3 for kinds 1 and 9. Ids are byte positions: "ab" with its closing zero takes
    // 0 to 2, so "stone" is 3. Id 1 falls inside "ab" and matches no entry, so the text is a
    // placeholder while the id itself is kept.
    struct Case {
        std::vector<uint32_t> words;
        int kind, stringid, classid;
        const char* dump;
    } cases[] = {
        {W({5, -1, 1, 3}), 1, 3, 3, "[0x  5]: string id:    3, 'stone', class :   3\n"},
        {W({5, -1, 5, 0, 12}), 5, 0, 12, "[0x  5]: string id:    0, 'ab', class :  12\n"},
        {W({5, -1, 1, 1}), 1, 1, 3, "[0x  5]: string id:    1, '!Underbukser!\n', class :   3\n"},
        {W({5, -1, 4, 77}), 4, 0, 77, "[0x  5]: string id:    0, '', class :  77\n"},
        {W({5, -1, 9}), 9, 0, 3, "[0x  5]: string id:    0, '', class :   3\n"},
    };
    for (const Case& c : cases) {
        ByteReader r(bytesOfWords(c.words));
        auto node = ReadChild(r, 0, 0, &strings);
        ASSERT_TRUE(r.Ok()) << r.Error();
        auto* n = dynamic_cast<Node5*>(node.get());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->kind, c.kind);
        EXPECT_EQ(n->stringid, c.stringid);
        EXPECT_EQ(n->classid, c.classid);
        EXPECT_EQ(n->size, static_cast<int>(c.words.size()) * 4);
        EXPECT_EQ(n->a, nullptr);
        TraceCapture trace;
        n->Dump();
        EXPECT_EQ(trace.out(), c.dump);
        EXPECT_EQ(recordWords(*n, 0), c.words);
    }
}

TEST(Node5, DumpIsFollowedByTheChild) {
    auto n = material(5, 3, 4, "stone");
    n->a = numbers({1});
    TraceCapture trace;
    n->Dump();
    EXPECT_EQ(trace.out(),
              "[0x  5]: string id:    3, 'stone', class :   4\n"
              "Type  10,     1 numbers.\n"
              "          1, .\n");
}

TEST(Node5, RegisterStringsVisitsChildrenFirstAndSkipsKindFour) {
    GStringList strings;
    strings.Add("ab");
    // No table position is negative, so -7 shows whether an id has been assigned.
    auto outer = material(5, -7, 3, "outer");
    auto inner = material(1, -7, 3, "inner");
    auto classOnly = material(4, 42, 3);
    inner->a = std::move(classOnly);
    outer->a = std::move(inner);
    auto known = material(5, -7, 3, "ab");

    NodeB split;
    split.plane = 0;
    split.a = std::move(outer);
    split.b = std::move(known);
    // Ids follow the visiting order: "ab" takes 0 to 2, "inner" six bytes from 3, "outer" six from
    // 9, which leaves 15 as the next id.
    split.RegisterStrings(&strings);

    // The moves left the local pointers empty, so the nodes are reached through the tree that now
    // owns them.
    auto* o = dynamic_cast<Node5*>(split.a.get());
    auto* i = dynamic_cast<Node5*>(o->a.get());
    auto* c = dynamic_cast<Node5*>(i->a.get());
    auto* k = dynamic_cast<Node5*>(split.b.get());
    EXPECT_EQ(i->stringid, 3);   // appended first, behind "ab"
    EXPECT_EQ(o->stringid, 9);   // then its parent
    EXPECT_EQ(c->stringid, 42);  // kind 4 keeps whatever it held
    EXPECT_EQ(k->stringid, 0);   // found, not appended again
    EXPECT_EQ(strings.count(), 3);
    EXPECT_EQ(strings.nextId(), 15);
}

TEST(Node10, RecordAndDump) {
    Node10 one;
    one.AddNumber(7);
    EXPECT_EQ(one.Size(), 12);
    EXPECT_EQ(recordWords(one, 4), W({16, 1, 7}));
    TraceCapture trace;
    one.Dump();
    // Each number is padded to eleven columns and followed by a comma and a space; the full stop
    // closes the row, even when there are no numbers.
    EXPECT_EQ(trace.out(), "Type  10,     1 numbers.\n          7, .\n");

    Node10 three;
    three.AddNumber(-1);
    three.AddNumber(1234567890);
    three.AddNumber(0);
    EXPECT_EQ(three.TreeSize(), 20);
    EXPECT_EQ(recordWords(three, 4), W({16, 3, -1, 1234567890, 0}));
    TraceCapture trace3;
    three.Dump();
    EXPECT_EQ(trace3.out(), "Type  10,     3 numbers.\n         -1,  1234567890,           0, .\n");

    Node10 none;
    TraceCapture trace0;
    none.Dump();
    EXPECT_EQ(trace0.out(), "Type  10,     0 numbers.\n.\n");
}

TEST(Node11, BranchesWithoutNodeWriteZeroAndMissing) {
    Node11 t;
    t.param1 = 1;
    t.param2 = -2;
    t.param3 = 3;
    t.branches.resize(3);
    t.branches[0].value = 2.5f;
    t.branches[0].node = numbers({5});
    t.branches[1].value = 9.0f;  // no node: the value is not written
    t.branches[2].value = -1.25f;
    t.branches[2].node = numbers({6, 7});
    // The branches are filled in directly, so both counts have to be set to match.
    t.count = t.items = 3;
    // Five header words and a value and offset per branch: 20 + 3 * 8 = 44 bytes.
    EXPECT_EQ(t.Size(), 44);
    EXPECT_EQ(t.TreeSize(), 44 + 12 + 16);
    auto written = writeTree(t, 4);
    EXPECT_EQ(written.root, 32);
    EXPECT_EQ(test::wordsOf(written.bytes, 4), W({16, 1, 5, 16, 2, 6, 7,  // children at 4 and 16
                                                  0x11, 1, -2, 3, 3, fw(2.5f), 4, fw(0.0f), -1, fw(-1.25f), 16}));
    EXPECT_EQ(t.branches[2].offset, 16);
    TraceCapture trace;
    t.Dump();
    EXPECT_EQ(trace.out(), "");
}

TEST(Node11, ReadSetsBothCountsAndKeepsBranchesWithoutChild) {
    // The table starts at 12, behind the number record at 0. Its fifth word is a single count that
    // sets both count and items.
    ByteReader r(bytesOfWords(W({16, 1, 5, 0x11, 10, 20, 30, 2, fw(0.5f), -1, fw(3.0f), 0})));
    auto node = ReadChild(r, 0, 12, nullptr);
    ASSERT_TRUE(r.Ok()) << r.Error();
    auto* t = dynamic_cast<Node11*>(node.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(t->items, 2);
    EXPECT_EQ(t->param1, 10);
    EXPECT_EQ(t->param3, 30);
    ASSERT_EQ(t->branches.size(), 2u);
    EXPECT_EQ(t->branches[0].value, 0.5f);
    EXPECT_EQ(t->branches[0].node, nullptr);
    EXPECT_EQ(t->branches[1].value, 3.0f);
    ASSERT_NE(t->branches[1].node, nullptr);
    EXPECT_EQ(t->branches[1].offset, 0);
    // A branch without a child does not survive word for word: its value is read as 0.5 but
    // written back as 0.
    EXPECT_EQ(recordWords(*t, 0), W({16, 1, 5, 0x11, 10, 20, 30, 2, fw(0.0f), -1, fw(3.0f), 0}));
}

}  // namespace
}  // namespace ase2bzm
